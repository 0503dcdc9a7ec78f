#pragma once
// The PDF engine of every generated document: QPdfWriter and QPainter in points (1/72 inch,
// from the page's top left corner), text in the embedded Noto Sans (the document embeds the
// glyphs it uses), A4 or Letter in either orientation.
//
// Content is placed at a cursor that moves down the page. The flow operations (flowText,
// flowGap, flowTable) start a new page when what comes next does not fit; a table's heading
// row is repeated at the top of every page it continues on, and a row never splits across
// pages unless it is taller than a whole page: such a row goes on over the next pages, a
// band of whole lines on each, its texts at the top of their cells. The place operations
// (placeText, placeTable) draw on the current page only, for layouts that choose their own
// page breaks (ReportFrame.h); such a layout measures first: measureTable gives the rows'
// heights, measure runs any part without drawing it. painter() draws anything else;
// setPageHook runs a drawing of its own on every page.
//
//   PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 56.69), QStringLiteral("Students Report"));
//   doc.flowText(QStringLiteral("Students Report"), {.size = 20, .bold = true});
//   doc.flowGap(20);
//   doc.flowTable(PdfTable{.headings = {"S/N", "Student"}}, rows);
//   const QByteArray bytes = doc.finish();
#include "core/documents/DocumentFile.h"
#include "core/documents/DocumentSteps.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;

namespace brackenloft {

// Paper, orientation and margins (points) of every page of a document.
struct PdfPageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{56.69, 56.69, 56.69, 56.69};

    static PdfPageSetup a4(QPageLayout::Orientation orientation, double margin);
    static PdfPageSetup letter(QPageLayout::Orientation orientation, double margin);
    // The same paper and orientation with margin on all four sides.
    PdfPageSetup withMargins(double margin) const;
    // The page's size in points, orientation applied (A4 landscape: 841.89 x 595.28).
    QSizeF pageSize() const;
};

struct PdfTextStyle {
    double size = 12; // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

// The heights a table's rows take, in points: its heading row and each body row.
struct PdfTableHeights {
    double heading = 0;
    QList<double> rows;
};

// A ruled table: a heading row and body rows of plain texts, wrapped in their cells.
struct PdfTable {
    QStringList headings;
    QList<double> widths = {}; // shares of the width; empty: equal columns
    PdfTextStyle headingStyle = {.size = 12, .bold = true};
    PdfTextStyle bodyStyle = {};
    QColor headingBackground = {}; // invalid: none
    QColor bodyBackground = {};    // invalid: none
    Qt::Alignment headingAlignment = Qt::AlignCenter;
    Qt::Alignment bodyAlignment = Qt::AlignLeft | Qt::AlignTop;
    double padding = 5;   // inside the rules, every side
    double ruleWidth = 1; // around the table and between all rows and columns; 0: none
    QColor ruleColor = Qt::black;
};

// The font a text is set in: the text font (Noto Sans), or the math font (Noto Sans Math)
// falling back to the text font for glyphs it lacks.
enum class PdfFontRole { Text, Math };

class PdfDocument {
public:
    // title goes into the document's properties. Throws DocumentError when the writer
    // cannot start or the fonts cannot be loaded.
    explicit PdfDocument(const PdfPageSetup& setup, const QString& title = QString());
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    const PdfPageSetup& setup() const;
    // The page's box inside the margins, in points from the page's top left corner.
    QRectF contentRect() const;
    int pageNumber() const; // the current page, from 1
    void newPage();
    // Runs hook on the current page now and on every page started afterwards.
    void setPageHook(std::function<void(PdfDocument&)> hook);

    // The painter of the current page, in points.
    QPainter& painter();
    // The cursor: where the next content goes, in points from the page's top.
    double cursor() const;
    void setCursor(double y);
    // From the cursor to the foot of the content box.
    double spaceLeft() const;

    QFont font(const PdfTextStyle& style) const;
    // Throws DocumentError when the math font cannot be loaded.
    QFont font(const PdfTextStyle& style, PdfFontRole role) const;
    // The device that texts are measured on.
    const QPaintDevice* paintDevice() const;

    // Keeps a band of height at the foot of every page out of the content box (a footer's
    // place); footRect() is that band.
    void reserveFoot(double height);
    QRectF footRect() const;
    // Starts a new page when height does not fit below the cursor (unless nothing has been
    // placed on the page yet but what the page hook draws): for a block that must not split.
    void keepTogether(double height);
    // Height of text wrapped to width in style. A text that will be drawn is best measured
    // with the alignment it is drawn with: the document keeps the layouts it makes, and the
    // drawing then takes the one that measured it.
    double textHeight(const QString& text, const PdfTextStyle& style, double width,
                      Qt::Alignment alignment = Qt::AlignLeft) const;
    // Draws text wrapped to the box's width, aligned in the box; its height.
    double drawText(const QRectF& box, const QString& text, const PdfTextStyle& style,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

    // The image scaled to fit the box, keeping its proportions, centred in it; the rectangle
    // it takes.
    QRectF drawImageFitted(const QRectF& box, const QImage& image);

    // Text across the content width at the cursor; moves the cursor below it.
    void placeText(const QString& text, const PdfTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft);
    // The table at the cursor, heading row first, on this page only (rows past the foot are
    // cut off); moves the cursor below it and gives the height drawn.
    double placeTable(const PdfTable& table, const QList<QStringList>& rows);

    // The heights placeTable gives the table's heading row and each of rows.
    PdfTableHeights measureTable(const PdfTable& table, const QList<QStringList>& rows);

    // Runs part at the cursor without drawing anything and gives how far it moves the cursor
    // down; the cursor then stands where it stood. A measured part cannot start a page.
    double measure(const std::function<void(PdfDocument&)>& part);

    // The same, starting a new page first when the text does not fit.
    void flowText(const QString& text, const PdfTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft);
    // Moves the cursor down; at a page's foot the gap ends there.
    void flowGap(double points);
    // The table over as many pages as it needs, the heading row on each.
    void flowTable(const PdfTable& table, const QList<QStringList>& rows);
    // flowTable a part at a time, with the same pages (a long table built over turns of the
    // event loop): beginTable places the heading and keeps the rows; each flowTableRows places
    // up to count more of them and says whether any remain. Nothing else is flowed between.
    void beginTable(const PdfTable& table, QList<QStringList> rows);
    bool flowTableRows(qsizetype count);

    // Ends the document and gives its bytes. Throws DocumentError when the writer fails.
    QByteArray finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A document of a head (its titles, drawn at once on the first page) over one flowed table,
// built a few rows at a time (for writeExportInTurns; buildNow gives it at once): the pages
// flowTable gives. Throws DocumentError as PdfDocument does.
std::unique_ptr<SteppedDocument> flowedTableSteps(const PdfPageSetup& setup, const QString& title,
                                                  std::function<void(PdfDocument&)> head, PdfTable table,
                                                  QList<QStringList> rows);

// "Page <page> of <pages>".
QString pageOfText(int page, int pages);

} // namespace brackenloft
