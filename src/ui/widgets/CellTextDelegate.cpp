#include "ui/widgets/CellTextDelegate.h"
#include "ui/widgets/LiteralText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>

namespace brackenloft {

namespace {

// Enough for the cells of a few screens of a wide table; a layout not used for a while goes.
constexpr int kKeptLayouts = 1000;

// Lays `layout` out in lines `width` wide, one under the other. With a `fitHeight` it stops
// at the first line under which one more line of its height would not fit, and gives that
// line's number in `lastFitting` when text follows it (the rest of the text then makes one
// last line of its own, which is never shown but counts in the block's height).
void layLines(QTextLayout& layout, int width, int fitHeight = -1, int* lastFitting = nullptr)
{
    if (lastFitting)
        *lastFitting = -1;
    qreal y = 0;
    layout.beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (fitHeight > 0 && lastFitting && y + line.height() > fitHeight) {
            if (layout.createLine().isValid())
                *lastFitting = n;
            break;
        }
    }
    layout.endLayout();
}

// The text as the cell shows it in `box` (at the origin): the lines that fit, the last of
// them cut with an ellipsis when more text follows or less than half of the next line would
// show, and a line too wide for the box (no wrapping) cut as the cell's elide mode says.
// `whole` holds the cell's whole text, font and text option, and is laid out here; `at` is
// where the shown text's first line starts. A vertically centred text that does not fit shows
// its start rather than its middle.
QString shownText(QTextLayout& whole, const QRect& box, Qt::Alignment alignment, Qt::TextElideMode elide, QPointF* at)
{
    const QString text = whole.text();
    const QFont font = whole.font();
    int lastFitting = -1;
    layLines(whole, box.width(), alignment.testFlag(Qt::AlignVCenter) ? box.height() : -1, &lastFitting);
    const QRect block = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                            whole.boundingRect().size().toSize(), box);
    *at = QPointF(box.x(), block.top());

    QString shown;
    qreal bottom = 0; // of the lines so far, from the block's top
    const int count = whole.lineCount();
    for (int i = 0; i < count; ++i) {
        const QTextLine line = whole.lineAt(i);
        bottom += line.height();
        if (bottom + block.top() <= box.top()) { // wholly above the box
            at->ry() += line.height();
            continue;
        }
        QString part = text.mid(line.textStart(), line.textLength());
        const bool tooWide = line.naturalTextWidth() > box.width();
        bool endsText = i == lastFitting;
        if (!tooWide && i + 1 < count) {
            const int nextHalf = int(bottom + whole.lineAt(i + 1).height() / 2);
            if (nextHalf + block.top() > box.height() + box.top())
                endsText = true;
        }
        if (tooWide || endsText) {
            if (endsText) {
                if (part.endsWith(QChar::LineSeparator))
                    part.chop(1);
                part += QChar(0x2026);
            }
            shown += QFontMetrics(font).elidedText(part, elide, box.width());
            if (i < count - 1 && !shown.endsWith(QChar::LineSeparator))
                shown += QChar::LineSeparator;
        } else {
            shown += part;
        }
        if (bottom + block.top() >= box.bottom() || (lastFitting >= 0 && i == lastFitting))
            break;
    }
    return shown;
}

// The text laid out for a cell: a minus sign before a currency sign ("-₦5.00") held to the
// amount by a word joiner, which draws nothing. The line breaker may end a line after a "-"
// that a letter or a sign follows, and a narrow column then showed "-" over "₦5.00", the
// amount alone on its line as if it were owed the other way.
QString withAmountsWhole(const QString& text)
{
    if (!text.contains(QLatin1Char('-')))
        return text;
    QString joined;
    joined.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        joined += text[i];
        if (text[i] == QLatin1Char('-') && i + 1 < text.size() && text[i + 1].category() == QChar::Symbol_Currency)
            joined += QChar(0x2060);
    }
    return joined;
}

} // namespace

CellTextDelegate::CellTextDelegate(QAbstractItemView* view) : QStyledItemDelegate(view)
{
    m_laid.setMaxCost(kKeptLayouts);
    view->installEventFilter(this);
}

