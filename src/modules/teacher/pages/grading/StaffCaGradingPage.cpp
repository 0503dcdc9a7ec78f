/*
 * Lets a teacher pick a session, term, class and subject, loads that results sheet and saves
 * edited scores by themselves after a short delay. m_students holds the loaded rows and
 * m_sheetContext the choices they were loaded for; drawGrid shows one filtered page of them. An
 * edit goes through cellEdited into m_students, then a timer per cell leads to fireSave, queueSave
 * and sendSave. Waiting saves are built from m_students and m_sheetContext, so flushPendingSaves
 * must run before either is replaced. Serial numbers make replies that were overtaken by a newer
 * choice drop out.
 */
#include "modules/teacher/pages/grading/StaffCaGradingPage.h"

#include "core/Config.h"
#include "core/format/Money.h"
#include "core/Log.h"
#include "core/lookups/SessionLists.h"
#include "core/records/CaGrading.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PendingWrites.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/widgets/DragScroll.h"
#include "ui/register/RegistryTableView.h"
#include "ui/Theme.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr QColor kTeal = theme::argb(0xFF009688);
constexpr QColor kCaGradingRed = theme::argb(0xFFD32F2F);
constexpr QColor kRemarkGrey = theme::argb(0xFF757575);
constexpr theme::TextLook kTileCaption{theme::argb(0xFF64748B), 11, 700};
constexpr theme::TextLook kTileValue{theme::argb(0xFF0F172A), 22, 800};
constexpr theme::TextLook kHeaderTitle{theme::argb(0xFF0F172A), 20, 800};

// The columns from ColCa to ColExam must stand in the order of grading::scoreFields(), because
// scoreCell and drawGrid find a score's column as ColCa plus its place in that list.
enum Column { ColSn, ColName, ColCa, ColProject, ColAssignment, ColExam, ColTotal, ColGrade, ColRemark, ColumnCount };

// Hands the figure's label back through value, so that drawTiles can fill it later; the tile owns
// the label through its layout.
QWidget* metricTile(const QString& caption, const QString& iconName, QLabel** value)
{
    auto* tile = new QWidget();
    theme::setLook(tile, "card");
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(18, 16, 18, 16);
    auto* glyph = new QLabel();
    glyph->setPixmap(icon(iconName, kTeal, 28).pixmap(28, 28));
    row->addWidget(glyph);
    auto* column = new QVBoxLayout();
    auto* title = new QLabel(caption);
    theme::setTextLook(title, kTileCaption);
    *value = new QLabel();
    theme::setTextLook(*value, kTileValue);
    column->addWidget(title);
    column->addWidget(*value);
    row->addLayout(column, 1);
    return tile;
}

QString nameOf(const Json& row)
{
    QStringList parts;
    for (const char* key : {"first_name", "middle_name", "last_name"})
        parts << json::optionalText(row, key).value_or(QString());
    return parts.join(QLatin1Char(' ')).trimmed();
}

QString studentIdOf(const Json& row)
{
    return json::optionalText(row, "student_id").value_or(QString());
}

// What a score cell shows: empty for a missing value or "0".
QString cellText(const Json& results, const std::string& field)
{
    const Json* value = json::find(results, field);
    if (!value || value->is_null())
        return QString();
    const QString text = json::textForm(*value);
    // A zero is left out so that the cell's grey placeholder "0" shows instead and the teacher can
    // type without deleting it first.
    return text == QLatin1String("0") ? QString() : text;
}

// The row a save body writes: the student on the sheet (school, term, session, class and
// subject) it was made under.
QString savedRowOf(const Json& body)
{
    // Static, because item may refer to it; an empty "results" then gives empty ids instead of a
    // failed access.
    static const Json none = Json::object();
    const Json& items = json::array(body, "results");
    const Json& item = items.empty() ? none : items.front();
    QStringList parts;
    for (const char* key : {"school_id", "term", "session"})
        parts << json::optionalText(body, key).value_or(QString());
    for (const char* key : {"class_id", "subject_id", "student_id"})
        parts << json::optionalText(item, key).value_or(QString());
    // The separator is a control character, so neighbouring parts cannot run together: ids "1" and
    // "23" give another key than "12" and "3".
    return parts.join(QChar(0x1f));
}

} // namespace

