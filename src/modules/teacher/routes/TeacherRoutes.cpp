#include "modules/teacher/routes/TeacherRoutes.h"
#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"

namespace brackenloft {

RouteMap TeacherRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/teacher-dashboard"), [](const RouteContext&) { return new StaffDashboardScreen(); });
    return routes;
}

} // namespace brackenloft
