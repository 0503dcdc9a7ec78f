/*
 * Shows a student's examinations or quizzes as a searchable, paged table, and opens the arena or
 * the result page from a row's button. Every load, whether from a search, the refresh button, the
 * pager, a retry or the return from an arena, ends in one coroutine that reads the search field
 * and the current page, asks the service, stores the rows and redraws. Drawing rebuilds the rows
 * from the stored state, so code here changes the state first and then draws. Loads may overlap; a
 * serial number lets only the newest one write its result. While an arena is open a veil covers
 * the list, and once the arena is left the veil goes and the page is loaded again.
 */
#include "modules/students/pages/assessments/StudentAssessmentListScreen.h"

#include "core/Log.h"
#include "core/assessments/AssessmentRecord.h"
#include "core/assessments/StudentAssessmentService.h"
#include "modules/students/layout/StudentScaffold.h"
#include "modules/students/pages/assessments/StudentAssessmentArenaPage.h"
#include "modules/students/pages/assessments/StudentAssessmentResultPage.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/register/Pager.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace brackenloft {

namespace {

constexpr int kPageSize = 10;
constexpr QColor kDormant = theme::cool::grey500;
constexpr QColor kSubmitted = theme::argb(0xFF2E7D32);
constexpr QColor kActive = theme::argb(0xFF1565C0);
constexpr theme::TextLook kColumnTitle{theme::cool::grey500, 11, 700};

// The wording that differs between the two kinds. The action text labels the button of a row not
// yet completed; the failure text stands in when a refused reply brings no message of its own.
struct ListTexts {
    QString frameTitle;
    QString headerTitle;
    QString firstColumn;
    QString action;
    QString failure;
};

ListTexts textsFor(AssessmentKind::Id kind)
{
    // Only Quiz is tested for; any other kind gets the examination wording.
    if (kind == AssessmentKind::Quiz)
        return {QStringLiteral("Assessment Suite Management Studio"), QStringLiteral("Academic Assessment Workspace"),
                QStringLiteral("QUIZ DETAILS / TITLE"), QStringLiteral("Take Quiz"),
                QStringLiteral("Failed to fetch student quiz manifests.")};
    return {QStringLiteral("Examination Suite Management Studio"), QStringLiteral("Examination & Testing Workspace"),
            QStringLiteral("EXAM DETAILS / TITLE"), QStringLiteral("Take Exam"),
            QStringLiteral("Failed to fetch student examination manifests.")};
}

// Active leaves the switch and is answered by the last return, so the function returns a colour on
// every path. With no default label, a compiler that checks switches can point out a state added
// later.
QColor stateColor(StudentAssessmentListScreen::RowState state)
{
    switch (state) {
    case StudentAssessmentListScreen::RowState::Dormant:
        return kDormant;
    case StudentAssessmentListScreen::RowState::Submitted:
        return kSubmitted;
    case StudentAssessmentListScreen::RowState::Active:
        break;
    }
    return kActive;
}

QLabel* assessmentListPlainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // A QLabel guesses the format by default and would render text that looks like HTML as markup.
    // Titles and subjects come from the server, so they are fixed to plain text and appear exactly
    // as sent.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* iconLabel(const QString& name, const QColor& color, int size)
{
    auto* label = new QLabel();
    label->setPixmap(iconPixmap(name, color, size));
    return label;
}

// A page number from the reply's pagination: its text form as a whole number, else fallback.
int pageNumber(const Json& pagination, const char* key, int fallback)
{
    const Json* value = json::find(pagination, key);
    if (!value)
        return fallback;
    return int(json::wholeNumber(*value).value_or(fallback));
}

} // namespace

// A missing status counts as "1", so such a row is not dormant. Status is tested before
// completion: a row with status 0 and is_completed true is Dormant, not Submitted, though buildRow
// still offers its results because the button goes by isCompleted.
StudentAssessmentListScreen::RowState StudentAssessmentListScreen::rowState(const Json& row)
{
    const Json* status = json::find(row, "status");
    if ((status ? json::textForm(*status) : QStringLiteral("1")) == QStringLiteral("0"))
        return RowState::Dormant;
    return isCompleted(row) ? RowState::Submitted : RowState::Active;
}

QString StudentAssessmentListScreen::rowStateText(RowState state)
{
    switch (state) {
    case RowState::Dormant:
        return QStringLiteral("Dormant / Inactive");
    case RowState::Submitted:
        return QStringLiteral("Submitted Safely");
    case RowState::Active:
        break;
    }
    return QStringLiteral("Published / Active");
}

