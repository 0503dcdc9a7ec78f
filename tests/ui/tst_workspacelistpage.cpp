// The workspace list page base and its pager: the page-box rule, the pager's status, steps
// and boxes, the first load, the read with the veil, what a failed or overtaken read leaves
// on screen, and the search and reset of the filter card.
#include "core/Json.h"
#include "core/Session.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/Navigator.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ProcessingVeil.h"
#include "ui/Theme.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <climits>
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_workspacelistpage {

using namespace brackenloft;

namespace {

// Shared by the page under test and the fake backend, so that queued replies meet the page's
// requests.
const QString kPath = QStringLiteral("/api/sampleRoster");

// Each text is distinct, so a check on a toast, a label or the frame shows which setting it came
// from.
WorkspaceListConfig sampleConfig()
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new PortalScaffold(new QWidget(), new QWidget(), body); };
    c.frameTitle = QStringLiteral("Sample Desk");
    c.headerIcon = QStringLiteral("badge");
    c.headerTitle = QStringLiteral("Sample Roster");
    c.headerSubtitle = QStringLiteral("Every sample row.");
    c.accent = theme::indigo;
    c.searchHint = QStringLiteral("Search samples...");
    c.resetTooltip = QStringLiteral("Reset Sample Filters");
    c.emptyText = QStringLiteral("No samples.");
    // The suffix is joined on without a separator, hence the leading blank: "Showing Page 1 of 1
    // data slots".
    c.pagerSuffix = QStringLiteral(" data slots");
    c.stepTooltips = {QStringLiteral("First"), QStringLiteral("Prev"), QStringLiteral("Next"), QStringLiteral("Last")};
    // The request's headers are expected in the order authorization, content-type;
    // firstLoadReadsPageOne checks that.
    c.listHeaders = HeaderStyle::AuthFirst;
    c.refusedText = QStringLiteral("Sample read refused.");
    c.networkText = QStringLiteral("Sample network failure.");
    c.firstLoadFailed = QStringLiteral("Sample first load failed.");
    return c;
}

// A page of the base reading "/api/sampleRoster": rows under "data", pages under
// "pagination" "total_pages", the counter "total" at the top.
class SamplePage : public WorkspaceListPage {
public:
    // The order of the body matters: columns and tile have to exist before the load starts, since
    // drawRows and drawState use them. The load is started here and not in the base constructor
    // because virtual calls made there would not reach this class.
    explicit SamplePage(WorkspaceListConfig config, bool failingLookups = false)
        : WorkspaceListPage(std::move(config)), m_failingLookups(failingLookups)
    {
        table()->setColumns({{QStringLiteral("S/N"), 0.2}, {QStringLiteral("Name"), 0.8}});
        m_tile = addMetricTile(theme::indigo, QStringLiteral("groups"), QStringLiteral("Total Samples"));
        install();
        startFirstLoad();
    }
    // Counts every reply that arrives, including one whose read has been overtaken, which lets a
    // test wait for a reply that leaves no trace on screen.
    int replies = 0;
    int lookups = 0;
    qint64 total = 0;
    WorkspaceMetricTile* m_tile = nullptr;

protected:
    // The parameters are taken by value because the coroutine suspends; a reference to the
    // caller's text might not outlive the wait.
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override
    {
        Query query;
        // The keys are sent in the order they are added, and the tests compare the raw query, so
        // changing this order breaks them.
        query.add(QStringLiteral("page"), page).add(QStringLiteral("per_page"), 15);
        if (!search.isEmpty())
            query.add(QStringLiteral("search"), search);
        QCoro::Task<ApiReply> request = api::get(kPath, query, config().listHeaders);
        ApiReply reply = co_await std::move(request);
        // Runs only after the wait is over, so a reply held back by the backend is not counted
        // until it is released.
        ++replies;
        co_return reply;
    }
    // Only reads the body and changes nothing on the page. A body without an array under "data"
    // raises BadReply, which the page reports with its network text.
    ListReply readList(const Json& body) override
    {
        const Json* data = json::find(body, "data");
        if (!data || !data->is_array())
            throw BadReply(QStringLiteral("no data"));
        ListReply out;
        out.rows = *data;
        const Json* pages = json::find(json::object(body, "pagination"), "total_pages");
        // A missing or non-integer page count is taken as a single page, so the rows can still be
        // shown.
        out.totalPages = pages && pages->is_number_integer() ? pages->get<int>() : 1;
        const qint64 t = json::integer(body, "total");
        // The counter is set through a function handed back with the rows, not during reading. A
        // body that turns out unusable thus leaves the old total in place, as the failed reads
        // expect.
        out.apply = [this, t] { total = t; };
        return out;
    }
    void drawRows() override
    {
        QList<QStringList> cells;
        // Numbers continue across pages: at 15 rows a page, the first row of page 2 is 16 and that
        // of page 3 is 31.
        for (int i = 0; i < int(rows().size()); ++i)
            cells.append({QString::number(rowNumber(i)), json::string(rows()[size_t(i)], "name")});
        table()->setRows(cells);
    }
    void drawState() override { m_tile->setValue(QString::number(total)); }
    QCoro::Task<void> runLookups() override
    {
        // Counted before the possible failure, so failed attempts are included and a retry shows
        // up as a second one.
        ++lookups;
        // Thrown inside a coroutine, so the exception is kept in the task and surfaces where the
        // task is awaited, not at the call.
        if (m_failingLookups)
            throw std::runtime_error("lookups broke");
        co_return;
    }

private:
    bool m_failingLookups = false;
};

