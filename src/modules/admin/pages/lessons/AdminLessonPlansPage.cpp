/*
 * Shows lesson plans in a table that can be narrowed to one class. initializeWorkspace() reads the
 * classes and then calls fetchPlans(); picking a class runs fetchPlans() alone. Both set m_loading
 * and m_error and bring them to the frame through applyState(), while m_serial decides which plan
 * reply still counts. The table is redrawn from m_plans when a plan read succeeds, so a failed
 * read leaves the earlier rows in place.
 */
#include "modules/admin/pages/lessons/AdminLessonPlansPage.h"

#include "core/Session.h"
#include "core/net/Api.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/lessons/AdminLessonViews.h"
#include "modules/shared/lessons/LessonCells.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Serves as the label of the first choice, as its item data and as the class_id sent when no class
// is selected, so changing the text also changes the request.
const QString kAllClasses = QStringLiteral("All Classes");

// Reads the session at each call, so a refresh sends the ids that are current then.
Query idsQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), lessonIdText(Session::schoolIdText()))
        .add(QStringLiteral("admin_id"), lessonIdText(Session::adminIdText()));
    return query;
}

} // namespace

AdminLessonPlansPage::AdminLessonPlansPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminLessonPlansPage"));
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    auto* header = body->addSection(new RegistryHeaderCard(QStringLiteral("menu_book"), QStringLiteral("Pedagogical Schemes Workspace")));
    header->setSubtitle(QStringLiteral("Read-only administrative monitoring vault. Review curriculum pacing, lesson tracking "
                                       "maps, and verify teacher lesson notes assignments."));
    m_refresh = header->refreshButton();
    connect(header, &RegistryHeaderCard::refreshRequested, this, [this] { initializeWorkspace(); });

    auto* filter = body->addSection(new RegistryCard());
    auto* filterRow = new QHBoxLayout(filter);
    filterRow->setContentsMargins(16, 12, 16, 12);
    auto* school = new QLabel();
    school->setPixmap(iconPixmap(QStringLiteral("school"), theme::material::indigo, 22));
    filterRow->addWidget(school);
    m_classChoice = new QComboBox();
    m_classChoice->setObjectName(QStringLiteral("ClassroomScopeFilter"));
    m_classChoice->setAccessibleName(QStringLiteral("Classroom Scope Filter"));
    filterRow->addWidget(labelledField(QStringLiteral("Classroom Scope Filter"), m_classChoice), 1);
    // QComboBox emits activated only for a choice made by the user. fillClassChoice() can
    // therefore clear and refill the box without starting a plan read.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        const QString value = m_classChoice->itemData(index).toString();
        // The entry for all classes is kept as nullopt, so m_selectedClass holds a value only when
        // one class was picked.
        m_selectedClass = value == kAllClasses ? std::nullopt : std::optional<QString>(value);
        fetchPlans();
    });
    fillClassChoice();

    m_table = body->addSection(new RegistryTable(), 1);
    m_table->setColumns({{QStringLiteral("Subject Profile"), 0.16},
                         {QStringLiteral("Timeline"), 0.10},
                         {QStringLiteral("Topic / Schema Target"), 0.24},
                         {QStringLiteral("Objectives Context"), 0.24},
                         {QStringLiteral("Status Flag"), 0.12},
                         {QStringLiteral("Monitoring Actions"), 0.14}});
    m_table->setMinimumTableWidth(900);
    m_table->setPagerShown(false);
    m_table->setEmptyText(QStringLiteral("No instructional lesson schemes match your current classroom monitoring bounds."));

    FrameState state = adminQuietFrameState(QStringLiteral("Lesson Schemes Monitoring Studio"), [this] { initializeWorkspace(); });
    state.isLoading = true;
    m_frame->setState(state);
    drawRows();
    // Has to come last: a QCoro task runs at once up to its first suspension, and this one already
    // uses the frame. The dropped task object does not stop the read.
    initializeWorkspace();
}

// Rebuilds the box from m_classes and selects the entry for m_selectedClass, so both must be up to
// date before the call.
void AdminLessonPlansPage::fillClassChoice()
{
    m_classChoice->clear();
    m_classChoice->addItem(kAllClasses, kAllClasses);
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Class")), option.id.value_or(QString()));
    const int index = m_classChoice->findData(m_selectedClass.value_or(kAllClasses));
    // findData gives -1 when the selected class is no longer in the list; the box then falls back
    // to index 0, all classes.
    m_classChoice->setCurrentIndex(qMax(0, index));
}

