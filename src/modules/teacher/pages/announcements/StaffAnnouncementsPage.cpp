/*
 * Runs the noticeboard as coroutines around one table. Construction builds the widgets and starts
 * the class read, which selects the first class and starts the first list read; search, reset,
 * class choice, pager and refresh start later ones. The members hold the state, and applyState
 * copies flags, error and page numbers to the widgets, so a change to them shows only after that
 * call. Posting, editing and deleting share write(), which shows a toast and reloads, while a
 * visibility change has its own coroutine. After a wait, each coroutine makes sure the page is
 * still mounted before touching it.
 */
#include "modules/teacher/pages/announcements/StaffAnnouncementsPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/TeacherLookups.h"
#include "core/text/RichText.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/text/RichTextEditor.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr int kPerPage = 15;
const QColor kDarkTeal = theme::argb(0xFF00695C);

// For query strings, where a missing id is sent as the word "null"; idJson is the counterpart for
// request bodies.
QString idText(const std::optional<QString>& id)
{
    return id.value_or(QStringLiteral("null"));
}

// A missing id becomes a real JSON null here, not the text "null".
Json idJson(const std::optional<QString>& id)
{
    return id ? Json(json::toStd(*id)) : Json(nullptr);
}

// Editing, changing the visibility and deleting send the school id in the query; the first two
// repeat it in their body.
Query schoolQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), idText(Session::schoolIdText()));
    return query;
}

// The class drop-down of the page and the create dialog: value "class_id" as text.
void fillClasses(QComboBox* combo, const QList<Json>& classes, const QString& unnamed, const std::optional<QString>& selected)
{
    combo->clear();
    for (const Json& c : classes)
        combo->addItem(json::optionalText(c, "name").value_or(unnamed), json::optionalText(c, "class_id").value_or(QString()));
    // Adding items to an empty combo box selects the first one, so the index is set explicitly.
    // Without a selected id, or with one that is not in the list (findData then gives -1), nothing
    // is chosen.
    combo->setCurrentIndex(selected ? combo->findData(*selected) : -1);
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    theme::setTextLook(label, theme::text::fieldLabel);
    return label;
}

// The two editors of the create and edit dialogs in one column: the headline 50 high, the
// body taking the rest.
QWidget* editorsForm(RichTextEditor** title, RichTextEditor** body, QWidget* top)
{
    // The editors are handed back through the out parameters as plain pointers. The column layout
    // makes form their parent, so they live exactly as long as it does.
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The create dialog passes its class selector here; the edit dialog passes null, as the class
    // of a posted announcement is not changed.
    if (top)
        column->addWidget(top);
    column->addWidget(caption(QStringLiteral("Announcement Headline Title")));
    *title = new RichTextEditor({.editorHeight = 50, .accessibleName = QStringLiteral("Announcement Headline Title")});
    column->addWidget(*title);
    column->addWidget(caption(QStringLiteral("Announcement Message Body Scope")));
    *body = new RichTextEditor({.accessibleName = QStringLiteral("Announcement Message Body Scope")});
    column->addWidget(*body, 1);
    return form;
}

} // namespace

