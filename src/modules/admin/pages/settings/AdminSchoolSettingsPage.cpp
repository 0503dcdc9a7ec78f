/*
 * Builds the school settings page and runs its requests: reading the record, saving the form and
 * uploading a logo. Tab builders register their controls under settings keys, and the read, save
 * and error paths then walk the key lists and look the controls up, so a new setting needs both a
 * key and a control. A read stores the record, fills the fields and redraws the header; a save
 * collects the fields again and sends them with the record's id. Save and upload share one busy
 * flag, and each starts a new read once it succeeds. Widgets must exist before the first read
 * starts.
 */
#include "modules/admin/pages/settings/AdminSchoolSettingsPage.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/sessions/AdminSessionScreen.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/platform/FilePicker.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/widgets/DragScroll.h"
#include "ui/widgets/NetworkImage.h"
#include "ui/widgets/Switch.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

namespace k = settingskeys;

const QString kReadRefused = QStringLiteral("Unable to deserialize school metrics from configuration context.");
const QString kReadFailed = QStringLiteral("Network timeout syncing configuration records.");
const QString kSaved = QStringLiteral("School configuration registers committed cleanly.");
const QString kSaveRefused = QStringLiteral("Gateway connection write rejection error.");
const QString kSaveFailed = QStringLiteral("Error processing structural data-payload stream vectors.");
const QString kTooLarge = QStringLiteral("Selected identity file exceeds storage architecture limits (Max 2MB).");
const QString kUploaded = QStringLiteral("Cloudinary identity brand logo written completely.");
const QString kUploadRefused = QStringLiteral("File engine pipeline rejection.");
const QString kUploadFailed = QStringLiteral("Runtime crash parsing upload data arrays.");
const QString kNone = QStringLiteral("N/A");
// Height of a tab's content alone; buildPage() adds the height of the tab bar on top.
constexpr int kTabViewHeight = 520;

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(theme::pixelFont(label->font(), 16, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().onSurface.name()));
    return label;
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().onSurfaceVariant.name()));
    return label;
}

// A tab's column, under its heading and caption when it has them.
QVBoxLayout* tabColumn(QWidget* page, const QString& headingText = QString(), const QString& captionText = QString())
{
    // Passing the page to the constructor installs the layout on it, so callers only add to the
    // column and never set it themselves.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 20, 12, 12);
    column->setSpacing(10);
    // The heading decides for both labels: a caption given with an empty heading is not shown.
    if (!headingText.isEmpty()) {
        column->addWidget(heading(headingText));
        column->addWidget(caption(captionText));
        column->addSpacing(8);
    }
    return column;
}

