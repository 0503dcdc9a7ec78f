/*
 * Drives the sign-in screens through a real Navigator against a fake HTTP backend, so that a click
 * travels the whole way from form to request, reply, stored session and next route. A typical test
 * registers a reply, builds a Window, opens a login route, clicks and then waits with a QTRY
 * macro, because the reply arrives through the event loop. The reply has to be registered before
 * the click. Results are read from three places: the navigator's route names, the requests the
 * backend recorded, and the Session values with the stored token. The backend and the process-wide
 * configuration are shared by the tests, so init() resets them and the session before each one.
 */
#include "app/MyApp.h"
#include "auth/LoginScreen.h"
#include "auth/PortalSelectionScreen.h"
#include "core/Config.h"
#include "core/Session.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tst_login {

using namespace brackenloft;

namespace {

// The application's route map with stand-in dashboards, home on the portal screen.
struct Window {
    QWidget host;
    // Placed in the host's layout and therefore owned by the host: it goes when the Window leaves
    // scope, also when a failed check returns from the test early.
    Navigator* nav;
    Window()
    {
        RouteMap routes = MyApp::buildRouteMap();
        // The lambda keeps the bare pointer r after the loop has ended; that holds because r
        // points at a string literal, which lives as long as the program.
        for (const char* r : {"/admin-dashboard", "/teacher-dashboard", "/student-dashboard"})
            routes.insert(QString::fromLatin1(r), [r](const RouteContext&) { return new QLabel(QString::fromLatin1(r)); });
        nav = new Navigator(routes, &host);
        auto* l = new QVBoxLayout(&host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(nav);
        // Home is the bottom entry of the route stack, which is why the tests expect "/" first in
        // routeNames().
        nav->setHome(new PortalSelectionScreen(), QStringLiteral("/"));
        host.resize(1200, 800);
        host.show();
    }
    // Gives null when the page now on top is not a LoginScreen. The page belongs to the navigator,
    // so the pointer must not be used after the screen has been left.
    LoginScreen* open(const QString& route)
    {
        nav->pushNamed(route);
        return qobject_cast<LoginScreen*>(nav->currentPage());
    }
};

// A complete administrator reply. The ids come in two forms on purpose of coverage: user_id is the
// number 12 and school_id the text "4", and the sign-in test expects both back as integers.
Json adminReply()
{
    return Json{{"status", "success"},   {"token", "tok-123"},        {"user_id", 12},
                {"school_id", "4"},      {"term", "First Term"},      {"session", "2024-2025"},
                {"user_type", "admin"},  {"role", "Super Admin"},     {"position", "administrator"},
                {"school_logo", "https://cdn.example/logo.png"},
                {"user", {{"first_name", "Ada"}, {"last_name", "Obi"}}}};
}

// Sets the texts directly instead of sending keys, so the fields hold exactly these strings, outer
// spaces included, and any trimming seen in a request was done by the screen.
void type(LoginScreen* s, const QString& user, const QString& password)
{
    s->userNameField()->setText(user);
    s->passwordField()->setText(password);
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
    FakeBackend backend;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        testenv::useBackend(backend);
        // Two waits of 10 ms add only 20 ms to the test whose attempts all fail, well inside the
        // default time a QTRY macro waits.
        config().postRetryWaitsMs = {10, 10};
        // No test here lets an attempt run out: a sign-in answered after a stall of the
        // test process is still its first attempt, never a second request.
        config().postAttemptTimeoutMs = 30000;
    }
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // a table do not see one another's session or requests.
    void init()
    {
        // A test that points the client elsewhere and fails midway leaves the next one unharmed.
        testenv::useBackend(backend);
        // Tests that expect no token or an admin id of 0 rely on this, since
        // failuresShowTheirText() leaves a seeded administrator behind.
        testenv::clearSession();
        backend.clear();
        backend.clearReplies();
    }

