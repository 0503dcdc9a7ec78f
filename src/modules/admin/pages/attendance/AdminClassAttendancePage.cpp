/*
 * Shows student attendance for one day, across all classes or for one, with counters, status chips
 * and shortened remarks that open in a dialog. Picking a class or a date asks for page 1.
 * fetchPage() notes the day and class it asks for, and the closure built by readList() later makes
 * them the day and class of the rows, together with counters and heading. readFailedKeepingRows()
 * sets the filters back from that second pair. Whenever m_classes or m_selectedClass changes other
 * than by the user's own pick, fillClassChoice() has to follow so that the combo box agrees with
 * them.
 */
#include "modules/admin/pages/attendance/AdminClassAttendancePage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/shared/attendance/DailyReport.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Serves three purposes: the text of the first combo entry, that entry's data, and the class_id
// sent when no class is chosen. Rewording the label therefore changes the request too.
const QString kAttendanceAllClasses = QStringLiteral("All Classes");
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2030, 1, 1);
constexpr QColor kLightGreen = theme::argb(0xFFE8F5E9);
constexpr QColor kDarkGreen = theme::argb(0xFF1B5E20);
constexpr QColor kLightRed = theme::argb(0xFFFFEBEE);
constexpr QColor kDarkRed = theme::argb(0xFFB71C1C);

WorkspaceListConfig adminAttendanceConfig()
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    c.frameTitle = QStringLiteral("Attendance Monitoring Console");
    c.headerIcon = QStringLiteral("fact_check");
    // The same text drawState() composes from its prefix and the initial m_scope, so the heading
    // reads alike before and after the first drawing.
    c.headerTitle = QStringLiteral("Attendance Matrix: Select Classroom...");
    c.headerSubtitle = QStringLiteral("Read-only system console. Monitor daily student attendance records, cross-reference "
                                      "engagement levels, and verify metrics across classrooms.");
    c.accent = theme::material::indigo;
    c.searchHint = QStringLiteral("Search Name or Student ID...");
    c.resetTooltip = QStringLiteral("Reset Filters Matrix");
    c.searchStretch = 4;
    c.emptyText = QStringLiteral("No matching records returned for this classroom registry query segment.");
    c.dragToScroll = true;
    c.pagerSuffix = QStringLiteral(" data slots");
    c.stepTooltips = {QStringLiteral("First Page"), QStringLiteral("Prev Page"), QStringLiteral("Next Page"),
                      QStringLiteral("Last Page")};
    c.listHeaders = HeaderStyle::AuthFirst;
    c.refusedText = QStringLiteral("Roster sync verification failure");
    c.refusalReadsMessage = true;
    // refused() builds on this: it takes the day and class just asked for as those on show, which
    // holds only because no older rows remain.
    c.refusalEmptiesRows = true;
    c.refusalKeepsRequestedPage = true;
    c.networkText = QStringLiteral("Error establishing network query data-stream pipeline.");
    c.firstLoadFailed =
        QStringLiteral("Failed to synchronize parameters for this administrative attendance monitoring workspace.");
    c.floatingToasts = true;
    c.toastColor = theme::material::indigo700;
    c.toastMs = 1200;
    return c;
}

} // namespace