// Cells two to a row, filled row by row.
QGridLayout* twoColumnGrid(const QList<QWidget*>& cells, int rowSpacing)
{
    // The grid starts without a parent; it and its cells get an owner when the caller adds it to
    // the tab's column.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(rowSpacing);
    // Integer division gives the row and the remainder the column: cell 4 goes to row 2, column 0.
    // An odd count leaves the last cell alone on the left, as with the nine cells of the identity
    // tab, which fill five rows.
    for (int i = 0; i < cells.size(); ++i)
        grid->addWidget(cells[i], i / 2, i % 2, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

// A tab's page: its column in a vertical scroll area (touch drags scroll it too).
// A tab's fields in a vertical scroll; the first tab also follows a drag of the mouse.
enum class Drag { TouchOnly, TouchAndMouse };

QWidget* scrollingTab(QWidget* content, Drag drag)
{
    auto* scroll = new QScrollArea();
    // The content is resized with the viewport. With the horizontal bar switched off below,
    // content of a fixed width could be cut off with no bar to reach the rest.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The name ties the style rule to this one widget. A rule without a selector would pass on to
    // the child widgets and make the input fields transparent too.
    content->setObjectName(QStringLiteral("SettingsTab"));
    content->setStyleSheet(QStringLiteral("#SettingsTab { background: transparent; }"));
    // The scroll area takes ownership of the content here, so the caller handles only the returned
    // widget.
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    if (drag == Drag::TouchAndMouse)
        dragscroll::enable(scroll);
    else
        QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    return scroll;
}

} // namespace

AdminSchoolSettingsPage::AdminSchoolSettingsPage(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    // The order matters: load() runs up to its first wait before the call returns, and on that
    // stretch applyState() already uses the frame and the buttons made by buildPage().
    buildPage();
    fetchSchoolSettingsMatrix();
}

AdminSchoolSettingsPage::~AdminSchoolSettingsPage() = default;

QStringList AdminSchoolSettingsPage::generateSessionOptions()
{
    // The years are fixed numbers and do not follow today's date, so the choices stay the same
    // until this loop is changed.
    QStringList sessions;
    for (int i = 0; i < 16; ++i)
        sessions << QStringLiteral("%1-%2").arg(2022 + i).arg(2023 + i);
    return sessions;
}

// The numbers are positions in the tab widget and must follow the order of the addTab() calls in
// buildPage(). commitSettingsPayload() uses them to open the tab of the first faulty field. For
// example, the WhatsApp link is on tab 2, while the WhatsApp number is on tab 3.
int AdminSchoolSettingsPage::tabOf(std::string_view key)
{
    if (SchoolSettingsForm::isWeight(key) || key == k::isExam || key == k::isAssignment || key == k::isProject
        || key == k::isMidterm)
        return 1;
    if (key == k::telegramLink || key == k::whatsappLink || key == k::parentWhatsappLink)
        return 2;
    if (key == k::whatsappNumber || key == k::customWhatsappMessage)
        return 3;
    // Whatever is not named above counts as an identity field, so a new key on another tab needs
    // its own case here, or a problem with it would open the first tab.
    return 0;
}

// The combo boxes and the message template have members of their own because the hash holds line
// edits only. They are tested first, as a lookup in the hash would not find them.
QWidget* AdminSchoolSettingsPage::field(std::string_view key) const
{
    if (key == k::runningSession)
        return m_session;
    if (key == k::runningTerm)
        return m_term;
    if (key == k::customWhatsappMessage)
        return m_template;
    // A string_view need not end in a zero byte, so its length is passed along. A key that was
    // never registered gives a null pointer.
    return m_edits.value(QString::fromLatin1(key.data(), qsizetype(key.size())));
}

// Gives null for an unregistered key. currentForm() and fill() use the result without a test, so
// each key in switchKeys() needs a switch made in buildAcademicWeightFormTab().
Switch* AdminSchoolSettingsPage::switchFor(std::string_view key) const
{
    return m_switches.value(QString::fromLatin1(key.data(), qsizetype(key.size())));
}

// ---------------------------------------------------------------------------------------
// The screen

void AdminSchoolSettingsPage::buildPage()
{
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    body->addSection(buildWorkspaceHeader());

    auto* card = body->addSection(new RegistryCard());
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 12, 20, 16);
    m_tabs = new QTabWidget(card);
    m_tabs->setDocumentMode(true);
    // The order of these four calls sets the indexes 0 to 3 that tabOf() returns; moving a tab
    // means changing both places.
    m_tabs->addTab(scrollingTab(buildGeneralIdentityFormTab(), Drag::TouchAndMouse),
                   QStringLiteral("General Identity & Registry"));
    m_tabs->addTab(scrollingTab(buildAcademicWeightFormTab(), Drag::TouchOnly), QStringLiteral("Academic Weights & Switches"));
    m_tabs->addTab(scrollingTab(buildSocialFrameworkFormTab(), Drag::TouchOnly), QStringLiteral("Social Linkups Channels"));
    m_tabs->addTab(scrollingTab(buildWhatsAppMessagingFormTab(), Drag::TouchOnly), QStringLiteral("WhatsApp Engine Framework"));
    m_tabs->tabBar()->setExpanding(false);
    // The fixed height keeps the card the same size whichever tab is open. A tab with more content
    // than 520 pixels scrolls inside its own area.
    m_tabs->setFixedHeight(kTabViewHeight + m_tabs->tabBar()->sizeHint().height());
    cardColumn->addWidget(m_tabs);

    body->addSection(buildFormActionToolbar());

    // The frame gets the same read that the reset button starts, so a read begun from either place
    // takes the same path and the same serial check.
    FrameState state = adminQuietFrameState(kTitle, [this] { fetchSchoolSettingsMatrix(); });
    // m_loading is true from construction, so the page already opens in its loading state before
    // the first request is sent.
    state.isLoading = m_loading;
    state.keyboardPassesUnderLoading = false; // the read fills the fields
    m_frame->setState(state);

    // Drawn once before any reply, so that the header shows its placeholder texts while the first
    // read runs.
    drawHeader();
    applyState();
}