StaffCaGradingPage::StaffCaGradingPage(QWidget* parent) : QWidget(parent)
{
    // A refused class list is told in a red snack bar, as the grade book tells its other failures.
    setProperty("loadFailuresInSnackBars", true);
    m_sessions = sessions::defaultSessions();
    m_terms = sessions::termOptions();
    m_className = QStringLiteral("Select Options");

    auto* body = new RegistryPageBody();
    body->setObjectName(QStringLiteral("CaGradingBody"));

    // Header.
    auto* header = new QWidget();
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel();
    theme::setTextLook(m_title, kHeaderTitle);
    auto* line = new QLabel(QStringLiteral("Select appropriate options below to update continuous assessment metrics "
                                           "directly to the system database logs."));
    line->setWordWrap(true);
    theme::setTextLook(line, theme::text::secondary);
    headerColumn->addWidget(m_title);
    headerColumn->addWidget(line);
    body->addSection(header);

    // Tiles.
    auto* tiles = new QWidget();
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(16);
    // metricTile sets the three value labels, which drawTiles uses without a null test, so the
    // tiles are made before its first call.
    tileRow->addWidget(metricTile(QStringLiteral("STUDENTS ON ROSTER"), QStringLiteral("groups"), &m_rosterValue), 1);
    tileRow->addWidget(metricTile(QStringLiteral("CLASS MEAN AVERAGE"), QStringLiteral("insights"), &m_meanValue), 1);
    tileRow->addWidget(metricTile(QStringLiteral("EXCELLENT PERFORMERS (A/B)"), QStringLiteral("flag"), &m_excellentValue), 1);
    body->addSection(tiles);

    // Choosers.
    auto* choosers = new QWidget();
    theme::setLook(choosers, "card");
    auto* chooserColumn = new QVBoxLayout(choosers);
    chooserColumn->setContentsMargins(20, 18, 20, 18);
    auto* chooserRow = new QHBoxLayout();
    chooserRow->setSpacing(14);
    m_sessionBox = new QComboBox();
    m_termBox = new QComboBox();
    m_classBox = new QComboBox();
    m_subjectBox = new QComboBox();
    chooserRow->addWidget(labelledField(QStringLiteral("Academic Session"), m_sessionBox), 1);
    chooserRow->addWidget(labelledField(QStringLiteral("Term Assessment"), m_termBox), 1);
    chooserRow->addWidget(labelledField(QStringLiteral("Target Class"), m_classBox), 1);
    chooserRow->addWidget(labelledField(QStringLiteral("Subject Ledger"), m_subjectBox), 1);
    // Keeps long subject names from widening the row of choosers; the full name is in each entry's
    // tooltip.
    m_subjectBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_subjectBox->setMinimumContentsLength(8);
    chooserColumn->addLayout(chooserRow);
    m_search = new QLineEdit();
    m_search->setPlaceholderText(QStringLiteral("Filter worksheet matching student profiles..."));
    m_search->setAccessibleName(QStringLiteral("Filter worksheet matching student profiles..."));
    QAction* searchIcon = m_search->addAction(icon(QStringLiteral("search"), theme::material::grey600, 18),
                                               QLineEdit::LeadingPosition);
    // The icon's own button gets a name a screen reader can say.
    for (QObject* o : searchIcon->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != m_search)
            w->setAccessibleName(QStringLiteral("Search"));
    chooserColumn->addWidget(m_search);
    body->addSection(choosers);

    m_sessionBox->addItems(m_sessions);
    m_termBox->addItems(m_terms);
    // Filling an empty combo box selects its first entry. Index -1 undoes that, so the boxes agree
    // with the choices, none of which is made yet.
    for (QComboBox* box : {m_sessionBox, m_termBox, m_classBox, m_subjectBox})
        box->setCurrentIndex(-1);
    // activated is sent for the user's picks and not for setCurrentIndex, so the methods that put
    // a chooser back do not start another load.
    connect(m_sessionBox, &QComboBox::activated, this, &StaffCaGradingPage::chooseSession);
    connect(m_termBox, &QComboBox::activated, this, &StaffCaGradingPage::chooseTerm);
    connect(m_classBox, &QComboBox::activated, this, &StaffCaGradingPage::chooseClass);
    connect(m_subjectBox, &QComboBox::activated, this, &StaffCaGradingPage::chooseSubject);
    // The filter works on the rows already loaded and sends no request. It goes back to page 1,
    // since the old page number belongs to the old set of matches.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_page = 1;
        drawGrid();
    });

    // Grid, its empty text and the pager.
    auto* gridCard = new QWidget();
    theme::setLook(gridCard, "card");
    auto* gridColumn = new QVBoxLayout(gridCard);
    gridColumn->setContentsMargins(12, 12, 12, 12);
    m_gridStack = new QStackedWidget();
    m_grid = new RegistryTableView();
    m_grid->setColumnCount(ColumnCount);
    m_grid->setAccessibleName(QStringLiteral("Result Entry Sheet"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("S/N"), QStringLiteral("Student Profile"), QStringLiteral("CA (30)"),
                                       QStringLiteral("Project (10)"), QStringLiteral("Assignment (10)"),
                                       QStringLiteral("Exam (50)"), QStringLiteral("Total"), QStringLiteral("Grade"),
                                       QStringLiteral("Remarks")});
    theme::setLook(m_grid, "register");
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No vertical bar is needed because drawGrid makes the table as high as its rows.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dragscroll::enable(m_grid);
    m_grid->setColumnWidth(ColName, 220);
    // drawGrid reckons the table's height with the same 48 pixels a row; the two have to change
    // together.
    m_grid->verticalHeader()->setDefaultSectionSize(48);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_empty = new QLabel(QStringLiteral("No record datasets generated. Please verify parameters selection tree matrix."));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    theme::setTextLook(m_empty, theme::text::empty);
    m_gridStack->addWidget(m_grid);
    m_gridStack->addWidget(m_empty);
    gridColumn->addWidget(m_gridStack);
    m_pager = new PrevNextPager();
    m_pager->addRowsPerPage(QStringLiteral("Rows per page: "), rowsPerPageChoices(), m_rowsPerPage);
    m_pager->addFirstLast(QStringLiteral("First Page"), QStringLiteral("Last Page"));
    // Turning a page redraws from m_students, so edits that are not saved yet stay visible.
    connect(m_pager, &PrevNextPager::pageRequested, this, [this](int page) {
        m_page = page;
        drawGrid();
    });
    connect(m_pager, &PrevNextPager::rowsPerPageChanged, this, [this](int rows) {
        m_rowsPerPage = rows;
        m_page = 1;
        drawGrid();
    });
    gridColumn->addWidget(m_pager);
    // The half-white veil with a spinner over the grid while a sheet loads.
    auto* sheetVeil = new ProcessingVeil(gridCard, kTeal);
    sheetVeil->setOpacity(0.5);
    m_sheetVeil = sheetVeil;
    body->addSection(gridCard, 1);

    m_frame = StaffScaffold::installOn(this, body, QStringLiteral("Academic Gradebook Manager"), [this] { fetchInitialWorkspace(); }, true);

    drawTiles();
    drawGrid();
    // Must come after m_frame is set: the coroutine runs at once up to its first wait, and
    // applyFrame uses the frame before that.
    fetchInitialWorkspace();
}

