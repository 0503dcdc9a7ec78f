/*
 * Shows the school's running session, term and resumption date and lets the administrator change
 * them. The member fields are the page's single state: load fills them from the settings record,
 * the two lists and the date picker overwrite them, and applyState copies them to the widgets.
 * Edits stay local until updateSession sends all three with the record's id and then reads the
 * record again. Requests and the picker are coroutines that can outlive the screen, so after each
 * wait they check that it is still mounted before touching a member.
 */
#include "modules/admin/pages/sessions/AdminSessionScreen.h"

#include "core/lookups/SessionLists.h"

#include "core/Log.h"
#include "core/records/SchoolSettings.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/dialogs/FormField.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kDash = QStringLiteral("-");
const QString kDatePattern = QStringLiteral("yyyy-MM-dd");

} // namespace

AdminSessionScreen::AdminSessionScreen(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Academic Session"));
    // The page has to exist before the first read starts, because load redraws the widgets through
    // applyState before it waits for the reply.
    buildPage();
    fetchSettings();
}

AdminSessionScreen::~AdminSessionScreen() = default;

QStringList AdminSessionScreen::generateSessions(int currentYear)
{
    return sessions::generateSessions(currentYear);
}

QStringList AdminSessionScreen::generateSessions()
{
    return sessions::generateSessions();
}

QStringList AdminSessionScreen::termOptions()
{
    return sessions::termOptions();
}

void AdminSessionScreen::buildPage()
{
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);

    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("calendar_today"), QStringLiteral("Academic Session Management")));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, &AdminSessionScreen::fetchSettings);

    auto* stats = body->addSection(new StatCardRow());
    m_sessionCard = stats->addCard(QStringLiteral("Current Session"), QStringLiteral("calendar_today"), theme::material::indigo);
    m_termCard = stats->addCard(QStringLiteral("Current Term"), QStringLiteral("school"), theme::material::green);
    m_dateCard = stats->addCard(QStringLiteral("Resumption Date"), QStringLiteral("event"), theme::material::orange);

    auto* form = body->addSection(new RegistryCard());
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(18);
    auto* title = new QLabel(QStringLiteral("Academic Configuration"), form);
    QFont tf = title->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title->setFont(tf);
    column->addWidget(title);

    m_sessionChoice = new QComboBox();
    // activated fires for a choice made by the user and not for changes made in code. That matters
    // because applyState empties and refills this list: a signal that reacted to those changes
    // would call back into it.
    connect(m_sessionChoice, &QComboBox::activated, this, [this](int index) {
        // The text is copied before applyState clears the list it comes from.
        m_session = m_sessionChoice->itemText(index);
        applyState();
    });
    column->addWidget(labelledField(QStringLiteral("Running Session"), m_sessionChoice));

    m_termChoice = new QComboBox();
    // The terms are filled in once; applyState later moves just the selection, whereas the session
    // list is rebuilt there.
    m_termChoice->addItems(termOptions());
    connect(m_termChoice, &QComboBox::activated, this, [this](int index) {
        m_term = m_termChoice->itemText(index);
        applyState();
    });
    column->addWidget(labelledField(QStringLiteral("Running Term"), m_termChoice));

    // A push button drawn as an input field: a click opens the date picker.
    m_dateField = new QPushButton();
    m_dateField->setObjectName(QStringLiteral("DateField"));
    m_dateField->setIcon(icon(QStringLiteral("calendar_today"), theme::material::grey700, 18));
    m_dateField->setProperty("variant", "field");
    m_dateField->setCursor(Qt::PointingHandCursor);
    connect(m_dateField, &QPushButton::clicked, this, [this] { pickResumptionDate(); });
    column->addWidget(labelledField(QStringLiteral("Term Resumption Date"), m_dateField));

    m_save = new QPushButton(icon(QStringLiteral("save"), Qt::white, 18), QStringLiteral("Save Changes"));
    m_save->setAccessibleName(QStringLiteral("Save Changes"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] { updateSession(); });
    auto* actions = new QHBoxLayout();
    actions->addWidget(m_save);
    actions->addStretch(1);
    column->addLayout(actions);

    FrameState state = adminPageFrameState(QStringLiteral("Academic Session"), [this] { fetchSettings(); });
    // This page's header drop-downs list nothing.
    state.messageItems.clear();
    state.notificationItems.clear();
    // m_loading starts out true, so the page opens under its loading cover and does not show empty
    // fields as if they were the school's values.
    state.isLoading = m_loading;
    m_frame->setState(state);

    // Comes last because applyState writes to every widget created above, without null checks.
    applyState();
}

void AdminSessionScreen::fetchSettings()
{
    // The returned task is dropped on purpose: a QCoro task starts running at once and carries on
    // without its handle. load turns exceptions from the request into error text itself, so none
    // is lost here.
    load(false);
}

