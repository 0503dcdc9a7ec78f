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

RouteMap TeacherRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/teacher-dashboard"), [](const RouteContext&) { return new StaffDashboardScreen(); });
    routes.insert(QStringLiteral("/teacher/classes"), [](const RouteContext&) { return new StaffClassAttendancePage(); });
    routes.insert(QStringLiteral("/teacher/assignments"), [](const RouteContext&) { return new StaffAssignmentsPage(); });
    routes.insert(QStringLiteral("/teacher/ca-grading"), [](const RouteContext&) { return new StaffCaGradingPage(); });
    routes.insert(QStringLiteral("/teacher/students"), [](const RouteContext&) { return new StaffFormStudentsPage(); });
    routes.insert(QStringLiteral("/teacher/reports"), [](const RouteContext&) { return new StaffSessionSpreadsheetSelectorPage(); });
    routes.insert(QStringLiteral("/teacher/chatroom"), [](const RouteContext&) { return new ClassroomChatPage(); });
    routes.insert(QStringLiteral("/teacher/exams"), [](const RouteContext&) { return new StaffExaminationDashboardPage(); });
    routes.insert(QStringLiteral("/teacher/quizzes"), [](const RouteContext&) { return new StaffQuizDashboardPage(); });
    routes.insert(QStringLiteral("/teacher/timetable"), [](const RouteContext&) { return new StaffTimetablePage(); });
    routes.insert(QStringLiteral("/teacher/lesson-plans"), [](const RouteContext&) { return new StaffLessonPlansPage(); });
    routes.insert(QStringLiteral("/teacher/lesson-notes"), [](const RouteContext&) { return new StaffLessonNotesPage(); });
    routes.insert(QStringLiteral("/teacher/announcements"), [](const RouteContext&) { return new StaffAnnouncementsPage(); });
    routes.insert(QStringLiteral("/teacher/bank-details"), [](const RouteContext&) { return new StaffBankDetailsPage(); });
    routes.insert(QStringLiteral("/teacher/subjects"), [](const RouteContext&) { return new StaffFormSubjectsPage(); });
    routes.insert(QStringLiteral("/teacher/settings"), [](const RouteContext&) { return new StaffProfilePage(); });
    routes.insert(QStringLiteral("/teacher/reports/create-early-year-template"),
                  [](const RouteContext&) { return new CreateEarlyYearsTemplatePage(); });
    routes.insert(QStringLiteral("/teacher/early-years-grading"), [](const RouteContext&) { return new EarlyYearsGradingSheetPage(); });
    routes.insert(QStringLiteral("/teacher/add-lesson-plan"), [](const RouteContext& context) {
        // "classId" in its text form; an absent key opens the form without a class.
        return new AddLessonPlanPage(routeargs::textForm(context, "classId"), std::nullopt);
    });
    routes.insert(QStringLiteral("/teacher-view-session-sheet"), [](const RouteContext& context) {
        return new StaffSessionResultViewerPage(routeargs::text(context, "classId"), routeargs::text(context, "session"));
    });
    return routes;
}

} // namespace brackenloft
