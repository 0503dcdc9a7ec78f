#pragma once
// The parts of the administrator's register pages (classes, class categories, subjects,
// students, parents, ...), each page assembling its own: the indigo banner with the total
// and "Refresh", the row of equal count cards, the toolbar (search field and Add buttons),
// and the table card (an empty state in place of the table, row action icons, an
// "Updating..." chip during silent reloads, the numbered pager under the table), all in a
// vertically scrolling column on the administrator background.
//
//   auto* body = new RegistryPageBody();
//   auto* header = body->addSection(new RegistryHeaderCard("class", tr("Classes Management")));
//   auto* stats = body->addSection(new StatCardRow());
//   StatCard* total = stats->addCard(tr("Total Classes"), "class", theme::indigo);
//   auto* toolbar = body->addSection(new RegistryToolbar(tr("Search Class...")));
//   toolbar->searchField()->setPauseMs(700);
//   toolbar->addButton(tr("Add Class"), "add");
//   auto* table = body->addSection(new RegistryTable());
//   table->setColumns({{"S/N", 0.05}, {"Class", 0.22}, ...});
//   table->setEmptyText(tr("No Classes Found"));
//   table->setRows(texts); table->setRowActions(r, 5, {RowAction::view(...), ...});
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <utility>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace brackenloft {

class NumberedPager;
class SearchField;
class Spinner;

// A white card with rounded corners and a soft shadow. Its contents margins keep room for
// the shadow; lay children out with an ordinary layout.
class RegistryCard : public QWidget {
    Q_OBJECT
public:
    explicit RegistryCard(QWidget* parent = nullptr);
    void setRadius(int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius = 12;
};

// The page column: scrolls vertically (and sideways where the window is narrower than its
// sections), 20 pixels of margin and 20 between its sections,
// on the administrator background. Cover it (runLoading) to cover the page body.
class RegistryPageBody : public QScrollArea {
    Q_OBJECT
public:
    explicit RegistryPageBody(QWidget* parent = nullptr);
    template <typename W>
    W* addSection(W* section, int stretch = 0)
    {
        insertSection(section, stretch);
        return section;
    }
    // Makes a section inside the column (the arguments, then its parent) and places it last:
    // a section made apart and placed after is styled again, with all it holds, as it moves in.
    template <typename W, typename... Args>
    W* makeSection(Args&&... args)
    {
        auto* section = new W(std::forward<Args>(args)..., m_column->parentWidget());
        insertSection(section, 0);
        return section;
    }
    QVBoxLayout* column() const { return m_column; }

private:
    void insertSection(QWidget* section, int stretch);
    QVBoxLayout* m_column = nullptr;
};

// The banner: white icon, page title, a line with the total and a white "Refresh" button.
class RegistryHeaderCard : public QWidget {
    Q_OBJECT
public:
    RegistryHeaderCard(const QString& iconName, const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& text); // "12 Classes Available"
    QString title() const;
    QString subtitle() const;
    // Solid indigo unless told; a second colour paints a left-to-right gradient.
    void setBackground(const QColor& color, const QColor& gradientEnd = QColor());
    QPushButton* refreshButton() const { return m_refresh; }
    // Places another control beside "Refresh" (to its left).
    void addTrailingWidget(QWidget* widget);

Q_SIGNALS:
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QColor m_gradientEnd;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_refresh = nullptr;
    QHBoxLayout* m_trailing = nullptr;
};

// One count card: a circular badge of the colour at 15 % behind the icon in that colour,
// and beside it the value, large and bold, over the label in grey.
class StatCard : public RegistryCard {
    Q_OBJECT
public:
    StatCard(const QString& label, const QString& iconName, const QColor& color, QWidget* parent = nullptr);
    void setValue(const QString& value);
    void setValue(qint64 value) { setValue(QString::number(value)); }
    QString value() const;
    QString label() const;
    QColor color() const { return m_color; }

private:
    QColor m_color;
    QLabel* m_value = nullptr;
    QLabel* m_label = nullptr;
};

// Count cards of equal width in a row, 16 apart.
class StatCardRow : public QWidget {
    Q_OBJECT
public:
    explicit StatCardRow(QWidget* parent = nullptr);
    StatCard* addCard(const QString& label, const QString& iconName, const QColor& color);
    QList<StatCard*> cards() const { return m_cards; }

private:
    QHBoxLayout* m_row = nullptr;
    QList<StatCard*> m_cards;
};

// The toolbar card: the search field filling the row (with a 14-pixel spinner after it
// while a search runs), then the page's buttons and controls in the order added.
class RegistryToolbar : public RegistryCard {
    Q_OBJECT
public:
    explicit RegistryToolbar(const QString& searchHint, QWidget* parent = nullptr);
    SearchField* searchField() const { return m_search; }
    void setSearching(bool searching);
    bool isSearching() const;
    // Share of the row the search field takes against the stretch of added widgets.
    void setSearchStretch(int stretch);
    // A filled button with a white icon in front.
    QPushButton* addButton(const QString& text, const QString& iconName = QString());
    void addWidget(QWidget* widget, int stretch = 0);
    // Starts a further row under the first (the student toolbar has three); later
    // addButton/addWidget calls go into it.
    void addRow();

private:
    QVBoxLayout* m_rows = nullptr;
    QHBoxLayout* m_current = nullptr;
    QHBoxLayout* m_first = nullptr;
    SearchField* m_search = nullptr;
    Spinner* m_searchSpinner = nullptr;
};

// A row action: an icon button with a tooltip, which is also its accessible name.
struct RowAction {
    QString iconName;
    QColor color;
    QString tooltip;
    std::function<void()> onClick;
    bool enabled = true;

    static RowAction view(const QString& tooltip, std::function<void()> onClick);   // blue eye
    static RowAction edit(const QString& tooltip, std::function<void()> onClick);   // orange pencil
    static RowAction remove(const QString& tooltip, std::function<void()> onClick); // red bin
};
// The icon buttons of one row, side by side, for the table's actions column.
QWidget* rowActions(const QList<RowAction>& actions, QWidget* parent = nullptr);
// A cell holding one widget at its left (a chip, a badge), vertically centred, sideMargin
// from the cell's sides.
QWidget* leftCell(QWidget* content, int sideMargin = 8);

struct RegistryColumn {
    QString title;
    double share = 0; // of the table's width; 0 for all columns: equal shares
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The widths of count columns sharing total pixels: each its share of the sum of shares
// (equal shares when they sum to 0 or are missing), at least 24, the last taking what the
// others leave.
QList<int> shareColumnWidths(int total, int count, const QList<double>& shares);
// Keeps the columns of a table that is no table card at these shares of its width, as the
// table card does, also when the table is resized.
void keepColumnShares(QTableView* table, const QList<double>& shares);

// The table card: the table as wide as the card (columns at fixed shares of its width;
// sideways scrolling below a minimum width) with bold headings on a light grey heading row,
// and the pager under it. Without rows the card shows only the empty text: no table, no
// pager, no chip.
class RegistryTable : public RegistryCard {
    Q_OBJECT
public:
    explicit RegistryTable(QWidget* parent = nullptr);

    void setColumns(const QList<RegistryColumn>& columns);
    void setEmptyText(const QString& text);
    // An icon of the icon set over the empty text (none by default).
    void setEmptyIcon(const QString& iconName);
    // Replaces every row with these texts (one list per row; missing cells stay empty).
    void setRows(const QList<QStringList>& rows);
    void setRowCount(int rows);
    int rowCount() const;
    void setCellText(int row, int column, const QString& text);
    // A cell of two lines, drawn by the table without a widget: top (semi-bold) over bottom
    // (small, grey), each cut with "…" where the column is too narrow for it and told whole
    // in its tooltip. Its text is top; screen readers read "top, bottom".
    void setTwoLineCell(int row, int column, const QString& top, const QString& bottom);
    // A badge drawn by the table without a widget (a status on a solid colour): text in
    // white, bold, 12 pixels, on fill with rounded ends (radius 10), 10 pixels either side of
    // the text, at the left of the cell and as tall as its text box. Its text and what screen
    // readers read is text. (chipCell, of ColorPill, is the faint outlined chip, a widget.)
    void setBadgeCell(int row, int column, const QString& text, const QColor& fill);
    // A record's state drawn by the table without a widget: a green tick and activeWord in
    // semi-bold green, or a red cross and inactiveWord in red. Its text and what screen
    // readers read is the word.
    void setStatusCell(int row, int column, bool active, const QString& activeWord = QStringLiteral("Active"),
                       const QString& inactiveWord = QStringLiteral("Inactive"));
    void setCellWidget(int row, int column, QWidget* widget);
    // A cell's widget made by `make` when its row comes into use: the rows that fit in the
    // window at once, the others a few rows at a time in the next turns of the event loop,
    // once the window has painted what it shows (a long table never holds the window up),
    // and any row at once when cellWidget or the accessibility tree asks for it. Rows are
    // made in order, so Tab meets their controls as it meets those of widgets placed with
    // setCellWidget.
    void setCellWidgetLater(int row, int column, std::function<QWidget*()> make);
    // The row's action icons (rowActions) in a cell, made as setCellWidgetLater makes them.
    void setRowActions(int row, int column, const QList<RowAction>& actions);
    // Whether widgets of setCellWidgetLater are still to be made.
    bool hasPendingCellWidgets() const { return !m_pending.empty(); }
    QString cellText(int row, int column) const;
    // The cell's widget; one still to be made is made first (with those of the rows above).
    QWidget* cellWidget(int row, int column) const;

    void setRowHeight(int pixels);
    void setHeaderHeight(int pixels);
    void setMinimumTableWidth(int pixels);
    // Whether the pager shows under a non-empty table (default true).
    void setPagerShown(bool shown);
    // Without rows: the table with its heading row and no rows in place of the empty text
    // (default false).
    void setHeadingsWhenEmpty(bool shown);

    // The dark "Updating..." chip at the table's top right corner (silent reloads).
    void setUpdating(bool updating);
    bool isUpdating() const { return m_updating; }
    bool isUpdatingChipShown() const;
    // A white veil at 80 % with a small spinner over the table (page changes).
    void setVeiled(bool veiled);
    bool isVeiled() const { return m_veiled; }

    bool isEmptyStateShown() const;
    QTableWidget* table() const { return m_table; }
    NumberedPager* pager() const { return m_pager; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* emptyIconLabel() const { return m_emptyIcon; }
    QWidget* updatingChip() const { return m_chip; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshState();
    // Asks for a turn of the event loop that makes waiting cell widgets.
    void placeLater();
    // Places the widget in its cell, shown there and put into the keyboard order.
    void placeCellWidget(int row, int column, QWidget* widget);
    // Puts the controls of the cell's widget into the keyboard order at the cell's place.
    void orderCellControls(int row, int column);
    // Makes the waiting widgets of the rows up to lastRow, in order; with a budget (ns), stops
    // at the first row boundary past it.
    void placePending(int lastRow, qint64 budgetNs = -1);
    int rowsInView() const;
    void layoutColumns();
    void fitHeight();
    void placeChip();

    QList<RegistryColumn> m_columns;
    QTableWidget* m_table = nullptr;
    // Widgets still to be made, by (row, column).
    std::map<std::pair<int, int>, std::function<QWidget*()>> m_pending;
    bool m_placingPosted = false;
    QLabel* m_empty = nullptr;
    QLabel* m_emptyIcon = nullptr;
    NumberedPager* m_pager = nullptr;
    QWidget* m_chip = nullptr;
    QWidget* m_veil = nullptr;
    int m_rowHeight = 56;
    int m_minTableWidth = 0;
    bool m_pagerShown = true;
    bool m_headingsWhenEmpty = false;
    bool m_updating = false;
    bool m_veiled = false;
};

} // namespace brackenloft
