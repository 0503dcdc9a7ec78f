/*
 * Lets an administrator write, edit, publish and delete release records around two pieces of
 * state, m_busy and m_editingId. The constructor builds the widgets and reads the list, and
 * drawTable turns each row into texts and buttons. Save, publish and delete each fill in an Action
 * and hand it to runAction, which sends it, reports the outcome and reads the list again after a
 * success. Code that changes either piece of state calls applyState afterwards, which sets the
 * heading, the buttons and the loading state. The page can go away during a request, so a wait is
 * followed by a mounted check before members are used again.
 */
#include "modules/admin/pages/updates/DesktopUpdateManagementPage.h"

#include "core/Log.h"
#include "core/text/RichText.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/updates/ReleaseRecordService.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/text/RichTextEditor.h"
#include "ui/Theme.h"
#include "ui/widgets/Switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Used when the page is built and again by applyState, so leaving edit mode brings back the same
// heading.
const QString kNewHeading = QStringLiteral("Push New Release Node");
const QString kBroadcast = QStringLiteral("Broadcast Deployment Version");
const QString kSaveEdit = QStringLiteral("Save Adjustments Node");
const QString kCancelEdit = QStringLiteral("Cancel Modifications Mode");
// Ends in a colon and a space because the text of the exception is appended to it; kSaveFailed is
// built the same way.
const QString kListFailed = QStringLiteral("Failed loading current tracking indexes: ");
const QString kCreated = QStringLiteral("New deployment branch added live.");
const QString kAdjusted = QStringLiteral("Configuration record adjusted cleanly.");
const QString kSaveRefused = QStringLiteral("Mutation processing validation error.");
const QString kSaveFailed = QStringLiteral("Network pipe drop execution block exception: ");

// The text form of the row's value under key; nullopt when absent or null.
std::optional<QString> presentText(const Json& row, std::string_view key)
{
    const Json* v = json::find(row, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

QWidget* statusChip(bool live)
{
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    auto* chip = new QLabel(live ? QStringLiteral("Live Channel") : QStringLiteral("Inactive Dormant"), box);
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px; padding: 3px 10px; font-weight: 600;")
                            .arg(live ? theme::teal.name() : theme::material::grey300.name(),
                                 live ? QStringLiteral("white") : theme::material::grey900.name()));
    row->addWidget(chip);
    // The stretch takes up the rest of the cell, so the chip keeps the width of its text and stays
    // at the left.
    row->addStretch(1);
    return box;
}

QLabel* sectionTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(theme::pixelFont(label->font(), 18, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().onSurface.name()));
    return label;
}

} // namespace

DesktopUpdateManagementPage::DesktopUpdateManagementPage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    // A failed load is told in a red snack bar; the page has no error overlay.
    setProperty("loadFailuresInSnackBars", true);
    buildPage();
    // Comes after buildPage because the coroutine runs at once up to its first wait and calls
    // applyState on the way, which uses the widgets. The returned task is dropped; the load
    // carries on without it.
    fetchHistoryRecordsLog();
}

DesktopUpdateManagementPage::~DesktopUpdateManagementPage() = default;

// ---------------------------------------------------------------------------------------
// The screen

void DesktopUpdateManagementPage::buildPage()
{
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    m_heading = body->addSection(sectionTitle(kNewHeading));

    auto* top = body->addSection(new QWidget());
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // The stretch factors 3 and 2 share the width left after the spacing: of 1020 pixels, 20 are
    // the gap, the form gets 600 and the action card 400, as long as no minimum width forces
    // another split.
    row->addWidget(buildFormCard(), 3);
    row->addWidget(buildActionColumn(), 2, Qt::AlignTop);

    body->addSection(sectionTitle(QStringLiteral("Registered Target Packages Index Log")));
    m_table = body->addSection(new RegistryTable());
    // The fractions add up to 1.00. drawTable supplies text for the first four columns only;
    // columns 4 and 5, counted from zero, receive widgets. A column added or moved here needs the
    // same change there.
    m_table->setColumns({{QStringLiteral("Platform"), 0.12},
                         {QStringLiteral("VCode"), 0.08},
                         {QStringLiteral("Label"), 0.14},
                         {QStringLiteral("Title Header"), 0.26},
                         {QStringLiteral("Status State"), 0.16},
                         {QStringLiteral("Execution Pipelines"), 0.24}});
    // The list arrives whole in one reply and every row of it is drawn, so there are no pages to
    // turn.
    m_table->setPagerShown(false);
    m_table->setHeadingsWhenEmpty(true);

    // Failures show as snack bars: no retry, no error text.
    FrameState state = adminQuietFrameState(kTitle, {});
    state.keyboardPassesUnderLoading = false; // a save clears the form
    m_frame->setState(state);

    // Both calls need the widgets made above: showPlatform fills the combo box of the form card,
    // and applyState touches the frame, the heading and both buttons of the action column.
    showPlatform(m_platform);
    applyState();
}