QWidget* AdminSchoolSettingsPage::buildWorkspaceHeader()
{
    auto* band = new RegistryCard();
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(20);

    m_logo = new NetworkImage(band);
    m_logo->setFixedSize(72, 72);
    m_logo->setCircular(true);
    m_logo->setBackgroundColor(theme::scheme().surfaceContainerHigh);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(6);
    m_name = new QLabel(band);
    // The name comes from the stored record. Without this, QLabel would guess the format and could
    // render text that looks like markup instead of showing it as typed.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setFont(theme::pixelFont(m_name->font(), 22, QFont::Bold));
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().onSurface.name()));
    m_sequence = new QLabel(band);
    m_sequence->setTextFormat(Qt::PlainText);
    m_sequence->setWordWrap(true);
    m_sequence->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().onSurfaceVariant.name()));
    texts->addWidget(m_name);
    texts->addWidget(m_sequence);
    row->addLayout(texts, 1);

    m_upload = new QPushButton(icon(QStringLiteral("upload"), Qt::white, 18), QStringLiteral("Upload Brand Icon Logo"), band);
    m_upload->setAccessibleName(QStringLiteral("Upload Brand Icon Logo"));
    m_upload->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped on purpose of the signal's void handler; the coroutine still
    // runs on to its end.
    connect(m_upload, &QPushButton::clicked, this, [this] { uploadLogoBlob(); });
    row->addWidget(m_upload, 0, Qt::AlignVCenter);
    return band;
}

// Registers the edit under its key before wrapping it with a label; that entry is how field(),
// currentForm() and fill() reach it. Using a key twice would replace the first entry, and the
// first control would then be neither read nor filled.
QWidget* AdminSchoolSettingsPage::textField(const char* key, const QString& label)
{
    auto* edit = new QLineEdit();
    m_edits.insert(QString::fromLatin1(key), edit);
    return labelledField(label, edit);
}

QWidget* AdminSchoolSettingsPage::buildGeneralIdentityFormTab()
{
    auto* page = new QWidget();
    // Session and term are limited to fixed choices, so they are combo boxes held in members
    // rather than line edits made by textField(). field() returns them by key all the same.
    m_session = new QComboBox();
    m_session->addItems(generateSessionOptions());
    m_term = new QComboBox();
    m_term->addItems(AdminSessionScreen::termOptions());
    QVBoxLayout* column = tabColumn(page);
    column->addLayout(twoColumnGrid(
        {
            textField(k::schoolName, QStringLiteral("Official Corporate Institution Designation Name")),
            textField(k::schoolPhone, QStringLiteral("Support Workspace Helpdesk Hotline Number")),
            textField(k::tagline, QStringLiteral("Motto Identity Tagline Note Phrase")),
            textField(k::termResumptionDate, QStringLiteral("Target Term Resumption Interval Date (YYYY-MM-DD)")),
            labelledField(QStringLiteral("Active Working Educational Academic Session"), m_session),
            labelledField(QStringLiteral("Active Running Operational Academic Term"), m_term),
            textField(k::latitude, QStringLiteral("GIS Mapping Location Coordinates: Latitude Decimals")),
            textField(k::longitude, QStringLiteral("GIS Mapping Location Coordinates: Longitude Decimals")),
            textField(k::schoolAddress, QStringLiteral("Landmark Physical Registry Address Location")),
        },
        18));
    // The stretch takes up the spare height, which keeps the fields together at the top.
    column->addStretch(1);
    return page;
}

