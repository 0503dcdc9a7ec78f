/*
 * Builds the administrator's dashboard as a scrolling column of sections chosen by the role stored
 * in the session. Two coroutines started by the constructor load the administrator's details and
 * the advisory data; each stores its result in members and calls redraw. That passes title, names,
 * loading and error state to the frame, then has placeSections build, show or hide the sections.
 * Sections are created when first allowed and afterwards only hidden, so a change of role does not
 * rebuild them. Code that changes a member shown on the page must call redraw afterwards.
 */
#include "modules/admin/pages/dashboard/AdminDashboardScreen.h"

#include "core/Session.h"
#include "modules/admin/dashboardWidgets/AdminFinanceAnalyticsScreen.h"
#include "modules/admin/dashboardWidgets/AdminPayrollAnalyticsScreen.h"
#include "modules/admin/dashboardWidgets/AdminRecentPayrollCard.h"
#include "modules/admin/dashboardWidgets/AdminWelcomeCard.h"
#include "modules/admin/dashboardWidgets/DashboardCardsSection.h"
#include "modules/admin/dashboardWidgets/RecentActivitiesSection.h"
#include "modules/admin/dashboardWidgets/RecentTransactions.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/dashboard/AdminDashboardService.h"
#include "modules/admin/pages/dashboard/AdvisoryCards.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/update/SystemUpdateService.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr int kSectionGap = 20;

// A shared null value for use before any data has arrived. It is static because callers keep a
// reference to it.
const Json& noData()
{
    static const Json none;
    return none;
}

} // namespace

AdminDashboardScreen::AdminDashboardScreen(QWidget* parent)
    : QWidget(parent)
{
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::setLook(m_scroll, "transparent");
    m_column = new QWidget;
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(24, 24, 24, 24);
    m_columnLayout->setSpacing(kSectionGap);
    // The stretch stays last, since sections are inserted before it; it takes up the spare height
    // and holds them at the top.
    m_columnLayout->addStretch();
    m_scroll->setWidget(m_column);

    m_frame = new AdminScaffold(m_scroll, this);
    fillWithFrame(this, m_frame);

    // This order is the order on the page: placeSections walks the places from first to last to
    // find each section's position.
    for (Section s : {Section::Welcome, Section::Indicators, Section::Advisory, Section::FinanceAnalytics,
                      Section::PayrollAnalytics, Section::RecentTransactions, Section::RecentPayroll,
                      Section::RecentActivities})
        m_places.append(Place{s});

    // The first redraw comes before the role has been read from the session, so the page has a
    // frame and its first sections before either load starts.
    redraw();
    fetchAdminDetails();
    loadAIDashboard();
}

AdminDashboardScreen::~AdminDashboardScreen() = default;

// The stored role is compared exactly, letter case included; any other spelling gets none of the
// finance sections.
bool AdminDashboardScreen::isFinanceRole(const QString& storedRole)
{
    return storedRole == QLatin1String("Super Admin") || storedRole == QLatin1String("Global Admin");
}

bool AdminDashboardScreen::isBasicRole(const QString& storedRole)
{
    return storedRole == QLatin1String("Basic Admin");
}

bool AdminDashboardScreen::canViewFinanceWidgets() const { return isFinanceRole(m_storedRole); }
bool AdminDashboardScreen::canViewBasicWidgets() const { return isBasicRole(m_storedRole); }

// The welcome and activities sections are there for every role, even an empty or unknown one.
// "Basic Admin" gives Welcome, RecentPayroll, RecentActivities.
QList<AdminDashboardScreen::Section> AdminDashboardScreen::sectionsFor(const QString& storedRole)
{
    QList<Section> sections{Section::Welcome};
    if (isFinanceRole(storedRole))
        sections << Section::Indicators << Section::Advisory << Section::FinanceAnalytics << Section::PayrollAnalytics
                 << Section::RecentTransactions;
    if (isBasicRole(storedRole))
        sections << Section::RecentPayroll;
    sections << Section::RecentActivities;
    return sections;
}

QString AdminDashboardScreen::welcomeName() const
{
    const Json& record = m_adminRecord ? *m_adminRecord : noData();
    return json::string(record, "first_name") + QLatin1Char(' ') + json::string(record, "last_name");
}

// Null until the indicators have been built, which happens only once a finance role has been
// drawn.
DashboardCardsSection* AdminDashboardScreen::indicatorSection() const
{
    return qobject_cast<DashboardCardsSection*>(sectionWidget(Section::Indicators));
}

QWidget* AdminDashboardScreen::sectionWidget(Section section) const
{
    for (const Place& p : m_places)
        if (p.section == section)
            return p.widget;
    return nullptr;
}