AdminClassAttendancePage::AdminClassAttendancePage(QWidget* parent)
    : WorkspaceListPage(adminAttendanceConfig(), parent)
{
    setObjectName(QStringLiteral("AdminClassAttendancePage"));
    m_refresh = addHeaderButton(QStringLiteral("Refresh"), QStringLiteral("refresh"));
    // QCoro tasks start at once and run on without their handle, so the returned task can be
    // dropped here.
    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });

    m_totalTile = addMetricTile(theme::material::blue, QStringLiteral("groups"), QStringLiteral("TOTAL CLASS ROSTER POOL"));
    m_activeTile =
        addMetricTile(theme::material::teal, QStringLiteral("how_to_reg"), QStringLiteral("PRESENT IN LABS / CLASSROOMS"));
    m_inactiveTile =
        addMetricTile(theme::material::orange, QStringLiteral("person_off"), QStringLiteral("RECORDED ABSENCE LOGS"));

    m_classChoice = new QComboBox();
    m_classChoice->setObjectName(QStringLiteral("ClassroomScopeFilter"));
    m_classChoice->setAccessibleName(QStringLiteral("Classroom Scope Filter"));
    // m_classes is still empty, so this adds just the all-classes entry and selects it; the real
    // options come with fetchAdminClasses().
    fillClassChoice();
    addFilterControl(labelledField(QStringLiteral("Classroom Scope Filter"), m_classChoice), 3);
    // activated fires only on a choice by the user, so the index changes made in fillClassChoice()
    // start no read.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_classChoice->itemData(index);
        // Entry 0 is the all-classes entry in every fill, and it is held as no value rather than
        // as its text. Other entries carry the class id as their data.
        m_selectedClass = index == 0 ? std::nullopt : std::optional<QString>(value.toString());
        fetchList(1);
    });
    m_date = new WorkspaceDateField(QStringLiteral("Registry View Date"), kFirstDay, kLastDay);
    addFilterControl(labelledField(QStringLiteral("Registry View Date"), m_date), 3);
    connect(m_date, &WorkspaceDateField::picked, this, [this] { fetchList(1); });

    // The six shares add up to 1.00. drawRows() places its widgets by column index, 2 for the
    // status and 5 for the remarks, so reordering columns means changing those numbers as well.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Student Name"), 0.2},
                         {QStringLiteral("Status"), 0.1},
                         {QStringLiteral("Engagement Level"), 0.14},
                         {QStringLiteral("Behavior Profile"), 0.16},
                         {QStringLiteral("Daily Observation Remarks"), 0.34}});
    table()->setMinimumTableWidth(1000);

    // The load comes after all controls exist, because fetchPage() reads m_date without a null
    // check and drawState() writes to the three tiles.
    install();
    startFirstLoad();
}

// The order is total, present, absent. These are the display texts drawState() sets, such as "12
// Students", not bare numbers.
QStringList AdminClassAttendancePage::tileValues() const
{
    return {m_totalTile->value(), m_activeTile->value(), m_inactiveTile->value()};
}

// Rebuilds the combo box from m_classes and selects the entry for m_selectedClass, which it reads
// but never changes. With ids 5 and 7 loaded, a selection of 7 gives index 2, and no selection
// gives index 0.
void AdminClassAttendancePage::fillClassChoice()
{
    // Clearing and refilling moves the current index several times; listeners should not see those
    // steps.
    const QSignalBlocker blocker(m_classChoice);
    m_classChoice->clear();
    m_classChoice->addItem(kAttendanceAllClasses, kAttendanceAllClasses);
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Class Node")), option.id.value_or(QString()));
    int index = 0;
    if (m_selectedClass) {
        // -1 marks "not found yet". The search starts at 1 because entry 0 stands for all classes
        // and can't match a chosen id.
        index = -1;
        for (int i = 1; i < m_classChoice->count(); ++i)
            if (m_classChoice->itemData(i).toString() == *m_selectedClass) {
                index = i;
                break;
            }
        if (index < 0) {
            // A class the refreshed list lacks stays the one shown.
            m_classChoice->addItem(*m_selectedClass, *m_selectedClass);
            // The entry just added is the last one. With ids 5 and 7 loaded and 9 selected, it
            // lands at index 3 and shows the bare id, as no name is known for it.
            index = m_classChoice->count() - 1;
        }
    }
    m_classChoice->setCurrentIndex(index);
}

QCoro::Task<bool> AdminClassAttendancePage::fetchAdminClasses()
{
    // The page can be closed while the request is under way, so the code after the wait must check
    // this pointer before it touches a member.
    QPointer<AdminClassAttendancePage> self(this);
    QCoro::Task<std::optional<QList<ClassOption>>> request = readAdminClasses(
        HeaderStyle::AuthFirst, QStringLiteral("Unable to synchronize authorized classroom metadata indices."),
        QStringLiteral("[ERROR] Failed cascading fetch operations for admin classes: "));
    std::optional<QList<ClassOption>> classes = co_await std::move(request);
    // On failure or a closed page m_classes keeps its old content, so an earlier list of options
    // survives a failed refresh.
    if (!classes || !Navigator::isMounted(self))
        co_return false;
    m_classes = std::move(*classes);
    fillClassChoice();
    co_return true;
}