QWidget* AdminSchoolSettingsPage::buildAcademicWeightFormTab()
{
    auto* page = new QWidget();
    QVBoxLayout* column = tabColumn(
        page, QStringLiteral("Continuous Assessment Weight Parameters Configuration Matrix"),
        QStringLiteral("Define point structures. Combined variable scalar allocations should equate to 100 points total."));
    auto* weights = new QHBoxLayout();
    weights->setSpacing(16);
    // The same stretch factor on all four fields shares the spare width of the row evenly between
    // them.
    weights->addWidget(textField(k::continuousAssessment, QStringLiteral("Continuous Assessment Scalar")), 1, Qt::AlignTop);
    weights->addWidget(textField(k::exam, QStringLiteral("Examination Metric Weight")), 1, Qt::AlignTop);
    weights->addWidget(textField(k::assignment, QStringLiteral("Home Assignments Weight")), 1, Qt::AlignTop);
    weights->addWidget(textField(k::project, QStringLiteral("Pedagogical Terminal Project Weight")), 1, Qt::AlignTop);
    column->addLayout(weights);

    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().outlineVariant.name()));
    column->addSpacing(12);
    column->addWidget(divider);
    column->addSpacing(12);
    column->addWidget(heading(QStringLiteral("Ecosystem Functional Evaluation Component Switches")));
    column->addWidget(caption(QStringLiteral("Toggle evaluation systems visibility profiles inside teacher ledger "
                                             "workspaces across the active section.")));
    // The key decides which setting a switch reads and writes; title and subtitle are display
    // text. Match entries by key when changing them, since the wording does not always follow it:
    // isExam stands behind a title about continuous assessment.
    const QList<std::tuple<const char*, QString, QString>> switches{
        {k::isExam, QStringLiteral("Deploy Continuous Assessment Modules"), QStringLiteral("Exposes core midterm marks logs layers")},
        {k::isAssignment, QStringLiteral("Activate Homework Assignments Tracking"), QStringLiteral("Enables independent assignments sheets registers")},
        {k::isProject, QStringLiteral("Project Evaluation Parameters"), QStringLiteral("Maps practical research assignment scores vectors")},
        {k::isMidterm, QStringLiteral("Enforce Standalone Midterm Exam Sheets"), QStringLiteral("Isolates secondary milestone grading sequences")},
    };
    QList<QWidget*> rows;
    for (const auto& [key, title, subtitle] : switches) {
        auto* toggle = new Switch();
        // Stored by key so that switchFor() finds it; a row without this entry would be visible
        // but have no part in reading or filling the form.
        m_switches.insert(QString::fromLatin1(key), toggle);
        rows << switchRow(title, subtitle, toggle);
    }
    column->addSpacing(8);
    column->addLayout(twoColumnGrid(rows, 12));
    column->addStretch(1);
    return page;
}

QWidget* AdminSchoolSettingsPage::buildSocialFrameworkFormTab()
{
    auto* page = new QWidget();
    QVBoxLayout* column = tabColumn(page, QStringLiteral("External Engagement Integrations Hub Links"),
                                    QStringLiteral("Configure automated link redirection profiles served directly within "
                                                   "target parent communication workspaces."));
    column->addLayout(twoColumnGrid(
        {
            textField(k::telegramLink, QStringLiteral("Official Telegram channel / Community Resource URL")),
            textField(k::whatsappLink, QStringLiteral("Ecosystem Help Desk Deep Link Pathway URL")),
            textField(k::parentWhatsappLink, QStringLiteral("Parent-Teacher association Forum Grid Deep Link URL")),
        },
        18));
    column->addStretch(1);
    return page;
}