// Only a JSON true counts. A missing key, null, the number 1 or the string "true" all read as not
// completed, and the row then gets the button that opens the arena.
bool StudentAssessmentListScreen::isCompleted(const Json& row)
{
    const Json* completed = json::find(row, "is_completed");
    return completed && completed->is_boolean() && completed->get<bool>();
}

int StudentAssessmentListScreen::rowMinutes(const Json& row)
{
    const Json* minutes = json::find(row, "time_frame");
    // An allowance too large to count down in seconds reads as the largest that can be.
    constexpr qint64 kMostMinutes = INT_MAX / 60;
    // A missing or unreadable time_frame gives 60 minutes. The limit is 2147483647 / 60 =
    // 35791394, whose 2147483640 seconds still fit an int, so 40000000 minutes becomes 35791394.
    // Clamping happens in 64 bits, before the narrowing to int. Zero and small negative values
    // pass through unchanged.
    return minutes ? int(std::clamp<qint64>(json::wholeNumber(*minutes).value_or(60), -kMostMinutes, kMostMinutes)) : 60;
}

// Builds the widgets once; later changes go through draw(), which replaces only the rows and
// updates the rest in place.
StudentAssessmentListScreen::StudentAssessmentListScreen(AssessmentKind::Id kind, QWidget* parent)
    : QWidget(parent), m_kind(AssessmentKind::of(kind))
{
    const ListTexts texts = textsFor(kind);

    auto* body = new QWidget();
    m_frame = new StudentScaffold(body, this);
    fillWithFrame(this, m_frame);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    auto* content = new QWidget();
    theme::setLook(content, "transparent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    // Header card.
    auto* header = new QWidget();
    theme::setLook(header, "card");
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 20, 24, 20);
    headerRow->setSpacing(16);
    headerRow->addWidget(iconLabel(QStringLiteral("assignment"), theme::indigo, 32), 0, Qt::AlignTop);
    auto* headerText = new QVBoxLayout();
    auto* title = assessmentListPlainLabel(texts.headerTitle);
    theme::setTextLook(title, theme::text::cardHeading.withSize(20, 700));
    auto* line = assessmentListPlainLabel(QStringLiteral("Review, verify active constraints, monitor live allocations, and execute "
                                           "assigned classroom assessment layouts."));
    line->setWordWrap(true);
    theme::setTextLook(line, theme::text::body);
    headerText->addWidget(title);
    headerText->addWidget(line);
    headerRow->addLayout(headerText, 1);
    m_refresh = new QPushButton(icon(QStringLiteral("refresh"), Qt::white, 18), QStringLiteral("Refresh"));
    m_refresh->setAccessibleName(m_refresh->text());
    connect(m_refresh, &QPushButton::clicked, this, [this] { firstPageLoad(); });
    headerRow->addWidget(m_refresh, 0, Qt::AlignVCenter);
    column->addWidget(header);

    // Filter card.
    auto* filter = new QWidget();
    theme::setLook(filter, "card");
    auto* filterRow = new QHBoxLayout(filter);
    filterRow->setContentsMargins(16, 12, 16, 12);
    filterRow->addWidget(iconLabel(QStringLiteral("search"), theme::cool::grey500, 18));
    m_search = new QLineEdit();
    m_search->setPlaceholderText(QStringLiteral("Enter assessment title, subject code identifier and hit enter to query "
                                                "server mapping matrix..."));
    m_search->setAccessibleName(QStringLiteral("Search assessments"));
    connect(m_search, &QLineEdit::returnPressed, this, [this] { firstPageLoad(); });
    filterRow->addWidget(m_search, 1);
    m_searchGo = new QToolButton();
    m_searchGo->setIcon(icon(QStringLiteral("arrow_forward"), theme::indigo, 20));
    m_searchGo->setAutoRaise(true);
    m_searchGo->setToolTip(QStringLiteral("Search"));
    m_searchGo->setAccessibleName(m_searchGo->toolTip());
    connect(m_searchGo, &QToolButton::clicked, this, [this] { firstPageLoad(); });
    filterRow->addWidget(m_searchGo);
    column->addWidget(filter);

    // List card: the empty view or the table with its pager.
    auto* list = new QWidget();
    theme::setLook(list, "card");
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    // The order of adding matters: draw() picks the views by index, 0 for the empty view and 1 for
    // the table.
    m_listStates = new QStackedWidget();
    auto* empty = new QWidget();
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(24, 48, 24, 48);
    emptyColumn->addWidget(iconLabel(QStringLiteral("folder_open"), theme::cool::grey400, 48), 0, Qt::AlignHCenter);
    m_empty = assessmentListPlainLabel(QStringLiteral("No assessment vectors matching your query search vectors discovered."));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    theme::setTextLook(m_empty, theme::text::empty);
    emptyColumn->addWidget(m_empty);
    m_listStates->addWidget(empty);

    auto* table = new QWidget();
    auto* tableColumn = new QVBoxLayout(table);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    auto* headings = new QWidget();
    auto* headingRow = new QHBoxLayout(headings);
    headingRow->setContentsMargins(24, 14, 24, 14);
    // The numbers are stretch factors, 3 + 2 + 2 + 2 = 9 parts, and buildRow uses the same factors
    // and the same side margins of 24. Change both together, or the headings no longer stand over
    // their columns.
    const QList<QPair<QString, int>> columns{
        {texts.firstColumn, 3}, {QStringLiteral("TIMING BLOCK"), 2}, {QStringLiteral("STATUS STATE"), 2},
        {QStringLiteral("ACTIONS OPERATORS"), 2}};
    for (int i = 0; i < columns.size(); ++i) {
        auto* heading = assessmentListPlainLabel(columns[i].first);
        theme::setTextLook(heading, kColumnTitle);
        // The last heading goes to the right because buildRow pushes each action button to the
        // right edge of its cell.
        if (i == columns.size() - 1)
            heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        headingRow->addWidget(heading, columns[i].second);
    }
    tableColumn->addWidget(headings);
    auto* rule = new QWidget();
    rule->setFixedHeight(1);
    theme::setFill(rule, theme::cool::grey200);
    tableColumn->addWidget(rule);
    auto* rowsHost = new QWidget();
    m_rowsColumn = new QVBoxLayout(rowsHost);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(0);
    tableColumn->addWidget(rowsHost);
    auto* ruleBelow = new QWidget();
    ruleBelow->setFixedHeight(1);
    theme::setFill(ruleBelow, theme::cool::grey200);
    tableColumn->addWidget(ruleBelow);
    m_pager = new PrevNextPager();
    m_pager->setContentsMargins(24, 4, 24, 4);
    // The page is stored before the load starts, since the fetch takes its page number from
    // m_page.
    connect(m_pager, &PrevNextPager::pageRequested, this, [this](int page) {
        m_page = page;
        startLoad();
    });
    tableColumn->addWidget(m_pager);
    m_listStates->addWidget(table);
    listColumn->addWidget(m_listStates);
    column->addWidget(list);
    column->addStretch(1);

    scroll->setWidget(content);
    bodyColumn->addWidget(scroll);
    // The veil is a child of the body but in no layout, so it can lie over the scroll area. draw()
    // shows and raises it while an arena is being launched or is open.
    m_launchVeil = new ProcessingVeil(body);
    m_launchVeil->hide();

    FrameState state;
    state.pageTitle = texts.frameTitle;
    // A retry repeats the load for the current page; unlike a search or a refresh, it does not go
    // back to page 1.
    state.onRetry = [this] { startLoad(); };
    state.isLoading = true;
    state.displayName = QStringLiteral("Student Member");
    state.displayRole = QStringLiteral("Student");
    m_frame->setState(state);

    draw();
    // Loading comes last: the coroutine runs at once up to its first wait, and by then it has read
    // m_search and drawn into the frame, rows, pager and veil built above.
    startLoad();
}

