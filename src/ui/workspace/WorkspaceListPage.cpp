/*
 * Builds the widgets of a paged list and runs the reads that fill them. The first load, a search,
 * a filter reset and a pager step all end in fetchList, which gets a reply from the subclass's
 * fetchPage, decodes it with readList and has drawRows show it. State sits in plain fields, and
 * applyState copies them to the frame, pager and veil, so code that changes a field must call it
 * afterwards. The reads are coroutines: after a co_await the page may be closed or a newer read
 * may have started, so they check both before touching members. A subclass calls install() before
 * startFirstLoad().
 */
#include "ui/workspace/WorkspaceListPage.h"

#include "core/Log.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/DragScroll.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

// ---- metric tile -------------------------------------------------------------------------

WorkspaceMetricTile::WorkspaceMetricTile(const QColor& color, const QString& iconName, const QString& label,
                                         QWidget* parent)
    : RegistryCard(parent)
{
    setObjectName(QStringLiteral("WorkspaceMetricTile"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    auto* badge = new QLabel(this);
    badge->setPixmap(iconPixmap(iconName, color, 24));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(44, 44);
    QColor tint = color;
    tint.setAlphaF(0.1);
    theme::setTint(badge, tint, 10);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_label, theme::text::muted);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("WorkspaceMetricValue"));
    m_value->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_value, theme::text::sectionHeading.withSize(20, 700));
    // An ignored horizontal size hint lets a long label or value shrink with the tile instead of
    // forcing the whole row of tiles wider.
    for (QLabel* l : {m_label, m_value})
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_label);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
    // Must follow the creation of both labels: setValue reads m_label and writes m_value.
    setValue(QStringLiteral("0"));
}

