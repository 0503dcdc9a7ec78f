/*
 * Loads the class list and the two ranked student lists, and draws panel, chart and cards from
 * them. Opening the page or refreshing runs initializeDashboard, which fetches the classes first
 * because the first of them may become the filter of the student requests. Choosing a class
 * fetches the student lists again, while choosing a mode only filters the lists already held. The
 * methods change members and then call redraw, which carries the whole state to the widgets. The
 * loads are coroutines and check that the page still exists after a wait, before they touch its
 * members.
 */
#include "modules/admin/pages/student-performance/TopStudentsPage.h"

#include "core/Log.h"
#include "core/Parallel.h"
#include "core/Session.h"
#include "core/net/Api.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/student-performance/LiveInsightPanel.h"
#include "modules/admin/pages/student-performance/PerformanceBanner.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/charts/LineChart.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ElidedLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace brackenloft {

using namespace studentperformance;

namespace {

constexpr QColor kTopStudentsIndigo = theme::material::indigo;
constexpr QColor kIndigoAccent = theme::argb(0xFF536DFE);
constexpr QColor kRedAccent = theme::argb(0xFFFF5252);
constexpr QColor kCyanAccent = theme::argb(0xFF18FFFF);
constexpr QColor kChartGround = theme::argb(0xFF1E1033);
constexpr QColor kCardColour = theme::argb(0xFFFFFFFF);

const QString kTopPath = QStringLiteral("/api/admin/top-students");
const QString kLeastPath = QStringLiteral("/api/admin/least-students");
// Kept in m_errorMessage and handed to the frame, where it also hides the chart; kMetricsFailed is
// only told in a toast and leaves the figures on show as they are.
const QString kLoadFailed = QStringLiteral("Failed to initialize performance dashboard analytics.");
const QString kMetricsFailed = QStringLiteral("Error updating isolated metrics configuration panel.");

// heightForWidth and place both compute with these two numbers, so the height the grid asks for
// and the positions of its cards agree.
constexpr int kCardHeight = 140;
constexpr int kCardGap = 16;

// A student reply: a body that is not JSON cannot be read; any other JSON without a
// "data" list (a list, a refusal) reads as no rows.
QList<TopStudentsPage::Row> studentRows(const ApiReply& reply, const QString& which)
{
    // The exception is caught in fetchPerformanceMetrics before either member list is replaced, so
    // one unreadable reply leaves both earlier lists standing.
    if (reply.body.is_null())
        throw BadReply(QStringLiteral("the %1 reply is not JSON").arg(which));
    return rowsOf(reply.body);
}

// A label's position on the bottom axis: whole positions only.
std::optional<int> wholePosition(double x)
{
    // The axis hands over floating-point positions, so a tiny deviation still counts as whole:
    // 2.0000000001 gives 2, while 1.5 gives nothing and leaves the label empty.
    const double r = std::round(x);
    if (std::abs(x - r) > 1e-6)
        return std::nullopt;
    return int(r);
}

} // namespace

// ---- the card grid ------------------------------------------------------------------------