// The index is that of the row in m_rows, as buildRow appends exactly one button per row and
// dividers add none. Outside the range it answers null. A returned button is good only until the
// next draw(), which replaces them all.
QPushButton* StudentAssessmentListScreen::actionButton(int row) const
{
    return row >= 0 && row < m_actions.size() ? m_actions[row] : nullptr;
}

// The returned task is dropped on purpose of not waiting: the coroutine carries on by itself,
// reports failures through m_error, and guards against this widget going away meanwhile.
void StudentAssessmentListScreen::startLoad()
{
    fetchAvailableExaminations();
}

// A changed search may have fewer pages than the one on screen, so searches and refreshes begin
// again at page 1.
void StudentAssessmentListScreen::firstPageLoad()
{
    m_page = 1;
    startLoad();
}

// Loads one page and draws twice: once on entry to show the loading state, once with the outcome.
// On failure the old rows stay and only the error text changes.
QCoro::Task<void> StudentAssessmentListScreen::fetchAvailableExaminations()
{
    QPointer self(this);
    // Each load takes the next number and compares it after the wait. If load 4 is still waiting
    // when load 5 starts, m_serial is 5, so the reply to 4 is dropped without clearing m_loading,
    // which now belongs to load 5.
    const quint64 serial = ++m_serial;
    m_loading = true;
    m_error.clear();
    draw();
    StudentListQuery query;
    query.search = m_search->text();
    query.page = m_page;
    query.perPage = kPageSize;
    log::line(QStringLiteral("🌐 Fetching Paginated Exams Target Endpoint: ") + StudentAssessmentService::listUrl(m_kind, query));
    QString error;
    try {
        QCoro::Task<ApiReply> request = StudentAssessmentService::fetchList(m_kind, query);
        const ApiReply reply = co_await std::move(request);
        // The widget may have been destroyed during the wait, so the mounted check stands first:
        // the || then reads m_serial only if the page is still there.
        if (!Navigator::isMounted(self) || serial != m_serial) // a newer load decides
            co_return;
        if (reply.status == 200 && json::string(reply.body, "status") == QStringLiteral("success")) {
            // Rows are gathered in a local list and assigned when complete, so a list of the wrong
            // type throws before m_rows is touched. A reply without the list key is no error and
            // gives an empty table.
            QList<Json> rows;
            if (const Json* list = json::find(reply.body, m_kind.studentListKey)) {
                if (!list->is_array())
                    throw BadReply(QStringLiteral("TypeError: the list is not a list"));
                for (const Json& row : *list)
                    rows.append(row);
            }
            m_rows = rows;
            // The server's current_page replaces the page asked for, so the pager follows what was
            // really delivered. Without a pagination object, the page and both totals keep their
            // earlier values.
            if (const Json* pagination = json::find(reply.body, "pagination")) {
                m_totalRecords = pageNumber(*pagination, "total_records", 0);
                m_totalPages = pageNumber(*pagination, "total_pages", 1);
                m_page = pageNumber(*pagination, "current_page", 1);
            }
        } else {
            const Json* message = json::find(reply.body, "message");
            error = message && message->is_string() ? json::textForm(*message) : textsFor(m_kind.id).failure;
        }
    } catch (const std::exception& e) {
        // The same test as after a reply, so that a late failure of an older load cannot put its
        // error over a newer result.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        error = QStringLiteral("Network transmission channel failure: ") + QString::fromUtf8(e.what());
    }
    m_error = error;
    m_loading = false;
    draw();
}

