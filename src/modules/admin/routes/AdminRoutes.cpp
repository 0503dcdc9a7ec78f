/*
 * Builds the table through which an admin route name opens a page. Each name maps to a factory,
 * not to a page, so filling the table constructs no screen; that happens when a factory is run
 * with a RouteContext. Routes without arguments use pageRoute, while the four at the end are
 * lambdas that read text arguments from the context by key and hand them to the page's constructor
 * together with context.parent. The selector pages and the viewers that show one card or sheet
 * have separate routes.
 */
#include "modules/admin/routes/AdminRoutes.h"

#include "modules/admin/pages/administrators/AdminAdministratorsScreen.h"
#include "modules/admin/pages/assessments/AdminAssessmentDashboardPage.h"
#include "modules/admin/pages/assignments/AdminAssignmentsPage.h"
#include "modules/admin/pages/attendance/AdminClassAttendancePage.h"
#include "modules/admin/pages/classes/AdminClassCategoryScreen.h"
#include "modules/admin/pages/classes/AdminClassesScreen.h"
#include "modules/admin/pages/dashboard/AdminDashboardScreen.h"
#include "modules/admin/pages/employees/EmployeeDirectoryPage.h"
#include "modules/admin/pages/expenses/ExpenseLedgerPage.h"
#include "modules/admin/pages/lessons/AdminLessonPlansPage.h"
#include "modules/admin/pages/parents/AdminParentScreen.h"
#include "modules/admin/pages/payment/AdminFeeCollectionScreen.h"
#include "modules/admin/pages/payment/AdminFeeStructureScreen.h"
#include "modules/admin/pages/payment/AdminGenerateFeesScreen.h"
#include "modules/admin/pages/payment/AdminGeneratedInvoicesScreen.h"
#include "modules/admin/pages/payment/AdminGeneratedInvoicesTrackerScreen.h"
#include "modules/admin/pages/payment/TransactionLedgerPage.h"
#include "modules/admin/pages/payroll/PayrollLedgerPage.h"
#include "modules/admin/pages/reports/AdminViewEarlyYearsReportCardPage.h"
#include "modules/admin/pages/reports/SessionSheetPages.h"
#include "modules/admin/pages/reports/StudentReportCardSelectorPage.h"
#include "modules/admin/pages/reports/StudentResultViewerPage.h"
#include "modules/admin/pages/reports/TerminalSheetPages.h"
#include "modules/admin/pages/sessions/AdminSessionScreen.h"
#include "modules/admin/pages/settings/AdminSchoolSettingsPage.h"
#include "modules/admin/pages/staff/AdminStaffScreen.h"
#include "modules/admin/pages/student-performance/AdminClassPerformancePage.h"
#include "modules/admin/pages/student-performance/TopStudentsPage.h"
#include "modules/admin/pages/students/AdminStudentScreen.h"
#include "modules/admin/pages/subjects/AdminSubjectsScreen.h"
#include "modules/admin/pages/timetable/AdminTimetablePage.h"
#include "modules/admin/pages/updates/DesktopUpdateManagementPage.h"