PerformanceCardGrid::PerformanceCardGrid(QWidget* parent) : QWidget(parent)
{
    // The height depends on the width through the number of columns; without this flag a layout
    // would not ask heightForWidth at all.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PerformanceCardGrid::columnsFor(int width)
{
    // The limits belong to the smaller layout: a width of 1100 gives two columns and 1101 gives
    // three, 700 gives one and 701 gives two.
    return width > 1100 ? 3 : width > 700 ? 2 : 1;
}

void PerformanceCardGrid::setCards(const QList<QWidget*>& cards)
{
    // The grid owns its cards and deletes the old ones at once. The new list must therefore not
    // contain a card that is already in the grid, and callers must not keep pointers to cards from
    // an earlier call.
    qDeleteAll(m_cards);
    m_cards = cards;
    for (QWidget* card : m_cards) {
        // A card made inside the grid is not moved again: a move re-styles all of it.
        if (card->parentWidget() != this)
            card->setParent(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        card->show();
    }
    place();
    updateGeometry();
}

int PerformanceCardGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    // Rounds up, so that a partly filled last row counts: five cards in three columns give (5 + 2)
    // / 3 = 2 rows, and a height of 2 * 140 + 16 = 296.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    return rows * kCardHeight + (rows - 1) * kCardGap;
}

QSize PerformanceCardGrid::sizeHint() const
{
    // The height is worked out for the present width, or for 600 while the grid has no width yet.
    return {600, heightForWidth(width() > 0 ? width() : 600)};
}

void PerformanceCardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PerformanceCardGrid::place()
{
    const int columns = columnsFor(width());
    // The gaps come off before the division: a width of 1148 in three columns leaves (1148 - 32) /
    // 3 = 372 for each card. The lower limit of 0 matters when the grid is narrower than its gaps.
    const int cardWidth = qMax(0, (width() - (columns - 1) * kCardGap) / columns);
    // Fills row by row. With three columns of 372, card 4 is in column 1 and row 1, at x = 388 and
    // y = 156.
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry((i % columns) * (cardWidth + kCardGap), (i / columns) * (kCardHeight + kCardGap),
                                cardWidth, kCardHeight);
    const int h = heightForWidth(width());
    // setFixedHeight sets the minimum height too, so the minimum tells which height is in force.
    // The change of height can bring another resize event and with it another call of this method;
    // that call finds the height already right and stops there.
    if (minimumHeight() != h)
        setFixedHeight(h);
}

// ---- the page -------------------------------------------------------------------------------

TopStudentsPage::TopStudentsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TopStudentsPage"));
    // Failed student reads are told in a snack bar, not on the frame.
    setProperty("loadFailuresInSnackBars", true);
    // A student reply of JSON that is no object is no failure: its list reads as empty.
    setProperty("nonObjectRepliesReadAsEmpty", true);
    // The frame first, so that what the body holds is made where it stands: a body filled
    // apart is styled a second time, all of it, as the frame takes it in.
    auto* body = new RegistryPageBody();
    body->column()->setContentsMargins(24, 24, 24, 24);
    body->column()->setSpacing(24);
    m_frame = new AdminScaffold(body, this);
    // The callback given to the frame starts the same full load as the banner's refresh button
    // below.
    FrameState state = adminQuietFrameState(QStringLiteral("Student Performance Overview"), [this] { initializeDashboard(); });
    state.messageCount = 3;
    state.notificationCount = 5;
    m_frame->setState(state);
    fillWithFrame(this, m_frame);

    // 1. the banner
    auto* header = body->addSection(performanceBanner(
        QStringLiteral("Academic Insights Panel"),
        QStringLiteral("Comparative metrics highlighting high achievements and student groups requiring support vectors.")));
    m_refresh = header->refreshButton();
    connect(header, &RegistryHeaderCard::refreshRequested, this, [this] { initializeDashboard(); });

    // 2. the filter card
    auto* filter = body->addSection(new RegistryCard());
    auto* filterRow = new QHBoxLayout(filter);
    filterRow->setContentsMargins(20, 16, 20, 16);
    filterRow->setSpacing(24);
    auto* choiceBox = new QWidget(filter);
    auto* choiceRow = new QHBoxLayout(choiceBox);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    auto* classIcon = new QLabel();
    classIcon->setPixmap(iconPixmap(QStringLiteral("class"), kTopStudentsIndigo, 22));
    choiceRow->addWidget(classIcon);
    m_classChoice = new QComboBox(choiceBox);
    m_classChoice->setObjectName(QStringLiteral("SchoolClassFilter"));
    m_classChoice->setAccessibleName(QStringLiteral("Select School Class Filter"));
    m_classChoice->setPlaceholderText(QStringLiteral("Select School Class Filter"));
    choiceRow->addWidget(m_classChoice, 1);
    m_classProgress = classListProgress();
    choiceRow->addWidget(m_classProgress, 1);
    filterRow->addWidget(choiceBox, 1);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // fillClassChoice can rebuild the list and select an entry without starting a load.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_classChoice->itemData(index);
        // The "All Classes" entry is added without data, so its value is invalid and becomes an
        // empty optional, which stands for no class filter.
        chooseClass(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    // The order matters: redraw pairs the buttons with its own list of modes by index.
    const QList<QPair<QString, QString>> modes{{QStringLiteral("All Records"), kModeAll},
                                               {QStringLiteral("Top 10 High"), kModeTop},
                                               {QStringLiteral("Top 10 Risk"), kModeRisk}};
    auto* toggles = new QHBoxLayout();
    toggles->setSpacing(0);
    for (const auto& [text, mode] : modes) {
        auto* button = new QPushButton(text);
        button->setAccessibleName(text);
        button->setCheckable(true);
        button->setMinimumSize(120, 40);
        // The loop variable refers into a list that ends with the constructor, so the handler
        // needs its own copy of the mode.
        const QString chosen = mode;
        // A checkable button flips its own state when clicked, even if it was already the chosen
        // one. setMode redraws afterwards and sets every button from m_activeFilter, so exactly
        // the active mode stays checked.
        connect(button, &QPushButton::clicked, this, [this, chosen] { setMode(chosen); });
        toggles->addWidget(button);
        m_modeButtons << button;
    }
    filterRow->addLayout(toggles);

    // 3. the advisory panel
    m_insight = body->addSection(new LiveInsightPanel());

    // 4. the chart panel
    m_chartPanel = body->addSection(new QWidget());
    m_chartPanel->setObjectName(QStringLiteral("TopStudentsChartPanel"));
    m_chartPanel->setFixedHeight(320);
    theme::setTint(m_chartPanel, kChartGround, 16);
    auto* chartColumn = new QVBoxLayout(m_chartPanel);
    chartColumn->setContentsMargins(20, 16, 20, 16);
    m_chartHeading = new QLabel();
    m_chartHeading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(m_chartHeading, theme::text::onDark.withSize(15, 700));
    chartColumn->addWidget(m_chartHeading);
    m_chart = new charts::LineChart();
    m_chart->setAccessibleName(QStringLiteral("Performance chart"));
    // The stretch gives the chart all the height the heading leaves within the fixed 320 pixels of
    // the panel.
    chartColumn->addWidget(m_chart, 1);

    // 5. the student cards
    auto* cards = body->addSection(new QWidget());
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(16);
    m_cardsHeading = new QLabel();
    m_cardsHeading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(m_cardsHeading, theme::text::sectionHeading);
    cardColumn->addWidget(m_cardsHeading);
    m_grid = new PerformanceCardGrid();
    cardColumn->addWidget(m_grid);
    // Takes the place of heading and grid when there are no rows; drawCards shows either this box
    // or those two.
    m_empty = new QWidget();
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 40, 0, 40);
    auto* folder = new QLabel();
    folder->setPixmap(iconPixmap(QStringLiteral("folder_open"), theme::withAlpha(theme::material::grey600, 0.4), 64));
    folder->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(folder);
    auto* emptyText = new QLabel(QStringLiteral("No parameters match the current active dashboard filters."));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(emptyText, theme::text::empty);
    emptyColumn->addWidget(emptyText);
    cardColumn->addWidget(m_empty);

    // Both calls have to stay at the end: initializeDashboard redraws before its first wait and so
    // uses all the widgets made above. Filling the choice first gives it the "All Classes" entry
    // before any class has arrived.
    fillClassChoice();
    initializeDashboard();
}

