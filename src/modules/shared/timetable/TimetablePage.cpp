/*
 * Runs the weekly timetable screen: it loads settings and lookups, reads the timetable for the
 * chosen class, term and session, and draws the result. State lives in the members, and applyState
 * redraws the whole screen from them, so a method changes members first and calls it afterwards.
 * The reads are coroutines that may resume after the page has closed or the choice has changed. A
 * guarded pointer covers the first case and m_readSerial the second. A derived page supplies the
 * lookups, the preview and the empty texts through virtual methods.
 */
#include "modules/shared/timetable/TimetablePage.h"

#include "core/Log.h"
#include "core/lookups/SessionLists.h"
#include "core/records/SchoolSettings.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/widgets/DragScroll.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kHeaderCard = theme::argb(0xFF1E293B);
constexpr int kEmptyCellHeight = 80;

// Built without a parent; the callers hand it to the header card. The tooltip doubles as the
// accessible name, because the button shows only an icon.
QToolButton* headerIconButton(const QString& iconName, const QString& tooltip)
{
    auto* b = new QToolButton();
    b->setIcon(icon(iconName, Qt::white, 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(44, 44);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Builds the widgets but draws no state: applyState reaches emptyTexts, which is pure virtual here
// and has no body to call until the derived constructor runs. The palette size is read from
// m_look, not from look, which has been moved from by then; this relies on m_look being declared
// before m_colors.
TimetablePage::TimetablePage(TimetablePageLook look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_terms(sessions::termOptions())
    , m_colors(m_look.paletteSize)
{
    setAccessibleName(m_look.frameTitle);
    m_body = new RegistryPageBody();

    m_header = m_body->addSection(new RegistryHeaderCard(QStringLiteral("calendar_month"), m_look.headerTitle));
    m_header->setSubtitle(m_look.headerSubtitle);
    m_header->setBackground(kHeaderCard, kHeaderCard.darker(130));
    // The card's own refresh button stays hidden; a page that wants one calls addRefreshButton,
    // which starts the timetable read.
    m_header->refreshButton()->hide();

    auto* filters = m_body->addSection(new RegistryCard());
    filters->setObjectName(QStringLiteral("TimetableFilterCard"));
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    m_classBox = new QComboBox();
    m_classBox->setObjectName(QStringLiteral("TimetableClassChoice"));
    m_classBox->setAccessibleName(m_look.classLabel);
    m_sessionBox = new QComboBox();
    m_sessionBox->setObjectName(QStringLiteral("TimetableSessionChoice"));
    m_sessionBox->setAccessibleName(QStringLiteral("Session"));
    m_termBox = new QComboBox();
    m_termBox->setObjectName(QStringLiteral("TimetableTermChoice"));
    m_termBox->setAccessibleName(QStringLiteral("Term"));
    row->addWidget(labelledField(m_look.classLabel, m_classBox), 1);
    row->addWidget(labelledField(QStringLiteral("Session"), m_sessionBox), 1);
    row->addWidget(labelledField(QStringLiteral("Term"), m_termBox), 1);
    // activated fires only when the user picks an entry, not when applyState sets the index, so
    // redrawing the boxes can't start a read.
    connect(m_classBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_classBox->itemData(index);
        if (value.isValid())
            chooseClass(value.toString());
    });
    connect(m_sessionBox, &QComboBox::activated, this,
            [this](int index) { chooseSession(m_sessionBox->itemText(index)); });
    connect(m_termBox, &QComboBox::activated, this, [this](int index) { chooseTerm(m_termBox->itemText(index)); });

    auto* section = m_body->addSection(new RegistryCard());
    section->setObjectName(QStringLiteral("TimetableGridCard"));
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(12, 12, 12, 12);
    m_gridStack = new QStackedWidget();
    sectionLayout->addWidget(m_gridStack);

    // Column 0 holds the time and columns 1 to 5 the weekdays; drawGrid relies on this layout.
    m_grid = new QTableWidget(0, 6);
    m_grid->setObjectName(QStringLiteral("TimetableGrid"));
    m_grid->setAccessibleName(QStringLiteral("Timetable"));
    QStringList headings{m_look.timeHeading};
    headings << timetable::weekdays();
    for (QString& heading : headings)
        heading = heading.toUpper();
    m_grid->setHorizontalHeaderLabels(headings);
    QFont headingFont = m_grid->horizontalHeader()->font();
    headingFont.setBold(true);
    m_grid->horizontalHeader()->setFont(headingFont);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultSectionSize(m_look.columnWidth);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setShowGrid(true);
    m_grid->setFixedHeight(m_look.gridHeight);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (m_look.dragToScroll)
        dragscroll::enable(m_grid);
    m_gridStack->addWidget(m_grid);

    m_spinner = new QWidget();
    m_spinner->setObjectName(QStringLiteral("TimetableSpinner"));
    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(new Spinner(36, theme::material::indigo), 0, Qt::AlignCenter);
    if (m_look.spinnerHeight > 0)
        m_spinner->setFixedHeight(m_look.spinnerHeight);
    m_gridStack->addWidget(m_spinner);

    m_empty = new QWidget();
    m_empty->setObjectName(QStringLiteral("TimetableEmptyState"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(24, 40, 24, 40);
    emptyLayout->setSpacing(8);
    auto* busy = new QLabel();
    busy->setPixmap(icon(QStringLiteral("event_busy"), theme::material::grey400, 56).pixmap(56, 56));
    busy->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(busy);
    m_emptyText = new QLabel();
    m_emptyText->setObjectName(QStringLiteral("TimetableEmptyText"));
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    theme::setTextLook(m_emptyText, theme::text::empty);
    emptyLayout->addWidget(m_emptyText);
    m_emptyHint = new QLabel();
    m_emptyHint->setObjectName(QStringLiteral("TimetableEmptyHint"));
    m_emptyHint->setTextFormat(Qt::PlainText);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_emptyHint, theme::text::hint);
    emptyLayout->addWidget(m_emptyHint);
    m_gridStack->addWidget(m_empty);
    m_body->column()->addStretch(1);
}

TimetablePage::~TimetablePage() = default;

QWidget* TimetablePage::body() const
{
    return m_body;
}

QWidget* TimetablePage::shownGridView() const
{
    return m_gridStack->currentWidget();
}

// Call this from the derived constructor's body or later, since applyState draws through the
// derived class's overrides. Before it runs m_frame is null, and applyState then leaves the
// loading and error display out.
void TimetablePage::install(PortalScaffold* frame)
{
    m_frame = frame;
    FrameState state = adminQuietFrameState(m_look.frameTitle, [this] { initialize(); });
    state.displayName = m_look.displayName;
    state.displayRole = m_look.displayRole;
    m_frame->setState(state);
    fillWithFrame(this, m_frame);
    applyState();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle. The button and filter handlers start their reads in the same way.
void TimetablePage::startInitialize()
{
    initialize();
}

// The button's enabled state is not set here; the next applyState sets it from the entries, so add
// the button before install().
QToolButton* TimetablePage::addPrintButton()
{
    m_print = headerIconButton(QStringLiteral("print"), m_look.printTooltip);
    m_print->setObjectName(QStringLiteral("PrintTimetableButton"));
    connect(m_print, &QToolButton::clicked, this, [this] { openPrintPreview(); });
    m_header->addTrailingWidget(m_print);
    return m_print;
}

QToolButton* TimetablePage::addRefreshButton()
{
    m_refresh = headerIconButton(QStringLiteral("refresh"), m_look.refreshTooltip);
    m_refresh->setObjectName(QStringLiteral("RefreshTimetableButton"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { fetchTimetable(); });
    m_header->addTrailingWidget(m_refresh);
    return m_refresh;
}

void TimetablePage::addHeaderAction(QWidget* action)
{
    m_header->addTrailingWidget(action);
}

// The default has nothing to wait for, so the read that follows starts without a pause.
QCoro::Task<void> TimetablePage::beforeTimetable()
{
    co_return;
}

// Runs settings, lookups, the page's own step and the timetable read strictly in turn, because
// each needs what the one before has stored. It can run again through "Retry", so it must keep
// choices already made.
QCoro::Task<void> TimetablePage::initialize()
{
    // The page may be destroyed during any co_await. After each one self is checked before a
    // member is touched, and a closed page ends the coroutine.
    QPointer<TimetablePage> self(this);
    // A copy, because the catch block logs with it before it knows whether the page still exists.
    const QString where = m_look.frameTitle;
    m_loading = true;
    applyState();
    bool synced = false;
    try {
        QCoro::Task<SchoolSettingsRead> settingsTask = SchoolSettingsService::fetch(HeaderStyle::AuthFirst);
        const SchoolSettingsRead settings = co_await std::move(settingsTask);
        if (!Navigator::isMounted(self))
            co_return;
        // A status other than 200 does not fail start-up: the sessions and choices stay as they
        // were and the lookups still run. If that leaves no term or session, fetchTimetable
        // returns without a request.
        if (settings.status == 200) {
            if (!settings.settings)
                throw BadReply(QStringLiteral("the settings reply is not a record"));
            m_sessions = sessions::defaultSessions();
            // Only an empty choice is filled, so a "Retry" does not throw away the session or term
            // the user picked. A settings record without a running term gives "First Term".
            if (!m_selectedSession)
                m_selectedSession = settings.settings->runningSession();
            if (!m_selectedTerm)
                m_selectedTerm = settings.settings->runningTerm().value_or(QStringLiteral("First Term"));
            // Shows the session and term at once, while the lookups are still running.
            applyState();
        }
        QCoro::Task<void> lookups = loadLookups();
        co_await std::move(lookups);
        if (!Navigator::isMounted(self))
            co_return;
        // Reached only when neither step raised; otherwise the timetable read below is skipped and
        // the start-up error stands.
        synced = true;
    } catch (const std::exception& e) {
        log::exception(where, QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        m_error = m_look.startupFailed;
    }
    if (synced && m_selectedClass) {
        QCoro::Task<void> before = beforeTimetable();
        co_await std::move(before);
        if (!Navigator::isMounted(self))
            co_return;
        QCoro::Task<void> read = fetchTimetable();
        co_await std::move(read);
    } else {
        m_tableLoading = false; // a read for a class no longer chosen lowers nothing
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Lowered only after the timetable read, so the frame's loading state covers the whole chain.
    m_loading = false;
    applyState();
}

// Each read takes the next serial and may touch the state only while that serial is still the
// newest. If read 4 is out and a term choice starts read 5, reply 4 finds m_readSerial at 5 and
// returns. It leaves the spinner up as well, since that now belongs to read 5.
QCoro::Task<void> TimetablePage::fetchTimetable()
{
    if (!m_selectedClass || !m_selectedTerm || !m_selectedSession)
        co_return;
    QPointer<TimetablePage> self(this);
    const QString where = m_look.frameTitle;
    const quint64 serial = ++m_readSerial;
    m_tableLoading = true;
    applyState();
    try {
        QCoro::Task<ApiReply> request = timetable::fetchTimetable(*m_selectedClass, *m_selectedTerm, *m_selectedSession);
        const ApiReply reply = co_await std::move(request);
        // A newer read, or another class chosen meanwhile, owns the grid.
        if (!Navigator::isMounted(self) || serial != m_readSerial)
            co_return;
        // Parsed in full before any member changes, so a reply that raises leaves the old entries
        // and class name in place.
        const timetable::TimetableRead read = timetable::readTimetable(reply);
        m_entries = read.entries;
        m_className = read.className;
        m_error = read.error;
    } catch (const std::exception& e) {
        log::exception(where, QString::fromUtf8(e.what()));
        // A late failure is dropped just like a late reply; otherwise it would put an error over
        // the newer read.
        if (!Navigator::isMounted(self) || serial != m_readSerial)
            co_return;
        // Only the error changes here: the entries and class name of the last applied reply
        // remain.
        m_error = QStringLiteral("Network error: ") + QString::fromUtf8(e.what());
    }
    m_tableLoading = false;
    applyState();
}

// classId is taken by value because the coroutine outlives the caller's temporary string. The
// spinner goes up before beforeTimetable, so the old class's entries are not shown under the new
// choice during that step.
QCoro::Task<void> TimetablePage::chooseClass(QString classId)
{
    QPointer<TimetablePage> self(this);
    m_selectedClass = classId;
    ++m_readSerial; // a read still out is for the class chosen before
    m_error.clear();
    m_tableLoading = true;
    applyState();
    QCoro::Task<void> before = beforeTimetable();
    co_await std::move(before);
    if (!Navigator::isMounted(self))
        co_return;
    QCoro::Task<void> read = fetchTimetable();
    co_await std::move(read);
    // A read that could not start (no term or session) leaves the spinner: lower it.
    if (Navigator::isMounted(self) && (!m_selectedTerm || !m_selectedSession)) {
        m_tableLoading = false;
        applyState();
    }
}

// Not a coroutine, so a reference is enough: the text is stored before the read starts. No serial
// step is needed, as fetchTimetable takes a new one. Without a class or term the choice is only
// stored for a later read.
void TimetablePage::chooseSession(const QString& session)
{
    m_selectedSession = session;
    fetchTimetable();
}

void TimetablePage::chooseTerm(const QString& term)
{
    m_selectedTerm = term;
    fetchTimetable();
}

// Gives null when the look demands entries and there are none. The class name is missing before
// the first applied reply and after a refused one, hence the fallback text.
QWidget* TimetablePage::openPrintPreview()
{
    if (m_look.printNeedsEntries && m_entries.empty())
        return nullptr;
    QWidget* page = makePreview(m_entries, m_className.value_or(QStringLiteral("Unknown Class")));
    if (Navigator* nav = Navigator::of(this))
        nav->push(page);
    return page;
}

// Starts no read; initialize does that after the lookups. The comparison must come before the
// assignment. Choosing the same class again keeps an outstanding read valid, while a change drops
// its reply, and that read then no longer lowers the spinner.
void TimetablePage::setClasses(const QList<ClassOption>& classes, const std::optional<QString>& selected)
{
    m_classes = classes;
    if (selected != m_selectedClass)
        ++m_readSerial; // a read still out is for the class chosen before
    m_selectedClass = selected;
    applyState();
}

namespace {

// Puts the entries (text, value) into box unless it holds them already (a box is never
// emptied inside its own signal), then shows the entry of selected; a selected value the
// entries lack is shown as an entry of its own at the top.
void setEntries(QComboBox* box, QList<QPair<QString, QString>> entries, const std::optional<QString>& selected)
{
    const QSignalBlocker blocker(box);
    int index = -1;
    // With "2023/2024" selected and only "2024/2025" listed, the selected text is put in front and
    // index becomes 0. entries is a copy, so the caller's list does not grow.
    if (selected) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].second == *selected) {
                index = i;
                break;
            }
        if (index < 0) {
            entries.prepend({*selected, *selected});
            index = 0;
        }
    }
    // Compared after the extra entry was added, so a box already holding it counts as the same and
    // is not rebuilt on the next redraw. Equal counts also keep the loop's indexes in range.
    bool same = box->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = box->itemText(i) == entries[i].first && box->itemData(i).toString() == entries[i].second;
    if (!same) {
        box->clear();
        for (const auto& [text, value] : entries)
            box->addItem(text, value);
    }
    // Needed even for -1: a QComboBox selects its first item when filled from empty, which would
    // show a choice nobody made.
    box->setCurrentIndex(index);
}

} // namespace

// A class without an id carries an empty string as its value, and a selected class missing from
// the list is shown by its bare id.
void TimetablePage::fillClassBox()
{
    QList<QPair<QString, QString>> entries;
    for (const ClassOption& option : m_classes)
        entries.append({option.nameOr(m_look.classFallback), option.id.value_or(QString())});
    setEntries(m_classBox, entries, m_selectedClass);
}

// Text and value are the same here, which is why the session and term handlers can read the item's
// text.
void TimetablePage::fillChoice(QComboBox* box, const QStringList& values, const std::optional<QString>& selected)
{
    QList<QPair<QString, QString>> entries;
    for (const QString& value : values)
        entries.append({value, value});
    setEntries(box, entries, selected);
}

// Safe to repeat, as it only reads the state. The grid's cells are rebuilt on each call that shows
// them, so keep no pointer to a cell across it. drawPageState comes last and finds the shared
// widgets up to date.
void TimetablePage::applyState()
{
    if (m_frame) {
        m_frame->setLoading(m_loading);
        m_frame->setErrorMessage(m_error);
    }
    fillClassBox();
    fillChoice(m_sessionBox, m_sessions, m_selectedSession);
    fillChoice(m_termBox, m_terms, m_selectedTerm);
    if (m_print)
        m_print->setEnabled(!m_look.printNeedsEntries || !m_entries.empty());
    drawGrid();
    drawPageState();
}

// A running read wins over the entries, and the entries over the empty view. During a read the
// grid is left untouched behind the spinner.
void TimetablePage::drawGrid()
{
    if (m_tableLoading) {
        m_gridStack->setCurrentWidget(m_spinner);
        return;
    }
    if (m_entries.empty()) {
        // value() gives an empty string past the end, so a list of one text is enough and simply
        // hides the hint.
        const QStringList texts = emptyTexts();
        m_emptyText->setText(texts.value(0));
        m_emptyHint->setText(texts.value(1));
        m_emptyHint->setVisible(!texts.value(1).isEmpty());
        m_gridStack->setCurrentWidget(m_empty);
        return;
    }
    const QStringList starts = timetable::rowStarts(m_entries);
    // clearContents keeps the row count, so the new count has to be set as well.
    m_grid->clearContents();
    m_grid->setRowCount(int(starts.size()));
    for (int r = 0; r < starts.size(); ++r) {
        auto* time = new QTableWidgetItem(starts[r]);
        time->setTextAlignment(Qt::AlignCenter);
        QFont f = time->font();
        f.setBold(true);
        time->setFont(f);
        m_grid->setItem(r, 0, time);
        // Day 0, Monday, goes to column 1 and day 4, Friday, to column 5. Two entries at 08:00 on
        // Monday and Tuesday share one row; of two at 08:00 on Monday only the first in the list
        // is shown. The table takes ownership of each cell widget.
        for (int d = 0; d < timetable::weekdays().size(); ++d)
            m_grid->setCellWidget(r, d + 1, buildCell(timetable::cellEntry(m_entries, starts[r], timetable::weekdays()[d])));
    }
    // Comes after the cell widgets are in place, because the row heights are measured from them.
    m_grid->resizeRowsToContents();
    m_gridStack->setCurrentWidget(m_grid);
}

// A null entry gives a blank cell of at least kEmptyCellHeight, without a pencil even when
// canEdit() is true.
QWidget* TimetablePage::buildCell(const Json* entry)
{
    auto* cell = new QWidget();
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    if (!entry) {
        cell->setMinimumHeight(kEmptyCellHeight);
        if (m_look.dashInEmptyCell) {
            auto* dash = new QLabel(QStringLiteral("-"));
            dash->setAlignment(Qt::AlignCenter);
            theme::setTextLook(dash, theme::text::hint);
            column->addWidget(dash);
        }
        return cell;
    }
    cell->setObjectName(QStringLiteral("TimetableCell"));
    column->addStretch(1);
    // Colours are handed out in drawing order, row by row and Monday to Friday, and m_colors lives
    // as long as the page. A subject therefore keeps its colour when another class or term is
    // shown.
    const QColor color = m_colors.colorFor(*entry);
    auto* pill = new QLabel(timetable::field(*entry, "subject_name"));
    pill->setObjectName(QStringLiteral("SubjectPill"));
    // Plain text is set because QLabel would otherwise guess the format and could render a name
    // holding tags as markup.
    pill->setTextFormat(Qt::PlainText);
    pill->setAlignment(Qt::AlignCenter);
    pill->setWordWrap(true);
    pill->setProperty("subjectColor", color);
    theme::setTint(pill, color, 12);
    theme::setTextLook(pill, theme::text::label.withColor(Qt::white).withSize(12, 600));
    column->addWidget(pill);
    auto* times = new QLabel(timetable::field(*entry, "start_time") + QStringLiteral(" - ") +
                             timetable::field(*entry, "end_time"));
    times->setObjectName(QStringLiteral("SlotTimes"));
    times->setTextFormat(Qt::PlainText);
    times->setAlignment(Qt::AlignCenter);
    theme::setTextLook(times, theme::text::muted);
    column->addWidget(times);
    const std::optional<QString> teacher = json::optionalText(*entry, "teacher_name");
    auto* teacherLabel = new QLabel(teacher.value_or(m_look.teacherFallback));
    teacherLabel->setObjectName(QStringLiteral("SlotTeacher"));
    teacherLabel->setTextFormat(Qt::PlainText);
    teacherLabel->setAlignment(Qt::AlignCenter);
    theme::setTextLook(teacherLabel, theme::text::hint);
    column->addWidget(teacherLabel);
    // Asked only while drawing, so a change in the answer shows after the next applyState.
    if (canEdit()) {
        auto* pencil = new QToolButton();
        pencil->setObjectName(QStringLiteral("EditEntryButton"));
        pencil->setIcon(icon(QStringLiteral("edit"), theme::material::indigo, 16));
        pencil->setToolTip(QStringLiteral("Edit Entry"));
        pencil->setAccessibleName(pencil->toolTip());
        pencil->setAutoRaise(true);
        // entry points into m_entries, which the next read replaces, so the click handler holds
        // its own copy.
        const Json copy = *entry;
        connect(pencil, &QToolButton::clicked, this, [this, copy] { editEntry(copy); });
        column->addWidget(pencil, 0, Qt::AlignCenter);
    }
    column->addStretch(1);
    return cell;
}

} // namespace brackenloft
