/*
 * Lists fees a page at a time and lets the user search, add, edit and delete them. loadData()
 * reads the classes and page 1 of the fees side by side under the overlay; later searches, page
 * changes and saved or deleted fees reload through fetchFees() alone, without it. Its reply fills
 * m_fees and the page numbers, from which drawTable() rebuilds the rows and their buttons. The
 * class list feeds the add and edit dialog, which hands its values to saveFee().
 */
#include "modules/admin/pages/payment/AdminFeeStructureScreen.h"

#include "core/Log.h"
#include "core/Parallel.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/FeePageKit.h"
#include "modules/admin/pages/payment/FeeService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kFeeStructureTitle = QStringLiteral("Fee Structure");

QString cellText(const Json& fee, const char* key)
{
    return json::optionalText(fee, key).value_or(QStringLiteral("-"));
}

} // namespace

QStringList AdminFeeStructureScreen::feeTypes()
{
    // The first entry is the type a new fee starts with; a stored type outside this list is added
    // by showFeeDialog() for that dialog only.
    return {QStringLiteral("Tuition Fee"), QStringLiteral("Admission Fee"), QStringLiteral("Exam Fee"),
            QStringLiteral("Book Fee"),    QStringLiteral("Club Fee"),      QStringLiteral("Library Fee"),
            QStringLiteral("Lab Fee"),     QStringLiteral("Sports Fee"),    QStringLiteral("Uniform Fee"),
            QStringLiteral("Bus Fee"),     QStringLiteral("Technology Fee"), QStringLiteral("Maintenance Fee")};
}

AdminFeeStructureScreen::AdminFeeStructureScreen(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kFeeStructureTitle);
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);

    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("payments"), QStringLiteral("Fee Management")));
    m_header->setSubtitle(QStringLiteral("Manage academic fee structures and school payments."));
    auto* add = new QPushButton(icon(QStringLiteral("add"), Qt::white, 18), QStringLiteral("Add Fee"));
    add->setObjectName(QStringLiteral("AddFeeButton"));
    add->setAccessibleName(add->text());
    add->setCursor(Qt::PointingHandCursor);
    theme::setTint(add, theme::material::orange, 8, QColor());
    m_header->addTrailingWidget(add);
    connect(add, &QPushButton::clicked, this, [this] { showFeeDialog(); });
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, [this] { loadData(); });

    auto* searchCard = body->addSection(new RegistryCard());
    auto* searchRow = new QHBoxLayout(searchCard);
    searchRow->setContentsMargins(16, 12, 16, 12);
    m_search = new SearchField(QStringLiteral("Search class or fee type..."));
    m_search->setAccessibleName(QStringLiteral("Search class or fee type..."));
    m_search->setPauseMs(0);
    m_search->setSearchOnSubmit(true);
    connect(m_search, &SearchField::searchRequested, this, [this](const QString& text) { fetchFees(1, text); });
    searchRow->addWidget(m_search);

    m_table = body->addSection(new RegistryTable());
    m_table->setColumns({{QStringLiteral("Class"), 0.3}, {QStringLiteral("Fee Type"), 0.3},
                         {QStringLiteral("Amount"), 0.2}, {QStringLiteral("Actions"), 0.2}});
    m_table->setPagerShown(false);
    m_table->setHeadingsWhenEmpty(true);

    m_pager = body->addSection(new PageOfPager());
    // Turning a page repeats the last search sent, so text typed but not yet sent does not change
    // which result is paged.
    connect(m_pager, &PageOfPager::pageRequested, this, [this](int page) { fetchFees(page, m_lastSearch); });

    applyFrame();
    drawTable();
    // Comes last because a QCoro task starts running within the call and already uses the frame
    // and the search field.
    loadData();
}

AdminFeeStructureScreen::~AdminFeeStructureScreen() = default;

void AdminFeeStructureScreen::applyFrame()
{
    FrameState s = feekit::frameState(kFeeStructureTitle, [this] { loadData(); });
    s.isLoading = m_loading;
    s.errorMessage = m_error;
    m_frame->setState(s);
}

QCoro::Task<void> AdminFeeStructureScreen::loadData()
{
    QPointer<AdminFeeStructureScreen> self(this);
    m_loading = true;
    m_error.clear();
    applyFrame();
    // Refresh and Retry reload page 1 of what the search field shows.
    const QString search = m_search->text();
    auto classes = lookups::fetchAdminClasses(HeaderStyle::AuthOnly);
    // Made before the wait below, so both requests are under way together. fetchFees() shows and
    // records its own failures, which is why only the class reply is looked at afterwards.
    auto fees = fetchFees(1, search);
    auto both = whenAll(std::move(classes), std::move(fees));
    auto [classReply, feesDone] = co_await std::move(both);
    if (!Navigator::isMounted(self))
        co_return;
    // A failed class read is only logged and a refused one is passed over; both keep the classes
    // of an earlier load, so the dialog can still offer them.
    if (classReply.ok()) {
        const ApiReply& reply = classReply.value();
        if (reply.succeeded())
            m_classes = lookups::classOptions(reply.body);
    } else {
        log::exception(kFeeStructureTitle, classReply.errorText());
    }
    m_loading = false;
    applyFrame();
}

