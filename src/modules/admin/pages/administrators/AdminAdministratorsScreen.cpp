/*
 * Shows the paged, searchable register of administrators and lets the user add, edit and delete
 * accounts and reset their passwords. fetchPage supplies the reply, showPage reads it into the
 * records and counts, applyTable turns the records into rows with their action buttons, and
 * drawState puts the counts on the cards. Adding and editing hand their form values to
 * valuesAction; deleting and resetting share confirmThenWrite, which asks, writes, reports the
 * outcome and loads the register again.
 */
#include "modules/admin/pages/administrators/AdminAdministratorsScreen.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/records/RegisterReplies.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/administrators/AdministratorDialogs.h"
#include "modules/admin/pages/administrators/AdministratorService.h"
#include "modules/admin/pages/staff/StaffPagination.h"
#include "ui/register/LineClampDelegate.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"

#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// The values are the table's column indexes, so their order must match the list given to
// setColumns. The first four columns are filled as texts in applyTable; the status and action
// cells are put on afterwards.
enum Column { SerialColumn, NameColumn, EmailColumn, RoleColumn, StatusColumn, ActionsColumn };

// Used both when no usable reply arrives and when a reply cannot be read as an administrators
// page; only the log tells the two apart.
const QString kNetworkFailure = QStringLiteral("Network tracking failure context loop down.");
constexpr QColor kBannerStart = theme::argb(0xFF0D47A1); // dark blue
constexpr QColor kBannerEnd = theme::argb(0xFF1976D2);   // blue
constexpr QColor kEnrollBlue = theme::argb(0xFF0D47A1);
constexpr QColor kDarkAmber = theme::argb(0xFFFF8F00);

// The page's snack bar: floating, 2 s, indigo or red.
void tell(QWidget* page, const QString& message, bool error = false)
{
    showToast(page, message,
              error ? ToastOptions::error(RegisterPage::kToastMs) : ToastOptions::indigo(RegisterPage::kToastMs));
}

} // namespace

// The base page takes its texts, search and loading behaviour from the configuration, and the body
// then adds what is particular to this register. The configuration's named fields must stay in the
// order in which the struct declares them, as C++ requires.
AdminAdministratorsScreen::AdminAdministratorsScreen(QWidget* parent)
    : RegisterPage({.title = QStringLiteral("Administrators Registry Console"),
                    .iconName = QStringLiteral("admin_panel_settings"),
                    .searchHint = QStringLiteral("Search Administrator registries via Name or Profile Email string maps..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = QStringLiteral("No Security Administrators profiles resolved inside selected workspace "
                                                "framework constraints pointer."),
                    .loadFailed = QStringLiteral("Failed to load administrators."),
                    .availableText =
                        QStringLiteral("Synchronized Node Stack Framework: %1 Active Privilege Records Registered"),
                    .totalText = QStringLiteral("Total Staff: %1"),
                    .trimSearch = true,
                    .pageChangeBusy = Busy::Searching,
                    .reloadBusy = Busy::Loading,
                    .listSucceeded = nullptr,
                    .makeHeader =
                        [] {
                            auto* header = new RegistryHeaderCard(QStringLiteral("admin_panel_settings"),
                                                                  QStringLiteral("System Administrators Core Registry"));
                            header->setBackground(kBannerStart, kBannerEnd);
                            return header;
                        },
                    .quietFrame = true,
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent)
{
    // "Sync Pipeline" repeats the page shown; "Retry" (refresh) starts again from page 1.
    QPushButton* sync = headerCard()->refreshButton();
    sync->setText(QStringLiteral("Sync Pipeline"));
    sync->setAccessibleName(QStringLiteral("Sync Pipeline"));
    sync->setIcon(icon(QStringLiteral("sync"), kBannerStart, 18));
    // The null slot drops every connection from this signal to the page, whichever handler it led
    // to, so that a press runs syncPipeline alone. Connections to other objects stay.
    disconnect(headerCard(), &RegistryHeaderCard::refreshRequested, this, nullptr);
    connect(headerCard(), &RegistryHeaderCard::refreshRequested, this, &AdminAdministratorsScreen::syncPipeline);

    // The three cards must exist before anything is drawn, because drawState uses their pointers
    // without a check.
    m_totalCard = statCards()->addCard(QStringLiteral("Total Records Listed"), QStringLiteral("groups"),
                                       theme::material::blue);
    m_activeCard = statCards()->addCard(QStringLiteral("Active System Credentials"), QStringLiteral("check_circle"),
                                        theme::material::green);
    m_inactiveCard = statCards()->addCard(QStringLiteral("Suspended Access Nodes"), QStringLiteral("block"),
                                          theme::material::red);

    m_enroll = toolbar()->addButton(QStringLiteral("Enroll Administrator Account"), QStringLiteral("add_moderator"));
    theme::setTint(m_enroll, kEnrollBlue, 8);
    // The button's font is read-only in place, so a copy is changed and set back.
    QFont bold = m_enroll->font();
    bold.setBold(true);
    m_enroll->setFont(bold);
    connect(m_enroll, &QPushButton::clicked, this, &AdminAdministratorsScreen::showAddAdministratorModal);

    // The order follows Column, and the widths add up to 1.00, so a wider column should be paid
    // for by another.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Administrator Profile"), 0.26},
                         {QStringLiteral("Email Interface"), 0.24},
                         {QStringLiteral("Privilege Role"), 0.12},
                         {QStringLiteral("Node Status"), 0.12},
                         {QStringLiteral("System Actions"), 0.20}});
    // An address too long for its column stays on one line, cut with an ellipsis.
    table()->table()->setItemDelegateForColumn(EmailColumn, new LineClampDelegate(1, table()->table()));
    setUpStaffPagination(table()->pager());
    body()->column()->addStretch(1);
    install();
    // Comes last, since the result is drawn into the cards and the table set up above.
    load(1, QString(), Busy::Loading);
}

