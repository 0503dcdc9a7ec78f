// The fee payment ledger ("/admin-payment-history") over a date range of n transactions,
// read from a local test backend, at several sizes (5,000 among them):
//
//   view           a date range picked on the open ledger until its table has painted the
//                  range's first page (15 rows; the pager counts the range's pages)
//   view-ref       the same page's reply read over HTTP and decoded, its 15 rows' cell texts
//                  made and painted in a bare window
//   statement      "Export Statement" pressed until the statement of the range is written:
//                  the export reply of all n rows read, the PDF built and the file written
//   statement-ref  the same export reply read over HTTP and decoded, every row's cell texts
//                  drawn into a bare QPdfWriter with the same pages (headings in bold, a
//                  closing count in italic: the statement's three faces), the bytes written to
//                  the file as durably as ours
//
//   tests/support/own-session build/bin/bench_ledger [runs] [--sizes 1250,5000,20000]
//
// The statement case writes the statement once before its clock starts and the reference a
// short PDF, so that both find their fonts loaded. Every run is a process of its own (this
// program with --case <name> <transactions>); see bench_broadsheet for what is printed.
#include "core/Config.h"
#include "core/documents/DocumentFonts.h"
#include "modules/admin/pages/payment/TransactionLedgerPage.h"
#include "support/FakeBackend.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Registry.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QTableWidget>
#include <QTemporaryDir>

#include "BenchKit.h"
#include "CaseRuns.h"
#include <cstdio>
#include <vector>

using namespace brackenloft;
using namespace benchruns;
using namespace benchkit;

namespace {

const QString kList = QStringLiteral("/api/getAdminTransactions");
const QString kExport = QStringLiteral("/api/getAdminTransactionsExport");
const QString kRoute = QStringLiteral("/admin-payment-history");
constexpr int kPageSize = 15;
constexpr int kRowsPerPage = 35;

Json transaction(int i)
{
    static const char* names[] = {"Adébáyọ̀ Okonkwo", "Chukwuemeka Bello", "Zainab Nwachukwu", "Émilie Eze"};
    static const char* fees[] = {"Tuition Fee", "Development Levy", "Examination Fee", "Sports Levy"};
    static const char* terms[] = {"First Term", "Second Term", "Third Term"};
    char date[40];
    snprintf(date, sizeof date, "2026-%02d-%02dT%02d:%02d:00Z", 1 + i % 6, 1 + i % 28, 8 + i % 9, i % 60);
    return Json {{"transaction_reference", "TRX-2026-" + std::to_string(100000 + i)},
        {"student_name", names[i % 4]}, {"class_name", "JSS " + std::to_string(1 + i % 3)}, {"fee_type", fees[i % 4]},
        {"term", terms[i % 3]}, {"payment_date", date}, {"amount", 1500 + (i * 37) % 90000 + 0.5}};
}

Json rows(int from, int count)
{
    Json out = Json::array();
    for (int i = from; i < from + count; ++i)
        out.push_back(transaction(i));
    return out;
}

Json reply(Json transactions, int pages)
{
    return Json {{"transactions", std::move(transactions)},
        {"metrics", {{"total_overall", "987654321.5"}, {"current_year", 123456789}}},
        {"pagination", {{"total_pages", pages}}}};
}

int pagesOf(int n)
{
    return (n + kPageSize - 1) / kPageSize;
}

// The cells as the table and the statement write them.
QStringList cells(const Json& row)
{
    const QLocale english(QLocale::English);
    const QString date = QDateTime::fromString(QString::fromStdString(row["payment_date"].get<std::string>()),
        Qt::ISODate)
                             .toLocalTime()
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return {QString::fromStdString(row["transaction_reference"].get<std::string>()),
        QString::fromStdString(row["student_name"].get<std::string>() + " (" + row["class_name"].get<std::string>()
            + ")"),
        QString::fromStdString(row["fee_type"].get<std::string>() + " - " + row["term"].get<std::string>()), date,
        QStringLiteral("N ") + english.toString(row["amount"].get<double>(), 'f', 2)};
}

struct Ledger {
    FakeBackend backend;
    std::unique_ptr<testenv::PageHarness> w;
    TransactionLedgerPage* page = nullptr;

