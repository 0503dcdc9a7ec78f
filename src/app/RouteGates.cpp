#include "app/RouteGates.h"
#include "core/Log.h"
#include "modules/admin/layout/AdminSidebar.h"
#include "modules/teacher/layout/StaffSideBar.h"
#include "ui/frame/ComingSoon.h"
#include "ui/Navigator.h"
#include "ui/dialogs/Toast.h"

namespace brackenloft {

std::optional<QString> routeRefusal(const QString& route)
{
    if (auto refusal = AdminSidebar::refusalFor(route))
        return refusal;
    return StaffSideBar::refusalFor(route);
}

void installRouteGates(Navigator& navigator)
{
    navigator.setGuard([](const QString& name, Navigator& nav) {
        const std::optional<QString> refusal = routeRefusal(name);
        if (!refusal)
            return true;
        log::line(QStringLiteral("Navigator: the route \"%1\" was refused for the stored role").arg(name));
        QWidget* page = nav.currentPage();
        showToast(page ? page : &nav, *refusal, ToastOptions::error(4000));
        return false;
    });
}

void installUnknownRouteHandler(Navigator& navigator)
{
    navigator.setUnknownRouteHandler([](const QString&, Navigator& nav) {
        QWidget* page = nav.currentPage();
        showComingSoonModal(page ? page : &nav);
    });
}

} // namespace brackenloft
