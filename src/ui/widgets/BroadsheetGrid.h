#pragma once
// The broadsheets' grid: a read-only table whose subject headings are cut to one line in a
// box 45 wide, turned about its centre by -pi/2.6 so that they read upward, standing at the
// bottom of a tall heading row; other headings lie flat in their column's colour. Both
// scroll bars are always shown, and a drag with the mouse (or a touch) scrolls the grid.
// The cells are kept as given and read by the view as it paints them, so a sheet of many
// students costs what its rows in view cost to draw, not an item per cell. Rows may also be
// given as a count and a function that makes one row: each row is then made when it is
// first asked for (by the view as it comes into sight, or a screen reader) and kept.
//
//   grid->setColumns({{"STUDENT NAME", BroadsheetColumn::Name}, {"Maths", BroadsheetColumn::Turned}, ...}, 110);
//   grid->setRows({{{"ADA OBI"}, {"53"}, ...}});
//   grid->setRows(int(records.size()), [records](int row) { return cellsOf(records[row]); });
#include <QColor>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>

namespace brackenloft {

struct BroadsheetColumn {
    enum Kind { Name, Turned, Figure };
    QString heading;
    Kind kind = Figure;
    QColor color;  // the heading's and the cells' colour; invalid: the body text colour
    int width = 0; // 0: the kind's own (name 220, turned 45, figure 130)
};

struct BroadsheetCell {
    QString text;
    QColor color;  // invalid: the column's
    QString toolTip;

    // The cell of a result the student does not have: "-" in grey.
    static BroadsheetCell missing();
};

class BroadsheetModel;

class BroadsheetGrid : public QTableView {
    Q_OBJECT
public:
    explicit BroadsheetGrid(QWidget* parent = nullptr);

    static constexpr double kTurn = -3.14159265358979323846 / 2.6;
    static constexpr int kTurnedWidth = 45;

    void setColumns(const QList<BroadsheetColumn>& columns, int headingHeight);
    // A row's cells beyond the columns are not shown.
    void setRows(QList<QList<BroadsheetCell>> rows);
    // count rows, row r made by rowAt(r) when first asked for; rowAt is kept until the rows
    // are set again, so it holds (or shares) what it reads.
    void setRows(int count, std::function<QList<BroadsheetCell>(int row)> rowAt);
    const QList<BroadsheetColumn>& columns() const { return m_columns; }
    int rowCount() const;
    int columnCount() const;
    // The heading as drawn: turned headings upper-cased.
    QString headingText(int column) const;

private:
    QList<BroadsheetColumn> m_columns;
    BroadsheetModel* m_model;
};

} // namespace brackenloft
