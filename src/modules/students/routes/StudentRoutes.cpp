#include "modules/students/routes/StudentRoutes.h"
#include "modules/students/pages/assessments/StudentAssessmentListScreen.h"
#include "modules/students/pages/dashboard/StudentDashboardScreen.h"

namespace brackenloft {

RouteMap StudentRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/student-dashboard"), [](const RouteContext&) { return new StudentDashboardScreen(); });
    routes.insert(QStringLiteral("/student/exams"), [](const RouteContext&) { return new StudentExamListScreen(); });
    routes.insert(QStringLiteral("/student/quizzes"), [](const RouteContext&) { return new StudentQuizListScreen(); });
    return routes;
}

} // namespace brackenloft