StaffAnnouncementsPage::StaffAnnouncementsPage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    auto* body = new RegistryPageBody();

    auto* header = body->addSection(new RegistryHeaderCard(QStringLiteral("campaign"), QStringLiteral("Student Broadcast Noticeboard")));
    header->setSubtitle(QStringLiteral("Dispatch immediate alerts, publish structural classroom notices, and broadcast "
                                       "continuous news bulletins cleanly to target class streams."));
    header->setBackground(kDarkTeal, theme::argb(0xFF004D40));
    // The card's built-in refresh button is hidden because the page puts its own labelled button
    // into the same header.
    header->refreshButton()->hide();
    m_refresh = new QPushButton(icon(QStringLiteral("refresh"), kDarkTeal, 18), QStringLiteral("Refresh Roll"));
    m_new = new QPushButton(icon(QStringLiteral("comment"), kDarkTeal, 18), QStringLiteral("New Announcement"));
    for (QPushButton* b : {m_refresh, m_new}) {
        b->setProperty("variant", "banner");
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
    }
    header->addTrailingWidget(m_new);
    header->addTrailingWidget(m_refresh);
    // Refresh stays on the current page. Search, reset and class choice go back to page 1 instead,
    // since the old page number need not exist in the new result.
    connect(m_refresh, &QPushButton::clicked, this, [this] { fetchAnnouncements(m_page); });
    connect(m_new, &QPushButton::clicked, this, [this] { openCreateAnnouncementModal(); });

    auto* filters = body->addSection(new RegistryCard());
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(16, 14, 16, 14);
    const QString hint = QStringLiteral("Filter notices records ledger by heading context keys or content text strings...");
    m_search = new SearchField(hint);
    m_search->setAccessibleName(hint);
    m_search->setPauseMs(0);
    m_search->setSearchOnSubmit(true);
    connect(m_search, &SearchField::searchRequested, this, [this] { fetchAnnouncements(1); });
    filterRow->addWidget(m_search, 1);
    m_reset = new QToolButton();
    m_reset->setIcon(icon(QStringLiteral("clear_all"), theme::material::red, 22));
    m_reset->setIconSize(QSize(22, 22));
    m_reset->setToolTip(QStringLiteral("Reset Filters Matrix"));
    m_reset->setAccessibleName(m_reset->toolTip());
    // Reset empties the search text only; the chosen class stays.
    connect(m_reset, &QToolButton::clicked, this, [this] {
        m_search->clear();
        fetchAnnouncements(1);
    });
    filterRow->addWidget(m_reset);

    m_classChoice = body->addSection(new QComboBox());
    m_classChoice->setAccessibleName(QStringLiteral("Class"));
    // activated is emitted for a choice by the user, not for an index set in code, so filling the
    // selector in drawClasses starts no read.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        m_classId = m_classChoice->itemData(index).toString();
        fetchAnnouncements(1);
    });

    auto* stack = body->addSection(new QWidget());
    auto* stackColumn = new QVBoxLayout(stack);
    stackColumn->setContentsMargins(0, 0, 0, 0);
    stackColumn->setSpacing(16);
    m_table = new RegistryTable(stack);
    m_table->setEmptyText(QStringLiteral("No announcements posted under this target filter profile layout criteria."));
    // The table's own pager is off because the WorkspacePager below it does the paging.
    m_table->setPagerShown(false);
    // The shares add up to 1.0. drawRows addresses the columns by index (fonts in 0 and 1, the
    // status chip in 4, the buttons in 5), so a change of order here has to be made there too.
    m_table->setColumns({{QStringLiteral("Audience Target"), 0.16},
                         {QStringLiteral("Notice Headline"), 0.18},
                         {QStringLiteral("Message Preview"), 0.22},
                         {QStringLiteral("Date Logs"), 0.12},
                         {QStringLiteral("Status"), 0.1},
                         {QStringLiteral("Management Workspace"), 0.22}});
    m_table->setMinimumTableWidth(980);
    stackColumn->addWidget(m_table);
    m_pager = new WorkspacePager(stack);
    m_pager->setStatusSuffix(QStringLiteral(" pagination splits"));
    m_pager->setStepTooltips({QStringLiteral("First Page"), QStringLiteral("Prev Page"), QStringLiteral("Next Page"),
                              QStringLiteral("Last Page")});
    m_pager->setAccent(kDarkTeal);
    stackColumn->addWidget(m_pager);
    connect(m_pager, &WorkspacePager::pageRequested, this, [this](int page) { fetchAnnouncements(page); });
    // As a child of stack the veil can lie over the table and pager only. The search and class
    // choice are outside it, so a second read can start before the first has ended; m_serial
    // settles which one counts.
    m_veil = new ProcessingVeil(stack, kDarkTeal);
    m_veil->setOpacity(0.5);
    body->column()->addStretch(1);

    // applyState uses the frame, table, pager and veil, so it runs after all of them exist.
    // loadClasses comes last because it may call the same methods as soon as its reply is in.
    m_frame = StaffScaffold::installOn(this, body, kTitle, [this] { fetchAnnouncements(1); }, true);
    applyState();
    loadClasses();
}

void StaffAnnouncementsPage::showToast(const QString& message, bool error)
{
    if (!Navigator::isMounted(this))
        return;
    // Earlier toasts are removed first, so that quick successive actions do not pile up messages.
    clearToasts(this);
    ToastOptions options = ToastOptions::withColor(error ? theme::material::red800 : theme::material::green700, 2000);
    // The namespace is needed: a plain showToast would find this member function and not the free
    // one.
    brackenloft::showToast(this, message, options.medium());
}

