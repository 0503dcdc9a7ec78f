/*
 * Drives the staff announcements page against a fake backend and checks both what the user sees
 * and the exact requests that are sent. Baseline replies are registered first, a test may then put
 * its own reply in place of one, and only after that is the page opened, because loading it
 * already reads the classes and the list. From there a test works through buttons and dialogs and
 * compares table text, toasts, query strings and bodies. Many expected values come from two
 * fixture records: row 0 is complete with id 5, while row 1 has id 17 and gaps that force
 * fallbacks. Requests finish asynchronously, so their outcome is awaited before the recorded
 * request is inspected.
 */
#include "modules/teacher/pages/announcements/AnnouncementModel.h"
#include "modules/teacher/pages/announcements/StaffAnnouncementsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/text/RichTextEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace tst_staffannouncements {

using namespace brackenloft;

namespace {

const QString kClasses = QStringLiteral("/api/getStaffClasses");
const QString kList = QStringLiteral("/api/getStaffAnnouncements");

// The second class has its id as a string and no name, so one reply covers both id forms and the
// fallback label that loads() expects in the class choice.
Json classesReply()
{
    return {{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "Primary 4"}}, {{"class_id", "13"}}})}};
}

// Id and status are taken as Json so that a caller can pass a number or a string. Title and
// content are strings that themselves hold JSON, hence the escaped quotes. The line break inside
// the content lets tests tell the table's one-line text from the stored delta.
Json record(Json id, Json status)
{
    return {{"id", std::move(id)},
            {"title", "[{\"insert\":\"Sports day\\n\"}]"},
            {"announcement_content", "[{\"insert\":\"Wear white\\nand come early\\n\"}]"},
            {"status", std::move(status)},
            {"class_name", "Primary 4"},
            {"created_at", "2025-03-01 09:30:00"}};
}

// Record 1 differs from record 0 on purpose: its title is plain text instead of a delta, it has a
// class_id but no class_name, and it has no created_at. The page count is sent as a string, so the
// pager tests also cover reading a number from text.
Json listReply(int pages = 1)
{
    Json plain = record("17", "0");
    plain["title"] = "Plain headline";
    plain.erase("class_name");
    plain["class_id"] = 12;
    plain.erase("created_at");
    return {{"announcements", Json::array({record(5, "1"), plain})}, {"pagination", {{"total_pages", std::to_string(pages)}}}};
}

// List comparison depends on order, so comparing with this checks that "Authorization" comes
// before "Content-Type", not merely that both are present.
QList<QByteArray> authFirst()
{
    return {"Authorization", "Content-Type"};
}

