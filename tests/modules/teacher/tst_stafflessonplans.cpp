// The teacher's lesson plans and the plan form: the reads, rows and actions of the table,
// the form in both modes with its result handed back through the navigator, the plan's
// note dialog, and the mends (classes unreadable, failed note lookups, edit loading).
#include "core/Config.h"
#include "core/Json.h"
#include "modules/teacher/pages/lessons/AddLessonPlanPage.h"
#include "modules/teacher/pages/lessons/StaffLessonPlansPage.h"
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Registry.h"
#include "ui/text/RichTextEditor.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace tst_stafflessonplans {

using namespace brackenloft;

namespace {

const QString kClasses = QStringLiteral("/api/getStaffClasses");
const QString kPlans = QStringLiteral("/api/getStaffLessonPlans");
// The form must give this string back unchanged, both after loading and in the saved body, so it
// has to match the editor's own spelling of rich text exactly.
const char* kStored = R"([{"insert":"Stored","attributes":{"bold":true}},{"insert":"\n"}])";

Json classes()
{
    // One id is a number and the other is text. Class 12 comes first, which makes it the class
    // that the list opens with and the one a form falls back on when it is given none.
    return {{"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, {{"class_id", "14"}}})}};
}

Json plans()
{
    // Plan 5 is published, with a rich-text topic. Plan 6 is a draft without a week or a subject
    // and with its class id as text, so it covers the defaults. The tests rely on plan 5 being row
    // 0 and plan 6 being row 1.
    return {{"plans", Json::array({{{"id", 5}, {"class_id", 12}, {"week", 2}, {"subject_name", "Maths"},
                                    {"topic", "[{\"insert\":\"Fractions\\n\"}]"}, {"objectives", "Add"}, {"status", "1"}},
                                   {{"id", 6}, {"class_id", "14"}, {"topic", "Cells"}, {"status", "0"}}})}};
}

Json subjects()
{
    // Index 1 is Biology with id 4, the entry that the tests choose when they expect subject "4".
    return {{"status", "success"}, {"data", Json::array({{{"subject_id", 3}, {"subject_name", "Maths"}}, {{"subject_id", 4}, {"subject_name", "Biology"}}})}};
}

Json storedPlan()
{
    // Each field tests one loading case: week 13 has no entry in the form's week list, the topic
    // is rich text, the objectives are plain text, the materials are a number, and the assessment
    // is an empty list. The other sections are absent.
    return {{"data",
             {{"class_id", 14}, {"subject_id", 4}, {"week", 13}, {"topic", kStored}, {"objectives", "typed as plain text"},
              {"materials", 5}, {"assessment", "[]"}}}};
}

} // namespace

// These tests run the list page and the plan form together on one navigator, so that what the form
// hands back on closing can be seen in the list: a reload, shown as a second read of the plans, or
// no reload.
class TestStaffLessonPlans : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        testenv::seedTeacher();
        // A stored plan's form closes after this delay. A short value lets the saving tests return
        // to the list quickly; storedPlanIsPostedOnce() replaces it with a long one.
        config().lessonPlanCloseDelayMs = 50;
    }

    QList<RecordedRequest> apiCalls() const
    {
        // The filtered calls stay in recorded order, so index 0 can be checked as the class lookup
        // and index 1 as the plans read.
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QLatin1String("/api/")))
                out << r;
        return out;
    }

    StaffLessonPlansPage* open(testenv::PageHarness& w)
    {
        // The replies are in place before the page opens, since the class lookup starts on opening
        // and the plans read depends on its answer.
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        auto* p = w.open<StaffLessonPlansPage>(QStringLiteral("/teacher/lesson-plans"));
        // A clear loading flag is not enough on its own, so one plans read must have been recorded
        // as well. After 20 seconds the result is nullptr, which callers turn into a test failure.
        if (!p || !QTest::qWaitFor([&] { return backend.count("GET", kPlans) == 1 && !p->isLoading(); }, 20000))
            return nullptr;
        return p;
    }