// Pushes the whole visible state at once and can be repeated freely. The rows and the class list
// are not part of it; drawRows and drawClasses handle those.
void StaffAnnouncementsPage::applyState()
{
    m_frame->setLoading(m_pageLoading);
    m_frame->setErrorMessage(m_error);
    m_refresh->setEnabled(!m_tableBusy);
    m_table->setHeadingsWhenEmpty(m_tableBusy);
    m_pager->setPages(m_page, m_totalPages);
    // The pager hides only when there is no row and at most one page. With 3 pages and an empty
    // page 3 it stays, so the user can go back.
    m_pager->setVisible(!(m_totalPages <= 1 && m_rows.isEmpty()));
    m_veil->setVisible(m_tableBusy);
    // Table, pager and veil are siblings, and raising puts the veil on top of the other two.
    if (m_tableBusy)
        m_veil->raise();
}

void StaffAnnouncementsPage::drawClasses()
{
    // Clearing and refilling changes the current index several times; the blocker keeps listeners
    // from seeing those intermediate states.
    const QSignalBlocker quiet(m_classChoice);
    fillClasses(m_classChoice, m_classes, QStringLiteral("Audience Category Tier"), m_classId);
}

void StaffAnnouncementsPage::drawRows()
{
    QList<QStringList> cells;
    // Only the first four columns get text. Status and actions are filled with widgets below,
    // after setRows has created the rows they are placed in.
    for (const AnnouncementModel& a : m_rows)
        cells.append({a.className, richtext::parseDeltaToPlainText(a.title), a.contentText, a.day()});
    m_table->setRows(cells);
    QTableWidget* grid = m_table->table();
    for (int i = 0; i < m_rows.size(); ++i) {
        // The click handlers capture this copy and not an index into m_rows, so a button still
        // acts on the announcement it was drawn for once a newer read has replaced the list.
        const AnnouncementModel record = m_rows[i];
        for (const auto& [column, weight] : {std::pair{0, QFont::DemiBold}, std::pair{1, QFont::Bold}}) {
            if (QTableWidgetItem* item = grid->item(i, column)) {
                QFont f = item->font();
                f.setWeight(weight);
                item->setFont(f);
            }
        }
        m_table->setCellWidget(i, 4,
                               record.isActive() ? chipCell(QStringLiteral("Active"), theme::material::teal)
                                                 : chipCell(QStringLiteral("Hidden"), theme::material::amber));
        QPointer<StaffAnnouncementsPage> self(this);
        // The icon shows the present state, while the tooltip names what the click leads to: an
        // active record has the open eye and "Hide From Streams". The handler is the same for both
        // and is added to the copy below.
        const RowAction visibility =
            record.isActive()
                ? RowAction{QStringLiteral("visibility"), theme::material::teal, QStringLiteral("Hide From Streams"), {}}
                : RowAction{QStringLiteral("visibility off"), theme::material::blueGrey, QStringLiteral("Publish to Board"), {}};
        RowAction toggle = visibility;
        toggle.onClick = [self, record] {
            if (self)
                self->showPublishModal(record);
        };
        m_table->setCellWidget(
            i, 5,
            rowActions({RowAction{QStringLiteral("edit"), theme::material::indigo, QStringLiteral("Modify Elements Content"),
                                  [self, record] {
                                      if (self)
                                          self->openUpdateAnnouncementModal(record);
                                  }},
                        toggle,
                        RowAction{QStringLiteral("delete"), theme::material::red, QStringLiteral("Purge Record Permanent"),
                                  [self, record] {
                                      if (self)
                                          self->deleteAnnouncement(record);
                                  }}}));
    }
}

QCoro::Task<void> StaffAnnouncementsPage::loadClasses()
{
    // Guards the time after the wait: the page can be destroyed while the request runs, and the
    // pointer is then null.
    QPointer<StaffAnnouncementsPage> self(this);
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffClasses(HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // A body that is no JSON cannot be told from a refusal: it is a failure to read.
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("The reply is not JSON."));
        if (reply.status == 200) {
            m_classes.clear();
            for (const Json& c : json::array(reply.body, "data"))
                m_classes.append(c);
            // The first class becomes the selection. Without classes it is nullopt, and the list
            // read that follows sends an empty class_id.
            m_classId = m_classes.isEmpty() ? std::nullopt
                                            : std::optional(json::optionalText(m_classes.first(), "class_id").value_or(QString()));
            drawClasses();
            // Not awaited. A QCoro task starts at once and goes on when its return value is
            // dropped, so the table is already marked busy when the page's loading state ends
            // below.
            fetchAnnouncements(1);
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        m_error = QStringLiteral("Error initializing classes: ") + QString::fromUtf8(e.what());
    }
    m_pageLoading = false;
    applyState();
}

