/*
 * Fills the shared register page with parents: the constructor configures it, fetchPage() supplies
 * a reply, and showPage() stores that reply in m_controller and draws the table from it.
 * m_controller is the one source for rows, counters and classes, so an edit or a delete changes it
 * first and then redraws. Adding, editing, deleting and password resets go through the base page's
 * write helpers, whereas the children and fees dialogs first fetch their data through
 * openWithLookup().
 */
#include "modules/admin/pages/parents/AdminParentScreen.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/parents/ParentAddModal.h"
#include "modules/admin/pages/parents/ParentChildrenModal.h"
#include "modules/admin/pages/parents/ParentExportService.h"
#include "modules/admin/pages/parents/ParentHeader.h"
#include "modules/admin/pages/parents/ParentOutstandingModal.h"
#include "modules/admin/pages/parents/ParentRecord.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/Registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace brackenloft {

namespace {

// The order must match the columns given to setColumns() in the constructor, because cell widgets
// are placed by these numbers.
enum Column { SerialColumn, NameColumn, PhoneColumn, ChildrenColumn, StatusColumn, ActionsColumn };

// The status cell: a green check when active, a red cross otherwise.
QWidget* statusMarkCell(bool active)
{
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("StatusCell"));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(8, 0, 4, 0);
    auto* mark = new QLabel(cell);
    mark->setObjectName(QStringLiteral("StatusMark"));
    mark->setPixmap(iconPixmap(active ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                               active ? theme::material::green : theme::material::red, 20));
    // The state is otherwise shown by icon and colour alone, so this name is what a screen reader
    // can announce.
    mark->setAccessibleName(active ? QStringLiteral("Active") : QStringLiteral("Inactive"));
    row->addWidget(mark);
    row->addStretch(1);
    return cell;
}

