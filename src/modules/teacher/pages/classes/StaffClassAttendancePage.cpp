/*
 * Shows a class teacher one page of the roster for a chosen day and saves each mark the teacher
 * edits. A read goes from fetchPage to readList, whose apply step stores class, day and totals;
 * afterRead then merges the day's saved reports into the rows, and drawRows builds an editor per
 * cell. An edit runs from changeField through triggerFieldAutoSave, which waits for a pause, to
 * queueSave and sendSave. m_pending holds saves whose timer still runs, while m_unsaved holds
 * values not yet answered, so that a reread cannot show older marks over them. Both are keyed by
 * student, field, class and day.
 */
#include "modules/teacher/pages/classes/StaffClassAttendancePage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/TeacherLookups.h"
#include "modules/shared/attendance/DailyReport.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/frame/PendingWrites.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace brackenloft {

namespace {

const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2030, 1, 1);

// Settings for the shared list page. Only status 200 counts as a successful roster read here. A
// refusal empties the rows, which refused() relies on, whereas readFailedKeepingRows() covers a
// read that leaves the old rows on show.
WorkspaceListConfig staffAttendanceConfig()
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new StaffScaffold(body); };
    c.frameTitle = QStringLiteral("Form Teacher Workspace Menu");
    c.displayName = QStringLiteral("Teacher");
    c.displayRole = QStringLiteral("Class Teacher");
    c.headerIcon = QStringLiteral("fact_check");
    c.headerTitle = QStringLiteral("Roster Hub: Loading Class...");
    c.headerSubtitle = QStringLiteral("Authorized Form Teacher access portal. Updates to metrics sync instantly to cloud "
                                      "ledgers via background pipes.");
    c.accent = theme::material::blueGrey;
    c.searchHint = QStringLiteral("Search Class List via Student ID, First Name, Surname...");
    c.resetTooltip = QStringLiteral("Reset Filters Matrix");
    c.searchStretch = 4;
    c.emptyText = QStringLiteral("No matching records returned for this form class registry query segment.");
    c.dragToScroll = true;
    c.pagerSuffix = QStringLiteral(" data slots");
    c.stepTooltips = {QStringLiteral("First Page"), QStringLiteral("Prev Page"), QStringLiteral("Next Page"),
                      QStringLiteral("Last Page")};
    c.listHeaders = HeaderStyle::AuthFirst;
    c.listSucceeded = [](const ApiReply& reply) { return reply.status == 200; };
    c.refusedText = QStringLiteral("Roster sync authorization failure");
    c.refusalReadsMessage = true;
    c.refusalEmptiesRows = true;
    c.refusalKeepsRequestedPage = true;
    c.networkText = QStringLiteral("Error establishing network query data-stream pipeline.");
    c.firstLoadFailed = QStringLiteral("Failed to sync operational records with role authentication gateway.");
    c.floatingToasts = true;
    c.toastColor = theme::material::green700;
    c.toastMs = 1200;
    return c;
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A drop-down of fixed levels showing value, or fallback when value is none of them.
QComboBox* levelChoice(const QString& name, const QStringList& levels, const QString& value, const QString& fallback)
{
    auto* box = new QComboBox();
    box->setAccessibleName(name);
    box->addItems(levels);
    // The fallback is only selected, not written to the row or saved: a student without an
    // engagement value shows "Medium", yet nothing is sent until the teacher picks a level. If the
    // fallback were missing from levels too, indexOf would give -1 and the box would show no
    // choice.
    box->setCurrentIndex(int(levels.indexOf(levels.contains(value) ? value : fallback)));
    return box;
}

void paintAttendanceChip(ColorPill* chip, bool present)
{
    chip->setChecked(present);
    if (present)
        chip->setColors(Qt::white, theme::material::green, theme::material::green);
    else
        chip->setColors(theme::material::grey800, theme::material::grey100, theme::material::grey300);
}

} // namespace

