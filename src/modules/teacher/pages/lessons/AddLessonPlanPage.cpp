/*
 * Builds the form for writing a new lesson plan or editing a stored one, loads what it needs and
 * posts the result. The constructor lays out the choosers and one editor per plan section, then
 * starts a chain of loads: the class list first, then either the stored plan or the subjects of
 * the chosen class. The chosen values live in members, and fillChoices and applyState redraw the
 * choosers, buttons and error from them, so the loads and handlers change a member first and
 * redraw after. Since the page can close during a request, each coroutine checks that it is still
 * mounted before touching it again.
 */
#include "modules/teacher/pages/lessons/AddLessonPlanPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/net/Api.h"
#include "modules/shared/lessons/LessonViews.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/PageResults.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/text/RichTextEditor.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kSubline = QStringLiteral("Plan, manage, and track your pedagogical lesson delivery.");

// An unset choice is sent as JSON null, not as an empty string. Both branches are spelled out as
// Json because the conditional needs one common type.
Json textOrNull(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

// A value's text form; none when it is missing or null.
std::optional<QString> textOf(const Json& object, std::string_view key)
{
    // A key that is present with a null value still yields a pointer, so absence and null are
    // tested separately.
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

} // namespace

AddLessonPlanPage::AddLessonPlanPage(std::optional<QString> classId, std::optional<qint64> planId, QWidget* parent)
    : QWidget(parent), m_planId(planId), m_selectedClass(std::move(classId))
{
    setObjectName(QStringLiteral("AddLessonPlanPage"));
    const QString title = m_planId ? QStringLiteral("Edit Lesson Plan") : QStringLiteral("Add Lesson Plan");
    auto* body = new RegistryPageBody();
    auto* header = body->addSection(new RegistryHeaderCard(QStringLiteral("menu_book"), title));
    header->setSubtitle(kSubline);
    header->refreshButton()->hide();
    m_save = new QPushButton(icon(QStringLiteral("save"), theme::material::indigo, 18), QStringLiteral("Save"));
    m_close = new QPushButton(icon(QStringLiteral("close"), theme::material::grey800, 18), QStringLiteral("Close"));
    for (QPushButton* b : {m_save, m_close}) {
        b->setCursor(Qt::PointingHandCursor);
        header->addTrailingWidget(b);
    }
    connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
    // Leaves without a result, whereas a successful save pops the page with true.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->pop();
    });

    auto* selectors = body->addSection(new RegistryCard());
    auto* selectorColumn = new QVBoxLayout(selectors);
    selectorColumn->setContentsMargins(20, 16, 20, 16);
    m_classChoice = new QComboBox();
    m_subjectChoice = new QComboBox();
    m_weekChoice = new QComboBox();
    // The label and the stored value differ: the third entry shows "Week 3" but carries "3", which
    // is the form m_week holds and submit sends.
    for (int w = 1; w <= 12; ++w)
        m_weekChoice->addItem(QStringLiteral("Week %1").arg(w), QString::number(w));
    selectorColumn->addWidget(labelledField(QStringLiteral("Select Class"), m_classChoice));
    selectorColumn->addWidget(labelledField(QStringLiteral("Select Subject"), m_subjectChoice));
    selectorColumn->addWidget(labelledField(QStringLiteral("Week"), m_weekChoice));
    // The activated signal comes only from a user's pick, so refilling the boxes in fillChoices
    // does not start another subject load.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_classChoice->itemData(index).toString();
        // An unset class also counts as different from the chosen one. Picking the same class
        // again keeps the listed subjects until the new reply arrives.
        if (m_selectedClass != chosen) {
            // The subjects of the class chosen before never stand under this one: a plan
            // saved now would join this class to another's subject.
            m_subjects.clear();
            m_selectedSubject.reset();
        }
        m_selectedClass = chosen;
        fillChoices();
        loadSubjectsForClass(chosen);
    });
    connect(m_subjectChoice, &QComboBox::activated, this,
        [this](int index) { m_selectedSubject = m_subjectChoice->itemData(index).toString(); });
    connect(m_weekChoice, &QComboBox::activated, this,
        [this](int index) { m_week = m_weekChoice->itemData(index).toString(); });

    auto* sections = body->addSection(new RegistryCard());
    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(20, 16, 20, 20);
    for (const LessonPlanSection& section : lessonPlanSections()) {
        const QString key = QString::fromLatin1(section.key);
        auto* heading = new QLabel(key.toUpper());
        theme::setTextLook(heading, theme::text::itemHeading);
        sectionColumn->addWidget(heading);
        sectionColumn->addSpacing(6);
        auto* editor
            = new RichTextEditor({.editorHeight = 150, .accessibleName = QString::fromLatin1(section.heading)});
        // The section key doubles as the object name, and that name is the JSON field read in
        // loadExistingPlan and written in submit. Renaming an editor would therefore detach it
        // from its stored text.
        editor->setObjectName(key);
        m_editors.append(editor);
        sectionColumn->addWidget(editor);
        sectionColumn->addSpacing(16);
    }
    m_saveBottom = new QPushButton(QStringLiteral("Save Lesson Plan"));
    m_saveBottom->setCursor(Qt::PointingHandCursor);
    connect(m_saveBottom, &QPushButton::clicked, this, [this] { submit(); });
    sectionColumn->addWidget(m_saveBottom);

    // Edit mode: a plan that failed to load is offered again with "Retry"; a new plan whose
    // class list could not be read at all reads it again.
    std::function<void()> retry;
    // Retry in edit mode repeats just the plan read; for a new plan it clears the error and runs
    // the whole chain again.
    if (m_planId)
        retry = [this] { loadExistingPlan(); };
    else
        retry = [this] {
            m_error.clear();
            applyState();
            loadInitialData();
        };
    // The frame has to exist before applyState and the loads run, since they call it through
    // m_frame.
    m_frame = StaffScaffold::installOn(this, body, title, retry, true);
    m_frame->setKeyboardPassesUnderLoading(false); // the plan read fills the sections
    // The class list is read without the loading state; loadExistingPlan turns it on for the plan
    // read.
    m_frame->setLoading(false);
    fillChoices();
    applyState();
    // Comes last because the coroutine runs at once up to its first suspension, and needs the
    // widgets and the frame in place.
    loadInitialData();
}

