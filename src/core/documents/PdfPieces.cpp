/*
 * Measures each piece once, in the constructor, packs the pieces into lines and keeps their sizes
 * and places in m_items, measured from the box's top left corner. Drawing then only reads that
 * state, so one layout can be painted repeatedly. draw paints it whole, while flow spreads it over
 * pages, asking partEnd where to cut and drawPart to paint the slice. Both of these walk the same
 * bands from forEachBand, so the cut and the painting agree. A group holds a nested layout of its
 * own and is drawn by recursion.
 */
#include "core/documents/PdfPieces.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace brackenloft {

namespace {

// QTextLayout breaks lines at LineSeparator, not at newline characters. The pair goes first:
// "a\r\nb" would otherwise gain two breaks and an empty line between them.
QString pieceTextWithLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// A text laid out in lines no wider than width; its box's size. A text that fits on one
// line keeps its blanks at the ends as part of its width.
struct TextBox {
    // QTextLayout cannot be copied, so it is held by pointer.
    std::shared_ptr<QTextLayout> layout;
    QSizeF size;
    QColor color;
    double shift = 0; // drawn this far down in its box
};

TextBox layText(const PdfDocument& doc, const PdfTextPiece& piece, double width)
{
    TextBox box;
    box.color = piece.style.color;
    const QFont font = doc.font(piece.style, piece.font);
    // Measured against the document's paint device, so that the sizes found here match what is
    // later drawn on the page.
    box.layout = std::make_shared<QTextLayout>(pieceTextWithLineBreaks(piece.text), font, doc.paintDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    box.layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout, so that repeated draws need not shape the text
    // again.
    box.layout->setCacheEnabled(true);
    box.layout->beginLayout();
    double y = 0;
    double widest = 0;
    int lines = 0;
    // Lines can only be created between beginLayout and endLayout; an invalid line means the text
    // is used up.
    for (QTextLine line = box.layout->createLine(); line.isValid(); line = box.layout->createLine()) {
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    box.layout->endLayout();
    // One line stands in a box of the text font's height with its baseline where the text
    // font's would be, whatever font drew it: the math font's taller lines would otherwise
    // sit higher than the text beside them.
    const QFontMetricsF text(doc.font(piece.style, PdfFontRole::Text), doc.paintDevice());
    if (lines == 0)
        y = text.height();
    if (lines == 1) {
        // With a text ascent of 8 and a line ascent of 11 the shift is -3: the line is drawn 3
        // above its box, and its baseline lands 8 below the box's top.
        box.shift = text.ascent() - box.layout->lineAt(0).ascent();
        y = text.height();
    }
    // Blanks at a line's end count in its natural width and can stick out past the limit, so a
    // wrapped text is held to width. A single line keeps its full width.
    box.size = QSizeF(lines > 1 ? std::min(widest, width) : widest, y);
    return box;
}

} // namespace

// One placed piece: what it draws, its size and its place in the whole layout's box.
struct PdfPieceLayout::Item {
    // Decides which of the fields below are filled; the layouts and the group of the other kinds
    // stay null, so drawItem must switch on it before reading them.
    enum class Kind { Text, Fraction, Group } kind = Kind::Text;
    QSizeF size;
    QPointF at;
    TextBox text;                 // Text
    TextBox numerator, denominator; // Fraction
    double ruleWidth = 0, ruleHeight = 0, sideSpace = 0;
    std::shared_ptr<PdfPieceLayout> group; // Group
};

PdfPieceLayout::PdfPieceLayout(const PdfDocument& doc, const PdfPieces& pieces, double width, PdfFlowSpacing spacing)
{
    width = std::max(0.0, width);
    m_items.reserve(size_t(pieces.size()));
    for (const PdfPiece& piece : pieces) {
        Item item;
        if (const auto* text = std::get_if<PdfTextPiece>(&piece)) {
            item.kind = Item::Kind::Text;
            item.text = layText(doc, *text, width);
            item.size = item.text.size;
        } else if (const auto* fraction = std::get_if<PdfFractionPiece>(&piece)) {
            item.kind = Item::Kind::Fraction;
            const PdfTextPiece top{fraction->numerator, fraction->style, fraction->font};
            const PdfTextPiece bottom{fraction->denominator, fraction->style, fraction->font};
            item.numerator = layText(doc, top, width);
            item.denominator = layText(doc, bottom, width);
            item.ruleHeight = std::max(0.0, fraction->ruleHeight);
            item.sideSpace = std::max(0.0, fraction->sideSpace);
            item.ruleWidth = std::max(0.0, fraction->ruleWidth);
            // The widest of the three sets the column, and the side space comes on top: a rule of
            // 4, parts 6 and 10 wide and a side space of 3 give 10 + 6 = 16.
            const double column = std::max({item.ruleWidth, item.numerator.size.width(), item.denominator.size.width()});
            item.size = QSizeF(column + 2 * item.sideSpace,
                               item.numerator.size.height() + item.ruleHeight + item.denominator.size.height());
        } else {
            const auto& group = std::get<PdfGroupPiece>(piece);
            item.kind = Item::Kind::Group;
            // The nested layout takes the default spacing of zero, not the outer one. Its pieces
            // pointer must not be null.
            item.group = std::make_shared<PdfPieceLayout>(doc, *group.pieces, width);
            item.size = item.group->size();
        }
        m_items.push_back(std::move(item));
    }

    // Lines: a piece that does not fit after others starts the next line; then each line's
    // pieces are centred on the line's middle.
    double y = 0;
    double widest = 0;
    size_t first = 0;
    while (first < m_items.size()) {
        size_t end = first;
        double x = 0;
        double tallest = 0;
        // Takes pieces while they fit. With width 100, between 4 and pieces 40, 50 and 20 wide,
        // the second starts at 44 and ends at 94; the third would end at 118, so it opens the next
        // line.
        while (end < m_items.size()) {
            const double w = m_items[end].size.width();
            // A line's first piece starts at 0 and is taken whatever its width, so each turn of
            // the outer loop uses up at least one piece. The tiny tolerance keeps rounding from
            // wrapping a piece that fits exactly.
            const double start = end == first ? 0 : x + spacing.between;
            if (end > first && start + w > width + 1e-6)
                break;
            m_items[end].at.setX(start);
            x = start + w;
            tallest = std::max(tallest, m_items[end].size.height());
            ++end;
        }
        if (m_lines > 0)
            y += spacing.lines;
        for (size_t i = first; i < end; ++i)
            m_items[i].at.setY(y + (tallest - m_items[i].size.height()) / 2);
        y += tallest;
        widest = std::max(widest, x);
        ++m_lines;
        first = end;
    }
    m_size = QSizeF(widest, y);
}

// Defined here, where Item is complete: the header only declares it, and destroying or moving the
// vector of items needs the full type.
PdfPieceLayout::~PdfPieceLayout() = default;
PdfPieceLayout::PdfPieceLayout(PdfPieceLayout&&) noexcept = default;
PdfPieceLayout& PdfPieceLayout::operator=(PdfPieceLayout&&) noexcept = default;

QSizeF PdfPieceLayout::size() const
{
    return m_size;
}

int PdfPieceLayout::lineCount() const
{
    return m_lines;
}

void PdfPieceLayout::draw(QPainter& painter, QPointF topLeft) const
{
    for (const Item& item : m_items)
        drawItem(painter, item, topLeft + item.at);
}

void PdfPieceLayout::drawItem(QPainter& painter, const Item& item, QPointF at)
{
    switch (item.kind) {
    case Item::Kind::Text:
        painter.save();
        painter.setPen(item.text.color);
        item.text.layout->draw(&painter, at + QPointF(0, item.text.shift));
        painter.restore();
        break;
    case Item::Kind::Fraction: {
        // Takes the side space off again to get back the column the constructor measured, in which
        // each part is then centred.
        const double column = item.size.width() - 2 * item.sideSpace;
        const double left = at.x() + item.sideSpace;
        painter.save();
        painter.setPen(item.numerator.color);
        item.numerator.layout->draw(&painter, QPointF(left + (column - item.numerator.size.width()) / 2,
                                                      at.y() + item.numerator.shift));
        const double ruleTop = at.y() + item.numerator.size.height();
        const double rule = std::max(item.ruleWidth, 0.0);
        painter.fillRect(QRectF(left + (column - rule) / 2, ruleTop, rule, item.ruleHeight), Qt::black);
        painter.setPen(item.denominator.color);
        item.denominator.layout->draw(&painter, QPointF(left + (column - item.denominator.size.width()) / 2,
                                                        ruleTop + item.ruleHeight + item.denominator.shift));
        painter.restore();
        break;
    }
    case Item::Kind::Group:
        item.group->draw(painter, at);
        break;
    }
}

// Bands come in the order of the pieces, not from top to bottom: after the last line of a wrapped
// text, the next piece's band may start higher up. Callers must not rely on rising tops.
template <typename Band>
void PdfPieceLayout::forEachBand(Band band) const
{
    for (const Item& item : m_items) {
        if (item.kind != Item::Kind::Text) {
            band(item.at.y(), item.size.height(), item, -1);
            continue;
        }
        const QTextLayout& layout = *item.text.layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            // A one-line text may be drawn a little above its box (its shift): its band
            // starts with the box.
            const QTextLine line = layout.lineAt(i);
            band(item.at.y() + std::max(0.0, item.text.shift + line.y()), line.height(), item, i);
        }
    }
}

double PdfPieceLayout::partEnd(double from, double room) const
{
    const double limit = from + std::max(0.0, room);
    double end = limit;
    forEachBand([&](double top, double height, const Item&, int) {
        if (top >= from && top + height > limit)
            end = std::min(end, top);
    });
    return end;
}

void PdfPieceLayout::drawPart(QPainter& painter, QPointF topLeft, double from, double end) const
{
    // Moves the box up by from, so that the part's start falls on topLeft.
    const QPointF origin = topLeft - QPointF(0, from);
    forEachBand([&](double top, double, const Item& item, int line) {
        // The end is exclusive: a band starting exactly there belongs to the next part, so
        // consecutive parts draw it once.
        if (top < from || top >= end)
            return;
        const QPointF at = origin + item.at;
        if (line < 0) { // a fraction or a group, whole
            drawItem(painter, item, at);
            return;
        }
        painter.save();
        painter.setPen(item.text.color);
        item.text.layout->lineAt(line).draw(&painter, at + QPointF(0, item.text.shift));
        painter.restore();
    });
}

void PdfPieceLayout::flow(PdfDocument& doc, double x, double atLeast) const
{
    const double height = m_size.height();
    if (height <= doc.spaceLeft()) {
        draw(doc.painter(), QPointF(x, doc.cursor()));
        doc.setCursor(std::min(doc.cursor() + std::max(height, atLeast), doc.contentRect().bottom()));
        return;
    }
    double from = 0;
    bool fresh = false; // the cursor stands at the top of a page just begun
    while (true) {
        const double room = doc.spaceLeft();
        // The last part has no end limit. A fresh page with less than a point of room takes all
        // that is left too, since further pages would give no more room and the loop would not
        // finish.
        if (height - from <= room || (fresh && room < 1)) {
            drawPart(doc.painter(), QPointF(x, doc.cursor()), from, std::numeric_limits<double>::infinity());
            doc.setCursor(std::min(doc.cursor() + height - from, doc.contentRect().bottom()));
            return;
        }
        double end = partEnd(from, room);
        // Nothing has been drawn yet, so from stays as it is and the same part is tried again on
        // the new page. On a fresh page the end is forced forward instead, which keeps the loop
        // advancing.
        if (end <= from) { // not even the next line fits the room left
            if (!fresh) {
                doc.newPage();
                fresh = true;
                continue;
            }
            end = from + room; // a line taller than a page: what fits of it
        }
        drawPart(doc.painter(), QPointF(x, doc.cursor()), from, end);
        from = end;
        doc.newPage();
        fresh = true;
    }
}

} // namespace brackenloft