// Order matters: the tiles and the date field must exist before startFirstLoad(), because
// fetchPage() reads m_date and drawState() writes to the tiles.
StaffClassAttendancePage::StaffClassAttendancePage(QWidget* parent)
    : WorkspaceListPage(staffAttendanceConfig(), parent)
{
    setObjectName(QStringLiteral("StaffClassAttendancePage"));
    m_sync = addHeaderIconButton(QStringLiteral("sync"), QStringLiteral("Sync Workspace Data"));
    connect(m_sync, &QToolButton::clicked, this, [this] { firstLoad(); });

    m_totalTile = addMetricTile(theme::material::blue, QStringLiteral("groups"), QStringLiteral("TOTAL FORM CLASS ROSTER"));
    m_activeTile = addMetricTile(theme::material::teal, QStringLiteral("how_to_reg"), QStringLiteral("ACTIVE IN SYSTEM"));
    m_inactiveTile =
        addMetricTile(theme::material::orange, QStringLiteral("person_off"), QStringLiteral("INACTIVE ENTRIES"));

    m_date = new WorkspaceDateField(QStringLiteral("Tracking Registry Date"), kFirstDay, kLastDay);
    addFilterControl(labelledField(QStringLiteral("Tracking Registry Date"), m_date), 2);
    // Another day starts again from page 1, through the same read path as any other page.
    connect(m_date, &WorkspaceDateField::picked, this, [this] { fetchList(1); });

    // drawRows() addresses these columns by position, 1 to 5, so reordering them means changing
    // the indexes there. The shares add up to 1: at the minimum width of 1000, 0.26 gives the
    // remark column 260, enough for its field fixed at 250.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Student Name"), 0.2},
                         {QStringLiteral("Attendance status"), 0.14},
                         {QStringLiteral("Engagement Level"), 0.16},
                         {QStringLiteral("Behavior Profile"), 0.18},
                         {QStringLiteral("Daily Observation Remarks"), 0.26}});
    table()->setMinimumTableWidth(1000);
    table()->setRowHeight(56);

    install();
    startFirstLoad();
}

StaffClassAttendancePage::~StaffClassAttendancePage()
{
    // Marks still waiting go out now with their noted class and day; their outcomes reach
    // the debug console only.
    const std::vector<QCoro::Task<void>> sent = flushPendingSaves();
    Q_UNUSED(sent);
    // The registered callback captures this page, so the registration must not outlive it.
    if (m_pendingWritesId)
        PendingWrites::remove(m_pendingWritesId);
}

QStringList StaffClassAttendancePage::tileValues() const
{
    return {m_totalTile->value(), m_activeTile->value(), m_inactiveTile->value()};
}

QCoro::Task<ApiReply> StaffClassAttendancePage::fetchPage(int page, QString search)
{
    // Noted when the read starts, because the teacher may move the date field before the reply
    // comes. readList() and afterRead() work from this moment, not from the field.
    m_readMoment = m_date->moment();
    return lookups::fetchStaffStudentsByStaffRole(page, config().pageSize, m_date->date(), std::move(search),
                                                  HeaderStyle::AuthFirst);
}

// Works only on locals and leaves every change of page state to the apply closure. The class comes
// from the first row and stands for the whole page. With no rows the name is "No Students
// Assigned" and the id stays unset, which makes afterRead() skip the merge and
// triggerFieldAutoSave() refuse to save; a first row lacking a class id has the same effect.
WorkspaceListPage::ListReply StaffClassAttendancePage::readList(const Json& body)
{
    const dailyreport::Roster roster = dailyreport::readRoster(body, false);
    ListReply out;
    out.rows = roster.rows;
    out.totalPages = roster.totalPages;
    QString name = QStringLiteral("No Students Assigned");
    std::optional<QString> classId;
    if (!roster.rows.empty()) {
        const Json& first = roster.rows[0];
        name = json::optionalText(first, "class_name").value_or(QStringLiteral("Assigned Form Class"));
        const QString id = dailyreport::text(first, "class_id");
        if (!id.isEmpty())
            classId = id;
    }
    // The roster and the moment are captured by value, so apply does not depend on m_readMoment
    // staying the same. layUnsavedChanges() comes last because it compares against the m_classId
    // and m_rowsMoment set just above; it edits mutableRows(), so this reply's rows must be in
    // place when apply runs.
    out.apply = [this, roster, name, classId, moment = m_readMoment] {
        m_rowsMoment = moment;
        m_className = name;
        m_classId = classId;
        m_total = roster.total;
        m_active = roster.active;
        m_inactive = roster.inactive;
        layUnsavedChanges();
    };
    return out;
}

