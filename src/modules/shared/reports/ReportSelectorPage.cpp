/*
 * Builds a page of session, term and class drop-downs and fills them in two awaited steps, the
 * school settings first and the class list after. The members m_session, m_term and m_classId hold
 * the current choice: a user's pick writes them, a settings read replaces the session and term,
 * and drawChoices copies them back into the boxes. The constructor just builds widgets, so a
 * subclass must call start to lay the frame and begin loading. After a wait, the coroutines check
 * that the page is still mounted before they touch its members.
 */
#include "modules/shared/reports/ReportSelectorPage.h"

#include "core/Log.h"
#include "core/lookups/SessionLists.h"
#include "core/lookups/TeacherLookups.h"
#include "core/records/SchoolSettings.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/Navigator.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/widgets/Spinner.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// Rebuilds a box from label and value pairs and selects the first entry whose value equals chosen.
// With no choice, or one the list lacks, the index is -1 and the placeholder shows. Signals are
// blocked so that the rebuild tells no listener of passing index changes.
void fill(QComboBox* box, const QList<QPair<QString, QString>>& entries, const std::optional<QString>& chosen)
{
    const QSignalBlocker block(box);
    box->clear();
    int index = -1;
    for (const auto& [label, value] : entries) {
        // The count before adding is the row this entry is about to take: a match on the third
        // entry gives 2. The index < 0 test keeps the first of two equal values.
        if (chosen && *chosen == value && index < 0)
            index = box->count();
        box->addItem(label, value);
    }
    box->setCurrentIndex(index);
}

QList<QPair<QString, QString>> plainEntries(const QStringList& texts)
{
    QList<QPair<QString, QString>> out;
    for (const QString& text : texts)
        out.append({text, text});
    return out;
}

} // namespace

