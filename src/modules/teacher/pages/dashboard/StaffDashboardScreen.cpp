#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"

#include "core/Http.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/dashboard/DashboardReplies.h"
#include "modules/teacher/pages/dashboard/DashboardTiles.h"
#include "modules/teacher/pages/dashboard/StaffWelcomeCard.h"
#include "ui/ComingSoon.h"
#include "ui/Icons.h"
#include "ui/MetricCard.h"
#include "ui/ModalDialog.h"
#include "ui/Navigator.h"
#include "ui/SystemUpdateService.h"
#include "ui/Theme.h"
#include "ui/WelcomeCard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

namespace brackenloft {

using dashboard::ActivityList;
using dashboard::isSuccess;
using dashboard::objectList;
using dashboard::ReplyShapeError;
using dashboard::ShortcutCard;
using dashboard::textOf;
using dashboard::WrapLayout;

namespace {

const QString kExpired = QStringLiteral("Authentication session expired. Please log in again.");
const QString kNetwork = QStringLiteral("Network communication error. Please retry.");

constexpr std::array<const char*, 5> kPaths = {
    "/api/staff-details",
    "/api/payroll/getStaffPayroll",
    "/api/getStaffMonthlySurcharges",
    "/api/getStaffMonthlyRewards",
    "/api/getStaffActivities",
};

} // namespace

struct StaffDashboardScreen::Replies {
    bool detailsApplied = false;
    QString name;
    QString role;
    bool payrollOk = false;
    QList<Json> payroll;
    double netEarnings = 0;
    bool surchargesOk = false;
    double surcharges = 0;
    bool rewardsOk = false;
    double rewards = 0;
    bool activitiesOk = false;
    QList<Json> activities;
};

const QList<StaffDashboardScreen::Shortcut>& StaffDashboardScreen::shortcuts()
{
    using K = Shortcut::Kind;
    static const QList<Shortcut> list = {
        {"Attendance", "Rosters & Management", "checklist", 0xFF2563EB, K::GatedOpen, "/teacher/classes"},
        {"Assignments", "Tasks & Homework", "assignment", 0xFF7C3AED, K::Open, "/teacher/assignments"},
        {"CA Grading", "Continuous Assessment", "grading", 0xFF059669, K::Open, "/teacher/ca-grading"},
        {"Students", "Profiles & Contacts", "groups", 0xFFEA580C, K::GatedOpen, "/teacher/students"},
        {"Class Subjects", "Manage Assigned Subjects", "menu_book", 0xFF0891B2, K::GatedOpen, "/teacher/subjects"},
        {"Analytics", "Academic Insights", "insights", 0xFFDB2777, K::Open, "/teacher/reports"},
        {"Classroom Chat", "Talk with students and share updates", "forum", 0xFF4F46E5, K::Open, "/teacher/chatroom"},
        {"Exams", "Termly Examinations", "gavel", 0xFFDC2626, K::Open, "/teacher/exams"},
        {"Quizzes", "Short Knowledge Tests", "quiz", 0xFFD97706, K::Open, "/teacher/quizzes"},
        {"Timetable", "Class & Exam Schedules", "calendar_month", 0xFF0D9488, K::Open, "/teacher/timetable"},
        {"Lesson Plans", "Schemes of Work", "event_note", 0xFF9333EA, K::Open, "/teacher/lesson-plans"},
        {"Lesson Notes", "Prepare & Manage Notes", "edit_note", 0xFF2563EB, K::Open, "/teacher/lesson-notes"},
        {"Announcements", "Broadcast Feed", "campaign", 0xFFE11D48, K::Open, "/teacher/announcements"},
        {"Bank Details", "Salary & Account Info", "account_balance", 0xFF16A34A, K::Open, "/teacher/bank-details"},
        {"Study Groups", "Collaborative Learning", "groups", 0xFF64748B, K::ComingSoon, {}},
        {"Student Feedback", "Classroom Reflections", "rate_review", 0xFF64748B, K::ComingSoon, {}},
        {"Student Elections", "Polls & Voting", "how_to_vote", 0xFF64748B, K::ComingSoon, {}},
        {"Academic Goals", "Student Milestones", "flag", 0xFF64748B, K::ComingSoon, {}},
        {"Service Agreement", "School Policies", "policy", 0xFF64748B, K::ComingSoon, {}},
        {"Early Years Grading", "Nursery Assessment", "child_care", 0xFFF59E0B, K::Open, "/teacher/early-years-grading"},
        {"Coding Academy", "Free Coding Resources", "code", 0xFF64748B, K::ComingSoon, {}},
        {"Virtual Classes", "Online Learning", "videocam", 0xFF64748B, K::ComingSoon, {}},
        {"AI Assistant", "Teaching Support", "smart_toy", 0xFF64748B, K::ComingSoon, {}},
        {"AI Lesson Planner", "Generate Lesson Plans", "auto_awesome", 0xFF64748B, K::ComingSoon, {}},
    };
    return list;
}

QString StaffDashboardScreen::sessionExpiredMessage() { return kExpired; }
QString StaffDashboardScreen::networkErrorMessage() { return kNetwork; }

QString StaffDashboardScreen::formatMoney(double amount)
{
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,##0.00", MinusPlacement::BeforeSign);
    return brackenloft::formatMoney(amount, format);
}

StaffDashboardScreen::StaffDashboardScreen(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new StaffScaffold(buildBody(), this);
    layout->addWidget(m_frame);
    redraw();
    startLoad();
}

StaffDashboardScreen::~StaffDashboardScreen() = default;

void StaffDashboardScreen::startLoad()
{
    fetchDashboardData(); // runs on; never throws
}

QCoro::Task<void> StaffDashboardScreen::fetchDashboardData()
{
    QPointer<StaffDashboardScreen> self(this);
    if (!Navigator::isMounted(self))
        co_return;
    const int serial = ++m_loadSerial;
    // Only the newest load may still change the page.
    auto current = [&self, serial] { return Navigator::isMounted(self) && self->m_loadSerial == serial; };

    m_loading = true;
    m_errorMessage.clear();
    redraw();

    try {
        const qint64 staffId = Session::staffId();
        const qint64 schoolId = Session::schoolId();
        m_staffRole = Session::text(QString::fromLatin1(keys::staffRole));
        m_term = Session::text(QString::fromLatin1(keys::term), QStringLiteral("N/A"));
        m_session = Session::text(QString::fromLatin1(keys::session), QStringLiteral("N/A"));
        const std::optional<QString> token = co_await Session::token();
        if (!current())
            co_return;

        if (staffId == 0 || schoolId == 0 || !token || token->isEmpty()) {
            finishWithError(kExpired);
            co_return;
        }

        const HttpHeaders headers = co_await Session::headersAuthFirst();
        if (!current())
            co_return;
        Query query;
        query.add(QStringLiteral("school_id"), schoolId).add(QStringLiteral("staff_id"), staffId);
        std::vector<HttpRequest> requests;
        for (const char* path : kPaths)
            requests.push_back(HttpRequest::get(Http::api(QString::fromLatin1(path)), query, headers));
        const std::vector<Json> bodies = co_await dashboard::fetchAll(std::move(requests), [](const QString& url, int status) {
            log::banner(QStringLiteral("ERROR RESPONSE"),
                        {QStringLiteral("Staff dashboard request failed"), QStringLiteral("URL: ") + url,
                         QStringLiteral("Status: ") + QString::number(status)});
        });
        if (!current())
            co_return;

        Replies r;
        const Json& d = bodies[0];
        const Json* error = json::find(d, "error");
        const Json* data = json::find(d, "data");
        if ((!error || error->is_null()) && data && !data->is_null()) {
            if (!data->is_object())
                throw ReplyShapeError("staff details: \"data\" is not an object");
            r.detailsApplied = true;
            r.name = (textOf(*data, "first_name") + QLatin1Char(' ') + textOf(*data, "last_name")).trimmed();
            const Json* role = json::find(*data, "staff_role");
            if (role && !role->is_null() && !role->is_string())
                throw ReplyShapeError("staff details: \"staff_role\" is not text");
            r.role = role && role->is_string() ? json::toQString(role->get<std::string>()) : QString();
        }
        if ((r.payrollOk = isSuccess(bodies[1]))) {
            r.payroll = objectList(bodies[1], "data");
            r.netEarnings = amountOf(bodies[1], "total_net_salary");
        }
        if ((r.surchargesOk = isSuccess(bodies[2])))
            r.surcharges = amountOf(bodies[2], "total_amount");
        if ((r.rewardsOk = isSuccess(bodies[3])))
            r.rewards = amountOf(bodies[3], "total_amount");
        if ((r.activitiesOk = isSuccess(bodies[4])))
            r.activities = objectList(bodies[4], "data");

        applyReplies(r);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Staff dashboard load"), QString::fromUtf8(e.what()));
        if (current())
            finishWithError(kNetwork);
    } catch (...) {
        log::exception(QStringLiteral("Staff dashboard load"), QStringLiteral("unknown failure"));
        if (current())
            finishWithError(kNetwork);
    }
}

void StaffDashboardScreen::applyReplies(const Replies& r)
{
    if (r.detailsApplied) {
        m_displayName = r.name;
        m_staffRole = r.role;
    }
    if (m_displayName.isEmpty())
        m_displayName = QStringLiteral("Teacher");

    SystemUpdateService::checkForUpdate(this); // runs on by itself

    if (r.payrollOk) {
        m_payrollEntries = r.payroll;
        m_netEarnings = r.netEarnings;
    }
    if (r.surchargesOk)
        m_surchargesTotal = r.surcharges;
    if (r.rewardsOk)
        m_rewardsTotal = r.rewards;
    if (r.activitiesOk)
        m_activityEntries = r.activities;
    m_loading = false;
    redraw();
    Q_EMIT loadFinished();
}

void StaffDashboardScreen::finishWithError(const QString& message)
{
    m_errorMessage = message;
    m_loading = false;
    redraw();
    Q_EMIT loadFinished();
}

QList<MenuEntry> StaffDashboardScreen::notificationItems() const
{
    if (m_payrollEntries.isEmpty())
        return {};
    const Json& first = m_payrollEntries.first();
    return {MenuEntry{1, QStringLiteral("Latest pay period: ") + textOf(first, "month") + QLatin1Char('/') +
                             textOf(first, "year")}};
}

void StaffDashboardScreen::redraw()
{
    // The body first: the frame takes its picture of it when the error overlay opens.
    m_sessionChip->setText(QStringLiteral("Session: ") + m_session);
    m_termChip->setText(QStringLiteral("Term: ") + m_term);
    m_welcome->setValues(m_displayName, m_staffRole);

    auto show = [this](MetricCard* card, const std::optional<double>& value) {
        if (value)
            card->setValue(formatMoney(*value));
        else if (m_loading)
            card->setLoading(true);
        else
            card->setNoFigure();
    };
    show(m_netCard, m_netEarnings);
    show(m_rewardsCard, m_rewardsTotal);
    show(m_surchargesCard, m_surchargesTotal);

    QList<ActivityList::Entry> entries;
    for (const Json& entry : std::as_const(m_activityEntries)) {
        const Json* activity = json::find(entry, "activity");
        entries.append({activity && !activity->is_null() ? textOf(entry, "activity") : QStringLiteral("Unknown Action"),
                        textOf(entry, "created_time")});
    }
    m_activity->setEntries(entries);

    // Lay the body out now, so that the frame's picture of it shows the new values.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    FrameState s;
    s.pageTitle = QStringLiteral("Staff Dashboard");
    s.onRetry = [this] { startLoad(); };
    s.isLoading = m_loading;
    s.errorMessage = m_errorMessage;
    s.messageCount = 5;
    s.notificationCount = 3;
    s.notificationItems = notificationItems();
    s.onViewAllMessages = [] {};
    s.onViewAllNotifications = [] {};
    s.onProfile = [] {};
    // The header's "Logout" always runs the application's confirmed logout.
    s.displayName = m_displayName;
    s.displayRole = m_staffRole;
    m_frame->setState(s);
}

// ---- body ---------------------------------------------------------------------------------

QWidget* StaffDashboardScreen::buildBody()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("StaffDashboardBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    m_content = content;
    content->setObjectName(QStringLiteral("StaffDashboardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    m_sessionChip = new WelcomeChip(QStringLiteral("calendar_today"), theme::material::blue, QStringLiteral("Session: "));
    m_termChip = new WelcomeChip(QStringLiteral("school"), theme::material::indigo, QStringLiteral("Term: "));
    column->addWidget(welcomeChipRow({m_sessionChip, m_termChip}));
    column->addSpacing(12);

    m_welcome = new StaffWelcomeCard(m_displayName, m_staffRole, [this] {
        checkFormTeacherAccess([this] { openRoute(QStringLiteral("/teacher/classes")); });
    });
    column->addWidget(m_welcome);
    column->addSpacing(24);
    column->addWidget(buildMetricsGrid());
    column->addSpacing(28);
    column->addWidget(buildClassroomShortcuts());
    column->addSpacing(28);

    auto* sideRow = new QHBoxLayout;
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(0);
    sideRow->addSpacing(24);
    sideRow->addWidget(buildSidePanelCards(), 1);
    column->addLayout(sideRow);
    column->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

QWidget* StaffDashboardScreen::buildMetricsGrid()
{
    auto* grid = new QWidget;
    auto* wrap = new WrapLayout(grid, 16, 16);
    wrap->setItemWidth([](int available) { return std::max((available - 32) / 3, 260); });
    m_netCard = new MetricCard(QStringLiteral("payments"), QStringLiteral("ALL-TIME NET EARNINGS"), theme::material::blue);
    m_rewardsCard = new MetricCard(QStringLiteral("redeem"), QStringLiteral("REWARDS (BONUS)"), theme::material::green);
    m_surchargesCard = new MetricCard(QStringLiteral("money_off"), QStringLiteral("SURCHARGES"), theme::material::red);
    for (MetricCard* card : {m_netCard, m_rewardsCard, m_surchargesCard})
        wrap->addWidget(card);
    return grid;
}

QWidget* StaffDashboardScreen::buildClassroomShortcuts()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* heading = new QLabel(QStringLiteral("Classroom Quick Operations"), section);
    heading->setStyleSheet(QStringLiteral("color: #111827; font-size: 18px; font-weight: 700;"));
    column->addWidget(heading);

    auto* grid = new QWidget(section);
    auto* wrap = new WrapLayout(grid, 16, 16);
    wrap->setItemWidth([](int available) { return (available - 80) / 6; });
    for (const Shortcut& shortcut : shortcuts()) {
        auto* card = new ShortcutCard(QColor::fromRgba(shortcut.color), shortcut.icon, shortcut.title,
                                      shortcut.subtitle, grid);
        connect(card, &QAbstractButton::clicked, this, [this, shortcut] { handleShortcut(shortcut); });
        wrap->addWidget(card);
        m_shortcutCards << card;
    }
    column->addWidget(grid);
    return section;
}

QWidget* StaffDashboardScreen::buildSidePanelCards()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    top->addWidget(buildAcademicInsightsCard(), 1);
    top->addWidget(buildInfoContextCard(), 1);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(24);
    bottom->addWidget(buildActivityCard(), 1);
    bottom->addWidget(buildEarlyYearsCard(), 1);
    column->addLayout(bottom);
    return panel;
}

QWidget* StaffDashboardScreen::buildAcademicInsightsCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);

