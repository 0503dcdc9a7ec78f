/*
 * Drives the admin fee structure screen against a fake backend and checks both sides of it: the
 * raw requests it sends and the rows, pager, dialogs and toasts it shows. A test sets up replies
 * first, then opens the screen through the page harness, acts on its widgets and waits for the
 * effect. Replies can be queued, held back until released, or never sent, which is how the order
 * of answers and the saving state are brought under control. The sample rows mix numbers with
 * numbers written as text, since the screen has to cope with both. Requests are compared as bytes,
 * so the order of parameters and keys counts.
 */
#include "core/Config.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/AdminFeeStructureScreen.h"
#include "support/PageHarness.h"
#include "FeeTestKit.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/ErrorType.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_feestructure {

using namespace brackenloft;
using namespace testenv;
using namespace feetest;

namespace {

// The same paths serve to set up replies and to look up the recorded requests, so the two can't
// drift apart.
const QString kFees = QStringLiteral("/api/getAllFees");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kRoute = QStringLiteral("/admin-fees");

// One class id is a number and the other is text. The add and edit tests both expect the text "7"
// to go out as the number 7.
Json classesReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"class_id", 5}, {"name", "JSS 1"}}, Json{{"class_id", "7"}, {"name", "JSS 2"}}})}};
}

// The page in the reply need not be the page that was asked for. The paging test uses this to tell
// which of the two the pager follows.
Json feesReply(int page, int pages, Json rows)
{
    return Json{{"status", "success"}, {"data", rows}, {"pagination", {{"page", page}, {"pages", pages}}}};
}

// The second row is the awkward one: its id, class id and amount are text, and it has no
// class_name. Its fee type is also not among those the dialog offers by itself, which the edit
// test needs.
Json twoFees()
{
    return Json::array({Json{{"fee_id", 11}, {"class_id", 5}, {"class_name", "JSS 1"}, {"fee_type", "Tuition Fee"}, {"amount", 1000000}},
                        Json{{"fee_id", "12"}, {"class_id", "7"}, {"fee_type", "Robotics Fee"}, {"amount", "15000.5"}}});
}

} // namespace

// Cases start from a seeded admin, whose school 3 and admin 7 appear in the expected queries.
class TestFeeStructure : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // The replies must be in place before the screen opens, because opening it is what sends the
    // class and fee reads. With the default 3 pages, Next and Last are enabled.
    AdminFeeStructureScreen* openLoaded(PageHarness& w, int page = 1, int pages = 3)
    {
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kFees, FakeReply::json(feesReply(page, pages, twoFees())));
        return w.openLoaded<AdminFeeStructureScreen>(kRoute);
    }

