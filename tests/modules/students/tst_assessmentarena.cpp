// The assessment arena of both kinds: loading every question page, the start gate, the
// workspace, the clock on stepped ticks, the submission and everything that keeps the
// answers safe.
#include "app/MyApp.h"
#include "core/Config.h"
#include "core/Session.h"
#include "modules/students/pages/assessments/StudentAssessmentArenaPage.h"
#include "modules/students/pages/assessments/StudentAssessmentListScreen.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/TickSource.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <climits>

namespace tst_assessmentarena {

using namespace brackenloft;

namespace {

// Ticks only when stepped.
class SteppedTicks : public TickSource {
public:
    void start(int) override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    // Ticks n times while the clock runs.
    void step(int n = 1)
    {
        for (int i = 0; i < n && m_active; ++i)
            Q_EMIT tick();
    }

private:
    bool m_active = false;
};

struct Kind {
    const char* questions;
    const char* submit;
    const char* idKey;
    const char* listRoute;
    const char* listPath;
};
const Kind kKinds[] = {
    {"/api/student-examinations/8/questions", "/api/submitExam", "examination_id", "/student/exams",
     "/api/getStudentExaminations"},
    {"/api/student-quizzes/8/questions", "/api/submitQuiz", "quiz_id", "/student/quizzes", "/api/getStudentQuiz"},
};

Json question(const Json& id, const Json& options, const char* text = "What is $1+1$?")
{
    Json q = {{"text", text}, {"options", options}};
    if (!id.is_null())
        q["id"] = id;
    return q;
}

Json questionsReply(const Json& questions, const Json& total)
{
    Json reply = {{"status", "success"}, {"examination_title", "Mid-Term Mathematics"}, {"class_name", "JSS 2"},
                  {"school_name", "Hill School"}, {"term", "First"}, {"session", "2024/2025"}, {"questions", questions}};
    if (!total.is_null())
        reply["pagination"] = {{"total", total}};
    return reply;
}

Json threeQuestions()
{
    return Json::array({question(101, Json::array({"2", "3", "4"})), question("102", "[\"yes\",\"no\"]"),
                        question(103, "not json")});
}

FakeReply accepted() { return FakeReply::json({{"success", true}, {"message", "ok"}}); }

QStringList toasts(QWidget* w)
{
    QStringList out;
    if (Toast* t = Toast::current(w))
        out << t->text();
    out << Toast::waiting(w);
    return out;
}

} // namespace

class TestAssessmentArena : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        testenv::seedStudent();
        config().answerSubmissionTimeoutMs = 60000;
    }

    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
    }

    // Opens the arena of kind k for minutes over a navigator, loaded; ticks replaced.
    StudentAssessmentArenaPage* open(testenv::PageHarness& w, int k, int minutes, SteppedTicks*& ticks)
    {
        StudentAssessmentArenaPage* page = k ? static_cast<StudentAssessmentArenaPage*>(new StudentQuizArenaPage("8", minutes))
                                             : new StudentExaminationArenaPage("8", minutes);
        ticks = new SteppedTicks();
        page->setTickSource(ticks);
        w.nav->push(page);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        return page;
    }

    StudentAssessmentArenaPage* openStarted(testenv::PageHarness& w, int k, int minutes, SteppedTicks*& ticks)
    {
        StudentAssessmentArenaPage* page = open(w, k, minutes, ticks);
        if (page)
            testenv::click(page->startButton());
        return page;
    }

    static void confirmFinish(StudentAssessmentArenaPage* page)
    {
        testenv::click(page->finishButton());
        ModalDialog* d = ModalDialog::topDialog(page);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Lock Assessment Paper?"));
        testenv::click(d->button("Confirm and Finish"));
    }