    auto* live = new QWidget;
    auto* liveRow = new QHBoxLayout(live);
    liveRow->setContentsMargins(0, 0, 0, 0);
    liveRow->setSpacing(6);
    liveRow->addWidget(dashboard::dot(theme::material::teal));
    auto* liveText = new QLabel(QStringLiteral("Live Sync"));
    liveText->setStyleSheet(QStringLiteral("color: #0F766E; font-size: 12px; font-weight: 600;"));
    liveRow->addWidget(liveText);

    column->addWidget(dashboard::panelHeader(QStringLiteral("lightbulb"), theme::material::amber,
                                             QStringLiteral("Today's Academic Focus"), live));
    column->addWidget(dashboard::divider());

    auto* rows = new QWidget;
    auto* wrap = new WrapLayout(rows, 32, 16);
    wrap->setMaxItemWidth(280);
    wrap->addWidget(dashboard::insightRow(
        QStringLiteral("Lesson Tracker"),
        QStringLiteral("%1 of %2 topics completed for this week's scheme.").arg(kTopicsCompleted).arg(kTopicsPlanned),
        QStringLiteral("menu_book"), theme::material::blue));
    wrap->addWidget(dashboard::insightRow(
        QStringLiteral("Grading Backlog"),
        QStringLiteral("%1 pending continuous assessment tasks require review.").arg(kPendingAssessmentTasks),
        QStringLiteral("pending_actions"), theme::material::orange));
    column->addWidget(rows);
    column->addStretch(1);
    return card;
}