// Finds a row's button by its tooltip among the widgets in column 5. The result is nullptr when
// the cell has no widget or no tooltip matches exactly, so a changed tooltip or column order shows
// up here first.
QAbstractButton* action(StaffAnnouncementsPage* page, int row, const QString& tooltip)
{
    QWidget* cell = page->table()->cellWidget(row, 5);
    for (QAbstractButton* b : cell ? cell->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

} // namespace

class TestStaffAnnouncements : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        testenv::seedTeacher();
        // These are defaults: a test that registers the same route again gets its own reply
        // instead, as pageNodes does with a list of 10 pages.
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kList, FakeReply::json(listReply()));
        backend.on("POST", "/api/createAnnouncement", FakeReply::json(testenv::okReply()));
        backend.onPrefix("POST", "/api/updateAnnouncement/", FakeReply::json(testenv::okReply()));
        // Unlike the other writes, this reply carries the number 200 in its body. The visibility
        // rows show that the text "success" does not count as confirmation on this route.
        backend.onPrefix("POST", "/api/updateAnnouncementStatus/", FakeReply::json({{"status", 200}}));
        backend.onPrefix("DELETE", "/api/deleteAnnouncement/", FakeReply::json(testenv::okReply()));
    }

    // Waits until the table is idle and holds records, then hands out the page; nullptr means that
    // loading failed or 30 seconds passed, so callers verify the result before using it. It does
    // not suit a test whose list stays empty. Standing outside the slots section, it is not run as
    // a test.
    StaffAnnouncementsPage* openList(testenv::PageHarness& w)
    {
        auto* page = w.openLoaded<StaffAnnouncementsPage>(QStringLiteral("/teacher/announcements"));
        if (!page || !QTest::qWaitFor([page] { return !page->isTableBusy() && !page->announcements().isEmpty(); }, 30000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    // Checks the parsing rules without a page. The string id "17" becomes 17 and the unreadable
    // "x" becomes 0, while a missing title becomes an empty delta, "[]". A title of the wrong type
    // is not defaulted but throws BadReply, which listFailures later sees as a page error.
    void model()
    {
        const AnnouncementModel a = AnnouncementModel::fromJson(listReply()["announcements"][1]);
        QCOMPARE(a.id, qint64(17));
        QCOMPARE(a.className, QStringLiteral("Class (12)"));
        QCOMPARE(a.day(), QString());
        QCOMPARE(a.titleText, QStringLiteral("Plain headline"));
        QVERIFY(!a.isActive());
        QCOMPARE(AnnouncementModel::fromJson(Json{{"id", "x"}}).id, qint64(0));
        QCOMPARE(AnnouncementModel::fromJson(Json{{"id", 3}}).title, QStringLiteral("[]"));
        QVERIFY_THROWS_EXCEPTION(BadReply, AnnouncementModel::fromJson(Json{{"title", 5}}));
        // Null reads as missing.
        const AnnouncementModel nulls = AnnouncementModel::fromJson(Json{{"id", 4}, {"title", nullptr}, {"announcement_content", nullptr},
                                                                         {"class_name", nullptr}, {"class_id", 9}, {"created_at", nullptr}});
        QCOMPARE(nulls.title, QStringLiteral("[]"));
        QCOMPARE(nulls.content, QStringLiteral("[]"));
        QCOMPARE(nulls.className, QStringLiteral("Class (9)"));
        QCOMPARE(nulls.createdAt, QString());
    }

    // Classes, then page 1 of the first class, "Authorization" first; rows and pager drawn.
    void loads()
    {
        testenv::PageHarness w;
        auto* page = openList(w);
        QVERIFY(page);
        QCOMPARE(testenv::apiHeaderNames(backend.requestsTo("GET", kClasses).value(0)), authFirst());
        const RecordedRequest list = backend.requestsTo("GET", kList).value(0);
        // The raw query is compared whole, so the order of the parameters matters as well as their
        // values. The class is 12 because the first class of the reply is selected on load.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&staff_id=7&class_id=12&page=1&per_page=15"));
        QCOMPARE(testenv::apiHeaderNames(list), authFirst());
        QCOMPARE(testenv::columnTexts(page->table(), 0), (QStringList{"Primary 4", "Class (12)"}));
        QCOMPARE(testenv::columnTexts(page->table(), 1), (QStringList{"Sports day", "Plain headline"}));
        // The line break in the stored content appears as a space in the table.
        QCOMPARE(testenv::columnTexts(page->table(), 2), (QStringList{"Wear white and come early", "Wear white and come early"}));
        QCOMPARE(testenv::columnTexts(page->table(), 3), (QStringList{"2025-03-01", ""}));
        QVERIFY(action(page, 0, QStringLiteral("Hide From Streams")));
        QVERIFY(action(page, 1, QStringLiteral("Publish to Board")));
        QCOMPARE(page->pager()->statusText(), QStringLiteral("Showing Page 1 of 1 pagination splits"));
        QCOMPARE(page->pager()->shownEntries(), QStringList{"1"});
        // This is the class that came without a name.
        QCOMPARE(page->classChoice()->itemText(1), QStringLiteral("Audience Category Tier"));

        // Search: trimmed, percent-encoded, on Enter; blanks send no key; reset empties it.
        page->searchField()->setText(QStringLiteral(" maths & art "));
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        // An unencoded "&" would end the search value and start a new parameter. Waiting on the
        // last request works because the one made on load ends in "per_page=15" and cannot match
        // early.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requestsTo("GET", kList).last().rawQuery.endsWith("&search=maths%20%26%20art"), 5000);
        page->searchField()->setText(QStringLiteral("   "));
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        // Ending in "per_page=15" proves that the search key is absent, not just empty. The
        // previous request ended in the search text, so only a new request can satisfy this.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requestsTo("GET", kList).last().rawQuery.endsWith("per_page=15"), 5000);
    }

    void pageNodes()
    {
        backend.on("GET", kList, FakeReply::json(listReply(10)));
        testenv::PageHarness w;
        auto* page = openList(w);
        QVERIFY(page);
        // The pager shows the first page, the last page and up to two pages on either side of the
        // current one. On page 1 of 10 that gives 1, 2, 3 and 10; on page 5 it gives 1, then 3 to
        // 7, then 10.
        QCOMPARE(page->pager()->shownEntries(), (QStringList{"1", "2", "3", "10"}));
        // The signal is emitted directly, so the test depends on the page's reaction to it and not
        // on which page buttons are drawn; 5 is not among the entries shown at this point.
        Q_EMIT page->pager()->pageRequested(5);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableBusy() && page->currentPage() == 5, 5000);
        QCOMPARE(page->pager()->shownEntries(), (QStringList{"1", "3", "4", "5", "6", "7", "10"}));
    }

    // The rows fail at successive stages: the server refuses and its own message is shown, the
    // reply lacks the announcements key, or a record cannot be parsed. In the last case the
    // parser's text follows a fixed prefix.
    void listFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << FakeReply::json({{"message", "Denied"}}, 403) << "Denied";
        QTest::newRow("no list") << FakeReply::json(Json::object()) << "Failed to read broadcast rolls.";
        QTest::newRow("bad record") << FakeReply::json({{"announcements", Json::array({{{"title", 3}}})}})
                                    << "Pipeline connection failure: \"title\" is not text";
    }
    void listFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        backend.on("GET", kList, reply);
        testenv::PageHarness w;
        // The page is opened without openList, which would wait for records that never arrive and
        // then return nullptr.
        auto* page = w.openLoaded<StaffAnnouncementsPage>(QStringLiteral("/teacher/announcements"));
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->pageError(), error, 5000);
    }

    // No class: the list is read with an empty class_id and the create dialog stops at the
    // audience.
    void noClasses()
    {
        backend.on("GET", kClasses, FakeReply::json({{"data", Json::array()}}));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffAnnouncementsPage>(QStringLiteral("/teacher/announcements"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(backend.count("GET", kList) == 1, 5000);
        // The "&" on both sides shows that class_id is sent with nothing as its value, rather than
        // left out.
        QVERIFY(backend.requestsTo("GET", kList).value(0).rawQuery.contains("&class_id=&"));
        FormDialog* dialog = page->openCreateAnnouncementModal();
        testenv::click(dialog->saveButton());
        QCOMPARE(fieldMessage(testenv::findNamed<QComboBox>(dialog, QStringLiteral("Target Classroom Audience"))),
                 QStringLiteral("Audiences metric required"));
        QCOMPARE(backend.count("POST", "/api/createAnnouncement"), 0);
    }

    // The create sends both editors' delta and reads page 1; the dialog stays open on a refusal.
    void create()
    {
        // The queued refusal answers the first save only; the second save gets the baseline
        // success from resetCase.
        backend.enqueue("POST", "/api/createAnnouncement", FakeReply::json({{"status", "error"}}, 422));
        testenv::PageHarness w;
        auto* page = openList(w);
        QVERIFY(page);
        testenv::click(page->newButton());
        auto* dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->card()->size(), QSize(750, 550));
        auto* title = testenv::findNamed<QTextEdit>(dialog, QStringLiteral("Announcement Headline Title"));
        QVERIFY(title);
        title->setPlainText(QStringLiteral("Fees"));
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Write rejected."), 5000);
        // The refused save must have ended before the button is clicked again, otherwise the
        // second click would fall into a save still in progress.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSaving(), 5000);
        QCOMPARE(testenv::topDialog<FormDialog>(page), dialog);
        // Counted after the refusal, so the one extra read expected below belongs to the
        // successful save.
        const int reads = backend.count("GET", kList);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Announcement broadcasted successfully into classrooms."), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kList), reads + 1, 5000);
        const RecordedRequest sent = backend.requestsTo("POST", "/api/createAnnouncement").last();
        QCOMPARE(testenv::apiHeaderNames(sent), authFirst());
        // Compared byte for byte, so key order and types count: ids are strings, status is the
        // number 1. The typed "Fees" gains a closing line break in its delta, and the untouched
        // content editor still yields a delta holding a single line break.
        QCOMPARE(sent.body, QByteArray("{\"school_id\":\"3\",\"class_id\":\"12\",\"staff_id\":\"7\",\"title\":"
                                       "\"[{\\\"insert\\\":\\\"Fees\\\\n\\\"}]\",\"content\":\"[{\\\"insert\\\":\\\"\\\\n\\\"}]\","
                                       "\"status\":1}"));
    }

    // A plain-text title loads into its own editor; the body keeps its delta; both go back.
    void editKeepsEachEditor()
    {
        testenv::PageHarness w;
        auto* page = openList(w);
        QVERIFY(page);
        testenv::click(action(page, 1, QStringLiteral("Modify Elements Content")));
        auto* dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Modify Announcement Context: Class (12)"));
        QCOMPARE(dialog->card()->size(), QSize(750, 500));
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("POST", "/api/updateAnnouncement/17"), 1, 5000);
        const RecordedRequest sent = backend.requestsTo("POST", "/api/updateAnnouncement/17").value(0);
        QCOMPARE(sent.rawQuery, QByteArray("school_id=3"));
        const Json body = *sent.jsonBody();
        QVERIFY(body["school_id"] == Json("3"));
        QVERIFY(body["title"] == Json("[{\"insert\":\"Plain headline\\n\"}]"));
        QVERIFY(body["content"] == Json("[{\"insert\":\"Wear white\\nand come early\\n\"}]"));
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Broadcast content profile modified effectively."), 5000);
    }

    // Each row pairs a reply with the toast and body it must lead to. Picking "Active / Published"
    // sends "1" whatever the reply turns out to be. The last row stores "2", which matches no
    // choice, and expects that value to be sent back as it was instead of being turned into "0" or
    // "1".
    void visibility_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("stored"); // the record's status
        QTest::addColumn<QString>("pick");   // empty: saved without a choice
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QByteArray>("body");
        const QByteArray active("{\"id\":17,\"school_id\":\"3\",\"status\":\"1\"}");
        QTest::newRow("confirmed") << FakeReply::json({{"status", 200}}) << "0" << "Active / Published"
                                   << "Notice visibility initialized active." << active;
        QTest::newRow("status text") << FakeReply::json({{"status", "success"}}) << "0" << "Active / Published"
                                     << "Visibility change not confirmed." << active;
        QTest::newRow("refused message") << FakeReply::json({{"status", 403}, {"message", "Locked"}}, 403) << "0"
                                         << "Active / Published" << "Locked" << active;
        QTest::newRow("another status kept without a choice")
            << FakeReply::json({{"status", 200}}) << "2" << "" << "Notice set hidden in archive."
            << QByteArray("{\"id\":17,\"school_id\":\"3\",\"status\":\"2\"}");
    }
    // The dialog closes first; every answer reloads the page shown.
    void visibility()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, stored);
        QFETCH(QString, pick);
        QFETCH(QString, toast);
        QFETCH(QByteArray, body);
        Json list = listReply();
        // Changed before the page opens, since the dialog works from the record the list
        // delivered. Both "0" and "2" count as not active here, so the same "Publish to Board"
        // button is found for every row.
        list["announcements"][1]["status"] = json::toStd(stored);
        backend.on("GET", kList, FakeReply::json(list));
        backend.onPrefix("POST", "/api/updateAnnouncementStatus/", reply);
        testenv::PageHarness w;
        auto* page = openList(w);
        QVERIFY(page);
        testenv::click(action(page, 1, QStringLiteral("Publish to Board")));
        auto* dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        auto* choice = testenv::findNamed<QComboBox>(dialog, QStringLiteral("Visibility State Tracker"));
        // An empty pick stands for saving untouched; index -1 confirms that the unknown status has
        // not been silently mapped to a listed choice.
        if (pick.isEmpty())
            QCOMPARE(choice->currentIndex(), -1);
        else
            testenv::choose(choice, pick);
        const int reads = backend.count("GET", kList);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), toast, 5000);
        // The extra read is expected for refused and unconfirmed changes too, not only after a
        // success.
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kList), reads + 1, 5000);
        const RecordedRequest sent = backend.requestsTo("POST", "/api/updateAnnouncementStatus/17").value(0);
        QCOMPARE(sent.body, body);
    }

    // Row 0 has a delta as its title, so the question must show the text taken from it, "Sports
    // day", and not the raw JSON. The request names the record in its path, id 5, and the school
    // in its query.
    void remove()
    {
        testenv::PageHarness w;
        auto* page = openList(w);
        QVERIFY(page);
        testenv::click(action(page, 0, QStringLiteral("Purge Record Permanent")));
        auto* confirm = testenv::topDialog<ConfirmDialog>(page);
        QVERIFY(confirm);
        QCOMPARE(confirm->messageLabel()->text(),
                 QStringLiteral("Are you sure you want to permanently erase the broadcast titled \"Sports day\"?"));
        testenv::click(confirm->confirmButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Announcement notice deleted from current stream registers."), 5000);
        const RecordedRequest del = backend.requestsTo("DELETE", "/api/deleteAnnouncement/5").value(0);
        QCOMPARE(del.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(del), authFirst());
    }
};

} // namespace tst_staffannouncements

// The class uses Q_OBJECT inside a .cpp file, so the .moc include that follows has to stay: it
// supplies the meta-object through which Qt Test finds the slots to run.
BRACKENLOFT_TEST_MAIN(tst_staffannouncements, TestStaffAnnouncements)
#include "tst_staffannouncements.moc"
