#include "app/MyApp.h"
#include "app/RouteGates.h"
#include "auth/PortalSelectionScreen.h"
#include "core/Config.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminSidebar.h"
#include "modules/teacher/layout/StaffSideBar.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/frame/Logout.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/Navigator.h"
#include "ui/dialogs/Toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace tst_routegates {

using namespace brackenloft;

namespace {

// A session record with this role (and administrator position).
testenv::Seed seed(const QString& role, const QString& position = QString())
{
    // The fields not set here keep Seed's defaults, among them the token, which the logout tests
    // expect to be "test-token".
    testenv::Seed s;
    s.name = QStringLiteral("Someone");
    s.role = role;
    s.position = position;
    return s;
}

const QString kAdminRefusal = QStringLiteral("Access denied: your administrator role cannot open this page.");
const QString kFormTeacherRefusal =
    QStringLiteral("Access denied: This track can only be accessed by staff assigned the 'Form Teacher' role.");
const QString kComingSoonText =
    QStringLiteral("This feature is currently in development and will be made available in our next update. Stay tuned!");

// A stand-in portal page: the administrator sidebar beside a label naming the route.
QWidget* adminPage(const RouteContext& c)
{
    // The sidebar is the real one because the logout tests find it in the page and press its
    // button. The same page stands in for teacher routes too, as only the route's name matters
    // there.
    auto* page = new QWidget();
    auto* row = new QHBoxLayout(page);
    row->addWidget(new AdminSidebar());
    row->addWidget(new QLabel(c.name), 1);
    return page;
}

// A window whose navigator holds stand-in pages for the gated routes (and a few others),
// with the gates and the unknown-route answer installed as the application installs them.
struct Host {
    // The navigator is a child of the window and is destroyed with it, so a Host on the stack
    // cleans up after itself.
    QWidget window;
    Navigator* nav = nullptr;
    Host()
    {
        RouteMap routes;
        // The tests rely on what is absent as well: "/admin-staff-surcharge" and "/admin-clubs"
        // have no page here, so pushing them reaches the unknown-route answer unless a gate
        // refuses first.
        for (const char* r : {"/admin-dashboard", "/admin-attendance", "/admin-classes", "/admin-students",
                              "/admin-employees", "/admin-administrators", "/admin-fees", "/admin-payment-history",
                              "/admin-fee-collection", "/admin-class-fee-tracker", "/admin-terminal-exam", "/admin-assessments",
                              "/admin-expense-history", "/admin-settings", "/admin-updates", "/teacher-dashboard",
                              "/teacher/classes", "/teacher/students", "/teacher/subjects", "/teacher/ca-grading",
                              "/admin-timetable", "/teacher/timetable"})
            routes.insert(QString::fromLatin1(r), adminPage);
        // The real screen, since a finished logout lands on this route and the test checks the
        // type of the page it finds.
        routes.insert(QStringLiteral("/portal-selection"), [](const RouteContext&) { return new PortalSelectionScreen(); });
        nav = new Navigator(routes, &window);
        installRouteGates(*nav);
        installUnknownRouteHandler(*nav);
        // The label is the bottom page, listed as "/" in the route names, so a Host starts at
        // depth 1.
        testenv::showNavigator(window, nav, new QLabel(QStringLiteral("home")), QSize(1200, 800));
    }
};


// Gives the header's position in the order it was sent, ignoring case, or -1 when it is absent.
// The order itself is under test, which a lookup by name could not show.
int indexOfHeader(const RecordedRequest& r, const QByteArray& name)
{
    const QList<QByteArray> names = r.headerNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Expects exactly one dialog, closes it with its only button and checks that none is left
// underneath. A failed check returns only from this helper; the calling test carries on, already
// marked as failed.
void checkComingSoon(QWidget* window)
{
    ModalDialog* d = ModalDialog::topDialog(window);
    QVERIFY(d);
    QCOMPARE(ModalDialog::openDialogs(window).size(), 1);
    QCOMPARE(d->titleLabel()->text(), QStringLiteral("Coming Soon"));
    QCOMPARE(d->messageLabel()->text(), kComingSoonText);
    QCOMPARE(d->buttons().size(), 1);
    testenv::click(d->button(QStringLiteral("Got it")));
    QVERIFY(!ModalDialog::topDialog(window));
}

} // namespace

class TestRouteGates : public QObject {
    Q_OBJECT
    FakeBackend backend;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        testenv::useBackend(backend);
    }
    // Qt Test runs this before each data row. The backend is set again because one logout row
    // points the base URL at a closed port, and the timeout is restored because several tests
    // change it.
    void init()
    {
        testenv::clearSession();
        testenv::useBackend(backend);
        backend.clear();
        backend.clearReplies();
        config().logoutTimeoutMs = 1500;
    }

