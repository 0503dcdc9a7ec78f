/*
 * Shows a table through a model that holds the rows but reads its columns from the grid, so both
 * the cells and the header paint from one column list. Setting columns or rows resets the model,
 * and the view then asks data() for what it needs. Rows come either complete or as a maker
 * function, which rowAt() calls at most once per row between resets. The custom header paints its
 * own sections, and takes its text from headingText() as the model does.
 */
#include "ui/widgets/BroadsheetGrid.h"

#include "core/Log.h"
#include "ui/Theme.h"
#include "ui/widgets/CellTextDelegate.h"
#include "ui/widgets/DragScroll.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QBrush>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace brackenloft {

// The grid's cells as the view asks for them: the text, its colour (the cell's, else the
// column's), its alignment (names at the left, figures centred), bold in the name column and
// in coloured columns, and the cell's tooltip.
class BroadsheetModel : public QAbstractTableModel {
public:
    BroadsheetModel(const BroadsheetGrid* grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid)
    {
        m_bold.setBold(true);
    }

    // A table's cells have no children, so a valid parent must report zero rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->columns().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Checked before rowAt(), which indexes its bit array and row list without a range test of
        // its own.
        if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_grid->columns().size())
            return {};
        // Whatever the role, the first question about a row makes it, even one about a colour or a
        // tooltip.
        const QList<BroadsheetCell>& row = rowAt(index.row());
        // A row may be shorter than the column list: with two cells under five columns, columns 2
        // to 4 stay blank. A row whose maker threw is empty and ends here too.
        if (index.column() >= row.size())
            return {};
        const BroadsheetCell& cell = row.at(index.column());
        const BroadsheetColumn& column = m_grid->columns().at(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell.text;
        case Qt::ForegroundRole: {
            const QColor color = cell.color.isValid() ? cell.color : column.color;
            return color.isValid() ? QVariant(QBrush(color)) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return column.kind == BroadsheetColumn::Name ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
        case Qt::FontRole:
            return column.kind == BroadsheetColumn::Name || column.color.isValid() ? QVariant(m_bold) : QVariant();
        case Qt::ToolTipRole:
            // An empty answer lets CellTextDelegate offer the full text as a tooltip when the
            // cell's text is cut.
            return cell.toolTip.isEmpty() ? QVariant() : QVariant(cell.toolTip);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_grid->columns().size())
            return m_grid->headingText(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The columns are the grid's: they are set between these two.
    void beginColumns() { beginResetModel(); }
    // The view rereads the columns after this, so the grid must have assigned its list by now.
    void endColumns() { endResetModel(); }

    void setRows(QList<QList<BroadsheetCell>> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        // Complete rows are all marked as made, so rowAt() never looks for a maker; dropping the
        // old one also frees whatever it captured.
        m_made.fill(true, m_rows.size());
        m_make = nullptr;
        endResetModel();
    }

    void setRows(int count, std::function<QList<BroadsheetCell>(int)> make)
    {
        beginResetModel();
        m_rows.clear();
        // Only empty placeholders are created here, so a large count costs no calls to the maker.
        // A negative count gives an empty table.
        m_rows.resize(qMax(0, count));
        m_made.fill(false, m_rows.size());
        m_make = std::move(make);
        endResetModel();
    }

private:
    // Row r, made now if it has not been asked for before. It is asked for while the grid
    // paints: a row that cannot be made shows empty rather than end the paint.
    const QList<BroadsheetCell>& rowAt(int r) const
    {
        if (!m_made.testBit(r)) {
            // Marked before the call, so a maker that throws is not called again, and logged
            // again, at every repaint. The row stays empty until rows are set anew.
            m_made.setBit(r);
            try {
                m_rows[r] = m_make ? m_make(r) : QList<BroadsheetCell>();
            } catch (const std::exception& e) {
                log::line(QStringLiteral("A broadsheet row could not be made: %1").arg(QString::fromUtf8(e.what())));
            }
        }
        // A reference into m_rows, good only until the rows are next replaced.
        return m_rows.at(r);
    }

    const BroadsheetGrid* m_grid;
    // Mutable because rows are filled in from data(), which is const.
    mutable QList<QList<BroadsheetCell>> m_rows;
    mutable QBitArray m_made; // which of m_rows are made
    std::function<QList<BroadsheetCell>(int)> m_make;
    QFont m_bold; // only the weight is set: the rest is the view's
};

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
            // Cut before turning, since the width runs along the text: a long heading keeps 45
            // pixels of its length whatever the height of the heading row.
            const QString cut = fm.elidedText(text, Qt::ElideRight, w);
            // The turned box's height on screen, so that it stands on the row's bottom.
            const double turned = w * std::abs(std::sin(BroadsheetGrid::kTurn)) + fm.height() * std::abs(std::cos(BroadsheetGrid::kTurn));
            // The turn is about 69 degrees, so with a font height of 14 the box stands 45 * 0.935
            // + 14 * 0.355, about 47 pixels. Its centre then lies 4 + 23.5 pixels above the
            // section's bottom, which leaves a gap of 4 below it.
            const QPointF centre(rect.center().x(), rect.bottom() - 4 - turned / 2);
            const QRectF box(centre.x() - w / 2.0, centre.y() - fm.height() / 2.0, w, fm.height());
            p->setRenderHint(QPainter::Antialiasing);
            // The origin moves to the box's centre before the rotation, so the text turns about
            // its own middle; in the other order it would swing away from its section. The
            // negative angle turns it anticlockwise.
            p->translate(box.center());
            p->rotate(BroadsheetGrid::kTurn * 180.0 / 3.14159265358979323846);
            p->drawText(QRectF(-w / 2.0, -box.height() / 2, w, box.height()), Qt::AlignCenter, cut);
        } else {
            // Flat headings wrap instead of being cut, and sit at the bottom so that they line up
            // with the feet of the turned ones.
            p->drawText(rect.adjusted(10, 4, -10, -8),
                        (column.kind == BroadsheetColumn::Name ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignBottom
                            | Qt::TextWordWrap,
                        text);
        }
        // Undoes the rotation and translation too, which would otherwise carry over to the next
        // section painted.
        p->restore();
    }

