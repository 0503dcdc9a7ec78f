#include "modules/students/routes/StudentRoutes.h"

namespace brackenloft {

RouteMap StudentRoutes::getRoutes()
{
    RouteMap routes;
    return routes;
}

} // namespace brackenloft
