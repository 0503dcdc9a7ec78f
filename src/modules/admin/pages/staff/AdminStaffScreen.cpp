/*
 * Runs the staff register on top of RegisterPage, which is given the texts, header and frame and
 * gets its data through fetchPage() and showPage(). A page of results becomes m_rows and the
 * counts, and applyTable() turns the rows into cells and row actions that depend on the user's
 * rights. Classes and sections load separately and reach the dialogs through a callback. Adding,
 * editing and deleting hand their requests to the shared write helpers, while the password reset
 * handles its own reply and loading flag.
 */
#include "modules/admin/pages/staff/AdminStaffScreen.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/classes/ClassService.h"
#include "modules/admin/pages/staff/StaffExportService.h"
#include "modules/admin/pages/staff/StaffPagination.h"
#include "modules/admin/pages/staff/StaffRecord.h"
#include "modules/admin/pages/staff/StaffService.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/PasswordResetDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QTableWidget>
#include <QPointer>
#include <QPushButton>

namespace brackenloft {

namespace {

// The values are cell indexes, so their order must match the columns set in the constructor.
enum Column { SerialColumn, NameColumn, EmailColumn, RoleColumn, StatusColumn, ActionsColumn };

constexpr int kEmailPixels = 13;

} // namespace

AdminStaffScreen::AdminStaffScreen(QWidget* parent)
    : RegisterPage({.title = QStringLiteral("Staff Management"),
                    .iconName = QStringLiteral("people"),
                    .searchHint = QStringLiteral("Search Staff by Name or Email..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = QStringLiteral("No Staff Members Found"),
                    .loadFailed = QStringLiteral("Failed to load staff"),
                    .availableText = QStringLiteral("%1 Employees Listed"),
                    .totalText = QStringLiteral("Total Staff: %1"),
                    .trimSearch = true,
                    .pageChangeBusy = Busy::Silent,
                    .reloadBusy = Busy::Silent,
                    .listSucceeded = nullptr,
                    .makeHeader =
                        [] {
                            auto* header = new RegistryHeaderCard(QStringLiteral("people"),
                                                                  QStringLiteral("Staff Registry Management"));
                            header->setBackground(theme::indigo, theme::blend(theme::indigo, theme::navyDeep, 0.35));
                            return header;
                        },
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent),
      m_controller(new StaffController(this))
{
    m_totalCard = statCards()->addCard(QStringLiteral("Total Staff"), QStringLiteral("badge"), theme::indigo);
    m_activeCard = statCards()->addCard(QStringLiteral("Active Staff"), QStringLiteral("check_circle"), theme::material::green);
    m_inactiveCard = statCards()->addCard(QStringLiteral("On Leave/Inactive"), QStringLiteral("pause_circle"),
                                          theme::material::orange);

    m_addStaff = toolbar()->addButton(QStringLiteral("Add Staff"), QStringLiteral("add"));
    connect(m_addStaff, &QPushButton::clicked, this, &AdminStaffScreen::showAddStaffModal);
    m_payroll = toolbar()->addButton(QStringLiteral("Manage Payroll"), QStringLiteral("payments"));
    // The navigator is looked up at the click, not while the page is being built, and without one
    // the click does nothing.
    connect(m_payroll, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->pushNamed(QStringLiteral("/admin-staff-payroll"));
    });
    // A failed load of the whole list writes no file.
    const ExportButtons exports = addExportButtons(
        [controller = m_controller] { return controller->loadForExport(); },
        {&StaffExportService::report, StaffExportService::kFileStem});
    m_pdf = exports.pdf;
    m_excel = exports.excel;
    m_csv = exports.csv;

    // The widths are shares of the table and add up to 1.00, so widening one column means taking
    // from another.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Staff Name"), 0.25},
                         {QStringLiteral("Email"), 0.23},
                         {QStringLiteral("Role"), 0.15},
                         {QStringLiteral("Status"), 0.11},
                         {QStringLiteral("Actions"), 0.20}});
    setUpStaffPagination(table()->pager());
    body()->column()->addStretch(1);
    install();

    // The opening's steps run side by side.
    m_controller->init();
    // Comes before the first load because applyTable() reads m_canManageStaff while it builds the
    // row actions; a page drawn earlier would lack the managing ones.
    loadSecurityPrivilegeContext();
    // Only this first load is announced as Loading; page changes and reloads are set to Silent in
    // the options above.
    load(1, QString(), Busy::Loading);
    fetchClasses();
    fetchSections();
}

AdminStaffScreen::~AdminStaffScreen() = default;

