#include "app/MyApp.h"
#include "auth/PortalSelectionScreen.h"

#include <QCloseEvent>
#include <QLocale>
#include <QVBoxLayout>

namespace brackenloft {

MyApp::MyApp(PortalAttach attach, QWidget* parent) : MyApp(attach, false, parent)
{
}

MyApp::MyApp(PortalAttach attach, bool attachNow, QWidget* parent) : QWidget(parent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Brackenloft Desktop"));
    setMinimumSize(960, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(RouteMap(), this);
    if (attachNow)
        attach(*this);
    else
        m_navigator->setRouteSource([this, attach](Navigator&) { attach(*this); });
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
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brackenloft
