/*
 * Lets a teacher browse the lesson notes of one class page by page and publish, edit or delete
 * them. Opening reads the staff member's classes, selects the first and then asks for page 1 of
 * its notes. fetchPage builds each list request from m_selectedClass, readList turns the reply
 * into notes, and drawRows builds the table from m_notes. Status changes, edits and deletions run
 * as coroutines that test whether the page is still mounted after waiting, before they touch it.
 * On success they read the current page again instead of patching m_notes, so the table shows what
 * the server holds.
 */
#include "modules/teacher/pages/lessons/StaffLessonNotesPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/text/RichText.h"
#include "modules/shared/lessons/LessonCells.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/text/RichTextEditor.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {


// The school id in the form the request bodies carry; schoolQuery gives the same id as text for
// the URL. Both ask Session on each call, so nothing here keeps an old id.
Json schoolIdJson()
{
    return lessonIdJson(Session::schoolIdText());
}

// Returned by value, so a caller such as fetchPage can add its own parameters without affecting
// other requests.
Query schoolQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), lessonIdText(Session::schoolIdText()));
    return query;
}

// The body must hold "notes" as well as come with status 200. readList dereferences that key
// without a test of its own, so loosening this check would let it follow a null pointer.
bool notesReceived(const ApiReply& reply)
{
    return reply.status == 200 && json::has(reply.body, "notes");
}


WorkspaceListConfig notesConfig()
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new StaffScaffold(body); };
    c.frameTitle = QStringLiteral("Lesson Note Hub");
    c.displayName = QStringLiteral("Teacher");
    c.displayRole = QStringLiteral("Class Teacher");
    c.headerIcon = QStringLiteral("menu_book");
    c.headerTitle = QStringLiteral("Curriculum Lesson Notes Workspace");
    c.headerSubtitle = QStringLiteral("Compose dynamic layout summaries, compile lecture reference guidelines, and distribute "
                                      "academic content notes directly onto user viewboards.");
    c.accent = theme::argb(0xFF00695C);
    c.searchHint = QStringLiteral("Search notes library by topic title keywords or text strings context...");
    c.searchPauseMs = 0;
    c.resetTooltip = QStringLiteral("Reset Filters Matrix");
    c.emptyText = QStringLiteral("No lecture syllabus note profiles deployed under this search parameter layout.");
    c.pagerSuffix = QStringLiteral(" data slots");
    c.stepTooltips = {QStringLiteral("First Page"), QStringLiteral("Prev Page"), QStringLiteral("Next Page"),
                      QStringLiteral("Last Page")};
    c.listHeaders = HeaderStyle::JsonFirst;
    c.listSucceeded = &notesReceived;
    c.refusedText = QStringLiteral("Failed to compile lesson notes ledger.");
    c.refusalReadsMessage = true;
    c.networkText = QStringLiteral("Network pipeline failure reading notes matrix: ");
    c.networkTextEndsWithError = true;
    c.failuresToFrame = true;
    c.floatingToasts = true;
    c.toastColor = theme::material::green700;
    c.toastMs = 2000;
    return c;
}

} // namespace

