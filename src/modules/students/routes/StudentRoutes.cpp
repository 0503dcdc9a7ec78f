/*
 * Builds a new table at each call, pairing three route names with their screens; a dashboard
 * shortcut such as "/student/attendance" has no entry in it.
 */
#include "modules/students/routes/StudentRoutes.h"
#include "modules/students/pages/assessments/StudentAssessmentListScreen.h"
#include "modules/students/pages/dashboard/StudentDashboardScreen.h"

namespace brackenloft {

RouteMap StudentRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/student-dashboard"), pageRoute<StudentDashboardScreen>());
    routes.insert(QStringLiteral("/student/exams"), pageRoute<StudentExamListScreen>());
    routes.insert(QStringLiteral("/student/quizzes"), pageRoute<StudentQuizListScreen>());
    return routes;
}

} // namespace brackenloft