QWidget* AdminSchoolSettingsPage::buildWhatsAppMessagingFormTab()
{
    auto* page = new QWidget();
    QVBoxLayout* column = tabColumn(page, QStringLiteral("Programmatic WhatsApp Notification Engine Setup Constants"),
                                    QStringLiteral("Define automated messaging targets and payload notification message "
                                                   "structures utilized by background background notification jobs."));
    column->addWidget(textField(k::whatsappNumber, QStringLiteral("Default Automated Gateway WhatsApp Communication Number")));
    // The one text setting with several lines, hence a plain text edit. It stays out of m_edits
    // and is reached through field() by its key.
    m_template = new QPlainTextEdit();
    // Tab moves on to the next control instead of putting a tab character into the message.
    m_template->setTabChangesFocus(true);
    const int line = m_template->fontMetrics().lineSpacing();
    // Room for four lines of text, the document's margin above and below, and 18 pixels more. With
    // a line spacing of 17 and a margin of 4 that is 68 + 8 + 18 = 94 pixels.
    m_template->setFixedHeight(4 * line + 2 * int(m_template->document()->documentMargin()) + 18);
    column->addSpacing(8);
    column->addWidget(labelledField(QStringLiteral("Fallback Custom Default Outbound Automated Text Template Payload"), m_template));
    column->addStretch(1);
    return page;
}

QWidget* AdminSchoolSettingsPage::buildFormActionToolbar()
{
    auto* bar = new QWidget();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    m_reset = new QPushButton(QStringLiteral("Reset Workspace Properties"), bar);
    m_reset->setProperty("variant", QStringLiteral("outlined"));
    m_reset->setAccessibleName(m_reset->text());
    m_reset->setCursor(Qt::PointingHandCursor);
    // Resetting keeps no copy of earlier values: it reads the record again, and fill() replaces
    // unsaved edits once the reply is good. If that read fails, the fields stay as they are.
    connect(m_reset, &QPushButton::clicked, this, &AdminSchoolSettingsPage::fetchSchoolSettingsMatrix);
    m_save = new QPushButton(icon(QStringLiteral("save"), Qt::white, 18), QStringLiteral("Commit Configurations Database registers"), bar);
    m_save->setAccessibleName(m_save->text());
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] { commitSettingsPayload(); });
    row->addWidget(m_reset);
    row->addWidget(m_save);
    return bar;
}

// ---------------------------------------------------------------------------------------
// State

SchoolSettingsForm AdminSchoolSettingsPage::currentForm() const
{
    SchoolSettingsForm form;
    for (const char* key : SchoolSettingsForm::textKeys()) {
        QWidget* w = field(key);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            form.setText(key, edit->text());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            form.setText(key, combo->currentText());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            form.setText(key, plain->toPlainText());
    }
    for (const char* key : SchoolSettingsForm::switchKeys())
        form.setOn(key, switchFor(key)->isChecked());
    return form;
}

// Overwrites the whole form, including edits that were not saved, and removes old field messages,
// since those spoke about values that are now gone.
void AdminSchoolSettingsPage::fill(const SchoolSettingsForm& form)
{
    for (const char* key : SchoolSettingsForm::textKeys()) {
        QWidget* w = field(key);
        setFieldMessage(w, QString());
        // Only the two free-text kinds are set here. The combo boxes match neither cast and get
        // their values below, together with the list of options they choose from.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(form.text(key));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->setPlainText(form.text(key));
    }
    showChoice(m_session, generateSessionOptions(), form.text(k::runningSession));
    showChoice(m_term, AdminSessionScreen::termOptions(), form.text(k::runningTerm));
    for (const char* key : SchoolSettingsForm::switchKeys())
        switchFor(key)->setChecked(form.isOn(key));
}

void AdminSchoolSettingsPage::drawHeader()
{
    // The placeholder stands in only for a value that the record lacks; a name stored as an empty
    // text is shown empty.
    m_name->setText(m_record.text(k::schoolName).value_or(QStringLiteral("Institution Node Profile")));
    m_sequence->setText(QStringLiteral("Operational Matrix Sequence: %1 Timeline \u2014 %2")
                            .arg(m_record.text(k::runningSession).value_or(kNone),
                                 m_record.text(k::runningTerm).value_or(kNone)));
    // The logo has its own member beside the record because an upload shows its new address before
    // the next read has arrived. An absent and an empty address count alike and select the school
    // icon; with an address, the fallback is the broken image icon.
    const QString url = m_logoUrl.value_or(QString());
    m_logo->setFallbackIcon(url.isEmpty() ? QStringLiteral("school") : QStringLiteral("broken image"));
    m_logo->setUrl(url);
}