// Builds a success body in the shape readList expects. The default total of 40 is what the tile
// must still show after a failed read.
Json rowsReply(const QStringList& names, int totalPages, qint64 total = 40)
{
    // Starting from an explicit array matters for an empty list: a default Json would be null, and
    // readList refuses anything but an array.
    Json data = Json::array();
    for (const QString& n : names)
        data.push_back({{"name", n.toStdString()}});
    return {{"status", "success"}, {"data", data}, {"pagination", {{"total_pages", totalPages}}}, {"total", total}};
}

QString entries(const QList<int>& pages)
{
    QStringList out;
    for (int p : pages)
        out << QString::number(p);
    return out.join(QLatin1Char(' '));
}

} // namespace

// Each case opens a SamplePage in its own host window and steers it through replies queued on the
// fake backend. Since the page starts reading in its constructor, the first reply has to be queued
// before openPage is called.
class TestWorkspaceListPage : public testenv::BackendTest {
    Q_OBJECT

    QWidget* host = nullptr;

    void resetCase() override { testenv::seedAdmin(); }

    SamplePage* openPage(WorkspaceListConfig config = sampleConfig(), bool failingLookups = false)
    {
        // Opening a second page within one case destroys the first along with its window, so
        // pointers to the earlier page must not be used afterwards.
        delete host;
        host = new QWidget();
        host->resize(1200, 900);
        auto* layout = new QVBoxLayout(host);
        auto* page = new SamplePage(std::move(config), failingLookups);
        // Adding the page to the layout makes it a child of the host, so deleting the host deletes
        // the page too.
        layout->addWidget(page);
        host->show();
        return page;
    }
    // Opens the page on page 2 of 5 with rows "b1", "b2".
    SamplePage* openOnPage2()
    {
        backend.enqueue("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("a1")}, 5)));
        SamplePage* page = openPage();
        // QTRY_VERIFY returns without a value and cannot be used in a function that returns a
        // pointer. A timeout is reported as null instead, which callers check with QVERIFY.
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        backend.enqueue("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("b1"), QStringLiteral("b2")}, 5)));
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle, so the end of the read is observed through the page's state.
        page->fetchList(2);
        if (!QTest::qWaitFor([page] { return !page->isTableLoading(); }, 30000))
            return nullptr;
        // Removes a toast left over from opening the page, so that a later check sees only what
        // the case itself caused.
        testenv::takeToast(host);
        return page;
    }

private Q_SLOTS:
    // Runs after every case and every data row, even a failed one. Resetting the pointer keeps the
    // next openPage from deleting the same window twice.
    void cleanup()
    {
        delete host;
        host = nullptr;
    }

    void pageBoxRule_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("shown");
        // Pages 3 to 7 lie within two of page 5, and the first and last page are added, with 2, 8
        // and 9 left out.
        QTest::newRow("ten pages on 5") << 5 << 10 << "1 3 4 5 6 7 10";
        QTest::newRow("ten pages on 1") << 1 << 10 << "1 2 3 10";
        QTest::newRow("ten pages on 10") << 10 << 10 << "1 8 9 10";
        QTest::newRow("one page") << 1 << 1 << "1";
        QTest::newRow("no pages") << 1 << 0 << "";
        QTest::newRow("four pages on 3") << 3 << 4 << "1 2 3 4";
        // Two around page 7 means 5 to 9, none of which exist among three pages, so only the edges
        // remain.
        QTest::newRow("requested page beyond the last") << 7 << 3 << "1 3";
        // A count read from a reply may be as large as an int holds: no walk up to it.
        QTest::newRow("the largest count on 1") << 1 << INT_MAX << "1 2 3 2147483647";
        // Here current + 2 no longer fits in an int, so the row also covers the upper end of the
        // window, where a plain addition would overflow.
        QTest::newRow("the largest count on the last") << INT_MAX << INT_MAX << "1 2147483645 2147483646 2147483647";
    }
    void pageBoxRule()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(QString, shown);
        QCOMPARE(entries(edgesAndTwoAroundPageNumbers(current, pages)), shown);
    }