bool AdminStaffScreen::isLoading() const
{
    // The classes and a running password reset count as loading beside the list itself. The
    // sections do not, so waiting for them does not show.
    return RegisterPage::isLoading() || m_classesLoading || m_resetting;
}

// The role must match exactly, including case, while the position is compared in lower case: the
// position "ADMINISTRATOR" passes, the role "super admin" does not. Either of the two is enough.
bool AdminStaffScreen::mayManageStaff(const QString& adminRole, const QString& adminPosition)
{
    return adminRole == QLatin1String("Global Admin") || adminRole == QLatin1String("Super Admin")
           || adminPosition.toLower() == QLatin1String("administrator");
}

// ---- loads -------------------------------------------------------------------------------

void AdminStaffScreen::loadSecurityPrivilegeContext()
{
    try {
        m_canManageStaff = mayManageStaff(Session::text(QString::fromLatin1(keys::adminRole)),
                                          Session::text(QString::fromLatin1(keys::adminPosition)));
    } catch (const std::exception& e) {
        // If the session cannot be read, the user counts as having no rights, and the rows offer
        // only the details view.
        m_canManageStaff = false;
        log::exception(QStringLiteral("loadSecurityPrivilegeContext"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<ApiReply> AdminStaffScreen::fetchPage(int page, QString search)
{
    return StaffService::fetchStaff(page, search);
}

void AdminStaffScreen::showPage(const Json& body, const QString&)
{
    // The counts come from the reply and not from the rows, because the rows are only one page of
    // the staff.
    StaffService::StaffPage page = StaffService::readStaffPage(body);
    m_rows = std::move(page.staff);
    m_total = page.total;
    m_active = page.active;
    m_inactive = page.inactive;
    // Must come before applyTable(), which works out the serial numbers from currentPage().
    setPages(page.page, page.pages);
    applyTable();
}

QCoro::Task<void> AdminStaffScreen::fetchClasses()
{
    QPointer<AdminStaffScreen> self(this);
    // Marks this request as the newest, so that the reply to an older one is dropped below.
    const quint64 serial = ++m_classesSerial;
    m_classesLoading = true;
    clearErrorMessage();
    applyState();
    // Either this or the failure text gets filled: a refused reply and an exception both leave it
    // empty. An empty list of classes is still a value and counts as success.
    std::optional<QList<ClassOption>> classes;
    QString failure;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchAdminClasses(HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        if (reply.succeeded())
            classes = lookups::classOptions(reply.body);
        else
            failure = reply.message(QStringLiteral("Failed to load classes"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("fetchClasses"), failure);
    }
    // The page is tested before the serial, which is one of its members. An outdated request
    // returns without clearing m_classesLoading, as the newer one still needs it.
    if (!Navigator::isMounted(self) || serial != m_classesSerial)
        co_return;
    m_classesLoading = false;
    // On failure the classes loaded earlier are kept and only the error message changes.
    if (classes)
        m_classes = std::move(*classes);
    else
        setErrorMessage(failure);
    applyState();
}

// A failure here is logged and not shown, and m_sections keeps what it held. There is no serial,
// since the constructor's call is the only one.
QCoro::Task<void> AdminStaffScreen::fetchSections()
{
    QPointer<AdminStaffScreen> self(this);
    try {
        QCoro::Task<ApiReply> request = ClassService::fetchSections();
        const ApiReply reply = co_await std::move(request);
        // Needed before m_sections is written, as the page may have closed during the wait.
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.succeeded())
            m_sections = json::array(reply.body, "data");
        else
            log::line(QStringLiteral("fetchSections: the sections were refused (HTTP %1)").arg(reply.status));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchSections"), QString::fromUtf8(e.what()));
    }
}

// ---- drawing -----------------------------------------------------------------------------

void AdminStaffScreen::drawState()
{
    // Copies the counts kept by showPage() to the total text and the cards; nothing is calculated
    // here.
    showTotal(m_total);
    m_totalCard->setValue(m_total);
    m_activeCard->setValue(m_active);
    m_inactiveCard->setValue(m_inactive);
    toolbar()->setSearching(isSearching());
}

void AdminStaffScreen::applyTable()
{
    // Serial numbers run on across pages. With a page size of 10, for example, page 3 has an
    // offset of 20 and its first row shows 21. The cast comes before the multiplication, so the
    // product is formed in 64 bits.
    const qint64 offset = qint64(currentPage() - 1) * StaffService::pageSize;
    QList<QStringList> rows;
    // The size of the list is read before the new row is appended, so it equals the index of the
    // row being built. The email cell is left empty because it is filled below, where its font is
    // set too.
    for (const Json& s : m_rows)
        rows.append({QString::number(offset + rows.size() + 1), staffrecord::displayName(s), QString(),
                     staffrecord::text(s, "role")});
    // Sets the plain text cells first; the loop below then adds email, status and actions to rows
    // that already exist.
    table()->setRows(rows);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // A copy, because the actions below capture it and may be clicked after m_rows has been
        // replaced by another page.
        const Json record = m_rows[size_t(r)];
        table()->setCellText(r, EmailColumn, staffrecord::text(record, "email"));
        // The table may have no item for the cell, so the pointer is tested before its font is
        // changed.
        if (QTableWidgetItem* email = table()->table()->item(r, EmailColumn)) {
            QFont font = email->font();
            font.setPixelSize(kEmailPixels);
            email->setFont(font);
        }
        table()->setStatusCell(r, StatusColumn, staffrecord::isActive(record));
        QList<RowAction> actions{
            RowAction::view(QStringLiteral("View Details"), [this, record] { StaffViewModal::show(this, record); })};
        // Edit, delete and password reset exist only for users with the right to manage staff. The
        // check is made while drawing, so a change of the flag shows only after the next
        // applyTable().
        if (m_canManageStaff) {
            const QString id = staffrecord::text(record, "staff_id");
            const QString name = staffrecord::displayName(record);
            actions << RowAction::edit(QStringLiteral("Edit Staff"), [this, record] { showEditStaffModal(record); })
                    << RowAction::remove(QStringLiteral("Delete Staff"), [this, record] { showDeleteDialog(record); })
                    << RowAction{QStringLiteral("lock_reset"), theme::material::amber,
                                 QStringLiteral("Reset Staff Password to Default"),
                                 [this, id, name] { resetStaffPassword(id, name); }};
        }
        table()->setCellWidget(r, ActionsColumn, rowActions(actions));
    }
}

// ---- dialogs -----------------------------------------------------------------------------

StaffDialogActions AdminStaffScreen::dialogActions(std::function<QCoro::Task<ApiReply>(Json)> request, WriteReport report)
{
    // The dialog keeps these callbacks, so they hold a guarded pointer: if the screen is gone, the
    // lists come back empty and a save is refused instead of reaching into a destroyed object.
    QPointer<AdminStaffScreen> self(this);
    StaffDialogActions actions;
    // A function and not a copy of the lists, because classes and sections may still be loading
    // when the dialog opens; each call returns what has arrived by then.
    actions.lists = [self]() -> StaffLists {
        if (!self)
            return {};
        return {self->m_classes, self->m_sections};
    };
    actions.save = [self, request = std::move(request), report = std::move(report)](Json body) -> QCoro::Task<bool> {
        if (!self)
            return refused();
        // The inner function takes its own copies of the request and the body, so it does not
        // depend on this closure while the write is running.
        return self->runWrite([request, body] { return request(body); }, report);
    };
    return actions;
}

void AdminStaffScreen::showAddStaffModal()
{
    // A new staff member has no id yet, so the request needs only the dialog's body; the edit
    // dialog has to capture the id as well.
    StaffAddModal::show(this, dialogActions([](Json body) { return StaffService::addStaff(std::move(body)); },
                                            {.done = QStringLiteral("Staff added successfully"),
                                             .failed = QStringLiteral("Failed to add staff"),
                                             .where = QStringLiteral("addStaff")}));
}

// Loads the assigned subjects first and opens the dialog only when they are there. The record is
// taken by value, since the coroutine goes on after the caller's own copy may be gone.
QCoro::Task<void> AdminStaffScreen::showEditStaffModal(Json record)
{
    QPointer<AdminStaffScreen> self(this);
    // Gives this row its own lookup number, which is compared after the wait, so that clicking
    // edit on two rows in quick succession opens only the later one's dialog.
    const quint64 lookup = startRowLookup();
    const QString id = staffrecord::text(record, "staff_id");
    QList<ClassSubjectAssignment> assignments;
    // Tells a failed load from a staff member without subjects: both leave the list empty, but
    // only the second sets this to true and opens the dialog.
    bool read = false;
    try {
        QCoro::Task<QList<ClassSubjectAssignment>> loading = StaffService::fetchAssignedSubjects(id);
        assignments = co_await std::move(loading);
        read = true;
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchStaffAssignedSubjects"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self) || !mayFinishRowLookup(lookup))
        co_return; // the page closed, or another row's lookup started since
    if (!read) {
        // "Update Staff" sends the dialog's allocations as the whole list: a dialog opened
        // without them would clear the staff member's subjects on any save.
        showToast(this, QStringLiteral("Failed to load the staff member's assigned subjects."), true, kToastMs);
        co_return;
    }
    StaffDialogActions actions =
        dialogActions([id](Json body) { return StaffService::updateStaff(id, std::move(body)); },
                      {.done = QStringLiteral("Staff updated successfully"),
                       .failed = QStringLiteral("Failed to update staff"),
                       .where = QStringLiteral("updateStaff")});
    // Removes a subject by a request of its own, apart from the dialog's save. The reply is judged
    // by flagSucceeded(), and the name is used only for the success message.
    actions.removeSubject = [self, id](QString subjectId, QString name) -> QCoro::Task<bool> {
        if (!self)
            return refused();
        return self->runWrite([id, subjectId] { return StaffService::removeSubject(id, subjectId); },
                              {.done = QStringLiteral("%1 removed").arg(name),
                               .failed = QStringLiteral("Failed to remove subject"),
                               .where = QStringLiteral("removeStaffSubject"),
                               .succeeded = &StaffService::flagSucceeded,
                               .then = [] {}});
    };
    // Sends all the chosen ids in one request, so there is one result and one message for the
    // whole group.
    actions.removeSubjects = [self, id](QStringList subjectIds) -> QCoro::Task<bool> {
        if (!self)
            return refused();
        return self->runWrite([id, subjectIds] { return StaffService::removeSubjects(id, subjectIds); },
                              {.done = QStringLiteral("Subjects removed successfully"),
                               .failed = QStringLiteral("Failed to remove subjects"),
                               .where = QStringLiteral("removeMultipleSubjects"),
                               .succeeded = &StaffService::flagSucceeded,
                               .then = [] {}});
    };
    StaffEditModal::show(this, std::move(actions), record, std::move(assignments));
}

void AdminStaffScreen::showDeleteDialog(const Json& record)
{
    // The id is copied out because the delete request runs after the question has been answered,
    // when the record passed by reference may no longer exist.
    const QString id = staffrecord::text(record, "staff_id");
    askDelete({.title = QStringLiteral("Terminate/Remove Staff"),
               .message = QStringLiteral("Are you sure you want to delete %1 from the registry?")
                              .arg(staffrecord::displayName(record))},
              writeAction([id] { return StaffService::deleteStaff(id); },
                          {.done = QStringLiteral("Staff record deleted successfully"),
                           .failed = QStringLiteral("Delete failed"),
                           .where = QStringLiteral("deleteStaff")}));
}

// Both texts are taken by value, as they are needed again after the waits, when the row that
// supplied them may have been redrawn.
QCoro::Task<void> AdminStaffScreen::resetStaffPassword(QString staffId, QString name)
{
    QPointer<AdminStaffScreen> self(this);
    // Read once, so the question and the success message name the same password. The request
    // itself carries only the staff id.
    const QString password = config().defaultResetPassword;
    try {
        QCoro::Task<bool> asked = askPasswordReset(this, QStringLiteral("Reset Password"), name, password);
        const bool yes = co_await std::move(asked);
        if (!yes || !Navigator::isMounted(self))
            co_return;
        // Set only after a yes, so the page does not count as loading while the question is open
        // or after it was declined.
        m_resetting = true;
        applyState();
        // Stays empty if the request throws. The inner try keeps such an error from reaching the
        // outer catch, which would skip both the message and the clearing of m_resetting.
        std::optional<ApiReply> reply;
        try {
            QCoro::Task<ApiReply> reset = StaffService::resetStaffPassword(staffId);
            reply = co_await std::move(reset);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("resetStaffPassword"), QString::fromUtf8(e.what()));
        }
        if (!Navigator::isMounted(self))
            co_return;
        // An empty reply means that the request failed with an exception. A reply that did arrive
        // is judged by its success flag, and a refusal shows the server's message or else the
        // fixed text.
        if (!reply)
            showToast(this, QStringLiteral("Network pipe drop execution break."), true, kToastMs);
        else if (StaffService::flagSucceeded(*reply))
            showToast(this, QStringLiteral("Password for %1 updated to default: %2 cleanly.").arg(name, password), false,
                      kToastMs);
        else
            showToast(this, reply->message(QStringLiteral("Administrative mutation rejected by server.")), true, kToastMs);
        // All three outcomes come together here, so the loading state ends after a failed reset
        // just as it does after a good one.
        m_resetting = false;
        applyState();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Password reset"), QString::fromUtf8(e.what()));
    }
}

} // namespace brackenloft
