// The fee payment ledger: its list and export requests under every filter, the cells and
// tiles, the ledger pager, the failure rule, the presets, the date range and the reset, the
// PDF statement (pages, heads, feet, sums, file names) and the route gate.
#include "app/RouteGates.h"
#include "core/Config.h"
#include "core/documents/DocumentSteps.h"
#include "modules/admin/pages/payment/TransactionLedgerPage.h"
#include "modules/admin/pages/payment/exports/TransactionLedgerExportService.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/RegistryTableView.h"
#include "ui/register/SearchField.h"

#include <climits>
#include <QAccessible>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_transactionledger {

using namespace brackenloft;
using namespace testenv;

namespace {

// Fake backend routes are matched on these paths, while kRoute is the page's own navigation name,
// used by both the page harness and the gate check.
const QString kList = QStringLiteral("/api/getAdminTransactions");
const QString kExport = QStringLiteral("/api/getAdminTransactionsExport");
const QString kRoute = QStringLiteral("/admin-payment-history");
// Four different failures are all expected to end in this text, so a change of wording on the page
// has to be made here too.
const QString kReadFailed = QStringLiteral("Error processing system configuration tracking logs.");

// Four rows, each for a different path through the cells: a complete one, one with a numeric
// reference and a string amount, one with no reference and an unreadable date and amount, and one
// with a zoned date and a negative amount. Two tests depend on their order and values.
Json transactions()
{
    return Json::array({
        Json{{"transaction_reference", "TRX-1"}, {"student_name", "Ada Obi"}, {"class_name", "JSS 1"},
             {"fee_type", "Tuition"}, {"term", "First Term"}, {"payment_date", "2026-06-01T10:30:00Z"}, {"amount", 1000}},
        Json{{"transaction_reference", 77}, {"payment_date", "2026-06-02 08:05:00"}, {"amount", "2500.5"}},
        Json{{"student_name", "Bola"}, {"payment_date", "not a date"}, {"amount", "abc"}},
        Json{{"student_name", "Chi"}, {"payment_date", "2026-06-03T23:30:00+01:00"}, {"amount", -5}},
    });
}

// Builds the list reply, and the export reply too, since both have the same shape. The arguments
// are Json rather than numbers or arrays, so a case can pass null, an object or a string; by
// default the overall total is a string and the year total a number, which covers both forms in
// the tiles.
Json reply(Json rows = transactions(), Json pages = 3, Json overall = "1234567.5", Json year = 1000)
{
    return Json{{"transactions", std::move(rows)},
                {"metrics", {{"total_overall", std::move(overall)}, {"current_year", std::move(year)}}},
                {"pagination", {{"total_pages", std::move(pages)}}}};
}

Json manyRows(int n)
{
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back(Json{{"transaction_reference", "R" + std::to_string(i)}, {"student_name", "Student " + std::to_string(i)},
                            {"payment_date", "2026-06-01T10:00:00Z"}, {"amount", 100}});
    return rows;
}

// A cell's text; a two-line cell's two lines as "top|bottom".
QString cellText(TransactionLedgerPage* p, int row, int column)
{
    // The page's table wraps a QTableWidget, hence the two table() calls. A cell with no item
    // gives an empty string, which fails the comparison instead of dereferencing null.
    QTableWidgetItem* item = p->table()->table()->item(row, column);
    if (!item)
        return QString();
    // The second line is kept under its own item role. An invalid variant means a one-line cell,
    // so a second line that is only "-" still shows as "top|-".
    const QVariant second = item->data(kSecondLineRole);
    return second.isValid() ? item->text() + QLatin1Char('|') + second.toString() : item->text();
}

// A file that can't be opened gives no bytes, so a missing export shows up at the caller's check
// that the PDF loaded.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The cases share the fake backend and one temporary directory, which lives as long as the test
// object. Requests are counted per path, so the read numbers in a case include the page's first
// read.
class TestTransactionLedger : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // Exports have to start from an empty folder: a name already taken gets a suffix such as _1,
    // so a file left by another case would change the expected names and break the checks for no
    // file.
    void resetCase() override
    {
        seedAdmin(roleSeed(QStringLiteral("Super Admin")));
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // The path has to be set before this line, because the removal works on whatever the
        // config holds at that moment.
        QDir(config().documentsPath).removeRecursively();
    }
    // Ends in a slash because callers append the file name directly.
    QString exportFolder() const { return config().documentsPath + QStringLiteral("/brackenloft-exports/"); }

