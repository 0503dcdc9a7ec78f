// The read-only lesson views of both portals: a plan with its seven sections, one note, and
// the notes of a plan; their requests, the formatting they keep, refusals and failures.
#include "core/Json.h"
#include "modules/admin/pages/lessons/AdminLessonViews.h"
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/frame/PageFrame.h"
#include "ui/text/RichTextEditor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace tst_lessonviews {

using namespace brackenloft;

namespace {

// A formatted text as a list of insert operations, where the last one ends the line. The cases
// compare it with richText() character by character, so the editor has to return the same key
// order and no added blanks.
const char* kBoldHello = R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":"\n"}])";

// Pushes a page and waits up to 30 s for its loading to end, in success or failure. It is a
// template so that the caller gets back the page's own type. Null means loading never ended, and
// callers check for it first.
template <typename Page>
Page* pushLoaded(testenv::PageHarness& w, Page* page)
{
    w.nav->push(page);
    if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
        return nullptr;
    return page;
}

// Each section is a text that holds JSON, not nested JSON, and each stands for a case of its own.
// The topic has formatting, objectives and assessment are plain, materials is no JSON,
// introduction is an empty list, conclusion has an operation that inserts nothing, and development
// is left out. Assessment comes after the broken ones to show that they don't stop a readable
// section.
Json fullPlan()
{
    return {{"week", 4},
            {"subject_name", "Biology"},
            {"topic", kBoldHello},
            {"objectives", "[{\"insert\":\"Know cells\\n\"}]"},
            {"materials", "not json"},
            {"introduction", "[]"},
            {"conclusion", "[{\"retain\":3}]"},
            {"assessment", "[{\"insert\":\"Quiz\\n\"}]"}};
}

} // namespace

class TestLessonViews : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedTeacher(); }

