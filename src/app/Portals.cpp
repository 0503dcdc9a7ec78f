#include "app/Portals.h"
#include "app/MyApp.h"
#include "app/RouteGates.h"
#include "auth/LoginScreen.h"
#include "auth/PortalSelectionScreen.h"
#include "modules/admin/routes/AdminRoutes.h"
#include "modules/shared/transactions/FullTransactionsPage.h"
#include "modules/students/routes/StudentRoutes.h"
#include "modules/teacher/routes/TeacherRoutes.h"

#include "ui/PageFactory.h"
#include "ui/Theme.h"
#include "ui/frame/Logout.h"
#include "ui/frame/Overlays.h"
#include "ui/frame/PendingWrites.h"

#include <QPointer>
#include <memory>

namespace brackenloft {

namespace {

// Whether the window's close is under way: writes held back by pages being sent, or sent.
struct HeldWrites {
    bool flushing = false;
    bool flushed = false;
    bool waitingForLogout = false;
};

// A logout under way ends first (it clears the stored session), then the window closes.
QCoro::Task<void> closeAfterLogout(std::shared_ptr<HeldWrites> writes, QPointer<MyApp> app)
{
    writes->waitingForLogout = true;
    QCoro::Task<void> ended = logoutEnded();
    co_await std::move(ended);
    writes->waitingForLogout = false;
    if (app)
        app->close();
}

QCoro::Task<void> flushThenClose(std::shared_ptr<HeldWrites> writes, QPointer<MyApp> app)
{
    writes->flushing = true;
    {
        // Nothing new is typed or pressed in the window while it waits to close.
        const WindowHold hold(app);
        QCoro::Task<void> flushing = PendingWrites::flushAll();
        co_await std::move(flushing);
    }
    writes->flushing = false;
    if (!app)
        co_return;
    writes->flushed = true;
    app->close();
}

// A page that holds the close (an assessment under way) asks first and keeps the window.
// With writes still held by a page, the window stays until they have been sent (or the
// wait bound has passed), then closes.
MyApp::CloseGuard heldWritesCloseGuard(MyApp& app)
{
    auto writes = std::make_shared<HeldWrites>();
    return [writes, app = QPointer<MyApp>(&app)] {
        if (!writes->flushing && PendingWrites::closeHeld())
            return false;
        if (logoutRunning()) {
            if (!writes->waitingForLogout)
                closeAfterLogout(writes, app);
            return false;
        }
        if (writes->flushed || !PendingWrites::any())
            return true;
        if (!writes->flushing)
            flushThenClose(writes, app);
        return false;
    };
}

} // namespace

RouteMap MyApp::buildRouteMap()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/admin-login"), pageRoute<AdminLoginScreen>());
    routes.insert(QStringLiteral("/teacher-login"), pageRoute<TeacherLoginScreen>());
    routes.insert(QStringLiteral("/student-login"), pageRoute<StudentLoginScreen>());
    routes.insert(QStringLiteral("/portal-selection"), pageRoute<PortalSelectionScreen>());
    routes.insertAll(AdminRoutes::getRoutes());
    routes.insertAll(TeacherRoutes::getRoutes());
    routes.insertAll(StudentRoutes::getRoutes());
    return routes;
}

void MyApp::installPageMakers()
{
    PageFactory::install(PageFactory::allTransactions, [] { return new FullTransactionsPage(); });
}

MyApp::MyApp(QWidget* parent) : MyApp(&attachPortals, true, parent)
{
}

void attachPortals(MyApp& app)
{
    MyApp::installPageMakers();
    Navigator& navigator = *app.navigator();
    navigator.setRoutes(MyApp::buildRouteMap());
    installRouteGates(navigator);
    installUnknownRouteHandler(navigator);
    app.setCloseGuard(heldWritesCloseGuard(app));
    // The pages draw italic texts and may set the icon font; pages loaded with the portals
    // bring rules of their own for the application sheet.
    theme::initResources();
    theme::applyAddedPageLooks();
}

} // namespace brackenloft
