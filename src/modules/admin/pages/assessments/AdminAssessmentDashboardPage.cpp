/*
 * Shows a read-only, paged list of examinations or quizzes with filters for session, term and
 * class and a search. The members hold the state, and draw() carries it to the widgets after a
 * change. Opening and refreshing read the classes first and then the settings with the list; a
 * filter, a search or a page change repeats only the second part. Each load takes a serial number,
 * and a reply overtaken by a newer load is dropped. m_rowsChoice remembers what the shown rows
 * were read for, so that a failed load can put the selectors and the page back.
 */
#include "modules/admin/pages/assessments/AdminAssessmentDashboardPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/assessments/AssessmentRecord.h"
#include "core/assessments/AssessmentService.h"
#include "core/lookups/SessionLists.h"
#include "core/records/SchoolSettings.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/shared/assessments/AssessmentCells.h"
#include "modules/shared/assessments/AssessmentPrintPreviewPage.h"
#include "modules/shared/assessments/AssessmentResultsViewPage.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace brackenloft {

// The words in which the two monitors differ.
struct AdminMonitorTexts {
    // of() fills these fields by position, so a field added, removed or moved here needs the same
    // change in both sets. Since nearly all are QString, two swapped texts would still compile.
    QString frameTitle;
    QString headerTitle;
    QString headerLine;
    QString searchHint;
    QString recordsSuffix;
    QString titleColumn;
    QString actionsColumn;
    QString emptyList;
    QString resultsTooltip;
    QString paperTooltip;
    QString firstLoadFailure;
    QString listFailure;
    QString loadFailure;
    QString refreshed;
    bool debugLines; // the examination monitor writes its settings and list lines

    // Both sets are built at the first call and last until the program ends, so the reference
    // stays valid for the life of a page. Their texts are translated at that moment, and a later
    // change of language does not reach them. An id other than Quiz gets the examination set.
    static const AdminMonitorTexts& of(AssessmentKind::Id id)
    {
        static const AdminMonitorTexts examination{
            QObject::tr("Examination Monitoring Matrix"),
            QObject::tr("Examination Monitoring Console"),
            QObject::tr("Read-only monitoring workspace. Audit question structures, preview printed records, and "
                        "review assessment analytics."),
            QObject::tr("Search examination index..."),
            QObject::tr(" System Records"),
            QObject::tr("Examination"),
            QObject::tr("Actions"),
            QObject::tr("No examinations found matching your current context scope parameters."),
            QObject::tr("View Performance Analytics Ledger"),
            QObject::tr("Print / Preview Examination Paper Structs"),
            QObject::tr("Failed to synchronize parameters for the administrative examination viewer."),
            QObject::tr("Error establishing connection to registration data clusters."),
            QObject::tr("Critical system processing timeout querying database records."),
            QObject::tr("Examination records synchronized successfully."),
            true,
        };
        static const AdminMonitorTexts quiz{
            QObject::tr("Quiz Monitoring Matrix"),
            QObject::tr("Quiz Observation Workspace"),
            QObject::tr("Read-only system console. Track live assessment metrics, browse question catalogs, and "
                        "review testing analytics ledger."),
            QObject::tr("Search classroom assessments..."),
            QObject::tr(" Registered Quizzes"),
            QObject::tr("Assessment"),
            QObject::tr("Action"),
            QObject::tr("No quizzes match your current selection context variables."),
            QObject::tr("View Assessment Analytics Ledger"),
            QObject::tr("Print / Preview Assessment Structure"),
            QObject::tr("Failed to synchronize configurations for this administrative quiz viewer."),
            QObject::tr("Error establishing connection to registration records."),
            QObject::tr("Critical system timeout querying database matrices."),
            QObject::tr("Quiz records synchronized successfully."),
            false,
        };
        return id == AssessmentKind::Quiz ? quiz : examination;
    }
};