void AdminLessonPlansPage::applyState()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

void AdminLessonPlansPage::drawRows()
{
    drawLessonPlanRows(m_table, m_plans, [this](const LessonPlanModel& plan) {
        // The actions run long after this loop has moved on, so they keep a copy of the id and not
        // a reference to the plan.
        const qint64 id = plan.id;
        QPointer<AdminLessonPlansPage> self(this);
        // Takes over the new page: the navigator gets it, or it is deleted when this screen or its
        // navigator is gone, since it was created without a parent and would leak.
        auto open = [self](QWidget* page) {
            if (Navigator* nav = self ? Navigator::of(self) : nullptr)
                nav->push(page);
            else
                delete page;
        };
        return QList<RowAction>{
            {QStringLiteral("visibility"), theme::material::blueGrey, QStringLiteral("Review Full Lesson Plan"),
             [open, id] { open(new AdminViewLessonPlanPage(id)); }},
            {QStringLiteral("notes"), theme::material::deepPurple, QStringLiteral("View Associated Teacher Notes"),
             [open, id] { open(new AdminLessonNotesPage(id)); }},
        };
    });
}

// Only an exception from the class read stops the plan read. A reply other than 200 makes
// loadAdminClasses() return normally, so the plans are still read with the filter as it stood.
QCoro::Task<void> AdminLessonPlansPage::initializeWorkspace()
{
    QPointer<AdminLessonPlansPage> self(this);
    m_loading = true;
    m_error.clear();
    applyState();
    // Carries the outcome out of the try block, so that the plan read is awaited outside it and
    // the catch below answers for the class read alone.
    bool classesRead = false;
    try {
        QCoro::Task<void> classes = loadAdminClasses();
        co_await std::move(classes);
        classesRead = true;
    } catch (const std::exception&) {
        if (!Navigator::isMounted(self))
            co_return;
        ++m_serial; // a plan read still running no longer counts
        m_error = QStringLiteral("Handshake synchronization failure processing pedagogical records.");
    }
    if (!Navigator::isMounted(self))
        co_return;
    if (classesRead) {
        // The plan read ends the loading state (or a newer read that superseded it does).
        QCoro::Task<void> plans = fetchPlans();
        co_await std::move(plans);
        co_return;
    }
    m_loading = false;
    applyState();
}

// A reply other than 200 is passed over without a message and keeps the earlier classes and
// selection.
QCoro::Task<void> AdminLessonPlansPage::loadAdminClasses()
{
    QPointer<AdminLessonPlansPage> self(this);
    QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/getAdminClasses"), idsQuery(), HeaderStyle::JsonFirst);
    ApiReply reply = co_await std::move(request);
    if (!Navigator::isMounted(self) || reply.status != 200)
        co_return;
    m_classes = lookups::classOptions(reply.body);
    // Reset before the refill, because fillClassChoice() selects the entry that m_selectedClass
    // names.
    m_selectedClass.reset();
    fillClassChoice();
}

// Each call takes the next serial, and a reply counts only while its serial is still the newest.
// If read 4 starts while read 3 waits, reply 3 finds m_serial at 4 and returns without touching
// rows, error or loading state; read 4 ends the loading.
QCoro::Task<void> AdminLessonPlansPage::fetchPlans()
{
    QPointer<AdminLessonPlansPage> self(this);
    const quint64 serial = ++m_serial;
    m_loading = true;
    m_error.clear();
    applyState();
    QString error;
    try {
        Query query = idsQuery();
        query.add(QStringLiteral("class_id"), m_selectedClass.value_or(kAllClasses));
        QCoro::Task<ApiReply> request =
            api::get(QStringLiteral("/api/getAdminLessonPlans"), query, HeaderStyle::JsonFirst, ReplyRule::DecodeFirst);
        ApiReply reply = co_await std::move(request);
        // The mounted check must stay first: m_serial is a member and cannot be read once the page
        // is gone.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        const Json* plans = json::find(reply.body, "plans");
        // A 200 reply without a "plans" entry is treated as a failure too, so it does not empty
        // the table.
        if (reply.status == 200 && plans) {
            m_plans = LessonPlanModel::listFrom(*plans);
            drawRows();
        } else {
            error = reply.message(QStringLiteral("Failed to query pedagogical entries from database cloud registries."));
        }
    } catch (const std::exception&) {
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        error = QStringLiteral("Network execution timeline timeout checking schema entries.");
    }
    m_error = error;
    m_loading = false;
    applyState();
}

} // namespace brackenloft
