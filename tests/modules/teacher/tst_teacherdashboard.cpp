/*
 * Runs the staff dashboard page against a fake backend and checks what it requests, shows and
 * opens. Most tests follow one path: a record is seeded in the local stores, stubAll() registers
 * good replies, a test swaps in the reply it is about, and a Window then opens the page. The order
 * matters, since the page reads the stores and starts its requests when it opens. The page sends
 * five reads at once and draws only when all have answered; one failure fails the load, and a
 * separate update check follows a good load. The request log and the stored record are shared, so
 * tests count only requests that belong to the current seed.
 */
#include "core/Session.h"
#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/WrapLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_teacherdashboard {

using namespace brackenloft;

namespace {

const QString kDetails = QStringLiteral("/api/staff-details");
const QString kPayroll = QStringLiteral("/api/payroll/getStaffPayroll");
const QString kSurcharges = QStringLiteral("/api/getStaffMonthlySurcharges");
const QString kRewards = QStringLiteral("/api/getStaffMonthlyRewards");
const QString kActivities = QStringLiteral("/api/getStaffActivities");
const QString kUpdate = testenv::kUpdateCheckPath;
// The five reads that make up one load. The update check is kept out of this list so that a count
// of 5 means one full load and the check can be counted by itself.
const QStringList kPaths{kDetails, kPayroll, kSurcharges, kRewards, kActivities};

// The application's routes, with stand-ins for the teacher pages the dashboard opens and
// the "Coming Soon" answer to unknown names.
QStringList teacherPages()
{
    // This route belongs to a link outside the shortcut grid, so it has to be added by hand.
    // Shortcuts with an empty route are left out below, as they have no page to stand in for.
    QStringList routes{QStringLiteral("/teacher/reports/create-early-year-template")};
    for (const auto& s : StaffDashboardScreen::shortcuts())
        if (!s.route.isEmpty())
            routes << s.route;
    return routes;
}

struct Window : testenv::PageHarness {
    explicit Window(bool standIns = true)
        : PageHarness(standIns ? teacherPages() : QStringList(), UnknownRoutes::ComingSoon)
    {
    }
    StaffDashboardScreen* open() { return PageHarness::open<StaffDashboardScreen>(QStringLiteral("/teacher-dashboard")); }
    // Also returns the page when the load ended in an error, so callers check errorMessage()
    // themselves. A load that never ends needs open() instead.
    StaffDashboardScreen* openLoaded()
    {
        return PageHarness::openLoaded<StaffDashboardScreen>(QStringLiteral("/teacher-dashboard"));
    }
};

Json detailsReply()
{
    return {{"data", {{"first_name", "Tunde"}, {"last_name", "Ade"}, {"staff_role", "Form Teacher"}}}};
}
Json payrollReply()
{
    // March comes first because the page takes its "Latest pay period" from the first entry. The
    // total has one decimal and six digits before the point, so "₦150,000.50" proves both the
    // padding and the grouping.
    return {{"status", "success"},
            {"data", Json::array({{{"month", "March"}, {"year", 2025}}, {{"month", "February"}, {"year", 2025}}})},
            {"total_net_salary", 150000.5}};
}
// The amount is text here and a number in rewardsReply(), so one normal load covers both forms.
Json surchargesReply() { return {{"status", "success"}, {"total_amount", "2500"}}; }
Json rewardsReply() { return {{"status", "success"}, {"total_amount", 12000}}; }
Json activitiesReply()
{
    // The second entry has no "activity" on purpose: it must still be listed, under the fallback
    // "Unknown Action".
    return {{"status", "success"},
            {"data", Json::array({{{"activity", "Updated lesson plan"}, {"created_time", "2025-03-01 10:00"}},
                                  {{"created_time", "2025-03-02 09:30"}}})}};
}

// Call this before stubbing a special reply: the tests rely on a later on() for the same path
// taking the place of the earlier one, so calling it afterwards would put the good reply back.
void stubAll(FakeBackend& backend)
{
    backend.on("GET", kDetails, FakeReply::json(detailsReply()));
    backend.on("GET", kPayroll, FakeReply::json(payrollReply()));
    backend.on("GET", kSurcharges, FakeReply::json(surchargesReply()));
    backend.on("GET", kRewards, FakeReply::json(rewardsReply()));
    backend.on("GET", kActivities, FakeReply::json(activitiesReply()));
    backend.on("GET", kUpdate, testenv::noUpdateReply());
}

// Shared by the whole program. It holds the token of the current seed and picks out the requests
// that belong to it, so a test that signs in with another token must call setToken() first.
testenv::OwnRequests mine;

QStringList dashboardPaths(const FakeBackend& backend) { return mine.paths(backend, kPaths); }
int updateChecks(const FakeBackend& backend) { return mine.count(backend, kUpdate); }

// Only name and role are set here; the remaining values are left to the seeding code. The tests
// expect those to give school 3, staff 7, "First Term" and "2024-2025", so a change there shows up
// as failures here.
void seedTeacher(const testenv::Seed& seed = {.name = QStringLiteral("Tunde Ade"), .role = QStringLiteral("Form Teacher")})
{
    mine.seed(seed, testenv::seedTeacher);
}

// Gives null when no dialog is open, which the wait after "Close" depends on.
ModalDialog* topDialog(QWidget* page) { return ModalDialog::topDialog(page); }

} // namespace

