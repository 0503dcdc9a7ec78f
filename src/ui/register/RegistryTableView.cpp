#include "ui/register/RegistryTableView.h"

#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/widgets/CellTextDelegate.h"
#include "ui/widgets/LiteralText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPair>
#include <QPointer>

namespace brackenloft {

namespace {

// The looks of the cells the table draws: a two-line cell's lines, a badge's text and a
// status's word (in its state's colour).
constexpr theme::TextLook kUpperLine = theme::text::body.withSize(13, 600);
constexpr theme::TextLook kLowerLine = theme::text::muted.withSize(11, 0);
constexpr theme::TextLook kBadgeText{theme::argb(0xFFFFFFFF), 12, 700};
constexpr theme::TextLook kStatusWord{QColor(), 0, 600};

RegistryTableView* viewOfCellWidget(const QWidget* widget)
{
    QWidget* viewport = widget ? widget->parentWidget() : nullptr;
    auto* view = viewport ? qobject_cast<RegistryTableView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport ? view : nullptr;
}

// One cell of the table, or (row -1) the header cell of a column. It reads the view each
// time it is asked, so it never holds on to a cell's text or widget.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(RegistryTableView* view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isHeader() const { return m_row < 0; }
    const RegistryTableView* view() const { return m_view.data(); }

    bool isValid() const override
    {
        return m_view && m_column >= 0 && m_column < m_view->columnCount() && m_row < m_view->rowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override
    {
        QWidget* w = cellWidget();
        if (!w)
            return nullptr;
        QWidget* focus = w->focusWidget();
        return focus && (focus == w || w->isAncestorOf(focus)) && focus->hasFocus()
                   ? QAccessible::queryAccessibleInterface(focus)
                   : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* only = child(0);
        return only && only->rect().contains(x, y) ? only : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int index) const override
    {
        QWidget* w = cellWidget();
        return index == 0 && w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    int childCount() const override { return cellWidget() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QWidget* w = cellWidget();
        return w && child && child->object() == w ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        if (isHeader())
            return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
        const QModelIndex index = m_view->model()->index(m_row, m_column);
        const QVariant told = index.data(Qt::AccessibleTextRole);
        return told.isValid() ? told.toString() : index.data().toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (isHeader()) {
            const QHeaderView* header = m_view->horizontalHeader();
            const QRect section(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                                header->height());
            return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        const QRect cell = m_view->visualRect(m_view->model()->index(m_row, m_column));
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid() || !m_view->isVisible()) {
            st.invisible = true;
            return st;
        }
        st.readOnly = true;
        const QRect area(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        if (!isHeader() && !area.intersects(rect()))
            st.offscreen = true;
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QWidget* cellWidget() const { return isValid() && !isHeader() ? m_view->cellWidgetNow(m_row, m_column) : nullptr; }

    QPointer<RegistryTableView> m_view;
    int m_row;
    int m_column;
};

// The table: its children are the column header cells, then the cells row by row.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(RegistryTableView* view) : QAccessibleWidget(view, QAccessible::Table)
    {
        // Rows or columns added, removed or moved: the cells are made anew. Qt announces such
        // changes (modelChange) only while a screen reader is active; the model always does.
        const QAbstractItemModel* model = view->model();
        const auto forget = [this] { forgetCells(); };
        m_connections = {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, view, forget),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, forget),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, view, forget),
            QObject::connect(model, &QAbstractItemModel::columnsInserted, view, forget),
            QObject::connect(model, &QAbstractItemModel::columnsRemoved, view, forget),
            QObject::connect(model, &QAbstractItemModel::columnsMoved, view, forget),
            QObject::connect(model, &QAbstractItemModel::modelReset, view, forget),
            QObject::connect(model, &QAbstractItemModel::layoutChanged, view, forget),
        };
    }
    ~TableAccessible() override
    {
        for (const QMetaObject::Connection& c : std::as_const(m_connections))
            QObject::disconnect(c);
        forgetCells();
    }

    RegistryTableView* view() const { return static_cast<RegistryTableView*>(widget()); }

