#include "core/documents/RegisterReport.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/XlsxWorkbook.h"

namespace brackenloft::documents {

namespace {

QStringList textsOf(const QList<CsvCell>& cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const CsvCell& c : cells)
        out.append(c.value);
    return out;
}

} // namespace

QByteArray registerCsv(const RegisterReport& report)
{
    CsvWriter csv;
    csv.addTextRow(report.headings);
    for (const QList<CsvCell>& row : report.rows)
        csv.addRow(row);
    return csv.bytes();
}

QByteArray registerXlsx(const RegisterReport& report)
{
    XlsxWorkbook book;
    if (report.leadingBlankSheet)
        book.addSheet(QStringLiteral("Sheet1"));
    const int sheet = book.addSheet(report.sheet);
    book.writeTextRow(sheet, 0, report.headings);
    int row = 0;
    for (const QList<CsvCell>& cells : report.rows)
        book.writeTextRow(sheet, ++row, textsOf(cells));
    return book.save();
}

QByteArray registerPdf(const RegisterReport& report)
{
    QList<QStringList> rows;
    rows.reserve(report.rows.size());
    for (const QList<CsvCell>& cells : report.rows) {
        QStringList texts = textsOf(cells);
        if (report.pdfRowNumbers)
            texts.prepend(QString::number(rows.size() + 1));
        rows.append(std::move(texts));
    }
    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), report.title);
    doc.flowText(report.title, {.size = 20, .bold = true});
    doc.flowGap(20);
    doc.flowTable({.headings = report.pdfHeadings}, rows);
    return doc.finish();
}

QString writeRegisterFile(const QString& name, const QByteArray& bytes)
{
    return writeDocument(exportFolder(), name, FileNameForm::Register, bytes);
}

} // namespace brackenloft::documents