StaffCaGradingPage::~StaffCaGradingPage()
{
    // Saves still waiting go out now; their replies only reach the debug console.
    const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
    Q_UNUSED(sent);
    // The registered callback captures this page, so the entry must not outlive it.
    if (m_pendingWritesId)
        PendingWrites::remove(m_pendingWritesId);
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<void> StaffCaGradingPage::fetchInitialWorkspace()
{
    QPointer<StaffCaGradingPage> self(this);
    m_loading = true;
    // Clears the message of an earlier failed attempt before the new one is shown as loading.
    m_error.clear();
    applyFrame();
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffClasses(HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.status == 200 && !reply.body.is_object()) {
            // A reply of another shape cannot be read: it fails like one that is no JSON.
            m_error = QStringLiteral("Failed to synchronize class tracking structures with the server.");
        } else if (reply.status == 200) {
            if (reply.succeeded()) {
                m_classes = lookups::classOptions(reply.body);
                // The entries are added in the order of m_classes, because chooseClass and
                // showListedClass use a box index as an index into that list.
                m_classBox->clear();
                for (const ClassOption& option : m_classes)
                    m_classBox->addItem(option.nameOr(QStringLiteral("Class")), option.id.value_or(QString()));
                m_classBox->setCurrentIndex(-1);
                m_classId.reset();
            }
        } else {
            // This failure is told in a toast and leaves m_error empty, whereas an unreadable
            // reply or an exception fills m_error for the frame to show.
            toast(QStringLiteral("Unable to fetch allocated class profiles."), true);
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Loading the teacher's classes"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        m_error = QStringLiteral("Failed to synchronize class tracking structures with the server.");
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_loading = false;
    applyFrame();
}

QCoro::Task<void> StaffCaGradingPage::loadSubjectsForClass(QString classId)
{
    QPointer<StaffCaGradingPage> self(this);
    // Each call takes a new number and a reply counts only if its number is still the latest. If
    // class A is picked as number 1 and B as number 2, A's late reply finds 2 and stops.
    const quint64 serial = ++m_subjectSerial;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffSubjects(classId, HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self) || serial != m_subjectSerial)
            co_return;
        // A refusal keeps the old subjects, so the class chooser is put back to the class they
        // belong to.
        if (!reply.succeeded()) {
            showListedClass();
            co_return;
        }
        m_subjects = lookups::subjectOptions(reply.body);
        // Records whose subjects are on show. fetchAcademicResults loads no sheet until this
        // matches the chosen class.
        m_subjectsClassId = classId;
        m_subjectBox->clear();
        for (const SubjectOption& option : m_subjects) {
            const QString name = option.nameOr(QStringLiteral("Subject"));
            m_subjectBox->addItem(name, option.id.value_or(QString()));
            m_subjectBox->setItemData(m_subjectBox->count() - 1, name, Qt::ToolTipRole);
        }
        m_subjectBox->setCurrentIndex(-1);
        m_subjectId.reset();
        // The old sheet goes: its waiting saves leave first, under their own sheet.
        const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
        Q_UNUSED(sent);
        ++m_sheetSerial; // a sheet still on its way belongs to the old subject
        m_sheetLoading = false;
        // Cleared after the flush, which still had to find the edited rows here.
        m_students = Json::array();
        m_sheetShown = false;
        m_page = 1;
        drawGrid();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Loading the subjects of a class"), QString::fromUtf8(e.what()));
        // A failure that a newer choice has overtaken must not move the class chooser back.
        if (Navigator::isMounted(self) && serial == m_subjectSerial)
            showListedClass();
    }
}

