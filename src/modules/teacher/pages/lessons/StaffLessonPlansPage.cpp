/*
 * Lists the lesson plans of one chosen class and runs each plan's row actions. The constructor
 * builds the page and starts loadClasses, which picks the first class and hands over to
 * fetchPlans; choosing a class, refreshing and successful changes end in fetchPlans too. The reads
 * put their outcome in m_loading and m_error, and applyState passes both to the frame. The network
 * methods are coroutines that hold a QPointer to the page and test it after a wait before touching
 * members, since the page may be gone when a reply arrives.
 */
#include "modules/teacher/pages/lessons/StaffLessonPlansPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/net/Api.h"
#include "modules/shared/lessons/LessonCells.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/lessons/AddLessonPlanPage.h"
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/PageResults.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/text/RichTextEditor.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kPlansFailed = QStringLiteral("Failed to load lesson plans.");



// Scope of the two list reads, classes and plans. The ids are taken from Session at each call, so
// a request carries the values current when it is built.
Query staffQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), lessonIdText(Session::schoolIdText()))
        .add(QStringLiteral("staff_id"), lessonIdText(Session::staffIdText()));
    return query;
}

// Scope without a staff id, for the requests that change one existing record: plan status, plan
// deletion and note update. Adding a note sends no query at all.
Query lessonPlansSchoolQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), lessonIdText(Session::schoolIdText()));
    return query;
}


} // namespace

StaffLessonPlansPage::StaffLessonPlansPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StaffLessonPlansPage"));
    auto* body = new RegistryPageBody();
    auto* header = body->addSection(new RegistryHeaderCard(QStringLiteral("menu_book"), QStringLiteral("Lesson Schemes")));
    header->setSubtitle(QStringLiteral("Plan, manage, and track your pedagogical lesson delivery."));
    m_refresh = header->refreshButton();
    connect(header, &RegistryHeaderCard::refreshRequested, this, [this] { fetchPlans(); });
    m_planNew = new QPushButton(icon(QStringLiteral("add"), theme::material::indigo, 18), QStringLiteral("Plan New Lesson"));
    m_planNew->setAccessibleName(QStringLiteral("Plan New Lesson"));
    m_planNew->setCursor(Qt::PointingHandCursor);
    header->addTrailingWidget(m_planNew);
    connect(m_planNew, &QPushButton::clicked, this, [this] { openPlanForm(std::nullopt); });

    m_classChoice = new QComboBox();
    m_classChoice->setObjectName(QStringLiteral("LessonPlanClass"));
    m_classChoice->setAccessibleName(QStringLiteral("Class"));
    m_classChoice->setMinimumHeight(40);
    body->addSection(m_classChoice);
    // Qt emits activated only for a choice made by the user, so refilling the list in
    // fillClassChoice starts no read from here. The item data is the class id that fetchPlans
    // sends.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        m_selectedClass = m_classChoice->itemData(index).toString();
        fetchPlans();
    });

    m_table = body->addSection(new RegistryTable(), 1);
    // The six numbers add up to 1.00 (0.15 + 0.09 + 0.18 + 0.18 + 0.10 + 0.30). Actions has the
    // largest because drawRows gives it six actions per plan.
    m_table->setColumns({{QStringLiteral("Subject"), 0.15},
                         {QStringLiteral("Week"), 0.09},
                         {QStringLiteral("Topic"), 0.18},
                         {QStringLiteral("Objectives"), 0.18},
                         {QStringLiteral("Status"), 0.10},
                         {QStringLiteral("Actions"), 0.30}});
    m_table->setMinimumTableWidth(1000);
    // fetchPlans asks for no page number and drawRows passes on the whole of m_plans, so there is
    // nothing to page through.
    m_table->setPagerShown(false);
    m_table->setHeadingsWhenEmpty(true);

    m_frame = StaffScaffold::installOn(this, body, QStringLiteral("Lesson Planner"), [this] {
        // "Retry" reads the classes again while none were read, then the plans.
        if (m_classesRead)
            fetchPlans();
        else
            loadClasses();
    }, true);
    m_frame->setCounts(5, 3);
    m_frame->setMenuItems({}, {MenuEntry{0, QStringLiteral("Latest pay period: June/2026")}});
    // The frame has to be installed by now: applyState uses m_frame without a null test, and
    // loadClasses calls applyState before it sends its request.
    applyState();
    loadClasses();
}

void StaffLessonPlansPage::toast(const QString& message, bool error)
{
    showToast(this, message, error ? ToastOptions::error() : ToastOptions::success());
}