QCoro::Task<void> AdminSessionScreen::load(bool silent)
{
    // Each read takes the next number. If a refresh (2) starts while the first read (1) is
    // waiting, reply 1 finds m_readSerial at 2 and is dropped, whichever reply arrives first.
    const quint64 serial = ++m_readSerial;
    // A silent read is the one after a save: it leaves the cover down and any shown error alone,
    // and its own failure goes to the log.
    if (!silent) {
        m_loading = true;
        m_error.clear();
        applyState();
    }
    QPointer<AdminSessionScreen> self(this);
    std::optional<SchoolSettings> settings;
    QString error;
    try {
        QCoro::Task<SchoolSettingsRead> request = SchoolSettingsService::fetch();
        const SchoolSettingsRead read = co_await std::move(request);
        // The order of the tests matters: the settings are looked into only once the status is 200
        // and the reply has proved usable. Each failure ends up as text in error, with settings
        // left empty, so one branch below handles them all.
        if (read.status != 200)
            error = QStringLiteral("Unable to load settings");
        else if (!read.ok())
            error = QStringLiteral("FormatException: the settings reply is not a JSON object");
        else if (const QString problem = read.settings->sessionKeysProblem(); !problem.isEmpty())
            error = problem;
        else
            settings = read.settings;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // The mounted check stands first because comparing the serial already reads a member, which
    // must not happen once the screen is gone.
    if (!Navigator::isMounted(self) || serial != m_readSerial)
        co_return;
    if (settings) {
        // Set after a successful read and not reset afterwards, so a later failed refresh does not
        // block saving.
        m_recordRead = true;
        m_settingsId = settings->id();
        // Overwrites choices that were made on screen but not yet saved.
        m_session = settings->runningSession();
        m_term = settings->runningTerm();
        // A record without a date keeps the one on screen.
        if (const std::optional<QDate> date = settings->termResumptionDate())
            m_date = date;
    } else if (!silent) {
        log::exception(QStringLiteral("Loading the school settings"), error);
        m_error = error;
    } else {
        log::line(QStringLiteral("Refreshing the school settings failed: %1").arg(error));
    }
    // Cleared for silent reads too. A silent read may have overtaken a visible one, whose reply is
    // then dropped without lifting the cover it put up.
    m_loading = false;
    applyState();
}

QCoro::Task<void> AdminSessionScreen::updateSession()
{
    if (m_saving)
        co_return; // one save at a time: a second click would send the values twice
    // Before the record has been read (the keyboard reaches the button under the loading
    // cover) a save would send no id and empty values over the school's running session.
    if (!m_recordRead)
        co_return;
    // Stays set through the request and the re-read, and is cleared on every path on which the
    // screen is still mounted; a path that missed it would leave the button dead.
    m_saving = true;
    QPointer<AdminSessionScreen> self(this);
    try {
        QCoro::Task<HttpResponse> request = SchoolSettingsService::updateSession(m_settingsId, m_session, m_term, m_date);
        const HttpResponse response = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (response.status == 200) {
            // The page then shows what the server stored instead of what was sent. If this read
            // fails, load just logs it and the success message still appears, since the save
            // itself was accepted.
            QCoro::Task<void> reread = load(true);
            co_await std::move(reread);
            if (!Navigator::isMounted(self))
                co_return;
            m_saving = false;
            showToast(this, QStringLiteral("Academic session updated successfully"), false, kToastMs);
        } else {
            m_saving = false;
            log::errorResponse(QStringLiteral("/api/updateSettings"), response.status, response.body);
            showToast(this, QStringLiteral("Update failed"), true, kToastMs);
        }
    } catch (const std::exception& e) {
        // Logging needs nothing from the screen, so it comes before the mounted check; the flag
        // and the toast do need it.
        log::exception(QStringLiteral("Saving the academic session"), QString::fromUtf8(e.what()));
        if (Navigator::isMounted(self)) {
            m_saving = false;
            showToast(this, QString::fromUtf8(e.what()), true, kToastMs);
        }
    }
}

QCoro::Task<void> AdminSessionScreen::pickResumptionDate()
{
    // Keeps a second click from opening another picker while one is open.
    if (m_picking)
        co_return;
    m_picking = true;
    QPointer<AdminSessionScreen> self(this);
    DatePickerOptions options{.initial = m_date.value_or(QDate::currentDate()),
                              .first = firstPickableDay(),
                              .last = lastPickableDay(),
                              .title = QStringLiteral("Term Resumption Date")};
    QCoro::Task<std::optional<QDate>> picking = pickDate(this, std::move(options));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!Navigator::isMounted(self))
        co_return;
    // Reset before the test for a cancelled pick; after it, one cancel would keep the picker from
    // opening again.
    m_picking = false;
    if (!picked)
        co_return;
    // Changes the page alone; the date reaches the server with "Save Changes".
    m_date = picked;
    applyState();
}

void AdminSessionScreen::applyState()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);

    // A missing value shows as a dash on the cards, but the field itself stays empty, so the dash
    // is not what a save would send.
    const QString session = m_session.value_or(kDash);
    const QString term = m_term.value_or(kDash);
    const QString date = m_date ? m_date->toString(kDatePattern) : kDash;
    m_header->setSubtitle(QStringLiteral("%1 • %2").arg(session, term));
    m_sessionCard->setValue(session);
    m_termCard->setValue(term);
    m_dateCard->setValue(date);

    // The session list follows the clock: it is worked out again at every redraw.
    m_sessionChoice->clear();
    m_sessionChoice->addItems(generateSessions());
    // Has to follow the refill, since clearing the list also drops its selection. A stored session
    // outside the generated twenty is not found and gives -1: the list shows no choice, yet the
    // card still names the session and m_session keeps it for the next save.
    m_sessionChoice->setCurrentIndex(m_session ? m_sessionChoice->findText(*m_session) : -1);
    m_termChoice->setCurrentIndex(m_term ? m_termChoice->findText(*m_term) : -1);
    m_dateField->setText(m_date ? m_date->toString(kDatePattern) : QStringLiteral("Select Date"));
    describeDateButton(m_dateField, m_date ? m_date->toString(kDatePattern) : QString());
}

} // namespace brackenloft