void StaffCaGradingPage::showListedClass()
{
    // The subjects (and any sheet) on show are still those of the class they were listed for:
    // the class chooser and the header go back to it, so that a subject chosen next is asked
    // for with its own class.
    if (m_subjectsClassId.isEmpty() || m_subjectsClassId == m_classId)
        return;
    // The listed class is found by its id, and its place in m_classes is also its place in the
    // box. If it is no longer in the list, nothing changes.
    for (int i = 0; i < m_classes.size(); ++i) {
        if (m_classes.at(i).id.value_or(QString()) != m_subjectsClassId)
            continue;
        m_classId = m_subjectsClassId;
        m_className = m_classes.at(i).name.value_or(QString());
        m_classBox->setCurrentIndex(i);
        drawTiles();
        return;
    }
}

void StaffCaGradingPage::showSheetChoices()
{
    // A failed load keeps the sheet on show; its rows save under the sheet they came from,
    // so the choosers go back to that sheet rather than name one whose scores are not shown.
    if (!m_sheetShown)
        return;
    // The member and the box are set in pairs, because the loads go by the members while the user
    // sees the boxes. findText and findData give -1 for a missing entry, which leaves the box
    // blank.
    m_session = m_sheetContext.session;
    m_sessionBox->setCurrentIndex(m_sessionBox->findText(m_sheetContext.session));
    m_term = m_sheetContext.term;
    m_termBox->setCurrentIndex(m_termBox->findText(m_sheetContext.term));
    m_subjectId = m_sheetContext.subjectId;
    m_subjectBox->setCurrentIndex(m_subjectBox->findData(m_sheetContext.subjectId));
}

