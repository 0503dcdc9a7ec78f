/*
 * Gives a shared dashboard base its teacher content: staffSetup names the requests, figures and
 * texts, and the constructor adds the shortcuts and side panels. On a load the stored id and role
 * are read, readReplies parses the five replies into a local record, and the function it returns
 * copies that record into the page. The greeting and the notification menu are built from the
 * fields filled this way. A click opens a route directly, opens it after the form-teacher check,
 * or shows a modal. Request paths and figures are read back by index, so each list must change
 * together with its reader.
 */
#include "modules/teacher/pages/dashboard/StaffDashboardScreen.h"

#include "core/net/ApiBatch.h"
#include "core/Log.h"
#include "core/format/Money.h"
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/frame/ComingSoon.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/Icons.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr theme::TextLook kLiveSyncLook{theme::argb(0xFF0F766E), 12, 600};

// The early-years tile: amber, a shade darker under the pointer.
constexpr QColor kTileFill = theme::argb(0xFFFFFBEB);
constexpr QColor kTileBorder = theme::argb(0xFFFDE68A);
constexpr QColor kTileHover = theme::argb(0xFFFEF3C7);

// QColor::name() writes #rrggbb and drops the alpha byte, so 0xFFFFFBEB becomes #fffbeb. The
// selector matches the object name that buildEarlyYearsCard gives its button; renaming one without
// the other would leave the tile unstyled.
const theme::PageLooks kLooks([] {
    return QStringLiteral("#EarlyYearsTile { background: %1; border: 1px solid %2; border-radius: 10px; text-align: left; }"
                          "#EarlyYearsTile:hover { background: %3; }")
        .arg(kTileFill.name(), kTileBorder.name(), kTileHover.name());
});

// Runs while the base class is being constructed, before the members of the page exist, so it must
// not depend on any page state.
PortalDashboard::Setup staffSetup()
{
    PortalDashboard::Setup s;
    s.pageTitle = QStringLiteral("Staff Dashboard");
    s.bodyName = QStringLiteral("StaffDashboardBody");
    s.logWhere = QStringLiteral("Staff dashboard load");
    s.userIdQueryKey = QStringLiteral("staff_id");
    // readReplies takes the replies by position: 0 details, 1 payroll, 2 surcharges, 3 rewards, 4
    // activities. Moving a path here without moving its index there would put one amount under
    // another's heading.
    s.paths = {
        QStringLiteral("/api/staff-details"),
        QStringLiteral("/api/payroll/getStaffPayroll"),
        QStringLiteral("/api/getStaffMonthlySurcharges"),
        QStringLiteral("/api/getStaffMonthlyRewards"),
        QStringLiteral("/api/getStaffActivities"),
    };
    s.onRefused = [](const QString& url, int status) {
        log::banner(QStringLiteral("ERROR RESPONSE"),
                    {QStringLiteral("Staff dashboard request failed"), QStringLiteral("URL: ") + url,
                     QStringLiteral("Status: ") + QString::number(status)});
    };
    // The position here is the FigureIndex used by setFigure and figureCard: 0 net earnings, 1
    // rewards, 2 surcharges. The request paths have surcharges before rewards, so the two orders
    // must not be mixed.
    s.figures = {
        {QStringLiteral("payments"), QStringLiteral("ALL-TIME NET EARNINGS"), theme::material::blue},
        {QStringLiteral("redeem"), QStringLiteral("REWARDS (BONUS)"), theme::material::green},
        {QStringLiteral("money_off"), QStringLiteral("SURCHARGES"), theme::material::red},
    };
    s.shortcutHeading = QStringLiteral("Classroom Quick Operations");
    s.activityTitle = QStringLiteral("My Recent Audit Activity");
    s.noActivityText = QStringLiteral("No recent ledger actions logged.");
    s.unknownActivity = QStringLiteral("Unknown Action");
    s.activityFillsCard = true;
    s.defaultName = QStringLiteral("Teacher");
    s.messageCount = 5;
    s.notificationCount = 3;
    return s;
}

} // namespace