namespace {

constexpr QColor kIndigo700 = theme::material::indigo700;
constexpr QColor kErrorRed = theme::material::red;
// "All Terms" is a term value like the others: it is stored in the selection and sent as it is.
// "All Classes" stands for an empty class selection and is put in only for the query and the
// drop-down.
const QString kAllTerms = QStringLiteral("All Terms");
const QString kAllClasses = QStringLiteral("All Classes");

// A load that cannot go on; its text goes to the debug console only.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// "total" and "total_pages" when present (null counts as absent); a value that is no whole
// number fails the load.
std::optional<qint64> countUnder(const Json& reply, std::string_view key)
{
    const Json* value = json::find(reply, key);
    if (!value || value->is_null())
        return std::nullopt;
    // A quoted "12" and a fraction such as 12.0 fail here; 12 passes.
    if (!value->is_number_integer())
        throw LoadError(QStringLiteral("%1 is not an integer").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return value->get<qint64>();
}

} // namespace

AdminAssessmentDashboardPage::AdminAssessmentDashboardPage(AssessmentKind::Id kind, QWidget* parent)
    : QWidget(parent), m_kind(AssessmentKind::of(kind)), m_texts(AdminMonitorTexts::of(kind))
{
    setAccessibleName(m_texts.frameTitle);
    setProperty("loadFailuresInSnackBars", true);
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    body->addSection(buildHeader());
    body->addSection(buildFilters());

    auto* searchBar = new QWidget();
    auto* bar = new QHBoxLayout(searchBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* search = new SearchField(m_texts.searchHint);
    search->setPauseMs(0); // the page's own pause
    search->setAccessibleName(m_texts.searchHint);
    m_search = search;
    m_recordsChip = assessmentChip(QString(), kIndigo700, theme::withAlpha(theme::material::indigo, 0.1));
    bar->addWidget(m_search, 1);
    bar->addWidget(m_recordsChip);
    body->addSection(searchBar);

    m_table = body->addSection(new RegistryTable());
    // The widths are shares of the table and add up to 1. The order of the columns is fixed by the
    // indices in drawRows() and by the 5 in rowButton().
    m_table->setColumns({{tr("ID"), 0.07},
                         {m_texts.titleColumn, 0.31},
                         {tr("Classroom"), 0.17},
                         {tr("Duration"), 0.12},
                         {tr("Status"), 0.15},
                         {m_texts.actionsColumn, 0.18}});
    m_table->setEmptyText(m_texts.emptyList);
    m_table->setEmptyIcon(QStringLiteral("folder_open"));
    // Paging runs through m_pager below, which asks goToPage() for a page, so the table's own
    // pager stays hidden.
    m_table->setPagerShown(false);
    m_table->setRowHeight(64);

    m_pager = body->addSection(new PrevNextPager());
    m_pager->setLabels(tr("Previous"), tr("Next"));
    connect(m_pager, &PrevNextPager::pageRequested, this, &AdminAssessmentDashboardPage::goToPage);

    m_searchTimer = new QTimer(this);
    // Each start() begins the pause again, so a run of keystrokes ends in a single load once the
    // typing rests.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(config().assessmentSearchPauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        // The old page number belonged to the results of the previous search and may not exist in
        // the new ones.
        m_currentPage = 1;
        startReload();
    });
    connect(m_search, &QLineEdit::textChanged, this, &AdminAssessmentDashboardPage::onSearchEdited);

    // The monitor hands the frame values of its own, not the administrator frame's usual ones.
    FrameState state;
    state.pageTitle = m_texts.frameTitle;
    state.onRetry = [this] { initializeModule(); };
    state.isLoading = true;
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    state.onLogout = [] {};
    state.displayName = QStringLiteral("Admin");
    state.displayRole = QStringLiteral("Basic Admin");
    m_frame->setState(state);

    // Draws the loading state before the first request. The load calls draw() as well, so it must
    // come after all widgets are built; it runs to its first wait and then goes on after the
    // constructor has returned.
    draw();
    initializeModule();
}

AdminAssessmentDashboardPage::~AdminAssessmentDashboardPage() = default;

QWidget* AdminAssessmentDashboardPage::buildHeader()
{
    m_refresh = new QPushButton(icon(QStringLiteral("refresh"), Qt::white, 18), tr("Refresh"));
    // The task is dropped here without being awaited, which is why refresh() catches and logs
    // exceptions itself.
    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    return assessmentHeaderCard(QStringLiteral("analytics"), m_texts.headerTitle, m_texts.headerLine, m_refresh);
}