AdminAdministratorsScreen::~AdminAdministratorsScreen() = default;

bool AdminAdministratorsScreen::isLoading() const
{
    // Also true while a confirmed delete or reset is under way, which the base page does not know
    // about.
    return RegisterPage::isLoading() || m_writing;
}

// ---- loads -------------------------------------------------------------------------------

namespace {

// The list request; whatever keeps a usable reply from arriving (no connection, a body that
// is not JSON) fails the load with the page's network text.
QCoro::Task<ApiReply> fetchUsable(int page, QString search)
{
    // Stays empty when the request throws, so that the handler only logs and the failure is
    // decided in one place below.
    std::optional<ApiReply> reply;
    try {
        // Held as a named local, the task lives in this coroutine's frame until the reply has
        // arrived.
        QCoro::Task<ApiReply> request = AdministratorService::fetchAdministrators(page, search);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchAdministratorsMatrix"), QString::fromUtf8(e.what()));
    }
    // The status is not looked at here: an error reply with a JSON body is passed on, while a null
    // body is treated like no reply at all.
    if (!reply || reply->body.is_null())
        throw BadReply(kNetworkFailure);
    co_return *reply;
}

} // namespace

// Not a coroutine itself; it hands over fetchUsable's task. That one keeps its own copies of the
// page number and search text and holds no pointer to this page, so a late reply does not touch
// the page from there.
QCoro::Task<ApiReply> AdminAdministratorsScreen::fetchPage(int page, QString search)
{
    return fetchUsable(page, std::move(search));
}

void AdminAdministratorsScreen::showPage(const Json& body, const QString&)
{
    // The reply is read into a local first. If reading throws, the records and the counts on
    // screen remain those of the last good load.
    AdministratorService::AdministratorPage page;
    try {
        page = AdministratorService::readAdministratorPage(body);
    } catch (const BadReply& e) {
        log::exception(QStringLiteral("fetchAdministratorsMatrix"), e.text());
        // The precise reason goes to the log; the caller gets the general network text instead.
        throw BadReply(kNetworkFailure);
    }
    m_records = std::move(page.records);
    m_total = page.total;
    m_active = page.active;
    m_inactive = page.inactive;
    // Must come before applyTable, which works out the serial numbers from currentPage(). The page
    // number is the one read from the reply, not the one asked for.
    setPages(page.page, page.pages);
    applyTable();
}

void AdminAdministratorsScreen::syncPipeline()
{
    // Keeps both the page and the search text, so the same view is requested again.
    load(currentPage(), searchText(), Busy::Loading);
}

void AdminAdministratorsScreen::reloadPage(int page)
{
    // Used after writes. The search text stays in force, so a record just added is listed only if
    // it matches the search.
    load(page, searchText(), Busy::Loading);
}

// ---- drawing -----------------------------------------------------------------------------

void AdminAdministratorsScreen::drawState()
{
    // The counts come from the last reply that could be read, not from counting the rows shown.
    showTotal(m_total);
    m_totalCard->setValue(m_total);
    m_activeCard->setValue(m_active);
    m_inactiveCard->setValue(m_inactive);
    // A silent load shows the ring only for a search of some text.
    toolbar()->setSearching(isSearching() && !searchText().isEmpty());
}