// A function-local static: the list is built on the first call and the returned reference stays
// valid afterwards. Its order is the order in which the constructor adds the cards.
const QList<StaffDashboardScreen::Shortcut>& StaffDashboardScreen::shortcuts()
{
    using K = Shortcut::Kind;
    // ComingSoon entries leave the route empty because handleShortcut never reads it for that
    // kind. Attendance, Students and Class Subjects are the GatedOpen entries; turning one into
    // Open would drop its form-teacher check.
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

StaffDashboardScreen::StaffDashboardScreen(QWidget* parent)
    : PortalDashboard(staffSetup(), parent)
{
    // The lambda copies the entry, so a later click does not depend on the loop variable or on the
    // list.
    for (const Shortcut& shortcut : shortcuts())
        addShortcut(shortcut.title, shortcut.subtitle, shortcut.icon, shortcut.color,
                    [this, shortcut] { handleShortcut(shortcut); });
    QWidget* panels = dashboard::sidePanels({
        {buildAcademicInsightsCard(),
         dashboard::secureSessionCard(QStringLiteral("Secure Work Session"),
                                      QStringLiteral("Your system interactions are logged for security auditing "
                                                     "purposes. Please ensure unattended sessions are locked."),
                                      QStringLiteral("Session Token: "), QStringLiteral("ACTIVE"),
                                      QStringLiteral("Node: System_Auth_Secure"))},
        {buildActivityCard(), buildEarlyYearsCard()},
    });
    install(new StaffScaffold(buildBody(panels, 24), this));
}

StaffDashboardScreen::~StaffDashboardScreen() = default;

qint64 StaffDashboardScreen::storedUserId() const
{
    return Session::staffId();
}

// Gives the role badge a value before the staff details arrive; the function returned by
// readReplies later overwrites it.
void StaffDashboardScreen::readStoredValues()
{
    m_displayRole = Session::text(QString::fromLatin1(keys::staffRole));
}

// Works in two steps: everything is parsed into a local record, and only the returned function
// changes the page. A BadReply thrown while parsing therefore leaves name, figures and lists as
// they were instead of half updated. The replies are indexed without a size check, so five must be
// passed in the order of the setup's paths.
std::function<void()> StaffDashboardScreen::readReplies(const std::vector<ApiReply>& replies)
{
    // An empty optional, or details left false, means the reply gave nothing to use, and the old
    // value stays. This keeps a refused request apart from a real amount of 0, which is shown as a
    // figure.
    struct Read {
        bool details = false;
        QString name;
        QString role;
        std::optional<QList<Json>> payroll;
        double netEarnings = 0;
        std::optional<double> surcharges;
        std::optional<double> rewards;
        std::optional<QList<Json>> activities;
    } r;

    const Json& details = replies[0].body;
    // The details reply is judged by its body, not by succeeded() as the other four are: it counts
    // when it holds "data" and no "error".
    if (!api::holds(details, "error") && api::holds(details, "data")) {
        const Json& data = *json::find(details, "data");
        if (!data.is_object())
            throw BadReply(QStringLiteral("staff details: \"data\" is not an object"));
        // An absent role is accepted; only a role of another type throws, and that abandons the
        // reading of the later replies too.
        if (api::holds(data, "staff_role") && !json::find(data, "staff_role")->is_string())
            throw BadReply(QStringLiteral("staff details: \"staff_role\" is not text"));
        r.details = true;
        // Trimming removes the joining space when a part is empty: "Ada" with an empty last name
        // gives "Ada", and two empty parts give an empty name.
        r.name = (api::textOf(data, "first_name") + QLatin1Char(' ') + api::textOf(data, "last_name")).trimmed();
        r.role = api::textOf(data, "staff_role");
    }
    if (replies[1].succeeded()) {
        r.payroll = api::objectList(replies[1].body, "data");
        r.netEarnings = amountOf(replies[1].body, "total_net_salary");
    }
    // Replies 2 and 3 use the same key, total_amount, so only the index tells surcharges from
    // rewards.
    if (replies[2].succeeded())
        r.surcharges = amountOf(replies[2].body, "total_amount");
    if (replies[3].succeeded())
        r.rewards = amountOf(replies[3].body, "total_amount");
    if (replies[4].succeeded())
        r.activities = api::objectList(replies[4].body, "data");

    // The record is captured by value because r ends with this call while the function runs later.
    // It also uses this, so it may run only while the page exists.
    return [this, r] {
        if (r.details) {
            m_displayName = r.name;
            m_displayRole = r.role;
        }
        if (r.payroll) {
            m_payrollEntries = *r.payroll;
            setFigure(kNetEarnings, r.netEarnings);
        }
        if (r.surcharges)
            setFigure(kSurcharges, *r.surcharges);
        if (r.rewards)
            setFigure(kRewards, *r.rewards);
        if (r.activities)
            m_activityRows = *r.activities;
    };
}

// Uses the name and role as they are at the call, so the options must be built again after a load
// has changed them. The first action has only a route; the second also has a click function, which
// opens the class page only when the form-teacher check passes.
WelcomeCard::Options StaffDashboardScreen::welcomeOptions()
{
    return greeting(QStringLiteral("OVERVIEW"), m_displayName,
                    QStringLiteral("Your academic tracking portals are synchronized. Monitor class assignments, compile "
                                   "grading sheets, structure terminal metrics reports, and access detailed breakdown "
                                   "evaluations directly through your operations management layout."),
                    m_displayRole,
                    {{QStringLiteral("Class Performance"), QStringLiteral("school"), true,
                      QStringLiteral("/teacher/reports"), {}},
                     {QStringLiteral("Student Attendance"), QStringLiteral("checklist"), false,
                      QStringLiteral("/teacher/classes"),
                      [this] { checkFormTeacherAccess([this] { openRoute(QStringLiteral("/teacher/classes")); }); }}});
}

// Gives at most one entry, made from the first payroll row, so the order of the reply decides
// which period counts as the latest. Month "May" and year "2025" give "Latest pay period:
// May/2025".
QList<MenuEntry> StaffDashboardScreen::notificationItems() const
{
    if (m_payrollEntries.isEmpty())
        return {};
    const Json& first = m_payrollEntries.first();
    return {MenuEntry{1, QStringLiteral("Latest pay period: ") + api::textOf(first, "month") + QLatin1Char('/') +
                             api::textOf(first, "year")}};
}

// ---- body ---------------------------------------------------------------------------------

QWidget* StaffDashboardScreen::buildAcademicInsightsCard()
{
    auto* live = new QWidget;
    auto* liveRow = new QHBoxLayout(live);
    liveRow->setContentsMargins(0, 0, 0, 0);
    liveRow->setSpacing(6);
    liveRow->addWidget(dashboard::dot(theme::material::teal));
    liveRow->addWidget(dashboard::plainLabel(QStringLiteral("Live Sync"), kLiveSyncLook));
    // Both rows show constants from the header, not loaded values: the first reads "2 of 4 topics
    // completed for this week's scheme.", the second starts with 14.
    return dashboard::insightsCard(
        QStringLiteral("lightbulb"), theme::material::amber, QStringLiteral("Today's Academic Focus"), live,
        {dashboard::insightRow(QStringLiteral("Lesson Tracker"),
                               QStringLiteral("%1 of %2 topics completed for this week's scheme.")
                                   .arg(kTopicsCompleted)
                                   .arg(kTopicsPlanned),
                               QStringLiteral("menu_book"), theme::material::blue),
         dashboard::insightRow(QStringLiteral("Grading Backlog"),
                               QStringLiteral("%1 pending continuous assessment tasks require review.")
                                   .arg(kPendingAssessmentTasks),
                               QStringLiteral("pending_actions"), theme::material::orange)});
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
    theme::setTextLook(intro, theme::text::body);
    column->addWidget(intro);

    const QString title = QStringLiteral("Create Early Years Result Template");
    auto* tile = new QPushButton;
    tile->setObjectName(QStringLiteral("EarlyYearsTile"));
    // The visible title is a child label and the button has no text of its own, so assistive tools
    // need the name set here.
    tile->setAccessibleName(title);
    tile->setToolTip(title);
    tile->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* glyph = new QLabel;
    glyph->setPixmap(iconPixmap(QStringLiteral("child_care"), theme::material::orange, 26));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title);
    theme::setTextLook(heading, theme::text::itemHeading);
    auto* sub = new QLabel(QStringLiteral("Configure skills, behavioral traits, and assessment metrics."));
    sub->setWordWrap(true);
    theme::setTextLook(sub, theme::text::muted);
    texts->addWidget(heading);
    texts->addWidget(sub);
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(QStringLiteral("arrow_forward"), theme::material::grey600, 20));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    // The labels lie on top of the button. Letting mouse events pass through them gives the button
    // its hover and clicks wherever the pointer is on the tile.
    for (QLabel* l : {glyph, heading, sub, arrow})
        l->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // QPushButton works out its size from its own text and icon, not from a layout placed inside
    // it. Having neither, the tile could shrink below its labels without this minimum.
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
        // The closure gets its own copy of the route, since shortcut is only a reference to the
        // caller's entry.
        const QString route = shortcut.route;
        checkFormTeacherAccess([this, route] { openRoute(route); });
        break;
    }
    case Shortcut::Kind::ComingSoon:
        showComingSoonModal(this);
        break;
    }
}

// Decides on the spot: the action runs before this returns, or not at all. An empty action is
// allowed and does nothing for a form teacher; other roles still get the dialog.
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
    // The lock is a child of the title label but in no layout, so its position is set by hand and
    // the text has to make room for it.
    auto* lock = new QLabel(title);
    lock->setObjectName(QStringLiteral("AccessDeniedIcon"));
    lock->setPixmap(iconPixmap(QStringLiteral("lock"), theme::material::red, iconSize));
    lock->setFixedSize(iconSize, iconSize);
    title->setIndent(0);
    // 24 for the icon and a gap of 10 move the title text 34 to the right. The minimum height
    // below keeps the icon whole when the text line is lower than 24.
    title->setContentsMargins(iconSize + 10, 0, 0, 0);
    title->setMinimumHeight(iconSize);
    // Centres the icon on the title's height: a hint of 40 gives (40 - 24) / 2 = 8. A hint of 20
    // would give -2, which max turns into 0.
    lock->move(0, std::max(0, (title->sizeHint().height() - iconSize) / 2));
    dialog->setMessage(QStringLiteral("This function is restricted to Form Teachers. Please contact your "
                                      "administrator if you believe this is an error."));
    dialog->addButton(QStringLiteral("Close"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Text);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
