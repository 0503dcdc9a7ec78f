#pragma once
// Inline pieces of a PDF document: text pieces and stacked fractions (or groups of pieces
// that move as one) placed left to right and wrapped onto further lines at piece
// boundaries. A text piece wider than the whole width wraps inside its own box. Within a
// line the pieces are centred vertically on each other.
//
//   const PdfPieces pieces{PdfTextPiece{"Find", {.size = 8.5}, PdfFontRole::Math},
//                          PdfFractionPiece{"1", "2", {.size = 7}, 4.08}};
//   const PdfPieceLayout laid(doc, pieces, doc.contentRect().width());
//   doc.keepTogether(laid.size().height());
//   laid.draw(doc.painter(), QPointF(doc.contentRect().left(), doc.cursor()));
#include "core/documents/PdfDocument.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <memory>
#include <variant>
#include <vector>

class QTextLayout;

namespace brackenloft {

struct PdfTextPiece {
    QString text;
    PdfTextStyle style = {};
    PdfFontRole font = PdfFontRole::Text;
};

// A column centred horizontally: numerator, a filled rule, denominator, with sideSpace
// on its left and right.
struct PdfFractionPiece {
    QString numerator;
    QString denominator;
    PdfTextStyle style = {}; // of both parts
    double ruleWidth = 0;    // the rule is never narrower than this
    double ruleHeight = 0.5;
    double sideSpace = 3;
    PdfFontRole font = PdfFontRole::Math;
};

struct PdfGroupPiece;
using PdfPiece = std::variant<PdfTextPiece, PdfFractionPiece, PdfGroupPiece>;
using PdfPieces = QList<PdfPiece>;

// Pieces that flow as one unit in an outer flow (an option's letter with its text): laid out
// on their own at no more than the outer width, as wide as their widest line.
struct PdfGroupPiece {
    std::shared_ptr<const PdfPieces> pieces;
    PdfGroupPiece(PdfPieces inner) : pieces(std::make_shared<const PdfPieces>(std::move(inner))) {}
};

// Spacing of a flow, in points.
struct PdfFlowSpacing {
    double between = 0; // between pieces on a line
    double lines = 0;   // between lines
};

// Pieces laid out for one width, ready to draw (as often as needed) on the document's pages.
class PdfPieceLayout {
public:
    PdfPieceLayout(const PdfDocument& doc, const PdfPieces& pieces, double width, PdfFlowSpacing spacing = {});
    ~PdfPieceLayout();
    PdfPieceLayout(PdfPieceLayout&&) noexcept;
    PdfPieceLayout& operator=(PdfPieceLayout&&) noexcept;

    // Width of the widest line, and the height of all lines.
    QSizeF size() const;
    int lineCount() const;
    // Draws the pieces with their box's top left corner at topLeft.
    void draw(QPainter& painter, QPointF topLeft) const;

    // A layout taller than a page is drawn a part at a time, each part a band of whole
    // lines (and whole fractions and groups). partEnd gives where the part that starts at
    // from (points below the box's top) ends when it may be room high: the top of the first
    // line that would cross from + room (from itself when that line is the part's first:
    // nothing fits).
    double partEnd(double from, double room) const;
    // Draws what starts at or below from and above end, the part's top at topLeft.
    void drawPart(QPainter& painter, QPointF topLeft, double from, double end) const;
    // Draws the layout with its left edge at x from doc's cursor on, over as many pages as it
    // needs (a reading passage longer than a page), a part on each; the cursor ends below it.
    // When it all fits where it starts, the cursor moves down at least atLeast (the height of
    // a row the layout stands in beside something taller, such as a question's number).
    void flow(PdfDocument& doc, double x, double atLeast = 0) const;

private:
    struct Item;
    // Calls band(top, height, item, line) for each band of the layout: a text piece's lines
    // (line from 0), a fraction or a group whole (line -1).
    template <typename Band>
    void forEachBand(Band band) const;
    static void drawItem(QPainter& painter, const Item& item, QPointF at);
    std::vector<Item> m_items;
    QSizeF m_size;
    int m_lines = 0;
};

} // namespace brackenloft