StaffLessonNotesPage::StaffLessonNotesPage(QWidget* parent)
    : WorkspaceListPage(notesConfig(), parent)
{
    setObjectName(QStringLiteral("StaffLessonNotesPage"));
    m_refresh = addHeaderButton(QStringLiteral("Refresh Matrix"), QStringLiteral("refresh"));
    // Keeps the teacher on the page being viewed, while a change of class goes back to page 1,
    // since the newly chosen class may have fewer pages.
    connect(m_refresh, &QPushButton::clicked, this, [this] { fetchList(currentPage()); });

    m_classChoice = new QComboBox();
    m_classChoice->setObjectName(QStringLiteral("LessonNoteClass"));
    m_classChoice->setAccessibleName(QStringLiteral("Class"));
    m_classChoice->setMinimumHeight(40);
    rowAboveTable()->addWidget(m_classChoice, 1);
    // Qt emits activated only when the user picks an entry, not when code sets the index.
    // fillClassChoice can therefore rebuild the list without starting a read, and loadClasses
    // decides when the first one happens.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        m_selectedClass = m_classChoice->itemData(index).toString();
        fetchList(1);
    });

    // The six shares add up to 1.00, so widening one column means narrowing another to keep that
    // sum. drawRows addresses the columns by position: 0 to 3 are text, 4 is the badge and 5 the
    // row buttons, so a new order has to be made there too.
    table()->setColumns({{QStringLiteral("Subject Domain"), 0.15},
                         {QStringLiteral("Academic Week"), 0.11},
                         {QStringLiteral("Topic Focus"), 0.18},
                         {QStringLiteral("Content Preview"), 0.24},
                         {QStringLiteral("Visibility Status"), 0.12},
                         {QStringLiteral("Management Workspace"), 0.20}});
    table()->setMinimumTableWidth(1000);

    install();
    // The latest pay period stands in the bell menu; the badges show the page's counts.
    frame()->setCounts(5, 3);
    frame()->setMenuItems({}, {MenuEntry{0, QStringLiteral("Latest pay period parsed: June/2026")}});
    // "Retry" reads the notes of page 1 again; the class lookup runs once, on opening.
    frame()->setOnRetry([this] { fetchList(1); });
    // The task is not awaited: a QCoro task starts at once and runs inside the constructor until
    // it first has to wait. The class box and the frame must therefore exist before this call.
    loadClasses();
}

// Rebuilds the box from m_classes and shows m_selectedClass in it without changing the selection.
// With no selected class the index is -1, so the box shows none; without that step Qt would leave
// the first added entry current.
void StaffLessonNotesPage::fillClassChoice()
{
    m_classChoice->clear();
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Class Profile Template")), option.id.value_or(QString()));
    m_classChoice->setCurrentIndex(m_selectedClass ? m_classChoice->findData(*m_selectedClass) : -1);
}

// Reads the classes before any notes, because fetchPage sends the selected class with its request.
// The notes are read only after a 200 reply, and that includes an empty class list, where
// m_selectedClass is empty.
QCoro::Task<void> StaffLessonNotesPage::loadClasses()
{
    QPointer<StaffLessonNotesPage> self(this);
    setPageStatus(true, QString());
    QString error;
    bool readNotes = false;
    try {
        Query query = schoolQuery();
        query.add(QStringLiteral("staff_id"), lessonIdText(Session::staffIdText()));
        QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/getStaffClasses"), query, HeaderStyle::JsonFirst);
        ApiReply reply = co_await std::move(request);
        // The page can be closed while the request runs. The QPointer turns null when the page is
        // destroyed, so this test has to come before the first use of a member after every wait.
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.status == 200) {
            m_classes = lookups::classOptions(reply.body);
            m_selectedClass = m_classes.isEmpty() ? std::nullopt : m_classes.first().id;
            fillClassChoice();
            readNotes = true;
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        error = QStringLiteral("Error initializing workspace classes: ") + QString::fromUtf8(e.what());
    }
    // Reached after a reply as well as after an exception, so the loading state set above ends in
    // both cases. The error text is empty unless something was thrown.
    setPageStatus(false, error);
    if (readNotes)
        fetchList(1);
}

// Builds the request for one page of notes of the selected class. The search parameter is left out
// when the text is empty, rather than sent as an empty value.
QCoro::Task<ApiReply> StaffLessonNotesPage::fetchPage(int page, QString search)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("staff_id"), lessonIdText(Session::staffIdText()))
        .add(QStringLiteral("class_id"), lessonIdText(m_selectedClass))
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), config().pageSize);
    if (!search.isEmpty())
        query.add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getStaffLessonNotes"), query, HeaderStyle::JsonFirst, ReplyRule::DecodeFirst);
}