// Changing m_loading or m_error shows nothing by itself. Each read sets both and then calls this,
// once before its request and once when it ends.
void StaffLessonPlansPage::applyState()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

// Rebuilds the choice from m_classes and then restores the selection, so m_selectedClass must be
// set before the call. A class without a name is listed as "Class", and one without an id carries
// an empty string.
void StaffLessonPlansPage::fillClassChoice()
{
    m_classChoice->clear();
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Class")), option.id.value_or(QString()));
    // An index of -1 leaves the box without a selection. That happens when no class is selected,
    // and also when findData does not find the selected id among the new items.
    m_classChoice->setCurrentIndex(m_selectedClass ? m_classChoice->findData(*m_selectedClass) : -1);
    m_classChoice->setEnabled(!m_classes.isEmpty());
}

// Reads the teacher's classes, selects the first and goes on to the plans. Only this method sets
// m_classesRead, and "Retry" uses that flag to decide whether to start here again or at
// fetchPlans.
QCoro::Task<void> StaffLessonPlansPage::loadClasses()
{
    QPointer<StaffLessonPlansPage> self(this);
    m_loading = true;
    m_error.clear();
    applyState();
    QString error;
    try {
        QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/getStaffClasses"), staffQuery(), HeaderStyle::JsonFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // A 200 reply with a null body counts as a failure, so m_classesRead stays false and
        // "Retry" asks for the classes again. A readable reply that yields no classes does count
        // as read: the selection is then empty and the plans are still requested.
        if (reply.status == 200 && !reply.body.is_null()) {
            m_classes = lookups::classOptions(reply.body);
            m_selectedClass = m_classes.isEmpty() ? std::nullopt : m_classes.first().id;
            m_classesRead = true;
            fillClassChoice();
            // Returns with m_loading still true on purpose of the hand-over: fetchPlans sets it
            // again and clears it when the plans arrive, so the frame stays in its loading state
            // across both requests.
            fetchPlans();
            co_return;
        }
        // Without classes there is nothing to list: the frame says so and offers "Retry".
        error = reply.message(kPlansFailed);
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        error = QStringLiteral("Network error: ") + QString::fromUtf8(e.what());
    }
    m_loading = false;
    m_error = error;
    applyState();
}

