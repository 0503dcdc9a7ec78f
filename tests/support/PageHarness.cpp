#include "support/PageHarness.h"

#include "app/MyApp.h"
#include "app/RouteGates.h"
#include "auth/LoginScreen.h"
#include "auth/PortalSelectionScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace testenv {

using namespace brackenloft;

void BackendTest::initTestCase()
{
    testenv::init();
    useBackend(backend);
}

void BackendTest::init()
{
    backend.clear();
    backend.clearReplies();
    // The first test takes the snapshot, after initTestCase has set the store names and the
    // backend's address, so restoring it later keeps both.
    if (m_settings)
        brackenloft::config() = *m_settings;
    else
        m_settings = brackenloft::config();
    resetCase();
}

void showNavigator(QWidget& window, Navigator* nav, QWidget* home, QSize size)
{
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(nav);
    nav->setHome(home, QStringLiteral("/"));
    window.resize(size);
    window.show();
}

PageHarness::PageHarness(const QStringList& standIns, UnknownRoutes unknown)
{
    RouteMap routes = MyApp::buildRouteMap();
    for (const QString& route : standIns)
        routes.insert(route, [route](const RouteContext& context) {
            // The arguments it was opened with, as compact JSON.
            auto* standIn = new QLabel(route);
            // Opened without arguments, the label has no such property, which a test can tell from
            // an empty map.
            if (context.arguments)
                standIn->setProperty("routeArguments", QString::fromUtf8(brackenloft::json::dump(*context.arguments)));
            return standIn;
        });
    nav = new Navigator(routes, &host);
    if (unknown == UnknownRoutes::ComingSoon)
        installUnknownRouteHandler(*nav);
    showNavigator(host, nav, new PortalSelectionScreen(), QSize(1400, 900));
}

bool PageHarness::signIn(const QString& loginRoute, const QString& userName, const QString& password)
{
    nav->pushNamed(loginRoute);
    auto* login = qobject_cast<LoginScreen*>(nav->currentPage());
    if (!login)
        return false;
    login->userNameField()->setText(userName);
    login->passwordField()->setText(password);
    click(login->loginButton());
    return true;
}

bool PageHarness::grabTo(const QString& path, int settleMs)
{
    if (!QTest::qWaitForWindowExposed(&host))
        return false;
    QTest::qWait(settleMs);
    return host.grab().save(path);
}

void OwnRequests::seed(Seed seed, void (*seeder)(const Seed&))
{
    // Shared by all instances in the process, so a later test never repeats a token: the first
    // seed makes "token-1", the next "token-2", whichever object makes them.
    static int serial = 0;
    m_token = QStringLiteral("token-%1").arg(++serial);
    if (!seed.token.isEmpty())
        seed.token = m_token;
    seeder(seed);
}

bool OwnRequests::isOurs(const RecordedRequest& r) const
{
    // The whole header is compared, so "token-1" does not claim a request sent with "token-12".
    return r.header("Authorization") == "Bearer " + m_token.toUtf8();
}

QStringList OwnRequests::paths(const FakeBackend& backend, const QStringList& among) const
{
    QStringList out;
    for (const RecordedRequest& r : backend.requests())
        if (among.contains(r.path) && isOurs(r))
            out << r.path;
    return out;
}

int OwnRequests::count(const FakeBackend& backend, const QString& path) const
{
    return int(paths(backend, {path}).size());
}

int OwnRequests::lastIndex(const FakeBackend& backend, const QStringList& among) const
{
    // The index counts every recorded request, not just ours, so the results for two different
    // paths can be compared to see which was sent later.
    int last = -1;
    for (int i = 0; i < backend.requests().size(); ++i) {
        const RecordedRequest& r = backend.requests().at(i);
        if (among.contains(r.path) && isOurs(r))
            last = i;
    }
    return last;
}

FakeReply noUpdateReply()
{
    return FakeReply::json({{"status", true}, {"data", {{"is_new_update", 0}}}});
}

} // namespace testenv
