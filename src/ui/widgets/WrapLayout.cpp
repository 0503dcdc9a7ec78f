/*
 * Flows items into rows in one greedy pass, then works out each row's height and position. arrange
 * does this for both callers: heightForWidth runs it without moving anything and setGeometry runs
 * it to place the items, so the height promised and the height used follow the same wrapping. Item
 * widths come from widthOf.
 */
#include "ui/widgets/WrapLayout.h"

#include <QWidget>
#include <algorithm>

namespace brackenloft {

WrapLayout::WrapLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_h(hSpacing)
    , m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop. Deleting a QWidgetItem leaves its widget alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

void WrapLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    if (index < 0 || index > m_items.size())
        m_items.append(item);
    else
        m_items.insert(index, item);
    invalidate();
}

int WrapLayout::indexOf(const QWidget* widget) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->widget() == widget)
            return int(i);
    return -1;
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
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

int WrapLayout::widthOf(const QLayoutItem* item, int available) const
{
    if (m_itemWidth)
        return std::max(1, m_itemWidth(available));
    const int w = m_maxItemWidth > 0 ? m_maxItemWidth : item->sizeHint().width();
    // A maximum of 300 in a row 220 wide gives 220; the floor of 1 keeps a very narrow row from
    // yielding zero or less.
    return std::max(1, std::min(w, std::max(1, available)));
}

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
        if (item->isEmpty())
            continue;
        const int w = widthOf(item, area.width());
        int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        h = std::max(h, item->minimumSize().height());
        // With an area of 500, a gap of 16 and items of 240, the second item ends at 256 + 240 =
        // 496 and fits; the third would start at 512 and opens a new row. An item wider than the
        // area gets a row to itself.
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
            if (alignment() & Qt::AlignHCenter) {
                // A centred layout centres each row in the width.
                int rowWidth = -m_h;
                for (const Placed& p : rows.at(r))
                    rowWidth += p.width + m_h;
                left += std::max(0, (area.width() - rowWidth) / 2);
            }
            for (const Placed& p : rows.at(r)) {
                p.item->setGeometry(QRect(left, y, p.width, rowHeight));
                left += p.width + m_h;
            }
        }
        y += rowHeight + (r + 1 < rows.size() ? m_v : 0);
    }
    // y began below the top margin, so the difference already holds it and only the bottom one is
    // added.
    return y - rect.y() + m.bottom();
}

int WrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const
{
    int w = 0;
    // A width function could answer a huge value for QWIDGETSIZE_MAX, so it is not asked and the
    // hint falls back to 200.
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            w = std::max(w, m_itemWidth ? 0 : widthOf(item, QWIDGETSIZE_MAX));
    w = std::max(w, 200);
    return {w, heightForWidth(w)};
}

QSize WrapLayout::minimumSize() const
{
    return {0, 0};
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

} // namespace brackenloft