QList<TopStudentsPage::Row> TopStudentsPage::shownRows() const
{
    // Worked out from the full lists at every call, so a change of mode takes effect without a
    // request and no filtered copy can go stale.
    return filteredDataset(m_topStudents, m_riskStudents, m_activeFilter);
}

QCoro::Task<void> TopStudentsPage::initializeDashboard()
{
    // The page can be destroyed while the coroutine waits. The guarded pointer then turns null,
    // and the check after each wait ends the coroutine before it uses a member.
    QPointer<TopStudentsPage> self(this);
    // A count and not a flag, because loads can overlap, for example a refresh while a class
    // choice is still loading. Each load takes back only its own step, so one that ends early does
    // not cancel the other's. A new way out of this method has to reach the decrement as long as
    // the page lives.
    ++m_pendingLoads;
    m_errorMessage.clear();
    redraw();
    try {
        // The classes have to come first, since the student request reads m_selectedClassId and on
        // the first load that is set from this list. A refresh keeps the class already chosen.
        QCoro::Task<void> classes = fetchClasses();
        co_await std::move(classes);
        if (!Navigator::isMounted(self))
            co_return;
        // Without a chosen class the first class becomes the filter.
        if (!m_classes.isEmpty() && !m_selectedClassId)
            m_selectedClassId = m_classes.first().id;
        // fetchClasses has filled the choice already, but before the first class became the
        // filter; filling it again moves the selection to that class.
        fillClassChoice();
        QCoro::Task<void> metrics = fetchPerformanceMetrics();
        co_await std::move(metrics);
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::exception(QStringLiteral("TopStudentsPage"), QString::fromUtf8(e.what()));
        m_errorMessage = kLoadFailed;
    }
    if (!Navigator::isMounted(self))
        co_return;
    --m_pendingLoads;
    redraw();
}

