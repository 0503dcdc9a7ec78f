/*
 * Drives the bulk fee generation page against a fake backend and checks the requests it sends, the
 * toasts it shows and the state of its controls. A test registers replies by route, opens the
 * page, acts on a control and then waits for the effect, because replies arrive through the event
 * loop. The backend's record of requests is shared by the steps of a test, so clear() empties it
 * before a step whose requests are examined, while the registered replies stay in force. Modes are
 * chosen by index, and parents by their position in the list as currently filtered.
 */
#include "core/lookups/SessionLists.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/AdminGenerateFeesScreen.h"
#include "support/PageHarness.h"
#include "FeeTestKit.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_generatefees {

using namespace brackenloft;
using namespace testenv;
using namespace feetest;

namespace {

const QString kRoute = QStringLiteral("/admin-generate-fees");
const QString kSettings = QStringLiteral("/api/getSettings");
const QString kParents = QStringLiteral("/api/getParentsForFees");
const QString kChildren = QStringLiteral("/api/get-children-by-parent/");
const QString kStatus = QStringLiteral("/api/checkFeesStatus");

// One id is a number and the other is text, so the page has to accept both forms. The tests later
// look for 4 and 5 in paths, queries and bodies.
Json parentsReply()
{
    return Json{{"data", Json::array({Json{{"parent_id", 4}, {"first_name", "Ada"}, {"last_name", "Obi"}},
                                      Json{{"parent_id", "5"}, {"first_name", "Tunde"}, {"last_name", "Bello"}}})}};
}

// The first child's name is a parameter so that a test can tell which of several replies ended up
// on the page. The second child has a text id and no middle name, which exercises the reading of
// both.
Json childrenReply(const char* first)
{
    return Json{{"children", Json::array({Json{{"student_id", 21}, {"first_name", first}, {"middle_name", "K"}, {"last_name", "Obi"}},
                                          Json{{"student_id", "22"}, {"first_name", "Ebuka"}, {"last_name", "Obi"}}})}};
}

} // namespace

class TestGenerateFees : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // All four replies are registered before the page opens, since settings and parents are
    // requested while it opens. The children and status replies wait there until a parent is
    // chosen. The children reply is registered by prefix, so it answers for either parent id.
    AdminGenerateFeesScreen* openLoaded(PageHarness& w)
    {
        backend.on("GET", kSettings, FakeReply::json(Json{{"running_session", "2024-2025"}, {"running_term", "First Term"}}));
        backend.on("GET", kParents, FakeReply::json(parentsReply()));
        backend.onPrefix("GET", kChildren, FakeReply::json(childrenReply("Chidi")));
        backend.on("GET", kStatus, FakeReply::json(Json{{"data", {{"21", true}, {"22", false}}}}));
        return w.openLoaded<AdminGenerateFeesScreen>(kRoute);
    }

    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so both are
    // needed to imitate a user: the first moves the selection, the second runs whatever listens
    // for the choice.
    static void chooseMode(AdminGenerateFeesScreen* s, int index)
    {
        s->modeChoice()->setCurrentIndex(index);
        Q_EMIT s->modeChoice()->activated(index);
    }