private Q_SLOTS:
    // Checks the two opening reads and what the screen makes of their replies.
    void opensWithClassesAndFirstPage()
    {
        PageHarness w;
        AdminFeeStructureScreen* s = openLoaded(w);
        // A failed QVERIFY returns from the test, so the lines below never use a null screen.
        QVERIFY(s);
        const RecordedRequest classes = backend.requestsTo("GET", kClasses).first();
        QCOMPARE(classes.rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(apiHeaderNames(classes), QList<QByteArray>{"Authorization"});
        const RecordedRequest fees = backend.requestsTo("GET", kFees).first();
        // An empty search is still sent as a parameter, not left out.
        QCOMPARE(fees.rawQuery, QByteArray("school_id=3&page=1&search="));
        QCOMPARE(apiHeaderNames(fees), QList<QByteArray>{"Authorization"});

        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Fee Structure"));
        QCOMPARE(f.messageCount, 0);
        QCOMPARE(f.notificationCount, 0);
        QCOMPARE(f.displayRole, QStringLiteral("Basic Admin"));
        QCOMPARE(s->headerCard()->title(), QStringLiteral("Fee Management"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("Manage academic fee structures and school payments."));

        QCOMPARE(s->table()->rowCount(), 2);
        QCOMPARE(s->table()->cellText(0, 0), QStringLiteral("JSS 1"));
        QCOMPARE(s->table()->cellText(0, 1), QStringLiteral("Tuition Fee"));
        QCOMPARE(s->table()->cellText(0, 2), QStringLiteral("₦1,000,000"));
        // The row has class_id "7", which the class list knows as "JSS 2", but the cell relies on
        // class_name alone and shows a dash without it.
        QCOMPARE(s->table()->cellText(1, 0), QStringLiteral("-"));
        // Amounts are shown in whole naira: the text "15000.5" is read as a number and rounded up
        // to 15,001.
        QCOMPARE(s->table()->cellText(1, 2), QStringLiteral("₦15,001"));
        QCOMPARE(s->pager()->text(), QStringLiteral("Page 1 of 3"));
        // On page 1 of 3 there is nothing before, so the two backward arrows are off and the two
        // forward ones are on.
        QVERIFY(!s->pager()->firstButton()->isEnabled());
        QVERIFY(!s->pager()->previousButton()->isEnabled());
        QVERIFY(s->pager()->nextButton()->isEnabled());
        QVERIFY(s->pager()->lastButton()->isEnabled());
    }

    // Enter searches; the pager keeps that search; Refresh reloads page 1 of the field's text.
    void searchGovernsPagingAndRefresh()
    {
        PageHarness w;
        AdminFeeStructureScreen* s = openLoaded(w);
        QVERIFY(s);
        // Forgets the opening requests, so the counts below start at zero.
        backend.clear();
        // This reply says page 2 of 4 whatever page is asked for.
        backend.on("GET", kFees, FakeReply::json(feesReply(2, 4, twoFees())));
        QTest::keyClicks(s->searchField(), QStringLiteral("JSS one"));
        // The pause gives a request sent on a delay after typing time to show up; without it the
        // zero count would prove little.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kFees), 0); // typing alone sends nothing
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QVERIFY(backend.waitForRequest("GET", kFees, 1));
        QCOMPARE(backend.requestsTo("GET", kFees).last().rawQuery, QByteArray("school_id=3&page=1&search=JSS%20one"));
        // Next must not be clicked before this reply is shown, since the step is taken from the
        // page in view.
        QTRY_COMPARE(s->pager()->text(), QStringLiteral("Page 2 of 4"));
        click(s->pager()->nextButton());
        QVERIFY(backend.waitForRequest("GET", kFees, 2));
        // The reply said page 2, so Next asks for 2 + 1 = 3, although the last request had asked
        // for page 1.
        QCOMPARE(backend.requestsTo("GET", kFees).last().rawQuery, QByteArray("school_id=3&page=3&search=JSS%20one"));

        click(s->headerCard()->refreshButton());
        QVERIFY(backend.waitForRequest("GET", kFees, 3));
        // Refresh goes back to page 1 but keeps the search text.
        QCOMPARE(backend.requestsTo("GET", kFees).last().rawQuery, QByteArray("school_id=3&page=1&search=JSS%20one"));
        // Lets the last load end before the harness goes out of scope.
        QTRY_VERIFY(!s->isLoading());
    }

    // Two searches sent one after the other: the older one's reply arriving last is dropped.
    void anOlderSearchAnsweringLastIsDropped()
    {
        PageHarness w;
        AdminFeeStructureScreen* s = openLoaded(w);
        QVERIFY(s);
        config().idleTimeoutMs = 30000; // the older reply is held until the newer has been shown
        // The reply is chosen by the search text and not by arrival order. The two differ in fee
        // type and in page count (9 against 1), so a late reply that got through would show in the
        // rows or in the pager.
        backend.on("GET", kFees, [](const RecordedRequest& r) {
            const bool older = r.rawQuery.endsWith("search=Tuition");
            const Json row{{"fee_id", older ? 1 : 2}, {"class_id", 5}, {"fee_type", older ? "Tuition Fee" : "Bus Fee"}, {"amount", 10}};
            const FakeReply reply = FakeReply::json(feesReply(1, older ? 9 : 1, Json::array({row})));
            return older ? FakeReply::held(reply, QStringLiteral("older")) : reply;
        });
        QTest::keyClicks(s->searchField(), QStringLiteral("Tuition"));
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        // The opening read is the first request here, as nothing was cleared; this search is the
        // second.
        QVERIFY(backend.waitForRequest("GET", kFees, 2));
        // Replaces the text; typing on would have searched for "TuitionBus".
        s->searchField()->setText(QStringLiteral("Bus"));
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QVERIFY(backend.waitForRequest("GET", kFees, 3));
        QTRY_COMPARE(json::string(s->fees().value(0), "fee_type"), QStringLiteral("Bus Fee")); // the newer reply
        backend.release(QStringLiteral("older"));
        // The checks below must wait for this: run before the older reply was in, they would pass
        // without proving anything.
        QVERIFY(testenv::readsAnswered()); // the older reply has come
        QCOMPARE(s->fees().size(), 1);
        QCOMPARE(json::string(s->fees().first(), "fee_type"), QStringLiteral("Bus Fee"));
        QCOMPARE(s->pager()->text(), QStringLiteral("Page 1 of 1"));
    }

    // An empty list is a good answer and not an error: the table stays in place with no rows and
    // the pager reads page 1 of 1.
    void emptyReplyDisablesThePager()
    {
        PageHarness w;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kFees, FakeReply::json(feesReply(1, 1, Json::array())));
        auto* s = w.openLoaded<AdminFeeStructureScreen>(kRoute);
        QVERIFY(s);
        QCOMPARE(s->table()->rowCount(), 0);
        QVERIFY(s->table()->table()->isVisibleTo(s));
        QCOMPARE(s->pager()->text(), QStringLiteral("Page 1 of 1"));
        // Page 1 is both the first and the last page here, so there is nowhere to go in either
        // direction.
        for (QToolButton* b : {s->pager()->firstButton(), s->pager()->previousButton(), s->pager()->nextButton(),
                               s->pager()->lastButton()})
            QVERIFY(!b->isEnabled());
    }

    // Follows one new fee from the refused save without a class, through the request, to the
    // reload after success.
    void addSendsOneFeeInAList()
    {
        PageHarness w;
        AdminFeeStructureScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.clear();
        // The reply is held so that the dialog can be looked at while its save is still under way.
        backend.on("POST", QStringLiteral("/api/addFee"), FakeReply::held(FakeReply::json(Json{{"status", "success"}}), QStringLiteral("save")));
        // A QPointer turns null if the dialog is deleted once it closes, so the later check on it
        // stays valid.
        QPointer<FormDialog> d = s->showFeeDialog();
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Fee"));
        // The first box holds the classes and the second the fee types; the rest of the test
        // relies on that order.
        auto combos = d->findChildren<QComboBox*>();
        QCOMPARE(combos.size(), 2);
        QCOMPARE(combos[1]->count(), 12);
        QCOMPARE(combos[1]->currentText(), QStringLiteral("Tuition Fee"));

        // No class: refused before any request, the dialog stays.
        click(d->saveButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Select a class"));
        QCOMPARE(Toast::current(s)->color(), toastErrorColor());
        QVERIFY(d->isOpen());

        // The class box has no placeholder entry: index 1 is the second class, "JSS 2" with id 7.
        // Index 2 of the fee types is "Exam Fee".
        combos[0]->setCurrentIndex(1);
        combos[1]->setCurrentIndex(2);
        // The amount admits digits only; empty goes out as 0.
        click(d->saveButton());
        QVERIFY(backend.waitForRequest("POST", QStringLiteral("/api/addFee")));
        QVERIFY(d->isSaving()); // open with its spinner until the reply
        const RecordedRequest r = backend.requestsTo("POST", QStringLiteral("/api/addFee")).first();
        QCOMPARE(r.rawPath, QByteArray("/api/addFee"));
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // A new fee travels as a list with one object in it, and the amount keeps a decimal part
        // even when it is zero.
        QCOMPARE(r.body, QByteArray("[{\"class_id\":7,\"fee_type\":\"Exam Fee\",\"amount\":0.0}]"));
        backend.release(QStringLiteral("save"));
        QTRY_COMPARE(toastText(s), QStringLiteral("Fee saved successfully."));
        // Either outcome counts as closed: the dialog is gone, or it is still there but no longer
        // open.
        QTRY_VERIFY(!d || !d->isOpen());
        // The opening reads were cleared, so this one is the reload that follows a successful
        // save.
        QVERIFY(backend.waitForRequest("GET", kFees));
        QCOMPARE(backend.requestsTo("GET", kFees).last().rawQuery, QByteArray("school_id=3&page=1&search="));
    }

    // Editing: class id as text preselects, a fee type outside the twelve is added last, the
    // amount as received is kept, the id as received goes in the path; a failure keeps the dialog.
    void editKeepsWhatItReceived()
    {
        PageHarness w;
        AdminFeeStructureScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.clear();
        // The queued 500 answers the first save only; the standing reply below takes the second.
        backend.enqueue("PUT", QStringLiteral("/api/editFee/12"), FakeReply::json(Json{{"status", "error"}}, 500));
        backend.on("PUT", QStringLiteral("/api/editFee/12"), FakeReply::json(Json{{"status", "success"}}));
        QPointer<FormDialog> d = s->showFeeDialog(s->fees().at(1));
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edit Fee"));
        auto combos = d->findChildren<QComboBox*>();
        // The class id "7" arrived as text and still finds its entry.
        QCOMPARE(combos[0]->currentText(), QStringLiteral("JSS 2"));
        // Twelve standard types plus the one from this row make 13, which puts "Robotics Fee" at
        // index 12.
        QCOMPARE(combos[1]->count(), 13);
        QCOMPARE(combos[1]->itemText(12), QStringLiteral("Robotics Fee"));
        QCOMPARE(combos[1]->currentText(), QStringLiteral("Robotics Fee"));
        auto* amount = d->findChild<QLineEdit*>();
        // The field holds the received value and not the rounded 15,001 of the table, so saving
        // without a change doesn't alter the fee.
        QCOMPARE(amount->text(), QStringLiteral("15000.5"));

        click(d->saveButton());
        QVERIFY(backend.waitForRequest("PUT", QStringLiteral("/api/editFee/12")));
        QTRY_COMPARE(toastText(s), QStringLiteral("Failed to save fee."));
        QVERIFY(d->isOpen());
        QCOMPARE(amount->text(), QStringLiteral("15000.5"));
        const RecordedRequest r = backend.requestsTo("PUT", QStringLiteral("/api/editFee/12")).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // An edit sends a single object, unlike the list of an add. The class id and amount came
        // as text and go out as numbers.
        QCOMPARE(r.body, QByteArray("{\"class_id\":7,\"fee_type\":\"Robotics Fee\",\"amount\":15000.5}"));

        // The same dialog saves again after the failure, with nothing entered anew.
        click(d->saveButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Fee saved successfully."));
        QTRY_VERIFY(!d || !d->isOpen());
    }

    // Runs the same delete twice against two queued replies whose bodies are equal and whose HTTP
    // status differs.
    void deleteConfirmsAndReportsByStatus()
    {
        PageHarness w;
        AdminFeeStructureScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.clear();
        backend.enqueue("DELETE", QStringLiteral("/api/deleteFee/12"), FakeReply::json(Json{{"status", "success"}}));
        // The body claims success but the status is 404, and the screen must report a failure: the
        // status decides.
        backend.enqueue("DELETE", QStringLiteral("/api/deleteFee/12"), FakeReply::json(Json{{"status", "success"}}, 404));
        for (const QString& expected : {QStringLiteral("Fee deleted successfully"), QStringLiteral("Delete failed")}) {
            s->confirmDeleteFee(s->fees().at(1));
            QTRY_VERIFY(ModalDialog::topDialog(s));
            ModalDialog* d = ModalDialog::topDialog(s);
            QCOMPARE(d->titleLabel()->text(), QStringLiteral("Confirm Delete"));
            QCOMPARE(d->messageLabel()->text(), QStringLiteral("Delete this fee record permanently?"));
            click(d->button(QStringLiteral("Delete")));
            // The toast of the first round may still be up in the second, so the wait is for the
            // expected text and not just for a toast.
            QTRY_VERIFY(Toast::current(s) && Toast::current(s)->text() == expected);
        }
        const RecordedRequest r = backend.requestsTo("DELETE", QStringLiteral("/api/deleteFee/12")).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(r), QList<QByteArray>{"Authorization"});
        QCOMPARE(backend.count("GET", kFees), 1); // only the success reloads
    }

    // A load that gets no reply lowers the overlay and says so; a refusal changes nothing.
    void failedLoads()
    {
        PageHarness w;
        const int idle = config().idleTimeoutMs;
        // A short limit lets the unanswered read give up well within the 5 seconds allowed below.
        // The old value is put back before the retry.
        config().idleTimeoutMs = 300;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kFees, FakeReply::silence());
        // Uses open and not openLoaded, as the test itself watches for the load to end.
        auto* s = w.open<AdminFeeStructureScreen>(kRoute);
        QVERIFY(s);
        QTRY_VERIFY_WITH_TIMEOUT(!s->isLoading(), 5000);
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        QTRY_VERIFY(Toast::current(s));
        QCOMPARE(Toast::current(s)->color(), toastErrorColor());
        // The toast shows the text for the kind of error, worked out here from the frame's message
        // in the same way, so no wording is fixed in this test.
        QCOMPARE(Toast::current(s)->text(), errorTypeText(getErrorType(s->frame()->state().errorMessage)));
        config().idleTimeoutMs = idle;

        backend.on("GET", kFees, FakeReply::json(feesReply(1, 2, twoFees())));
        // Calls the frame's retry callback directly, without going through a button.
        s->frame()->state().onRetry();
        QTRY_COMPARE(s->table()->rowCount(), 2);
        QVERIFY(!s->frame()->isErrorOverlayVisible());

        backend.on("GET", kFees, FakeReply::json(Json{{"status", "error"}, {"message", "nope"}}, 403));
        click(s->headerCard()->refreshButton());
        QTRY_VERIFY(!s->isLoading());
        // Leaves time for a late change to the rows or the overlay before checking that there was
        // none.
        QTest::qWait(50);
        // The two rows of the earlier good load stay in view after the 403.
        QCOMPARE(s->table()->rowCount(), 2);
        QVERIFY(!s->frame()->isErrorOverlayVisible());
    }
};

} // namespace tst_feestructure

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included here,
// after the class.
BRACKENLOFT_TEST_MAIN(tst_feestructure, TestFeeStructure)
#include "tst_feestructure.moc"
