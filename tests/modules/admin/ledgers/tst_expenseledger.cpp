// The expense ledger: its requests (admin_role among the keys), the cells with S/N, the form
// dialog's refusals and bodies (the amount as a real, the month kept on an edit), the
// replies of a save and a delete, the details dialog, the statement with its running S/N,
// and the route.
#include "core/Config.h"
#include "modules/admin/pages/expenses/ExpenseLedgerPage.h"
#include "modules/admin/pages/expenses/exports/ExpenseLedgerExportService.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace tst_expenseledger {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kList = QStringLiteral("/api/getExpenses");
const QString kExport = QStringLiteral("/api/getExpensesExport");
const QString kRoute = QStringLiteral("/admin-expense-history");

Json expenses()
{
    return Json::array({
        Json{{"expense_id", 5}, {"item_name", "Diesel"}, {"amount", "12500"}, {"description", "Generator fuel"},
             {"created_at", "2026-03-14T09:15:00Z"}},
        Json{{"expense_id", "6"}, {"amount", 80}, {"description", ""}, {"created_at", "garbage"}},
    });
}

// Wraps the rows the way the list and export requests expect them. The four pages let a test move
// to page 2 or 3, and the two metrics come once as a number and once as text, both of which have
// to be read.
Json reply(Json rows = expenses(), int pages = 4)
{
    return Json{{"expenses", std::move(rows)},
                {"metrics", {{"total_overall", 5000}, {"current_year", "250.25"}}},
                {"pagination", {{"total_pages", pages}}}};
}

// A missing item gives an empty string, so a wrong row or column fails the comparison instead of
// dereferencing null.
QString cell(ExpenseLedgerPage* p, int row, int column)
{
    QTableWidgetItem* item = p->table()->table()->item(row, column);
    return item ? item->text() : QString();
}

