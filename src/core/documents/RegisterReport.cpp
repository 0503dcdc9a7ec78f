/*
 * Turns one report into CSV, XLSX or PDF bytes and puts them in the export folder. The CSV writer
 * gets the cells as they are, while the workbook and the PDF take just each cell's text through
 * textsOf. writeRegister picks the format: the PDF is built from registerPdfSteps and written in
 * turns, the other two are built in one go and passed to writeRegisterFile.
 */
#include "core/documents/RegisterReport.h"

#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentSteps.h"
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
    // The index is 1 after a leading blank sheet and 0 without one, so the writes below use the
    // returned value.
    const int sheet = book.addSheet(report.sheet);
    book.writeTextRow(sheet, 0, report.headings);
    int row = 0;
    // The row is raised before each write: the first record lands on row 1, under the headings on
    // row 0.
    for (const QList<CsvCell>& cells : report.rows)
        book.writeTextRow(sheet, ++row, textsOf(cells));
    return book.save();
}

std::unique_ptr<SteppedDocument> registerPdfSteps(const RegisterReport& report)
{
    QList<QStringList> rows;
    rows.reserve(report.rows.size());
    for (const QList<CsvCell>& cells : report.rows) {
        QStringList texts = textsOf(cells);
        // The number is taken before the append, so the first record gets 1.
        if (report.pdfRowNumbers)
            texts.prepend(QString::number(rows.size() + 1));
        rows.append(std::move(texts));
    }
    // The drawing callback keeps its own copy, since the steps can run after the caller's report
    // is gone.
    const QString title = report.title;
    return flowedTableSteps(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), title,
                            [title](PdfDocument& doc) {
                                doc.flowText(title, {.size = 20, .bold = true});
                                doc.flowGap(20);
                            },
                            {.headings = report.pdfHeadings}, std::move(rows));
}

QByteArray registerPdf(const RegisterReport& report)
{
    return buildNow(*registerPdfSteps(report));
}

// The parameters are taken by value so that the coroutine's frame holds them while it is
// suspended.
QCoro::Task<QString> writeRegister(RegisterReport report, RegisterFormat format, QString stem)
{
    switch (format) {
    case RegisterFormat::Pdf: {
        QCoro::Task<QString> writing
            = writeExportInTurns(registerPdfSteps(report), stem + QStringLiteral(".pdf"), FileNameForm::Register);
        co_return co_await std::move(writing);
    }
    case RegisterFormat::Xlsx:
        co_return writeRegisterFile(stem + QStringLiteral(".xlsx"), registerXlsx(report));
    case RegisterFormat::Csv:
        break;
    }
    co_return writeRegisterFile(stem + QStringLiteral(".csv"), registerCsv(report));
}

QString writeRegisterFile(const QString& name, const QByteArray& bytes)
{
    return writeDocument(exportFolder(), name, FileNameForm::Register, bytes);
}

} // namespace brackenloft::documents
