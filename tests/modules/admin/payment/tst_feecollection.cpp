/*
 * Runs the admin fee collection page, its payment dialog and the arithmetic behind them against a
 * fake backend. A page test stubs its replies first, opens the page, clicks or types, then
 * compares the recorded requests and what is shown. Where timing matters a reply is held and later
 * released by name, so that taps or newer searches land while the older load is still open. The
 * dialog is reached through a parent's card, or built directly over a plain window for the form,
 * payment and history tests. The sharing, page number and flattening tests need no window.
 */
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/AdminFeeCollectionScreen.h"
#include "modules/admin/pages/payment/FeeService.h"
#include "modules/admin/pages/payment/LumpSumShares.h"
#include "modules/admin/pages/payment/ParentFeeDetailDialog.h"
#include "support/PageHarness.h"
#include "FeeTestKit.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"

#include <climits>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tst_feecollection {

using namespace brackenloft;
using namespace testenv;
using namespace feetest;

namespace {

// The 4 that ends the fee and history paths is the parent_id of the first parent in parentsReply.
// The second parent's path, ending in 9, is written out where it is used.
const QString kRoute = QStringLiteral("/admin-fee-collection");
const QString kParents = QStringLiteral("/api/getParents");
const QString kFees = QStringLiteral("/api/getParentFees/4");
const QString kHistory = QStringLiteral("/api/getParentPaymentHistory/4");
const QString kPay = QStringLiteral("/api/adminLumpSumPayment");

// The two parents differ on purpose: one id is text and the other a number, "Ada" is padded with
// blanks, and the second parent has no phone. The cards must still read "Ada Obi" with the number
// below, and "Tunde Bello" above an empty line.
Json parentsReply(int pages)
{
    return Json{{"data", Json::array({Json{{"parent_id", "4"}, {"first_name", " Ada "}, {"last_name", "Obi"}, {"phone", "0803"}},
                                      Json{{"parent_id", 9}, {"first_name", "Tunde"}, {"last_name", "Bello"}}})},
                {"pagination", {{"pages", pages}}}};
}

// The balance is Json so that a test can pass a number or a text such as "30000"; both must count
// as money. class_id is text here and must go out as text again in the payment.
Json fee(const Json& studentId, const char* name, const char* type, const Json& balance)
{
    return Json{{"parent_id", 4},        {"payment_id", 100},     {"student_id", studentId}, {"student_name", name},
                {"class_name", "JSS 1"}, {"fee_type", type},      {"term", "First Term"},    {"balance_due", balance},
                {"school_id", 3},        {"class_id", "5"},       {"metadata_id", 77}};
}

// Three current fees, then a previous-fees object of two member lists (two and one).
Json feesReply()
{
    // The year 2023 is written before 2022, and the flattening test expects that order, so the
    // object has to keep its keys as inserted; sorted keys would put Club Fee ahead of Exam Fee.
    // Just two balances are positive, 20000 and 30000. The -50 must not lower the outstanding
    // total of 50,000.
    return Json{{"currentFees", Json::array({fee(21, "Chidi", "Tuition Fee", 20000), fee(22, "Ebuka", "Bus Fee", "30000"),
                                             fee(21, "Chidi", "Lab Fee", 0)})},
                {"previousFees", {{"2023", Json::array({fee(21, "Chidi", "Exam Fee", 0), fee(22, "Ebuka", "Book Fee", 0)})},
                                  {"2022", Json::array({fee(23, "Ngozi", "Club Fee", -50)})}}}};
}

// Collects the reference of each payment line in line order, so that a whole request can be
// compared with another in one step.
QStringList lineReferences(const Json& lines)
{
    QStringList refs;
    for (const Json& l : lines)
        refs << json::string(l, "payment_reference");
    return refs;
}

} // namespace