QCoro::Task<void> StaffClassAttendancePage::afterRead(quint64 serial)
{
    if (!m_classId) {
        log::line(QStringLiteral("Daily register: no form class in the roster; no saved reports read"));
        co_return;
    }
    QCoro::Task<void> merge = loadSavedDailyReports(dayText(m_readMoment.date()), *m_classId, serial);
    co_await std::move(merge);
}

// Overwrites the report fields of the rows on show with the marks saved for that day and class.
// The strings are taken by value because afterRead() passes a temporary date and the current class
// id, and both could be gone or changed while the request is suspended. Failures end quietly here:
// the roster rows stay as they were.
QCoro::Task<void> StaffClassAttendancePage::loadSavedDailyReports(QString date, QString classId, quint64 serial)
{
    // The page can be destroyed during the co_await; this pointer then turns null, and the check
    // after the reply returns before any member is touched.
    QPointer<StaffClassAttendancePage> self(this);
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        const QString path = QStringLiteral("/api/getDailyReportByDate/") + segment(date) + QLatin1Char('/') + segment(classId);
        QCoro::Task<ApiReply> request = api::get(path, query, HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        // A newer roster read owns the rows: this day's marks must not land on them.
        if (!Navigator::isMounted(self) || !isCurrentRead(serial))
            co_return;
        if (!reply.succeeded())
            co_return;
        const Json& reports = json::array(reply.body, "data");
        // With no report at all, the rows keep the values the roster gave. With at least one,
        // every row is rewritten below: if 1 of 30 students has a report, the other 29 get the
        // default values.
        if (reports.empty())
            co_return;
        for (Json& row : mutableRows()) {
            const QString studentId = dailyreport::text(row, "student_id");
            const Json* match = nullptr;
            for (const Json& report : reports)
                if (dailyreport::text(report, "student_id") == studentId) {
                    match = &report;
                    break;
                }
            for (const QString& field : dailyreport::fieldKeys()) {
                const std::string key = json::toStd(field);
                const Json* value = match ? json::find(*match, key) : nullptr;
                // A missing report, a missing field and a JSON null all end in the field's
                // default, so each row holds a value for every report key afterwards.
                row[key] = value && !value->is_null() ? *value : Json(json::toStd(dailyreport::defaultValue(field)));
            }
        }
        // Must follow the loop, which has just overwritten edits still on their way to the
        // backend; drawing comes after both so the cells show the final values.
        layUnsavedChanges();
        drawRows();
    } catch (const std::exception& e) {
        log::line(QStringLiteral("CRITICAL: Failed syncing historical matching blocks context: ") +
                  QString::fromUtf8(e.what()));
    }
}

// Clearing the class id also stops auto-saving, since triggerFieldAutoSave() needs it.
void StaffClassAttendancePage::refused(const ApiReply& reply)
{
    Q_UNUSED(reply)
    m_className = QStringLiteral("Access Denied");
    m_classId.reset();
    m_rowsMoment = m_readMoment; // no rows: the day asked for stands
}

void StaffClassAttendancePage::readFailedKeepingRows()
{
    // The rows and marks shown are still those of their own day: the field and every save
    // name that day again, not the one whose read failed.
    if (m_rowsMoment.isValid())
        m_date->setMoment(m_rowsMoment);
}

void StaffClassAttendancePage::drawState()
{
    headerCard()->setTitle(QStringLiteral("Roster Hub: ") + m_className);
    m_totalTile->setValue(QString::number(m_total) + QStringLiteral(" Students"));
    m_activeTile->setValue(QString::number(m_active) + QStringLiteral(" Active"));
    m_inactiveTile->setValue(QString::number(m_inactive) + QStringLiteral(" Inactive"));
}

void StaffClassAttendancePage::resetPageFilters()
{
    m_date->setMoment(QDateTime::currentDateTime());
}