// Matches the exact section key and returns null for an unknown one, so callers must check the
// result.
RichTextEditor* AddLessonPlanPage::sectionEditor(const QString& key) const
{
    for (RichTextEditor* e : m_editors)
        if (e->objectName() == key)
            return e;
    return nullptr;
}

// Rebuilds the boxes from the members. Clearing a box loses its current index, so each selection
// is looked up again by its id; an unset id, or one not in the list, gives index -1 and a blank
// box without changing the member.
void AddLessonPlanPage::fillChoices()
{
    m_classChoice->clear();
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Class")), option.id.value_or(QString()));
    m_classChoice->setCurrentIndex(m_selectedClass ? m_classChoice->findData(*m_selectedClass) : -1);
    m_subjectChoice->clear();
    for (const SubjectOption& option : m_subjects)
        m_subjectChoice->addItem(option.nameOr(QString()), option.id.value_or(QString()));
    m_subjectChoice->setCurrentIndex(m_selectedSubject ? m_subjectChoice->findData(*m_selectedSubject) : -1);
    m_weekChoice->setCurrentIndex(m_weekChoice->findData(m_week)); // a week outside 1 to 12 shows none
}

// Has to run after each change to m_saving, m_planLoaded or m_error, as the buttons and the frame
// do not follow these members by themselves.
void AddLessonPlanPage::applyState()
{
    // In edit mode nothing is saved before the plan has loaded: an empty form would wipe it.
    const bool canSave = !m_saving && (!m_planId || m_planLoaded);
    for (QPushButton* b : {m_save, m_saveBottom})
        b->setEnabled(canSave);
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save"));
    m_saveBottom->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Lesson Plan"));
    m_frame->setErrorMessage(m_error);
}

