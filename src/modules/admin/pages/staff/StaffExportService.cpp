#include "modules/admin/pages/staff/StaffExportService.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/RegisterListing.h"
#include "modules/admin/pages/staff/StaffRecord.h"

namespace brackenloft {

namespace {

RegisterListing listingOf(const Json& records)
{
    RegisterListing listing{.title = QStringLiteral("Staff List"),
                            .headings = {QStringLiteral("S/N"), QStringLiteral("Staff"), QStringLiteral("Phone"),
                                         QStringLiteral("Role"), QStringLiteral("Status")},
                            .sheetName = QStringLiteral("Staff List")};
    if (!records.is_array())
        return listing;
    for (const Json& record : records)
        listing.rows.append({QString::number(listing.rows.size() + 1), staffrecord::fullName(record),
                             staffrecord::text(record, "phone"), staffrecord::text(record, "role"),
                             staffrecord::statusWord(record)});
    return listing;
}

QString write(const QString& name, const QByteArray& bytes)
{
    return documents::writeDocument(documents::exportFolder(), name, FileNameForm::Register, bytes);
}

} // namespace

QByteArray StaffExportService::pdfBytes(const Json& records)
{
    return documents::listingPdf(listingOf(records));
}

QByteArray StaffExportService::excelBytes(const Json& records)
{
    return documents::listingXlsx(listingOf(records));
}

QByteArray StaffExportService::csvBytes(const Json& records)
{
    return documents::listingCsv(listingOf(records));
}

QString StaffExportService::exportPdf(const Json& records)
{
    return write(QStringLiteral("staff_report.pdf"), pdfBytes(records));
}

QString StaffExportService::exportExcel(const Json& records)
{
    return write(QStringLiteral("staff_report.xlsx"), excelBytes(records));
}

QString StaffExportService::exportCsv(const Json& records)
{
    return write(QStringLiteral("staff_report.csv"), csvBytes(records));
}

} // namespace brackenloft
