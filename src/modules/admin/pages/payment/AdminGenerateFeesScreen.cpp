/*
 * Drives the page through which the backend is asked to bill a term. Start-up runs in order: the
 * settings reply fills session and term, then the parent list arrives and is narrowed by the
 * search text. Choosing a parent, or changing session or term while one is chosen, runs
 * loadParentChildren, which fills the children and their markers; ticking a child adds its id to
 * the list that generateFees sends. The loads share the members, so after a wait they check that
 * the page is still mounted before touching them. State is changed first, and the draw methods
 * then rebuild the widgets from it.
 */
#include "modules/admin/pages/payment/AdminGenerateFeesScreen.h"

#include "core/Log.h"
#include "core/lookups/SessionLists.h"
#include "core/records/SchoolSettings.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/FeePageKit.h"
#include "modules/admin/pages/payment/FeeService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kGenerateFeesTitle = QStringLiteral("Generate Fees");
const QString kAllParents = QStringLiteral("all_parents");
const QString kParentChildren = QStringLiteral("parent_children");
const QString kSelectedStudents = QStringLiteral("selected_students");
constexpr QColor kWarningOrange = theme::material::orange;

// The drop-down shows this text and the search matches against it, so a needle such as "ann sm"
// can run across the space between first and last name.
QString generateFeesParentName(const Json& parent)
{
    return json::string(parent, "first_name") + QLatin1Char(' ') + json::string(parent, "last_name");
}

// Records are matched by the text of parent_id and not as whole records, because the other fields
// may differ after a reload.
QString parentKey(const Json& parent)
{
    return json::textForm(feekit::field(parent, "parent_id"));
}

// A mode that is neither of the two tested falls through to the text for all parents.
QString modeButtonText(const QString& mode)
{
    if (mode == kParentChildren)
        return QStringLiteral("Generate For Parent");
    if (mode == kSelectedStudents)
        return QStringLiteral("Generate For Selected Students");
    return QStringLiteral("Generate For All Parents");
}

} // namespace