QCoro::Task<void> TopStudentsPage::fetchClasses()
{
    QPointer<TopStudentsPage> self(this);
    m_isLoadingClasses = true;
    redraw();
    // Collected in a local list because the members may be touched only after the check below. A
    // failed request is logged and goes no further: the list stays empty, replaces the earlier
    // one, and initializeDashboard carries on with the student lists.
    QList<ClassOption> classes;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchAdminClasses(HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        // Any JSON object will do; its "data" objects are the classes.
        for (const Json& record : json::array(reply.body, "data"))
            if (record.is_object())
                classes << ClassOption::fromJson(record);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchClasses"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_classes = classes;
    m_isLoadingClasses = false;
    fillClassChoice();
    redraw();
}

QCoro::Task<void> TopStudentsPage::fetchPerformanceMetrics()
{
    QPointer<TopStudentsPage> self(this);
    // Remembers which class this request is for, as the choice can change during the wait. If
    // class 3 is asked for and class 5 is chosen before the answer, "3" no longer equals "5" and
    // the answer is not used; the request started for class 5 brings the rows.
    const std::optional<QString> classId = m_selectedClassId;
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    // An empty id is treated like no id: the parameter is left out and the request is not narrowed
    // to a class. Entries of classes without an id carry such an empty text.
    if (classId && !classId->isEmpty())
        query.add(QStringLiteral("class_id"), *classId);
    try {
        QCoro::Task<ApiReply> top = api::get(kTopPath, query, HeaderStyle::AuthFirst);
        QCoro::Task<ApiReply> least = api::get(kLeastPath, query, HeaderStyle::AuthFirst);
        auto both = whenAll(std::move(top), std::move(least));
        auto [topReply, leastReply] = co_await std::move(both);
        if (!Navigator::isMounted(self))
            co_return;
        // A reply for a class that is no longer chosen is dropped.
        if (classId != m_selectedClassId)
            co_return;
        // Both replies are read into locals before either member changes. If the second one
        // throws, the page does not end up with a new top list beside an old risk list.
        const QList<Row> topRows = studentRows(topReply.value(), QStringLiteral("top-students"));
        const QList<Row> riskRows = studentRows(leastReply.value(), QStringLiteral("least-students"));
        m_topStudents = topRows;
        m_riskStudents = riskRows;
        m_isUpdating = true;
        redraw();
        // The new rows are drawn at once; only the panel's updating look lasts for these 750
        // milliseconds. With the page as context object the timer does not fire once the page is
        // destroyed.
        QTimer::singleShot(750, this, [this] {
            m_isUpdating = false;
            redraw();
        });
    } catch (const std::exception& e) {
        // A failure for a class that is no longer chosen is dropped as silently as its rows would
        // be, so the user gets no message about a choice already left.
        if (!Navigator::isMounted(self) || classId != m_selectedClassId)
            co_return;
        log::exception(QStringLiteral("fetchPerformanceMetrics"), QString::fromUtf8(e.what()));
        showToast(this, kMetricsFailed, ToastOptions::error().sized(400));
    }
}

// The id is taken by value, so the coroutine holds its own copy; a reference could dangle once the
// caller's temporary is gone.
QCoro::Task<void> TopStudentsPage::chooseClass(std::optional<QString> classId)
{
    QPointer<TopStudentsPage> self(this);
    // Set before the request starts, because fetchPerformanceMetrics reads the class from here. It
    // also makes any reply still on its way for the previous class count as outdated.
    m_selectedClassId = classId;
    ++m_pendingLoads;
    redraw();
    try {
        QCoro::Task<void> metrics = fetchPerformanceMetrics();
        co_await std::move(metrics);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("TopStudentsPage"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Matches the increment above and comes after the catch, so that a failed load also ends the
    // loading state.
    --m_pendingLoads;
    redraw();
}

void TopStudentsPage::setMode(const QString& mode)
{
    // No request is made: the redraw filters the lists already held, and the flag only gives the
    // panel its updating look for half a second.
    m_isUpdating = true;
    m_activeFilter = mode;
    redraw();
    QTimer::singleShot(500, this, [this] {
        m_isUpdating = false;
        redraw();
    });
}

void TopStudentsPage::fillClassChoice()
{
    // Rebuilt from nothing each time, so that entries of an earlier class list cannot remain.
    // Entry 0 is "All Classes", which puts class i at entry i + 1.
    m_classChoice->clear();
    m_classChoice->addItem(QStringLiteral("All Classes (Global Scope)"));
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Unnamed Class")), option.id.value_or(QString()));
    // The value matches the first entry of that id; none matches "All Classes"; no match
    // shows the hint.
    int current = m_selectedClassId ? -1 : 0;
    // The search starts at entry 1 because entry 0 carries no id. A class whose id is an empty
    // text is still found, as its entry holds the same empty text.
    if (m_selectedClassId)
        for (int i = 1; i < m_classChoice->count(); ++i)
            if (m_classChoice->itemData(i).toString() == *m_selectedClassId) {
                current = i;
                break;
            }
    m_classChoice->setCurrentIndex(current);
}

// The one place where the members reach the widgets. It can be called at any time and any number
// of times, so a method that changes state only has to call it afterwards.
void TopStudentsPage::redraw()
{
    const bool loading = isLoading();
    m_frame->setLoading(loading);
    m_frame->setErrorMessage(m_errorMessage);
    m_classChoice->setVisible(!m_isLoadingClasses);
    m_classProgress->setVisible(m_isLoadingClasses);
    // In the order in which the constructor made the buttons; a mode added there has to be added
    // here at the same place, or modes[i] would run past the list.
    const QStringList modes{kModeAll, kModeTop, kModeRisk};
    for (int i = 0; i < m_modeButtons.size(); ++i) {
        const bool on = modes[i] == m_activeFilter;
        m_modeButtons[i]->setChecked(on);
        theme::setStyleProperty(m_modeButtons[i], "variant", on ? QString() : QStringLiteral("outlined"));
    }

    m_insight->setVisible(!loading);
    if (!loading) {
        // Uses the full lists, not the shown rows, so switching the mode changes the sentences but
        // not the numbers behind them.
        const InsightFigures figures = insightFigures(m_topStudents, m_riskStudents);
        const int variant = insightVariant(m_selectedClassId, int(m_topStudents.size()), int(m_riskStudents.size()));
        m_insight->setInsight(insightFor(m_activeFilter, variant, figures), m_isUpdating);
    }

    const QList<Row> rows = shownRows();
    // Chart and cards are redrawn below even when the chart panel is hidden, so they already show
    // the current rows when it appears again.
    m_chartPanel->setVisible(!loading && m_errorMessage.isEmpty() && !rows.isEmpty());
    drawChart(rows);
    drawCards(rows);
}

// Builds the whole model anew at each call, so nothing from the previous mode remains. "TOP" and
// "RISK" draw one point per student with the score as height; the other case draws one point per
// band with the number of shown rows in it.
void TopStudentsPage::drawChart(const QList<Row>& rows)
{
    charts::LineChartModel model;
    model.grid.horizontal = true;
    model.grid.color = theme::withAlpha(QColor(Qt::white), 0.05);
    model.grid.width = 1;
    model.left.show = true;
    model.left.reservedSize = 40;
    model.left.color = theme::withAlpha(QColor(Qt::white), 0.7);
    model.bottom.show = true;
    model.bottom.reservedSize = 40;
    model.bottom.interval = 1;
    model.bottom.color = theme::withAlpha(QColor(Qt::white), 0.7);
    charts::LineSeries line;
    line.width = 3;
    line.curved = false;
    line.dots = true;

    if (m_activeFilter == kModeTop || m_activeFilter == kModeRisk) {
        m_chartHeading->setText(m_activeFilter == kModeTop ? QStringLiteral("Top Student Standings (%)")
                                                           : QStringLiteral("Risk Vectors Performance Scope (%)"));
        line.color = m_activeFilter == kModeTop ? kIndigoAccent : kRedAccent;
        // The x value is the row's index, which is what the label and tooltip functions below use
        // to find the student again.
        for (int i = 0; i < rows.size(); ++i)
            line.points << QPointF(i, rows[i].score);
        // A fixed scale keeps heights comparable between classes and modes; a scale fitted to the
        // data would make small differences look large.
        model.scale.minY = 0;
        model.scale.maxY = 100;
        model.left.label = [](double v) { return QString::number(qint64(v)) + QStringLiteral("%"); };
        QStringList names;
        for (const Row& row : rows)
            names << shortName(row.studentName);
        // The names are captured by value because the function is stored in the model and used
        // after this method has returned. Positions between two points or outside the list get an
        // empty label.
        model.bottom.label = [names](double x) {
            const std::optional<int> at = wholePosition(x);
            return at && *at >= 0 && *at < names.size() ? names[*at] : QString();
        };
        // A copy for the tooltip function, which needs the rows for as long as the chart keeps the
        // model, beyond the life of the reference passed in.
        const QList<Row> shown = rows;
        model.tooltip = [shown](const QList<charts::TouchedSpot>& spots) {
            QList<charts::TooltipLine> lines;
            for (const charts::TouchedSpot& spot : spots) {
                if (spot.index < 0 || spot.index >= shown.size())
                    continue;
                const Row& row = shown[spot.index];
                lines << charts::TooltipLine{row.studentName.value_or(QStringLiteral("Student")) + QStringLiteral("\n")
                                                 + oneDecimal(row.score) + QStringLiteral("%"),
                                             kTopStudentsIndigo, true};
            }
            return lines;
        };
        model.tooltipBackground = kCardColour;
    } else {
        m_chartHeading->setText(QStringLiteral("Performance Tiers Headcount Breakdown"));
        line.color = kCyanAccent;
        const QList<int> counts = bandCounts(rows);
        int largest = 0;
        for (int i = 0; i < counts.size(); ++i) {
            line.points << QPointF(i, counts[i]);
            largest = qMax(largest, counts[i]);
        }
        model.scale.minY = 0;
        // The extra step leaves room above the highest point and keeps the scale from collapsing
        // when there are no rows. Counts of 2, 1, 0, 3, 0 give a scale up to 4; no rows at all
        // give 0 to 1.
        model.scale.maxY = largest + 1;
        model.left.interval = 1; // whole-number labels only
        model.left.label = [](double v) { return QString::number(qint64(v)); };
        const QStringList bands = bandNames();
        model.bottom.label = [bands](double x) {
            const std::optional<int> at = wholePosition(x);
            return at && *at >= 0 && *at < bands.size() ? bands[*at] : QString();
        };
    }
    // Has to follow the branches, since the fill is the line's own colour made lighter and that
    // colour is chosen there.
    line.areaFill = theme::withAlpha(line.color, 0.15);
    model.series = {line};
    m_chart->setModel(model);
}

// Builds one card for the current mode, so it has to be built again when the mode changes. The
// grid is its parent from the start, which lets setCards take it without moving it; the rank
// counts from 1.
QWidget* TopStudentsPage::performanceCard(const Row& row, int rank)
{
    // Worked out once, so that the badge and the score at the bottom of the card share one colour.
    const Tier tier = tierOf(row.score, m_activeFilter);
    auto* card = new RegistryCard(m_grid);
    card->setObjectName(QStringLiteral("PerformanceCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(4);
    auto* top = new QHBoxLayout();
    // Every part is made in the card: a label with a sheet of its own (the badges) moved into
    // the card would be styled twice.
    auto* name = new ElidedLabel(row.studentName.value_or(QStringLiteral("Student")), card);
    name->setObjectName(QStringLiteral("studentName"));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(name, theme::text::itemHeading.withSize(15, 700));
    top->addWidget(name, 1);
    // Only in "TOP" does the position in the list stand for a rank; the other modes leave the
    // badge out.
    if (m_activeFilter == kModeTop) {
        auto* badge = new QLabel(QStringLiteral("#%1").arg(rank), card);
        badge->setObjectName(QStringLiteral("rank"));
        theme::setTint(badge, theme::withAlpha(kTopStudentsIndigo, 0.12), 6);
        theme::setTextLook(badge, theme::TextLook{kTopStudentsIndigo, 11, 700});
        top->addWidget(badge);
    }
    column->addLayout(top);
    auto* className = new ElidedLabel(QStringLiteral("Class: ") + row.className.value_or(QStringLiteral("Unassigned")), card);
    className->setObjectName(QStringLiteral("className"));
    theme::setTextLook(className, theme::text::muted);
    column->addWidget(className);
    // Takes up the spare height, so that tier and score sit at the bottom edge of the fixed-height
    // card.
    column->addStretch(1);
    auto* bottom = new QHBoxLayout();
    auto* badge = new QLabel(tier.text, card);
    badge->setObjectName(QStringLiteral("tier"));
    theme::setTint(badge, theme::withAlpha(tier.color, 0.10), 6);
    theme::setTextLook(badge, theme::TextLook{tier.color, 11, 700});
    bottom->addWidget(badge);
    bottom->addStretch(1);
    auto* score = new QLabel(oneDecimal(row.score) + QStringLiteral("%"), card);
    score->setObjectName(QStringLiteral("score"));
    score->setTextInteractionFlags(Qt::TextSelectableByMouse);
    theme::setTextLook(score, theme::TextLook{tier.color, 18, 800});
    bottom->addWidget(score);
    column->addLayout(bottom);
    card->setAccessibleName(row.studentName.value_or(QStringLiteral("Student")));
    return card;
}

void TopStudentsPage::drawCards(const QList<Row>& rows)
{
    // Visibility and heading are set before the early return below, so they follow the rows even
    // when the cards themselves are kept.
    m_empty->setVisible(rows.isEmpty());
    m_cardsHeading->setVisible(!rows.isEmpty());
    m_grid->setVisible(!rows.isEmpty());
    m_cardsHeading->setText(QStringLiteral("Filtered Metrics Registry (%1 Items Displayed)").arg(rows.size()));
    // A card shows its row, its rank and the mode's tier: the same rows in the same mode keep
    // the cards they have (the page redraws at every step of a load).
    if (m_cardsDrawn && rows == m_cardRows && m_activeFilter == m_cardMode)
        return;
    // The flag makes the first call build the cards even if rows and mode happen to equal the
    // initial values of the remembered ones. From then on the remembered rows and mode have to
    // describe exactly the cards in the grid.
    m_cardsDrawn = true;
    m_cardRows = rows;
    m_cardMode = m_activeFilter;
    QList<QWidget*> cards;
    // Each card gets its position plus one as its rank, so the first row is "#1".
    for (int i = 0; i < rows.size(); ++i)
        cards << performanceCard(rows[i], i + 1);
    // Deletes the previous cards; with no rows the list is empty and the grid ends up without any.
    m_grid->setCards(cards);
}

} // namespace brackenloft
