// The payroll ledger: its list and status requests, the cells, the failure rule, the
// finalize button across month and year changes (failing and crossing status reads), the
// finalize replies, "All Months", the bank disbursal sheets (CSV bytes, the workbook read
// back, the PDF's texts) and the payroll history statement.
#include "core/Config.h"
#include "modules/admin/pages/payroll/PayrollLedgerPage.h"
#include "modules/admin/pages/payroll/exports/BankDisbursalExportService.h"
#include "modules/admin/pages/payroll/exports/PayrollHistoryExportService.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "ui/register/Pager.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ElidedLabel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_payrollledger {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kList = QStringLiteral("/api/payroll/getAllPayroll");
const QString kStatus = QStringLiteral("/api/payroll/checkStatus");
const QString kFinalize = QStringLiteral("/api/confirmAllPayroll");
const QString kSummary = QStringLiteral("/api/getEmployeePayrollSummary");
const QString kRoute = QStringLiteral("/admin-payroll-list");
const QString kReadFailed = QStringLiteral("Error processing system configuration tracking logs.");

// The day the page opens on: fixed, so that a run crossing midnight at a month's end does
// not open one test's page in one month and check it against the next.
const QDate kToday(2027, 1, 31);
const QString kMonth = QString::number(kToday.month());
const QString kYear = QString::number(kToday.year());

Json payroll()
{
    return Json::array({
        Json{{"staff_id", "EMP-1"}, {"first_name", "Ada"}, {"last_name", "Obi"}, {"month", 7}, {"year", 2026},
             {"base_salary", 1000}, {"bonuses", "50.5"}, {"surcharge_amount", 20}, {"net_salary", "1000.00"}, {"status", "Paid"}},
        Json{{"first_name", "Bola"}, {"month", "7"}, {"year", "2026"}, {"bonuses", "abc"}, {"net_salary", 80}},
        Json{{"first_name", "Chi"}, {"last_name", "Eze"}, {"status", "paid"}},
    });
}

Json reply(Json rows = payroll(), int pages = 3)
{
    return Json{{"payroll", std::move(rows)},
                {"metrics", {{"total_overall", "1500000"}, {"current_year", 2500.5}}},
                {"pagination", {{"total_pages", pages}}}};
}

Json status(bool finalized)
{
    return Json{{"status", "success"}, {"is_finalized", finalized}};
}

QString cell(PayrollLedgerPage* p, int row, int column)
{
    QTableWidgetItem* item = p->table()->table()->item(row, column);
    return item ? item->text() : QString();
}

QString chip(PayrollLedgerPage* p, int row)
{
    QWidget* c = p->table()->cellWidget(row, 7);
    auto* l = c ? c->findChild<QLabel*>(QStringLiteral("PayrollStatusChip")) : nullptr;
    return l ? l->text() : QString();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<Json> bankRecords()
{
    return {Json{{"first_name", "Ada"}, {"last_name", "Obi"}, {"bank_name", "Access Bank"}, {"account_number", "0123456789"},
                 {"net_salary", 1000}},
            Json{{"first_name", "=cmd"}, {"bank_name", "+Bank, Ltd"}, {"account_number", 44}, {"net_salary", "-5"}},
            Json{{"net_salary", "abc"}}};
}

} // namespace

class TestPayrollLedger : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    void resetCase() override
    {
        seedAdmin(roleSeed(QStringLiteral("Super Admin")));
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        QDir(config().documentsPath).removeRecursively();
        QDir().mkpath(config().documentsPath);
    }

    PayrollLedgerPage* openLoaded(PageHarness& w, const Json& list = reply(), bool finalized = false)
    {
        backend.on("GET", kList, FakeReply::json(list));
        backend.on("GET", kStatus, FakeReply::json(status(finalized)));
        auto* p = new PayrollLedgerPage(kToday, w.nav);
        w.nav->push(p, kRoute);
        if (!QTest::qWaitFor([p] { return !p->isLoading() && !p->isTableLoading(); }, 30000))
            return nullptr;
        if (p)
            takeToast(&w.host);
        return p;
    }
    bool settled(PayrollLedgerPage* p, int reads)
    {
        return QTest::qWaitFor([&] { return backend.count("GET", kList) >= reads && !p->isTableLoading(); }, 10000);
    }