// The class list comes first because it may supply the default class whose subjects are read next.
// fetchStaffClasses catches its own failures, so a stored plan is still loaded when the class list
// is not.
QCoro::Task<void> AddLessonPlanPage::loadInitialData()
{
    QPointer<AddLessonPlanPage> self(this);
    QCoro::Task<void> classes = fetchStaffClasses();
    co_await std::move(classes);
    if (!Navigator::isMounted(self))
        co_return;
    if (m_planId) {
        QCoro::Task<void> plan = loadExistingPlan();
        co_await std::move(plan);
    } else if (m_selectedClass) {
        QCoro::Task<void> subjects = loadSubjectsForClass(*m_selectedClass);
        co_await std::move(subjects);
    }
    if (Navigator::isMounted(self))
        m_loading = false;
}

QCoro::Task<void> AddLessonPlanPage::fetchStaffClasses()
{
    QPointer<AddLessonPlanPage> self(this);
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffClasses(HeaderStyle::AuthOnly);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // A refusal lists no classes; an answer that is not a JSON object cannot be read.
        if (reply.status != 200 && !reply.body.is_null())
            co_return;
        // A null body reaches this test whatever its status, and ends in the handler below as an
        // unreadable answer.
        if (!reply.body.is_object())
            throw BadReply(QStringLiteral("the class list reply is not a JSON object"));
        m_classes = lookups::classOptions(reply.body);
        // A class passed to the constructor takes precedence over the first one listed. In edit
        // mode this default is replaced once the plan has loaded.
        if (!m_selectedClass && !m_classes.isEmpty())
            m_selectedClass = m_classes.first().id;
        fillChoices();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Lesson plan form"), QString::fromUtf8(e.what()));
        // No answer, or one that cannot be read: said on the frame, with "Retry" for a new
        // plan (an edited plan's own load decides what its frame shows).
        if (Navigator::isMounted(self) && !m_planId) {
            m_error = QStringLiteral("Network error: ") + QString::fromUtf8(e.what());
            applyState();
        }
    }
}

QCoro::Task<void> AddLessonPlanPage::loadSubjectsForClass(QString classId)
{
    QPointer<AddLessonPlanPage> self(this);
    // Numbers the requests so that only the latest may fill the list. If class A is request 4 and
    // class B request 5, a late answer for A finds 4 against 5 and is dropped.
    const quint64 serial = ++m_subjectSerial;
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffSubjects(classId, HeaderStyle::AuthOnly);
        ApiReply reply = co_await std::move(request);
        // A refused request leaves the current list and selection as they are.
        if (!Navigator::isMounted(self) || serial != m_subjectSerial || !reply.succeeded())
            co_return;
        m_subjects = lookups::subjectOptions(reply.body);
        // The earlier choice belonged to the earlier list, so it is dropped; loadExistingPlan puts
        // the stored subject back after this returns.
        m_selectedSubject.reset();
        fillChoices();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Lesson plan form"), QString::fromUtf8(e.what()));
    }
}

