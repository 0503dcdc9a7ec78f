// Every registered route against a backend that answers every request badly: HTML, cut-off
// JSON, JSON of the wrong shapes, JSON nested far too deep, megabytes of text, a server
// error page and no answer at all. Each page must stay on screen, end its loading, show its
// error overlay, empty state or fallback texts (never the raw reply), and leave the window
// responsive: on a portal page a mouse click on a sidebar entry still opens its page. The
// routes come from the route map itself, so a new route is covered as soon as it is added.
#include "app/MyApp.h"
#include "app/RouteGates.h"
#include "auth/LoginScreen.h"
#include "core/Config.h"
#include "core/Session.h"
#include "support/RouteSamples.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/ToastWatch.h"
#include "ui/Navigator.h"
#include "ui/frame/Overlays.h"
#include "ui/frame/PageFrame.h"
#include "ui/frame/Sidebar.h"
#include "ui/dialogs/Toast.h"
#include "ui/widgets/Spinner.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTest>

namespace tst_hostilebackend {

using namespace brackenloft;

namespace {

enum class Kind {
    Html200,
    Truncated,
    ArrayAtTop,
    ArraysForObjects,
    TextsForNumbers,
    Nulls,
    NestedDeep,
    Megabytes,
    Html500,
    NoAnswer,
};

// Text that must never reach the screen: it only stands in replies that are not JSON.
constexpr auto kMarker = "hostile-reply-marker";

// The checkout this test was built from: the folder above the test program holding src/.
QString checkoutDir()
{
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp())
        if (QFile::exists(dir.filePath(QStringLiteral("src/app/MyApp.cpp"))))
            return dir.absolutePath();
    return {};
}

// The keys the client may read from a reply: every lower-case word the sources quote (icon
// names left out). A body holding each of them with a value of the wrong kind reaches
// every reader of every page, those of pages added later too.
QStringList replyKeys()
{
    static const QStringList keys = [] {
        QSet<QString> found;
        const QString root = checkoutDir();
        static const QRegularExpression word(QStringLiteral("\"([a-z][a-z0-9_]*)\""));
        QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/ui/Icons.cpp")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = word.globalMatch(text); m.hasNext();)
                found.insert(m.next().captured(1));
        }
        found.remove(QStringLiteral("status"));
        QStringList out(found.begin(), found.end());
        out.sort();
        return out;
    }();
    return keys;
}

// {"status": "success", every key: value}, with "data" set apart.
Json everyKey(const Json& value, const Json& data)
{
    Json body = Json::object();
    body["status"] = "success";
    for (const QString& key : replyKeys())
        body[json::toStd(key)] = value;
    body["data"] = data;
    return body;
}

Json record(const Json& value)
{
    Json r = Json::object();
    for (const QString& key : replyKeys())
        r[json::toStd(key)] = value;
    return r;
}

FakeReply html(int status)
{
    const QByteArray page = QByteArray("<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head><body><h1>")
        + kMarker + "</h1><p>nginx</p></body></html>\n";
    FakeReply r;
    r.status = status;
    r.body = page;
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return r;
}

