/*
 * Builds the staff profile page from read-only tiles, an editable profile form and a separate
 * password form. One read of the staff record fills the editable fields directly and the tiles
 * through member texts that drawTiles copies to the labels. Saving the profile posts the form and,
 * on success, reads the record again; changing the password has its own request and leaves the
 * record alone. Both actions share m_saving, so neither can start while the other runs. Flags and
 * error text reach the widgets through applyState, and after each wait the coroutines check that
 * the page is still mounted.
 */
#include "modules/teacher/pages/account/StaffProfilePage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/account/AccountCards.h"
#include "modules/teacher/pages/account/StaffAccountService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Shown in a tile until drawTiles runs, and again for a role, position or phone the record does
// not hold.
const QString kNone = QStringLiteral("N/A");
// The captions double as lookup keys: buildMetadataViewTile stores each with its label and
// drawTiles finds the label by the same constant. A tile built with a different text would not be
// found.
const QString kRole = QStringLiteral("Assigned Role");
const QString kPosition = QStringLiteral("Designated Position");
const QString kFormClass = QStringLiteral("Assigned Form Class");
const QString kPhone = QStringLiteral("Phone Register");
const QString kSalary = QStringLiteral("Payroll Base Salary");
constexpr theme::TextLook kTileCaption {theme::argb(0xFF64748B), 11, 500};
constexpr theme::TextLook kTileValue {theme::argb(0xFF0F172A), 14, 700};

QLineEdit* profileField(QVBoxLayout* column, const QString& caption)
{
    auto* edit = new QLineEdit();
    column->addWidget(labelledField(caption, edit));
    return edit;
}

// Shows message under edit when the rule fails; true when it holds.
bool check(QLineEdit* edit, bool holds, const QString& message)
{
    setFieldMessage(edit, holds ? QString() : message);
    return holds;
}

} // namespace

// The sections must be built first, since drawTiles looks up the tiles and applyState uses the
// frame, the veil and the password button. The read comes last because its coroutine runs at once
// up to its first wait and calls applyState on the way.
StaffProfilePage::StaffProfilePage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    auto* body = accountcards::pageColumn();
    body->addSection(accountcards::banner(QStringLiteral("badge"), QStringLiteral("Staff Profile Configuration"),
        QStringLiteral("Review official administrative classifications and update core electronic tracking parameters "
                       "dynamically."),
        theme::argb(0xFF312E81), theme::argb(0xFF334155)));
    body->addSection(buildSystemRoleOverviewSection());
    body->addSection(buildEditableProfileFormWorkspace());
    body->addSection(buildPasswordUpdateFormWorkspace());
    body->column()->addStretch(1);

    // A child of the form column, so it covers the sections; it stays hidden until applyState
    // shows it for a save.
    m_veil = new ProcessingVeil(body);
    m_veil->setOpacity(0.5);
    m_veil->hide();

    m_frame = StaffScaffold::installOn(
        this, body, kTitle, [this] { fetchStaffCurrentProfile(); }, false);
    m_frame->setKeyboardPassesUnderLoading(false); // the read fills the fields
    drawTiles();
    applyState();
    fetchStaffCurrentProfile();
}

// Searches the tiles in the order they were built and returns nullptr for an unknown caption.
// drawTiles uses the result without a test, so each caption it draws needs a tile.
QLabel* StaffProfilePage::tileValue(const QString& caption) const
{
    for (const auto& [name, label] : m_tiles)
        if (name == caption)
            return label;
    return nullptr;
}