// Builds the widgets, draws them from the empty state and starts the loads last. The draw methods
// use the widgets without null checks, so they must not run before the boxes, the layout and the
// button exist.
AdminGenerateFeesScreen::AdminGenerateFeesScreen(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kGenerateFeesTitle);
    m_sessions = sessions::generateSessions();
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);

    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("receipt_long"), QStringLiteral("Bulk Fee Generation")));
    m_header->setSubtitle(QStringLiteral("Automatically generate fee records for parents and students"));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, [this] { fetchAllParents(); });

    auto* card = body->addSection(new RegistryCard());
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);

    m_sessionChoice = new QComboBox();
    m_sessionChoice->setAccessibleName(QStringLiteral("Session"));
    m_sessionChoice->addItems(m_sessions);
    // Adding items to an empty combo box selects the first one, so the selection is cleared again.
    // Otherwise the box would show a session while m_session is still unset.
    m_sessionChoice->setCurrentIndex(-1);
    // activated fires for a choice by the user and not for setCurrentIndex, so fetchSettings can
    // preset this box and the term box without starting a children load.
    connect(m_sessionChoice, &QComboBox::activated, this, [this](int i) {
        m_session = m_sessionChoice->itemText(i);
        if (m_parent)
            loadParentChildren(*m_parent);
    });
    column->addWidget(labelledField(QStringLiteral("Session"), m_sessionChoice));

    m_termChoice = new QComboBox();
    m_termChoice->setAccessibleName(QStringLiteral("Term"));
    m_termChoice->addItems(sessions::termOptions());
    m_termChoice->setCurrentIndex(-1);
    connect(m_termChoice, &QComboBox::activated, this, [this](int i) {
        m_term = m_termChoice->itemText(i);
        if (m_parent)
            loadParentChildren(*m_parent);
    });
    column->addWidget(labelledField(QStringLiteral("Term"), m_termChoice));

    m_modeChoice = new QComboBox();
    m_modeChoice->setAccessibleName(QStringLiteral("Generation Mode"));
    // The item data is the mode kept in m_mode and sent to the backend; the label is for display.
    // The first entry becomes current as it is added, which agrees with m_mode's initial value.
    m_modeChoice->addItem(QStringLiteral("Generate For All Parents"), kAllParents);
    m_modeChoice->addItem(QStringLiteral("Generate For Parent & Children"), kParentChildren);
    m_modeChoice->addItem(QStringLiteral("Generate For Selected Student"), kSelectedStudents);
    connect(m_modeChoice, &QComboBox::activated, this, [this](int i) {
        m_mode = m_modeChoice->itemData(i).toString();
        // The choice must not carry over into the new mode, because generateFees sends the id of
        // whatever parent m_parent holds. forgetParent changes state alone, hence the three
        // redraws after it.
        forgetParent();
        drawParents();
        drawChildren();
        drawButton();
    });
    column->addWidget(labelledField(QStringLiteral("Generation Mode"), m_modeChoice));

    m_parentBox = new QWidget();
    auto* parentColumn = new QVBoxLayout(m_parentBox);
    parentColumn->setContentsMargins(0, 0, 0, 0);
    parentColumn->setSpacing(14);
    auto* search = new SearchField(QStringLiteral("Search Parent"));
    search->setPlaceholderText(QString());
    search->setPauseMs(0); // every change filters at once (textEdited)
    m_search = search;
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { applySearch(text); });
    parentColumn->addWidget(labelledField(QStringLiteral("Search Parent"), m_search));
    m_parentChoice = new QComboBox();
    m_parentChoice->setAccessibleName(QStringLiteral("Select Parent"));
    connect(m_parentChoice, &QComboBox::activated, this, [this](int i) { chooseParent(i); });
    parentColumn->addWidget(labelledField(QStringLiteral("Select Parent"), m_parentChoice));
    column->addWidget(m_parentBox);

    m_childrenBox = new QWidget();
    m_childrenLayout = new QVBoxLayout(m_childrenBox);
    m_childrenLayout->setContentsMargins(0, 0, 0, 0);
    m_childrenLayout->setSpacing(6);
    column->addWidget(m_childrenBox);

    m_generate = new QPushButton();
    m_generate->setCursor(Qt::PointingHandCursor);
    connect(m_generate, &QPushButton::clicked, this, [this] { generateFees(); });
    column->addWidget(m_generate);

    // With nothing loaded and the all-parents mode in force, these calls hide the parent and
    // children boxes and give the button its first text.
    drawParents();
    drawChildren();
    drawButton();
    applyFrame();
    initializeData();
}

AdminGenerateFeesScreen::~AdminGenerateFeesScreen() = default;

// The frame gets a snapshot and does not read the members, so a change to m_loading or m_error
// shows up after the next call of this method.
void AdminGenerateFeesScreen::applyFrame()
{
    FrameState s = feekit::frameState(kGenerateFeesTitle, [this] { initializeData(); }, 5, 3);
    s.isLoading = m_loading;
    s.errorMessage = m_error;
    m_frame->setState(s);
}

// The two loads run one after the other. The parents are fetched even when the settings could not
// be read, since the user can still pick session and term by hand.
QCoro::Task<void> AdminGenerateFeesScreen::initializeData()
{
    // The QPointer turns null when the widget is destroyed during a wait, which makes it possible
    // to test for that without touching this.
    QPointer<AdminGenerateFeesScreen> self(this);
    auto settings = fetchSettings();
    co_await std::move(settings);
    if (!Navigator::isMounted(self))
        co_return;
    auto parents = fetchAllParents();
    co_await std::move(parents);
}

// Ends in one of three ways. An exception, or a 200 reply without a JSON object, sets the error
// text; another reply that is not ok() returns quietly and leaves session and term as they were; a
// good reply presets both choices.
QCoro::Task<void> AdminGenerateFeesScreen::fetchSettings()
{
    QPointer<AdminGenerateFeesScreen> self(this);
    QString failure;
    std::optional<SchoolSettingsRead> read;
    try {
        auto request = SchoolSettingsService::fetch(HeaderStyle::AuthOnly);
        read = co_await std::move(request);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!Navigator::isMounted(self))
        co_return;
    if (read && read->status == 200 && !read->ok())
        failure = QStringLiteral("FormatException: the settings reply is not a JSON object");
    if (!failure.isEmpty()) {
        log::exception(kGenerateFeesTitle, failure);
        m_error = QStringLiteral("Failed to load settings: ") + failure;
        applyFrame();
        co_return;
    }
    if (!read->ok())
        co_return;
    m_session = read->settings->runningSession();
    m_term = read->settings->runningTerm();
    // indexOf and findText give -1 for a value that is not offered, which leaves the box blank;
    // m_session and m_term hold the value from the settings all the same.
    m_sessionChoice->setCurrentIndex(m_session ? int(m_sessions.indexOf(*m_session)) : -1);
    m_termChoice->setCurrentIndex(m_term ? m_termChoice->findText(*m_term) : -1);
}

