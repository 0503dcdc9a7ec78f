// The administrator accounts: the requests, the list reply, the register's loads, searches
// and failures, the add and edit dialogs, the delete and the forced password reset.
#include "core/Config.h"
#include "modules/admin/pages/administrators/AdminAdministratorsScreen.h"
#include "modules/admin/pages/administrators/AdministratorService.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/register/LineClampDelegate.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"

#include <QTableWidget>
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tst_administrators {

using namespace brackenloft;
using namespace testenv;

namespace {

// The list path is the one most tests answer and count, so a load by the page, the pager, a search
// or a reload shows up in listRequests().
const QString kList = QStringLiteral("/api/getAdministrators");
const QString kRoute = QStringLiteral("/admin-administrators");
const QString kPassword = QStringLiteral("Reset-5510");
// The two lists hold the same names in a different order, and QList compares by order. The list
// and reset requests must name Authorization first, the add and edit requests Content-Type first.
const QList<QByteArray> kAuthFirst{"Authorization", "Content-Type"};
const QList<QByteArray> kJsonFirst{"Content-Type", "Authorization"};

// An active account with a number id, a suspended "Admin" without status text, and one
// without last name, role or status.
Json threeAdmins()
{
    // The rows differ on purpose: ids come as number and as text, status as 1, "2" and missing,
    // and " Chi " carries spaces that have to be trimmed. Many expectations below depend on these
    // exact values, so a change here reaches most tests.
    return Json::array({
        Json{{"admin_id", 41}, {"first_name", "Ada"}, {"last_name", "Obi"}, {"email", "ada@school.ng"},
             {"phone", "0803"}, {"role", "Super Admin"}, {"position", "Coordinator"}, {"status", 1}},
        Json{{"admin_id", "42"}, {"first_name", "Bola"}, {"last_name", "Ade"}, {"email", "bola@school.ng"},
             {"role", "Admin"}, {"position", "Principal"}, {"status", "2"}},
        Json{{"admin_id", 43}, {"first_name", " Chi "}},
    });
}

// The active and inactive counts are fixed at 9 and 14 and only add up to the default total of 23.
// Page and pages are free, so a reply can claim another page than the one asked for; several tests
// use that to tell "page 1" from "the page shown".
Json listReply(Json rows, int page = 1, int pages = 3, int total = 23)
{
    return Json{{"status", "success"},
                {"data", std::move(rows)},
                {"statistics", {{"total_admins", total}, {"active_admins", 9}, {"inactive_admins", 14}}},
                {"pagination", {{"page", page}, {"pages", pages}}}};
}

// Column 4 is the status column, after number, name, address and role.
QString statusOf(AdminAdministratorsScreen* s, int row)
{
    return s->table()->cellText(row, 4);
}

} // namespace

// Each test opens its own page through openLoaded() and drives it with clicks and keys, while the
// fake backend supplies the replies and records what was sent. The checks then compare the
// recorded requests with what the page shows. Replies must be registered before the action that
// asks for them.
class TestAdministrators : public BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        // The reset password set here reappears in the row button's tip, in the reset question, in
        // its toast and in the request body. The expected texts spell out "Reset-5510", so they
        // have to change along with kPassword.
        seedAdmin();
        config().defaultResetPassword = kPassword;
    }

    // The reply is registered before the page opens, because opening it already sends the first
    // load. It stays in force for later loads until a test registers another, and callers check
    // the returned pointer before they use it.
    AdminAdministratorsScreen* openLoaded(PageHarness& w, const Json& list = listReply(threeAdmins()))
    {
        backend.on("GET", kList, FakeReply::json(list));
        return w.openLoaded<AdminAdministratorsScreen>(kRoute);
    }
    // The list is read anew from the backend on every call, which lets QTRY_COMPARE poll its size
    // while requests are still on their way.
    QList<RecordedRequest> listRequests() const { return backend.requestsTo("GET", kList); }
    // The dialog is looked up right after the click, without waiting, so a form has to open
    // synchronously. Callers keep the result in a QPointer, since the dialog may be destroyed once
    // it closes.
    FormDialog* openForm(PageHarness& w, QAbstractButton* opener)
    {
        testenv::click(opener);
        return topDialog<FormDialog>(&w.host);
    }
    // QVERIFY2 returns only from this helper: a field that isn't found is recorded as a failure
    // under its name, and the calling test goes on. setText replaces the whole text at once
    // instead of sending keys.
    static void type(QWidget* dialog, const QString& field, const QString& text)
    {
        QLineEdit* edit = findNamed<QLineEdit>(dialog, field);
        QVERIFY2(edit, qPrintable(field));
        edit->setText(text);
    }

