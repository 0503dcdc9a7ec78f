#pragma once
// A document whose body flows over as many pages as it needs, with a header at the top and
// "Page n of m" in a band at the foot of every page. The footer knows the page count, so the
// document is laid out twice: once to count the pages, once to draw them.
//
//   PagedParts parts;
//   parts.header = [&](PdfDocument& doc) { doc.placeText("REPORT", {.size = 16, .bold = true}); };
//   parts.pageNumbers = PageNumberFooter{.style = {.size = 7, .color = Qt::gray}, .gap = 20};
//   parts.body = [&](PdfDocument& doc) { doc.flowTable(table, rows); };
//   const QByteArray bytes = buildPagedDocument(setup.withMargins(32), "Report", parts);
#include "core/documents/PdfDocument.h"

#include <functional>
#include <optional>

namespace brackenloft {

// "Page n of m" aligned right at the foot of every page, gap below the body.
struct PageNumberFooter {
    PdfTextStyle style = {};
    double gap = 0;
};

struct PagedParts {
    // Draws at the cursor at the top of each page and moves the cursor below itself.
    std::function<void(PdfDocument&)> header;
    // The page numbers in doc.footRect(), a band at the content's foot one line of them
    // high; none: no footer.
    std::optional<PageNumberFooter> pageNumbers;
    // The content, flowing on (it starts new pages through the flow operations).
    std::function<void(PdfDocument&)> body;
};

// Builds the document and gives its bytes. Throws DocumentError (or what a part throws).
QByteArray buildPagedDocument(const PdfPageSetup& setup, const QString& title, const PagedParts& parts);

} // namespace brackenloft