QWidget* DesktopUpdateManagementPage::buildFormCard()
{
    auto* card = new RegistryCard();
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    m_platformChoice = new QComboBox();
    // The activated signal is sent only when the user picks an entry. A signal for every index
    // change would also fire while showPlatform clears and refills the box, and would overwrite
    // m_platform with whichever entry is current at that moment.
    connect(m_platformChoice, &QComboBox::activated, this,
            [this](int index) { m_platform = m_platformChoice->itemData(index).toString(); });
    column->addWidget(labelledField(QStringLiteral("Platform Target"), m_platformChoice));

    auto* versions = new QHBoxLayout();
    versions->setSpacing(16);
    m_versionCode = new QLineEdit();
    // Only a hint to on-screen keyboards: letters can still be typed or pasted, so the check of
    // the number is left to the draft's problems() at submit.
    m_versionCode->setInputMethodHints(Qt::ImhDigitsOnly);
    m_versionName = new QLineEdit();
    versions->addWidget(labelledField(QStringLiteral("Version Code (Integer)"), m_versionCode), 1, Qt::AlignTop);
    versions->addWidget(labelledField(QStringLiteral("Version Label (e.g., v1.0.4)"), m_versionName), 1, Qt::AlignTop);
    column->addLayout(versions);

    m_titleField = new QLineEdit();
    column->addWidget(labelledField(QStringLiteral("Modal Alert Header"), m_titleField));

    const QString notesCaption = QStringLiteral("Release Deployment Log Summary Description");
    m_notes = new RichTextEditor({.editorHeight = 200, .accessibleName = notesCaption});
    column->addWidget(labelledField(notesCaption, m_notes));

    m_redirect = new QLineEdit();
    column->addWidget(labelledField(QStringLiteral("Binary Package Download Redirect CDN link"), m_redirect));

    m_force = new Switch();
    column->addWidget(switchRow(QStringLiteral("Enforce Structural Upgrade (Hard Lock Application)"), QString(), m_force));
    return card;
}

QWidget* DesktopUpdateManagementPage::buildActionColumn()
{
    auto* card = new RegistryCard();
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    m_submit = new QPushButton(icon(QStringLiteral("rocket"), Qt::white, 18), kBroadcast, card);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setMinimumHeight(44);
    // The lambda drops the task that submitUpdatePayload returns; the coroutine runs on and
    // reports its own outcome.
    connect(m_submit, &QPushButton::clicked, this, [this] { submitUpdatePayload(); });
    m_cancel = new QPushButton(kCancelEdit, card);
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumHeight(44);
    connect(m_cancel, &QPushButton::clicked, this, &DesktopUpdateManagementPage::clearFormFields);
    column->addWidget(m_submit);
    column->addWidget(m_cancel);
    return card;
}

// Makes platform the current one in both m_platform and the combo box, rebuilding the entries each
// time so that an odd value added for an earlier record does not linger. With "tablet" the box
// reads tablet, Desktop Application Build, Mobile Client Build, and index 0 is chosen; with
// "mobile" it has two entries and index 1 is chosen.
void DesktopUpdateManagementPage::showPlatform(const QString& platform)
{
    m_platform = platform;
    m_platformChoice->clear();
    m_platformChoice->addItem(QStringLiteral("Desktop Application Build"), QStringLiteral("desktop"));
    m_platformChoice->addItem(QStringLiteral("Mobile Client Build"), QStringLiteral("mobile"));
    // A platform of neither kind stays what it is: it shows as itself and is saved back.
    if (m_platformChoice->findData(platform) < 0)
        m_platformChoice->insertItem(0, platform, platform);
    m_platformChoice->setCurrentIndex(m_platformChoice->findData(platform));
}

