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

RouteMap AdminRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/admin-dashboard"), [](const RouteContext&) { return new AdminDashboardScreen(); });
    routes.insert(QStringLiteral("/admin-classes"), [](const RouteContext&) { return new AdminClassesScreen(); });
    routes.insert(QStringLiteral("/admin-class-category"), [](const RouteContext&) { return new AdminClassCategoryScreen(); });
    routes.insert(QStringLiteral("/admin-subjects"), [](const RouteContext&) { return new AdminSubjectsScreen(); });
    routes.insert(QStringLiteral("/admin-sessions"), [](const RouteContext&) { return new AdminSessionScreen(); });
    routes.insert(QStringLiteral("/admin-staff"), [](const RouteContext&) { return new AdminStaffScreen(); });
    routes.insert(QStringLiteral("/admin-students"), [](const RouteContext&) { return new AdminStudentScreen(); });
    routes.insert(QStringLiteral("/admin-parents"), [](const RouteContext&) { return new AdminParentScreen(); });
    routes.insert(QStringLiteral("/admin-administrators"), [](const RouteContext&) { return new AdminAdministratorsScreen(); });
    routes.insert(QStringLiteral("/admin-students-top-performance"), [](const RouteContext&) { return new TopStudentsPage(); });
    routes.insert(QStringLiteral("/admin-students-academic-insight"),
                  [](const RouteContext&) { return new AdminClassPerformancePage(); });
    routes.insert(QStringLiteral("/admin-terminal-report"), [](const RouteContext&) { return new StudentReportCardSelectorPage(); });
    routes.insert(QStringLiteral("/admin-terminal-sheet"), [](const RouteContext&) { return new TerminalSpreadsheetSelectorPage(); });
    routes.insert(QStringLiteral("/admin-session-sheet"), [](const RouteContext&) { return new SessionSpreadsheetSelectorPage(); });
    routes.insert(QStringLiteral("/admin-payment-history"), [](const RouteContext&) { return new TransactionLedgerPage(); });
    routes.insert(QStringLiteral("/admin-expense-history"), [](const RouteContext&) { return new ExpenseLedgerPage(); });
    routes.insert(QStringLiteral("/admin-fees"), [](const RouteContext&) { return new AdminFeeStructureScreen(); });
    routes.insert(QStringLiteral("/admin-payroll-list"), [](const RouteContext&) { return new PayrollLedgerPage(); });
    routes.insert(QStringLiteral("/admin-employees"), [](const RouteContext&) { return new EmployeeDirectoryPage(); });
    routes.insert(QStringLiteral("/admin-generated-fees"), [](const RouteContext&) { return new AdminGeneratedInvoicesScreen(); });
    routes.insert(QStringLiteral("/admin-generate-fees"), [](const RouteContext&) { return new AdminGenerateFeesScreen(); });
    routes.insert(QStringLiteral("/admin-fee-collection"), [](const RouteContext&) { return new AdminFeeCollectionScreen(); });
    routes.insert(QStringLiteral("/admin-terminal-exam"),
                  [](const RouteContext&) { return new AdminExaminationDashboardPage(); });
    routes.insert(QStringLiteral("/admin-assessments"), [](const RouteContext&) { return new AdminQuizDashboardPage(); });
    routes.insert(QStringLiteral("/admin-attendance"), [](const RouteContext&) { return new AdminClassAttendancePage(); });
    routes.insert(QStringLiteral("/admin-lesson-plans"), [](const RouteContext&) { return new AdminLessonPlansPage(); });
    routes.insert(QStringLiteral("/admin-timetable"), [](const RouteContext&) { return new AdminTimetablePage(); });
    routes.insert(QStringLiteral("/admin-assignments"), [](const RouteContext&) { return new AdminAssignmentsPage(); });
    routes.insert(QStringLiteral("/admin-settings"), [](const RouteContext&) { return new AdminSchoolSettingsPage(); });
    routes.insert(QStringLiteral("/admin-updates"), [](const RouteContext&) { return new DesktopUpdateManagementPage(); });
    routes.insert(QStringLiteral("/admin-class-fee-tracker"),
                  [](const RouteContext&) { return new AdminGeneratedInvoicesTrackerScreen(); });
    routes.insert(QStringLiteral("/admin-view-earlyyears-reportcard"), [](const RouteContext& context) {
        // "studentId", "session" and "term" in their text forms; without them no page.
        QStringList values;
        for (const char* key : {"studentId", "session", "term"}) {
            const std::optional<QString> value = routeargs::textForm(context, key);
            if (!value)
                throw RouteArgumentError("the route " + context.name.toStdString() + " needs the argument \"" + key + "\"");
            values << *value;
        }
        return new AdminViewEarlyYearsReportCardPage(values.at(0), values.at(1), values.at(2));
    });
    routes.insert(QStringLiteral("/admin-view-single-reportcard"), [](const RouteContext& context) {
        return new StudentResultViewerPage(routeargs::text(context, "classId"), routeargs::text(context, "studentId"),
                                           routeargs::text(context, "session"), routeargs::text(context, "term"));
    });
    routes.insert(QStringLiteral("/admin-view-terminal-sheet"), [](const RouteContext& context) {
        return new TerminalResultViewerPage(routeargs::text(context, "classId"), routeargs::text(context, "session"),
                                            routeargs::text(context, "term"));
    });
    routes.insert(QStringLiteral("/admin-view-session-sheet"), [](const RouteContext& context) {
        return new SessionResultViewerPage(routeargs::text(context, "classId"), routeargs::text(context, "session"));
    });
    return routes;
}

} // namespace brackenloft