private Q_SLOTS:
    void opensWithSettingsThenParents()
    {
        PageHarness w;
        AdminGenerateFeesScreen* s = openLoaded(w);
        QVERIFY(s);
        // Exactly two requests, settings before parents. A children or status request here would
        // mean the page asks for a parent's data before one is chosen.
        QCOMPARE(apiRequests(backend).size(), 2);
        QCOMPARE(apiRequests(backend)[0].path, kSettings);
        QCOMPARE(apiRequests(backend)[0].rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiRequests(backend)[1].path, kParents);
        QCOMPARE(apiRequests(backend)[1].rawQuery, QByteArray("school_id=3&admin_id=7"));
        for (const RecordedRequest& r : apiRequests(backend))
            QCOMPARE(apiHeaderNames(r), QList<QByteArray>{"Authorization"});
        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Generate Fees"));
        QCOMPARE(f.messageCount, 5);
        QCOMPARE(f.notificationCount, 3);
        QCOMPARE(s->headerCard()->title(), QStringLiteral("Bulk Fee Generation"));
        QCOMPARE(s->sessionChoice()->count(), 20);
        QCOMPARE(s->sessionChoice()->itemText(0), sessions::generateSessions().first());
        QCOMPARE(s->sessionChoice()->currentText(), QStringLiteral("2024-2025"));
        QCOMPARE(s->termChoice()->currentText(), QStringLiteral("First Term"));
        QCOMPARE(s->generateButton()->text(), QStringLiteral("Generate For All Parents"));
        // isVisibleTo() asks whether the picker would show if the page were shown, so the check
        // depends on the mode and not on the state of the window. The initial mode, all parents,
        // needs no picker.
        QVERIFY(!s->parentChoice()->isVisibleTo(s));
    }

    // The rows cover the three outcomes a reply can have: success, where a missing message is
    // replaced by a default text; a refusal, whose own message is shown in orange; and a reply
    // with status 200 that still counts as an error because its message is a list instead of text.
    void generateForAllParents_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("success without message") << 200 << QByteArray("{\"status\":\"success\"}") << "Action completed" << toastSuccessColor();
        QTest::newRow("refused") << 409 << QByteArray("{\"status\":\"error\",\"message\":\"Already generated\"}")
                                 << "Already generated" << QColor(theme::material::orange);
        QTest::newRow("message not text") << 200 << QByteArray("{\"status\":\"success\",\"message\":[1]}")
                                          << "Invalid reply: \"message\" is not text" << toastErrorColor();
    }
    void generateForAllParents()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        PageHarness w;
        AdminGenerateFeesScreen* s = openLoaded(w);
        QVERIFY(s);
        // Drops the two opening requests from the record. The replies registered by openLoaded()
        // are kept.
        backend.clear();
        FakeReply r;
        r.status = status;
        r.body = reply;
        r.headers = {{"Content-Type", "application/json"}};
        r.gate = QStringLiteral("generate"); // held while the test looks at the busy button
        backend.on("POST", QStringLiteral("/api/GenerateAllParentTermFees"), r);
        click(s->generateButton());
        QVERIFY(backend.waitForRequest("POST", QStringLiteral("/api/GenerateAllParentTermFees")));
        QVERIFY(isButtonBusy(s->generateButton()));
        const RecordedRequest sent = backend.requestsTo("POST", QStringLiteral("/api/GenerateAllParentTermFees")).first();
        QCOMPARE(apiHeaderNames(sent), (QList<QByteArray>{"Authorization", "Content-Type"}));
        QCOMPARE(sent.body, QByteArray("{\"school_id\":3,\"term\":\"First Term\",\"session\":\"2024-2025\"}"));
        // Until this point the reply is held, so the busy check above cannot lose a race against a
        // fast answer. The toast can only appear after the release.
        backend.release(QStringLiteral("generate"));
        QTRY_COMPARE(toastText(s), text);
        QCOMPARE(Toast::current(s)->color(), colour);
        // The busy mark has to end for refused and unreadable replies too, or the user could not
        // try again.
        QVERIFY(!isButtonBusy(s->generateButton()));
    }

    // Selected students: markers, ticks, the body, and the markers loaded again after success.
    void selectedStudents()
    {
        PageHarness w;
        AdminGenerateFeesScreen* s = openLoaded(w);
        QVERIFY(s);
        chooseMode(s, 2);
        QCOMPARE(s->generateButton()->text(), QStringLiteral("Generate For Selected Students"));
        // With no parent chosen the click ends in a toast. The next steps lift one precondition at
        // a time: first the parent, then a ticked student.
        click(s->generateButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Please select a parent"));
        QCOMPARE(Toast::current(s)->options().durationMs, 4000);

        backend.clear();
        s->chooseParent(0);
        QTRY_COMPARE(s->childRows().size(), 2);
        QVERIFY(backend.waitForRequest("GET", kStatus));
        QCOMPARE(backend.count("GET", kChildren + "4"), 1);
        QCOMPARE(backend.requestsTo("GET", kChildren + "4").first().rawQuery, QByteArray("school_id=3"));
        // The school is sent as schoolId here, while the children request uses school_id. The raw
        // query is compared so that the key names, their order and the %20 for the space are all
        // pinned.
        QCOMPARE(backend.requestsTo("GET", kStatus).first().rawQuery, QByteArray("parent_id=4&term=First%20Term&session=2024-2025&schoolId=3"));
        QCheckBox* chidi = s->childRows()[0];
        QCOMPARE(chidi->text(), QStringLiteral("Chidi K Obi"));
        // The status reply maps student 21 to true, so the box is ticked and locked. Student 22
        // maps to false and stays open for a choice.
        QVERIFY(chidi->isChecked());
        QVERIFY(!chidi->isEnabled());
        QTRY_VERIFY(hasText(s, QStringLiteral(" Generated")));
        QVERIFY(hasText(s, QStringLiteral(" Not Generated")));
        // The two spaces are expected: the name is joined from three parts and the missing middle
        // name leaves an empty one between them.
        QCOMPARE(s->childRows()[1]->text(), QStringLiteral("Ebuka  Obi"));
        // The first box is ticked but already generated, so it does not count as a selection and
        // the click is turned down.
        click(s->generateButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Select at least one student"));

        s->childRows()[1]->setChecked(true);
        // The record must be emptied here, because the status request made when the parent was
        // chosen would otherwise satisfy the wait at the end of this test.
        backend.clear();
        backend.on("POST", QStringLiteral("/api/generateParentStudentFees"), FakeReply::json(Json{{"status", "success"}, {"message", "Done"}}));
        click(s->generateButton());
        QVERIFY(backend.waitForRequest("POST", QStringLiteral("/api/generateParentStudentFees")));
        // Only 22 is sent, although 21 is ticked as well. It goes out as a number even though the
        // children reply gave it as the text "22".
        QCOMPARE(backend.requestsTo("POST", QStringLiteral("/api/generateParentStudentFees")).first().body,
                 QByteArray("{\"school_id\":3,\"parent_id\":4,\"student_ids\":[22],\"term\":\"First Term\",\"session\":\"2024-2025\"}"));
        QTRY_COMPARE(toastText(s), QStringLiteral("Done"));
        QVERIFY(backend.waitForRequest("GET", kStatus)); // the markers again
    }

    // A newer parent choice drops the older reply; a term change reloads the markers; a mode
    // change and a search that loses the parent forget everything of it.
    void childrenFollowTheChosenParent()
    {
        PageHarness w;
        AdminGenerateFeesScreen* s = openLoaded(w);
        QVERIFY(s);
        chooseMode(s, 2);
        backend.clear();
        // The first parent's children are held until the second's have been shown.
        config().idleTimeoutMs = 30000;
        // These exact routes take precedence over the prefix reply from openLoaded(). Both replies
        // hold two children, so a row count cannot tell them apart; the first child's name can.
        backend.on("GET", kChildren + "4", FakeReply::held(FakeReply::json(childrenReply("Late")), QStringLiteral("late")));
        backend.on("GET", kChildren + "5", FakeReply::json(childrenReply("Kemi")));
        s->chooseParent(0);
        s->chooseParent(1);
        QTRY_COMPARE(s->childRows().size(), 2);
        backend.release(QStringLiteral("late"));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(s->childRows()[0]->text(), QStringLiteral("Kemi K Obi"));
        // The second parent's id came as text and the first one's as a number, so the id is
        // compared in its text form.
        QCOMPARE(json::textForm(s->chosenParent()->at("parent_id")), QStringLiteral("5"));

        backend.clear();
        s->termChoice()->setCurrentIndex(1);
        Q_EMIT s->termChoice()->activated(1);
        QVERIFY(backend.waitForRequest("GET", kStatus));
        QCOMPARE(backend.requestsTo("GET", kStatus).last().rawQuery, QByteArray("parent_id=5&term=Second%20Term&session=2024-2025&schoolId=3"));
        QTRY_VERIFY(!s->isBusy());

        // The search matches the first parent alone, while the second one is chosen. The choice is
        // therefore no longer in the filtered list and is dropped together with its children.
        QTest::keyClicks(s->parentSearch(), QStringLiteral("ada"));
        QVERIFY(!s->chosenParent());
        QVERIFY(s->childRows().isEmpty());
        QCOMPARE(s->filteredParents().size(), 1);

        // Position 0 now means the first parent, id 4, because positions count within the filtered
        // list.
        s->chooseParent(0);
        QTRY_COMPARE(s->childRows().size(), 2);
        chooseMode(s, 1);
        QVERIFY(!s->chosenParent());
        QVERIFY(s->children().isEmpty());
        QVERIFY(s->feeStatus().isEmpty());

        // A refused children load says so.
        backend.on("GET", kChildren + "4", FakeReply::json(Json{{"status", "error"}}, 503));
        s->chooseParent(0);
        QTRY_COMPARE(toastText(s), QStringLiteral("Error: Server error 503"));
        QVERIFY(s->children().isEmpty());
    }

    void failedParentLoadAndRetry()
    {
        PageHarness w;
        backend.on("GET", kSettings, FakeReply::json(Json{{"running_session", "2030-2031"}}));
        backend.on("GET", kParents, FakeReply::json(Json{{"status", "error"}}, 500));
        auto* s = w.openLoaded<AdminGenerateFeesScreen>(kRoute);
        QVERIFY(s);
        QCOMPARE(s->errorMessage(), QStringLiteral("Failed to load parents: Server error 500"));
        QVERIFY(s->frame()->isErrorOverlayVisible());
        // The settings were read before the parents load failed, and the session taken from them
        // is kept through the failure.
        QCOMPARE(*s->session(), QStringLiteral("2030-2031"));

        // Registering the same route again replaces the 500 reply, so it must happen before the
        // retry is called. The retry goes through the callback the page gave its frame, which is
        // checked first because calling an empty function would throw.
        backend.on("GET", kParents, FakeReply::json(parentsReply()));
        QVERIFY(s->frame()->state().onRetry);
        s->frame()->state().onRetry();
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
        QCOMPARE(s->filteredParents().size(), 2);

        // Refresh keeps the chosen parent when the new list holds it.
        chooseMode(s, 1);
        // This test opens the page without openLoaded(), so the children and status replies have
        // to be registered before a parent is chosen.
        backend.onPrefix("GET", kChildren, FakeReply::json(childrenReply("Chidi")));
        backend.on("GET", kStatus, FakeReply::json(Json{{"data", Json::object()}}));
        s->chooseParent(1);
        QTRY_VERIFY(!s->isBusy());
        click(s->headerCard()->refreshButton());
        QTRY_VERIFY(!s->isLoading());
        // The refresh loads the parents again, and the new list holds id "5" once more, so the
        // choice and the text in the picker both survive.
        QVERIFY(s->chosenParent());
        QCOMPARE(s->parentChoice()->currentText(), QStringLiteral("Tunde Bello"));
    }
};

} // namespace tst_generatefees

BRACKENLOFT_TEST_MAIN(tst_generatefees, TestGenerateFees)
#include "tst_generatefees.moc"
