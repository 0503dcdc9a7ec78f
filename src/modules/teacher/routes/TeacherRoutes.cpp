#include "modules/teacher/routes/TeacherRoutes.h"

namespace brackenloft {

RouteMap TeacherRoutes::getRoutes()
{
    RouteMap routes;
    return routes;
}

} // namespace brackenloft
