// The daily class register (the form teacher's marks that save themselves, the saved
// reports merged over the roster, the sends on close and logout) and the administrator's
// read-only attendance monitor.
#include "core/Config.h"
#include "core/Json.h"
#include "modules/admin/pages/attendance/AdminClassAttendancePage.h"
#include "modules/teacher/pages/classes/StaffClassAttendancePage.h"
#include "support/PageHarness.h"
#include "support/Pointer.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/ToastWatch.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PendingWrites.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ColorPill.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_attendance {

using namespace brackenloft;
using testenv::click;

namespace {

// These paths serve both as exact keys for the fake replies and as prefixes when pageRequests
// filters the record. The saved-report path is built apart, in reportsPath, because its date and
// class are part of the path and not of the query.
const QString kRoster = QStringLiteral("/api/getStaffStudentsByStaffRole");
const QString kAdminRoster = QStringLiteral("/api/getAdminAttendanceRoster");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kSave = QStringLiteral("/api/autoSaveReportField");

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The closing 6 is the class_id of the first student in students(). The register takes its class
// from the roster reply, so a change of that fixture's class must be repeated here.
QString reportsPath(const QString& date)
{
    return QStringLiteral("/api/getDailyReportByDate/") + date + QStringLiteral("/6");
}

// The two students are uneven on purpose. Ada's id is the number 11 and Bo's the text "12", so ids
// must match across both types. Ada has an engagement outside the known levels; Bo has no class,
// last name, attendance or engagement. The expected names and default marks in the register tests
// follow from these gaps.
Json students()
{
    return Json::array({{{"student_id", 11}, {"class_id", 6}, {"class_name", "JSS 2"}, {"first_name", "Ada"},
                         {"last_name", "Obi"}, {"attendance", "Present"}, {"engagement", "Weird"}},
                        {{"student_id", "12"}, {"first_name", "Bo"}, {"middle_name", "K"}, {"comments", "Late"}}});
}

// The counters mix their types: "30" is text that reads as 30, 20 is a number, and "x" cannot be
// read and counts as 0. The page count is a Json value, so a test may pass another count or type
// in its place.
Json roster(const Json& rows, const Json& pages = 2)
{
    return {{"students", rows},
            {"stats", {{"total", "30"}, {"active", 20}, {"inactive", "x"}}},
            {"pagination", {{"total_pages", pages}}}};
}

Json reports(const Json& list)
{
    return {{"status", "success"}, {"data", list}};
}

// Returns the marks of table columns 2 to 5, so an index in the result is the column minus 2:
// chip, engagement, the second level, remark. The casts are not checked, so the row must exist and
// hold its cell widgets; call this after the table has loaded.
QStringList rowMarks(StaffClassAttendancePage* p, int r)
{
    RegistryTable* t = p->table();
    return {qobject_cast<ColorPill*>(t->cellWidget(r, 2))->text(), qobject_cast<QComboBox*>(t->cellWidget(r, 3))->currentText(),
            qobject_cast<QComboBox*>(t->cellWidget(r, 4))->currentText(),
            qobject_cast<QLineEdit*>(t->cellWidget(r, 5))->text()};
}

// The requests of the pages under test (the frame's own reads left out), in order.
QList<RecordedRequest> pageRequests(const FakeBackend& backend)
{
    QList<RecordedRequest> out;
    // The paths are compared by prefix because a saved-report path goes on with its date and
    // class. The break leaves a request in the result once, even if two prefixes should fit it.
    for (const RecordedRequest& r : backend.requests())
        for (const QString& path : {kRoster, kAdminRoster, kClasses, kSave, QStringLiteral("/api/getDailyReportByDate/")})
            if (r.path.startsWith(path)) {
                out << r;
                break;
            }
    return out;
}

QString cellLabel(RegistryTable* t, int r, int c)
{
    // A name cell may be a label widget or plain table text. The label is tried first, and a cell
    // without one falls back to the table's own text.
    if (auto* l = qobject_cast<QLabel*>(t->cellWidget(r, c)))
        return l->text();
    return t->cellText(r, c);
}

} // namespace

class TestAttendance : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        testenv::seedTeacher();
        // Short enough for the tests to wait out. Tests that need a mark to stay waiting raise it
        // to 60000 after the page is open, and the quiet wait of 400 ms in tablesFollowADrag
        // counts on this value being smaller.
        config().attendanceSaveDelayMs = 150;
    }

    // The replies are registered before the page opens, because opening it already reads the
    // roster and then the reports. The report reply is set for the path's prefix and so serves
    // whatever day is asked for. The result can be null, so callers check it before use.
    StaffClassAttendancePage* openRegister(testenv::PageHarness& w, const Json& reply, const Json& saved)
    {
        backend.on("GET", kRoster, FakeReply::json(reply));
        backend.onPrefix("GET", QStringLiteral("/api/getDailyReportByDate/"), FakeReply::json(saved));
        backend.on("POST", kSave, FakeReply::json({{"message", "Saved!"}}));
        return w.openLoaded<StaffClassAttendancePage>(QStringLiteral("/teacher/classes"));
    }

    AdminClassAttendancePage* openMonitor(testenv::PageHarness& w, const Json& reply)
    {
        // resetCase has signed in a teacher; the administrator must take that place before the
        // page opens, since the page's first requests carry admin_id.
        testenv::seedAdmin();
        // The second class has a text id and no name, which the class filter is expected to show
        // as "Class Node".
        backend.on("GET", kClasses,
                   FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, {{"class_id", "14"}}})}}));
        backend.on("GET", kAdminRoster, FakeReply::json(reply));
        auto* p = w.openLoaded<AdminClassAttendancePage>(QStringLiteral("/admin-attendance"));
        // A toast left from opening is taken away so that it can't be mistaken for the result of a
        // later step. On a failed opening the null goes back to the caller, whose QVERIFY ends the
        // test.
        if (p)
            testenv::takeToast(p);
        return p;
    }