void AdminAdministratorsScreen::applyTable()
{
    // Serial numbers run on across pages. If pageSize were 10, page 3 would give an offset of 20
    // and its rows would start at 21. The cast comes before the multiplication so that the product
    // is computed in 64 bits.
    const qint64 offset = qint64(currentPage() - 1) * AdministratorService::pageSize;
    QList<QStringList> rows;
    for (const Json& r : m_records) {
        const QString role = registers::text(r, "role");
        // rows.size() is taken before the append, so it equals the number of rows already built: 0
        // for the first, hence the + 1. "Basic Admin" stands in for an empty role on screen only;
        // the record is left unchanged.
        rows.append({QString::number(offset + rows.size() + 1), registers::shortName(r), registers::text(r, "email"),
                     role.isEmpty() ? QStringLiteral("Basic Admin") : role});
    }
    // The rows must be in place before the loop below, which styles their items and sets further
    // cells by row index.
    table()->setRows(rows);
    const QString password = config().defaultResetPassword;
    for (int i = 0; i < int(m_records.size()); ++i) {
        // A copy, which the buttons' lambdas capture in turn. They go on working with this record
        // even after a later load has replaced m_records.
        const Json record = m_records[size_t(i)];
        // item() gives null for a cell without an item, so the font is changed only where there is
        // one.
        if (QTableWidgetItem* name = table()->table()->item(i, NameColumn)) {
            QFont font = name->font();
            font.setWeight(QFont::Medium);
            name->setFont(font);
        }
        table()->setStatusCell(i, StatusColumn, registers::isActive(record), QStringLiteral("Active"), QStringLiteral("Suspended"));
        const QString id = registers::text(record, "admin_id");
        const QString name = registers::shortName(record);
        table()->setCellWidget(
            i, ActionsColumn,
            rowActions({RowAction::view(QStringLiteral("Inspect Parameters Card"),
                                        [this, record] { showAdministratorDetails(this, record); }),
                        RowAction::edit(QStringLiteral("Modify Profile Registers"),
                                        [this, record] { showEditAdministratorModal(record); }),
                        RowAction::remove(QStringLiteral("Purge Administrator Account"),
                                          [this, record] { showDeleteAdminDialog(record); }),
                        RowAction{QStringLiteral("lock_reset"), theme::material::amber,
                                  QStringLiteral("Reset Core Account Password to %1").arg(password),
                                  [this, id, name] { resetAdminPasswordForce(id, name); }}}));
    }
}

// ---- writes ------------------------------------------------------------------------------

void AdminAdministratorsScreen::showAddAdministratorModal()
{
    // The namespace is spelled out because this method has the same name as the free function and
    // would hide it, making the call refer to itself. After a successful save the register starts
    // again from page 1.
    brackenloft::showAddAdministratorModal(this, valuesAction([](Json body) { return AdministratorService::addAdministrator(body); },
                                                 {.done = QStringLiteral("Administrator profile written completely."),
                                                  .failed = QStringLiteral("Failed to save account."),
                                                  .where = QStringLiteral("addAdministrator"),
                                                  .then = [this] { reloadPage(1); },
                                                  .refusalMessage = true,
                                                  .networkFailed = QStringLiteral("Network pipeline error connection failed."),
                                                  .doneColor = theme::indigo}));
}

void AdminAdministratorsScreen::showEditAdministratorModal(const Json& record)
{
    // Taken from the record before the dialog opens and passed beside the form's values, so the
    // account being edited does not depend on what the form returns. The reload afterwards stays
    // on the current page.
    const QString id = registers::text(record, "admin_id");
    brackenloft::showEditAdministratorModal(
        this, record,
        valuesAction([id](Json body) { return AdministratorService::editAdministrator(id, body); },
                     {.done = QStringLiteral("Administrator records successfully committed."),
                      .failed = QStringLiteral("Failed to save account."),
                      .where = QStringLiteral("editAdministrator"),
                      .then = [this] { reloadPage(currentPage()); },
                      .refusalMessage = true,
                      .networkFailed = QStringLiteral("Network pipeline error connection failed."),
                      .doneColor = theme::indigo}));
}

