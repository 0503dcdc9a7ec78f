#pragma once
// The frame of the statements and report documents that hold a fixed number of rows per
// page: n rows are cut into pages of rowsPerPage (the last holds what remains; no rows give
// one page). Each page is drawn top to bottom at the document's cursor: the head (page 1's
// own, or the continuation head of pages 2 onward), the page's rows, then the foot (the
// page foot of every page but the last, the last page's foot on the last one, so a one-page
// document has only the last foot). decorate, when given, draws last on every page.
//
//   ReportFrame frame;
//   frame.rowsPerPage = 35;
//   frame.firstHead = [&](PdfDocument& doc, const ReportPage&) { doc.placeText("LEDGER", {.size = 16, .bold = true}); };
//   frame.continuationHead = [&](PdfDocument& doc, const ReportPage& p) {
//       doc.placeText("LEDGER CONTINUATION (" + pageOfText(p.page, p.pages) + ")", {.size = 8, .italic = true});
//   };
//   frame.rows = [&](PdfDocument& doc, const ReportPage& p) { doc.placeTable(table, rows.mid(p.firstRow, p.rowCount)); };
//   frame.pageFoot = [&](PdfDocument& doc, const ReportPage& p) { doc.placeText(pageOfText(p.page, p.pages), {.size = 7}, Qt::AlignRight); };
//   frame.lastFoot = [&](PdfDocument& doc, const ReportPage&) { ... };
//   drawReportFrame(doc, frame, int(rows.size()));
#include "core/documents/PdfDocument.h"

#include <functional>

namespace brackenloft {

// Where a page stands in the frame.
struct ReportPage {
    int page = 1;      // from 1
    int pages = 1;     // in all
    int firstRow = 0;  // index of the page's first row
    int rowCount = 0;  // rows on this page
    bool isFirst() const { return page == 1; }
    bool isLast() const { return page == pages; }
};

struct ReportFrame {
    using Part = std::function<void(PdfDocument&, const ReportPage&)>;
    int rowsPerPage = 25;
    Part firstHead;        // page 1
    Part continuationHead; // pages 2 to n
    Part rows;             // the page's rows
    Part pageFoot;         // pages 1 to n - 1
    Part lastFoot;         // page n
    Part decorate;         // every page, after the rest

    // How many pages rowCount rows fill.
    int pageCount(int rowCount) const;
    // The place of page (from 1) among pages for rowCount rows.
    ReportPage pageAt(int page, int rowCount) const;
};

// Draws the frame's pages into doc, starting on its current page. Throws DocumentError when
// rowsPerPage is below 1.
void drawReportFrame(PdfDocument& doc, const ReportFrame& frame, int rowCount);

} // namespace brackenloft