QCoro::Task<void> AdminFeeStructureScreen::fetchFees(int page, QString search)
{
    QPointer<AdminFeeStructureScreen> self(this);
    m_lastSearch = search;
    const quint64 serial = ++m_serial;
    auto call = feekit::attempt(FeeService::fetchFees(page, search), kFeeStructureTitle);
    feekit::Attempt outcome = co_await std::move(call);
    const std::optional<ApiReply>& reply = outcome.reply;
    QString& failure = outcome.failure;
    // The order matters: m_serial is a member and may be read only once the screen is known to be
    // there. With reads 4 and 5 under way, the reply to 4 is dropped whichever comes first.
    if (!Navigator::isMounted(self) || serial != m_serial) // a newer read decides
        co_return;
    if (!reply) {
        loadFailed(failure);
        co_return;
    }
    if (feekit::unreadable(*reply)) {
        loadFailed(feekit::unreadableText(*reply));
        co_return;
    }
    if (!reply->succeeded())
        co_return; // a refusal leaves the list as it was
    const Json& pagination = json::object(reply->body, "pagination");
    m_fees.clear();
    for (const Json& fee : json::array(reply->body, "data"))
        m_fees << fee;
    m_page = int(json::integer(pagination, "page", 1));
    m_pages = int(json::integer(pagination, "pages", 1));
    // A search or page change does not go through loadData(), so an error left by an earlier read
    // is cleared here once a list arrives.
    if (!m_error.isEmpty()) {
        m_error.clear();
        applyFrame();
    }
    drawTable();
}

// Ends the loading state at once, even if the class read started by loadData() is still running,
// so the error shows without waiting for it.
void AdminFeeStructureScreen::loadFailed(const QString& failure)
{
    feekit::toastLoadFailure(this, failure);
    m_error = failure;
    m_loading = false;
    applyFrame();
}

void AdminFeeStructureScreen::drawTable()
{
    QList<QStringList> rows;
    for (const Json& fee : m_fees)
        rows << QStringList{cellText(fee, "class_name"), cellText(fee, "fee_type"),
                            feekit::wholeNaira(feekit::field(fee, "amount")), QString()};
    // Comes before the loop, which looks up items and sets widgets in the rows made here. The last
    // text of a row is empty because its buttons go there.
    m_table->setRows(rows);
    for (int r = 0; r < m_fees.size(); ++r) {
        // Copied so that each button acts on the fee its row was drawn with, even after m_fees is
        // refilled while a dialog or question is open.
        const Json fee = m_fees.at(r);
        QTableWidgetItem* cls = m_table->table()->item(r, 0);
        if (cls)
            cls->setToolTip(cls->text());
        m_table->setCellWidget(
            r, 3,
            rowActions({RowAction{QStringLiteral("edit"), theme::material::blue, QStringLiteral("Edit"),
                                  [this, fee] { showFeeDialog(fee); }},
                        RowAction::remove(QStringLiteral("Delete"), [this, fee] { confirmDeleteFee(fee); })}));
    }
    m_pager->setPages(m_page, m_pages);
}