void StudentAssessmentListScreen::draw()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
    m_launchVeil->setVisible(m_launching);
    if (m_launching)
        m_launchVeil->raise();

    // The button pointers are dropped before their rows are removed, so m_actions does not keep
    // pointers to widgets due for deletion.
    m_actions.clear();
    while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget();
            divider->setFixedHeight(1);
            theme::setFill(divider, theme::cool::grey100);
            m_rowsColumn->addWidget(divider);
        }
        m_rowsColumn->addWidget(buildRow(m_rows[i]));
    }
    m_listStates->setCurrentIndex(m_rows.isEmpty() ? 0 : 1);
    m_pager->setPagesUnclamped(m_page, m_totalPages);
    m_pager->setInfoText(QStringLiteral("Showing page %1 of %2 (%3 total records indexed blocks)")
                             .arg(m_page)
                             .arg(m_totalPages)
                             .arg(m_totalRecords));
}

// Returns a widget without a parent, which draw() hands to the rows layout. It also appends the
// row's button to m_actions, so it must be called once per row and in row order.
QWidget* StudentAssessmentListScreen::buildRow(const Json& row)
{
    const QString id = assessments::rowId(row, m_kind);
    const QString title = json::string(row, "title", QStringLiteral("Untitled Assessment Block"));
    const int minutes = rowMinutes(row);
    const RowState state = rowState(row);
    const QColor color = stateColor(state);

    auto* widget = new QWidget();
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(24, 14, 24, 14);

    auto* details = new QVBoxLayout();
    details->setSpacing(6);
    auto* titleLabel = assessmentListPlainLabel(title);
    titleLabel->setWordWrap(true);
    theme::setTextLook(titleLabel, theme::text::itemHeading);
    details->addWidget(titleLabel);
    auto* subject = assessmentListPlainLabel(json::string(row, "subject_name", QStringLiteral("General Paper")).toUpper());
    theme::setLook(subject, "chip");
    details->addWidget(subject, 0, Qt::AlignLeft);
    line->addLayout(details, 3);

    auto* timing = new QHBoxLayout();
    timing->addWidget(iconLabel(QStringLiteral("alarm"), theme::cool::grey500, 16));
    auto* minutesLabel = assessmentListPlainLabel(QStringLiteral("%1 Minutes allocated").arg(minutes));
    theme::setTextLook(minutesLabel, theme::text::label);
    timing->addWidget(minutesLabel, 1);
    line->addLayout(timing, 2);

    auto* stateRow = new QHBoxLayout();
    auto* dot = new QWidget();
    dot->setFixedSize(8, 8);
    theme::setTint(dot, color, 4);
    stateRow->addWidget(dot);
    auto* stateLabel = assessmentListPlainLabel(rowStateText(state));
    theme::setTextLook(stateLabel, theme::text::label.withColor(color));
    stateRow->addWidget(stateLabel, 1);
    line->addLayout(stateRow, 2);

    QPushButton* action = nullptr;
    if (isCompleted(row)) {
        action = new QPushButton(QStringLiteral("View Results"));
        action->setProperty("variant", "outlined");
        // The id and title are captured as copies, because row refers to an element of m_rows, and
        // a later load replaces that list.
        connect(action, &QPushButton::clicked, this, [this, id, title] { viewResults(id, title); });
    } else {
        action = new QPushButton(textsFor(m_kind.id).action);
        connect(action, &QPushButton::clicked, this, [this, id, minutes] { launchArena(id, minutes); });
    }
    action->setAccessibleName(action->text());
    action->setCursor(Qt::PointingHandCursor);
    auto* actionCell = new QHBoxLayout();
    actionCell->addStretch(1);
    actionCell->addWidget(action);
    line->addLayout(actionCell, 2);
    m_actions.append(action);
    return widget;
}