QCoro::Task<void> StaffAnnouncementsPage::fetchAnnouncements(int page)
{
    QPointer<StaffAnnouncementsPage> self(this);
    // Each read takes a new number. If read 4 is waiting when a search starts read 5, the reply to
    // 4 finds 4 != 5 and leaves without touching rows, error or m_tableBusy; read 5 clears the
    // busy flag itself.
    const quint64 serial = ++m_serial;
    m_tableBusy = true;
    m_error.clear();
    // Set before the reply, so the pager shows the requested page at once, and refresh repeats
    // that page if the read fails.
    m_page = page;
    applyState();
    try {
        Query query;
        query.add(QStringLiteral("school_id"), idText(Session::schoolIdText()))
            .add(QStringLiteral("staff_id"), idText(Session::staffIdText()))
            .add(QStringLiteral("class_id"), m_classId.value_or(QString()))
            .add(QStringLiteral("page"), page)
            .add(QStringLiteral("per_page"), kPerPage);
        const QString search = m_search->text().trimmed();
        if (!search.isEmpty())
            query.add(QStringLiteral("search"), search);
        QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/getStaffAnnouncements"), query, HeaderStyle::AuthFirst);
        const ApiReply reply = co_await std::move(request);
        // The order matters: m_serial is a member and may be read only once the page is known to
        // exist.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return; // closed, or a newer read owns the table
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("The reply is not JSON."));
        const Json* list = json::find(reply.body, "announcements");
        if (reply.status == 200 && list && list->is_array()) {
            // Rows are collected in a local list first. If fromJson throws on a bad record, the
            // rows shown so far stay complete.
            QList<AnnouncementModel> rows;
            for (const Json& record : *list)
                rows.append(AnnouncementModel::fromJson(record));
            m_rows = rows;
            // A missing or unreadable total_pages counts as 1, and "0" is raised to 1. The upper
            // bound of 1000000 keeps the 64-bit value within int. Without a pagination object the
            // former count stays.
            if (const Json* pagination = json::find(reply.body, "pagination"))
                m_totalPages = int(std::clamp<qint64>(
                    json::parseWholeNumber(json::optionalText(*pagination, "total_pages").value_or(QString())).value_or(1),
                    qint64(1), qint64(1000000)));
            drawRows();
        } else {
            m_error = reply.message(QStringLiteral("Failed to read broadcast rolls."));
        }
    } catch (const std::exception& e) {
        // The failure of an outdated read is dropped like its reply, so it cannot put an error
        // over newer rows.
        if (!Navigator::isMounted(self) || serial != m_serial)
            co_return;
        log::exception(QStringLiteral("Reading the announcements"), QString::fromUtf8(e.what()));
        m_error = QStringLiteral("Pipeline connection failure: ") + QString::fromUtf8(e.what());
    }
    m_tableBusy = false;
    applyState();
}

// The texts are taken by value because the coroutine outlives the temporaries it is called with.
// "refused" is the fallback for a reply that reports no success, "failed" is for exceptions. The
// result is true only for a successful reply that found the page still mounted.
QCoro::Task<bool> StaffAnnouncementsPage::write(QCoro::Task<ApiReply> request, int reloadPage, QString saved, QString refused,
                                                QString failed)
{
    QPointer<StaffAnnouncementsPage> self(this);
    m_tableBusy = true;
    applyState();
    bool ok = false;
    try {
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return false;
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("The reply is not JSON."));
        ok = reply.succeeded();
        showToast(ok ? saved : reply.message(refused), !ok);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Writing an announcement"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return false;
        showToast(failed, true);
    }
    // The busy state ends before the reload, which sets it again at once. After a refusal or an
    // exception there is no reload, and the rows stay as they were.
    m_tableBusy = false;
    applyState();
    if (ok)
        fetchAnnouncements(reloadPage);
    co_return ok;
}