FormDialog* AdminFeeStructureScreen::showFeeDialog(const Json& fee)
{
    // An object means edit, anything else means add; saveFee() makes the same test, so both must
    // change together.
    const bool editing = fee.is_object();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* classChoice = new QComboBox();
    classChoice->setAccessibleName(QStringLiteral("Class"));
    for (const ClassOption& option : m_classes)
        classChoice->addItem(option.name.value_or(QString()), option.id.value_or(QString()));
    // QComboBox selects the first item added to an empty box by itself. Clearing that makes the
    // user pick a class, which the save action checks as an index below 0.
    classChoice->setCurrentIndex(-1);
    auto* typeChoice = new QComboBox();
    typeChoice->setAccessibleName(QStringLiteral("Fee Type"));
    QStringList types = feeTypes();
    QString type = types.first();
    QString amountText;
    if (editing) {
        type = json::string(fee, "fee_type");
        // A stored type that is not built in is appended, so "Hostel Fee" becomes index 12 after
        // the twelve built-in ones. Without this, indexOf() below would give -1 and the box would
        // show no type.
        if (!types.contains(type))
            types << type;
        // Ids are compared as whole numbers, not as texts. When the fee's class is not among the
        // loaded ones the box stays unselected and saving asks for a class.
        if (const std::optional<qint64> id = json::wholeNumber(feekit::field(fee, "class_id")))
            for (int i = 0; i < classChoice->count(); ++i)
                if (json::parseWholeNumber(classChoice->itemData(i).toString()) == id)
                    classChoice->setCurrentIndex(i);
        if (const Json* amount = json::find(fee, "amount"); amount && !amount->is_null())
            amountText = json::textForm(*amount);
    }
    typeChoice->addItems(types);
    typeChoice->setCurrentIndex(int(types.indexOf(type)));

    auto* amountRow = new QWidget();
    auto* amountLayout = new QHBoxLayout(amountRow);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    auto* prefix = new QLabel(QStringLiteral("₦ "));
    auto* amount = new QLineEdit(amountText);
    amount->setAccessibleName(QStringLiteral("Amount"));
    amount->setInputMethodHints(Qt::ImhDigitsOnly);
    amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), amount));
    amountLayout->addWidget(prefix);
    amountLayout->addWidget(amount, 1);

    column->addWidget(labelledField(QStringLiteral("Class"), classChoice));
    column->addWidget(labelledField(QStringLiteral("Fee Type"), typeChoice));
    column->addWidget(labelledField(QStringLiteral("Amount"), amountRow));

    auto* dialog = new FormDialog(this, {.title = editing ? QStringLiteral("Edit Fee") : QStringLiteral("Add Fee"),
                                         .width = 400},
                                  content);
    QPointer<AdminFeeStructureScreen> self(this);
    // The captured values live in the lambda object, not in the coroutine's frame, so nothing
    // captured is read after the wait; only the local saved is.
    dialog->setSaveAction([self, classChoice, typeChoice, amount, fee]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        if (classChoice->currentIndex() < 0) {
            showToast(self, QStringLiteral("Select a class"), ToastOptions::error());
            co_return false;
        }
        const qint64 classId = json::parseWholeNumber(classChoice->currentData().toString()).value_or(0);
        const double value = json::numberValue(Json(json::toStd(amount->text()))).value_or(0);
        auto save = self->saveFee(classId, fee, typeChoice->currentText(), value);
        const bool saved = co_await std::move(save);
        co_return saved;
    });
    dialog->open();
    return dialog;
}

QCoro::Task<bool> AdminFeeStructureScreen::saveFee(qint64 classId, Json fee, QString feeType, double amount)
{
    QPointer<AdminFeeStructureScreen> self(this);
    auto request = fee.is_object() ? FeeService::editFee(feekit::field(fee, "fee_id"), classId, feeType, amount)
                                   : FeeService::addFee(classId, feeType, amount);
    auto call = feekit::attempt(std::move(request), QStringLiteral("Save fee"));
    const feekit::Attempt outcome = co_await std::move(call);
    // 0 stands for no reply, which no HTTP status equals, so one test against 200 covers a refusal
    // and a lost connection alike.
    const int status = outcome.reply ? outcome.reply->status : 0;
    if (!Navigator::isMounted(self))
        co_return false;
    if (status != 200) {
        showToast(this, QStringLiteral("Failed to save fee."), ToastOptions::error());
        co_return false;
    }
    showToast(this, QStringLiteral("Fee saved successfully."), ToastOptions::success());
    // Reloads the page on show with the search last sent. The task is not awaited, so true is
    // returned without waiting for the new list.
    fetchFees(m_page, m_lastSearch);
    co_return true;
}

QCoro::Task<void> AdminFeeStructureScreen::confirmDeleteFee(Json fee)
{
    QPointer<AdminFeeStructureScreen> self(this);
    ConfirmDialog::Options options{.title = QStringLiteral("Confirm Delete"),
                                   .message = QStringLiteral("Delete this fee record permanently?")};
    auto asked = confirmDelete(this, std::move(options));
    const bool yes = co_await std::move(asked);
    if (!yes || !Navigator::isMounted(self))
        co_return;
    // A fee without a whole-number id sends no request; the user sees the same "Delete failed" as
    // for a refused one.
    const std::optional<qint64> id = json::wholeNumber(feekit::field(fee, "fee_id"));
    if (!id) {
        showToast(this, QStringLiteral("Delete failed"), ToastOptions::error());
        co_return;
    }
    auto removal = deleteFee(*id);
    co_await std::move(removal);
}

QCoro::Task<void> AdminFeeStructureScreen::deleteFee(qint64 feeId)
{
    QPointer<AdminFeeStructureScreen> self(this);
    auto call = feekit::attempt(FeeService::deleteFee(feeId), QStringLiteral("Delete fee"));
    const feekit::Attempt outcome = co_await std::move(call);
    const int status = outcome.reply ? outcome.reply->status : 0;
    if (!Navigator::isMounted(self))
        co_return;
    if (status != 200) {
        showToast(this, QStringLiteral("Delete failed"), ToastOptions::error());
        co_return;
    }
    showToast(this, QStringLiteral("Fee deleted successfully"), ToastOptions::success());
    // The list is read again rather than the row removed here, so the rows and the page count both
    // come from a fresh reply.
    fetchFees(m_page, m_lastSearch);
}

} // namespace brackenloft