// Without a navigator it returns before m_launching is set; otherwise the veil would stay up with
// no arena whose leaving could take it down.
void StudentAssessmentListScreen::launchArena(const QString& id, int minutes)
{
    Navigator* nav = Navigator::of(this);
    if (!nav)
        return;
    m_launching = true;
    draw();
    // The two arena classes are siblings, and the conditional operator finds no common pointer
    // type for them by itself; casting one branch to QWidget* lets the other convert.
    QWidget* arena = m_kind.id == AssessmentKind::Quiz ? static_cast<QWidget*>(new StudentQuizArenaPage(id, minutes))
                                                       : new StudentExaminationArenaPage(id, minutes);
    m_arena = arena;
    // Drops the watch on an earlier arena, so at most one is connected. The new one is connected
    // before the push, so it is in place from the moment the arena is shown.
    disconnect(m_arenaWatch);
    m_arenaWatch = connect(nav, &Navigator::pageLeft, this, [this, arena](QWidget* left) {
        // The signal reports whichever page left, so others are ignored. The arena pointer is only
        // compared, not dereferenced, and the watch ends itself after the first match.
        if (left != arena)
            return;
        disconnect(m_arenaWatch);
        arenaLeft();
    });
    nav->push(arena);
}

void StudentAssessmentListScreen::arenaLeft()
{
    // Reacts once the navigator has finished: a list removed in the same step stays quiet.
    QTimer::singleShot(0, this, [this] {
        if (!Navigator::isMounted(this))
            return;
        m_launching = false;
        draw();
        // Loads the same page again, so an assessment just submitted can appear with its new state
        // and button.
        startLoad();
    });
}

// Unlike launchArena, this raises no veil and sets no watch, so coming back from the results does
// not reload the list.
void StudentAssessmentListScreen::viewResults(const QString& id, const QString& title)
{
    Navigator* nav = Navigator::of(this);
    if (!nav)
        return;
    QWidget* page = m_kind.id == AssessmentKind::Quiz ? static_cast<QWidget*>(new StudentQuizResultPage(id, title))
                                                      : new StudentExamResultPage(id, title);
    nav->push(page);
}

} // namespace brackenloft
