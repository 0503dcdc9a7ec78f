/*
 * Builds the bank details form, fills it from two overlapping reads and posts the edited values
 * back. The bank list and the staff record may arrive in either order, so each read stores its
 * part and calls drawBankField, which rebuilds the drop-down from whatever is known by then. The
 * chosen bank lives in m_bankName and m_bankCode rather than in the drop-down, and those two are
 * what a save sends. The loading, saving and error members reach the screen only through
 * applyState, so it follows each change to them. After a wait the coroutines test that the page is
 * still mounted before touching a member.
 */
#include "modules/teacher/pages/account/StaffBankDetailsPage.h"

#include "core/Log.h"
#include "core/Parallel.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/account/AccountCards.h"
#include "modules/teacher/pages/account/StaffAccountService.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ProcessingVeil.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kBankLabel = QStringLiteral("Institution Financial Provider Bank");

// Sets or clears the message under the field and passes the verdict through, so validate can
// combine the results.
bool check(QWidget* field, bool holds, const QString& message)
{
    setFieldMessage(field, holds ? QString() : message);
    return holds;
}

QLineEdit* field(QVBoxLayout* column, const QString& caption)
{
    auto* edit = new QLineEdit();
    column->addWidget(labelledField(caption, edit));
    return edit;
}

// A value of the staff record for the chosen bank: trimmed text, none when absent.
std::optional<QString> chosen(const Json& data, std::string_view key)
{
    const Json* value = json::find(data, key);
    if (!value || value->is_null())
        return std::nullopt;
    return json::textForm(*value).trimmed();
}

// Keeps "no value" apart from empty text: an absent optional is sent as JSON null, an empty string
// as "".
Json orNull(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

} // namespace

// The order matters: the sections create the fields, and the veil and frame must exist before
// applyState uses them. initializePage comes last because a QCoro task starts running when called,
// so its first part executes inside this constructor.
StaffBankDetailsPage::StaffBankDetailsPage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    auto* body = accountcards::pageColumn();
    body->addSection(accountcards::banner(QStringLiteral("account balance wallet"),
        QStringLiteral("Settlement & Bank Configurations"),
        QStringLiteral(
            "Manage transaction routing tags, verify bank codes, and lock your account parameters safely for payroll "
            "processing cycles."),
        theme::argb(0xFF115E59), theme::argb(0xFF334155)));
    body->addSection(buildProfileIdentityCardWorkspace());
    body->addSection(buildSettlementBankFormWorkspace());
    body->column()->addStretch(1);

    m_veil = new ProcessingVeil(body);
    m_veil->setOpacity(0.5);
    m_veil->hide();

    // The callback given to the frame repeats only the record read; the bank list is not fetched
    // again by it.
    m_frame = StaffScaffold::installOn(
        this, body, kTitle, [this] { fetchStaffCurrentProfile(); }, false);
    m_frame->setKeyboardPassesUnderLoading(false); // the read fills the fields
    drawBankField();
    applyState();
    initializePage();
}

QWidget* StaffBankDetailsPage::buildProfileIdentityCardWorkspace()
{
    QVBoxLayout* column = nullptr;
    auto* card = accountcards::formCard(QStringLiteral("Personal Identity Verification Fields"), QString(), &column);
    m_firstName = new QLineEdit();
    m_lastName = new QLineEdit();
    column->addWidget(accountcards::sideBySide(labelledField(QStringLiteral("First Name"), m_firstName),
        labelledField(QStringLiteral("Last Name"), m_lastName)));
    m_address = field(column, QStringLiteral("Residential Home Address"));
    return card;
}

QWidget* StaffBankDetailsPage::buildSettlementBankFormWorkspace()
{
    // formCard points this at the card's own layout, so rows can be added only after that call.
    QVBoxLayout* column = nullptr;
    auto* card = accountcards::formCard(QStringLiteral("NUBAN Bank Routing Parameters"), QString(), &column);

    // Holds the three faces of the bank field; drawBankField switches between them by widget, so
    // the order in which they are added carries no meaning.
    m_bankStack = new QStackedWidget();
    auto* spinnerRow = new QWidget();
    auto* spinnerLayout = new QHBoxLayout(spinnerRow);
    spinnerLayout->setContentsMargins(0, 8, 0, 8);
    spinnerLayout->addWidget(new Spinner(24), 0, Qt::AlignLeft);
    m_bankSpinner = spinnerRow;
    m_bank = new QComboBox();
    m_bank->setPlaceholderText(QStringLiteral("Select clear disbursement bank channel"));
    m_bankField = labelledField(kBankLabel, m_bank);
    m_noBanks = new QLabel(kNoBanks);
    m_noBanks->setAccessibleName(kNoBanks);
    theme::setTextLook(m_noBanks, theme::text::secondary);
    m_bankStack->addWidget(m_bankSpinner);
    m_bankStack->addWidget(m_bankField);
    m_bankStack->addWidget(m_noBanks);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so redrawing the
    // list cannot overwrite the bank taken from the record.
    connect(m_bank, &QComboBox::activated, this, [this](int index) { pickBank(index); });
    column->addWidget(m_bankStack);

    m_accountNumber = field(column, QStringLiteral("NUBAN 10-Digit Account Number"));
    // The limit applies to typed text and to setText alike. It does not ensure ten digits, and the
    // input hint only steers on-screen keyboards, so validate still applies isNuban.
    m_accountNumber->setMaxLength(10);
    m_accountNumber->setInputMethodHints(Qt::ImhDigitsOnly);
    m_accountName = field(column, QStringLiteral("Official Account Holder Name"));

    m_save = new QPushButton(QStringLiteral("Lock & Save Bank Details"));
    m_save->setAccessibleName(m_save->text());
    connect(m_save, &QPushButton::clicked, this, [this] { saveBankDetailsStream(); });
    column->addWidget(accountcards::rightAligned(m_save));
    return card;
}