QWidget* StaffProfilePage::buildSystemRoleOverviewSection()
{
    QVBoxLayout* column = nullptr;
    auto* card
        = accountcards::formCard(QStringLiteral("System Assignment Classifications (Read-Only)"), QString(), &column);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    // Six columns let rows of three and two tiles share one grid: the upper tiles span two columns
    // each, starting at 0, 2 and 4, the lower ones three each, starting at 0 and 3.
    grid->addWidget(buildMetadataViewTile(kRole, QStringLiteral("work")), 0, 0, 1, 2);
    grid->addWidget(buildMetadataViewTile(kPosition, QStringLiteral("workspace premium")), 0, 2, 1, 2);
    grid->addWidget(buildMetadataViewTile(kFormClass, QStringLiteral("class")), 0, 4, 1, 2);
    grid->addWidget(buildMetadataViewTile(kPhone, QStringLiteral("phone")), 1, 0, 1, 3);
    grid->addWidget(buildMetadataViewTile(kSalary, QStringLiteral("payments")), 1, 3, 1, 3);
    // Equal stretch keeps the columns in proportion, so tiles in the same row get equal shares of
    // spare width.
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    return card;
}

QWidget* StaffProfilePage::buildMetadataViewTile(const QString& caption, const QString& iconName)
{
    auto* tile = new QWidget();
    theme::setLook(tile, "inset");
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* glyph = new QLabel(tile);
    glyph->setPixmap(iconPixmap(iconName, theme::argb(0xFF4F46E5), 22));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* label = new QLabel(caption, tile);
    theme::setTextLook(label, kTileCaption);
    auto* value = new ElidedLabel(kNone, tile);
    theme::setTextLook(value, kTileValue);
    // Names the value by its caption for screen readers, since the text alone, such as "N/A", does
    // not tell which entry it belongs to.
    value->setAccessibleName(caption);
    texts->addWidget(label);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    // Registers the value label for tileValue; without this entry the tile would keep its starting
    // text and drawTiles would get a null pointer.
    m_tiles.append({caption, value});
    return tile;
}

QWidget* StaffProfilePage::buildEditableProfileFormWorkspace()
{
    // Filled in by formCard through the pointer passed to it; null until then.
    QVBoxLayout* column = nullptr;
    auto* card
        = accountcards::formCard(QStringLiteral("Biographical & Metadata Modification Fields"), QString(), &column);
    m_firstName = new QLineEdit();
    m_lastName = new QLineEdit();
    column->addWidget(accountcards::sideBySide(labelledField(QStringLiteral("First Name"), m_firstName),
        labelledField(QStringLiteral("Last Name"), m_lastName)));
    m_email = profileField(column, QStringLiteral("Official Electronic Email Address"));
    // Only a hint for on-screen keyboards; the address itself is judged by isEmailAddress in
    // validateProfile.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_address = profileField(column, QStringLiteral("Residential Contact Home Address"));
    m_save = new QPushButton(QStringLiteral("Save Matrix Changes"));
    m_save->setAccessibleName(m_save->text());
    connect(m_save, &QPushButton::clicked, this, [this] { saveProfileDetailsStream(); });
    column->addWidget(accountcards::rightAligned(m_save));
    return card;
}

// These fields have their own button and validator, so saving the profile neither checks nor sends
// them.
QWidget* StaffProfilePage::buildPasswordUpdateFormWorkspace()
{
    QVBoxLayout* column = nullptr;
    auto* card = accountcards::formCard(QStringLiteral("Security & Password Management"),
        QStringLiteral("Ensure your administrative workspace remains protected by using a strong, unique "
                       "authentication pass-phrase."),
        &column);
    m_current = accountcards::passwordField();
    column->addWidget(labelledField(QStringLiteral("Current Security Password *"), m_current));
    m_new = accountcards::passwordField();
    column->addWidget(labelledField(QStringLiteral("New Unique Password *"), m_new));
    m_confirm = accountcards::passwordField();
    column->addWidget(labelledField(QStringLiteral("Confirm New Security Password *"), m_confirm));
    m_changePassword = new QPushButton(QStringLiteral("Modify Account Password"));
    m_changePassword->setAccessibleName(m_changePassword->text());
    connect(m_changePassword, &QPushButton::clicked, this, [this] { changePassword(); });
    column->addWidget(accountcards::rightAligned(m_changePassword));
    return card;
}

