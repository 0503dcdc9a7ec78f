/*
 * Lays payroll records out as a PDF table under a title and a reference line, then saves it in the
 * documents folder. The reference serves both as the printed line and as part of the file name, so
 * two exports with the same reference share one file.
 */
#include "modules/admin/pages/payroll/exports/PayrollHistoryExportService.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/PdfDocument.h"

namespace brackenloft {

namespace {

QString payrollHistoryTextOf(const Json& record, const char* key)
{
    return json::optionalText(record, key).value_or(QString());
}

} // namespace

QByteArray PayrollHistoryExportService::pdfBytes(const QList<Json>& rows, const QString& reference)
{
    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32), QStringLiteral("Payroll History"));
    doc.flowText(QStringLiteral("HISTORICAL PAYROLL AUDIT REGISTER"), {.size = 16, .bold = true});
    doc.flowText(QStringLiteral("Scope Domain Reference: ") + reference, {.size = 12});
    doc.flowGap(16);
    PdfTable table;
    table.headings = {QStringLiteral("S/N"), QStringLiteral("Staff ID"), QStringLiteral("Name"),
        QStringLiteral("Period"), QStringLiteral("Net Pay")};
    table.headingStyle = {.size = 10, .bold = true};
    table.bodyStyle = {.size = 10};
    QList<QStringList> cells;
    int serial = 0;
    // Values are joined as received, without number formatting: month "3" and year "2024" give
    // "3/2024", and a net_salary of "1500" gives "N 1500". A missing field leaves its part empty,
    // while the separators stay.
    for (const Json& r : rows)
        cells << QStringList {QString::number(++serial), payrollHistoryTextOf(r, "staff_id"),
            payrollHistoryTextOf(r, "first_name") + QLatin1Char(' ') + payrollHistoryTextOf(r, "last_name"),
            payrollHistoryTextOf(r, "month") + QLatin1Char('/') + payrollHistoryTextOf(r, "year"), QStringLiteral("N ") + payrollHistoryTextOf(r, "net_salary")};
    doc.flowTable(table, cells);
    return doc.finish();
}

QString PayrollHistoryExportService::exportHistoryPdf(const QList<Json>& rows, const QString& reference)
{
    // The PDF is built in full as an argument, before writeDocument starts, so a failure in the
    // layout leaves an earlier file alone.
    return documents::writeDocument(documents::documentsFolder(),
        QStringLiteral("Payroll_History_") + reference + QStringLiteral(".pdf"), FileNameForm::Fixed,
        pdfBytes(rows, reference));
}

} // namespace brackenloft