QCoro::Task<void> StaffCaGradingPage::fetchAcademicResults()
{
    // Each chooser may call this before the others are set; the load starts with the pick that
    // completes the four choices.
    if (!m_classId || !m_subjectId || !m_term || !m_session)
        co_return;
    // While a new class's subjects are on their way, the subject chosen is one of the old
    // class's: a sheet read now would pair the new class's students with it, and their scores
    // would save under a subject the class does not have. The sheet waits for the class's
    // own subjects.
    if (m_subjectsClassId != *m_classId)
        co_return;
    QPointer<StaffCaGradingPage> self(this);
    const quint64 serial = ++m_sheetSerial;
    // A copy of the choices as they are now. It is stored together with the rows it brought, so a
    // save goes to the right sheet even if the choosers move during the wait.
    const SheetContext context{*m_classId, *m_subjectId, *m_term, *m_session};
    m_sheetLoading = true;
    drawGrid();
    try {
        QCoro::Task<ApiReply> request = CaGradingService::fetchSheet(context);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self) || serial != m_sheetSerial)
            co_return;
        if (reply.status == 200) {
            // Edits made to the old sheet while the new one was loading go out here, before
            // m_students and m_sheetContext are replaced.
            const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
            Q_UNUSED(sent);
            Json rows = Json::array();
            for (const Json& row : json::array(reply.body, "students")) {
                if (!row.is_object())
                    continue;
                Json kept = row;
                // cellEdited and drawGrid write into row["results"] by name, which throws on a
                // list or a text. A "results" of [] or a missing one therefore becomes an empty
                // object.
                if (!kept.contains("results") || !kept["results"].is_object())
                    kept["results"] = Json::object();
                rows.push_back(std::move(kept));
            }
            m_students = std::move(rows);
            m_sheetContext = context;
            m_sheetShown = true;
            m_rosterCount = int(m_students.size());
            m_page = 1;
            calculateTelemetryMetrics();
        } else {
            // The old rows stay on show after a failed load, so the choosers return to the sheet
            // they belong to.
            toast(QStringLiteral("Failed to retrieve system grade records sheet."), true);
            showSheetChoices();
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Loading the results sheet"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self) || serial != m_sheetSerial)
            co_return;
        toast(QStringLiteral("Network pipeline error matching grid records matrix."), true);
        showSheetChoices();
    }
    // Reached on success and on failure of the latest load. An overtaken load has returned above
    // and leaves the flag to the newer one.
    m_sheetLoading = false;
    drawTiles();
    drawGrid();
}

// ---- choosers ----------------------------------------------------------------------------

void StaffCaGradingPage::chooseClass(int index)
{
    if (index < 0 || index >= m_classes.size())
        return;
    // Edits still waiting are sent at once rather than after their delay, under the sheet they
    // were made on.
    const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
    Q_UNUSED(sent);
    const ClassOption& option = m_classes.at(index);
    // The chosen class changes now, but m_subjectsClassId does not until the new subjects arrive.
    // In between the two differ, which holds back any sheet load.
    m_classId = option.id.value_or(QString());
    m_className = option.name.value_or(QString());
    drawTiles();
    loadSubjectsForClass(*m_classId);
}

void StaffCaGradingPage::chooseSubject(int index)
{
    if (index < 0 || index >= m_subjects.size())
        return;
    const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
    Q_UNUSED(sent);
    // The index is a place in m_subjects, which loadSubjectsForClass filled in step with the box.
    m_subjectId = m_subjects.at(index).id.value_or(QString());
    fetchAcademicResults();
}

void StaffCaGradingPage::chooseSession(int index)
{
    if (index < 0)
        return;
    const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
    Q_UNUSED(sent);
    // The session has no separate id: its text is the value sent in the request. The term works
    // the same way.
    m_session = m_sessionBox->itemText(index);
    fetchAcademicResults();
}

void StaffCaGradingPage::chooseTerm(int index)
{
    if (index < 0)
        return;
    const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
    Q_UNUSED(sent);
    m_term = m_termBox->itemText(index);
    fetchAcademicResults();
}

// ---- saving ------------------------------------------------------------------------------

void StaffCaGradingPage::triggerFieldAutoSave(const QString& studentId, const QString& field)
{
    // One timer per student and field, so typing in one cell does not put off the save of another.
    const QString key = studentId + QLatin1Char('-') + field;
    QTimer* timer = m_pending.value(key);
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, key] { fireSave(key); });
        m_pending.insert(key, timer);
    }
    // Starting a running timer begins its delay anew, so a run of keystrokes in one cell ends in a
    // single save after the last of them.
    timer->start(config().gradeSaveDelayMs);
    updatePendingRegistration();
}

