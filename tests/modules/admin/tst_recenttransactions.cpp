// The administrator dashboard's transaction feed: its request, how a record is read and shown
// (dates, names, amounts, badges), the first three positive records of either reply shape,
// the three attempts after time-outs with the retry line, the other failures, and "View All"
// through the page factory.
#include "app/MyApp.h"
#include "core/Config.h"
#include "core/Session.h"
#include "modules/admin/dashboardWidgets/RecentTransactions.h"
#include "modules/shared/transactions/FullTransactionsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/PageFactory.h"
#include "ui/widgets/Spinner.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_recenttransactions {

using namespace brackenloft;
using namespace brackenloft::recenttransactions;
using namespace testenv;

namespace {

const QString kPath = QStringLiteral("/api/getAdminTransactions");

// Builds a record from the first-choice keys. The amount is a Json value so that a test can pass a
// number or a string, such as 100 or "250.5"; the default date is shown as "Mar 5, 2025".
Json tx(const char* name, Json amount, const char* status = "paid", const char* date = "2025-03-05T10:00:00Z")
{
    return Json{{"payment_date", date}, {"student_name", name}, {"amount_paid", std::move(amount)}, {"payment_status", status}};
}

// Returns at once with the load under way, for tests that watch the spinner, the attempts or the
// section's removal. Time limits and replies have to be set before the call.
RecentTransactions* startSection(PageHarness& w)
{
    auto* section = new RecentTransactions();
    w.nav->push(section, QStringLiteral("/feed"));
    return section;
}

// Gives null if loading has not ended within 30 seconds. With the 15-second limit from
// resetCase(), three unanswered attempts would take 45 seconds, so the time-out tests shorten the
// limit and use startSection() instead.
RecentTransactions* openSection(PageHarness& w)
{
    RecentTransactions* section = startSection(w);
    if (!QTest::qWaitFor([section] { return !section->isLoading(); }, 30000))
        return nullptr;
    return section;
}

// Relies on the name being the first of a tile's texts; the date, amount and badge follow it.
QStringList names(RecentTransactions* s)
{
    QStringList out;
    for (TransactionTile* tile : s->tiles())
        out << tile->texts().first();
    return out;
}

} // namespace

// The reading and badge cases call the parsing and widget code directly, without a backend. The
// others push a section into a PageHarness and judge it by its state, its tiles and the number of
// requests the fake backend has counted, which is how retries become visible. The time limits and
// the page factory are shared by the cases, so each must start from the values in resetCase().
class TestRecentTransactions : public BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        seedAdmin();
        // Tests shorten these limits in the shared configuration, so they are put back here. The
        // short wait of 20 ms keeps a series of attempts quick.
        config().recentTransactionsTimeoutMs = 15000;
        config().recentTransactionsRetryWaitMs = 20;
        // The factory keeps its makers beyond a single test, and the "View All" case begins each
        // data row by clicking with none installed.
        PageFactory::clear();
    }