// Turns each way the request can end into a text and an error flag: an exception becomes the
// network text, a success the confirmation, and a refusal the text from the reply. It is static
// and touches no page state, so it can finish after the page has gone.
QCoro::Task<AdminAdministratorsScreen::Outcome> AdminAdministratorsScreen::purge(QString adminId)
{
    std::optional<ApiReply> reply;
    try {
        QCoro::Task<ApiReply> request = AdministratorService::deleteAdministrator(adminId);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("deleteAdministrator"), QString::fromUtf8(e.what()));
    }
    if (!reply)
        co_return Outcome{QStringLiteral("Network error: administrator account not purged."), true};
    if (reply->succeeded())
        co_return Outcome{QStringLiteral("Administrator record successfully purged."), false};
    co_return Outcome{reply->message(QStringLiteral("Failed to purge administrator account.")), true};
}

QCoro::Task<AdminAdministratorsScreen::Outcome> AdminAdministratorsScreen::resetToDefault(QString adminId, QString name)
{
    std::optional<int> status;
    try {
        QCoro::Task<int> request = AdministratorService::resetPassword(adminId);
        status = co_await std::move(request);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("resetAdminPasswordForce"), QString::fromUtf8(e.what()));
    }
    if (!status)
        co_return Outcome{QStringLiteral("Network pipeline crash mutating register."), true};
    // Only 200 counts as done; another status, even 204, is reported as a rejection.
    if (*status != 200)
        co_return Outcome{QStringLiteral("Server rejected the configuration update parameter stream."), true};
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a name containing "%2" would have the second value put into it.
    co_return Outcome{QStringLiteral("Password code sequence for %1 initialized to '%2' successfully.")
                          .arg(name, config().defaultResetPassword),
                      false};
}

// Runs one confirmed write from question to reload. The write is passed as a function so that no
// request starts before the user has agreed. firstPage chooses where the reload begins: deletion
// passes true, since removing the last row of a page can leave that page without records, while a
// reset keeps the page.
QCoro::Task<void> AdminAdministratorsScreen::confirmThenWrite(ModalDialog* question, std::function<QCoro::Task<Outcome>()> write,
                                                              bool firstPage)
{
    // The page can be destroyed while the coroutine waits. The QPointer then becomes null, which
    // is why it is tested after each co_await and before any member is used.
    QPointer<AdminAdministratorsScreen> self(this);
    try {
        QCoro::Task<int> asked = question->exec();
        const int answer = co_await std::move(asked);
        if (answer != ModalDialog::Accepted || !Navigator::isMounted(self))
            co_return;
        // Set before applyState so that the redraw already sees isLoading() as true.
        m_writing = true;
        applyState();
        QCoro::Task<Outcome> sent = write();
        const Outcome outcome = co_await std::move(sent);
        if (!Navigator::isMounted(self))
            co_return;
        // Cleared before the reload, so that from here on isLoading() depends on the base page's
        // own load.
        m_writing = false;
        tell(this, outcome.text, outcome.error);
        // Whatever happened, the register is read again.
        reloadPage(firstPage ? 1 : currentPage());
    } catch (const std::exception& e) {
        // Both callers drop the returned task, so an exception that left this coroutine would
        // reach nobody; it is logged here instead.
        log::exception(QStringLiteral("Administrator write"), QString::fromUtf8(e.what()));
    }
}

void AdminAdministratorsScreen::showDeleteAdminDialog(const Json& record)
{
    // Copied out because record is only a reference, and the write runs after the dialog has been
    // answered, when the referenced copy may be gone.
    const QString id = registers::text(record, "admin_id");
    auto* dialog = new ConfirmDialog(
        this, {.title = QStringLiteral("Revoke Admin Credentials"),
               .message = QStringLiteral("Are you completely sure you want to purge %1 from the core institutional "
                                         "system registry? This execution breaks active session states immediately.")
                              .arg(registers::shortName(record)),
               .confirmText = QStringLiteral("Purge Account")});
    dialog->setTitleIcon(QStringLiteral("warning"), theme::material::red);
    confirmThenWrite(dialog, [id] { return purge(id); }, true);
}

void AdminAdministratorsScreen::resetAdminPasswordForce(const QString& adminId, const QString& name)
{
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Reset Admin Password"), .width = 460});
    dialog->setTitleIcon(QStringLiteral("lock_reset"), theme::material::amber);
    dialog->setMessage(QStringLiteral("Force overwrite the password configuration for %1 back to default '%2'?")
                           .arg(name, config().defaultResetPassword));
    dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected);
    // This button returns Accepted, the one answer on which confirmThenWrite goes ahead; any other
    // ends it with nothing sent and no reload.
    QPushButton* confirm =
        dialog->addButton(QStringLiteral("Reset Password"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Filled);
    theme::setTint(confirm, kDarkAmber, 8);
    confirmThenWrite(dialog, [adminId, name] { return resetToDefault(adminId, name); }, false);
}

} // namespace brackenloft