// QtTest runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot named without it. The page tests expect school 3, admin 7 and, where the token is
// checked, "test-token"; a changed seed would show up in their query and header checks.
class TestFeeCollection : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // The parents reply is set before the page opens, because opening sends the first request. The
    // default of 10 pages is enough for the pager to show a gap. Callers check the returned
    // pointer before using it.
    AdminFeeCollectionScreen* openLoaded(PageHarness& w, int pages = 10)
    {
        backend.on("GET", kParents, FakeReply::json(parentsReply(pages)));
        return w.openLoaded<AdminFeeCollectionScreen>(kRoute);
    }

    // The payment dialog over a plain window, its history answered as given.
    ParentFeeDetailDialog* openDialog(QWidget& host, const QList<Json>& fees, const Json& history = Json::array())
    {
        // The history reply has to be in place before open(), as the dialog stays in its Loading
        // view until the history has been answered.
        backend.on("GET", kHistory, FakeReply::json(Json{{"data", history}}));
        host.resize(1200, 900);
        host.show();
        // The token differs from the "test-token" seen in the page tests, so a payment header of
        // "Bearer tok-1" proves that the dialog sends the token it was handed.
        auto* d = new ParentFeeDetailDialog(&host, fees, QStringLiteral("tok-1"), 3, 4);
        d->open();
        // Waits up to 30 seconds for the dialog to leave Loading. A null result tells the caller,
        // whose QVERIFY then ends the test; the dialog itself stays a child of the host window.
        if (!QTest::qWaitFor([d] { return d->view() != ParentFeeDetailDialog::View::Loading; }, 30000))
            return nullptr;
        return d;
    }

