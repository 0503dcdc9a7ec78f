// The class performance page: its two reads with their headers and time limit, the derived
// class figures (average, top subject, the two weakest), the bar chart's model, the class
// choice and Refresh, failures, and answers for a class no longer chosen.
#include "core/Config.h"
#include "core/Json.h"
#include "modules/admin/pages/student-performance/AdminClassPerformancePage.h"
#include "modules/admin/pages/student-performance/StudentPerformance.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/charts/BarChart.h"
#include "ui/frame/PageFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_classperformance {

using namespace brackenloft;
using namespace brackenloft::studentperformance;

namespace {

// Both paths serve twice: they script the backend's replies and they are what reads() filters on,
// so a wrong path here would leave the page unanswered and the request counts at zero.
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kPerformance = QStringLiteral("/api/getClassPerformance");
const QString kRoute = QStringLiteral("/admin-students-academic-insight");

// The ids mix numbers with a string ("14") on purpose: the page must take either form, since the
// tests expect 12 and 15 in query strings and "14" as the selected id. The order matters as well,
// because "JSS 1" standing first makes it the class the page opens on.
Json classes()
{
    return {{"status", "success"},
            {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, {{"class_id", "14"}, {"name", "JSS 2"}},
                                  {{"class_id", 15}, {"name", "SS 1"}}})}};
}

// Scores come as an integer, a string and a decimal, and all must read as numbers. They sum to 81
// + 62 + 55 + 62 = 260, so the average is 65.0. English and Physics tie at 62, which makes the
// second weakest subject depend on the reply order.
Json subjects()
{
    return {{"status", "success"},
            {"data", Json::array({{{"subject_name", "Mathematics"}, {"average_score", 81}},
                                  {{"subject_name", "English"}, {"average_score", "62"}},
                                  {{"subject_name", "Biology"}, {"average_score", 55}},
                                  {{"subject_name", "Physics"}, {"average_score", 62.0}}})}};
}

// Asks the axis for its text at each given position, so that the label function can be checked
// without painting the chart.
QStringList labelsAt(const charts::AxisTitles& axis, const QList<double>& at)
{
    QStringList out;
    for (double x : at)
        out << axis.label(x);
    return out;
}

// Builds a row directly, without going through JSON. A null name gives a row with no subject name,
// which differs from one whose name is empty.
SubjectPerformanceRow subject(const char* name, double score)
{
    return {name ? std::optional<QString>(name) : std::nullopt, score};
}

} // namespace

// The backend member comes from the base class; the page tests script its replies before opening
// the page, because opening already sends the first read. derivedFigures and rowReading call the
// plain functions and need no page.
class TestClassPerformance : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedAdmin(); }

    // The page's own reads, in arrival order (the frame's header reads apart).
    QList<RecordedRequest> reads() const
    {
        // Returns copies, so a caller that keeps references into the result must first store the
        // list in a variable, as opensOnTheFirstClass does with "sent".
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path == kClasses || r.path == kPerformance)
                out << r;
        return out;
    }