// Rebuilds every cell from rows(). The handlers capture the row index, so they fit only the rows
// they were built for; any change in the order or number of rows needs a new call.
void StaffClassAttendancePage::drawRows()
{
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i)
        cells.append({QString::number(rowNumber(i))});
    table()->setRows(cells);
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& row = rows()[size_t(i)];
        auto* name = new QLabel(dailyreport::studentName(row));
        name->setObjectName(QStringLiteral("StudentName"));
        name->setTextFormat(Qt::PlainText);
        name->setMinimumWidth(150);
        theme::setTextLook(name, theme::text::body.withSize(13, 600));
        table()->setCellWidget(i, 1, name);

        const QString attendance = json::optionalText(row, "attendance").value_or(QStringLiteral("Absent"));
        auto* chip = new ColorPill(attendance);
        chip->setObjectName(QStringLiteral("AttendanceChip"));
        chip->setAccessibleName(attendance);
        chip->setCheckable(true);
        // Only the exact text "Present" counts as checked. Another value, say "Late", keeps its
        // own label in grey, and the first click turns it into "Present".
        paintAttendanceChip(chip, attendance == QLatin1String("Present"));
        connect(chip, &ColorPill::clicked, this, [this, i, chip](bool checked) {
            const QString value = checked ? QStringLiteral("Present") : QStringLiteral("Absent");
            chip->setText(value);
            chip->setAccessibleName(value);
            paintAttendanceChip(chip, checked);
            changeField(i, QStringLiteral("attendance"), value);
        });
        table()->setCellWidget(i, 2, chip);

        auto* engagement = levelChoice(QStringLiteral("Engagement Level"), dailyreport::engagementLevels(),
                                       dailyreport::text(row, "engagement"), QStringLiteral("Medium"));
        // activated fires only for a choice made by the user, so setting the index while building
        // the box triggers no save. The remark field uses textEdited for the same reason.
        connect(engagement, &QComboBox::activated, this,
                [this, i, engagement](int index) { changeField(i, QStringLiteral("engagement"), engagement->itemText(index)); });
        table()->setCellWidget(i, 3, engagement);

        auto* behavior = levelChoice(QStringLiteral("Behavior Profile"), dailyreport::behaviorRatings(),
                                     dailyreport::text(row, "behavior"), QStringLiteral("Good"));
        connect(behavior, &QComboBox::activated, this,
                [this, i, behavior](int index) { changeField(i, QStringLiteral("behavior"), behavior->itemText(index)); });
        table()->setCellWidget(i, 4, behavior);

        auto* remark = new QLineEdit(dailyreport::text(row, "comments"));
        remark->setObjectName(QStringLiteral("RemarkField"));
        remark->setAccessibleName(QStringLiteral("Daily Observation Remarks"));
        remark->setPlaceholderText(QStringLiteral("Enter metrics notation..."));
        remark->setFixedWidth(250);
        remark->setFrame(false);
        connect(remark, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { changeField(i, QStringLiteral("comments"), text); });
        table()->setCellWidget(i, 5, remark);
    }
}

// Writes the value into the row first, so a later drawRows() shows it, and then schedules the
// save. The table is not redrawn, which keeps the cursor in a remark being typed.
void StaffClassAttendancePage::changeField(int row, const QString& field, const QString& value)
{
    if (row < 0 || row >= int(rows().size()))
        return;
    Json& record = mutableRows()[size_t(row)];
    record[json::toStd(field)] = json::toStd(value);
    triggerFieldAutoSave(field, dailyreport::text(record, "student_id"), value);
}