QWidget* StaffBankDetailsPage::bankFieldShown() const
{
    return m_bankStack->currentWidget();
}

// Brings the bank field in line with m_banks, m_banksRead and m_bankName. It can be called at any
// time after the form is built, and runs after both reads.
void StaffBankDetailsPage::drawBankField()
{
    if (m_banks.isEmpty()) {
        m_bankStack->setCurrentWidget(m_banksRead ? static_cast<QWidget*>(m_noBanks) : m_bankSpinner);
        // A stacked widget otherwise asks for the height of its tallest page, which would leave a
        // gap under the spinner or the one-line text.
        m_bankStack->setFixedHeight(m_bankStack->currentWidget()->sizeHint().height());
        return;
    }
    // Keeps listeners from seeing the passing index changes while the entries are rebuilt.
    const QSignalBlocker quiet(m_bank);
    m_bank->clear();
    int selected = -1;
    for (const Json& record : m_banks) {
        const QString name = staffaccount::detail(record, "bank_name");
        // count() is taken before the entry is added, so it equals the index the entry will get:
        // with "Alpha" already in row 0, a matching "Beta" gives 1.
        if (m_bankName && name.trimmed() == *m_bankName)
            selected = m_bank->count();
        m_bank->addItem(name);
    }
    // When no entry matches, -1 shows the placeholder, and validate then asks for a choice
    // although m_bankName still holds the record's bank.
    m_bank->setCurrentIndex(selected);
    m_bankStack->setCurrentWidget(m_bankField);
    // setFixedHeight set both the minimum and the maximum, so both must be released before the
    // drop-down can take its natural height.
    m_bankStack->setMinimumHeight(0);
    m_bankStack->setMaximumHeight(QWIDGETSIZE_MAX);
}

// Takes the name from the entry and the code from the matching record, so that a save sends the
// pair, then clears the message a failed validation may have left.
void StaffBankDetailsPage::pickBank(int index)
{
    if (index < 0)
        return;
    const QString name = m_bank->itemText(index);
    m_bankName = name;
    m_bankCode = QString();
    for (const Json& record : m_banks) {
        if (staffaccount::detail(record, "bank_name").trimmed() == name) {
            // A record without a code sends null, as when no bank is chosen.
            const Json* code = json::find(record, "bank_code");
            m_bankCode = code && !code->is_null() ? std::optional(json::textForm(*code)) : std::nullopt;
            break;
        }
    }
    setFieldMessage(m_bank, QString());
}

void StaffBankDetailsPage::applyState()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
    m_veil->setVisible(m_saving);
    // Lifts the veil above its sibling widgets so that it covers the form while a save runs.
    if (m_saving)
        m_veil->raise();
}

QCoro::Task<void> StaffBankDetailsPage::initializePage()
{
    m_loading = true;
    applyState();
    QPointer<StaffBankDetailsPage> self(this);
    // Both tasks are created before the first await, so the requests overlap instead of running
    // one after the other.
    QCoro::Task<void> banks = fetchBanks();
    QCoro::Task<void> record = fetchStaffCurrentProfile();
    // The order of the two awaits does not affect the reads. The record read clears m_loading
    // itself, so the form can become usable while the bank field still shows its spinner.
    co_await std::move(banks);
    co_await std::move(record);
    if (!Navigator::isMounted(self))
        co_return;
    m_loading = false;
    applyState();
}

