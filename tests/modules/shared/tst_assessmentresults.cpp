// The results view of both kinds: the aggregation, the page and its "Report Preview".
#include "core/Config.h"
#include "core/net/Api.h"
#include "modules/shared/assessments/AssessmentResults.h"
#include "modules/shared/assessments/AssessmentResultsViewPage.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/documents/PdfPreview.h"
#include "ui/register/Registry.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_assessmentresults {

using namespace brackenloft;

namespace {

// Builds one answer row as the results endpoint would list it. The id and the correct flag are
// passed as Json so that a case can choose their type: 12 and "12", or 1, "1" and true, are
// different inputs to the aggregation.
Json answer(const Json& id, const Json& correct, const char* name = "Ada")
{
    Json row = {{"student_name", name}, {"class_name", "JSS 1"}, {"session", "2024-2025"}, {"term", "First Term"},
                {"is_correct", correct}};
    // A null id leaves the key out altogether, which is how a case gets a row without student_id.
    // A null correct flag is different: it stays in the row as an explicit null.
    if (!id.is_null())
        row["student_id"] = id;
    return row;
}

// Each summary as "key name class session/term correct/total score grade".
QStringList describe(const QList<StudentResultSummary>& rows)
{
    QStringList out;
    // The arg() calls fill the lowest markers still open, so their order must follow the format:
    // %1 first, then %2 to %5 together in one call, then the two counts, then %8 and %9.
    for (const StudentResultSummary& s : rows)
        out << QStringLiteral("%1 %2 %3 %4/%5 %6/%7 %8 %9")
                   .arg(s.studentKey)
                   .arg(s.studentName, s.className, s.session, s.term)
                   .arg(s.correctCount)
                   .arg(s.totalQuestions)
                   .arg(s.score, s.grade);
    return out;
}

// Five rows for two students, interleaved so that grouping can't rely on a student's rows being
// adjacent, and with ids as both number and text. Ada (12) has 1, "1" and 0, giving 2/3; Bayo (13)
// has 0 and "1", giving 1/2. The page and PDF checks rest on these totals, so changing a row
// changes 66.7 and 50.0 there too.
Json twoStudents()
{
    return Json::array({answer(12, 1, "Ada"), answer("12", "1", "Ada"), answer(13, 0, "Bayo"), answer(12, 0, "Ada"),
                        answer(13, "1", "Bayo")});
}

} // namespace

class TestAssessmentResults : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedTeacher(); }

    // Creates the page for a kind, 0 for examination and anything else for quiz, and pushes it on
    // the harness's navigation, so that later pages can be found through w.nav->currentPage().
    AssessmentResultsViewPage* open(testenv::PageHarness& w, int k, const QString& id, const QString& title)
    {
        // The cast gives both branches of the conditional a common type; two pointers to different
        // derived classes would not compile.
        AssessmentResultsViewPage* page = k ? static_cast<AssessmentResultsViewPage*>(new StaffQuizResultsViewPage(id, title))
                                            : new StaffExamResultsViewPage(id, title);
        w.nav->push(page);
        return page;
    }

    // Shared data rows for tests that run once per kind. The k values must match what open()
    // expects.
    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
    }