// Copies the stored texts to the labels; it must run again after those members change, because the
// labels do not follow them. The currency sign is added only here, so a stored "0.00" appears as
// "₦0.00".
void StaffProfilePage::drawTiles()
{
    tileValue(kRole)->setText(m_role);
    tileValue(kPosition)->setText(m_position);
    tileValue(kFormClass)->setText(m_formClass);
    tileValue(kPhone)->setText(m_phone);
    tileValue(kSalary)->setText(QStringLiteral("₦") + m_salary);
}

// Pushes the loading, saving and error members to the widgets. It is safe to repeat, as it sets
// each state outright instead of toggling it.
void StaffProfilePage::applyState()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
    m_veil->setVisible(m_saving);
    // Puts the veil on top of its siblings so that the form beneath is covered.
    if (m_saving)
        m_veil->raise();
    m_changePassword->setEnabled(!m_saving);
}

QCoro::Task<void> StaffProfilePage::fetchStaffCurrentProfile()
{
    // Marks this read as the newest. When read 2 begins before read 1 has answered, the answer to
    // read 1 sees the number 2, stops and leaves the loading flag to read 2.
    const quint64 serial = ++m_readSerial;
    m_loading = true;
    m_error.clear();
    applyState();
    QPointer<StaffProfilePage> self(this);
    QCoro::Task<staffaccount::StaffRead> request
        = staffaccount::readStaffDetails(QStringLiteral("Reading the staff profile"));
    const staffaccount::StaffRead read = co_await std::move(request);
    // The pointer to the page is tested before m_readSerial is read, since the page may have been
    // destroyed during the wait.
    if (!Navigator::isMounted(self) || serial != m_readSerial)
        co_return;
    // One of three outcomes: an error raised by the request, a record, or a refusal. Only the
    // record touches the form, so the other two leave the previous field texts in place under the
    // error.
    if (!read.failure.isEmpty()) {
        m_error = QStringLiteral("Error resolving server metrics connection: ") + read.failure;
    } else if (read.data) {
        const Json& data = *read.data;
        m_firstName->setText(staffaccount::detail(data, "first_name"));
        m_lastName->setText(staffaccount::detail(data, "last_name"));
        // The address is read from "staff_email" but saved under "email", so the two keys must not
        // be merged.
        m_email->setText(staffaccount::detail(data, "staff_email"));
        m_address->setText(staffaccount::detail(data, "address"));
        // The tile texts get visible fallbacks, while the editable fields above stay empty, so
        // that a placeholder is never sent back as a value.
        m_role = staffaccount::detail(data, "staff_role", kNone);
        m_position = staffaccount::detail(data, "staff_position", kNone);
        m_formClass = staffaccount::detail(data, "class_name", QStringLiteral("None Assigned"));
        m_phone = staffaccount::detail(data, "phone", kNone);
        m_salary = staffaccount::detail(data, "base_salary", QStringLiteral("0.00"));
        drawTiles();
    } else {
        m_error = read.message.isEmpty() ? QStringLiteral("Failed to load profile parameters.") : read.message;
    }
    // Reached by all three outcomes, but not by an outdated read, which has returned above.
    m_loading = false;
    applyState();
}

bool StaffProfilePage::validateProfile()
{
    const QString email = m_email->text().trimmed();
    bool ok
        = check(m_firstName, !m_firstName->text().trimmed().isEmpty(), QStringLiteral("First name parameter required"));
    // check is called before "&& ok", so a failure in an earlier field does not keep the later
    // ones from being tested and marked.
    ok = check(m_lastName, !m_lastName->text().trimmed().isEmpty(), QStringLiteral("Last name parameter required"))
        && ok;
    // Empty text would fail the format rule too; testing it separately gives a missing address its
    // own message.
    if (email.isEmpty())
        ok = check(m_email, false, QStringLiteral("Email address required")) && ok;
    else
        ok = check(m_email, staffaccount::isEmailAddress(email), QStringLiteral("Invalid email tracking format")) && ok;
    ok = check(m_address, !m_address->text().trimmed().isEmpty(),
             QStringLiteral("Physical address mapping parameters required"))
        && ok;
    return ok;
}