// Finds a row's button in the last column, number 5, by its tooltip. The result is null when the
// row has no such widget or when no tooltip matches exactly, so a changed tooltip in the page
// breaks the tests that use it.
QAbstractButton* action(ExpenseLedgerPage* p, int row, const QString& tooltip)
{
    QWidget* c = p->table()->cellWidget(row, 5);
    if (!c)
        return nullptr;
    for (QAbstractButton* b : c->findChildren<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

} // namespace

// The cases share one pattern: set the fake backend's replies, open the page in a `PageHarness`,
// work its buttons, then compare the recorded requests, the toast and the page's state. A reply
// has to be set before the click that asks for it.
class TestExpenseLedger : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // Signs in a "Super Admin", whose role shows up in the list and export queries, and points the
    // documents folder into the temporary directory, so that exports never reach the user's own
    // files. Exports left by an earlier case are deleted.
    void resetCase() override
    {
        seedAdmin(roleSeed(QStringLiteral("Super Admin")));
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        QDir(config().documentsPath).removeRecursively();
    }

    // Sets the list reply before opening the page, because opening it sends the first read. The
    // toast of that load is taken away so that later checks see only the toast of their own step.
    // The result is null when the page did not open, which callers have to verify.
    ExpenseLedgerPage* openLoaded(PageHarness& w, const Json& list = reply())
    {
        backend.on("GET", kList, FakeReply::json(list));
        auto* p = w.openLoaded<ExpenseLedgerPage>(kRoute);
        if (p)
            takeToast(&w.host);
        return p;
    }
    // Clicks the opener and fills in the three fields, found by their labels, but does not save.
    // It returns null when no form dialog came up. The dialog stays open, so a test can save it,
    // change a field and save again.
    FormDialog* fill(PageHarness& w, QAbstractButton* opener, const QString& item, const QString& amount,
                     const QString& description)
    {
        testenv::click(opener);
        auto* d = topDialog<FormDialog>(&w.host);
        if (!d)
            return nullptr;
        findNamed<QLineEdit>(d, QStringLiteral("Item Designation Name"))->setText(item);
        findNamed<QLineEdit>(d, QStringLiteral("Debit Amount (₦)"))->setText(amount);
        findNamed<QPlainTextEdit>(d, QStringLiteral("Voucher Particulars Description"))->setPlainText(description);
        return d;
    }

private Q_SLOTS:
    // admin_role after preset (empty when none is stored), the export's keys, the headers.
    void requestsCarryTheRole()
    {
        {
            // The inner block ends this page and its harness before the session is seeded again
            // with another role.
            PageHarness w;
            auto* p = openLoaded(w);
            QVERIFY(p);
            const RecordedRequest r = backend.requestsTo("GET", kList).first();
            // The raw query is compared, so the order of the keys and the encoding of the blank as
            // %20 both count.
            QCOMPARE(r.rawQuery, QByteArray("school_id=3&page=1&per_page=15&preset=all&admin_role=Super%20Admin"));
            QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"authorization", "content-type"}));
            // An export reply without rows ends in a toast and not in a file, but the request is
            // recorded all the same, and that is what is checked here.
            backend.on("GET", kExport, FakeReply::json(reply(Json::array())));
            p->applyDateRange({QDate(2026, 1, 2), QDate(2026, 2, 3)});
            QTRY_COMPARE(backend.count("GET", kList), 2);
            // The export takes its filters from the rows shown, so the read for the new range has
            // to end before the click.
            QTRY_VERIFY(!p->isTableLoading());
            testenv::click(p->exportButton());
            QTRY_COMPARE(toastText(&w.host), QStringLiteral("No active data elements match current criteria to extract."));
            const RecordedRequest e = backend.requestsTo("GET", kExport).first();
            // A picked range turns the preset into "custom" and puts its two dates at the end,
            // after the role. The page and page size are left out, since an export is not paged.
            QCOMPARE(e.rawQuery, QByteArray("school_id=3&preset=custom&admin_role=Super%20Admin&start_date=2026-01-02"
                                            "&end_date=2026-02-03"));
            // The export sends its two headers in the opposite order to the list request above.
            QCOMPARE(sessionHeaderOrder(e), (QList<QByteArray>{"content-type", "authorization"}));
        }
        Seed seed = roleSeed(QString());
        seedAdmin(seed);
        // Drops the requests recorded so far, so that `first()` below finds the one sent without a
        // role. Its `admin_role` key stays, with an empty value.
        backend.clear();
        PageHarness w;
        QVERIFY(openLoaded(w));
        QCOMPARE(backend.requestsTo("GET", kList).first().rawQuery,
                 QByteArray("school_id=3&page=1&per_page=15&preset=all&admin_role="));
    }

    void failedReadKeepsTheFilters_data()
    {
        QTest::addColumn<bool>("rangeShown"); // the rows shown were read for a range
        QTest::addColumn<QString>("failingPreset"); // empty: a range is picked
        QTest::addColumn<QByteArray>("exportQuery");
        const QByteArray all = "school_id=3&preset=all&admin_role=Super%20Admin";
        const QByteArray range = "school_id=3&preset=custom&admin_role=Super%20Admin&start_date=2026-06-01&end_date=2026-06-30";
        // Each row fails a different change of filter. The expected export query names the filter
        // of the rows still shown, never the one that failed.
        QTest::newRow("a preset") << false << QStringLiteral("This Month") << all;
        QTest::newRow("a range") << false << QString() << all;
        QTest::newRow("a preset over a range") << true << QStringLiteral("Today") << range;
        QTest::newRow("another range") << true << QString() << range;
    }
    // A read that fails keeps the rows of their own preset and range, and the chips, the
    // date button and the statement exported next name them again.
    void failedReadKeepsTheFilters()
    {
        QFETCH(bool, rangeShown);
        QFETCH(QString, failingPreset);
        QFETCH(QByteArray, exportQuery);
        const DateRange june {QDate(2026, 6, 1), QDate(2026, 6, 30)};
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        if (rangeShown) {
            p->applyDateRange(june);
            // Waits for the request itself first; the loading flag alone could be read before the
            // new load has begun.
            QVERIFY(backend.waitForRequest("GET", kList, 2));
            QTRY_VERIFY(!p->isTableLoading());
        }
        // The state before the failure is noted here, after any range has been loaded, and
        // compared again at the end.
        const QString shownPreset = p->preset();
        const std::optional<DateRange> shownRange = p->range();
        const QString shownButton = p->dateButton()->text();
        const int reads = backend.count("GET", kList);
        // Replaces the list reply, so the next read ends in a closed connection. The rows already
        // loaded are not affected.
        backend.on("GET", kList, FakeReply::closed());
        if (failingPreset.isEmpty()) {
            // March differs from the June range shown, so a page that took over the failed range
            // would be caught by the button text and by the export query.
            p->applyDateRange({QDate(2026, 3, 1), QDate(2026, 3, 31)});
        } else {
            QPushButton* chip = nullptr;
            for (QPushButton* c : p->presetChips())
                if (c->text() == failingPreset)
                    chip = c;
            QVERIFY(chip);
            testenv::click(chip);
        }
        // Counts on from the reads made so far, which are one without a range and two with one.
        QVERIFY(backend.waitForRequest("GET", kList, reads + 1));
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Error processing structural expense tracking pipeline logs."));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->rows().size(), size_t(2));
        QCOMPARE(p->preset(), shownPreset);
        QVERIFY(p->range() == shownRange);
        QCOMPARE(p->dateButton()->text(), shownButton);
        // The chips stand in the order of `LedgerPage::presets`, so the index links each chip to
        // its preset. Each chip is checked, which also catches a failed one that stays marked.
        for (int i = 0; i < p->presetChips().size(); ++i)
            QCOMPARE(p->presetChips().at(i)->property("chosen").toBool(), LedgerPage::presets.at(i) == shownPreset);
        backend.on("GET", kExport, FakeReply::json(reply(Json::array())));
        testenv::click(p->exportButton());
        QVERIFY(backend.waitForRequest("GET", kExport));
        QCOMPARE(backend.requestsTo("GET", kExport).first().rawQuery, exportQuery);
    }

    // S/N runs on from the page; stand-ins; the tiles.
    void cellsAndTiles()
    {
        PageHarness w;
        backend.on("GET", kList, FakeReply::json(reply()));
        auto* p = openLoaded(w);
        QVERIFY(p);
        // The boxes count from 0, so index 2 opens page 3.
        testenv::click(p->pager()->pageBoxes().at(2)); // page 3
        QTRY_COMPARE(p->currentPage(), 3);
        QTRY_VERIFY(!p->isTableLoading());
        // With 15 rows to a page, page 3 starts at 2 * 15 + 1 = 31.
        QCOMPARE(cell(p, 0, 0), QStringLiteral("#31"));
        QCOMPARE(cell(p, 0, 1), QStringLiteral("Diesel"));
        QCOMPARE(cell(p, 0, 3), QStringLiteral("2026-03-14 09:15"));
        // The amount arrives as the text "12500" and is shown with a thousands separator and two
        // decimals.
        QCOMPARE(cell(p, 0, 4), QStringLiteral("₦12,500.00"));
        QCOMPARE(cell(p, 1, 0), QStringLiteral("#32"));
        QCOMPARE(cell(p, 1, 1), QStringLiteral("General Expense"));
        QCOMPARE(cell(p, 1, 2), QStringLiteral("-"));
        QCOMPARE(cell(p, 1, 3), QStringLiteral("-"));
        // The tiles put a space after the currency sign and the cells do not.
        QCOMPARE(p->overallTile()->value(), QStringLiteral("₦ 5,000.00"));
        QCOMPARE(p->yearTile()->value(), QStringLiteral("₦ 250.25"));
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 3 of 4 elements"));

        testenv::click(action(p, 1, QStringLiteral("View Comprehensive Annotation Remarks")));
        ModalDialog* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("General Expense"));
        // The dialog has its own sentence for an empty description and does not repeat the dash of
        // the cell.
        QVERIFY(hasText(d, QStringLiteral("No text particulars explicitly provided for this voucher instance.")));
        testenv::click(d->button(QStringLiteral("Dismiss Viewer")));
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("sent");
        QTest::newRow("whole") << "12500" << false << 12500.0;
        QTest::newRow("decimal, blanks") << " 99.5 " << false << 99.5;
        // Zero is accepted while a negative amount is refused, so the limit lies at zero itself.
        QTest::newRow("zero") << "0" << false << 0.0;
        // The text is refused as a whole; it is not cut at the comma and sent as 12.
        QTest::newRow("thousands separator") << "12,500" << true << 0.0;
        QTest::newRow("letters") << "abc" << true << 0.0;
        QTest::newRow("negative") << "-5" << true << 0.0;
        QTest::newRow("spaces") << "   " << true << 0.0;
    }
    // What the form sends: the keys in order, the amount a real; a refused amount keeps
    // the dialog with its input.
    void bodies()
    {
        QFETCH(QString, amount);
        QFETCH(bool, refused);
        QFETCH(double, sent);
        // With `nullopt` in the fourth place the month comes from the date passed last, so 15 June
        // gives "June". Name and description are trimmed: " Chalk " is sent as "Chalk".
        const std::optional<Json> body =
            ExpenseLedgerPage::expenseBody(QStringLiteral(" Chalk "), amount, QStringLiteral(" box "), std::nullopt,
                                           QDate(2026, 6, 15));
        QCOMPARE(!body.has_value(), refused);
        if (body) {
            // The expected amount is written by the same serialiser, so 12500 appears as "12500.0"
            // and 99.5 as "99.5".
            QCOMPARE(QString::fromUtf8(json::dump(*body)),
                     QStringLiteral("{\"item_name\":\"Chalk\",\"amount\":%1,\"description\":\"box\",\"month\":\"June\"}")
                         .arg(QString::fromStdString(Json(sent).dump())));
            // An integer would pass a comparison by value, so the kind of number is checked
            // separately.
            QVERIFY((*body)["amount"].is_number_float());
        }
    }

    // Adding: the refusal toast, then a POST of a one-element list; success reloads page 1.
    void addExpense()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        // The name is valid and the amount is not, so the refusal can come only from the amount.
        FormDialog* d = fill(w, p->addButton(), QStringLiteral("Chalk"), QStringLiteral("abc"), QString());
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Record New Expenditure"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Commit Capital"));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral(" Designation Name and Capital fields cannot map empty."));
        // The very same dialog is still open, so what was typed is not lost.
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        // The form refuses the amount by itself, before any request is sent.
        QCOMPARE(backend.count("POST", "/api/addExpense"), 0);
        takeToast(&w.host);

        // The reply has HTTP status 200 but says "error" in its body, and that counts as a
        // refusal: its message is shown and the dialog stays.
        backend.on("POST", "/api/addExpense", FakeReply::json(Json{{"status", "error"}, {"message", "Duplicate"}}));
        // Just the amount is corrected; the name is still there from the first attempt.
        findNamed<QLineEdit>(d, QStringLiteral("Debit Amount (₦)"))->setText(QStringLiteral("1500"));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Duplicate"));
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        takeToast(&w.host);

        backend.on("POST", "/api/addExpense", FakeReply::json(okReply()));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Expenditure verified and written down successfully."));
        QTRY_VERIFY(!topDialog<FormDialog>(&w.host));
        // `last()` is needed because the refused attempt was recorded as well.
        const RecordedRequest r = backend.requestsTo("POST", "/api/addExpense").last();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        // The month is sent by its English name whatever the system's language, so the expected
        // name is built with a fixed locale.
        const QString month = QLocale(QLocale::English).standaloneMonthName(QDate::currentDate().month());
        // The body is a list even for a single expense, and an empty description is sent as an
        // empty string, not left out.
        QCOMPARE(QString::fromUtf8(r.body),
                 QStringLiteral("[{\"item_name\":\"Chalk\",\"amount\":1500.0,\"description\":\"\",\"month\":\"%1\"}]").arg(month));
        // The second read follows the successful save; the two refused attempts caused none.
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QCOMPARE(backend.requestsTo("GET", kList).last().queryValue("page"), std::optional<QString>("1"));
    }

    // Editing: the fields start with the record, a PUT to its id keeps its month; success
    // reloads the page shown; a transport failure keeps the dialog.
    void editExpense()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        // Moves off page 1 first, so that reloading the page shown can be told from going back to
        // the start.
        testenv::click(p->pager()->pageBoxes().at(1));
        QTRY_COMPARE(p->currentPage(), 2);
        QTRY_VERIFY(!p->isTableLoading());
        testenv::click(action(p, 0, QStringLiteral("Edit Voucher Details")));
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Modify Ledger Entry"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Update Ledger"));
        QCOMPARE(findNamed<QLineEdit>(d, QStringLiteral("Item Designation Name"))->text(), QStringLiteral("Diesel"));
        // The field holds the stored "12500", not the "₦12,500.00" of the cell, which the form
        // would refuse because of its separator.
        QCOMPARE(findNamed<QLineEdit>(d, QStringLiteral("Debit Amount (₦)"))->text(), QStringLiteral("12500"));

        backend.on("PUT", "/api/editExpense/5", FakeReply::closed());
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Network pipe verification dropout issue."));
        // After a lost connection the dialog stays open, so the next click sends the same input
        // again.
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        takeToast(&w.host);

        backend.on("PUT", "/api/editExpense/5", FakeReply::json(okReply()));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Ledger entry modified cleanly."));
        const RecordedRequest r = backend.requestsTo("PUT", "/api/editExpense/5").last();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        // The record was created on 2026-03-14, so "March" is sent whatever the current month is.
        // The untouched text "12500" goes out as the real 12500.0.
        QCOMPARE(QString::fromUtf8(r.body),
                 QStringLiteral("{\"item_name\":\"Diesel\",\"amount\":12500.0,\"description\":\"Generator fuel\",\"month\":\"March\"}"));
        // The three reads are the opening, the move to page 2 and the reload after the save. The
        // failed PUT adds none.
        QTRY_COMPARE(backend.count("GET", kList), 3);
        QCOMPARE(backend.requestsTo("GET", kList).last().queryValue("page"), std::optional<QString>("2"));
    }

    void deleteExpense_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("done") << FakeReply::json(okReply()) << "Capital transaction ledger row dropped." << true;
        // A refusal without a message gets the page's own text, and that text differs from the one
        // for a closed connection in the next row.
        QTest::newRow("refused, no message") << FakeReply::json(Json{{"status", "error"}}, 400) << "Voucher drop command issues."
                                             << false;
        QTest::newRow("closed") << FakeReply::closed() << "Network baseline transmission pipeline drop." << false;
    }
    // The question names the item as shown; yes deletes under the veil.
    void deleteExpense()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        // The second row's id arrived as the text "6" and still has to form the same path as a
        // number would.
        backend.on("DELETE", "/api/deleteExpense/6", answer);
        testenv::click(action(p, 1, QStringLiteral("Void and Clear Transaction")));
        auto* d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Void Voucher Record"));
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("Are you absolutely sure you want to completely clear out and void \"General Expense\" from "
                                "the database accounting grids? This action cannot reverse."));
        testenv::click(d->confirmButton());
        QTRY_COMPARE(toastText(&w.host), toast);
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(backend.requestsTo("DELETE", "/api/deleteExpense/6").first().rawQuery, QByteArray("school_id=3"));
        // One read comes from opening the page, and a second only follows a successful delete.
        QCOMPARE(backend.count("GET", kList), reloads ? 2 : 1);
        // Two rows are right in each case: a failed delete keeps them, and after a successful one
        // the fake backend answers the reload with the same list.
        QCOMPARE(p->rows().size(), size_t(2));
    }

    // 36 rows: the first row of page 2 is numbered 36; "General" and an empty description.
    void statementNumbersOnAcrossPages()
    {
        Json rows = Json::array();
        for (int i = 1; i <= 36; ++i)
            rows.push_back(Json{{"item_name", "Item " + std::to_string(i)}, {"amount", 10}, {"created_at", "2026-01-01 08:00:00"}});
        // Row 37 has no name, no date and an amount that is not a number. It has to appear in the
        // statement without stopping the sum.
        rows.push_back(Json{{"description", ""}, {"amount", "x"}});
        QList<Json> list(rows.begin(), rows.end());
        const LedgerStatement s = ExpenseLedgerExportService::statement(list, QStringLiteral("year"), 1, 2);
        // Rows count from 0 and S/N from 1, so index 35 carries number 36.
        QCOMPARE(s.rows[35].first(), QStringLiteral("36"));
        QCOMPARE(s.rows[36], (QStringList{"37", "General", "", "-", "N 0.00"}));
        // 36 rows of 10 make 360; the unreadable amount of the last row counts as 0.
        QCOMPARE(s.sumBox->sum, 360.0);
        const QString path = testenv::await(ExpenseLedgerExportService::exportExpensePdf(list, QStringLiteral("year"), 1, 2));
        // The preset becomes part of the file name, inside a folder below the documents path that
        // `resetCase` set.
        QCOMPARE(path, config().documentsPath + QStringLiteral("/brackenloft-exports/expense_matrix_extract_year.pdf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const testpdf::Pdf pdf = testpdf::read(f.readAll());
        QCOMPARE(pdf.pages.size(), 2);
        // Compatibility normalisation turns ligatures such as "ﬁ" back into single letters, so
        // that a plain search finds the words in the extracted text.
        const QString one = pdf.pages[0].text.normalized(QString::NormalizationForm_KC);
        QVERIFY2(one.contains(QStringLiteral("OPERATIONAL EXPENSES AUDIT MATRIX")), qPrintable(one));
        QVERIFY(one.contains(QStringLiteral("Scope Domain Filter: YEAR")));
        QVERIFY(one.contains(QStringLiteral("CURRENT RUNTIME CALENDAR YEAR TOTAL EXPENSES")));
        const QString two = pdf.pages[1].text.normalized(QString::NormalizationForm_KC);
        QVERIFY(two.contains(QStringLiteral("EXPENSE AUDIT CONTINUATION (Page 2 of 2)")));
        // The totals stand on the last page and cover both: all 37 rows are counted, the one
        // without a readable amount included.
        QVERIFY(two.contains(QStringLiteral("Total Expense Record Rows: 37")));
        QVERIFY(two.contains(QStringLiteral("TOTAL OUTFLOW EXPORTED SUM:")));
        QVERIFY(two.contains(QStringLiteral("N 360.00")));
    }
};

} // namespace tst_expenseledger

// The test class is a QObject declared in this .cpp file, so its moc output has to be included
// below.
BRACKENLOFT_TEST_MAIN(tst_expenseledger, TestExpenseLedger)
#include "tst_expenseledger.moc"