void StaffCaGradingPage::fireSave(const QString& key)
{
    // Taking the key out first means an edit is sent once: if a flush has already taken it, the
    // timer is missing and nothing happens.
    QTimer* timer = m_pending.take(key);
    if (!timer)
        return;
    timer->stop();
    // This runs inside the timer's own timeout signal, so the timer must not be deleted on the
    // spot.
    timer->deleteLater();
    updatePendingRegistration();
    // The student id is everything before the last "-" (the field names hold none).
    const QString studentId = key.left(key.lastIndexOf(QLatin1Char('-')));
    for (const Json& row : m_students) {
        if (studentIdOf(row) != studentId)
            continue;
        // The body is built now, from the row as it stands, and holds all its scores. Two edited
        // fields of one student thus give two saves of the whole row.
        queueSave(CaGradingService::saveBody(Session::schoolId(), m_sheetContext, row));
        return;
    }
}

// Sends every waiting edit without its delay. The tasks are returned for a caller that wants to
// wait for them, as the callback given to PendingWrites does.
std::vector<QCoro::Task<void>> StaffCaGradingPage::flushPendingSaves()
{
    std::vector<QCoro::Task<void>> tasks;
    // A copy of the keys, because the loop removes entries from m_pending as it goes.
    const QStringList keys = m_pending.keys();
    for (const QString& key : keys) {
        QTimer* timer = m_pending.take(key);
        timer->stop();
        timer->deleteLater();
        // Cutting at the last "-" keeps ids that contain one: a key made of "A-7", "-" and the
        // field gives back "A-7".
        const QString studentId = key.left(key.lastIndexOf(QLatin1Char('-')));
        for (const Json& row : m_students) {
            if (studentIdOf(row) != studentId)
                continue;
            tasks.push_back(queueSave(CaGradingService::saveBody(Session::schoolId(), m_sheetContext, row)));
            break;
        }
    }
    updatePendingRegistration();
    return tasks;
}

void StaffCaGradingPage::updatePendingRegistration()
{
    // Called after each change to m_pending, so the page is registered just while edits are
    // waiting.
    PendingWrites::keepRegistered(m_pendingWritesId, !m_pending.isEmpty(), this, [this] { return flushPendingSaves(); });
}

QCoro::Task<void> StaffCaGradingPage::queueSave(Json body)
{
    // The key is read before the body is moved into the closure below; afterwards the body is no
    // longer usable here.
    const QString row = savedRowOf(body);
    QPointer<StaffCaGradingPage> page(this);
    // The closure holds a guarded pointer instead of this, so a save can still be sent and
    // finished after the page has closed.
    return OrderedWrites::send(m_saves, row, [page, body = std::move(body)] { return sendSave(page, body); });
}

// Uses the page only through its guarded pointer, and only after the reply is in. An exception
// becomes a message here and does not reach the caller.
QCoro::Task<void> StaffCaGradingPage::sendSave(QPointer<StaffCaGradingPage> page, Json body)
{
    QString outcome;
    bool ok = false;
    try {
        QCoro::Task<ApiReply> request = CaGradingService::saveResults(std::move(body));
        const ApiReply reply = co_await std::move(request);
        ok = CaGradingService::saveSucceeded(reply);
        outcome = ok ? QStringLiteral("Change synced.") : QStringLiteral("Sync anomaly encountered.");
    } catch (const std::exception& e) {
        outcome = QStringLiteral("Network pipeline write error.");
        log::exception(QStringLiteral("Saving a grade row"), QString::fromUtf8(e.what()));
    }
    // Once the page is gone there is nowhere to show a toast, so the outcome goes to the log.
    if (!Navigator::isMounted(page)) {
        log::line(QStringLiteral("Grade book save after the page closed: ") + outcome);
        co_return;
    }
    page->toast(outcome, !ok);
    if (ok) {
        // The mean and the count of good grades follow a successful save, so an edit changes its
        // own row at once but the tiles a little later.
        page->calculateTelemetryMetrics();
        page->drawTiles();
    }
}

// ---- figures and drawing -----------------------------------------------------------------

void StaffCaGradingPage::calculateTelemetryMetrics()
{
    // An empty sheet would divide by zero below.
    if (m_students.empty()) {
        m_classMean = 0;
        m_excellentCount = 0;
        return;
    }
    double sum = 0;
    int excellent = 0;
    for (const Json& row : m_students) {
        const Json& results = json::object(row, "results");
        for (const QString& field : grading::scoreFields())
            sum += grading::decimalScore(results, json::toStd(field));
        const QString grade = json::optionalText(results, "grade").value_or(QString()).toUpper();
        if (grade == QLatin1String("A") || grade == QLatin1String("B"))
            ++excellent;
    }
    // The mean is the sum of all scores over the number of students: totals of 60 and 80 give 140
    // / 2 = 70. The whole sheet counts, whatever the filter shows.
    m_classMean = sum / double(m_students.size());
    m_excellentCount = excellent;
}