    // Status, steps and boxes; the current box asks for nothing, the others for their page.
    void pagerStepsAndBoxes_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("forward");
        QTest::newRow("one of one") << 1 << 1 << "Showing Page 1 of 1 data sets" << false << false;
        QTest::newRow("first of ten") << 1 << 10 << "Showing Page 1 of 10 data sets" << false << true;
        QTest::newRow("middle of ten") << 5 << 10 << "Showing Page 5 of 10 data sets" << true << true;
        QTest::newRow("last of ten") << 10 << 10 << "Showing Page 10 of 10 data sets" << true << false;
    }
    void pagerStepsAndBoxes()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(QString, status);
        QFETCH(bool, back);
        QFETCH(bool, forward);
        QWidget window;
        auto* pager = new WorkspacePager(&window);
        pager->setStatusSuffix(QStringLiteral(" data sets"));
        pager->setStepTooltips({QStringLiteral("First"), QStringLiteral("Prev"), QStringLiteral("Next"), QStringLiteral("Last")});
        pager->setPages(current, pages);
        window.show();
        QCOMPARE(pager->statusText(), status);
        QCOMPARE(pager->firstButton()->isEnabled(), back);
        QCOMPARE(pager->previousButton()->isEnabled(), back);
        QCOMPARE(pager->nextButton()->isEnabled(), forward);
        QCOMPARE(pager->lastButton()->isEnabled(), forward);
        QCOMPARE(pager->previousButton()->toolTip(), QStringLiteral("Prev"));
        QCOMPARE(pager->lastButton()->accessibleName(), QStringLiteral("Last"));
        // The boxes are compared with the rule function itself, whose results pageBoxRule pins
        // down separately.
        QCOMPARE(pager->shownEntries().join(QLatin1Char(' ')), entries(edgesAndTwoAroundPageNumbers(current, pages)));

        // Attached after setPages, so only requests caused by the clicks are recorded.
        QSignalSpy asked(pager, &WorkspacePager::pageRequested);
        QList<int> expected;
        // Disabled steps are clicked as well. They must ask for nothing, which is why the expected
        // list grows only when back or forward is set.
        for (QToolButton* step : {pager->firstButton(), pager->previousButton(), pager->nextButton(), pager->lastButton()})
            testenv::click(step);
        if (back)
            expected << 1 << current - 1;
        if (forward)
            expected << current + 1 << pages;
        // The pager only asks for a page and does not move by itself, so current stays valid
        // throughout. For page 5 of 10 the steps give 1, 4, 6, 10 and the boxes then 1, 3, 4, 6,
        // 7, 10.
        for (QAbstractButton* box : pager->pageBoxes()) {
            testenv::click(box);
            if (box->text().toInt() != current)
                expected << box->text().toInt();
            QCOMPARE(box->property("current").toBool(), box->text().toInt() == current);
        }
        QList<int> got;
        for (const auto& args : asked)
            got << args.at(0).toInt();
        QCOMPARE(got, expected);
    }

    // A page box holding the keyboard focus shows it as the theme's inputs do, with a 2 px
    // border in the primary colour, the current page's filled box too; without the focus
    // its edge is drawn in its own colours.
    void pageBoxesShowTheFocus_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("another page") << 1;
        QTest::newRow("the current page") << 2;
    }
    void pageBoxesShowTheFocus()
    {
        QFETCH(int, page);
        QWidget window;
        auto* pager = new WorkspacePager(&window);
        pager->setPages(2, 5);
        window.show();
        // A widget gets the keyboard focus only in an active window, so the case waits for
        // activation before touching the box.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // On page 2 of 5 the rule shows all five boxes, so a page's box sits at its number minus
        // one.
        QAbstractButton* box = pager->pageBoxes().at(page - 1);
        QCOMPARE(box->text(), QString::number(page));
        const QRgb primary = theme::scheme().primary.rgba();
        // The middle of the left edge, where the ring's two pixels lie.
        const auto edge = [box] {
            // Grabs afresh on each call, since the point is to compare the edge before, during and
            // after the focus.
            const QImage image = box->grab().toImage();
            return QList<QRgb>{image.pixel(0, image.height() / 2), image.pixel(1, image.height() / 2)};
        };
        // Proves that the ring is absent at first. Otherwise the current box, being filled, could
        // pass the focus check without any change.
        QVERIFY(edge() != (QList<QRgb>{primary, primary}));
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(edge(), (QList<QRgb>{primary, primary}));
        box->clearFocus();
        QVERIFY(edge() != (QList<QRgb>{primary, primary}));
    }

    // The first read runs under the frame's overlay without the veil, sends the page's keys
    // and headers, and draws the rows; a single page without rows shows no pager.
    void firstLoadReadsPageOne()
    {
        // The delay of 150 ms keeps the reply away long enough for the loading state to be
        // checked.
        backend.enqueue("GET", kPath, FakeReply::delayed(FakeReply::json(rowsReply({}, 1, 0)), 150));
        SamplePage* page = openPage();
        QVERIFY(page->isLoading());
        QVERIFY(page->frame()->state().isLoading);
        QVERIFY(backend.waitForRequest("GET", kPath));
        QVERIFY(!page->isVeilShown());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->lookups, 1);
        QCOMPARE(backend.count("GET", kPath), 1);
        const RecordedRequest r = backend.requestsTo("GET", kPath).first();
        QCOMPARE(r.rawQuery, QByteArray("page=1&per_page=15"));
        QCOMPARE(testenv::sessionHeaderOrder(r), (QList<QByteArray>{"authorization", "content-type"}));
        QVERIFY(page->table()->isEmptyStateShown());
        QCOMPARE(page->table()->emptyLabel()->text(), QStringLiteral("No samples."));
        // Asks for the pager's own hidden flag, which does not depend on whether its parents are
        // on screen.
        QVERIFY(page->pager()->isHidden());
        QCOMPARE(page->frame()->state().messageCount, 0);
        QCOMPARE(page->frame()->state().displayRole, QStringLiteral("Basic Admin"));
        QCOMPARE(page->headerCard()->title(), QStringLiteral("Sample Roster"));
        QCOMPARE(page->resetButton()->toolTip(), QStringLiteral("Reset Sample Filters"));

        // One page with rows: the pager reads page 1 of 1.
        backend.enqueue("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("x")}, 1, 1)));
        // Waits for the whole read, so the checks below need no retry.
        testenv::await(page->fetchList(1));
        QVERIFY(!page->pager()->isHidden());
        QCOMPARE(page->pager()->statusText(), QStringLiteral("Showing Page 1 of 1 data slots"));
        QCOMPARE(page->pager()->shownEntries(), QStringList{QStringLiteral("1")});
        QCOMPARE(page->m_tile->value(), QStringLiteral("1"));
    }

    // While the veil is up the pager marks the requested page and the old rows stay; the
    // reply then replaces the rows, numbered from the page.
    void readMarksThePageUnderTheVeil()
    {
        SamplePage* page = openOnPage2();
        QVERIFY(page);
        // Page 2 at 15 rows a page starts at (2 - 1) * 15 + 1 = 16.
        QCOMPARE(testenv::columnTexts(page->table(), 0), (QStringList{"16", "17"}));
        backend.enqueue("GET", kPath,
                        FakeReply::delayed(FakeReply::json(rowsReply({QStringLiteral("c1"), QStringLiteral("c2")}, 5)), 200));
        testenv::click(page->pager()->nextButton());
        QVERIFY(page->isVeilShown());
        // The pager moves to the requested page before the reply is there, while the rows below
        // still belong to page 2.
        QCOMPARE(page->pager()->currentPage(), 3);
        QCOMPARE(testenv::columnTexts(page->table(), 1), (QStringList{"b1", "b2"}));
        // The veil takes the clicks: the pager under it cannot be used.
        QTRY_VERIFY(!page->isTableLoading());
        QVERIFY(!page->isVeilShown());
        QCOMPARE(testenv::columnTexts(page->table(), 0), (QStringList{"31", "32"}));
        QCOMPARE(testenv::columnTexts(page->table(), 1), (QStringList{"c1", "c2"}));
        QCOMPARE(backend.requestsTo("GET", kPath).last().queryValue(QStringLiteral("page")), QStringLiteral("3"));
    }

    // Every failure tells its toast and returns the pager to the page of the rows shown;
    // only a refusal on a page that says so empties the rows.
    void failedReadReturnsToTheShownPage_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("readsMessage");
        QTest::addColumn<bool>("emptiesRows");
        QTest::addColumn<QString>("unreadable"); // the page's own wording of a body that is not JSON
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("rows");
        // Sent with status 403 in one row and with a plain 200 in others: the "error" status in
        // the body is enough to make it a refusal.
        const Json refusal{{"status", "error"}, {"message", "Denied here."}};
        const QStringList kept{QStringLiteral("b1"), QStringLiteral("b2")};
        const QString own = QStringLiteral("Sample body unreadable.");
        QTest::newRow("refusal, own text") << FakeReply::json(refusal, 403) << false << false << QString()
                                           << "Sample read refused." << kept;
        QTest::newRow("refusal, its message") << FakeReply::json(refusal) << true << false << QString() << "Denied here."
                                              << kept;
        QTest::newRow("refusal empties rows") << FakeReply::json(refusal) << false << true << QString()
                                              << "Sample read refused." << QStringList();
        // Both refusal options are on, yet neither applies: a body that is not JSON is no refusal,
        // so the rows stay and the network text is told.
        QTest::newRow("not JSON, status 500") << FakeReply::text("<html>oops</html>", 500) << true << true << QString()
                                              << "Sample network failure." << kept;
        QTest::newRow("not JSON, status 200") << FakeReply::text("<html>oops</html>") << false << false << QString()
                                              << "Sample network failure." << kept;
        QTest::newRow("not JSON, own wording") << FakeReply::text("<html>oops</html>", 404) << false << true << own << own
                                               << kept;
        QTest::newRow("not JSON 200, own wording") << FakeReply::text("<html>oops</html>") << false << false << own << own
                                                   << kept;
        // This body is valid JSON with the wrong content, so the page's wording for unreadable
        // bodies does not apply even though it is set.
        QTest::newRow("wrong shape") << FakeReply::json({{"status", "success"}, {"data", "none"}}) << false << true << own
                                     << "Sample network failure." << kept;
        QTest::newRow("connection closed") << FakeReply::closed() << false << true << own << "Sample network failure."
                                           << kept;
    }
    void failedReadReturnsToTheShownPage()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, readsMessage);
        QFETCH(bool, emptiesRows);
        QFETCH(QString, unreadable);
        QFETCH(QString, toast);
        QFETCH(QStringList, rows);
        WorkspaceListConfig config = sampleConfig();
        config.refusalReadsMessage = readsMessage;
        config.refusalEmptiesRows = emptiesRows;
        config.unreadableText = unreadable;
        backend.enqueue("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("b1"), QStringLiteral("b2")}, 5)));
        SamplePage* page = openPage(config);
        QTRY_VERIFY(!page->isLoading());
        // Stands as the answer for this path from here on, unlike the queued reply that served the
        // first load.
        backend.on("GET", kPath, reply);
        testenv::click(page->pager()->nextButton());
        // Confirms that the pager had moved to page 2, so finding it on page 1 later shows a
        // return and not a page that never changed.
        QCOMPARE(page->pager()->currentPage(), 2);
        QTRY_VERIFY(!page->isTableLoading());
        QTRY_COMPARE(testenv::toastText(host), toast);
        QVERIFY(testenv::toastIsError(host));
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(page->pager()->currentPage(), 1);
        QCOMPARE(testenv::columnTexts(page->table(), 1), rows);
        QCOMPARE(page->table()->isEmptyStateShown(), rows.isEmpty());
        QCOMPARE(page->totalPages(), 5); // the counters keep their last values
        QCOMPARE(page->m_tile->value(), QStringLiteral("40"));
        // A failed later read is told by its toast only; the error text is kept for a first load
        // that raises.
        QVERIFY(page->errorMessage().isEmpty());
    }

    // A read started while another runs supersedes it: the late reply of the first is dropped.
    void newerReadSupersedesTheRunningOne()
    {
        SamplePage* page = openOnPage2();
        QVERIFY(page);
        const int before = page->replies;
        // The first read's reply is held until the second's has been shown.
        config().idleTimeoutMs = 30000;
        backend.enqueue("GET", kPath, FakeReply::held(FakeReply::json(rowsReply({QStringLiteral("slow")}, 5)), QStringLiteral("slow")));
        backend.enqueue("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("quick")}, 5)));
        const int reads = backend.count("GET", kPath);
        page->fetchList(4);
        // Makes sure that the first request has taken the held reply before the second is sent.
        // Queued replies are handed out in order, so a swap would hold the wrong read.
        QVERIFY(backend.waitForRequest("GET", kPath, reads + 1));
        page->fetchList(5);
        QTRY_COMPARE(page->replies, before + 1);
        QTRY_VERIFY(!page->isTableLoading());
        backend.release(QStringLiteral("slow"));
        // Waits until the late reply has really arrived. Without this the checks below could pass
        // before it had any chance to overwrite the rows.
        QTRY_COMPARE(page->replies, before + 2);
        QCOMPARE(testenv::columnTexts(page->table(), 1), QStringList{QStringLiteral("quick")});
        QCOMPARE(page->currentPage(), 5);
        QVERIFY(!page->isTableLoading());
        QCOMPARE(testenv::toastText(host), QString());
    }

    // Enter searches page 1 with the trimmed text; blanks send no key; reset empties the
    // field and reads page 1 without a search.
    void searchAndReset()
    {
        SamplePage* page = openOnPage2();
        QVERIFY(page);
        // Forgets the two reads made while opening, so the counts below start from zero.
        backend.clear();
        backend.on("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("s")}, 1)));
        page->searchField()->setFocus();
        QTest::keyClicks(page->searchField(), QStringLiteral("  ada obi "));
        // Gives a search that fires by itself after typing time to show up before the count is
        // taken.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kPath), 0); // typing alone reads nothing
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(backend.waitForRequest("GET", kPath, 1));
        // The outer blanks are gone and the inner one is encoded as %20. The search starts at page
        // 1 although page 2 was open.
        QCOMPARE(backend.requestsTo("GET", kPath).last().rawQuery, QByteArray("page=1&per_page=15&search=ada%20obi"));
        QTRY_VERIFY(!page->isTableLoading());

        page->searchField()->setText(QStringLiteral("   "));
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(backend.waitForRequest("GET", kPath, 2));
        QCOMPARE(backend.requestsTo("GET", kPath).last().rawQuery, QByteArray("page=1&per_page=15"));
        QTRY_VERIFY(!page->isTableLoading());

        page->searchField()->setText(QStringLiteral("x"));
        testenv::click(page->resetButton());
        QVERIFY(page->isVeilShown());
        // The field is emptied at once, while the read is still under way.
        QCOMPARE(page->searchField()->text(), QString());
        QVERIFY(backend.waitForRequest("GET", kPath, 3));
        QCOMPARE(backend.requestsTo("GET", kPath).last().rawQuery, QByteArray("page=1&per_page=15"));
        QTRY_VERIFY(!page->isTableLoading());
    }

    // Only a first load that raises hands the frame its text; "Retry" runs it again.
    void failingFirstLoadShowsOnTheFrame()
    {
        backend.on("GET", kPath, FakeReply::json(rowsReply({QStringLiteral("a")}, 1)));
        SamplePage* page = openPage(sampleConfig(), true);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorMessage(), QStringLiteral("Sample first load failed."));
        QCOMPARE(page->frame()->state().errorMessage, QStringLiteral("Sample first load failed."));
        // Lookups run before the first read by default, so their failure means that no list
        // request is sent at all.
        QCOMPARE(backend.count("GET", kPath), 0);
        page->frame()->state().onRetry();
        QTRY_VERIFY(!page->isLoading());
        // The second count proves that the retry really ran; the unchanged error text alone could
        // be left over from the first attempt.
        QCOMPARE(page->lookups, 2);
        QCOMPARE(page->errorMessage(), QStringLiteral("Sample first load failed."));

        // A page whose lookups follow its read has its rows when they fail.
        WorkspaceListConfig after = sampleConfig();
        after.lookupsAfterFirstRead = true;
        SamplePage* later = openPage(after, true);
        QTRY_VERIFY(!later->isLoading());
        // The first page never sent a read, so this single request belongs to the second page,
        // whose read came before its failing lookups.
        QCOMPARE(backend.count("GET", kPath), 1);
        QCOMPARE(later->errorMessage(), QStringLiteral("Sample first load failed."));
        QCOMPARE(testenv::columnTexts(later->table(), 1), QStringList{QStringLiteral("a")});
    }
};

} // namespace tst_workspacelistpage

// The generated meta-object code is included after the class for the same reason as in any test
// whose Q_OBJECT class lives in a source file: the build has no header to process for it.
BRACKENLOFT_TEST_MAIN(tst_workspacelistpage, TestWorkspaceListPage)
#include "tst_workspacelistpage.moc"
