#include "modules/teacher/routes/TeacherRoutes.h"
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"
#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"

namespace brackenloft {

RouteMap TeacherRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/teacher-dashboard"), [](const RouteContext&) { return new StaffDashboardScreen(); });
    routes.insert(QStringLiteral("/teacher/exams"), [](const RouteContext&) { return new StaffExaminationDashboardPage(); });
    routes.insert(QStringLiteral("/teacher/quizzes"), [](const RouteContext&) { return new StaffQuizDashboardPage(); });
    return routes;
}

} // namespace brackenloft
