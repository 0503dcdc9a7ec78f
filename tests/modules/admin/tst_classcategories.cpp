/*
 * Checks the class category page and the requests behind it against a scripted backend. The
 * service calls are first compared byte by byte and the filter is run on its own; the remaining
 * tests open the page and work it as a user would. Searching fetches the whole list again and
 * filters it on the page, so the tests follow progress by the number of list requests, counting
 * the first load as one. Saving or deleting ends in a toast and, on success, in one more list
 * request. Held and delayed replies keep a load open long enough to look at the page in between.
 */
#include "core/Config.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/classes/AdminClassCategoryScreen.h"
#include "modules/admin/pages/classes/ClassService.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/Overlays.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/dialogs/Toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_classcategories {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kList = QStringLiteral("/api/getClassCategories");
const QString kRoute = QStringLiteral("/admin-class-category");

// The id is a Json value so that it can be a number or a string. fourCategories uses both, since
// the page has to cope with either form.
Json category(const Json& id, const char* name)
{
    return Json{{"category_id", id}, {"category_name", name}};
}

Json listReply(Json rows)
{
    return Json{{"status", "success"}, {"data", std::move(rows)}};
}

// The names are chosen for the tests: two share "secondary" in different letter case, one starts
// with "Core" and one with "Electives" for the two counters, and one has brackets for the filter.
// The second id is the string "2".
Json fourCategories()
{
    return Json::array({category(1, "Junior Secondary"), category("2", "SENIOR secondary"), category(3, "Core Sciences"),
                        category(4, "Electives (Arts)")});
}

// Finds the field by its name rather than by its place, so the lookup also fails if the field
// loses the name.
QLineEdit* nameField(QWidget* dialog)
{
    return findNamed<QLineEdit>(dialog, QStringLiteral("Category Name"));
}

} // namespace

class TestClassCategories : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // Waits for exactly one list request and for the loading state to end, so later counts can
    // start from 1. Gives null when the page does not open or does not settle within 30 seconds.
    // Tests of a failing or slow first load open the page directly.
    AdminClassCategoryScreen* openLoaded(PageHarness& w)
    {
        AdminClassCategoryScreen* s = w.open<AdminClassCategoryScreen>(kRoute);
        if (!s)
            return nullptr;
        const bool ready = QTest::qWaitFor([&] { return backend.count("GET", kList) == 1 && !s->isLoading(); }, 30000);
        return ready ? s : nullptr;
    }
    // Types into the search field and waits for the search it fires.
    void search(AdminClassCategoryScreen* s, const QString& text)
    {
        // Taken before typing, so the wait below is for the request this search causes, whatever
        // was loaded earlier. The keys are added to what the field already holds.
        const int before = backend.count("GET", kList);
        QTest::keyClicks(s->toolbar()->searchField(), text);
        QTRY_COMPARE(backend.count("GET", kList), before + 1);
        QTRY_COMPARE(s->searchText(), s->toolbar()->searchField()->text());
    }