void StaffCaGradingPage::cellEdited(const QString& studentId, const QString& field, const QString& text)
{
    // An emptied cell, or a text that is no whole number, is stored as 0.
    const qint64 value = json::parseWholeNumber(text).value_or(0);
    for (int i = 0; i < int(m_students.size()); ++i) {
        Json& row = m_students[size_t(i)];
        if (studentIdOf(row) != studentId)
            continue;
        Json& results = row["results"];
        // The new score goes in first, because the grade and the remark are derived from these
        // results.
        results[json::toStd(field)] = value;
        results["grade"] = json::toStd(grading::deriveLetterGrade(results));
        results["remarks"] = json::toStd(grading::deriveRemark(results));
        // m_shownRows turns a place in m_students into a table row. It gives -1 when the student
        // is not on the page shown, and then there is nothing to redraw.
        const int tableRow = int(m_shownRows.indexOf(i));
        if (tableRow >= 0)
            drawRowFigures(tableRow, results);
        break;
    }
    // Comes after the change to m_students, which is where the save takes its values from.
    triggerFieldAutoSave(studentId, field);
}

// Gives places in m_students, not rows of the table, and they hold until that list is replaced. An
// empty filter matches every student; otherwise the text is looked for, ignoring case, in each of
// the three names.
QList<int> StaffCaGradingPage::matchingRows() const
{
    const QString term = m_search->text().trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < int(m_students.size()); ++i) {
        const Json& row = m_students[size_t(i)];
        bool match = term.isEmpty();
        for (const char* key : {"first_name", "middle_name", "last_name"})
            if (!match && json::optionalText(row, key).value_or(QString()).toLower().contains(term))
                match = true;
        if (match)
            out << i;
    }
    return out;
}

void StaffCaGradingPage::applyFrame()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

void StaffCaGradingPage::drawTiles()
{
    m_title->setText(QStringLiteral("Result Entry Sheet: ") + m_className);
    m_rosterValue->setText(QStringLiteral("%1 Checked").arg(m_rosterCount));
    m_meanValue->setText(formatNumber(m_classMean, 1, false) + QLatin1Char('%'));
    m_excellentValue->setText(QStringLiteral("%1 Students").arg(m_excellentCount));
}

void StaffCaGradingPage::drawRowFigures(int tableRow, const Json& results)
{
    // Replaces just the three calculated cells and leaves the score inputs alone, so the teacher
    // keeps the cursor while typing. setItem takes ownership of a new item and deletes the one it
    // replaces.
    const qint64 total = grading::total(results);
    auto* totalItem = new QTableWidgetItem(QString::number(total));
    QFont bold = totalItem->font();
    bold.setBold(true);
    totalItem->setFont(bold);
    m_grid->setItem(tableRow, ColTotal, totalItem);
    auto* gradeItem = new QTableWidgetItem(json::optionalText(results, "grade").value_or(QString()));
    gradeItem->setFont(bold);
    // The colour goes by the total and not by the grade letter.
    gradeItem->setForeground(total < grading::kRedBelow ? kCaGradingRed : kTeal);
    m_grid->setItem(tableRow, ColGrade, gradeItem);
    auto* remarkItem = new QTableWidgetItem(json::optionalText(results, "remarks").value_or(QString()));
    QFont small = remarkItem->font();
    small.setPixelSize(11);
    remarkItem->setFont(small);
    remarkItem->setForeground(kRemarkGrey);
    m_grid->setItem(tableRow, ColRemark, remarkItem);
}

QLineEdit* StaffCaGradingPage::scoreCell(int row, const QString& field) const
{
    // An unknown field has index -1, which gives column 1; that lies before ColCa, so the answer
    // is nullptr.
    const int column = ColCa + int(grading::scoreFields().indexOf(field));
    if (column < ColCa || row < 0 || row >= m_grid->rowCount())
        return nullptr;
    QWidget* holder = m_grid->cellWidget(row, column);
    // The cell widget is a holder around the input, so the input has to be looked up inside it.
    return holder ? holder->findChild<QLineEdit*>() : nullptr;
}