void AdminSchoolSettingsPage::applyState()
{
    // Frame and buttons are set from the members alone, so the call can be repeated freely. It has
    // to follow a change of m_loading, m_error, m_busy or m_hasRecord, or the screen keeps showing
    // the old state.
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
    setButtonBusyWithText(m_upload, m_busy, QStringLiteral("Uploading..."));
    setButtonBusyWithText(m_save, m_busy);
    // While a save or an upload runs, the user cannot start a read from this button that would
    // refill the fields in the middle of it.
    m_reset->setEnabled(!m_busy);
    // No write before a good read: the form would hold defaults, not the record.
    if (!m_busy)
        m_save->setEnabled(m_hasRecord);
}

void AdminSchoolSettingsPage::showToast(const QString& message, bool error)
{
    // The qualified name is needed: inside the class, a plain showToast would find this member
    // function and not the free one.
    brackenloft::showToast(this, message,
                           ToastOptions::withColor(error ? theme::material::red800 : theme::material::indigo700).queued());
}

// ---------------------------------------------------------------------------------------
// Requests

void AdminSchoolSettingsPage::fetchSchoolSettingsMatrix()
{
    // A plain function around the coroutine, so that button signals and the frame's callback can
    // start a read without dealing with a task.
    load();
}

QCoro::Task<void> AdminSchoolSettingsPage::load()
{
    // Numbers this read. If reads 4 and 5 overlap, the reply to 4 finds m_readSerial at 5 and is
    // dropped, even if it arrives last.
    const quint64 serial = ++m_readSerial;
    m_loading = true;
    m_error.clear();
    applyState();
    // Becomes null if the page is destroyed during the wait. After the co_await no member may be
    // touched until this pointer has been checked.
    QPointer<AdminSchoolSettingsPage> self(this);
    std::optional<SchoolSettingsRead> read;
    QString failure;
    try {
        QCoro::Task<SchoolSettingsRead> request = SchoolSettingsService::fetch(HeaderStyle::AuthOnly);
        read = co_await std::move(request);
    } catch (const std::exception& e) {
        // Only noted here; it is logged and shown after the checks below, so a closed page or an
        // outdated read reports nothing.
        failure = QString::fromUtf8(e.what());
    }
    // The mount test must stand first, because the serial is itself a member. An outdated read
    // also leaves m_loading alone, since the newer read is still running and will clear it.
    if (!Navigator::isMounted(self) || serial != m_readSerial)
        co_return;
    if (read && read->ok()) {
        m_record = *read->settings;
        // Never set back to false: when a later read fails, the last good record remains and can
        // still be saved.
        m_hasRecord = true;
        // Replaces an address that an upload put there, so the stored record has the last word.
        m_logoUrl = m_record.text(k::schoolLogo);
        fill(SchoolSettingsForm::filledFrom(m_record));
        drawHeader();
    } else if (read && read->status != 200) {
        log::line(QStringLiteral("Reading the school settings was answered with HTTP %1").arg(read->status));
        m_error = kReadRefused;
    } else {
        log::exception(QStringLiteral("Reading the school settings"),
                       failure.isEmpty() ? QStringLiteral("the reply is not a JSON object") : failure);
        m_error = kReadFailed;
    }
    // Reached after success and failure alike. A failed read changes neither the fields nor the
    // header, only the error text.
    m_loading = false;
    applyState();
}

