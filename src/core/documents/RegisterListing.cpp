/*
 * Writes one listing in three formats, each function building its document in memory and returning
 * the finished bytes. The functions share no state and only read the listing. Row texts go out in
 * the order given, without a check that their number matches the headings.
 */
#include "core/documents/RegisterListing.h"

#include "core/documents/CsvWriter.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/XlsxWorkbook.h"

namespace brackenloft::documents {

namespace {
constexpr double kMargin = 56.69; // 2 cm in points
} // namespace

QByteArray listingCsv(const RegisterListing& listing)
{
    CsvWriter csv;
    csv.addTextRow(listing.headings);
    for (const QStringList& row : listing.rows) {
        QList<CsvCell> cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(i == 0 ? CsvCell::number(row[i]) : CsvCell::text(row[i]));
        csv.addRow(cells);
    }
    return csv.bytes();
}

QByteArray listingXlsx(const RegisterListing& listing)
{
    XlsxWorkbook book;
    if (listing.leadingBlankSheet)
        book.addSheet(QStringLiteral("Sheet1"));
    // The returned index is used for the writes below, because a leading blank sheet moves this
    // one along.
    const int sheet = book.addSheet(listing.sheetName);
    book.writeTextRow(sheet, 0, listing.headings);
    // Row 0 holds the headings, so records start at 1.
    int r = 1;
    for (const QStringList& row : listing.rows)
        book.writeTextRow(sheet, r++, row);
    return book.save();
}

QByteArray listingPdf(const RegisterListing& listing)
{
    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, kMargin), listing.title);
    doc.flowText(listing.title, {.size = 20, .bold = true});
    doc.flowGap(20);
    doc.flowTable({.headings = listing.pdfHeadings.isEmpty() ? listing.headings : listing.pdfHeadings}, listing.rows);
    return doc.finish();
}

} // namespace brackenloft::documents