private Q_SLOTS:
    void opensFirstClassPlans()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        const QList<RecordedRequest> calls = apiCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(calls[0]), QList<QByteArray>({"Content-Type", "Authorization"}));
        // The plans are read for one class in a single request, with no page or search keys in the
        // query.
        QCOMPARE(calls[1].rawQuery, QByteArray("school_id=3&staff_id=7&class_id=12"));
        QCOMPARE(testenv::apiHeaderNames(calls[1]), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Lesson Planner"));
        QCOMPARE(p->frame()->state().notificationItems.value(0).text, QStringLiteral("Latest pay period: June/2026"));
        RegistryTable* t = p->table();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->cellText(0, 2), QStringLiteral("Fractions"));
        // Plan 6 has no week in the reply, and the cell shows that as week 0.
        QCOMPARE(t->cellText(1, 1), QStringLiteral("Week 0"));
        QCOMPARE(t->cellWidget(1, 4)->findChild<ColorPill*>()->text(), QStringLiteral("Draft"));
        // The button names the change it offers, the opposite of the present state: plan 5 with
        // status "1" can be unpublished, plan 6 with status "0" can be published.
        QVERIFY(testenv::button(t->cellWidget(0, 5), QStringLiteral("Unpublish")));
        QVERIFY(testenv::button(t->cellWidget(1, 5), QStringLiteral("Publish")));

        testenv::click(testenv::button(t->cellWidget(0, 5), QStringLiteral("View Notes")));
        QVERIFY(qobject_cast<LessonNotesPage*>(w.nav->currentPage()));
        // Goes back to the list, so that the next button is pressed with the list in front again.
        w.nav->pop();
        testenv::click(testenv::button(t->cellWidget(0, 5), QStringLiteral("View")));
        QCOMPARE(qobject_cast<ViewLessonPlanPage*>(w.nav->currentPage())->planId(), qint64(5));
    }

    // Classes unreadable: loading ends under the frame's error; "Retry" reads the classes
    // again, then the plans.
    void classesUnreadable()
    {
        // The 503 is queued for one request and the good list stands behind it, so the first
        // lookup fails and the one made by "Retry" succeeds.
        backend.enqueue("GET", kClasses, FakeReply::json({{"message", "Server busy"}}, 503));
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        testenv::PageHarness w;
        // open() would not do here, since it waits for a plans read, and none is sent while the
        // classes are unreadable.
        auto* p = w.open<StaffLessonPlansPage>(QStringLiteral("/teacher/lesson-plans"));
        QTRY_VERIFY(!p->isLoading());
        // The message in the body is shown as it stands, even though the reply is a 503.
        QCOMPARE(p->errorMessage(), QStringLiteral("Server busy"));
        QVERIFY(p->frame()->isErrorOverlayVisible());
        QCOMPARE(backend.count("GET", kPlans), 0);
        testenv::click(testenv::button(p, QStringLiteral("Retry")));
        // Two rows can appear only after both steps of the retry, the class lookup and then the
        // plans read, have finished.
        QTRY_COMPARE(p->table()->rowCount(), 2);
        QCOMPARE(backend.count("GET", kClasses), 2);
        QVERIFY(!p->frame()->isErrorOverlayVisible());
    }

    // A new plan's form whose class list cannot be read says so on its frame; "Retry" reads
    // the classes again.
    void newPlanFormWithoutClasses()
    {
        // The first class lookup gets HTML where JSON is expected, and the next one gets the real
        // list.
        backend.enqueue("GET", kClasses, FakeReply::text("<html>busy</html>"));
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", "/api/getSubjectByStaffClassId/12", FakeReply::json(subjects()));
        testenv::PageHarness w;
        // The form is opened by its route with empty arguments, without the list page and so
        // without a class to start from.
        w.nav->pushNamed(QStringLiteral("/teacher/add-lesson-plan"), Json::object());
        auto* form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QVERIFY2(form, qPrintable(w.nav->currentRouteName()));
        QTRY_VERIFY(form->frame()->isErrorOverlayVisible());
        QVERIFY(form->frame()->state().errorMessage.startsWith(QStringLiteral("Network error: ")));
        testenv::click(testenv::button(form, QStringLiteral("Retry")));
        // Two subjects prove the whole chain after "Retry": the classes are read, the first one,
        // 12, is taken, and its subjects are loaded.
        QTRY_COMPARE(form->subjectChoice()->count(), 2);
        QCOMPARE(backend.count("GET", kClasses), 2);
        QVERIFY(!form->frame()->isErrorOverlayVisible());
    }

    // "Plan New Lesson" opens the form with the selected class; a save posts the body in
    // key order, closes with true and the table reloads with its snack bar. "Close" hands
    // nothing back.
    void createThroughForm()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        // The form asks for the subjects of its class as soon as it opens, so the reply has to be
        // scripted before the button is pressed.
        backend.on("GET", "/api/getSubjectByStaffClassId/12", FakeReply::json(subjects()));
        testenv::click(p->planNewButton());
        auto* form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        // The list's id was the number 12; the form holds it as text, and inside an optional
        // because a form can be without a class.
        QCOMPARE(form->classId(), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(form->frame()->state().pageTitle, QStringLiteral("Add Lesson Plan"));
        const RecordedRequest subjectRead = backend.requestsTo("GET", "/api/getSubjectByStaffClassId/12")[0];
        QCOMPARE(subjectRead.rawQuery, QByteArray("school_id=3&staff_id=7"));
        // The subject read carries the Authorization header alone, unlike the class and plan
        // lists, which send a Content-Type too.
        QCOMPARE(testenv::apiHeaderNames(subjectRead), QList<QByteArray>({"Authorization"}));
        QCOMPARE(form->subjectChoice()->count(), 2);
        QCOMPARE(form->weekChoice()->currentText(), QStringLiteral("Week 1"));

        // "Close" returns nothing: no reload.
        testenv::click(form->closeButton());
        QTRY_COMPARE(w.nav->currentPage(), p);
        // Gives an unwanted reload time to show up. Without this pause the count below would pass
        // before such a request could be recorded.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kPlans), 1);

        testenv::click(p->planNewButton());
        // "Close" took the first form away, so the pointer has to be fetched again from the
        // navigator.
        form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QTRY_VERIFY(!form->isLoading());
        form->subjectChoice()->setCurrentIndex(1);
        // Moving the index does not emit activated(), the signal for a user's choice, so the test
        // sends it to make the form take subject 4.
        emit form->subjectChoice()->activated(1);
        QTextCursor c(form->sectionEditor("topic")->document());
        c.insertText(QStringLiteral("Plants"));
        // The text is read before saving, because the form and its editors leave the screen once
        // the plan is stored.
        const QString topic = form->sectionEditor("topic")->richText();
        backend.on("POST", "/api/addStaffLessonPlan", FakeReply::json({{"status", "success"}}));
        testenv::click(form->saveLessonPlanButton());
        QTRY_COMPARE(w.nav->currentPage(), p);
        const RecordedRequest save = backend.requestsTo("POST", "/api/addStaffLessonPlan")[0];
        // A new plan is posted without a query; school and staff travel in the body instead.
        QCOMPARE(save.rawQuery, QByteArray());
        QCOMPARE(testenv::apiHeaderNames(save), QList<QByteArray>({"Content-Type", "Authorization"}));
        // A section left untouched is still sent, as rich text holding a single line break, not as
        // an empty string or null.
        const QString empty = QStringLiteral(R"([{"insert":"\n"}])");
        // The body is compared byte by byte, so both the order of the keys and the types count:
        // school and staff are numbers, while class, subject and week are text.
        const QByteArray expected = json::dump(Json{{"school_id", 3}, {"staff_id", 7}, {"class_id", "12"}, {"subject_id", "4"},
                                                    {"week", "1"}, {"topic", json::toStd(topic)},
                                                    {"objectives", json::toStd(empty)}, {"materials", json::toStd(empty)},
                                                    {"introduction", json::toStd(empty)}, {"development", json::toStd(empty)},
                                                    {"conclusion", json::toStd(empty)}, {"assessment", json::toStd(empty)}});
        QCOMPARE(save.body, expected);
        // The first read came from open() and the closed form added none, so the second one is due
        // to the saved plan.
        QTRY_COMPARE(backend.count("GET", kPlans), 2);
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Lesson plan saved successfully"));
    }

    // Another class chosen drops the subject of the class before at once: while its own
    // subjects load, or when their read is refused, a save never joins the new class to
    // the other class's subject.
    void aClassChangeDropsTheOtherClassesSubject()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        backend.on("GET", "/api/getSubjectByStaffClassId/12", FakeReply::json(subjects()));
        // The subjects of class 14 are refused, so nothing can refill the list after the change,
        // and an old subject that had stayed would be seen.
        backend.on("GET", "/api/getSubjectByStaffClassId/14", FakeReply::json({{"status", "error"}}, 500));
        testenv::click(p->planNewButton());
        auto* form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        QTRY_COMPARE(form->subjectChoice()->count(), 2);
        form->subjectChoice()->setCurrentIndex(1);
        emit form->subjectChoice()->activated(1);
        QCOMPARE(form->subjectId(), std::optional<QString>(QStringLiteral("4")));
        // The class is looked up by its item data, which is text, so the test does not depend on
        // the label of a class that has no name.
        const int other = form->classChoice()->findData(QStringLiteral("14"));
        form->classChoice()->setCurrentIndex(other);
        emit form->classChoice()->activated(other);
        // Checked directly after the signal with no waiting: the old subjects and the chosen id
        // must be gone before the reply for class 14 is handled.
        QCOMPARE(form->subjectChoice()->count(), 0);
        QCOMPARE(form->subjectId(), std::nullopt);
        QVERIFY(backend.waitForRequest("GET", "/api/getSubjectByStaffClassId/14"));
        // The request has been seen, but its refusal still has to be worked through; the pause
        // lets that happen before the list is checked again.
        QTest::qWait(100);
        QCOMPARE(form->subjectChoice()->count(), 0);
        QCOMPARE(form->classChoice()->currentText(), form->classChoice()->itemText(other));
        backend.on("POST", "/api/addStaffLessonPlan", FakeReply::json({{"status", "success"}}));
        testenv::click(form->saveLessonPlanButton());
        QVERIFY(backend.waitForRequest("POST", "/api/addStaffLessonPlan"));
        const Json body = *backend.requestsTo("POST", "/api/addStaffLessonPlan")[0].jsonBody();
        // The save goes ahead without a subject: class "14" is posted with a null subject, not
        // with the 4 chosen under class 12.
        QVERIFY(body["class_id"] == Json("14"));
        QVERIFY(body["subject_id"].is_null());
    }

    // "Edit" loads the plan into the form: saving waits for the load; sections load by the
    // edit-loading rule and one that is not text stops nothing; the stored subject is kept
    // after the subjects reload; the stored week goes back unchanged.
    void editThroughForm()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        // These are the subjects of class 14, which is the class named in the stored plan, so they
        // are needed once the plan has loaded.
        backend.on("GET", "/api/getSubjectByStaffClassId/14", FakeReply::json(subjects()));
        // The first read of the plan fails and the one made by "Retry" succeeds, which lets the
        // test see the form both before and after loading.
        backend.enqueue("GET", "/api/lessonPlans/6", FakeReply::json({{"message", "down"}}, 500));
        backend.on("GET", "/api/lessonPlans/6", FakeReply::json(storedPlan()));
        testenv::click(testenv::button(p->table()->cellWidget(1, 5), QStringLiteral("Edit")));
        auto* form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        QCOMPARE(form->frame()->state().pageTitle, QStringLiteral("Edit Lesson Plan"));
        QVERIFY(form->frame()->isErrorOverlayVisible());
        // Both buttons stay off while the plan is not loaded. A save from the unfilled form could
        // put empty sections in place of the stored ones.
        QVERIFY(!form->saveButton()->isEnabled());
        QVERIFY(!form->saveLessonPlanButton()->isEnabled());
        const RecordedRequest planRead = backend.requestsTo("GET", "/api/lessonPlans/6")[0];
        QCOMPARE(planRead.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(planRead), QList<QByteArray>({"Authorization"}));

        testenv::click(testenv::button(form, QStringLiteral("Retry")));
        QTRY_VERIFY(form->planLoaded());
        // The plan and the subjects arrive from separate requests, so each gets its own wait
        // before the fields are compared.
        QTRY_COMPARE(form->subjectChoice()->count(), 2);
        QVERIFY(!form->frame()->isErrorOverlayVisible());
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->classId(), std::optional<QString>(QStringLiteral("14")));
        // Subject 4 was set from the plan, and filling the subject list afterwards must not
        // replace it with the first entry, which would be 3.
        QCOMPARE(form->subjectId(), std::optional<QString>(QStringLiteral("4")));
        QCOMPARE(form->subjectChoice()->currentText(), QStringLiteral("Biology"));
        // Week 13 has no entry in the list, so nothing is selected. The form still keeps the
        // value, as the "13" in the saved body shows further down.
        QCOMPARE(form->weekChoice()->currentIndex(), -1);
        QCOMPARE(form->sectionEditor("topic")->richText(), QString::fromUtf8(kStored));
        QCOMPARE(form->sectionEditor("objectives")->document()->toPlainText(), QStringLiteral("typed as plain text"));
        // The stored value is the number 5, not text, so the section stays empty while the others
        // load as usual.
        QCOMPARE(form->sectionEditor("materials")->document()->toPlainText(), QString());

        // The reply has a message but no "status", and the form accepts it as a successful update.
        backend.on("POST", "/api/updateStaffLessonPlan/6", FakeReply::json({{"message", "Saved it"}}));
        testenv::click(form->saveButton());
        QTRY_COMPARE(w.nav->currentPage(), p);
        const RecordedRequest save = backend.requestsTo("POST", "/api/updateStaffLessonPlan/6")[0];
        // An update names the school in the query, whereas a new plan is posted with no query at
        // all.
        QCOMPARE(save.rawQuery, QByteArray("school_id=3"));
        const Json body = *save.jsonBody();
        QCOMPARE(json::textForm(body["week"]), QStringLiteral("13"));
        // Plain text that was loaded goes back as rich text: "typed as plain text" becomes one
        // insert that ends in a line break.
        QCOMPARE(json::textForm(body["objectives"]), QStringLiteral(R"([{"insert":"typed as plain text\n"}])"));
        QCOMPARE(json::textForm(body["topic"]), QString::fromUtf8(kStored));
        // The list shows its own wording, not the "Saved it" from the reply.
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Updated successfully"));
        QTRY_COMPARE(backend.count("GET", kPlans), 2);
    }

    // Once the plan is stored the page closes a moment later; until then both save buttons
    // stay "Saving..." and disabled, so a second press posts nothing. "Close" meanwhile
    // leaves at once without a result.
    void storedPlanIsPostedOnce()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        config().lessonPlanCloseDelayMs = 60000; // the presses below come before the page closes
        backend.on("GET", "/api/getSubjectByStaffClassId/12", FakeReply::json(subjects()));
        testenv::click(p->planNewButton());
        auto* form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        backend.on("POST", "/api/addStaffLessonPlan", FakeReply::json({{"status", "success"}}));
        testenv::click(form->saveLessonPlanButton());
        // The message appears on the form itself, which is still open because the long delay has
        // only just begun.
        QTRY_COMPARE(testenv::toastText(form), QStringLiteral("Lesson plan created successfully"));
        // The saving state outlasts the successful reply and holds until the page closes; this is
        // what keeps a second press from storing the plan twice.
        QVERIFY(form->isSaving());
        for (QPushButton* b : {form->saveButton(), form->saveLessonPlanButton()}) {
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->text(), QStringLiteral("Saving..."));
            // Each button is tried with the mouse and with the space bar, since both can trigger a
            // QPushButton that is enabled.
            testenv::click(b);
            QTest::keyClick(b, Qt::Key_Space);
        }
        // Waits until the backend has been quiet for 100 ms, so that a second post sent late would
        // still be counted below.
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("POST", "/api/addStaffLessonPlan"), 1);
        testenv::click(form->closeButton());
        QTRY_COMPARE(w.nav->currentPage(), p);
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("GET", kPlans), 1); // nothing handed back: no reload
    }

    void failedSaveKeepsForm()
    {
        testenv::PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classes()));
        // Class 7 is not in the scripted list of 12 and 14. The form must keep the class it was
        // given, and turn the number into text, without falling back on the first one.
        w.nav->pushNamed(QStringLiteral("/teacher/add-lesson-plan"), Json{{"classId", 7}});
        auto* form = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QVERIFY(form);
        QCOMPARE(form->classId(), std::optional<QString>(QStringLiteral("7")));
        QTRY_VERIFY(!form->isLoading());
        backend.on("POST", "/api/addStaffLessonPlan", FakeReply::json({{"message", "no"}}, 422));
        testenv::click(form->saveButton());
        // A 422 gives this fixed text; the "no" in the reply's body is not shown.
        QTRY_COMPARE(testenv::toastText(form), QStringLiteral("Error: Exception: Failed to save lesson plan"));
        // The buttons come back after a failed save so that the teacher can try again, unlike
        // after a stored plan.
        QTRY_VERIFY(form->saveButton()->isEnabled());
        QCOMPARE(w.nav->currentPage(), form);

        // A second form is pushed on top of the first, this time without a class id in its
        // arguments.
        w.nav->pushNamed(QStringLiteral("/teacher/add-lesson-plan"), Json::object());
        auto* noClass = qobject_cast<AddLessonPlanPage*>(w.nav->currentPage());
        QTRY_VERIFY(!noClass->isLoading());
        QCOMPARE(noClass->classId(), std::optional<QString>(QStringLiteral("12"))); // the first class
    }

    // The note dialog: a failed lookup opens no dialog; an empty reply offers "Add Lesson
    // Note"; an existing note loads by the edit-loading rule; the dialog stays open until
    // the save succeeds (a reply that is not JSON keeps it open with "Update failed").
    void noteDialog_data()
    {
        QTest::addColumn<FakeReply>("lookup");
        QTest::addColumn<QString>("title"); // empty: no dialog
        QTest::addColumn<QString>("shown");
        // The first three rows are lookups that leave open whether a note exists: a body that is
        // not JSON, a 500 and a closed connection. They must lead to an error, since offering a
        // new note could duplicate one that is already there.
        QTest::newRow("no json") << FakeReply::text("<html>") << "" << "";
        QTest::newRow("server error") << FakeReply::json({{"status", 500}}, 500) << "" << "";
        QTest::newRow("closed") << FakeReply::closed() << "" << "";
        QTest::newRow("no notes") << FakeReply::json({{"status", 200}, {"notes", Json::array()}}) << "Add Lesson Note" << "";
        // A 404 with a JSON body is taken as "this plan has no note yet", so it opens the dialog
        // for adding, unlike the 500 above.
        QTest::newRow("refused") << FakeReply::json({{"status", 404}}, 404) << "Add Lesson Note" << "";
        // Two notes come back and the first is the one edited, which is why noteDialog() expects
        // the save to go to note 9 and not to note 10.
        QTest::newRow("plain note") << FakeReply::json({{"status", 200}, {"notes", Json::array({{{"id", 9}, {"lesson_note_content", "as typed"}}, {{"id", 10}}})}})
                                    << "Edit Lesson Note" << "as typed";
    }
    void noteDialog()
    {
        QFETCH(FakeReply, lookup);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        // The same reply stands for every lookup, so a second one would succeed unnoticed if the
        // requests were not counted below.
        backend.on("GET", "/api/getNotesByPlan/5", lookup);
        testenv::click(testenv::button(p->table()->cellWidget(0, 5), QStringLiteral("Add Note")));
        // Pressed again while the note is looked up: no second lookup, no second dialog.
        testenv::click(testenv::button(p->table()->cellWidget(0, 5), QStringLiteral("Add Note")));
        // An empty title marks the rows in which the lookup fails; for these the test ends with
        // the message and the missing dialog.
        if (title.isEmpty()) {
            QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Error: Could not load the plan's lesson note."));
            QVERIFY(!ModalDialog::topDialog(p));
            return;
        }
        QTRY_VERIFY(ModalDialog::topDialog(p));
        QPointer<FormDialog> d = qobject_cast<FormDialog*>(ModalDialog::topDialog(p));
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(backend.requestsTo("GET", "/api/getNotesByPlan/5")[0].rawQuery, QByteArray());
        // A second lookup from the repeated press would be recorded during this wait, so the count
        // of 1 is taken afterwards.
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("GET", "/api/getNotesByPlan/5"), 1);
        auto* editor = d->findChild<RichTextEditor*>(QStringLiteral("NoteEditor"));
        QCOMPARE(editor->document()->toPlainText(), shown);
        const QString content = editor->richText();
        const bool editing = title == QLatin1String("Edit Lesson Note");
        // An existing note is posted to a path with its own id, a new one to a path without an id.
        const QString path = editing ? QStringLiteral("/api/updateLessonNote/9") : QStringLiteral("/api/addLessonNotes");
        // The first save gets a body that is not JSON and the second a success, so one run covers
        // both the dialog that stays open and the one that closes. The words "Update failed" are
        // used for a new note as well.
        backend.enqueue("POST", path, FakeReply::text("<html>"));
        backend.on("POST", path, FakeReply::json({{"status", "success"}}));
        testenv::click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Update failed"));
        QVERIFY(d && d->isOpen());
        testenv::click(d->saveButton());
        QTRY_VERIFY(!d || !d->isOpen());
        // Two posts went to this path, and last() takes the one that succeeded.
        const RecordedRequest save = backend.requestsTo("POST", path).last();
        QCOMPARE(save.rawQuery, editing ? QByteArray("school_id=3") : QByteArray());
        // Adding and editing send the same body, with school and staff as text and the plan id as
        // a number. Only the path and the query tell them apart.
        QCOMPARE(save.body, json::dump(Json{{"school_id", "3"}, {"staff_id", "7"}, {"plan_id", 5},
                                           {"content", json::toStd(content)}}));
        QTRY_COMPARE(testenv::toastText(p), editing ? QStringLiteral("Note updated successfully!") : QStringLiteral("Note added successfully!"));
        QTRY_COMPARE(backend.count("GET", kPlans), 2);
    }

    // A note looked up for one plan while the teacher goes on to view another: the late
    // reply opens no note dialog over the other plan's page (it names no plan, and its Save
    // would post this plan's note). Back on the list, "Add Note" opens the dialog again.
    void noNoteDialogOverAnotherPage()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        // The first lookup's reply is held until the other plan's page is in front.
        config().idleTimeoutMs = 30000;
        backend.enqueue("GET", "/api/getNotesByPlan/5",
                        FakeReply::held(FakeReply::json({{"status", 200}, {"notes", Json::array()}}), QStringLiteral("note")));
        // Answers the second lookup at once, since the held reply is used up by the first.
        backend.on("GET", "/api/getNotesByPlan/5", FakeReply::json({{"status", 200}, {"notes", Json::array()}}));
        testenv::click(testenv::button(p->table()->cellWidget(0, 5), QStringLiteral("Add Note")));
        // The lookup must have reached the backend before the test moves on, or the held reply
        // would not yet be tied to this request.
        QVERIFY(backend.waitForRequest("GET", "/api/getNotesByPlan/5"));
        testenv::click(testenv::button(p->table()->cellWidget(1, 5), QStringLiteral("View")));
        QVERIFY(w.nav->currentPage() != p);
        backend.release(QStringLiteral("note"));
        // The flag falls once the late reply has been handled. Checking for a dialog any earlier
        // would pass simply because nothing had arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(!p->isLookingUpNote(), 30000); // the note's reply has been taken in
        QVERIFY(!ModalDialog::topDialog(p));
        QVERIFY(w.nav->pop());
        testenv::click(testenv::button(p->table()->cellWidget(0, 5), QStringLiteral("Add Note")));
        QTRY_VERIFY(ModalDialog::topDialog(p));
        QCOMPARE(ModalDialog::topDialog(p)->titleLabel()->text(), QStringLiteral("Add Lesson Note"));
        // Two lookups show that the discarded reply neither blocked the button nor was kept for
        // later: the second press asked again.
        QCOMPARE(backend.count("GET", "/api/getNotesByPlan/5"), 2);
    }

    void publishAndDelete()
    {
        testenv::PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        backend.on("POST", "/api/updateLessonPlanStatus/5", FakeReply::json({{"status", 200}}));
        QPointer<FormDialog> d = p->showPublishModal(p->plans()[0]);
        auto* choice = d->findChild<QComboBox*>();
        QCOMPARE(choice->currentText(), QStringLiteral("Published"));
        // Index 1 is the draft choice, which is sent as status "0" in the body checked below.
        choice->setCurrentIndex(1);
        testenv::click(d->saveButton());
        // The dialog has to be closed by the time the click returns, before the outcome of the
        // post is known.
        QVERIFY(!d || !d->isOpen());
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Lesson plan unpublished"));
        // Compared as raw bytes, so the order id, school, status is checked too, with the id as a
        // number and the rest as text.
        QCOMPARE(backend.requestsTo("POST", "/api/updateLessonPlanStatus/5")[0].body,
                 json::dump(Json({{"id", 5}, {"school_id", "3"}, {"status", "0"}})));
        QTRY_COMPARE(backend.count("GET", kPlans), 2);

        backend.on("DELETE", "/api/deleteLessonPlan/6", FakeReply::json({{"message", "gone"}}, 404));
        p->deleteLessonPlan(p->plans()[1]);
        QTRY_VERIFY(ModalDialog::topDialog(p));
        QVERIFY(testenv::hasText(ModalDialog::topDialog(p), QStringLiteral("Are you sure you want to delete \"Cells\"?")));
        testenv::click(testenv::button(ModalDialog::topDialog(p), QStringLiteral("Delete")));
        // The message gives the status code 404 and leaves out the "gone" from the reply's body.
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Delete failed: Exception: Server error: 404"));
        QCOMPARE(backend.requestsTo("DELETE", "/api/deleteLessonPlan/6")[0].rawQuery, QByteArray("school_id=3"));
        // The count is still the 2 reached after publishing: a failed deletion does not reload the
        // table.
        QCOMPARE(backend.count("GET", kPlans), 2);
    }
};

} // namespace tst_stafflessonplans

// The .moc file included below holds the meta-object code for the Q_OBJECT class in this .cpp, so
// it has to come after the class definition.
BRACKENLOFT_TEST_MAIN(tst_stafflessonplans, TestStaffLessonPlans)
#include "tst_stafflessonplans.moc"