private Q_SLOTS:
    // Drops the makers that the last test installed, as no resetCase() follows it.
    void cleanupTestCase() { PageFactory::clear(); }

    // One element of the list: whether it is taken and the tile's texts.
    void readings_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QStringList>("texts");
        // An empty list of texts marks a record that must not be taken; readings() then expects no
        // tile at all.
        const QStringList skipped;
        // "Paid" gives the paid badge, so capitals in the status do not matter. 1000 gets a
        // thousands separator and two decimals.
        QTest::newRow("first keys")
            << QByteArray(R"({"payment_date":"2025-03-05T10:00:00Z","student_name":"Ada","amount_paid":1000,"payment_status":"Paid"})")
            << QStringList{"Ada", "Mar 5, 2025", "₦1,000.00", "PAID"};
        // The amount may arrive as a string: "5000" is read as a number and formatted like one.
        QTest::newRow("second keys")
            << QByteArray(R"({"date":"2025-12-31","studentName":"Bo","amount":"5000","status":"approved"})")
            << QStringList{"Bo", "Dec 31, 2025", "₦5,000.00", "PAID"};
        // A null counts as absent, so each field moves on to its next key. 23:30 at +01:00 is
        // 22:30 UTC, which makes the date Jan 2 in both readings.
        QTest::newRow("nulls give way to the next key")
            << QByteArray(R"({"payment_date":null,"date":null,"createdAt":"2024-01-02T23:30:00+01:00","student_name":null,"studentName":"Cy","amount_paid":null,"amount":0.5,"payment_status":null,"status":"success"})")
            << QStringList{"Cy", "Jan 2, 2024", "₦0.50", "PAID"};
        // Amounts are rounded to two decimals: 12.345 becomes 12.35.
        QTest::newRow("no date shows a dash")
            << QByteArray(R"({"student_name":"Di","amount_paid":12.345,"payment_status":"failed"})")
            << QStringList{"Di", "-", "₦12.35", "FAILED"};
        // Text that is not a date only costs the date its display; the record is still taken. A
        // date of another type fails the whole load, as endings_data() shows.
        QTest::newRow("unreadable date shows a dash")
            << QByteArray(R"({"payment_date":"yesterday","student_name":"Ed","amount_paid":1234567.891,"payment_status":"cancelled"})")
            << QStringList{"Ed", "-", "₦1,234,567.89", "FAILED"};
        QTest::newRow("no name, no status")
            << QByteArray(R"({"payment_date":"2025-03-05","amount_paid":"7"})")
            << QStringList{"Unknown Student", "Mar 5, 2025", "₦7.00", "PENDING"};
        // Capitals are ignored but spaces are not: "SUCCESS " with its trailing space matches no
        // known status and falls back to PENDING.
        QTest::newRow("status untrimmed") << QByteArray(R"({"amount_paid":1,"payment_status":"SUCCESS "})")
                                          << QStringList{"Unknown Student", "-", "₦1.00", "PENDING"};
        // A status that is not text is tolerated and shown as PENDING, unlike a name or date of
        // the wrong type, which makes the load fail.
        QTest::newRow("status a number") << QByteArray(R"({"amount_paid":1,"payment_status":1})")
                                         << QStringList{"Unknown Student", "-", "₦1.00", "PENDING"};
        QTest::newRow("html in the name stays text") << QByteArray(R"({"amount_paid":1,"student_name":"<b>Fay</b>"})")
                                                     << QStringList{"<b>Fay</b>", "-", "₦1.00", "PENDING"};
        QTest::newRow("amount 0 skipped") << QByteArray(R"({"amount_paid":0})") << skipped;
        QTest::newRow("negative amount skipped") << QByteArray(R"({"amount_paid":-200})") << skipped;
        // "5,000" is not read as 5000. An amount that cannot be read leaves the record out, just
        // like zero or no amount, and raises no error.
        QTest::newRow("amount with a comma skipped") << QByteArray(R"({"amount":"5,000"})") << skipped;
        QTest::newRow("no amount skipped") << QByteArray(R"({"student_name":"Gus"})") << skipped;
    }
    void readings()
    {
        QFETCH(QByteArray, element);
        QFETCH(QStringList, texts);
        // The parse result is dereferenced without a check, so every element in the table has to
        // be valid JSON. It is put in a list of one because leadingPositive() takes the whole
        // reply body.
        const Json body = Json::array({*json::parse(element)});
        const QList<TransactionModel> taken = leadingPositive(body, 3);
        // One record goes in, so the result has either one entry or none, depending on whether
        // texts are expected.
        QCOMPARE(taken.size(), texts.isEmpty() ? 0 : 1);
        if (taken.isEmpty())
            return;
        TransactionTile tile(taken.first());
        QCOMPARE(tile.texts(), texts);
        for (QLabel* l : tile.findChildren<QLabel*>())
            QVERIFY(l->textFormat() == Qt::PlainText || l->text().isEmpty());
    }

    // An unknown status such as "refunded" and an empty one share the pending look, so a new
    // backend status never passes for paid or failed.
    void badges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<QRgb>("ink");
        for (const char* s : {"success", "paid", "approved"})
            QTest::newRow(s) << s << "PAID" << QRgb(0xFFECFDF5) << QRgb(0xFF059669);
        for (const char* s : {"failed", "cancelled"})
            QTest::newRow(s) << s << "FAILED" << QRgb(0xFFFEF2F2) << QRgb(0xFFDC2626);
        // The empty status needs a row name of its own, so "empty" stands in for it in the test
        // output.
        for (const char* s : {"pending", "refunded", ""})
            QTest::newRow(s[0] ? s : "empty") << s << "PENDING" << QRgb(0xFFFFFBEB) << QRgb(0xFFD97706);
    }
    void badges()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QRgb, fill);
        QFETCH(QRgb, ink);
        // The status is set directly on the model, which leaves the reading of records out of this
        // test; only isPaid(), isFailed() and the badge are involved.
        TransactionModel t;
        t.status = status;
        // The badge knows only these two flags; when both are false it shows PENDING.
        StatusBadge badge(t.isPaid(), t.isFailed());
        QCOMPARE(badge.text(), text);
        QCOMPARE(badge.fill().rgba(), fill);
        QCOMPARE(badge.textColor().rgba(), ink);
    }

    // school_id alone, "Content-Type" then "Authorization"; either reply shape gives the same
    // rows: the first three positive records in order, the elements after them unread.
    void requestAndFirstThree_data()
    {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("bare list") << false;
        QTest::newRow("under transactions") << true;
    }
    void requestAndFirstThree()
    {
        QFETCH(bool, wrapped);
        // Traced through: A is taken, Zero is skipped, B is taken, Minus is skipped, and C is the
        // third. Reading stops there, so D is not shown and the closing string, which would fail
        // the load if it were reached, does no harm.
        const Json list = Json::array({tx("A", 100), tx("Zero", 0), tx("B", "250.5", "failed"), tx("Minus", -3),
                                       tx("C", 300, "weird"), tx("D", 400), Json("not a record")});
        backend.on("GET", kPath, FakeReply::json(wrapped ? Json{{"transactions", list}} : list));
        PageHarness w;
        RecentTransactions* s = openSection(w);
        QVERIFY(s);
        QCOMPARE(backend.count("GET", kPath), 1);
        const RecordedRequest r = backend.requestsTo("GET", kPath).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(s->bodyState(), QStringLiteral("list"));
        QCOMPARE(names(s), (QStringList{"A", "B", "C"}));
        // B is at index 1 because the skipped Zero leaves no gap. Its amount came as the string
        // "250.5" and is filled up to two decimals.
        QCOMPARE(s->tiles()[1]->texts(), (QStringList{"B", "Mar 5, 2025", "₦250.50", "FAILED"}));
        QCOMPARE(s->tiles()[2]->badge()->text(), QStringLiteral("PENDING"));
        QVERIFY(hasText(s, QStringLiteral("Recent Transactions")));
        QVERIFY(s->viewAllButton()->isVisibleTo(s));
    }

    // The state column has two uses: "empty" names the body state, and any other value is the
    // error text expected on the retry line.
    void endings_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("state");
        const QString empty = QStringLiteral("empty");
        const QString failed = QStringLiteral("Failed to sync transactions.");
        QTest::newRow("empty list") << FakeReply::json(Json::array()) << empty;
        QTest::newRow("nothing positive") << FakeReply::json(Json::array({tx("Zero", 0)})) << empty;
        // The HTTP status 500 and the "error" status are not consulted: a JSON object without
        // "transactions" is read as having no records, and its message is not shown.
        QTest::newRow("refusal without transactions") << FakeReply::json({{"status", "error"}, {"message", "No"}}, 500) << empty;
        // A body that is null as a whole counts as no records, while a null under "transactions" a
        // few rows below is a failure.
        QTest::newRow("null body") << FakeReply::text("null") << empty;
        QTest::newRow("html 200") << FakeReply::text("<html>oops</html>") << failed;
        QTest::newRow("html 500") << FakeReply::text("<html>oops</html>", 500) << failed;
        QTest::newRow("transactions not a list") << FakeReply::json({{"transactions", {{"a", 1}}}}) << failed;
        QTest::newRow("transactions null") << FakeReply::json({{"transactions", nullptr}}) << failed;
        // A is only the first of three wanted records, so reading goes on to the 5 and fails. The
        // rows read before it are dropped, and no partial list is shown.
        QTest::newRow("element not an object") << FakeReply::json(Json::array({tx("A", 1), 5})) << failed;
        QTest::newRow("name a number") << FakeReply::json(Json::array({Json{{"student_name", 5}, {"amount", 1}}})) << failed;
        QTest::newRow("date a number") << FakeReply::json(Json::array({Json{{"date", 20250305}, {"amount", 1}}})) << failed;
        // The name is checked before the amount decides whether the record is kept, so a wrong
        // type fails the load even where the amount of 0 would have skipped the record.
        QTest::newRow("bad element of a skipped record")
            << FakeReply::json(Json::array({Json{{"student_name", 5}, {"amount", 0}}})) << failed;
    }
    void endings()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, state);
        backend.on("GET", kPath, reply);
        PageHarness w;
        RecentTransactions* s = openSection(w);
        QVERIFY(s);
        // A retry would follow after the 20 ms set in resetCase(), so 100 ms of quiet is long
        // enough to expose one before the requests are counted.
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("GET", kPath), 1); // a failure is not retried
        QCOMPARE(s->tiles().size(), 0);
        if (state == QLatin1String("empty")) {
            QCOMPARE(s->bodyState(), state);
            QVERIFY(s->emptyLabel()->isVisibleTo(s));
            QCOMPARE(s->emptyLabel()->text(), QStringLiteral("No transaction data available"));
            QVERIFY(!s->retryButton()->isVisibleTo(s));
        } else {
            QCOMPARE(s->bodyState(), QStringLiteral("message"));
            QCOMPARE(s->errorMessage(), state);
            QVERIFY(s->retryButton()->isVisibleTo(s));
            // The button carries the error itself, with the hint appended: "Failed to sync
            // transactions. Tap to retry".
            QCOMPARE(s->retryButton()->text(), state + QStringLiteral(" Tap to retry"));
            QVERIFY(!s->emptyLabel()->isVisibleTo(s));
        }
        QVERIFY(!hasText(s, QStringLiteral("oops")));
    }

    // A lost connection fails at once, without the time-out's retries.
    void connectionLost()
    {
        backend.on("GET", kPath, FakeReply::closed());
        PageHarness w;
        RecentTransactions* s = openSection(w);
        QVERIFY(s);
        // This text differs from "Connection timed out.", so it also shows which of the two
        // failure paths was taken.
        QCOMPARE(s->errorMessage(), QStringLiteral("Failed to sync transactions."));
    }

    // Three attempts that get no answer end on the retry line; the line starts a fresh series.
    void threeTimeOutsThenRetry()
    {
        // Three attempts of 150 ms with two waits of 20 ms make about 490 ms, well within the 5
        // seconds allowed for the message below.
        config().recentTransactionsTimeoutMs = 150;
        backend.on("GET", kPath, FakeReply::silence());
        PageHarness w;
        RecentTransactions* s = startSection(w);
        QTRY_COMPARE(backend.count("GET", kPath), 1);
        QCOMPARE(s->bodyState(), QStringLiteral("loading"));
        QTRY_COMPARE(backend.count("GET", kPath), 2);
        QCOMPARE(s->bodyState(), QStringLiteral("loading")); // each attempt shows the spinner
        QTRY_COMPARE_WITH_TIMEOUT(s->bodyState(), QStringLiteral("message"), 5000);
        QCOMPARE(backend.count("GET", kPath), 3);
        QCOMPARE(s->errorMessage(), QStringLiteral("Connection timed out."));
        QCOMPARE(s->retryButton()->text(), QStringLiteral("Connection timed out. Tap to retry"));
        QCOMPARE(s->retryButton()->accessibleName(), s->retryButton()->text());
        // A fourth attempt would start after the 20 ms wait, so 300 ms of quiet shows that the
        // series has really ended.
        QVERIFY(backend.waitForQuiet(300));
        QCOMPARE(backend.count("GET", kPath), 3);

        // The queued silence is used up by the next request, and the standing reply below answers
        // the one after it. The fresh series therefore times out once and then succeeds.
        backend.enqueue("GET", kPath, FakeReply::silence());
        backend.on("GET", kPath, FakeReply::json(Json::array({tx("A", 5)})));
        testenv::click(s->retryButton());
        // Checked without waiting: the click itself has to bring back the spinner, before any
        // reply can arrive.
        QCOMPARE(s->bodyState(), QStringLiteral("loading"));
        QVERIFY(s->findChild<Spinner*>()->isVisibleTo(s));
        QTRY_COMPARE_WITH_TIMEOUT(s->bodyState(), QStringLiteral("list"), 5000);
        // Three requests of the first series plus two of the second. A series that carried on the
        // old count would have had no attempt left.
        QCOMPARE(backend.count("GET", kPath), 5);
        QCOMPARE(names(s), QStringList{"A"});
        // Success has to clear the old error, not merely hide the retry line.
        QCOMPARE(s->errorMessage(), QString());
    }

    void twoTimeOutsThenAnAnswer()
    {
        // The first two attempts run out; the third, answered, must not meet its limit on a
        // stalled machine: the limit is raised as the second attempt arrives, before the
        // third one is sent (each attempt takes the limit when it is sent).
        config().recentTransactionsTimeoutMs = 1000;
        int attempts = 0;
        // The handler runs for each request as it arrives, which makes it the place to change the
        // limit between two attempts. The second attempt was already sent with 1000 ms, so it
        // still runs out.
        backend.on("GET", kPath, [&attempts](const RecordedRequest&) {
            if (++attempts <= 2) {
                if (attempts == 2)
                    config().recentTransactionsTimeoutMs = 30000;
                return FakeReply::silence();
            }
            return FakeReply::json(Json::array({tx("A", 5), tx("B", 6)}));
        });
        PageHarness w;
        RecentTransactions* s = startSection(w);
        QTRY_COMPARE_WITH_TIMEOUT(s->bodyState(), QStringLiteral("list"), 30000);
        QCOMPARE(backend.count("GET", kPath), 3);
        QCOMPARE(names(s), (QStringList{"A", "B"}));
        QVERIFY(!s->retryButton()->isVisibleTo(s));
    }

    // A section gone while it waits for the next attempt sends nothing more.
    void goneBetweenAttempts()
    {
        config().recentTransactionsTimeoutMs = 100;
        config().recentTransactionsRetryWaitMs = 400;
        // Without an answer, a second attempt would be due about 500 ms after the first: 100 ms
        // for the limit and 400 ms for the wait. The 700 ms of quiet below outlasts that.
        backend.on("GET", kPath, FakeReply::silence());
        PageHarness w;
        // A guarded pointer, because the pop leads to the section's destruction and the test waits
        // for exactly that.
        QPointer<RecentTransactions> s = startSection(w);
        QTRY_COMPARE(backend.count("GET", kPath), 1);
        w.nav->pop();
        QTRY_VERIFY(!s);
        QVERIFY(backend.waitForQuiet(700));
        QCOMPARE(backend.count("GET", kPath), 1);
    }

    // "View All" pushes the factory's page above the dashboard in every state; without a
    // maker it opens nothing; coming back does not reload the feed.
    void viewAllOpensTheFactoryPage_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("state");
        // The delay of 400 ms keeps the section loading while the clicks below are made.
        QTest::newRow("while loading") << FakeReply::delayed(FakeReply::json(Json::array()), 400) << "loading";
        QTest::newRow("with rows") << FakeReply::json(Json::array({tx("A", 5)})) << "list";
        QTest::newRow("after a failure") << FakeReply::text("oops") << "message";
    }
    void viewAllOpensTheFactoryPage()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, state);
        backend.on("GET", kPath, reply);
        PageHarness w;
        RecentTransactions* s = startSection(w);
        // The wanted state has to be reached before the first click, or the three data rows would
        // not test different moments.
        QTRY_COMPARE(s->bodyState(), state);

        testenv::click(s->viewAllButton()); // no maker installed
        QCOMPARE(w.nav->currentPage(), s);

        int made = 0;
        // The maker refers to the local counter, so it must not be called once this function has
        // returned; resetCase() and cleanupTestCase() clear it. It makes a plain label, which
        // keeps the real page and its requests out of this test.
        PageFactory::install(PageFactory::allTransactions, [&made] {
            ++made;
            return new QLabel(QStringLiteral("all transactions stand-in"));
        });
        testenv::click(s->viewAllButton());
        // One click makes exactly one page, and the earlier click without a maker has not been
        // remembered.
        QCOMPARE(made, 1);
        auto* page = qobject_cast<QLabel*>(w.nav->currentPage());
        QVERIFY(page);
        QCOMPARE(page->text(), QStringLiteral("all transactions stand-in"));
        // The harness's own first page, the section and the new page: the section stays below and
        // is not replaced.
        QCOMPARE(w.nav->depth(), 3);
        w.nav->pop();
        QCOMPARE(w.nav->currentPage(), s);
        // The wait of 500 ms covers both the delayed reply of the loading row and any reload
        // started by coming back, so a count of 1 rules out a second request.
        QVERIFY(backend.waitForQuiet(500));
        QCOMPARE(backend.count("GET", kPath), 1);
    }

    // The application's own maker opens the all-transactions page.
    void viewAllOpensTheApplicationsPage()
    {
        backend.on("GET", kPath, FakeReply::json(Json::array()));
        // Installed here because resetCase() leaves the factory empty; it has to happen before the
        // click, which looks the maker up.
        MyApp::installPageMakers();
        PageHarness w;
        RecentTransactions* s = openSection(w);
        QVERIFY(s);
        testenv::click(s->viewAllButton());
        // Only the type of the page is checked, which ties the factory's entry to the
        // application's real page and not to a substitute.
        QVERIFY(qobject_cast<FullTransactionsPage*>(w.nav->currentPage()));
        w.nav->pop();
        QCOMPARE(w.nav->currentPage(), s);
    }
};

} // namespace tst_recenttransactions

BRACKENLOFT_TEST_MAIN(tst_recenttransactions, TestRecentTransactions)
#include "tst_recenttransactions.moc"
