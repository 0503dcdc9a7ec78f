/*
 * Drives the teacher's chat page against a scripted backend and checks both what the page shows
 * and what it sends. Fixed roster and history replies back the expected values, so a changed entry
 * shifts counts, indexes and ids across the cases. Most cases open the page, choose a class
 * through a shared helper and wait for its roster and history before acting. Several then hold a
 * reply and release it after the user has moved on, which makes the order of replies part of the
 * test. Recorded requests are read back by arrival order, so index 1 of the history reads is the
 * second one.
 */
#include "core/lookups/SessionLists.h"
#include "modules/teacher/pages/chat/ClassroomChatPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Toast.h"
#include "ui/text/MathMarkdown.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tst_classroomchat {

using namespace brackenloft;

namespace {

// These are bare paths: a request with a query string still matches them, and the query is checked
// separately through rawQuery.
const QString kSettings = QStringLiteral("/api/getSettings");
const QString kClasses = QStringLiteral("/api/getStaffClasses");
const QString kHistory = QStringLiteral("/api/get-chat-history");
const QString kSend = QStringLiteral("/api/send-chat-message");

// The three entries differ in shape on purpose: a full record keyed by "id", one keyed by
// "student_id" with no surname, and an empty object. With the general room in front they make four
// channels, so channel 1 is student 31 and channel 2 is student 7.
Json rosterReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"id", 31}, {"first_name", "ada"}, {"last_name", "obi"}, {"reg_num", "R1"}},
                                  {{"student_id", 7}, {"first_name", "Musa"}},
                                  Json::object()})}};
}

// Three messages, whichever thread asks. The second leaves out "isMe" and supplies the bubble of
// another sender, and its two dollar signs test the text rendering. Cases compare the message
// count with 3, so adding an entry here changes them too.
Json historyReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"id", 1}, {"text", "Welcome *all*"}, {"sender", "System"}, {"isMe", true}, {"time", "08:00"}},
                                  {{"id", 2}, {"text", "Costs $5 and $6"}, {"sender", "Ada"}, {"time", "08:01"}},
                                  {{"id", 3}, {"text", "Hello"}, {"sender", "Me"}, {"isMe", true}, {"time", "08:02"}}})}};
}

} // namespace