QCoro::Task<void> StaffBankDetailsPage::fetchStaffCurrentProfile()
{
    // Numbers the reads so that only the newest one counts. If read 2 starts while read 1 is
    // waiting, read 1 finds 2 in m_readSerial and leaves without changing fields, error or loading
    // flag; read 2 settles them.
    const quint64 serial = ++m_readSerial;
    m_loading = true;
    m_error.clear();
    applyState();
    QPointer<StaffBankDetailsPage> self(this);
    QCoro::Task<staffaccount::StaffRead> request
        = staffaccount::readStaffDetails(QStringLiteral("Reading the staff bank details"));
    const staffaccount::StaffRead read = co_await std::move(request);
    // The mount test must come first, because m_readSerial belongs to a page that may be gone
    // after the wait.
    if (!Navigator::isMounted(self) || serial != m_readSerial)
        co_return;
    if (!read.failure.isEmpty()) {
        m_error = QStringLiteral("Error: ") + read.failure;
    } else if (read.data) {
        const Json& data = *read.data;
        m_firstName->setText(staffaccount::detail(data, "first_name"));
        m_lastName->setText(staffaccount::detail(data, "last_name"));
        m_address->setText(staffaccount::detail(data, "address"));
        m_accountNumber->setText(staffaccount::detail(data, "account_number"));
        m_accountName->setText(staffaccount::detail(data, "account_name"));
        // The record replaces a bank the user picked but has not saved, just as the text fields
        // are overwritten.
        m_bankName = chosen(data, "bank_name");
        m_bankCode = chosen(data, "bank_code");
        // If the bank list is still on its way this keeps the spinner, and fetchBanks redraws
        // later with the name stored here.
        drawBankField();
    } else {
        m_error = read.message.isEmpty() ? QStringLiteral("Failed to load profile.") : read.message;
    }
    m_loading = false;
    applyState();
}

// A failed bank read never sets m_error; it is logged when the request raises, and otherwise shows
// only as the line in the bank field.
QCoro::Task<void> StaffBankDetailsPage::fetchBanks()
{
    QPointer<StaffBankDetailsPage> self(this);
    // Stays empty when the request raises, which the test below treats like a refused reply.
    std::optional<ApiReply> reply;
    try {
        QCoro::Task<ApiReply> request = staffaccount::fetchBanks();
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Reading the bank list"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    // This reply is judged by the text "success" under "status", not by the boolean that
    // succeeded() looks for.
    if (reply && json::string(reply->body, "status") == QStringLiteral("success"))
        m_banks = staffaccount::bankList(json::array(reply->body, "data"));
    // Set after a failure too, otherwise the spinner would never give way to the "unavailable"
    // line.
    m_banksRead = true;
    drawBankField();
}

bool StaffBankDetailsPage::validate()
{
    bool ok = check(m_firstName, !m_firstName->text().trimmed().isEmpty(), QStringLiteral("First name required"));
    // check stands before "&& ok" here and below, so it runs even after an earlier failure and
    // every faulty field shows its message at once.
    ok = check(m_lastName, !m_lastName->text().trimmed().isEmpty(), QStringLiteral("Last name required")) && ok;
    ok = check(m_address, !m_address->text().trimmed().isEmpty(), QStringLiteral("Address context parameters required"))
        && ok;
    // Without a list the drop-down is hidden and has no entry to pick, so this check would block
    // saving for good.
    if (!m_banks.isEmpty())
        ok = check(m_bank, m_bank->currentIndex() >= 0, QStringLiteral("Bank clearing institution required")) && ok;
    ok = check(m_accountNumber, staffaccount::isNuban(m_accountNumber->text().trimmed()),
             QStringLiteral("Must be exactly a 10-digit NUBAN number"))
        && ok;
    ok = check(m_accountName, !m_accountName->text().trimmed().isEmpty(),
             QStringLiteral("Account name descriptor matches required"))
        && ok;
    return ok;
}

QCoro::Task<void> StaffBankDetailsPage::saveBankDetailsStream()
{
    // A second click during a save ends here before validation runs, so one save is under way at a
    // time.
    if (m_saving || !validate())
        co_return;
    m_saving = true;
    applyState();
    // The field values are copied before the wait, so later changes to the form do not alter what
    // is sent.
    Json body {{"school_id", Session::schoolId()}, {"staff_id", Session::staffId()},
        {"first_name", json::toStd(m_firstName->text().trimmed())},
        {"last_name", json::toStd(m_lastName->text().trimmed())}, {"address", json::toStd(m_address->text().trimmed())},
        {"account_number", json::toStd(m_accountNumber->text().trimmed())},
        {"account_name", json::toStd(m_accountName->text().trimmed())}, {"bank_name", orNull(m_bankName)},
        {"bank_code", orNull(m_bankCode)}};
    QPointer<StaffBankDetailsPage> self(this);
    QCoro::Task<bool> saving = accountcards::saveStaffDetails(this, std::move(body),
        {QStringLiteral("Financial profile and settlement credentials synchronized successfully."),
            QStringLiteral("Failed to save verification updates."),
            QStringLiteral("Network pipe transmission lost saving data matrix."),
            QStringLiteral("Saving the staff bank details")});
    const bool saved = co_await std::move(saving);
    if (!Navigator::isMounted(self))
        co_return;
    // Started but not awaited. It runs up to its own wait first and so sets m_loading before
    // m_saving is cleared below, and the page passes from saving to loading without a usable
    // moment between.
    if (saved)
        fetchStaffCurrentProfile();
    m_saving = false;
    applyState();
}

} // namespace brackenloft