    explicit Ledger(int n)
    {
        testenv::init();
        testenv::useBackend(backend);
        serveAvatar(backend);
        testenv::seedAdmin();
        backend.on("GET", kList, FakeReply::json(reply(rows(0, kPageSize), pagesOf(n))));
        backend.on("GET", kExport, FakeReply::json(reply(rows(0, n), 1)));
        w = std::make_unique<testenv::PageHarness>();
        page = w->open<TransactionLedgerPage>(kRoute);
        if (page)
            waitFor([this] { return !page->isLoading(); });
        QTest::qWait(50);
    }
};

int runView(int n)
{
    Ledger ledger(n);
    TransactionLedgerPage* page = ledger.page;
    if (!page)
        return 3;
    // The range's own first page.
    ledger.backend.on("GET", kList, FakeReply::json(reply(rows(1000, kPageSize), pagesOf(n))));
    PaintWatch watch(page->table()->table()->viewport(), [page] { return !page->isTableLoading(); });
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    watch.clock = &timer;
    page->applyDateRange(DateRange {QDate(2026, 1, 1), QDate(2026, 6, 30)});
    if (!waitFor([&] { return watch.paints > 0; }))
        return 5;
    const double ms = watch.paintedMs;
    if (page->table()->rowCount() != kPageSize || page->totalPages() != pagesOf(n))
        return 4;
    printSizedCase(ms, stalls.stop());
    return 0;
}

int runViewReference(int n)
{
    FakeBackend backend;
    testenv::init();
    backend.on("GET", kList, FakeReply::json(reply(rows(1000, kPageSize), pagesOf(n))));
    QNetworkAccessManager nam;
    PaintedWindow window;
    if (!showWarm(window, window.font()))
        return 6;

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const Json body = readReply(nam,
        backend.baseUrl() + kList
            + QStringLiteral("?school_id=3&page=1&per_page=15&preset=custom&start_date=2026-01-01&end_date=2026-06-30"),
        "test-token");
    std::vector<QStringList> texts;
    for (const Json& row : body["transactions"])
        texts.push_back(cells(row));
    window.painter = [&](QPainter& p) {
        const int widths[] = {250, 360, 300, 230, 230};
        for (int r = 0; r < int(texts.size()); ++r) {
            int x = 0;
            for (int c = 0; c < 5; ++c) {
                p.drawText(QRect(x, 52 + r * 56, widths[c], 56), Qt::AlignVCenter, texts[size_t(r)].value(c));
                x += widths[c];
            }
        }
    };
    return paintAndReport(window, timer, stalls);
}

int runStatement(int n, const QString& folder)
{
    Ledger ledger(n);
    TransactionLedgerPage* page = ledger.page;
    if (!page)
        return 3;
    page->applyDateRange(DateRange {QDate(2026, 1, 1), QDate(2026, 6, 30)});
    waitFor([page] { return !page->isTableLoading(); });
    // A first statement before the clock starts: its fonts are loaded.
    page->exportButton()->click();
    if (!waitFor([page] { return !page->isExporting(); }))
        return 5;
    QTest::qWait(50);

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    page->exportButton()->click();
    if (!waitFor([page] { return !page->isExporting(); }))
        return 5;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QString path = folder + QStringLiteral("/ledger_audit_extract_01_01_to_06_30_1.pdf");
    if (!QFileInfo::exists(path))
        return 4;
    printSizedCase(ms, stalls.stop(), {QString::number(QFileInfo(path).size())});
    return 0;
}

int runStatementReference(int n, const QString& folder)
{
    FakeBackend backend;
    testenv::init();
    backend.on("GET", kExport, FakeReply::json(reply(rows(0, n), 1)));
    QFont font(documents::textFontFamily());
    font.setPointSizeF(7);
    warmPdf(font);
    QNetworkAccessManager nam;
    QTest::qWait(50);

    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    const Json body = readReply(nam,
        backend.baseUrl() + kExport
            + QStringLiteral("?school_id=3&preset=custom&start_date=2026-01-01&end_date=2026-06-30"),
        "test-token");
    const QString path = folder + QStringLiteral("/reference.pdf");
    const QStringList headings {QStringLiteral("Reference ID"), QStringLiteral("Student / Class"),
        QStringLiteral("Particulars"), QStringLiteral("Date Block"), QStringLiteral("Value Amount")};
    const QList<double> shares {1.2, 2.0, 2.0, 1.3, 1.2};
    const QByteArray bytes = referenceStatement(font, headings, shares, kRowsPerPage, body["transactions"],
        [](const Json& row) { return cells(row); });
    return writeAndReport(path, bytes, timer, stalls);
}

// The cases by name: each with its size, the reference's extra arguments and the export folder.
const SizedCases& cases()
{
    static const SizedCases table {
        {QStringLiteral("view"), [](int n, const QStringList&, const QString&) { return runView(n); }},
        {QStringLiteral("view-ref"), [](int n, const QStringList&, const QString&) { return runViewReference(n); }},
        {QStringLiteral("statement"), [](int n, const QStringList&, const QString& folder) { return runStatement(n, folder); }},
        {QStringLiteral("statement-ref"), [](int n, const QStringList&, const QString& folder) { return runStatementReference(n, folder); }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    SizedPlan plan;
    plan.heading = QStringLiteral("Fee payment ledger over a date range: its page and its PDF statement");
    plan.unit = QStringLiteral("rows");
    plan.sizes = {1250, 5000, 20000};
    plan.cases = {QStringLiteral("view"), QStringLiteral("statement")};
    return sizedMain(argc, argv, plan, cases());
}