// Refreshes the accessible name along with the text, so a screen reader hears the label and the
// current number together, for example "Total: 12".
void WorkspaceMetricTile::setValue(const QString& value)
{
    m_value->setText(value);
    setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString WorkspaceMetricTile::value() const { return m_value->text(); }
QString WorkspaceMetricTile::label() const { return m_label->text(); }

// ---- page --------------------------------------------------------------------------------

WorkspaceListPage::WorkspaceListPage(WorkspaceListConfig config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config))
{
    setAccessibleName(m_config.frameTitle);
    // A failed read is told in a snack bar; the frame's error overlay is the first load's.
    setProperty("loadFailuresInSnackBars", true);
    m_body = new RegistryPageBody(this);
    // Without a frame factory m_frame stays null; install() and applyState() test for that and
    // skip the frame.
    if (m_config.frame) {
        m_frame = m_config.frame(m_body);
        fillWithFrame(this, m_frame);
    }

    m_header = m_body->addSection(new RegistryHeaderCard(m_config.headerIcon, m_config.headerTitle));
    m_header->setSubtitle(m_config.headerSubtitle);
    // With no valid end colour the gradient ends in the accent with its HSV value divided by 1.4:
    // a value of 210 becomes 150.
    m_header->setBackground(m_config.accent,
                            m_config.accentEnd.isValid() ? m_config.accentEnd : m_config.accent.darker(140));
    m_header->refreshButton()->hide(); // each page lays out its own actions

    m_metricSlot = m_body->addSection(new QWidget());
    auto* metrics = new QVBoxLayout(m_metricSlot);
    metrics->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until setMetrics() fills it, so a page without metrics has no empty section
    // with spacing around it.
    m_metricSlot->hide();

    m_filterCard = m_body->addSection(new RegistryCard());
    m_filterCard->setObjectName(QStringLiteral("WorkspaceFilterCard"));
    auto* filterRows = new QVBoxLayout(m_filterCard);
    filterRows->setContentsMargins(16, 14, 16, 14);
    filterRows->setSpacing(12);
    m_filterRow = new QHBoxLayout();
    m_filterRow->setSpacing(12);
    filterRows->addLayout(m_filterRow);
    m_search = new SearchField(m_config.searchHint);
    m_search->setAccessibleName(m_config.searchHint);
    m_search->setPauseMs(m_config.searchPauseMs);
    m_search->setSearchOnSubmit(m_config.searchPauseMs == 0);
    m_filterRow->addWidget(m_search, m_config.searchStretch);
    // On a typing search the trimmed text is compared with the last one read: typing a blank after
    // "ann" still gives "ann" and starts no read. A page that searches on Enter reads on each
    // submit, even with unchanged text, which lets Enter serve as a reload. A new search starts at
    // page 1, since the old page number may not exist in the new result.
    connect(m_search, &SearchField::searchRequested, this, [this] {
        if (m_config.searchPauseMs > 0 && m_config.pauseSkipsUnchangedSearch) {
            if (searchText() == m_typedSearch)
                return;
            m_typedSearch = searchText();
        }
        fetchList(1);
    });
    m_reset = new QToolButton(m_filterCard);
    m_reset->setObjectName(QStringLiteral("WorkspaceReset"));
    m_reset->setIcon(icon(QStringLiteral("clear_all"), theme::material::red, 22));
    m_reset->setIconSize(QSize(22, 22));
    m_reset->setToolTip(m_config.resetTooltip);
    m_reset->setAccessibleName(m_config.resetTooltip);
    m_reset->setCursor(Qt::PointingHandCursor);
    m_filterRow->addWidget(m_reset);
    // Hidden rather than left out: addFilterControl() uses the button's place in the row to know
    // where to insert.
    m_reset->setVisible(m_config.showReset);
    connect(m_reset, &QToolButton::clicked, this, &WorkspaceListPage::clearFilters);

    m_section = m_body->addSection(new QWidget());
    m_section->setObjectName(QStringLiteral("WorkspaceTableSection"));
    auto* section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(12);
    m_stack = new QWidget(m_section);
    m_stack->setObjectName(QStringLiteral("WorkspaceTableStack"));
    auto* stack = new QVBoxLayout(m_stack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);
    m_table = new RegistryTable(m_stack);
    m_table->setEmptyText(m_config.emptyText);
    m_table->setPagerShown(false);
    if (m_config.dragToScroll)
        dragscroll::enable(m_table->table());
    stack->addWidget(m_table);
    m_pageSize = m_config.pageSize;
    // Exactly one of the two pagers is made and the other pointer stays null. applyState() relies
    // on this: when m_pager is null it uses m_rowsPager without a further test.
    if (m_config.rowsPerPageChoices.isEmpty()) {
        m_pager = new WorkspacePager(m_stack);
        m_pager->setStatusSuffix(m_config.pagerSuffix);
        m_pager->setStepTooltips(m_config.stepTooltips);
        m_pager->setAccent(m_config.accent);
        stack->addWidget(m_pager);
        connect(m_pager, &WorkspacePager::pageRequested, this, [this](int page) { fetchList(page); });
    } else {
        m_rowsPager = new PrevNextPager(m_stack);
        m_rowsPager->addFirstLast(QStringLiteral("First Page"), QStringLiteral("Last Page"));
        m_rowsPager->addRowsPerPage(m_config.rowsPerPageCaption, m_config.rowsPerPageChoices, m_pageSize);
        m_rowsPager->useIconSteps();
        stack->addWidget(m_rowsPager);
        connect(m_rowsPager, &PrevNextPager::pageRequested, this, [this](int page) { fetchList(page); });
        // The size is stored before the read starts, so a request built from rowsPerPage() and the
        // numbers from rowNumber() both use the new one. Page 1 is read because the old page
        // number points at other rows under a new size.
        connect(m_rowsPager, &PrevNextPager::rowsPerPageChanged, this, [this](int rows) {
            m_pageSize = rows;
            fetchList(1);
        });
    }
    section->addWidget(m_stack);
    // A child of m_stack, not of m_section, so a row added by rowAboveTable() stays outside the
    // veil.
    m_veil = new ProcessingVeil(m_stack, m_config.accent);
    m_veil->setOpacity(0.65);
    // Takes up the spare height, keeping the sections together at the top when the list is short.
    m_body->column()->addStretch(1);
}

WorkspaceListPage::~WorkspaceListPage() = default;

// Call it from the subclass, not from this class's constructor: applyState() ends in the virtual
// drawState(), and during base construction the subclass's version would not be reached.
void WorkspaceListPage::install()
{
    if (m_frame) {
        FrameState state = adminQuietFrameState(m_config.frameTitle, [this] { firstLoad(); });
        state.displayName = m_config.displayName;
        state.displayRole = m_config.displayRole;
        m_frame->setState(state);
    }
    applyState();
}