// Several tests overwrite or remove stored values such as the role, term or ids. resetCase() puts
// the standard record back, and tests that do not seed for themselves depend on it.
class TestTeacherDashboard : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { seedTeacher(); }

private Q_SLOTS:

    // All five reads go out together, each with the ids in order and the bearer token
    // first; nothing is drawn and no update check starts before every one has answered.
    void sendsFiveReadsSideBySide()
    {
        stubAll(backend);
        // One read that never answers holds the page in its loading state, so the checks below
        // cannot race against the end of the load.
        backend.on("GET", kDetails, FakeReply::silence());
        Window w;
        StaffDashboardScreen* page = w.open();
        QVERIFY(page);
        // Since the details read stays silent, the other four can only arrive if they do not wait
        // for it.
        QTRY_COMPARE(dashboardPaths(backend).size(), 5);
        // Gives a sixth read or an early update check time to show up; without the pause the
        // checks below could pass too soon.
        QTest::qWait(50);
        QStringList paths = dashboardPaths(backend);
        // Reads sent side by side may arrive in any order, so both lists are sorted before they
        // are compared.
        paths.sort();
        QStringList expected = kPaths;
        expected.sort();
        QCOMPARE(paths, expected);
        for (const RecordedRequest& r : backend.requests()) {
            if (!kPaths.contains(r.path) || !mine.isOurs(r))
                continue; // the header's avatar
            QCOMPARE(r.method, QByteArray("GET"));
            // Compared as raw bytes, so the order of the two ids counts as well as their values.
            QCOMPARE(r.rawQuery, QByteArray("school_id=3&staff_id=7"));
            QCOMPARE(testenv::apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
            QCOMPARE(r.header("Authorization"), "Bearer " + mine.token().toUtf8());
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        }
        // Four of the five replies have had time to arrive by now, and the page must still count
        // as loading.
        QVERIFY(page->isLoading());
        QVERIFY(page->frame()->isLoadingOverlayVisible());
        QCOMPARE(updateChecks(backend), 0);
        // Closing the page while a read is out draws nothing and breaks nothing.
        w.nav->pop();
        // Keeps the event loop turning after the pop, so anything still pending for the closed
        // page runs within this test. The page pointer is not used again.
        QTest::qWait(50);
    }

    void showsLoadedDashboard()
    {
        stubAll(backend);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QString());
        QVERIFY(!page->frame()->isErrorOverlayVisible());
        QVERIFY(!page->frame()->isLoadingOverlayVisible());

        QCOMPARE(page->displayName(), QStringLiteral("Tunde Ade"));
        QCOMPARE(page->staffRole(), QStringLiteral("Form Teacher"));
        QVERIFY(testenv::hasText(page, QStringLiteral("Session: 2024-2025")));
        QVERIFY(testenv::hasText(page, QStringLiteral("Term: First Term")));
        QCOMPARE(page->welcomeCard()->nameText(), QStringLiteral("Tunde Ade"));
        // The badge shows the role in capitals, while staffRole() keeps the case of the reply.
        QCOMPARE(page->welcomeCard()->badgeText(), QStringLiteral("FORM TEACHER"));

        QCOMPARE(page->netEarningsCard()->valueText(), QStringLiteral("₦150,000.50"));
        QCOMPARE(page->surchargesCard()->valueText(), QStringLiteral("₦2,500.00"));
        QCOMPARE(page->rewardsCard()->valueText(), QStringLiteral("₦12,000.00"));

        const FrameState& s = page->frame()->state();
        QCOMPARE(s.pageTitle, QStringLiteral("Staff Dashboard"));
        // The two counts do not follow the lists: 5 messages go with an empty message list, and 3
        // notifications with a single item.
        QCOMPARE(s.messageCount, 5);
        QCOMPARE(s.notificationCount, 3);
        QVERIFY(s.messageItems.isEmpty());
        QCOMPARE(s.notificationItems.size(), 1);
        QCOMPARE(s.notificationItems.first().value, 1);
        // Only the first payroll entry becomes a notification; the February entry must not add a
        // second one.
        QCOMPARE(s.notificationItems.first().text, QStringLiteral("Latest pay period: March/2025"));
        QCOMPARE(s.displayName, QStringLiteral("Tunde Ade"));
        QCOMPARE(s.displayRole, QStringLiteral("Form Teacher"));

        const auto entries = page->activityList()->entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).activity, QStringLiteral("Updated lesson plan"));
        QCOMPARE(entries.at(1).activity, QStringLiteral("Unknown Action"));
        QCOMPARE(entries.at(1).time, QStringLiteral("2025-03-02 09:30"));
        // No reply carries the figures in these two sentences, so they must appear whatever the
        // backend sends.
        QVERIFY(testenv::hasText(page, QStringLiteral("2 of 4 topics completed for this week's scheme.")));
        QVERIFY(testenv::hasText(page, QStringLiteral("14 pending continuous assessment tasks require review.")));

        // The update check starts once, after all five reads answered.
        QTRY_COMPARE(updateChecks(backend), 1);
        // Compares positions in the request log: the update check must stand after the last of the
        // five reads. The wait above makes sure it is there to be found.
        QVERIFY(mine.lastIndex(backend, {kUpdate}) > mine.lastIndex(backend, kPaths));
    }

    void moneyFigures_data()
    {
        QTest::addColumn<QByteArray>("value"); // JSON text of "total_net_salary"; empty: absent
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << QByteArray("1000") << "₦1,000.00";
        QTest::newRow("text") << QByteArray(R"("1000")") << "₦1,000.00";
        QTest::newRow("decimal text") << QByteArray(R"("2.5")") << "₦2.50";
        // The third decimal is a 5, so .565 goes up to .57. Rounding half to even would give .56,
        // which is why this value was chosen.
        QTest::newRow("rounds half away") << QByteArray("1234.565") << "₦1,234.57";
        QTest::newRow("not a number") << QByteArray(R"("abc")") << "₦0.00";
        QTest::newRow("null") << QByteArray("null") << "₦0.00";
        QTest::newRow("absent") << QByteArray() << "₦0.00";
        // The minus sign goes before the currency sign, not between it and the digits.
        QTest::newRow("negative") << QByteArray("-1500.5") << "-₦1,500.50";
    }
    void moneyFigures()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        stubAll(backend);
        // The list is empty but present: "data" that is not a list would fail the whole load,
        // while an empty one loads and yields no notification.
        Json payroll{{"status", "success"}, {"data", Json::array()}};
        // Parsing the row's text keeps its JSON type, so 1000 and "1000" really differ in the
        // reply. An empty row leaves the key out, which is a separate case from null.
        if (!value.isEmpty())
            payroll["total_net_salary"] = *json::parse(value);
        backend.on("GET", kPayroll, FakeReply::json(payroll));
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->netEarningsCard()->valueText(), shown);
        QVERIFY(page->frame()->state().notificationItems.isEmpty()); // no payroll entries
    }

    // Replies that load but give less: names, roles, figures and lists fall back.
    void partialReplies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("netShown");
        QTest::addColumn<int>("activities");

        // The presence of "error" decides, not its value: even false makes the page ignore the
        // details, so "X" is not shown. The name falls back to "Teacher" and the role to the
        // stored "Form Teacher".
        QTest::newRow("details error false") << kDetails << QByteArray(R"({"error":false,"data":{"first_name":"X"}})")
                                             << "Teacher" << "Form Teacher" << true << 2;
        QTest::newRow("details error text") << kDetails << QByteArray(R"({"error":"nope"})")
                                            << "Teacher" << "Form Teacher" << true << 2;
        // Here "data" is present but has no role, and the role becomes empty. The stored role is
        // used only when the details are refused or have no "data", as the "no data" row shows.
        QTest::newRow("first name only") << kDetails << QByteArray(R"({"data":{"first_name":"Tunde"}})")
                                         << "Tunde" << "" << true << 2;
        QTest::newRow("no names") << kDetails << QByteArray(R"({"data":{"staff_role":"Class Teacher"}})")
                                  << "Teacher" << "Class Teacher" << true << 2;
        QTest::newRow("no data") << kDetails << QByteArray(R"({"message":"ok"})") << "Teacher" << "Form Teacher" << true << 2;
        // A status other than "success" hides the figure even though the reply holds a total of 5.
        // The load as a whole still succeeds.
        QTest::newRow("payroll refused") << kPayroll << QByteArray(R"({"status":"error","total_net_salary":5})")
                                         << "Tunde Ade" << "Form Teacher" << false << 2;
        // The refused reply does contain an entry, so a count of 0 proves that the status is
        // checked before the list is used.
        QTest::newRow("activities refused") << kActivities << QByteArray(R"({"status":"failed","data":[{"activity":"x"}]})")
                                            << "Tunde Ade" << "Form Teacher" << true << 0;
        QTest::newRow("activities empty") << kActivities << QByteArray(R"({"status":"success","data":[]})")
                                          << "Tunde Ade" << "Form Teacher" << true << 0;
        QTest::newRow("activities without data") << kActivities << QByteArray(R"({"status":"success"})")
                                                 << "Tunde Ade" << "Form Teacher" << true << 0;
    }
    void partialReplies()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(bool, netShown);
        QFETCH(int, activities);
        stubAll(backend);
        // Sent as text so that the page receives the row's bytes exactly as written. This replaces
        // the good reply from stubAll() for the one path under test.
        backend.on("GET", path, FakeReply::text(reply));
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QString());
        QCOMPARE(page->displayName(), name);
        QCOMPARE(page->staffRole(), role);
        QCOMPARE(page->netEarningsCard()->hasFigure(), netShown);
        // A missing figure is shown by a placeholder text, which is not the same as the "₦0.00" of
        // a total that is absent or unreadable.
        if (!netShown)
            QCOMPARE(page->netEarningsCard()->valueText(), MetricCard::noFigureText());
        QCOMPARE(page->activityList()->entries().size(), activities);
        if (activities == 0)
            QVERIFY(testenv::hasText(page, QStringLiteral("No recent ledger actions logged.")));
        // A reply that gives less still counts as loaded, so the update check must run as after a
        // full load.
        QTRY_COMPARE(updateChecks(backend), 1);

    }

    // Any failed read fails the whole load with the one network text; "Retry" loads again
    // and the update check follows the successful retry only.
    void failuresAndRetry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("details 500") << kDetails << FakeReply::text("boom", 500);
        QTest::newRow("surcharges 401") << kSurcharges << FakeReply::json({{"message", "Unauthenticated"}}, 401);
        QTest::newRow("rewards not json") << kRewards << FakeReply::text("<html>");
        // Valid JSON is not enough: the top level must be an object. The next three rows apply the
        // same strictness deeper down, to "data" and to the entries inside it.
        QTest::newRow("activities a list") << kActivities << FakeReply::json(Json::array({1, 2}));
        QTest::newRow("payroll data not a list") << kPayroll << FakeReply::json({{"status", "success"}, {"data", "x"}});
        QTest::newRow("payroll entry not an object") << kPayroll << FakeReply::json({{"status", "success"}, {"data", Json::array({1})}});
        // An empty list is a wrong type for "data" here and fails the load, whereas details with
        // no "data" at all load with fallbacks.
        QTest::newRow("details data a list") << kDetails << FakeReply::json({{"data", Json::array()}});
        QTest::newRow("connection closed") << kActivities << FakeReply::closed();
    }
    void failuresAndRetry()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        stubAll(backend);
        backend.on("GET", path, reply);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), StaffDashboardScreen::networkErrorMessage());
        QVERIFY(page->frame()->isErrorOverlayVisible());
        QVERIFY(testenv::hasText(page->frame(), QStringLiteral("Unable to Load Data")));
        QVERIFY(testenv::hasText(page->frame(), QStringLiteral("Something went wrong. Please try again.")));
        // In most rows the payroll read itself succeeded, yet its figure stays hidden: results are
        // applied together or not at all.
        QVERIFY(!page->netEarningsCard()->hasFigure());
        // The check is for something that must not happen, so it needs a pause; right after the
        // load a late update check could be missed.
        QTest::qWait(50);
        QCOMPARE(updateChecks(backend), 0);

        // Empties the request log too, so the count of 5 further down covers the retry alone. The
        // good replies must be registered again before the click, or the retry would meet no
        // usable answer.
        backend.clear();
        stubAll(backend);
        testenv::click(testenv::button(page->frame(), QStringLiteral("Retry")));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QString());
        QVERIFY(!page->frame()->isErrorOverlayVisible());
        QCOMPARE(page->netEarningsCard()->valueText(), QStringLiteral("₦150,000.50"));
        QCOMPARE(dashboardPaths(backend).size(), 5);
        QTRY_COMPARE(updateChecks(backend), 1);
    }

    // A failed retry keeps what the last good load showed.
    void failedRetryKeepsFigures()
    {
        stubAll(backend);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        // Two replies change at once: the rewards read makes the load fail, and the details reply
        // holds an "error" that matters only once the rewards read works again.
        backend.on("GET", kRewards, FakeReply::text("boom", 500));
        backend.on("GET", kDetails, FakeReply::json({{"error", "x"}}));
        QMetaObject::invokeMethod(page, [page] { page->fetchDashboardData(); });
        // Waiting for the load to start and then to end ties the checks below to the second load.
        // Waiting only for the end could be satisfied by the first.
        QTRY_VERIFY(page->isLoading());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), StaffDashboardScreen::networkErrorMessage());
        QCOMPARE(page->netEarningsCard()->valueText(), QStringLiteral("₦150,000.50"));
        QCOMPARE(page->rewardsCard()->valueText(), QStringLiteral("₦12,000.00"));
        QCOMPARE(page->displayName(), QStringLiteral("Tunde Ade"));

        // A successful retry whose details carry "error" keeps the earlier name.
        backend.on("GET", kRewards, FakeReply::json(rewardsReply()));
        testenv::click(testenv::button(page->frame(), QStringLiteral("Retry")));
        // Both conditions are needed: before the retry begins the page is not loading either, but
        // it still carries the error of the failed load.
        QTRY_VERIFY(!page->isLoading() && page->errorMessage().isEmpty());
        // The details stub still answers with "error". On a first load that gives "Teacher", but
        // here a name is already known and must survive.
        QCOMPARE(page->displayName(), QStringLiteral("Tunde Ade"));
        QCOMPARE(page->staffRole(), QStringLiteral("Form Teacher")); // read from the store again
    }

    void sessionExpired_data()
    {
        // Each row takes away just one of the three values a request needs, so each is shown to be
        // required by itself.
        QTest::addColumn<qint64>("staffId");
        QTest::addColumn<qint64>("schoolId");
        QTest::addColumn<bool>("token");
        QTest::newRow("no staff id") << qint64(0) << qint64(3) << true;
        QTest::newRow("no school id") << qint64(7) << qint64(0) << true;
        QTest::newRow("no token") << qint64(7) << qint64(3) << false;
    }
    void sessionExpired()
    {
        QFETCH(qint64, staffId);
        QFETCH(qint64, schoolId);
        QFETCH(bool, token);
        seedTeacher({.token = QStringLiteral("t"), .schoolId = schoolId, .userId = staffId,
                              .name = QStringLiteral("Tunde"), .role = QStringLiteral("Form Teacher"),
                              .term = QStringLiteral("Second Term")});
        // The staff id is removed outright after the seed, so this row tests an absent key. The
        // school row relies on the seeded 0 instead.
        if (!staffId)
            Preferences::remove(QString::fromLatin1(keys::staffId));
        // The removal from the secure store is asynchronous and must finish before the page opens,
        // or the page might still find the token.
        if (!token)
            testenv::await(SecureStore::remove(QString::fromLatin1(keys::authToken)));
        stubAll(backend);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QStringLiteral("Authentication session expired. Please log in again."));
        QVERIFY(page->frame()->isErrorOverlayVisible());
        // Term and role come from the local store, so they are filled in even though the load
        // stops before any read.
        QCOMPARE(page->term(), QStringLiteral("Second Term"));
        QCOMPARE(page->staffRole(), QStringLiteral("Form Teacher"));
        // Nothing has restored the missing value, so the retry must end at the same message and
        // again send no read.
        testenv::click(testenv::button(page->frame(), QStringLiteral("Retry")));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QStringLiteral("Authentication session expired. Please log in again."));
        QTest::qWait(50);
        QCOMPARE(dashboardPaths(backend), QStringList());
        QCOMPARE(updateChecks(backend), 0);
    }

    void missingTermAndSession()
    {
        // The seed has to come before the removals, or it would write the two keys back.
        seedTeacher();
        Preferences::remove(QString::fromLatin1(keys::term));
        Preferences::remove(QString::fromLatin1(keys::session));
        stubAll(backend);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QVERIFY(testenv::hasText(page, QStringLiteral("Session: N/A")));
        QVERIFY(testenv::hasText(page, QStringLiteral("Term: N/A")));
    }

    // The gate reads the stored role at each click; the role shown (from the staff
    // details) plays no part.
    void formTeacherGate_data()
    {
        QTest::addColumn<QString>("storedRole");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("route");
        // The stored role is compared without regard to case or outer blanks: "  FORM TEACHER  "
        // becomes "form teacher" and passes. The blank between the words counts, so "formteacher"
        // is refused.
        QTest::newRow("exact, attendance") << "Form Teacher" << "Attendance" << true << "/teacher/classes";
        QTest::newRow("lower case, students") << "form teacher" << "Students" << true << "/teacher/students";
        QTest::newRow("capitals and blanks, subjects") << "  FORM TEACHER  " << "Class Subjects" << true << "/teacher/subjects";
        QTest::newRow("welcome card attendance") << "Form Teacher" << "Student Attendance" << true << "/teacher/classes";
        QTest::newRow("run together") << "formteacher" << "Attendance" << false << "";
        QTest::newRow("class teacher") << "Class Teacher" << "Students" << false << "";
        // An empty role is refused like a wrong one. "Student Attendance" is the button on the
        // welcome card, so this row also proves that the gate covers more than the shortcut grid.
        QTest::newRow("no role, card button") << "" << "Student Attendance" << false << "";
    }
    void formTeacherGate()
    {
        QFETCH(QString, storedRole);
        QFETCH(QString, control);
        QFETCH(bool, opens);
        QFETCH(QString, route);
        stubAll(backend); // the details say "Form Teacher" whatever is stored
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->staffRole(), QStringLiteral("Form Teacher"));
        // Stored after the load and before the click on purpose. If the page kept the role it read
        // while loading, the refused rows would open their pages.
        Preferences::setText(QString::fromLatin1(keys::staffRole), storedRole);
        testenv::click(testenv::button(page, control));
        if (opens) {
            QCOMPARE(w.nav->currentRouteName(), route);
            // Compares the whole stack: the page must be pushed above the dashboard, not put in
            // its place, so that going back returns here.
            QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/teacher-dashboard", route}));
            return;
        }
        QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/teacher-dashboard"));
        ModalDialog* dialog = topDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Access Denied"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral("This function is restricted to Form Teachers. Please contact your administrator if "
                                "you believe this is an error."));
        testenv::click(dialog->button(QStringLiteral("Close")));
        QTRY_VERIFY(!topDialog(page));
    }

    // Every shortcut in grid order: opened routes push above the dashboard, the nine
    // without a page answer "Coming Soon".
    void shortcuts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("route"); // empty: "Coming Soon"
        // A row's position is the index of its card, so the order here must match the grid.
        // Inserting or moving a shortcut means changing the same place in this list.
        const QList<std::tuple<QString, QString, QString>> rows = {
            {"Attendance", "Rosters & Management", "/teacher/classes"},
            {"Assignments", "Tasks & Homework", "/teacher/assignments"},
            {"CA Grading", "Continuous Assessment", "/teacher/ca-grading"},
            {"Students", "Profiles & Contacts", "/teacher/students"},
            {"Class Subjects", "Manage Assigned Subjects", "/teacher/subjects"},
            {"Analytics", "Academic Insights", "/teacher/reports"},
            {"Classroom Chat", "Talk with students and share updates", "/teacher/chatroom"},
            {"Exams", "Termly Examinations", "/teacher/exams"},
            {"Quizzes", "Short Knowledge Tests", "/teacher/quizzes"},
            {"Timetable", "Class & Exam Schedules", "/teacher/timetable"},
            {"Lesson Plans", "Schemes of Work", "/teacher/lesson-plans"},
            {"Lesson Notes", "Prepare & Manage Notes", "/teacher/lesson-notes"},
            {"Announcements", "Broadcast Feed", "/teacher/announcements"},
            {"Bank Details", "Salary & Account Info", "/teacher/bank-details"},
            {"Study Groups", "Collaborative Learning", ""},
            {"Student Feedback", "Classroom Reflections", ""},
            {"Student Elections", "Polls & Voting", ""},
            {"Academic Goals", "Student Milestones", ""},
            {"Service Agreement", "School Policies", ""},
            {"Early Years Grading", "Nursery Assessment", "/teacher/early-years-grading"},
            {"Coding Academy", "Free Coding Resources", ""},
            {"Virtual Classes", "Online Learning", ""},
            {"AI Assistant", "Teaching Support", ""},
            {"AI Lesson Planner", "Generate Lesson Plans", ""},
        };
        for (int i = 0; i < rows.size(); ++i) {
            const auto& [title, subtitle, route] = rows.at(i);
            // The title doubles as the row's tag, so titles should stay distinct for a failure to
            // name its card.
            QTest::newRow(qPrintable(title)) << i << title << subtitle << route;
        }
    }
    void shortcuts()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, route);
        // The seeded role is "Form Teacher", so the gated cards, such as "Attendance", open here
        // without a dialog.
        stubAll(backend);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        // Pins the number of cards to the number of rows, so a shortcut added without a row fails
        // here. It also guards the index used next.
        QCOMPARE(page->shortcutCards().size(), 24);
        // The card is taken by position and its text compared afterwards; looking it up by title
        // would not notice a wrong order.
        dashboard::ShortcutCard* card = page->shortcutCards().at(index);
        QCOMPARE(card->text(), title);
        QCOMPARE(card->subtitle(), subtitle);
        QCOMPARE(card->accessibleName(), title);
        testenv::click(card);
        if (route.isEmpty()) {
            QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/teacher-dashboard"));
            ModalDialog* dialog = topDialog(page);
            QVERIFY(dialog);
            QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Coming Soon"));
            QVERIFY(dialog->button(QStringLiteral("Got it")));
        } else {
            QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/teacher-dashboard", route}));
        }
    }

    void otherLinks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("route");
        QTest::newRow("class performance") << "Class Performance" << "/teacher/reports";
        // The target is the one route that teacherPages() adds by hand; without it this click
        // would get the "Coming Soon" answer.
        QTest::newRow("early years template") << "Create Early Years Result Template"
                                              << "/teacher/reports/create-early-year-template";
    }
    void otherLinks()
    {
        QFETCH(QString, control);
        QFETCH(QString, route);
        Preferences::setText(QString::fromLatin1(keys::staffRole), QStringLiteral("Class Teacher")); // no gate here
        stubAll(backend);
        Window w;
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        testenv::click(testenv::button(page, control));
        QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/teacher-dashboard", route}));
    }

    // The grids: three money cards of (width − 32) / 3, never below 260, and six shortcut
    // cards of (width − 80) / 6 to a row.
    void gridWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("metricWidth");
        QTest::addColumn<int>("metricRows");
        QTest::addColumn<int>("shortcutWidth");
        // (1200 − 32) / 3 is 389 and (1200 − 80) / 6 is 186, both cut down to whole numbers. Three
        // cards and two gaps take 1199, so they fit one row.
        QTest::newRow("wide") << 1200 << 389 << 1 << 186;
        // The smallest width that holds three cards: (812 − 32) / 3 is exactly 260, the lower
        // limit. For the shortcuts, 732 / 6 is 122.
        QTest::newRow("exactly three") << 812 << 260 << 1 << 122;
        // (700 − 32) / 3 would be 222, so the limit of 260 applies. Three such cards need 812, so
        // the third moves to a second row. The shortcuts have no limit and shrink to 620 / 6, or
        // 103.
        QTest::newRow("narrow") << 700 << 260 << 2 << 103;
    }
    void gridWidths()
    {
        QFETCH(int, width);
        QFETCH(int, metricWidth);
        QFETCH(int, metricRows);
        QFETCH(int, shortcutWidth);
        QWidget metrics;
        // The layouts are tried on bare widgets, not on a loaded page, so the width formulas are
        // written out here and must be kept in step with the grids they describe. With gaps of 16,
        // the 32 stands for two gaps and the 80 for five.
        auto* wrap = new WrapLayout(&metrics, 16, 16);
        wrap->setItemWidth([](int available) { return std::max((available - 32) / 3, 260); });
        QList<QWidget*> cards;
        for (int i = 0; i < 3; ++i) {
            auto* card = new QWidget;
            card->setFixedHeight(80);
            wrap->addWidget(card);
            cards << card;
        }
        // The widget is never shown, so no layout pass would run by itself; setting the geometry
        // by hand places the cards.
        wrap->setGeometry(QRect(0, 0, width, wrap->heightForWidth(width)));
        QCOMPARE(cards.at(0)->width(), metricWidth);
        // Rows are 80 high with a gap of 16 between them: one row gives 80, two give 2 × 80 + 16 =
        // 176.
        QCOMPARE(wrap->heightForWidth(width), metricRows * 80 + (metricRows - 1) * 16);
        // Holds in both directions: the third card is lower down exactly when a second row is
        // expected.
        QCOMPARE(cards.at(2)->y() > 0, metricRows > 1);

        QWidget grid;
        auto* shortcuts = new WrapLayout(&grid, 16, 16);
        shortcuts->setItemWidth([](int available) { return (available - 80) / 6; });
        QList<dashboard::ShortcutCard*> tiles;
        // One tile more than a row holds. At 1200, six tiles and five gaps take 6 × 186 + 80 =
        // 1196, which leaves no room for a seventh.
        for (int i = 0; i < 7; ++i) {
            auto* tile = new dashboard::ShortcutCard(Qt::blue, QStringLiteral("quiz"), QStringLiteral("T"), QStringLiteral("S"));
            shortcuts->addWidget(tile);
            tiles << tile;
        }
        shortcuts->setGeometry(QRect(0, 0, width, shortcuts->heightForWidth(width)));
        QCOMPARE(tiles.at(0)->width(), shortcutWidth);
        QCOMPARE(tiles.at(5)->y(), 0);  // six to a row
        QVERIFY(tiles.at(6)->y() > 0);  // the seventh wraps
    }

    // Signing in through the real teacher sign-in lands on this dashboard, with the
    // portal selection screen beneath it, and the dashboard loads with the new record.
    void signInLandsOnDashboard()
    {
        // Removes the record seeded by resetCase(). Otherwise ids 7 and 3 could remain, and the
        // final check could not tell whether sign-in had stored its own.
        testenv::clearSession();
        // Must match the token in the login reply below, or the reads sent after sign-in would not
        // be counted as this test's own.
        mine.setToken(QStringLiteral("tok-9"));
        stubAll(backend);
        backend.on("POST", QStringLiteral("/api/staff-login"),
                   FakeReply::json({{"status", "success"}, {"token", "tok-9"}, {"user_id", 21}, {"school_id", 4},
                                    {"term", "Third Term"}, {"session", "2025-2026"}, {"role", "Form Teacher"},
                                    {"user", {{"first_name", "Tunde"}, {"last_name", "Ade"}}}}));
        Window w(false);
        QVERIFY(w.signIn(QStringLiteral("/teacher-login"), QStringLiteral("tunde@school.ng"), QStringLiteral("secret")));
        QTRY_COMPARE(w.nav->currentRouteName(), QStringLiteral("/teacher-dashboard"));
        // The login page must not remain on the stack, so going back from the dashboard leads to
        // "/" and not to the sign-in form.
        QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/teacher-dashboard"}));
        // The navigation opened the page, not this test, so it is fetched from the navigator; the
        // cast gives null if another kind of page is on top.
        auto* page = qobject_cast<StaffDashboardScreen*>(w.nav->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QString());
        // "Third Term" occurs only in the login reply, which proves that the page uses the record
        // stored by sign-in.
        QCOMPARE(page->term(), QStringLiteral("Third Term"));
        QCOMPARE(dashboardPaths(backend).size(), 5); // all carry "Bearer tok-9"
        const auto reads = backend.requestsTo("GET", kPayroll);
        // The ids come from the login reply too: school_id 4 and user_id 21, the latter sent as
        // staff_id.
        QCOMPARE(reads.last().rawQuery, QByteArray("school_id=4&staff_id=21"));
    }

    // Writes a picture of the loaded dashboard when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: top (default), tall or error).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const QString state = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE", QStringLiteral("top"));
        stubAll(backend);
        // One failed read is enough to bring up the error overlay for the picture.
        if (state == "error")
            backend.on("GET", kActivities, FakeReply::text("boom", 500));
        Window w;
        // The size is set before the page opens, so that it loads and is laid out at the size of
        // the picture.
        w.host.resize(1366, state == "tall" ? 2000 : 768);
        StaffDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QVERIFY(w.grabTo(path, 400));
    }
};

} // namespace tst_teacherdashboard

// The test class uses Q_OBJECT and is defined in a .cpp, so the .moc include below is needed for
// its slots to be found and the program to link.
BRACKENLOFT_TEST_MAIN(tst_teacherdashboard, TestTeacherDashboard)
#include "tst_teacherdashboard.moc"
