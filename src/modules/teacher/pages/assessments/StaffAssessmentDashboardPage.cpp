/*
 * Runs the assessment list a teacher works from, for either quizzes or examinations: one server
 * page of rows at a time, with search, term and session filters and an action panel per row. The
 * constructor builds the widgets and starts the first load; later reloads pass through
 * fetchSettingsAndExams, which stores the rows in m_assessments, narrows them into m_filtered and
 * redraws. Term, search text and page number go to the server, while the session is filtered here.
 * Writes follow one path: raise the processing veil, await the outcome, report it in a toast,
 * reload if accepted, lower the veil. Work resumed after an await first checks that the page is
 * still mounted, because it can close while a request runs.
 */
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/assessments/AssessmentRecord.h"
#include "core/assessments/AssessmentService.h"
#include "core/lookups/SessionLists.h"
#include "core/lookups/TeacherLookups.h"
#include "core/records/SchoolSettings.h"
#include "modules/shared/assessments/AssessmentCells.h"
#include "modules/shared/assessments/AssessmentPrintPreviewPage.h"
#include "modules/shared/assessments/AssessmentResultsViewPage.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/assessments/AssessmentFormDialog.h"
#include "modules/teacher/pages/assessments/DuplicateAssessmentDialog.h"
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace brackenloft {

namespace {

constexpr QColor kIndigo700 = theme::material::indigo700;
constexpr QColor kErrorRed = theme::material::red;
constexpr QColor kBlueGrey700 = theme::argb(0xFF455A64);
constexpr QColor kOrange800 = theme::argb(0xFFEF6C00);

} // namespace

// Creates the widgets before the first draw(), which uses the frame, both boxes, search bar, chip,
// pager and table without null checks. A widget added to draw() must therefore be created above
// that call.
StaffAssessmentDashboardPage::StaffAssessmentDashboardPage(AssessmentKind::Id kind, QWidget* parent)
    : QWidget(parent), m_kind(AssessmentKind::of(kind)), m_texts(AssessmentTexts::of(kind))
{
    setAccessibleName(m_texts.frameTitle);
    // Failed loads show as red snack bars here, not on the frame's error overlay.
    setProperty("loadFailuresInSnackBars", true);
    auto* body = new RegistryPageBody();
    m_frame = new StaffScaffold(body, this);
    fillWithFrame(this, m_frame);
    m_body = body;
    body->addSection(buildHeader());
    body->addSection(buildFilters());

    // A second search field beside the record count. draw() shows this row only while there are
    // rows to list; the field in the filter card stays visible either way.
    m_searchBar = new QWidget();
    auto* bar = new QHBoxLayout(m_searchBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* barSearch = new SearchField(m_texts.searchBarHint);
    barSearch->setPauseMs(0); // the page's own pause drives both fields
    m_barSearch = barSearch;
    m_recordsChip = assessmentChip(QString(), kIndigo700, theme::withAlpha(theme::material::indigo, 0.1));
    bar->addWidget(m_barSearch, 1);
    bar->addWidget(m_recordsChip);
    body->addSection(m_searchBar);

    m_table = body->addSection(new RegistryTable());
    // The second value of each column is its share of the width; the six add up to 1.00, so
    // widening one means narrowing another.
    m_table->setColumns({{tr("ID"), 0.07},
                         {m_texts.titleColumn, 0.30},
                         {tr("Classroom"), 0.15},
                         {tr("Duration"), 0.10},
                         {tr("Status"), 0.13},
                         {tr("Action Panel"), 0.25}});
    m_table->setEmptyText(m_texts.emptyTable);
    // The table holds just the current server page, so paging is left to the PrevNextPager below,
    // which asks for another page through goToPage.
    m_table->setPagerShown(false);
    m_table->setRowHeight(64);

    m_pager = body->addSection(new PrevNextPager());
    m_pager->setLabels(tr("Previous"), tr("Next"));
    connect(m_pager, &PrevNextPager::pageRequested, this, &StaffAssessmentDashboardPage::goToPage);

    m_searchTimer = new QTimer(this);
    // Starting a running timer restarts it, so a burst of keystrokes leads to one reload, after
    // the last one.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(config().assessmentSearchPauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        // A new search starts again at page 1, since the page being viewed may not exist in the
        // new result.
        m_currentPage = 1;
        startReload();
    });
    // textEdited fires for typing but not for setText, so copying the text from one field to the
    // other does not come back here as another edit.
    for (QLineEdit* field : {m_filterSearch, m_barSearch})
        connect(field, &QLineEdit::textEdited, this, &StaffAssessmentDashboardPage::onSearchEdited);

    m_veil = new ProcessingVeil(body, kIndigo700);

    FrameState state;
    state.pageTitle = m_texts.frameTitle;
    // Retry repeats the whole first load, settings and classes included, not just the list
    // request.
    state.onRetry = [this] { initializeExamDashboardModule(); };
    state.isLoading = true;
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    state.displayName = QStringLiteral("Teacher");
    state.displayRole = QStringLiteral("Class Teacher");
    m_frame->setState(state);

    draw();
    // The returned task is dropped on purpose of running in the background: a QCoro task starts at
    // once and carries on after its handle is destroyed.
    initializeExamDashboardModule();
}