// Reads the reply without changing the page: the parsed notes travel inside out.apply and reach
// m_notes only when that is called. A null "notes" counts as an empty list.
WorkspaceListPage::ListReply StaffLessonNotesPage::readList(const Json& body)
{
    ListReply out;
    const Json& list = *json::find(body, "notes");
    QList<LessonNoteModel> notes = LessonNoteModel::listFrom(list.is_null() ? Json::array() : list);
    out.rows = list.is_null() ? Json::array() : list;
    // Without a "pagination" object the known page count stays, so 7 remains 7. With the object
    // but no whole number in "total_pages" the count becomes 1.
    out.totalPages = totalPages();
    if (const Json* pagination = json::find(body, "pagination"))
        out.totalPages = int(json::wholeNumber(json::find(*pagination, "total_pages") ? *json::find(*pagination, "total_pages")
                                                                                       : Json())
                                 .value_or(1));
    // Captures the list by value, because the local one is gone by the time the function runs.
    out.apply = [this, notes] { m_notes = notes; };
    return out;
}

// Blocks another refresh while the table is loading, which includes the time saveNote and
// deleteLessonNote hold the loading flag.
void StaffLessonNotesPage::drawState()
{
    m_refresh->setEnabled(!isTableLoading());
}

// Fills the text cells first, then adds the widgets row by row, since a cell needs its row to
// exist. Row r of the table is m_notes[r], so both must keep the same order.
void StaffLessonNotesPage::drawRows()
{
    QList<QStringList> cells;
    for (const LessonNoteModel& n : m_notes)
        cells << QStringList{n.subjectName, QStringLiteral("Week %1").arg(n.week), richtext::parseDeltaToPlainText(n.topic),
                             n.content};
    table()->setRows(cells);
    for (int r = 0; r < m_notes.size(); ++r) {
        // A copy, not a reference: the button actions below keep it, and m_notes may have been
        // replaced by the time one is clicked. The guarded page pointer covers the case where the
        // page itself is gone.
        const LessonNoteModel note = m_notes[r];
        if (QTableWidgetItem* item = table()->table()->item(r, 0)) {
            QFont f = item->font();
            f.setWeight(QFont::DemiBold);
            item->setFont(f);
        }
        table()->setCellWidget(r, 4, lessonPublishBadgeCell(note.isPublished()));
        QPointer<StaffLessonNotesPage> self(this);
        const bool published = note.isPublished();
        table()->setCellWidget(
            r, 5,
            rowActions({
                {QStringLiteral("visibility"), theme::material::blueGrey, QStringLiteral("Review Note Content"),
                 [self, note] {
                     if (Navigator* nav = self ? Navigator::of(self) : nullptr)
                         nav->push(new ViewLessonNotesPage(note.id));
                 }},
                {QStringLiteral("edit_note"), theme::material::indigo, QStringLiteral("Modify Note Content"),
                 [self, note] {
                     if (self)
                         self->openUpdateNoteModal(note);
                 }},
                {published ? QStringLiteral("cloud_done") : QStringLiteral("cloud_upload"),
                 published ? theme::material::teal : theme::argb(0xFF90A4AE),
                 published ? QStringLiteral("Unpublish Notes") : QStringLiteral("Publish Notes"),
                 [self, note] {
                     if (self)
                         self->showPublishModal(note);
                 }},
                {QStringLiteral("delete"), theme::material::red, QStringLiteral("Purge Note Record"),
                 [self, note] {
                     if (self)
                         self->deleteLessonNote(note);
                 }},
            }));
    }
}

