#include "modules/admin/pages/staff/StaffExportService.h"

#include "core/documents/RegisterReport.h"
#include "modules/admin/pages/staff/StaffRecord.h"

namespace brackenloft {

namespace {

RegisterReport reportOf(const Json& records)
{
    const QStringList headings{QStringLiteral("S/N"), QStringLiteral("Staff"), QStringLiteral("Phone"),
                               QStringLiteral("Role"), QStringLiteral("Status")};
    RegisterReport report{.title = QStringLiteral("Staff List"),
                          .sheet = QStringLiteral("Staff List"),
                          .headings = headings,
                          .pdfHeadings = headings,
                          .leadingBlankSheet = false};
    if (!records.is_array())
        return report;
    for (const Json& record : records)
        report.rows.append({CsvCell::number(report.rows.size() + 1), CsvCell::text(staffrecord::fullName(record)),
                            CsvCell::text(staffrecord::text(record, "phone")),
                            CsvCell::text(staffrecord::text(record, "role")),
                            CsvCell::text(staffrecord::statusWord(record))});
    return report;
}

} // namespace

QByteArray StaffExportService::pdfBytes(const Json& records)
{
    return documents::registerPdf(reportOf(records));
}

QByteArray StaffExportService::excelBytes(const Json& records)
{
    return documents::registerXlsx(reportOf(records));
}

QByteArray StaffExportService::csvBytes(const Json& records)
{
    return documents::registerCsv(reportOf(records));
}

QCoro::Task<QString> StaffExportService::exportPdf(Json records)
{
    // Built over turns of the event loop: a register of thousands is long to lay out.
    return documents::writeRegisterPdf(QStringLiteral("staff_report.pdf"), reportOf(records));
}

QCoro::Task<QString> StaffExportService::exportExcel(Json records)
{
    co_return documents::writeRegisterFile(QStringLiteral("staff_report.xlsx"), excelBytes(records));
}

QCoro::Task<QString> StaffExportService::exportCsv(Json records)
{
    co_return documents::writeRegisterFile(QStringLiteral("staff_report.csv"), csvBytes(records));
}

} // namespace brackenloft
