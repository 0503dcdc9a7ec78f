#include "modules/teacher/routes/TeacherRoutes.h"
#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"
#include "modules/teacher/pages/grading/StaffCaGradingPage.h"

namespace brackenloft {

RouteMap TeacherRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/teacher-dashboard"), [](const RouteContext&) { return new StaffDashboardScreen(); });
    routes.insert(QStringLiteral("/teacher/ca-grading"), [](const RouteContext&) { return new StaffCaGradingPage(); });
    return routes;
}

} // namespace brackenloft
