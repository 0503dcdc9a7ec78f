/*
 * Turns the staff records into one table and hands it to the document writers for PDF, workbook
 * and CSV bytes. The three byte methods build their table through report(), so a change to a
 * column or row there reaches every format alike.
 */
#include "modules/admin/pages/staff/StaffExportService.h"

#include "core/documents/RegisterReport.h"
#include "modules/admin/pages/staff/StaffRecord.h"

namespace brackenloft {

RegisterReport StaffExportService::report(const Json& records)
{
    const QStringList headings{QStringLiteral("S/N"), QStringLiteral("Staff"), QStringLiteral("Phone"),
                               QStringLiteral("Role"), QStringLiteral("Status")};
    RegisterReport report{.title = QStringLiteral("Staff List"),
                          .sheet = QStringLiteral("Staff List"),
                          .headings = headings,
                          .pdfHeadings = headings,
                          .leadingBlankSheet = false};
    // Anything but a list gives a report with headings and no rows rather than a failure.
    if (!records.is_array())
        return report;
    // The number is taken before the row is appended: with 0 rows so far the first record gets 1,
    // the next 2. Cells must stay in the order of the headings.
    for (const Json& record : records)
        report.rows.append({CsvCell::number(report.rows.size() + 1), CsvCell::text(staffrecord::fullName(record)),
                            CsvCell::text(staffrecord::text(record, "phone")),
                            CsvCell::text(staffrecord::text(record, "role")),
                            CsvCell::text(staffrecord::statusWord(record))});
    return report;
}

QByteArray StaffExportService::pdfBytes(const Json& records)
{
    return documents::registerPdf(report(records));
}

QByteArray StaffExportService::excelBytes(const Json& records)
{
    return documents::registerXlsx(report(records));
}

QByteArray StaffExportService::csvBytes(const Json& records)
{
    return documents::registerCsv(report(records));
}

} // namespace brackenloft