// Reads the plans of the selected class into m_plans and redraws the table. A failed read changes
// only the error given to the frame; m_plans and the rows drawn from it stay as they were.
QCoro::Task<void> StaffLessonPlansPage::fetchPlans()
{
    QPointer<StaffLessonPlansPage> self(this);
    // Numbers this read so that a late reply can be recognised. If class A is asked for as 1 and
    // class B as 2, the reply for A finds m_serial at 2 and is dropped, even when it arrives last.
    const quint64 serial = ++m_serial;
    m_loading = true;
    m_error.clear();
    applyState();
    QString error;
    try {
        Query query = staffQuery();
        query.add(QStringLiteral("class_id"), lessonIdText(m_selectedClass));
        QCoro::Task<ApiReply> request =
            api::get(QStringLiteral("/api/getStaffLessonPlans"), query, HeaderStyle::JsonFirst, ReplyRule::DecodeFirst);
        ApiReply reply = co_await std::move(request);
        // A superseded read leaves without clearing m_loading, because the newer read is still
        // running and will do that itself. The catch block makes the same test, so an old failure
        // cannot cover a newer result.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        const Json* plans = json::find(reply.body, "plans");
        // HTTP 200 is not enough: a reply without "plans" is treated as an error, while an empty
        // plan list is a normal result and draws a table without rows.
        if (reply.status == 200 && plans) {
            m_plans = LessonPlanModel::listFrom(*plans);
            drawRows();
        } else {
            error = reply.message(kPlansFailed);
            log::line(QStringLiteral("API Error: ") + error);
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        error = QStringLiteral("Network error: ") + QString::fromUtf8(e.what());
        log::banner(QStringLiteral("LESSON PLAN ERROR"), {error});
    }
    m_loading = false;
    m_error = error;
    applyState();
}

// Hands the table a function that makes the actions for one plan. Each action captures its own
// copy of that plan, so it does not depend on m_plans, which the next read replaces.
void StaffLessonPlansPage::drawRows()
{
    QPointer<StaffLessonPlansPage> self(this);
    drawLessonPlanRows(m_table, m_plans, [self](const LessonPlanModel& plan) {
        const bool published = plan.isPublished();
        // Wraps an action so that it runs only while the page exists. The page is passed in as an
        // argument, which keeps the actions below from capturing a bare this.
        auto run = [self](auto action) {
            return [self, action] {
                if (self)
                    action(self.data());
            };
        };
        return QList<RowAction>{
            {QStringLiteral("visibility"), theme::material::blueGrey, QStringLiteral("View"), run([plan](StaffLessonPlansPage* p) {
                 if (Navigator* nav = Navigator::of(p))
                     nav->push(new ViewLessonPlanPage(plan.id));
             })},
            {QStringLiteral("edit"), theme::material::indigo, QStringLiteral("Edit"),
             run([plan](StaffLessonPlansPage* p) { p->openPlanForm(plan); })},
            {published ? QStringLiteral("cloud_done") : QStringLiteral("cloud_upload"),
             published ? theme::material::teal : theme::argb(0xFF90A4AE),
             published ? QStringLiteral("Unpublish") : QStringLiteral("Publish"),
             run([plan](StaffLessonPlansPage* p) { p->showPublishModal(plan); })},
            {QStringLiteral("note_add"), theme::material::green, QStringLiteral("Add Note"),
             run([plan](StaffLessonPlansPage* p) { p->showAddNoteDialog(plan); })},
            {QStringLiteral("notes"), theme::material::deepPurple, QStringLiteral("View Notes"),
             run([plan](StaffLessonPlansPage* p) {
                 if (Navigator* nav = Navigator::of(p))
                     nav->push(new LessonNotesPage(plan.id));
             })},
            {QStringLiteral("delete"), theme::argb(0xFFE57373), QStringLiteral("Delete"),
             run([plan](StaffLessonPlansPage* p) { p->deleteLessonPlan(plan); })},
        };
    });
}

// Opens the form for an existing plan or, with nullopt, for a new one. Editing pushes the page
// directly with the plan's own class and id; a new plan goes through the named route with the
// selected class, if there is one, as its argument.
void StaffLessonPlansPage::openPlanForm(std::optional<LessonPlanModel> plan)
{
    Navigator* nav = Navigator::of(this);
    if (!nav)
        return;
    bool opened = false;
    if (plan) {
        nav->push(new AddLessonPlanPage(QString::number(plan->classId), plan->id));
        opened = true;
    } else {
        Json arguments = Json::object();
        if (m_selectedClass)
            arguments["classId"] = json::toStd(*m_selectedClass);
        opened = nav->pushNamed(QStringLiteral("/teacher/add-lesson-plan"), arguments);
    }
    // pushNamed may report that nothing was opened. Going on would then attach the result handler
    // below to whatever page is current instead of to the form.
    if (!opened)
        return;
    QPointer<StaffLessonPlansPage> self(this);
    const QString saved = plan ? QStringLiteral("Updated successfully") : QStringLiteral("Lesson plan saved successfully");
    // Must follow the push, since currentPage() is the form only from then on. The list is read
    // again only when the form returns JSON true; no result, or another value, leaves the page as
    // it is.
    pageresults::setHandler(*nav, nav->currentPage(), [self, saved](std::optional<Json> result) {
        if (!Navigator::isMounted(self) || !result || *result != Json(true))
            return;
        self->fetchPlans();
        self->toast(saved);
    });
}

// Lets the user pick a status and sends it through updateLessonPlanStatus. The plan is a
// reference, so its id and status are copied into the save handler, which runs long after this
// method has returned.
FormDialog* StaffLessonPlansPage::showPublishModal(const LessonPlanModel& plan)
{
    auto* choice = new QComboBox();
    choice->setAccessibleName(QStringLiteral("Status"));
    choice->addItem(QStringLiteral("Published"), QStringLiteral("1"));
    choice->addItem(QStringLiteral("Unpublished"), QStringLiteral("0"));
    choice->setCurrentIndex(choice->findData(plan.status)); // another status presets nothing
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(labelledField(QStringLiteral("Status"), choice));
    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Update Publish Status")}, form);
    QPointer<StaffLessonPlansPage> self(this);
    const qint64 id = plan.id;
    const QString status = plan.status;
    connect(dialog, &FormDialog::saveRequested, dialog, [self, dialog, choice, id, status] {
        // An index of -1 means nothing was picked, and the plan's present status is sent back. A
        // plan with status "1" starts on "Published"; one with status "2" starts blank, and saving
        // it untouched sends "2" again.
        const QString pending = choice->currentIndex() < 0 ? status : choice->currentData().toString();
        // The dialog closes first; what the request needs is copied before it goes.
        const QPointer<StaffLessonPlansPage> page = self;
        const qint64 recordId = id;
        dialog->accept();
        if (page)
            page->updateLessonPlanStatus(recordId, pending);
    });
    dialog->open();
    return dialog;
}

// Posts the new status, with the plan id in both the path and the body. A refusal and an exception
// both end in failure, which is logged and shown once at the bottom; a refusal reads "Error:
// Exception: " followed by the reply's message.
QCoro::Task<void> StaffLessonPlansPage::updateLessonPlanStatus(qint64 planId, QString status)
{
    QPointer<StaffLessonPlansPage> self(this);
    QString failure;
    try {
        Json body = {{"id", planId}, {"school_id", lessonIdJson(Session::schoolIdText())}, {"status", json::toStd(status)}};
        QCoro::Task<ApiReply> request = api::sendJson("POST", QStringLiteral("/api/updateLessonPlanStatus/") + QString::number(planId),
                                                      body, HeaderStyle::JsonFirst, lessonPlansSchoolQuery());
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // The mark of success differs between the requests here: the number 200 for a status
        // change, the text "success" in saveNote, and the bare HTTP status in deleteLessonPlan.
        if (lessonReplyStatusIs(reply, Json(200))) {
            toast(status == QLatin1String("1") ? QStringLiteral("Lesson plan published") : QStringLiteral("Lesson plan unpublished"));
            fetchPlans();
            co_return;
        }
        failure = QStringLiteral("Exception: ") + reply.message(QStringLiteral("Update failed"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    log::exception(QStringLiteral("Lesson Planner"), failure);
    // An exception can arrive after the page has gone. The log line does not need the page, but
    // the toast does, hence the test between them.
    if (Navigator::isMounted(self))
        toast(QStringLiteral("Error: ") + failure, true);
}

// Asks first, then deletes and reads the list again. The plan is taken by value because the
// coroutine goes on after its caller has returned, and the topic and id are needed on either side
// of the wait for the answer.
QCoro::Task<void> StaffLessonPlansPage::deleteLessonPlan(LessonPlanModel plan)
{
    QPointer<StaffLessonPlansPage> self(this);
    ConfirmDialog::Options options;
    options.title = QStringLiteral("Delete Lesson Plan");
    options.message = QStringLiteral("Are you sure you want to delete \"%1\"?").arg(plan.topic);
    QCoro::Task<bool> asked = confirmDelete(this, options);
    const bool yes = co_await std::move(asked);
    // The page can disappear while the question is open, so a yes counts only if it is still
    // mounted.
    if (!yes || !Navigator::isMounted(self))
        co_return;
    QString failure;
    try {
        // HTTP 200 alone tells the plan is gone: the body need not be JSON.
        QCoro::Task<ApiReply> request = api::del(QStringLiteral("/api/deleteLessonPlan/") + QString::number(plan.id),
                                                 lessonPlansSchoolQuery(), HeaderStyle::JsonFirst, ReplyRule::StatusOnly);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.status == 200) {
            toast(QStringLiteral("Lesson plan deleted successfully"));
            fetchPlans();
            co_return;
        }
        failure = QStringLiteral("Exception: Server error: %1").arg(reply.status);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    log::banner(QStringLiteral("DELETE EXCEPTION"), {failure});
    if (Navigator::isMounted(self))
        toast(QStringLiteral("Delete failed: ") + failure, true);
}

// Looks up the plan's notes, then opens one dialog that either edits the first note or adds a new
// one. noteId carries that choice: it sets the title and button text here and the endpoint in
// saveNote.
QCoro::Task<void> StaffLessonPlansPage::showAddNoteDialog(LessonPlanModel plan)
{
    // One note dialog at a time: two presses while the note is looked up would open two
    // "Add Lesson Note" dialogs, and saving both would post two notes.
    if (m_lookingUpNote)
        co_return;
    QPointer<StaffLessonPlansPage> self(this);
    std::optional<qint64> noteId;
    std::optional<QString> stored;
    m_lookingUpNote = true;
    try {
        QCoro::Task<ApiReply> request =
            api::get(QStringLiteral("/api/getNotesByPlan/") + QString::number(plan.id), Query(), HeaderStyle::JsonFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // Cleared as soon as the reply is in, before the body is judged. A request that throws
        // never gets here, so the catch block clears the flag as well; otherwise the action would
        // stay blocked.
        m_lookingUpNote = false;
        // Separates "no note" from "not known". A 404 with a JSON body passes this test, leaves
        // noteId empty and leads to "Add Lesson Note"; a 500 or a null body throws, and no dialog
        // opens.
        if (reply.status >= 500 || reply.body.is_null())
            throw BadReply(QStringLiteral("the plan's notes could not be read (HTTP %1)").arg(reply.status));
        const Json* notes = json::find(reply.body, "notes");
        if (reply.status == 200 && lessonReplyStatusIs(reply, Json(200)) && notes && notes->is_array() && !notes->empty()) {
            // Only the first note is edited here, even if the plan has several; "View Notes" opens
            // the page for the plan's notes.
            const Json& first = notes->front();
            noteId = json::wholeNumber(json::find(first, "id") ? *json::find(first, "id") : Json()).value_or(0);
            if (const Json* content = json::find(first, "lesson_note_content"); content && content->is_string())
                stored = json::toQString(content->get<std::string>());
        }
    } catch (const std::exception& e) {
        log::banner(QStringLiteral("LOAD NOTE ERROR"), {QString::fromUtf8(e.what())});
        // Without the lookup the page cannot tell whether a note exists: no second note.
        if (Navigator::isMounted(self)) {
            m_lookingUpNote = false;
            toast(QStringLiteral("Error: Could not load the plan's lesson note."), true);
        }
        co_return;
    }
    // A page pushed or a dialog opened meanwhile (another plan viewed): the note dialog names
    // no plan, and over another plan it would save this plan's note as that one's.
    if (!ModalDialog::mayOpenOver(this))
        co_return;

    auto* form = new QWidget();
    form->setFixedSize(600, 350);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    auto* editor = new RichTextEditor({.accessibleName = QStringLiteral("Lesson note content")});
    editor->setObjectName(QStringLiteral("NoteEditor"));
    // A stored note that is not a document loads as written, so "Update" never wipes it.
    editor->setRichText(stored);
    column->addWidget(editor, 1);
    auto* dialog = new FormDialog(this,
                                  {.title = noteId ? QStringLiteral("Edit Lesson Note") : QStringLiteral("Add Lesson Note"),
                                   .width = 648,
                                   .saveText = noteId ? QStringLiteral("Update") : QStringLiteral("Save")},
                                  form);
    dialog->setObjectName(QStringLiteral("LessonNoteDialog"));
    const qint64 planId = plan.id;
    // The editor is read before the wait, and afterwards only the local result is used. A lambda's
    // captures live in the lambda and not in the coroutine, so code added after the co_await
    // should not rely on them.
    dialog->setSaveAction([self, editor, planId, noteId]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        const QString content = editor->richText();
        QCoro::Task<bool> save = self->saveNote(planId, noteId, content);
        const bool saved = co_await std::move(save);
        co_return saved;
    });
    dialog->open();
}

// Saves the note and returns whether it was accepted. With noteId 12 it posts to
// /api/updateLessonNote/12, without one to /api/addLessonNotes; the body is the same for both.
QCoro::Task<bool> StaffLessonPlansPage::saveNote(qint64 planId, std::optional<qint64> noteId, QString content)
{
    QPointer<StaffLessonPlansPage> self(this);
    try {
        Json body = {{"school_id", lessonIdJson(Session::schoolIdText())},
                     {"staff_id", lessonIdJson(Session::staffIdText())},
                     {"plan_id", planId},
                     {"content", json::toStd(content)}};
        QCoro::Task<ApiReply> request =
            noteId ? api::sendJson("POST", QStringLiteral("/api/updateLessonNote/") + QString::number(*noteId), body,
                                   HeaderStyle::JsonFirst, lessonPlansSchoolQuery())
                   : api::sendJson("POST", QStringLiteral("/api/addLessonNotes"), body, HeaderStyle::JsonFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return false;
        if (lessonReplyStatusIs(reply, Json("success"))) {
            toast(noteId ? QStringLiteral("Note updated successfully!") : QStringLiteral("Note added successfully!"));
            fetchPlans();
            co_return true;
        }
        log::line(QStringLiteral("UPDATE FAILED: HTTP %1").arg(reply.status));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Lesson Planner"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return false;
    }
    // Reached after a refused reply or an exception, in both cases with the page known to be
    // mounted, so the toast needs no further test.
    toast(QStringLiteral("Update failed"), true);
    co_return false;
}

} // namespace brackenloft