QCoro::Task<void> AdminSchoolSettingsPage::commitSettingsPayload()
{
    // The buttons are disabled in these states too, but the rule is kept here as well, so that it
    // does not depend on how the buttons were last drawn.
    if (m_busy || !m_hasRecord)
        co_return;
    // The values are taken once, before any wait; what is typed while the request runs is not part
    // of this save.
    const SchoolSettingsForm form = currentForm();
    const QList<SchoolSettingsForm::Problem> problems = form.problems();
    // All messages are cleared first, so a field corrected since the last attempt loses its
    // message even when another field still has a problem.
    for (const char* key : SchoolSettingsForm::textKeys())
        setFieldMessage(field(key), QString());
    if (!problems.isEmpty()) {
        for (const SchoolSettingsForm::Problem& p : problems)
            setFieldMessage(field(p.key), p.message);
        // The tab is opened before the focus is set, because a field on a hidden tab could not
        // show it. With several problems, each gets its message, but only the first one decides
        // the tab and the focus.
        m_tabs->setCurrentIndex(tabOf(problems.first().key));
        field(problems.first().key)->setFocus();
        co_return;
    }
    // The result is dereferenced without a test, on the strength of the empty problem list, so
    // this must stay below the early return. The id comes from the last good read, which the guard
    // on m_hasRecord ensures.
    Json body = *form.body(m_record.idValue());
    // Set before the wait: the event loop handles clicks while the request runs, and a second save
    // or an upload is turned away by this flag.
    m_busy = true;
    applyState();
    QPointer<AdminSchoolSettingsPage> self(this);
    try {
        QCoro::Task<HttpResponse> request = SchoolSettingsService::update(std::move(body));
        const HttpResponse response = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (response.status == 200) {
            showToast(kSaved);
            // The read starts while m_busy is still true and goes on by itself after this
            // coroutine has finished; the buttons are released below without waiting for its
            // reply.
            fetchSchoolSettingsMatrix();
        } else {
            log::errorResponse(QStringLiteral("/api/updateSettings"), response.status, response.body);
            showToast(kSaveRefused, true);
        }
    } catch (const std::exception& e) {
        // Logging uses nothing of the page, so it comes before the mount test and the failure is
        // recorded even if the page has closed.
        log::exception(QStringLiteral("Saving the school settings"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        showToast(kSaveFailed, true);
    }
    m_busy = false;
    applyState();
}

QCoro::Task<void> AdminSchoolSettingsPage::uploadLogoBlob()
{
    if (m_busy)
        co_return;
    QPointer<AdminSchoolSettingsPage> self(this);
    const QString path = pickFileToOpen(
        this, {.caption = QStringLiteral("Upload Brand Icon Logo"), .filter = QStringLiteral("Images (*.png *.jpg *.jpeg)")});
    // The state is checked again after the picker: the page may have gone or another write may
    // have begun in the meantime. An empty path ends the upload without a message.
    if (!Navigator::isMounted(self) || path.isEmpty() || m_busy)
        co_return;
    // The file is read and judged before m_busy is set, so the early returns below have no state
    // to restore.
    LogoFile file = SchoolSettingsService::readLogoFile(path);
    switch (file.status) {
    case LogoFile::Status::Ready:
        break;
    case LogoFile::Status::NotAnImage:
        showToast(kNotAnImage, true);
        co_return;
    case LogoFile::Status::TooLarge:
        showToast(kTooLarge, true);
        co_return;
    case LogoFile::Status::Unreadable:
        log::line(QStringLiteral("The logo file could not be read"));
        showToast(kUploadFailed, true);
        co_return;
    }
    m_busy = true;
    applyState();
    try {
        QCoro::Task<HttpResponse> request = SchoolSettingsService::uploadLogo(std::move(file));
        const HttpResponse response = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        const LogoUploadReply reply = LogoUploadReply::read(response);
        switch (reply.outcome) {
        case LogoUploadReply::Outcome::Uploaded:
            showToast(kUploaded);
            // The new logo is shown straight from the reply, without waiting for the read that
            // follows.
            m_logoUrl = reply.logoUrl;
            drawHeader();
            fetchSchoolSettingsMatrix();
            break;
        case LogoUploadReply::Outcome::Refused:
            log::errorResponse(QStringLiteral("/api/updateSchoolLogo"), response.status, response.body);
            // The server's own words are preferred; the fixed text is used only when it sent none.
            showToast(reply.message.isEmpty() ? kUploadRefused : reply.message, true);
            break;
        case LogoUploadReply::Outcome::Unreadable:
            log::errorResponse(QStringLiteral("/api/updateSchoolLogo"), response.status, response.body);
            showToast(kUploadFailed, true);
            break;
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Uploading the school logo"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return;
        showToast(kUploadFailed, true);
    }
    m_busy = false;
    applyState();
}

} // namespace brackenloft