private Q_SLOTS:
    // ---- requests -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        // The number in "op" selects the service call in the switch of the test; the other columns
        // describe the one request that call must produce.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<QByteArray>("body");
        // The search text "ann b" must leave as ann%20b, and the limit of 10 is added by the
        // service, as the call passes only page and text.
        QTest::newRow("list") << 0 << QByteArray("GET") << kList
                              << QByteArray("school_id=3&admin_id=7&page=2&limit=10&search=ann%20b") << kAuthFirst
                              << QByteArray();
        // The delete carries no body, and Authorization is the only header name expected.
        QTest::newRow("delete") << 1 << QByteArray("DELETE") << "/api/deleteAdministrator/42"
                                << QByteArray("school_id=3") << QList<QByteArray>{"Authorization"} << QByteArray();
        // The account goes into the query here, not into the path as for delete and edit, and the
        // body holds the configured default password.
        QTest::newRow("reset") << 2 << QByteArray("POST") << "/api/resetAdminPasswordForce"
                               << QByteArray("school_id=3&admin_id=42") << kAuthFirst
                               << QByteArray("{\"newPassword\":\"Reset-5510\"}");
        QTest::newRow("add") << 3 << QByteArray("POST") << "/api/addAdministrator" << QByteArray("school_id=3")
                             << kJsonFirst << QByteArray("{\"a\":\"1\"}");
        QTest::newRow("edit") << 4 << QByteArray("PUT") << "/api/editAdministrator/42" << QByteArray("school_id=3")
                              << kJsonFirst << QByteArray("{\"a\":\"1\"}");
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QList<QByteArray>, headers);
        QFETCH(QByteArray, body);
        // The whole prefix is answered, so a request to a wrong path still gets its reply and then
        // fails on the recorded path instead of on a missing answer.
        backend.onPrefix(method, "/api/", FakeReply::json(okReply()));
        switch (op) {
        case 0: await(AdministratorService::fetchAdministrators(2, QStringLiteral("ann b"))); break;
        case 1: await(AdministratorService::deleteAdministrator("42")); break;
        // The reset hands back the HTTP status itself, which is why this case alone compares a
        // result. The screen decides success from that number.
        case 2: QCOMPARE(await(AdministratorService::resetPassword("42")), 200); break;
        case 3: await(AdministratorService::addAdministrator(Json{{"a", "1"}})); break;
        case 4: await(AdministratorService::editAdministrator("42", Json{{"a", "1"}})); break;
        }
        // The two counts work together: exactly one request went out in total, and it was the
        // expected one. Without the first, an extra call to another path would go unnoticed.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        // The raw query is compared, not the single values, so the order of the parameters and
        // their encoding are fixed too.
        QCOMPARE(r.rawQuery, rawQuery);
        QCOMPARE(apiHeaderNames(r), headers);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(r.body, body);
    }

    void listReplyIsRead_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("read"); // "total/active/inactive page/pages rows", or the failure
        // The expected text "23/9/14 2/3 3" reads as total 23, active 9, inactive 14, page 2 of 3,
        // and 3 records.
        QTest::newRow("full") << listReply(threeAdmins(), 2, 3, 23) << "23/9/14 2/3 3";
        // Missing members inside "statistics" and "pagination" are allowed: counts fall back to 0,
        // and page and pages to 1. The objects themselves have to be there, as the next two rows
        // show.
        QTest::newRow("defaults") << Json{{"data", Json::array()}, {"statistics", Json::object()}, {"pagination", Json::object()}}
                                  << "0/0/0 1/1 0";
        QTest::newRow("no statistics") << Json{{"data", Json::array()}, {"pagination", Json::object()}}
                                       << "Invalid administrators reply: \"statistics\" is missing";
        QTest::newRow("no pagination") << Json{{"data", Json::array()}, {"statistics", Json::object()}}
                                       << "Invalid administrators reply: \"pagination\" is missing";
        QTest::newRow("data no list") << Json{{"data", "x"}, {"statistics", Json::object()}, {"pagination", Json::object()}}
                                      << "Invalid administrators reply: \"data\" is not a list";
        // A count of 1.5 is refused and not rounded, and the message gives the full path of the
        // member.
        QTest::newRow("count no integer")
            << Json{{"data", Json::array()}, {"statistics", {{"total_admins", 1.5}}}, {"pagination", Json::object()}}
            << "Invalid administrators reply: \"statistics.total_admins\" is not an integer";
    }
    void listReplyIsRead()
    {
        QFETCH(Json, body);
        QFETCH(QString, read);
        // Both outcomes are compared with the same column. A reply that is read although it should
        // fail yields the digits where a message is expected, so the row fails either way round.
        try {
            const AdministratorService::AdministratorPage p = AdministratorService::readAdministratorPage(body);
            QCOMPARE(QStringLiteral("%1/%2/%3 %4/%5 %6")
                         .arg(p.total).arg(p.active).arg(p.inactive).arg(p.page).arg(p.pages).arg(p.records.size()),
                     read);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), read);
        }
    }

    // ---- the register ---------------------------------------------------------------

    void opensOnPageOne()
    {
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w);
        QVERIFY(s);
        QCOMPARE(listRequests().size(), 1);
        // The first load sends "search=" even though nothing was typed; the parameter is not
        // dropped when empty.
        QCOMPARE(listRequests().first().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search="));
        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2", "3"}));
        // The third name shows that the stored spaces are trimmed and that a missing last name
        // leaves no trailing space.
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Ada Obi", "Bola Ade", "Chi"}));
        QCOMPARE(columnTexts(s->table(), 2), (QStringList{"ada@school.ng", "bola@school.ng", ""}));
        // Addresses stay on one line, cut with an ellipsis where the column is too narrow.
        auto* emails = qobject_cast<LineClampDelegate*>(s->table()->table()->itemDelegateForColumn(2));
        // The cast gives null if the address column has another delegate, so this check is what
        // ties the column to one-line clamping. The call to clamp() below tests the function
        // itself, with a width of 120 and one line.
        QVERIFY(emails);
        const QString longAddress = QStringLiteral("a.very.long.administrator.address@school.example.ng");
        QCOMPARE(LineClampDelegate::clamp(longAddress, s->font(), 120, 1).count(QLatin1Char('\n')), 0);
        // A stored "Admin" is shown as it is, while a missing role reads "Basic Admin". The edit
        // form differs: there "Admin" is turned into "Basic Admin" as well.
        QCOMPARE(columnTexts(s->table(), 3), (QStringList{"Super Admin", "Admin", "Basic Admin"}));
        // Of the three statuses, only the 1 reads as active. The text "2" and a missing status
        // both read "Suspended".
        QCOMPARE(statusOf(s, 0), QStringLiteral("Active"));
        QCOMPARE(statusOf(s, 1), QStringLiteral("Suspended"));
        QCOMPARE(statusOf(s, 2), QStringLiteral("Suspended"));
        // The cards take their numbers from the reply's statistics, not from the rows: three rows
        // are listed, but the total is 23.
        QCOMPARE(s->totalCard()->value(), QStringLiteral("23"));
        QCOMPARE(s->activeCard()->value(), QStringLiteral("9"));
        QCOMPARE(s->inactiveCard()->value(), QStringLiteral("14"));
        QCOMPARE(s->headerCard()->title(), QStringLiteral("System Administrators Core Registry"));
        // The number in the subtitle is the total, 23, the same as on the total card and in the
        // pager's text, and not the 9 of the active card.
        QCOMPARE(s->headerCard()->subtitle(),
                 QStringLiteral("Synchronized Node Stack Framework: 23 Active Privilege Records Registered"));
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Staff: 23"));
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3"}));
        QCOMPARE(s->frame()->state().pageTitle, QStringLiteral("Administrators Registry Console"));
        QCOMPARE(s->frame()->state().messageCount, 0);
        QCOMPARE(s->frame()->state().notificationCount, 0);
        QVERIFY(s->frame()->state().messageItems.isEmpty());
        // The button is found by its accessible text and must show the same text as its tip. Both
        // contain the configured password, so the tip follows the configuration.
        QCOMPARE(rowButton(s, 0, QStringLiteral("Reset Core Account Password to Reset-5510"))->toolTip(),
                 QStringLiteral("Reset Core Account Password to Reset-5510"));
        // The other three buttons are looked for on the third row, which has the least data, to
        // show that missing values take no action away.
        for (const QString& tip : {QStringLiteral("Inspect Parameters Card"), QStringLiteral("Modify Profile Registers"),
                                   QStringLiteral("Purge Administrator Account")})
            QVERIFY2(rowButton(s, 2, tip), qPrintable(tip));
    }

    // The page shown is the reply's, and rows are numbered from it by ten.
    void pageNumbersFollowTheReply()
    {
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w);
        QVERIFY(s);
        // The new reply claims page 3 of 8 with a total of 75. The click below still goes by the
        // old reply, whose last page is 3.
        backend.on("GET", kList, FakeReply::json(listReply(threeAdmins(), 3, 8, 75)));
        testenv::click(s->table()->pager()->lastButton());
        QTRY_COMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("3"));
        QTRY_COMPARE(s->currentPage(), 3);
        // Page 3 starts at (3 - 1) * 10 + 1 = 21. The number of rows in the reply does not matter
        // for this.
        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"21", "22", "23"}));
        // With 8 pages and page 3 shown, the pager lists page 1, the current page with its
        // neighbours, and the last page, and puts dots in place of 5 to 7.
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3", "4", "...", "8"}));
        QVERIFY(!s->isLoading()); // a page change is silent
    }

    void anEmptyRegisterShowsItsText()
    {
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w, listReply(Json::array(), 1, 0, 0));
        QVERIFY(s);
        // With no rows and zero pages the table shows its text in place of the list, and the pager
        // is hidden.
        QVERIFY(s->table()->isEmptyStateShown());
        QCOMPARE(s->table()->emptyLabel()->text(),
                 QStringLiteral("No Security Administrators profiles resolved inside selected workspace framework "
                                "constraints pointer."));
        QVERIFY(s->table()->pager()->isHidden());
        // The cards are still filled from the statistics when the list is empty, so the fixed 9 of
        // listReply() appears.
        QCOMPARE(s->activeCard()->value(), QStringLiteral("9"));
    }

    // A failure keeps the rows under the frame's error overlay with its text.
    void failuresShowOnTheFrame_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        // This text covers whatever cannot be read as a reply: no connection, a body that is not
        // JSON under any status, and JSON without a required part. A refusal that could be read
        // uses its own message or the general one instead.
        const QString network = QStringLiteral("Network tracking failure context loop down.");
        QTest::newRow("refusal with message") << FakeReply::json(Json{{"status", "error"}, {"message", "Closed today"}})
                                              << "Closed today";
        QTest::newRow("refusal without message") << FakeReply::json(Json{{"status", "failed"}}, 403)
                                                 << "Failed to load administrators.";
        QTest::newRow("not JSON, status 502") << FakeReply::text("<html>bad gateway</html>", 502) << network;
        QTest::newRow("not JSON, status 200") << FakeReply::text("<html>") << network;
        QTest::newRow("no pagination") << FakeReply::json(Json{{"status", "success"}, {"data", Json::array()},
                                                                {"statistics", Json::object()}})
                                       << network;
        QTest::newRow("no connection") << FakeReply::closed() << network;
    }
    void failuresShowOnTheFrame()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w);
        QVERIFY(s);
        // The failing reply is set only after a good first load, so that there are rows and counts
        // that the failure could wrongly clear.
        backend.on("GET", kList, reply);
        testenv::click(s->headerCard()->refreshButton());
        // The refresh click raises the loading state at once, as retryAndSyncPipeline checks, so
        // this wait can't end before the load has begun.
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->errorMessage(), error);
        // The screen and its frame have to carry the same text, since the frame is what draws the
        // overlay.
        QCOMPARE(s->frame()->state().errorMessage, error);
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Ada Obi", "Bola Ade", "Chi"}));
        QCOMPARE(s->totalCard()->value(), QStringLiteral("23"));
    }

    // Typing and clearing within the pause sends one request for the empty text, with no
    // spinner; a search for text shows the spinner, not the overlay, until its reply.
    void searchWaitsAndShowsItsSpinner()
    {
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w);
        QVERIFY(s);
        SearchField* field = s->toolbar()->searchField();
        QTest::keyClicks(field, QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        // The quiet time lets the typing pause run out, so that a request for "ab" or "a" would
        // have been sent by now. The count of 2 is the opening load plus the one for the empty
        // text.
        QVERIFY(backend.waitForQuiet(800));
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().queryValue("search"), QString());
        QVERIFY(!s->toolbar()->isSearching());

        // The search's reply is held while the test looks at the spinner.
        config().idleTimeoutMs = 30000;
        // This reply has to be registered before the typing, because the request leaves by itself
        // when the pause ends.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(threeAdmins())), QStringLiteral("search")));
        QTest::keyClicks(field, QStringLiteral(" ada "));
        QTRY_COMPARE(listRequests().size(), 3);
        // The five typed characters make one request, and the spaces around "ada" are trimmed
        // before it goes out.
        QCOMPARE(listRequests().last().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=ada"));
        QVERIFY(s->toolbar()->isSearching());
        QVERIFY(!s->isLoading());
        backend.release(QStringLiteral("search"));
        QTRY_VERIFY(!s->toolbar()->isSearching());
        // The pager keeps the search in force.
        testenv::click(s->table()->pager()->nextButton());
        // The held reply claimed page 1 of 3, so the next button asks for page 2, still with
        // "ada".
        QTRY_COMPARE(listRequests().size(), 4);
        QCOMPARE(listRequests().last().rawQuery, QByteArray("school_id=3&admin_id=7&page=2&limit=10&search=ada"));
    }

    // "Retry" loads page 1 of what the field shows; "Sync Pipeline" repeats the page shown
    // with the search in force, under the overlay.
    void retryAndSyncPipeline()
    {
        PageHarness w;
        // The opening load asks for page 1, but the reply says page 2. This makes the two reloads
        // below distinguishable: "Retry" must ask for page 1, "Sync Pipeline" for page 2.
        AdminAdministratorsScreen* s = openLoaded(w, listReply(threeAdmins(), 2, 3));
        QVERIFY(s);
        QCOMPARE(s->headerCard()->refreshButton()->text(), QStringLiteral("Sync Pipeline"));
        backend.on("GET", kList, FakeReply::json(Json{{"status", "error"}}, 500));
        QTest::keyClicks(s->toolbar()->searchField(), QStringLiteral("bola "));
        // Waiting for the error makes sure that the search has failed before the good reply
        // replaces the failing one.
        QTRY_VERIFY(!s->errorMessage().isEmpty());
        // The delay of 200 ms keeps the load open long enough for the overlay to be seen in the
        // check after the retry.
        backend.on("GET", kList, FakeReply::delayed(FakeReply::json(listReply(threeAdmins(), 2, 3)), 200));
        // The retry is called through the frame's state, the same callback that the error overlay
        // is given.
        s->frame()->state().onRetry();
        QVERIFY(s->isLoading());
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(listRequests().last().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=bola"));
        QVERIFY(s->errorMessage().isEmpty());

        testenv::click(s->headerCard()->refreshButton());
        QVERIFY(s->isLoading());
        QTRY_VERIFY(!s->isLoading());
        // The page sent is 2, as the reply to the retry claimed, although the retry itself had
        // asked for page 1.
        QCOMPARE(listRequests().last().rawQuery, QByteArray("school_id=3&admin_id=7&page=2&limit=10&search=bola"));
    }

    // A load overtaken by a newer one is dropped, whenever its reply arrives.
    void anOvertakenLoadIsDropped()
    {
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w);
        QVERIFY(s);
        // The late reply differs from the newer one in page, in a first name and in the number of
        // rows, so any part of it that got through would show in the checks at the end.
        Json late = threeAdmins();
        late[0]["first_name"] = "Late";
        // The idle limit is raised before the reply is held, so that the waiting request is not
        // given up before the test releases it.
        config().idleTimeoutMs = 30000;
        // Queued replies are handed out in order: the first goes to the next button's load, the
        // second to the last button's.
        backend.enqueue("GET", kList, FakeReply::held(FakeReply::json(listReply(late, 2, 3)), QStringLiteral("late")));
        backend.enqueue("GET", kList, FakeReply::json(listReply(Json::array({threeAdmins()[1]}), 3, 3)));
        testenv::click(s->table()->pager()->nextButton());
        // The first load must have reached the backend before the second click, or the two queued
        // replies could go to the wrong requests.
        QTRY_COMPARE(listRequests().size(), 2);
        testenv::click(s->table()->pager()->lastButton());
        QTRY_COMPARE(s->currentPage(), 3);
        backend.release(QStringLiteral("late")); // the overtaken reply comes last
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        // Page and rows are both checked, as a late reply could change either one.
        QCOMPARE(s->currentPage(), 3);
        QCOMPARE(columnTexts(s->table(), 1), QStringList{QStringLiteral("Bola Ade")});
    }

    // ---- dialogs --------------------------------------------------------------------

    // Every value goes out as text, trimmed; a refusal keeps the dialog and what was typed,
    // with no reload; a success closes it, tells in indigo and reloads page 1.
    void addSendsTextsAndKeepsTheDialogOnFailure()
    {
        PageHarness w;
        // The page shown is 2, so the request for page 1 at the end proves that a successful add
        // goes back to the start and doesn't just repeat the page.
        AdminAdministratorsScreen* s = openLoaded(w, listReply(threeAdmins(), 2, 3));
        QVERIFY(s);
        QPointer<FormDialog> d = openForm(w, s->enrollButton());
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add New School Administrator"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Save Account"));
        // The spaces around the first name, the address and the password are there to be trimmed
        // in the body, while the fields themselves must keep them after a refusal.
        type(d, "First Name", " Femi ");
        type(d, "Last Name", "Ojo");
        type(d, "Email Address", "femi@school.ng ");
        type(d, "Phone Hotline Number", "0805");
        type(d, "Default Access Password", " s3cret ");
        QCOMPARE(findNamed<QLineEdit>(d, "Default Access Password")->echoMode(), QLineEdit::Password);
        // The boxes are set by the label shown, which isn't always what is sent: "Moderator" goes
        // out as "moderator" and "Inactive" as "0", while the role keeps its label.
        choose(findNamed<QComboBox>(d, "System Access Security Role"), "Global Admin");
        choose(findNamed<QComboBox>(d, "Administrative Position"), "Moderator");
        choose(findNamed<QComboBox>(d, "Account Initial Status"), "Inactive");

        // The loads so far are counted before the first try, so the refusal can be checked for no
        // reload and the success for exactly one.
        const int loads = listRequests().size();
        // The refusal has no message, so the general text is expected. It is queued for one
        // request only; the next tries get the replies registered later.
        backend.enqueue("POST", "/api/addAdministrator", FakeReply::json(Json{{"status", "failed"}}, 409));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Failed to save account."));
        QVERIFY(toastIsError(&w.host));
        QVERIFY(d->isOpen());
        QCOMPARE(findNamed<QLineEdit>(d, "First Name")->text(), QStringLiteral(" Femi "));
        QCOMPARE(listRequests().size(), loads);
        // The body is compared as bytes, which fixes the order of the members as well as their
        // values.
        QCOMPARE(backend.requestsTo("POST", "/api/addAdministrator").last().body,
                 QByteArray("{\"first_name\":\"Femi\",\"last_name\":\"Ojo\",\"email\":\"femi@school.ng\",\"phone\":\"0805\","
                            "\"position\":\"moderator\",\"password\":\"s3cret\",\"role\":\"Global Admin\",\"status\":\"0\"}"));

        backend.on("POST", "/api/addAdministrator", FakeReply::closed());
        // The second and third tries use the same open dialog without typing again, so they depend
        // on the fields having survived each failure.
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Network pipeline error connection failed."));
        QVERIFY(d->isOpen());

        backend.on("POST", "/api/addAdministrator", FakeReply::json(okReply()));
        QColor color;
        testenv::click(d->saveButton());
        // The dialog may be closed or already destroyed at this point; the null QPointer covers
        // the second case.
        QTRY_VERIFY(!d || !d->isOpen());
        QCOMPARE(takeToast(&w.host, &color), QStringLiteral("Administrator profile written completely."));
        QCOMPARE(color, ToastOptions::indigo().color);
        QTRY_COMPARE(listRequests().size(), loads + 1);
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("1"));
    }

    // The edit dialog starts from the record; values outside the choices show none and go
    // back as stored; a missing status starts at "0".
    void editStartsFromTheRecord_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("shown"); // role, position, status as the boxes show them
        QTest::addColumn<QByteArray>("body");
        // The position is matched to a choice and sent in that choice's form: the stored
        // "Coordinator" goes back as "coordinator". The numeric status 1 becomes the text "1".
        QTest::newRow("known values") << 0 << QStringList{"Super Admin", "Coordinator", "Active"}
                                      << QByteArray("{\"first_name\":\"Ada\",\"last_name\":\"Obi\",\"email\":\"ada@school.ng\","
                                                    "\"phone\":\"0803\",\"position\":\"coordinator\",\"role\":\"Super Admin\","
                                                    "\"status\":\"1\"}");
        // "Principal" and "2" match no choice, so their boxes are blank, yet an untouched save
        // must not lose them. The role is the exception: "Admin" is taken as "Basic Admin" and
        // sent that way.
        QTest::newRow("Admin, unknown position and status")
            << 1 << QStringList{"Basic Admin", "", ""}
            << QByteArray("{\"first_name\":\"Bola\",\"last_name\":\"Ade\",\"email\":\"bola@school.ng\",\"phone\":\"\","
                          "\"position\":\"Principal\",\"role\":\"Basic Admin\",\"status\":\"2\"}");
        // A missing position is sent as empty text, whereas a missing status becomes "0" and
        // selects "Inactive". The stored " Chi " goes back trimmed.
        QTest::newRow("nothing stored") << 2 << QStringList{"Basic Admin", "", "Inactive"}
                                        << QByteArray("{\"first_name\":\"Chi\",\"last_name\":\"\",\"email\":\"\",\"phone\":\"\","
                                                      "\"position\":\"\",\"role\":\"Basic Admin\",\"status\":\"0\"}");
    }
    void editStartsFromTheRecord()
    {
        QFETCH(int, row);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, body);
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w, listReply(threeAdmins(), 2, 3));
        QVERIFY(s);
        QPointer<FormDialog> d = openForm(w, rowButton(s, row, QStringLiteral("Modify Profile Registers")));
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edit Administrator Profile"));
        // Editing offers no password field, and the expected bodies have no "password" member; a
        // password is changed through the row's reset button.
        QVERIFY(!findNamed<QLineEdit>(d, "Default Access Password"));
        QCOMPARE(findNamed<QComboBox>(d, "System Access Security Role")->currentText(), shown[0]);
        QCOMPARE(findNamed<QComboBox>(d, "Administrative Position")->currentText(), shown[1]);
        QCOMPARE(findNamed<QComboBox>(d, "Account Status")->currentText(), shown[2]);
        const int loads = listRequests().size();
        // The ids run from 41, so the path ends in 41 + row: row 0 gives 41 and row 2 gives 43. An
        // id stored as text, such as "42", builds the same kind of path.
        const QString path = QStringLiteral("/api/editAdministrator/%1").arg(42 - 1 + row);
        backend.on("PUT", path, FakeReply::json(okReply()));
        testenv::click(d->saveButton());
        QTRY_VERIFY(!d || !d->isOpen());
        QCOMPARE(backend.requestsTo("PUT", path).size(), 1);
        QCOMPARE(backend.requestsTo("PUT", path).first().body, body);
        QCOMPARE(takeToast(&w.host), QStringLiteral("Administrator records successfully committed."));
        QTRY_COMPARE(listRequests().size(), loads + 1);
        // An edit reloads the page shown, here 2, unlike an add or a delete, which go back to page
        // 1.
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("2"));
    }

    // The delete closes its question, runs under the overlay, tells its outcome and reloads
    // page 1 whatever happened.
    void deleteReloadsPageOneEveryTime_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        // The four outcomes are a success, a refusal with its own message, a refusal with the
        // general text, and no reply at all. Each but the first must be shown as an error.
        QTest::newRow("success") << FakeReply::json(okReply()) << "Administrator record successfully purged." << false;
        QTest::newRow("refusal") << FakeReply::json(Json{{"status", "error"}, {"message", "Last super admin"}}, 403)
                                 << "Last super admin" << true;
        QTest::newRow("refusal without message") << FakeReply::json(Json{{"status", "error"}})
                                                 << "Failed to purge administrator account." << true;
        QTest::newRow("no reply") << FakeReply::closed() << "Network error: administrator account not purged." << true;
    }
    void deleteReloadsPageOneEveryTime()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w, listReply(threeAdmins(), 2, 3));
        QVERIFY(s);
        testenv::click(rowButton(s, 0, QStringLiteral("Purge Administrator Account")));
        // The click only opens the question; the delete request is sent from its confirm button.
        QPointer<ConfirmDialog> d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Revoke Admin Credentials"));
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("Are you completely sure you want to purge Ada Obi from the core institutional system "
                                "registry? This execution breaks active session states immediately."));
        const int loads = listRequests().size();
        // The path holds the id of row 0, so purging another row would find no matching reply.
        backend.on("DELETE", "/api/deleteAdministrator/41", reply);
        testenv::click(d->confirmButton());
        QTRY_COMPARE(toastText(&w.host), toast);
        QCOMPARE(toastIsError(&w.host), error);
        // One reload is expected for failures too, so the list shows what the backend really holds
        // even when the outcome is not known.
        QTRY_COMPARE(listRequests().size(), loads + 1);
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("1"));
        // The reload is left to finish before the harness goes out of scope.
        QTRY_VERIFY(!s->isLoading());
    }

    // While a purge or a reset runs under the page's cover, the keyboard is kept out as the
    // mouse is: Space on the row's button (focus went back to it as the question closed) asks
    // nothing again, and the write goes out once.
    void aWriteUnderWayTakesNoKeys_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("confirm");
        // An empty "confirm" means that the question is a ConfirmDialog with its own confirm
        // button. The reset uses a dialog whose button is found by its label.
        QTest::newRow("purge") << 0 << "Purge Administrator Account" << QByteArray("DELETE") << "/api/deleteAdministrator/41"
                               << "";
        QTest::newRow("reset") << 1 << "Reset Core Account Password to Reset-5510" << QByteArray("POST")
                               << "/api/resetAdminPasswordForce" << "Reset Password";
    }
    void aWriteUnderWayTakesNoKeys()
    {
        QFETCH(int, row);
        QFETCH(QString, tip);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, confirm);
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w, listReply(threeAdmins(), 2, 3));
        QVERIFY(s);
        // The write's reply is held until the test has pressed the key.
        config().idleTimeoutMs = 30000;
        backend.on(method, path, FakeReply::held(FakeReply::json(okReply()), QStringLiteral("write")));
        QAbstractButton* opener = rowButton(s, row, tip);
        QVERIFY(opener);
        testenv::click(opener);
        QPointer<ModalDialog> d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        if (confirm.isEmpty())
            testenv::click(qobject_cast<ConfirmDialog*>(d.data())->confirmButton());
        else
            testenv::click(d->button(confirm));
        // From here on the write is out and unanswered, which is the state that the key press has
        // to meet.
        QVERIFY(backend.waitForRequest(method, path));
        QVERIFY(s->isLoading());
        // Focus is put on the button explicitly, so the test does not depend on where it went when
        // the question closed.
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(!ModalDialog::topDialog(&w.host));
        // The write must still be running after the key; otherwise the missing question would
        // prove nothing about the cover.
        QVERIFY(s->isWriting());
        backend.release(QStringLiteral("write"));
        QTRY_VERIFY(!s->isWriting());
        // The pause gives a second write time to reach the backend before the count is taken.
        QTest::qWait(100);
        QCOMPARE(backend.count(method, path), 1);
    }

    // The reset asks first; any HTTP 200 counts as done; then the page shown is reloaded.
    void resetToTheDefaultPassword_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        // The HTTP status alone decides. Here a body that isn't JSON counts as done under 200,
        // while the next row's good body is a refusal under 500.
        QTest::newRow("200, body not read") << FakeReply::text("done")
                                            << "Password code sequence for Bola Ade initialized to 'Reset-5510' successfully.";
        QTest::newRow("refused") << FakeReply::json(okReply(), 500)
                                 << "Server rejected the configuration update parameter stream.";
        QTest::newRow("no reply") << FakeReply::closed() << "Network pipeline crash mutating register.";
    }
    void resetToTheDefaultPassword()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w, listReply(threeAdmins(), 2, 3));
        QVERIFY(s);
        const QString tip = QStringLiteral("Reset Core Account Password to Reset-5510");
        testenv::click(rowButton(s, 1, tip));
        QPointer<ModalDialog> d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Reset Admin Password"));
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("Force overwrite the password configuration for Bola Ade back to default 'Reset-5510'?"));
        // Cancelling comes first and must send nothing; the short wait gives a wrongly sent
        // request time to be recorded.
        testenv::click(d->button(QStringLiteral("Cancel")));
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", "/api/resetAdminPasswordForce"), 0);

        const int loads = listRequests().size();
        backend.on("POST", "/api/resetAdminPasswordForce", reply);
        testenv::click(rowButton(s, 1, tip));
        // The second click opens a new question, so the pointer is fetched again; the old one
        // belongs to the cancelled dialog.
        d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        testenv::click(d->button(QStringLiteral("Reset Password")));
        QTRY_COMPARE(toastText(&w.host), toast);
        // The reload follows in all three rows, refusals and a lost connection included, and it
        // asks for page 2 because that is the page shown.
        QTRY_COMPARE(listRequests().size(), loads + 1);
        QCOMPARE(listRequests().last().queryValue("page"), QStringLiteral("2"));
        QVERIFY(backend.requestsTo("POST", "/api/resetAdminPasswordForce").last().queryValue("admin_id") == QStringLiteral("42"));
    }

    void detailsShowTheRecordAsStored()
    {
        PageHarness w;
        AdminAdministratorsScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 0, QStringLiteral("Inspect Parameters Card")));
        QPointer<ModalDialog> d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Administrator Card Metrics"));
        QStringList lines;
        // Only direct children are read, one for each line of the card, so the labels nested
        // inside a line are not counted again. The accessible name joins caption and value, which
        // lets one comparison check text and order together.
        for (QWidget* line : d->content()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            lines << line->accessibleName();
        QCOMPARE(lines, (QStringList{"Full Name: Ada Obi", "Email Pointer: ada@school.ng", "Hotline Contact: 0803",
                                     "Security Privilege Role: Super Admin", "Assigned Workspace Position: Coordinator",
                                     "Operational Status: Active Matrix Status"}));
        testenv::click(d->button(QStringLiteral("Close Workspace")));
        // No waiting is done here, so the dialog has to be closed by the time the click returns.
        QVERIFY(!d || !d->isOpen());

        // The third account has neither status nor phone, so this shows the fallbacks: the
        // inactive text for the status and "N/A" for missing values.
        testenv::click(rowButton(s, 2, QStringLiteral("Inspect Parameters Card")));
        d = ModalDialog::topDialog(&w.host);
        QVERIFY(testenv::hasText(d, QStringLiteral("Deactivated Node Profile")));
        QVERIFY(testenv::hasText(d, QStringLiteral("N/A")));
    }
};

} // namespace tst_administrators

// The class is named along with its namespace because the macro stands outside it. The .moc file
// is included after it since a Q_OBJECT class defined in a .cpp file needs its generated code in
// the same unit.
BRACKENLOFT_TEST_MAIN(tst_administrators, TestAdministrators)
#include "tst_administrators.moc"
