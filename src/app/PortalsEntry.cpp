// The entry of the portals module: the executable resolves it the first time a route is
// looked up (app/PortalsModule.cpp).
#include "app/MyApp.h"
#include "app/Portals.h"

extern "C" Q_DECL_EXPORT void brackenloftAttachPortals(brackenloft::MyApp* app)
{
    brackenloft::attachPortals(*app);
}
