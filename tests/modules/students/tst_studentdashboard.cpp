/*
 * Drives the student dashboard screen against a fake backend and checks both what it shows and
 * which requests it sent. A test stubs all replies with stubAll, registers a different reply for
 * the one path it cares about, then opens the page through Window, so stubs must be in place
 * before the page opens. The signed-in student comes from resetCase, and tests about other
 * sessions seed or clear the store again first. The shared object mine holds the token in use and
 * picks this test's own requests out of the backend's record, which is what the request counts
 * rest on.
 */
#include "core/Session.h"
#include "modules/students/pages/dashboard/StudentDashboardScreen.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/dialogs/ModalDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_studentdashboard {

using namespace brackenloft;

namespace {

const QString kDetails = QStringLiteral("/api/student-details");
const QString kFees = QStringLiteral("/api/finance/getStudentFinancialSummary");
const QString kActivities = QStringLiteral("/api/getStudentActivities");
const QString kUpdate = testenv::kUpdateCheckPath;
// These three reads make up one load. The update check is left out so that it can be counted apart
// from them. The list copies the constants above it, so it has to stay below them: within one
// source file such objects are built in the order they are written.
const QStringList kPaths{kDetails, kFees, kActivities};

// The application's routes, with stand-ins for the two student lists and the "Coming
// Soon" answer to names no table holds.
struct Window : testenv::PageHarness {
    explicit Window(bool standIns = true)
        : PageHarness(standIns ? QStringList{"/student/exams", "/student/quizzes"} : QStringList(),
                      UnknownRoutes::ComingSoon)
    {
    }
    // Returns without waiting for the load, which a test needs when one reply never comes. The
    // PageHarness:: prefix is required because this member hides the base template of the same
    // name.
    StudentDashboardScreen* open() { return PageHarness::open<StudentDashboardScreen>(QStringLiteral("/student-dashboard")); }
    // Callers read figures or error texts straight after this returns, with no wait of their own,
    // so it must come back only once the load has ended, whether well or badly.
    StudentDashboardScreen* openLoaded()
    {
        return PageHarness::openLoaded<StudentDashboardScreen>(QStringLiteral("/student-dashboard"));
    }
};

// Unlike the other two replies, this one carries no "status" key: the details read is judged by
// its content alone. The two names are joined with one space on the page.
Json detailsReply() { return {{"first_name", "Zainab"}, {"last_name", "Bello"}, {"class_name", "JSS 2A"}}; }
// The amounts come in three JSON forms, text "12500", whole number 950 and decimal 62500.75, and
// all must end up in the same money format. Of the two fee rows only the first becomes a
// notification.
Json feesReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"term", "Second Term"}, {"amount", 50000}}, {{"term", "First Term"}}})},
            {"outstanding_fees", "12500"},
            {"total_paid_fees", 950},
            {"current_term_bill", 62500.75}};
}
// The second entry has no "activity", so the page has to fill in its fallback wording for it.
Json activitiesReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"activity", "Viewed results"}, {"created_time", "2025-03-01 10:00"}},
                                  {{"created_time", "2025-03-02 09:30"}}})}};
}

// Call this before any reply of a test's own: a later registration for the same path takes the
// place of the earlier one. The update check is stubbed too because a load that succeeds is
// followed by one.
void stubAll(FakeBackend& backend)
{
    backend.on("GET", kDetails, FakeReply::json(detailsReply()));
    backend.on("GET", kFees, FakeReply::json(feesReply()));
    backend.on("GET", kActivities, FakeReply::json(activitiesReply()));
    backend.on("GET", kUpdate, testenv::noUpdateReply());
}

// Shared by all tests here. Its token must match the one the page sends, otherwise the counts
// below miss the page's requests; seeding keeps the two in step, and the sign-in test sets the
// token by hand.
testenv::OwnRequests mine;

// Counts what has been recorded since the last backend.clear(), not per load. Two loads without a
// clear between them would give 6.
int readCount(const FakeBackend& backend) { return int(mine.paths(backend, kPaths).size()); }
int updateChecks(const FakeBackend& backend) { return mine.count(backend, kUpdate); }