    // The interface of a cell (row -1: the column's header cell), made once and kept in
    // QAccessible's registry until the rows or columns change.
    QAccessibleInterface* cell(int row, int column) const
    {
        if (column < 0 || column >= view()->columnCount() || row < -1 || row >= view()->rowCount())
            return nullptr;
        const auto key = qMakePair(row, column);
        if (const auto found = m_cells.constFind(key); found != m_cells.constEnd())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(found.value()))
                return iface;
        auto* iface = new CellAccessible(view(), row, column);
        m_cells.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    void forgetCells()
    {
        const auto ids = m_cells.values();
        m_cells.clear();
        for (QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return (view()->rowCount() + 1) * view()->columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = view()->columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        return cell(index / columns - 1, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* c = dynamic_cast<const CellAccessible*>(child);
        if (!c || c->view() != view() || !c->isValid())
            return -1;
        const int row = c->isHeader() ? -1 : c->rowIndex();
        return (row + 1) * view()->columnCount() + c->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QHeaderView* header = view()->horizontalHeader();
        const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
        if (header->isVisible() && header->viewport()->rect().contains(inHeader)) {
            const int column = header->logicalIndexAt(inHeader.x());
            return column >= 0 ? cell(-1, column) : nullptr;
        }
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cell(index.row(), index.column()) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return row >= 0 ? cell(row, column) : nullptr; }
    int columnCount() const override { return view()->columnCount(); }
    int rowCount() const override { return view()->rowCount(); }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return view()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells read their texts live, and the model's own signals renew them (see above).
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
    QList<QMetaObject::Connection> m_connections;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const
{
    auto* table = m_view ? dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(m_view.data())) : nullptr;
    QAccessibleInterface* header = table ? table->cell(-1, m_column) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

// A plain widget placed in a cell (the row actions' box): its parent is the cell.
class CellWidgetAccessible : public QAccessibleWidget {
public:
    explicit CellWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}

    QAccessibleInterface* parent() const override
    {
        if (RegistryTableView* view = viewOfCellWidget(widget())) {
            auto* table = dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(view));
            for (int r = 0; table && r < view->rowCount(); ++r)
                for (int c = 0; c < view->columnCount(); ++c)
                    if (view->cellWidget(r, c) == widget())
                        return table->cell(r, c);
        }
        return QAccessibleWidget::parent();
    }
};

// Draws the cells' texts from kept layouts (CellTextDelegate) and places cell widgets where
// Qt's delegate places them (the cell's text box), from the box margins remembered per cell
// size: the view places every cell widget again at each layout, and asking the style sheet
// for each made every layout of a long table as slow as its length.
//
// It also draws, without a widget, the cells that only show something: two lines
// (kSecondLineRole), a badge (kBadgeFillRole) and a record's state (kStatusActiveRole), each
// where and as the widgets that showed them before stood in the cell's text box.
class CellWidgetDelegate : public CellTextDelegate {
public:
    using CellTextDelegate::CellTextDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant second = index.data(kSecondLineRole);
        const QVariant badge = index.data(kBadgeFillRole);
        const QVariant status = index.data(kStatusActiveRole);
        if ((!second.isValid() && !badge.isValid() && !status.isValid()) || !option.widget) {
            CellTextDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStyle* style = opt.widget->style();
        // The cell without its text: background, border, selection.
        QStyleOptionViewItem bare = opt;
        bare.text.clear();
        bare.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, opt.widget);
        painter->save();
        if (badge.isValid())
            paintBadge(painter, opt, badge.value<QColor>());
        else if (status.isValid())
            paintStatus(painter, opt, status.toBool());
        else
            paintTwoLines(painter, opt, second.toString());
        painter->restore();
    }

    void paintTwoLines(QPainter* painter, const QStyleOptionViewItem& opt, const QString& second) const
    {
        const TwoLines lines = twoLines(opt);
        const QList<std::tuple<const Line*, QString, QColor>> drawn{
            {&lines.upper, opt.text, kUpperLine.color}, {&lines.lower, second, kLowerLine.color}};
        for (const auto& [line, text, colour] : drawn) {
            // Each line within its own box, as a label keeps to its own rectangle.
            painter->setClipRect(line->box.intersected(opt.rect));
            painter->setPen(colour);
            drawLine(painter, text, line->font, line->box);
        }
    }

    // The status: from 8 pixels in from the cell's text box, its mark (18 pixels) and 6 pixels
    // on its word, each centred in the box's height.
    void paintStatus(QPainter* painter, const QStyleOptionViewItem& opt, bool active) const
    {
        const QWidget* widget = opt.widget;
        const QRect box = cellBox(opt).marginsRemoved(QMargins(8, 0, 4, 0));
        const QColor colour = active ? theme::material::green : theme::material::red;
        const QPixmap mark = iconPixmap(active ? QStringLiteral("check_circle") : QStringLiteral("cancel"), colour, 18);
        painter->setClipRect(box.intersected(opt.rect));
        const QRect markBox(box.left(), box.top(), 18, box.height());
        widget->style()->drawItemPixmap(painter, markBox, int(Qt::AlignLeft | Qt::AlignVCenter), mark);
        const QFont font = theme::lookFont(opt.font, kStatusWord);
        painter->setPen(colour);
        const QRect wordBox(markBox.right() + 1 + 6, box.top(), box.right() - markBox.right() - 6, box.height());
        // Placed as a label places its text: a line from the kept layouts may sit a pixel
        // apart from it in some heights of cell.
        painter->setFont(font);
        painter->drawText(wordBox, int(Qt::AlignLeft | Qt::AlignVCenter), QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, wordBox.width()));
    }