private Q_SLOTS:
    // The roster of today, then the saved reports merged over the page's rows: a student
    // with a report takes its values (defaults for the keys it lacks), one without takes
    // the defaults. Names, counters, header.
    void registerLoadsAndMerges()
    {
        testenv::PageHarness w;
        // The report names the student as the text "11" while the roster has the number 11, so the
        // merge has to compare ids as text. It carries two of the four marks, which leaves the
        // other two to the defaults.
        auto* p = openRegister(w, roster(students()),
                               reports(Json::array({{{"student_id", "11"}, {"attendance", "Absent"}, {"engagement", "High"}}})));
        QVERIFY(p);
        const QList<RecordedRequest> all = pageRequests(backend);
        // The order is fixed by the data: the report path needs the class, and that comes out of
        // the roster reply. Hence the roster is read first and the reports second.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].path, kRoster);
        QCOMPARE(all[0].rawQuery, ("school_id=3&staff_id=7&page=1&per_page=15&date=" + today()).toUtf8());
        QCOMPARE(testenv::apiHeaderNames(all[0]), QList<QByteArray>({"Authorization", "Content-Type"}));
        QCOMPARE(all[1].path, reportsPath(today()));
        QCOMPARE(all[1].rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(all[1]), QList<QByteArray>({"Authorization", "Content-Type"}));

        QCOMPARE(p->headerCard()->title(), QStringLiteral("Roster Hub: JSS 2"));
        QCOMPARE(p->classId(), std::optional<QString>("6"));
        // Traced from roster(): "30" gives 30, 20 stays 20, and the unreadable "x" gives 0.
        QCOMPARE(p->tileValues(), QStringList({"30 Students", "20 Active", "0 Inactive"}));
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 2 data slots"));
        // First, middle and last name are joined by single spaces even when the middle one is
        // missing, so "Ada" and "Obi" stand two spaces apart. A missing last name becomes "Unknown
        // Member".
        QCOMPARE(cellLabel(p->table(), 0, 1), QStringLiteral("Ada  Obi"));
        QCOMPARE(cellLabel(p->table(), 1, 1), QStringLiteral("Bo K Unknown Member"));
        // Ada's report wins over the roster: Present becomes Absent and "Weird" becomes High. The
        // two keys the report lacks become "Good" and an empty remark.
        QCOMPARE(rowMarks(p, 0), QStringList({"Absent", "High", "Good", ""}));
        // Bo has no report, yet the list of reports is not empty, so his roster remark "Late"
        // gives way to the empty default. With an empty list the remark stays, as the next test
        // shows.
        QCOMPARE(rowMarks(p, 1), QStringList({"Absent", "Medium", "Good", ""}));
        // The date is written with English month names whatever the locale of the machine that
        // runs the test.
        QCOMPARE(p->dateField()->text(), QLocale(QLocale::English).toString(QDate::currentDate(), "MMMM dd, yyyy"));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Form Teacher Workspace Menu"));
        const QStringList unnamed = testenv::unnamedControls(p);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // No saved reports: the roster's own values; a level none of the three shows "Medium".
    void registerWithoutSavedReports()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        QCOMPARE(rowMarks(p, 0), QStringList({"Present", "Medium", "Good", ""}));
        // A checked chip means Present, an unchecked one Absent; clicking it switches between the
        // two.
        QVERIFY(qobject_cast<ColorPill*>(p->table()->cellWidget(0, 2))->isChecked());
        // An empty report list leaves the roster's values in place, so "Late" survives here.
        // Attendance and engagement, which the roster lacks for Bo, still take their defaults.
        QCOMPARE(rowMarks(p, 1), QStringList({"Absent", "Medium", "Good", "Late"}));
    }

    // A mark saves once after the last change; one field per request; the save carries the
    // class and the day noted at the change, even when another day is chosen meanwhile.
    void marksSaveThemselves()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        // This empties the record of requests but leaves the registered replies working: the saves
        // below are still answered with "Saved!".
        backend.clear();
        testenv::ToastWatch toasts;
        auto* remark = qobject_cast<QLineEdit*>(p->table()->cellWidget(1, 5));
        remark->setFocus();
        // Four key strokes are four changes of one field. They must end in a single save with the
        // whole text, "Late" plus " now", because each stroke replaces the waiting value and
        // begins the pause again.
        QTest::keyClicks(remark, QStringLiteral(" now"));
        click(qobject_cast<ColorPill*>(p->table()->cellWidget(0, 2)));
        QCOMPARE(rowMarks(p, 0)[0], QStringLiteral("Absent"));
        // One save for Bo's remark and one for Ada's attendance. Changes of different fields or
        // students are not folded into each other.
        QTRY_COMPARE(backend.count("POST", kSave), 2);
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Saved!")), qPrintable(toasts.describe()));
        QList<RecordedRequest> saves = backend.requestsTo("POST", kSave);
        QStringList bodies;
        for (const RecordedRequest& r : saves) {
            bodies << QString::fromUtf8(r.body);
            QCOMPARE(testenv::apiHeaderNames(r), QList<QByteArray>({"Authorization", "Content-Type"}));
        }
        // The two saves may arrive in either order, so the bodies are sorted before they are
        // compared; the one for student 11 then comes first.
        bodies.sort();
        const QString day = today();
        // The bodies are compared as text, which fixes the order of the keys and their types too:
        // school_id goes out as a number, while student_id and class_id go out as text, even
        // though the roster gave 11 and 6 as numbers.
        QCOMPARE(bodies, QStringList({"{\"school_id\":3,\"student_id\":\"11\",\"class_id\":\"6\",\"date\":\"" + day +
                                          "\",\"field\":\"attendance\",\"value\":\"Absent\"}",
                                      "{\"school_id\":3,\"student_id\":\"12\",\"class_id\":\"6\",\"date\":\"" + day +
                                          "\",\"field\":\"comments\",\"value\":\"Late now\"}"}));

        // a change, then another day with the same change: two saves, each with its own day
        backend.clear();
        QComboBox* engagement = qobject_cast<QComboBox*>(p->table()->cellWidget(0, 3));
        testenv::choose(engagement, QStringLiteral("Low"));
        // A past day that can't be today: from 4 March 2025 on it is 3 March, and on or before 3
        // March it is 4 March. With equal days the two changes would be the same entry and a
        // single save would go out.
        const QDate other = QDate::currentDate() > QDate(2025, 3, 3) ? QDate(2025, 3, 3) : QDate(2025, 3, 4);
        p->dateField()->setMoment(QDateTime(other, QTime(0, 0)));
        // Called directly so that student, field and value equal those of the change still waiting
        // and the day alone differs. The date was moved within the pause of 150 ms, so the first
        // change must have noted its day when it was made, and the second must not replace it.
        p->triggerFieldAutoSave(QStringLiteral("engagement"), QStringLiteral("11"), QStringLiteral("Low"));
        QTRY_COMPARE(backend.count("POST", kSave), 2);
        QStringList days;
        for (const RecordedRequest& r : backend.requestsTo("POST", kSave))
            days << json::string(*json::parse(r.body), "date");
        days.sort();
        QStringList expected{day, other.toString("yyyy-MM-dd")};
        expected.sort();
        QCOMPARE(days, expected);
    }

    // A good status with a JSON body is a success even without a message. An error status shows
    // the body's message, or a fixed text if the body can't be read. A good status without JSON is
    // treated like a dropped connection, since nothing confirms that the mark was stored.
    void saveOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        QTest::newRow("ok without message") << FakeReply::json(Json::object()) << "Metrics sync successful." << false;
        QTest::newRow("refused") << FakeReply::json({{"message", "Locked day"}}, 403) << "Locked day" << true;
        QTest::newRow("refused, no message") << FakeReply::text("<html>", 500) << "Auto-save parameters sync issue." << true;
        QTest::newRow("not JSON") << FakeReply::text("ok") << "Network pipe drop. Unable to sync metrics." << true;
        QTest::newRow("dropped") << FakeReply::closed() << "Network pipe drop. Unable to sync metrics." << true;
    }
    void saveOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        // Replaced after the page has loaded, so the outcome under test touches the save and not
        // the reads of opening.
        backend.on("POST", kSave, reply);
        testenv::ToastWatch toasts;
        testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(1, 4)), QStringLiteral("Excellent"));
        QTRY_VERIFY2(toasts.saw(toast), qPrintable(toasts.describe()));
        QCOMPARE(toasts.colorOf(toast) == toastErrorColor(), error);
        // The chosen mark stays on screen whatever the outcome; a failed save doesn't put the old
        // value back.
        QCOMPARE(rowMarks(p, 1)[2], QStringLiteral("Excellent"));
    }

    // Closing the page sends what still waits at once; logout sends it and waits.
    void waitingMarksAreSent()
    {
        {
            testenv::PageHarness w;
            auto* p = openRegister(w, roster(students()), reports(Json::array()));
            QVERIFY(p);
            // The page is already open, so this also shows that the delay is read at the time of
            // the change. With a minute's pause, a save that arrives within the default wait of
            // QTRY_COMPARE must come from closing the page and not from the timer.
            config().attendanceSaveDelayMs = 60000;
            backend.clear();
            testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(0, 3)), QStringLiteral("High"));
            QCOMPARE(p->pendingSaves(), 1);
            QVERIFY(PendingWrites::any());
            // Popping the page ends the life of its timers, so the waiting mark has to be sent
            // here, and the pending write must outlast the page until the reply is in.
            QVERIFY(w.nav->pop());
            QTRY_COMPARE(backend.count("POST", kSave), 1);
            QVERIFY(backend.requestsTo("POST", kSave)[0].body.contains("\"field\":\"engagement\",\"value\":\"High\""));
            QTRY_VERIFY(!PendingWrites::any()); // once its reply is in
        }
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        backend.clear();
        backend.on("POST", kSave, FakeReply::delayed(FakeReply::json({{"message", "Saved!"}}), 200));
        testenv::ToastWatch toasts;
        testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(1, 3)), QStringLiteral("Low"));
        // The delay is still 60000 from the block above, so the save can only come from the flush.
        // The reply takes 200 ms, and the wait lasts until it has arrived; the count and the empty
        // queue can therefore be checked at once.
        testenv::await(PendingWrites::flushAll());
        QCOMPARE(backend.count("POST", kSave), 1);
        QCOMPARE(p->pendingSaves(), 0);
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Saved!")), qPrintable(toasts.describe()));
    }

    // A second change of one student's field while its first save waits for its reply goes
    // out after that reply (on connections of their own the older value could be stored
    // last); another student's save is not held.
    void aFieldsSavesGoOutInTurn()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        backend.clear();
        // The first save's reply is held until the other student's save has gone out.
        config().idleTimeoutMs = 30000;
        // The counter is shared because the handler is stored by the fake backend and may be
        // copied; the copies must go on from one count. The first save gets the held reply, later
        // ones are answered straight away.
        auto answered = std::make_shared<int>(0);
        backend.on("POST", kSave, [answered](const RecordedRequest&) {
            const FakeReply ok = FakeReply::json({{"message", "Saved!"}});
            return (*answered)++ == 0 ? FakeReply::held(ok, QStringLiteral("first")) : ok;
        });
        // Lists the values sent for one student in the order they arrived. It reads the record
        // anew at each call, so it can be polled by the QTRY macros.
        const auto savesOf = [this](const char* studentId) {
            QStringList values;
            for (const RecordedRequest& r : backend.requestsTo("POST", kSave))
                if (json::string(*json::parse(r.body), "student_id") == QLatin1String(studentId))
                    values << json::string(*json::parse(r.body), "value");
            return values;
        };
        testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(0, 3)), QStringLiteral("Low"));
        // The first save must be on its way before the next change. Within the pause, "High" would
        // simply replace "Low" and one save would go out, leaving nothing to hold back.
        QTRY_COMPARE(savesOf("11").size(), 1);
        testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(0, 3)), QStringLiteral("High"));
        testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(1, 3)), QStringLiteral("Low")); // its timer ends later
        QTRY_COMPARE(savesOf("12").size(), 1);
        // Bo's change came after Ada's second one, so once his save is out her pause is over as
        // well. That "High" is still missing therefore shows it waits for the reply and not for
        // its timer.
        QCOMPARE(savesOf("11"), QStringList{"Low"});
        backend.release(QStringLiteral("first"));
        QTRY_COMPARE_WITH_TIMEOUT(savesOf("11"), (QStringList{"Low", "High"}), 30000);
        // Longer than the save's pause of 150 ms, so a surplus save would show up in the count.
        // The three expected are "Low" and "High" for student 11 and "Low" for student 12.
        QTest::qWait(200);
        QCOMPARE(backend.count("POST", kSave), 3);
    }

    // A change whose save has not been answered stays on screen through a read of the same
    // day (Sync): the roster and the saved reports still hold the value before it.
    void syncKeepsUnsavedChanges()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        config().attendanceSaveDelayMs = 60000;
        click(qobject_cast<ColorPill*>(p->table()->cellWidget(0, 2))); // Ada: Present to Absent
        auto* remark = qobject_cast<QLineEdit*>(p->table()->cellWidget(1, 5));
        QTest::keyClicks(remark, QStringLiteral(" again"));
        // Two entries, one per student and field; the six key strokes of the remark count once.
        QCOMPARE(p->pendingSaves(), 2);
        backend.clear();
        click(p->syncButton());
        QVERIFY(backend.waitForRequest("GET", kRoster));
        QTRY_VERIFY(backend.count("GET", QStringLiteral("/api/getDailyReportByDate/") + today() + "/6") == 1);
        QTRY_VERIFY(!p->isTableLoading());
        QTest::qWait(100); // the saved reports merged
        // The replies to the Sync still say "Present" and "Late", and the report list is empty.
        // What is shown can therefore only come from the changes laid over the rows after the
        // read.
        QCOMPARE(rowMarks(p, 0)[0], QStringLiteral("Absent"));
        QCOMPARE(rowMarks(p, 1)[3], QStringLiteral("Late again"));
        testenv::await(PendingWrites::flushAll());
        QStringList sent;
        for (const RecordedRequest& r : backend.requestsTo("POST", kSave))
            sent << json::string(*r.jsonBody(), "value");
        sent.sort();
        QCOMPARE(sent, (QStringList{"Absent", "Late again"}));

        // Answered, the backend's values show again on the next read.
        backend.clear();
        // The fake roster doesn't store what was saved, so it still says "Present". Seeing that
        // value return shows that the page forgets a kept change once its save is answered, and
        // doesn't cover later reads with it.
        click(p->syncButton());
        QVERIFY(backend.waitForRequest("GET", kRoster));
        QTRY_VERIFY(!p->isTableLoading());
        QTest::qWait(100);
        QCOMPARE(rowMarks(p, 0)[0], QStringLiteral("Present"));
    }

    // A save on its way holds the logout and the window's close until its reply is in, also
    // once its page has closed.
    void savesOnTheirWayAreWaitedFor()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        backend.clear();
        config().idleTimeoutMs = 30000;
        backend.on("POST", kSave, FakeReply::held(FakeReply::json({{"message", "Saved!"}}), QStringLiteral("save")));
        testenv::choose(qobject_cast<QComboBox*>(p->table()->cellWidget(0, 3)), QStringLiteral("Low"));
        QTRY_COMPARE(backend.count("POST", kSave), 1);
        // The two checks differ here: the page's count covers changes that wait for their pause,
        // while PendingWrites also covers a save that is sent but not answered. Logout has to ask
        // the second, or it would leave with a save open.
        QCOMPARE(p->pendingSaves(), 0);
        QVERIFY(PendingWrites::any());
        QVERIFY(w.nav->pop());
        QVERIFY(PendingWrites::any());
        // The release must come before the wait, since the wait ends with the reply and a reply
        // still held would block it.
        backend.release(QStringLiteral("save")); // the reply is taken in while the wait below runs
        testenv::await(PendingWrites::flushAll());
        QVERIFY(!PendingWrites::any());
        // Neither closing the page nor the flush may send again what is already on its way.
        QCOMPARE(backend.count("POST", kSave), 1);
    }

    // A day whose roster cannot be read leaves the rows of the day shown, and the date goes
    // back to that day: the field and every save name it. A refusal empties the rows and the
    // new day stands.
    void failedReadKeepsTheRowsDay_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("rowsKept");
        QTest::newRow("dropped") << FakeReply::closed() << true;
        QTest::newRow("not JSON") << FakeReply::text("<html>") << true;
        QTest::newRow("refused") << FakeReply::json({{"message", "Not your class"}}, 403) << false;
    }
    void failedReadKeepsTheRowsDay()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, rowsKept);
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        const QDate shown = QDate::currentDate();
        // Another fixed day is taken if today happens to be 2 June 2025; picking the day already
        // shown would start no read.
        const QDate picked = shown == QDate(2025, 6, 2) ? QDate(2025, 6, 3) : QDate(2025, 6, 2);
        backend.on("GET", kRoster, reply);
        testenv::ToastWatch toasts;
        // The day is picked through the dialog because accepting it starts the read. setMoment,
        // used in other tests, moves the date alone and needs a fetchList after it.
        p->dateField()->click();
        auto* picker = testenv::topDialog<DatePickerDialog>(p);
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(picked);
        click(picker->okButton());
        QTRY_VERIFY(!toasts.shown().isEmpty());
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->rows().size(), rowsKept ? size_t(2) : size_t(0));
        const QDate stands = rowsKept ? shown : picked;
        QCOMPARE(p->dateField()->date(), stands);
        QCOMPARE(p->dateField()->text(), QLocale(QLocale::English).toString(stands, "MMMM dd, yyyy"));
        if (!rowsKept)
            return;
        backend.clear();
        click(qobject_cast<ColorPill*>(p->table()->cellWidget(1, 2)));
        QTRY_COMPARE(backend.count("POST", kSave), 1);
        // The kept rows belong to the day shown before, so a mark made on them now must carry that
        // day and not the one whose read failed.
        QCOMPARE(json::string(*backend.requestsTo("POST", kSave)[0].jsonBody(), "date"), stands.toString("yyyy-MM-dd"));
    }

    // An empty roster: no class, no saved-report read, a change is refused by toast.
    void registerWithoutStudents()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(Json::array(), 1), reports(Json::array()));
        QVERIFY(p);
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Roster Hub: No Students Assigned"));
        // The class comes from the students, so an empty roster leaves no class to build the
        // report path with, and the roster read is the single request.
        QCOMPARE(pageRequests(backend).size(), 1);
        QVERIFY(testenv::hasText(p, QStringLiteral("No matching records returned for this form class registry query segment.")));
        // With no rows there is no widget to change, so the method is called directly. It must
        // refuse before queueing anything: a save without a class could not be addressed.
        p->triggerFieldAutoSave(QStringLiteral("attendance"), QStringLiteral("11"), QStringLiteral("Present"));
        QCOMPARE(testenv::toastText(p), QStringLiteral("Cannot auto-save. Workspace class validation reference missing."));
        QCOMPARE(p->pendingSaves(), 0);
    }

    // A refused roster empties the rows under "Access Denied" with the pager on the page
    // asked for; a reply without "stats" keeps everything and says so.
    void registerRosterFailures()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        backend.on("GET", kRoster, FakeReply::json({{"message", "Not your class"}}, 403));
        testenv::ToastWatch toasts;
        p->fetchList(2);
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Not your class")), qPrintable(toasts.describe()));
        QTRY_VERIFY(!p->isTableLoading());
        QVERIFY(p->rows().empty());
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Roster Hub: Access Denied"));
        QCOMPARE(p->currentPage(), 2);
        // The refusal empties the rows but leaves the counters of the last good read.
        QCOMPARE(p->tileValues()[0], QStringLiteral("30 Students"));

        backend.on("GET", kRoster, FakeReply::json(roster(students())));
        // Brings back two rows on page 1, so that the next failure has something to keep and a
        // page to return to.
        p->fetchList(1);
        QTRY_COMPARE(p->rows().size(), size_t(2));
        testenv::takeToast(p);
        toasts.clear();
        // The student list is empty on purpose. If the reply were applied in part, before the
        // missing "stats" is noticed, the table would drop to no rows instead of keeping its two.
        Json noStats = roster(Json::array());
        noStats.erase("stats");
        backend.on("GET", kRoster, FakeReply::json(noStats));
        p->fetchList(2);
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Error establishing network query data-stream pipeline.")),
                     qPrintable(toasts.describe()));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->rows().size(), size_t(2));
        QCOMPARE(p->currentPage(), 1);
    }

    // A newer roster read drops the merge of the older one: one day's marks never land on
    // another day's rows. Picking the same day twice reads once.
    void newerReadDropsMerge()
    {
        testenv::PageHarness w;
        auto* p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        backend.clear();
        const QDate first(2025, 5, 5);
        const QDate second(2025, 5, 6);
        // The older day's reports come 400 ms late and the newer day's at once, so the replies
        // arrive in the reverse of the order asked. Without the drop, "Low" would overwrite "High"
        // at the end.
        backend.on("GET", reportsPath(first.toString("yyyy-MM-dd")),
                   FakeReply::delayed(FakeReply::json(reports(Json::array({{{"student_id", "11"}, {"engagement", "Low"}}}))), 400));
        backend.on("GET", reportsPath(second.toString("yyyy-MM-dd")),
                   FakeReply::json(reports(Json::array({{{"student_id", "11"}, {"engagement", "High"}}}))));
        p->dateField()->setMoment(QDateTime(first, QTime(0, 0)));
        p->fetchList(1);
        // The first day's report request must be out before the second read begins. Otherwise the
        // older read could end at its roster and there would be no late merge to drop.
        QTRY_COMPARE(backend.requestsTo("GET", reportsPath(first.toString("yyyy-MM-dd"))).size(), 1);
        p->dateField()->setMoment(QDateTime(second, QTime(0, 0)));
        p->fetchList(1);
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(rowMarks(p, 0)[1], QStringLiteral("High"));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(rowMarks(p, 0)[1], QStringLiteral("High"));

        // the date field: a picked day reads once; the same day again reads nothing
        backend.clear();
        p->dateField()->click();
        auto* picker = testenv::topDialog<DatePickerDialog>(p);
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2025, 6, 2));
        click(picker->okButton());
        QTRY_COMPARE(backend.count("GET", kRoster), 1);
        QVERIFY(backend.requestsTo("GET", kRoster)[0].rawQuery.endsWith("date=2025-06-02"));
        QTRY_VERIFY(!p->isTableLoading());
        p->dateField()->click();
        picker = testenv::topDialog<DatePickerDialog>(p);
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2025, 6, 2));
        // The dialog opened on the day already chosen and is accepted unchanged, so the count must
        // stay at one read.
        click(picker->okButton());
        QTest::qWait(100);
        QCOMPARE(backend.count("GET", kRoster), 1);

        // reset: today, no search, page 1
        p->searchField()->setText(QStringLiteral("  ada "));
        click(p->resetButton());
        // The record was last emptied before the first pick, so two reads mean one for that pick
        // and one for the reset. The query checked next has no search term, although the field
        // held "  ada " just before.
        QTRY_COMPARE(backend.count("GET", kRoster), 2);
        QCOMPARE(backend.requestsTo("GET", kRoster)[1].rawQuery,
                 ("school_id=3&staff_id=7&page=1&per_page=15&date=" + today()).toUtf8());
        QTRY_VERIFY(!p->isTableLoading());
    }

    // Both tables, narrower than their columns, follow a sideways drag of the mouse; a drag
    // that starts on a row's attendance chip changes no mark and saves nothing.
    void tablesFollowADrag_data()
    {
        QTest::addColumn<bool>("monitor");
        QTest::newRow("register") << false;
        QTest::newRow("monitor") << true;
    }
    void tablesFollowADrag()
    {
        QFETCH(bool, monitor);
        testenv::PageHarness w;
        w.host.resize(900, 900);
        // Both pages share this base class, which offers the table and the loading state the rest
        // of the test needs.
        WorkspaceListPage* p = nullptr;
        if (monitor)
            p = openMonitor(w, {{"status", "success"}, {"students", Json::array({{{"first_name", "Ada"}, {"attendance", "Present"}}})},
                                {"stats", {{"total", 1}, {"active", 1}, {"inactive", 0}}}, {"pagination", Json::object()}});
        else
            p = openRegister(w, roster(students()), reports(Json::array()));
        QVERIFY(p);
        QTableWidget* table = p->table()->table();
        p->table()->setMinimumTableWidth(1600); // wider than the window: the table must scroll
        // The drag is 150 pixels long, so the scroll bar needs at least that much room; with less,
        // its value would stop short and the comparison would fail.
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() >= 150);
        QTRY_VERIFY(qobject_cast<ColorPill*>(p->table()->cellWidget(0, 2)));
        auto* chip = qobject_cast<ColorPill*>(p->table()->cellWidget(0, 2));
        const bool checked = chip->isChecked();
        table->horizontalScrollBar()->setValue(0);
        // The press lands on the middle of the chip but is sent through the table's viewport.
        // Dragging 150 to the left moves the content along, so the scroll bar goes from 0 to 150.
        testenv::drag(table->viewport(), chip->geometry().center(), QPoint(-150, 0));
        QCOMPARE(table->horizontalScrollBar()->value(), 150);
        QCOMPARE(chip->isChecked(), checked);
        QVERIFY(backend.waitForQuiet(400)); // longer than the save's pause
        QCOMPARE(backend.requestsTo("POST", kSave).size(), 0);
    }

    // The monitor: class list then the roster of all classes; chips, texts, remarks.
    void monitorLoads()
    {
        testenv::PageHarness w;
        // Three cases for chip and remark. " PRESENT " must be read without regard to spaces and
        // case, "Late" and a missing mark both count as ABSENT. The remark of 600 characters needs
        // the viewer, while an empty one shows a placeholder and has no button.
        Json rows = Json::array({{{"first_name", "Ada"}, {"last_name", "Obi"}, {"attendance", " PRESENT "}, {"engagement", "Weird"},
                                  {"comments", std::string(600, 'r')}},
                                 {{"first_name", "Bo"}, {"attendance", "Late"}, {"comments", ""}},
                                 {{"first_name", "Cy"}}});
        auto* p = openMonitor(w, {{"status", "success"}, {"students", rows},
                                  {"stats", {{"total", 3}, {"active", 1}, {"inactive", 2}}}, {"pagination", Json::object()}});
        QVERIFY(p);
        QList<RecordedRequest> reads = pageRequests(backend);
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads[0].path, kClasses);
        QCOMPARE(reads[0].rawQuery, QByteArray("school_id=3&admin_id=7"));
        // With no class chosen the filter's own text goes out as class_id, encoded as
        // All%20Classes; the parameter is not left out.
        QCOMPARE(reads[1].rawQuery,
                 ("school_id=3&admin_id=7&page=1&per_page=15&date=" + today() + "&class_id=All%20Classes").toUtf8());
        for (const RecordedRequest& r : reads)
            QCOMPARE(testenv::apiHeaderNames(r), QList<QByteArray>({"Authorization", "Content-Type"}));
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Attendance Matrix: All Classes Monitoring"));
        QCOMPARE(p->tileValues(), QStringList({"3 Students", "1 Present", "2 Absent"}));
        // The reply's pagination object is empty, so the page count falls back to 1.
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 1 data slots"));
        RegistryTable* t = p->table();
        QStringList chips;
        for (int r = 0; r < 3; ++r)
            chips << qobject_cast<ColorPill*>(t->cellWidget(r, 2))->text();
        QCOMPARE(chips, QStringList({"PRESENT", "ABSENT", "ABSENT"}));
        // The monitor shows an unknown engagement as it came, unlike the register, whose choice
        // box turns the same "Weird" into Medium. Missing values take the default in both.
        QCOMPARE(testenv::columnTexts(t, 3), QStringList({"Weird", "Medium", "Medium"}));
        QCOMPARE(testenv::columnTexts(t, 4), QStringList({"Good", "Good", "Good"}));
        QCOMPARE(t->cellText(1, 1), QStringLiteral("Bo  Unknown Member"));
        QVERIFY(testenv::hasText(t->cellWidget(1, 5), QStringLiteral("No annotations entered.")));
        QVERIFY(!testenv::findNamed<QToolButton>(t->cellWidget(1, 5), QStringLiteral("View Comprehensive Annotation Entry")));
        QStringList classes;
        for (int i = 0; i < p->classChoice()->count(); ++i)
            classes << p->classChoice()->itemText(i);
        QCOMPARE(classes, QStringList({"All Classes", "JSS 1", "Class Node"}));

        click(testenv::findNamed<QToolButton>(t->cellWidget(0, 5), QStringLiteral("View Comprehensive Annotation Entry")));
        ModalDialog* d = ModalDialog::topDialog(p);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Ada  Obi"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("RemarkFullText"))->text(), QString(600, 'r'));
        QVERIFY(testenv::hasText(d, QStringLiteral("DAILY OBSERVATION REMARKS / NOTE ENTRIES")));
        click(d->button(QStringLiteral("Dismiss Viewer")));
        QTRY_VERIFY(!ModalDialog::topDialog(p));
        const QStringList unnamed = testenv::unnamedControls(p);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // The class filter and its scope name, a refusal ("Access Denied"), a reply whose
    // "total_pages" is no number, the refresh's toast, reset.
    // A read that fails keeps the rows of their own day and class, and the date field and
    // the class filter go back to name them.
    void monitorFailedReadKeepsItsFilters_data()
    {
        QTest::addColumn<bool>("pickDate");
        QTest::newRow("a day picked") << true;
        QTest::newRow("a class chosen") << false;
    }
    void monitorFailedReadKeepsItsFilters()
    {
        QFETCH(bool, pickDate);
        testenv::PageHarness w;
        // An empty "stats" object is accepted here, so a good reply needs the key but not its
        // counters.
        const Json good = {{"status", "success"}, {"students", Json::array({{{"first_name", "A"}}})},
                           {"stats", Json::object()}, {"pagination", {{"total_pages", 1}}}};
        auto* p = openMonitor(w, good);
        QVERIFY(p);
        const QDate shown = p->dateField()->date();
        // Only the roster fails; the class list read at opening stays as it was, so the filter
        // still has its entries to go back to.
        backend.on("GET", kAdminRoster, FakeReply::closed());
        testenv::ToastWatch toasts;
        if (pickDate) {
            p->dateField()->click();
            auto* picker = testenv::topDialog<DatePickerDialog>(p);
            QVERIFY(picker);
            picker->calendar()->setSelectedDate(shown == QDate(2025, 6, 2) ? QDate(2025, 6, 3) : QDate(2025, 6, 2));
            click(picker->okButton());
        } else {
            testenv::choose(p->classChoice(), QStringLiteral("JSS 1"));
        }
        QTRY_VERIFY(!toasts.shown().isEmpty());
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->rows().size(), size_t(1));
        QCOMPARE(p->dateField()->date(), shown);
        // Both filters are checked in both cases, since the kept row must agree with day and class
        // together, whichever of them was changed.
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("All Classes"));
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Attendance Matrix: All Classes Monitoring"));
    }

    void monitorFilters()
    {
        testenv::PageHarness w;
        const Json good = {{"status", "success"}, {"students", Json::array({{{"first_name", "A"}}})},
                           {"stats", Json::object()}, {"pagination", {{"total_pages", 3}}}};
        auto* p = openMonitor(w, good);
        QVERIFY(p);
        backend.clear();
        testenv::choose(p->classChoice(), QStringLiteral("JSS 1"));
        QTRY_VERIFY(!p->isTableLoading());
        // The filter sends the id behind the chosen name: "JSS 1" goes out as 12.
        QVERIFY(backend.requestsTo("GET", kAdminRoster).last().rawQuery.endsWith("&class_id=12"));
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Attendance Matrix: JSS 1"));

        // Here the body's "status" makes the refusal, with no error code given for the reply. It
        // has the same effect as a refusal by code in the register: rows emptied, "Access Denied"
        // in the title, and the pager on the page asked for.
        backend.on("GET", kAdminRoster, FakeReply::json({{"status", "error"}, {"message", "Outside your scope"}}));
        testenv::ToastWatch toasts;
        p->fetchList(3);
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Outside your scope")), qPrintable(toasts.describe()));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->headerCard()->title(), QStringLiteral("Attendance Matrix: Access Denied"));
        QVERIFY(p->rows().empty());
        QCOMPARE(p->currentPage(), 3);

        backend.on("GET", kAdminRoster, FakeReply::json(good));
        p->fetchList(1);
        QTRY_COMPARE(p->rows().size(), size_t(1));
        Json badPages = good;
        // The text "3" in place of the number 3 makes the whole reply unusable, and the row of the
        // read before it stays. The counters are more lenient: the register takes "30" as 30.
        badPages["pagination"]["total_pages"] = "3";
        backend.on("GET", kAdminRoster, FakeReply::json(badPages));
        testenv::takeToast(p);
        toasts.clear();
        p->fetchList(2);
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Error establishing network query data-stream pipeline.")),
                     qPrintable(toasts.describe()));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->rows().size(), size_t(1));

        // refresh: the toast only when both reads succeed
        const QString synchronized = QStringLiteral("Attendance registries synchronized successfully.");
        const QString failed = QStringLiteral("Roster sync verification failure");
        testenv::takeToast(p);
        toasts.clear();
        backend.on("GET", kAdminRoster, FakeReply::json(good));
        click(p->refreshButton());
        QTRY_VERIFY2(toasts.saw(synchronized), qPrintable(toasts.describe()));
        testenv::takeToast(p);
        toasts.clear();
        // The class list still succeeds and the roster alone fails, which must be enough to hold
        // back the success toast.
        backend.on("GET", kAdminRoster, FakeReply::json({{"status", "error"}}, 500));
        click(p->refreshButton());
        QTRY_VERIFY2(toasts.saw(failed), qPrintable(toasts.describe()));
        // The refresh ends with its read: no success follows the failure.
        QTRY_VERIFY(!p->isTableLoading());
        QVERIFY2(!toasts.saw(synchronized), qPrintable(toasts.describe()));
        QCOMPARE(toasts.texts().last(), failed);

        // a class the list lacks: "Filtered View"; reset: all classes, today, no search
        backend.on("GET", kAdminRoster, FakeReply::json(good));
        // The filter is still set to class 12 from the start of the test, and the new list holds
        // just 99. The choice is kept though no name can be found for it, hence the neutral title.
        backend.on("GET", kClasses, FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 99}}})}}));
        click(p->refreshButton());
        QTRY_COMPARE(p->headerCard()->title(), QStringLiteral("Attendance Matrix: Filtered View"));
        p->searchField()->setText(QStringLiteral("obi"));
        // Search text and date are both moved away from their defaults first, so the query after
        // the reset shows that each was put back. The record is emptied last, so the single read
        // counted belongs to the reset.
        p->dateField()->setMoment(QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
        backend.clear();
        click(p->resetButton());
        QTRY_COMPARE(backend.count("GET", kAdminRoster), 1);
        QCOMPARE(backend.requestsTo("GET", kAdminRoster).first().rawQuery,
                 ("school_id=3&admin_id=7&page=1&per_page=15&date=" + today() + "&class_id=All%20Classes").toUtf8());
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("All Classes"));
    }
};

} // namespace tst_attendance

// The test class is declared in a source file and uses Q_OBJECT, so its moc output has to be
// included here, after the class is complete.
BRACKENLOFT_TEST_MAIN(tst_attendance, TestAttendance)
#include "tst_attendance.moc"