QWidget* AdminAssessmentDashboardPage::buildFilters()
{
    auto* card = new RegistryCard();
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    // Puts one captioned drop-down into the row with an equal share of the width. The buddy and
    // the accessible name tie the caption to its box for keyboard and screen reader users.
    auto labelled = [row](const QString& caption, const QString& iconName, QComboBox* box) {
        auto* column = new QVBoxLayout();
        column->setSpacing(4);
        auto* captionRow = new QHBoxLayout();
        captionRow->setSpacing(6);
        auto* glyph = new QLabel();
        glyph->setPixmap(iconPixmap(iconName, kIndigo700, 16));
        auto* label = new QLabel(caption);
        theme::setTextLook(label, theme::text::fieldLabel);
        label->setBuddy(box);
        captionRow->addWidget(glyph);
        captionRow->addWidget(label, 1);
        column->addLayout(captionRow);
        column->addWidget(box);
        row->addLayout(column, 1);
        box->setAccessibleName(caption);
    };
    // The boxes must exist before labelled() and chosen() are called, since both take the pointers
    // by value.
    m_sessionBox = new QComboBox();
    m_termBox = new QComboBox();
    m_classBox = new QComboBox();
    labelled(tr("Academic Session"), QStringLiteral("calendar_today"), m_sessionBox);
    labelled(tr("Active Term"), QStringLiteral("layers"), m_termBox);
    labelled(tr("Classroom Filter"), QStringLiteral("school"), m_classBox);

    // Ties a box to the selection it changes. The selection is captured by reference, which holds
    // because it is a member of the page and the connection ends with the page. none is the entry
    // that means no selection; an empty none switches that test off, as for session and term.
    const auto chosen = [this](QComboBox* box, std::optional<QString>& selection, const QString& none) {
        // Only a pick by the user raises activated, so refilling the boxes in draw() does not
        // start another load.
        connect(box, &QComboBox::activated, this, [this, box, &selection, none](int index) {
            const QString value = box->itemData(index).toString();
            if (!none.isEmpty() && value == none)
                selection.reset();
            else
                selection = value;
            // Another filter means another list, so paging starts over. The pick is drawn at once,
            // while the old rows stay until the reply arrives.
            m_currentPage = 1;
            draw();
            startReload();
        });
    };
    chosen(m_sessionBox, m_selectedSession, QString());
    chosen(m_termBox, m_selectedTerm, QString());
    chosen(m_classBox, m_selectedClassId, kAllClasses);
    return card;
}

// ---- Loads ------------------------------------------------------------------------------

QCoro::Task<void> AdminAssessmentDashboardPage::initializeModule()
{
    // The coroutine can outlive the page. After each wait the guarded pointer is tested before a
    // member is touched; the same holds for the other loads below.
    QPointer self(this);
    m_isLoading = true;
    m_errorMessage.clear();
    draw();
    try {
        QCoro::Task<bool> classes = fetchAdminClasses();
        // The result is not used: without the classes the list is still read, and the class filter
        // keeps the entries it had.
        co_await std::move(classes);
        if (!Navigator::isMounted(self))
            co_return;
        QCoro::Task<bool> list = fetchSettingsAndList();
        co_await std::move(list);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("administrator assessment monitor"), QString::fromUtf8(e.what()));
        // Both loads catch their own errors and answer false, so this message appears only for an
        // exception that escapes them. A false answer has been dealt with inside the load.
        if (Navigator::isMounted(self))
            m_errorMessage = m_texts.firstLoadFailure;
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_isLoading = false;
    draw();
}

QCoro::Task<void> AdminAssessmentDashboardPage::refresh()
{
    QPointer self(this);
    try {
        // A refresh keeps the filters and the search but returns to page 1. It leaves m_isLoading
        // alone, so the present rows stay in view while it runs.
        m_currentPage = 1;
        draw();
        QCoro::Task<bool> classes = fetchAdminClasses();
        const bool classesLoaded = co_await std::move(classes);
        if (!Navigator::isMounted(self))
            co_return;
        QCoro::Task<bool> list = fetchSettingsAndList();
        const bool listLoaded = co_await std::move(list);
        if (!Navigator::isMounted(self))
            co_return;
        // Only a refresh whose loads both answered tells of success.
        if (classesLoaded && listLoaded)
            showToast(m_texts.refreshed);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("administrator assessment refresh"), QString::fromUtf8(e.what()));
    }
}