// Opens the dialog and returns without waiting for an answer; the choice is handled in the
// saveRequested handler. The values "1" and "0" are what the server receives as the status.
FormDialog* StaffLessonNotesPage::showPublishModal(const LessonNoteModel& note)
{
    auto* choice = new QComboBox();
    choice->setAccessibleName(QStringLiteral("Distribution Visibility"));
    choice->addItem(QStringLiteral("Published"), QStringLiteral("1"));
    choice->addItem(QStringLiteral("Draft"), QStringLiteral("0"));
    choice->setCurrentIndex(choice->findData(note.status)); // another status shows no choice
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(labelledField(QStringLiteral("Distribution Visibility"), choice));
    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Modify Publish Status"), .saveText = QStringLiteral("Save Status")},
                                  form);
    QPointer<StaffLessonNotesPage> self(this);
    const qint64 id = note.id;
    const QString status = note.status;
    connect(dialog, &FormDialog::saveRequested, dialog, [self, dialog, choice, id, status] {
        // With no entry chosen the note's own status is sent back. A note with status "2" matches
        // neither entry, so the index is -1 and saving at once sends "2" again, not "0".
        const QString pending = choice->currentIndex() < 0 ? status : choice->currentData().toString();
        // The dialog closes first; what the request needs is copied before it goes.
        const QPointer<StaffLessonNotesPage> page = self;
        const qint64 recordId = id;
        dialog->accept();
        if (page)
            page->updateLessonNoteStatus(recordId, pending);
    });
    dialog->open();
    return dialog;
}