void StaffCaGradingPage::drawGrid()
{
    const QList<int> matches = matchingRows();
    // Rounds up: 41 matches at 20 a page give (41 + 19) / 20 = 3 pages. No match gives 0, which is
    // raised to 1.
    m_pageCount = qMax(1, int((matches.size() + m_rowsPerPage - 1) / m_rowsPerPage));
    // A filter or a larger page size can leave fewer pages than before, so the current page is
    // pulled back into range.
    m_page = qBound(1, m_page, m_pageCount);
    m_sheetVeil->setVisible(m_sheetLoading);
    if (m_sheetVeil->isVisible())
        m_sheetVeil->raise();

    m_shownRows.clear();
    // Drops the old rows with their inputs; the loop below builds the page afresh.
    m_grid->setRowCount(0);
    // While a sheet is loading the table stays in front, so the "no record" text does not flash up
    // before the reply.
    const bool empty = matches.isEmpty() && !m_sheetLoading;
    m_gridStack->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_grid);
    // Page 3 at 20 rows of 41 matches runs from 40 up to, but not including, 41: one row.
    const int from = (m_page - 1) * m_rowsPerPage;
    const int to = qMin(m_page * m_rowsPerPage, int(matches.size()));
    // Accepts an empty cell, one or two digits, or exactly 100.
    static const QRegularExpression kScore(QStringLiteral("^(100|[0-9]{1,2})?$"));
    for (int i = from; i < to; ++i) {
        const int index = matches.at(i);
        Json& row = m_students[size_t(index)];
        Json& results = row["results"];
        // Written back into m_students and not just shown, so a later save of this row sends the
        // same grade and remark as the table displays.
        results["grade"] = json::toStd(grading::deriveLetterGrade(results));
        results["remarks"] = json::toStd(grading::deriveRemark(results));
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        m_shownRows << index;
        // The number runs on across the pages: the first row of page 3 at 20 a page is 41.
        m_grid->setItem(r, ColSn, new QTableWidgetItem(QString::number(from + (i - from) + 1)));
        auto* name = new QTableWidgetItem(nameOf(row));
        name->setToolTip(nameOf(row));
        m_grid->setItem(r, ColName, name);
        const QString studentId = studentIdOf(row);
        const QStringList fields = grading::scoreFields();
        for (int f = 0; f < fields.size(); ++f) {
            const QString field = fields.at(f);
            auto* holder = new QWidget();
            auto* layout = new QHBoxLayout(holder);
            layout->setContentsMargins(4, 4, 4, 4);
            auto* input = new QLineEdit();
            input->setFixedWidth(65);
            input->setAlignment(Qt::AlignCenter);
            input->setPlaceholderText(QStringLiteral("0"));
            // The validator first, then the stored value: a stored value it refuses ("12.5",
            // "-5") marks the cell invalid, and an invalid cell takes every edit until it
            // holds a valid score, so the teacher can edit it down with Backspace.
            input->setValidator(new QRegularExpressionValidator(kScore, input));
            input->setText(cellText(results, json::toStd(field)));
            input->setAccessibleName(m_grid->horizontalHeaderItem(ColCa + f)->text() + QLatin1Char(' ') + nameOf(row));
            // textEdited reports typing but not the setText above, so drawing a page starts no
            // saves. The student's id is captured instead of a row number, which would change with
            // the page or the filter.
            connect(input, &QLineEdit::textEdited, this,
                    [this, studentId, field](const QString& text) { cellEdited(studentId, field, text); });
            layout->addWidget(input, 0, Qt::AlignCenter);
            m_grid->setCellWidget(r, ColCa + f, holder);
        }
        drawRowFigures(r, results);
    }
    // The table is made exactly as high as the header and its rows, 48 pixels each; with no rows
    // it keeps the room of one.
    m_grid->setFixedHeight(m_grid->horizontalHeader()->height() + 48 * qMax(1, m_grid->rowCount()) + 4);

    // Goes by the whole sheet, so the pager stays while a filter finds nobody. The total in its
    // text also counts the whole sheet, while the page count follows the filter.
    m_pager->setVisible(!m_students.empty());
    m_pager->setPages(m_page, m_pageCount);
    m_pager->setInfoText(QStringLiteral("Showing page %1 of %2 (Total %3 records)")
                             .arg(m_page)
                             .arg(m_pageCount)
                             .arg(m_students.size()));
}

void StaffCaGradingPage::toast(const QString& message, bool error)
{
    showToast(this, message, error ? ToastOptions::error(kToastMs) : ToastOptions::teal(kToastMs));
}

} // namespace brackenloft