void AdminAssessmentDashboardPage::startReload()
{
    // The pointer is a parameter and not a capture on purpose: a parameter is copied into the
    // coroutine, while captures belong to the lambda object, which is gone once this statement
    // ends. The wrapper also gives the unawaited load a place to log what it throws.
    [](QPointer<AdminAssessmentDashboardPage> self) -> QCoro::Task<void> {
        try {
            if (!self)
                co_return;
            QCoro::Task<bool> reload = self->fetchSettingsAndList();
            co_await std::move(reload);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("administrator assessment reload"), QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<bool> AdminAssessmentDashboardPage::fetchAdminClasses()
{
    QPointer self(this);
    // If two class loads overlap, say 4 and 5, the reply to 4 finds m_classSerial at 5 and is
    // dropped, whichever arrives first.
    const quint64 serial = ++m_classSerial;
    try {
        QCoro::Task<ApiReply> task = lookups::fetchAdminClasses(HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(task);
        // The order of the two tests matters: m_classSerial may be read only while the page still
        // exists.
        if (!Navigator::isMounted(self) || serial != m_classSerial)
            co_return false;
        if (!reply.succeeded()) {
            showToast(tr("Unable to synchronize authorized classroom metadata indices."), true);
            co_return false;
        }
        // A missing or null list is accepted, but a value of another type is treated as a bad
        // reply. It is thrown before m_classes is assigned, so the earlier classes survive.
        const Json* data = json::find(reply.body, "data");
        if (data && !data->is_null() && !data->is_array())
            throw BadReply(QStringLiteral("data is not a list"));
        m_classes = lookups::classOptions(reply.body);
        draw();
        co_return true;
    } catch (const std::exception& e) {
        // Only the log hears of this one, with no snack bar. No member is touched here, so the
        // page may already be closed.
        log::line(QStringLiteral("[ERROR] Failed cascading fetch operations for admin classes: ")
                  + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> AdminAssessmentDashboardPage::fetchSettingsAndList()
{
    QPointer self(this);
    const quint64 serial = ++m_listSerial;
    // True while the page is open and no newer list load has begun. It is asked after each wait,
    // because a filter, search or page change may have come in between.
    auto current = [&] { return Navigator::isMounted(self) && m_listSerial == serial; };
    // Where the load stands, for the debug console when it fails: C++ errors carry no trace.
    QString step = QStringLiteral("reading the settings");
    try {
        QCoro::Task<SchoolSettingsRead> settingsTask = SchoolSettingsService::fetch(HeaderStyle::AuthFirst);
        const SchoolSettingsRead settings = co_await std::move(settingsTask);
        if (!current())
            co_return false;
        if (settings.status != 200) {
            debugLine(QStringLiteral("❌ Settings API Failed: Status %1").arg(settings.status));
            debugLine(QStringLiteral("❌ Settings Body: ") + QString::fromUtf8(settings.body));
            throw LoadError(m_texts.debugLines
                                ? QStringLiteral("Unable to load configurations. Status: %1").arg(settings.status)
                                : QStringLiteral("Unable to load configurations."));
        }
        if (!settings.settings)
            throw LoadError(QStringLiteral("the settings reply is not a JSON object"));
        // The running session and term only fill selections that are still empty; what the user
        // picked survives each reload. With no running term "First Term" is taken, but with no
        // session at all the load stops below.
        const std::optional<QString> runningSession = settings.settings->runningSession();
        const std::optional<QString> runningTerm = settings.settings->runningTerm();
        m_sessionOptions = sessions::sessionsFromRunning(runningSession);
        if (!m_selectedSession)
            m_selectedSession = runningSession;
        if (!m_selectedTerm)
            m_selectedTerm = runningTerm.value_or(QStringLiteral("First Term"));
        draw();
        if (!m_selectedSession)
            throw LoadError(QStringLiteral("no academic session is selected"));

        step = QStringLiteral("reading the list");
        // Taken before the request goes out, because the members may change during the wait. It
        // becomes m_rowsChoice only when the reply brings rows, or a 404 that says there are none.
        const ListChoice choice {m_selectedSession, m_selectedTerm, m_selectedClassId, m_currentPage};
        AdminListQuery query;
        query.term = m_selectedTerm.value_or(QString());
        query.session = *m_selectedSession;
        // An empty class selection goes out as the words "All Classes", the same value the
        // drop-down uses for it.
        query.classId = m_selectedClassId.value_or(kAllClasses);
        query.page = m_currentPage;
        query.limit = kPageSize;
        query.search = m_searchText;
        QCoro::Task<ApiReply> listTask = AssessmentService::fetchAdminList(m_kind, query);
        const ApiReply reply = co_await std::move(listTask);
        if (!current())
            co_return false;
        step = QStringLiteral("reading the list reply");
        bool answered = false;
        if (reply.status == 200 && reply.succeeded()) {
            // The rows are looked for under "examinations" and, when that is missing or null,
            // under "data". With neither the list is empty, which still counts as an answer.
            const Json* found = json::find(reply.body, "examinations");
            if (!found || found->is_null())
                found = json::find(reply.body, "data");
            // Rows and counts are read into locals first. A bad row or count then throws before a
            // member has changed, and the previous page stays whole on the screen.
            QList<Json> rows;
            if (found && !found->is_null()) {
                if (!found->is_array())
                    throw LoadError(QStringLiteral("the rows are not a list"));
                for (const Json& row : *found) {
                    if (!row.is_object())
                        throw LoadError(QStringLiteral("a row is not an object"));
                    rows.append(row);
                }
            }
            const std::optional<qint64> total = countUnder(reply.body, "total");
            const std::optional<qint64> totalPages = countUnder(reply.body, "total_pages");
            m_rows = rows;
            // Without a total the rows at hand are counted. The limits keep it within an int: -4
            // becomes 0 and 3000000000 becomes 2147483647.
            m_recordCount = int(std::clamp<qint64>(total.value_or(rows.size()), 0, INT_MAX));
            // A page count from the reply is only fitted into an int, so a 0 stays 0. Without one
            // it is worked out from the record count, rounded up and at least 1: no records give
            // ceil(0) = 0, raised to 1.
            m_pageCount = int(totalPages ? std::clamp<qint64>(*totalPages, INT_MIN, INT_MAX)
                                         : std::clamp<qint64>(qint64(std::ceil(double(m_recordCount) / kPageSize)), 1, 999999));
            m_rowsChoice = choice;
            answered = true;
        } else if (reply.status == 200) {
            // A 200 whose body reports failure raises no snack bar. The old rows stay, and the
            // selectors go back to what those rows belong to.
            debugLine(QStringLiteral("⚠️ Exams Response returned 200 but failed validation status: ")
                      + QString::fromUtf8(json::dump(reply.body)));
            restoreRowsChoice();
        } else if (reply.status == 404) {
            debugLine(QStringLiteral("ℹ️ Exams API returned 404: No examinations found."));
            // A 404 is an empty result and not a failure: the rows go, the user's choice stays in
            // force, and a refresh may still report success.
            m_rows.clear();
            m_rowsChoice = choice; // no rows: the choice stands
            answered = true;
        } else {
            debugLine(QStringLiteral("❌ Exams API Failed: Status %1").arg(reply.status));
            // The decoded body (a body that is not JSON decodes to nothing), cut to 2000
            // characters.
            const QString body = reply.body.is_null() ? QString() : QString::fromUtf8(json::dump(reply.body));
            debugLine(QStringLiteral("❌ Exams Response Body: ") + body.left(2000));
            showToast(m_texts.listFailure, true);
            restoreRowsChoice();
        }
        draw();
        co_return answered;
    } catch (const std::exception& e) {
        // This test comes before the debug lines because debugLine() reads a member of the page.
        if (!Navigator::isMounted(self))
            co_return false; // the page closed while its load was on the way
        debugLine(QString(50, QLatin1Char('=')));
        debugLine(QStringLiteral("🚨 CRITICAL ERROR IN FETCH SETTINGS & EXAMS 🚨"));
        debugLine(QStringLiteral("Error Details: ") + QString::fromUtf8(e.what()));
        debugLine(QStringLiteral("Stack Trace:"));
        debugLine(QStringLiteral("#0      AdminAssessmentDashboardPage::fetchSettingsAndList, ") + step);
        debugLine(QString(50, QLatin1Char('=')));
        // A failure of an overtaken load is written to the debug console but not shown, and it
        // leaves the selection alone, since the newer load now owns both.
        if (current()) {
            showToast(m_texts.loadFailure, true);
            restoreRowsChoice();
            draw();
        }
    }
    co_return false;
}

void AdminAssessmentDashboardPage::restoreRowsChoice()
{
    // The rows and the count are still those of their own session, term, class and page: the
    // selectors and the pager name them, and the next page or search reads for them.
    if (!m_rowsChoice)
        return;
    // Example: page 2 is on screen, the user asks for page 3 and the read fails. m_currentPage
    // returns to 2, so the pager matches the rows again. The search text is not part of the choice
    // and stays as typed. Callers draw afterwards.
    m_selectedSession = m_rowsChoice->session;
    m_selectedTerm = m_rowsChoice->term;
    m_selectedClassId = m_rowsChoice->classId;
    m_currentPage = m_rowsChoice->page;
}

void AdminAssessmentDashboardPage::debugLine(const QString& text) const
{
    // Silent for quizzes, whose set has the flag off.
    if (m_texts.debugLines)
        log::line(text);
}

void AdminAssessmentDashboardPage::onSearchEdited(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A space typed before or after the same words changes nothing and leaves the timer alone.
    if (trimmed == m_searchText)
        return;
    // Stored at once, ahead of the pause, so a load started meanwhile by a filter or the pager
    // already uses the new text.
    m_searchText = trimmed;
    m_searchTimer->start();
}

void AdminAssessmentDashboardPage::goToPage(int page)
{
    // Requests below 1 become 1; there is no upper limit. The pager shows the new number straight
    // away, and restoreRowsChoice() takes it back if the load fails.
    m_currentPage = qMax(1, page);
    draw();
    startReload();
}

void AdminAssessmentDashboardPage::showToast(const QString& message, bool error)
{
    // The namespace is needed: inside the class the plain name means this method, which hides the
    // free function.
    brackenloft::showToast(this, message, ToastOptions::withColor(error ? kErrorRed : kIndigo700).queued());
}

// ---- Drawing ----------------------------------------------------------------------------

void AdminAssessmentDashboardPage::draw()
{
    // Writes the whole state to the widgets each time, so callers need not know which part
    // changed. It starts no load and may be called at any point of one.
    m_frame->setLoading(m_isLoading);
    m_frame->setErrorMessage(m_errorMessage);
    fillChoices(m_sessionBox, m_sessionOptions, m_selectedSession);
    fillChoices(m_termBox, QStringList{kAllTerms} + sessions::termOptions(), m_selectedTerm);
    QList<QPair<QString, QString>> classEntries{{kAllClasses, kAllClasses}};
    // An entry's value is the class id, or its name when there is no id, or an empty text when
    // there is neither. The query later sends that value, not the caption.
    for (const ClassOption& option : m_classes)
        classEntries.append({option.nameOr(QStringLiteral("Class Node")), option.id.value_or(option.name.value_or(QString()))});
    fillChoices(m_classBox, classEntries, m_selectedClassId.value_or(kAllClasses));
    m_recordsChip->setText(QString::number(m_recordCount) + m_texts.recordsSuffix);
    m_recordsChip->setAccessibleName(m_recordsChip->text());
    // Hidden when there is nothing to page through: no rows, or a page count of 1 or less.
    m_pager->setVisible(!m_rows.isEmpty() && m_pageCount > 1);
    m_pager->setPagesUnclamped(m_currentPage, m_pageCount);
    m_pager->setInfoText(tr("Page %1 of %2").arg(m_currentPage).arg(m_pageCount));
    drawRows();
}

void AdminAssessmentDashboardPage::drawRows()
{
    m_table->setRowCount(int(m_rows.size()));
    QPointer self(this);
    for (int i = 0; i < m_rows.size(); ++i) {
        const Json& row = m_rows.at(i);
        // Numbers the rows of the page shown, starting from #1 on each page; it is not an id from
        // the record.
        m_table->setCellText(i, 0, QStringLiteral("#%1").arg(i + 1));
        m_table->setCellWidget(i, 1, assessmentTitleCell(row, tr("Academic Term: "), false));
        m_table->setCellWidget(i, 2, assessmentClassCell(row));
        m_table->setCellText(i, 3, json::optionalText(row, "time_frame").value_or(QStringLiteral("0")) + tr(" mins"));
        m_table->setCellWidget(i, 4, assessmentStatusCell(row));
        // The buttons keep a copy of the row, so a click still opens the right record after m_rows
        // has been replaced. The page is held by a guarded pointer, tested before the click uses
        // it.
        m_table->setCellWidget(
            i, 5,
            rowActions({RowAction{QStringLiteral("analytics"), theme::material::purple, m_texts.resultsTooltip,
                                  [self, row] { if (self) pushAssessmentResults(self, self->m_kind, row); }},
                        RowAction{QStringLiteral("local_print_shop"), theme::material::blueGrey, m_texts.paperTooltip,
                                  [self, row] { if (self) pushAssessmentPaper(self, self->m_kind, row); }}}));
    }
}

QAbstractButton* AdminAssessmentDashboardPage::rowButton(int row, const QString& tooltip) const
{
    // Column 5 is where drawRows() puts the actions. The tooltip tells the two buttons apart, so
    // it should be the results or the paper text of this page's own set.
    return cellButton(m_table->cellWidget(row, 5), tooltip);
}

} // namespace brackenloft
