/*
 * Shows a class's weekly timetable and lets the class's form teacher add entries and duplicate it.
 * The shared TimetablePage supplies the grid and the selections; this class overrides its steps.
 * loadLookups finds the classes and the form class, beforeTimetable loads the subjects of the
 * selected class, and drawPageState shows or hides the two editing buttons. Both dialogs have the
 * timetable fetched again after a successful change.
 */
#include "modules/teacher/pages/timetable/StaffTimetablePage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "modules/shared/timetable/TimetablePreview.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/timetable/TimetableDuplicateDialog.h"
#include "modules/teacher/pages/timetable/TimetableEntryDialog.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"

#include <QPushButton>
#include <QToolButton>

namespace brackenloft {

namespace {

TimetablePageLook staffTimetableLook()
{
    TimetablePageLook look;
    look.frameTitle = QStringLiteral("Class Timetable");
    look.displayName = QStringLiteral("Teacher");
    look.displayRole = QStringLiteral("Class Teacher");
    look.headerTitle = QStringLiteral("Weekly Class Timetable");
    look.headerSubtitle = QStringLiteral("Manage and view your assigned class schedule.");
    look.classLabel = QStringLiteral("Class");
    look.timeHeading = QStringLiteral("Time");
    look.columnWidth = 160;
    look.gridHeight = 500;
    look.teacherFallback = QStringLiteral("Teacher");
    look.paletteSize = 100;
    look.startupFailed = QStringLiteral("Critical synchronization error.");
    look.printTooltip = QStringLiteral("Print Timetable");
    look.printTitle = QStringLiteral("Weekly Class Timetable");
    look.refreshTooltip = QStringLiteral("Refresh Timetable");
    return look;
}

} // namespace

// Header actions are added in the order print, duplicate, refresh, add. startInitialize comes
// last, when the buttons exist and the scaffold is installed.
StaffTimetablePage::StaffTimetablePage(QWidget* parent) : TimetablePage(staffTimetableLook(), parent)
{
    setObjectName(QStringLiteral("StaffTimetablePage"));
    addPrintButton();
    m_duplicate = new QToolButton();
    m_duplicate->setObjectName(QStringLiteral("DuplicateTimetableButton"));
    m_duplicate->setIcon(icon(QStringLiteral("content_copy"), Qt::white, 22));
    m_duplicate->setIconSize(QSize(22, 22));
    m_duplicate->setFixedSize(44, 44);
    m_duplicate->setAutoRaise(true);
    m_duplicate->setToolTip(QStringLiteral("Duplicate Timetable"));
    m_duplicate->setAccessibleName(m_duplicate->toolTip());
    m_duplicate->setCursor(Qt::PointingHandCursor);
    connect(m_duplicate, &QToolButton::clicked, this, [this] { showDuplicateTimetableModal(); });
    addHeaderAction(m_duplicate);
    addRefreshButton();
    m_add = new QPushButton(icon(QStringLiteral("add"), theme::material::indigo, 18), QStringLiteral("Add Entry"));
    m_add->setObjectName(QStringLiteral("AddEntryButton"));
    m_add->setAccessibleName(m_add->text());
    m_add->setProperty("variant", "banner");
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, [this] { showAddTimetableModal(); });
    addHeaderAction(m_add);
    install(new StaffScaffold(body()));
    startInitialize();
}

// Both ids must be present: without the first test, a page with no selection and no form class
// would compare two empty optionals.
bool StaffTimetablePage::isFormTeacherOfSelection() const
{
    return selectedClass() && m_formClassId && *selectedClass() == *m_formClassId;
}

QString StaffTimetablePage::runningSession()
{
    return Session::text(QStringLiteral("session"));
}

