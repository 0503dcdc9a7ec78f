#include "ui/widgets/BroadsheetGrid.h"

#include "ui/Theme.h"
#include "ui/widgets/CellTextDelegate.h"
#include "ui/widgets/DragScroll.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace brackenloft {

namespace {

class BroadsheetHeader : public QHeaderView {
public:
    explicit BroadsheetHeader(BroadsheetGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int index) const override
    {
        if (!rect.isValid() || index >= m_grid->columns().size())
            return;
        const BroadsheetColumn& column = m_grid->columns().at(index);
        p->save();
        p->fillRect(rect, theme::argb(0xFFF8FAFC));
        p->setPen(theme::argb(0xFFE2E8F0));
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->drawLine(rect.topRight(), rect.bottomRight());
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(11);
        p->setFont(f);
        p->setPen(column.color.isValid() ? column.color : theme::argb(0xFF334155));
        const QString text = m_grid->headingText(index);
        if (column.kind == BroadsheetColumn::Turned) {
            const QFontMetrics fm(f);
            const int w = BroadsheetGrid::kTurnedWidth;
            const QString cut = fm.elidedText(text, Qt::ElideRight, w);
            // The turned box's height on screen, so that it stands on the row's bottom.
            const double turned = w * std::abs(std::sin(BroadsheetGrid::kTurn)) + fm.height() * std::abs(std::cos(BroadsheetGrid::kTurn));
            const QPointF centre(rect.center().x(), rect.bottom() - 4 - turned / 2);
            const QRectF box(centre.x() - w / 2.0, centre.y() - fm.height() / 2.0, w, fm.height());
            p->setRenderHint(QPainter::Antialiasing);
            p->translate(box.center());
            p->rotate(BroadsheetGrid::kTurn * 180.0 / 3.14159265358979323846);
            p->drawText(QRectF(-w / 2.0, -box.height() / 2, w, box.height()), Qt::AlignCenter, cut);
        } else {
            p->drawText(rect.adjusted(10, 4, -10, -8),
                        (column.kind == BroadsheetColumn::Name ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignBottom
                            | Qt::TextWordWrap,
                        text);
        }
        p->restore();
    }

private:
    BroadsheetGrid* m_grid;
};

} // namespace

BroadsheetGrid::BroadsheetGrid(QWidget* parent) : QTableWidget(parent)
{
    setHorizontalHeader(new BroadsheetHeader(this));
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setItemDelegate(new CellTextDelegate(this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(40);
    theme::setLook(this, "register");
    dragscroll::enable(this);
}

QString BroadsheetGrid::headingText(int column) const
{
    const BroadsheetColumn& c = m_columns.at(column);
    return c.kind == BroadsheetColumn::Turned ? c.heading.toUpper() : c.heading;
}

void BroadsheetGrid::setColumns(const QList<BroadsheetColumn>& columns, int headingHeight)
{
    m_columns = columns;
    setColumnCount(int(columns.size()));
    QStringList labels;
    for (int c = 0; c < columns.size(); ++c)
        labels << headingText(c);
    setHorizontalHeaderLabels(labels);
    for (int c = 0; c < columns.size(); ++c) {
        const BroadsheetColumn& column = columns.at(c);
        const int width = column.width > 0                             ? column.width
                          : column.kind == BroadsheetColumn::Name     ? 220
                          : column.kind == BroadsheetColumn::Turned   ? kTurnedWidth + 15
                                                                      : 130;
        setColumnWidth(c, width);
    }
    horizontalHeader()->setFixedHeight(headingHeight);
}

void BroadsheetGrid::setRows(const QList<QList<BroadsheetCell>>& rows)
{
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < m_columns.size(); ++c) {
            const BroadsheetCell& cell = rows[r][c];
            auto* item = new QTableWidgetItem(cell.text);
            const BroadsheetColumn& column = m_columns.at(c);
            const QColor color = cell.color.isValid() ? cell.color : column.color;
            if (color.isValid())
                item->setForeground(color);
            if (column.kind != BroadsheetColumn::Name)
                item->setTextAlignment(Qt::AlignCenter);
            else
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (column.kind == BroadsheetColumn::Name || column.color.isValid()) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (!cell.toolTip.isEmpty())
                item->setToolTip(cell.toolTip);
            setItem(r, c, item);
        }
    }
}

} // namespace brackenloft