// Works on trimmed texts, the same form changePassword sends. The current password only has to be
// non-empty here; whether it is right is left to the server.
bool StaffProfilePage::validatePassword()
{
    const QString fresh = m_new->text().trimmed();
    const QString again = m_confirm->text().trimmed();
    bool ok = check(
        m_current, !m_current->text().trimmed().isEmpty(), QStringLiteral("Current credentials parameter required"));
    if (fresh.isEmpty())
        ok = check(m_new, false, QStringLiteral("New password entry cannot remain blank")) && ok;
    else
        ok = check(m_new, fresh.size() >= 6, QStringLiteral("Security payload must be at least 6 characters long"))
            && ok;
    if (again.isEmpty())
        ok = check(m_confirm, false, QStringLiteral("Please re-type your chosen parameter string")) && ok;
    else
        ok = check(m_confirm, again == fresh, QStringLiteral("Password verification match failed")) && ok;
    return ok;
}

QCoro::Task<void> StaffProfilePage::saveProfileDetailsStream()
{
    // Since the saving flag is tested first, a click during a running save or password change does
    // not redraw the field messages.
    if (m_saving || !validateProfile())
        co_return;
    m_saving = true;
    applyState();
    // Only the editable fields are sent with the two ids; the tile values are left out. They are
    // copied before the wait, so later edits do not change the request.
    Json body {{"school_id", Session::schoolId()}, {"staff_id", Session::staffId()},
        {"first_name", json::toStd(m_firstName->text().trimmed())},
        {"last_name", json::toStd(m_lastName->text().trimmed())}, {"email", json::toStd(m_email->text().trimmed())},
        {"address", json::toStd(m_address->text().trimmed())}};
    QPointer<StaffProfilePage> self(this);
    QCoro::Task<bool> saving = accountcards::saveStaffDetails(this, std::move(body),
        {QStringLiteral("Account metadata matrix updated successfully."),
            QStringLiteral("Failed to save profile adjustments."),
            QStringLiteral("Network pipeline write mutation connection dropped."),
            QStringLiteral("Saving the staff profile")});
    const bool saved = co_await std::move(saving);
    if (!Navigator::isMounted(self))
        co_return;
    // The reread shows what the server now holds. It is not awaited, yet it sets m_loading before
    // its first wait, so loading is already on when saving is switched off below.
    if (saved)
        fetchStaffCurrentProfile();
    m_saving = false;
    applyState();
}

QCoro::Task<void> StaffProfilePage::changePassword()
{
    if (m_saving || !validatePassword())
        co_return;
    m_saving = true;
    applyState();
    // Taken before the wait, so the request does not depend on what the fields hold later.
    const QString current = m_current->text().trimmed();
    const QString fresh = m_new->text().trimmed();
    QPointer<StaffProfilePage> self(this);
    // The try block spans the wait as well, because a failed request raises when it is awaited;
    // the page may be gone on either path, hence a mount test in both.
    try {
        QCoro::Task<ApiReply> request = staffaccount::updatePassword(current, fresh);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (staffaccount::succeeded(reply)) {
            accountcards::showToast(
                this, QStringLiteral("Security keys updated cleanly. Use new metrics on next login."));
            // Emptied only on success; after a refusal or a lost connection the entries stay so
            // the user can correct or resend them.
            m_current->clear();
            m_new->clear();
            m_confirm->clear();
        } else {
            accountcards::showToast(
                this, reply.message(QStringLiteral("Credential sync transformation failure.")), true);
        }
    } catch (const std::exception&) {
        // Writes a fixed line without the exception's text, in keeping with the quiet request that
        // logs none of its content. It needs no page, so it comes before the mount test.
        log::line(QStringLiteral("Changing the staff password failed"));
        if (!Navigator::isMounted(self))
            co_return;
        accountcards::showToast(this, QStringLiteral("Network pipeline update block lost connectivity."), true);
    }
    // Success, refusal and exception all arrive here while the page is mounted; if the flag stayed
    // set, both this action and the profile save would remain blocked.
    m_saving = false;
    applyState();
}

} // namespace brackenloft