QWidget* StaffDashboardScreen::buildInfoContextCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);
    column->addWidget(dashboard::panelHeader(QStringLiteral("shield"), theme::material::indigo,
                                             QStringLiteral("Secure Work Session")));
    auto* text = new QLabel(QStringLiteral("Your system interactions are logged for security auditing purposes. "
                                           "Please ensure unattended sessions are locked."));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 13px;"));
    column->addWidget(text);

    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("SessionStrip"));
    strip->setAttribute(Qt::WA_StyledBackground, true);
    strip->setStyleSheet(QStringLiteral(
        "#SessionStrip { background: #F9FAFB; border: 1px solid #E5E7EB; border-radius: 8px; }"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    row->addWidget(dashboard::dot(theme::material::green));
    auto* label = new QLabel(QStringLiteral("Session Token: "));
    label->setStyleSheet(QStringLiteral("color: #374151; font-size: 12px;"));
    auto* active = new QLabel(QStringLiteral("ACTIVE"));
    active->setStyleSheet(QStringLiteral("color: #15803D; font-size: 12px; font-weight: 700;"));
    auto* node = new QLabel(QStringLiteral("Node: System_Auth_Secure"));
    node->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: 11px; font-style: italic;"));
    row->addWidget(label);
    row->addWidget(active);
    row->addStretch(1);
    row->addWidget(node);
    column->addWidget(strip);
    column->addStretch(1);
    return card;
}

QWidget* StaffDashboardScreen::buildActivityCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);
    column->addWidget(dashboard::panelHeader(QString(), QColor(), QStringLiteral("My Recent Audit Activity")));
    column->addWidget(dashboard::divider());
    m_activity = new ActivityList(QStringLiteral("No recent ledger actions logged."));
    column->addWidget(m_activity);
    column->addStretch(1);
    return card;
}

