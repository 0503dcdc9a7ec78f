// The student's examination and quiz lists, the result pages with their PDF, and the
// result document's TeX pieces.
#include "core/Session.h"
#include "core/documents/ResultTexPieces.h"
#include "modules/students/layout/StudentScaffold.h"
#include "modules/students/pages/assessments/StudentAssessmentArenaPage.h"
#include "modules/students/pages/assessments/StudentAssessmentListScreen.h"
#include "modules/students/pages/assessments/StudentAssessmentResultPage.h"
#include "modules/students/pages/assessments/StudentResultPdf.h"
#include "core/assessments/AnswerReview.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/Theme.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "ui/documents/PdfPreview.h"
#include "ui/register/Pager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace tst_studentassessments {

using namespace brackenloft;

namespace {

// What differs between the student's examination list and quiz list. Tests written against a Kind
// run unchanged for both: path and listKey shape the list request and its reply, idKey names the
// id inside a row, and resultPrefix plus an id plus "/results" is the address of a result page's
// request.
struct Kind {
    const char* route;
    const char* path;
    const char* listKey;
    const char* idKey;
    const char* frameTitle;
    const char* action;
    const char* resultPrefix;
};
// The order matters: addKinds puts the index into column k, and tests compare k == 1 with the quiz
// subclasses of the arena and result pages. Tests that need only one kind pick index 0 or 1
// directly.
const Kind kKinds[] = {
    {"/student/exams", "/api/getStudentExaminations", "examinations", "examination_id",
     "Examination Suite Management Studio", "Take Exam", "/api/student-examinations/"},
    {"/student/quizzes", "/api/getStudentQuiz", "quizzes", "quiz_id", "Assessment Suite Management Studio", "Take Quiz",
     "/api/student-quizzes/"},
};

// Five rows, each mixing present, missing and oddly typed fields, so one load covers the
// fallbacks. listLoadsAndShows expects texts by position and other tests click rows 0 and 1 or
// count five rows, so reordering, adding or removing a row changes them too.
Json listRows(const Kind& kind)
{
    // Ids come as a number, as text, and not at all; is_completed comes as a boolean, as 1 and as
    // the text "true". Only the boolean true turns a row's action into "View Results".
    return Json::array({
        {{kind.idKey, 11}, {"title", "Maths Mock"}, {"subject_name", "Mathematics"}, {"time_frame", "45"}, {"status", 1},
         {"is_completed", false}},
        {{kind.idKey, "12"}, {"subject_name", "English"}, {"time_frame", 45}, {"status", "0"}, {"is_completed", true}},
        {{kind.idKey, 13}, {"title", "Physics"}, {"time_frame", "soon"}, {"is_completed", 1}},
        {{"title", "Chemistry"}, {"status", 0}, {"is_completed", "true"}},
        {{kind.idKey, 15}, {"title", "Biology"}, {"is_completed", true}},
    });
}

Json listReply(const Kind& kind, const Json& rows, const Json& pagination)
{
    Json reply = {{"status", "success"}, {kind.listKey, rows}};
    // A null pagination leaves the key out of the reply altogether, which is a different case from
    // an empty object: listSearchAndPaging uses the first, the "missing" row of listPagination the
    // second.
    if (!pagination.is_null())
        reply["pagination"] = pagination;
    return reply;
}

// The parameters are Json rather than int so that a test can send numbers, texts, fractions or
// null in the same three places.
Json pages(const Json& records, const Json& total, const Json& current)
{
    return {{"total_records", records}, {"total_pages", total}, {"current_page", current}};
}

// Collects what row i shows, reaching the row through the parent of its action button, so the
// button must stay a child of the widget that holds the row's labels. Blank labels are skipped.
QStringList rowTexts(StudentAssessmentListScreen* page, int i)
{
    QStringList out;
    // findChildren walks the object tree, so the texts come in the order the labels were added to
    // it, not by their place on screen. The expected lists rely on that order.
    for (QLabel* l : page->actionButton(i)->parentWidget()->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    // The action's text is added by hand and last, because a button is not a QLabel and the search
    // above does not find it.
    out << page->actionButton(i)->text();
    return out;
}

// One question as the result reply carries it. A null text leaves the key out, to stand for a
// question without wording; the other four keys are set whatever is passed, so odd types reach the
// page as they are.
Json answerRow(const Json& text, const Json& options, const Json& correct, const Json& yours, const Json& right)
{
    Json row = Json::object();
    if (!text.is_null())
        row["text"] = text;
    row["options"] = options;
    row["correct_answer"] = correct;
    row["student_answer"] = yours;
    row["is_correct"] = right;
    return row;
}

// The options are a text that holds a JSON list, not a list. decodeChoice gives "N/A" for a real
// list, so tests that want a letter must send this form.
const char* kAbcd = "[\"A\",\"B\",\"C\",\"D\"]";

} // namespace

// Each slot sets the backend's replies first, then opens a page and reads both the widgets and the
// recorded requests. The expected queries carry school_id=3 and student_id=7, so the tests depend
// on the session that resetCase seeds.
class TestStudentAssessments : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedStudent(); }

    // Shared by the _data slots that run a test for both kinds. The column must keep the name k
    // and the type int, since the tests fetch it with QFETCH(int, k) and index kKinds with it.
    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
    }

    // Opens the list by its route. The reply for kind.path must be registered before this call,
    // because the list sends its first request on opening. Callers check the pointer with QVERIFY
    // before they use it.
    StudentAssessmentListScreen* openList(testenv::PageHarness& w, const Kind& kind)
    {
        return w.openLoaded<StudentAssessmentListScreen>(QString::fromLatin1(kind.route));
    }

