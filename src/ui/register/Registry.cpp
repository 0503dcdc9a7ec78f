#include "ui/register/Registry.h"

#include "ui/Icons.h"
#include "ui/Painting.h"
#include "ui/frame/Overlays.h"
#include "ui/register/Pager.h"
#include "ui/register/RegistryTableView.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrappedLabel.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace brackenloft {

namespace {

constexpr int kShadowSide = 4;
constexpr int kShadowTop = 3;
constexpr int kShadowBottom = 7;
// How long one turn of the event loop may spend making a long table's cell widgets.
constexpr qint64 kPlacingBudgetNs = 12'000'000;

// The event of a turn that makes waiting cell widgets.
QEvent::Type placingEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// White veil at 80 % with a small spinner in the middle, over the table it covers.
class TableVeil : public CoverLayer {
public:
    explicit TableVeil(QWidget* parent) : CoverLayer(parent), m_spinner(new Spinner(24, theme::indigo, this))
    {
        setObjectName(QStringLiteral("TableVeil"));
        setAccessibleName(tr("Loading"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        painting::fillRect(p, rect(), theme::withAlpha(Qt::white, 0.8));
    }
    void coverResized() override
    {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        CoverLayer::resizeEvent(event);
        coverResized();
    }

private:
    Spinner* m_spinner;
};

} // namespace

// ---------------------------------------------------------------------------------------

RegistryCard::RegistryCard(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(kShadowSide, kShadowTop, kShadowSide, kShadowBottom);
}

void RegistryCard::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void RegistryCard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect cardPixels = rect().adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBottom);
    const QRect dirty = event->rect();
    // Away from its rounded ends the card is plain white over whole pixels. A repaint that
    // stays there (rows of a table changing) is filled as such: drawing the rounded outlines
    // of a long card costs as much as its length, however little of it is repainted.
    if (cardPixels.adjusted(0, m_radius, 0, -m_radius).contains(dirty)) {
        painting::fillRect(p, dirty, Qt::white);
        return;
    }
    // A soft shadow: a few widening, fading outlines a little below the card.
    constexpr int kShadows = 4;
    const auto shadow = [](int i) { return QColor(0, 0, 0, 6 + (kShadows - i) * 2); };
    // Between its rounded ends (the shadows' included, which sit 2 pixels lower) every
    // outline runs straight along whole pixels: those rows are filled as plain rectangles,
    // which is what the outlines would draw there. Only the ends are drawn as rounded
    // outlines, so that a tall card costs no more than its ends and its area.
    const int straightTop = cardPixels.top() + m_radius + kShadows;
    const int straightBottom = cardPixels.bottom() - m_radius - kShadows; // inclusive
    const QRect straight = straightBottom < straightTop
                               ? QRect()
                               : QRect(QPoint(rect().left(), straightTop), QPoint(rect().right(), straightBottom)) & dirty;
    if (!straight.isEmpty()) {
        const auto rows = [&straight](int left, int width) {
            return QRect(left, straight.top(), width, straight.height()) & straight;
        };
        for (int i = kShadows; i >= 1; --i) {
            painting::fillRect(p, rows(cardPixels.left() - i, i), shadow(i));
            painting::fillRect(p, rows(cardPixels.right() + 1, i), shadow(i));
        }
        painting::fillRect(p, rows(cardPixels.left(), cardPixels.width()), Qt::white);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF card(cardPixels);
    for (const QRect& part : QRegion(dirty).subtracted(straight)) {
        p.setClipRect(part);
        for (int i = kShadows; i >= 1; --i) {
            p.setBrush(shadow(i));
            p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), m_radius + i, m_radius + i);
        }
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, m_radius, m_radius);
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// The page's column. The area resizes it to at least the viewport's size, so it always
// covers the viewport and alone paints the page's ground. Painted here it counts as opaque,
// and nothing behind it (the viewport, the frame's content area) is painted again beneath
// it; a ground from the style sheet would not count, and all three would fill the whole
// page at every repaint.
class PageColumn : public QWidget {
public:
    PageColumn() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        painting::fillRect(p, event->rect(), theme::adminBackground);
    }
};

} // namespace