private Q_SLOTS:
    // ---- services -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<QByteArray>("body");
        // Requests with a body name its type; the list and delete requests have no body and carry
        // the authorization alone.
        const QList<QByteArray> both{"Authorization", "Content-Type"};
        const QList<QByteArray> authOnly{"Authorization"};
        QTest::newRow("list") << 0 << QByteArray("GET") << kList << authOnly << QByteArray();
        // Adding sends a list with one object in it, while editing sends the bare object. The
        // quotes in the name must arrive escaped.
        QTest::newRow("add") << 1 << QByteArray("POST") << "/api/addClassCategory" << both
                             << QByteArray("[{\"category_name\":\"Junior \\\"A\\\"\"}]");
        // The path is written here in decoded form, with a real "?" in the id; its escaped form is
        // checked at the end of the test.
        QTest::newRow("edit") << 2 << QByteArray("PUT") << "/api/editClassCategory/5?x" << both
                              << QByteArray("{\"category_name\":\"Junior \\\"A\\\"\"}");
        QTest::newRow("delete") << 3 << QByteArray("DELETE") << "/api/deleteClassCategory/5?x" << authOnly << QByteArray();
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QList<QByteArray>, headers);
        QFETCH(QByteArray, body);
        // Answers any address below the prefix, so a request to a wrong path still gets its reply
        // and fails at the comparison of paths.
        backend.onPrefix(method, "/api/", FakeReply::json(okReply()));
        const QString name = QStringLiteral("Junior \"A\"");
        ApiReply reply;
        switch (op) {
        case 0: reply = testenv::await(ClassService::fetchCategories()); break;
        case 1: reply = testenv::await(ClassService::addCategory(name)); break;
        case 2: reply = testenv::await(ClassService::updateCategory("5?x", name)); break;
        case 3: reply = testenv::await(ClassService::deleteCategory("5?x")); break;
        }
        QVERIFY(reply.succeeded());
        // The total is checked as well as the count for this path, so an extra request to another
        // address would be noticed.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        // Had the "?" of the id been left bare, it would have started the query early and "x"
        // would be part of it.
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(r), headers);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(r.body, body);
        if (op >= 2) // the id's "?" stays inside the path
            QVERIFY(r.rawPath.endsWith("/5%3Fx"));
    }

    void filterMatchesAnyLetterCase_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("names");
        // An empty term is the state without a search and lets every category through.
        QTest::newRow("empty") << "" << QStringList{"Junior Secondary", "SENIOR secondary", "Core Sciences", "Electives (Arts)"};
        QTest::newRow("lower case") << "secondary" << QStringList{"Junior Secondary", "SENIOR secondary"};
        QTest::newRow("upper case") << "SENIOR" << QStringList{"SENIOR secondary"};
        // Both names have a blank before "Secondary", so the term matches with its leading blank
        // kept. Trimming would go unnoticed here, but the next row catches it: two blanks, once
        // trimmed, would match everything.
        QTest::newRow("not trimmed") << " sec" << QStringList{"Junior Secondary", "SENIOR secondary"};
        QTest::newRow("spaces do not match") << "  " << QStringList{};
        QTest::newRow("no match") << "nursery" << QStringList{};
        // As a search pattern the brackets would be taken for a group; here they must be found as
        // characters.
        QTest::newRow("brackets are plain text") << "(arts)" << QStringList{"Electives (Arts)"};
    }
    void filterMatchesAnyLetterCase()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, names);
        const Json shown = AdminClassCategoryScreen::filterCategories(fourCategories(), term);
        QStringList got;
        // The order is compared too, so filtering must keep the order of the list.
        for (const Json& c : shown)
            got << json::string(c, "category_name");
        QCOMPARE(got, names);
    }

    // ---- the page -------------------------------------------------------------------

    void opensUnderTheLoadingOverlayThenDrawsTheList()
    {
        // The 200 ms give the test time to see the loading state before the list arrives.
        backend.on("GET", kList, FakeReply::delayed(FakeReply::json(listReply(fourCategories())), 200));
        PageHarness w;
        AdminClassCategoryScreen* s = w.open<AdminClassCategoryScreen>(kRoute);
        QVERIFY(s);
        QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/admin-class-category"));
        QVERIFY(s->isLoading());
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(!s->frame()->isLoadingOverlayVisible());

        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Junior Secondary", "SENIOR secondary", "Core Sciences", "Electives (Arts)"}));
        // Row 3 is the last of the four, so its buttons show that the actions reach the end of the
        // table.
        QVERIFY(rowButton(s, 3, "Edit Category") && rowButton(s, 3, "Delete Category"));
        QCOMPARE(s->headerCard()->title(), QStringLiteral("Class Category Management"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("4 Categories Available"));
        QCOMPARE(s->totalCard()->label(), QStringLiteral("Total Categories"));
        // Of the four names, "Core Sciences" makes up the core count and "Electives (Arts)" the
        // elective count; the two secondary ones are just part of the total.
        QCOMPARE((QStringList{s->totalCard()->value(), s->coreCard()->value(), s->electiveCard()->value()}),
                 (QStringList{"4", "1", "1"}));
        QCOMPARE(s->coreCard()->label(), QStringLiteral("Core Categories"));
        QCOMPARE(s->electiveCard()->label(), QStringLiteral("Elective Categories"));
        QCOMPARE(s->toolbar()->searchField()->placeholderText(), QStringLiteral("Search Category..."));
        // This pause is the measure for the wait in typingTwiceSearchesOnce, which has to be
        // longer than it.
        QCOMPARE(s->toolbar()->searchField()->pauseMs(), 500);

        // One page, whatever the number of categories: "1" and four disabled arrows.
        NumberedPager* pager = s->table()->pager();
        QCOMPARE(pager->totalText(), QStringLiteral("Total Categories: 4"));
        QCOMPARE(pager->shownEntries(), QStringList{"1"});
        for (QToolButton* b : {pager->firstButton(), pager->previousButton(), pager->nextButton(), pager->lastButton()})
            QVERIFY(!b->isEnabled());

        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Class Category Management"));
        QCOMPARE(f.messageCount, 3);
        QCOMPARE(f.notificationCount, 5);
        QCOMPARE(f.displayName, QStringLiteral("Admin"));
        QCOMPARE(f.displayRole, QStringLiteral("Basic Admin"));
    }

    void searchFiltersOnThePageAndCountsAll()
    {
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        PageHarness w;
        AdminClassCategoryScreen* s = openLoaded(w);
        QVERIFY(s);
        search(s, "secondary");
        QTRY_COMPARE(columnTexts(s->table(), 1), (QStringList{"Junior Secondary", "SENIOR secondary"}));
        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2"}));
        // The whole list is fetched again; the counters count all of it.
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery, QByteArray("school_id=3"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("4 Categories Available"));
        QCOMPARE(s->totalCard()->value(), QStringLiteral("4"));
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Categories: 4"));

        // The field still holds "secondary", so the term is now "secondaryxyz", which no name
        // contains.
        search(s, "xyz");
        QTRY_VERIFY(s->table()->isEmptyStateShown());
        QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Categories Found"));
        // The list itself is not empty, but with no row left to show, the pager goes away together
        // with the rows.
        QVERIFY(!s->table()->pager()->isVisibleTo(&w.host));
    }

    void typingTwiceSearchesOnce()
    {
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        PageHarness w;
        AdminClassCategoryScreen* s = openLoaded(w);
        QVERIFY(s);
        QTest::keyClicks(s->toolbar()->searchField(), "cor");
        // The keys have been typed but the pause is still running, so no request has gone out for
        // them yet.
        QVERIFY(s->toolbar()->searchField()->isPending());
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"Core Sciences"});
        // Searches show no indicator.
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        // Longer than the field's 500 ms pause, so a second search started by the earlier keys
        // would have been sent by now.
        QTest::qWait(600);
        QCOMPARE(backend.count("GET", kList), 2);
    }

    void aReplyOverTakenByANewerRequestIsDropped()
    {
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        PageHarness w;
        AdminClassCategoryScreen* s = openLoaded(w);
        QVERIFY(s);
        // Refresh answers late with another list (held until the search has been shown); the
        // search started after it answers at once.
        config().idleTimeoutMs = 30000;
        // The queued reply is used once, by the next list request; requests after it get the
        // standing list again.
        backend.enqueue("GET", kList, FakeReply::held(FakeReply::json(listReply(Json::array({category(9, "Late")}))), QStringLiteral("late")));
        testenv::click(s->headerCard()->refreshButton());
        // The refresh has to reach the backend first, so that it, and not the search, takes the
        // held reply.
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QTest::keyClicks(s->toolbar()->searchField(), "junior");
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"Junior Secondary"});
        backend.release(QStringLiteral("late"));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"Junior Secondary"});
        // The late list has a single category. Had it been accepted, the total would be 1 even if
        // the filter had hidden its row.
        QCOMPARE(s->totalCard()->value(), QStringLiteral("4"));
    }

    void refreshKeepsWhatTheFieldShows()
    {
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        PageHarness w;
        AdminClassCategoryScreen* s = openLoaded(w);
        QVERIFY(s);
        search(s, "senior");
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"SENIOR secondary"});
        // Each reload's reply is held while the test looks at the page in between.
        config().idleTimeoutMs = 30000;
        // Replaces the standing reply, so the refresh stays open until it is released and the
        // overlay can be checked without racing the reply.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(fourCategories())), QStringLiteral("refresh")));
        testenv::click(s->headerCard()->refreshButton());
        // Three requests: the first load, the search and this refresh.
        QTRY_COMPARE(backend.count("GET", kList), 3);
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        backend.release(QStringLiteral("refresh"));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"SENIOR secondary"});
        QCOMPARE(s->toolbar()->searchField()->text(), QStringLiteral("senior"));

        // The page number reloads silently with the same term.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(fourCategories())), QStringLiteral("page")));
        // There is one page, so its number is the button that can be pressed; pressing it loads
        // the list again rather than moving anywhere.
        testenv::click(s->table()->pager()->numberButtons().first());
        QTRY_COMPARE(backend.count("GET", kList), 4);
        // This reload is marked by the chip on the table, whereas the refresh button put the
        // overlay over the page.
        QVERIFY(s->isRefreshing());
        QVERIFY(s->table()->isUpdatingChipShown());
        backend.release(QStringLiteral("page"));
        QTRY_VERIFY(!s->isRefreshing());
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"SENIOR secondary"});
    }

    void failedLoadShowsTheOverlay_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error");
        // The backend's own message is shown when it sends one; the next two rows fall back to the
        // general text, for a reply without a message and for a 500 whose body is no JSON.
        QTest::newRow("refused with message") << FakeReply::json(Json{{"status", "error"}, {"message", "School not found"}})
                                              << "School not found";
        QTest::newRow("refused without message") << FakeReply::json(Json{{"status", "error"}}) << "Failed to load categories";
        QTest::newRow("server error") << FakeReply::text("<html>", 500) << "Failed to load categories";
        // The status is 200, so the body is read, and the text then names the address whose reply
        // could not be parsed.
        QTest::newRow("not json") << FakeReply::text("<html>")
                                  << "FormatException: the reply of /api/getClassCategories is not JSON";
        // Valid JSON with a success status still fails when "data" is an object, so a wrong shape
        // is reported instead of being shown as an empty list.
        QTest::newRow("data not a list") << FakeReply::json(Json{{"status", "success"}, {"data", Json::object()}})
                                         << "Invalid categories reply: \"data\" is not a list";
    }
    void failedLoadShowsTheOverlay()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        backend.on("GET", kList, answer);
        PageHarness w;
        AdminClassCategoryScreen* s = w.open<AdminClassCategoryScreen>(kRoute);
        QTRY_VERIFY(s->frame()->isErrorOverlayVisible());
        QVERIFY(!s->isLoading());
        QCOMPARE(s->errorMessage(), error);

        // The good list must be in place before the retry is clicked, or the second load would
        // fail like the first.
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        auto* overlay = s->frame()->findChild<ErrorOverlay*>();
        QVERIFY(overlay);
        testenv::click(overlay->retryButton());
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
        QTRY_COMPARE(columnTexts(s->table(), 1).size(), 4);
    }

    void connectionFailureShowsTheNetworkOverlay()
    {
        // Nothing listens on this port, so the connection itself fails and there is no reply with
        // a status. That is what sets the network overlay apart from the failures above.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
        PageHarness w;
        AdminClassCategoryScreen* s = w.open<AdminClassCategoryScreen>(kRoute);
        QTRY_VERIFY(s->frame()->isErrorOverlayVisible());
        // Points the configuration back at the running backend once the failure has been seen.
        testenv::useBackend(backend);
        QCOMPARE(int(s->frame()->findChild<ErrorOverlay*>()->errorType()), int(ErrorType::network));
    }

    // ---- add, edit, delete ----------------------------------------------------------

    void dialogsSendTrimmedNamesAndReport_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
        QTest::newRow("add") << "add" << "  Primary  " << FakeReply::json(okReply()) << "Category added successfully"
                             << QByteArray(R"([{"category_name":"Primary"}])");
        QTest::newRow("add refused") << "add" << "Primary" << FakeReply::json(Json{{"status", "error"}})
                                     << "Failed to add category" << QByteArray(R"([{"category_name":"Primary"}])");
        // The backend would accept this request, so the message can come just from the page's own
        // check, made on the trimmed name.
        QTest::newRow("add spaces only") << "add" << "   " << FakeReply::json(okReply()) << "Category name is required" << QByteArray();
        QTest::newRow("edit") << "edit" << " Lower Secondary " << FakeReply::json(okReply()) << "Category updated successfully"
                              << QByteArray(R"({"category_name":"Lower Secondary"})");
        // A 201 with a success body still counts as a failed edit, so the status code is checked
        // as well as the body.
        QTest::newRow("edit created") << "edit" << "Lower" << FakeReply::json(okReply(), 201) << "Update failed"
                                      << QByteArray(R"({"category_name":"Lower"})");
        QTest::newRow("edit connection closed") << "edit" << "Lower" << FakeReply::closed() << "Update failed"
                                                << QByteArray(R"({"category_name":"Lower"})");
        QTest::newRow("edit emptied") << "edit" << "" << FakeReply::json(okReply()) << "Category name is required" << QByteArray();
    }
    void dialogsSendTrimmedNamesAndReport()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(FakeReply, answer);
        QFETCH(QString, message);
        QFETCH(QByteArray, sent);
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        PageHarness w;
        AdminClassCategoryScreen* s = openLoaded(w);
        QVERIFY(s);
        // Leaves two rows, so row 1 is "SENIOR secondary" with the id "2", which is where the edit
        // path gets its last part. It is also the second list request, which the counts at the end
        // rely on.
        search(s, "secondary");
        const bool add = action == "add";
        const QString path = add ? QStringLiteral("/api/addClassCategory") : QStringLiteral("/api/editClassCategory/2");
        // The delay keeps the first save running while the second click arrives; with an instant
        // reply that click might meet a finished dialog.
        backend.on(add ? "POST" : "PUT", path, FakeReply::delayed(answer, 100));

        testenv::click(add ? s->addCategoryButton() : rowButton(s, 1, "Edit Category"));
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), add ? QStringLiteral("Add Class Category") : QStringLiteral("Edit Class Category"));
        QLineEdit* name = nameField(d);
        QVERIFY(name);
        QCOMPARE(name->text(), add ? QString() : QStringLiteral("SENIOR secondary"));
        if (add)
            QCOMPARE(name->placeholderText(), QStringLiteral("e.g. Junior Secondary, Senior Secondary"));
        // An edit opens with the current name in the field, so without clearing it the typed text
        // would be added to the old name.
        name->clear();
        QTest::keyClicks(name, typed);
        testenv::click(d->saveButton());
        testenv::click(d->saveButton()); // ignored while the first save runs
        QTRY_COMPARE(toastText(&w.host), message);
        QCOMPARE(Toast::current(&w.host)->options().durationMs, 2000);
        // The expected kind of toast is read from its text: messages ending in "successfully" are
        // successes, the others errors.
        const bool succeeded = message.endsWith("successfully");
        QCOMPARE(toastIsError(&w.host), !succeeded);
        const QList<RecordedRequest> writes = backend.requestsTo(add ? "POST" : "PUT", path);
        if (sent.isEmpty()) {
            QCOMPARE(writes.size(), 0);
        } else {
            QVERIFY(!writes.isEmpty());
            // When the connection was closed without a reply the number of requests is left open,
            // as the request may have been sent again. The body of the first is checked in either
            // case.
            if (!answer.closeWithoutReply)
                QCOMPARE(writes.size(), 1);
            QCOMPARE(writes.first().body, sent);
        }
        if (succeeded) {
            QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
            // The reload is silent and keeps the search.
            QTRY_COMPARE(backend.count("GET", kList), 3);
            QTRY_VERIFY(!s->isRefreshing());
            QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Junior Secondary", "SENIOR secondary"}));
        } else {
            // After a failure the dialog stays open with the text exactly as typed, outer blanks
            // included, so the user can correct it and save again. The list is not loaded again,
            // so the count stays at 2.
            QTRY_VERIFY(!d->isSaving());
            QCOMPARE(topDialog<FormDialog>(&w.host), d);
            QCOMPARE(name->text(), typed);
            QCOMPARE(backend.count("GET", kList), 2);
        }
    }

    void deleteAsksThenSends_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("message");
        // Deleting succeeds just when both the status and the body say so: the second row has a
        // good status with an error body, the third a success body under a 404.
        QTest::newRow("deleted") << FakeReply::json(okReply()) << "Category deleted successfully";
        QTest::newRow("refused") << FakeReply::json(Json{{"status", "error"}}) << "Delete failed";
        QTest::newRow("not found") << FakeReply::json(okReply(), 404) << "Delete failed";
    }
    void deleteAsksThenSends()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, message);
        backend.on("GET", kList, FakeReply::json(listReply(fourCategories())));
        PageHarness w;
        AdminClassCategoryScreen* s = openLoaded(w);
        QVERIFY(s);
        // No search has been made, so row 2 is the third category, "Core Sciences", with id 3. The
        // delay leaves time for the second click on the confirm button.
        backend.on("DELETE", "/api/deleteClassCategory/3", FakeReply::delayed(answer, 100));
        testenv::click(rowButton(s, 2, "Delete Category"));
        auto* d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Delete Category"));
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("Are you sure you want to delete \"Core Sciences\"?\n\nThis action cannot be undone."));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Delete"));
        testenv::click(d->confirmButton());
        testenv::click(d->confirmButton());
        QTRY_COMPARE(toastText(&w.host), message);
        const bool deleted = message == "Category deleted successfully";
        QCOMPARE(toastIsError(&w.host), !deleted);
        QCOMPARE(backend.count("DELETE", "/api/deleteClassCategory/3"), 1);
        // The confirm dialog closes after a refusal too, unlike the form dialogs, since there is
        // no typed text to keep.
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        if (deleted)
            QTRY_COMPARE(backend.count("GET", kList), 2);
        // After the expected count has been reached, a short wait gives a surplus reload time to
        // show: 2 requests after a deletion, and still 1 after a refusal.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kList), deleted ? 2 : 1);
    }
};

} // namespace tst_classcategories

BRACKENLOFT_TEST_MAIN(tst_classcategories, TestClassCategories)
#include "tst_classcategories.moc"