FakeReply jsonText(const QByteArray& body)
{
    FakeReply r;
    r.body = body;
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

FakeReply replyOf(Kind kind)
{
    switch (kind) {
    case Kind::Html200:
        return html(200);
    case Kind::Html500:
        return html(500);
    case Kind::Truncated:
        return jsonText(
            QByteArray("{\"status\":\"success\",\"message\":\"ok\",\"data\":[{\"id\":1,\"name\":\"") + kMarker);
    case Kind::ArrayAtTop:
        return FakeReply::json(Json::array({Json {{"status", "success"}, {"data", Json::array()}}}));
    case Kind::ArraysForObjects: {
        const Json list = Json::array({Json::array({"x", 1}), Json::array()});
        return FakeReply::json(everyKey(list, list));
    }
    case Kind::TextsForNumbers: {
        const Json text = "twelve";
        return FakeReply::json(everyKey(text, Json::array({record(text), text})));
    }
    case Kind::Nulls:
        return FakeReply::json(everyKey(nullptr, Json::array({record(nullptr), nullptr})));
    case Kind::NestedDeep: {
        const int depth = 20000;
        return jsonText("{\"status\":\"success\",\"data\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}");
    }
    case Kind::Megabytes: // where the records are read
        return FakeReply::json(Json {{"status", "success"}, {"data", std::string(2 * 1024 * 1024, 'M')}});
    case Kind::NoAnswer:
        return FakeReply::silence();
    }
    return FakeReply::empty(500);
}

// Replies no page can read: every load that gets one fails.
bool unreadable(Kind kind)
{
    switch (kind) {
    case Kind::ArraysForObjects:
    case Kind::TextsForNumbers:
    case Kind::Nulls:
    case Kind::Megabytes:
        return false; // JSON objects saying "success": readers may fall back on their defaults
    default:
        return true;
    }
}

QString portalOf(const QString& route)
{
    if (route.startsWith(QLatin1String("/teacher")))
        return QStringLiteral("teacher");
    if (route.startsWith(QLatin1String("/student")))
        return QStringLiteral("student");
    return QStringLiteral("admin");
}

// A record that passes every gate of its portal.
void signIn(const QString& portal, const QString& logo)
{
    if (portal == QLatin1String("teacher"))
        testenv::seedTeacher(testenv::roleSeed(QStringLiteral("Form Teacher")));
    else if (portal == QLatin1String("student"))
        testenv::seedStudent();
    else
        testenv::seedAdmin(testenv::roleSeed(QStringLiteral("Global Admin"), QStringLiteral("administrator")));
    Preferences::setText(QString::fromLatin1(keys::schoolLogo), logo);
}

// Whether anything on the page still says it is loading.
QString stillLoading(QWidget* page)
{
    for (LoadingOverlay* o : page->findChildren<LoadingOverlay*>())
        if (o->isVisibleTo(page->window()))
            return QStringLiteral("a loading overlay (\"%1\")").arg(o->text());
    for (Spinner* s : page->findChildren<Spinner*>())
        if (s->isVisibleTo(page->window()))
            return QStringLiteral("a spinner in %1")
                .arg(QString::fromLatin1(s->parentWidget()->metaObject()->className()));
    return {};
}

// Every text the page shows: labels, buttons and table cells.
QStringList shownTexts(QWidget* page)
{
    QStringList out = testenv::texts(page);
    for (QTableWidget* t : page->findChildren<QTableWidget*>()) {
        if (!t->isVisibleTo(page->window()))
            continue;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (QTableWidgetItem* item = t->item(r, c))
                    out << item->text();
    }
    return out;
}

// The sidebar line to click: the route to test next when the sidebar holds it, else
// another registered route the record may open, else the line of the page itself (which
// opens a fresh copy).
SidebarButton* lineToClick(Sidebar* sidebar, const RouteMap& routes, const QString& current, const QString& next)
{
    SidebarButton* other = nullptr;
    SidebarButton* own = nullptr;
    for (SidebarButton* b : sidebar->items()) {
        if (b->route().isEmpty() || !routes.contains(b->route()) || routeRefusal(b->route()))
            continue;
        if (b->route() == next)
            return b;
        if (b->route() != current && !other)
            other = b;
        if (b->route() == current && !own)
            own = b;
    }
    return other ? other : own;
}

QtMessageHandler previousHandler = nullptr;
// The pages write a diagnostic for every failed request; only warnings and worse are shown.
void quietDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && previousHandler)
        previousHandler(type, context, text);
}

} // namespace