StaffAssessmentDashboardPage::~StaffAssessmentDashboardPage() = default;

QWidget* StaffAssessmentDashboardPage::veil() const
{
    return m_veil;
}

QWidget* StaffAssessmentDashboardPage::buildHeader()
{
    auto* create = new QPushButton(icon(QStringLiteral("add"), Qt::white, 18), m_texts.createButton);
    // nullopt means there is no existing record to edit; the edit button in a row passes its row
    // to the same method.
    connect(create, &QPushButton::clicked, this, [this] { openExaminationFormDialog(std::nullopt); });
    m_create = create;
    return assessmentHeaderCard(QStringLiteral("assignment"), m_texts.headerTitle, m_texts.headerLine, create);
}

QWidget* StaffAssessmentDashboardPage::buildFilters()
{
    auto* card = new RegistryCard();
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    // Puts a caption above a field and gives the field the same accessible name. The stretches
    // used below, 1, 1 and 2, give the search field half of the stretchable width.
    auto labelled = [row](const QString& caption, QWidget* field, int stretch) {
        auto* column = new QVBoxLayout();
        column->setSpacing(4);
        auto* label = new QLabel(caption);
        theme::setTextLook(label, theme::text::fieldLabel);
        column->addWidget(label);
        column->addWidget(field);
        row->addLayout(column, stretch);
        field->setAccessibleName(caption);
    };
    m_sessionBox = new QComboBox();
    m_termBox = new QComboBox();
    // Filled without a selection because the running term is not known yet; draw() selects it once
    // the settings have been read.
    fillChoices(m_termBox, sessions::termOptions(), std::nullopt);
    auto* filterSearch = new SearchField(tr("Search by Assessment Title or Class..."));
    filterSearch->setPauseMs(0);
    m_filterSearch = filterSearch;
    labelled(tr("Academic Session"), m_sessionBox, 1);
    labelled(tr("Active Term"), m_termBox, 1);
    labelled(tr("Search by Assessment Title or Class..."), m_filterSearch, 2);

    // activated fires only for a choice made by the user, so refilling the boxes in draw() does
    // not trigger these handlers. The session needs no request, as it only filters rows already
    // loaded.
    connect(m_sessionBox, &QComboBox::activated, this, [this](int index) {
        m_selectedSession = m_sessionBox->itemData(index).toString();
        applyLocalFilters();
        draw();
    });
    connect(m_termBox, &QComboBox::activated, this, [this](int index) {
        // The term is part of the server query, so unlike the session it needs a reload.
        m_selectedTerm = m_termBox->itemData(index).toString();
        startReload();
    });
    return card;
}

// ---- Loads ------------------------------------------------------------------------------