// Delays each save until the field has been left alone for attendanceSaveDelayMs. Typing "Good"
// quickly starts four timers, but each new one replaces the last, so one request carries the full
// word. Class and day are fixed in the body now, so a later change of day cannot redirect the
// save.
void StaffClassAttendancePage::triggerFieldAutoSave(const QString& field, const QString& studentId, const QString& value)
{
    if (!m_classId) {
        showPageToast(QStringLiteral("Cannot auto-save. Workspace class validation reference missing."), true);
        return;
    }
    const QString classId = *m_classId;
    const QString date = dayText(m_date->date());
    Json body = Json::object();
    body["school_id"] = Session::schoolId();
    body["student_id"] = json::toStd(studentId);
    body["class_id"] = json::toStd(classId);
    body["date"] = json::toStd(date);
    body["field"] = json::toStd(field);
    body["value"] = json::toStd(value);
    // One waiting save per student, field, class and day: a change for another day never
    // replaces one for the day before.
    const QString key = studentId + QLatin1Char('-') + field + QLatin1Char('|') + classId + QLatin1Char('|') + date;
    if (auto it = m_pending.find(key); it != m_pending.end()) {
        it->timer->stop();
        it->timer->deleteLater();
        m_pending.erase(it);
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(brackenloft::config().attendanceSaveDelayMs);
    connect(timer, &QTimer::timeout, this, [this, key] {
        // Looked up by key because a flush may already have taken the entry. The body is moved out
        // before erase() invalidates the iterator, and the timer goes through deleteLater() since
        // its own signal is still running.
        auto it = m_pending.find(key);
        if (it == m_pending.end())
            return;
        Json sent = it->body;
        it->timer->deleteLater();
        m_pending.erase(it);
        updatePendingRegistration();
        queueSave(key, std::move(sent));
    });
    m_pending.insert(key, {timer, std::move(body)});
    // The rising number tells two edits of the same field apart when a reply arrives; see
    // sendSave().
    m_unsaved.insert(key, {studentId, field, classId, date, value, ++m_changes});
    timer->start();
    updatePendingRegistration();
}

// Sends every waiting save at once and hands back the tasks so a caller can await them. The keys
// are copied first because take() alters the map during the loop.
std::vector<QCoro::Task<void>> StaffClassAttendancePage::flushPendingSaves()
{
    std::vector<QCoro::Task<void>> tasks;
    const QList<QString> keys = m_pending.keys();
    for (const QString& key : keys) {
        PendingSave save = m_pending.take(key);
        save.timer->stop();
        save.timer->deleteLater();
        tasks.push_back(queueSave(key, std::move(save.body)));
    }
    updatePendingRegistration();
    return tasks;
}

void StaffClassAttendancePage::updatePendingRegistration()
{
    PendingWrites::keepRegistered(m_pendingWritesId, !m_pending.isEmpty(), this, [this] { return flushPendingSaves(); });
}

QCoro::Task<void> StaffClassAttendancePage::queueSave(const QString& key, Json body)
{
    QPointer<StaffClassAttendancePage> page(this);
    // Read when the save is queued, not when it is sent: by then the field may have been edited
    // again, and the number must belong to this body.
    const quint64 change = m_unsaved.value(key).change;
    return OrderedWrites::send(m_saves, key,
                               [page, body = std::move(body), key, change] { return sendSave(page, body, key, change); });
}

// Puts unanswered edits back over freshly read rows. It matches on the day of the rows rather than
// the date field, which may already name a day still loading: a remark waiting for 4 March is not
// laid on the rows of 5 March.
void StaffClassAttendancePage::layUnsavedChanges()
{
    if (m_unsaved.isEmpty() || !m_classId || !m_rowsMoment.isValid())
        return;
    const QString date = dayText(m_rowsMoment.date());
    for (Json& row : mutableRows()) {
        const QString studentId = dailyreport::text(row, "student_id");
        for (const UnsavedChange& change : std::as_const(m_unsaved))
            if (change.studentId == studentId && change.classId == *m_classId && change.date == date)
                row[json::toStd(change.field)] = json::toStd(change.value);
    }
}

// Runs without relying on the page, which may close while the request is under way; body and key
// are copies for that reason. Exceptions become an outcome text, so both kinds of failure reach
// the same toast or log line.
QCoro::Task<void> StaffClassAttendancePage::sendSave(QPointer<StaffClassAttendancePage> page, Json body, QString key,
                                                      quint64 change)
{
    QString outcome;
    bool ok = false;
    try {
        QCoro::Task<ApiReply> request =
            api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/autoSaveReportField"), body, HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        ok = reply.status == 200;
        outcome = ok ? reply.message(QStringLiteral("Metrics sync successful."))
                     : reply.message(QStringLiteral("Auto-save parameters sync issue."));
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Auto-save pipe trace drops tracking trace: ") + QString::fromUtf8(e.what()));
        outcome = QStringLiteral("Network pipe drop. Unable to sync metrics.");
    }
    if (!Navigator::isMounted(page)) {
        log::line(QStringLiteral("Daily register save after the page closed: ") + outcome);
        co_return;
    }
    // Answered: a later read shows what the backend holds (unless the field changed again).
    if (const auto it = page->m_unsaved.constFind(key); it != page->m_unsaved.cend() && it->change == change)
        page->m_unsaved.erase(it);
    page->showPageToast(outcome, !ok);
}

} // namespace brackenloft