// Redraws the whole table from m_rows. Each row adds exactly one entry to texts and one to
// releases, so the index i means the same record in m_rows, in releases and in the table.
void DesktopUpdateManagementPage::drawTable()
{
    QList<QStringList> texts;
    QList<SystemUpdateRelease> releases;
    for (const Json& row : m_rows) {
        const SystemUpdateRelease r = SystemUpdateRelease::fromJson(row);
        releases << r;
        texts << QStringList{r.platform.value_or(QString()).toUpper(), r.versionCode, r.versionName,
                             r.title.value_or(QStringLiteral("N/A"))};
    }
    // The rows are set before the cell widgets, which are placed by row number.
    m_table->setRows(texts);
    for (int i = 0; i < releases.size(); ++i) {
        const SystemUpdateRelease& r = releases[i];
        // A copy, which the lambdas below copy again: a button then keeps the record it was drawn
        // for, even though a reload replaces m_rows.
        const Json row = m_rows[i];
        m_table->setCellWidget(i, 4, statusChip(r.isActive));
        QList<RowAction> actions{RowAction::view(QStringLiteral("View Payload Context Log"),
                                                 [this, row] { displayContextPayloadModal(row); })};
        // Without a whole-number id a row can only be viewed: an edit would save a new
        // record, and publish and delete have no path to send.
        if (const std::optional<qint64> id = r.id) {
            actions << RowAction::edit(QStringLiteral("Hydrate Workspace Fields to Adjust"),
                                       [this, row] { hydrateFormFieldsForEdit(row); });
            // A release that is already active keeps its publish button, but disabled, and the
            // button's text says why. The id is captured by value because the optional ends with
            // this block.
            RowAction publish{QStringLiteral("cloud_upload"), theme::teal,
                              r.isActive ? QStringLiteral("Channel Already Active")
                                         : QStringLiteral("Broadcast live deployment tracking pipeline metrics"),
                              [this, id = *id] { publishReleaseNode(id); }};
            publish.enabled = !r.isActive;
            actions << publish;
            actions << RowAction::remove(QStringLiteral("Drop tracking history block records"),
                                         [this, id = *id] { deleteReleaseRecord(id); });
        }
        m_table->setCellWidget(i, 5, rowActions(actions));
    }
}

// Derives what the widgets show from m_busy and m_editingId and changes neither, so repeated calls
// do no harm. With m_editingId at 7 the heading reads "Modify Configuration Node [ID: 7]", the
// submit button offers to save the edit and the cancel button appears; with no id the texts of a
// new release return and cancel is hidden.
void DesktopUpdateManagementPage::applyState()
{
    m_frame->setLoading(m_busy);
    m_heading->setText(m_editingId ? QStringLiteral("Modify Configuration Node [ID: %1]").arg(*m_editingId) : kNewHeading);
    m_submit->setText(m_editingId ? kSaveEdit : kBroadcast);
    // Follows the text just set, so that assistive tools announce the same action the button
    // shows.
    m_submit->setAccessibleName(m_submit->text());
    m_submit->setEnabled(!m_busy);
    m_cancel->setVisible(m_editingId.has_value());
}

void DesktopUpdateManagementPage::showToast(const QString& message, bool error)
{
    // A page that is not visible shows no toast. The outcome of a request that ends at such a time
    // is not kept for later; a failure is still written to the log.
    if (!isVisible())
        return;
    // Earlier toasts go first, so only the newest message stands. When a save succeeds but the
    // reload after it fails, the failure therefore replaces the success text.
    clearToasts(this);
    // The namespace is spelled out because the member of the same name hides the free function
    // here.
    brackenloft::showToast(this, message,
                           ToastOptions::withColor(error ? theme::material::red800 : theme::material::teal700).medium());
}

// Takes a snapshot of the form without checking it. The version code stays the text that was
// typed, so problems() can judge exactly that. The editing id goes along and is what tells an edit
// from a new release.
SystemUpdateReleaseDraft DesktopUpdateManagementPage::draft() const
{
    SystemUpdateReleaseDraft d;
    d.editingId = m_editingId;
    d.platform = m_platform;
    d.versionCode = m_versionCode->text();
    d.versionName = m_versionName->text();
    d.title = m_titleField->text();
    d.message = m_notes->richText();
    d.redirectUrl = m_redirect->text();
    d.forceUpdate = m_force->isChecked();
    return d;
}

// ---------------------------------------------------------------------------------------
// Requests