QWidget* StaffDashboardScreen::buildEarlyYearsCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);
    column->addWidget(dashboard::panelHeader(QStringLiteral("bolt"), theme::material::amber,
                                             QStringLiteral("Manage Early Years Analytics")));
    column->addWidget(dashboard::divider());
    auto* intro = new QLabel(
        QStringLiteral("Select a workflow template helper below to initialize academic configuration profiles:"));
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 13px;"));
    column->addWidget(intro);

    const QString title = QStringLiteral("Create Early Years Result Template");
    auto* tile = new QPushButton;
    tile->setObjectName(QStringLiteral("EarlyYearsTile"));
    tile->setAccessibleName(title);
    tile->setToolTip(title);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(QStringLiteral(
        "#EarlyYearsTile { background: #FFFBEB; border: 1px solid #FDE68A; border-radius: 10px; text-align: left; }"
        "#EarlyYearsTile:hover { background: #FEF3C7; }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* glyph = new QLabel;
    glyph->setPixmap(iconPixmap(QStringLiteral("child_care"), theme::material::orange, 26));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("color: #111827; font-size: 14px; font-weight: 700;"));
    auto* sub = new QLabel(QStringLiteral("Configure skills, behavioral traits, and assessment metrics."));
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
    texts->addWidget(heading);
    texts->addWidget(sub);
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(QStringLiteral("arrow_forward"), theme::material::grey600, 20));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    for (QLabel* l : {glyph, heading, sub, arrow})
        l->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    tile->setMinimumHeight(72);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    connect(tile, &QPushButton::clicked, this,
            [this] { openRoute(QStringLiteral("/teacher/reports/create-early-year-template")); });
    column->addWidget(tile);
    column->addStretch(1);
    return card;
}

