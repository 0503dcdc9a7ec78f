#include "modules/admin/routes/AdminRoutes.h"

namespace brackenloft {

RouteMap AdminRoutes::getRoutes()
{
    RouteMap routes;
    return routes;
}

} // namespace brackenloft
