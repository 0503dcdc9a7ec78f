/*
 * Decides what happens when a route is asked for by name. One installer gives the navigator a
 * guard that asks routeRefusal and returns false to stop the route; the other gives it a handler
 * that turns an unknown name into a known route or a dialog. Neither lambda captures anything:
 * both work on the Navigator passed in at the call.
 */
#include "app/RouteGates.h"
#include "core/Log.h"
#include "modules/admin/layout/AdminSidebar.h"
#include "modules/teacher/layout/StaffSideBar.h"
#include "ui/frame/ComingSoon.h"
#include "ui/Navigator.h"
#include "ui/dialogs/Toast.h"

#include <QHash>

namespace brackenloft {

std::optional<QString> routeRefusal(const QString& route)
{
    // The administrator's rule is asked first; the staff rule decides only when that one has no
    // refusal.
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

std::optional<QString> routeAlias(const QString& name)
{
    static const QHash<QString, QString> aliases{
        {QStringLiteral("/attendance-report"), QStringLiteral("/admin-attendance")},
        {QStringLiteral("/class-performance"), QStringLiteral("/admin-students-academic-insight")},
    };
    if (auto it = aliases.constFind(name); it != aliases.constEnd())
        return *it;
    return std::nullopt;
}

void installUnknownRouteHandler(Navigator& navigator)
{
    navigator.setUnknownRouteHandler([](const QString& name, Navigator& nav) {
        // An alias is followed only if its target is registered; otherwise "/class-performance"
        // gets the dialog like any other unknown name.
        if (const std::optional<QString> target = routeAlias(name); target && nav.routes().contains(*target)) {
            nav.pushNamed(*target);
            return;
        }
        QWidget* page = nav.currentPage();
        showComingSoonModal(page ? page : &nav);
    });
}

} // namespace brackenloft