    void gatedRoutes_data()
    {
        // With "none", gatedRoutes() seeds no session at all, so the row's role and position go
        // unused.
        QTest::addColumn<QString>("portal"); // whose record is stored
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("refusal"); // empty: the route opens

        // A coordinator is refused the student register, while the row for an administrator with
        // the same role opens it: for a Basic Admin the position decides.
        QTest::newRow("coordinator, register") << "admin" << "Basic Admin" << "coordinator" << "/admin-students" << kAdminRefusal;
        QTest::newRow("coordinator, classes") << "admin" << "Basic Admin" << "coordinator" << "/admin-classes" << kAdminRefusal;
        QTest::newRow("coordinator, ungated") << "admin" << "Basic Admin" << "coordinator" << "/admin-attendance" << "";
        QTest::newRow("coordinator, timetable") << "admin" << "Basic Admin" << "coordinator" << "/admin-timetable" << "";
        QTest::newRow("class teacher, timetable") << "teacher" << "Class Teacher" << "" << "/teacher/timetable" << "";
        QTest::newRow("coordinator, dashboard") << "admin" << "Basic Admin" << "coordinator" << "/admin-dashboard" << "";
        QTest::newRow("coordinator, examination monitor") << "admin" << "Basic Admin" << "coordinator" << "/admin-terminal-exam" << "";
        QTest::newRow("coordinator, quiz monitor") << "admin" << "Basic Admin" << "coordinator" << "/admin-assessments" << "";
        QTest::newRow("administrator, register") << "admin" << "Basic Admin" << "administrator" << "/admin-students" << "";
        QTest::newRow("administrator, employees") << "admin" << "Basic Admin" << "administrator" << "/admin-employees" << kAdminRefusal;
        QTest::newRow("administrator, fees") << "admin" << "Basic Admin" << "administrator" << "/admin-payment-history" << kAdminRefusal;
        QTest::newRow("administrator, fee collection") << "admin" << "Basic Admin" << "administrator" << "/admin-fee-collection" << kAdminRefusal;
        QTest::newRow("global, fee tracker") << "admin" << "Global Admin" << "" << "/admin-class-fee-tracker" << "";
        QTest::newRow("administrator, settings") << "admin" << "Basic Admin" << "administrator" << "/admin-settings" << kAdminRefusal;
        // The role outweighs the position here: a Super Admin recorded as coordinator opens the
        // page that a Basic Admin with the administrator position is refused.
        QTest::newRow("super, employees") << "admin" << "Super Admin" << "coordinator" << "/admin-employees" << "";
        QTest::newRow("super, expenses") << "admin" << "Super Admin" << "" << "/admin-expense-history" << "";
        QTest::newRow("super, settings") << "admin" << "Super Admin" << "" << "/admin-settings" << "";
        // Updates are stricter than the other administrator pages listed: even a Super Admin is
        // refused, and the Global Admin of the next row gets in.
        QTest::newRow("super, updates") << "admin" << "Super Admin" << "administrator" << "/admin-updates" << kAdminRefusal;
        QTest::newRow("global, updates") << "admin" << "Global Admin" << "" << "/admin-updates" << "";
        // Administrator roles are matched with their exact case, so "super admin" gains nothing
        // and the fees stay closed. The form teacher rows at the end show the opposite rule.
        QTest::newRow("small letters, fees") << "admin" << "super admin" << "administrator" << "/admin-fees" << kAdminRefusal;
        // With nothing stored the gate refuses; a missing record never counts as permission.
        QTest::newRow("nothing stored, administrators") << "none" << "" << "" << "/admin-administrators" << kAdminRefusal;
        QTest::newRow("class teacher, students") << "teacher" << "Class Teacher" << "" << "/teacher/students" << kFormTeacherRefusal;
        QTest::newRow("class teacher, attendance") << "teacher" << "Class Teacher" << "" << "/teacher/classes" << kFormTeacherRefusal;
        QTest::newRow("class teacher, grading") << "teacher" << "Class Teacher" << "" << "/teacher/ca-grading" << "";
        // A teacher's record without a staff role is treated like any role other than form
        // teacher.
        QTest::newRow("no staff role, subjects") << "teacher" << QString() << "" << "/teacher/subjects" << kFormTeacherRefusal;
        // The staff role is compared with surrounding spaces removed and, as the next row shows,
        // without regard to case.
        QTest::newRow("padded form teacher") << "teacher" << " Form Teacher " << "" << "/teacher/subjects" << "";
        QTest::newRow("form teacher, any case") << "teacher" << "FORM TEACHER" << "" << "/teacher/classes" << "";
    }
    void gatedRoutes()
    {
        QFETCH(QString, portal);
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(QString, route);
        QFETCH(QString, refusal);
        if (portal == "admin")
            testenv::seedAdmin(seed(role, position));
        else if (portal == "teacher")
            testenv::seedTeacher(seed(role));

        // Asks the gate directly before any navigator is involved. No refusal becomes an empty
        // string, which matches the empty column of the rows that open.
        QCOMPARE(routeRefusal(route).value_or(QString()), refusal);
        // Each way of navigating gets a new Host, so neither the page stack nor a toast carries
        // over from the first pass.
        for (bool replace : {false, true}) {
            Host host;
            host.nav->pushNamed(QStringLiteral("/admin-dashboard"));
            QCOMPARE(host.nav->currentRouteName(), QStringLiteral("/admin-dashboard")); // never gated
            QWidget* before = host.nav->currentPage();
            const bool opened = replace ? host.nav->pushReplacementNamed(route) : host.nav->pushNamed(route);
            Toast* toast = Toast::current(&host.window);
            if (refusal.isEmpty()) {
                QVERIFY(opened);
                QCOMPARE(host.nav->currentRouteName(), route);
                // A push gives home, dashboard and the route, so 3; a replacement takes the
                // dashboard's place, so 2. In the row that opens the dashboard itself, the name is
                // the same before and after, and only the depth shows that a page was added.
                QCOMPARE(host.nav->depth(), replace ? 2 : 3);
                QVERIFY(!toast);
            } else {
                QVERIFY(!opened);
                // The same page object must still be current, so a refused replacement has not
                // removed the page it was meant to replace.
                QCOMPARE(host.nav->currentPage(), before);
                QCOMPARE(host.nav->routeNames(), (QStringList{"/", "/admin-dashboard"}));
                QVERIFY(toast);
                QCOMPARE(toast->text(), refusal);
                QCOMPARE(toast->color(), toastErrorColor());
                QCOMPARE(toast->options().placement, ToastPlacement::BottomFloating);
                QCOMPARE(toast->options().durationMs, 4000);
            }
        }
    }