// Qt Test runs the private slots as cases, with each slot ending in _data supplying rows to the
// slot of the same name. The two helpers stay above that section so that they are not run as cases
// themselves.
class TestClassroomChat : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        // The cases count requests from zero: openWithClass, for one, waits for exactly one
        // history read.
        testenv::seedTeacher();
        backend.on("GET", kSettings, FakeReply::json({{"running_session", "2030-2031"}}));
        // The second class has an id but no name, so a case that needs it finds it by its data,
        // "13", and not by its text.
        backend.on("GET", kClasses, FakeReply::json({{"data", Json::array({{{"class_id", 12}, {"name", "Primary 4"}}, {{"class_id", 13}}})}}));
        // The prefix answers for both classes with the same roster; a case that wants another
        // outcome registers the full path of one class.
        backend.onPrefix("GET", "/api/getStudentsByClassId/", FakeReply::json(rosterReply()));
        backend.on("GET", kHistory, FakeReply::json(historyReply()));
        backend.on("POST", kSend, FakeReply::json({{"status", "success"}}));
    }

    // Returns null when the page does not load or settle. QVERIFY leaves only the function it
    // stands in, so callers must check the pointer themselves before using it.
    ClassroomChatPage* openWithClass(testenv::PageHarness& w)
    {
        auto* page = w.openLoaded<ClassroomChatPage>(QStringLiteral("/teacher/chatroom"));
        if (!page)
            return nullptr;
        testenv::choose(page->classChoice(), QStringLiteral("Primary 4"));
        // The request count is needed beside the two loading flags: before a read has begun, the
        // flags alone could already be false and the wait would end too early. On return the
        // general room of class 12 is open and one history read is on record, the base for later
        // counts.
        if (!QTest::qWaitFor([&] { return backend.count("GET", kHistory) == 1 && !page->isLoadingRoster() && !page->isLoadingHistory(); }, 30000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    void channels()
    {
        // A numeric id becomes text, 31 to "31". The initials are put in capitals, "AO", while the
        // name keeps the case it came in, "ada obi".
        const ChatChannel a = ChatChannel::forStudent(rosterReply()["data"][0]);
        QCOMPARE(a.id, QStringLiteral("31"));
        QCOMPARE(a.name, QStringLiteral("ada obi"));
        QCOMPARE(a.avatarInitials, QStringLiteral("AO"));
        QCOMPARE(a.subtitle, QStringLiteral("Student • Reg: R1"));
        // With no "id", the student_id is used. A missing surname leaves one initial, and a
        // missing registration number reads N/A.
        const ChatChannel m = ChatChannel::forStudent(rosterReply()["data"][1]);
        QCOMPARE(m.id, QStringLiteral("7"));
        QCOMPARE(m.avatarInitials, QStringLiteral("M"));
        QCOMPARE(m.subtitle, QStringLiteral("Student • Reg: N/A"));
        const ChatChannel none = ChatChannel::forStudent(Json::object());
        QCOMPARE(none.name, QStringLiteral("Unknown Student"));
        // The initials of a nameless student are a fixed "ST", not taken from "Unknown Student",
        // which would give "US".
        QCOMPARE(none.avatarInitials, QStringLiteral("ST"));
        QCOMPARE(ChatChannel::generalRoom(QString()).name, QStringLiteral(" General Room"));
    }

    // The running session is text or absent (null too): another kind of value is a failed
    // settings read.
    void settingsReplies_data()
    {
        // The key is present in each row and only the kind of its value differs; the text case is
        // covered by the replies of resetCase.
        QTest::addColumn<Json>("running");
        QTest::addColumn<QString>("toast");
        QTest::newRow("null reads as absent") << Json(nullptr) << QString();
        QTest::newRow("a number") << Json(2030) << QStringLiteral("Error processing system configuration data runtime parameters.");
        QTest::newRow("a list") << Json::array({"2030-2031"})
                                << QStringLiteral("Error processing system configuration data runtime parameters.");
    }
    void settingsReplies()
    {
        QFETCH(Json, running);
        QFETCH(QString, toast);
        // Takes the place of the settings reply from resetCase, and must do so before the page
        // opens, since the page reads settings while loading.
        backend.on("GET", kSettings, FakeReply::json({{"running_session", running}}));
        testenv::PageHarness w;
        auto* page = w.openLoaded<ClassroomChatPage>(QStringLiteral("/teacher/chatroom"));
        QVERIFY(page);
        // The classes are asked for even after a failed settings read. Waiting for that request
        // also means the settings reply has been handled by the time the toast is compared.
        QTRY_VERIFY_WITH_TIMEOUT(backend.count("GET", kClasses) == 1, 5000);
        QCOMPARE(testenv::toastText(page), toast);
        if (toast.isEmpty())
            QCOMPARE(page->sessionChoice()->currentText(), QStringLiteral("2024-2025"));
    }

    // Settings, then classes; a class opens its general room and reads its history.
    void opensClassAndRoom()
    {
        testenv::PageHarness w;
        ClassroomChatPage* page = openWithClass(w);
        QVERIFY(page);
        // The list starts at the running session and adds the two that follow it: 2030-2031 gives
        // 2031-2032 and 2032-2033.
        QCOMPARE(page->sessions(), (QStringList{"2030-2031", "2031-2032", "2032-2033"}));
        QCOMPARE(page->sessionChoice()->currentText(), QStringLiteral("2030-2031"));
        QCOMPARE(testenv::apiHeaderNames(backend.requestsTo("GET", kClasses).value(0)),
                 (QList<QByteArray>{"Authorization", "Content-Type"}));
        // The class travels in the path and the school in the query.
        QCOMPARE(backend.requestsTo("GET", "/api/getStudentsByClassId/12").value(0).rawQuery, QByteArray("school_id=3"));
        QCOMPARE(page->channels().size(), 4);
        QCOMPARE(page->channels().first().name, QStringLiteral("Primary 4 General Room"));
        // The general room is marked by is_group=1 with target student 0; a student's thread has
        // is_group=0 and the student's id.
        QCOMPARE(backend.requestsTo("GET", kHistory).value(0).rawQuery,
                 QByteArray("school_id=3&staff_id=7&class_id=12&is_group=1&target_student_id=0"));
        QCOMPARE(page->messages().size(), 3);
        // TeX is off in chat: the "$" signs stay as typed.
        QVERIFY(testenv::hasText(page->messageColumn(), QStringLiteral("Welcome *all*")));
        bool dollars = false;
        // The rendered text is compared, not the source: read as TeX, the part between the two
        // signs, "5 and ", would become a formula and the plain text would no longer match.
        for (MathMarkdownView* v : page->messageColumn()->findChildren<MathMarkdownView*>())
            dollars = dollars || v->document()->toPlainText() == QStringLiteral("Costs $5 and $6");
        QVERIFY(dollars);
        // Bubbles keep one square lower corner, on their own side.
        QWidget* own = page->messageColumn()->findChild<QWidget*>(QStringLiteral("OwnBubble"));
        QWidget* other = page->messageColumn()->findChild<QWidget*>(QStringLiteral("OtherBubble"));
        // findChild gives null when no widget has the name, so both are checked before their style
        // sheets are read.
        QVERIFY(own && other);
        QVERIFY(own->styleSheet().contains(QStringLiteral("border-bottom-right-radius: 0px")));
        QVERIFY(other->styleSheet().contains(QStringLiteral("border-bottom-left-radius: 0px")));
        // Without this, a bubble with both lower corners squared would pass the two checks above.
        QVERIFY(!own->styleSheet().contains(QStringLiteral("border-bottom-left-radius")));

        // Index 2 is Musa: the general room is 0 and ada obi is 1.
        page->openChannel(2);
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kHistory), 2, 5000);
        // The staff id is 7 as well, so the check names the parameter along with the number.
        QVERIFY(backend.requestsTo("GET", kHistory).value(1).rawQuery.endsWith("&is_group=0&target_student_id=7"));
    }

    // A channel opens from the keyboard too: Enter on it in the list.
    void channelOpensFromTheKeyboard()
    {
        testenv::PageHarness w;
        ClassroomChatPage* page = openWithClass(w);
        QVERIFY(page);
        QListWidget* list = page->channelList();
        list->setFocus();
        list->setCurrentRow(2);
        // Moving to the row must not open the channel; the count is still that of the general room
        // until Enter is pressed.
        QCOMPARE(backend.count("GET", kHistory), 1);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kHistory), 2, 5000);
        QVERIFY(backend.requestsTo("GET", kHistory).value(1).rawQuery.endsWith("&is_group=0&target_student_id=7"));
    }

    // Another class whose roster cannot be read leaves the channels of the class before on
    // show, and the chooser goes back to that class: what is shown and where a message
    // goes agree.
    void aFailedRosterKeepsTheClassOnShow_data()
    {
        // One row is an answer that reports an error, the other a connection closed without an
        // answer; both must end in the same state.
        QTest::addColumn<FakeReply>("roster");
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}, {"message", "No roster"}});
        QTest::newRow("no reply") << FakeReply::closed();
    }
    void aFailedRosterKeepsTheClassOnShow()
    {
        QFETCH(FakeReply, roster);
        testenv::PageHarness w;
        ClassroomChatPage* page = openWithClass(w);
        QVERIFY(page);
        // The full path has to win over the prefix from resetCase, so class 13 fails while class
        // 12 keeps its roster.
        backend.on("GET", "/api/getStudentsByClassId/13", roster);
        const int other = page->classChoice()->findData(QStringLiteral("13"));
        page->classChoice()->setCurrentIndex(other);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit page->classChoice()->activated(other);
        // The request must be seen first; otherwise the loading flag could be false because the
        // read had not yet begun.
        QVERIFY(backend.waitForRequest("GET", "/api/getStudentsByClassId/13"));
        QTRY_VERIFY(!page->isLoadingRoster());
        QCOMPARE(page->selectedClassId(), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(page->classChoice()->currentText(), QStringLiteral("Primary 4"));
        QCOMPARE(page->channels().first().name, QStringLiteral("Primary 4 General Room"));
        page->messageField()->setText(QStringLiteral("Still here"));
        testenv::click(page->sendButton());
        QVERIFY(backend.waitForRequest("POST", kSend));
        // The message is the real proof: it must go to class 12, whose id is sent as text and not
        // as a number.
        QVERIFY((*backend.requestsTo("POST", kSend).value(0).jsonBody())["class_id"] == Json("12"));
    }

    // The same class chosen twice: the first read's late roster is dropped, so the student's
    // thread opened meanwhile stays open and a message goes to that student alone.
    void aLateRosterOfTheSameClassIsDropped()
    {
        const QString roster = QStringLiteral("/api/getStudentsByClassId/12");
        // The first read's roster is held until the thread has been opened.
        config().idleTimeoutMs = 30000;
        // Only the first roster read takes this queued reply; the second falls through to the
        // prefix reply and finishes first. It has to be queued before the class is chosen.
        backend.enqueue("GET", roster, FakeReply::held(FakeReply::json(rosterReply()), QStringLiteral("first")));
        testenv::PageHarness w;
        auto* page = w.openLoaded<ClassroomChatPage>(QStringLiteral("/teacher/chatroom"));
        QVERIFY(page);
        testenv::choose(page->classChoice(), QStringLiteral("Primary 4"));
        QVERIFY(backend.waitForRequest("GET", roster));
        testenv::choose(page->classChoice(), QStringLiteral("Primary 4"));
        // The first read is still held here, so isLoadingRoster follows the latest read, while
        // rosterReadsRunning also counts the one that was overtaken.
        QTRY_VERIFY_WITH_TIMEOUT(page->channels().size() == 4 && !page->isLoadingRoster(), 30000);
        page->openChannel(2);
        QCOMPARE(page->selectedChannel()->id, QStringLiteral("7"));
        backend.release(QStringLiteral("first"));
        // Both reads must be over before the checks below, or they would pass simply because the
        // late roster had not arrived. Had it been applied, the selection could have gone back to
        // the general room.
        QTRY_VERIFY_WITH_TIMEOUT(backend.count("GET", roster) == 2 && page->rosterReadsRunning() == 0, 30000);
        QVERIFY(!page->isLoadingRoster());
        QCOMPARE(page->selectedChannel()->id, QStringLiteral("7"));
        page->messageField()->setText(QStringLiteral("About Musa"));
        QTest::keyClick(page->messageField(), Qt::Key_Return);
        QVERIFY(backend.waitForRequest("POST", kSend));
        const Json sent = *backend.requestsTo("POST", kSend).value(0).jsonBody();
        // The general room would send is_group 1 and receiver "0", so these two values tell a
        // private message from one to the whole class.
        QVERIFY(sent["is_group"] == Json(0));
        QVERIFY(sent["receiver_id"] == Json("7"));
    }

    // The provisional message, then the quiet history read; blanks send nothing.
    void sends()
    {
        testenv::PageHarness w;
        ClassroomChatPage* page = openWithClass(w);
        QVERIFY(page);
        page->messageField()->setText(QStringLiteral("   "));
        testenv::click(page->sendButton());
        // The blank text stays in the field. That nothing was posted shows further down, where the
        // first recorded send is already "Good morning".
        QCOMPARE(page->messageField()->text(), QStringLiteral("   "));
        page->messageField()->setText(QStringLiteral(" Good morning "));
        QTest::keyClick(page->messageField(), Qt::Key_Return);
        QVERIFY(page->messageField()->text().isEmpty());
        // Checked at once, with no waiting: the message is added before the server answers, so the
        // three from the history become four.
        QCOMPARE(page->messages().size(), 4);
        QVERIFY(json::string(page->messages().last(), "id").startsWith(QStringLiteral("temp_")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kHistory), 2, 5000);
        // The history read replaces the list instead of adding to it. The fixed reply does not
        // hold the new message, so the count falls from 4 back to 3 and the provisional entry is
        // gone.
        QTRY_COMPARE_WITH_TIMEOUT(page->messages().size(), 3, 5000);
        const RecordedRequest sent = backend.requestsTo("POST", kSend).value(0);
        // The whole body is compared byte for byte, which pins the key order, the trimmed text and
        // the types: school and sender are numbers, class and receiver are text.
        QCOMPARE(sent.body, QByteArray("{\"school_id\":3,\"sender_id\":7,\"class_id\":\"12\",\"is_group\":1,\"receiver_id\":\"0\","
                                       "\"message\":\"Good morning\"}"));
    }

    // A refused or failed send takes the provisional message away. Its text comes back to the
    // field for another try only while the thread it was sent from is open: in another
    // thread, Send would post it to someone else.
    void failedSendGivesTheTextBack_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("otherThread");
        // A refusal shows the server's own message, "Muted", while a closed connection has none to
        // show and gets the fixed text.
        const FakeReply refused = FakeReply::json({{"status", "error"}, {"message", "Muted"}}, 403);
        const QString failed = QStringLiteral("Transmission failure. Check active endpoint infrastructure routing.");
        QTest::newRow("refused") << refused << "Muted" << false;
        QTest::newRow("failed") << FakeReply::closed() << failed << false;
        // the reply is held until the teacher has opened another thread
        QTest::newRow("refused, another thread open") << FakeReply::held(refused, QStringLiteral("send")) << "Muted" << true;
        QTest::newRow("failed, another thread open") << FakeReply::held(FakeReply::closed(), QStringLiteral("send")) << failed << true;
    }
    void failedSendGivesTheTextBack()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, otherThread);
        backend.on("POST", kSend, reply);
        testenv::PageHarness w;
        ClassroomChatPage* page = openWithClass(w);
        QVERIFY(page);
        page->messageField()->setText(QStringLiteral("Hi"));
        testenv::click(page->sendButton());
        if (otherThread) {
            // The send must have left from the general room before the thread changes, and its
            // reply is released only after the change.
            QTRY_VERIFY(backend.count("POST", kSend) >= 1);
            page->openChannel(2);
            QCOMPARE(page->selectedChannel()->id, QStringLiteral("7"));
            backend.release(QStringLiteral("send"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), toast, 5000);
        QTRY_VERIFY(!page->isLoadingHistory());
        // In the same thread the list falls from 4 to 3 as the provisional message goes; in the
        // other thread these are the three messages of its own history.
        QCOMPARE(page->messages().size(), 3);
        QCOMPARE(page->messageField()->text(), otherThread ? QString() : QStringLiteral("Hi"));
        // A failed send does not read the history again. The second read in the other-thread rows
        // comes from opening channel 2.
        QCOMPARE(backend.count("GET", kHistory), otherThread ? 2 : 1);
    }

    // A history reply for a channel left meanwhile is dropped.
    void staleHistoryDropped()
    {
        testenv::PageHarness w;
        ClassroomChatPage* page = openWithClass(w);
        QVERIFY(page);
        // Set after the class is open, so the general room's read is answered as usual. Only
        // student 31 gets the held reply, and its list is empty: if it were applied, the page
        // would show 0 messages instead of 3.
        backend.on("GET", kHistory, [](const RecordedRequest& r) {
            Json reply = historyReply();
            if (r.queryValue(QStringLiteral("target_student_id")) == QStringLiteral("31"))
                return FakeReply::held(FakeReply::json({{"status", "success"}, {"data", Json::array()}}), QStringLiteral("late"));
            return FakeReply::json(reply);
        });
        page->openChannel(1);
        page->openChannel(2);
        // The read for student 31 is still held at this point, so the loading flag speaks for the
        // open channel only.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoadingHistory(), 5000);
        backend.release(QStringLiteral("late")); // the first channel's history comes last
        // Without this wait the checks below could run before the late reply arrives and would
        // prove nothing.
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(page->selectedChannel()->id, QStringLiteral("7"));
        QCOMPARE(page->messages().size(), 3);
    }
};

} // namespace tst_classroomchat

// A class with Q_OBJECT in a .cpp needs its moc output included after the class definition, which
// is why that include closes the file.
BRACKENLOFT_TEST_MAIN(tst_classroomchat, TestClassroomChat)
#include "tst_classroomchat.moc"