// The result is dropped on purpose of the signature: a failed class list is not passed on to the
// caller from here.
QCoro::Task<void> AdminClassAttendancePage::runLookups()
{
    QCoro::Task<bool> classes = fetchAdminClasses();
    co_await std::move(classes);
}

QCoro::Task<void> AdminClassAttendancePage::refresh()
{
    // The lambda hands over the success of the class read, on which the closing toast depends.
    QCoro::Task<void> refreshing = refreshAfter([this] { return fetchAdminClasses(); }, QStringLiteral("Attendance registries synchronized successfully."));
    co_await std::move(refreshing);
}

void AdminClassAttendancePage::resetPageFilters()
{
    // The selection is cleared before the refill, since fillClassChoice() would otherwise select
    // the old class again. No read is started directly here.
    m_selectedClass.reset();
    fillClassChoice();
    m_date->setMoment(QDateTime::currentDateTime());
}

QCoro::Task<ApiReply> AdminClassAttendancePage::fetchPage(int page, QString search)
{
    // Noted before the request goes out, because the user may move the filters while it is under
    // way. The reply is then still tied to the day and class it was asked for.
    m_readMoment = m_date->moment();
    m_readClass = m_selectedClass;
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), config().pageSize)
        .add(QStringLiteral("date"), m_date->date().toString(QStringLiteral("yyyy-MM-dd")))
        .add(QStringLiteral("class_id"), m_selectedClass.value_or(kAttendanceAllClasses));
    // The search parameter is left out altogether when there is no term, whereas class_id is sent
    // in either case.
    if (!search.isEmpty())
        query.add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getAdminAttendanceRoster"), query, HeaderStyle::AuthFirst);
}

// Turns a reply into rows and a page count, and leaves the page's own fields alone until the
// returned closure runs.
WorkspaceListPage::ListReply AdminClassAttendancePage::readList(const Json& body)
{
    const dailyreport::Roster roster = dailyreport::readRoster(body, true);
    ListReply out;
    out.rows = roster.rows;
    out.totalPages = roster.totalPages;
    QString scope = QStringLiteral("All Classes Monitoring");
    if (m_selectedClass && !m_classes.isEmpty()) {
        // Stands when the chosen id is not among the loaded options; a match replaces it with the
        // option's name.
        scope = QStringLiteral("Filtered View");
        for (const ClassOption& option : m_classes)
            if (option.id.value_or(QString()) == *m_selectedClass) {
                scope = option.nameOr(QStringLiteral("Classroom Workspace"));
                break;
            }
    }
    // Everything is captured by value, including the day and class as they are now, so a later
    // fetchPage() can't alter what this reply sets. The page itself is held by plain pointer and
    // must outlive the closure.
    out.apply = [this, roster, scope, moment = m_readMoment, classId = m_readClass] {
        m_rowsMoment = moment;
        m_rowsClass = classId;
        m_scope = scope;
        m_total = roster.total;
        m_active = roster.active;
        m_inactive = roster.inactive;
    };
    return out;
}

void AdminClassAttendancePage::refused(const ApiReply& reply)
{
    Q_UNUSED(reply)
    m_scope = QStringLiteral("Access Denied");
    // No rows: the day and class asked for stand.
    m_rowsMoment = m_readMoment;
    m_rowsClass = m_readClass;
}

void AdminClassAttendancePage::readFailedKeepingRows()
{
    // The rows, counters and heading are still those of their own day and class: the date
    // field and the class filter name them again, not the ones whose read failed.
    if (!m_rowsMoment.isValid())
        return;
    // An invalid m_rowsMoment means no read has yet been applied or refused, so there is nothing
    // to go back to. Otherwise, if the rows are of class 7 and the read for class 9 failed, the
    // filter returns to 7.
    m_date->setMoment(m_rowsMoment);
    m_selectedClass = m_rowsClass;
    fillClassChoice();
}

void AdminClassAttendancePage::drawState()
{
    // After a refusal this reads "Attendance Matrix: Access Denied".
    headerCard()->setTitle(QStringLiteral("Attendance Matrix: ") + m_scope);
    m_totalTile->setValue(QString::number(m_total) + QStringLiteral(" Students"));
    m_activeTile->setValue(QString::number(m_active) + QStringLiteral(" Present"));
    m_inactiveTile->setValue(QString::number(m_inactive) + QStringLiteral(" Absent"));
}