void WorkspaceListPage::startFirstLoad()
{
    // The returned task is dropped on purpose. A QCoro task starts running at once and carries on
    // after its handle is gone, so firstLoad() has to deal with its own failures and with the page
    // closing.
    firstLoad();
}

bool WorkspaceListPage::isVeilShown() const
{
    // Asks for the veil's own hidden flag. isVisible() would also be false while the page or a
    // parent is off screen, although the veil is up.
    return !m_veil->isHidden();
}

QString WorkspaceListPage::searchText() const
{
    return m_search->text().trimmed();
}

qint64 WorkspaceListPage::rowNumber(int i) const
{
    // Widened to 64 bits before multiplying, so a large page number cannot overflow int. With 15
    // rows a page, row 0 of page 3 is 2 * 15 + 0 + 1 = 31. m_page already holds the requested page
    // while a read runs, so the numbers match the rows once that read has been applied, as they do
    // in drawRows().
    return qint64(m_page - 1) * m_pageSize + i + 1;
}

// ---- layout parts --------------------------------------------------------------------------

void WorkspaceListPage::setMetrics(QWidget* metrics)
{
    m_metricSlot->layout()->addWidget(metrics);
    m_metricSlot->show();
}

WorkspaceMetricTile* WorkspaceListPage::addMetricTile(const QColor& color, const QString& iconName, const QString& label)
{
    // The first tile creates the shared row and puts it in the metric slot; later tiles join that
    // row, and the equal stretch gives them equal shares of the width.
    if (!m_tiles) {
        auto* row = new QWidget();
        m_tiles = new QHBoxLayout(row);
        m_tiles->setContentsMargins(0, 0, 0, 0);
        m_tiles->setSpacing(16);
        setMetrics(row);
    }
    auto* tile = new WorkspaceMetricTile(color, iconName, label);
    m_tiles->addWidget(tile, 1);
    return tile;
}

QPushButton* WorkspaceListPage::addHeaderButton(const QString& text, const QString& iconName)
{
    auto* b = new QPushButton(icon(iconName, m_config.accent, 18), text);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("variant", "banner");
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    m_header->addTrailingWidget(b);
    return b;
}