// The children cell: a small purple child icon and the count, opening the children dialog.
QWidget* childrenCell(const QString& count, std::function<void()> open)
{
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("ChildrenCell"));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    auto* b = new QToolButton(cell);
    b->setObjectName(QStringLiteral("ChildrenButton"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(icon(QStringLiteral("child_care"), theme::material::purple, 18));
    b->setText(count);
    b->setToolTip(QStringLiteral("Click to view children details"));
    b->setAccessibleName(QStringLiteral("Click to view children details"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    // With the button as context, the connection ends with it when the table replaces the cell.
    QObject::connect(b, &QToolButton::clicked, b, std::move(open));
    row->addWidget(b);
    row->addStretch(1);
    return cell;
}

} // namespace

// Passes the texts, timings and hooks to the base page, then adds what is special to parents:
// three counters, the add and export buttons and the columns. The hooks are static functions or
// lambdas without captures, so none of them needs this object before it is built.
AdminParentScreen::AdminParentScreen(QWidget* parent)
    : RegisterPage({.title = QStringLiteral("Parent/Guardian Management"),
                    .iconName = QStringLiteral("school"),
                    .searchHint = QStringLiteral("Search Parents..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = QStringLiteral("No Parents Found"),
                    .loadFailed = QStringLiteral("Failed to load Parents"),
                    .availableText = QStringLiteral("%1 Parents Registered"),
                    .totalText = QStringLiteral("Total Parent: %1"),
                    .trimSearch = true,
                    .emptySearchResets = true,
                    .pageChangeBusy = Busy::PageChange,
                    .reloadBusy = Busy::Silent,
                    .listSucceeded = &ParentService::listSucceeded,
                    .makeHeader = [] { return new parentregister::ParentHeader(); },
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent)
{
    m_totalCard = statCards()->addCard(QStringLiteral("Total Parents"), QStringLiteral("people"), theme::indigo);
    m_activeCard = statCards()->addCard(QStringLiteral("Active"), QStringLiteral("check_circle"), theme::material::green);
    m_inactiveCard = statCards()->addCard(QStringLiteral("Inactive"), QStringLiteral("cancel"), theme::material::red);

    // Two rows: the search and "Add Parent"; the exports at the right.
    m_addParent = toolbar()->addButton(QStringLiteral("Add Parent"), QStringLiteral("add"));
    connect(m_addParent, &QPushButton::clicked, this, &AdminParentScreen::showAddParentModal);
    // The exports take their rows from getAllParents and not from m_controller.parents, which
    // holds only the page on screen.
    const ExportButtons exports = addExportButtons(
        &ParentController::getAllParents,
        {&ParentExportService::report, ParentExportService::kFileStem});
    m_pdf = exports.pdf;
    m_excel = exports.excel;
    m_csv = exports.csv;

    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Parent Name"), 0.30},
                         {QStringLiteral("Phone"), 0.15},
                         {QStringLiteral("Children"), 0.10},
                         {QStringLiteral("Status"), 0.08},
                         {QStringLiteral("Actions"), 0.31}});
    table()->setMinimumTableWidth(900);
    table()->pager()->setNumbering(&windowedPageNumbersOrNone);
    body()->column()->addStretch(1);
    install();
    // Comes after the cards, buttons and columns are set up: the task starts running at once, and
    // drawState() relies on the card pointers being set.
    init();
}

AdminParentScreen::~AdminParentScreen() = default;

bool AdminParentScreen::isProcessing() const
{
    // The qualified name reaches the free function of the namespace; without it the name would
    // find this member, which takes no argument.
    return brackenloft::isProcessing(body());
}

QAbstractButton* AdminParentScreen::childrenButton(int row) const
{
    // Gives null for a row that has no children cell, so callers must check the result.
    QWidget* cell = table()->cellWidget(row, ChildrenColumn);
    return cell ? cell->findChild<QToolButton*>(QStringLiteral("ChildrenButton")) : nullptr;
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<void> AdminParentScreen::init()
{
    // The first page is loaded before the classes, so the table does not wait for a lookup that
    // only the add dialog uses. If that lookup gives nothing, m_controller.classes stays as it was
    // and no message is shown here.
    QPointer<AdminParentScreen> self(this);
    QCoro::Task<void> first = fetch(1, QString(), Busy::Loading);
    co_await std::move(first);
    if (!Navigator::isMounted(self))
        co_return;
    QCoro::Task<std::optional<QList<ClassOption>>> lookup = ParentController::fetchClasses();
    std::optional<QList<ClassOption>> classes = co_await std::move(lookup);
    // Checked again after the second wait, since the screen can close during either one and
    // m_controller would be gone with it.
    if (!Navigator::isMounted(self) || !classes)
        co_return;
    m_controller.classes = std::move(*classes);
}

QCoro::Task<ApiReply> AdminParentScreen::fetchPage(int page, QString search)
{
    return ParentService::fetchParents(page, std::move(search));
}

void AdminParentScreen::showPage(const Json& body, const QString&)
{
    // The order matters: applyPage() stores the reply and gives the page count, setPages() records
    // the page, and applyTable() then reads both the stored rows and the page number.
    const int pages = m_controller.applyPage(body);
    setPages(requestedPage(), pages);
    applyTable();
}

// ---- drawing -----------------------------------------------------------------------------

void AdminParentScreen::drawState()
{
    // All four figures come from the controller's counters and not from the visible rows, which
    // are only one page of the register.
    showTotal(m_controller.totalParents);
    m_totalCard->setValue(m_controller.totalParents);
    m_activeCard->setValue(m_controller.activeParents);
    m_inactiveCard->setValue(m_controller.inactiveParents);
}

void AdminParentScreen::applyTable()
{
    const Json& parents = m_controller.parents;
    // Rows before this page, so that numbering runs on: page 3 with ten parents a page gives (3 -
    // 1) x 10 = 20, and its first row is number 21. The cast comes before the multiplication so
    // that the product is computed in 64 bits.
    const qint64 offset = qint64(currentPage() - 1) * ParentService::pageSize;
    QList<QStringList> rows;
    // Fills only the first three columns with text; the other three get widgets in the loop below.
    // rows.size() is read before the append, so it counts the rows already added.
    for (const Json& p : parents)
        rows.append({QString::number(offset + rows.size() + 1), parentrecord::name(p),
                     json::optionalText(p, "phone").value_or(QStringLiteral("N/A"))});
    table()->setRows(rows);
    for (int r = 0; r < int(parents.size()); ++r) {
        // A copy, because the button handlers capture it and may run after the controller's list
        // has changed. They act on the row as it was drawn, so a change to the list needs another
        // applyTable() to reach them.
        const Json row = parents[size_t(r)];
        table()->setCellWidget(r, ChildrenColumn,
                               childrenCell(json::optionalText(row, "children_count").value_or(QStringLiteral("0")),
                                            [this, row] { openChildren(row); }));
        table()->setCellWidget(r, StatusColumn, statusMarkCell(parentrecord::isActive(row)));
        // Compared as text: only the value "1" gives the red warning icon, and anything else gives
        // the green wallet. Both icons open the same fees dialog.
        const bool owes = parentrecord::text(row, "is_outstanding") == QLatin1String("1");
        table()->setCellWidget(
            r, ActionsColumn,
            rowActions({RowAction::view(QStringLiteral("View Parent"), [this, row] { ParentViewModal::show(this, row); }),
                        RowAction{owes ? QStringLiteral("warning") : QStringLiteral("account_balance_wallet"),
                                  owes ? theme::material::red : theme::material::green, QStringLiteral("View Fees"),
                                  [this, row] { openFees(row); }},
                        RowAction::edit(QStringLiteral("Edit Parent"), [this, row] { showEditParentModal(row); }),
                        RowAction::remove(QStringLiteral("Delete Parent"), [this, row] { showDeleteDialog(row); }),
                        RowAction{QStringLiteral("lock_reset"), theme::material::amber,
                                  QStringLiteral("Reset Password to Default"),
                                  [this, row] { handleParentPasswordReset(row); }}}));
    }
}

// ---- dialogs -----------------------------------------------------------------------------

void AdminParentScreen::showAddParentModal()
{
    // The dialog gets the classes known at this moment, so one opened before init() has finished
    // its lookup offers none. After a successful add, the filters are reset and the list is read
    // again, which also brings the counters up to date.
    ParentAddModal::show(m_controller.classes, this,
                         valuesAction([](Json payload) { return ParentService::addParent(std::move(payload)); },
                                      {.done = QStringLiteral("Parent added successfully"),
                                       .failed = QStringLiteral("Failed to add Parent"),
                                       .where = QStringLiteral("addParent"),
                                       .succeeded = &ParentService::addSucceeded,
                                       .thenAwait = [this] { return resetFiltersAndReload(Busy::Silent); }}));
}

// The dialog's save handler can run after this screen has closed, so it holds a guarded pointer
// and answers with refused() when the screen is gone. The id is taken now, so the write goes to
// the row that was opened.
void AdminParentScreen::showEditParentModal(const Json& row)
{
    const QString id = parentrecord::id(row);
    QPointer<AdminParentScreen> self(this);
    ParentEditModal::show(this, row, [self, id](Json values) -> QCoro::Task<bool> {
        if (!self)
            return refused();
        WriteReport report{.done = QStringLiteral("Parent updated successfully"),
                           .failed = QStringLiteral("Update failed"),
                           .where = QStringLiteral("updateParent"),
                           .then = [self, id, values] {
                               // Redraws only when the controller found the parent in its current
                               // list; after a page change the edited row may no longer be there.
                               if (self && self->m_controller.updateParentInList(id, values))
                                   self->applyTable();
                           }};
        return self->runWrite([id, values] { return ParentService::updateParent(id, values); }, std::move(report));
    });
}

void AdminParentScreen::showDeleteDialog(const Json& row)
{
    // Only the id is kept: the row reference need not last until the user confirms.
    const QString id = parentrecord::id(row);
    askDelete({.title = QStringLiteral("Delete Parent"),
               .message = QStringLiteral("Are you sure you want to delete this Parent?"),
               .dismissOnBarrier = false},
              writeAction([id] { return ParentService::deleteParent(id); },
                          {.done = QStringLiteral("Parent deleted successfully"),
                           .failed = QStringLiteral("Delete failed"),
                           .where = QStringLiteral("deleteParent"),
                           .then =
                               [this, id] {
                                   // The list changes first, since both calls below draw from the
                                   // controller. applyTable() covers the rows alone, so
                                   // applyState() is needed as well for the counters.
                                   m_controller.removeParentFromList(id);
                                   applyTable();
                                   applyState();
                               },
                           .raiseFailures = true}));
}

// Hands the work to the shared reset flow, which receives the parent's name and a callback holding
// just the id.
QCoro::Task<void> AdminParentScreen::handleParentPasswordReset(Json row)
{
    const QString id = parentrecord::id(row);
    return resetPasswordToDefault(QStringLiteral("Reset Password"), parentrecord::name(row),
                                  [id] { return ParentService::resetParentPassword(id); });
}

// Both lookups open their dialog only for an HTTP 200 reply that is a JSON object; anything
// else opens nothing and says so.
QCoro::Task<void> AdminParentScreen::openWithLookup(QString parentId, QCoro::Task<ApiReply> (*lookup)(QString),
                                                    QString failed, std::function<void(const Json&)> open)
{
    // The parameters are taken by value because this coroutine is still running after the caller's
    // arguments are gone. Each call draws a new serial from startRowLookup(), so when two rows are
    // clicked in quick succession, only the later lookup may open a dialog or show a message.
    QPointer<AdminParentScreen> self(this);
    const quint64 serial = startRowLookup();
    std::optional<ApiReply> reply;
    // An exception is logged and leaves reply empty, so a failed request ends in the same message
    // as a reply that cannot be shown.
    try {
        QCoro::Task<ApiReply> request = lookup(parentId);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::exception(failed, QString::fromUtf8(e.what()));
    }
    // The mounted check must come first, as mayFinishRowLookup() is called on this object.
    if (!Navigator::isMounted(self) || !mayFinishRowLookup(serial))
        co_return; // the page closed, or another row's lookup started since
    if (reply && ParentService::isShowable(*reply))
        open(reply->body);
    else
        showToast(this, failed, true, kToastMs);
}

void AdminParentScreen::openChildren(const Json& row)
{
    const QString id = parentrecord::id(row);
    // The id goes to the dialog separately from the reply. The open callback may capture this
    // because it is called only after openWithLookup() has found the screen still mounted.
    openWithLookup(id, &ParentService::fetchParentChildren, QStringLiteral("Failed to load children"),
                   [this, id](const Json& reply) { ParentChildrenModal::show(this, reply, id); });
}

void AdminParentScreen::openFees(const Json& row)
{
    // Uses the parent details request, a different one from the children cell, but shares its
    // serial: clicking fees while a children lookup is waiting drops the children dialog.
    openWithLookup(parentrecord::id(row), &ParentService::fetchParentDetails, QStringLiteral("Failed to load fee details"),
                   [this](const Json& reply) { ParentOutstandingModal::show(this, reply); });
}

} // namespace brackenloft
