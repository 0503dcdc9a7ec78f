#pragma once
// The frame of the statements and report documents whose table holds at most a given number
// of rows a page. Each page is drawn top to bottom at the document's cursor: the head (page
// 1's own, or the continuation head of pages 2 onward), the page's rows, then the foot (the
// page foot of every page but the last, the last page's foot on the last one, so a one-page
// document has only the last foot). decorate, when given, draws last on every page.
//
// The pages are chosen before anything is drawn, and every row is written: a page takes the
// next rows while they fit between its head and its foot, up to rowsPerPage, and ends early
// when the next one does not fit. When the last rows fit but the last foot does not fit under
// them, the last of them goes on with the last foot to a further page (when it is the page's
// only row, the last foot goes there alone). A row taller than a whole page's table stands on
// a page of its own, cut above the foot. Heads and foots are measured by running them without
// drawing (PdfDocument::measure), so they draw at the cursor and move it below themselves;
// the rows by the heights the caller measured (PdfDocument::measureTable, measureGrid).
//
//   ReportFrame frame;
//   frame.rowsPerPage = 35;
//   frame.table = doc.measureTable(table, rows);
//   frame.firstHead = [&](PdfDocument& doc, const ReportPage&) { doc.placeText("LEDGER", {.size = 16, .bold = true}); };
//   frame.continuationHead = [&](PdfDocument& doc, const ReportPage& p) {
//       doc.placeText("LEDGER CONTINUATION (" + pageOfText(p.page, p.pages) + ")", {.size = 8, .italic = true});
//   };
//   frame.rows = [&](PdfDocument& doc, const ReportPage& p) { doc.placeTable(table, rows.mid(p.firstRow, p.rowCount)); };
//   frame.pageFoot = [&](PdfDocument& doc, const ReportPage& p) { doc.placeText(pageOfText(p.page, p.pages), {.size = 7}, Qt::AlignRight); };
//   frame.lastFoot = [&](PdfDocument& doc, const ReportPage&) { ... };
//   drawReportFrame(doc, frame);
#include "core/documents/DocumentSteps.h"
#include "core/documents/PdfDocument.h"

#include <QList>
#include <functional>
#include <memory>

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
    int rowsPerPage = 25;  // at most
    PdfTableHeights table; // the heading row's height and each row's, one per row of the frame
    bool footAtPageFoot = false; // the foot stands at the foot of the page, not right under the rows
    Part firstHead;        // page 1
    Part continuationHead; // pages 2 to n
    Part rows;             // the page's rows under the table's heading row; not called on a
                           // page without rows, unless it is the only page
    Part pageFoot;         // pages 1 to n - 1
    Part lastFoot;         // page n
    Part decorate;         // every page, after the rest
};

// The pages the frame takes on doc's pages, in order. Throws DocumentError when rowsPerPage
// is below 1.
QList<ReportPage> planReportPages(PdfDocument& doc, const ReportFrame& frame);

// Draws the frame's pages into doc, starting on its current page. Throws DocumentError when
// rowsPerPage is below 1.
void drawReportFrame(PdfDocument& doc, const ReportFrame& frame);

// Draws one of the planned pages (planReportPages) into doc.
void drawReportPage(PdfDocument& doc, const ReportFrame& frame, const ReportPage& page);

// A framed document built a piece at a time (DocumentSteps.h): its rows measured a chunk a
// step, the pages planned, then one page drawn a step, the last step finishing the document.
// The same document drawReportFrame gives. A layout derives from it: it sets the frame's
// parts and measureRows, which may reach the layout's own members.
class ReportFrameBuild : public SteppedDocument {
public:
    ~ReportFrameBuild() override;
    bool step() override;
    QByteArray bytes() const override;

protected:
    // rows: how many rows the frame has.
    ReportFrameBuild(const PdfPageSetup& setup, const QString& title, qsizetype rows);
    PdfDocument& doc();

    // The frame's parts; its heights are measured by the build.
    ReportFrame frame;
    // The heights of count rows from first: the heading row's and each row's
    // (PdfDocument::measureTable or measureGrid on those rows).
    std::function<PdfTableHeights(PdfDocument&, qsizetype first, qsizetype count)> measureRows;

private:
    static constexpr qsizetype kMeasuredRowsAStep = 40;
    enum class Phase { Measuring, Planning, Drawing, Done };
    std::unique_ptr<PdfDocument> m_doc;
    qsizetype m_rows = 0;
    qsizetype m_measured = 0;
    Phase m_phase = Phase::Measuring;
    QList<ReportPage> m_pages;
    qsizetype m_next = 0;
    QByteArray m_bytes;
};

} // namespace brackenloft