QList<AdminDashboardScreen::Section> AdminDashboardScreen::shownSections() const
{
    QList<Section> shown;
    // Visibility is asked relative to the column, so a section counts as shown even while the
    // window itself is hidden.
    for (const Place& p : m_places)
        if (p.widget && p.widget->isVisibleTo(m_column))
            shown << p.section;
    return shown;
}

// Loads the name and role shown in the frame and, on success, starts the update check. The
// generation number ties each run to its result, so a run overtaken by a retry changes nothing and
// emits no signal when it ends.
QCoro::Task<void> AdminDashboardScreen::fetchAdminDetails()
{
    QPointer<AdminDashboardScreen> self(this);
    // A later load (a retry) supersedes one still running.
    const int generation = ++m_detailsGeneration;
    try {
        m_loading = true;
        m_errorMessage.clear();
        redraw();
        // Takes effect at the next redraw.
        m_storedRole = Session::text(QString::fromLatin1(keys::adminRole));

        auto load = AdminDashboardService::fetchAdminDetails();
        const AdminDetailsResult result = co_await std::move(load);
        // The page may be gone after the wait, so the pointer is checked before the generation,
        // which is a member.
        if (!Navigator::isMounted(self) || generation != m_detailsGeneration)
            co_return;
        if (result.ok) {
            m_adminRecord = result.record;
            // Trimming covers a missing part: with only the last name "Bell" the joined " Bell"
            // becomes "Bell", and with neither name the single space becomes empty and "Admin" is
            // used.
            const QString name = (json::string(result.record, "first_name") + QLatin1Char(' ')
                                  + json::string(result.record, "last_name"))
                                     .trimmed();
            m_displayName = name.isEmpty() ? QStringLiteral("Admin") : name;
            m_displayRole = json::string(result.record, "admin_role", QStringLiteral("Administrator"));
            // Loading ends and the page is redrawn before the signal goes out, so whoever receives
            // it finds the finished state.
            m_loading = false;
            redraw();
            Q_EMIT detailsLoadFinished(true);
            // A receiver of the signal may have closed the page, hence a second check before this
            // is used again.
            if (Navigator::isMounted(self))
                SystemUpdateService::checkForUpdate(this);
        } else {
            // The record and names of an earlier successful load stay in place; only the message
            // is new.
            m_errorMessage = result.errorMessage;
            m_loading = false;
            redraw();
            Q_EMIT detailsLoadFinished(false);
        }
    } catch (const std::exception&) {
        // A failure is filtered like a reply: one from an overtaken run must not put an error over
        // the newer run's result.
        if (Navigator::isMounted(self) && generation == m_detailsGeneration) {
            m_errorMessage = QStringLiteral("Network error");
            m_loading = false;
            redraw();
            Q_EMIT detailsLoadFinished(false);
        }
    }
}

// Loads the data for the advisory cards apart from the details, without touching the loading or
// error state, so a failure here does not disturb the rest of the page. The frame's retry starts
// only the details load, not this one.
QCoro::Task<void> AdminDashboardScreen::loadAIDashboard()
{
    QPointer<AdminDashboardScreen> self(this);
    try {
        auto load = AdminDashboardService::loadAIDashboard();
        const AdvisoryResult result = co_await std::move(load);
        if (!Navigator::isMounted(self))
            co_return;
        if (result.apply) {
            m_advisoryData = result.data;
            // The flag must be set before redraw, because placeSections refills the block only
            // when it is set. If the block does not exist yet, the data waits in m_advisoryData
            // until it is built.
            m_advisoryDirty = true;
            redraw();
        }
        Q_EMIT advisoryLoadFinished(result.apply);
    } catch (const std::exception&) {
        // The advisory cards keep what they show.
    }
}

void AdminDashboardScreen::redraw()
{
    FrameState state;
    state.pageTitle = QStringLiteral("Admin Dashboard");
    QPointer<AdminDashboardScreen> self(this);
    // The frame keeps this callback beyond the call, so it holds a guarded pointer and does
    // nothing once the page is gone.
    state.onRetry = [self] {
        if (self)
            self->fetchAdminDetails();
    };
    state.isLoading = m_loading;
    state.errorMessage = m_errorMessage;
    state.messageCount = 3;
    state.notificationCount = 5;
    state.messageItems = {MenuEntry{1, QStringLiteral("New message")}};
    state.notificationItems = {MenuEntry{1, QStringLiteral("System alert")}};
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    state.displayName = m_displayName;
    state.displayRole = m_displayRole;
    m_frame->setState(state);

    placeSections();
}