QCoro::Task<void> DesktopUpdateManagementPage::fetchHistoryRecordsLog()
{
    // Sets the flag without testing it first, because runAction calls this with the flag already
    // set; a test as in runAction would skip every reload after a success.
    m_busy = true;
    applyState();
    QPointer<DesktopUpdateManagementPage> self(this);
    try {
        QCoro::Task<ApiReply> request = ReleaseRecordService::fetchReleases();
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        // An answer that is not a JSON object cannot be read at all; a refusal leaves the
        // table as it was and shows nothing.
        if (reply.status == 200 && !reply.body.is_object())
            throw BadReply(QStringLiteral("FormatException: the release list is not a JSON object"));
        // The rows are read before m_rows is assigned, so a "data" value that is not a list raises
        // BadReply and leaves the earlier rows and table in place.
        if (ReleaseRecordService::succeeded(reply)) {
            m_rows = ReleaseRecordService::rows(reply);
            drawTable();
        }
    } catch (const std::exception& e) {
        // Logged before the mounted check because logging uses no member; the exception may arrive
        // after the page has gone.
        log::exception(QStringLiteral("Loading the release records"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        showToast(kListFailed + QString::fromUtf8(e.what()), true);
    }
    m_busy = false;
    applyState();
}

QCoro::Task<void> DesktopUpdateManagementPage::submitUpdatePayload()
{
    // Tested here as well as in runAction, so that a submit during a request leaves the messages
    // at the fields untouched.
    if (m_busy)
        co_return;
    const SystemUpdateReleaseDraft d = draft();
    // Old messages are cleared before the new check; otherwise a field corrected since the last
    // attempt would keep its complaint.
    setFieldMessage(m_versionCode, QString());
    setFieldMessage(m_versionName, QString());
    setFieldMessage(m_redirect, QString());
    const QList<SystemUpdateReleaseDraft::Problem> problems = d.problems();
    if (!problems.isEmpty()) {
        // Every problem is shown at once, each at its own field. Anything that is not about the
        // version code or the version name lands at the redirect field, so a new kind of problem
        // needs its own branch here.
        for (const auto& p : problems) {
            QLineEdit* field = p.field == SystemUpdateReleaseDraft::Field::VersionCode   ? m_versionCode
                               : p.field == SystemUpdateReleaseDraft::Field::VersionName ? m_versionName
                                                                                         : m_redirect;
            setFieldMessage(field, p.message);
        }
        co_return;
    }
    Action save;
    // body() is dereferenced only here, after problems() came back empty. The closure holds its
    // own copy of the result, so changes to the form no longer affect what is sent.
    save.request = [body = *d.body()] { return ReleaseRecordService::save(body); };
    // Chosen from the snapshot: by the time the toast is wanted, the choice no longer depends on
    // m_editingId, which clearFormFields resets.
    save.done = d.editingId ? kAdjusted : kCreated;
    save.refused = kSaveRefused;
    save.failed = kSaveFailed;
    // Saving accepts HTTP 201 besides 200; publish and delete leave this false and need 200.
    save.createdToo = true;
    // Capturing the bare this pointer works because runAction calls onSuccess after its mounted
    // check, with no wait in between.
    save.onSuccess = [this] { clearFormFields(); };
    QCoro::Task<void> running = runAction(std::move(save));
    // Nothing after this wait uses the page, so no mounted check is needed here.
    co_await std::move(running);
}

// Not a coroutine itself: it passes on the task of runAction, whose by-value parameter keeps the
// Action, and with it the captured id, until the request has ended. The busy test is left to
// runAction too.
QCoro::Task<void> DesktopUpdateManagementPage::publishReleaseNode(qint64 id)
{
    Action publish;
    publish.request = [id] { return ReleaseRecordService::publish(id); };
    publish.done = QStringLiteral("Target deployment build node is now marked production live.");
    publish.refused = QStringLiteral("Toggle execution pipeline error.");
    publish.failed = QStringLiteral("Error executing state publish trigger: ");
    return runAction(std::move(publish));
}

QCoro::Task<void> DesktopUpdateManagementPage::deleteReleaseRecord(qint64 id)
{
    Action remove;
    remove.request = [id] { return ReleaseRecordService::remove(id); };
    remove.done = QStringLiteral("System build release removed from log matrix history cleanly.");
    remove.refused = QStringLiteral("Failed removal parsing routine.");
    remove.failed = QStringLiteral("Error dropping deployment matrix row entry: ");
    return runAction(std::move(remove));
}

// Runs one Action from the busy test to the final applyState. There are three outcomes: success
// shows done, calls onSuccess and reloads the list; a refusal shows the server's message or, if
// that is empty, the refused text; an exception shows the failed prefix with its text. Only
// success reloads, so the other two leave the form and the table as they are.
QCoro::Task<void> DesktopUpdateManagementPage::runAction(Action action)
{
    // A request that comes while another runs, the first list load included, is dropped silently
    // and not queued.
    if (m_busy)
        co_return;
    m_busy = true;
    applyState();
    QPointer<DesktopUpdateManagementPage> self(this);
    try {
        QCoro::Task<ApiReply> sending = action.request();
        const ApiReply reply = co_await std::move(sending);
        if (!Navigator::isMounted(self))
            co_return;
        if (ReleaseRecordService::succeeded(reply, action.createdToo)) {
            showToast(action.done);
            if (action.onSuccess)
                action.onSuccess();
            // The reload handles its own exceptions, so a list that fails to load is reported with
            // the list's message and not as a failure of the action that had already succeeded.
            QCoro::Task<void> reload = fetchHistoryRecordsLog();
            co_await std::move(reload);
            if (!Navigator::isMounted(self))
                co_return;
        } else {
            // Inside the try block on purpose of its result: a "message" that is not text raises
            // BadReply, which the handler below reports with the failed prefix.
            const QString message = ReleaseRecordService::refusalMessage(reply);
            showToast(message.isEmpty() ? action.refused : message, true);
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("A release record request"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        showToast(action.failed + QString::fromUtf8(e.what()), true);
    }
    // After a success the reload has already cleared the flag; this line is what clears it after a
    // refusal or an exception.
    m_busy = false;
    applyState();
}

// ---------------------------------------------------------------------------------------
// The form

void DesktopUpdateManagementPage::hydrateFormFieldsForEdit(const Json& row)
{
    const SystemUpdateRelease r = SystemUpdateRelease::fromJson(row);
    // From here on draft() carries this id, so the next submit saves to this record until
    // clearFormFields resets it. drawTable offers the edit button only for rows that have an id.
    // Whatever was typed before is replaced without a question.
    m_editingId = r.id;
    showPlatform(r.platformOrDefault());
    m_versionCode->setText(r.versionCode);
    m_versionName->setText(r.versionName);
    m_titleField->setText(r.title.value_or(QString()));
    m_redirect->setText(r.redirectUrl);
    m_force->setChecked(r.forceUpdate);
    // Notes that are not text (a list, a number) load nothing: the editor stays empty.
    m_notes->setRichText(r.message);
    // Messages left from an earlier submit spoke of the values just replaced. These are the fields
    // submitUpdatePayload can mark.
    for (QLineEdit* field : {m_versionCode, m_versionName, m_redirect})
        setFieldMessage(field, QString());
    applyState();
}

// Serves both the cancel button and a successful save. Resetting m_editingId is what ends edit
// mode, and applyState then restores the texts for a new release. The platform is left alone, so
// the next release starts with the one last chosen.
void DesktopUpdateManagementPage::clearFormFields()
{
    for (QLineEdit* field : {m_versionCode, m_versionName, m_titleField, m_redirect}) {
        field->clear();
        setFieldMessage(field, QString());
    }
    m_notes->clear();
    m_editingId.reset();
    m_force->setChecked(false);
    applyState();
}

// Reads the raw row, not a SystemUpdateRelease, so a field is shown in its text form as it came. A
// field that is absent or null leaves an empty place after its caption.
void DesktopUpdateManagementPage::displayContextPayloadModal(const Json& row)
{
    const QString platform = presentText(row, "platform").value_or(QString()).toUpper();
    auto* dialog = new ModalDialog(this, {.title = platform + QStringLiteral(" - Payload Properties Metric Summary"), .width = 500});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* notes = new QLabel(QStringLiteral("Release Log Message Summary:\n")
                             + richtext::parseDeltaToPlainText(presentText(row, "message").value_or(QString())));
    notes->setObjectName(QStringLiteral("ReleaseNotes"));
    // Without this, QLabel guesses the format and would render text that looks like HTML; here
    // tags in the notes appear as written. The link label is set the same way.
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* link = new QLabel(QStringLiteral("Package Target Destination Endpoint CDN Link:\n")
                            + presentText(row, "redirect_url").value_or(QString()));
    link->setObjectName(QStringLiteral("ReleaseLink"));
    link->setTextFormat(Qt::PlainText);
    link->setWordWrap(true);
    link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    link->setFont(theme::pixelFont(link->font(), 12, QFont::Normal));
    link->setStyleSheet(QStringLiteral("color: %1;").arg(theme::material::grey600.name()));
    column->addWidget(notes);
    column->addWidget(link);
    auto* scroll = new QScrollArea();
    // The content follows the width of the scroll area, which lets the word-wrapped labels break
    // their lines; longer notes then grow downwards and scroll once the area reaches 420 pixels.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(420);
    scroll->setWidget(content);
    dialog->setContent(scroll);
    dialog->addButton(QStringLiteral("Dismiss Log Properties"), ModalDialog::Accepted);
    dialog->open();
}

} // namespace brackenloft
