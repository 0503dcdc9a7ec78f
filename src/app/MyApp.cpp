#include "app/MyApp.h"
#include "app/RouteGates.h"
#include "auth/LoginScreen.h"
#include "auth/PortalSelectionScreen.h"
#include "modules/admin/routes/AdminRoutes.h"
#include "modules/shared/transactions/FullTransactionsPage.h"
#include "modules/students/routes/StudentRoutes.h"
#include "modules/teacher/routes/TeacherRoutes.h"

#include "ui/PageFactory.h"
#include "ui/frame/PendingWrites.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace brackenloft {

RouteMap MyApp::buildRouteMap()
{
    RouteMap routes;
    routes.insert(QStringLiteral("/admin-login"), [](const RouteContext&) { return new AdminLoginScreen(); });
    routes.insert(QStringLiteral("/teacher-login"), [](const RouteContext&) { return new TeacherLoginScreen(); });
    routes.insert(QStringLiteral("/student-login"), [](const RouteContext&) { return new StudentLoginScreen(); });
    routes.insert(QStringLiteral("/portal-selection"), [](const RouteContext&) { return new PortalSelectionScreen(); });
    routes.insertAll(AdminRoutes::getRoutes());
    routes.insertAll(TeacherRoutes::getRoutes());
    routes.insertAll(StudentRoutes::getRoutes());
    return routes;
}

void MyApp::installPageMakers()
{
    PageFactory::install(PageFactory::allTransactions, [] { return new FullTransactionsPage(); });
}

MyApp::MyApp(QWidget* parent) : QWidget(parent)
{
    installPageMakers();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Brackenloft Desktop"));
    setMinimumSize(960, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(buildRouteMap(), this);
    installRouteGates(*m_navigator);
    installUnknownRouteHandler(*m_navigator);
    layout->addWidget(m_navigator);
    // The first size before the first screen: the screen is laid out once, at that size.
    resize(kInitialSize);
    layout->activate();
    // Built inside the navigator: a page built on its own and moved in has every widget
    // re-styled on the move.
    m_navigator->setHome(new PortalSelectionScreen(m_navigator), QStringLiteral("/"));
}

void MyApp::closeEvent(QCloseEvent* event)
{
    // A page that must ask first (an assessment under way) keeps the window and asks.
    if (!m_flushing && PendingWrites::closeHeld()) {
        event->ignore();
        return;
    }
    if (m_writesFlushed || !PendingWrites::any()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (!m_flushing)
        flushThenClose();
}

QCoro::Task<void> MyApp::flushThenClose()
{
    QPointer<MyApp> self(this);
    m_flushing = true;
    QCoro::Task<void> flushing = PendingWrites::flushAll();
    co_await std::move(flushing);
    if (!self)
        co_return;
    m_flushing = false;
    m_writesFlushed = true;
    close();
}

} // namespace brackenloft
