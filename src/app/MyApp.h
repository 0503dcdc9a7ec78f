#pragma once
// The application object: the window titled "Brackenloft Desktop" holding the navigator,
// the portal selection screen as home and the one flat map of named routes.
#include "ui/Navigator.h"

#include <QWidget>
#include <functional>

namespace brackenloft {

class MyApp : public QWidget {
    Q_OBJECT
public:
    // Attaches the portals to app (app/Portals.h): the route map with its gates, the pages
    // modules open of one another, and the close guard for writes pages hold back.
    using PortalAttach = void (*)(MyApp& app);

    // The whole application, its portals attached at once (defined with the portals).
    explicit MyApp(QWidget* parent = nullptr);
    // The window as it starts: the portal selection screen stands alone and attach runs
    // the first time a route is looked up (a portal card pressed).
    explicit MyApp(PortalAttach attach, QWidget* parent = nullptr);

    // The window's size when it first opens.
    static constexpr QSize kInitialSize{1280, 800};

    // "/admin-login", "/teacher-login", "/student-login", "/portal-selection", then the
    // administrator, teacher and student tables in that order (defined with the portals).
    static RouteMap buildRouteMap();
    // Installs the pages that modules open of one another through the page factory
    // (the dashboard's "View All" opens the all-transactions page; defined with the portals).
    static void installPageMakers();
    Navigator* navigator() const { return m_navigator; }

    // Answers whether the window may close now; a guard that keeps the window closes it
    // itself later. The portals set it.
    using CloseGuard = std::function<bool()>;
    void setCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MyApp(PortalAttach attach, bool attachNow, QWidget* parent);

    Navigator* m_navigator = nullptr;
    CloseGuard m_closeGuard;
};

} // namespace brackenloft