private Q_SLOTS:
    void scores_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("grade");
        QTest::newRow("2 of 3") << 2 << 3 << "66.7" << "B";
        QTest::newRow("7 of 10") << 7 << 10 << "70.0" << "A";
        QTest::newRow("1 of 2") << 1 << 2 << "50.0" << "C";
        QTest::newRow("2 of 5") << 2 << 5 << "40.0" << "D";
        QTest::newRow("1 of 3") << 1 << 3 << "33.3" << "F";
        // 5/16 is exactly 31.25, a true tie at one decimal. It must print 31.3, where rounding
        // half to even would give 31.2.
        QTest::newRow("half up") << 5 << 16 << "31.3" << "F";
        // 69.5 stays a B: the percentage is not rounded to a whole 70 before it is graded.
        QTest::newRow("just under a bound") << 139 << 200 << "69.5" << "B";
        // 5999/10000 is 59.99, which prints as 60.0 but still grades C. The grade therefore has to
        // come from the counts, not from the printed score.
        QTest::newRow("rounds up to a bound, grade stays") << 5999 << 10000 << "60.0" << "C";
        QTest::newRow("all") << 3 << 3 << "100.0" << "A";
        QTest::newRow("none right") << 0 << 4 << "0.0" << "F";
        // Zero questions must give 0.0 and F rather than a division by zero.
        QTest::newRow("no questions") << 0 << 0 << "0.0" << "F";
    }
    void scores()
    {
        QFETCH(int, correct);
        QFETCH(int, total);
        QFETCH(QString, score);
        QFETCH(QString, grade);
        QCOMPARE(resultScore(correct, total), score);
        QCOMPARE(resultGrade(correct, total), grade);
    }

    void aggregation_data()
    {
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QStringList>("summaries");
        QTest::newRow("alternating students, number and text ids")
            << twoStudents()
            << QStringList{"12 Ada JSS 1 2024-2025/First Term 2/3 66.7 B", "13 Bayo JSS 1 2024-2025/First Term 1/2 50.0 C"};
        // Only the integer 1 and the text "1" count as right. The booleans, "true", null and the
        // floating-point 1.0 all count as wrong but still add to the total, hence 2 of 7, or 28.6.
        QTest::newRow("what counts as right")
            << Json::array({answer(1, 1), answer(1, "1"), answer(1, true), answer(1, "true"), answer(1, 0), answer(1, nullptr),
                            answer(1, 1.0)})
            << QStringList{"1 Ada JSS 1 2024-2025/First Term 2/7 28.6 F"};
        // A missing id, text that is no number and an object all fall into one group under key 0.
        // The group keeps the name from its first row, so "Second" does not appear, and two right
        // out of three give 66.7.
        QTest::newRow("missing or unreadable ids share key 0; the first row names")
            << Json::array({answer(nullptr, 1, "First"), answer("x", 1, "Second"), answer(Json({{"a", 1}}), 0)})
            << QStringList{"0 First JSS 1 2024-2025/First Term 2/3 66.7 B"};
        // An empty object is still one question, answered wrongly, with placeholder texts for the
        // fields it lacks.
        QTest::newRow("defaults") << Json::array({Json::object()})
                                  << QStringList{"0 Unknown N/A N/A/N/A 0/1 0.0 F"};
        QTest::newRow("none") << Json::array() << QStringList();
        // A null value, as when the reply has no data, is an empty result and not an error; other
        // non-list values throw, as wrongShapesFail() checks.
        QTest::newRow("absent") << Json() << QStringList();
    }
    void aggregation()
    {
        QFETCH(Json, rows);
        QFETCH(QStringList, summaries);
        QCOMPARE(describe(summarizeResults(rows)), summaries);
    }

    void wrongShapesFail()
    {
        // Both levels are checked: a value that is not a list, and a list whose items are not
        // objects. Both must throw instead of yielding an empty result that would look like a
        // class without answers.
        QVERIFY_THROWS_EXCEPTION(BadReply, summarizeResults(Json("rows")));
        QVERIFY_THROWS_EXCEPTION(BadReply, summarizeResults(Json::array({1, 2})));
    }

    // The request, the table, and the report preview with its PDF in both formats.
    void loadsShowsAndExports_data() { addKinds(); }
    void loadsShowsAndExports()
    {
        QFETCH(int, k);
        const QString path = k ? QStringLiteral("/api/quiz-results/") : QStringLiteral("/api/exam-results/");
        // The delay keeps the reply back long enough for the loading state to be checked below.
        // The odd status value shows that the page loads by the data alone.
        backend.onPrefix("GET", path, FakeReply::delayed(FakeReply::json({{"status", "ignored"}, {"data", twoStudents()}}), 300));
        testenv::PageHarness w;
        // The slash in the id is deliberate: it must reach the server as %2F, one path segment, or
        // the request would address another path.
        auto* page = open(w, k, QStringLiteral("5/6"), QStringLiteral("first term maths"));
        QCOMPARE(page->titleLabel()->text(), k ? QStringLiteral("Quiz Performance Report") : QStringLiteral("Exam Performance Report"));
        QVERIFY(page->isLoading());
        QVERIFY(!page->exportButton()->isEnabled());
        QCOMPARE(page->exportButton()->toolTip(), QStringLiteral("Export to PDF"));
        QTRY_VERIFY(!page->isLoading());
        // Checked before first() is called, since a failed comparison returns from the test and so
        // never reads from an empty list.
        QCOMPARE(backend.count("GET", path + "5/6"), 1);
        const RecordedRequest r = backend.requestsTo("GET", path + "5/6").first();
        QCOMPARE(r.rawPath, (path + "5%2F6").toUtf8());
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::sessionHeaderOrder(r), (QList<QByteArray>{"authorization", "content-type"}));

        QVERIFY(page->exportButton()->isEnabled());
        QVERIFY(!page->failureLabel()->isVisible());
        QVERIFY(testenv::label(page, "first term maths"));
        RegistryTable* t = page->table();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->table()->horizontalHeaderItem(2)->text(), QStringLiteral("Session/Term"));
        QCOMPARE(t->cellText(0, 0), QStringLiteral("Ada"));
        QCOMPARE(t->cellText(0, 2), QStringLiteral("2024-2025 / First Term"));
        QCOMPARE(t->cellText(0, 3), QStringLiteral("66.7%"));
        QCOMPARE(t->cellText(0, 4), QStringLiteral("B"));
        QCOMPARE(t->cellText(1, 0), QStringLiteral("Bayo"));
        const QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        testenv::click(page->exportButton());
        auto* preview = qobject_cast<PdfPreviewPage*>(w.nav->currentPage());
        QVERIFY(preview);
        QCOMPARE(preview->titleLabel()->text(), QStringLiteral("Report Preview"));
        // Waits for the build to end either way, then compares with Ready, so that a failed build
        // shows its state at once instead of running into the timeout.
        QTRY_VERIFY(preview->preview()->state() != PdfPreview::State::Building);
        QCOMPARE(preview->preview()->state(), PdfPreview::State::Ready);
        // no format given: the region's
        const bool letterRegion = PdfPreview::regionPaper(QLocale::system().territory()) == QPageSize::Letter;
        QCOMPARE(preview->preview()->formatBox()->currentText(), letterRegion ? QStringLiteral("Letter") : QStringLiteral("A4"));
        // The file name keeps the title's case and turns spaces into underscores, while the
        // heading inside the PDF is in capitals.
        QCOMPARE(page->fileName(), QStringLiteral("first_term_maths_Performance_Report.pdf"));
        for (int format = 0; format < 2; ++format) {
            preview->preview()->formatBox()->setCurrentIndex(format);
            QTRY_VERIFY(preview->preview()->state() == PdfPreview::State::Ready);
            const testpdf::Pdf pdf = testpdf::read(preview->preview()->bytes());
            QCOMPARE(pdf.pages.size(), 1);
            // Page widths are in points: index 0 is A4 at 595.28 and index 1 is Letter at 612. The
            // tolerance of 1 allows for rounding yet still tells the two apart.
            QVERIFY(qAbs(pdf.pages[0].size.width() - (format ? 612 : 595.28)) < 1);
            const QString text = pdf.pages[0].text;
            // The heading reads "EXAM REPORT" for quizzes as well. Session and term are joined
            // without spaces here, unlike the " / " in the on-screen table.
            for (const char* expected : {"EXAM REPORT: FIRST TERM MATHS", "Student Name", "Session/Term", "Score", "Grade",
                                         "Ada", "2024-2025/First Term", "66.7%", "Bayo", "50.0%", "Page 1 of 1"})
                QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        }
    }

    // A long report keeps its header and numbers its pages; no rows print the header row alone.
    void reportPages()
    {
        QList<StudentResultSummary> rows;
        // Numbers are padded to three digits so that a text search is exact: "Student 1" would
        // also match "Student 10" and "Student 100".
        for (int i = 1; i <= 120; ++i)
            rows.append({i, QStringLiteral("Student %1").arg(i, 3, 10, QLatin1Char('0')), "JSS 1", "2024-2025", "First Term", 4, 3,
                         "75.0", "A"});
        const PdfPageSetup a4 = PdfPreview::setupFor(QPageSize::A4, QPageLayout::Portrait);
        const testpdf::Pdf pdf = testpdf::read(buildResultsReport(a4, "Mock", rows));
        const int pages = int(pdf.pages.size());
        // At least three pages, so that the loop covers a middle page as well as the first and
        // last. The exact count is left open because it depends on the layout, and the footers are
        // compared with the count actually read.
        QVERIFY(pages >= 3);
        for (int p = 0; p < pages; ++p) {
            QVERIFY(pdf.pages[p].text.contains("EXAM REPORT: MOCK"));
            QVERIFY(pdf.pages[p].text.contains("Student Name"));
            QVERIFY(pdf.pages[p].text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
        }
        // The first and last rows must sit on the first and last pages, which shows that paging
        // drops nothing at either end.
        QVERIFY(pdf.pages[0].text.contains("Student 001"));
        QVERIFY(pdf.pages[pages - 1].text.contains("Student 120"));

        const testpdf::Pdf none = testpdf::read(buildResultsReport(a4, "Mock", {}));
        QCOMPARE(none.pages.size(), 1);
        QVERIFY(none.pages[0].text.contains("Student Name"));
        QVERIFY(none.pages[0].text.contains("Page 1 of 1"));
    }

    // A failed load: the red line over the empty table, and nothing to export.
    void failedLoads_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<bool>("failed");
        for (int k = 0; k < 2; ++k) {
            const QString tag = k ? QStringLiteral("quiz ") : QStringLiteral("examination ");
            // The body is valid here, so the status code alone has to make the load fail.
            QTest::newRow(qPrintable(tag + "500")) << k << FakeReply::json({{"data", twoStudents()}}, 500) << true;
            QTest::newRow(qPrintable(tag + "not JSON")) << k << FakeReply::text("<html>") << true;
            QTest::newRow(qPrintable(tag + "data of the wrong kind")) << k << FakeReply::json({{"data", "rows"}}) << true;
            QTest::newRow(qPrintable(tag + "a list, not an object")) << k << FakeReply::json(twoStudents()) << true;
            QTest::newRow(qPrintable(tag + "no connection")) << k << FakeReply::closed() << true;
            // An object without data is a successful load with no rows, the one case here where
            // failed is false.
            QTest::newRow(qPrintable(tag + "no data")) << k << FakeReply::json(Json::object()) << false;
        }
    }
    void failedLoads()
    {
        QFETCH(int, k);
        QFETCH(FakeReply, answer);
        QFETCH(bool, failed);
        backend.onPrefix("GET", k ? "/api/quiz-results/" : "/api/exam-results/", answer);
        testenv::PageHarness w;
        auto* page = open(w, k, "5", "Maths");
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->loadFailed(), failed);
        QCOMPARE(page->failureLabel()->isVisible(), failed);
        // The text is compared in every case, even where the label is hidden: only its visibility
        // follows the outcome.
        QCOMPARE(page->failureLabel()->text(), QStringLiteral("Unable to load results."));
        // Export depends on the load having succeeded, not on there being rows: the "no data" case
        // leaves it enabled with an empty table.
        QCOMPARE(page->exportButton()->isEnabled(), !failed);
        QCOMPARE(page->table()->rowCount(), 0);
        QVERIFY(page->table()->table()->isVisible()); // the heading row stands alone
    }
};

} // namespace tst_assessmentresults

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file; without it the class's meta-object code would be missing at link time.
BRACKENLOFT_TEST_MAIN(tst_assessmentresults, TestAssessmentResults)
#include "tst_assessmentresults.moc"