private Q_SLOTS:
    // The request, the rows' states and actions, the pager and the names of every control.
    void listLoadsAndShows_data() { addKinds(); }
    void listLoadsAndShows()
    {
        QFETCH(int, k);
        const Kind& kind = kKinds[k];
        // total_pages is the text "3" beside two plain numbers; the pager line further down must
        // still read "page 1 of 3".
        backend.on("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), pages(25, "3", 1))));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        const RecordedRequest r = backend.requestsTo("GET", kind.path).first();
        // The whole query is compared, so the order of the parameters counts, and an empty search
        // is sent as "search=" rather than left out.
        QCOMPARE(r.rawQuery, QByteArray("school_id=3&student_id=7&search=&page=1&per_page=10"));
        QCOMPARE(testenv::sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(page->frame()->state().pageTitle, QString::fromLatin1(kind.frameTitle));
        QCOMPARE(page->frame()->state().displayName, QStringLiteral("Student Member"));
        QVERIFY(!page->frame()->isErrorOverlayVisible());
        const QString take = QString::fromLatin1(kind.action);
        // The time "45" given as text and the 45 given as a number in the next row both read "45
        // Minutes allocated", and the subject is shown in capitals.
        QCOMPARE(rowTexts(page, 0), (QStringList{"Maths Mock", "MATHEMATICS", "45 Minutes allocated", "Published / Active", take}));
        QCOMPARE(rowTexts(page, 1), (QStringList{"Untitled Assessment Block", "ENGLISH", "45 Minutes allocated",
                                                 "Dormant / Inactive", "View Results"}));
        // "soon" is no number, so the time falls back to 60 minutes, and a missing subject to
        // "GENERAL PAPER". With no status the row counts as published, and is_completed 1 is not
        // taken for true, so the exam can still be taken.
        QCOMPARE(rowTexts(page, 2), (QStringList{"Physics", "GENERAL PAPER", "60 Minutes allocated", "Published / Active", take}));
        QCOMPARE(rowTexts(page, 3), (QStringList{"Chemistry", "GENERAL PAPER", "60 Minutes allocated", "Dormant / Inactive", take}));
        // A completed row without a status reads "Submitted Safely"; compare row 1, where a status
        // of "0" is given and shown instead.
        QCOMPARE(rowTexts(page, 4), (QStringList{"Biology", "GENERAL PAPER", "60 Minutes allocated", "Submitted Safely",
                                                 "View Results"}));
        QCOMPARE(page->pager()->infoLabel()->text(), QStringLiteral("Showing page 1 of 3 (25 total records indexed blocks)"));
        QVERIFY(!page->pager()->previousButton()->isEnabled());
        QVERIFY(page->pager()->nextButton()->isEnabled());
        QVERIFY(!page->emptyLabel()->isVisible());
        const QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // Typing loads nothing; the pager sends the typed search %20-encoded; Enter, the arrow and
    // "Refresh" go back to page 1; a reply without pagination keeps the numbers.
    void listSearchAndPaging()
    {
        const Kind& kind = kKinds[0];
        // The queued reply serves the first request only and the standing one below serves the
        // later ones. Since only the first has pagination, the 2 pages and 12 records checked
        // later must have been kept from it.
        backend.enqueue("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), pages("12", 2, "1"))));
        backend.on("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), Json())));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        QTest::keyClicks(page->searchField(), "a b&c");
        // Gives the event loop time to send a request that typing might have caused; without the
        // wait the count of 1 would prove nothing.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kind.path), 1);
        testenv::click(page->pager()->nextButton());
        QTRY_COMPARE(backend.count("GET", kind.path), 2);
        QTRY_VERIFY(!page->isLoading());
        // Requests are listed as they came, so [1] is the second. The "&" typed by the user must
        // go out as %26, or the server would read "c" as a parameter of its own.
        QCOMPARE(backend.requestsTo("GET", kind.path)[1].rawQuery,
                 QByteArray("school_id=3&student_id=7&search=a%20b%26c&page=2&per_page=10"));
        // The reply named no page, so 2 is the page that was asked for. With 2 of 2 pages, "next"
        // is off and "previous" is on.
        QCOMPARE(page->currentPage(), 2);
        QCOMPARE(page->totalPages(), 2);
        QCOMPARE(page->totalRecords(), 12);
        QVERIFY(!page->pager()->nextButton()->isEnabled());
        QVERIFY(page->pager()->previousButton()->isEnabled());
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QTRY_COMPARE(backend.count("GET", kind.path), 3);
        // The "&" on both sides keep "per_page=10" or a "page=10" from passing as page 1.
        QVERIFY(backend.requestsTo("GET", kind.path)[2].rawQuery.contains("&page=1&"));
        // The request is counted before its reply is shown, so each step waits for the load to end
        // before it clicks again.
        QTRY_VERIFY(!page->isLoading());
        testenv::click(page->searchButton());
        QTRY_COMPARE(backend.count("GET", kind.path), 4);
        QTRY_VERIFY(!page->isLoading());
        testenv::click(page->refreshButton());
        QTRY_COMPARE(backend.count("GET", kind.path), 5);
        QVERIFY(backend.requestsTo("GET", kind.path)[4].rawQuery.contains("&page=1&"));
    }

    // Enter pressed again while a search runs (the keyboard passes the loading cover): the
    // older search's reply arriving last is dropped, and the cover stays until the newer's.
    void anOlderSearchAnsweringLastIsDropped()
    {
        const Kind& kind = kKinds[0];
        backend.on("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), pages(5, 1, 1))));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        // Replaces the standing reply once the list is open. The search text in the query decides
        // the answer: "Math" is held under the name "older" until the test releases it, and any
        // other search is answered at once.
        backend.on("GET", kind.path, [kind](const RecordedRequest& r) {
            const bool older = r.rawQuery.contains("search=Math&");
            const Json row{{kind.idKey, older ? 21 : 22}, {"title", older ? "Maths Mock" : "Physics Mock"}, {"is_completed", false}};
            // The two replies differ in title, page count and record count (30 and 3 against 1 and
            // 1), so a late reply that changed only the pager would be noticed as well.
            const FakeReply reply = FakeReply::json(listReply(kind, Json::array({row}), pages(older ? 30 : 1, older ? 3 : 1, 1)));
            return older ? FakeReply::held(reply, QStringLiteral("older")) : reply;
        });
        config().idleTimeoutMs = 30000; // the older reply is held until the newer has been shown
        QTest::keyClicks(page->searchField(), "Math");
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        // The first search must have reached the backend before the text changes, otherwise there
        // would be no older request left to overtake.
        QVERIFY(backend.waitForRequest("GET", kind.path, 2));
        page->searchField()->setText(QStringLiteral("Physics"));
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(backend.waitForRequest("GET", kind.path, 3));
        // The older reply is still held at this point, so the cover may depend on the newest
        // request only.
        QTRY_VERIFY(!page->isLoading());
        QTRY_COMPARE(rowTexts(page, 0).value(0), QStringLiteral("Physics Mock")); // the newer reply
        backend.release(QStringLiteral("older"));
        QVERIFY(testenv::readsAnswered()); // the older reply has come
        // The same checks as before the release, now with both replies in: the late one may change
        // neither rows nor pager, nor bring the cover back.
        QVERIFY(!page->isLoading());
        QCOMPARE(page->totalPages(), 1);
        QCOMPARE(page->totalRecords(), 1);
        QCOMPARE(rowTexts(page, 0).value(0), QStringLiteral("Physics Mock"));
    }

    void listPagination_data()
    {
        QTest::addColumn<Json>("pagination");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("current");
        QTest::newRow("numbers") << pages(30, 3, 1) << 3 << 1;
        QTest::newRow("texts") << pages("30", "3", "2") << 3 << 2;
        // A word, a fraction and a null: neither 2.5 pages nor a null current page is usable, so
        // both figures fall back to 1.
        QTest::newRow("not whole numbers") << pages("x", 2.5, Json()) << 1 << 1;
        // Here the pagination key is sent, but as an empty object; on a first load there are no
        // earlier numbers to keep, so the result is page 1 of 1.
        QTest::newRow("missing") << Json::object() << 1 << 1;
    }
    void listPagination()
    {
        QFETCH(Json, pagination);
        QFETCH(int, total);
        QFETCH(int, current);
        const Kind& kind = kKinds[1];
        backend.on("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), pagination)));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        QCOMPARE(page->totalPages(), total);
        QCOMPARE(page->currentPage(), current);
    }

    // Failures go to the frame's overlay over the rows of the last good load; "Retry" loads
    // the same page again.
    void listFailures_data()
    {
        // message is what the page keeps in errorMessage(), shown is what the overlay tells the
        // student. They differ in each row, so the raw message does not have to appear on screen.
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused with a message") << FakeReply::json({{"status", "error"}, {"message", "Server error"}}, 500)
                                                << "Server error" << "Server is currently unavailable.";
        // No message and no error code of its own, only a status other than "success", which is
        // enough for the page to treat the reply as refused and use its fixed message.
        QTest::newRow("refused without one") << FakeReply::json({{"status", "failed"}})
                                             << "Failed to fetch student examination manifests."
                                             << "Something went wrong. Please try again.";
        // The status is "success" but the list is a text. The key is written out as
        // "examinations", so this row only works while listFailures uses kKinds[0].
        QTest::newRow("list of the wrong kind") << FakeReply::json({{"status", "success"}, {"examinations", "none"}})
                                                << "Network transmission channel failure: TypeError: the list is not a list"
                                                << "Something went wrong. Please try again.";
    }
    void listFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        const Kind& kind = kKinds[0];
        // One good load puts five rows on screen; from then on the standing reply fails, for the
        // "next" click and for the retry alike.
        backend.enqueue("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), pages(25, 3, 1))));
        backend.on("GET", kind.path, reply);
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        testenv::click(page->pager()->nextButton());
        QTRY_COMPARE(backend.count("GET", kind.path), 2);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), message);
        QVERIFY(page->frame()->isErrorOverlayVisible());
        QVERIFY(testenv::hasText(page->frame(), shown));
        // The failed load leaves the old rows in place, yet the current page has already moved to
        // 2. That is why the retry below must ask for page 2 and not page 1.
        QCOMPARE(page->rows().size(), 5);
        QCOMPARE(page->currentPage(), 2);
        // Calls the callback stored in the frame's state directly, so the test does not depend on
        // how the overlay's button is built.
        page->frame()->state().onRetry();
        QTRY_COMPARE(backend.count("GET", kind.path), 3);
        QVERIFY(backend.requestsTo("GET", kind.path)[2].rawQuery.contains("&page=2&"));
    }

    void listTransportFailure()
    {
        testenv::clearSession(); // no token: no Authorization
        // The two ids are put back after the session is cleared, so the list still sends a full
        // request and only the token is missing.
        Preferences::setInteger(QString::fromLatin1(keys::schoolId), 3);
        Preferences::setInteger(QString::fromLatin1(keys::studentId), 7);
        const Kind& kind = kKinds[1];
        backend.on("GET", kind.path, FakeReply::text("<html>oops</html>"));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        // The HTML reply cannot be parsed as JSON, which ends in the same message prefix as a list
        // of the wrong kind. Only the prefix is compared, so the detail after it may vary.
        QVERIFY(page->errorMessage().startsWith(QStringLiteral("Network transmission channel failure: ")));
        // One request and no more: the list does not try again by itself after such a failure.
        QCOMPARE(backend.count("GET", kind.path), 1);
        const RecordedRequest list = backend.requestsTo("GET", kind.path).first();
        QVERIFY(!list.hasHeader("authorization"));
        QCOMPARE(testenv::sessionHeaderOrder(list), (QList<QByteArray>{"content-type"}));
    }

    void listEmpty()
    {
        // A successful reply without rows is no failure: the empty text takes the rows' place, and
        // the pager is hidden even though the reply speaks of one page.
        const Kind& kind = kKinds[0];
        backend.on("GET", kind.path, FakeReply::json(listReply(kind, Json::array(), pages(0, 1, 1))));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        QVERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(),
                 QStringLiteral("No assessment vectors matching your query search vectors discovered."));
        QVERIFY(!page->pager()->isVisible());
    }

    // "Take" pushes the arena with the row's id and minutes; when the arena leaves (declined)
    // the list loads the same page and search again. "View Results" pushes the result page.
    void listOpensArenaAndResults_data() { addKinds(); }
    void listOpensArenaAndResults()
    {
        QFETCH(int, k);
        const Kind& kind = kKinds[k];
        // The reply says current_page 2 although opening asks for page 1, so the list stands on
        // page 2, and the reload after the arena must carry page=2 to pass.
        backend.on("GET", kind.path, FakeReply::json(listReply(kind, listRows(kind), pages(25, 3, 2))));
        backend.onPrefix("GET", kind.resultPrefix, FakeReply::json({{"score", 50}, {"grade", "C"}}));
        testenv::PageHarness w;
        auto* page = openList(w, kind);
        QVERIFY(page);
        // Set without pressing Enter, so no search runs now; the reload after the arena must pick
        // up the text from the field.
        page->searchField()->setText("phy");
        testenv::click(page->actionButton(0));
        auto* arena = qobject_cast<StudentAssessmentArenaPage*>(w.nav->currentPage());
        QVERIFY(arena);
        // The cast to the quiz class gives null for an examination, so the comparison checks that
        // each kind opens its own class and not the other's.
        QCOMPARE(bool(qobject_cast<StudentQuizArenaPage*>(arena)), k == 1);
        // Row 0 has the time "45", so the clock starts at 45 * 60 = 2700 seconds.
        QCOMPARE(arena->secondsRemaining(), 45 * 60);
        QVERIFY(page->isLaunching());
        QCOMPARE(Navigator::routeName(arena), QString());
        QTRY_VERIFY(!arena->isLoading());
        // Counted after the arena has loaded, so the one extra request that follows can be put
        // down to the decline.
        const int before = backend.count("GET", kind.path);
        testenv::click(arena->declineButton());
        QCOMPARE(w.nav->currentPage(), page);
        QTRY_COMPARE(backend.count("GET", kind.path), before + 1);
        QVERIFY(backend.requestsTo("GET", kind.path).last().rawQuery.contains("search=phy&page=2&"));
        QTRY_VERIFY(!page->isLaunching());

        QTRY_VERIFY(!page->isLoading());
        testenv::click(page->actionButton(1));
        auto* result = qobject_cast<StudentAssessmentResultPage*>(w.nav->currentPage());
        QVERIFY(result);
        QCOMPARE(bool(qobject_cast<StudentQuizResultPage*>(result)), k == 1);
        QCOMPARE(result->titleLabel()->text(), QStringLiteral("Untitled Assessment Block"));
        QTRY_VERIFY(!result->isLoading());
        QCOMPARE(backend.count("GET", QString::fromLatin1(kind.resultPrefix) + "12/results"), 1);
        // Leaving the result page, unlike leaving the arena, must not reload the list. The short
        // wait gives an unwanted request time to show up in the count.
        const int afterResults = backend.count("GET", kind.path);
        result->backButton()->click();
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kind.path), afterResults);
    }

    void decodeChoice_data()
    {
        // Each row is a whole question and the letter expected for student_answer. The answer is a
        // text holding a JSON list of indexes counted from 0, so "[2]" picks the third option, C.
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("yours");
        QTest::newRow("third option") << answerRow("q", kAbcd, "[0]", "[2]", 1) << "C";
        // With more than one index the first decides: "[3, 1]" gives D, not B.
        QTest::newRow("first index only") << answerRow("q", kAbcd, "[0]", "[3, 1]", 1) << "D";
        QTest::newRow("empty list") << answerRow("q", kAbcd, "[0]", "[]", 0) << "N/A";
        QTest::newRow("outside") << answerRow("q", kAbcd, "[0]", "[5]", 0) << "N/A";
        QTest::newRow("negative") << answerRow("q", kAbcd, "[0]", "[-1]", 0) << "N/A";
        // An index must be a JSON number; the text "2" inside the list is not converted, though it
        // would lie in range.
        QTest::newRow("index as text") << answerRow("q", kAbcd, "[0]", "[\"2\"]", 0) << "N/A";
        // Index 1 would fit these two options, but they come as a real list instead of a text, so
        // the answer still reads "N/A". The next row does the same to the answer.
        QTest::newRow("options as a list") << answerRow("q", Json::array({"A", "B"}), "[0]", "[1]", 0) << "N/A";
        QTest::newRow("answer as a list") << answerRow("q", kAbcd, "[0]", Json::array({1}), 0) << "N/A";
        QTest::newRow("not JSON") << answerRow("q", kAbcd, "[0]", "two", 0) << "N/A";
        QTest::newRow("missing") << Json::object({{"options", kAbcd}}) << "N/A";
    }
    void decodeChoice()
    {
        QFETCH(Json, row);
        QFETCH(QString, yours);
        QCOMPARE(answerreview::decodeChoice(row, "student_answer"), yours);
    }

    // The request, the summary, the cards and the pager; numbering restarts on each page.
    void resultsLoadAndPage_data() { addKinds(); }
    void resultsLoadAndPage()
    {
        QFETCH(int, k);
        const Kind& kind = kKinds[k];
        // is_correct comes as 1, as the text "0" and as the boolean true; the cards checked below
        // accept only the 1 as right. The third question also has no text and an answer index 9,
        // outside the four options.
        const Json questions = Json::array({answerRow("Solve $x$", kAbcd, "[1]", "[1]", 1),
                                            answerRow("Pick", kAbcd, "[0]", "[2]", "0"),
                                            answerRow(Json(), kAbcd, "[3]", "[9]", true)});
        const QString path = QString::fromLatin1(kind.resultPrefix) + "5/results";
        // Page 1 answers with the number 72.5 and grade F, later pages with the text "40" and D,
        // so the summary shows whether the new page was really taken over. The reply names no
        // current page; the result page counts that itself.
        backend.on("GET", path, [&](const RecordedRequest& r) {
            const QString page = r.queryValue("page").value_or("1");
            Json reply = {{"score", page == "1" ? Json(72.5) : Json("40")}, {"grade", page == "1" ? "F" : "D"},
                          {"questions", questions}, {"pagination", {{"total_pages", 3}}}};
            return FakeReply::json(reply);
        });
        testenv::PageHarness w;
        // The cast gives both branches a common type: pointers to two sibling classes have none,
        // and the expression would not compile without it.
        StudentAssessmentResultPage* page = k ? static_cast<StudentAssessmentResultPage*>(new StudentQuizResultPage("5", "Mock"))
                                              : new StudentExamResultPage("5", "Mock");
        w.nav->push(page);
        // Checked before the event loop has run, so the reply cannot have come yet and there is
        // nothing to make a PDF from.
        QVERIFY(!page->pdfButton()->isEnabled());
        // The white bar keeps its dark, centred title once the page is on the stack.
        QCOMPARE(page->titleLabel()->palette().color(QPalette::WindowText), theme::text::title.color);
        QCOMPARE(page->titleLabel()->alignment(), Qt::AlignCenter);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(backend.count("GET", path), 1);
        const RecordedRequest r = backend.requestsTo("GET", path).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3&student_id=7&page=1"));
        // The result page sends these two headers in the opposite order to the list, and the test
        // holds each to its own order.
        QCOMPARE(testenv::sessionHeaderOrder(r), (QList<QByteArray>{"authorization", "content-type"}));
        QCOMPARE(page->view(), StudentAssessmentResultPage::View::Shown);
        QVERIFY(page->pdfButton()->isEnabled());
        QCOMPARE(page->scoreLabel()->text(), QStringLiteral("72.5%"));
        QCOMPARE(page->gradeLabel()->text(), QStringLiteral("F"));
        // The red of grade F may be set through the style sheet or through the palette; either way
        // passes.
        QVERIFY(page->gradeLabel()->styleSheet().contains("#f44336", Qt::CaseInsensitive)
                || page->gradeLabel()->palette().color(QPalette::WindowText) == QColor(0xF4, 0x43, 0x36));
        const QList<QWidget*> cards = page->answerCards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->property("right").toBool(), true);
        QCOMPARE(cards[1]->property("right").toBool(), false);
        QCOMPARE(cards[2]->property("right").toBool(), false);
        QTRY_VERIFY(testenv::hasText(cards[0], "Question 1"));
        QTRY_VERIFY(testenv::hasText(cards[2], "Question 3"));
        // Picks out the answer lines by their accessible names, in object tree order, which puts
        // "Correct:" before "Yours:" in the expected lists.
        const auto accessible = [](QWidget* card) {
            QStringList out;
            for (QWidget* w : card->findChildren<QWidget*>())
                if (w->accessibleName().startsWith("Correct:") || w->accessibleName().startsWith("Yours:"))
                    out << w->accessibleName();
            return out;
        };
        // The correct answer "[0]" is A and the student's "[2]" is C. On the third card "[3]" is
        // D, and "[9]" has no option, so it reads "N/A".
        QCOMPARE(accessible(cards[1]), (QStringList{"Correct: A", "Yours: C"}));
        QCOMPARE(accessible(cards[2]), (QStringList{"Correct: D", "Yours: N/A"}));
        QCOMPARE(page->pageLabel()->text(), QStringLiteral("Page 1 of 3"));
        QVERIFY(!page->previousButton()->isEnabled());
        QVERIFY(page->nextButton()->isEnabled());
        const QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        testenv::click(page->nextButton());
        // Read straight after the click: the page must enter its loading state and switch the PDF
        // action off at once, so that no report can be made from the page being left.
        QVERIFY(page->isLoading());
        QVERIFY(!page->pdfButton()->isEnabled());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(backend.count("GET", path), 2);
        QCOMPARE(backend.requestsTo("GET", path).last().rawQuery, QByteArray("school_id=3&student_id=7&page=2"));
        QCOMPARE(page->scoreLabel()->text(), QStringLiteral("40%"));
        QCOMPARE(page->gradeLabel()->text(), QStringLiteral("D"));
        QTRY_VERIFY(testenv::hasText(page->answerCards()[0], "Question 1"));
        testenv::click(page->nextButton());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->pageLabel()->text(), QStringLiteral("Page 3 of 3"));
        QVERIFY(!page->nextButton()->isEnabled());
        QVERIFY(page->previousButton()->isEnabled());
    }

    // A failed load (refusal, no JSON) shows the message with "Retry" for the same page and
    // keeps the PDF action disabled; missing figures read "N/A".
    void resultsFailureAndGaps()
    {
        const QString path = QStringLiteral("/api/student-examinations/9/results");
        // Two different failures are queued, one for the first load and one for the first retry;
        // the standing reply then lets the second retry succeed.
        backend.enqueue("GET", path, FakeReply::json({{"message", "nope"}}, 500));
        backend.enqueue("GET", path, FakeReply::text("<html>"));
        backend.on("GET", path, FakeReply::json({{"questions", Json::array({Json::object()})}, {"pagination", {{"total_pages", "2"}}}}));
        testenv::PageHarness w;
        auto* page = new StudentExamResultPage("9", "Mock");
        w.nav->push(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->view(), StudentAssessmentResultPage::View::Failed);
        QVERIFY(page->failureLabel()->isVisible());
        // The page shows its own fixed text, not the "nope" sent by the server.
        QCOMPARE(page->failureLabel()->text(), QStringLiteral("Unable to load your results."));
        QVERIFY(!page->pdfButton()->isEnabled());
        // Opening the preview in code must be refused as well; a disabled button alone would not
        // stop a direct call.
        QVERIFY(!page->openReportPreview());
        testenv::click(page->retryButton());
        QTRY_COMPARE(backend.count("GET", path), 2);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->view(), StudentAssessmentResultPage::View::Failed);
        testenv::click(page->retryButton());
        QTRY_COMPARE(backend.count("GET", path), 3);
        QTRY_VERIFY(!page->isLoading());
        // A question without fields still gets a card, a missing score and grade read "N/A"
        // without a percent sign, and total_pages "2" as text counts as 2.
        QCOMPARE(page->view(), StudentAssessmentResultPage::View::Shown);
        QCOMPARE(page->scoreLabel()->text(), QStringLiteral("N/A"));
        QCOMPARE(page->gradeLabel()->text(), QStringLiteral("N/A"));
        QCOMPARE(page->pageLabel()->text(), QStringLiteral("Page 1 of 2"));
        QCOMPARE(page->answerCards().size(), 1);
        QCOMPARE(backend.requestsTo("GET", path).last().rawQuery, QByteArray("school_id=3&student_id=7&page=1"));
    }

    // The document of the page on screen: the header on every page, the answer lines.
    void resultPdf()
    {
        Json questions = Json::array();
        // Forty questions are enough to need a second page. Items with an odd i answer B and are
        // right; the others answer "[3]", so item 1 puts a D on the first page.
        for (int i = 0; i < 40; ++i)
            questions.push_back(answerRow("Find $\\frac{1}{2}$ of item " + std::to_string(i + 1), kAbcd, "[1]",
                                          i % 2 ? "[1]" : "[3]", i % 2 ? 1 : 0));
        const QString path = QStringLiteral("/api/student-quizzes/4/results");
        backend.on("GET", path, FakeReply::json({{"score", 55}, {"grade", "C"}, {"questions", questions}}));
        testenv::PageHarness w;
        auto* page = new StudentQuizResultPage("4", "Term: Maths/Quiz");
        w.nav->push(page);
        QTRY_VERIFY(!page->isLoading());
        // The colon, the blank and the slash each become one underscore, so "Term: " ends in two
        // of them.
        QCOMPARE(page->fileName(), QStringLiteral("Term__Maths_Quiz_Result.pdf"));
        testenv::click(page->pdfButton());
        auto* preview = qobject_cast<PdfPreviewPage*>(w.nav->currentPage());
        QVERIFY(preview);
        QCOMPARE(preview->titleLabel()->text(), QStringLiteral("Report Preview"));
        // Waits for the build to end in whatever state, then compares with Ready, so a failed
        // build is reported as its state and not as a timeout.
        QTRY_VERIFY(preview->preview()->state() != PdfPreview::State::Building);
        QCOMPARE(preview->preview()->state(), PdfPreview::State::Ready);
        const testpdf::Pdf pdf = testpdf::read(preview->preview()->bytes());
        QVERIFY(pdf.pages.size() >= 2);
        for (const auto& p : pdf.pages) {
            QVERIFY2(testpdf::hasPhrase(p.text, "EXAM REPORT: TERM: MATHS/QUIZ"), qPrintable(p.text));
            QVERIFY2(testpdf::hasPhrase(p.text, "Score: 55% | Grade: C"), qPrintable(p.text));
        }
        const QString first = pdf.pages[0].text;
        QVERIFY2(first.contains("1.") && first.contains("Correct:") && first.contains("Yours:"), qPrintable(first));
        QVERIFY(first.contains("item 1"));
        QVERIFY(first.contains("D"));
        QString all;
        for (const auto& p : pdf.pages)
            all += p.text;
        QVERIFY(all.contains("40."));
        QVERIFY(all.contains("item 40"));
    }

    // A question (a reading passage) or an answer taller than a page goes on over the next
    // pages, a band of whole lines at a time below the header: every word on the paper, in
    // order, inside the margins; the blocks around it whole and in order.
    void longQuestionsAndAnswersGoOnOverPages()
    {
        // Every word carries its own number, so a word that is lost, doubled or moved at a page
        // break can be told from the lists compared at the end.
        QString passage = QStringLiteral("Read this: ");
        for (int i = 0; i < 2400; ++i)
            passage += QStringLiteral("pass%1 ").arg(i);
        QString essay;
        for (int i = 0; i < 1500; ++i)
            essay += QStringLiteral("ans%1 ").arg(i);
        // The long answer is the first option, so "[0]" makes it the student's answer and "[1]"
        // makes "short" the correct one. dump() turns the list into the text form that the options
        // must have.
        const Json essayOptions = Json::array({essay.toStdString(), "short"});
        Json questions = Json::array();
        questions.push_back(answerRow("Before the passage", kAbcd, "[1]", "[1]", 1));
        questions.push_back(answerRow(passage.toStdString(), kAbcd, "[2]", "[0]", 0));
        questions.push_back(answerRow("Write at length", essayOptions.dump(), "[1]", "[0]", 0));
        questions.push_back(answerRow("After the passage", kAbcd, "[3]", "[3]", 1));
        const PdfPageSetup a4 = PdfPreview::setupFor(QPageSize::A4, QPageLayout::Portrait);
        // Builds the document directly from a reply, without a page or a backend, since only the
        // layout is tested here.
        const testpdf::Pdf pdf =
            testpdf::read(buildStudentResultPdf(a4, "Reading", {{"score", 50}, {"grade", "C"}, {"questions", questions}}));
        QVERIFY(pdf.loaded);
        const int pages = int(pdf.pages.size());
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        QStringList passageWords;
        QStringList essayWords;
        QString all;
        // Matches whole words only, so headings, question numbers and the words "Read this:" stay
        // out of the two lists.
        static const QRegularExpression numbered(QStringLiteral("^(pass|ans)\\d+$"));
        for (const testpdf::Page& page : pdf.pages) {
            QVERIFY2(testpdf::hasPhrase(page.text, "EXAM REPORT: READING"), qPrintable(page.text));
            QVERIFY2(testpdf::hasPhrase(page.text, "Score: 50% | Grade: C"), qPrintable(page.text));
            // Takes the lower edge of the word "Grade:" on this page as the upper limit for the
            // body; none of the questions contains that word, so the header's is the one found.
            double ruleTop = 0; // below the score line
            for (const testpdf::Word& w : page.words)
                if (w.text == QStringLiteral("Grade:"))
                    ruleTop = w.box.bottom();
            QList<testpdf::Word> words;
            for (const testpdf::Word& w : page.words) {
                if (!numbered.match(w.text).hasMatch())
                    continue;
                // The word must lie below the score line and end at least 40 above the page's
                // lower edge.
                QVERIFY2(w.box.top() >= ruleTop && w.box.bottom() <= page.size.height() - 40, qPrintable(w.text));
                words.append(w);
            }
            // The words of a PDF need not come in the order they are read, so they are sorted
            // within the page before they join the lists; the pages themselves are already in
            // order.
            testpdf::sortReadingOrder(words);
            for (const testpdf::Word& w : words)
                (w.text.startsWith(QStringLiteral("pass")) ? passageWords : essayWords) << w.text;
            all += page.text;
        }
        QStringList expectedPassage, expectedEssay;
        for (int i = 0; i < 2400; ++i)
            expectedPassage << QStringLiteral("pass%1").arg(i);
        for (int i = 0; i < 1500; ++i)
            expectedEssay << QStringLiteral("ans%1").arg(i);
        // Comparing complete lists checks number, order and uniqueness together, across all page
        // breaks.
        QCOMPARE(passageWords, expectedPassage);
        QCOMPARE(essayWords, expectedEssay);
        // Where phrase first stands in all from from on, any run of white space for its blanks.
        const auto at = [&all](const QString& phrase, qsizetype from = 0) {
            // escape() writes a blank as a backslash and a blank, which is then replaced by \s+. A
            // phrase broken over two lines is found as well.
            QString pattern = QRegularExpression::escape(phrase);
            pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
            const qsizetype found = all.indexOf(QRegularExpression(pattern), from);
            // A phrase that is not found counts as standing at the very end, so it can never be
            // less than another position. Each left side below is thereby checked for presence as
            // well as order.
            return found < 0 ? all.size() : found;
        };
        const qsizetype passageEnd = at("pass2399");
        QVERIFY(at("1. Before the passage") < at("2. Read this:"));
        QVERIFY(at("2. Read this:") < at("pass0"));
        // Searching from the passage's last word shows that both answer lines follow the whole
        // passage and not just its first part.
        QVERIFY(at("Correct: C", passageEnd) < at("Yours: A", passageEnd));
        QVERIFY(at("Yours: A", passageEnd) < at("3. Write at length"));
        QVERIFY(at("3. Write at length") < at("Correct: short"));
        QVERIFY(at("Correct: short") < at("ans0"));
        QVERIFY(at("ans1499") < at("4. After the passage"));
        QVERIFY(at("4. After the passage") < at("Correct: D", at("4. After the passage")));
        // Nothing comes after this phrase to compare it with, so its presence is checked against
        // the end value that at() gives for a missing phrase.
        QVERIFY(at("Correct: D", at("4. After the passage")) < all.size());
    }

    // The result document's TeX pieces as a pure function.
    void compileLatexPdfPieces_data()
    {
        // In the expected pieces a plain string is a text piece, and "[n/d at s bar w]" is a
        // fraction with its font size and rule width. At base size 10 the fractions use 8, and in
        // these rows the bar is 5 for each character of the longer part: "10" over "3" gives 10.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("formula mid-sentence loses the spaces") << "Find $x + 1$ now" << QStringList{"Find", "x + 1", "now"};
        QTest::newRow("leading dollar") << "$\\pi$ r" << QStringList{"π", "r"};
        QTest::newRow("fraction") << "$\\frac{10}{3}$" << QStringList{"[10/3 at 8 bar 10]"};
        // The denominator stops at the first closing brace and so becomes "b^{2", four characters
        // and a bar of 20; the brace left over follows as a text piece.
        QTest::newRow("denominator with braces ends at the first brace")
            << "$\\frac{a}{b^{2}}$" << QStringList{"[a/b^{2 at 8 bar 20]", "}"};
        QTest::newRow("numerator with braces stays text") << "\\frac{a^{2}}{b}" << QStringList{"\\frac{a^{2}}{b}"};
        QTest::newRow("sqrt keeps its braces") << "\\sqrt{2} \\times 3" << QStringList{"√{2} × 3"};
        // Backslash and dollar go together and do not split the text, whereas the lone dollar two
        // rows below does.
        QTest::newRow("escaped dollar dropped") << "costs \\$5 now" << QStringList{"costs 5 now"};
        QTest::newRow("symbols outside dollars") << "\\theta and \\infty" << QStringList{"θ and ∞"};
        QTest::newRow("lone dollar splits") << "a $b" << QStringList{"a", "b"};
        QTest::newRow("blank pieces") << "  $ $  " << QStringList{};
        QTest::newRow("text around a fraction") << "x=\\frac{1}{2}y" << QStringList{"x=", "[1/2 at 8 bar 5]", "y"};
    }
    void compileLatexPdfPieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QStringList got;
        // A piece is either text or a fraction. Each is turned into a string, so that order and
        // kind can be compared in one list; what is the same for all pieces, such as font and
        // spacing, is checked on the spot.
        for (const PdfPiece& piece : compileLatexPdf(text, 10)) {
            if (const auto* span = std::get_if<PdfTextPiece>(&piece)) {
                QCOMPARE(span->style.size, 10.0);
                QCOMPARE(span->font, PdfFontRole::Math);
                got << span->text;
            } else if (const auto* f = std::get_if<PdfFractionPiece>(&piece)) {
                QCOMPARE(f->sideSpace, 2.0);
                QCOMPARE(f->ruleHeight, 0.5);
                // Numerator and denominator are filled in by one arg() call, so a percent sign in
                // the first could not be mistaken for a place to put the second.
                got << QStringLiteral("[%1/%2 at %3 bar %4]").arg(f->numerator, f->denominator).arg(f->style.size).arg(f->ruleWidth);
            }
        }
        QCOMPARE(got, pieces);
    }

    // Writes a picture of a loaded result page when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        // An ordinary run without the variable skips this slot, so it neither fails nor writes a
        // file.
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const Json questions = Json::array({answerRow("Solve $x^2 = 4$", kAbcd, "[1]", "[1]", 1),
                                            answerRow("Pick the noun", kAbcd, "[0]", "[2]", "0")});
        backend.on("GET", "/api/student-examinations/5/results",
                   FakeReply::json({{"score", 72.5}, {"grade", "B"}, {"questions", questions}, {"pagination", {{"total_pages", 1}}}}));
        testenv::PageHarness w;
        // The window gets its size before the page is pushed, so the page is laid out at the size
        // of the picture.
        w.host.resize(1100, 800);
        auto* page = new StudentExamResultPage("5", "Mock Examination");
        w.nav->push(page);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_studentassessments

// The class has Q_OBJECT inside a .cpp file, so the .moc file must be included after the class
// definition, as the next line does, or its meta-object code would be missing when linking.
BRACKENLOFT_TEST_MAIN(tst_studentassessments, TestStudentAssessments)
#include "tst_studentassessments.moc"