FormDialog* StaffAnnouncementsPage::openCreateAnnouncementModal()
{
    auto* top = new QWidget();
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    auto* audience = new QComboBox();
    // The class shown on the page is preselected, but the teacher can post to another one without
    // changing the page's own selection.
    fillClasses(audience, m_classes, QStringLiteral("Class"), m_classId);
    topColumn->addWidget(labelledField(QStringLiteral("Target Classroom Audience"), audience));
    RichTextEditor* title = nullptr;
    RichTextEditor* body = nullptr;
    QWidget* form = editorsForm(&title, &body, top);

    QPointer<StaffAnnouncementsPage> self(this);
    auto* dialog = new FormDialog(this,
                                  {.title = QStringLiteral("Broadcast Student Announcement"),
                                   .width = 750,
                                   .height = 550,
                                   .saveText = QStringLiteral("Broadcast Now"),
                                   .cancelText = QStringLiteral("Discard Draft"),
                                   .dismissOnBarrier = false},
                                  form);
    dialog->setTitleIcon(QStringLiteral("campaign"), kDarkTeal);
    dialog->setSaveAction([self, audience, title, body]() -> QCoro::Task<bool> {
        const bool chosen = audience->currentIndex() >= 0;
        // Called in both cases, since the empty text clears the message of an earlier attempt.
        setFieldMessage(audience, chosen ? QString() : QStringLiteral("Audiences metric required"));
        if (!chosen || !self)
            co_return false;
        // A new announcement starts as active (status 1). The body text is sent as "content",
        // although the list delivers it as "announcement_content".
        Json payload{{"school_id", idJson(Session::schoolIdText())},
                     {"class_id", json::toStd(audience->currentData().toString())},
                     {"staff_id", idJson(Session::staffIdText())},
                     {"title", json::toStd(title->richText())},
                     {"content", json::toStd(body->richText())},
                     {"status", 1}};
        QCoro::Task<ApiReply> request = api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/createAnnouncement"),
                                                      std::move(payload), HeaderStyle::AuthFirst);
        // Reloads from page 1 for the class selected on the page, which need not be the class just
        // posted to.
        QCoro::Task<bool> written = self->write(std::move(request), 1,
                                                QStringLiteral("Announcement broadcasted successfully into classrooms."),
                                                QStringLiteral("Write rejected."),
                                                QStringLiteral("Execution context failure compiling broadcast request."));
        // Nothing after this wait uses self, because the page may have closed in the meantime.
        const bool ok = co_await std::move(written);
        co_return ok;
    });
    dialog->open();
    return dialog;
}

FormDialog* StaffAnnouncementsPage::openUpdateAnnouncementModal(const AnnouncementModel& record)
{
    RichTextEditor* title = nullptr;
    RichTextEditor* body = nullptr;
    QWidget* form = editorsForm(&title, &body, nullptr);
    // Each editor loads on its own, so a save never wipes the other one.
    title->setRichText(record.title);
    body->setRichText(record.content);

    QPointer<StaffAnnouncementsPage> self(this);
    // The save action runs long after this call has returned, so it takes the id by value and not
    // the record, which is only a reference here.
    const qint64 id = record.id;
    auto* dialog = new FormDialog(this,
                                  {.title = QStringLiteral("Modify Announcement Context: ") + record.className,
                                   .width = 750,
                                   .height = 500,
                                   .saveText = QStringLiteral("Save Updates"),
                                   .cancelText = QStringLiteral("Discard Changes"),
                                   .dismissOnBarrier = false},
                                  form);
    dialog->setTitleIcon(QStringLiteral("edit"), theme::material::indigo);
    dialog->setSaveAction([self, id, title, body]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        // Only headline and body are sent; class, author and visibility are not part of an edit.
        Json payload{{"school_id", idJson(Session::schoolIdText())},
                     {"title", json::toStd(title->richText())},
                     {"content", json::toStd(body->richText())}};
        QCoro::Task<ApiReply> request =
            api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/updateAnnouncement/") + segment(id), std::move(payload),
                          HeaderStyle::AuthFirst, schoolQuery());
        // m_page is read when the user saves, not when the dialog opens, so the list reloads on
        // the page shown at that moment.
        QCoro::Task<bool> written = self->write(std::move(request), self->m_page,
                                                QStringLiteral("Broadcast content profile modified effectively."),
                                                QStringLiteral("Save failure."),
                                                QStringLiteral("Network execution fault processing data patches."));
        const bool ok = co_await std::move(written);
        co_return ok;
    });
    dialog->open();
    return dialog;
}

