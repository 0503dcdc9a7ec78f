#pragma once
// Route table of the admin portal: route name to the screen it opens, in menu order.
#include "ui/Navigator.h"

namespace brackenloft {

class AdminRoutes {
public:
    static RouteMap getRoutes();
};

} // namespace brackenloft