private Q_SLOTS:
    // Both plan views: one GET with "Authorization" alone; each section loads on its own
    // (broken, empty or unbuildable sections show empty boxes); formatting is kept.
    void planViewShowsSections_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("teacher") << false;
        QTest::newRow("admin") << true;
    }
    void planViewShowsSections()
    {
        QFETCH(bool, admin);
        // resetCase has seeded a teacher. The admin rows replace that session before the page is
        // made, and the display name checked below depends on it.
        if (admin)
            testenv::seedAdmin();
        backend.on("GET", "/api/lessonPlans/5", FakeReply::json({{"data", fullPlan()}}));
        testenv::PageHarness w;
        // The two pages are different types, so the conditional needs one side cast to the shared
        // base; the other side then converts by itself.
        LessonPlanView* p = admin ? static_cast<LessonPlanView*>(pushLoaded(w, new AdminViewLessonPlanPage(5)))
                                  : pushLoaded(w, new ViewLessonPlanPage(5));
        QVERIFY(p);
        QCOMPARE(backend.count("GET", "/api/lessonPlans/5"), 1);
        const RecordedRequest r = backend.requestsTo("GET", "/api/lessonPlans/5")[0];
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        // The plan is read with this header alone, while the notes views below send "Content-Type"
        // as well.
        QCOMPARE(testenv::apiHeaderNames(r), QList<QByteArray>({"Authorization"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("View Lesson Plan"));
        QCOMPARE(p->frame()->state().displayName, admin ? QStringLiteral("Admin") : QStringLiteral("Teacher"));
        QVERIFY(p->hasPlan());
        QVERIFY(p->card()->isVisible());
        // Four sections have nothing to show, yet none of that counts as a failed load.
        QVERIFY(!p->frame()->isErrorOverlayVisible());
        QCOMPARE(p->weekLabel()->text(), QStringLiteral("Week 4"));
        QCOMPARE(p->subjectLabel()->text(), QStringLiteral("Biology"));
        QCOMPARE(p->sectionEditor("topic")->richText(), QString::fromUtf8(kBoldHello));
        // The line break that closes the operation ends the paragraph and is not part of its text.
        QCOMPARE(p->sectionEditor("objectives")->document()->toPlainText(), QStringLiteral("Know cells"));
        QCOMPARE(p->sectionEditor("assessment")->document()->toPlainText(), QStringLiteral("Quiz"));
        // Three of these have content that yields no text and "development" is absent from the
        // reply. Each still has an editor, so the lookup by name works for a missing section too.
        for (const char* empty : {"materials", "introduction", "development", "conclusion"})
            QCOMPARE(p->sectionEditor(empty)->document()->toPlainText(), QString());
        QVERIFY(p->sectionEditor("topic")->textEdit()->isReadOnly());
        // The toolbar may be absent or merely hidden; a reader sees the same in both cases.
        QVERIFY(!p->sectionEditor("topic")->toolbar() || !p->sectionEditor("topic")->toolbar()->isVisible());
        QCOMPARE(p->printButton()->accessibleName(), QStringLiteral("Print"));
        QCOMPARE(p->pdfButton()->accessibleName(), QStringLiteral("Export PDF"));
        testenv::click(p->printButton());
        testenv::click(p->pdfButton());
        QCOMPARE(backend.count("GET", "/api/lessonPlans/5"), 1);
        QCOMPARE(testenv::toastText(p), QString());
    }

    // A refusal, a reply without "data" and a body that is not JSON leave the body empty
    // under the error overlay; "Retry" loads again and shows the plan. A missing week and
    // subject read "Week " and nothing.
    void planViewFailuresAndRetry_data()
    {
        // The refused row carries a complete plan under a 404, so the status has to decide and not
        // the body. The empty text in the last row means that the message is left unchecked there,
        // though the overlay is still required.
        QTest::addColumn<FakeReply>("first");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << FakeReply::json({{"data", fullPlan()}}, 404) << "Exception: Failed to load lesson plan";
        QTest::newRow("no data") << FakeReply::json({{"status", true}}) << "Exception: Failed to load lesson plan";
        QTest::newRow("not json") << FakeReply::text("<html>", 200) << "";
    }
    void planViewFailuresAndRetry()
    {
        QFETCH(FakeReply, first);
        QFETCH(QString, error);
        // The queued reply answers the first read and the standing one below answers the read
        // after "Retry". Both must be set before the page opens, since it reads at once.
        backend.enqueue("GET", "/api/lessonPlans/8", first);
        backend.on("GET", "/api/lessonPlans/8", FakeReply::json({{"data", Json{{"topic", "[]"}}}}));
        testenv::PageHarness w;
        auto* p = pushLoaded(w, new ViewLessonPlanPage(8));
        QVERIFY(p);
        QVERIFY(!p->hasPlan());
        QVERIFY(!p->card()->isVisible());
        QVERIFY(p->frame()->isErrorOverlayVisible());
        if (!error.isEmpty())
            QCOMPARE(p->errorMessage(), error);
        testenv::click(testenv::button(p, QStringLiteral("Retry")));
        // Polled, because the click starts a new read whose reply arrives later.
        QTRY_VERIFY(p->hasPlan());
        QVERIFY(!p->frame()->isErrorOverlayVisible());
        // The plan that "Retry" brings has a topic and nothing else. The label keeps its word and
        // the blank after it, so the expected text ends in a space.
        QCOMPARE(p->weekLabel()->text(), QStringLiteral("Week "));
        QCOMPARE(p->subjectLabel()->text(), QString());
    }

    // The three note views: their paths, the frame, the title from the lesson topic, a card
    // per note with its own document (two notes sharing an id keep their own texts), badges
    // and topics.
    void notesViewsShowCards_data()
    {
        // The kind picks the page class in the body. Kinds 1 and 2 read the same path and differ
        // in the class and the name in the frame; for kind 0 the 4 is a note's id, for the others
        // a plan's.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("one note") << 0 << "/api/getNotesById/4" << "Teacher";
        QTest::newRow("plan notes") << 1 << "/api/getNotesByPlan/4" << "Teacher";
        QTest::newRow("admin plan notes") << 2 << "/api/getNotesByPlan/4" << "Admin";
    }
    void notesViewsShowCards()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, name);
        // The first two notes share the id 1, once as a number and once as a text, so cards looked
        // up by id would mix up their contents. The same two give the status as the text "1" and
        // the number 0. The third has null for both content and topic.
        const Json notes = Json::array({
            {{"id", 1}, {"lesson_note_content", kBoldHello}, {"status", "1"}},
            {{"id", "1"}, {"lesson_note_content", "plain words"}, {"status", 0}, {"lesson_topic", "Own topic"}},
            {{"id", 2}, {"lesson_note_content", nullptr}, {"lesson_topic", nullptr}},
        });
        backend.on("GET", path,
                   FakeReply::json({{"status", 200}, {"lesson_topic", "[{\"insert\":\"Cells\\n\"}]"}, {"notes", notes}}));
        testenv::PageHarness w;
        LessonNotesView* p = nullptr;
        if (kind == 0)
            p = pushLoaded(w, new ViewLessonNotesPage(4));
        else if (kind == 1)
            p = pushLoaded(w, new LessonNotesPage(4));
        else
            p = pushLoaded(w, new AdminLessonNotesPage(4));
        QVERIFY(p);
        QCOMPARE(backend.count("GET", path), 1);
        const RecordedRequest r = backend.requestsTo("GET", path)[0];
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(r), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Lesson Notes"));
        QCOMPARE(p->frame()->state().displayName, name);
        // The topic arrives as formatted text; the title shows just its words.
        QCOMPARE(p->title(), QStringLiteral("Cells"));
        QCOMPARE(p->cards().size(), 3);
        QCOMPARE(p->cardEditor(0)->richText(), QString::fromUtf8(kBoldHello));
        // The second note's content is "plain words", which is no list of operations, so its box
        // stays empty instead of showing the raw text or the first note's "Hello".
        QCOMPARE(p->cardEditor(1)->document()->toPlainText(), QString());
        QCOMPARE(p->cardEditor(2)->document()->toPlainText(), QString());
        QCOMPARE(p->cardTopic(0), QStringLiteral("Cells"));
        QCOMPARE(p->cardTopic(1), QStringLiteral("Own topic"));
        QCOMPARE(p->cardTopic(2), QStringLiteral("Cells")); // a null topic gives way to the lesson's
        // The text "1" counts as published and the number 0 as a draft.
        QCOMPARE(p->cardBadge(0), QStringLiteral("Published"));
        QCOMPARE(p->cardBadge(1), QStringLiteral("Draft"));
        QVERIFY(p->cardEditor(0)->textEdit()->isReadOnly());
        testenv::click(p->printButton());
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Print feature coming soon"));
        testenv::click(p->pdfButton());
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("PDF export coming soon"));
        testenv::click(p->backButton());
        // Back removes the view and leaves the page below it, hence a depth of 1.
        QTRY_COMPARE(w.nav->depth(), 1);
    }

    // Refusals show the header alone, no message; a note id of letters fails the load with
    // the error overlay and "Retry" reads again.
    void notesViewRefusalsAndFailures()
    {
        testenv::PageHarness w;
        // The status is the text "200" here, not the number, and that is enough for a refusal: the
        // note in the reply is not shown.
        backend.on("GET", "/api/getNotesByPlan/6", FakeReply::json({{"status", "200"}, {"notes", Json::array({{{"id", 1}}})}}));
        auto* refused = pushLoaded(w, new LessonNotesPage(6));
        QVERIFY(refused);
        QCOMPARE(refused->cards().size(), 0);
        // With no lesson topic taken from the reply, the title falls back to this fixed text.
        QCOMPARE(refused->title(), QStringLiteral("Lesson Notes"));
        QVERIFY(!refused->frame()->isErrorOverlayVisible());

        // An id of letters can't be read as a number, unlike the "1" in the case above, and it
        // fails the whole load rather than one card.
        backend.enqueue("GET", "/api/getNotesByPlan/7",
                        FakeReply::json({{"status", 200}, {"notes", Json::array({{{"id", "abc"}}})}}));
        backend.on("GET", "/api/getNotesByPlan/7",
                   FakeReply::json({{"status", 200}, {"notes", Json::array({{{"id", 3}, {"lesson_note_content", "[]"}}})}}));
        // This page is pushed over the refused one in the same harness, so the texts and the
        // button are looked up within it and not in the window.
        auto* broken = pushLoaded(w, new LessonNotesPage(7));
        QVERIFY(broken);
        QVERIFY(broken->frame()->isErrorOverlayVisible());
        QCOMPARE(broken->cards().size(), 0);
        testenv::click(testenv::button(broken, QStringLiteral("Retry")));
        QTRY_COMPARE(broken->cards().size(), 1);
        QVERIFY(!broken->frame()->isErrorOverlayVisible());
        // Neither the note nor the reply has a topic, so the card's topic is empty. The fixed text
        // used for the title is not used here.
        QCOMPARE(broken->cardTopic(0), QString());
    }
};

} // namespace tst_lessonviews

// The test class has Q_OBJECT and lives in this source file, so its moc output is included right
// below.
BRACKENLOFT_TEST_MAIN(tst_lessonviews, TestLessonViews)
#include "tst_lessonviews.moc"
