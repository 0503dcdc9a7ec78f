/*
 * Turns payroll records into a five-column sheet of serial number, recipient, bank, account number
 * and net amount, together with a total that the caller supplies. The CSV and XLSX builders return
 * finished bytes, which are then written to the documents folder under a fixed name. The PDF is
 * described as steps instead, run at once for its bytes or over turns of the event loop for its
 * file. Amounts pass through the same formatter in all three forms, so a figure reads alike in
 * each.
 */
#include "modules/admin/pages/payroll/exports/BankDisbursalExportService.h"

#include "core/documents/CsvWriter.h"
#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentSteps.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/XlsxWorkbook.h"
#include "core/format/Money.h"

namespace brackenloft {

namespace {

// The cells in csvBytes and xlsxBytes follow this order, so a column moved here must move there
// too. pdfSteps has its own headings.
const QStringList kHeadings {QStringLiteral("S/N"), QStringLiteral("Recipient Name"), QStringLiteral("Bank Name"),
    QStringLiteral("Account Number"), QStringLiteral("Net Amount")};

QString textOf(const Json& record, const char* key)
{
    // A field that yields no text becomes an empty cell and does not stop the export.
    return json::optionalText(record, key).value_or(QString());
}

// first_name, a blank and last_name.
QString recipient(const Json& record)
{
    // The blank stays when a name is missing: "Ada" without a last name gives "Ada ".
    return textOf(record, "first_name") + QLatin1Char(' ') + textOf(record, "last_name");
}

// Takes finished bytes, so an exception while a sheet is being built comes before the file is
// touched.
QString write(const QString& name, const QByteArray& bytes)
{
    return documents::writeDocument(documents::documentsFolder(), name, FileNameForm::Fixed, bytes);
}

} // namespace

QString BankDisbursalExportService::currencyFormat(double amount)
{
    // Static, so the pattern is parsed on the first call and reused for later amounts; 1234.5
    // becomes "1,234.50".
    static const MoneyFormat format = MoneyFormat::fromPattern(u"#,##0.00");
    return formatMoney(amount, format);
}

QByteArray BankDisbursalExportService::csvBytes(const QList<Json>& records, double total)
{
    CsvWriter csv;
    csv.addTextRow(kHeadings);
    qint64 serial = 0;
    // The apostrophe before the account number keeps a spreadsheet from reading the digits as a
    // number, which would turn 0123456789 into 123456789.
    for (const Json& r : records)
        csv.addRow({CsvCell::number(++serial), CsvCell::text(recipient(r)), CsvCell::text(textOf(r, "bank_name")),
            CsvCell::text(QStringLiteral("'") + textOf(r, "account_number")),
            CsvCell::number(currencyFormat(amountOf(r, "net_salary")))});
    csv.addRow({CsvCell::text(QString()), CsvCell::text(QStringLiteral("TOTAL OUTFLOW")), CsvCell::text(QString()),
        CsvCell::text(QString()), CsvCell::number(currencyFormat(total))});
    return csv.bytes();
}

QByteArray BankDisbursalExportService::xlsxBytes(const QList<Json>& records, double total)
{
    XlsxWorkbook book;
    const int sheet = book.addSheet(QStringLiteral("Bank Disbursal Schedule"));
    book.writeTextRow(sheet, 0, kHeadings);
    int row = 1;
    for (const Json& r : records) {
        // Row 0 holds the headings, so the row index doubles as the serial number: the first
        // record is on row 1 with serial 1.
        book.writeNumber(sheet, row, 0, row);
        book.writeText(sheet, row, 1, recipient(r));
        book.writeText(sheet, row, 2, textOf(r, "bank_name"));
        book.writeText(sheet, row, 3, textOf(r, "account_number"));
        // Written as text, already grouped and rounded, unlike the serial number, which is a
        // numeric cell.
        book.writeText(sheet, row, 4, currencyFormat(amountOf(r, "net_salary")));
        ++row;
    }
    // The loop leaves row just past the last record: with 3 records the total goes to row 4, with
    // none to row 1.
    book.writeTextRow(
        sheet, row, {QString(), QStringLiteral("TOTAL OUTFLOW"), QString(), QString(), currencyFormat(total)});
    return book.save();
}

std::unique_ptr<SteppedDocument> BankDisbursalExportService::pdfSteps(const QList<Json>& records, double total)
{
    PdfTable table;
    table.headings = {QStringLiteral("S/N"), QStringLiteral("Recipient Name"), QStringLiteral("Bank Name"),
        QStringLiteral("Account Number"), QStringLiteral("Net Outflow Amount")};
    table.headingStyle = {.size = 10, .bold = true};
    table.bodyStyle = {.size = 10};
    QList<QStringList> rows;
    rows.reserve(records.size());
    int serial = 0;
    for (const Json& r : records)
        rows << QStringList {QString::number(++serial), recipient(r), textOf(r, "bank_name"),
            textOf(r, "account_number"), currencyFormat(amountOf(r, "net_salary"))};
    const QString totalLine = QStringLiteral("Total Estimated Net Capital Volume: ₦ ") + currencyFormat(total);
    // The heading callback holds its own copy of the total line, since the steps run after this
    // function has returned and its locals are gone.
    return flowedTableSteps(PdfPageSetup::a4(QPageLayout::Portrait, 56.69), QStringLiteral("Bank Disbursal Schedule"),
        [totalLine](PdfDocument& doc) {
            doc.flowText(QStringLiteral("BANK DISBURSAL SCHEDULE MATRIX"), {.size = 14, .bold = true});
            doc.flowGap(6);
            doc.flowText(totalLine, {.size = 11});
            doc.flowGap(12);
        },
        std::move(table), std::move(rows));
}

QByteArray BankDisbursalExportService::pdfBytes(const QList<Json>& records, double total)
{
    // The temporary document lives until the end of this statement, long enough for buildNow to
    // run its steps to the end.
    return buildNow(*pdfSteps(records, total));
}

QString BankDisbursalExportService::exportToCsv(const QList<Json>& records, const QString& baseName, double total)
{
    return write(baseName + QStringLiteral(".csv"), csvBytes(records, total));
}

QString BankDisbursalExportService::exportToExcel(const QList<Json>& records, const QString& baseName, double total)
{
    return write(baseName + QStringLiteral(".xlsx"), xlsxBytes(records, total));
}

// No coroutine itself: pdfSteps copies the records' texts into table rows before the task is
// returned, so the caller's list need not outlive the call.
QCoro::Task<QString> BankDisbursalExportService::exportToPdf(const QList<Json>& records, const QString& baseName,
                                                             double total)
{
    // Built over turns of the event loop: a payroll of hundreds is long to lay out.
    return documents::writeInTurns(pdfSteps(records, total), &documents::documentsFolder,
                                   baseName + QStringLiteral(".pdf"), FileNameForm::Fixed);
}

} // namespace brackenloft