std::optional<QString> settingsTextOrFail(const SchoolSettings& settings, const char* key)
{
    const Json* value = json::find(settings.record(), key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw BadReply(QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
    return json::toQString(value->get<std::string>());
}

Json viewerArguments(const QString& classId, const std::optional<QString>& className, const QString& session,
                     const std::optional<QString>& term)
{
    Json args = Json::object();
    args["classId"] = json::toStd(classId);
    if (className)
        args["className"] = json::toStd(*className);
    args["session"] = json::toStd(session);
    if (term)
        args["term"] = json::toStd(*term);
    return args;
}

ReportSelectorPage::ReportSelectorPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
{
    // A failed settings read is told in a red snack bar; the frame's overlay is for a first
    // load whose own failure handling failed.
    setProperty("loadFailuresInSnackBars", true);
    m_body = new RegistryPageBody();
    m_body->setObjectName(QStringLiteral("ReportSelectorBody"));

    m_banner = new RegistryHeaderCard(QStringLiteral("table_chart"),
                                      m_setup.bannerTitle.isEmpty() ? m_setup.title : m_setup.bannerTitle);
    m_banner->setSubtitle(m_setup.bannerLine);
    // The returned task is dropped here; a QCoro task starts at once and runs on without its
    // handle.
    connect(m_banner, &RegistryHeaderCard::refreshRequested, this, [this] { fetchSettings(); });
    m_body->addSection(m_banner);

    auto* card = new QWidget();
    theme::setLook(card, "card");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);
    m_sessionBox = new QComboBox();
    m_sessionBox->setPlaceholderText(m_setup.sessionHint);
    row->addWidget(labelledField(QStringLiteral("Academic Session"), m_sessionBox), 1);
    if (m_setup.withTerm) {
        m_termBox = new QComboBox();
        m_termBox->setPlaceholderText(m_setup.termHint);
        fill(m_termBox, plainEntries(sessions::termOptions()), std::nullopt);
        row->addWidget(labelledField(QStringLiteral("Academic Term"), m_termBox), 1);
        connect(m_termBox, &QComboBox::activated, this, [this](int index) {
            m_term = m_termBox->itemData(index).toString();
        });
    }
    m_classBox = new QComboBox();
    m_classBox->setPlaceholderText(m_setup.classHint);
    m_classStack = new QStackedWidget();
    m_classStack->addWidget(m_classBox);
    auto* spinnerBox = new QWidget();
    auto* spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addWidget(new Spinner(22), 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_classStack->addWidget(spinnerBox);
    // The stack keeps the height of the drop-down, so swapping in the spinner does not shift the
    // card.
    m_classStack->setFixedHeight(m_classBox->sizeHint().height());
    m_classBox->setAccessibleName(m_setup.classLabel);
    row->addWidget(labelledField(m_setup.classLabel, m_classStack), 1);
    m_body->addSection(card);

    // The activated signal comes from a user's pick, not from setCurrentIndex, so redrawing the
    // boxes does not write back into the choice.
    connect(m_sessionBox, &QComboBox::activated, this, [this](int index) {
        m_session = m_sessionBox->itemData(index).toString();
    });
    connect(m_classBox, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // Stored before the call, so that classChosen can already read it through chosenClassId.
        m_classId = m_classBox->itemData(index).toString();
        classChosen(*m_classId);
    });
}

ReportSelectorPage::~ReportSelectorPage() = default;

void ReportSelectorPage::start()
{
    // The frame must be set before loading starts, because applyFrame does nothing while m_frame
    // is null.
    m_frame = m_setup.installFrame(this, m_body, m_setup.title, [this] { initializeReportCardModule(); });
    drawChoices();
    initializeReportCardModule();
}

ClassOption ReportSelectorPage::classById(const QString& id) const
{
    // An option without an id compares as empty text, the same value drawChoices stores for it.
    for (const ClassOption& option : m_classList)
        if (option.id.value_or(QString()) == id)
            return option;
    return {};
}

bool ReportSelectorPage::refuseWithoutPeriod()
{
    // The term counts just when the page has a term box: a chosen session without a term passes on
    // a session-only page and is refused on one with terms.
    const bool missing = !m_session || (m_setup.withTerm && !m_term);
    if (missing)
        toast(m_setup.withTerm ? QStringLiteral("Select an academic session and term first.")
                               : QStringLiteral("Select an academic session first."),
              true);
    return missing;
}

void ReportSelectorPage::toast(const QString& message, bool error, int durationMs)
{
    showToast(this, message, (error ? ToastOptions::error(durationMs) : ToastOptions::success(durationMs)).sized(400));
}

QCoro::Task<void> ReportSelectorPage::initializeReportCardModule()
{
    QPointer<ReportSelectorPage> self(this);
    m_loading = true;
    m_error.clear();
    applyFrame();
    try {
        // fetchSettings handles its own read failures, so the class list is fetched even after a
        // failed settings read. It also clears m_loading, so the classes load behind the spinner
        // in the class field, not under the frame's loading state.
        QCoro::Task<void> settings = fetchSettings();
        co_await std::move(settings);
        if (!Navigator::isMounted(self))
            co_return;
        QCoro::Task<void> classes = fetchClasses();
        co_await std::move(classes);
        if (!Navigator::isMounted(self))
            co_return;
    } catch (const std::exception&) {
        if (!Navigator::isMounted(self))
            co_return;
        m_error = QStringLiteral("Failed to synchronize configurations for this tracking environment.");
    }
    m_loading = false;
    applyFrame();
}

QCoro::Task<void> ReportSelectorPage::fetchSettings()
{
    QPointer<ReportSelectorPage> self(this);
    m_loading = true;
    applyFrame();
    try {
        QCoro::Task<SchoolSettingsRead> request = SchoolSettingsService::fetch(HeaderStyle::JsonFirst);
        const SchoolSettingsRead read = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (read.status != 200 || !read.ok())
            throw BadReply(QStringLiteral("the settings reply (HTTP %1) could not be read").arg(read.status));
        // Both texts are read before a member changes: if running_term has the wrong type, the
        // earlier session and term both stay.
        const std::optional<QString> running = settingsTextOrFail(*read.settings, "running_session");
        std::optional<QString> term;
        if (m_setup.withTerm)
            term = settingsTextOrFail(*read.settings, "running_term");
        m_session = running;
        if (m_setup.withTerm)
            m_term = term;
        generateDynamicSessions(running);
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        // m_error is left alone, so the frame shows no error for this; the boxes are redrawn below
        // from the choices held before the read.
        log::line(QStringLiteral("Settings read failed: ") + QString::fromUtf8(e.what()));
        toast(QStringLiteral("Error processing system configuration data runtime parameters."), true);
    }
    m_loading = false;
    applyFrame();
    drawChoices();
}

void ReportSelectorPage::generateDynamicSessions(const std::optional<QString>& running)
{
    // fetchSettings has just set m_session from running, so a default is needed when the settings
    // name no session: the first entry under this rule, the last under the other.
    if (m_setup.rule == SessionRule::FromRunning) {
        m_sessions = sessions::sessionsFromRunning(running);
        if (!m_session && !m_sessions.isEmpty())
            m_session = m_sessions.first();
    } else {
        m_sessions = sessions::sessionsUpToRunning(running);
        if (!m_session)
            m_session = running ? running : std::optional<QString>(m_sessions.last());
    }
}

QCoro::Task<void> ReportSelectorPage::fetchClasses()
{
    QPointer<ReportSelectorPage> self(this);
    m_classesLoading = true;
    drawChoices();
    // Collected locally, so m_classList keeps the earlier list until the reply has been read in
    // full.
    QList<ClassOption> classes;
    try {
        QCoro::Task<ApiReply> request = m_setup.classes == ClassSource::Admin
                                            ? lookups::fetchAdminClasses(HeaderStyle::JsonFirst)
                                            : lookups::fetchStaffClasses(HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        const Json* data = json::find(reply.body, "data");
        // A missing or null "data" counts as an empty class list; another kind that is not an
        // array is a failure.
        if (data && !data->is_null() && !data->is_array())
            throw BadReply(QStringLiteral("the class list is not a list"));
        // Entries that are not objects are skipped: two objects and a null give two classes.
        if (data && data->is_array())
            for (const Json& record : *data)
                if (record.is_object())
                    classes.append(ClassOption::fromJson(record));
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::line(QStringLiteral("Class list failed: ") + QString::fromUtf8(e.what()));
        // A failure drops the entries already parsed and leaves the list empty; it is logged
        // without a toast.
        classes.clear();
    }
    m_classList = classes;
    m_classesLoading = false;
    drawChoices();
}

void ReportSelectorPage::applyFrame()
{
    if (!m_frame)
        return;
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
}

void ReportSelectorPage::drawChoices()
{
    fill(m_sessionBox, plainEntries(m_sessions), m_session);
    if (m_termBox) {
        const QSignalBlocker block(m_termBox);
        m_termBox->setCurrentIndex(m_term ? m_termBox->findData(*m_term) : -1);
    }
    QList<QPair<QString, QString>> classes;
    for (const ClassOption& option : m_classList)
        classes.append({option.nameOr(m_setup.unnamedClass), option.id.value_or(QString())});
    fill(m_classBox, classes, m_classId);
    // Page 0 is the drop-down and page 1 the spinner, in the order the constructor added them.
    m_classStack->setCurrentIndex(m_classesLoading ? 1 : 0);
}

} // namespace brackenloft
