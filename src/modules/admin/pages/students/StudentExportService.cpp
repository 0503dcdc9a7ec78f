#include "modules/admin/pages/students/StudentExportService.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/RegisterListing.h"
#include "modules/admin/pages/students/StudentRecord.h"

namespace brackenloft {

namespace {

const QString kTitle = QStringLiteral("Students Report");

// The records of the reply; anything but a list has none.
const Json& listOf(const Json& records)
{
    static const Json empty = Json::array();
    return records.is_array() ? records : empty;
}

// Row number, name, class, status of one record.
QStringList rowTexts(qsizetype index, const Json& record)
{
    return {QString::number(index + 1), studentrecord::fullName(record), studentrecord::text(record, "class_name"),
            studentrecord::statusWord(record)};
}

QString write(const QString& name, const QByteArray& bytes)
{
    return documents::writeDocument(documents::exportFolder(), name, FileNameForm::Register, bytes);
}

// The register as the three files hold it.
RegisterListing listingOf(const Json& records)
{
    RegisterListing listing{.title = kTitle,
                            .headings = {QStringLiteral("S/N"), QStringLiteral("Student Name"), QStringLiteral("Class"),
                                         QStringLiteral("Status")},
                            .pdfHeadings = {QStringLiteral("S/N"), QStringLiteral("Student"), QStringLiteral("Class"),
                                            QStringLiteral("Status")},
                            .sheetName = QStringLiteral("Students"),
                            .leadingBlankSheet = true};
    for (const Json& record : listOf(records))
        listing.rows.append(rowTexts(listing.rows.size(), record));
    return listing;
}

} // namespace

QByteArray StudentExportService::csvBytes(const Json& records)
{
    return documents::listingCsv(listingOf(records));
}

QByteArray StudentExportService::excelBytes(const Json& records)
{
    return documents::listingXlsx(listingOf(records));
}

QByteArray StudentExportService::pdfBytes(const Json& records)
{
    return documents::listingPdf(listingOf(records));
}

QString StudentExportService::exportCsv(const Json& records)
{
    return write(QStringLiteral("students_report.csv"), csvBytes(records));
}

QString StudentExportService::exportExcel(const Json& records)
{
    return write(QStringLiteral("students_report.xlsx"), excelBytes(records));
}

QString StudentExportService::exportPdf(const Json& records)
{
    return write(QStringLiteral("students_report.pdf"), pdfBytes(records));
}

} // namespace brackenloft
