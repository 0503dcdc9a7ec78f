#include "core/documents/PagedDocument.h"

namespace brackenloft {

namespace {

// One layout of the whole document; pages is the count to print in the footers (0 while
// counting). Gives the document, finished or not, for its page count and bytes.
std::unique_ptr<PdfDocument> layOut(const PdfPageSetup& setup, const QString& title, const PagedParts& parts, int pages)
{
    auto doc = std::make_unique<PdfDocument>(setup, title);
    const std::optional<PageNumberFooter>& numbers = parts.pageNumbers;
    if (numbers)
        doc->reserveFoot(numbers->gap + doc->textHeight(pageOfText(1, 1), numbers->style, setup.pageSize().width()));
    doc->setPageHook([&parts, pages](PdfDocument& d) {
        const double cursor = d.cursor();
        const int count = std::max(pages, d.pageNumber());
        if (parts.pageNumbers)
            d.drawText(d.footRect(), pageOfText(d.pageNumber(), count), parts.pageNumbers->style,
                       Qt::AlignRight | Qt::AlignBottom);
        d.setCursor(cursor);
        if (parts.header)
            parts.header(d);
    });
    if (parts.body)
        parts.body(*doc);
    return doc;
}

} // namespace

QByteArray buildPagedDocument(const PdfPageSetup& setup, const QString& title, const PagedParts& parts)
{
    int pages = 0;
    {
        auto counting = layOut(setup, title, parts, 0);
        pages = counting->pageNumber();
        counting->finish();
    }
    auto doc = layOut(setup, title, parts, pages);
    if (doc->pageNumber() != pages)
        throw DocumentError(QStringLiteral("The document's pages changed between its two layouts"));
    return doc->finish();
}

} // namespace brackenloft
