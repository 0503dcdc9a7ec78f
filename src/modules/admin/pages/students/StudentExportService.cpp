#include "modules/admin/pages/students/StudentExportService.h"

#include "core/documents/CsvWriter.h"
#include "core/documents/DocumentFile.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/XlsxWorkbook.h"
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

} // namespace

QByteArray StudentExportService::csvBytes(const Json& records)
{
    CsvWriter csv;
    csv.addTextRow({QStringLiteral("S/N"), QStringLiteral("Student Name"), QStringLiteral("Class"), QStringLiteral("Status")});
    qsizetype i = 0;
    for (const Json& record : listOf(records)) {
        const QStringList texts = rowTexts(i++, record);
        csv.addRow({CsvCell::number(texts[0]), CsvCell::text(texts[1]), CsvCell::text(texts[2]), CsvCell::text(texts[3])});
    }
    return csv.bytes();
}

QByteArray StudentExportService::excelBytes(const Json& records)
{
    XlsxWorkbook book;
    book.addSheet(QStringLiteral("Sheet1")); // the workbook's first sheet stays empty
    const int sheet = book.addSheet(QStringLiteral("Students"));
    book.writeTextRow(sheet, 0, {QStringLiteral("S/N"), QStringLiteral("Student Name"), QStringLiteral("Class"), QStringLiteral("Status")});
    int row = 0;
    for (const Json& record : listOf(records)) {
        book.writeTextRow(sheet, row + 1, rowTexts(row, record));
        ++row;
    }
    return book.save();
}

QByteArray StudentExportService::pdfBytes(const Json& records)
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(listOf(records).size()));
    for (const Json& record : listOf(records))
        rows.append(rowTexts(rows.size(), record));
    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), kTitle);
    doc.flowText(kTitle, {.size = 20, .bold = true});
    doc.flowGap(20);
    doc.flowTable({.headings = {QStringLiteral("S/N"), QStringLiteral("Student"), QStringLiteral("Class"), QStringLiteral("Status")}},
                  rows);
    return doc.finish();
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
