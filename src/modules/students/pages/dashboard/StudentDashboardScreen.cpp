#include "modules/students/pages/dashboard/StudentDashboardScreen.h"

#include "core/Http.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/Session.h"
#include "modules/students/layout/StudentScaffold.h"
#include "modules/students/pages/dashboard/StudentWelcomeCard.h"
#include "modules/teacher/pages/dashboard/DashboardReplies.h"
#include "modules/teacher/pages/dashboard/DashboardTiles.h"
#include "ui/MetricCard.h"
#include "ui/Navigator.h"
#include "ui/PageFrame.h"
#include "ui/SystemUpdateService.h"
#include "ui/Theme.h"
#include "ui/WelcomeCard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

namespace brackenloft {

using dashboard::ActivityList;
using dashboard::isSuccess;
using dashboard::objectList;
using dashboard::ShortcutCard;
using dashboard::textOf;
using dashboard::WrapLayout;

namespace {

const QString kExpired = QStringLiteral("Authentication session expired. Please log in again.");
const QString kNetwork = QStringLiteral("Network communication error. Please retry.");

constexpr std::array<const char*, 3> kPaths = {
    "/api/student-details",
    "/api/finance/getStudentFinancialSummary",
    "/api/getStudentActivities",
};

} // namespace

struct StudentDashboardScreen::Replies {
    bool detailsApplied = false;
    QString name;
    std::optional<QString> className;
    bool feesOk = false;
    QList<Json> feeRows;
    double outstanding = 0;
    double totalPaid = 0;
    double currentTermBill = 0;
    bool activitiesOk = false;
    QList<Json> activities;
};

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

QString StudentDashboardScreen::formatMoney(double amount)
{
    static const MoneyFormat format = MoneyFormat::fromPattern(u"₦#,##0.00", MinusPlacement::BeforeSign);
    return brackenloft::formatMoney(amount, format);
}

StudentDashboardScreen::StudentDashboardScreen(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new StudentScaffold(buildBody(), this);
    layout->addWidget(m_frame);
    redraw();
    startLoad();
}

StudentDashboardScreen::~StudentDashboardScreen() = default;

void StudentDashboardScreen::startLoad()
{
    fetchDashboardData(); // runs on; never throws
}

QCoro::Task<void> StudentDashboardScreen::fetchDashboardData()
{
    QPointer<StudentDashboardScreen> self(this);
    if (!Navigator::isMounted(self))
        co_return;
    const int serial = ++m_loadSerial;
    // Only the newest load may still change the page.
    auto current = [&self, serial] { return Navigator::isMounted(self) && self->m_loadSerial == serial; };

    m_loading = true;
    m_errorMessage.clear();
    redraw();

    try {
        const qint64 studentId = Session::studentId();
        const qint64 schoolId = Session::schoolId();
        // Shown with the next redraw.
        m_className = Session::text(QString::fromLatin1(keys::studentClass), QStringLiteral("N/A"));
        m_term = Session::text(QString::fromLatin1(keys::term), QStringLiteral("N/A"));
        m_session = Session::text(QString::fromLatin1(keys::session), QStringLiteral("N/A"));
        const std::optional<QString> token = co_await Session::token();
        if (!current())
            co_return;

        if (studentId == 0 || schoolId == 0 || !token || token->isEmpty()) {
            finishWithError(kExpired);
            co_return;
        }

        const HttpHeaders headers = co_await Session::headersAuthFirst();
        if (!current())
            co_return;
        Query query;
        query.add(QStringLiteral("school_id"), schoolId).add(QStringLiteral("student_id"), studentId);
        std::vector<HttpRequest> requests;
        for (const char* path : kPaths)
            requests.push_back(HttpRequest::get(Http::api(QString::fromLatin1(path)), query, headers));
        const std::vector<Json> bodies = co_await dashboard::fetchAll(std::move(requests), [](const QString& url, int status) {
            log::line(QStringLiteral("❌ Endpoint Failure: ") + url + QStringLiteral(" -> Status ") + QString::number(status));
        });
        if (!current())
            co_return;

        Replies r;
        const Json& details = bodies[0];
        const Json* error = json::find(details, "error");
        if (!error || error->is_null()) {
            r.detailsApplied = true;
            r.name = (textOf(details, "first_name") + QLatin1Char(' ') + textOf(details, "last_name")).trimmed();
            const Json* className = json::find(details, "class_name");
            if (className && !className->is_null())
                r.className = textOf(details, "class_name");
        }
        if ((r.feesOk = isSuccess(bodies[1]))) {
            r.feeRows = objectList(bodies[1], "data");
            r.outstanding = amountOf(bodies[1], "outstanding_fees");
            r.totalPaid = amountOf(bodies[1], "total_paid_fees");
            r.currentTermBill = amountOf(bodies[1], "current_term_bill");
        }
        if ((r.activitiesOk = isSuccess(bodies[2])))
            r.activities = objectList(bodies[2], "data");

        applyReplies(r);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Student dashboard load"), QString::fromUtf8(e.what()));
        if (current())
            finishWithError(kNetwork);
    } catch (...) {
        log::exception(QStringLiteral("Student dashboard load"), QStringLiteral("unknown failure"));
        if (current())
            finishWithError(kNetwork);
    }
}

void StudentDashboardScreen::applyReplies(const Replies& r)
{
    if (r.detailsApplied) {
        m_displayName = r.name;
        m_roleText = QStringLiteral("Student");
        if (r.className)
            m_className = *r.className;
    }
    if (m_displayName.isEmpty())
        m_displayName = QStringLiteral("Student Member");

    SystemUpdateService::checkForUpdate(this); // runs on by itself

    if (r.feesOk) {
        m_feeRows = r.feeRows;
        m_outstanding = r.outstanding;
        m_totalPaid = r.totalPaid;
        m_currentTermBill = r.currentTermBill;
    }
    if (r.activitiesOk)
        m_activityRows = r.activities;
    m_loading = false;
    redraw();
    Q_EMIT loadFinished();
}

void StudentDashboardScreen::finishWithError(const QString& message)
{
    m_errorMessage = message;
    m_loading = false;
    redraw();
    Q_EMIT loadFinished();
}

QList<MenuEntry> StudentDashboardScreen::notificationItems() const
{
    if (m_feeRows.isEmpty())
        return {};
    QString term = textOf(m_feeRows.first(), "term");
    if (!json::find(m_feeRows.first(), "term") || json::find(m_feeRows.first(), "term")->is_null())
        term = QStringLiteral("Current Term");
    return {MenuEntry{1, QStringLiteral("New invoice posted for: ") + term}};
}

void StudentDashboardScreen::redraw()
{
    // The body first: the frame takes its picture of it when the error overlay opens.
    m_sessionChip->setText(QStringLiteral("Session: ") + m_session);
    m_termChip->setText(QStringLiteral("Term: ") + m_term);
    m_welcome->setValues(m_displayName, m_className);

    auto show = [this](MetricCard* card, const std::optional<double>& value) {
        if (value)
            card->setValue(formatMoney(*value));
        else if (m_loading)
            card->setLoading(true);
        else
            card->setNoFigure();
    };
    show(m_outstandingCard, m_outstanding);
    show(m_currentTermCard, m_currentTermBill);
    show(m_totalPaidCard, m_totalPaid);

    QList<ActivityList::Entry> entries;
    for (const Json& row : std::as_const(m_activityRows)) {
        const Json* activity = json::find(row, "activity");
        entries.append({activity && !activity->is_null() ? textOf(row, "activity")
                                                         : QStringLiteral("Unknown Portal Interaction"),
                        textOf(row, "created_time")});
    }
    m_activity->setEntries(entries);

    // Lay the body out now, so that the frame's picture of it shows the new values.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    FrameState s;
    s.pageTitle = QStringLiteral("Student Dashboard");
    s.onRetry = [this] { startLoad(); };
    s.isLoading = m_loading;
    s.errorMessage = m_errorMessage;
    s.messageCount = 3;
    s.notificationCount = 5;
    s.notificationItems = notificationItems();
    s.onViewAllMessages = [] {};
    s.onViewAllNotifications = [] {};
    s.onProfile = [] {};
    // The header's "Logout" always runs the application's confirmed logout.
    s.displayName = m_displayName;
    s.displayRole = m_roleText;
    m_frame->setState(s);
}

// ---- body ---------------------------------------------------------------------------------

QWidget* StudentDashboardScreen::buildBody()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("StudentDashboardBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    m_content = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    m_sessionChip = new WelcomeChip(QStringLiteral("calendar_today"), theme::material::blue, QStringLiteral("Session: "));
    m_termChip = new WelcomeChip(QStringLiteral("school"), theme::material::indigo, QStringLiteral("Term: "));
    column->addWidget(welcomeChipRow({m_sessionChip, m_termChip}));
    column->addSpacing(12);
    m_welcome = new StudentWelcomeCard(m_displayName, m_className);
    column->addWidget(m_welcome);
    column->addSpacing(24);
    column->addWidget(buildMetricsGrid());
    column->addSpacing(28);
    column->addWidget(buildClassroomShortcuts());
    column->addSpacing(28);
    column->addWidget(buildSidePanelCards());
    column->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

QWidget* StudentDashboardScreen::buildMetricsGrid()
{
    auto* grid = new QWidget;
    auto* wrap = new WrapLayout(grid, 16, 16);
    wrap->setItemWidth([](int available) { return std::max((available - 32) / 3, 260); });
    m_outstandingCard = new MetricCard(QStringLiteral("money_off"), QStringLiteral("OUTSTANDING BALANCE"), theme::material::red);
    m_currentTermCard = new MetricCard(QStringLiteral("receipt"), QStringLiteral("CURRENT TERM TOTAL BILL"), theme::material::blue);
    m_totalPaidCard = new MetricCard(QStringLiteral("account_balance_wallet"), QStringLiteral("TOTAL FEES PAID (ALL-TIME)"),
                                     theme::material::green);
    for (MetricCard* card : {m_outstandingCard, m_currentTermCard, m_totalPaidCard})
        wrap->addWidget(card);
    return grid;
}

QWidget* StudentDashboardScreen::buildClassroomShortcuts()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* heading = new QLabel(QStringLiteral("Student Portal Operations"), section);
    heading->setStyleSheet(QStringLiteral("color: #111827; font-size: 18px; font-weight: 700;"));
    column->addWidget(heading);

    auto* grid = new QWidget(section);
    auto* wrap = new WrapLayout(grid, 16, 16);
    wrap->setItemWidth([](int available) { return (available - 80) / 6; });
    for (const Shortcut& shortcut : shortcuts()) {
        auto* card = new ShortcutCard(QColor::fromRgba(shortcut.color), shortcut.icon, shortcut.title,
                                      shortcut.subtitle, grid);
        const QString route = shortcut.route;
        // A name that no route table holds answers with the "Coming Soon" dialog.
        connect(card, &QAbstractButton::clicked, this, [this, route] {
            if (Navigator* navigator = Navigator::of(this))
                navigator->pushNamed(route);
        });
        wrap->addWidget(card);
        m_shortcutCards << card;
    }
    column->addWidget(grid);
    return section;
}

QWidget* StudentDashboardScreen::buildSidePanelCards()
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
    column->addWidget(buildActivityCard());
    return panel;
}

