#pragma once
// A ruled grid whose every cell has its own text style and alignment (the broadsheets and
// the report card): column widths as shares of the content width, a heading row of a fixed
// height (or as tall as its texts), heading cells that may stack their words and turn them
// a quarter turn to read downward, body rows as tall as their tallest cell.
//
//   PdfGrid grid;
//   grid.widths = {2.8, 0.9, 1.2};
//   grid.header = {{.text = "STUDENT"}, {.text = "BASIC SCIENCE", .stackedDownward = true}, {.text = "TOTAL"}};
//   grid.headerHeight = 75;
//   measureGrid(doc, grid, rows);           // the rows' heights, for choosing page breaks
//   placeGrid(doc, grid, rows);             // on this page only
//   flowGrid(doc, grid, rows, false);       // over pages, the heading row once
#include "core/documents/PdfDocument.h"

#include <QColor>
#include <QList>
#include <QString>

namespace brackenloft {

struct PdfGridCell {
    QString text;
    PdfTextStyle style = {.size = 7};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool singleLine = false;      // cut with an ellipsis instead of wrapping
    bool stackedDownward = false; // one word a line, the stack turned to read downward
};

struct PdfGrid {
    QList<double> widths;     // shares of the content width, one per column
    QList<PdfGridCell> header;
    double headerHeight = 0;  // 0: as tall as its texts
    QColor headerBackground;  // invalid: none
    QColor bodyBackground;    // invalid: none
    double padding = 4;
    double ruleWidth = 0.5;   // around every cell; 0: none
    QColor ruleColor = QColor(0xE0, 0xE0, 0xE0);
};

// The heights placeGrid gives the heading row and each of rows.
PdfTableHeights measureGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows);
// The grid at the cursor on the current page; rows past the page's foot are cut off. Moves
// the cursor below it.
void placeGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows);
// The same with the heights measureGrid gave the heading row and these rows (not measured
// again).
void placeGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows,
               const PdfTableHeights& heights);
// The grid over as many pages as it needs; the heading row on every page when
// repeatHeader, else once at the top. A row never splits.
void flowGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows, bool repeatHeader);

} // namespace brackenloft

namespace brackenloft {

// One line with left at the left and right at the right, at the cursor; moves the cursor
// below the taller of the two.
void placeTwoSided(PdfDocument& doc, const QString& left, const PdfTextStyle& leftStyle, const QString& right,
                   const PdfTextStyle& rightStyle);

} // namespace brackenloft