// Works in two passes: the plain texts go in first, then the chips and remark cells are set on the
// rows that setRows() created.
void AdminClassAttendancePage::drawRows()
{
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& row = rows()[size_t(i)];
        // The empty text holds the place of the status column, which gets a chip below. The
        // remarks column has no text at all, only a widget.
        cells.append({QString::number(rowNumber(i)), dailyreport::studentName(row), QString(),
                      json::optionalText(row, "engagement").value_or(QStringLiteral("Medium")),
                      json::optionalText(row, "behavior").value_or(QStringLiteral("Good"))});
    }
    table()->setRows(cells);
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& row = rows()[size_t(i)];
        // Case and outer spaces don't matter, so " Present " counts as present. Any other value,
        // an empty one included, shows as ABSENT.
        const bool present = dailyreport::text(row, "attendance").trimmed().toLower() == QLatin1String("present");
        auto* chip = new ColorPill(present ? QStringLiteral("PRESENT") : QStringLiteral("ABSENT"));
        chip->setObjectName(QStringLiteral("AttendanceStatus"));
        chip->setColors(present ? kDarkGreen : kDarkRed, present ? kLightGreen : kLightRed, Qt::transparent);
        chip->setBold(true);
        chip->setPressable(false);
        table()->setCellWidget(i, 2, chip);

        auto* cell = new QWidget();
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const QString remark = dailyreport::text(row, "comments");
        auto* text = new QLabel();
        text->setObjectName(QStringLiteral("RemarkText"));
        text->setTextFormat(Qt::PlainText);
        text->setMaximumWidth(320);
        if (remark.isEmpty()) {
            text->setText(QStringLiteral("No annotations entered."));
            theme::setTextLook(text, theme::text::hint.italicised());
        } else {
            // Cut to 290 pixels in the label's font, which stays within its maximum width of 320.
            // The tooltip and the dialog carry the full remark.
            text->setText(text->fontMetrics().elidedText(remark, Qt::ElideRight, 290));
            text->setToolTip(remark);
        }
        line->addWidget(text, 1);
        if (!remark.isEmpty()) {
            const QString name = dailyreport::studentName(row);
            auto* open = new QToolButton();
            open->setIcon(icon(QStringLiteral("open_in_new"), theme::material::indigo, 18));
            open->setToolTip(QStringLiteral("View Comprehensive Annotation Entry"));
            open->setAccessibleName(open->toolTip());
            // Name and remark are copied into the handler, so it does not depend on rows() keeping
            // the same content.
            connect(open, &QToolButton::clicked, this, [this, name, remark] { openFullRemarksModal(name, remark); });
            line->addWidget(open);
        }
        table()->setCellWidget(i, 5, cell);
    }
}

// Opens the dialog and returns it to the caller. Name and remark are shown as plain text, so
// markup typed into them appears literally.
ModalDialog* AdminClassAttendancePage::openFullRemarksModal(const QString& studentName, const QString& remark)
{
    auto* dialog = new ModalDialog(this, {.title = studentName, .dismissOnBarrier = true, .width = 460 + 48});
    dialog->setTitleIcon(QStringLiteral("person"), theme::material::indigo);
    dialog->titleLabel()->setTextFormat(Qt::PlainText);
    dialog->titleLabel()->setWordWrap(false);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("DAILY OBSERVATION REMARKS / NOTE ENTRIES"));
    theme::setTextLook(caption, theme::text::label.withColor(theme::material::indigo).withSize(11, 700));
    column->addWidget(caption);
    auto* text = new QLabel(remark);
    text->setObjectName(QStringLiteral("RemarkFullText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMargin(10);
    auto* box = new QScrollArea();
    box->setObjectName(QStringLiteral("RemarkBox"));
    // Lets the label follow the width of the box, so its text wraps; past the maximum height of
    // 280 the box scrolls instead of growing.
    box->setWidgetResizable(true);
    box->setWidget(text);
    box->setMaximumHeight(280);
    theme::setTint(box, theme::material::grey50, 8, theme::material::grey300);
    column->addWidget(box);
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Dismiss Viewer"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Filled);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