// Replaces the parent list on a readable 200 reply. On failure the old list, the search result and
// the chosen parent stay, and the error text alone changes. A readable 503, for example, gives
// "Failed to load parents: Server error 503".
QCoro::Task<void> AdminGenerateFeesScreen::fetchAllParents()
{
    QPointer<AdminGenerateFeesScreen> self(this);
    m_loading = true;
    applyFrame();
    auto call = feekit::attempt(FeeService::fetchParentsForFees(), kGenerateFeesTitle);
    feekit::Attempt outcome = co_await std::move(call);
    const std::optional<ApiReply>& reply = outcome.reply;
    QString& failure = outcome.failure;
    if (!Navigator::isMounted(self))
        co_return;
    m_loading = false;
    if (reply && feekit::unreadable(*reply))
        failure = feekit::unreadableText(*reply);
    if (failure.isEmpty() && reply->status == 200) {
        m_parents.clear();
        for (const Json& p : json::array(reply->body, "data"))
            m_parents << p;
        // A good load clears an earlier failure; the chosen parent stays when the new list holds it.
        m_error.clear();
        // Swaps in the fresh record of the same parent. The children, markers and ticks already
        // loaded are kept, because forgetParent runs just when the parent is gone from the list.
        if (m_parent) {
            const QString key = parentKey(*m_parent);
            auto it = std::find_if(m_parents.cbegin(), m_parents.cend(),
                                   [&](const Json& p) { return parentKey(p) == key; });
            if (it != m_parents.cend())
                m_parent = *it;
            else
                forgetParent();
        }
        // Rebuilds m_filtered from the new list with the text last searched for; without this the
        // drop-down would go on offering records of the old list.
        applySearch(m_searchText);
    } else {
        m_error = QStringLiteral("Failed to load parents: ")
                  + (failure.isEmpty() ? QStringLiteral("Server error %1").arg(reply->status) : failure);
    }
    applyFrame();
    // The parent may have been forgotten above, so the children and the button are drawn again;
    // the drop-down was already redrawn by applySearch.
    drawChildren();
    drawButton();
}

// Filters by a substring, ignoring case; empty text is contained in every name and so brings back
// the full list. A chosen parent that the filter hides is forgotten before drawParents runs, so
// the drop-down and m_parent agree.
void AdminGenerateFeesScreen::applySearch(const QString& text)
{
    m_searchText = text;
    const QString needle = text.toLower();
    m_filtered.clear();
    for (const Json& p : m_parents)
        if (generateFeesParentName(p).toLower().contains(needle))
            m_filtered << p;
    if (m_parent) {
        const QString key = parentKey(*m_parent);
        const bool shown = std::any_of(m_filtered.cbegin(), m_filtered.cend(),
                                       [&](const Json& p) { return parentKey(p) == key; });
        if (!shown) {
            forgetParent();
            drawChildren();
            drawButton();
        }
    }
    drawParents();
}

// Clears together whatever depends on the chosen parent, so that no child, marker or tick outlives
// it. It draws nothing; the caller has to.
void AdminGenerateFeesScreen::forgetParent()
{
    m_parent.reset();
    m_children.clear();
    m_status.clear();
    m_chosenIds.clear();
    ++m_childrenSerial; // a load still running belongs to the parent forgotten
    // The overtaken load returns before it lowers this flag itself, so it must be lowered here, or
    // isBusy() would keep blocking the button.
    m_childrenLoading = false;
}

// The index counts within m_filtered, which drawParents adds to the drop-down in the same order.
// An index outside it, such as -1 for no selection, is ignored.
void AdminGenerateFeesScreen::chooseParent(int index)
{
    if (index < 0 || index >= m_filtered.size())
        return;
    loadParentChildren(m_filtered.at(index));
}

