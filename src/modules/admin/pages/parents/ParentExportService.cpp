/*
 * Turns parent records into one register report and passes it to the CSV, Excel or PDF writer. All
 * three formats start from the same report function, so a change to its rows reaches each of them.
 */
#include "modules/admin/pages/parents/ParentExportService.h"

#include "core/documents/RegisterReport.h"
#include "core/records/RegisterReplies.h"
#include "modules/admin/pages/parents/ParentRecord.h"

namespace brackenloft {

RegisterReport ParentExportService::report(const Json& records)
{
    using parentrecord::text;
    // The cells appended below must follow the order of headings, five in all. pdfHeadings has a
    // sixth, "S/N", in front; pdfRowNumbers goes with it, as the rows carry no number of their
    // own.
    RegisterReport r{.title = QStringLiteral("Parents Report"),
                     .sheet = QStringLiteral("Parents"),
                     .headings = {QStringLiteral("Parent Name"), QStringLiteral("Email"), QStringLiteral("Phone"),
                                  QStringLiteral("Children"), QStringLiteral("Status")},
                     .pdfHeadings = {QStringLiteral("S/N"), QStringLiteral("Parent"), QStringLiteral("Email"),
                                     QStringLiteral("Phone"), QStringLiteral("Children"), QStringLiteral("Status")},
                     .pdfRowNumbers = true};
    // Anything but an array still gives a report, with its title and headings but no rows.
    if (!records.is_array())
        return r;
    r.rows.reserve(qsizetype(records.size()));
    for (const Json& record : records) {
        // A missing count is exported as "0", the same fallback as in the view dialog.
        const QString children = json::optionalText(record, "children_count").value_or(QStringLiteral("0"));
        r.rows.append({CsvCell::text(text(record, "first_name") + QLatin1Char(' ') + text(record, "last_name")),
                       CsvCell::text(text(record, "email")), CsvCell::text(text(record, "phone")),
                       CsvCell::text(children),
                       CsvCell::text(registers::statusWord(record))});
    }
    return r;
}

QByteArray ParentExportService::csvBytes(const Json& records)
{
    return documents::registerCsv(report(records));
}

QByteArray ParentExportService::excelBytes(const Json& records)
{
    return documents::registerXlsx(report(records));
}

QByteArray ParentExportService::pdfBytes(const Json& records)
{
    return documents::registerPdf(report(records));
}

} // namespace brackenloft
