/*
 * Builds the visual pieces of a dashboard: a layout that flows items into rows, a button painted
 * as a card, styled panel parts and a list of activities. The layout measures and places through
 * one routine, so the height it reports for a width is the height it then fills. The card likewise
 * measures and paints from the same paddings and fonts. Several of the free functions return
 * widgets without a parent, which the caller has to put into a layout or delete.
 */
#include "modules/teacher/pages/dashboard/DashboardTiles.h"

#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brackenloft::dashboard {

namespace {

// ShortcutCard::sizeHint adds these up and paintEvent draws from them, so a change here moves both
// together. The 4 px gap between title and subtitle is written out in both places and has to be
// changed in each.
constexpr int kPad = 16;
constexpr int kIconBox = 40;
constexpr int kIconGap = 12;
constexpr int kTitlePx = 14;
constexpr int kSubtitlePx = 12;

QFont pixelFont(const QFont& base, int px, int weight)
{
    QFont f(base);
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Gives a colour in style sheet form with alpha as a fraction from 0 to 1, so opaque white becomes
// "rgba(255,255,255,1)".
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel* plainLabel(const QString& text, const QString& style, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    // Without this a label guesses the format, and text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// ---- WrapLayout ---------------------------------------------------------------------------

WrapLayout::WrapLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_h(hSpacing)
    , m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items, and QLayout does not delete them itself. takeAt gives null once
    // the list is empty, which ends the loop. Widgets behind the items belong to their parent and
    // are not deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index out of range must not
    // assert.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

// A width function, when set, decides alone and is not capped to the available width. Otherwise a
// positive m_maxItemWidth replaces the size hint, so with 280 an item gets 280 in a 900 px area,
// even if its hint is smaller, and 200 in a 200 px area. The floor of 1 keeps widths positive.
int WrapLayout::widthOf(const QLayoutItem* item, int available) const
{
    if (m_itemWidth)
        return std::max(1, m_itemWidth(available));
    const int w = m_maxItemWidth > 0 ? m_maxItemWidth : item->sizeHint().width();
    return std::max(1, std::min(w, std::max(1, available)));
}

// Works in two passes, because a row's height is known only when its last item is. The first pass
// groups items into rows, the second adds up the heights and, with apply set, places the items.
// Returns the whole height with the top and bottom margins.
int WrapLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    struct Placed {
        QLayoutItem* item;
        int width;
        int height;
    };
    QList<QList<Placed>> rows;
    int x = 0;
    for (QLayoutItem* item : m_items) {
        // Hidden widgets count as empty and leave no gap.
        if (item->isEmpty())
            continue;
        const int w = widthOf(item, area.width());
        int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        h = std::max(h, item->minimumSize().height());
        // With a 600 px area, 280 px items and 20 px spacing, the second item ends at 300 + 280 =
        // 580 and fits, while the third would end at 880 and starts a new row. An item wider than
        // the area gets a row to itself.
        if (rows.isEmpty() || (!rows.last().isEmpty() && x + w > area.width())) {
            rows.append(QList<Placed>());
            x = 0;
        }
        rows.last().append(Placed{item, w, h});
        x += w + m_h;
    }
    int y = area.y();
    for (int r = 0; r < rows.size(); ++r) {
        int rowHeight = 0;
        for (const Placed& p : rows.at(r))
            rowHeight = std::max(rowHeight, p.height);
        if (apply) {
            int left = area.x();
            for (const Placed& p : rows.at(r)) {
                // Each item is offered the height of the tallest in its row, so neighbours line up
                // at the bottom.
                p.item->setGeometry(QRect(left, y, p.width, rowHeight));
                left += p.width + m_h;
            }
        }
        // The vertical gap goes between rows and not after the last: two rows of 100 with a gap of
        // 16 give 216.
        y += rowHeight + (r + 1 < rows.size() ? m_v : 0);
    }
    return y - rect.y() + m.bottom();
}

int WrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const
{
    int w = 0;
    // A width function has no natural width to report, so only the floor of 200 below counts then.
    // Otherwise the widest item decides, measured with practically unlimited space.
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            w = std::max(w, m_itemWidth ? 0 : widthOf(item, QWIDGETSIZE_MAX));
    w = std::max(w, 200);
    return {w, heightForWidth(w)};
}

QSize WrapLayout::minimumSize() const
{
    // Claims no minimum, so the parent can become narrower than the items' hints and the rows wrap
    // again.
    return {0, 0};
}

void WrapLayout::setGeometry(const QRect& rect)
{
    // The base class stores the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// ---- ShortcutCard -------------------------------------------------------------------------

ShortcutCard::ShortcutCard(const QColor& color, const QString& icon, const QString& title, const QString& subtitle,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_icon(icon)
    , m_subtitle(subtitle)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    // The painted lines are cut with an ellipsis when the card is narrow; the tooltip keeps both
    // in full.
    setToolTip(title + QLatin1Char('\n') + subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    // The grid decides the width; the height is the card's own.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ShortcutCard::sizeHint() const
{
    const QFontMetrics title(pixelFont(font(), kTitlePx, 700));
    const QFontMetrics sub(pixelFont(font(), kSubtitlePx, 400));
    // Follows paintEvent from top to bottom: the fixed parts make 88 px, to which the two font
    // heights are added.
    const int h = kPad + kIconBox + kIconGap + title.height() + 4 + sub.height() + kPad;
    return {180, h};
}

QSize ShortcutCard::minimumSizeHint() const
{
    return {kIconBox + 2 * kPad, sizeHint().height()};
}

void ShortcutCard::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ShortcutCard::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ShortcutCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 px pen on whole pixels, so the border stays sharp and is
    // not clipped at the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, 12, 12);
    p.fillPath(path, Qt::white);
    // Pressing tints more strongly than hovering. Keyboard focus changes the border alone.
    if (m_hovered || isDown())
        p.fillPath(path, theme::withAlpha(m_color, isDown() ? 0.10 : 0.05));
    p.setPen(QPen(m_hovered || hasFocus() ? theme::withAlpha(m_color, 0.35) : QColor(0xE5, 0xE7, 0xEB), 1));
    p.drawPath(path);

    const QRect box(kPad, kPad, kIconBox, kIconBox);
    QPainterPath boxPath;
    boxPath.addRoundedRect(QRectF(box), 10, 10);
    p.fillPath(boxPath, theme::withAlpha(m_color, 0.12));
    const int glyph = 22;
    p.drawPixmap(box.x() + (kIconBox - glyph) / 2, box.y() + (kIconBox - glyph) / 2, iconPixmap(m_icon, m_color, glyph));

    const int textWidth = std::max(0, width() - 2 * kPad);
    const QFont titleFont = pixelFont(font(), kTitlePx, 700);
    const QFont subFont = pixelFont(font(), kSubtitlePx, 400);
    const QFontMetrics tm(titleFont);
    const QFontMetrics sm(subFont);
    // QRect::bottom() is the last row inside the box, hence the + 1: the box ends at 16 + 40 = 56
    // and the title starts at 68.
    int y = box.bottom() + 1 + kIconGap;
    p.setFont(titleFont);
    p.setPen(QColor(0x1F, 0x29, 0x37));
    p.drawText(QRect(kPad, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               tm.elidedText(text(), Qt::ElideRight, textWidth));
    y += tm.height() + 4;
    p.setFont(subFont);
    p.setPen(QColor(0x6B, 0x72, 0x80));
    p.drawText(QRect(kPad, y, textWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               sm.elidedText(m_subtitle, Qt::ElideRight, textWidth));
}

// ---- panel pieces -------------------------------------------------------------------------

QFrame* panelCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("DashboardPanelCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card, so the border and background do not spread to the labels and
    // frames inside it.
    card->setStyleSheet(QStringLiteral(
        "#DashboardPanelCard { background: white; border: 1px solid #E5E7EB; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    return card;
}

QVBoxLayout* panelLayout(QFrame* card)
{
    // Gives null when the card has no vertical box layout, so pass a card made by panelCard.
    return qobject_cast<QVBoxLayout*>(card->layout());
}

QWidget* panelHeader(const QString& icon, const QColor& iconColor, const QString& title, QWidget* trailing)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (!icon.isEmpty()) {
        auto* glyph = new QLabel(header);
        glyph->setPixmap(iconPixmap(icon, iconColor, 22));
        row->addWidget(glyph);
    }
    auto* heading = plainLabel(title, QStringLiteral("color: #111827; font-size: 16px; font-weight: 700;"), header);
    heading->setWordWrap(true);
    row->addWidget(heading, 1);
    // The trailing widget may be null; otherwise the header becomes its parent. The heading's
    // stretch of 1 pushes it to the right edge.
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E5E7EB; border: none;"));
    return line;
}

QWidget* dot(const QColor& color, int size)
{
    auto* d = new QFrame;
    d->setFixedSize(size, size);
    // Half the size as radius makes the square a circle: 4 px for a size of 8.
    d->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(rgba(color)).arg(size / 2));
    return d;
}

QWidget* insightRow(const QString& title, const QString& text, const QString& icon, const QColor& color)
{
    auto* rowWidget = new QWidget;
    rowWidget->setMaximumWidth(280);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* box = new QLabel(rowWidget);
    box->setFixedSize(40, 40);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(iconPixmap(icon, color, 20));
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(theme::withAlpha(color, 0.12))));
    row->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* heading = plainLabel(title, QStringLiteral("color: #111827; font-size: 14px; font-weight: 700;"), rowWidget);
    auto* body = plainLabel(text, QStringLiteral("color: #6B7280; font-size: 12px;"), rowWidget);
    body->setWordWrap(true);
    texts->addWidget(heading);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    rowWidget->setMinimumWidth(160);
    return rowWidget;
}

// ---- ActivityList -------------------------------------------------------------------------

ActivityList::ActivityList(const QString& emptyText, QWidget* parent)
    : QWidget(parent)
    , m_emptyText(emptyText)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(16);
    // Shows the empty text from the start, before any entries arrive.
    setEntries({});
}

void ActivityList::setEntries(const QList<Entry>& entries)
{
    // Equal entries keep their widgets, which spares a rebuild on a refresh without news. m_built
    // is needed because the constructor's empty list already equals the empty m_entries, yet its
    // message must still be built.
    if (m_built && entries == m_entries)
        return;
    m_built = true;
    m_entries = entries;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop, so without hiding, the old row would stay
            // visible among the new ones. Deleting the layout item does not delete its widget.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (entries.isEmpty()) {
        auto* empty = plainLabel(m_emptyText, QStringLiteral("color: #9CA3AF; font-size: 13px;"), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        m_rows->addWidget(empty);
        empty->show();
        return;
    }
    for (const Entry& entry : entries) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(dot(theme::material::blue), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* action = plainLabel(entry.activity, QStringLiteral("color: #111827; font-size: 13px; font-weight: 600;"), row);
        action->setWordWrap(true);
        auto* time = plainLabel(entry.time, QStringLiteral("color: #9CA3AF; font-size: 11px;"), row);
        texts->addWidget(action);
        texts->addWidget(time);
        line->addLayout(texts, 1);
        m_rows->addWidget(row);
        // A child created after its parent is on screen starts hidden, so each new row is shown
        // explicitly.
        row->show();
    }
}

} // namespace brackenloft::dashboard
