// The all-transactions page: its request, the records read (amounts above 0, statuses in any
// case, unreadable records), the tabs, sums, cards and pager, the failures with "Retry", the
// time-out, the connectivity probe and a session without a parent.
#include "core/Config.h"
#include "core/Session.h"
#include "modules/shared/transactions/FullTransactionsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/Navigator.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace tst_fulltransactions {

using namespace brackenloft;
using namespace brackenloft::alltransactions;
using namespace testenv;

namespace {

// The route that the cases script, count and look up. It carries no query, so these calls match
// whatever parameters the page sends; requestAndRecords checks those separately through rawQuery.
const QString kPath = QStringLiteral("/api/getMobileSessionParentTransactions");

// Builds one record as the server would send it. Amount, status and date are Json rather than
// typed values, so a case can pass a number, a numeric text such as "600", an unreadable text or a
// null.
Json tx(const char* name, Json amount, Json status, Json created = "2026-03-05T14:07:00Z")
{
    Json t{{"studentName", name}, {"feeType", "Tuition"}, {"transactionYear", "2026"}, {"transactionTerm", "First"},
           {"amount", std::move(amount)}, {"createdAt", std::move(created)}};
    // A null status leaves the key out of the record. A null date is treated differently: the key
    // stays, with null as its value, which is how J reaches the page without a date.
    if (!status.is_null())
        t["status"] = std::move(status);
    return t;
}

// Seven shown: four paid in any case, one pending by default, one failed, one "paid"; three
// not shown (0, negative, unreadable).
Json seven()
{
    return Json{{"transactions", Json::array({tx("A", 400, "success"), tx("B", "600", "SUCCESS"), tx("C", 999.5, Json()),
                                              tx("D", 0, "success"), tx("E", -3, "pending"), tx("F", "x", "success"),
                                              tx("G", 1000, "failed"), tx("H", 250, "paid"), tx("I", 0.1, "Success"),
                                              tx("J", 0.2, "success", Json())})}};
}

// Writes pager entries as one text, so an expected row can be read at a glance. The ellipsis is an
// int in the same list as the page numbers and must be caught before printing, or its value would
// pass for a page.
QString entries(const QList<int>& list)
{
    QStringList out;
    for (int n : list)
        out << (n == kPageEllipsis ? QStringLiteral("...") : QString::number(n));
    return out.join(QLatin1Char(' '));
}

} // namespace