    // Opens the page on a given list reply and hands it back after its first read. The result is
    // null if the page didn't open, so callers verify it before use.
    TransactionLedgerPage* openLoaded(PageHarness& w, const Json& list = reply())
    {
        // The reply has to be in place before the page opens, because opening it already sends the
        // first list read.
        backend.on("GET", kList, FakeReply::json(list));
        auto* p = w.openLoaded<TransactionLedgerPage>(kRoute);
        if (p)
            takeToast(&w.host);
        return p;
    }
    // The newest list read's raw query, once the page has settled.
    QByteArray lastListQuery(TransactionLedgerPage* p, int reads)
    {
        // "reads" is the total since the case began, not the number of new ones. Waiting for the
        // count alone would not do: the request is recorded before its reply has been taken in,
        // and the next step needs a settled page. On a timeout the returned text differs from the
        // expected query, so the comparison fails and shows it.
        if (!QTest::qWaitFor([&] { return backend.count("GET", kList) >= reads && !p->isTableLoading(); }, 30000))
            return "timed out";
        return backend.requestsTo("GET", kList).last().rawQuery;
    }

private Q_SLOTS:
    // The first read, then every filter in turn: the keys in order, nothing for an empty
    // filter, "Authorization" first.
    void listQueryFollowsTheFilters()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        // The first read carries no date or search keys at all, rather than empty ones.
        const RecordedRequest first = backend.requestsTo("GET", kList).first();
        QCOMPARE(first.rawQuery, QByteArray("school_id=3&page=1&per_page=15&preset=all"));
        QCOMPARE(sessionHeaderOrder(first), (QList<QByteArray>{"authorization", "content-type"}));
        QCOMPARE(first.header("Authorization"), QByteArray("Bearer test-token"));

        p->selectPreset(QStringLiteral("day"));
        QCOMPARE(lastListQuery(p, 2), QByteArray("school_id=3&page=1&per_page=15&preset=day"));
        QVERIFY(p->resetButton()->isHidden()); // a preset alone shows no reset
        p->selectPreset(QStringLiteral("day"));  // the chosen chip does nothing
        // There is no event to wait for when nothing should happen, so this leaves time for a
        // stray request to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kList), 2);

        p->applyDateRange({QDate(2026, 6, 1), QDate(2026, 6, 30)});
        // Applying a range makes the preset "custom" and sends both ends as ISO dates, placed
        // after the preset and before any search.
        QCOMPARE(lastListQuery(p, 3),
                 QByteArray("school_id=3&page=1&per_page=15&preset=custom&start_date=2026-06-01&end_date=2026-06-30"));
        QCOMPARE(p->dateButton()->text(), QStringLiteral("06/01 - 06/30"));
        // A reader hears what the button is for and the whole days, years too.
        QCOMPARE(p->dateButton()->accessibleName(), QStringLiteral("Filter By Date Range"));
        QCOMPARE(p->dateButton()->accessibleDescription(), QStringLiteral("June 1, 2026 - June 30, 2026"));
        // "custom" has no chip of its own, so with a range applied none may look chosen.
        for (QPushButton* chip : p->presetChips())
            QCOMPARE(chip->property("chosen").toBool(), false);
        QVERIFY(!p->resetButton()->isHidden());
        // The label takes underscores where the button has slashes. It becomes part of the
        // export's file name, where a slash would be read as a folder.
        QCOMPARE(p->scopeLabel(), QStringLiteral("06_01_to_06_30"));