QWidget* StudentDashboardScreen::buildAcademicInsightsCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);
    column->addWidget(dashboard::panelHeader(QStringLiteral("lightbulb"), theme::material::amber,
                                             QStringLiteral("My Academic Directives")));
    column->addWidget(dashboard::divider());
    auto* rows = new QWidget;
    auto* wrap = new WrapLayout(rows, 32, 16);
    wrap->setMaxItemWidth(280);
    wrap->addWidget(dashboard::insightRow(
        QStringLiteral("Lesson Tracking Feed"),
        QStringLiteral("Review comprehensive syllabus schemes and notes updated for your class."),
        QStringLiteral("menu_book"), theme::material::blue));
    wrap->addWidget(dashboard::insightRow(
        QStringLiteral("Assignments Pending"),
        QStringLiteral("Check task management boards for continuous evaluation sheets due."),
        QStringLiteral("rate_review"), theme::material::orange));
    column->addWidget(rows);
    column->addStretch(1);
    return card;
}

QWidget* StudentDashboardScreen::buildInfoContextCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);
    column->addWidget(dashboard::panelHeader(QStringLiteral("shield"), theme::material::indigo,
                                             QStringLiteral("Secure Student Session")));
    auto* text = new QLabel(QStringLiteral("Your active student operations are audited securely. Protect your "
                                           "registration status and log out of shared computers."));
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
    auto* label = new QLabel(QStringLiteral("Status: "));
    label->setStyleSheet(QStringLiteral("color: #374151; font-size: 12px;"));
    auto* encrypted = new QLabel(QStringLiteral("ENCRYPTED"));
    encrypted->setStyleSheet(QStringLiteral("color: #15803D; font-size: 12px; font-weight: 700;"));
    row->addWidget(label);
    row->addWidget(encrypted);
    row->addStretch(1);
    column->addWidget(strip);
    column->addStretch(1);
    return card;
}

QWidget* StudentDashboardScreen::buildActivityCard()
{
    QFrame* card = dashboard::panelCard();
    QVBoxLayout* column = dashboard::panelLayout(card);
    column->addWidget(dashboard::panelHeader(QString(), QColor(), QStringLiteral("My Portal Security Audit Trails")));
    column->addWidget(dashboard::divider());
    m_activity = new ActivityList(QStringLiteral("No actions logged."));
    column->addWidget(m_activity);
    return card;
}

} // namespace brackenloft
