#pragma once
// Route table of the teacher portal: route name to the screen it opens, in menu order.
#include "ui/Navigator.h"

namespace brackenloft {

class TeacherRoutes {
public:
    static RouteMap getRoutes();
};

} // namespace brackenloft
