// Every PDF statement and report laid out a number of rows a page writes all of its rows,
// however long their cells: a page ends early when its next row does not fit, every row
// stands whole on one page inside the margins, "Page i of n" counts the pages written, and
// the last page's counts and sums are those of all rows.
#include "core/documents/LedgerPdfLayout.h"
#include "modules/admin/pages/expenses/exports/ExpenseLedgerExportService.h"
#include "modules/admin/pages/payment/exports/ClassFeeTrackerExportService.h"
#include "modules/admin/pages/payment/exports/TransactionLedgerExportService.h"
#include "modules/admin/pages/reports/exports/BroadsheetExportService.h"
#include "modules/admin/pages/reports/exports/EarlyYearsReportCardExportService.h"
#include "modules/admin/pages/reports/exports/SessionSheetExportService.h"
#include "modules/admin/pages/reports/exports/SingleReportCardExportService.h"
#include "support/PdfReader.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QTest>

#include <functional>

namespace tst_reportpdfrows {

using namespace brackenloft;

namespace {

const QDateTime kNow(QDate(2026, 3, 4), QTime(9, 5));

// Row i's first and last words: "Start007" ... "End007".
QString startOf(int i)
{
    return QStringLiteral("Start%1").arg(i, 3, 10, QLatin1Char('0'));
}
QString endOf(int i)
{
    return QStringLiteral("End%1").arg(i, 3, 10, QLatin1Char('0'));
}

// A cell of about `length` characters that wraps in any of the tables' columns, opening
// with row i's first word and closing with its last.
QString longCell(int i, int length)
{
    QString text = startOf(i);
    while (text.size() < length - 8)
        text += QStringLiteral(" words");
    return text + QLatin1Char(' ') + endOf(i);
}

// A written document and what it must hold.
struct Written {
    QByteArray bytes;
    int rows = 0;        // table rows, each marked by its first and last word
    int rowsPerPage = 0; // at most
    double margin = 0;
    QString continuation;  // before " (Page i of n)" on pages 2 to n
    QStringList closing;   // on the last page only
    int cutRow = -1;       // a row taller than a page: only its first word is sure to be written
    bool lastWords = true; // the rows end with their last words (else they are the first alone)
};

using Writer = std::function<Written()>;

Written transactions(int rows, int length)
{
    QList<Json> list;
    double sum = 0;
    for (int i = 1; i <= rows; ++i) {
        list.append(Json{{"transaction_reference", QStringLiteral("REF%1").arg(i).toStdString()},
                     {"student_name", longCell(i, length).toStdString()},
                     {"class_name", "Basic Seven"},
                     {"fee_type", "Tuition"},
                     {"term", "First Term"},
                     {"payment_date", "2025-03-04 10:00:00"},
                     {"amount", 100 * i}});
        sum += 100 * i;
    }
    const LedgerStatement s = TransactionLedgerExportService::statement(list, QStringLiteral("all"), 1, 2);
    return {.bytes = buildLedgerStatement(s, kNow), .rows = rows, .rowsPerPage = 35, .margin = 32,
            .continuation = QStringLiteral("LEDGER AUDIT CONTINUATION"),
            .closing = {QStringLiteral("Total Record Volume Items: %1").arg(rows),
                        QStringLiteral("EXPORT TOTAL SUM: ") + ledgerMoney(sum)}};
}

Written expenses(int rows, int length, int cutRow = -1)
{
    QList<Json> list;
    double sum = 0;
    for (int i = 1; i <= rows; ++i) {
        list.append(Json{{"item_name", "Diesel"},
                     {"description", longCell(i, i == cutRow ? 9000 : length).toStdString()},
                     {"created_at", "2025-03-04 10:00:00"},
                     {"amount", "250.5"}});
        sum += 250.5;
    }
    const LedgerStatement s = ExpenseLedgerExportService::statement(list, QStringLiteral("year"), 1, 2);
    return {.bytes = buildLedgerStatement(s, kNow), .rows = rows, .rowsPerPage = 35, .margin = 32,
            .continuation = QStringLiteral("EXPENSE AUDIT CONTINUATION"),
            .closing = {QStringLiteral("Total Expense Record Rows: %1").arg(rows),
                        QStringLiteral("TOTAL OUTFLOW EXPORTED SUM: ") + ledgerMoney(sum)},
            .cutRow = cutRow};
}

Written feeTracker(int rows, int length)
{
    QList<Json> list;
    for (int i = 1; i <= rows; ++i)
        list.append(Json{{"full_student_name", longCell(i, length).toStdString()},
                     {"class_name", "JSS 1"},
                     {"total_fee", "5000"},
                     {"amount_paid", "2000"},
                     {"balance_due", "3000"},
                     {"computed_status", "partial"}});
    const LedgerStatement s = ClassFeeTrackerExportService::statement(QStringLiteral("All Classes"), list, 1, 2, 3);
    return {.bytes = buildLedgerStatement(s, kNow), .rows = rows, .rowsPerPage = 25, .margin = 32,
            .continuation = QStringLiteral("FEE COLLECTIONS CONTINUATION"),
            .closing = {QStringLiteral("Total Grouped Student Profiles: %1").arg(rows),
                        QStringLiteral("End of Managed Audit Extract Ledger Summary.")}};
}

// One subject's statements, under its banner.
Written earlyYears(int items, int length)
{
    EarlyYearsReportCardExportService::Card card;
    for (int i = 1; i <= items; ++i)
        card.items.append(Json{{"subject_name", "Numeracy"},
                           {"topic_metric", longCell(i, length).toStdString()},
                           {"learning_area", "Number"},
                           {"milestone_grade", "Meeting"}});
    card.studentInfo = {{"name", "Zor Vod"}, {"reg_num", "EY/24/007"}};
    card.term = QStringLiteral("First Term");
    card.session = QStringLiteral("2025-2026");
    return {.bytes = EarlyYearsReportCardExportService::render(card, std::nullopt, kNow), .rows = items,
            .rowsPerPage = 14, .margin = 36, .continuation = QStringLiteral("EARLY YEARS MILESTONE EXTRACT CONTINUATION"),
            .closing = {QStringLiteral("Total Development Criteria Evaluated: %1").arg(items),
                        QStringLiteral("End of Early Years Portfolio Record Summary Extract Sheet.")}};
}

Written reportCard(int results, int length)
{
    SingleReportCardExportService::Card card;
    for (int i = 1; i <= results; ++i)
        card.results.append(Json{{"subject_name", longCell(i, length).toStdString()}, {"ca", 28}, {"exam", 47}});
    card.student = {{"first_name", "Zor"}, {"last_name", "Vod"}, {"reg_num", "GRA/2024/017"}};
    card.session = QStringLiteral("2025-2026");
    card.term = QStringLiteral("First Term");
    return {.bytes = SingleReportCardExportService::render(card, std::nullopt, kNow), .rows = results,
            .rowsPerPage = 22, .margin = 32, .continuation = QStringLiteral("REPORT CARD CONTINUATION"),
            .closing = {QStringLiteral("Total Subjects Graded: %1").arg(results),
                        QStringLiteral("End of Managed Terminal Performance Record.")}};
}

// Names fit their one line; with many subjects the score cells are too narrow for their
// figures, which wrap.
Written terminalSheet(int records, int subjectCount)
{
    QStringList subjects;
    Json results = Json::array();
    for (int s = 1; s <= subjectCount; ++s) {
        subjects << QStringLiteral("Subject %1").arg(s);
        results.push_back({{"subject_name", subjects.last().toStdString()}, {"ca", 40}, {"exam", 60}});
    }
    QList<Json> list;
    for (int i = 1; i <= records; ++i)
        list.append(Json{{"first_name", startOf(i).toStdString()}, {"last_name", ""}, {"average", 100}, {"results", results}});
    return {.bytes = BroadsheetExportService::render("JSS 1A", "2024-2025", list, subjects, "First Term", kNow),
            .rows = records, .rowsPerPage = 16, .margin = 24,
            .continuation = QStringLiteral("ACADEMIC BROADSHEET CONTINUATION"),
            .closing = {QStringLiteral("Total Tracked Class Profiles: %1  |  Total Monitored Courses: %2")
                            .arg(records)
                            .arg(subjectCount)},
            .lastWords = false};
}

Written sessionSheet(int records, int termCount)
{
    QStringList terms;
    Json entries = Json::object();
    for (int t = 1; t <= termCount; ++t) {
        terms << QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0'));
        entries[terms.last().toStdString()] = {{"total_sum", 412.5}, {"average", 68.75}};
    }
    QList<Json> list;
    for (int i = 1; i <= records; ++i)
        list.append(Json{{"first_name", startOf(i).toStdString()}, {"last_name", ""}, {"average", 70}, {"terms", entries}});
    return {.bytes = SessionSheetExportService::render(terms, "JSS 1A", "2024-2025", list, kNow), .rows = records,
            .rowsPerPage = 18, .margin = 24, .continuation = QStringLiteral("SESSION OVERVIEW CONTINUATION"),
            .closing = {QStringLiteral("Total Academic Matrix Records: %1  |  Dynamic Terms Evaluated: %2")
                            .arg(records)
                            .arg(termCount)},
            .lastWords = false};
}

// The page (from 0) that holds word, in any case, and how many times the file holds it.
int pageOfWord(const testpdf::Pdf& pdf, const QString& word, int* times)
{
    int page = -1;
    *times = 0;
    for (int p = 0; p < pdf.pages.size(); ++p) {
        for (const testpdf::Word& w : pdf.pages[p].words) {
            if (w.text.compare(word, Qt::CaseInsensitive) == 0) {
                ++*times;
                page = p;
            }
        }
    }
    return page;
}

const QList<std::pair<const char*, Writer>>& writers()
{
    static const QList<std::pair<const char*, Writer>> list{
        {"transaction statement", [] { return transactions(35, 140); }},
        {"expense statement", [] { return expenses(35, 200); }},
        {"expense statement, a row taller than a page", [] { return expenses(12, 60, 5); }},
        {"fee tracker statement", [] { return feeTracker(25, 160); }},
        {"early-years card, 250 characters", [] { return earlyYears(13, 250); }},
        {"early-years card, 330 characters", [] { return earlyYears(13, 330); }},
        {"report card", [] { return reportCard(22, 160); }},
        {"terminal broadsheet, many subjects", [] { return terminalSheet(16, 40); }},
        {"session broadsheet, many terms", [] { return sessionSheet(18, 16); }},
    };
    return list;
}

} // namespace

class TestReportPdfRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void everyRowIsWritten_data()
    {
        QTest::addColumn<int>("writer");
        for (int i = 0; i < writers().size(); ++i)
            QTest::newRow(writers()[i].first) << i;
    }
    void everyRowIsWritten()
    {
        QFETCH(int, writer);
        const Written w = writers()[writer].second();
        const testpdf::Pdf pdf = testpdf::read(w.bytes);
        QVERIFY(pdf.loaded);
        const int pages = int(pdf.pages.size());
        // The rows do not fit the fixed count a page: pages end early.
        QVERIFY2(pages > (w.rows + w.rowsPerPage - 1) / w.rowsPerPage, qPrintable(QString::number(pages)));

        QList<int> rowsOnPage(pages, 0);
        int lastPage = 0;
        for (int i = 1; i <= w.rows; ++i) {
            int times = 0;
            const int page = pageOfWord(pdf, startOf(i), &times);
            QVERIFY2(times == 1, qPrintable(startOf(i) + QStringLiteral(" written %1 times").arg(times)));
            QVERIFY2(page >= lastPage, qPrintable(startOf(i)));
            lastPage = page;
            ++rowsOnPage[page];
            if (i == w.cutRow) {
                // It stands on a page of its own.
                QCOMPARE(rowsOnPage[page], 1);
                QCOMPARE(pageOfWord(pdf, startOf(i + 1), &times), page + 1);
                continue;
            }
            if (w.lastWords) {
                QCOMPARE(pageOfWord(pdf, endOf(i), &times), page); // the row whole on its page
                QCOMPARE(times, 1);
            }
        }
        for (int p = 0; p < pages; ++p) {
            QVERIFY2(rowsOnPage[p] <= w.rowsPerPage, qPrintable(QString::number(p + 1)));
            const QString& text = pdf.pages[p].text;
            const bool last = p == pages - 1;
            QVERIFY2(testpdf::hasPhrase(text, QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)), qPrintable(text));
            QCOMPARE(testpdf::hasPhrase(text, w.continuation + QStringLiteral(" (Page %1 of %2)").arg(p + 1).arg(pages)), p > 0);
            for (const QString& closing : w.closing)
                QVERIFY2(testpdf::hasPhrase(text, closing) == last, qPrintable(closing));
            // Nothing stands in the margins (or off the page).
            const QRectF inside = QRectF(QPointF(0, 0), pdf.pages[p].size).adjusted(w.margin - 1, w.margin - 1, 1 - w.margin, 1 - w.margin);
            for (const testpdf::Word& word : pdf.pages[p].words)
                QVERIFY2(inside.contains(word.box), qPrintable(QStringLiteral("page %1: %2 at %3, %4")
                                                                   .arg(p + 1)
                                                                   .arg(word.text)
                                                                   .arg(word.box.left())
                                                                   .arg(word.box.bottom())));
        }
    }
};

} // namespace tst_reportpdfrows

BRACKENLOFT_TEST_MAIN(tst_reportpdfrows, TestReportPdfRows)
#include "tst_reportpdfrows.moc"