    void adminSignInStoresRecordAndReplacesItself()
    {
        backend.on("POST", QStringLiteral("/api/admin-login"), FakeReply::json(adminReply()));
        Window w;
        LoginScreen* s = w.open(QStringLiteral("/admin-login"));
        QVERIFY(s);
        type(s, QStringLiteral("  admin@school.ng "), QStringLiteral(" p&ss word "));
        testenv::click(s->loginButton());
        QTRY_COMPARE(w.nav->currentRouteName(), QStringLiteral("/admin-dashboard"));
        // The login route is gone from the stack, so going back from the dashboard leads to the
        // portals and not to a finished sign-in.
        QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/admin-dashboard"}));

        // The total is checked beside the count for the one endpoint: together they show that
        // signing in sent nothing to another path. They also make the first() below valid.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count("POST", "/api/admin-login"), 1);
        const RecordedRequest r = backend.requestsTo("POST", "/api/admin-login").first();
        QCOMPARE(r.body, QByteArray("email=admin%40school.ng&password=p%26ss+word"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // A sign-in request goes out before there is a token of its own to send.
        QVERIFY(!r.hasHeader("Authorization"));

        QCOMPARE(*testenv::storedToken(), QStringLiteral("tok-123"));
        QCOMPARE(Session::adminId(), 12);
        QCOMPARE(Session::schoolId(), 4);
        QCOMPARE(Session::text("adminName"), QStringLiteral("Ada Obi"));
        QCOMPARE(Session::text("adminRole"), QStringLiteral("Super Admin"));
        QCOMPARE(Session::text("adminPosition"), QStringLiteral("administrator"));
        QCOMPARE(Session::text("schoolLogo"), QStringLiteral("https://cdn.example/logo.png"));
        QCOMPARE(Session::text("term"), QStringLiteral("First Term"));
        QCOMPARE(Session::text("session"), QStringLiteral("2024-2025"));
        // The token lives only in the secure store.
        QVERIFY(!Preferences::keys().contains("authToken"));
    }

    // Each row gives a login route, the reply's status and raw body, and the text the screen must
    // show. Bodies are raw bytes so that replies which are no JSON can be served too.
    void failuresShowTheirText_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << "/teacher-login" << 500 << QByteArray("oops") << "Server error: 500";
        QTest::newRow("refused with error") << "/student-login" << 200 << QByteArray(R"({"status":"error","error":"Invalid credentials"})") << "Invalid credentials";
        QTest::newRow("refused without error") << "/teacher-login" << 200 << QByteArray(R"({"status":"error"})") << "Login failed";
        QTest::newRow("not json") << "/student-login" << 200 << QByteArray("<html>") << "Network error. Please try again.";
        // The administrator screen checks user_type. The student screen does not: displayName()
        // signs in there with the type "anything".
        QTest::newRow("admin of wrong type") << "/admin-login" << 200
                                             << QByteArray(R"({"status":"success","token":"t","user_type":"staff","user_id":1})")
                                             << "Unauthorized access detected.";
        // A record that cannot be read is reported with the same text as a broken connection. The
        // text "abc" is no integer, whereas the text "5" is accepted in
        // doublePressSendsOneRequest().
        QTest::newRow("id not a number") << "/admin-login" << 200
                                         << QByteArray(R"({"status":"success","token":"t","user_type":"admin","user_id":"abc","role":"Super Admin"})")
                                         << "Network error. Please try again.";
        // The id must be written as an integer: 12.0 is refused although its value is whole.
        QTest::newRow("decimal id") << "/teacher-login" << 200
                                    << QByteArray(R"({"status":"success","token":"t","user_id":12.0})")
                                    << "Network error. Please try again.";
        QTest::newRow("role of wrong kind") << "/teacher-login" << 200
                                            << QByteArray(R"({"status":"success","token":"t","user_id":3,"role":5})")
                                            << "Network error. Please try again.";
        // A success that grants no token opens no session.
        QTest::newRow("no token") << "/teacher-login" << 200 << QByteArray(R"({"status":"success","user_id":3})")
                                  << "Network error. Please try again.";
        QTest::newRow("null token") << "/student-login" << 200
                                    << QByteArray(R"({"status":"success","token":null,"user_id":3})")
                                    << "Network error. Please try again.";
        // A token of spaces counts as no token, just like a missing or a null one.
        QTest::newRow("blank token") << "/admin-login" << 200
                                     << QByteArray(R"({"status":"success","token":"  ","user_type":"admin","user_id":3})")
                                     << "Network error. Please try again.";
    }
    void failuresShowTheirText()
    {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        testenv::seedAdmin(); // an earlier record that a failed sign-in must leave alone
        // The teacher route posts to the staff endpoint; the other two paths follow their route
        // names. Registering the reply under a wrong path would leave the request without the
        // row's answer.
        const QString path = route == "/admin-login" ? "/api/admin-login" : route == "/teacher-login" ? "/api/staff-login" : "/api/student-login";
        backend.on("POST", path, FakeReply::text(body, status));
        Window w;
        LoginScreen* s = w.open(route);
        // The fields are left empty: the screen sends the request all the same and leaves the
        // judgement to the backend.
        testenv::click(s->loginButton());
        // The screen is busy as soon as the click returns, as doublePressSendsOneRequest() checks,
        // so this wait cannot pass before the request has begun.
        QTRY_VERIFY(!s->isBusy());
        QCOMPARE(s->errorText(), error);
        // errorText() is the screen's own value; this looks for the same text among what the
        // screen displays.
        QVERIFY(testenv::hasText(s, error));
        QCOMPARE(w.nav->currentRouteName(), route);
        QCOMPARE(*testenv::storedToken(), QStringLiteral("test-token"));
        QCOMPARE(Session::text("adminName"), QStringLiteral("Ada Obi"));
        // 7 belongs to the seeded record and to no reply in the table, so finding it shows that
        // nothing of the refused reply was stored.
        QCOMPARE(Session::adminId(), 7);
    }

    void threeTransportFailuresGiveNetworkError()
    {
        Window w;
        // Changed after init() has set the backend's address and before the click, so the attempts
        // of this sign-in meet a port where nobody listens.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
        LoginScreen* s = w.open(QStringLiteral("/student-login"));
        testenv::click(s->loginButton());
        QTRY_VERIFY(!s->isBusy());
        QCOMPARE(s->errorText(), QStringLiteral("Network error. Please try again."));
        testenv::useBackend(backend);
    }

    void doublePressSendsOneRequest()
    {
        // The delay of 150 ms keeps the first request open while the second click and the Return
        // key arrive; an immediate reply could finish before them and prove nothing.
        backend.on("POST", QStringLiteral("/api/staff-login"),
                   FakeReply::delayed(FakeReply::json({{"status", "success"}, {"token", "t"}, {"user_id", "5"}}), 150));
        Window w;
        LoginScreen* s = w.open(QStringLiteral("/teacher-login"));
        testenv::click(s->loginButton());
        QVERIFY(s->isBusy());
        QVERIFY(s->loginButton()->text().isEmpty()); // the spinner replaces the label
        testenv::click(s->loginButton());
        // Return in the password field also submits the form, so it has to respect the busy state
        // as the button does.
        QTest::keyClick(s->passwordField(), Qt::Key_Return);
        QTRY_COMPARE(w.nav->currentRouteName(), QStringLiteral("/teacher-dashboard"));
        QCOMPARE(backend.count("POST", QStringLiteral("/api/staff-login")), 1);
        // No "user" in the reply: the fallback name; the numeric text id becomes an integer.
        QCOMPARE(Session::text("staffName"), QStringLiteral("Teacher Account"));
        QCOMPARE(Session::staffId(), 5);
    }

    // The user column is the JSON text of the reply's "user" object; the name column is what the
    // session must hold after the sign-in.
    void displayName_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::newRow("first only") << R"({"first_name":"Zainab"})" << "Zainab";
        QTest::newRow("last only") << R"({"last_name":"Bello"})" << "Bello";
        // Joining two empty names leaves a single space, which counts as no name, so the fallback
        // is stored.
        QTest::newRow("both empty") << R"({"first_name":"","last_name":""})" << "Student Account";
        // The names are joined first and trimmed as a whole: " Zainab " + " " + "Bello " loses its
        // outer spaces but keeps the two in the middle. Trimming each name by itself would leave
        // one.
        QTest::newRow("padded") << R"({"first_name":" Zainab ","last_name":"Bello "})" << "Zainab  Bello";
    }
    void displayName()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        Json reply{{"status", "success"}, {"token", "t"}, {"user_id", 9}, {"user_type", "anything"}};
        reply["user"] = *json::parse(user);
        backend.on("POST", QStringLiteral("/api/student-login"), FakeReply::json(reply));
        Window w;
        LoginScreen* s = w.open(QStringLiteral("/student-login"));
        testenv::click(s->loginButton());
        QTRY_COMPARE(w.nav->currentRouteName(), QStringLiteral("/student-dashboard"));
        QCOMPARE(Session::text("studentName"), name);
        QCOMPARE(Session::studentId(), 9);
    }