// Sends the new status and reads the current page again on success, which redraws the badge and
// the publish button. A refusal and an exception both end in the one error toast at the bottom, so
// failure must be filled on each of those paths.
QCoro::Task<void> StaffLessonNotesPage::updateLessonNoteStatus(qint64 noteId, QString status)
{
    QPointer<StaffLessonNotesPage> self(this);
    QString failure;
    try {
        Json body = {{"id", noteId}, {"school_id", schoolIdJson()}, {"status", json::toStd(status)}};
        QCoro::Task<ApiReply> request = api::sendJson("POST", QStringLiteral("/api/updateLessonNoteStatus/") + QString::number(noteId),
                                                      body, HeaderStyle::JsonFirst, schoolQuery(), ReplyRule::DecodeFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // This reply is checked against the number 200, whereas saveNote and deleteLessonNote
        // check against the text "success". The values are not interchangeable between the calls.
        if (lessonReplyStatusIs(reply, Json(200))) {
            showPageToast(status == QLatin1String("1") ? QStringLiteral("Lesson note published to student channels")
                                                       : QStringLiteral("Lesson note reverted to drafts"));
            fetchList(currentPage());
            co_return;
        }
        failure = QStringLiteral("Exception: ") + reply.message(QStringLiteral("Status modification update failed"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (Navigator::isMounted(self))
        showPageToast(QStringLiteral("Error syncing note distribution parameters: ") + failure, true);
}

// Edits the content only; the topic is shown as a label and is not sent. The editor takes
// rawContent, while the table preview shows content.
FormDialog* StaffLessonNotesPage::openUpdateNoteModal(const LessonNoteModel& note)
{
    auto* form = new QWidget();
    // The dialog width of 798 below is this 750 plus 48, so the two have to change together.
    form->setFixedSize(750, 500);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    auto* topic = new QLabel(QStringLiteral("Topic Focus: ") + richtext::parseDeltaToPlainText(note.topic));
    topic->setTextFormat(Qt::PlainText);
    topic->setWordWrap(true);
    theme::setTextLook(topic, theme::text::fieldLabel);
    column->addWidget(topic);
    auto* editor = new RichTextEditor({.accessibleName = QStringLiteral("Lesson note content")});
    editor->setObjectName(QStringLiteral("NoteEditor"));
    // Stored text that is not a document loads as written, so saving never wipes it.
    editor->setRichText(note.rawContent);
    column->addWidget(editor, 1);
    auto* dialog = new FormDialog(this,
                                  {.title = QStringLiteral("Modify Note: ") + note.subjectName,
                                   .width = 798,
                                   .saveText = QStringLiteral("Save Updates"),
                                   .cancelText = QStringLiteral("Discard Changes"),
                                   .dismissOnBarrier = false},
                                  form);
    dialog->setTitleIcon(QStringLiteral("edit_note"), theme::material::indigo);
    QPointer<StaffLessonNotesPage> self(this);
    const qint64 id = note.id;
    // The text is read before the wait, and afterwards only the local result is used. The captures
    // belong to the lambda object, not to the coroutine, so they must not be touched once it has
    // been suspended.
    dialog->setSaveAction([self, editor, id]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        const QString content = editor->richText();
        QCoro::Task<bool> save = self->saveNote(id, content);
        const bool saved = co_await std::move(save);
        co_return saved;
    });
    dialog->open();
    return dialog;
}

// Returns true only when the server confirmed the update, and the dialog's save action passes that
// on. A refusal, an exception or a page closed meanwhile gives false.
QCoro::Task<bool> StaffLessonNotesPage::saveNote(qint64 noteId, QString content)
{
    QPointer<StaffLessonNotesPage> self(this);
    setTableLoading(true);
    bool saved = false;
    try {
        Json body = {{"school_id", schoolIdJson()}, {"content", json::toStd(content)}};
        QCoro::Task<ApiReply> request = api::sendJson("POST", QStringLiteral("/api/updateLessonNote/") + QString::number(noteId),
                                                      body, HeaderStyle::JsonFirst, schoolQuery(), ReplyRule::DecodeFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return false;
        if (lessonReplyStatusIs(reply, Json("success"))) {
            saved = true;
            showPageToast(QStringLiteral("Lesson note updated successfully!"));
        } else {
            showPageToast(reply.message(QStringLiteral("Failed to save updates.")), true);
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return false;
        log::exception(QStringLiteral("Lesson Note Hub"), QString::fromUtf8(e.what()));
        showPageToast(QStringLiteral("Network execution failure while patching note payload."), true);
    }
    // Lowered before the list is read again, and on failure too, so a refused save does not leave
    // the table loading. The early returns above skip it because the page is gone by then.
    setTableLoading(false);
    if (saved)
        fetchList(currentPage());
    co_return saved;
}

// Takes the note by value, so the coroutine owns a copy that outlasts the row and its button while
// the question and the request are pending.
QCoro::Task<void> StaffLessonNotesPage::deleteLessonNote(LessonNoteModel note)
{
    QPointer<StaffLessonNotesPage> self(this);
    ConfirmDialog::Options options;
    options.title = QStringLiteral("Confirm Deletion");
    options.message = QStringLiteral("Are you sure you want to permanently delete the note for \"%1\"?")
                          .arg(richtext::parseDeltaToPlainText(note.topic));
    options.confirmText = QStringLiteral("Confirm Erase");
    options.cancelText = QStringLiteral("Cancel Layout");
    QCoro::Task<bool> asked = confirmDelete(this, options);
    const bool yes = co_await std::move(asked);
    // Nothing is sent unless the teacher agreed. The page is tested as well, since it can close
    // while the question is open.
    if (!yes || !Navigator::isMounted(self))
        co_return;
    setTableLoading(true);
    bool deleted = false;
    try {
        QCoro::Task<ApiReply> request =
            api::del(QStringLiteral("/api/delete/") + QString::number(note.id), schoolQuery(), HeaderStyle::JsonFirst,
                     ReplyRule::DecodeFirst);
        ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (lessonReplyStatusIs(reply, Json("success"))) {
            deleted = true;
            showPageToast(QStringLiteral("Lesson note wiped out of school record."));
        } else {
            showPageToast(reply.message(QStringLiteral("Deletion failed on backend context.")), true);
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::exception(QStringLiteral("Lesson Note Hub"), QString::fromUtf8(e.what()));
        showPageToast(QStringLiteral("Network pipeline context failure during deletion execution."), true);
    }
    setTableLoading(false);
    // A refused or failed deletion changes no rows, so the list is read again only after a
    // confirmed one.
    if (deleted)
        fetchList(currentPage());
}

} // namespace brackenloft
