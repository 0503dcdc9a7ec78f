/*
 * Turns the exported student records into one RegisterReport and lets the documents functions
 * render it as CSV, XLSX or PDF bytes. All three formats go through report(), so a change to its
 * rows reaches each of them; the PDF has its own heading texts, which must stay in step with the
 * row's four cells.
 */
#include "modules/admin/pages/students/StudentExportService.h"

#include "core/documents/RegisterReport.h"
#include "modules/admin/pages/students/StudentRecord.h"

namespace brackenloft {

// Row number, name, class, status of each record; anything but a list has none.
RegisterReport StudentExportService::report(const Json& records)
{
    RegisterReport r{.title = QStringLiteral("Students Report"),
                     .sheet = QStringLiteral("Students"),
                     .headings = {QStringLiteral("S/N"), QStringLiteral("Student Name"), QStringLiteral("Class"),
                                  QStringLiteral("Status")},
                     .pdfHeadings = {QStringLiteral("S/N"), QStringLiteral("Student"), QStringLiteral("Class"),
                                     QStringLiteral("Status")}};
    if (!records.is_array())
        return r;
    r.rows.reserve(qsizetype(records.size()));
    // The number comes from the rows already added: size 0 gives 1 for the first record, size 1
    // gives 2.
    for (const Json& record : records)
        r.rows.append({CsvCell::number(r.rows.size() + 1), CsvCell::text(studentrecord::fullName(record)),
                       CsvCell::text(studentrecord::text(record, "class_name")),
                       CsvCell::text(studentrecord::statusWord(record))});
    return r;
}

QByteArray StudentExportService::csvBytes(const Json& records)
{
    return documents::registerCsv(report(records));
}

QByteArray StudentExportService::excelBytes(const Json& records)
{
    return documents::registerXlsx(report(records));
}

QByteArray StudentExportService::pdfBytes(const Json& records)
{
    return documents::registerPdf(report(records));
}

} // namespace brackenloft