// Reads the class list and then the form class record, one after the other. BadReply is not caught
// here, so it passes to whoever awaits this task.
QCoro::Task<void> StaffTimetablePage::loadLookups()
{
    QPointer<StaffTimetablePage> self(this);
    QCoro::Task<ApiReply> classesTask = lookups::fetchStaffClasses(HeaderStyle::AuthFirst);
    const ApiReply classes = co_await std::move(classesTask);
    if (!Navigator::isMounted(self))
        co_return;
    if (classes.status == 200) {
        const Json* data = json::find(classes.body, "data");
        if (!data || !data->is_array())
            throw BadReply(QStringLiteral("the class list is not a list"));
        const QList<ClassOption> options = ClassOption::listFrom(*data);
        m_formClassId = lookups::formTeacherClassId(classes.body);
        // An empty list is accepted when there is a form class. Having neither is an error, which
        // also guarantees that options.first() below is reached only with a class in the list.
        if (options.isEmpty() && !m_formClassId)
            throw BadReply(QStringLiteral("no classes and no form class"));
        // The form class is preselected when there is one, wherever it stands in the list;
        // otherwise the first class is. With classes 4 and 9 and form class 9, the page starts on
        // 9.
        setClasses(options, m_formClassId ? m_formClassId : options.first().id.value_or(QString()));
    } else if (classes.body.is_null()) {
        // A refusal lists no classes; an answer that is not JSON at all cannot be read.
        throw BadReply(QStringLiteral("the class list reply is not JSON"));
    }
    QCoro::Task<ApiReply> formTask = lookups::fetchFormTeacherClass(HeaderStyle::AuthFirst);
    const ApiReply form = co_await std::move(formTask);
    if (!Navigator::isMounted(self))
        co_return;
    // Another status leaves m_formClass as it was and is no error. A 200 whose "data" is not an
    // object clears it.
    if (form.status == 200) {
        const Json* data = json::find(form.body, "data");
        m_formClass = data && data->is_object() ? std::optional<Json>(*data) : std::nullopt;
    }
    applyState();
}

// Waits for the subjects before it finishes. loadSubjectsForClass catches its own exceptions, so a
// failed subject read does not stop what follows.
QCoro::Task<void> StaffTimetablePage::beforeTimetable()
{
    if (!selectedClass())
        co_return;
    QCoro::Task<void> subjects = loadSubjectsForClass(*selectedClass());
    co_await std::move(subjects);
}

QCoro::Task<void> StaffTimetablePage::loadSubjectsForClass(QString classId)
{
    QPointer<StaffTimetablePage> self(this);
    // The choices of another class never stand under this one: empty until they load.
    m_subjects.clear();
    // Guards against quick changes of class: if a second read has started, the first finds a
    // higher serial on its return and leaves m_subjects alone.
    const quint64 serial = ++m_subjectSerial;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffSubjects(classId, HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self) || serial != m_subjectSerial)
            co_return;
        if (reply.succeeded())
            m_subjects = lookups::subjectOptions(reply.body);
    } catch (const std::exception& e) {
        // The list was emptied before the request, so after a failure no subjects are offered; the
        // error goes to the log only.
        log::line(QStringLiteral("[ERROR] Subject loading error: ") + QString::fromUtf8(e.what()));
    }
}

QWidget* StaffTimetablePage::makePreview(const Json& entries, const QString& className)
{
    return new TimetablePdfPreview(entries, look().printTitle, className);
}

void StaffTimetablePage::editEntry(const Json& entry)
{
    showAddTimetableModal(entry);
}

QStringList StaffTimetablePage::emptyTexts() const
{
    return {QStringLiteral("No timetable found for this class.")};
}

// Both buttons depend on the selected class, so a teacher who is form teacher of one class sees
// them there and not on the others. A null button is skipped.
void StaffTimetablePage::drawPageState()
{
    const bool formTeacher = isFormTeacherOfSelection();
    if (m_duplicate)
        m_duplicate->setVisible(formTeacher);
    if (m_add)
        m_add->setVisible(formTeacher);
}

// Serves both adding and editing: the header button passes no entry, editEntry passes the one to
// change. The subjects are those loaded so far, so the list is empty if their read has not
// finished.
TimetableEntryDialog* StaffTimetablePage::showAddTimetableModal(const std::optional<Json>& existingEntry)
{
    TimetableEntryContext context;
    context.subjects = m_subjects;
    context.formClass = m_formClass;
    context.term = selectedTerm();
    context.session = selectedSession();
    auto* dialog = new TimetableEntryDialog(this, context, existingEntry);
    QPointer<StaffTimetablePage> self(this);
    dialog->setOnSaved([self] {
        if (Navigator::isMounted(self))
            self->fetchTimetable();
    });
    dialog->open();
    return dialog;
}

// Uses the running session from Session, whereas the entry dialog uses the session selected on the
// page. The fallbacks cover a missing class, though drawPageState hides the button in that case.
ModalDialog* StaffTimetablePage::showDuplicateTimetableModal()
{
    auto* dialog = new TimetableDuplicateDialog(this, selectedClass().value_or(QString()),
        className().value_or(QStringLiteral("Current Class")), runningSession());
    QPointer<StaffTimetablePage> self(this);
    connect(dialog, &TimetableDuplicateDialog::duplicated, this, [self](const QString& message) {
        if (!Navigator::isMounted(self))
            return;
        showToast(self, message, ToastOptions::indigo());
        self->fetchTimetable();
    });
    dialog->open();
    return dialog;
}

} // namespace brackenloft