private:
    BroadsheetGrid* m_grid;
};

} // namespace

BroadsheetGrid::BroadsheetGrid(QWidget* parent) : QTableView(parent), m_model(new BroadsheetModel(this, this))
{
    setModel(m_model);
    // Replaces the default header, so it must come before the resize mode below, which is set on
    // whichever header is installed.
    setHorizontalHeader(new BroadsheetHeader(this));
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Each cell keeps to one line, and text too wide for its column ends in an ellipsis.
    setWordWrap(false);
    setItemDelegate(new CellTextDelegate(this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The hidden vertical header still decides the row heights.
    verticalHeader()->setDefaultSectionSize(40);
    theme::setLook(this, "register");
    dragscroll::enable(this);
}

int BroadsheetGrid::rowCount() const
{
    return m_model->rowCount();
}

int BroadsheetGrid::columnCount() const
{
    return m_model->columnCount();
}

QString BroadsheetGrid::headingText(int column) const
{
    // at() needs a valid column; the model and the header both check the range before they call.
    const BroadsheetColumn& c = m_columns.at(column);
    return c.kind == BroadsheetColumn::Turned ? c.heading.toUpper() : c.heading;
}

void BroadsheetGrid::setColumns(const QList<BroadsheetColumn>& columns, int headingHeight)
{
    m_model->beginColumns();
    m_columns = columns;
    m_model->endColumns();
    // Widths come after the reset, because the header has sections for the new columns only then,
    // and a width set for a section that does not exist is ignored.
    for (int c = 0; c < columns.size(); ++c) {
        const BroadsheetColumn& column = columns.at(c);
        // A positive width wins over the kind: a turned column given 80 is 80 wide, and one left
        // at 0 gets 45 + 15 = 60.
        const int width = column.width > 0                             ? column.width
                          : column.kind == BroadsheetColumn::Name     ? 220
                          : column.kind == BroadsheetColumn::Turned   ? kTurnedWidth + 15
                                                                      : 130;
        setColumnWidth(c, width);
    }
    horizontalHeader()->setFixedHeight(headingHeight);
}

void BroadsheetGrid::setRows(QList<QList<BroadsheetCell>> rows)
{
    m_model->setRows(std::move(rows));
}

BroadsheetCell BroadsheetCell::missing()
{
    return {QStringLiteral("-"), theme::material::grey, {}};
}

void BroadsheetGrid::setRows(int count, std::function<QList<BroadsheetCell>(int row)> rowAt)
{
    // Nothing is made during this call; the function moves into the model and runs later, as rows
    // are asked for.
    m_model->setRows(count, std::move(rowAt));
}

} // namespace brackenloft