        p->searchField()->setText(QStringLiteral("  ada obi "));
        // Emitting the signal stands in for the Enter key. The text is trimmed at both ends and
        // the inner space is percent-encoded, so "  ada obi " is sent as ada%20obi.
        emit p->searchField()->returnPressed();
        QCOMPARE(lastListQuery(p, 4), QByteArray("school_id=3&page=1&per_page=15&preset=custom&start_date=2026-06-01"
                                                 "&end_date=2026-06-30&search=ada%20obi"));
        // The reply says three pages, so the last box is page 3. Changing the page keeps the range
        // and the search.
        testenv::click(p->pager()->pageBoxes().last());
        QCOMPARE(lastListQuery(p, 5), QByteArray("school_id=3&page=3&per_page=15&preset=custom&start_date=2026-06-01"
                                                 "&end_date=2026-06-30&search=ada%20obi"));

        // A chip after the range clears it: its dates go no more.
        p->selectPreset(QStringLiteral("month"));
        // From page 3 the new preset goes back to page 1, since the old page number may not exist
        // under another filter. The search isn't part of the range and stays.
        QCOMPARE(lastListQuery(p, 6), QByteArray("school_id=3&page=1&per_page=15&preset=month&search=ada%20obi"));
        QCOMPARE(p->dateButton()->text(), QStringLiteral("Filter By Date Range"));
        QCOMPARE(p->dateButton()->accessibleDescription(), QStringLiteral("No date chosen"));
        QCOMPARE(p->scopeLabel(), QStringLiteral("month"));

        // Two rules differ on blanks: the reset button goes by the raw text in the box and stays
        // visible, while the query uses the trimmed text and drops the search key.
        p->searchField()->setText(QStringLiteral("   "));
        QVERIFY(!p->resetButton()->isHidden()); // the box holds text
        emit p->searchField()->returnPressed();
        QCOMPARE(lastListQuery(p, 7), QByteArray("school_id=3&page=1&per_page=15&preset=month"));

        testenv::click(p->resetButton());
        // Reset clears preset and search together, and the query is then the same as the page's
        // first one.
        QCOMPARE(lastListQuery(p, 8), QByteArray("school_id=3&page=1&per_page=15&preset=all"));
        QVERIFY(p->resetButton()->isHidden());
        QCOMPARE(p->searchField()->text(), QString());
        QCOMPARE(p->presetChips().first()->property("chosen").toBool(), true);

