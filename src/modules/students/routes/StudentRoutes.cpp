#include "modules/students/routes/StudentRoutes.h"
#include "modules/students/pages/dashboard/StudentDashboardScreen.h"

namespace brackenloft {

RouteMap StudentRoutes::getRoutes()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/student-dashboard"), [](const RouteContext&) { return new StudentDashboardScreen(); });
    return routes;
}

} // namespace brackenloft