class TestHostileBackend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        auto& c = config();
        // "No answer" ends after these (the idle limit is set for each kind of reply).
        c.postAttemptTimeoutMs = 250;
        c.updateCheckTimeoutMs = 250;
        c.logoutTimeoutMs = 250;
        c.recentTransactionsRetryWaitMs = 20;
        c.financeAnalyticsTimeoutMs = 250;
        c.payrollAnalyticsTimeoutMs = 250;
        QVERIFY2(!checkoutDir().isEmpty(), "the checkout's src/ folder is not above the test program");
        QVERIFY(replyKeys().contains(QStringLiteral("data")));
        previousHandler = qInstallMessageHandler(quietDebug);
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    // Each row runs as a ctest test of its own: a new kind of reply goes in tst_hostilebackend.rows too.
    void everyRouteSurvives_data()
    {
        QTest::addColumn<int>("kindValue");
        QTest::newRow("html with status 200") << int(Kind::Html200);
        QTest::newRow("truncated json") << int(Kind::Truncated);
        QTest::newRow("array at the top") << int(Kind::ArrayAtTop);
        QTest::newRow("arrays where objects are read") << int(Kind::ArraysForObjects);
        QTest::newRow("texts where numbers are read") << int(Kind::TextsForNumbers);
        QTest::newRow("nulls") << int(Kind::Nulls);
        QTest::newRow("nested twenty thousand deep") << int(Kind::NestedDeep);
        QTest::newRow("megabytes of text") << int(Kind::Megabytes);
        QTest::newRow("html with status 500") << int(Kind::Html500);
        QTest::newRow("no answer") << int(Kind::NoAnswer);
    }
    void everyRouteSurvives()
    {
        QFETCH(int, kindValue);
        const Kind kind = Kind(kindValue);
        FakeBackend backend;
        testenv::useBackend(backend);
        const FakeReply reply = replyOf(kind);
        for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            backend.onPrefix(method, QStringLiteral("/"), reply);
        const QString logoPath = QStringLiteral("/uploads/logo.png");
        // Requests that get no answer end at the idle limit; the rest are answered at once
        // (a megabyte reply must not end at the short limit before it has arrived).
        config().idleTimeoutMs = kind == Kind::NoAnswer ? 250 : 5000;
        // Pages with a time limit of their own (the class performance page, the dashboard's
        // transaction feed) end there.
        config().classPerformanceTimeoutMs = kind == Kind::NoAnswer ? 250 : 5000;
        config().recentTransactionsTimeoutMs = config().classPerformanceTimeoutMs;
        const int quietMs = kind == Kind::NoAnswer ? config().idleTimeoutMs + 300 : 150;

        MyApp app; // at its smallest: the frosted error overlay blurs fewer pixels
        app.resize(app.minimumSize());
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        Navigator* nav = app.navigator();
        const RouteMap& routes = nav->routes();

        const QStringList names = routes.names();
        QString portal;
        QString clickedInto; // the route the last sidebar click opened
        qsizetype sentBefore = 0;
        // A snack bar that has already timed out by the time a page's loading ends still
        // counts as shown.
        testenv::ToastWatch toasts;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& route = names.at(i);
            const QByteArray where = route.toUtf8();
            if (route != clickedInto) {
                if (portalOf(route) != portal) {
                    portal = portalOf(route);
                    signIn(portal, backend.baseUrl() + logoPath);
                }
                sentBefore = backend.requests().size();
                // A snack bar of the page before neither stands for this page's nor holds it back.
                clearToasts(&app);
                toasts.clear();
                QVERIFY2(nav->pushNamedAndRemoveAll(route, testenv::sampleArguments(route)),
                    where + ": did not open (give it a sample argument map in support/RouteSamples)");
            }
            clickedInto.clear();
            QPointer<QWidget> page = nav->currentPage();
            QVERIFY(page);

            // The page ends its loading and stays.
            QVERIFY2(backend.waitForQuiet(quietMs), where + ": requests keep coming");
            QTRY_VERIFY2_WITH_TIMEOUT(
                stillLoading(page).isEmpty(), where + ": still loading: " + stillLoading(page).toUtf8(), 5000);
            QVERIFY2(
                page && nav->currentPage() == page && nav->currentRouteName() == route, where + ": the page is gone");

            // A load that could not be read shows the error overlay; nothing shows the raw reply.
            bool loaded = false;
            for (qsizetype i = sentBefore; i < backend.requests().size(); ++i)
                loaded = loaded || backend.requests().at(i).path != logoPath;
            auto* frame = page->findChild<PortalScaffold*>();
            // Pages whose loads report failures in a red snack bar (the examination and quiz
            // dashboards, the release records) may show that instead.
            const bool snackBar = page->property("loadFailuresInSnackBars").toBool()
                                  && !toasts.shown().isEmpty();
            // Pages whose lists read JSON other than an object as empty show nothing then.
            const bool readsAsEmpty = kind == Kind::ArrayAtTop && page->property("nonObjectRepliesReadAsEmpty").toBool();
            // The lesson notes' class lookup leaves the page empty and silent on a refusal.
            const bool silentRefusal = kind == Kind::Html500 && route == QLatin1String("/teacher/lesson-notes");
            if (frame && loaded && unreadable(kind) && !readsAsEmpty && !silentRefusal)
                QVERIFY2(frame->isErrorOverlayVisible() || snackBar, where + ": a failed load shows no error overlay");
            for (const QString& t : shownTexts(page)) {
                QVERIFY2(!t.contains(QLatin1String(kMarker)) && !t.contains(QLatin1String("<html")),
                    where + ": shows the raw reply: " + t.left(200).toUtf8());
                QVERIFY2(t.size() < 10000, where + ": shows a text of " + QByteArray::number(t.size()) + " characters");
            }

            // A sign-in answered so fails with a message and leaves the form usable.
            if (QPointer<LoginScreen> login = qobject_cast<LoginScreen*>(page.data())) {
                QTest::keyClicks(login->userNameField(), QStringLiteral("someone@school.example"));
                QTest::keyClicks(login->passwordField(), QStringLiteral("secret"));
                QTest::mouseClick(login->loginButton(), Qt::LeftButton);
                QTRY_VERIFY2_WITH_TIMEOUT(!login || !login->isBusy(), where + ": the sign-in never ends", 10000);
                QVERIFY2(login && nav->currentPage() == login, where + ": signed in on a hostile reply");
                QVERIFY2(!login->errorText().isEmpty(), where + ": the failed sign-in says nothing");
                QVERIFY2(!login->errorText().contains(QLatin1String(kMarker)), where + ": shows the raw reply");
                QVERIFY(login->loginButton()->isEnabled());
                portal.clear(); // the next page signs in afresh
            }

            // The window still answers: a click on a sidebar line opens its page (the next
            // route to test when the sidebar holds it).
            auto* sidebar = page->findChild<Sidebar*>();
            if (!sidebar)
                continue;
            const QString next = i + 1 < names.size() ? names.at(i + 1) : QString();
            SidebarButton* line = lineToClick(sidebar, routes, route, next);
            QVERIFY2(line, where + ": no sidebar line opens a registered page");
            const QString target = line->route();
            if (!line->isVisibleTo(&app)) {
                // A child of a closed group: open the group first.
                for (SidebarButton* b : sidebar->items())
                    if (b->style() == SidebarButton::Style::GroupHeader
                        && b->parentWidget() == line->parentWidget()->parentWidget())
                        QTest::mouseClick(b, Qt::LeftButton);
            }
            QVERIFY2(line->isVisibleTo(&app), where + ": the sidebar line " + target.toUtf8() + " cannot be shown");
            sentBefore = backend.requests().size();
            clearToasts(&app);
            toasts.clear();
            QTest::mouseClick(line, Qt::LeftButton);
            QVERIFY2(nav->currentRouteName() == target && nav->currentPage() != page,
                where + ": a click on " + target.toUtf8() + " opened nothing");
            QTRY_VERIFY2(!page, where + ": the page left behind was not deleted");
            if (target == next)
                clickedInto = next;
        }
    }
};

} // namespace tst_hostilebackend

BRACKENLOFT_TEST_MAIN(tst_hostilebackend, TestHostileBackend)
#include "tst_hostilebackend.moc"