private Q_SLOTS:
    // The list's keys (admin_role before the page; month only for a chosen month; search
    // trimmed) with "Authorization" first; the status read after it with "Content-Type" first.
    void listAndStatusRequests()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        const RecordedRequest list = backend.requestsTo("GET", kList).first();
        QCOMPARE(list.rawQuery, QStringLiteral("school_id=3&admin_role=Super%20Admin&page=1&per_page=15&year=%1&month=%2")
                                    .arg(kYear, kMonth)
                                    .toUtf8());
        QCOMPARE(sessionHeaderOrder(list), (QList<QByteArray>{"authorization", "content-type"}));
        const RecordedRequest check = backend.requestsTo("GET", kStatus).first();
        QCOMPARE(check.rawQuery, QStringLiteral("school_id=3&month=%1&year=%2").arg(kMonth, kYear).toUtf8());
        QCOMPARE(sessionHeaderOrder(check), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(p->monthBox()->currentText(), QLocale(QLocale::English).standaloneMonthName(kMonth.toInt()));
        QCOMPARE(p->yearBox()->currentText(), kYear);

        p->searchField()->setText(QStringLiteral(" ada "));
        emit p->searchField()->returnPressed();
        QVERIFY(settled(p, 2));
        choose(p->monthBox(), QStringLiteral("All Months"));
        QVERIFY(settled(p, 3));
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery,
                 QStringLiteral("school_id=3&admin_role=Super%20Admin&page=1&per_page=15&year=%1&search=ada").arg(kYear).toUtf8());
        QCOMPARE(backend.count("GET", kStatus), 2); // none for "All Months"
        QVERIFY(!p->finalizeButton()->isVisibleTo(p));

        // The reset is always there and puts today's month and year back.
        QVERIFY(!p->resetButton()->isHidden());
        choose(p->yearBox(), QStringLiteral("2021"));
        QVERIFY(settled(p, 4));
        testenv::click(p->resetButton());
        QVERIFY(settled(p, 5));
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery,
                 QStringLiteral("school_id=3&admin_role=Super%20Admin&page=1&per_page=15&year=%1&month=%2")
                     .arg(kYear, kMonth)
                     .toUtf8());
        QCOMPARE(p->searchField()->text(), QString());
    }

    void cells()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        testenv::click(p->pager()->pageBoxes().at(1));
        QVERIFY(settled(p, 2));
        QCOMPARE(cell(p, 0, 0), QStringLiteral("16"));
        QCOMPARE(cell(p, 0, 1), QStringLiteral("Ada Obi"));
        QCOMPARE(cell(p, 0, 2), QStringLiteral("7/2026(M)"));
        QCOMPARE(cell(p, 0, 3), QStringLiteral("₦1,000.00"));
        QCOMPARE(cell(p, 0, 4), QStringLiteral("₦50.50"));
        QCOMPARE(cell(p, 0, 5), QStringLiteral("₦20.00"));
        QCOMPARE(cell(p, 0, 6), QStringLiteral("₦1,000.00"));
        QCOMPARE(cell(p, 1, 1), QStringLiteral("Bola Unknown Staff"));
        QCOMPARE(cell(p, 1, 4), QStringLiteral("₦0.00"));
        QCOMPARE(chip(p, 0), QStringLiteral("Paid"));
        QCOMPARE(chip(p, 1), QStringLiteral("Paid"));
        QCOMPARE(chip(p, 2), QStringLiteral("paid"));
        QCOMPARE(p->overallTile()->value(), QStringLiteral("₦ 1,500,000.00"));
        QCOMPARE(p->yearTile()->value(), QStringLiteral("₦ 2,500.50"));
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 2 of 3 indexes"));
        QCOMPARE(p->pager()->firstButton()->toolTip(), QStringLiteral("First"));
    }

    // A status longer than its column is cut with "…" inside its chip, which keeps its fill and
    // stays within the cell, and is told whole in the chip's tooltip; the chip was as wide as
    // its word and cut off at the column's edge, mid-letter.
    void longStatusStaysInItsColumn()
    {
        PageHarness w;
        const QString status = QStringLiteral("Awaiting Bank Confirmation Of Transfer");
        auto* p = openLoaded(w, reply(Json::array({Json{{"first_name", "Ada"}, {"status", status.toStdString()}}})));
        QVERIFY(p);
        QTableWidget* table = p->table()->table();
        table->setColumnWidth(7, 110);
        QWidget* c = p->table()->cellWidget(0, 7);
        QVERIFY(c);
        QTRY_VERIFY(c->width() <= 110); // placed in the cell's text box
        auto* label = c->findChild<QLabel*>(QStringLiteral("PayrollStatusChip"));
        QVERIFY(label);
        QCOMPARE(label->text(), status);
        QTRY_VERIFY(label->geometry().right() < c->width());
        QCOMPARE(testenv::tooltipAt(label, label->rect().center()), status);
        auto* chip = dynamic_cast<ElidedLabel*>(label);
        QVERIFY(chip);
        QVERIFY(chip->shownText().endsWith(QStringLiteral("…")));
        const QImage shot = chip->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, 1).rgb(), QColor(0xFFFFA000).rgb()); // the amber fill
    }

    void failedReadKeepsEverything_data()
    {
        QTest::addColumn<FakeReply>("list");
        QTest::addColumn<FakeReply>("check");
        QTest::newRow("list refused") << FakeReply::json(reply(), 500) << FakeReply::json(status(true));
        QTest::newRow("no pagination") << FakeReply::json(Json{{"payroll", Json::array()}, {"metrics", Json::object()}})
                                       << FakeReply::json(status(true));
        QTest::newRow("status cut off") << FakeReply::json(reply(Json::array())) << FakeReply::closed();
        QTest::newRow("flag not a boolean") << FakeReply::json(reply(Json::array())) << FakeReply::json(Json{{"is_finalized", "yes"}});
    }
    // A failed list or status read tells the one text and keeps rows, totals and the flag.
    void failedReadKeepsEverything()
    {
        QFETCH(FakeReply, list);
        QFETCH(FakeReply, check);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        QCOMPARE(p->periodState(), PayrollLedgerPage::PeriodState::Open);
        backend.on("GET", kList, list);
        backend.on("GET", kStatus, check);
        testenv::click(p->pager()->pageBoxes().at(1));
        QTRY_COMPARE(toastText(&w.host), kReadFailed);
        QVERIFY(settled(p, 2));
        QCOMPARE(p->rows().size(), size_t(3));
        QCOMPARE(p->currentPage(), 1);
        QCOMPARE(p->periodState(), PayrollLedgerPage::PeriodState::Open);
        QVERIFY(p->finalizeButton()->isEnabled());
    }

    void failedReadKeepsTheMonthAndYear_data()
    {
        QTest::addColumn<bool>("year"); // a year chosen, else a month
        QTest::newRow("a month") << false;
        QTest::newRow("a year") << true;
    }
    // A month or year chosen whose read fails: the selectors go back to the month and year
    // of the rows shown, and the next page is read for them.
    void failedReadKeepsTheMonthAndYear()
    {
        QFETCH(bool, year);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        const QString monthText = p->monthBox()->currentText();
        backend.on("GET", kList, FakeReply::closed());
        if (year)
            choose(p->yearBox(), kYear == QLatin1String("2021") ? QStringLiteral("2022") : QStringLiteral("2021"));
        else
            choose(p->monthBox(), kMonth == QLatin1String("1") ? QStringLiteral("February") : QStringLiteral("January"));
        QTRY_COMPARE(toastText(&w.host), kReadFailed);
        QVERIFY(settled(p, 2));
        QCOMPARE(p->rows().size(), size_t(3));
        QCOMPARE(p->month(), kMonth);
        QCOMPARE(p->year(), kYear);
        QCOMPARE(p->monthBox()->currentText(), monthText);
        QCOMPARE(p->yearBox()->currentText(), kYear);
        backend.on("GET", kList, FakeReply::json(reply()));
        testenv::click(p->pager()->pageBoxes().at(1));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->currentPage(), 2);
        std::optional<RecordedRequest> next;
        for (const RecordedRequest& r : backend.requestsTo("GET", kList))
            if (r.queryValue("page") == QStringLiteral("2"))
                next = r;
        QVERIFY(next);
        QCOMPARE(next->queryValue("month"), std::optional<QString>(kMonth));
        QCOMPARE(next->queryValue("year"), std::optional<QString>(kYear));
    }

    // Another month chosen whose read fails keeps the rows of the month before: the history
    // statement of those rows is named and headed with their month, not the one chosen.
    void historyNamesTheMonthOfItsRows()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("GET", kList, FakeReply::json(reply(), 500));
        const bool january = kMonth == QLatin1String("1");
        choose(p->monthBox(), january ? QStringLiteral("February") : QStringLiteral("January"));
        QTRY_COMPARE(toastText(&w.host), kReadFailed);
        QVERIFY(settled(p, 2));
        QCOMPARE(p->rows().size(), size_t(3));
        takeToast(&w.host);
        testenv::click(p->historyButton());
        const QString path = config().documentsPath + QStringLiteral("/Payroll_History_Month-%1-Year-%2.pdf").arg(kMonth, kYear);
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Payroll Statement exported completely: ") + path);
        const testpdf::Pdf pdf = testpdf::read(fileBytes(path));
        QVERIFY(pdf.loaded);
        QVERIFY(pdf.pages[0].text.contains(QStringLiteral("Scope Domain Reference: Month-%1-Year-%2").arg(kMonth, kYear)));
    }

    // An older month's read ending while the newer one waits for its status does not name
    // the newer rows: the statement is named with the month its rows were read for.
    void anOvertakenReadDoesNotNameTheRows()
    {
        config().idleTimeoutMs = 30000; // June's late status stays well within its limit
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("GET", kList, [](const RecordedRequest& r) {
            const FakeReply rows = FakeReply::json(reply());
            return r.queryValue("month") == QStringLiteral("5") ? FakeReply::delayed(rows, 300) : rows;
        });
        backend.on("GET", kStatus, [](const RecordedRequest& r) {
            const FakeReply open = FakeReply::json(status(false));
            return r.queryValue("month") == QStringLiteral("6") ? FakeReply::delayed(open, 2000) : open;
        });
        choose(p->monthBox(), QStringLiteral("May"));
        choose(p->monthBox(), QStringLiteral("June")); // its rows wait for June's status
        QVERIFY(backend.waitForRequest("GET", kStatus, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!p->isTableLoading(), 30000);
        QCOMPARE(toastText(&w.host), QString()); // read
        testenv::click(p->historyButton());
        const QString path = config().documentsPath + QStringLiteral("/Payroll_History_Month-6-Year-%1.pdf").arg(kYear);
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Payroll Statement exported completely: ") + path);
    }

    // A new month is unknown until its own status answers 200: a failing status read keeps
    // the button disabled; a slow status of an older choice is dropped.
    void finalizeFollowsTheChosenMonth()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        QCOMPARE(p->finalizeButton()->text(), QStringLiteral("Finalize Period Payments"));
        QVERIFY(p->finalizeButton()->isEnabled());

        backend.on("GET", kStatus, FakeReply::json(Json{{"message", "down"}}, 503));
        choose(p->monthBox(), QStringLiteral("March"));
        QVERIFY(!p->finalizeButton()->isEnabled()); // unknown at once
        QVERIFY(settled(p, 2));
        QCOMPARE(p->periodState(), PayrollLedgerPage::PeriodState::Unknown);
        QVERIFY(!p->finalizeButton()->isEnabled());
        QCOMPARE(toastText(&w.host), QString()); // a refused status shows nothing

        // May answers late (held until June has answered) that it is finalized; June at once
        // that it is open.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kStatus, [](const RecordedRequest& r) {
            if (r.queryValue("month") == QStringLiteral("5"))
                return FakeReply::held(FakeReply::json(status(true)), QStringLiteral("may"));
            return FakeReply::json(status(false));
        });
        choose(p->monthBox(), QStringLiteral("May"));
        QTRY_COMPARE(backend.count("GET", kStatus), 3);
        choose(p->monthBox(), QStringLiteral("June"));
        QVERIFY(settled(p, 4));
        QTRY_COMPARE(p->periodState(), PayrollLedgerPage::PeriodState::Open);
        backend.release(QStringLiteral("may"));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(p->month(), QStringLiteral("6"));
        QCOMPARE(p->periodState(), PayrollLedgerPage::PeriodState::Open);
        QVERIFY(p->finalizeButton()->isEnabled());

        // A year change makes it unknown again until answered.
        backend.on("GET", kStatus, FakeReply::json(status(true)));
        choose(p->yearBox(), QStringLiteral("2024"));
        QVERIFY(!p->finalizeButton()->isEnabled());
        QVERIFY(settled(p, 5));
        QCOMPARE(p->finalizeButton()->text(), QStringLiteral("Finalized Locked"));
        QVERIFY(!p->finalizeButton()->isEnabled());
    }

    // 201 without a message: the default text and the lock at once; the body's month and
    // year as texts; then page 1 is read again.
    void finalizeLocksAtOnce()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("POST", kFinalize, FakeReply::delayed(FakeReply::json(Json::object(), 201), 100));
        // The status read after the save is held until the test has looked at the button.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kStatus, FakeReply::held(FakeReply::json(status(true)), QStringLiteral("status")));
        testenv::click(p->finalizeButton());
        QVERIFY(p->isFinalizing());
        QVERIFY(!p->finalizeButton()->isEnabled());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Payroll processing completed successfully!"));
        QCOMPARE(p->finalizeButton()->text(), QStringLiteral("Finalized Locked")); // before the status answers
        QVERIFY(!p->finalizeButton()->isEnabled());
        testenv::click(p->finalizeButton());
        const RecordedRequest r = backend.requestsTo("POST", kFinalize).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(r.body, QStringLiteral("{\"month\":\"%1\",\"year\":\"%2\"}").arg(kMonth, kYear).toUtf8());
        backend.release(QStringLiteral("status"));
        QVERIFY(settled(p, 2));
        QCOMPARE(backend.count("POST", kFinalize), 1);
        QCOMPARE(p->periodState(), PayrollLedgerPage::PeriodState::Finalized);
    }

    void finalizeRefusals_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("422 with a message") << FakeReply::json(Json{{"message", "Already processed"}}, 422) << "Already processed";
        QTest::newRow("500 without") << FakeReply::json(Json::object(), 500) << "Failed to save processing ledger status.";
        QTest::newRow("closed") << FakeReply::closed() << "Connection execution tracking error: ";
    }
    void finalizeRefusals()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("POST", kFinalize, answer);
        testenv::click(p->finalizeButton());
        QTRY_VERIFY(toastText(&w.host).startsWith(toast));
        QVERIFY(toastIsError(&w.host));
        QVERIFY(!p->isFinalizing());
        QCOMPARE(p->finalizeButton()->text(), QStringLiteral("Finalize Period Payments"));
        QVERIFY(p->finalizeButton()->isEnabled());
    }

    // "All Months": no finalize, the bank sheet refused, the history with "all".
    void allMonths()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        choose(p->monthBox(), QStringLiteral("All Months"));
        QVERIFY(settled(p, 2));
        QVERIFY(!p->finalizeButton()->isVisibleTo(p));
        p->handleBankDisbursalExport(QStringLiteral("csv"));
        QCOMPARE(toastText(&w.host), QStringLiteral("Please pick a distinct processing calendar month to compile bank schedules."));
        QCOMPARE(backend.count("GET", kSummary), 0);
        takeToast(&w.host);
        p->finalizeCurrentMonthPayroll();
        QCOMPARE(toastText(&w.host), QStringLiteral("Please select a specific targeting month."));
        takeToast(&w.host);
        testenv::click(p->historyButton());
        const QString path = config().documentsPath + QStringLiteral("/Payroll_History_Month-all-Year-%1.pdf").arg(kYear);
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Payroll Statement exported completely: ") + path);
        const testpdf::Pdf pdf = testpdf::read(fileBytes(path));
        QVERIFY(pdf.loaded);
        QVERIFY(pdf.pages[0].text.contains(QStringLiteral("Scope Domain Reference: Month-all-Year-") + kYear));
    }

    // The bank menu's three entries each write their sheet, replacing the earlier one.
    void bankSheetsFromThePage()
    {
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("GET", kSummary, FakeReply::json(Json{{"data", Json::array({bankRecords().first()})}, {"total_net_salary", "400000"}}));
        // A white box whose label is drawn in blue grey, not in the white of the other buttons'
        // labels (which left "Disburse Matrix" unseen).
        QCOMPARE(p->bankMenuButton()->text(), QStringLiteral("Disburse Matrix"));
        QCOMPARE(p->bankMenuButton()->palette().color(QPalette::ButtonText), QColor(0x37, 0x47, 0x4F));
        // The button's press opens the menu.
        testenv::click(p->bankMenuButton());
        QTRY_VERIFY(p->bankMenu()->isVisible());
        p->bankMenu()->hide();
        const QList<QAction*> actions = p->bankMenu()->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("Export Bank PDF"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Export Bank Excel"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Export Bank CSV"));
        const QString base = config().documentsPath + QStringLiteral("/Bank_Disbursal_%1_%2").arg(kMonth, kYear);
        const QStringList ext{".pdf", ".xlsx", ".csv"};
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 3; ++i) {
                takeToast(&w.host);
                actions[i]->trigger();
                QTRY_COMPARE(toastText(&w.host), QStringLiteral("Bulk sheet completely written out to: ") + base + ext[i]);
                QTRY_VERIFY(p->historyButton()->isEnabled());
            }
        QCOMPARE(QDir(config().documentsPath).entryList(QDir::Files).size(), 3);
        const RecordedRequest r = backend.requestsTo("GET", kSummary).first();
        QCOMPARE(r.rawQuery, QStringLiteral("school_id=3&admin_role=Super%20Admin&month=%1&year=%2").arg(kMonth, kYear).toUtf8());
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(fileBytes(base + ".csv"),
                 QByteArray("S/N,Recipient Name,Bank Name,Account Number,Net Amount\r\n"
                            "1,Ada Obi,Access Bank,'0123456789,\"1,000.00\"\r\n"
                            ",TOTAL OUTFLOW,,,\"400,000.00\""));
    }

    void bankSheetFailures_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no records") << FakeReply::json(Json{{"data", Json::array()}}) << "No active staff records mapped for the selected period.";
        QTest::newRow("refused") << FakeReply::json(Json::object(), 500)
                                 << "Disbursal export failed: Exception: Failed to pull raw calculation matrices.";
    }
    void bankSheetFailures()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        PageHarness w;
        auto* p = openLoaded(w);
        QVERIFY(p);
        backend.on("GET", kSummary, answer);
        p->handleBankDisbursalExport(QStringLiteral("excel"));
        QTRY_COMPARE(toastText(&w.host), toast);
        QVERIFY(toastIsError(&w.host));
        QVERIFY(QDir(config().documentsPath).entryList(QDir::Files).isEmpty());
        QVERIFY(p->historyButton()->isEnabled());
    }

    // The CSV neutralises text cells but never the numbers; the account keeps its "'".
    void bankCsvBytes()
    {
        QCOMPARE(BankDisbursalExportService::csvBytes(bankRecords(), 995),
                 QByteArray("S/N,Recipient Name,Bank Name,Account Number,Net Amount\r\n"
                            "1,Ada Obi,Access Bank,'0123456789,\"1,000.00\"\r\n"
                            "2,'=cmd ,\"'+Bank, Ltd\",'44,-5.00\r\n"
                            "3, ,,',0.00\r\n"
                            ",TOTAL OUTFLOW,,,995.00"));
    }

    // One sheet, made the default; the S/N a number, the rest texts; the total row.
    void bankWorkbook()
    {
        const std::optional<testxlsx::Workbook> book =
            testxlsx::readWorkbook(BankDisbursalExportService::xlsxBytes(bankRecords(), 400000));
        QVERIFY(book);
        QCOMPARE(book->sheetNames, QStringList{QStringLiteral("Bank Disbursal Schedule")});
        const QList<QStringList>& rows = book->sheets.value(QStringLiteral("Bank Disbursal Schedule"));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (QStringList{"S/N", "Recipient Name", "Bank Name", "Account Number", "Net Amount"}));
        QCOMPARE(rows[1], (QStringList{"1", "Ada Obi", "Access Bank", "0123456789", "1,000.00"}));
        QCOMPARE(rows[2], (QStringList{"2", "=cmd ", "+Bank, Ltd", "44", "-5.00"}));
        QCOMPARE(rows[4], (QStringList{"", "TOTAL OUTFLOW", "", "", "400,000.00"}));
        const auto& cells = book->cells.value(QStringLiteral("Bank Disbursal Schedule"));
        QVERIFY(cells[1][0].type.isEmpty() || cells[1][0].type == QLatin1String("n"));
        QVERIFY(cells[1][4].type != QLatin1String("n"));
    }

    // The PDF: the title, the total line with "₦ " as text, the table without a total row;
    // a long list flows onto more pages with the heading row repeated.
    void bankPdf()
    {
        QList<Json> records = bankRecords();
        const testpdf::Pdf pdf = testpdf::read(BankDisbursalExportService::pdfBytes(records.mid(0, 2), 400000));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 1);
        const QString t = pdf.pages[0].text.normalized(QString::NormalizationForm_KC); // ligatures as letters
        QVERIFY(t.contains(QStringLiteral("BANK DISBURSAL SCHEDULE MATRIX")));
        QVERIFY2(t.contains(QStringLiteral("Total Estimated Net Capital Volume: ₦ 400,000.00")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("Net Outflow")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("0123456789")));
        QVERIFY(!t.contains(QStringLiteral("TOTAL OUTFLOW")));
        for (int i = 0; i < 80; ++i)
            records << Json{{"first_name", "Staff"}, {"last_name", std::to_string(i)}, {"net_salary", 1}};
        const testpdf::Pdf long_ = testpdf::read(BankDisbursalExportService::pdfBytes(records, 1));
        QVERIFY(long_.pages.size() >= 2);
        QVERIFY(long_.pages[1].text.contains(QStringLiteral("Recipient Name")));
        QVERIFY(!long_.pages[1].text.contains(QStringLiteral("Total Estimated")));
        QVERIFY(!long_.pages[1].text.contains(QStringLiteral("BANK DISBURSAL SCHEDULE MATRIX")));
    }

    // The history: the rows as received, no total; written again it replaces the file.
    void historyStatement()
    {
        const QList<Json> rows = {payroll()[0], payroll()[1], payroll()[2]};
        const QString path = PayrollHistoryExportService::exportHistoryPdf(rows, QStringLiteral("Month-7-Year-2026"));
        QCOMPARE(path, config().documentsPath + QStringLiteral("/Payroll_History_Month-7-Year-2026.pdf"));
        QCOMPARE(PayrollHistoryExportService::exportHistoryPdf(rows, QStringLiteral("Month-7-Year-2026")), path);
        const testpdf::Pdf pdf = testpdf::read(fileBytes(path));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 1);
        const QString t = pdf.pages[0].text.normalized(QString::NormalizationForm_KC);
        for (const QString& s : {QStringLiteral("HISTORICAL PAYROLL AUDIT REGISTER"),
                                 QStringLiteral("Scope Domain Reference: Month-7-Year-2026"), QStringLiteral("Staff ID"),
                                 QStringLiteral("Net Pay"), QStringLiteral("EMP-1"), QStringLiteral("N 1000.00"),
                                 QStringLiteral("7/2026"), QStringLiteral("N 80"), QStringLiteral("Chi Eze")})
            QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" in ") + t));
        QCOMPARE(QDir(config().documentsPath).entryList(QDir::Files).size(), 1);
    }

    // The history export of the page shown; none without rows.
    void historyOfThePageShown()
    {
        PageHarness w;
        auto* p = openLoaded(w, reply(Json::array(), 1));
        QVERIFY(p);
        QVERIFY(p->pager()->isHidden());
        testenv::click(p->historyButton());
        QCOMPARE(toastText(&w.host), QStringLiteral("No history matches current search matrices to export."));
        QVERIFY(QDir(config().documentsPath).entryList(QDir::Files).isEmpty());
    }

    void yearChoicesAndZeros()
    {
        QCOMPARE(PayrollLedgerPage::yearChoices(QStringLiteral("2026")).size(), 11);
        QCOMPARE(PayrollLedgerPage::yearChoices(QStringLiteral("2031")).first(), QStringLiteral("2031"));
        QCOMPARE(PayrollLedgerPage::yearChoices(QStringLiteral("2031")).size(), 12);
        QCOMPARE(PayrollLedgerPage::ltrimZero(QStringLiteral("07")), QStringLiteral("7"));
        QCOMPARE(PayrollLedgerPage::ltrimZero(QStringLiteral("10")), QStringLiteral("10"));
    }
};

} // namespace tst_payrollledger

BRACKENLOFT_TEST_MAIN(tst_payrollledger, TestPayrollLedger)
#include "tst_payrollledger.moc"