private Q_SLOTS:
    // Every page of questions up to the reported total, skipping ids that an earlier page
    // brought (a page's own repeats stay); the header, the gate and the workspace.
    void loadsEveryPageThenGates_data() { addKinds(); }
    void loadsEveryPageThenGates()
    {
        QFETCH(int, k);
        const Kind& kind = kKinds[k];
        Json first = Json::array(), second = Json::array();
        for (int i = 1; i <= 14; ++i)
            first.push_back(question(i, Json::array({"a", "b"})));
        first.push_back(question(14, Json::array({"same id, own question"})));
        second.push_back(question(14, Json::array({"dup"})));
        second.push_back(question(16, Json::array({"a"})));
        second.push_back(question(Json(), Json::array({"no id"})));
        backend.on("GET", kind.questions, [&](const RecordedRequest& r) {
            const QString page = r.queryValue("page").value_or("");
            if (page == "1")
                return FakeReply::json(questionsReply(first, 18));
            if (page == "2")
                return FakeReply::json(questionsReply(second, "99"));
            return FakeReply::json(questionsReply(Json::array(), 18));
        });
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = open(w, k, 30, ticks);
        QVERIFY(page);
        const QList<RecordedRequest> asked = backend.requestsTo("GET", kind.questions);
        QCOMPARE(asked.size(), 3); // 15 + 2 new of 18: page 3 brings nothing new
        QCOMPARE(asked[0].rawQuery, QByteArray("school_id=3&page=1&per_page=15"));
        QCOMPARE(asked[1].rawQuery, QByteArray("school_id=3&page=2&per_page=15"));
        QCOMPARE(testenv::sessionHeaderOrder(asked[0]), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(page->questions().size(), 17);
        QCOMPARE(json::textForm(page->questions().at(14).at("options")), QStringLiteral("[same id, own question]"));
        QCOMPARE(page->reportedTotal(), 18);
        QCOMPARE(page->view(), StudentAssessmentArenaPage::View::Gate);
        QCOMPARE(page->title(), QStringLiteral("Mid-Term Mathematics"));
        QVERIFY(testenv::hasText(page, "Class Instance: JSS 2"));
        QVERIFY(!ticks->isActive());
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("30:00"));

        testenv::click(page->startButton());
        QCOMPARE(page->view(), StudentAssessmentArenaPage::View::Workspace);
        QVERIFY(ticks->isActive());
        QCOMPARE(page->questionHeading()->text(), QStringLiteral("QUESTION 1 OF 18      •  GENERAL"));
        QVERIFY(testenv::hasText(page, "Hill School  |  JSS 2"));
        QVERIFY(testenv::hasText(page, "FIRST TERM (2024/2025)"));
        QCOMPARE(page->progressLabel()->text(), QStringLiteral("0 of 17 Complete"));
        QCOMPARE(page->percentLabel()->text(), QStringLiteral("0%"));
        const QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // Refusals, transport failures and values of the wrong kind show in red with "Retry
    // Connection", which starts again from page 1.
    void loadFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("later"); // the failing reply answers page 2 (page 1 was good)
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}, {"message", "Closed"}}, 403) << true << "Closed";
        QTest::newRow("refused without a message")
            << FakeReply::json({{"status", "no"}}) << false << "Error processing question asset tables down to database layout.";
        QTest::newRow("title not text") << FakeReply::json({{"status", "success"}, {"examination_title", 5}}) << false
                                        << "TypeError: \"examination_title\" is not text";
        QTest::newRow("questions not a list") << FakeReply::json({{"status", "success"}, {"questions", "x"}}) << true
                                              << "TypeError: \"questions\" is not a list";
    }
    void loadFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, later);
        QFETCH(QString, shown);
        const QString path = QString::fromLatin1(kKinds[0].questions);
        if (later) // a later page failing fails the whole load
            backend.enqueue("GET", path, FakeReply::json(questionsReply(threeQuestions(), 40)));
        backend.enqueue("GET", path, reply);
        backend.on("GET", path, FakeReply::json(questionsReply(threeQuestions(), Json())));
        const int asked = later ? 2 : 1;
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = open(w, 0, 10, ticks);
        QVERIFY(page);
        QCOMPARE(page->view(), StudentAssessmentArenaPage::View::Failed);
        QCOMPARE(page->errorLabel()->text(), shown);
        QCOMPARE(backend.requestsTo("GET", path).size(), asked);
        testenv::click(page->retryButton());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->view(), StudentAssessmentArenaPage::View::Gate);
        QCOMPARE(backend.requestsTo("GET", path).size(), asked + 1);
        QCOMPARE(backend.requestsTo("GET", path)[asked].rawQuery, QByteArray("school_id=3&page=1&per_page=15"));
        QCOMPARE(page->questions().size(), 3);
        QCOMPARE(page->reportedTotal(), 3);
    }

    // Picking, the grid's looks, the chevrons, options as JSON text or unreadable, the
    // finish dialog's blank count; an empty assessment still gates, then shows its line.
    void answering()
    {
        backend.on("GET", kKinds[0].questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 10, ticks);
        QVERIFY(page);
        QVERIFY(!page->previousButton()->isEnabled());
        QVERIFY(page->nextButton()->isEnabled());
        QCOMPARE(page->optionTiles().size(), 3);
        QCOMPARE(page->optionTiles()[2]->accessibleName(), QStringLiteral("4"));
        const QList<QPushButton*> tiles = page->optionTiles();
        testenv::click(page->optionTiles()[1]);
        QCOMPARE(page->answers().value("101"), 1);
        // The same tiles change their looks (so the change can glide), none are rebuilt.
        QCOMPARE(page->optionTiles(), tiles);
        QVERIFY(page->optionTiles()[1]->property("picked").toBool());
        QVERIFY(!page->optionTiles()[0]->property("picked").toBool());
        QCOMPARE(StudentAssessmentArenaPage::gridLook(page->gridButton(0)), QStringLiteral("current"));
        testenv::click(page->nextButton());
        QCOMPARE(page->optionTiles().size(), 2); // options as JSON text
        QCOMPARE(StudentAssessmentArenaPage::gridLook(page->gridButton(0)), QStringLiteral("answered"));
        QCOMPARE(StudentAssessmentArenaPage::gridLook(page->gridButton(2)), QStringLiteral("plain"));
        testenv::click(page->gridButton(2));
        QCOMPARE(page->optionTiles().size(), 0); // not JSON: no tiles
        QVERIFY(!page->nextButton()->isEnabled());
        testenv::click(page->gridButton(0));
        QVERIFY(page->optionTiles()[1]->property("picked").toBool());
        testenv::click(page->optionTiles()[1]); // picked again: unchanged
        testenv::click(page->optionTiles()[2]);
        QCOMPARE(page->answers().value("101"), 2);
        QVERIFY(!page->optionTiles()[1]->property("picked").toBool());
        QVERIFY(page->optionTiles()[2]->property("picked").toBool());
        QCOMPARE(page->progressLabel()->text(), QStringLiteral("1 of 3 Complete"));
        QCOMPARE(page->percentLabel()->text(), QStringLiteral("33%"));

        testenv::click(page->finishButton());
        ModalDialog* d = ModalDialog::topDialog(page);
        QVERIFY(d);
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("Attention: You have left 2 questions blank without matching tracking selections. Submission "
                                "triggers immediate evaluation scoring loops."));
        testenv::click(d->button("Review Workspace"));
        QTest::qWait(20);
        QCOMPARE(backend.count("POST", kKinds[0].submit), 0);
    }

    // The share answered is cut in whole numbers (29 of 50 is 58 %, where the floating
    // fraction times 100 cut to 57).
    void progressInWholeNumbers_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("percent");
        QTest::newRow("two of three") << 3 << 2 << "66%";
        QTest::newRow("29 of 50") << 50 << 29 << "58%";
        QTest::newRow("57 of 100") << 100 << 57 << "57%";
    }
    void progressInWholeNumbers()
    {
        QFETCH(int, count);
        QFETCH(int, answered);
        QFETCH(QString, percent);
        Json questions = Json::array();
        for (int i = 0; i < count; ++i)
            questions.push_back(question(200 + i, Json::array({"yes", "no"})));
        backend.on("GET", kKinds[0].questions, FakeReply::json(questionsReply(questions, count)));
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 10, ticks);
        QVERIFY(page);
        for (int i = 0; i < answered; ++i) {
            testenv::click(page->optionTiles()[0]);
            testenv::click(page->nextButton());
        }
        QCOMPARE(page->progressLabel()->text(), QStringLiteral("%1 of %2 Complete").arg(answered).arg(count));
        QCOMPARE(page->percentLabel()->text(), percent);
    }

    // An allowance too large to count in seconds starts at the largest count, not at a
    // wrapped negative one that would hand in an empty paper at the first tick.
    void hugeAllowanceCountsDown()
    {
        backend.on("GET", kKinds[0].questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 40000000, ticks);
        QVERIFY(page);
        QCOMPARE(page->secondsRemaining(), INT_MAX);
        ticks->step();
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", kKinds[0].submit), 0);
        QCOMPARE(StudentAssessmentListScreen::rowMinutes(Json{{"time_frame", 40000000}}), INT_MAX / 60);
        QCOMPARE(StudentAssessmentListScreen::rowMinutes(Json{{"time_frame", "4294967356"}}), INT_MAX / 60);
        QCOMPARE(StudentAssessmentListScreen::rowMinutes(Json{{"time_frame", -5}}), -5);
    }

    // A reader hears the options as radio buttons named with the words shown, the picked
    // one checked; its toggle picks as a click does, and a pick refused checks nothing.
    void readersHearThePick()
    {
        backend.on("GET", kKinds[0].questions,
                   FakeReply::json(questionsReply(Json::array({question(101, Json::array({"$\\frac{1}{2}$", "**two**", "3"}))}), Json())));
        backend.on("POST", kKinds[0].submit, FakeReply::silence());
        // Short, so that the submission has ended (and the window's writes with it) by the end.
        config().answerSubmissionTimeoutMs = 1000;
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 1, ticks);
        QVERIFY(page);
        const QList<QPushButton*> tiles = page->optionTiles();
        QCOMPARE(tiles.size(), 3);
        QCOMPARE(tiles[1]->accessibleName(), QStringLiteral("two"));
        const auto checked = [&](int i) { return bool(QAccessible::queryAccessibleInterface(tiles[i])->state().checked); };
        const auto toggle = [&](int i) {
            QAccessible::queryAccessibleInterface(tiles[i])->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        QCOMPARE(QAccessible::queryAccessibleInterface(tiles[0])->role(), QAccessible::RadioButton);
        QVERIFY(!checked(0) && !checked(1) && !checked(2));
        testenv::click(tiles[1]);
        QVERIFY(!checked(0) && checked(1) && !checked(2));
        toggle(1); // the picked one again: still picked
        QVERIFY(checked(1));
        toggle(2);
        QCOMPARE(page->answers().value("101"), 2);
        QVERIFY(!checked(1) && checked(2));
        ticks->step(61); // time out: the paper is handed in and picks are refused
        QVERIFY(backend.waitForRequest("POST", kKinds[0].submit));
        toggle(0);
        testenv::click(tiles[1]);
        QCOMPARE(page->answers().value("101"), 2);
        QVERIFY(!checked(0) && !checked(1) && checked(2));
        QTRY_VERIFY(!page->isSubmitting());
    }

    void emptyAssessment()
    {
        backend.on("GET", kKinds[1].questions, FakeReply::json(questionsReply(Json::array(), 0)));
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = open(w, 1, 1, ticks);
        QVERIFY(page);
        QCOMPARE(page->view(), StudentAssessmentArenaPage::View::Gate);
        testenv::click(page->startButton());
        QCOMPARE(page->view(), StudentAssessmentArenaPage::View::NoQuestions);
        QVERIFY(testenv::hasText(page, "No operational questions have been assigned to this terminal block configuration framework."));
        QVERIFY(ticks->isActive());
    }

    void timerText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("hours") << 3725 << "01:02:05";
        QTest::newRow("ninety minutes") << 5400 << "01:30:00";
        QTest::newRow("under an hour") << 3599 << "59:59";
        QTest::newRow("warning") << 300 << "05:00";
        QTest::newRow("zero") << 0 << "00:00";
    }
    void timerText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(StudentAssessmentArenaPage::formatTimerDisplay(seconds), text);
    }

    // Six minutes: the warning at exactly 05:00 (still indigo), dark red from 04:59, the
    // forced submission at 361 ticks with the body's members in order.
    void clockWarnsThenForces_data() { addKinds(); }
    void clockWarnsThenForces()
    {
        QFETCH(int, k);
        const Kind& kind = kKinds[k];
        backend.on("GET", kind.questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        backend.on("POST", kind.submit, FakeReply::json({{"success", false}}));
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, k, 6, ticks);
        QVERIFY(page);
        testenv::click(page->optionTiles()[0]);
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("06:00"));
        ticks->step(59);
        QVERIFY(!ModalDialog::topDialog(page));
        ticks->step(1);
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("05:00"));
        QVERIFY(!page->timeBadge()->property("urgent").toBool());
        ModalDialog* warning = ModalDialog::topDialog(page);
        QVERIFY(warning);
        QCOMPARE(warning->titleLabel()->text(), QStringLiteral("Time Warning"));
        QCOMPARE(warning->messageLabel()->text(), QStringLiteral("Attention Student! You have exactly 5 minutes remaining "
                                                                  "before the system auto-locks and submits your workspace."));
        ticks->step(1);
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("04:59"));
        QVERIFY(page->timeBadge()->property("urgent").toBool());
        ticks->step(299);
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("00:00"));
        QCOMPARE(backend.count("POST", kind.submit), 0);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ticks->step(1); // 361
        QVERIFY(page->isSubmitting());
        QVERIFY(page->submittingVeil()->isVisible());
        QVERIFY(!ticks->isActive());
        QTRY_COMPARE(backend.count("POST", kind.submit), 1);
        const RecordedRequest r = backend.requestsTo("POST", kind.submit).first();
        QCOMPARE(testenv::sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        const Json body = *r.jsonBody();
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"school_id", "student_id", kind.idKey, "answers", "device_timestamp"}));
        QVERIFY(body["school_id"] == Json(3));
        QVERIFY(body["student_id"] == Json(7));
        QVERIFY(body[kind.idKey] == Json("8"));
        QCOMPARE(QString::fromUtf8(json::dump(body["answers"])), QStringLiteral("{\"101\":0}"));
        const QString stamp = QString::fromStdString(body["device_timestamp"].get<std::string>());
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$").match(stamp).hasMatch(), qPrintable(stamp));
        QVERIFY(QDateTime::fromString(stamp, Qt::ISODateWithMs) >= before);
        QTRY_VERIFY(!page->isSubmitting());
        QTRY_COMPARE(toasts(page), (QStringList{"Session allocation limit expired. Synchronizing final packages...",
                                                "Error processing destination nodes."}));
        QVERIFY(ticks->isActive()); // refused: the clock runs on, and retries at its next tick
    }

    // A refused manual submission: the toast, the answers kept, the clock on from the same
    // count; "success" as text or missing is a refusal.
    void refusals_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("message") << FakeReply::json({{"success", false}, {"message", "Closed early"}}, 422) << "Closed early";
        QTest::newRow("success as text") << FakeReply::json({{"success", "true"}}) << "Error processing destination nodes.";
        QTest::newRow("not JSON") << FakeReply::text("<html>", 502)
                                  << "Network transmission channel fault processing structural upload.";
        QTest::newRow("message not text") << FakeReply::json({{"success", false}, {"message", Json::array({1})}})
                                          << "Network transmission channel fault processing structural upload.";
        QTest::newRow("no connection") << FakeReply::closed()
                                       << "Network transmission channel fault processing structural upload.";
    }
    void refusals()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        backend.on("GET", kKinds[0].questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        backend.on("POST", kKinds[0].submit, reply);
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 10, ticks);
        QVERIFY(page);
        testenv::click(page->optionTiles()[2]);
        ticks->step(5);
        confirmFinish(page);
        QVERIFY(page->isSubmitting());
        ticks->step(3); // stands still while the request runs
        testenv::click(page->optionTiles()[0]); // refused while submitting
        QTRY_VERIFY(!page->isSubmitting());
        QTRY_COMPARE(testenv::toastText(page), toast);
        QCOMPARE(page->answers(), (QMap<QString, int>{{"101", 2}}));
        QVERIFY(ticks->isActive());
        QCOMPARE(page->secondsRemaining(), 595);
        QVERIFY(!page->bannerLabel()->isVisible());
    }

    // A submission that outlasts the time-out fails like any other and keeps every answer.
    void submissionTimeOut()
    {
        config().answerSubmissionTimeoutMs = 300;
        backend.on("GET", kKinds[1].questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        backend.on("POST", kKinds[1].submit, FakeReply::silence());
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 1, 10, ticks);
        QVERIFY(page);
        testenv::click(page->optionTiles()[1]);
        testenv::click(page->nextButton());
        testenv::click(page->optionTiles()[0]);
        confirmFinish(page);
        QTRY_VERIFY(!page->isSubmitting());
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Network transmission channel fault processing structural upload."));
        QCOMPARE(page->answers(), (QMap<QString, int>{{"101", 1}, {"102", 0}}));
        QVERIFY(ticks->isActive());
    }

    // Out of time and always failing: the forced submission is tried again by itself, up to
    // five times, only while the backend refuses it or cannot be reached; after a failure that
    // may have recorded the paper (no reply in time, a connection closed after sending, a reply
    // that cannot be read) it is not sent again by itself. Then the banner, a stopped clock and
    // manual retries only, which no longer restart the clock.
    void forcedRetries_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<int>("attempts");
        QTest::newRow("refused") << FakeReply::json({{"success", false}, {"message", "busy"}}, 503) << false << 5;
        QTest::newRow("message not text") << FakeReply::json({{"success", false}, {"message", Json::array({1})}}, 503)
                                          << false << 5;
        QTest::newRow("connection refused") << accepted() << true << 5;
        QTest::newRow("no reply in time") << FakeReply::silence() << false << 1;
        QTest::newRow("closed after sending") << FakeReply::closed() << false << 1;
        QTest::newRow("not JSON") << FakeReply::text("<html>", 200) << false << 1;
    }
    void forcedRetries()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, unreachable);
        QFETCH(int, attempts);
        config().answerSubmissionTimeoutMs = 300;
        const Kind& kind = kKinds[0];
        backend.on("GET", kind.questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        backend.on("POST", kind.submit, reply);
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 0, ticks);
        QVERIFY(page);
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("00:00"));
        QVERIFY(page->timeBadge()->property("urgent").toBool());
        if (unreachable)
            config().apiBaseUrl = FakeBackend::closedPortUrl();
        int failures = 0;
        while (ticks->isActive()) {
            QVERIFY(failures < 10);
            ticks->step(1);
            if (!unreachable)
                QTRY_COMPARE(backend.count("POST", kind.submit), failures + 1);
            QTRY_VERIFY(!page->isSubmitting());
            ++failures;
        }
        QCOMPARE(failures, attempts);
        testenv::useBackend(backend);
        QCOMPARE(backend.count("POST", kind.submit), unreachable ? 0 : attempts);
        QVERIFY(page->autoRetryStopped());
        QVERIFY(page->bannerLabel()->isVisible());
        QCOMPARE(page->bannerLabel()->text(), QStringLiteral("Automatic submission failed. Your answers are kept: press "
                                                             "\"Finish Examination\" to send them again."));
        if (unreachable)
            return;
        ticks->start(1000);
        ticks->stop();
        QTest::qWait(30);
        QCOMPARE(backend.count("POST", kind.submit), attempts);
        // The time is out: the paper can be looked through, not changed.
        testenv::click(page->optionTiles()[1]);
        QVERIFY(page->answers().isEmpty());
        QVERIFY(!page->optionTiles()[1]->property("picked").toBool());
        confirmFinish(page);
        QTRY_COMPARE(backend.count("POST", kind.submit), attempts + 1);
        QVERIFY((*backend.requestsTo("POST", kind.submit).value(attempts).jsonBody())["answers"]
                == (*backend.requestsTo("POST", kind.submit).value(0).jsonBody())["answers"]);
        QTRY_VERIFY(!page->isSubmitting());
        QVERIFY(!ticks->isActive());
    }

    // Accepted: the other dialogs close, the success dialog ignores outside clicks and
    // Escape, nothing more is sent, and its button replaces the arena with the list route;
    // the list that opened the arena reloads.
    void acceptedLeadsBackToTheList_data() { addKinds(); }
    void acceptedLeadsBackToTheList()
    {
        QFETCH(int, k);
        const Kind& kind = kKinds[k];
        backend.on("GET", kind.listPath,
                   FakeReply::json({{"status", "success"},
                                    {k ? "quizzes" : "examinations", Json::array({{{kind.idKey, 8}, {"time_frame", 10}}})}}));
        backend.on("GET", kind.questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        backend.on("POST", kind.submit, FakeReply::delayed(accepted(), 200));
        testenv::PageHarness w;
        auto* list = w.openLoaded<StudentAssessmentListScreen>(QString::fromLatin1(kind.listRoute));
        QVERIFY(list);
        testenv::click(list->actionButton(0));
        auto* page = qobject_cast<StudentAssessmentArenaPage*>(w.nav->currentPage());
        QVERIFY(page);
        auto* ticks = new SteppedTicks();
        page->setTickSource(ticks);
        QTRY_VERIFY(!page->isLoading());
        testenv::click(page->startButton());
        confirmFinish(page);
        testenv::click(page->finishButton()); // a second dialog left open during the request
        ModalDialog* stale = ModalDialog::topDialog(page);
        QVERIFY(stale && stale->isOpen());
        QTRY_VERIFY(page->isAccepted());
        ModalDialog* success = ModalDialog::topDialog(page);
        QVERIFY(success);
        QCOMPARE(success->titleLabel()->text(), QStringLiteral("Assessment Logged"));
        QCOMPARE(ModalDialog::openDialogs(page).size(), 1);
        QVERIFY(!ticks->isActive());
        QTest::mouseClick(success, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::keyClick(success, Qt::Key_Escape);
        QVERIFY(success->isOpen());
        ticks->start(1000);
        ticks->step(700); // a forced submission after acceptance sends nothing
        ticks->stop();
        QVERIFY(!page->handleManualExitAttempt());
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", kind.submit), 1);
        const int listLoads = backend.count("GET", kind.listPath);
        testenv::click(success->button("Return to Terminal Dashboard"));
        QCOMPARE(w.nav->routeNames(), (QStringList{"/", kind.listRoute, kind.listRoute}));
        QTRY_VERIFY(backend.count("GET", kind.listPath) >= listLoads + 2); // the new list and the reloaded one
        QTRY_VERIFY(!list->isLaunching());
    }

    // Before the start the window closes as usual; after it a close opens the exit dialog:
    // "Resume Testing Node" keeps the window, "Abandon Matrix Progress" closes the arena
    // and then the window, sending nothing.
    void windowCloseAsksFirst()
    {
        backend.on("GET", kKinds[0].questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        MyApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto* page = new StudentExaminationArenaPage("8", 10);
        auto* ticks = new SteppedTicks();
        page->setTickSource(ticks);
        app.navigator()->push(page);
        QTRY_VERIFY(!page->isLoading());
        testenv::click(page->startButton());
        testenv::click(page->optionTiles()[0]);
        QVERIFY(!app.close());
        QVERIFY(app.isVisible());
        ModalDialog* exit = ModalDialog::topDialog(page);
        QVERIFY(exit);
        QCOMPARE(exit->titleLabel()->text(), QStringLiteral("Disconnect From Arena?"));
        QVERIFY(!app.close()); // asked once
        QCOMPARE(ModalDialog::openDialogs(page).size(), 1);
        ticks->step(4); // the clock runs on meanwhile
        testenv::click(exit->button("Resume Testing Node"));
        QVERIFY(app.isVisible());
        QCOMPARE(page->secondsRemaining(), 596);
        QVERIFY(!app.close());
        exit = ModalDialog::topDialog(page);
        QVERIFY(exit);
        QPointer<StudentAssessmentArenaPage> guard(page);
        testenv::click(exit->button("Abandon Matrix Progress"));
        QVERIFY(!app.isVisible());
        QVERIFY(!Navigator::isMounted(guard));
        QCOMPARE(backend.count("POST", kKinds[0].submit), 0);

        MyApp second;
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        auto* unstarted = new StudentQuizArenaPage("8", 10);
        second.navigator()->push(unstarted);
        QVERIFY(second.close());
    }

    // The time runs out under the finish dialog: the forced submission goes once, a
    // "Confirm and Finish" pressed while it runs sends nothing, a pick made meanwhile
    // changes nothing, and the answers sent are those held when the time ran out.
    void timeOutUnderTheFinishDialog()
    {
        const Kind& kind = kKinds[0];
        backend.on("GET", kind.questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        backend.on("POST", kind.submit, FakeReply::held(accepted(), QStringLiteral("submit")));
        config().idleTimeoutMs = 30000;
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 1, ticks);
        QVERIFY(page);
        testenv::click(page->optionTiles()[2]);
        ticks->step(60);
        QCOMPARE(page->timeBadge()->text(), QStringLiteral("00:00"));
        testenv::click(page->finishButton());
        QPointer<ModalDialog> finish = ModalDialog::topDialog(page);
        QVERIFY(finish);
        QCOMPARE(finish->titleLabel()->text(), QStringLiteral("Lock Assessment Paper?"));
        ticks->step(1);
        QVERIFY(page->isSubmitting());
        QTRY_COMPARE(backend.count("POST", kind.submit), 1);
        QVERIFY(finish && finish->isOpen()); // the forced submission does not close it
        testenv::click(finish->button("Confirm and Finish"));
        testenv::click(page->optionTiles()[0]);
        QCOMPARE(page->answers(), (QMap<QString, int>{{"101", 2}}));
        backend.release(QStringLiteral("submit"));
        QTRY_VERIFY(page->isAccepted());
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", kind.submit), 1);
        QCOMPARE(QString::fromUtf8(json::dump((*backend.requestsTo("POST", kind.submit).first().jsonBody())["answers"])),
                 QStringLiteral("{\"101\":2}"));
        QVERIFY(!ticks->isActive());
    }

    // While the answers are on their way nothing abandons them: the exit dialog left open
    // from before does not close the arena, and the window's close waits for the reply
    // without asking; once the paper is refused the close asks as usual.
    void noLeavingWhileSubmitting()
    {
        const Kind& kind = kKinds[0];
        backend.on("GET", kind.questions, FakeReply::json(questionsReply(threeQuestions(), Json())));
        // The refusal is held while the test tries to leave.
        backend.on("POST", kind.submit, FakeReply::held(FakeReply::json({{"success", false}, {"message", "busy"}}, 503), QStringLiteral("submit")));
        config().pendingWritesWaitMs = 60000;
        config().idleTimeoutMs = 30000;
        MyApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto* page = new StudentExaminationArenaPage("8", 0);
        auto* ticks = new SteppedTicks();
        page->setTickSource(ticks);
        app.navigator()->push(page);
        QTRY_VERIFY(!page->isLoading());
        testenv::click(page->startButton());
        QVERIFY(!app.close());
        QPointer<ModalDialog> exit = ModalDialog::topDialog(page);
        QVERIFY(exit);
        QCOMPARE(exit->titleLabel()->text(), QStringLiteral("Disconnect From Arena?"));
        ticks->step(1); // out of time: the forced submission starts under the open dialog
        QTRY_COMPARE(backend.count("POST", kind.submit), 1);
        QVERIFY(page->isSubmitting());
        QPointer<StudentAssessmentArenaPage> guard(page);
        testenv::click(exit->button("Abandon Matrix Progress"));
        QVERIFY(Navigator::isMounted(guard));
        QVERIFY(app.isVisible());
        QVERIFY(page->isSubmitting());
        QVERIFY(!app.close());
        QVERIFY(app.isVisible());
        QVERIFY(ModalDialog::openDialogs(page).isEmpty());
        backend.release(QStringLiteral("submit"));
        QTRY_VERIFY(!page->isSubmitting());
        QTRY_VERIFY(ModalDialog::topDialog(page));
        QCOMPARE(ModalDialog::topDialog(page)->titleLabel()->text(), QStringLiteral("Disconnect From Arena?"));
        QVERIFY(app.isVisible());
        QCOMPARE(backend.count("POST", kind.submit), 1);
    }

    // The gate's buttons show and are named with their "&"; a title too long for the header
    // is drawn cut with "…" while the label keeps, and is named by, the whole title.
    void textsAsWrittenAndLongTitleCut()
    {
        const QString title = QStringLiteral("Second Term Continuous Assessment in Further Mathematics, Statistics and the "
                                             "Use of Logarithm Tables for the Senior Secondary Classes of the Hill School");
        Json reply = questionsReply(threeQuestions(), Json());
        reply["examination_title"] = json::toStd(title);
        backend.on("GET", kKinds[0].questions, FakeReply::json(reply));
        testenv::PageHarness w;
        SteppedTicks* ticks = nullptr;
        auto* page = open(w, 0, 10, ticks);
        QVERIFY(page);
        const auto shownAndHeard = [](QWidget* widget, const QString& text) {
            return literaltext::shown(text) + " | " + QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QTRY_COMPARE(shownAndHeard(page->declineButton(), page->declineButton()->text()),
                     QStringLiteral("Decline & Return | Decline & Return"));
        QTRY_COMPARE(shownAndHeard(page->startButton(), page->startButton()->text()),
                     QStringLiteral("Authorize & Start | Authorize & Start"));

        testenv::click(page->startButton());
        ElidedLabel* line = page->titleLine();
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->text(), title);
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), title);
        const QString shown = line->shownText();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.size() > 10 && title.startsWith(shown.chopped(1)), qPrintable(shown));
        QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
    }

    // Writes a picture of the started arena with a long title and an option picked when
    // BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        Json reply = questionsReply(Json::array({question(101, Json::array({"$x = 2$", "$x = -2$", "$x^2 = 4$"}))}), Json());
        // Long enough to be cut with an ellipsis at the header card's edge.
        reply["examination_title"] = "Second Term Continuous Assessment in Further Mathematics, Statistics and the Use of "
                                     "Logarithm Tables for the Senior Secondary Classes";
        backend.on("GET", kKinds[0].questions, FakeReply::json(reply));
        testenv::PageHarness w;
        w.host.resize(1300, 800);
        SteppedTicks* ticks = nullptr;
        auto* page = openStarted(w, 0, 10, ticks);
        QVERIFY(page);
        testenv::click(page->optionTiles()[1]);
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_assessmentarena

BRACKENLOFT_TEST_MAIN(tst_assessmentarena, TestAssessmentArena)
#include "tst_assessmentarena.moc"