QToolButton* WorkspaceListPage::addHeaderIconButton(const QString& iconName, const QString& tooltip)
{
    auto* b = new QToolButton();
    b->setIcon(icon(iconName, Qt::white, 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(44, 44);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    theme::setTint(b, QColor(255, 255, 255, 46), 10);
    m_header->addTrailingWidget(b);
    return b;
}

void WorkspaceListPage::addHeaderWidget(QWidget* widget)
{
    m_header->addTrailingWidget(widget);
}

void WorkspaceListPage::addFilterControl(QWidget* control, int stretch)
{
    control->setParent(m_filterCard);
    // Inserting at the reset button's index keeps controls in the order they were added. With the
    // search field at 0 and the button at 1, the first control goes in at 1 and pushes the button
    // to 2, where the second control then goes.
    m_filterRow->insertWidget(m_filterRow->indexOf(m_reset), control, stretch);
}

QHBoxLayout* WorkspaceListPage::addFilterRow()
{
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    // The cast holds because the constructor gives the filter card a QVBoxLayout; change both
    // together.
    static_cast<QVBoxLayout*>(m_filterCard->layout())->addLayout(row);
    return row;
}

QHBoxLayout* WorkspaceListPage::rowAboveTable()
{
    if (!m_aboveTable) {
        m_aboveTable = new QHBoxLayout();
        m_aboveTable->setSpacing(10);
        // Index 0 puts the row above m_stack, which the constructor has already added to this
        // layout.
        static_cast<QVBoxLayout*>(m_section->layout())->insertLayout(0, m_aboveTable);
    }
    return m_aboveTable;
}

// ---- state -------------------------------------------------------------------------------

void WorkspaceListPage::setTableLoading(bool on)
{
    // Lowering it lowers a list read's veil too: the reload a write starts runs without it.
    m_writeRunning = on;
    if (!on)
        m_tableLoading = false;
    applyState();
}

// Both flags change before applyState() runs, so the veil does not drop between write and read.
// Leaving m_writeRunning set would keep the veil up after the read, because the end of fetchList()
// clears m_tableLoading alone.
void WorkspaceListPage::handVeilToRead()
{
    m_writeRunning = false;
    m_tableLoading = true;
    applyState();
}

void WorkspaceListPage::setPageStatus(bool loading, const QString& error)
{
    m_loading = loading;
    m_error = error;
    applyState();
}

// In the frame case the message is only stored; it appears when the caller next runs applyState(),
// as fetchList() does at its end.
void WorkspaceListPage::reportListFailure(const QString& message)
{
    if (m_config.failuresToFrame)
        m_error = message;
    else
        showPageToast(message, true);
}

void WorkspaceListPage::applyState()
{
    if (m_frame) {
        m_frame->setLoading(m_loading);
        m_frame->setErrorMessage(m_error);
    }
    const bool empty = m_rows.empty();
    const bool veiled = isTableLoading();
    // While a read covers an empty table the headings stay, so the veil has a table under it; once
    // the read ends with no rows they may go.
    m_table->setHeadingsWhenEmpty(veiled);
    if (m_pager) {
        m_pager->setPages(m_page, m_totalPages);
        // Hidden only when there is nothing to show and nowhere to go. An empty page 4 of 6 keeps
        // its pager so the user can step back, whereas the rows-per-page pager below goes whenever
        // there are no rows.
        m_pager->setVisible(!(m_totalPages <= 1 && empty));
    } else {
        m_rowsPager->setPages(m_page, m_totalPages);
        m_rowsPager->setVisible(!empty);
    }
    m_veil->setVisible(veiled);
    if (veiled)
        m_veil->raise();
    drawState();
}

void WorkspaceListPage::showPageToast(const QString& message, bool error)
{
    if (m_config.floatingToasts) {
        // Clears first, so a floating message replaces the one on show instead of joining it.
        clearToasts(this);
        const QColor errorColor = m_config.toastErrorColor.isValid() ? m_config.toastErrorColor : toastErrorColor();
        ToastOptions options = ToastOptions::withColor(error ? errorColor : m_config.toastColor, m_config.toastMs);
        if (m_config.toastMedium)
            options.medium();
        showToast(this, message, options);
        return;
    }
    ToastOptions options = error ? ToastOptions::error() : ToastOptions::success();
    showToast(this, message, options.placed(ToastPlacement::BottomFixed));
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<void> WorkspaceListPage::runLookups()
{
    // The default finishes without suspending, so a page with no lookups goes straight on to its
    // first read.
    co_return;
}

QCoro::Task<void> WorkspaceListPage::afterRead(quint64 serial)
{
    Q_UNUSED(serial)
    co_return;
}

// The field starts at the current moment, time of day included. Opened at 14:30, picking today
// still emits picked, because midnight differs from 14:30; picking today again then emits nothing.
WorkspaceDateField::WorkspaceDateField(const QString& label, QDate first, QDate last, QWidget* parent)
    : QPushButton(parent)
    , m_moment(QDateTime::currentDateTime())
    , m_first(first)
    , m_last(last)
{
    setObjectName(QStringLiteral("WorkspaceDateField"));
    setAccessibleName(label);
    setProperty("variant", "field");
    // The namespace is spelled out because inside a button the plain name finds
    // QAbstractButton::icon() and hides the free function.
    setIcon(brackenloft::icon(QStringLiteral("calendar_today"), theme::material::grey700, 18));
    setCursor(Qt::PointingHandCursor);
    setMoment(m_moment);
    connect(this, &QPushButton::clicked, this, [this] { choose(); });
}

void WorkspaceDateField::setMoment(const QDateTime& moment)
{
    m_moment = moment;
    // A fixed English locale keeps month names independent of the system's language. The day has
    // two digits, so the fifth of March begins "March 05".
    setText(QLocale(QLocale::English).toString(m_moment.date(), QStringLiteral("MMMM dd, yyyy")));
    describeDateButton(this, text());
}

QCoro::Task<void> WorkspaceDateField::choose()
{
    // The field can be destroyed while the picker is open; the guarded pointer turns null then,
    // and it is tested before any member is used.
    QPointer<WorkspaceDateField> self(this);
    DatePickerOptions options{.initial = m_moment.date(), .first = m_first, .last = m_last};
    QCoro::Task<std::optional<QDate>> picking = pickDate(this, std::move(options));
    const std::optional<QDate> day = co_await std::move(picking);
    if (!self || !day)
        co_return;
    const QDateTime moment(*day, QTime(0, 0));
    if (moment == m_moment)
        co_return;
    // Store first, then signal: a slot that reads moment() or date() already gets the new day.
    setMoment(moment);
    Q_EMIT picked(moment);
}

QCoro::Task<void> WorkspaceListPage::firstLoad()
{
    QPointer<WorkspaceListPage> self(this);
    const QString where = m_config.frameTitle; // the page may be gone when a failure is written
    // Copied for the same reason: it is read after the first read's await, before the test that
    // the page still exists.
    const bool lookupsAfter = m_config.lookupsAfterFirstRead;
    m_loading = true;
    m_error.clear();
    applyState();
    try {
        if (!lookupsAfter) {
            // A lookup that raises jumps to the handler below, so in this order the list is not
            // read at all. In the other order the rows are already in place when a lookup fails.
            QCoro::Task<void> lookups = runLookups();
            co_await std::move(lookups);
            if (!Navigator::isMounted(self))
                co_return;
        }
        // No veil here, since the frame's loading state covers this read. fetchList() catches
        // request and decoding errors itself, so they do not reach the handler below, and an error
        // it stored for the frame survives to the final applyState().
        QCoro::Task<void> read = fetchList(1, false);
        co_await std::move(read);
        if (lookupsAfter && Navigator::isMounted(self)) {
            QCoro::Task<void> lookups = runLookups();
            co_await std::move(lookups);
        }
    } catch (const std::exception& e) {
        log::exception(where, QString::fromUtf8(e.what()));
        if (Navigator::isMounted(self))
            m_error = m_config.firstLoadFailed;
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Reached after success and failure alike, so a failed first load does not leave the page
    // loading.
    m_loading = false;
    applyState();
}

QCoro::Task<std::optional<QList<ClassOption>>> WorkspaceListPage::readAdminClasses(HeaderStyle style,
                                                                                     QString refusalToast,
                                                                                     QString logWhat)
{
    // The parameters are taken by value, so they live in the coroutine across the await; the
    // handler below can therefore log even when the page has closed. A missing value means the
    // classes could not be had, which differs from an empty list. A refusal is shown to the user,
    // while an exception is only logged.
    QPointer<WorkspaceListPage> self(this);
    try {
        QCoro::Task<ApiReply> request = lookups::fetchAdminClasses(style);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return std::nullopt;
        if (!reply.succeeded()) {
            showPageToast(refusalToast, true);
            co_return std::nullopt;
        }
        co_return lookups::classOptions(reply.body);
    } catch (const std::exception& e) {
        log::line(logWhat + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<void> WorkspaceListPage::refreshAfter(std::function<QCoro::Task<bool>()> lookup, QString doneToast)
{
    QPointer<WorkspaceListPage> self(this);
    // lookup is a by-value parameter and stays alive until this coroutine ends. That matters when
    // it holds a lambda coroutine, whose captures belong to the function object and must outlast
    // its awaits.
    QCoro::Task<bool> looking = lookup();
    const bool looked = co_await std::move(looking);
    if (!Navigator::isMounted(self))
        co_return;
    // The list is read even when the lookup returned false; the result counts only for the closing
    // message. If another read supersedes this one and is still running, m_lastReadApplied is
    // false and the message is left out.
    QCoro::Task<void> read = fetchList(1);
    co_await std::move(read);
    if (Navigator::isMounted(self) && looked && m_lastReadApplied)
        showPageToast(doneToast);
}

QCoro::Task<void> WorkspaceListPage::fetchList(int page, bool useTableLoader)
{
    QPointer<WorkspaceListPage> self(this);
    const QString where = m_config.frameTitle; // the page may be gone when a failure is written
    // Identifies this read. If read 7 asks for page 2 and read 8 for page 3 before 7 answers, read
    // 7 later finds m_serial at 8 and leaves without touching rows, page or veil, in whatever
    // order the replies arrive.
    const quint64 serial = ++m_serial;
    m_lastReadApplied = false;
    // A read without the table loader does not clear the flag: a veil raised by a read it
    // supersedes stays up until this one ends.
    if (useTableLoader)
        m_tableLoading = true;
    m_page = page;
    if (m_config.failuresToFrame)
        m_error.clear();
    applyState();

    std::optional<ApiReply> reply;
    bool unreadable = false;
    QString failure;
    try {
        // The search text is taken now, so a pager step also sends text that was typed but not yet
        // searched for.
        QCoro::Task<ApiReply> request = fetchPage(page, searchText());
        reply = co_await std::move(request);
    } catch (const BadReply& e) {
        // Kept apart from other failures because this case may have its own wording in
        // unreadableText; failure stays empty for it.
        unreadable = true;
        log::exception(where, e.text());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(where, failure);
    }
    if (!Navigator::isMounted(self) || serial != m_serial)
        co_return; // the page closed, or a newer read owns the table

    // A body that is not JSON cannot be told from a refusal: it is a failure to read.
    if (reply && reply->body.is_null()) {
        // Dropping the reply sends it down the branch for failed reads, whatever its HTTP status,
        // so it cannot empty the rows as a refusal might.
        reply.reset();
        unreadable = true;
    }
    bool succeeded =
        reply && (m_config.listSucceeded ? m_config.listSucceeded(*reply) : reply->succeeded());
    if (succeeded) {
        try {
            // Every list reply is an object; anything else (a list at the top) cannot be read.
            if (!reply->body.is_object())
                throw BadReply(QStringLiteral("the list reply is not a JSON object"));
            // Decoding comes before the first assignment, so a reply that readList() rejects
            // leaves rows, counters and m_shownPage untouched. Keep steps that can raise on bad
            // data above the assignments.
            ListReply list = readList(reply->body);
            m_rows = std::move(list.rows);
            m_totalPages = list.totalPages;
            m_shownPage = page;
            if (list.apply)
                list.apply();
            drawRows();
            // Set last, so an exception while drawing leaves it false and refreshAfter() shows no
            // success message.
            m_lastReadApplied = true;
        } catch (const std::exception& e) {
            log::exception(where, QString::fromUtf8(e.what()));
            m_page = m_shownPage;
            reportListFailure(m_config.networkText);
            readFailedKeepingRows();
            succeeded = false;
        }
        if (succeeded) {
            // Shows the new rows' pager and counters before the follow-up read; m_tableLoading is
            // still as it was, so a veil stays up meanwhile.
            applyState();
            QCoro::Task<void> follow = afterRead(serial);
            co_await std::move(follow);
            // The follow-up was another await, so the page and the serial are checked again: a
            // newer read now owns the veil and will lower it.
            if (!Navigator::isMounted(self) || serial != m_serial)
                co_return;
        }
    } else {
        // Takes back the page marked at the start: with rows of page 2 on show and page 3 failing,
        // m_page goes from 3 to 2.
        m_page = m_shownPage;
        if (reply) {
            reportListFailure(m_config.refusalReadsMessage ? reply->message(m_config.refusedText) : m_config.refusedText);
            if (m_config.refusalEmptiesRows) {
                m_rows = Json::array();
                if (m_config.refusalKeepsRequestedPage)
                    m_page = m_shownPage = page;
                drawRows();
            }
            refused(*reply);
            // Emptied rows were redrawn above, so this hook is left for refusals that kept them.
            if (!m_config.refusalEmptiesRows)
                readFailedKeepingRows();
        } else {
            if (unreadable && !m_config.unreadableText.isEmpty())
                reportListFailure(m_config.unreadableText);
            else
                reportListFailure(m_config.networkTextEndsWithError ? m_config.networkText + failure : m_config.networkText);
            readFailedKeepingRows();
        }
    }
    // A write still running keeps its veil: its rows must not be pressed again until it ends.
    m_tableLoading = false;
    // Only the read's flag was cleared, so isTableLoading() stays true while m_writeRunning is
    // set.
    applyState();
}

void WorkspaceListPage::clearFilters()
{
    // A pause still counting down is cancelled first, or it would start a second read beside the
    // one below. Emptying m_typedSearch as well means that, on a page skipping unchanged text, a
    // search request caused by clearing the field finds equal texts and stops. The page's filters
    // go back before fetchList(), whose request may be built from them.
    m_search->cancelPending();
    m_search->clear();
    m_typedSearch.clear();
    resetPageFilters();
    fetchList(1);
}

} // namespace brackenloft