// Reads the children first and their fee markers second, then shows both or an error toast. The
// parent is taken by value because callers pass *m_parent, which forgetParent resets at once, and
// because the record is needed after a wait.
QCoro::Task<void> AdminGenerateFeesScreen::loadParentChildren(Json parent)
{
    QPointer<AdminGenerateFeesScreen> self(this);
    forgetParent();
    // Must be read after forgetParent has raised the counter. If it goes from 4 to 5 here and a
    // later choice makes it 6, this load still holds 5 and drops its replies.
    const quint64 serial = m_childrenSerial;
    m_parent = parent;
    m_childrenLoading = true;
    drawParents();
    drawChildren();
    drawButton();

    // Copied before the first wait, so the status request uses the term and session this load
    // began with; an unset one is sent as empty text.
    const QString term = m_term.value_or(QString());
    const QString session = m_session.value_or(QString());
    QString failure;
    std::optional<ApiReply> children;
    std::optional<ApiReply> status;
    try {
        auto first = FeeService::fetchChildren(feekit::field(parent, "parent_id"));
        children = co_await std::move(first);
        // The second request is spared when the page has closed, a newer choice has taken over or
        // the children were refused.
        if (Navigator::isMounted(self) && serial == m_childrenSerial && children->status == 200) {
            auto second = FeeService::checkFeesStatus(feekit::field(parent, "parent_id"), term, session);
            status = co_await std::move(second);
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(kGenerateFeesTitle, failure);
    }
    if (!Navigator::isMounted(self) || serial != m_childrenSerial)
        co_return; // the page closed, or a newer choice owns the children
    m_childrenLoading = false;
    if (!failure.isEmpty()) {
        showToast(this, QStringLiteral("Error: ") + failure, ToastOptions::error());
    } else if (children->status != 200 || !status || status->status != 200) {
        // Reports the first request that failed: children 404 gives 404, while children 200
        // followed by status 500 gives 500.
        const int code = children->status != 200 ? children->status : (status ? status->status : 0);
        showToast(this, QStringLiteral("Error: Server error %1").arg(code), ToastOptions::error());
    } else {
        for (const Json& c : json::array(children->body, "children"))
            m_children << c;
        // The keys of data are student ids written as text: {"12": true} marks student 12 as
        // billed. A value that is not a boolean, such as 1, counts as not billed.
        const Json* data = json::find(status->body, "data");
        if (data && data->is_object())
            for (const auto& [name, value] : data->items())
                m_status.insert(json::parseWholeNumber(json::toQString(name)).value_or(0),
                                value.is_boolean() && value.get<bool>());
        m_chosenIds.clear();
    }
    // Runs after an error too, since the button has to leave its busy look.
    drawChildren();
    drawButton();
}

void AdminGenerateFeesScreen::drawParents()
{
    const bool shown = m_mode != kAllParents;
    m_parentBox->setVisible(shown);
    m_parentChoice->clear();
    int current = -1;
    const QString key = m_parent ? parentKey(*m_parent) : QString();
    for (int i = 0; i < m_filtered.size(); ++i) {
        m_parentChoice->addItem(generateFeesParentName(m_filtered.at(i)));
        if (m_parent && parentKey(m_filtered.at(i)) == key)
            current = i;
    }
    // Set explicitly because adding the first item selects it; -1 shows that no parent is chosen.
    // Like the refill above, this emits no activated signal and so starts no load.
    m_parentChoice->setCurrentIndex(current);
}

void AdminGenerateFeesScreen::drawChildren()
{
    // The row widget owns the tick box, the mark and the label, so deleting it removes all three.
    // The list is emptied right away because its pointers are about to dangle.
    for (QCheckBox* box : m_childBoxes)
        box->parentWidget()->deleteLater();
    m_childBoxes.clear();
    m_childrenBox->setVisible(m_mode == kSelectedStudents);
    if (m_mode != kSelectedStudents)
        return;
    for (const Json& child : m_children) {
        const qint64 id = json::wholeNumber(feekit::field(child, "student_id")).value_or(0);
        const bool generated = m_status.value(id, false);
        auto* row = new QWidget(m_childrenBox);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const QString name = json::string(child, "first_name") + QLatin1Char(' ') + json::string(child, "middle_name")
                             + QLatin1Char(' ') + json::string(child, "last_name");
        auto* box = new QCheckBox(name, row);
        box->setAccessibleName(name);
        // A billed child is shown ticked and locked. Its tick is set before toggled is connected,
        // so the id does not enter m_chosenIds and is not sent for billing again.
        box->setChecked(generated || m_chosenIds.contains(id));
        box->setEnabled(!generated);
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on && !m_chosenIds.contains(id))
                m_chosenIds << id;
            else if (!on)
                m_chosenIds.removeAll(id);
        });
        auto* mark = new QLabel(row);
        const QColor colour = generated ? theme::material::green : kWarningOrange;
        mark->setPixmap(icon(generated ? QStringLiteral("check_circle") : QStringLiteral("error"), colour, 16).pixmap(16, 16));
        auto* state = new QLabel(generated ? QStringLiteral(" Generated") : QStringLiteral(" Not Generated"), row);
        theme::setTextLook(state, theme::TextLook{colour, 16, 400});
        line->addWidget(box);
        line->addWidget(mark);
        line->addWidget(state);
        line->addStretch(1);
        m_childrenLayout->addWidget(row);
        m_childBoxes << box;
    }
}

