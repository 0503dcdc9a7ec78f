/*
 * Builds the administrator's student register on top of RegisterPage, which is given the texts,
 * options and factories it works with. Data comes in through fetchPage, which sends the filters,
 * page and search to StudentService, and showPage, which passes the reply to m_controller and
 * redraws the table from it. The stat cards, the class filter and the dialogs read that same
 * m_controller, so it has to be updated before anything is drawn. Changes to a student start from
 * the row buttons or "Add Student" and run through actions built by the base page's helpers.
 */
#include "modules/admin/pages/students/AdminStudentScreen.h"

#include "core/Config.h"
#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/students/StudentExportService.h"
#include "modules/admin/pages/students/StudentHeader.h"
#include "modules/admin/pages/students/StudentOutstandingModal.h"
#include "modules/admin/pages/students/StudentRecord.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/ExportButton.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace brackenloft {

namespace {

// The order must match the list given to setColumns, because applyTable uses these values as
// column indexes. The first three columns are filled as plain text; the last three get their cells
// one by one.
enum Column { SerialColumn, NameColumn, ClassColumn, StatusColumn, DebtColumn, ActionsColumn };

} // namespace

// The factories in the options capture nothing, since they are created before the members of this
// class exist. The body runs once the base is complete, so the toolbar, table and stat cards can
// be used there.
AdminStudentScreen::AdminStudentScreen(QWidget* parent)
    : RegisterPage({.title = QStringLiteral("Student Management"),
                    .iconName = QStringLiteral("school"),
                    .searchHint = QStringLiteral("Search students..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = QStringLiteral("No Student Members Found"),
                    .loadFailed = QStringLiteral("Failed to load students"),
                    .availableText = QStringLiteral("%1 Students Registered"),
                    .totalText = QStringLiteral("Total Student: %1"),
                    .trimSearch = true,
                    .emptySearchResets = true,
                    .pageChangeBusy = Busy::PageChange,
                    .reloadBusy = Busy::Silent,
                    .listSucceeded = &StudentService::listSucceeded,
                    .makeHeader = [] { return new studentregister::StudentHeader(); },
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent)
{
    // The cards start without figures; drawState fills them from the counts in m_controller.
    m_totalCard = statCards()->addCard(QStringLiteral("Total Students"), QStringLiteral("groups"), theme::indigo);
    m_activeCard = statCards()->addCard(QStringLiteral("Active"), QStringLiteral("check_circle"), theme::material::green);
    m_inactiveCard = statCards()->addCard(QStringLiteral("Inactive"), QStringLiteral("cancel"), theme::material::red);
    m_maleCard = statCards()->addCard(QStringLiteral("Male"), QStringLiteral("person"), theme::material::blue);
    m_femaleCard = statCards()->addCard(QStringLiteral("Female"), QStringLiteral("face"), theme::material::pink);

    // Three rows: the search and "Add Student"; the filters; the exports at the right.
    m_addStudent = toolbar()->addButton(QStringLiteral("Add Student"), QStringLiteral("add"));
    connect(m_addStudent, &QPushButton::clicked, this, &AdminStudentScreen::showAddStudentModal);
    toolbar()->addRow();
    m_sexFilter = addFilter(QStringLiteral("Sex"));
    setFilterChoices(m_sexFilter, {{QStringLiteral("Male"), QStringLiteral("Male")},
                                   {QStringLiteral("Female"), QStringLiteral("Female")}});
    // Gets no choices yet: applyClasses supplies them once init has the class list.
    m_classFilter = addFilter(QStringLiteral("Class"));
    // The exports have their own loader, getAllStudents, and do not take their data from the rows
    // in the table.
    const ExportButtons exports = addExportButtons(
        &StudentController::getAllStudents,
        {&StudentExportService::report, StudentExportService::kFileStem});
    m_pdf = exports.pdf;
    m_excel = exports.excel;
    m_csv = exports.csv;

    // The shares add up to 1.00, so a change to one has to be balanced in another.
    table()->setColumns({{QStringLiteral("S/N"), 0.07},
                         {QStringLiteral("Student Name"), 0.32},
                         {QStringLiteral("Class"), 0.17},
                         {QStringLiteral("Status"), 0.14},
                         {QStringLiteral("Debt"), 0.07},
                         {QStringLiteral("Actions"), 0.23}});
    // At 900 wide, the 0.23 share of "Actions" comes to 207 for its four buttons, and the 0.07 of
    // "Debt" to 63.
    table()->setMinimumTableWidth(900);
    body()->column()->addStretch(1);
    install();
    // Must come last. A QCoro task starts running at once, so the first request may read both
    // filters before this constructor returns. The returned task is dropped, and the coroutine
    // carries on without it.
    init();
}

AdminStudentScreen::~AdminStudentScreen() = default;

bool AdminStudentScreen::isProcessing() const
{
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function that takes the body.
    return brackenloft::isProcessing(body());
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<void> AdminStudentScreen::init()
{
    // The page can be destroyed while a request is awaited, so members are used after each await
    // only once the guard has been checked.
    QPointer<AdminStudentScreen> self(this);
    // The students are loaded before the classes, so the first list does not wait for the class
    // lookup.
    QCoro::Task<void> first = fetch(1, QString(), Busy::Loading);
    co_await std::move(first);
    if (!Navigator::isMounted(self))
        co_return;
    QCoro::Task<std::optional<QList<ClassOption>>> lookup = StudentController::fetchClasses();
    std::optional<QList<ClassOption>> classes = co_await std::move(lookup);
    // Without a class list the page still works: the class filter just keeps the choices it had.
    if (!Navigator::isMounted(self) || !classes)
        co_return;
    m_controller.classes = std::move(*classes);
    applyClasses();
}

QCoro::Task<ApiReply> AdminStudentScreen::fetchPage(int page, QString search)
{
    // The filters are read at the moment of each request, so moving to another page keeps the
    // class and sex chosen at that time.
    return StudentService::fetchStudents(filterValue(m_classFilter), page, search, filterValue(m_sexFilter));
}

void AdminStudentScreen::showPage(const Json& body, const QString&)
{
    // applyPage stores the students and returns the page count. setPages has to precede
    // applyTable, which numbers its rows from currentPage().
    const int pages = m_controller.applyPage(body);
    setPages(requestedPage(), pages);
    applyTable();
}

// ---- drawing -----------------------------------------------------------------------------

void AdminStudentScreen::drawState()
{
    showTotal(m_controller.totalStudents);
    m_totalCard->setValue(m_controller.totalStudents);
    m_activeCard->setValue(m_controller.activeCount);
    m_inactiveCard->setValue(m_controller.inactiveCount);
    m_maleCard->setValue(m_controller.maleCount);
    m_femaleCard->setValue(m_controller.femaleCount);
}

void AdminStudentScreen::applyClasses()
{
    QList<QPair<QString, QString>> choices;
    // A class without an id is left out, since there would be no value to filter by; one without a
    // name is listed as "Unknown". as_const keeps the loop from detaching the shared list.
    for (const ClassOption& c : std::as_const(m_controller.classes))
        if (c.id)
            choices.append({c.nameOr(QStringLiteral("Unknown")), *c.id});
    setFilterChoices(m_classFilter, choices);
}

void AdminStudentScreen::applyTable()
{
    const Json& students = m_controller.students;
    // Serial numbers run on across pages. With a page size of 10, page 3 has offset 20; rows is
    // still empty when the first number is made, so that row shows 21 and the next 22. The qint64
    // cast keeps the product from overflowing int.
    const qint64 offset = qint64(currentPage() - 1) * StudentService::pageSize;
    QList<QStringList> rows;
    for (const Json& s : students)
        rows.append({QString::number(offset + rows.size() + 1), studentrecord::fullName(s).trimmed(),
                     studentrecord::text(s, "class_name")});
    // The rows have to exist before the loop below, which places status, debt and action cells by
    // row index.
    table()->setRows(rows);
    for (int r = 0; r < int(students.size()); ++r) {
        // A copy, not a reference: the buttons capture it and may be clicked after
        // m_controller.students has been replaced by another page.
        const Json row = students[size_t(r)];
        table()->setStatusCell(r, StatusColumn, studentrecord::isActive(row));
        // Only the exact text "1" marks a debt; any other text gets the green icon. The details
        // open from either icon.
        const bool owes = studentrecord::text(row, "is_outstanding") == QLatin1String("1");
        table()->setCellWidget(
            r, DebtColumn,
            rowActions({RowAction{owes ? QStringLiteral("warning") : QStringLiteral("verified"),
                                  owes ? theme::material::red : theme::material::green,
                                  QStringLiteral("Outstanding Details"),
                                  [this, row] { StudentOutstandingModal::show(this, row); }}}));
        table()->setCellWidget(
            r, ActionsColumn,
            rowActions({RowAction::view(QStringLiteral("View Details"), [this, row] { StudentViewModal::show(this, row); }),
                        RowAction::edit(QStringLiteral("Edit Student"), [this, row] { showEditStudentModal(row); }),
                        RowAction::remove(QStringLiteral("Delete Student"), [this, row] { showDeleteDialog(row); }),
                        RowAction{QStringLiteral("lock_reset"), theme::material::amber,
                                  QStringLiteral("Reset Password to Default"),
                                  [this, row] { handleStudentPasswordReset(row); }}}));
    }
}

// ---- dialogs -----------------------------------------------------------------------------

void AdminStudentScreen::showAddStudentModal()
{
    // Passes the classes known at this moment, so the list is empty if the lookup has not finished
    // or has failed.
    StudentAddModal::show(m_controller.classes, this,
                          valuesAction([](Json values) { return StudentService::addStudent(std::move(values)); },
                                     {.done = QStringLiteral("Student added successfully"),
                                      .failed = QStringLiteral("Failed to add student"),
                                      .where = QStringLiteral("addStudent")}));
}

void AdminStudentScreen::showEditStudentModal(const Json& row)
{
    // The id is taken out and captured by value, so the update does not depend on the row
    // reference, which belongs to a table button, still being valid when the form is submitted.
    const QString id = studentrecord::text(row, "student_id");
    StudentEditModal::show(m_controller.classes, this, row,
                           valuesAction([id](Json values) { return StudentService::updateStudent(id, std::move(values)); },
                                      {.done = QStringLiteral("Student updated successfully"),
                                       .failed = QStringLiteral("Update failed"),
                                       .where = QStringLiteral("updateStudent")}));
}

void AdminStudentScreen::showDeleteDialog(const Json& row)
{
    // Copied for the same reason as in the edit dialog: the deletion runs only after the question
    // is answered. Unlike adding and editing, this action sets raiseFailures.
    const QString id = studentrecord::text(row, "student_id");
    askDelete({.title = QStringLiteral("Delete Student"),
               .message = QStringLiteral("Are you sure you want to delete this student?"),
               .dismissOnBarrier = false},
              writeAction([id] { return StudentService::deleteStudent(id); },
                          {.done = QStringLiteral("Student deleted successfully"),
                           .failed = QStringLiteral("Delete failed"),
                           .where = QStringLiteral("deleteStudent"),
                           .raiseFailures = true}));
}

// Not a coroutine itself: it returns the task made by resetPasswordToDefault. The row parameter is
// gone once this returns, so the lambda holds its own copy of the id for the later request.
QCoro::Task<void> AdminStudentScreen::handleStudentPasswordReset(Json row)
{
    const QString id = studentrecord::text(row, "student_id");
    return resetPasswordToDefault(QStringLiteral("Reset Student Password"), studentrecord::shortName(row),
                                  [id] { return StudentService::resetStudentPassword(id); });
}

} // namespace brackenloft