// Brings the column in line with the current role and may run any number of times. The index
// counts only sections that exist. With Welcome and RecentActivities built, a change to a finance
// role inserts the five finance sections at 1 to 5; the unbuilt RecentPayroll is skipped and
// RecentActivities ends up at 6.
void AdminDashboardScreen::placeSections()
{
    const QList<Section> allowed = sectionsFor(m_storedRole);
    int index = 0; // position in the column of the next existing place
    for (Place& place : m_places) {
        const bool show = allowed.contains(place.section);
        if (show && !place.built) {
            // Marked even if buildSection gives null, so a section is attempted only once.
            place.built = true;
            place.widget = buildSection(place.section);
            if (place.widget)
                m_columnLayout->insertWidget(index, place.widget);
        }
        if (place.widget) {
            // A section no longer allowed is hidden but stays in the layout, so it still has to be
            // counted in index.
            place.widget->setVisible(show);
            ++index;
        }
    }
    // The card is usually built before the record arrives, so name and role are handed to it again
    // on each redraw.
    if (m_welcome)
        m_welcome->setAdmin(welcomeName(), m_storedRole);
    if (m_advisoryBlock && m_advisoryDirty)
        fillAdvisoryBlock();
}

QWidget* AdminDashboardScreen::buildSection(Section section)
{
    switch (section) {
    case Section::Welcome:
        m_welcome = new AdminWelcomeCard(welcomeName(), m_storedRole, m_column);
        return m_welcome;
    case Section::Indicators:
        return new DashboardCardsSection(m_column);
    case Section::Advisory:
        return buildAdvisoryBlock();
    case Section::RecentTransactions:
        return new RecentTransactions(m_column);
    case Section::RecentActivities:
        return new RecentActivitiesSection(m_column);
    case Section::RecentPayroll:
        return new AdminRecentPayrollCard(m_column);
    case Section::FinanceAnalytics:
        return new AdminFinanceAnalyticsScreen(m_column);
    case Section::PayrollAnalytics:
        return new AdminPayrollAnalyticsScreen(m_column);
    }
    return nullptr;
}

QWidget* AdminDashboardScreen::buildAdvisoryBlock()
{
    m_advisoryBlock = new QWidget(m_column);
    m_advisoryBlock->setAccessibleName(QStringLiteral("Advisory cards"));
    auto* rows = new QVBoxLayout(m_advisoryBlock);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kSectionGap);
    // Marks the new, empty block for filling; placeSections does so at the end of the same pass.
    m_advisoryDirty = true;
    return m_advisoryBlock;
}

// Throws away the present cards and builds all four anew from the current data. The block must
// already exist with the vertical layout that buildAdvisoryBlock gave it.
void AdminDashboardScreen::fillAdvisoryBlock()
{
    m_advisoryDirty = false;
    auto* rows = static_cast<QVBoxLayout*>(m_advisoryBlock->layout());
    // A layout does not own its widgets, so each row is emptied before it is deleted; otherwise
    // the old cards would remain as children of the block. They are hidden at once because
    // deleteLater acts only when control is back in the event loop, and until then they would show
    // beside the new ones.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                if (QWidget* w = cell->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete cell;
            }
        }
        delete item;
    }

    QWidget* cards[] = {_buildAISentimentCard(), _buildAIAutomationCard(), _buildTeacherSatisfaction(),
                        _buildSchoolAchievements()};
    auto* first = new QHBoxLayout;
    first->setSpacing(kSectionGap);
    first->addWidget(cards[0], 1);
    first->addWidget(cards[1], 1);
    auto* second = new QHBoxLayout;
    second->setSpacing(kSectionGap);
    // Aligned to the top, each card in this row keeps its own height; the cards of the first row
    // are stretched to the taller of the two.
    second->addWidget(cards[2], 1, Qt::AlignTop);
    second->addWidget(cards[3], 1, Qt::AlignTop);
    rows->addLayout(first);
    rows->addLayout(second);
    for (QWidget* card : cards)
        card->show(); // at once, not at the layout's next pass
}

// This and the three builders below make the card from the advisory data, or from the null value
// while there is none, so the block can be filled before the load ends and again after it.
QWidget* AdminDashboardScreen::_buildAISentimentCard()
{
    return buildAISentimentCard(m_advisoryData ? *m_advisoryData : noData(), m_advisoryBlock);
}

QWidget* AdminDashboardScreen::_buildAIAutomationCard()
{
    return buildAIAutomationCard(m_advisoryData ? *m_advisoryData : noData(), m_advisoryBlock);
}

QWidget* AdminDashboardScreen::_buildTeacherSatisfaction()
{
    return buildTeacherSatisfaction(m_advisoryData ? *m_advisoryData : noData(), m_advisoryBlock);
}

QWidget* AdminDashboardScreen::_buildSchoolAchievements()
{
    return buildSchoolAchievements(m_advisoryData ? *m_advisoryData : noData(), m_advisoryBlock);
}

} // namespace brackenloft
