#pragma once
// The table view of a register (RegistryTable). Qt's accessibility tree of a table view is
// made of its cells and never reaches widgets placed in cells, so a screen reader would find
// an empty "Actions" cell. This view brings its own tree: the table, its column header cells,
// then its cells row by row, and a cell holding a widget (the row actions) offers that widget
// as its child, so every row action can be found by its name and pressed. Each cell's
// interface lives until the rows or columns change; a client still holding an older one is
// told it is gone.
#include <QTableWidget>
#include <functional>

namespace brackenloft {

// The item data role of a cell's second line. A cell whose item holds one is drawn as two
// lines by the view: the item's text (semi-bold) over this line (small, grey), each cut with
// "…" where the column is too narrow and told whole in its tooltip. Screen readers read the
// item's accessible text (RegistryTable::setTwoLineCell sets all three).
inline constexpr int kSecondLineRole = Qt::UserRole + 1;
// The item data role of a badge's fill (a QColor). A cell whose item holds one is drawn as a
// badge: the item's text in white, bold, on the fill with rounded ends, at the left of the
// cell (RegistryTable::setBadgeCell).
inline constexpr int kBadgeFillRole = Qt::UserRole + 2;
// The item data role of a status cell's state (a bool). A cell whose item holds one is drawn
// as a status: a green tick or a red cross, then the item's text in semi-bold green or red
// (RegistryTable::setStatusCell).
inline constexpr int kStatusActiveRole = Qt::UserRole + 3;

class RegistryTableView : public QTableWidget {
    Q_OBJECT
public:
    explicit RegistryTableView(QWidget* parent = nullptr);

    // The widget of a cell as the accessibility tree reads it: through the reader the
    // register sets (which makes a widget still to be made), else the cell's placed widget.
    QWidget* cellWidgetNow(int row, int column) const;
    void setCellWidgetReader(std::function<QWidget*(int row, int column)> reader);

    // Runs the layout the view has queued, if any, as Qt would run it a moment later.
    void layOutNow();
    // Runs the layout that widgets placed in cells have queued: they are moved to their cells
    // and nothing else is painted again. Qt's own run repaints the whole visible table for
    // each batch of placed widgets, though each placed widget paints itself and each cell
    // beneath it was marked for painting as the widget was placed. Only placing may have
    // queued the layout: layOutNow runs anything queued before.
    void layOutPlacedWidgets();

    // Lays out and paints the view for columns resized while the header's signals were
    // blocked: the cells' widgets move with their columns, and the view is painted with the
    // window's next paint rather than on a timer of its own after it.
    void columnsResized();

    void doItemsLayout() override;

protected:
    // The view keeps no current cell and no selection; Qt's table view would announce them
    // with child numbers of its own tree.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    std::function<QWidget*(int, int)> m_reader;
    bool m_placingOnly = false;
};

} // namespace brackenloft