// The default seed names only the display name and role; ids and token come from the defaults of
// Seed. The helper passed on is testenv::seedStudent, and the prefix keeps it apart from this
// function of the same name.
void seedStudent(const testenv::Seed& seed = {.name = QStringLiteral("Zainab Bello"), .role = QStringLiteral("Student")})
{
    mine.seed(seed, testenv::seedStudent);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a partner ending in _data once for each
// row of that partner's table. Rows are matched to QFETCH by column name and type, so both must
// change together.
class TestStudentDashboard : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { seedStudent(); }

private Q_SLOTS:

    // The three reads go out together with the ids in order and the bearer token first;
    // the load waits for all three.
    void sendsThreeReadsSideBySide()
    {
        stubAll(backend);
        // With the fees read never answered the load cannot end, so the loading state and the
        // still empty name can be checked for as long as the test likes.
        backend.on("GET", kFees, FakeReply::silence());
        Window w;
        StudentDashboardScreen* page = w.open();
        QVERIFY(page);
        QTRY_COMPARE(readCount(backend), 3);
        // The extra 50 ms and second count show that no fourth read follows, which the first
        // check, satisfied as soon as three are there, could not tell.
        QTest::qWait(50);
        QCOMPARE(readCount(backend), 3);
        QStringList paths;
        for (const RecordedRequest& r : backend.requests()) {
            if (!kPaths.contains(r.path) || !mine.isOurs(r))
                continue; // the header's avatar
            paths << r.path;
            QCOMPARE(r.method, QByteArray("GET"));
            // The raw query is compared, so the order of the ids matters: school first, then
            // student.
            QCOMPARE(r.rawQuery, QByteArray("school_id=3&student_id=7"));
            QCOMPARE(testenv::apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
            QCOMPARE(r.header("Authorization"), "Bearer " + mine.token().toUtf8());
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        }
        // The reads go out side by side and may be recorded in any order, so both lists are sorted
        // before they are compared.
        paths.sort();
        QStringList expected = kPaths;
        expected.sort();
        QCOMPARE(paths, expected);
        QVERIFY(page->isLoading());
        QCOMPARE(page->displayName(), QString()); // nothing applied yet
        // Leaves the page while the fees read is still pending, then runs the event loop for 50 ms
        // so that whatever leaving sets off happens within this test.
        w.nav->pop();
        QTest::qWait(50);
    }

    void showsLoadedDashboard()
    {
        stubAll(backend);
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QString());
        QVERIFY(!page->frame()->isErrorOverlayVisible());
        QCOMPARE(page->displayName(), QStringLiteral("Zainab Bello"));
        QCOMPARE(page->roleText(), QStringLiteral("Student"));
        QCOMPARE(page->className(), QStringLiteral("JSS 2A"));
        QCOMPARE(page->welcomeCard()->nameText(), QStringLiteral("Zainab Bello"));
        QCOMPARE(page->welcomeCard()->badgeText(), QStringLiteral("JSS 2A"));
        // Session and term come from the stored session, not from the replies. The fee rows list
        // Second Term first, yet the page must say First Term.
        QVERIFY(testenv::hasText(page, QStringLiteral("Session: 2024-2025")));
        QVERIFY(testenv::hasText(page, QStringLiteral("Term: First Term")));

        QCOMPARE(page->outstandingCard()->valueText(), QStringLiteral("₦12,500.00"));
        QCOMPARE(page->totalPaidCard()->valueText(), QStringLiteral("₦950.00"));
        QCOMPARE(page->currentTermCard()->valueText(), QStringLiteral("₦62,500.75"));

        const FrameState& s = page->frame()->state();
        QCOMPARE(s.pageTitle, QStringLiteral("Student Dashboard"));
        // The two counts do not follow the lists: 3 messages are counted with an empty list, and 5
        // notifications with a list of one. A change that derives the counts from the lists fails
        // here.
        QCOMPARE(s.messageCount, 3);
        QCOMPARE(s.notificationCount, 5);
        QVERIFY(s.messageItems.isEmpty());
        // Two fee rows, one notification: only the first row, Second Term, is announced.
        QCOMPARE(s.notificationItems.size(), 1);
        QCOMPARE(s.notificationItems.first().value, 1);
        QCOMPARE(s.notificationItems.first().text, QStringLiteral("New invoice posted for: Second Term"));
        QCOMPARE(s.displayName, QStringLiteral("Zainab Bello"));
        QCOMPARE(s.displayRole, QStringLiteral("Student"));

        const auto entries = page->activityList()->entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).activity, QStringLiteral("Viewed results"));
        // Entries keep the order of the reply, and the one without an activity is kept with
        // fallback wording, not dropped.
        QCOMPARE(entries.at(1).activity, QStringLiteral("Unknown Portal Interaction"));
        QVERIFY(testenv::hasText(page, QStringLiteral("Lesson Tracking Feed")));
        QVERIFY(testenv::hasText(page, QStringLiteral("ENCRYPTED")));

        // The update check may go out only after openLoaded has returned, hence the retrying
        // compare. The next line then shows that it came later than the last of the three reads.
        QTRY_COMPARE(updateChecks(backend), 1);
        QVERIFY(mine.lastIndex(backend, {kUpdate}) > mine.lastIndex(backend, kPaths));
    }

    // The value column holds JSON source and not plain text, so the quoted "25.5" and the bare
    // number 25 reach the page as different JSON types.
    void moneyFigures_data()
    {
        QTest::addColumn<QByteArray>("value"); // JSON text of "outstanding_fees"; empty: absent
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal text") << QByteArray(R"("25.5")") << "₦25.50";
        QTest::newRow("whole number") << QByteArray("25") << "₦25.00";
        QTest::newRow("thousands") << QByteArray("12500") << "₦12,500.00";
        QTest::newRow("not a number") << QByteArray(R"("n/a")") << "₦0.00";
        QTest::newRow("absent") << QByteArray() << "₦0.00";
        // A boolean must not be read as a number: true shows as 0.00, not 1.00.
        QTest::newRow("boolean") << QByteArray("true") << "₦0.00";
        // The minus goes before the currency sign, not between the sign and the digits.
        QTest::newRow("negative before sign") << QByteArray("-950") << "-₦950.00";
        // 0.005 lies midway between 0.00 and 0.01 and has to move away from zero. Rounding the tie
        // to the even digit would show ₦0.00.
        QTest::newRow("half away from zero") << QByteArray("0.005") << "₦0.01";
    }
    void moneyFigures()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        stubAll(backend);
        Json fees{{"status", "success"}, {"data", Json::array()}};
        // The "absent" row leaves the key out altogether. The parse result is dereferenced
        // unchecked, so every other row must hold valid JSON.
        if (!value.isEmpty())
            fees["outstanding_fees"] = *json::parse(value);
        backend.on("GET", kFees, FakeReply::json(fees));
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->outstandingCard()->valueText(), shown);
        // This reply has no total paid, so the card falls back to zero. Its fee list is empty, so
        // there is no notification either, while the count stays at 5.
        QCOMPARE(page->totalPaidCard()->valueText(), QStringLiteral("₦0.00"));
        QVERIFY(page->frame()->state().notificationItems.isEmpty());
        QCOMPARE(page->frame()->state().notificationCount, 5);
    }

    // Each row swaps one reply for a body that parses but is incomplete or refuses the request.
    // None of these counts as a failed load: the affected part falls back and the other two parts
    // show as usual.
    void partialReplies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("figures");
        QTest::addColumn<QString>("notification"); // empty: none
        QTest::addColumn<int>("activities");

        // An "error" key makes the page ignore the whole details reply, so neither X nor Y may
        // show. The role goes empty here, while in the next row, which merely lacks names, it
        // stays Student.
        QTest::newRow("details error") << kDetails << QByteArray(R"({"error":"not found","first_name":"X","class_name":"Y"})")
                                       << "Student Member" << "" << "N/A" << true << "New invoice posted for: Second Term" << 2;
        QTest::newRow("no names") << kDetails << QByteArray(R"({"first_name":"","class_name":"SS 1"})")
                                  << "Student Member" << "Student" << "SS 1" << true << "New invoice posted for: Second Term" << 2;
        // With only a last name the result is that name alone, without a leading space from the
        // join.
        QTest::newRow("last name only, no class") << kDetails << QByteArray(R"({"last_name":"Bello"})")
                                                  << "Bello" << "Student" << "N/A" << true << "New invoice posted for: Second Term" << 2;
        // A refused summary leaves the cards with no figure at all, which differs from showing
        // ₦0.00. The amount and the row sent along with the refusal are ignored.
        QTest::newRow("fees refused") << kFees << QByteArray(R"({"status":"error","outstanding_fees":5,"data":[{"term":"x"}]})")
                                      << "Zainab Bello" << "Student" << "JSS 2A" << false << "" << 2;
        // A fee row without a term is still announced, with "Current Term" standing in for the
        // name.
        QTest::newRow("row without term") << kFees << QByteArray(R"({"status":"success","data":[{"amount":1}]})")
                                          << "Zainab Bello" << "Student" << "JSS 2A" << true << "New invoice posted for: Current Term" << 2;
        QTest::newRow("activities refused") << kActivities << QByteArray(R"({"status":"failed","data":[{"activity":"x"}]})")
                                            << "Zainab Bello" << "Student" << "JSS 2A" << true << "New invoice posted for: Second Term" << 0;
    }
    void partialReplies()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, className);
        QFETCH(bool, figures);
        QFETCH(QString, notification);
        QFETCH(int, activities);
        stubAll(backend);
        backend.on("GET", path, FakeReply::text(reply));
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QString());
        QCOMPARE(page->displayName(), name);
        QCOMPARE(page->roleText(), role);
        QCOMPARE(page->className(), className);
        // The badge shows the class name in capitals, while className() keeps it as received.
        QCOMPARE(page->welcomeCard()->badgeText(), className.toUpper());
        QCOMPARE(page->outstandingCard()->hasFigure(), figures);
        const auto items = page->frame()->state().notificationItems;
        QCOMPARE(items.isEmpty(), notification.isEmpty());
        if (!notification.isEmpty())
            QCOMPARE(items.first().text, notification);
        QCOMPARE(page->activityList()->entries().size(), activities);
        if (activities == 0)
            QVERIFY(testenv::hasText(page, QStringLiteral("No actions logged.")));
        // Even with one part missing the load counts as done, so the update check still goes out.
        QTRY_COMPARE(updateChecks(backend), 1);
    }

    // In each row one read breaks and the other two succeed. A dropped connection, an error
    // status, a body that is not JSON and JSON of the wrong shape must all end in the same
    // message.
    void failuresAndRetry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("fees 500") << kFees << FakeReply::text("boom", 500);
        // A 401 gives the general network message. The wording about an expired session is kept
        // for ids or a token missing from the store.
        QTest::newRow("details 401") << kDetails << FakeReply::json({{"message", "Unauthenticated"}}, 401);
        QTest::newRow("activities not json") << kActivities << FakeReply::text("<html>");
        QTest::newRow("details a list") << kDetails << FakeReply::json(Json::array());
        // Here the status says success but the rows are a number, which fails the load. A refusal
        // in the status, as in partialReplies, does not.
        QTest::newRow("fee rows not a list") << kFees << FakeReply::json({{"status", "success"}, {"data", 5}});
        QTest::newRow("connection closed") << kDetails << FakeReply::closed();
    }
    void failuresAndRetry()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        stubAll(backend);
        backend.on("GET", path, reply);
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QStringLiteral("Network communication error. Please retry."));
        QVERIFY(page->frame()->isErrorOverlayVisible());
        QVERIFY(testenv::hasText(page->frame(), QStringLiteral("Unable to Load Data")));
        // The name stays empty even in rows where the details reply was good: nothing is applied
        // unless all three reads succeed.
        QCOMPARE(page->displayName(), QString());
        // Gives an update check time to appear before asserting that none was sent after a failed
        // load.
        QTest::qWait(50);
        QCOMPARE(updateChecks(backend), 0);

        // Forgets the requests of the failed load, so the count of 3 further down belongs to the
        // retry alone. stubAll then puts a good reply back in place of the failing one.
        backend.clear();
        stubAll(backend);
        testenv::click(testenv::button(page->frame(), QStringLiteral("Retry")));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QString());
        QCOMPARE(page->displayName(), QStringLiteral("Zainab Bello"));
        QCOMPARE(readCount(backend), 3);
        QTRY_COMPARE(updateChecks(backend), 1);
    }

    // A failed load keeps the last good figures; class name, term and session are those
    // read from the store at its start.
    void failedReloadKeepsFigures()
    {
        stubAll(backend);
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        // Changed between the two loads, so the term shown at the end tells which of them read the
        // store last.
        Preferences::setText(QString::fromLatin1(keys::term), QStringLiteral("Third Term"));
        // One failing read is enough to fail the reload, although details and fees are answered as
        // before. That is why the class name in the details reply is not applied and N/A remains.
        backend.on("GET", kActivities, FakeReply::text("boom", 503));
        page->fetchDashboardData();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QStringLiteral("Network communication error. Please retry."));
        QCOMPARE(page->outstandingCard()->valueText(), QStringLiteral("₦12,500.00"));
        QCOMPARE(page->displayName(), QStringLiteral("Zainab Bello"));
        QCOMPARE(page->className(), QStringLiteral("N/A")); // the store holds no class
        QCOMPARE(page->term(), QStringLiteral("Third Term"));
    }

    // Each row takes away one of the three things a load needs. An id of 0 counts as missing.
    void sessionExpired_data()
    {
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<qint64>("schoolId");
        QTest::addColumn<bool>("token");
        QTest::newRow("no student id") << qint64(0) << qint64(3) << true;
        QTest::newRow("no school id") << qint64(7) << qint64(0) << true;
        QTest::newRow("no token") << qint64(7) << qint64(3) << false;
    }
    void sessionExpired()
    {
        QFETCH(qint64, studentId);
        QFETCH(qint64, schoolId);
        QFETCH(bool, token);
        // Seeds again over what resetCase stored, with the ids of this row.
        seedStudent({.token = QStringLiteral("t"), .schoolId = schoolId, .userId = studentId,
                              .name = QStringLiteral("Zainab"), .role = QStringLiteral("Student")});
        // Seeding stores a token in any case, so the row without one removes it afterwards. The
        // removal is asynchronous and must have finished before the page reads the store.
        if (!token)
            testenv::await(SecureStore::remove(QString::fromLatin1(keys::authToken)));
        stubAll(backend);
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), QStringLiteral("Authentication session expired. Please log in again."));
        QVERIFY(page->frame()->isErrorOverlayVisible());
        QCOMPARE(page->className(), QStringLiteral("N/A"));
        // Retry looks at the session again and stops at the same point. The counts below cover
        // both attempts and show that neither sent a request.
        testenv::click(testenv::button(page->frame(), QStringLiteral("Retry")));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QStringLiteral("Authentication session expired. Please log in again."));
        QTest::qWait(50);
        QCOMPARE(readCount(backend), 0);
        QCOMPARE(updateChecks(backend), 0);
    }

    // The two lists open above the dashboard; every other shortcut and both welcome card
    // buttons name routes that no table holds and answer "Coming Soon".
    void shortcuts_data()
    {
        // The index ties a row to a position in shortcuts() and in shortcutCards(), so the rows
        // must stand in the order of the cards on the page.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("opens");
        const QList<std::tuple<QString, QString, QString>> rows = {
            {"Attendance", "My Class Rosters", "/student/attendance"},
            {"Assignments", "Tasks & Homework", "/student/assignments"},
            {"Analytics", "Performance Trends", "/student/analytics"},
            {"Report Sheet", "Terminal Insights", "/student/reports"},
            {"Classroom Chat", "Peer Discussions", "/student/chatroom"},
            {"Exams", "Termly Examinations", "/student/exams"},
            {"Quizzes", "Active Knowledge Tests", "/student/quizzes"},
            {"Timetable", "Schedules & Calendars", "/student/timetable"},
            {"Lesson Notes", "Review Study Material", "/student/lesson-notes"},
            {"Announcements", "School Broadcasts", "/student/announcements"},
            {"Virtual Classes", "Live Stream Lessons", "/student/virtual-classes"},
            {"School Fees", "Invoices & Receipts", "/student/finance"},
            {"JAMB Practice", "Computer Based Tests", "/student/exams/jamb"},
            {"NECO/WAEC", "Senior Secondary Exams", "/student/exams/neco-waec"},
            {"BECE", "Junior Secondary Exams", "/student/exams/bece"},
            {"Cambridge", "International Curriculum", "/student/exams/cambridge"},
            {"Common Ent.", "Primary Transitions", "/student/exams/common-entrance"},
            {"Gaming Center", "Fun & Brain Teasers", "/student/gaming-center"},
        };
        for (int i = 0; i < rows.size(); ++i) {
            const auto& [title, subtitle, route] = rows.at(i);
            QTest::newRow(qPrintable(title)) << i << title << subtitle << route
                                             << (route == "/student/exams" || route == "/student/quizzes");
        }
    }
    void shortcuts()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, route);
        QFETCH(bool, opens);
        stubAll(backend);
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        // Must equal the number of rows above. A card added to the page without a row fails every
        // row here.
        QCOMPARE(page->shortcutCards().size(), 18);
        QCOMPARE(StudentDashboardScreen::shortcuts().at(index).route, route);
        dashboard::ShortcutCard* card = page->shortcutCards().at(index);
        QCOMPARE(card->text(), title);
        QCOMPARE(card->subtitle(), subtitle);
        testenv::click(card);
        if (opens) {
            // The list page is pushed on top of the dashboard and does not replace it, so one pop
            // leads back.
            QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/student-dashboard", route}));
            QVERIFY(w.nav->pop());
            QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/student-dashboard"));
            return;
        }
        // A route without a page leaves the navigation where it was and puts a dialog over the
        // dashboard.
        QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/student-dashboard"));
        ModalDialog* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Coming Soon"));
    }

    void welcomeCardButtons_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("reports") << "Academic Reports";
        QTest::newRow("fees") << "Fee Management";
    }
    // Both buttons are found by their text, so the control column has to repeat the labels
    // exactly.
    void welcomeCardButtons()
    {
        QFETCH(QString, control);
        stubAll(backend);
        Window w;
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        testenv::click(testenv::button(page, control));
        QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/student-dashboard"));
        ModalDialog* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Coming Soon"));
    }

    // Signing in through the real student sign-in lands on this dashboard, with the
    // portal selection screen beneath it, and the dashboard loads with the new record.
    void signInLandsOnDashboard()
    {
        // Removes what resetCase stored, so that ids, term and session can only come from the
        // sign-in reply.
        testenv::clearSession();
        // Must be the token of the reply below, otherwise mine would not recognise the reads made
        // after sign-in.
        mine.setToken(QStringLiteral("tok-s"));
        stubAll(backend);
        backend.on("POST", QStringLiteral("/api/student-login"),
                   FakeReply::json({{"status", "success"}, {"token", "tok-s"}, {"user_id", 31}, {"school_id", 4},
                                    {"term", "Second Term"}, {"session", "2025-2026"}, {"role", "Student"},
                                    {"user", {{"first_name", "Zainab"}, {"last_name", "Bello"}}}}));
        Window w(false);
        QVERIFY(w.signIn(QStringLiteral("/student-login"), QStringLiteral("zainab"), QStringLiteral("secret")));
        QTRY_COMPARE(w.nav->currentRouteName(), QStringLiteral("/student-dashboard"));
        // The sign-in page itself is gone from the stack, so going back cannot return to it.
        QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/student-dashboard"}));
        auto* page = qobject_cast<StudentDashboardScreen*>(w.nav->currentPage());
        QVERIFY(page);
        // signIn does not promise a finished load, so the wait is done here before anything is
        // read from the page.
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QString());
        QCOMPARE(page->session(), QStringLiteral("2025-2026"));
        QCOMPARE(readCount(backend), 3); // all carry "Bearer tok-s"
        const auto reads = backend.requestsTo("GET", kFees);
        // The ids 31 and 4 from the reply, not the seeded 7 and 3, show that the dashboard uses
        // the new record.
        QCOMPARE(reads.last().rawQuery, QByteArray("school_id=4&student_id=31"));
    }

    // Writes a picture of the loaded dashboard when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: top (default), tall or error).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        // Without the variable the test is skipped, so an ordinary run writes no picture.
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const QString state = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE", QStringLiteral("top"));
        stubAll(backend);
        // One failing read is enough to bring up the error overlay for the picture.
        if (state == "error")
            backend.on("GET", kActivities, FakeReply::text("boom", 500));
        Window w;
        // Sized before the page opens, so it loads at the size it is pictured in: 1366 by 2000 for
        // tall, 1366 by 768 otherwise.
        w.host.resize(1366, state == "tall" ? 2000 : 768);
        StudentDashboardScreen* page = w.openLoaded();
        QVERIFY(page);
        QVERIFY(w.grabTo(path, 400));
    }
};

} // namespace tst_studentdashboard

// The include below is needed because a class with Q_OBJECT is defined in a .cpp file: its
// generated meta-object code has to be compiled along with it.
BRACKENLOFT_TEST_MAIN(tst_studentdashboard, TestStudentDashboard)
#include "tst_studentdashboard.moc"