FormDialog* StaffAnnouncementsPage::showPublishModal(const AnnouncementModel& record)
{
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    auto* state = new QComboBox();
    state->addItem(QStringLiteral("Active / Published"), QStringLiteral("1"));
    state->addItem(QStringLiteral("Hidden / Draft"), QStringLiteral("0"));
    // "1" selects the first entry and "0" the second; findData gives -1 for other values.
    state->setCurrentIndex(state->findData(record.status));
    column->addWidget(labelledField(QStringLiteral("Visibility State Tracker"), state));
    QPointer<StaffAnnouncementsPage> self(this);
    const qint64 id = record.id;
    const QString stored = record.status;
    auto* dialog = new FormDialog(this,
                                  {.title = QStringLiteral("Distribution Workspace Visibility"),
                                   .width = 420,
                                   .saveText = QStringLiteral("Save Visibility")},
                                  form);
    // The dialog closes first; the change runs after it.
    // A status other than "1" or "0" shows no choice; saved without one, it goes back as it is.
    dialog->setSaveAction([self, id, state, stored]() -> QCoro::Task<bool> {
        const QString value = state->currentIndex() >= 0 ? state->currentData().toString() : stored;
        // Started without waiting, so the action reports success at once whatever the backend
        // answers. A refusal or failure reaches the user as a toast on the page.
        if (self)
            self->updateAnnouncementStatus(id, value);
        co_return true;
    });
    dialog->open();
    return dialog;
}

// Does not go through write(): the table is not marked busy during the request, and the list is
// read again after a refusal too.
QCoro::Task<void> StaffAnnouncementsPage::updateAnnouncementStatus(qint64 id, QString status)
{
    QPointer<StaffAnnouncementsPage> self(this);
    try {
        Json payload{{"id", id}, {"school_id", idJson(Session::schoolIdText())}, {"status", json::toStd(status)}};
        QCoro::Task<ApiReply> request =
            api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/updateAnnouncementStatus/") + segment(id),
                          std::move(payload), HeaderStyle::AuthFirst, schoolQuery());
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.body.is_null())
            throw BadReply(QStringLiteral("The reply is not JSON."));
        const Json* code = json::find(reply.body, "status");
        // Two codes must agree: the HTTP status and an integer "status" of 200 in the body. A
        // missing "status", or one sent as the text "200", counts as not confirmed.
        if (reply.status == 200 && code && code->is_number_integer() && code->get<qint64>() == 200) {
            showToast(status == QStringLiteral("1") ? QStringLiteral("Notice visibility initialized active.")
                                                    : QStringLiteral("Notice set hidden in archive."));
        } else {
            // A refused change is told, and the list shows what the backend holds.
            showToast(reply.message(QStringLiteral("Visibility change not confirmed.")), true);
        }
        // Reached after a confirmed and a refused change; an exception skips it and leaves the
        // rows as they are.
        fetchAnnouncements(m_page);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Changing an announcement's visibility"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        showToast(QStringLiteral("Visibility adjustment faulted: ") + QString::fromUtf8(e.what()), true);
    }
}

// The record is taken by value because it is needed across the wait for the user's answer, during
// which the list may be replaced.
QCoro::Task<void> StaffAnnouncementsPage::deleteAnnouncement(AnnouncementModel record)
{
    QPointer<StaffAnnouncementsPage> self(this);
    ConfirmDialog::Options options;
    options.title = QStringLiteral("Purge Announcement");
    options.message = QStringLiteral("Are you sure you want to permanently erase the broadcast titled \"") + record.titleText
        + QStringLiteral("\"?");
    options.confirmText = QStringLiteral("Confirm Erase");
    options.cancelText = QStringLiteral("Cancel Request");
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(this, std::move(options));
    dialog->setTitleIcon(QStringLiteral("warning"), theme::material::red);
    QCoro::Task<int> asked = dialog->exec();
    const int answer = co_await std::move(asked);
    // Any answer but the confirmation ends here with nothing sent, and so does a page closed while
    // the question was open.
    if (answer != ModalDialog::Accepted || !Navigator::isMounted(self))
        co_return;
    // Created only after the confirmation, because a QCoro task begins its work when it is created
    // and not when it is awaited.
    QCoro::Task<ApiReply> request =
        api::del(QStringLiteral("/api/deleteAnnouncement/") + segment(record.id), schoolQuery(), HeaderStyle::AuthFirst);
    QCoro::Task<bool> written = write(std::move(request), m_page,
                                      QStringLiteral("Announcement notice deleted from current stream registers."),
                                      QStringLiteral("Deletion transaction aborted."),
                                      QStringLiteral("Network execution framework loss during erase routing."));
    // The result is not needed: write() has already shown the toast and started the reload, and no
    // form is waiting for it.
    co_await std::move(written);
}

} // namespace brackenloft