// The busy state is lifted before the text changes and set again afterwards, so the text is
// written to the button in its normal state.
void AdminGenerateFeesScreen::drawButton()
{
    const QString text = modeButtonText(m_mode);
    setButtonBusy(m_generate, false);
    m_generate->setText(text);
    m_generate->setAccessibleName(text);
    setButtonBusy(m_generate, isBusy());
}

// Checks the choices, sends one request and reports the outcome in a toast. The checks come before
// m_generating is raised, so a refused click leaves the button usable.
QCoro::Task<void> AdminGenerateFeesScreen::generateFees()
{
    QPointer<AdminGenerateFeesScreen> self(this);
    // Stops a second click while a request runs, and a click while children are still loading,
    // when the ticks are not yet settled.
    if (isBusy())
        co_return;
    if (!m_session || !m_term) {
        showToast(this, QStringLiteral("Please select session and term"), ToastOptions::error(kToastMs));
        co_return;
    }
    if (m_mode != kAllParents && !m_parent) {
        showToast(this, QStringLiteral("Please select a parent"), ToastOptions::error(kToastMs));
        co_return;
    }
    if (m_mode == kSelectedStudents && m_chosenIds.isEmpty()) {
        showToast(this, QStringLiteral("Select at least one student"), ToastOptions::error(kToastMs));
        co_return;
    }
    m_generating = true;
    drawButton();
    // Null when no parent is chosen, as in the all-parents mode, where none is asked for.
    const Json parentId = m_parent ? feekit::field(*m_parent, "parent_id") : Json();
    QString failure;
    std::optional<ApiReply> reply;
    try {
        auto request = FeeService::generateFees(m_mode, parentId, m_chosenIds, *m_term, *m_session);
        reply = co_await std::move(request);
        const Json* message = json::find(reply->body, "message");
        if (message && !message->is_null() && !message->is_string())
            throw BadReply(QStringLiteral("Invalid reply: \"message\" is not text"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(kGenerateFeesTitle, failure);
        // A message of the wrong type is noticed after the reply was stored, so the reply is
        // emptied here; the code below takes an empty reply as the sign of failure.
        reply.reset();
    }
    if (!Navigator::isMounted(self))
        co_return;
    m_generating = false;
    drawButton();
    if (!reply) {
        showToast(this, failure, ToastOptions::error());
        co_return;
    }
    // The outcome is read from the body's status text, not from the HTTP status. Anything but
    // "success" shows the backend's message in orange, and a reply without a message shows "Action
    // completed".
    const bool success = json::string(reply->body, "status") == QLatin1String("success");
    const Json* message = json::find(reply->body, "message");
    const QString text = message && message->is_string() ? json::toQString(message->get<std::string>())
                                                          : QStringLiteral("Action completed");
    showToast(this, text, success ? ToastOptions::success() : ToastOptions::withColor(kWarningOrange));
    // The markers follow what the backend has just billed.
    if (success && m_parent)
        loadParentChildren(*m_parent);
}

} // namespace brackenloft