    // The badge: its text's width and 10 pixels either side (at most the cell's text box), as
    // tall as that box, at its left; the fill with rounded ends, the text at its left and
    // centred in its height, cut with "…" where the box is too narrow for it.
    void paintBadge(QPainter* painter, const QStyleOptionViewItem& opt, const QColor& fill) const
    {
        const QRect box = cellBox(opt);
        const QFont font = theme::lookFont(opt.font, kBadgeText);
        const QMargins padding(10, 4, 10, 4);
        const int width = QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), int(Qt::AlignLeft | Qt::AlignVCenter), opt.text).width();
        const QRect shape(box.topLeft(), QSize(qMin(box.width(), width + padding.left() + padding.right()), box.height()));
        painter->setClipRect(shape.intersected(opt.rect));
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(shape), 10, 10);
        painter->fillPath(rounded, fill);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(kBadgeText.color);
        drawLine(painter, opt.text, font, shape.marginsRemoved(padding));
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const QVariant second = index.data(kSecondLineRole);
        if (!event || !view || !second.isValid() || event->type() != QEvent::ToolTip)
            return CellTextDelegate::helpEvent(event, view, option, index);
        // The line under the pointer, told whole when it is shown cut.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const TwoLines lines = twoLines(opt);
        const bool upper = event->pos().y() < lines.lower.box.top();
        const Line& line = upper ? lines.upper : lines.lower;
        const QString text = upper ? opt.text : second.toString();
        if (isLineCut(text, line.font, line.box.size())) {
            literaltext::showToolTip(event->globalPos(), text, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    struct Line {
        QRect box;
        QFont font;
    };
    struct TwoLines {
        Line upper;
        Line lower;
    };

    // The cell's text box, where a widget placed in the cell stands.
    QRect cellBox(const QStyleOptionViewItem& opt) const
    {
        const QWidget* widget = opt.widget;
        return textBox(opt.rect, int(opt.state), true, opt.showDecorationSelected, [&] {
            return widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        });
    }

    // Where the two lines go in the cell: its text box less the margins, the upper line taking
    // the odd pixel of the height; each line in its look over the cell's font.
    TwoLines twoLines(const QStyleOptionViewItem& opt) const
    {
        const QRect box = cellBox(opt).marginsRemoved(QMargins(8, 2, 8, 2));
        const int upperHeight = (box.height() + 1) / 2;
        return {{QRect(box.left(), box.top(), box.width(), upperHeight), theme::lookFont(opt.font, kUpperLine)},
                {QRect(box.left(), box.top() + upperHeight, box.width(), box.height() - upperHeight),
                 theme::lookFont(opt.font, kLowerLine)}};
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A decoration or a check box takes room of its own: measured each time.
        if (!editor || index.data(Qt::DecorationRole).isValid() || index.data(Qt::CheckStateRole).isValid()) {
            QStyledItemDelegate::updateEditorGeometry(editor, option, index);
            return;
        }
        // Qt's delegate gives an editor in a table the whole of the text box.
        editor->setGeometry(textBox(option.rect, int(option.state), index.data(Qt::DisplayRole).isValid(), true, [&] {
            QStyledItemDelegate::updateEditorGeometry(editor, option, index);
            return editor->geometry();
        }));
    }
};

QAccessibleInterface* registryAccessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(RegistryTableView::staticMetaObject.className()))
        return new TableAccessible(static_cast<RegistryTableView*>(widget));
    if (className == QLatin1String("QWidget") && viewOfCellWidget(widget))
        return new CellWidgetAccessible(widget);
    return nullptr;
}

} // namespace

RegistryTableView::RegistryTableView(QWidget* parent) : QTableWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(registryAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setItemDelegate(new CellWidgetDelegate(this));
}

QWidget* RegistryTableView::cellWidgetNow(int row, int column) const
{
    return m_reader ? m_reader(row, column) : cellWidget(row, column);
}

void RegistryTableView::setCellWidgetReader(std::function<QWidget*(int, int)> reader)
{
    m_reader = std::move(reader);
}

void RegistryTableView::layOutNow()
{
    executeDelayedItemsLayout();
}

void RegistryTableView::layOutPlacedWidgets()
{
    m_placingOnly = true;
    executeDelayedItemsLayout();
    m_placingOnly = false;
}

void RegistryTableView::columnsResized()
{
    updateGeometries();
    viewport()->update();
}

void RegistryTableView::doItemsLayout()
{
    if (m_placingOnly) {
        updateGeometries(); // the cells' widgets, the headers and the scroll bars
        return;
    }
    QTableWidget::doItemsLayout();
}

void RegistryTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous); // NOLINT: skips QTableView's announcement
}

void RegistryTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected); // NOLINT: skips QTableView's announcement
}

} // namespace brackenloft
