/*
 * Fills the shared portal dashboard with the student's data: studentSetup hands the fixed texts
 * and endpoints to the base constructor, and the overrides supply the stored id, the stored class,
 * the replies and the greeting. Endpoint paths, reply indexes and figure tiles are tied together
 * by position only, so their orders have to change together. A load is read into a plain value
 * first and copied to the members afterwards by a closure. The class name starts from the session
 * store until a details reply brings its own, and the fee rows also feed the notification menu.
 */
#include "modules/students/pages/dashboard/StudentDashboardScreen.h"

#include "core/net/ApiBatch.h"
#include "core/Log.h"
#include "core/format/Money.h"
#include "core/Session.h"
#include "modules/students/layout/StudentScaffold.h"
#include "ui/dashboard/DashboardTiles.h"
#include "ui/Theme.h"

namespace brackenloft {

namespace {

// Runs while the base constructor's argument is being made, before any member of the screen
// exists, which is why it is a free function that takes nothing from the object.
PortalDashboard::Setup studentSetup()
{
    PortalDashboard::Setup s;
    s.pageTitle = QStringLiteral("Student Dashboard");
    s.bodyName = QStringLiteral("StudentDashboardBody");
    s.logWhere = QStringLiteral("Student dashboard load");
    s.userIdQueryKey = QStringLiteral("student_id");
    // The order is fixed by readReplies: index 0 is read as the student details, 1 as the fee
    // summary and 2 as the activities.
    s.paths = {
        QStringLiteral("/api/student-details"),
        QStringLiteral("/api/finance/getStudentFinancialSummary"),
        QStringLiteral("/api/getStudentActivities"),
    };
    s.onRefused = [](const QString& url, int status) {
        log::line(QStringLiteral("❌ Endpoint Failure: ") + url + QStringLiteral(" -> Status ")
                  + QString::number(status));
    };
    // The order follows FigureIndex: kOutstanding is 0, kCurrentTerm is 1 and kTotalPaid is 2.
    // Swapping two tiles here without the enum would show an amount under the wrong label.
    s.figures = {
        {QStringLiteral("money_off"), QStringLiteral("OUTSTANDING BALANCE"), theme::material::red},
        {QStringLiteral("receipt"), QStringLiteral("CURRENT TERM TOTAL BILL"), theme::material::blue},
        {QStringLiteral("account_balance_wallet"), QStringLiteral("TOTAL FEES PAID (ALL-TIME)"), theme::material::green},
    };
    s.shortcutHeading = QStringLiteral("Student Portal Operations");
    s.activityTitle = QStringLiteral("My Portal Security Audit Trails");
    s.noActivityText = QStringLiteral("No actions logged.");
    s.unknownActivity = QStringLiteral("Unknown Portal Interaction");
    s.activityFillsCard = false;
    s.defaultName = QStringLiteral("Student Member");
    s.messageCount = 3;
    s.notificationCount = 5;
    return s;
}

} // namespace

// The list is built at the first call and shared by reference from then on. Colours are written as
// 0xAARRGGBB, so each starts with FF for full opacity. The constructor adds the shortcuts in the
// order of this list.
const QList<StudentDashboardScreen::Shortcut>& StudentDashboardScreen::shortcuts()
{
    static const QList<Shortcut> list = {
        {"Attendance", "My Class Rosters", "checklist", 0xFF2563EB, "/student/attendance"},
        {"Assignments", "Tasks & Homework", "assignment", 0xFF7C3AED, "/student/assignments"},
        {"Analytics", "Performance Trends", "insights", 0xFFDB2777, "/student/analytics"},
        {"Report Sheet", "Terminal Insights", "assessment", 0xFF059669, "/student/reports"},
        {"Classroom Chat", "Peer Discussions", "mark_chat_unread", 0xFF4F46E5, "/student/chatroom"},
        {"Exams", "Termly Examinations", "gavel", 0xFFDC2626, "/student/exams"},
        {"Quizzes", "Active Knowledge Tests", "analytics", 0xFFD97706, "/student/quizzes"},
        {"Timetable", "Schedules & Calendars", "calendar_month", 0xFF0D9488, "/student/timetable"},
        {"Lesson Notes", "Review Study Material", "menu_book", 0xFF9333EA, "/student/lesson-notes"},
        {"Announcements", "School Broadcasts", "campaign", 0xFFE11D48, "/student/announcements"},
        {"Virtual Classes", "Live Stream Lessons", "videocam", 0xFF0891B2, "/student/virtual-classes"},
        {"School Fees", "Invoices & Receipts", "account_balance_wallet", 0xFF16A34A, "/student/finance"},
        {"JAMB Practice", "Computer Based Tests", "account_balance", 0xFF1D4ED8, "/student/exams/jamb"},
        {"NECO/WAEC", "Senior Secondary Exams", "book", 0xFF15803D, "/student/exams/neco-waec"},
        {"BECE", "Junior Secondary Exams", "library_books", 0xFFB45309, "/student/exams/bece"},
        {"Cambridge", "International Curriculum", "public", 0xFF0E7490, "/student/exams/cambridge"},
        {"Common Ent.", "Primary Transitions", "child_care", 0xFFC2410C, "/student/exams/common-entrance"},
        {"Gaming Center", "Fun & Brain Teasers", "sports_esports", 0xFF7E22CE, "/student/gaming-center"},
    };
    return list;
}

// The base gets its setup first, then the shortcuts are added, the side cards are built and the
// finished body is installed. Each click handler holds its own copy of the route, so it does not
// depend on the loop variable.
StudentDashboardScreen::StudentDashboardScreen(QWidget* parent)
    : PortalDashboard(studentSetup(), parent)
{
    // A name that no route table holds answers with the "Coming Soon" dialog.
    for (const Shortcut& shortcut : shortcuts())
        addShortcut(shortcut.title, shortcut.subtitle, shortcut.icon, shortcut.color,
                    [this, route = shortcut.route] { openRoute(route); });
    QWidget* insights = dashboard::insightsCard(
        QStringLiteral("lightbulb"), theme::material::amber, QStringLiteral("My Academic Directives"), nullptr,
        {dashboard::insightRow(QStringLiteral("Lesson Tracking Feed"),
                               QStringLiteral("Review comprehensive syllabus schemes and notes updated for your class."),
                               QStringLiteral("menu_book"), theme::material::blue),
         dashboard::insightRow(QStringLiteral("Assignments Pending"),
                               QStringLiteral("Check task management boards for continuous evaluation sheets due."),
                               QStringLiteral("rate_review"), theme::material::orange)});
    QWidget* session = dashboard::secureSessionCard(
        QStringLiteral("Secure Student Session"),
        QStringLiteral("Your active student operations are audited securely. Protect your registration status and "
                       "log out of shared computers."),
        QStringLiteral("Status: "), QStringLiteral("ENCRYPTED"));
    // Two groups go in: the guidance and session cards together, and the activity card by itself.
    QWidget* panels = dashboard::sidePanels({{insights, session}, {buildActivityCard()}});
    // Comes last because the body takes in the panels built above.
    install(new StudentScaffold(buildBody(panels, 0), this));
}

StudentDashboardScreen::~StudentDashboardScreen() = default;

// Gives the id that belongs to the "student_id" key named in studentSetup.
qint64 StudentDashboardScreen::storedUserId() const
{
    return Session::studentId();
}

void StudentDashboardScreen::readStoredValues()
{
    // "N/A" stands in when no class is stored, and it stays on the badge until a details reply
    // with a "class_name" replaces it.
    m_className = Session::text(QString::fromLatin1(keys::studentClass), QStringLiteral("N/A"));
}

// Works in two steps: the replies are read into a local value without touching a member, then the
// returned closure writes that value to the screen. If reading throws, the members keep what they
// had. The closure holds its own copy of the value, so it can run after the replies are gone. The
// three replies are indexed without a size check, so the caller must pass one for each path.
std::function<void()> StudentDashboardScreen::readReplies(const std::vector<ApiReply>& replies)
{
    // The optionals tell "not received" from "received but empty": an unset list leaves the old
    // rows alone, while a set but empty one clears them.
    struct Read {
        bool details = false;
        QString name;
        std::optional<QString> className;
        std::optional<QList<Json>> feeRows;
        double outstanding = 0;
        double totalPaid = 0;
        double currentTermBill = 0;
        std::optional<QList<Json>> activities;
    } r;

    const Json& details = replies[0].body;
    // The details are accepted by the absence of an "error" key in the body, whereas the other two
    // replies are accepted by succeeded().
    if (!api::holds(details, "error")) {
        r.details = true;
        // Trimming removes the joining space when one part is empty: "Ada" and "" give "Ada", not
        // "Ada ".
        r.name = (api::textOf(details, "first_name") + QLatin1Char(' ') + api::textOf(details, "last_name")).trimmed();
        // Without the key the optional stays unset, so the class read from the session store is
        // kept.
        if (api::holds(details, "class_name"))
            r.className = api::textOf(details, "class_name");
    }
    const Json& fees = replies[1].body;
    if (replies[1].succeeded()) {
        r.feeRows = api::objectList(fees, "data");
        r.outstanding = amountOf(fees, "outstanding_fees");
        r.totalPaid = amountOf(fees, "total_paid_fees");
        r.currentTermBill = amountOf(fees, "current_term_bill");
    }
    if (replies[2].succeeded())
        r.activities = api::objectList(replies[2].body, "data");

    return [this, r] {
        if (r.details) {
            m_displayName = r.name;
            m_displayRole = QStringLiteral("Student");
            if (r.className)
                m_className = *r.className;
        }
        // Rows and figures change together, so the tiles and the notification entry come from the
        // same fee reply.
        if (r.feeRows) {
            m_feeRows = *r.feeRows;
            setFigure(kOutstanding, r.outstanding);
            setFigure(kTotalPaid, r.totalPaid);
            setFigure(kCurrentTerm, r.currentTermBill);
        }
        // After a failed activities read the rows of the previous load stay.
        if (r.activities)
            m_activityRows = *r.activities;
    };
}

// Reads the name and class at the moment of the call, so values applied by a load show only once
// the options are asked for again.
WelcomeCard::Options StudentDashboardScreen::welcomeOptions()
{
    return greeting(QStringLiteral("STUDENT OVERVIEW"), m_displayName,
                    QStringLiteral("Your student profile tracking maps are fully updated. Access structural lesson "
                                   "worksheets, download academic assignments, monitor financial balances, and review "
                                   "analytics indicators instantly through your terminal navigation configuration."),
                    m_className,
                    {{QStringLiteral("Academic Reports"), QStringLiteral("school"), true,
                      QStringLiteral("/student/reports"), {}},
                     {QStringLiteral("Fee Management"), QStringLiteral("receipt"), false,
                      QStringLiteral("/student/finance"), {}}});
}

// Gives at most one entry, taken from the first fee row: rows for "First Term" and "Second Term"
// yield just "New invoice posted for: First Term". Before a fee reply has arrived there are no
// rows and the list is empty.
QList<MenuEntry> StudentDashboardScreen::notificationItems() const
{
    if (m_feeRows.isEmpty())
        return {};
    // Relies on the check above, since first() must not be called on an empty list.
    const Json& first = m_feeRows.first();
    const QString term = api::holds(first, "term") ? api::textOf(first, "term") : QStringLiteral("Current Term");
    return {MenuEntry{1, QStringLiteral("New invoice posted for: ") + term}};
}

} // namespace brackenloft