private Q_SLOTS:
    void sharesAddUpInWholeKobo_data()
    {
        QTest::addColumn<QList<double>>("balances");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("shares");
        QTest::addColumn<double>("paid");
        QTest::newRow("in proportion") << QList<double>{20000, 30000} << 10000.0 << QList<double>{4000, 6000} << 10000.0;
        // A third of 1000 is 333.33 and two thirds 666.66 once cut to whole kobo, one kobo short.
        // It goes to the second share, which lost the larger fraction.
        QTest::newRow("thirds") << QList<double>{1000, 2000} << 1000.0 << QList<double>{333.33, 666.67} << 1000.0;
        // Three shares of 33.33 make 99.99. The fractions are equal here, so the missing kobo goes
        // to the first balance.
        QTest::newRow("three equal balances") << QList<double>{100, 100, 100} << 100.0 << QList<double>{33.34, 33.33, 33.33} << 100.0;
        // A negative balance counts as zero: it takes no share and does not reduce what the others
        // can take. The 1000 is therefore the whole total and receives all 600.
        QTest::newRow("negative balance") << QList<double>{-500, 1000, 0} << 600.0 << QList<double>{0, 600, 0} << 600.0;
        // An amount above the total is cut to it: 50000 against balances of 3000 pays 3000, and
        // each fee is settled in full.
        QTest::newRow("above the total") << QList<double>{1000, 2000} << 50000.0 << QList<double>{1000, 2000} << 3000.0;
        QTest::newRow("nothing entered") << QList<double>{0, 5000} << 0.0 << QList<double>{0, 0} << 0.0;
        // Seven kobo over two equal balances is 3.5 each. The shares must be 4 and 3, not 4 and 4,
        // which would charge a kobo too much.
        QTest::newRow("fraction of a kobo") << QList<double>{0.05, 0.05} << 0.07 << QList<double>{0.04, 0.03} << 0.07;
    }
    void sharesAddUpInWholeKobo()
    {
        QFETCH(QList<double>, balances);
        QFETCH(double, amount);
        QFETCH(QList<double>, shares);
        QFETCH(double, paid);
        const LumpSumShares s = LumpSumShares::spread(balances, amount);
        QCOMPARE(s.shares, shares);
        QCOMPARE(s.paid, paid);
        double sum = 0;
        // Two rules hold for each row whatever its numbers: no share exceeds its balance, with a
        // negative balance allowing 0, and the shares add up to what is paid. The sum is compared
        // in rounded kobo because amounts such as 333.33 have no exact binary form.
        for (int i = 0; i < s.shares.size(); ++i) {
            sum += s.shares[i];
            QVERIFY(s.shares[i] <= qMax(0.0, balances[i]));
        }
        QCOMPARE(qRound64(sum * 100), qRound64(paid * 100));
    }

    void pageNodes_data()
    {
        // The expected list is the first page, the last page and the current page with its
        // neighbours, with kPageEllipsis where numbers are skipped. On page 5 of 10 that gives 1,
        // gap, 4, 5, 6, gap, 10.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("nodes");
        QTest::newRow("middle") << 5 << 10 << QList<int>{1, kPageEllipsis, 4, 5, 6, kPageEllipsis, 10};
        QTest::newRow("first") << 1 << 10 << QList<int>{1, 2, kPageEllipsis, 10};
        QTest::newRow("last") << 10 << 10 << QList<int>{1, kPageEllipsis, 9, 10};
        QTest::newRow("three") << 2 << 3 << QList<int>{1, 2, 3};
        // A gap that hides a single number, here 3, is still shown as an ellipsis and not filled
        // in.
        QTest::newRow("four, page 1") << 1 << 4 << QList<int>{1, 2, kPageEllipsis, 4};
        // With INT_MAX pages, code that walks through all the numbers would hang or run out of
        // memory, and code that adds one to the last page would overflow.
        QTest::newRow("the largest count") << 3 << INT_MAX << QList<int>{1, 2, 3, 4, kPageEllipsis, INT_MAX};
    }
    void pageNodes()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QList<int>, nodes);
        QCOMPARE(edgeAndNeighbourPageNumbers(page, pages), nodes);
    }

    void flattensCurrentThenPreviousFees()
    {
        const QList<Json> fees = FeeService::flattenFees(feesReply());
        QCOMPARE(fees.size(), 6);
        QStringList types;
        for (const Json& f : fees)
            types << json::string(f, "fee_type");
        QCOMPARE(types, (QStringList{"Tuition Fee", "Bus Fee", "Lab Fee", "Exam Fee", "Book Fee", "Club Fee"}));
        // previousFees counts only as an object of lists. Given as a plain array it yields
        // nothing, and the absent currentFees is no error.
        QVERIFY(FeeService::flattenFees(Json{{"previousFees", Json::array({fee(1, "x", "y", 1)})}}).isEmpty());
    }

    void opensAndSearchesByTypeAhead()
    {
        PageHarness w;
        AdminFeeCollectionScreen* s = openLoaded(w);
        QVERIFY(s);
        const RecordedRequest first = backend.requestsTo("GET", kParents).first();
        // The query is compared byte for byte, so the order of the parameters and the empty
        // search= are part of what is checked.
        QCOMPARE(first.rawQuery, QByteArray("school_id=3&admin_id=7&search=&page=1"));
        QCOMPARE(apiHeaderNames(first), QList<QByteArray>{"Authorization"});
        QCOMPARE(s->frame()->state().pageTitle, QStringLiteral("Fee Collection"));
        QCOMPARE(s->parentCards().size(), 2);
        QCOMPARE(s->parentCards()[0]->text(), QStringLiteral("Ada Obi\n0803"));
        QCOMPARE(s->parentCards()[1]->text(), QStringLiteral("Tunde Bello\n"));
        QCOMPARE(s->pager()->shownEntries(), (QStringList{"1", "2", "...", "10"}));

        // Drops the requests recorded so far, so the counts from here on start at zero and the
        // numbers given to waitForRequest leave out the opening load.
        backend.clear();
        // Two letters must send nothing in the 50 ms that follow. The third brings a request,
        // which carries the whole text "ada" and starts at page 1.
        QTest::keyClicks(s->searchField(), QStringLiteral("ad"));
        QTest::qWait(50);
        QCOMPARE(apiRequests(backend).size(), 0);
        backend.on("GET", kParents, FakeReply::json(parentsReply(3)));
        QTest::keyClicks(s->searchField(), QStringLiteral("a"));
        QVERIFY(backend.waitForRequest("GET", kParents, 1));
        QCOMPARE(backend.requestsTo("GET", kParents).last().rawQuery, QByteArray("school_id=3&admin_id=7&search=ada&page=1"));
        QTRY_COMPARE(s->suggestions(), (QStringList{"Ada Obi", "Tunde Bello"}));
        // Each load is allowed to finish before the next click, so that the click meets a settled
        // page and the request count stays predictable.
        QTRY_VERIFY(!s->isLoading());
        click(s->pager()->nextButton());
        QVERIFY(backend.waitForRequest("GET", kParents, 2));
        QCOMPARE(backend.requestsTo("GET", kParents).last().rawQuery, QByteArray("school_id=3&admin_id=7&search=ada&page=2"));
        QTRY_VERIFY(!s->isLoading());

        // Refresh keeps the field's search.
        click(s->headerCard()->refreshButton());
        QVERIFY(backend.waitForRequest("GET", kParents, 3));
        // The pager stood on page 2 before the refresh, so page=1 here shows that a refresh keeps
        // the search but goes back to the first page.
        QCOMPARE(backend.requestsTo("GET", kParents).last().rawQuery, QByteArray("school_id=3&admin_id=7&search=ada&page=1"));
        QTRY_VERIFY(!s->isLoading());

        // A suggestion loads that parent's fees and opens nothing.
        backend.on("GET", kFees, FakeReply::json(feesReply()));
        s->chooseSuggestion(QStringLiteral("Ada Obi"));
        QVERIFY(backend.waitForRequest("GET", kFees));
        QTRY_COMPARE(s->heldFees().size(), 6);
        QVERIFY(!ModalDialog::topDialog(s));
    }

    // Typing on while a search runs: the reply of an older search that arrives last is
    // dropped, so the cards and pages are those of the text in the field.
    void anOlderSearchAnsweringLastIsDropped()
    {
        PageHarness w;
        AdminFeeCollectionScreen* s = openLoaded(w);
        QVERIFY(s);
        config().idleTimeoutMs = 30000; // the older reply is held until the newer has been shown
        backend.on("GET", kParents, [](const RecordedRequest& r) {
            // The ampersand closes the value. Without it "search=adae" would match as well, and
            // both replies would be held.
            const bool older = r.rawQuery.contains("search=ada&");
            const Json parent{{"parent_id", older ? 4 : 5}, {"first_name", older ? "Ada" : "Adaeze"}, {"last_name", "Obi"}};
            const FakeReply reply = FakeReply::json(Json{{"data", Json::array({parent})}, {"pagination", {{"pages", older ? 7 : 2}}}});
            return older ? FakeReply::held(reply, QStringLiteral("older")) : reply;
        });
        QTest::keyClicks(s->searchField(), QStringLiteral("ada"));
        // There is no clear() in this test, so the opening load is request 1, "ada" is 2 and
        // "adae" is 3.
        QVERIFY(backend.waitForRequest("GET", kParents, 2));
        QTest::keyClicks(s->searchField(), QStringLiteral("e"));
        QVERIFY(backend.waitForRequest("GET", kParents, 3));
        QCOMPARE(backend.requestsTo("GET", kParents).last().rawQuery, QByteArray("school_id=3&admin_id=7&search=adae&page=1"));
        QTRY_COMPARE(s->lastQuery(), QStringLiteral("adae")); // the newer reply
        backend.release(QStringLiteral("older"));
        QVERIFY(testenv::readsAnswered()); // the older reply has come
        QTRY_VERIFY(!s->isLoading());
        // Had the older reply been applied, the page would show "Ada Obi" and 7 pages. Both
        // replies hold one parent, so the card count alone would not tell them apart.
        QCOMPARE(s->parentCards().size(), 1);
        QCOMPARE(s->parentCards()[0]->text(), QStringLiteral("Adaeze Obi\n"));
        QCOMPARE(s->pageCount(), 2);
        QCOMPARE(s->lastQuery(), QStringLiteral("adae"));
    }

    // A card's tap loads that parent's fees and opens the dialog with them; taps during the
    // load do nothing; a failed load opens nothing and leaves no fees held.
    void cardOpensTheParentsFees()
    {
        PageHarness w;
        AdminFeeCollectionScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.clear();
        // Holding the fees keeps the page loading while the next two taps are made, one on the
        // same card and one on the other.
        backend.on("GET", kFees, FakeReply::held(FakeReply::json(feesReply()), QStringLiteral("fees")));
        backend.on("GET", kHistory, FakeReply::json(Json{{"data", Json::array()}}));
        QSignalSpy opened(s, &AdminFeeCollectionScreen::feeDialogOpened);
        click(s->parentCards()[0]);
        QVERIFY(backend.waitForRequest("GET", kFees));
        QVERIFY(s->isLoading());
        click(s->parentCards()[0]);
        click(s->parentCards()[1]);
        backend.release(QStringLiteral("fees"));
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(backend.count("GET", kFees), 1);
        QCOMPARE(backend.count("GET", QStringLiteral("/api/getParentFees/9")), 0);
        const RecordedRequest load = backend.requestsTo("GET", kFees).first();
        QCOMPARE(load.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(load), QList<QByteArray>{"Authorization"});
        auto* d = qobject_cast<ParentFeeDetailDialog*>(ModalDialog::topDialog(s));
        QVERIFY(d);
        QTRY_COMPARE(d->view(), ParentFeeDetailDialog::View::BulkPayment);
        const RecordedRequest history = backend.requestsTo("GET", kHistory).first();
        QCOMPARE(history.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(history), QList<QByteArray>{"Authorization"});
        QCOMPARE(history.header("Authorization"), QByteArray("Bearer test-token"));
        // Closes the dialog before the failing load, so that the next tap is made on the page with
        // no dialog in front.
        d->done(ModalDialog::Rejected);

        backend.on("GET", QStringLiteral("/api/getParentFees/9"), FakeReply::json(Json{{"status", "error"}}, 500));
        click(s->parentCards()[1]);
        QTRY_VERIFY(Toast::current(s) && Toast::current(s)->text() == QStringLiteral("Failed to load parent fees"));
        QCOMPARE(Toast::current(s)->color(), toastErrorColor());
        QCOMPARE(opened.size(), 1);
        // The first parent's six fees were held until now. They must go when the second parent's
        // load fails, or they would stand for the wrong parent.
        QVERIFY(s->heldFees().isEmpty());
    }

    // The page stays loading from the tap until the dialog is open, the token read from the
    // secure store after the fees included: a tap that lands after the fees are in but before
    // the dialog opens (on the same parent or another) loads nothing and opens no second dialog.
    void noTapBetweenTheFeesAndTheDialog_data()
    {
        QTest::addColumn<int>("second");
        QTest::newRow("same parent") << 0;
        QTest::newRow("another parent") << 1;
    }
    void noTapBetweenTheFeesAndTheDialog()
    {
        QFETCH(int, second);
        PageHarness w;
        AdminFeeCollectionScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.clear();
        backend.on("GET", kFees, FakeReply::json(feesReply()));
        backend.on("GET", QStringLiteral("/api/getParentFees/9"), FakeReply::json(feesReply()));
        backend.on("GET", kHistory, FakeReply::json(Json{{"data", Json::array()}}));
        QSignalSpy opened(s, &AdminFeeCollectionScreen::feeDialogOpened);
        // Every turn of the event loop until the dialog opens: a page no longer loading
        // before it has opened takes the second tap there and then.
        bool tappedInGap = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, s, [&] {
            // The count of 1 means the fees request has gone out, so an idle page before the first
            // tap is not mistaken for the gap. The flag is set before the click, so a turn of the
            // event loop inside the click cannot tap again.
            if (!tappedInGap && opened.isEmpty() && backend.count("GET", kFees) == 1 && !s->isLoading()) {
                tappedInGap = true;
                click(s->parentCards()[second]);
            }
        });
        click(s->parentCards()[0]);
        watch.start();
        QTRY_COMPARE(opened.size(), 1);
        // Leaves time for a second dialog or a late request to appear before the counts are read.
        QTest::qWait(200);
        watch.stop();
        QVERIFY(!tappedInGap);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(backend.count("GET", kFees), 1);
        QCOMPARE(backend.count("GET", QStringLiteral("/api/getParentFees/9")), 0);
        QVERIFY(!s->isLoading());
        auto* d = qobject_cast<ParentFeeDetailDialog*>(ModalDialog::topDialog(s));
        QVERIFY(d);
        d->done(ModalDialog::Rejected);
    }

    // A page pushed over the collection page while a parent's fees load (the header's "My
    // Profile"): the payment dialog does not open over it. Back on the page, a tap opens it.
    void noDialogOverAnotherPage()
    {
        PageHarness w;
        AdminFeeCollectionScreen* s = openLoaded(w);
        QVERIFY(s);
        // The queued reply serves the first request and is held; the standing reply below it
        // serves the tap made after coming back.
        backend.enqueue("GET", kFees, FakeReply::held(FakeReply::json(feesReply()), QStringLiteral("fees")));
        backend.on("GET", kFees, FakeReply::json(feesReply()));
        backend.on("GET", kHistory, FakeReply::json(Json{{"data", Json::array()}}));
        QSignalSpy opened(s, &AdminFeeCollectionScreen::feeDialogOpened);
        click(s->parentCards()[0]);
        QVERIFY(backend.waitForRequest("GET", kFees));
        w.nav->push(new QWidget(), QStringLiteral("/admin/settings")); // as "My Profile" pushes it
        backend.release(QStringLiteral("fees")); // the fees come once the other page is in front
        QTRY_VERIFY(!s->isLoading());
        QTest::qWait(100);
        QCOMPARE(opened.size(), 0);
        QVERIFY(!ModalDialog::topDialog(s));
        QVERIFY(w.nav->pop());
        click(s->parentCards()[0]);
        QTRY_COMPARE(opened.size(), 1);
        // Two requests: the second tap loads the fees anew and does not reuse those that came in
        // behind the other page.
        QCOMPARE(backend.count("GET", kFees), 2);
        auto* d = qobject_cast<ParentFeeDetailDialog*>(ModalDialog::topDialog(s));
        QVERIFY(d);
        d->done(ModalDialog::Rejected);
    }

    void bulkFormShowsTheShares()
    {
        QWidget host;
        ParentFeeDetailDialog* d = openDialog(host, FeeService::flattenFees(feesReply()));
        QVERIFY(d);
        QCOMPARE(d->view(), ParentFeeDetailDialog::View::BulkPayment);
        QVERIFY(!d->processButton()->isEnabled());
        const QStringList before = d->shownTexts();
        QVERIFY(before.contains(QStringLiteral("Bulk Payment Form")));
        // 20000 plus the text "30000". Taking off the -50 would give 49,950.
        QVERIFY(before.contains(QStringLiteral("Total Outstanding: ₦50,000")));
        QVERIFY(before.contains(QStringLiteral("Chidi")));
        QVERIFY(before.contains(QStringLiteral("Ngozi")));
        QVERIFY(before.contains(QStringLiteral("Tuition Fee (First Term)")));
        // Below one kobo pays nothing: no button for it.
        for (const QString& bad : {QStringLiteral("-5"), QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("0.004"),
                                   QStringLiteral("0.0099")}) {
            d->amountField()->setText(bad);
            QVERIFY(!d->processButton()->isEnabled());
        }
        d->amountField()->setText(QStringLiteral("0.01"));
        QVERIFY(d->processButton()->isEnabled());
        d->amountField()->setText(QStringLiteral("10000"));
        QVERIFY(d->processButton()->isEnabled());
        const QStringList after = d->shownTexts();
        // 10000 is a fifth of the 50,000 owed, so each fee is deducted a fifth of its balance:
        // 4,000 of 20,000 and 6,000 of 30,000.
        QVERIFY(after.contains(QStringLiteral("Out: ₦20,000 | Ded: ₦4,000")));
        QVERIFY(after.contains(QStringLiteral("Out: ₦30,000 | Ded: ₦6,000")));
        // The minus sign may stand on either side of the currency sign. What counts is that
        // nothing is deducted for a negative balance.
        QVERIFY(after.contains(QStringLiteral("Out: ₦-50 | Ded: ₦0")) || after.contains(QStringLiteral("Out: -₦50 | Ded: ₦0")));
        QVERIFY(after.contains(QStringLiteral("Student Total: ₦20,000")));
        QVERIFY(after.contains(QStringLiteral("Student Deduction: ₦4,000")));
        QVERIFY(after.contains(QStringLiteral("Total Deduction: ₦10,000")));
        d->amountField()->setText(QStringLiteral("50000"));
        QVERIFY(d->shownTexts().contains(QStringLiteral("Total Deduction: ₦50,000")));
    }

    // One payment goes out once; a retry of the same amount sends the same reference, a
    // changed amount a new one; only "done" counts as success.
    void paymentGoesOutOnce()
    {
        QWidget host;
        ParentFeeDetailDialog* d = openDialog(host, {fee(21, "Chidi", "Tuition Fee", 1000), fee(22, "Ebuka", "Bus Fee", 2000),
                                                     Json{{"student_id", 23}, {"balance_due", 0}}});
        QVERIFY(d);
        // Turns null when the dialog is deleted, which is how the end of the test sees that
        // success has closed it.
        QPointer<ParentFeeDetailDialog> alive(d);
        backend.clear();
        // The three replies are used in this order: a 200 whose status is "success", a server
        // error, then "done". The first is held so that the second click falls while the payment
        // is under way.
        backend.enqueue("POST", kPay, FakeReply::held(FakeReply::json(Json{{"status", "success"}, {"message", "Duplicate"}}), QStringLiteral("pay")));
        backend.enqueue("POST", kPay, FakeReply::json(Json{{"status", "error"}}, 500));
        backend.enqueue("POST", kPay, FakeReply::json(Json{{"status", "done"}}));
        d->amountField()->setText(QStringLiteral("1000"));
        click(d->processButton());
        click(d->processButton());
        QVERIFY(backend.waitForRequest("POST", kPay));
        QVERIFY(isButtonBusy(d->processButton()));
        QVERIFY(!d->cancelButton()->isEnabled());
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); // the barrier does not close it
        QVERIFY(d->isOpen());
        backend.release(QStringLiteral("pay"));
        QTRY_COMPARE(toastText(&host), QStringLiteral("Failed to process: Exception: Duplicate"));
        QCOMPARE(backend.count("POST", kPay), 1);
        QVERIFY(d->isOpen());
        QCOMPARE(d->amountField()->text(), QStringLiteral("1000"));

        const RecordedRequest first = backend.requestsTo("POST", kPay)[0];
        QCOMPARE(first.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(first), (QList<QByteArray>{"Authorization", "Content-Type"}));
        QCOMPARE(first.header("Authorization"), QByteArray("Bearer tok-1"));
        const Json lines = *first.jsonBody();
        // The third fee owes nothing and still gets a line, with amount 0.0. The fields it lacks
        // go out as null.
        QCOMPARE(lines.size(), size_t(3));
        QStringList keys;
        for (const auto& [k, v] : lines[0].items())
            keys << json::toQString(k);
        QCOMPARE(keys, (QStringList{"parent_id", "payment_id", "student_id", "fee_type", "amount", "school_id", "class_id",
                                    "payment_reference", "metadata_id"}));
        // 1000 is spread over balances of 1000 and 2000, so the lines carry one third and two
        // thirds, rounded to kobo, as plain JSON numbers.
        QCOMPARE(json::dump(lines[0]["amount"]), QByteArray("333.33"));
        QCOMPARE(json::dump(lines[1]["amount"]), QByteArray("666.67"));
        QCOMPARE(json::dump(lines[2]["amount"]), QByteArray("0.0"));
        QCOMPARE(json::dump(lines[0]["class_id"]), QByteArray("\"5\""));
        QVERIFY(lines[2]["parent_id"].is_null());
        QVERIFY(lines[2]["metadata_id"].is_null());
        const QStringList refs = lineReferences(lines);
        QVERIFY(refs[0].startsWith(QStringLiteral("BULK-")));
        // One payment has one reference, repeated on each of its lines.
        QCOMPARE(refs, (QStringList{refs[0], refs[0], refs[0]}));

        click(d->processButton()); // the same amount again: the same reference
        QVERIFY(backend.waitForRequest("POST", kPay, 2));
        QCOMPARE(lineReferences(*backend.requestsTo("POST", kPay)[1].jsonBody()), refs);
        QTRY_COMPARE(toastText(&host), QStringLiteral("Failed to process: Error: 500"));
        QTRY_VERIFY(d->processButton()->isEnabled());

        QTest::qWait(5);
        d->amountField()->setText(QStringLiteral("900"));
        click(d->processButton());
        QVERIFY(backend.waitForRequest("POST", kPay, 3));
        QVERIFY(lineReferences(*backend.requestsTo("POST", kPay)[2].jsonBody())[0] != refs[0]);
        // Success deletes the dialog, so the message is read through the host window, which
        // outlives it.
        QTRY_VERIFY(!alive);
        QCOMPARE(toastText(&host), QStringLiteral("Payment processed successfully"));
        QCOMPARE(Toast::current(&host)->color(), toastSuccessColor());
    }

    void historyAndEmptyViews()
    {
        QWidget host;
        // The 5000 and the text "2500" must add up to 7,500 under 1st Term, without the 900 of the
        // unknown term "Summer". A term with no payment still shows ₦0, and a row with no name
        // goes under "Unknown Student".
        const Json history = Json::array({Json{{"student_name", "Chidi"}, {"term", "First Term"}, {"amount", 5000}},
                                          Json{{"student_name", "Chidi"}, {"term", "First Term"}, {"amount", "2500"}},
                                          Json{{"student_name", "Chidi"}, {"term", "Summer"}, {"amount", 900}},
                                          Json{{"term", "Third Term"}, {"amount", 100}}});
        ParentFeeDetailDialog* d = openDialog(host, {fee(21, "Chidi", "Tuition Fee", 0)}, history);
        QVERIFY(d);
        // No balance is above zero, so the dialog shows the history in place of the payment form.
        QCOMPARE(d->view(), ParentFeeDetailDialog::View::History);
        const QStringList texts = d->shownTexts();
        QVERIFY(texts.contains(QStringLiteral("Payment History by Term")));
        QVERIFY(texts.contains(QStringLiteral("1st Term: ₦7,500")));
        QVERIFY(texts.contains(QStringLiteral("2nd Term: ₦0")));
        QVERIFY(texts.contains(QStringLiteral("Unknown Student")));
        QVERIFY(texts.contains(QStringLiteral("3rd Term: ₦100")));
        d->done(ModalDialog::Rejected);

        QWidget other;
        backend.on("GET", kHistory, FakeReply::json(Json{{"status", "error"}}, 500));
        // Built by hand because openDialog would put a successful history reply in place of the
        // failing one. With no fees and a failed history the dialog must end in the Empty view and
        // not stay in Loading.
        auto* e = new ParentFeeDetailDialog(&other, {}, QStringLiteral("tok-1"), 3, 4);
        other.resize(800, 600);
        other.show();
        e->open();
        QTRY_COMPARE(e->view(), ParentFeeDetailDialog::View::Empty);
        QVERIFY(e->shownTexts().contains(QStringLiteral("No Available Fees")));
        QVERIFY(e->shownTexts().contains(QStringLiteral("This parent currently has no fees to process.")));
    }
};

} // namespace tst_feecollection

// The test class has Q_OBJECT and is declared in a .cpp file, so the .moc file has to be included
// below; without it the class's meta-object code would be missing at link time.
BRACKENLOFT_TEST_MAIN(tst_feecollection, TestFeeCollection)
#include "tst_feecollection.moc"
