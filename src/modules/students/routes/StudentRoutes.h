#pragma once
// Route table of the students portal: route name to the screen it opens, in menu order.
#include "ui/Navigator.h"

namespace brackenloft {

class StudentRoutes {
public:
    static RouteMap getRoutes();
};

} // namespace brackenloft