QCoro::Task<void> StaffAssessmentDashboardPage::initializeExamDashboardModule()
{
    // Loads the settings and list first, then the classes, with the frame marked as loading until
    // both are finished. The QPointer turns null if the page is destroyed during an await.
    QPointer self(this);
    m_isLoading = true;
    m_errorMessage.clear();
    draw();
    try {
        QCoro::Task<void> reload = fetchSettingsAndExams();
        co_await std::move(reload);
        // The page may have closed during the await, and calling loadStaffClasses on it would then
        // touch a dead object.
        if (!Navigator::isMounted(self))
            co_return;
        QCoro::Task<void> classes = loadStaffClasses();
        co_await std::move(classes);
    } catch (const std::exception& e) {
        // Both awaited methods catch std::exception themselves, so ordinary load failures end in
        // their own toasts or log lines. Only what escapes them arrives here and fills the frame's
        // error message.
        log::exception(QStringLiteral("teacher assessment dashboard"), QString::fromUtf8(e.what()));
        if (self)
            m_errorMessage = m_texts.escapedFailure;
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_isLoading = false;
    draw();
}

void StaffAssessmentDashboardPage::startReload()
{
    // The page is passed as a parameter, not captured: parameters are kept in the coroutine frame,
    // whereas captures live in the temporary lambda, which is gone once this statement ends and
    // the coroutine is still waiting.
    [](QPointer<StaffAssessmentDashboardPage> self) -> QCoro::Task<void> {
        try {
            if (!self)
                co_return;
            QCoro::Task<void> reload = self->fetchSettingsAndExams();
            co_await std::move(reload);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("teacher assessment reload"), QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<void> StaffAssessmentDashboardPage::fetchSettingsAndExams()
{
    // Reads the settings, then the list, each run taking a new serial. If run 4 is still waiting
    // when a page change starts run 5, run 4 finds the serial changed after its await and stops,
    // so a late reply cannot overwrite newer rows.
    QPointer self(this);
    const quint64 serial = ++m_reloadSerial;
    // The mounted check comes first so that m_reloadSerial is not read from a destroyed page.
    auto current = [&] { return Navigator::isMounted(self) && m_reloadSerial == serial; };
    try {
        QCoro::Task<SchoolSettingsRead> settingsTask = SchoolSettingsService::fetch(HeaderStyle::JsonFirst);
        const SchoolSettingsRead settings = co_await std::move(settingsTask);
        if (!current())
            co_return;
        // Without settings there is no list request either: the throw leaves the try block, and
        // the rows already shown stay as they are.
        if (settings.status != 200 || !settings.settings)
            throw BadReply(QStringLiteral("settings reply %1").arg(settings.status));
        const std::optional<QString> runningSession = settings.settings->runningSession();
        const std::optional<QString> runningTerm = settings.settings->runningTerm();
        m_sessionOptions = sessions::sessionsFromRunning(runningSession);
        // The running session is only a default for the first load. Once a session is selected, by
        // default or by the user, later reloads keep it.
        if (!m_selectedSession)
            m_selectedSession = runningSession;
        // The same rule holds for the term, except that it falls back to a fixed name, so the
        // query below has a term even when the settings give none.
        if (!m_selectedTerm)
            m_selectedTerm = runningTerm.value_or(QStringLiteral("First Term"));
        // Shows the session and term choices now, before the slower list request has been
        // answered.
        draw();

        // Built after the settings await, so it takes the term, page and search text as they are
        // at this moment, not as they were when the reload began.
        TeacherListQuery query;
        query.term = m_selectedTerm.value_or(QString());
        query.page = m_currentPage;
        query.limit = kPageSize;
        query.search = m_searchQuery;
        QCoro::Task<ApiReply> listTask = AssessmentService::fetchTeacherList(m_kind, query);
        const ApiReply reply = co_await std::move(listTask);
        if (!current())
            co_return;
        if (reply.status == 200) {
            if (reply.succeeded()) {
                // A missing or null list counts as empty and entries that are not objects are
                // skipped, but any other type is rejected before the stored rows are touched.
                const Json* data = json::find(reply.body, "data");
                if (data && !data->is_array() && !data->is_null())
                    throw BadReply(QStringLiteral("data is not a list"));
                QList<Json> rows;
                if (data && data->is_array())
                    for (const Json& row : *data)
                        if (row.is_object())
                            rows.append(row);
                // A count out of range (negative, past an int) reads as its nearest bound.
                const int total = json::has(reply.body, "total")
                                      ? json::integerWithin(reply.body, "total", rows.size(), 0, INT_MAX)
                                      : int(rows.size());
                m_assessments = rows;
                m_totalRecords = total;
                // Rounds up so a part-filled last page counts: if the page size were 20, 45
                // records would give 2.25 and so 3 pages. Zero records give 0, raised to 1 so the
                // pager can still say "Page 1 of 1".
                m_totalPages = int(std::clamp<qint64>(qint64(std::ceil(double(total) / kPageSize)), 1, 999999));
            }
        } else if (reply.status == 404) {
            // A 404 is taken to mean that nothing matches, so the table empties without an error
            // toast.
            m_assessments.clear();
        } else {
            // For other statuses the previous rows stay in place and only the toast tells of the
            // failure.
            showToast(tr("Error establishing connection to database record registries."), true);
        }
        // Must come before draw(), which reads m_filtered and not m_assessments.
        applyLocalFilters();
        draw();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("teacher assessment list"), QString::fromUtf8(e.what()));
        // An overtaken run is still logged but shows no toast, as a newer run now speaks for the
        // page.
        if (current())
            showToast(tr("Critical runtime handshake timeout checking structural assets."), true);
    }
}

QCoro::Task<void> StaffAssessmentDashboardPage::loadStaffClasses()
{
    // Fetches the classes that openExaminationFormDialog hands to the form. A refused status shows
    // a toast, while an exception is only logged; in both cases m_staffClasses keeps its earlier
    // value.
    QPointer self(this);
    try {
        QCoro::Task<ApiReply> task = lookups::fetchStaffClasses(HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(task);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.status != 200) {
            showToast(tr("Unable to fetch allocated class profiles."), true);
            co_return;
        }
        if (reply.succeeded()) {
            m_staffClasses = lookups::classOptions(reply.body);
            draw();
        }
    } catch (const std::exception& e) {
        log::line(QStringLiteral("[ERROR] Class mapping failure: ") + QString::fromUtf8(e.what()));
    }
}

void StaffAssessmentDashboardPage::applyLocalFilters()
{
    // Rebuilds m_filtered from the loaded page alone, so a match on another server page does not
    // appear until that page is fetched.
    m_filtered.clear();
    for (const Json& row : m_assessments) {
        const std::optional<QString> session = json::optionalText(row, "runningSession");
        // With a session selected, only rows naming exactly that session stay, and a row without
        // one is dropped. With none selected it is the reverse: only rows without a session stay.
        if (m_selectedSession ? session == m_selectedSession : !session)
            m_filtered.append(row);
    }
}

void StaffAssessmentDashboardPage::onSearchEdited(const QString& text)
{
    // Mirrors the typed text into the other field. The field being typed in already holds it and
    // is skipped, which leaves its caret alone.
    for (QLineEdit* field : {m_filterSearch, m_barSearch})
        if (field->text() != text) {
            // Keeps the copy from emitting textChanged and similar signals, which other listeners
            // could take for a second edit.
            const QSignalBlocker block(field);
            field->setText(text);
        }
    // Compared after trimming, so adding a space to the end of "algebra" starts no new search.
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchQuery)
        return;
    // Stored before the pause ends, so a reload started meanwhile for another reason already uses
    // the new text.
    m_searchQuery = trimmed;
    m_searchTimer->start();
}

void StaffAssessmentDashboardPage::goToPage(int page)
{
    // Only the lower bound is enforced here. The redraw shows the new page number at once, while
    // the old rows stay until the reply arrives.
    m_currentPage = qMax(1, page);
    draw();
    startReload();
}

void StaffAssessmentDashboardPage::setProcessing(bool on)
{
    // Counts running writes instead of keeping a flag. With two overlapping, the count goes 1, 2,
    // 1, 0 and the veil hides only at 0; the floor stops an extra "off" from making it negative.
    m_processing = qMax(0, m_processing + (on ? 1 : -1));
    if (!m_veil)
        return;
    m_veil->setVisible(m_processing > 0);
    if (m_processing > 0)
        m_veil->raise();
}

void StaffAssessmentDashboardPage::showToast(const QString& message, bool error)
{
    // The namespace is spelled out because the member of the same name hides the free function.
    brackenloft::showToast(this, message, ToastOptions::withColor(error ? kErrorRed : kIndigo700));
}

// ---- Drawing ----------------------------------------------------------------------------

void StaffAssessmentDashboardPage::draw()
{
    // Brings the widgets in line with the page's fields, so code that changes those fields calls
    // it afterwards. It sends no requests.
    m_frame->setLoading(m_isLoading);
    m_frame->setErrorMessage(m_errorMessage);
    fillChoices(m_sessionBox, m_sessionOptions, m_selectedSession);
    fillChoices(m_termBox, sessions::termOptions(), m_selectedTerm);
    const bool any = !m_filtered.isEmpty();
    // When no rows are left this bar goes, but the filter card still offers a search field, so the
    // user can change the search that emptied the table.
    m_searchBar->setVisible(any);
    // The count is the server's total over all pages, so it can be higher than the number of rows
    // left by the session filter.
    m_recordsChip->setText(QString::number(m_totalRecords) + tr(" Records"));
    m_recordsChip->setAccessibleName(m_recordsChip->text());
    // Other pages stay reachable whatever the session filter leaves of this one.
    m_pager->setVisible(m_totalPages > 1 || m_currentPage > 1);
    // Unclamped because the current page can lie beyond the last one, for example page 3 when a
    // narrower result has only 2.
    m_pager->setPagesUnclamped(m_currentPage, m_totalPages);
    m_pager->setInfoText(tr("Page %1 of %2").arg(m_currentPage).arg(m_totalPages));
    drawRows();
}

void StaffAssessmentDashboardPage::drawRows()
{
    // The menus have no parent, and a tool button does not take ownership of its menu, so the page
    // deletes the old ones itself before building new rows.
    qDeleteAll(m_menus);
    m_menus.clear();
    m_table->setRowCount(int(m_filtered.size()));
    for (int i = 0; i < m_filtered.size(); ++i) {
        const Json& row = m_filtered.at(i);
        // This is the row's position in the filtered list, not the record's id: it starts at #1 on
        // each page and shifts with the filter. Actions use assessments::rowId instead.
        m_table->setCellText(i, 0, QStringLiteral("#%1").arg(i + 1));

        m_table->setCellWidget(i, 1, assessmentTitleCell(row, tr("Term Context: "), m_kind.id == AssessmentKind::Quiz));
        m_table->setCellWidget(i, 2, assessmentClassCell(row));
        m_table->setCellText(i, 3, json::optionalText(row, "time_frame").value_or(QStringLiteral("0")) + tr(" mins"));
        m_table->setCellWidget(i, 4, assessmentStatusCell(row));
        m_table->setCellWidget(i, 5, buildActionPanel(row, i));
    }
}

QWidget* StaffAssessmentDashboardPage::buildActionPanel(const Json& row, int rowIndex)
{
    // Builds the buttons and workflow menu for one row. The handlers capture copies of the row, id
    // and title, because row refers into m_filtered, which a reload may rebuild before the user
    // clicks.
    const QString id = assessments::rowId(row, m_kind);
    const QString title = assessments::rowTitle(row);
    // An ended assessment can no longer be edited, duplicated, published, hidden or ended again.
    // Its questions, deletion, results and printing stay available.
    const bool ended = assessments::isEnded(row);
    const bool published = assessments::isPublished(row);
    QPointer self(this);

    auto* panel = new QWidget();
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(2);
    QList<RowAction> actions{
        RowAction{QStringLiteral("quiz"), theme::material::teal, tr("Populate / Append MCQ Questions Vector"),
                  [self, row] { if (self) self->openQuestionBank(row); }},
        RowAction{QStringLiteral("edit"), theme::material::orange, tr("Modify Structural Constraints"),
                  [self, row] { if (self) self->openExaminationFormDialog(row); }, !ended},
        RowAction{QStringLiteral("delete"), theme::danger, tr("Wipe from Tracking System Memory"),
                  [self, id, title] { if (self) self->confirmDeleteSequence(id, title); }},
    };
    line->addWidget(rowActions(actions));
    auto* divider = new QWidget();
    divider->setFixedSize(1, 24);
    theme::setFill(divider, theme::cool::grey200);
    line->addWidget(divider);

    auto* menuButton = new QToolButton();
    menuButton->setIcon(icon(QStringLiteral("more_vert"), theme::cool::grey700, 20));
    menuButton->setToolTip(tr("Extended Workflow Triggers"));
    menuButton->setAccessibleName(menuButton->toolTip());
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setObjectName(QStringLiteral("WorkflowMenuButton%1").arg(rowIndex));
    auto* menu = new QMenu();
    // Rows are built in order, so the menu of row i is at index i; workflowMenu depends on this.
    m_menus.append(menu);
    auto add = [menu](const QString& text, const QString& value, bool enabled) {
        QAction* action = menu->addAction(text);
        // The handler below decides by this value, not by the label, which is translated and
        // changes with the state.
        action->setData(value);
        action->setEnabled(enabled);
        return action;
    };
    add(tr("View Analytics Ledger"), QStringLiteral("view_results"), true);
    menu->addSeparator();
    add(tr("Duplicate Assessment Matrix"), QStringLiteral("copy_exam"), !ended);
    menu->addSeparator();
    // One entry switches both ways: it carries the state to move to, so a published row offers
    // "dormant" and an unpublished one "published".
    add(published ? tr("Unpublish From Portals") : tr("Publish Assessment Matrix"),
        published ? QStringLiteral("dormant") : QStringLiteral("published"), !ended);
    add(ended ? tr("Already Force Ended") : tr("Force Termination (End)"), QStringLiteral("ended"), !ended);
    menu->addSeparator();
    add(m_texts.printEntry, QStringLiteral("print_exam"), true);
    connect(menu, &QMenu::triggered, this, [self, row](QAction* action) {
        if (!self)
            return;
        // Results, printing and duplication open straight away. The remaining values, "published",
        // "dormant" and "ended", change the record and go through a confirmation first.
        const QString value = action->data().toString();
        if (value == QLatin1String("view_results"))
            pushAssessmentResults(self, self->m_kind, row);
        else if (value == QLatin1String("print_exam"))
            pushAssessmentPaper(self, self->m_kind, row);
        else if (value == QLatin1String("copy_exam"))
            self->openDuplicateExamDialog(row);
        else
            self->confirmWorkflowAction(row, value);
    });
    menuButton->setMenu(menu);
    line->addWidget(menuButton);
    line->addStretch(1);
    return panel;
}

QAbstractButton* StaffAssessmentDashboardPage::rowButton(int row, const QString& tooltip) const
{
    // Column 5 is the action panel, so this index must follow if the columns are reordered.
    return cellButton(m_table->cellWidget(row, 5), tooltip);
}

QMenu* StaffAssessmentDashboardPage::workflowMenu(int row) const
{
    // An index outside the current rows gives null instead of reading past the list.
    return row >= 0 && row < m_menus.size() ? m_menus.at(row) : nullptr;
}

void StaffAssessmentDashboardPage::openQuestionBank(const Json& row)
{
    // Outside a Navigator there is nowhere to push the page, so the click does nothing.
    if (Navigator* nav = Navigator::of(this)) {
        const QString id = assessments::rowId(row, m_kind);
        const QString title = json::optionalText(row, "title").value_or(QStringLiteral("Untitled Test"));
        if (m_kind.id == AssessmentKind::Quiz)
            nav->push(new StaffQuizQuestionsPage(id, title));
        else
            nav->push(new StaffExaminationQuestionsPage(id, title));
    }
}

// ---- Workflow actions -------------------------------------------------------------------

void StaffAssessmentDashboardPage::confirmWorkflowAction(const Json& row, const QString& action)
{
    // Asks before changing the state and sends nothing itself: only an accepted dialog leads on to
    // updateExamStatusField.
    const QString id = assessments::rowId(row, m_kind);
    const QString title = assessments::rowTitle(row);
    struct Look {
        QString title, message, icon, confirm;
        QColor iconColor, confirmColor;
    };
    // Any action other than "published" or "dormant" gets the wording for ending, whereas
    // updateExamStatusField ends only on "ended" and treats other values as a status change. A new
    // action therefore needs its own branch in both.
    Look look;
    if (action == QLatin1String("published"))
        look = {m_texts.publishTitle, m_texts.publishMessage.arg(title), QStringLiteral("cloud_done"),
                tr("Publish Now"), theme::material::indigo, kIndigo700};
    else if (action == QLatin1String("dormant"))
        look = {m_texts.hideTitle, m_texts.hideMessage.arg(title), QStringLiteral("cloud_off"),
                tr("Unpublish / Hide"), theme::material::blueGrey, kBlueGrey700};
    else
        look = {m_texts.endTitle, m_texts.endMessage.arg(title), QStringLiteral("warning"), m_texts.endConfirm,
                kOrange800, kOrange800};

    auto* dialog = new ModalDialog(this, {.title = look.title});
    dialog->setTitleIcon(look.icon, look.iconColor);
    dialog->setMessage(look.message);
    dialog->addButton(tr("Cancel"), ModalDialog::Rejected);
    QPushButton* confirm = dialog->addButton(look.confirm, ModalDialog::Accepted, ModalDialog::ButtonStyle::Filled);
    theme::setTint(confirm, look.confirmColor, 8);
    theme::setTextLook(confirm, theme::TextLook{Qt::white});
    QPointer self(this);
    // open() returns at once and the answer comes later, so id and action are captured by value
    // and the page is checked again.
    connect(dialog, &ModalDialog::finished, this, [self, id, action](int result) {
        if (self && result == ModalDialog::Accepted)
            self->updateExamStatusField(id, action);
    });
    dialog->open();
}

QCoro::Task<void> StaffAssessmentDashboardPage::updateExamStatusField(QString id, QString action)
{
    // The id and action are parameters by value because the coroutine outlives the handler that
    // called it; references would dangle after the first await.
    QPointer self(this);
    setProcessing(true);
    QCoro::Task<ApiReply> request = action == QLatin1String("ended")
                                        ? AssessmentService::forceEnd(m_kind, id)
                                        : AssessmentService::setStatus(m_kind, id, action == QLatin1String("published"));
    QCoro::Task<WriteOutcome> sending = AssessmentService::outcome(std::move(request));
    const WriteOutcome out = co_await std::move(sending);
    if (!Navigator::isMounted(self))
        co_return;
    if (report(out, tr("Workflow tracking state mutated successfully."), tr("Workflow transition request rejected."),
               tr("Network pipeline interrupt rewriting operational parameters."))) {
        // Awaited while the veil is up, so it lifts only after the reload has ended. A failed
        // reload is caught inside that method and still comes back here to lower the count.
        QCoro::Task<void> reload = fetchSettingsAndExams();
        co_await std::move(reload);
    }
    if (Navigator::isMounted(self))
        setProcessing(false);
}

void StaffAssessmentDashboardPage::confirmDeleteSequence(const QString& id, const QString& title)
{
    auto* dialog = new ModalDialog(this, {.title = tr("Destructive Action Confirmation")});
    dialog->setTitleIcon(QStringLiteral("warning"), theme::danger);
    dialog->setMessage(m_texts.deleteMessage.arg(title));
    dialog->addButton(tr("Cancel"), ModalDialog::Rejected);
    dialog->addButton(tr("Wipe Record"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    QPointer self(this);
    connect(dialog, &ModalDialog::finished, this, [self, id](int result) {
        if (self && result == ModalDialog::Accepted)
            self->deleteExamination(id);
    });
    dialog->open();
}

QCoro::Task<void> StaffAssessmentDashboardPage::deleteExamination(QString id)
{
    // Follows the same steps as updateExamStatusField, but also takes the row out of the lists
    // before the reload.
    QPointer self(this);
    setProcessing(true);
    QCoro::Task<WriteOutcome> sending = AssessmentService::outcome(AssessmentService::remove(m_kind, id));
    const WriteOutcome out = co_await std::move(sending);
    if (!Navigator::isMounted(self))
        co_return;
    // Removes the row right away, so it cannot be clicked during the reload and does not linger if
    // the reload fails.
    if (out.kind == WriteOutcome::Accepted) {
        auto matches = [this, &id](const Json& row) { return json::optionalText(row, m_kind.idKey) == id; };
        // Both lists hold the row: m_filtered is what is drawn, and m_assessments is what the next
        // session change filters from, so leaving it there would bring the row back.
        m_assessments.removeIf(matches);
        m_filtered.removeIf(matches);
        draw();
    }
    if (report(out, m_texts.deleteDone, tr("Deletion protocol rejected."),
               tr("Connection interrupt processing deletion protocol."))) {
        QCoro::Task<void> reload = fetchSettingsAndExams();
        co_await std::move(reload);
    }
    if (Navigator::isMounted(self))
        setProcessing(false);
}

bool StaffAssessmentDashboardPage::report(const WriteOutcome& out, const QString& done, const QString& refused,
                                          const QString& failed)
{
    // Shows one toast per write and returns true only if it was accepted, which is the callers'
    // signal to reload. A refusal takes its text through the server's reply; a failure is logged
    // and shows the fixed text.
    switch (out.kind) {
    case WriteOutcome::Accepted: showToast(out.reply.message(done)); return true;
    case WriteOutcome::Refused: showToast(out.reply.message(refused), true); break;
    case WriteOutcome::Failed:
        log::exception(QStringLiteral("teacher assessment write"), out.failure);
        showToast(failed, true);
        break;
    }
    return false;
}

// ---- Form and duplication ---------------------------------------------------------------

void StaffAssessmentDashboardPage::openExaminationFormDialog(const std::optional<Json>& existingExam)
{
    // Serves both creating and editing, depending on whether existingExam has a value. The form
    // receives the classes, term and session as they are when it opens.
    AssessmentFormDialog::Context context;
    context.classes = m_staffClasses;
    context.terms = sessions::termOptions();
    context.selectedTerm = m_selectedTerm;
    context.selectedSession = m_selectedSession;
    auto* dialog = new AssessmentFormDialog(this, m_kind, m_texts, std::move(context), existingExam);
    dialog->open();
}

QCoro::Task<bool> StaffAssessmentDashboardPage::submitExaminationForm(Json body, std::optional<QString> id)
{
    // Sends the form's record and tells the caller whether it was accepted. The result is also
    // false if the page closed before the reply, even though the server may have saved the record.
    QPointer self(this);
    setProcessing(true);
    QCoro::Task<WriteOutcome> sending = AssessmentService::outcome(AssessmentService::save(m_kind, std::move(body), id));
    const WriteOutcome out = co_await std::move(sending);
    if (!Navigator::isMounted(self))
        co_return false;
    const bool ok = report(out, m_texts.formSaved, tr("Form submittal sequence rejected."),
                           tr("Network execution fault writing testing matrix data structures."));
    // The reload finishes before the result is returned, so a caller awaiting it continues after
    // the table has been refreshed.
    if (ok) {
        QCoro::Task<void> reload = fetchSettingsAndExams();
        co_await std::move(reload);
    }
    if (Navigator::isMounted(self))
        setProcessing(false);
    // ok lives in the coroutine, not in the page, so an accepted save still returns true if the
    // page closes during the reload.
    co_return ok;
}

void StaffAssessmentDashboardPage::openDuplicateExamDialog(const Json& row)
{
    auto* dialog = new DuplicateAssessmentDialog(this, m_kind, m_texts, row);
    QPointer self(this);
    // The page sends no write of its own here: it waits for the dialog to announce the import,
    // shows its message and reloads in the background without the veil.
    connect(dialog, &DuplicateAssessmentDialog::imported, this, [self](const QString& message) {
        if (!self)
            return;
        self->showToast(message);
        self->startReload();
    });
    dialog->open();
}

} // namespace brackenloft