private Q_SLOTS:
    // The class list, then the first class's subjects: summary, advisory line and chart.
    void opensOnTheFirstClass()
    {
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminClassPerformancePage>(kRoute);
        QVERIFY(p);
        const QList<RecordedRequest> sent = reads();
        QCOMPARE(sent.size(), 2);
        const RecordedRequest& list = sent[0];
        QCOMPARE(list.path, kClasses);
        // The raw query is compared byte for byte, so the order of the parameters is fixed too,
        // not just their values.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(testenv::apiHeaderNames(list), QList<QByteArray>({"Authorization", "Content-Type"}));
        const RecordedRequest& read = sent[1];
        QCOMPARE(read.path, kPerformance);
        QCOMPARE(read.rawQuery, QByteArray("class_id=12&school_id=3"));
        // Unlike the class list, the subject read carries no Content-Type; the exact list of names
        // would catch one being added.
        QCOMPARE(testenv::apiHeaderNames(read), QList<QByteArray>({"Authorization"}));
        QCOMPARE(read.header("Authorization"), QByteArray("Bearer test-token"));

        const FrameState& s = p->frame()->state();
        QCOMPARE(s.pageTitle, QStringLiteral("Performance Analytics"));
        QCOMPARE(s.messageCount, 2);
        QCOMPARE(s.notificationCount, 4);
        QVERIFY(s.messageItems.isEmpty() && s.notificationItems.isEmpty());

        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
        // The banner names the two weakest subjects, lowest first: Biology with 55, then English
        // with 62. Physics has 62 too but comes later in the reply, so it is left out.
        QVERIFY(p->insightBanner()->isVisible());
        QCOMPARE(p->insightText()->text(),
                 QStringLiteral("Strategic Focus: Strengthening performance in Biology & English is recommended."));
        QCOMPARE(p->summaryValue("AVG SCORE"), QStringLiteral("65.0%"));
        // The summary shows the top subject in capitals, while the advisory line above keeps the
        // names as they were sent.
        QCOMPARE(p->summaryValue("TOP SUBJECT"), QStringLiteral("MATHEMATICS"));
        QCOMPARE(p->summaryValue("TOTAL SUBJECTS"), QStringLiteral("4"));

        // Compares widget pointers: the chart box must be showing the chart itself, not its
        // spinner or its empty text.
        QCOMPARE(p->chartBoxPage(), p->chart());
        const charts::BarChartModel& m = p->chart()->model();
        QCOMPARE(m.groups.size(), 4);
        QList<double> values;
        for (int i = 0; i < m.groups.size(); ++i) {
            // Each bar sits at its row's index, and the bottom axis relies on that to turn a
            // position back into a subject label.
            QCOMPARE(m.groups[i].x, double(i));
            QCOMPARE(m.groups[i].rods.size(), 1);
            const charts::BarRod& rod = m.groups[i].rods[0];
            values << rod.value;
            QCOMPARE(rod.color, QColor(0xFF6200EE));
            QCOMPARE(rod.width, 24.0);
            QCOMPARE(rod.topRadius, 4.0);
            QCOMPARE(rod.bottomRadius, 0.0);
            // The track runs to 100 behind each bar, the same figure as the top of the scale
            // below, so the unfilled part shows what is missing from full marks.
            QCOMPARE(*rod.trackTo, 100.0);
            QCOMPARE(rod.trackColor, QColor(0xFFF7F2FA));
        }
        // The bars keep the reply's order and are not sorted by score; the string "62" arrives as
        // the number 62.
        QCOMPARE(values, (QList<double>{81, 62, 55, 62}));
        // The scale is fixed at 100 and does not shrink to the best score, which is 81 here.
        QCOMPARE(*m.scale.maxY, 100.0);
        QVERIFY(m.grid.horizontal && !m.grid.vertical);
        QCOMPARE(m.grid.color, QColor(0xFFE0E0E0));
        QCOMPARE(m.left.reservedSize, 44.0);
        QCOMPARE(m.bottom.reservedSize, 36.0);
        QCOMPARE(labelsAt(m.left, {0, 20, 100}), QStringList({"0%", "20%", "100%"}));
        // Position 4 lies one past the last of four subjects and must give an empty label, so the
        // axis may ask beyond the data.
        QCOMPARE(labelsAt(m.bottom, {0, 1, 2, 3, 4}), QStringList({"MAT", "ENG", "BIO", "PHY", ""}));
        QVERIFY(m.bottom.bold);
        QVERIFY(!m.tooltip); // the kit's own
    }

    // Qt Test calls this before derivedFigures and then runs that slot once per row. The column
    // names must match the QFETCH names there exactly.
    void derivedFigures_data()
    {
        QTest::addColumn<QList<SubjectPerformanceRow>>("rows");
        QTest::addColumn<QString>("average");
        QTest::addColumn<int>("top");
        QTest::addColumn<QStringList>("weak");
        // With no rows the average must be 0.0 and not a division by zero, and -1 stands for no
        // top subject.
        QTest::newRow("none") << QList<SubjectPerformanceRow>{} << "0.0" << -1 << QStringList{};
        // A single subject is both the top one and the only weak one, so the weak list may hold
        // fewer than two names.
        QTest::newRow("one") << QList<SubjectPerformanceRow>{subject("Chemistry", 70)} << "70.0" << 0
                             << QStringList{"Chemistry"};
        // (50 + 40 + 40 + 90) / 4 = 55.0. B and C share the lowest score and come out in the order
        // they were given, ahead of A with 50.
        QTest::newRow("equal lows keep reply order")
            << QList<SubjectPerformanceRow>{subject("A", 50), subject("B", 40), subject("C", 40), subject("D", 90)}
            << "55.0" << 3 << QStringList{"B", "C"};
        // (90 + 90 + 0) / 3 = 60.0. A and B tie at the top and index 0 wins. C is weakest, and the
        // second weak place goes to A, since it comes before B; a top subject can therefore be a
        // weak one as well.
        QTest::newRow("equal highs: the earliest")
            << QList<SubjectPerformanceRow>{subject("A", 90), subject("B", 90), subject("C", 0)} << "60.0" << 0
            << QStringList{"C", "A"};
    }
    void derivedFigures()
    {
        QFETCH(QList<SubjectPerformanceRow>, rows);
        QFETCH(QString, average);
        QFETCH(int, top);
        QFETCH(QStringList, weak);
        // The average is compared after rounding to one decimal, as text, which avoids an exact
        // comparison of floating-point results.
        QCOMPARE(oneDecimal(averageOf(rows)), average);
        QCOMPARE(topSubjectIndex(rows), top);
        QCOMPARE(weakSubjects(rows), weak);
    }

    // A score that is missing or not a number counts as 0; labels are three capitals.
    void rowReading()
    {
        const QList<SubjectPerformanceRow> rows = SubjectPerformanceRow::listFrom(Json::array(
            {{{"subject_name", "PE"}, {"average_score", "78.50"}}, {{"subject_name", "Chemistry"}}, "junk",
             {{"subject_name", "Art"}, {"average_score", "high"}}, {{"average_score", Json::object()}}}));
        // Five entries give four rows: "junk" is not an object and is dropped, so Art moves up to
        // index 2 and the entry without a name to index 3.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].averageScore, 78.5);
        QCOMPARE(rows[1].averageScore, 0.0);
        QCOMPARE(rows[2].averageScore, 0.0);
        QCOMPARE(rows[3].averageScore, 0.0);
        // A name shorter than three letters is used whole.
        QCOMPARE(subjectLabel(rows[0].subjectName), QStringLiteral("PE"));
        QCOMPARE(subjectLabel(rows[1].subjectName), QStringLiteral("CHE"));
        // A row without a subject name gets an empty label, though the row itself is kept.
        QCOMPARE(subjectLabel(rows[3].subjectName), QString());
    }

    // A class choice empties the figures and reads that class; both refresh buttons read the
    // classes again and return to the first; the search field changes nothing.
    void classChoiceAndRefresh()
    {
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminClassPerformancePage>(kRoute);
        QVERIFY(p);
        QTRY_VERIFY(!p->isLoadingPerformance());
        backend.clear();
        // The 300 ms delay holds the page in its loading state long enough for the checks below to
        // see it before the answer arrives.
        backend.on("GET", kPerformance, FakeReply::delayed(FakeReply::json({{"status", "success"}, {"data", Json::array()}}), 300));
        testenv::choose(p->classChoice(), QStringLiteral("SS 1"));
        // Checked straight after the choice, without waiting: the old class's figures must go at
        // once, not when the new ones come.
        QVERIFY(p->performanceData().isEmpty());
        QVERIFY(!p->insightBanner()->isVisible());
        QVERIFY(!p->frame()->isLoadingOverlayVisible()); // the chart box's spinner only
        QVERIFY(p->isLoadingPerformance());
        QVERIFY(p->chartBoxPage() != p->chart() && p->chartBoxPage() != p->emptyChartText());
        QTRY_VERIFY(!p->isLoadingPerformance());
        // One read in total: choosing a class asks for its subjects but does not fetch the class
        // list again.
        QCOMPARE(reads().size(), 1);
        QCOMPARE(reads()[0].rawQuery, QByteArray("class_id=15&school_id=3"));
        QCOMPARE(p->chartBoxPage(), p->emptyChartText());
        QCOMPARE(p->emptyChartText()->text(), QStringLiteral("No performance records found for this class."));

        backend.clear();
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        QTest::keyClicks(p->searchField(), QStringLiteral("Math"));
        // Waits for the backend to stay quiet before counting, because a read started by the
        // typing could otherwise arrive after the check.
        QVERIFY(backend.waitForQuiet(200));
        QCOMPARE(reads().size(), 0);
        // The casts give both buttons their common base type, which the braced list needs to have
        // a single element type. The first round starts on "SS 1", so id 12 in its query shows the
        // return to the first class.
        for (QAbstractButton* refresh : {static_cast<QAbstractButton*>(p->toolbarRefreshButton()),
                                         static_cast<QAbstractButton*>(p->refreshButton())}) {
            // Clears the recorded requests so that each round counts from zero; the replies
            // scripted above must stay in force, as they are not set again here.
            backend.clear();
            testenv::click(refresh);
            // The subject read goes out only once the class list has been answered, so its arrival
            // shows that both steps of the reload ran.
            QTRY_VERIFY(!p->isLoading() && backend.count("GET", kPerformance) == 1);
            QTRY_VERIFY(!p->isLoadingPerformance());
            QCOMPARE(backend.requestsTo("GET", kPerformance)[0].rawQuery, QByteArray("class_id=12&school_id=3"));
            QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
            QCOMPARE(p->summaryValue("TOTAL SUBJECTS"), QStringLiteral("4"));
        }
    }

    // Unreadable or timed-out class lists fail the page with its message; refusals and a
    // list without classes only leave the chart box empty.
    void classListFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("timed out") << FakeReply::silence() << true;
        QTest::newRow("not JSON") << FakeReply::text("<html>oops</html>", 200) << true;
        // Set against "refused" below, this shows that the body decides and not the HTTP status:
        // unreadable text with 502 fails the page, while readable JSON with 403 does not.
        QTest::newRow("not JSON, refused") << FakeReply::text("<html>oops</html>", 502) << true;
        QTest::newRow("no connection") << FakeReply::closed() << true;
        // Valid JSON, but an array where an object is expected, so it counts as unreadable.
        QTest::newRow("a list at the top") << FakeReply::json(Json::array({classes()})) << true;
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}}, 403) << false;
        // The classes are present in the data, yet any status other than "success" means they are
        // not used.
        QTest::newRow("another status") << FakeReply::json({{"status", "failed"}, {"data", classes()["data"]}}) << false;
        QTest::newRow("without data") << FakeReply::json({{"status", "success"}}) << false;
    }
    void classListFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, overlay);
        // Only the silent list waits out a short limit: an answered one keeps the usual
        // limit, so that a stalled test process cannot turn its answer into a time-out.
        const int limit = config().classPerformanceTimeoutMs;
        if (reply.silent)
            config().classPerformanceTimeoutMs = 300;
        backend.on("GET", kClasses, reply);
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminClassPerformancePage>(kRoute);
        // Restored before the first check, because a failing QVERIFY returns from the slot and
        // would leave the short limit to later tests.
        config().classPerformanceTimeoutMs = limit;
        QVERIFY(p);
        // Without a class there is no id to ask for, so no subject read may go out.
        QCOMPARE(backend.count("GET", kPerformance), 0);
        QVERIFY(p->classChoice()->isVisibleTo(p));
        QCOMPARE(p->classChoice()->count(), 0);
        QCOMPARE(p->frame()->isErrorOverlayVisible(), overlay);
        QCOMPARE(p->errorMessage(), overlay ? QStringLiteral("Failed to load class metrics data clusters.") : QString());
        QCOMPARE(p->chartBoxPage(), p->emptyChartText());

        // "Retry" runs the full load again.
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        // Calls the retry callback held in the frame's state directly, which also works for the
        // rows that show no error overlay.
        p->frame()->state().onRetry();
        QTRY_VERIFY(!p->isLoading() && !p->isLoadingPerformance());
        QVERIFY(!p->frame()->isErrorOverlayVisible());
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
        QCOMPARE(p->summaryValue("TOTAL SUBJECTS"), QStringLiteral("4"));
    }

    // A refused subject read empties the figures; a failed one keeps what was shown.
    void subjectReadFailures()
    {
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminClassPerformancePage>(kRoute);
        QVERIFY(p);
        QTRY_COMPARE(p->performanceData().size(), 4);

        const int limit = config().classPerformanceTimeoutMs;
        config().classPerformanceTimeoutMs = 300;
        // Three ways to fail: no answer within the limit, a body that is not JSON, and a "success"
        // whose data is text instead of a list. Refresh stays on class 12 throughout, so the four
        // rows shown still belong to the chosen class.
        for (const FakeReply& failed : {FakeReply::silence(), FakeReply::text("nope", 500),
                                        FakeReply::json({{"status", "success"}, {"data", "many"}})}) {
            // Scripting the same path again replaces the earlier reply; the class list keeps
            // answering, so only the second step of the refresh fails.
            backend.on("GET", kPerformance, failed);
            testenv::click(p->toolbarRefreshButton());
            QTRY_VERIFY(!p->isLoading() && !p->isLoadingPerformance());
            QCOMPARE(p->performanceData().size(), 4); // kept
            QVERIFY(!p->frame()->isErrorOverlayVisible());
            QCOMPARE(p->chartBoxPage(), p->chart());
        }
        config().classPerformanceTimeoutMs = limit;
        // Another class's figures are not kept: Refresh goes back to the first class, and
        // when its read fails the figures of "SS 1" must not stand under "JSS 1".
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        testenv::choose(p->classChoice(), QStringLiteral("SS 1"));
        QTRY_VERIFY(!p->isLoadingPerformance() && p->performanceData().size() == 4);
        backend.on("GET", kPerformance, FakeReply::closed());
        testenv::click(p->toolbarRefreshButton());
        QTRY_VERIFY(!p->isLoading() && !p->isLoadingPerformance());
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
        QVERIFY(p->performanceData().isEmpty());
        QCOMPARE(p->chartBoxPage(), p->emptyChartText());

        // The refusal still carries all four rows, so the status must be judged before the data is
        // used.
        backend.on("GET", kPerformance, FakeReply::json({{"status", "error"}, {"data", subjects()["data"]}}));
        testenv::click(p->toolbarRefreshButton());
        QTRY_VERIFY(!p->isLoading() && !p->isLoadingPerformance());
        QVERIFY(p->performanceData().isEmpty());
        QCOMPARE(p->chartBoxPage(), p->emptyChartText());
        QVERIFY(!p->summaryRow()->isVisible());
    }

    // The subjects of a class chosen earlier, answering late, are dropped.
    void staleAnswersDropped()
    {
        config().idleTimeoutMs = 30000; // class 12's replies are held below
        backend.on("GET", kClasses, FakeReply::json(classes()));
        // Names each class's only subject after the class id, so the row on display tells which
        // class's answer was taken.
        backend.on("GET", kPerformance, [](const RecordedRequest& r) {
            const QString classId = r.queryValue(QStringLiteral("class_id")).value_or(QString());
            FakeReply reply = FakeReply::json(
                {{"status", "success"}, {"data", Json::array({{{"subject_name", json::toStd(classId)}, {"average_score", 50}}})}});
            // Class 12's is held until the newer class's has been shown.
            return classId == QLatin1String("12") ? FakeReply::held(reply, QStringLiteral("older")) : reply;
        });
        testenv::PageHarness w;
        // Uses open and not openLoaded, since class 12's held reply keeps the first load from
        // finishing.
        auto* p = w.open<AdminClassPerformancePage>(kRoute);
        QVERIFY(p);
        QTRY_COMPARE(backend.count("GET", kPerformance), 1); // class 12's, answering late
        QCOMPARE(p->classChoice()->count(), 3);
        testenv::choose(p->classChoice(), QStringLiteral("JSS 2"));
        // The second read must go out while the first is still unanswered; a pending read may not
        // block a new choice.
        QTRY_COMPARE(backend.count("GET", kPerformance), 2);
        QTRY_VERIFY(!p->isLoading());
        backend.release(QStringLiteral("older"));
        QVERIFY(testenv::readsAnswered()); // the older replies have come and gone
        QCOMPARE(p->selectedClassId(), std::optional<QString>("14"));
        QCOMPARE(p->performanceData().size(), 1);
        // Had the late answer been accepted, the name here would be "12".
        QCOMPARE(p->performanceData()[0].subjectName, std::optional<QString>("14"));
        QCOMPARE(p->summaryValue("TOP SUBJECT"), QStringLiteral("14"));
    }

    // Writes a picture of the loaded page when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        // Ordinary runs skip this slot; it checks no figures and only writes the picture.
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPerformance, FakeReply::json(subjects()));
        testenv::PageHarness w;
        // Sized before the page opens, so that the page is laid out for the picture's size from
        // the start.
        w.host.resize(1500, 1000);
        auto* p = w.openLoaded<AdminClassPerformancePage>(kRoute);
        QVERIFY(p);
        QTRY_VERIFY(!p->isLoadingPerformance());
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_classperformance

BRACKENLOFT_TEST_MAIN(tst_classperformance, TestClassPerformance)
#include "tst_classperformance.moc"