RegistryPageBody::RegistryPageBody(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("RegistryPageBody"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The column takes the window's width; where its sections need more (a narrow window), it
    // scrolls sideways too, so that nothing is cut off out of reach.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new PageColumn();
    inner->setObjectName(QStringLiteral("RegistryColumn"));

    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(20);
    m_column->addStretch(1);
    setWidget(inner);
    viewport()->setObjectName(QStringLiteral("RegistryViewport"));
    viewport()->setAutoFillBackground(false);
}

void RegistryPageBody::insertSection(QWidget* section, int stretch)
{
    m_column->insertWidget(m_column->count() - 1, section, stretch);
}

// ---------------------------------------------------------------------------------------

RegistryHeaderCard::RegistryHeaderCard(const QString& iconName, const QString& title, QWidget* parent)
    : QWidget(parent), m_color(theme::indigo)
{
    setObjectName(QStringLiteral("RegistryHeaderCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 22, 24, 22);
    row->setSpacing(16);

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(iconPixmap(iconName, Qt::white, 40));
    iconLabel->setFixedSize(40, 40);
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    m_title = new WrappedLabel(title, this);
    m_title->setObjectName(QStringLiteral("RegistryTitle"));
    m_title->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_title, theme::text::onDark.withSize(24, 700));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("RegistrySubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_subtitle, theme::text::onDarkSoft);
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_trailing = new QHBoxLayout();
    m_trailing->setSpacing(12);
    row->addLayout(m_trailing);

    m_refresh = new QPushButton(icon(QStringLiteral("refresh"), theme::indigo, 18), tr("Refresh"), this);
    m_refresh->setAccessibleName(tr("Refresh"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setProperty("variant", "banner");
    m_trailing->addWidget(m_refresh);
    connect(m_refresh, &QPushButton::clicked, this, &RegistryHeaderCard::refreshRequested);
}

void RegistryHeaderCard::setTitle(const QString& title) { m_title->setText(title); }
QString RegistryHeaderCard::title() const { return m_title->text(); }
QString RegistryHeaderCard::subtitle() const { return m_subtitle->text(); }

void RegistryHeaderCard::setSubtitle(const QString& text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

void RegistryHeaderCard::setBackground(const QColor& color, const QColor& gradientEnd)
{
    m_color = color;
    m_gradientEnd = gradientEnd;
    update();
}

void RegistryHeaderCard::addTrailingWidget(QWidget* widget)
{
    m_trailing->insertWidget(m_trailing->indexOf(m_refresh), widget);
}

void RegistryHeaderCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (m_gradientEnd.isValid()) {
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, m_color);
        g.setColorAt(1, m_gradientEnd);
        p.setBrush(g);
    } else {
        p.setBrush(m_color);
    }
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// ---------------------------------------------------------------------------------------

StatCard::StatCard(const QString& label, const QString& iconName, const QColor& color, QWidget* parent)
    : RegistryCard(parent), m_color(color)
{
    setObjectName(QStringLiteral("StatCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("StatBadge"));
    badge->setFixedSize(52, 52);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(iconPixmap(iconName, color, 26));
    theme::setTint(badge, theme::withAlpha(color, 0.15), 26);
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // A count wider than a narrow card (five to a row) is drawn smaller rather than cut.
    auto* value = new ElidedLabel(QStringLiteral("0"), this);
    value->setSmallestPixelSize(12);
    m_value = value;
    m_value->setObjectName(QStringLiteral("StatValue"));
    theme::setTextLook(m_value, {theme::material::grey900, 26, 700});
    m_label = new WrappedLabel(label, this);
    m_label->setObjectName(QStringLiteral("StatLabel"));
    theme::setTextLook(m_label, theme::text::secondary);
    texts->addWidget(m_value);
    texts->addWidget(m_label);
    row->addLayout(texts, 1);
    setValue(QStringLiteral("0"));
}

void StatCard::setValue(const QString& value)
{
    m_value->setText(value);
    setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString StatCard::value() const { return m_value->text(); }
QString StatCard::label() const { return m_label->text(); }

StatCardRow::StatCardRow(QWidget* parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(16);
}

StatCard* StatCardRow::addCard(const QString& label, const QString& iconName, const QColor& color)
{
    auto* card = new StatCard(label, iconName, color, this);
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // equal widths
    card->setMinimumWidth(140);
    m_row->addWidget(card, 1);
    m_cards << card;
    return card;
}

// ---------------------------------------------------------------------------------------

RegistryToolbar::RegistryToolbar(const QString& searchHint, QWidget* parent) : RegistryCard(parent)
{
    setObjectName(QStringLiteral("RegistryToolbar"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(16, 14, 16, 14);
    m_rows->setSpacing(12);
    m_first = new QHBoxLayout();
    m_first->setSpacing(12);
    m_rows->addLayout(m_first);
    m_current = m_first;

    m_search = new SearchField(searchHint, this);
    m_first->addWidget(m_search, 1);
    m_searchSpinner = new Spinner(14, theme::indigo, this);
    m_searchSpinner->hide();
    m_first->addWidget(m_searchSpinner, 0, Qt::AlignVCenter);
}

void RegistryToolbar::setSearching(bool searching)
{
    m_searchSpinner->setVisible(searching);
}

bool RegistryToolbar::isSearching() const
{
    return !m_searchSpinner->isHidden();
}

void RegistryToolbar::setSearchStretch(int stretch)
{
    m_first->setStretchFactor(m_search, stretch);
}

QPushButton* RegistryToolbar::addButton(const QString& text, const QString& iconName)
{
    auto* b = new QPushButton(text, this);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    if (!iconName.isEmpty()) {
        b->setIcon(icon(iconName, theme::scheme().onPrimary, 18));
        b->setIconSize(QSize(18, 18));
    }
    m_current->addWidget(b);
    return b;
}

void RegistryToolbar::addWidget(QWidget* widget, int stretch)
{
    widget->setParent(this);
    m_current->addWidget(widget, stretch);
}

void RegistryToolbar::addRow()
{
    m_current = new QHBoxLayout();
    m_current->setSpacing(12);
    m_rows->addLayout(m_current);
}

// ---------------------------------------------------------------------------------------

RowAction RowAction::view(const QString& tooltip, std::function<void()> onClick)
{
    return {QStringLiteral("visibility"), theme::material::blue, tooltip, std::move(onClick)};
}

RowAction RowAction::edit(const QString& tooltip, std::function<void()> onClick)
{
    return {QStringLiteral("edit"), theme::material::orange, tooltip, std::move(onClick)};
}

RowAction RowAction::remove(const QString& tooltip, std::function<void()> onClick)
{
    return {QStringLiteral("delete"), theme::material::red, tooltip, std::move(onClick)};
}

QWidget* rowActions(const QList<RowAction>& actions, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("RowActions"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    for (const RowAction& a : actions) {
        auto* b = new QToolButton(box);
        b->setIcon(icon(a.iconName, a.color, 20));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(a.tooltip);
        b->setAccessibleName(a.tooltip);
        b->setCursor(Qt::PointingHandCursor);
        b->setEnabled(a.enabled);
        if (a.onClick)
            QObject::connect(b, &QToolButton::clicked, box, a.onClick);
        row->addWidget(b);
    }
    row->addStretch(1);
    return box;
}

QWidget* leftCell(QWidget* content, int sideMargin)
{
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->addWidget(content);
    row->addStretch(1);
    return cell;
}

// ---------------------------------------------------------------------------------------

RegistryTable::RegistryTable(QWidget* parent) : RegistryCard(parent)
{
    setObjectName(QStringLiteral("RegistryTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(0);

    auto* view = new RegistryTableView(this);
    view->setCellWidgetReader([this](int row, int column) { return cellWidget(row, column); });
    m_table = view;
    m_table->setObjectName(QStringLiteral("RegistryTableView"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    // Tab leaves the table for the next control (the row actions in its cells) instead of
    // moving an invisible current cell.
    m_table->setTabKeyNavigation(false);
    m_table->setShowGrid(false);
    m_table->setWordWrap(true);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    QHeaderView* h = m_table->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setFixedHeight(52);
    theme::setLook(m_table, "register");
    m_table->installEventFilter(this);
    column->addWidget(m_table);

    m_emptyIcon = new QLabel(this);
    m_emptyIcon->setObjectName(QStringLiteral("RegistryEmptyIcon"));
    m_emptyIcon->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_emptyIcon->hide();
    column->addWidget(m_emptyIcon);
    m_empty = new WrappedLabel(QString(), this);
    m_empty->setObjectName(QStringLiteral("RegistryEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setMinimumHeight(120);
    theme::setTextLook(m_empty, theme::text::secondary.withSize(15, 0));
    column->addWidget(m_empty);

    m_pager = new NumberedPager(this);
    column->addWidget(m_pager);

    // The chip floats over the table's top right corner; it is no part of the layout.
    m_chip = new QWidget(this);
    m_chip->setObjectName(QStringLiteral("UpdatingChip"));
    m_chip->setAttribute(Qt::WA_StyledBackground, true);
    auto* chipRow = new QHBoxLayout(m_chip);
    chipRow->setContentsMargins(10, 5, 12, 5);
    chipRow->setSpacing(8);
    chipRow->addWidget(new Spinner(12, Qt::white, m_chip));
    auto* chipText = new QLabel(tr("Updating..."), m_chip);
    chipRow->addWidget(chipText);
    m_chip->setAccessibleName(tr("Updating..."));
    m_chip->hide();

    m_veil = new TableVeil(m_table);
    m_veil->hide();

    refreshState();
}

void RegistryTable::setColumns(const QList<RegistryColumn>& columns)
{
    m_columns = columns;
    m_table->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const RegistryColumn& c : columns)
        titles << c.title;
    m_table->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i)
        if (QTableWidgetItem* item = m_table->horizontalHeaderItem(i))
            item->setTextAlignment(columns[i].alignment);
    layoutColumns();
}

void RegistryTable::setEmptyText(const QString& text)
{
    m_empty->setText(text);
    m_empty->setAccessibleName(text);
}

void RegistryTable::setEmptyIcon(const QString& iconName)
{
    m_emptyIcon->setPixmap(iconPixmap(iconName, theme::material::grey600, 48));
    m_emptyIcon->setAccessibleName(iconName);
    m_emptyIcon->setProperty("iconName", iconName);
    refreshState();
}

void RegistryTable::setRows(const QList<QStringList>& rows)
{
    m_pending.clear();
    m_table->setRowCount(0); // drops the old rows' cell widgets too
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < m_table->columnCount(); ++c)
            setCellText(r, c, rows[r][c]);
    refreshState();
}

void RegistryTable::setRowCount(int rows)
{
    m_pending.clear();
    m_table->setRowCount(0);
    m_table->setRowCount(qMax(0, rows));
    refreshState();
}

int RegistryTable::rowCount() const
{
    return m_table->rowCount();
}

void RegistryTable::setCellText(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (column >= 0 && column < m_columns.size())
        item->setTextAlignment(m_columns[column].alignment);
    item->setToolTip(text.size() > 40 ? text : QString());
    m_table->setItem(row, column, item);
}

void RegistryTable::setTwoLineCell(int row, int column, const QString& top, const QString& bottom)
{
    auto* item = new QTableWidgetItem(top);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(kSecondLineRole, bottom);
    item->setData(Qt::AccessibleTextRole, top + QStringLiteral(", ") + bottom);
    m_table->setItem(row, column, item);
}

void RegistryTable::setBadgeCell(int row, int column, const QString& text, const QColor& fill)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(kBadgeFillRole, fill);
    m_table->setItem(row, column, item);
}

void RegistryTable::setStatusCell(int row, int column, bool active, const QString& activeWord, const QString& inactiveWord)
{
    auto* item = new QTableWidgetItem(active ? activeWord : inactiveWord);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(kStatusActiveRole, active);
    m_table->setItem(row, column, item);
}

void RegistryTable::setCellWidget(int row, int column, QWidget* widget)
{
    m_pending.erase({row, column});
    placeCellWidget(row, column, widget);
}

void RegistryTable::placeCellWidget(int row, int column, QWidget* widget)
{
    // Shown where its cell is. The view shows a widget where it stands, and moves it to its
    // cell only at its next layout: a widget made without a parent stands at the top left at
    // Qt's size for a window, and would have the rows in view painted again for nothing. (The
    // cell is measured from the headers: asking the view would run its layout first.)
    if (widget)
        widget->setGeometry(m_table->columnViewportPosition(column), m_table->rowViewportPosition(row),
                            m_table->columnWidth(column), m_table->rowHeight(row));
    m_table->setCellWidget(row, column, widget);
    orderCellControls(row, column);
}

void RegistryTable::setCellWidgetLater(int row, int column, std::function<QWidget*()> make)
{
    if (!make)
        return;
    if (row < rowsInView()) {
        placePending(row - 1);
        setCellWidget(row, column, make());
        return;
    }
    m_pending[{row, column}] = std::move(make);
    placeLater();
}

void RegistryTable::placeLater()
{
    // Posted below the priority of the window's repaint: rows set in this turn are painted
    // (the rows in view with their widgets) before any turn is spent on the rows below.
    if (m_placingPosted)
        return;
    m_placingPosted = true;
    QCoreApplication::postEvent(this, new QEvent(placingEvent()), Qt::LowEventPriority - 1);
}

bool RegistryTable::event(QEvent* event)
{
    if (event->type() != placingEvent())
        return RegistryCard::event(event);
    m_placingPosted = false;
    auto* view = static_cast<RegistryTableView*>(m_table);
    view->layOutNow();
    placePending(INT_MAX, kPlacingBudgetNs);
    view->layOutPlacedWidgets();
    if (!m_pending.empty())
        placeLater();
    return true;
}

void RegistryTable::setRowActions(int row, int column, const QList<RowAction>& actions)
{
    setCellWidgetLater(row, column, [actions] { return rowActions(actions); });
}

int RegistryTable::rowsInView() const
{
    // The rows above the window's bottom: below where the card stands in the window when it
    // is shown there, else as many as the window (or, before it shows, the screen) is high.
    const QWidget* w = window();
    int height = w->isVisible() ? w->height() : 0;
    if (height <= 0 && screen())
        height = screen()->availableGeometry().height();
    else if (isVisible())
        height -= qBound(0, mapTo(w, QPoint(0, 0)).y() + m_table->horizontalHeader()->height(), height);
    return height / qMax(1, m_rowHeight) + 1;
}

void RegistryTable::placePending(int lastRow, qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    int previousRow = -1;
    while (!m_pending.empty()) {
        const auto first = m_pending.begin();
        const auto [row, column] = first->first;
        if (row > lastRow)
            break;
        if (budgetNs >= 0 && row != previousRow && previousRow >= 0 && clock.nsecsElapsed() > budgetNs)
            break;
        previousRow = row;
        const std::function<QWidget*()> make = std::move(first->second);
        m_pending.erase(first);
        if (row >= m_table->rowCount() || column >= m_table->columnCount())
            continue;
        if (QWidget* widget = make())
            placeCellWidget(row, column, widget);
    }
}

namespace {

bool isTabStop(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls of a cell's widget that Tab reaches, the widget first.
QList<QWidget*> tabStops(QWidget* cell)
{
    QList<QWidget*> out;
    if (isTabStop(cell))
        out << cell;
    const QList<QWidget*> children = cell->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (isTabStop(w))
            out << w;
    return out;
}

} // namespace

void RegistryTable::orderCellControls(int row, int column)
{
    // A widget placed in a cell joins the keyboard order at the window's end; its controls
    // go back in after the controls of the nearest earlier cell that has some (row by row),
    // else after the last control before the table. Filling the table row by row, each
    // cell finds its place a few cells back.
    QWidget* cell = m_table->cellWidget(row, column);
    if (!cell)
        return;
    const QList<QWidget*> controls = tabStops(cell);
    if (controls.isEmpty())
        return;
    QWidget* previous = nullptr;
    for (int r = row, c = column - 1; r >= 0 && !previous; --r, c = m_table->columnCount() - 1) {
        for (; c >= 0 && !previous; --c) {
            if (QWidget* earlier = m_table->cellWidget(r, c)) {
                const QList<QWidget*> stops = tabStops(earlier);
                if (!stops.isEmpty())
                    previous = stops.last();
            }
        }
    }
    if (!previous) {
        previous = m_table->previousInFocusChain();
        while (previous && previous != m_table && (!isTabStop(previous) || m_table->isAncestorOf(previous)))
            previous = previous->previousInFocusChain();
        if (!previous || previous == m_table || previous->isWindow())
            return;
    }
    for (QWidget* w : controls) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QString RegistryTable::cellText(int row, int column) const
{
    const QTableWidgetItem* item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QWidget* RegistryTable::cellWidget(int row, int column) const
{
    if (!m_pending.empty() && m_pending.begin()->first.first <= row)
        const_cast<RegistryTable*>(this)->placePending(row); // made as if it had been all along
    return m_table->cellWidget(row, column);
}

void RegistryTable::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    m_table->verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, pixels);
    fitHeight();
}

void RegistryTable::setHeaderHeight(int pixels)
{
    m_table->horizontalHeader()->setFixedHeight(pixels);
    fitHeight();
}

void RegistryTable::setMinimumTableWidth(int pixels)
{
    m_minTableWidth = qMax(0, pixels);
    layoutColumns();
}

void RegistryTable::setPagerShown(bool shown)
{
    m_pagerShown = shown;
    refreshState();
}

void RegistryTable::setHeadingsWhenEmpty(bool shown)
{
    m_headingsWhenEmpty = shown;
    refreshState();
}

void RegistryTable::setUpdating(bool updating)
{
    m_updating = updating;
    refreshState();
}

bool RegistryTable::isUpdatingChipShown() const
{
    return !m_chip->isHidden();
}

void RegistryTable::setVeiled(bool veiled)
{
    m_veiled = veiled;
    refreshState();
}

bool RegistryTable::isEmptyStateShown() const
{
    return !m_empty->isHidden();
}

void RegistryTable::refreshState()
{
    const bool empty = m_table->rowCount() == 0;
    m_table->setVisible(!empty || m_headingsWhenEmpty);
    m_empty->setVisible(empty && !m_headingsWhenEmpty);
    m_emptyIcon->setVisible(empty && !m_headingsWhenEmpty && !m_emptyIcon->pixmap().isNull());
    m_pager->setVisible(!empty && m_pagerShown);
    m_chip->setVisible(!empty && m_updating);
    m_veil->setVisible(!empty && m_veiled);
    if (!empty || m_headingsWhenEmpty) {
        fitHeight();
        // The table's height may have changed while the veil was hidden: it covers the
        // table as it stands now.
        if (m_veiled)
            m_veil->setGeometry(m_table->rect());
        if (m_updating) {
            m_chip->adjustSize();
            placeChip();
            m_chip->raise();
        }
    }
}

void RegistryTable::layoutColumns()
{
    const int n = m_table->columnCount();
    if (n == 0)
        return;
    const int available = m_table->width() - 2 * m_table->frameWidth();
    const int total = qMax(available, m_minTableWidth);
    QList<double> shares;
    for (const RegistryColumn& c : m_columns)
        shares << c.share;
    const QList<int> widths = shareColumnWidths(total, n, shares);
    bool changed = false;
    {
        // Told column by column, the view would paint itself again a turn later, after the
        // window's paint that already shows the new widths: it is told once, below.
        const QSignalBlocker quiet(m_table->horizontalHeader());
        for (int i = 0; i < n; ++i) {
            changed = changed || m_table->columnWidth(i) != widths[i];
            m_table->setColumnWidth(i, widths[i]);
        }
    }
    if (changed)
        static_cast<RegistryTableView*>(m_table)->columnsResized();
    fitHeight();
}

void RegistryTable::fitHeight()
{
    int h = 2 * m_table->frameWidth() + m_table->horizontalHeader()->height();
    for (int r = 0; r < m_table->rowCount(); ++r)
        h += m_table->rowHeight(r);
    const int available = m_table->width() - 2 * m_table->frameWidth();
    if (m_minTableWidth > available && available > 0)
        h += m_table->horizontalScrollBar()->sizeHint().height();
    m_table->setFixedHeight(h);
}

void RegistryTable::placeChip()
{
    const QRect t = m_table->geometry();
    m_chip->move(t.right() - m_chip->width() - 8, t.top() + 8);
}

QList<int> shareColumnWidths(int total, int count, const QList<double>& shares)
{
    double sum = 0;
    for (double share : shares)
        sum += share;
    QList<int> widths;
    int used = 0;
    for (int i = 0; i < count; ++i) {
        int w = 0;
        if (i == count - 1)
            w = total - used;
        else if (sum > 0 && i < shares.size())
            w = int(total * shares[i] / sum);
        else
            w = total / count;
        w = qMax(w, 24);
        widths << w;
        used += w;
    }
    return widths;
}

namespace {

// Sets a table's column widths from its shares whenever the table is resized.
class ColumnShares : public QObject {
public:
    ColumnShares(QTableView* table, const QList<double>& shares) : QObject(table), m_table(table), m_shares(shares)
    {
        table->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_table && event->type() == QEvent::Resize)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        const int n = m_table->model() ? m_table->model()->columnCount() : 0;
        if (n == 0)
            return;
        const QList<int> widths = shareColumnWidths(m_table->width() - 2 * m_table->frameWidth(), n, m_shares);
        for (int i = 0; i < n; ++i) {
            m_table->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Fixed);
            m_table->setColumnWidth(i, widths[i]);
        }
    }

    QTableView* m_table;
    QList<double> m_shares;
};

} // namespace

void keepColumnShares(QTableView* table, const QList<double>& shares)
{
    new ColumnShares(table, shares);
}

bool RegistryTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (event->type() == QEvent::Resize)
            layoutColumns();
        if (!m_chip->isHidden())
            placeChip();
    }
    return RegistryCard::eventFilter(watched, event);
}

} // namespace brackenloft