// The members above the slots are helpers. Qt Test runs the private slots as cases and takes a
// case's rows from the slot of the same name ending in "_data".
class TestFullTransactions : public BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        // Cases below change these values: noParent removes the parent id, and timeoutAndProbe
        // shortens the time-out and turns the probe off. They are therefore set here and not once
        // for the class. Parent 42 is the one expected in the query.
        seedAdmin();
        Preferences::setInteger(QStringLiteral("parentId"), 42);
        config().connectivityOverride = 1;
        config().parentTransactionsTimeoutMs = 15000;
    }

    // Pushes the page and waits until it stops loading, whatever the outcome: list, empty, error
    // or unlinked. The wait of 30 s is longer than the page's own time-out of 15 s, so a silent
    // server ends in the page's message first. Returns null when loading never ends, so callers
    // check the pointer before using it.
    FullTransactionsPage* open(PageHarness& w)
    {
        auto* page = new FullTransactionsPage();
        w.nav->push(page, QStringLiteral("all-transactions"));
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    // parent_id then school_id, "Content-Type" then "Authorization"; the list in its order.
    void requestAndRecords()
    {
        backend.on("GET", kPath, FakeReply::json(seven()));
        PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        QCOMPARE(backend.count("GET", kPath), 1);
        const RecordedRequest r = backend.requestsTo("GET", kPath).first();
        // Compared as raw bytes, so the order of the two parameters counts as well as their
        // values.
        QCOMPARE(r.rawQuery, QByteArray("parent_id=42&school_id=3"));
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(p->frame()->titleLabel()->text(), QStringLiteral("All Transactions"));
        QCOMPARE(p->bodyState(), QStringLiteral("list"));
        QStringList names;
        for (const TransactionModel& t : p->transactions())
            names << t.studentName;
        // D, E and F are gone, with the rest in the order sent. A status outside the known ones
        // does not drop a record: H with "paid" stays.
        QCOMPARE(names, (QStringList{"A", "B", "C", "G", "H", "I", "J"}));
        // Sums in whole kobo: 400 + 600 + 0.1 + 0.2 is 1000.3, never 1000.3000000000001.
        QCOMPARE(p->paidLabel()->text(), QStringLiteral("Paid: ₦1000.3"));
        // This is C alone. H's card also reads "Pending", yet its 250 is not part of this sum.
        QCOMPARE(p->pendingLabel()->text(), QStringLiteral("Pending: ₦999.5"));
        QCOMPARE(p->showingLabel()->text(), QStringLiteral("Showing 1-3 of 7"));
        QCOMPARE(p->tiles().size(), 3);
        // The order of a card's texts matters to the checks further down, which take the date by
        // index 1, the amount by index 4 and the status as the last one.
        QCOMPARE(p->tiles()[0]->texts(),
                 (QStringList{"A", "Mar 5, 2026 – 02:07 PM", "Fee: Tuition", "Year: 2026, Term: First", "₦400", "Paid"}));
        QCOMPARE(p->tiles()[2]->texts().last(), QStringLiteral("Pending")); // no status: pending
        QCOMPARE(p->pagerEntries(), (QStringList{"1", "2", "3"}));
        QVERIFY(!p->previousButton()->isEnabled());

        // Page 3 of "All": one card, "Next" off; a missing date shows "-".
        testenv::click(p->pageEntry(3));
        QCOMPARE(p->showingLabel()->text(), QStringLiteral("Showing 7-7 of 7"));
        QCOMPARE(p->tiles().size(), 1);
        QCOMPARE(p->tiles()[0]->texts()[1], QStringLiteral("-"));
        QVERIFY(!p->nextButton()->isEnabled());
        testenv::click(p->previousButton());
        // currentPage() counts from 0 while pageEntry() takes the number shown. One step back from
        // page 3 is therefore index 1, the page that starts with the fourth record, G.
        QCOMPARE(p->currentPage(), 1);
        QCOMPARE(p->tiles()[0]->texts().first(), QStringLiteral("G"));
        QCOMPARE(p->tiles()[0]->texts().last(), QStringLiteral("Failed"));
        QCOMPARE(p->tiles()[1]->texts().last(), QStringLiteral("Pending")); // "paid" is not success

        // A tab returns to the first page; the sums stay.
        p->tabBar()->setCurrentIndex(2);
        // The page index was 1, which lies past the end of a tab with a single record, so it has
        // to go back to 0.
        QCOMPARE(p->currentPage(), 0);
        QCOMPARE(p->showingLabel()->text(), QStringLiteral("Showing 1-1 of 1"));
        QCOMPARE(p->paidLabel()->text(), QStringLiteral("Paid: ₦1000.3"));
        p->tabBar()->setCurrentIndex(1);
        QCOMPARE(p->showingLabel()->text(), QStringLiteral("Showing 1-3 of 4"));
        // Tabs and pager work on the records already read, so the clicks above add no request.
        QCOMPARE(backend.count("GET", kPath), 1);
    }

    // The bar's back arrow returns to the page that opened this one, by mouse or keyboard;
    // the menu button stays as it is.
    void backReturnsToTheOpener_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("click") << false;
        QTest::newRow("space") << true;
    }
    void backReturnsToTheOpener()
    {
        QFETCH(bool, keyboard);
        backend.on("GET", kPath, FakeReply::json(seven()));
        PageHarness w;
        QWidget* opener = w.nav->currentPage();
        auto* p = open(w);
        QVERIFY(p);
        QAbstractButton* back = p->frame()->backButton();
        QCOMPARE(back->accessibleName(), QStringLiteral("Back"));
        // Without a Tab stop, a keyboard user could not reach the arrow, even though the space row
        // below would still pass by setting the focus itself.
        QVERIFY(back->focusPolicy() & Qt::TabFocus);
        QVERIFY(p->frame()->menuButton()->isVisible());
        if (keyboard) {
            back->setFocus();
            QTest::keyClick(back, Qt::Key_Space);
        } else {
            testenv::click(back);
        }
        // Polled, so a return that finishes some time after the click still counts. The depth of 1
        // is the opener itself.
        QTRY_COMPARE(w.nav->currentPage(), opener);
        QCOMPARE(w.nav->depth(), 1);
    }

    // The current page counts from 1 here, unlike the page's currentPage(). On page 4 of 6 it
    // stands between its neighbours, 3 4 5. At either end the run of three shifts inwards, to 1 2
    // 3 or 4 5 6. Up to three pages are listed without an ellipsis, and no pages give an empty
    // list even though the current page is 1.
    void pagerEntries_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("shown");
        QTest::newRow("six on 4") << 4 << 6 << "1 ... 3 4 5 ... 6";
        QTest::newRow("six on 1") << 1 << 6 << "1 2 3 ... 6";
        QTest::newRow("six on 6") << 6 << 6 << "1 ... 4 5 6";
        QTest::newRow("three") << 2 << 3 << "1 2 3";
        QTest::newRow("two") << 1 << 2 << "1 2";
        QTest::newRow("none") << 1 << 0 << "";
    }
    void pagerEntries()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(QString, shown);
        QCOMPARE(entries(shortListPagerEntries(current, pages)), shown);
    }

    // An empty tab: no cards, both steps off, no entries.
    void emptyTab()
    {
        backend.on("GET", kPath, FakeReply::json(Json{{"transactions", Json::array({tx("A", 5, "success")})}}));
        PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        p->tabBar()->setCurrentIndex(2);
        QCOMPARE(p->tiles().size(), 0);
        QCOMPARE(p->pagerEntries(), QStringList());
        QVERIFY(!p->previousButton()->isEnabled());
        QVERIFY(!p->nextButton()->isEnabled());
        // The first number stays at 1 while the last is held to the count, so an empty tab reads
        // 1-0.
        QCOMPARE(p->showingLabel()->text(), QStringLiteral("Showing 1-0 of 0"));
        QCOMPARE(p->tiles().size(), 0);
        p->tabBar()->setCurrentIndex(0);
        QCOMPARE(p->tiles()[0]->texts()[4], QStringLiteral("₦5"));
    }

    // An empty expected text marks the row that is no failure: the reply is valid but holds
    // nothing above 0, and the case then looks for the empty state instead of a message.
    void failures_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("500 with an error") << FakeReply::json(Json{{"error", "boom"}}, 500) << "Something went wrong.";
        QTest::newRow("not JSON") << FakeReply::text("<html>", 200) << "Something went wrong.";
        // A wrong type in the name fails the whole reply, whereas an unreadable amount, as in
        // record F of seven(), costs just that record.
        QTest::newRow("a name that is a number")
            << FakeReply::json(Json{{"transactions", Json::array({Json{{"studentName", 5}, {"amount", 10}}})}})
            << "Something went wrong.";
        QTest::newRow("closed") << FakeReply::closed() << "No internet connection.";
        QTest::newRow("no transaction above 0") << FakeReply::json(Json{{"transactions", Json::array({tx("A", 0, "success")})}})
                                                << "";
    }
    // Every failure empties the list and shows its text with "Retry", which loads again.
    void failures()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, shown);
        backend.on("GET", kPath, answer);
        PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        QVERIFY(p->transactions().isEmpty());
        if (shown.isEmpty()) {
            QCOMPARE(p->bodyState(), QStringLiteral("empty"));
            QVERIFY(hasText(p, QStringLiteral("No transactions found")));
            return;
        }
        QCOMPARE(p->bodyState(), QStringLiteral("error"));
        QCOMPARE(p->messageLabel()->text(), shown);
        // The server's own error text must not reach the user. This matters for the 500 row, whose
        // body carries it.
        QVERIFY(!hasText(p, QStringLiteral("boom")));
        // Counted here rather than taken as 1, so the check below measures what the click on
        // "Retry" adds.
        const int before = backend.count("GET", kPath);
        backend.on("GET", kPath, FakeReply::json(seven()));
        testenv::click(p->retryButton());
        QTRY_COMPARE(p->bodyState(), QStringLiteral("list"));
        QCOMPARE(backend.count("GET", kPath), before + 1);
    }

    // No reply within the time-out; the probe reporting no connection sends nothing.
    void timeoutAndProbe()
    {
        config().parentTransactionsTimeoutMs = 200;
        backend.on("GET", kPath, FakeReply::silence());
        {
            PageHarness w;
            auto* p = open(w);
            QVERIFY(p);
            QCOMPARE(p->messageLabel()->text(), QStringLiteral("Request timeout. Please try again."));
        }
        // Drops the silent reply and the request already recorded, so the count of 0 at the end
        // speaks for the second page alone.
        backend.clear();
        config().connectivityOverride = 0;
        PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        QCOMPARE(p->messageLabel()->text(), QStringLiteral("No internet connection."));
        QCOMPARE(backend.count("GET", kPath), 0);
    }

    // Without a stored parent id nothing is sent.
    void noParent()
    {
        Preferences::remove(QStringLiteral("parentId"));
        PageHarness w;
        auto* p = open(w);
        QVERIFY(p);
        QCOMPARE(p->bodyState(), QStringLiteral("unlinked"));
        QVERIFY(hasText(p, QStringLiteral("No parent account is linked to this session.")));
        // Gives a request that starts late the time to arrive before the count is taken.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kPath), 0);
    }

    // A page closed while its read runs changes nothing.
    void closedDuringTheRead()
    {
        // The reply is held until the page has closed.
        config().idleTimeoutMs = 30000;
        // open() can't be used in this case: it waits for loading to end, which the held reply
        // prevents.
        backend.on("GET", kPath, FakeReply::held(FakeReply::json(seven()), QStringLiteral("read")));
        PageHarness w;
        auto* page = new FullTransactionsPage();
        w.nav->push(page, QStringLiteral("all-transactions"));
        // The request must have arrived before the page is popped. Otherwise the page could close
        // before reading, and no late reply would be tested. The page pointer is not touched after
        // the pop.
        QTRY_COMPARE(backend.count("GET", kPath), 1);
        w.nav->pop();
        backend.release(QStringLiteral("read"));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
    }

    void formats()
    {
        // money() rounds to whole naira and groups thousands, so 999.6 becomes 1,000. plainSum()
        // does neither and keeps at least one decimal, so 1000 becomes 1000.0.
        QCOMPARE(money(1000), QStringLiteral("₦1,000"));
        QCOMPARE(money(999.6), QStringLiteral("₦1,000"));
        QCOMPARE(plainSum(1000), QStringLiteral("1000.0"));
        QCOMPARE(plainSum(999.5), QStringLiteral("999.5"));
        QCOMPARE(cardDate(std::nullopt), QStringLiteral("-"));
        QCOMPARE(cardDate(QDateTime(QDate(2026, 1, 2), QTime(9, 5))), QStringLiteral("Jan 2, 2026 – 09:05 AM"));
    }
};

} // namespace tst_fulltransactions

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
BRACKENLOFT_TEST_MAIN(tst_fulltransactions, TestFullTransactions)
#include "tst_fulltransactions.moc"