// Also serves as the retry action, so it first clears the old error and shows the loading state
// again. A failure leaves m_planLoaded as it was, which keeps saving blocked until a read
// succeeds.
QCoro::Task<void> AddLessonPlanPage::loadExistingPlan()
{
    QPointer<AddLessonPlanPage> self(this);
    m_error.clear();
    m_frame->setLoading(true);
    applyState();
    Json data;
    QString error;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        QCoro::Task<ApiReply> request
            = api::get(QStringLiteral("/api/lessonPlans/") + QString::number(*m_planId), query, HeaderStyle::AuthOnly);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        const Json* found = reply.status == 200 ? json::find(reply.body, "data") : nullptr;
        if (!found || !found->is_object())
            throw BadReply(QStringLiteral("Exception: Failed to load lesson plan"));
        // Copied because the reply ends with the try block, while the fields are read after it.
        data = *found;
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        error = QString::fromUtf8(e.what());
    }
    // Reached after success and failure alike, so the loading state ends before the error or the
    // plan is shown.
    m_frame->setLoading(false);
    if (!error.isEmpty()) {
        m_error = error;
        applyState();
        co_return;
    }
    m_selectedClass = textOf(data, "class_id");
    m_selectedSubject = textOf(data, "subject_id");
    // A missing week becomes an empty string, which matches no entry and leaves the week box
    // blank.
    m_week = textOf(data, "week").value_or(QString());
    // Each section loads on its own, by the edit-loading rule: a stored text that is not a
    // document loads as written, so saving never wipes it; a value that is not text is left.
    for (RichTextEditor* editor : m_editors) {
        const Json* value = json::find(data, editor->objectName().toStdString());
        if (value && value->is_string())
            editor->setRichText(json::toQString(value->get<std::string>()));
    }
    m_planLoaded = true;
    // The subject list may not hold this class's subjects yet, so the subject box can stay blank
    // until the load below finishes.
    fillChoices();
    applyState();
    if (m_selectedClass) {
        // Both values are kept aside because the user can pick another class during the wait, and
        // because the subject load clears the selection.
        const std::optional<QString> storedClass = m_selectedClass;
        const std::optional<QString> storedSubject = textOf(data, "subject_id");
        QCoro::Task<void> subjects = loadSubjectsForClass(*m_selectedClass);
        co_await std::move(subjects);
        if (!Navigator::isMounted(self) || m_selectedClass != storedClass) // another class chosen meanwhile
            co_return;
        // Restores the plan's own subject, which would otherwise be saved as null after the reset
        // in loadSubjectsForClass.
        m_selectedSubject = storedSubject;
        fillChoices();
    }
}

// Serves both save buttons. The body is gathered from the members and editors before the request
// is sent, so edits made while waiting are not part of that save.
QCoro::Task<void> AddLessonPlanPage::submit()
{
    QPointer<AddLessonPlanPage> self(this);
    if (m_saving || (m_planId && !m_planLoaded))
        co_return;
    // Set before the first suspension, so a second click during the request returns at the guard
    // above.
    m_saving = true;
    applyState();
    Json body = Json::object();
    body["school_id"] = Session::schoolId();
    body["staff_id"] = Session::staffId();
    body["class_id"] = textOrNull(m_selectedClass);
    body["subject_id"] = textOrNull(m_selectedSubject);
    body["week"] = json::toStd(m_week);
    for (RichTextEditor* editor : m_editors)
        body[editor->objectName().toStdString()] = json::toStd(editor->richText());
    const bool editing = m_planId.has_value();
    try {
        // The lambda is called on the spot to get one task from two branches. Both are POST
        // requests; an update adds the plan id to the path and repeats the school id in the query.
        QCoro::Task<ApiReply> request = [&] {
            if (!editing)
                return api::sendJson("POST", QStringLiteral("/api/addStaffLessonPlan"), body, HeaderStyle::JsonFirst);
            Query query;
            query.add(QStringLiteral("school_id"), Session::schoolId());
            return api::sendJson("POST", QStringLiteral("/api/updateStaffLessonPlan/") + QString::number(*m_planId),
                body, HeaderStyle::JsonFirst, query);
        }();
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // Only status 200 counts as stored. Anything else goes to the handler below, which shows
        // the error and lets the user try again with the form intact.
        if (reply.status != 200)
            throw BadReply(QStringLiteral("Exception: Failed to save lesson plan"));
        const QString message = reply.message(editing ? QStringLiteral("Lesson plan updated successfully")
                                                      : QStringLiteral("Lesson plan created successfully"));
        clearToasts(this);
        showToast(this, message, ToastOptions::success());
        // The delay leaves the message readable before the page closes. The result true tells the
        // page underneath that something was saved.
        QTimer::singleShot(config().lessonPlanCloseDelayMs, this, [self] {
            if (Navigator::isMounted(self))
                pageresults::popWithResult(self, Json(true));
        });
        // The plan is stored: both save buttons stay "Saving..." and disabled until the page
        // closes, so it is not posted a second time.
        co_return;
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        showToast(this, QStringLiteral("Error: ") + QString::fromUtf8(e.what()), ToastOptions {});
    }
    // Only a failed save gets here, since success returns earlier; the buttons become usable
    // again.
    m_saving = false;
    applyState();
}

} // namespace brackenloft