namespace brackenloft {

// Fills a new map on each call and returns it by value, so a caller that changes its map does not
// affect later calls. The lambdas below capture nothing, so the returned map depends on no local
// of this function.
RouteMap AdminRoutes::getRoutes()
{
    RouteMap routes;
    // The compiler does not check these names against their users: renaming a route here means
    // renaming it wherever it is opened by name.
    routes.insert(QStringLiteral("/admin-dashboard"), pageRoute<AdminDashboardScreen>());
    routes.insert(QStringLiteral("/admin-classes"), pageRoute<AdminClassesScreen>());
    routes.insert(QStringLiteral("/admin-class-category"), pageRoute<AdminClassCategoryScreen>());
    routes.insert(QStringLiteral("/admin-subjects"), pageRoute<AdminSubjectsScreen>());
    routes.insert(QStringLiteral("/admin-sessions"), pageRoute<AdminSessionScreen>());
    routes.insert(QStringLiteral("/admin-staff"), pageRoute<AdminStaffScreen>());
    routes.insert(QStringLiteral("/admin-students"), pageRoute<AdminStudentScreen>());
    routes.insert(QStringLiteral("/admin-parents"), pageRoute<AdminParentScreen>());
    routes.insert(QStringLiteral("/admin-administrators"), pageRoute<AdminAdministratorsScreen>());
    routes.insert(QStringLiteral("/admin-students-top-performance"), pageRoute<TopStudentsPage>());
    routes.insert(QStringLiteral("/admin-students-academic-insight"), pageRoute<AdminClassPerformancePage>());
    routes.insert(QStringLiteral("/admin-terminal-report"), pageRoute<StudentReportCardSelectorPage>());
    // This opens the selector, which is given no route arguments. The sheet itself is
    // /admin-view-terminal-sheet below, which takes class, session and term; the session sheet is
    // split in the same way.
    routes.insert(QStringLiteral("/admin-terminal-sheet"), pageRoute<TerminalSpreadsheetSelectorPage>());
    routes.insert(QStringLiteral("/admin-session-sheet"), pageRoute<SessionSpreadsheetSelectorPage>());
    routes.insert(QStringLiteral("/admin-payment-history"), pageRoute<TransactionLedgerPage>());
    routes.insert(QStringLiteral("/admin-expense-history"), pageRoute<ExpenseLedgerPage>());
    routes.insert(QStringLiteral("/admin-fees"), pageRoute<AdminFeeStructureScreen>());
    routes.insert(QStringLiteral("/admin-payroll-list"), pageRoute<PayrollLedgerPage>());
    routes.insert(QStringLiteral("/admin-employees"), pageRoute<EmployeeDirectoryPage>());
    // This name and the next differ by one letter but open different screens: the generated
    // invoices here, the generating screen there.
    routes.insert(QStringLiteral("/admin-generated-fees"), pageRoute<AdminGeneratedInvoicesScreen>());
    routes.insert(QStringLiteral("/admin-generate-fees"), pageRoute<AdminGenerateFeesScreen>());
    routes.insert(QStringLiteral("/admin-fee-collection"), pageRoute<AdminFeeCollectionScreen>());
    // Examinations and quizzes have separate dashboards: this route opens the examination one, and
    // /admin-assessments on the next line opens the quiz one, not both kinds.
    routes.insert(QStringLiteral("/admin-terminal-exam"), pageRoute<AdminExaminationDashboardPage>());
    routes.insert(QStringLiteral("/admin-assessments"), pageRoute<AdminQuizDashboardPage>());
    routes.insert(QStringLiteral("/admin-attendance"), pageRoute<AdminClassAttendancePage>());
    routes.insert(QStringLiteral("/admin-lesson-plans"), pageRoute<AdminLessonPlansPage>());
    routes.insert(QStringLiteral("/admin-timetable"), pageRoute<AdminTimetablePage>());
    routes.insert(QStringLiteral("/admin-assignments"), pageRoute<AdminAssignmentsPage>());
    routes.insert(QStringLiteral("/admin-settings"), pageRoute<AdminSchoolSettingsPage>());
    routes.insert(QStringLiteral("/admin-updates"), pageRoute<DesktopUpdateManagementPage>());
    routes.insert(QStringLiteral("/admin-class-fee-tracker"), pageRoute<AdminGeneratedInvoicesTrackerScreen>());
    // Written out by hand because the page's constructor takes three strings ahead of the parent.
    routes.insert(QStringLiteral("/admin-view-earlyyears-reportcard"), [](const RouteContext& context) {
        // "studentId", "session" and "term" in their text forms; without them no page.
        QStringList values;
        // The order of these keys is the order of the constructor's arguments, since the values
        // are later picked by position. Swapping two keys would still compile and would pass, say,
        // the term as the session.
        for (const char* key : {"studentId", "session", "term"}) {
            const std::optional<QString> value = routeargs::textForm(context, key);
            // Stops at the first absent key, before any page is created. With studentId and
            // session given but no term, the third pass throws and the message names "term".
            if (!value)
                throw RouteArgumentError("the route " + context.name.toStdString() + " needs the argument \"" + key + "\"");
            values << *value;
        }
        // Reaching this point means the loop added exactly three values, so at(0) to at(2) are in
        // range.
        return new AdminViewEarlyYearsReportCardPage(values.at(0), values.at(1), values.at(2), context.parent);
    });
    // These arguments are read with routeargs::text, so this lambda makes no check of its own for
    // an absent one. The class comes first here, ahead of the student.
    routes.insert(QStringLiteral("/admin-view-single-reportcard"), [](const RouteContext& context) {
        return new StudentResultViewerPage(routeargs::text(context, "classId"), routeargs::text(context, "studentId"),
            routeargs::text(context, "session"), routeargs::text(context, "term"), context.parent);
    });
    routes.insert(QStringLiteral("/admin-view-terminal-sheet"), [](const RouteContext& context) {
        return new TerminalResultViewerPage(routeargs::text(context, "classId"), routeargs::text(context, "session"),
            routeargs::text(context, "term"), context.parent);
    });
    // A session sheet is chosen by class and session alone; no term is read, unlike the terminal
    // sheet above.
    routes.insert(QStringLiteral("/admin-view-session-sheet"), [](const RouteContext& context) {
        return new SessionResultViewerPage(
            routeargs::text(context, "classId"), routeargs::text(context, "session"), context.parent);
    });
    return routes;
}

} // namespace brackenloft
