/*
 * Maps the teacher area's paths to factories that build the matching pages. Most entries just name
 * a page class through pageRoute; the last two use lambdas because their pages take values from
 * the route's arguments. A new page needs its header included here and an entry in the map.
 */
#include "modules/teacher/routes/TeacherRoutes.h"
#include "modules/teacher/pages/account/StaffBankDetailsPage.h"
#include "modules/teacher/pages/account/StaffProfilePage.h"
#include "modules/teacher/pages/announcements/StaffAnnouncementsPage.h"
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"
#include "modules/teacher/pages/assignments/StaffAssignmentsPage.h"
#include "modules/teacher/pages/chat/ClassroomChatPage.h"
#include "modules/teacher/pages/classes/StaffClassAttendancePage.h"
#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"
#include "modules/teacher/pages/earlyyears/CreateEarlyYearsTemplatePage.h"
#include "modules/teacher/pages/earlyyears/EarlyYearsGradingSheetPage.h"
#include "modules/teacher/pages/formclass/StaffFormStudentsPage.h"
#include "modules/teacher/pages/formclass/StaffFormSubjectsPage.h"
#include "modules/teacher/pages/grading/StaffCaGradingPage.h"
#include "modules/teacher/pages/lessons/AddLessonPlanPage.h"
#include "modules/teacher/pages/lessons/StaffLessonNotesPage.h"
#include "modules/teacher/pages/lessons/StaffLessonPlansPage.h"
#include "modules/teacher/pages/reports/StaffSessionSheetPages.h"
#include "modules/teacher/pages/timetable/StaffTimetablePage.h"

namespace brackenloft {

// Fills a fresh map on each call and keeps no state between calls. The two lambdas capture nothing
// and read their RouteContext when they run, so a missing argument shows up when the page is
// opened, not here.
RouteMap TeacherRoutes::getRoutes()
{
    RouteMap routes;
    // This path and "/teacher-view-session-sheet" have no slash after "teacher", so a test for the
    // prefix "/teacher/" would miss both.
    routes.insert(QStringLiteral("/teacher-dashboard"), pageRoute<StaffDashboardScreen>());
    routes.insert(QStringLiteral("/teacher/classes"), pageRoute<StaffClassAttendancePage>());
    routes.insert(QStringLiteral("/teacher/assignments"), pageRoute<StaffAssignmentsPage>());
    routes.insert(QStringLiteral("/teacher/ca-grading"), pageRoute<StaffCaGradingPage>());
    routes.insert(QStringLiteral("/teacher/students"), pageRoute<StaffFormStudentsPage>());
    routes.insert(QStringLiteral("/teacher/reports"), pageRoute<StaffSessionSpreadsheetSelectorPage>());
    routes.insert(QStringLiteral("/teacher/chatroom"), pageRoute<ClassroomChatPage>());
    routes.insert(QStringLiteral("/teacher/exams"), pageRoute<StaffExaminationDashboardPage>());
    routes.insert(QStringLiteral("/teacher/quizzes"), pageRoute<StaffQuizDashboardPage>());
    routes.insert(QStringLiteral("/teacher/timetable"), pageRoute<StaffTimetablePage>());
    routes.insert(QStringLiteral("/teacher/lesson-plans"), pageRoute<StaffLessonPlansPage>());
    routes.insert(QStringLiteral("/teacher/lesson-notes"), pageRoute<StaffLessonNotesPage>());
    routes.insert(QStringLiteral("/teacher/announcements"), pageRoute<StaffAnnouncementsPage>());
    routes.insert(QStringLiteral("/teacher/bank-details"), pageRoute<StaffBankDetailsPage>());
    routes.insert(QStringLiteral("/teacher/subjects"), pageRoute<StaffFormSubjectsPage>());
    // Path and class need not share a name: settings opens the profile page, as "/teacher/classes"
    // opens the attendance page.
    routes.insert(QStringLiteral("/teacher/settings"), pageRoute<StaffProfilePage>());
    // This key begins with another one, "/teacher/reports", so the two are told apart by the whole
    // path, not by a prefix.
    routes.insert(QStringLiteral("/teacher/reports/create-early-year-template"), pageRoute<CreateEarlyYearsTemplatePage>());
    routes.insert(QStringLiteral("/teacher/early-years-grading"), pageRoute<EarlyYearsGradingSheetPage>());
    routes.insert(QStringLiteral("/teacher/add-lesson-plan"), [](const RouteContext& context) {
        // "classId" in its text form; an absent key opens the form without a class.
        return new AddLessonPlanPage(routeargs::textForm(context, "classId"), std::nullopt, context.parent);
    });
    // The values are read under the exact keys "classId" and "session", so whoever opens this
    // route must use those names. classId goes through routeargs::text here, not through textForm
    // as in the route above.
    routes.insert(QStringLiteral("/teacher-view-session-sheet"), [](const RouteContext& context) {
        return new StaffSessionResultViewerPage(
            routeargs::text(context, "classId"), routeargs::text(context, "session"), context.parent);
    });
    return routes;
}

} // namespace brackenloft