    void unknownRoutesAnswerComingSoon_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("admin profile") << "/admin/settings";
        QTest::newRow("student profile") << "/student/settings";
        QTest::newRow("login") << "/login";
        QTest::newRow("student shortcut") << "/student/exams/jamb";
        QTest::newRow("admin menu page without screen") << "/admin-clubs";
        // This route has a gate but no page. The Super Admin seeded below passes the gate, so the
        // coming-soon dialog answers; refusalComesBeforeComingSoon() covers the role that does not
        // pass.
        QTest::newRow("gated page without screen, allowed") << "/admin-staff-surcharge";
    }
    void unknownRoutesAnswerComingSoon()
    {
        QFETCH(QString, route);
        testenv::seedAdmin(seed("Super Admin", "administrator"));
        for (bool replace : {false, true}) {
            Host host;
            host.nav->pushNamed(QStringLiteral("/admin-dashboard"));
            QWidget* before = host.nav->currentPage();
            // Both calls report false although a dialog appears, because no page was opened.
            QVERIFY(!(replace ? host.nav->pushReplacementNamed(route) : host.nav->pushNamed(route)));
            QCOMPARE(host.nav->currentPage(), before);
            QCOMPARE(host.nav->routeNames(), (QStringList{"/", "/admin-dashboard"}));
            checkComingSoon(&host.window);
        }
    }

    // A name a screen pushes that another route answers: that route opens above the page,
    // under its own name; a replacement replaces.
    void aliasOpensItsRoute()
    {
        // A coordinator may open the attendance page, so no gate stands in the way of the alias's
        // target.
        testenv::seedAdmin(seed("Basic Admin", "coordinator"));
        QCOMPARE(routeAlias(QStringLiteral("/attendance-report")), std::optional<QString>("/admin-attendance"));
        QCOMPARE(routeAlias(QStringLiteral("/class-performance")),
                 std::optional<QString>("/admin-students-academic-insight"));
        // A name without a screen gets no alias of its own, and so falls through to the
        // coming-soon answer.
        QCOMPARE(routeAlias(QStringLiteral("/admin-clubs")), std::nullopt);
        Host host;
        host.nav->pushNamed(QStringLiteral("/admin-dashboard"));
        host.nav->pushNamed(QStringLiteral("/attendance-report"));
        // The stack records the target's name, not the alias that was pushed.
        QCOMPARE(host.nav->routeNames(), (QStringList{"/", "/admin-dashboard", "/admin-attendance"}));
        QVERIFY(!ModalDialog::topDialog(&host.window));

        // the application's own map: the administrator's attendance monitor
        MyApp app;
        app.resize(1200, 800);
        app.show();
        QVERIFY(app.navigator()->pushNamed(QStringLiteral("/admin-dashboard")));
        app.navigator()->pushNamed(QStringLiteral("/attendance-report"));
        QCOMPARE(app.navigator()->currentRouteName(), QStringLiteral("/admin-attendance"));
        QCOMPARE(app.navigator()->currentPage()->objectName(), QStringLiteral("AdminClassAttendancePage"));
        // Home, dashboard and attendance: the alias was pushed above the dashboard and did not
        // replace it.
        QCOMPARE(app.navigator()->depth(), 3);
    }

    void refusalComesBeforeComingSoon()
    {
        // Both answers could apply to this route, since the role is refused and the Host has no
        // page for it. Only the toast may appear, so a refused user does not learn that the page
        // is unfinished.
        testenv::seedAdmin(seed("Basic Admin", "administrator"));
        Host host;
        QVERIFY(!host.nav->pushNamed(QStringLiteral("/admin-staff-surcharge")));
        QVERIFY(!ModalDialog::topDialog(&host.window));
        QVERIFY(Toast::current(&host.window));
        QCOMPARE(Toast::current(&host.window)->text(), kAdminRefusal);
    }

    void applicationInstallsGatesAndComingSoon()
    {
        // A class teacher is refused the students page, which makes the gate visible, and
        // "/student/settings" has no screen, which brings up the dialog.
        testenv::seedTeacher(seed("Class Teacher"));
        MyApp app;
        app.resize(1200, 800);
        app.show();
        Navigator* nav = app.navigator();
        QVERIFY(!nav->pushNamed(QStringLiteral("/teacher/students")));
        QVERIFY(Toast::current(&app));
        QCOMPARE(Toast::current(&app)->text(), kFormTeacherRefusal);
        QVERIFY(!nav->pushReplacementNamed(QStringLiteral("/student/settings")));
        // Even a replacement of the only page leaves that page in place when the route is unknown.
        QCOMPARE(nav->routeNames(), QStringList{"/"});
        checkComingSoon(&app);
    }

    void logoutSequence_data()
    {
        QTest::addColumn<QString>("backendState");
        QTest::newRow("answers") << "ok";
        QTest::newRow("answers 500") << "500";
        QTest::newRow("refuses the token") << "401";
        QTest::newRow("down") << "down";
        QTest::newRow("silent") << "silent";
        QTest::newRow("closes the connection") << "closed";
    }
    void logoutSequence()
    {
        QFETCH(QString, backendState);
        testenv::seedAdmin(seed("Super Admin", "administrator"));
        // A key that has nothing to do with the session. The check for no remaining keys shows
        // that the logout empties the whole store, not just the session record.
        Preferences::setText(QStringLiteral("unrelatedKey"), QStringLiteral("stays?"));
        bool recordIntactWhenAsked = false;
        // The handler looks at the stored record at the moment the request arrives, which shows
        // that the backend is told before anything is cleared. The flag is captured by reference
        // and must outlive the handler's use; the reply is copied.
        const auto answer = [&](FakeReply reply) {
            backend.on("POST", "/api/logout", [&recordIntactWhenAsked, reply](const RecordedRequest&) {
                recordIntactWhenAsked = Preferences::keys().contains(QStringLiteral("adminRole"));
                return reply;
            });
        };
        if (backendState == "ok")
            answer(FakeReply::json({{"status", "success"}}));
        else if (backendState == "500")
            answer(FakeReply::text("oops", 500));
        else if (backendState == "401")
            answer(FakeReply::json({{"message", "Unauthenticated."}}, 401));
        else if (backendState == "silent")
            answer(FakeReply::silence());
        else if (backendState == "closed")
            answer(FakeReply::closed());
        else
            config().apiBaseUrl = FakeBackend::closedPortUrl();
        // The silent row ends only through this limit, which must stay well below the five seconds
        // QTRY_COMPARE waits by default.
        config().logoutTimeoutMs = 400;

        // Held in an optional so that the capture can be ended before the checks, while its start
        // still precedes the Host.
        std::optional<testenv::ConsoleCapture> console(std::in_place);
        Host host;
        host.nav->pushNamed(QStringLiteral("/admin-dashboard"));
        auto* sidebar = host.nav->currentPage()->findChild<AdminSidebar*>();
        QVERIFY(sidebar);
        // The sidebar button only raises a confirmation; the request goes out after the dialog's
        // own Logout button is pressed.
        testenv::click(sidebar->logoutButton());
        ModalDialog* d = ModalDialog::topDialog(&host.window);
        QVERIFY(d);
        testenv::click(d->button(QStringLiteral("Logout")));
        if (backendState != "down") {
            QVERIFY(backend.waitForRequest("POST", "/api/logout"));
            // Nothing is cleared nor left while the backend is being told.
            QVERIFY(recordIntactWhenAsked);
            QCOMPARE(host.nav->currentRouteName(), QStringLiteral("/admin-dashboard"));
        }
        // Whatever the backend did, the logout ends with the selection screen as the only route,
        // so there is no way back to a signed-in page.
        QTRY_COMPARE(host.nav->routeNames(), QStringList{"/portal-selection"});
        const QStringList captured = console->lines();
        console.reset();

        // The local session is cleared even when the backend answers with an error or not at all.
        QCOMPARE(testenv::storedToken(), std::nullopt);
        QCOMPARE(Preferences::keys(), QStringList());
        QVERIFY(qobject_cast<PortalSelectionScreen*>(host.nav->currentPage()));
        QVERIFY(!host.nav->canPop());

        if (backendState != "down") {
            // If no request was recorded, value(0) gives an empty one and the comparisons fail,
            // where first() on an empty list would not be allowed.
            const RecordedRequest r = backend.requestsTo("POST", "/api/logout").value(0);
            QCOMPARE(r.method, QByteArray("POST"));
            QVERIFY(r.body.isEmpty());
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
            // A missing header has index -1, which would pass the order check below, so its
            // presence is checked first.
            QVERIFY(indexOfHeader(r, "Content-Type") >= 0);
            QVERIFY(indexOfHeader(r, "Content-Type") < indexOfHeader(r, "Authorization"));
        }
        // The token went out in the Authorization header, and no captured line may contain it,
        // however the request ended.
        for (const QString& line : captured)
            QVERIFY2(!line.contains(QStringLiteral("test-token")), qPrintable(line));
    }

    void logoutDeclined_data()
    {
        QTest::addColumn<bool>("barrier");
        QTest::newRow("cancel") << false;
        QTest::newRow("tap outside") << true;
    }
    void logoutDeclined()
    {
        QFETCH(bool, barrier);
        testenv::seedAdmin(seed("Super Admin", "administrator"));
        // A reply is ready although none should be needed, so a request sent by mistake would be
        // recorded and complete as a normal logout.
        backend.on("POST", "/api/logout", FakeReply::json({{"status", "success"}}));
        Host host;
        host.nav->pushNamed(QStringLiteral("/admin-dashboard"));
        testenv::click(host.nav->currentPage()->findChild<AdminSidebar*>()->logoutButton());
        ModalDialog* d = ModalDialog::topDialog(&host.window);
        QVERIFY(d);
        // The dialog widget reaches beyond its card, so a point near its top left corner lands on
        // the barrier around it.
        if (barrier)
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        else
            testenv::click(d->button(QStringLiteral("Cancel")));
        QVERIFY(!ModalDialog::topDialog(&host.window));
        // Lets work queued by the dialog's closing run first, so that a request started from there
        // would be seen.
        QCoreApplication::processEvents();
        QCOMPARE(backend.requests().size(), 0);
        QCOMPARE(host.nav->routeNames(), (QStringList{"/", "/admin-dashboard"}));
        // Declining must leave both parts of the session alone: the token in the secure store and
        // the role in the preferences.
        QCOMPARE(testenv::storedToken(), std::optional<QString>("test-token"));
        QCOMPARE(Session::text(keys::adminRole), QStringLiteral("Super Admin"));
    }

    void logoutFinishesWhenThePageIsGone()
    {
        testenv::seedTeacher(seed("Form Teacher"));
        // The logout's reply is held until the page has gone.
        config().logoutTimeoutMs = 30000;
        // The reply is held until release() is called, and the long timeout set above keeps the
        // logout from giving up before that.
        backend.on("POST", "/api/logout", FakeReply::held(FakeReply::json({{"status", "success"}}), QStringLiteral("logout")));
        Host host;
        host.nav->pushNamed(QStringLiteral("/teacher-dashboard"));
        QPointer<QWidget> page = host.nav->currentPage();
        // The label is a child of the page, so the widget the logout was started from is destroyed
        // while the logout is still running.
        auto* label = new QLabel(QStringLiteral("header"), page);
        brackenloft::logout(label); // as the header's account menu runs it, after its own confirmation
        QVERIFY(backend.waitForRequest("POST", "/api/logout"));
        // Replacing the dashboard removes the page under the label. The target is a route this
        // role may open, so no gate keeps the old page alive.
        host.nav->pushReplacementNamed(QStringLiteral("/teacher/ca-grading"));
        // The old page may be deleted later from the event loop, so its disappearance is awaited.
        // Only then is the reply released, which makes the logout finish without its starting
        // widget.
        QTRY_VERIFY(!page);
        backend.release(QStringLiteral("logout"));
        QTRY_COMPARE(host.nav->routeNames(), QStringList{"/portal-selection"});
        QCOMPARE(testenv::storedToken(), std::nullopt);
        QCOMPARE(Preferences::keys(), QStringList());
    }

    void logoutWithoutStoredToken()
    {
        testenv::seedStudent(seed("Student"));
        // Removes only the token and leaves the student's record, so the logout starts from a
        // session that is half there.
        testenv::await(SecureStore::remove(keys::authToken));
        backend.on("POST", "/api/logout", FakeReply::json({{"message", "Unauthenticated."}}, 401));
        Host host;
        host.nav->pushNamed(QStringLiteral("/admin-dashboard"));
        // Awaited to its end, so the checks that follow need no retries.
        testenv::await(brackenloft::logout(host.nav->currentPage()));
        QCOMPARE(host.nav->routeNames(), QStringList{"/portal-selection"});
        // The total and the logout count are both 1: the 401 caused neither a second attempt nor
        // any other request.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count("POST", "/api/logout"), 1);
        const RecordedRequest r = backend.requestsTo("POST", "/api/logout").first();
        // Without a token the header is left out altogether, not sent with an empty value. The
        // rest of the request stays as it is for a normal logout.
        QVERIFY(!r.hasHeader("Authorization"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(Preferences::keys(), QStringList());
    }
};

} // namespace tst_routegates

BRACKENLOFT_TEST_MAIN(tst_routegates, TestRouteGates)
#include "tst_routegates.moc"