        // Unlike a click on the chosen chip, refresh sends the read again although no filter has
        // changed.
        testenv::click(p->refreshButton());
        QCOMPARE(lastListQuery(p, 9), QByteArray("school_id=3&page=1&per_page=15&preset=all"));
    }

    // The range picker: a cancel changes nothing; a picked range reads page 1 as "custom";
    // the end calendar offers no day before the start.
    void dateRangePicker()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        testenv::click(p->dateButton());
        auto* d = topDialog<DateRangePickerDialog>(&w.host);
        QVERIFY(d);
        // The calendars are bounded by 1 January 2020 at the start and 1 January 2030 at the end.
        QCOMPARE(d->startCalendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(d->endCalendar()->maximumDate(), QDate(2030, 1, 1));
        testenv::click(d->cancelButton());
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kList), 1);
        // After a cancel the page holds no range at all, which is a different state from a range
        // with default dates.
        QVERIFY(!p->range());

        testenv::click(p->dateButton());
        // The second click opens another dialog, so the pointer is fetched again; the earlier one
        // belonged to the cancelled dialog.
        d = topDialog<DateRangePickerDialog>(&w.host);
        QVERIFY(d);
        d->startCalendar()->setSelectedDate(QDate(2026, 6, 10));
        // Choosing a start moves the end calendar's minimum to the same day, so a one-day range is
        // possible but a reversed one is not.
        QCOMPARE(d->endCalendar()->minimumDate(), QDate(2026, 6, 10));
        d->endCalendar()->setSelectedDate(QDate(2026, 6, 20));
        testenv::click(d->okButton());
        QCOMPARE(lastListQuery(p, 2),
                 QByteArray("school_id=3&page=1&per_page=15&preset=custom&start_date=2026-06-10&end_date=2026-06-20"));
        QCOMPARE(p->preset(), QStringLiteral("custom"));

        // Opened again, it preselects the range.
        testenv::click(p->dateButton());
        d = topDialog<DateRangePickerDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->selectedRange(), (DateRange{QDate(2026, 6, 10), QDate(2026, 6, 20)}));
        testenv::click(d->cancelButton());
    }

    // Cells, stand-ins, dates (zoned in UTC, unzoned as written, unreadable "-"), money and tiles.
    void cellsAndTiles()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        QCOMPARE(p->table()->table()->rowCount(), 4);
        // Read against transactions(): the number 77 becomes text, "2500.5" is parsed to 2,500.50,
        // a missing reference shows "#", and "abc" counts as 0.00. The last date, 23:30 at +01:00,
        // is 22:30 in UTC, and the minus sign stands before the currency sign.
        const QList<QStringList> expected{
            {"TRX-1", "Ada Obi|JSS 1", "Tuition|First Term", "2026-06-01 10:30", "₦1,000.00"},
            {"77", "Unknown Student|-", "Fees Collection|-", "2026-06-02 08:05", "₦2,500.50"},
            {"#", "Bola|-", "Fees Collection|-", "-", "₦0.00"},
            {"#", "Chi|-", "Fees Collection|-", "2026-06-03 22:30", "-₦5.00"},
        };
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < 5; ++c)
                QCOMPARE(cellText(p, r, c), expected[r][c]);
        // The tiles put a space after the currency sign and the cells don't. The overall total
        // arrives as a string and is still formatted with grouping and two decimals.
        QCOMPARE(p->overallTile()->value(), QStringLiteral("₦ 1,234,567.50"));
        QCOMPARE(p->yearTile()->value(), QStringLiteral("₦ 1,000.00"));
        QCOMPARE(p->overallTile()->label(), QStringLiteral("OVERALL COLLECTED REVENUE"));
        QCOMPARE(p->exportButton()->text(), QStringLiteral("Export Statement"));
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 3 indexes"));
    }

    // A full page: every row's two-line cells are there with the rows, and a screen reader
    // reads each cell's two lines.
    void twoLineCellsOfAFullPage()
    {
        PageHarness w;
        // Fifteen rows match the per_page the page asks for, so this is the fullest page a real
        // read would give.
        auto* p = openLoaded(w, reply(manyRows(15), 1));
        QVERIFY(p);
        QCOMPARE(p->table()->rowCount(), 15);
        QAccessibleTableInterface* grid = QAccessible::queryAccessibleInterface(p->table()->table())->tableInterface();
        QVERIFY(grid);
        for (int r = 0; r < 15; ++r) {
            QCOMPARE(cellText(p, r, 1), QStringLiteral("Student %1|-").arg(r + 1));
            QCOMPARE(cellText(p, r, 2), QStringLiteral("Fees Collection|-"));
            QCOMPARE(grid->cellAt(r, 1)->text(QAccessible::Name), QStringLiteral("Student %1, -").arg(r + 1));
            QCOMPARE(grid->cellAt(r, 2)->text(QAccessible::Name), QStringLiteral("Fees Collection, -"));
        }
    }

    void pagerNodes_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("shown");
        // The expected list is the first page, the last page and two pages on each side of the
        // current one, with an ellipsis for each gap: on page 5 of 10 that is 1, then 3 to 7, then
        // 10.
        QTest::newRow("ten on 5") << 5 << 10 << "1 ... 3 4 5 6 7 ... 10";
        QTest::newRow("ten on 1") << 1 << 10 << "1 2 3 ... 10";
        QTest::newRow("ten on 10") << 10 << 10 << "1 ... 8 9 10";
        // Around page 4 the window is 2 to 6, which touches both 1 and 7, so no ellipsis appears.
        // The same seven pages seen from page 1 do leave a gap.
        QTest::newRow("seven on 4") << 4 << 7 << "1 2 3 4 5 6 7";
        QTest::newRow("seven on 1") << 1 << 7 << "1 2 3 ... 7";
        QTest::newRow("five on 3") << 3 << 5 << "1 2 3 4 5";
        QTest::newRow("one") << 1 << 1 << "1";
        // The window's upper end, current + 2, doesn't fit in an int here, and a walk over all the
        // pages would take far too long. The expected result is just the first page and the last
        // three.
        QTest::newRow("the largest count") << INT_MAX << INT_MAX << "1 ... 2147483645 2147483646 2147483647";
    }
    // The numbers of the page shown, from the reply's page count.
    void pagerNodes()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(QString, shown);
        QStringList out;
        // The gap is a marker value inside the same list of ints, so it has to be recognised
        // before a number is printed.
        for (int n : ledgerPageNodes(current, pages))
            out << (n == kPageEllipsis ? QStringLiteral("...") : QString::number(n));
        QCOMPARE(out.join(QLatin1Char(' ')), shown);
    }

    // No rows and 0 or 1 pages: the empty box and no pager; one page of rows: every step off.
    void emptyAndSinglePage()
    {
        {
            // The inner block destroys this harness and its page before the second one is built,
            // so the two don't share the backend at the same time.
            PageHarness w;
            auto* p = openLoaded(w, reply(Json::array(), 0));
            QVERIFY(p);
            QVERIFY(p->pager()->isHidden());
            QVERIFY(hasText(p, QStringLiteral("No transaction rows returned using current ledger filter criteria config paths.")));
        }
        PageHarness w;
        auto* p = openLoaded(w, reply(transactions(), 1));
        QVERIFY(p);
        QVERIFY(!p->pager()->isHidden());
        // One page that has rows keeps its pager, with the single number 1 and all four step
        // buttons disabled.
        QCOMPARE(p->pager()->shownEntries(), QStringList{QStringLiteral("1")});
        for (QToolButton* b : {p->pager()->firstButton(), p->pager()->previousButton(), p->pager()->nextButton(),
                               p->pager()->lastButton()})
            QVERIFY(!b->isEnabled());
        QCOMPARE(p->pager()->firstButton()->toolTip(), QStringLiteral("First Page"));
    }

    void failedReadKeepsTheRows_data()
    {
        QTest::addColumn<FakeReply>("failure");
        // The body is well formed and holds an empty list. If the page ignored the status and took
        // the body, the four rows would vanish, so this row shows that the status decides.
        QTest::newRow("refused") << FakeReply::json(reply(Json::array()), 500);
        // Rows and page count are present but the totals are missing, and the whole reply is
        // refused instead of being applied in part.
        QTest::newRow("no metrics") << FakeReply::json(Json{{"transactions", Json::array()}, {"pagination", {{"total_pages", 1}}}});
        QTest::newRow("not JSON") << FakeReply::text("<html>", 200);
        QTest::newRow("closed") << FakeReply::closed();
    }
    // Every failure tells the one text, keeps the rows and totals and returns the pager to
    // the page shown.
    void failedReadKeepsTheRows()
    {
        QFETCH(FakeReply, failure);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        // Replaces the good reply only after the page has loaded, so there are rows and totals
        // that the failed read could damage.
        backend.on("GET", kList, failure);
        // Index 1 is page 2. The failure then has to bring both the page's number and the pager's
        // back from 2 to 1.
        testenv::click(p->pager()->pageBoxes().at(1));
        QTRY_COMPARE(toastText(&w.host), kReadFailed);
        QTRY_VERIFY(!p->isTableLoading());
        QVERIFY(toastIsError(&w.host));
        QCOMPARE(p->rows().size(), size_t(4));
        QCOMPARE(p->currentPage(), 1);
        QCOMPARE(p->pager()->currentPage(), 1);
        QCOMPARE(p->overallTotal(), 1234567.5);
        // The failure is told by the toast alone. A stored error message would be a second way of
        // reporting it, next to rows that are still valid.
        QVERIFY(p->errorMessage().isEmpty());
    }

    // 40 rows: two pages (35 and 5), the count 40 and the rows' own sum; the boxes show the
    // reply's metrics. The export sends no page keys and "Content-Type" first; a second export
    // writes _1.
    void exportWritesTheStatement()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        // The metrics, 999 and 42, are chosen to differ from the rows' own sum of 40 * 100 =
        // 4,000, so the boxes and the sum line can't be mistaken for one another.
        backend.on("GET", kExport, FakeReply::json(reply(manyRows(40), 1, 999, 42)));
        // Moving to page 3 first makes the later query check count: the export must carry no page
        // number even when the page isn't on its first.
        testenv::click(p->pager()->pageBoxes().last());
        QTRY_VERIFY(!p->isTableLoading());
        // The text is typed but Enter is never pressed, yet the export sends it trimmed as x%20y:
        // it reads the box, not the last submitted search.
        p->searchField()->setText(QStringLiteral(" x y "));
        testenv::click(p->exportButton());
        // Checked straight after the click, with no waiting: the button has to turn busy at once,
        // or a second click could start another export.
        QCOMPARE(p->exportButton()->text(), QStringLiteral("Compiling..."));
        QVERIFY(!p->exportButton()->isEnabled());
        const QString first = exportFolder() + QStringLiteral("ledger_audit_extract_all.pdf");
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Ledger statement completely exported to: ") + first);
        QVERIFY(!toastIsError(&w.host));
        QCOMPARE(p->exportButton()->text(), QStringLiteral("Export Statement"));
        const RecordedRequest r = backend.requestsTo("GET", kExport).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3&preset=all&search=x%20y"));
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));

        const testpdf::Pdf pdf = testpdf::read(fileBytes(first));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 2);
        // Text extracted from a PDF may hold ligatures and other compatibility characters. NFKC
        // folds them to plain letters, so the searches below can match.
        const QString one = pdf.pages[0].text.normalized(QString::NormalizationForm_KC);
        const QString two = pdf.pages[1].text.normalized(QString::NormalizationForm_KC);
        // The statement writes N where the screen shows the currency sign, and puts the scope in
        // capitals. Row 35 is the last on page one.
        for (const QString& t : {QStringLiteral("FINANCIAL MATRIX AUDIT LEDGER"), QStringLiteral("Scope Domain Filter: ALL"),
                                 QStringLiteral("Secure Client Cloud Node Ledger Document"),
                                 QStringLiteral("OVERALL TARGET REVENUE RECOVERY FLOW"), QStringLiteral("N 999.00"),
                                 QStringLiteral("CURRENT RUNTIME CALENDAR YEAR TOTAL"), QStringLiteral("N 42.00"),
                                 QStringLiteral("Student 35 (-)"), QStringLiteral("Fees Collection - -"),
                                 QStringLiteral("2026-06-01 10:00"), QStringLiteral("Page 1 of 2")})
            QVERIFY2(one.contains(t), qPrintable(t));
        QVERIFY(!one.contains(QStringLiteral("Student 36 ")));
        for (const QString& t : {QStringLiteral("LEDGER AUDIT CONTINUATION (Page 2 of 2)"), QStringLiteral("Scope: ALL"),
                                 QStringLiteral("Student 40 (-)"), QStringLiteral("Total Record Volume Items: 40"),
                                 QStringLiteral("EXPORT TOTAL SUM:"), QStringLiteral("N 4,000.00")})
            QVERIFY2(two.contains(t), qPrintable(t));
        // The heading has "Page 2 of 2" followed by a closing bracket. With a line break after it,
        // the text would be a page foot, which the last page must not have.
        QVERIFY(!two.contains(QStringLiteral("Page 2 of 2\n")));

        takeToast(&w.host);
        // Nothing about the filters has changed, so the name is already taken; the new file gets
        // _1 and the first is not overwritten.
        testenv::click(p->exportButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Ledger statement completely exported to: ") + exportFolder()
                                             + QStringLiteral("ledger_audit_extract_all_1.pdf"));
    }

    // A long statement is written over turns of the event loop: the button stays busy, and a
    // page closed meanwhile is left alone while the statement still reaches its file whole,
    // every row on its pages in order, the same pages the statement gives built at once;
    // nothing is reported.
    void longStatementWrittenInTurnsWhileThePageCloses()
    {
        // Enough rows for more than forty pages, so that the writing is still going on when the
        // page is closed.
        constexpr int kRows = 1500;
        PageHarness w;
        // The guarded pointer turns null when the page is deleted, which is how the test learns
        // that closing it really destroyed it.
        QPointer<TransactionLedgerPage> p = openLoaded(w);
        QVERIFY(p);
        backend.on("GET", kExport, FakeReply::json(reply(manyRows(kRows), 1, 999, 42)));
        testenv::click(p->exportButton());
        // The page must not be closed before the writing has begun; otherwise the test would cover
        // a page closed during the request instead.
        QTRY_COMPARE(documents::writesInTurns(), 1);
        QVERIFY(p->isExporting());
        QVERIFY(!p->exportButton()->isEnabled());
        w.nav->pop();
        QTRY_VERIFY(p.isNull());
        // The counter returns to 0 when the write is over, and only then is the file complete
        // enough to read. With the page gone there is no button or toast to wait for.
        QTRY_COMPARE_WITH_TIMEOUT(documents::writesInTurns(), 0, 120000);
        QCOMPARE(backend.requestsTo("GET", kExport).size(), 1);
        QCOMPARE(toastText(&w.host), QString());

        const QString path = exportFolder() + QStringLiteral("ledger_audit_extract_all.pdf");
        // One file under its final name: no suffixed copy and no partial file left beside it.
        QCOMPARE(QDir(exportFolder()).entryList(QDir::Files), QStringList{QStringLiteral("ledger_audit_extract_all.pdf")});
        const testpdf::Pdf pdf = testpdf::read(fileBytes(path));
        QVERIFY(pdf.loaded);
        QList<Json> rows;
        for (const Json& row : manyRows(kRows))
            rows << row;
        // The year total comes before the overall total here, the reverse of reply(), so 42 and
        // 999 change places.
        const LedgerStatement s = TransactionLedgerExportService::statement(rows, QStringLiteral("all"), 42, 999);
        const testpdf::Pdf whole = testpdf::read(buildLedgerStatement(s, QDateTime::currentDateTime()));
        QCOMPARE(pdf.pages.size(), whole.pages.size());
        QVERIFY(pdf.pages.size() >= kRows / 35);
        // The two statements are built at different moments, so the timestamp is cut from both
        // before their pages are compared.
        const QRegularExpression stamp(QStringLiteral("Generated Timestamp: [0-9: -]+"));
        const QRegularExpression student(QStringLiteral("Student ([0-9]+) \\(-\\)"));
        // Counts on across page breaks: each student number found must equal "next", which catches
        // a row that is lost, doubled or out of order. After row 1500 it stands at 1501.
        int next = 1;
        for (qsizetype i = 0; i < pdf.pages.size(); ++i) {
            QCOMPARE(QString(pdf.pages[i].text).remove(stamp), QString(whole.pages[i].text).remove(stamp));
            const QString text = pdf.pages[i].text.normalized(QString::NormalizationForm_KC);
            for (auto m = student.globalMatch(text); m.hasNext(); ++next)
                QCOMPARE(m.next().captured(1).toInt(), next);
        }
        QCOMPARE(next, kRows + 1);
        QVERIFY(pdf.pages.last().text.contains(QStringLiteral("Total Record Volume Items: 1500")));
    }

    // The custom scope names the file and the scope line; the statement's cells keep their
    // stand-ins and a missing date shows "-".
    void statementOfACustomRange()
    {
        // Calls the service without a page, so the scope label is passed in by hand in the form
        // scopeLabel() gives for a range.
        const QString path = testenv::await(
            TransactionLedgerExportService::exportLedgerPdf(transactions(), QStringLiteral("06_01_to_06_30"), 1, 2));
        QCOMPARE(path, exportFolder() + QStringLiteral("ledger_audit_extract_06_01_to_06_30.pdf"));
        const LedgerStatement s = TransactionLedgerExportService::statement(transactions(), QStringLiteral("x"), 1, 2);
        QCOMPARE(s.rows.size(), 4);
        QCOMPARE(s.rows[0], (QStringList{"TRX-1", "Ada Obi (JSS 1)", "Tuition - First Term", "2026-06-01 10:30", "N 1,000.00"}));
        QCOMPARE(s.rows[2], (QStringList{"#", "Bola (-)", "Fees Collection - -", "-", "N 0.00"}));
        // The unreadable amount adds nothing: 1000 + 2500.5 + 0 - 5 = 3495.5. The sum comes from
        // the rows and not from the totals 1 and 2 passed in.
        QCOMPARE(s.sumBox->sum, 1000 + 2500.5 - 5);
        const testpdf::Pdf pdf = testpdf::read(fileBytes(path));
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY(pdf.pages[0].text.contains(QStringLiteral("Scope Domain Filter: 06_01_TO_06_30")));
        // A statement that fits on one page carries no page number.
        QVERIFY(!pdf.pages[0].text.contains(QStringLiteral("Page 1 of 1")));
    }

    void exportFailures_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no rows") << FakeReply::json(reply(Json::array()))
                                 << "No records match your active filters to extract.";
        QTest::newRow("refused") << FakeReply::json(reply(), 500)
                                 << "Export failed: Exception: Server export target pipeline execution failure";
        // A null list is treated as an empty one, whereas an object in its place, as in the next
        // row, is reported as a malformed reply.
        QTest::newRow("rows null") << FakeReply::json(reply(nullptr))
                                   << "No records match your active filters to extract.";
        QTest::newRow("rows not a list") << FakeReply::json(reply(Json{{"id", 1}}))
                                         << "Export failed: Invalid transactions reply: \"transactions\" is not a list";
    }
    // Nothing to export or a refusal: the red text, no file, the button back at rest.
    void exportFailures()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("GET", kExport, answer);
        testenv::click(p->exportButton());
        QTRY_COMPARE(toastText(&w.host), toast);
        QVERIFY(toastIsError(&w.host));
        QVERIFY(p->exportButton()->isEnabled());
        // A folder that was never created lists as empty too, so this holds whether or not the
        // export got as far as making it.
        QVERIFY(QDir(exportFolder()).entryList(QDir::Files).isEmpty());
    }

    // The sidebar's gate: an administrator by position is refused; a super one opens it.
    void routeGate()
    {
        // Takes the place of the Super Admin seeded for the other cases. The position says
        // administrator but the role doesn't qualify, and the role is what counts.
        seedAdmin(roleSeed(QStringLiteral("Basic Admin"), QStringLiteral("administrator")));
        {
            PageHarness w;
            // The gates have to be on the navigator before the push, since they are consulted when
            // the route is opened.
            installRouteGates(*w.nav);
            QVERIFY(!w.nav->pushNamed(kRoute));
            QTest::qWait(50);
            // A refusal must come before the page does any work, so not even one list read may
            // reach the backend.
            QCOMPARE(backend.count("GET", kList), 0);
        }
        seedAdmin(roleSeed(QStringLiteral("Global Admin")));
        PageHarness w;
        installRouteGates(*w.nav);
        backend.on("GET", kList, FakeReply::json(reply()));
        QVERIFY(w.open<TransactionLedgerPage>(kRoute));
    }
};

} // namespace tst_transactionledger

// The test class is declared in this .cpp, so its moc file is included below; without it the
// Q_OBJECT code would not link.
BRACKENLOFT_TEST_MAIN(tst_transactionledger, TestTransactionLedger)
#include "tst_transactionledger.moc"