bool CellTextDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The view's own events (the delegate also filters its editors' keys).
    if (watched == parent()) {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
            m_boxes.clear();
            m_laid.clear();
            m_textMargin = -1;
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QRect CellTextDelegate::textBox(const QRect& cell, int state, bool hasText, bool decorationSelected,
                                const std::function<QRect()>& measure) const
{
    const BoxKey key{cell.size(), state, hasText, decorationSelected};
    const auto found = std::find_if(m_boxes.cbegin(), m_boxes.cend(), [&](const auto& b) { return b.first == key; });
    if (found != m_boxes.cend())
        return cell.marginsRemoved(found->second);
    const QRect box = measure();
    m_boxes.append({key, QMargins(box.left() - cell.left(), box.top() - cell.top(), cell.right() - box.right(),
                                  cell.bottom() - box.bottom())});
    return box;
}

int CellTextDelegate::textMargin() const
{
    if (m_textMargin < 0) {
        const auto* view = qobject_cast<const QWidget*>(parent());
        const QStyle* style = view ? view->style() : QApplication::style();
        m_textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    }
    return m_textMargin;
}

bool CellTextDelegate::hasIconOrCheck(const QStyleOptionViewItem& option)
{
    return option.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator);
}

namespace {
QStyleOptionViewItem lineOption(const QString& text, const QFont& font)
{
    QStyleOptionViewItem option;
    option.text = text;
    option.font = font;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    return option;
}
} // namespace

void CellTextDelegate::drawLine(QPainter* painter, const QString& text, const QFont& font, const QRect& box) const
{
    const Laid* line = laid(lineOption(text, font), QRect(QPoint(0, 0), box.size()));
    line->layout.draw(painter, QPointF(box.topLeft()) + line->at);
}

bool CellTextDelegate::isLineCut(const QString& text, const QFont& font, const QSize& box) const
{
    return laid(lineOption(text, font), QRect(QPoint(0, 0), box))->cut;
}

const CellTextDelegate::Laid* CellTextDelegate::laid(const QStyleOptionViewItem& option, const QRect& box) const
{
    const bool wrap = option.features.testFlag(QStyleOptionViewItem::WrapText);
    const LaidKey key{option.text, option.font, box.size(),
                      int(option.displayAlignment.toInt() & 0xffff) | (int(wrap) << 16) | (int(option.direction) << 17)
                          | (int(option.textElideMode) << 20)};
    if (const Laid* kept = m_laid.object(key))
        return kept;

    QTextOption shape;
    shape.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    shape.setTextDirection(option.direction);
    shape.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    auto* made = new Laid;
    const QString whole = withAmountsWhole(option.text);
    made->layout.setText(whole);
    made->layout.setFont(option.font);
    made->layout.setTextOption(shape);
    made->layout.setCacheEnabled(true); // keeps the shaped glyphs, which it drops after a layout otherwise
    const QString shown = shownText(made->layout, QRect(QPoint(0, 0), box.size()), option.displayAlignment,
                                    option.textElideMode, &made->at);
    // A text shown whole is already laid out as it is drawn; a cut one is laid out again.
    made->cut = shown != whole;
    if (made->cut) {
        made->layout.setText(shown);
        layLines(made->layout, box.width());
    }
    // The cache owns it now; one entry never costs more than the cache holds, so it stays
    // until a later insertion.
    m_laid.insert(key, made);
    return made;
}

void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (!widget || opt.text.isEmpty() || hasIconOrCheck(opt)
        || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    const QRect box = textBox(opt.rect, int(opt.state), true, opt.showDecorationSelected,
                              [&] { return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget); });
    // The cell without its text: background, border, selection.
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);

    const int margin = textMargin();
    const QRect textRect = box.adjusted(margin, 0, -margin, 0);
    const Laid* text = laid(opt, textRect);
    QPalette::ColorGroup group = QPalette::Disabled;
    if (opt.state & QStyle::State_Enabled)
        group = (opt.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    text->layout.draw(painter, QPointF(textRect.topLeft()) + text->at);
    painter->restore();
}

bool CellTextDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    if (!widget || opt.text.isEmpty() || hasIconOrCheck(opt))
        return false;
    const QStyle* style = widget->style();
    const QRect box = textBox(opt.rect, int(opt.state), true, opt.showDecorationSelected,
                              [&] { return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget); });
    const int margin = textMargin();
    return laid(opt, box.adjusted(margin, 0, -margin, 0))->cut;
}

bool CellTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event && view && index.isValid() && event->type() == QEvent::ToolTip
        && index.data(Qt::ToolTipRole).toString().isEmpty() && isCut(option, index)) {
        literaltext::showToolTip(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace brackenloft
