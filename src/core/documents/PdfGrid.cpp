#include "core/documents/PdfGrid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace brackenloft {

namespace {

QList<double> columnWidths(const PdfGrid& grid, double width)
{
    QList<double> out;
    double sum = 0;
    for (double share : grid.widths)
        sum += std::max(0.0, share);
    for (double share : grid.widths)
        out.append(sum > 0 ? width * std::max(0.0, share) / sum : width / double(grid.widths.size()));
    return out;
}

QString stacked(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

QString shownText(PdfDocument& doc, const PdfGridCell& cell, double inner)
{
    if (!cell.singleLine)
        return cell.text;
    // Cut with "…" where it does not fit. The font's measure and the document's line layout
    // can differ by a fraction of a point, and a cut the layout still finds too wide would
    // break onto a second line at its last blank: such a cut is made shorter.
    const QFontMetricsF metrics(doc.font(cell.style), doc.paintDevice());
    const double oneLine = doc.textHeight(QStringLiteral("X"), cell.style, inner, cell.alignment);
    QString shown;
    double width = std::max(0.0, inner);
    for (int attempt = 0; attempt < 6; ++attempt, width = std::max(0.0, width - 1)) {
        shown = metrics.elidedText(cell.text, Qt::ElideRight, width);
        if (doc.textHeight(shown, cell.style, inner, cell.alignment) <= oneLine * 1.5)
            break;
    }
    return shown;
}

// The style a turned heading is drawn in: its own, made smaller where the stack of words is
// wider than the cell or a word longer than the cell is tall (narrow columns of a sheet of
// many subjects), so that it never runs into the next cell.
PdfTextStyle stackStyle(PdfDocument& doc, const PdfGridCell& cell, const QRectF& inner)
{
    constexpr double kSmallest = 3;
    PdfTextStyle style = cell.style;
    const QString text = stacked(cell.text);
    if (text.isEmpty() || inner.width() <= 0 || inner.height() <= 0)
        return style;
    // Most headings fit: their laid lines (the document keeps the layout for the drawing) are
    // one a word and no wider than the cell.
    const qsizetype words = text.count(QLatin1Char('\n')) + 1;
    const double line = doc.textHeight(QStringLiteral("X"), style, inner.height(), Qt::AlignCenter);
    const double laid = doc.textHeight(text, style, inner.height(), Qt::AlignCenter);
    if (laid <= inner.width() && laid <= (double(words) + 0.5) * line)
        return style;
    for (int attempt = 0; attempt < 4 && style.size > kSmallest; ++attempt) {
        const QFontMetricsF metrics(doc.font(style), doc.paintDevice());
        double longest = 0;
        for (const QString& word : text.split(QLatin1Char('\n')))
            longest = std::max(longest, metrics.horizontalAdvance(word));
        const double across = doc.textHeight(text, style, inner.height(), Qt::AlignCenter);
        const double fit = std::min({1.0, inner.width() / std::max(across, 0.01), inner.height() / std::max(longest, 0.01)});
        if (fit >= 1.0)
            break;
        style.size = std::max(kSmallest, style.size * fit * 0.98);
    }
    return style;
}

double rowHeight(PdfDocument& doc, const PdfGrid& grid, const QList<double>& widths, const QList<PdfGridCell>& cells)
{
    double tallest = 0;
    for (qsizetype c = 0; c < widths.size() && c < cells.size(); ++c) {
        const PdfGridCell& cell = cells[c];
        const double inner = widths[c] - 2 * grid.padding;
        const double h = cell.stackedDownward ? QFontMetricsF(doc.font(cell.style), doc.paintDevice()).height()
                                              : doc.textHeight(shownText(doc, cell, inner), cell.style, inner, cell.alignment);
        tallest = std::max(tallest, h);
    }
    return tallest + 2 * grid.padding;
}

void drawRow(PdfDocument& doc, const PdfGrid& grid, const QList<double>& widths, const QList<PdfGridCell>& cells,
             double h, const QColor& background)
{
    const QRectF content = doc.contentRect();
    QPainter& p = doc.painter();
    const double top = doc.cursor();
    const double shown = std::min(h, content.bottom() - top);
    if (shown <= 0)
        return;
    p.save();
    p.setClipRect(QRectF(content.left() - 1, top - 1, content.width() + 2, shown + 2));
    if (background.isValid())
        p.fillRect(QRectF(content.left(), top, content.width(), h), background);
    // The texts first, each in its cell's colour (set here, so that cells of one colour
    // share the pen), then the rules over them with one pen: each change of pen is written
    // to the page.
    double x = content.left();
    for (qsizetype c = 0; c < widths.size() && c < cells.size(); ++c) {
        const QRectF box(x, top, widths[c], h);
        const PdfGridCell& cell = cells[c];
        const QRectF inner = box.adjusted(grid.padding, grid.padding, -grid.padding, -grid.padding);
        p.setPen(cell.style.color);
        if (cell.stackedDownward) {
            // Turned a quarter turn clockwise about the cell's centre: the lines run down the
            // page, kept inside the cell.
            const PdfTextStyle style = stackStyle(doc, cell, inner);
            p.save();
            p.setClipRect(box, Qt::IntersectClip);
            p.translate(box.center());
            p.rotate(90);
            doc.drawText(QRectF(-inner.height() / 2, -inner.width() / 2, inner.height(), inner.width()),
                         stacked(cell.text), style, Qt::AlignCenter);
            p.restore();
        } else {
            doc.drawText(inner, shownText(doc, cell, inner.width()), cell.style, cell.alignment);
        }
        x += widths[c];
    }
    if (grid.ruleWidth > 0) {
        p.setPen(QPen(grid.ruleColor, grid.ruleWidth));
        p.setBrush(Qt::NoBrush);
        x = content.left();
        for (qsizetype c = 0; c < widths.size(); ++c) {
            p.drawRect(QRectF(x, top, widths[c], h));
            x += widths[c];
        }
    }
    p.restore();
    doc.setCursor(top + shown);
}

double headerHeight(PdfDocument& doc, const PdfGrid& grid, const QList<double>& widths)
{
    return grid.headerHeight > 0 ? grid.headerHeight : rowHeight(doc, grid, widths, grid.header);
}

} // namespace

PdfTableHeights measureGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows)
{
    PdfTableHeights out;
    if (grid.widths.isEmpty())
        return out;
    const QList<double> widths = columnWidths(grid, doc.contentRect().width());
    out.heading = headerHeight(doc, grid, widths);
    out.rows.reserve(rows.size());
    for (const QList<PdfGridCell>& row : rows)
        out.rows.append(rowHeight(doc, grid, widths, row));
    return out;
}

void placeGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows)
{
    placeGrid(doc, grid, rows, PdfTableHeights{});
}

void placeGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows,
               const PdfTableHeights& heights)
{
    if (grid.widths.isEmpty())
        return;
    const QList<double> widths = columnWidths(grid, doc.contentRect().width());
    const bool measured = heights.rows.size() == rows.size() && heights.heading > 0;
    drawRow(doc, grid, widths, grid.header, measured ? heights.heading : headerHeight(doc, grid, widths),
            grid.headerBackground);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (doc.spaceLeft() <= 0)
            break;
        const double h = measured ? heights.rows[r] : rowHeight(doc, grid, widths, rows[r]);
        drawRow(doc, grid, widths, rows[r], h, grid.bodyBackground);
    }
}

void flowGrid(PdfDocument& doc, const PdfGrid& grid, const QList<QList<PdfGridCell>>& rows, bool repeatHeader)
{
    if (grid.widths.isEmpty())
        return;
    const QList<double> widths = columnWidths(grid, doc.contentRect().width());
    const double head = headerHeight(doc, grid, widths);
    const double first = rows.isEmpty() ? 0 : rowHeight(doc, grid, widths, rows.first());
    // The heading row never stands alone at a page's foot.
    if (head + first > doc.spaceLeft() && doc.cursor() > doc.contentRect().top())
        doc.newPage();
    drawRow(doc, grid, widths, grid.header, head, grid.headerBackground);
    bool rowOnPage = false;
    for (const QList<PdfGridCell>& row : rows) {
        const double h = rowHeight(doc, grid, widths, row);
        if (h > doc.spaceLeft() && rowOnPage) {
            doc.newPage();
            if (repeatHeader)
                drawRow(doc, grid, widths, grid.header, head, grid.headerBackground);
            rowOnPage = false;
        }
        drawRow(doc, grid, widths, row, h, grid.bodyBackground);
        rowOnPage = true;
    }
}

} // namespace brackenloft

namespace brackenloft {

void placeTwoSided(PdfDocument& doc, const QString& left, const PdfTextStyle& leftStyle, const QString& right,
                   const PdfTextStyle& rightStyle)
{
    const QRectF content = doc.contentRect();
    const double y = doc.cursor();
    const double half = content.width() / 2;
    const double a = doc.drawText(QRectF(content.left(), y, half, 0), left, leftStyle);
    const double b = doc.drawText(QRectF(content.left() + half, y, half, 0), right, rightStyle, Qt::AlignRight | Qt::AlignTop);
    doc.setCursor(y + std::max(a, b));
}

} // namespace brackenloft
