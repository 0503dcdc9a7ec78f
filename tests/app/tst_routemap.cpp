/*
 * Compares the names of the route map that MyApp builds with a fixed list written out here, so a
 * route that is added, dropped, renamed or moved fails the test until the list is changed to
 * match. The list is first checked on its own for length and repeats, then compared with the map.
 */
#include "app/MyApp.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_routemap {

using namespace brackenloft;

namespace {

// The application's 62 route names in the order of the merged route table: the
// application's own four, then the administrator's, the teacher's and the student's tables.
const QStringList kAllRoutes{
    "/admin-login", "/teacher-login", "/student-login", "/portal-selection",
    "/admin-dashboard", "/admin-classes", "/admin-class-category", "/admin-subjects", "/admin-sessions",
    "/admin-staff", "/admin-students", "/admin-parents", "/admin-administrators",
    "/admin-students-top-performance", "/admin-students-academic-insight", "/admin-terminal-report",
    "/admin-terminal-sheet", "/admin-session-sheet", "/admin-payment-history", "/admin-expense-history",
    "/admin-fees", "/admin-payroll-list", "/admin-employees", "/admin-generated-fees", "/admin-generate-fees",
    "/admin-fee-collection", "/admin-terminal-exam", "/admin-assessments", "/admin-attendance",
    "/admin-lesson-plans", "/admin-timetable", "/admin-assignments", "/admin-settings", "/admin-updates",
    "/admin-class-fee-tracker", "/admin-view-earlyyears-reportcard", "/admin-view-single-reportcard",
    "/admin-view-terminal-sheet", "/admin-view-session-sheet",
    "/teacher-dashboard", "/teacher/classes", "/teacher/assignments", "/teacher/ca-grading", "/teacher/students",
    "/teacher/reports", "/teacher/chatroom", "/teacher/exams", "/teacher/quizzes", "/teacher/timetable",
    "/teacher/lesson-plans", "/teacher/lesson-notes", "/teacher/announcements", "/teacher/bank-details",
    "/teacher/subjects", "/teacher/settings", "/teacher/reports/create-early-year-template",
    "/teacher/early-years-grading", "/teacher/add-lesson-plan", "/teacher-view-session-sheet",
    "/student-dashboard", "/student/exams", "/student/quizzes",
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order of declaration,
// so a new slot here becomes a test without being registered.
class TestRouteMap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot by its name, once, before the first test.
    void initTestCase() { testenv::init(); }

    // The map holds exactly the table's routes, each once, in the table's order.
    void routesKeepTheirPlaces()
    {
        // A failed QCOMPARE returns from the slot, so a wrong count here stops the test before the
        // map is built.
        QCOMPARE(kAllRoutes.size(), 62);
        // A set drops repeats: one name listed twice among 62 entries would leave 61.
        QCOMPARE(QSet<QString>(kAllRoutes.cbegin(), kAllRoutes.cend()).size(), 62);
        // List equality depends on position, so two swapped routes fail even though the names are
        // the same.
        QCOMPARE(MyApp::buildRouteMap().names(), kAllRoutes);
    }
};

} // namespace tst_routemap

// The moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
BRACKENLOFT_TEST_MAIN(tst_routemap, TestRouteMap)
#include "tst_routemap.moc"