// ---- actions ------------------------------------------------------------------------------

void StaffDashboardScreen::handleShortcut(const Shortcut& shortcut)
{
    switch (shortcut.kind) {
    case Shortcut::Kind::Open:
        openRoute(shortcut.route);
        break;
    case Shortcut::Kind::GatedOpen: {
        const QString route = shortcut.route;
        checkFormTeacherAccess([this, route] { openRoute(route); });
        break;
    }
    case Shortcut::Kind::ComingSoon:
        showComingSoonModal(this);
        break;
    }
}

void StaffDashboardScreen::openRoute(const QString& route)
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(route);
}

void StaffDashboardScreen::checkFormTeacherAccess(const std::function<void()>& action)
{
    if (Session::isFormTeacher()) {
        if (action)
            action();
        return;
    }
    showAccessDenied();
}

ModalDialog* StaffDashboardScreen::showAccessDenied()
{
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Access Denied"),
                                          .dismissOnBarrier = true,
                                          .dismissOnEscape = true,
                                          .width = 420,
                                          .titleColor = QColor()});
    dialog->setObjectName(QStringLiteral("AccessDeniedDialog"));
    // The red lock leads the title.
    QLabel* title = dialog->titleLabel();
    const int iconSize = 24;
    auto* lock = new QLabel(title);
    lock->setObjectName(QStringLiteral("AccessDeniedIcon"));
    lock->setPixmap(iconPixmap(QStringLiteral("lock"), theme::material::red, iconSize));
    lock->setFixedSize(iconSize, iconSize);
    title->setIndent(0);
    title->setContentsMargins(iconSize + 10, 0, 0, 0);
    title->setMinimumHeight(iconSize);
    lock->move(0, std::max(0, (title->sizeHint().height() - iconSize) / 2));
    dialog->setMessage(QStringLiteral("This function is restricted to Form Teachers. Please contact your "
                                      "administrator if you believe this is an error."));
    dialog->addButton(QStringLiteral("Close"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Text);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