    // A sign-in left with the back button while its request runs stores nothing when its
    // reply comes (another portal may have signed in meanwhile) and opens nothing.
    void closedScreenStoresNothingAndDoesNotNavigate()
    {
        // The reply is held until the screen has been left.
        backend.on("POST", QStringLiteral("/api/admin-login"), FakeReply::held(FakeReply::json(adminReply()), QStringLiteral("login")));
        Window w;
        LoginScreen* s = w.open(QStringLiteral("/admin-login"));
        testenv::click(s->loginButton());
        // Leaving before the request is out would test another case: here the backend already
        // holds the request when the back button is pressed.
        QVERIFY(backend.waitForRequest("POST", QStringLiteral("/api/admin-login")));
        testenv::click(s->backButton());
        QCOMPARE(w.nav->routeNames(), QStringList{"/"});
        backend.release(QStringLiteral("login"));
        // Nothing happening gives no signal to wait for, so the test lets the event loop run for a
        // fixed time before it looks.
        QTest::qWait(500); // the reply has come
        QVERIFY(!testenv::storedToken().has_value());
        // 0 is what adminId() gives without a session; the reply, had it been stored, would have
        // made it 12.
        QCOMPARE(Session::adminId(), 0);
        QCOMPARE(w.nav->routeNames(), QStringList{"/"});
    }

    void passwordEyeAndFreshScreens()
    {
        Window w;
        LoginScreen* s = w.open(QStringLiteral("/admin-login"));
        QVERIFY(testenv::hasText(s, QStringLiteral("ADMIN PANEL")));
        QCOMPARE(s->passwordField()->echoMode(), QLineEdit::Password);
        QCOMPARE(s->eyeButton()->accessibleName(), QStringLiteral("Show password"));
        testenv::click(s->eyeButton());
        QCOMPARE(s->passwordField()->echoMode(), QLineEdit::Normal);
        s->userNameField()->setText(QStringLiteral("x"));
        testenv::click(s->backButton());
        // Opening the route again builds a new screen, so neither the typed name nor the revealed
        // password of the first one may carry over. From the back click on, s is not used any
        // more.
        LoginScreen* again = w.open(QStringLiteral("/admin-login"));
        QVERIFY(again->userNameField()->text().isEmpty());
        QCOMPARE(again->passwordField()->echoMode(), QLineEdit::Password);
        QVERIFY(again->errorText().isEmpty());
    }

    // Writes a picture of the administrator sign-in, with a refusal shown under the fields,
    // when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        backend.on("POST", QStringLiteral("/api/admin-login"),
                   FakeReply::text(QByteArray("{\"status\":\"error\",\"error\":\"Invalid credentials\"}"), 200));
        // The pointer off the window: nothing under it lights up.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        Window w;
        w.host.resize(1366, 800);
        LoginScreen* s = w.open(QStringLiteral("/admin-login"));
        QVERIFY(s);
        type(s, QStringLiteral("admin@school.ng"), QStringLiteral("secret"));
        testenv::click(s->loginButton());
        QTRY_VERIFY(!s->isBusy());
        QCOMPARE(s->errorText(), QStringLiteral("Invalid credentials"));
        // The grab waits until the window system has shown the window, and then a little longer,
        // so that the layout and repaints after the refusal are done.
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        QTest::qWait(300);
        // save() picks the format from the file name's suffix and gives false when the file cannot
        // be written, which fails the test.
        QVERIFY(w.host.grab().save(path));
    }
};

} // namespace tst_login

BRACKENLOFT_TEST_MAIN(tst_login, TestLogin)
#include "tst_login.moc"
