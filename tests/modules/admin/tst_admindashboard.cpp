/*
 * Opens the admin dashboard against a fake backend and checks which requests go out, which
 * sections the stored role brings up, and what the cards show for good, odd and failed replies. A
 * page test registers its replies first, then opens a Window and waits for the loads, because
 * opening the page starts them at once. The plain success replies come from one helper, and a test
 * that needs another reply registers it for the same path afterwards. The backend's request log is
 * the evidence for the counts, queries and headers. Formatting and role rules are also tested
 * directly as static or free functions, without a page.
 */
#include "core/Session.h"
#include "modules/admin/dashboardWidgets/AdminFinanceAnalyticsScreen.h"
#include "modules/admin/dashboardWidgets/AdminPayrollAnalyticsScreen.h"
#include "modules/admin/dashboardWidgets/AdminRecentPayrollCard.h"
#include "modules/admin/dashboardWidgets/AdminWelcomeCard.h"
#include "modules/admin/dashboardWidgets/DashboardCardsSection.h"
#include "modules/admin/dashboardWidgets/RecentActivitiesSection.h"
#include "modules/admin/dashboardWidgets/RecentTransactions.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/dashboard/AdminDashboardScreen.h"
#include "modules/admin/pages/dashboard/AdvisoryCards.h"
#include "modules/admin/pages/student-performance/AdminClassPerformancePage.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/frame/Overlays.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace tst_admindashboard {

using namespace brackenloft;
using Section = AdminDashboardScreen::Section;

namespace {

const QString kDetails = QStringLiteral("/api/get-admin-details");
const QString kAdvisory = QStringLiteral("/api/ai/dashboard");
const QString kUpdate = testenv::kUpdateCheckPath;
const QString kActivities = QStringLiteral("/api/getAdminActivities");
const QString kTransactions = QStringLiteral("/api/getAdminTransactions");
const QString kPayroll = QStringLiteral("/api/payroll/getAdminRecentPayroll");
// The order matters: tests pair these paths by index with replies, expected values and card
// titles, so 0 is TOTAL REVENUE, 1 TODAY PAYMENTS, 2 TOTAL EXPENSES and 3 BALANCE DUE. Reordering
// the list means reordering those tables and the stubs too.
const QStringList kIndicatorPaths{QStringLiteral("/api/getTotalFeeSummary"), QStringLiteral("/api/getTodaySchoolTransactions"),
                                  QStringLiteral("/api/getExpenses"), QStringLiteral("/api/getTotalUnpaidFees")};

// The application's routes, with stand-ins for the pages the welcome card opens that
// are not built here, over the portal selection screen; names no table holds go through
// the alias table ("/class-performance") or answer "Coming Soon".
struct Window : testenv::PageHarness {
    Window()
        : PageHarness({"/admin-students", "/admin-payment-history", "/attendance-report"}, UnknownRoutes::ComingSoon)
    {
    }
    AdminDashboardScreen* openDashboard() { return open<AdminDashboardScreen>(QStringLiteral("/admin-dashboard")); }
};

// Builds the admin record with its fields at the top level, where the page reads them; the same
// record nested under "data" counts as having no names. A key in extra replaces the default of
// that name, and a new key is added.
Json details(const Json& extra = Json::object())
{
    Json j{{"first_name", "Ada"}, {"last_name", "Obi"}, {"admin_role", "Super Admin"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

Json advisoryReply()
{
    return Json{{"status", "success"},
                {"data",
                 {{"sentiment", {{"percentage", 72.5}, {"insight", "Students are upbeat"}}},
                  {"automation", {{"hours_saved", 12.5}, {"tags", Json::array({"Exam Sync", " SMS Alerts ", "Payroll", 5})}, {"insight", "Automation saves time"}}},
                  {"teacher_satisfaction", Json::array({{{"label", "Workload"}, {"value", 0.876}}, {{"label", "Support"}, {"value", 0.29}}})},
                  {"achievements", Json::array({{{"title", "Science Fair"}, {"desc", "First place"}}})}}}};
}

// Every endpoint the dashboard touches answered with a plain success.
void stubAll(FakeBackend& backend)
{
    // Call this before any reply special to a test, as a later registration for the same path is
    // the one that must hold when the page opens.
    backend.on("GET", kDetails, FakeReply::json(details()));
    backend.on("GET", kAdvisory, FakeReply::json(advisoryReply()));
    backend.on("GET", kIndicatorPaths[0], FakeReply::json({{"fee_received", 1500}}));
    // The fraction is there for the rounding: 999.6 appears on the card as ₦1,000.
    backend.on("GET", kIndicatorPaths[1], FakeReply::json({{"total_amount", 999.6}}));
    backend.on("GET", kIndicatorPaths[2], FakeReply::json({{"metrics", {{"total_overall", 250000}}}}));
    // This amount is sent as text on purpose; it still has to be read as a number and shown as
    // ₦981.
    backend.on("GET", kIndicatorPaths[3], FakeReply::json({{"total_unpaid_fees", "980.75"}}));
    backend.on("GET", kUpdate, FakeReply::json({{"status", false}}));
    backend.on("GET", kActivities,
               FakeReply::json({{"status", "success"}, {"data", Json::array({Json{{"activity", "Fees paid"}, {"created_time", "now"}}})}}));
    backend.on("GET", kTransactions, FakeReply::json(Json::array({Json{{"student_name", "Ada"}, {"amount", 100}}})));
    backend.on("GET", kPayroll, FakeReply::json({{"data", Json::array()}}));
    // The finance panel takes its year from this session text: "2024-2025" leads to a request for
    // /api/incomeExpenditure/2024. That path ends in the year, which is why the next stub matches
    // by prefix.
    backend.on("GET", QStringLiteral("/api/getSingleSchoolSettings"), FakeReply::json({{"Session", "2024-2025"}}));
    backend.onPrefix("GET", QStringLiteral("/api/incomeExpenditure/"), FakeReply::json(Json::object()));
    backend.on("GET", QStringLiteral("/api/payroll/getAllPayrollSummary"), FakeReply::json(Json::array()));
}

// The class that stands in each place.
const char* sectionClass(Section section)
{
    // The names carry the namespace because QMetaObject::className() returns the qualified name.
    // The advisory block falls to the default, and the caller leaves it out of the class check.
    switch (section) {
    case Section::Welcome: return "brackenloft::AdminWelcomeCard";
    case Section::Indicators: return "brackenloft::DashboardCardsSection";
    case Section::FinanceAnalytics: return "brackenloft::AdminFinanceAnalyticsScreen";
    case Section::PayrollAnalytics: return "brackenloft::AdminPayrollAnalyticsScreen";
    case Section::RecentTransactions: return "brackenloft::RecentTransactions";
    case Section::RecentActivities: return "brackenloft::RecentActivitiesSection";
    case Section::RecentPayroll: return "brackenloft::AdminRecentPayrollCard";
    default: return "QWidget";
    }
}

void seedRole(const QString& role)
{
    // Replaces the stored admin with one of the given role. Only name, role and position are set,
    // so the ids and the token that requests carry (7, 3 and test-token) are those the seed brings
    // by itself. Call it before opening the page, which reads the role while loading.
    testenv::Seed seed;
    seed.name = QStringLiteral("Ada Obi");
    seed.role = role; // a null text stores no role
    seed.position = QStringLiteral("administrator");
    testenv::seedAdmin(seed);
}

// Copies the query into a plain list of pairs so that it can be compared with a literal. The list
// keeps the order of the parameters, so a test fails when they are swapped as well as when one is
// missing, added or repeated.
QList<std::pair<QString, QString>> queryOf(const RecordedRequest& r)
{
    QList<std::pair<QString, QString>> out;
    for (const auto& [k, v] : r.query)
        out.append({k, v});
    return out;
}

// Runs the event loop until the details load has ended, well or badly, and returns false after
// five seconds. It returns at once if nothing is loading, so after a retry the caller first checks
// that loading has begun again.
bool waitDetails(AdminDashboardScreen* s)
{
    return QTest::qWaitFor([s] { return !s->isLoading(); }, 5000);
}

// Waits for the advisory load that opening the page started (the spy is made before any
// event is handled, so the end of that load cannot slip by).
bool waitAdvisory(AdminDashboardScreen* s)
{
    // The spy counts only signals sent after this line. Call this helper straight after opening
    // the page and before waitDetails: once events have been handled, the signal may already be
    // past, and the wait would run its full five seconds and fail.
    QSignalSpy spy(s, &AdminDashboardScreen::advisoryLoadFinished);
    return spy.count() == 1 || spy.wait(5000);
}

// Lets the page's loads end, the update check of a successful load included, so that
// nothing of this test reaches the backend during the next one.
void settle(FakeBackend& backend, AdminDashboardScreen* s)
{
    // The details come first because errorMessage() is only final once they have ended, and it
    // decides whether an update check is to be expected. A failed check in here returns from this
    // helper alone; the test is marked as failed, but the calling function carries on with its
    // next line.
    QVERIFY(waitDetails(s));
    QTRY_VERIFY(backend.count("GET", kAdvisory) >= 1); // twice when the connection was lost
    if (s->errorMessage().isEmpty())
        QTRY_COMPARE(backend.count("GET", kUpdate), 1);
    // Which sections exist depends on the role. For a place that is not shown the pointer or the
    // cast gives null, and its wait is skipped, so the same helper serves all roles.
    if (DashboardCardsSection* section = s->indicatorSection())
        QTRY_VERIFY(!section->isLoading());
    if (auto* feed = qobject_cast<RecentTransactions*>(s->sectionWidget(Section::RecentTransactions)))
        QTRY_VERIFY(!feed->isLoading());
    if (auto* feed = qobject_cast<RecentActivitiesSection*>(s->sectionWidget(Section::RecentActivities)))
        QTRY_VERIFY(!feed->isLoading());
    if (auto* payroll = qobject_cast<AdminRecentPayrollCard*>(s->sectionWidget(Section::RecentPayroll)))
        QTRY_VERIFY(!payroll->isLoading());
}

// Reads the texts in card order, which is also the order of kIndicatorPaths, so a whole row can be
// compared with one list.
QStringList cardValues(DashboardCardsSection* section)
{
    QStringList values;
    for (MetricCard* c : section->cards())
        values << c->valueText();
    return values;
}

} // namespace

// The stored admin is reset to "Super Admin", the role that brings up the finance sections, so a
// test about another role has to seed again before it opens the page. A slot with a partner ending
// in _data runs once for each row of that table, and the row names appear in the test output.
class TestAdminDashboard : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { seedRole(QStringLiteral("Super Admin")); }

private Q_SLOTS:

    // ---- formatting ----------------------------------------------------------------

    void indicatorAmountFormat_data()
    {
        // Amounts become whole numbers with ties going away from zero: 2.5 gives ₦3, while
        // 1234567.49 drops its fraction. The minus sign stands after the currency sign, and -0.4
        // must give ₦0 with no sign left over from the rounding. Qt Test reads these plain
        // literals as UTF-8 when it fills a QString column, which the naira sign needs.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("rounds up to a thousand") << 999.6 << "₦1,000";
        QTest::newRow("thousands") << 1500.0 << "₦1,500";
        QTest::newRow("zero") << 0.0 << "₦0";
        QTest::newRow("half away from zero") << 2.5 << "₦3";
        QTest::newRow("millions") << 1234567.49 << "₦1,234,567";
        QTest::newRow("negative after the sign") << -1000.0 << "₦-1,000";
        QTest::newRow("negative rounding to zero") << -0.4 << "₦0";
    }
    void indicatorAmountFormat()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(DashboardCardsSection::formatAmount(amount), text);
    }

    void sentimentRules_data()
    {
        // The text uses the rounded percentage but the colour uses the raw one, so 79.99 reads
        // "80%" and is still blue, and 39.9 reads "40%" and is still red. 80 and 40 themselves
        // belong to the higher band. Nothing is clamped to 100, as the 150 row shows.
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("80 green") << 80.0 << "80%" << QRgb(0xFF10B981);
        QTest::newRow("79.99 blue") << 79.99 << "80%" << QRgb(0xFF3B82F6);
        QTest::newRow("60 blue") << 60.0 << "60%" << QRgb(0xFF3B82F6);
        QTest::newRow("40 amber") << 40.0 << "40%" << QRgb(0xFFF59E0B);
        QTest::newRow("39.9 red") << 39.9 << "40%" << QRgb(0xFFEF4444);
        QTest::newRow("0 red") << 0.0 << "0%" << QRgb(0xFFEF4444);
        QTest::newRow("150 green") << 150.0 << "150%" << QRgb(0xFF10B981);
        QTest::newRow("half rounds up") << 72.5 << "73%" << QRgb(0xFF3B82F6);
        // 1e19 is beyond the range of a signed 64-bit integer, which ends near 9.22e18. Rounding
        // through such an integer would lose the value or its sign, so these two rows require the
        // full digits in both directions.
        QTest::newRow("1e19 keeps its sign") << 1e19 << "10000000000000000000%" << QRgb(0xFF10B981);
        QTest::newRow("-1e19 keeps its sign") << -1e19 << "-10000000000000000000%" << QRgb(0xFFEF4444);
    }
    void sentimentRules()
    {
        QFETCH(double, percentage);
        QFETCH(QString, text);
        QFETCH(QRgb, color);
        QCOMPARE(advisory::sentimentPercentText(percentage), text);
        QCOMPARE(advisory::sentimentColor(percentage).rgba(), color);
    }

    void tagBadgeRules_data()
    {
        // A tag is matched without regard to capitals, surrounding blanks or where the word stands
        // in it. Rules are tried in order and the first hit decides; 6 is the result when none
        // fits. The letter colour is checked with the number so that the two cannot drift apart.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QRgb>("letters");
        QTest::newRow("first matching rule wins") << "Exam Sync" << 1 << QRgb(0xFF4338CA);
        QTest::newRow("blanks and capitals") << " SMS Alerts " << 4 << QRgb(0xFF7E22CE);
        QTest::newRow("no rule") << "Payroll" << 6 << QRgb(0xFF475569);
        QTest::newRow("number") << "5" << 6 << QRgb(0xFF475569);
        QTest::newRow("attendance") << "Live attendance" << 2 << QRgb(0xFF047857);
        QTest::newRow("data") << "Data cleanup" << 3 << QRgb(0xFF0369A1);
        QTest::newRow("finance") << "FINANCE" << 5 << QRgb(0xFFB45309);
    }
    void tagBadgeRules()
    {
        QFETCH(QString, tag);
        QFETCH(int, rule);
        QFETCH(QRgb, letters);
        const advisory::BadgeColors c = advisory::miniBadgeColors(tag);
        QCOMPARE(c.rule, rule);
        QCOMPARE(c.text.rgba(), letters);
    }

    void satisfactionPercent_data()
    {
        // The percentage is cut, not rounded: 0.876 gives 87.6 and then 87. In binary floating
        // point 0.29 * 100 comes out just below 29, so the result is 28. Sentiment rounds instead,
        // so the two must not share one conversion.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("percent");
        QTest::newRow("0.876") << 0.876 << 87;
        QTest::newRow("1") << 1.0 << 100;
        QTest::newRow("0.29 truncates below 29") << 0.29 << 28;
        QTest::newRow("0") << 0.0 << 0;
        // 1e10 times 100 is far outside int, and converting such a double to int is undefined in
        // C++. The value therefore has to be limited before the cast, which these two rows check
        // at both ends.
        QTest::newRow("1e10 stays at the largest") << 1e10 << std::numeric_limits<int>::max();
        QTest::newRow("-1e10 stays at the smallest") << -1e10 << std::numeric_limits<int>::min();
    }
    void satisfactionPercent()
    {
        QFETCH(double, value);
        QFETCH(int, percent);
        QCOMPARE(advisory::satisfactionPercent(value), percent);
    }

    // ---- shared cards --------------------------------------------------------------

    void metricCardStates()
    {
        // Takes one card through loading, no figure and a value, in that order, to show that each
        // state clears what the one before it left behind.
        MetricCard card(QStringLiteral("wallet"), QStringLiteral("Total Revenue"), Qt::green);
        card.setLabelUppercase(true);
        QCOMPARE(card.displayedLabel(), QStringLiteral("TOTAL REVENUE"));
        card.setLoading(true);
        QVERIFY(card.isLoading());
        QCOMPARE(card.valueText(), QString());
        card.setLoading(false);
        card.setNoFigure();
        QCOMPARE(card.valueText(), MetricCard::noFigureText());
        QCOMPARE(card.hintText(), MetricCard::defaultNoFigureHint());
        QVERIFY(!card.hasFigure());
        // The accessible name keeps the label as it was given; the capitals apply to the displayed
        // label only. It also says in words that the figure is unavailable, where the card shows
        // just a placeholder text.
        QCOMPARE(card.accessibleName(), QStringLiteral("Total Revenue: unavailable"));
        // Setting a value has to end the no-figure state completely: the flag flips and the hint
        // disappears.
        card.setValue(QStringLiteral("₦5"));
        QVERIFY(card.hasFigure());
        QCOMPARE(card.valueText(), QStringLiteral("₦5"));
        QCOMPARE(card.hintText(), QString());
    }

    void welcomeCardFollowsLooseRole_data()
    {
        // This card trims the role and ignores case, unlike the section list, which needs the
        // exact text. With the role "super admin" an admin therefore gets the finance buttons but
        // none of the finance sections; sectionsFollowTheStoredRole covers that combination.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("finance");
        QTest::newRow("Super Admin") << "Super Admin" << true;
        QTest::newRow("Global Admin with blanks") << "  Global Admin " << true;
        QTest::newRow("global admin lower case") << "global admin" << true;
        QTest::newRow("Basic Admin") << "Basic Admin" << false;
        QTest::newRow("empty") << "" << false;
    }
    void welcomeCardFollowsLooseRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, finance);
        Window w;
        auto* card = new AdminWelcomeCard(QStringLiteral("Ada "), role);
        w.nav->push(card, QStringLiteral("/card"));
        QCOMPARE(card->overlineText(), QStringLiteral("OVERVIEW"));
        QCOMPARE(card->greetingText(), QStringLiteral("Welcome back, "));
        // The trailing blank is kept, as the card does not trim the name. The dashboard joins
        // first and last name with a blank, so a missing last name gives this very text.
        QCOMPARE(card->nameText(), QStringLiteral("Ada "));
        QVERIFY(card->subtitleText().startsWith(finance ? "Your school management systems are running optimally."
                                                        : "Your academic and operational systems are active."));
        // The first button has the same label for both kinds of admin but opens a different page,
        // so checking labels alone would miss a mix-up of the routes.
        const QStringList labels = finance ? QStringList{"Manage Students", "Revenue Reports"}
                                           : QStringList{"Manage Students", "Student Attendance"};
        const QStringList routes = finance ? QStringList{"/admin-students", "/admin-payment-history"}
                                           : QStringList{"/admin-students-academic-insight", "/attendance-report"};
        QCOMPARE(card->buttons().size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(card->buttons()[i]->text(), labels[i]);
            QCOMPARE(card->buttons()[i]->accessibleName(), labels[i]);
            testenv::click(card->buttons()[i]);
            QCOMPARE(w.nav->currentRouteName(), routes[i]);
            QCOMPARE(w.nav->routeNames().size(), 3); // pushed above the card
            // "/class-performance" is no route: it opens the class performance page.
            if (routes[i] == QLatin1String("/admin-students-academic-insight"))
                QVERIFY(qobject_cast<AdminClassPerformancePage*>(w.nav->currentPage()));
            // Going back to the card makes it the current page again for the next button and keeps
            // the expected stack depth at 3 on both passes: the root, the card and the page just
            // opened.
            w.nav->pop();
        }
    }

    // ---- requests ------------------------------------------------------------------

    void sendsTheRequestsOfTheDashboard()
    {
        stubAll(backend);
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        QVERIFY(s);
        // All loads have to be over before the log is read, or the counts of exactly one further
        // down could pass while a second request is still on its way.
        QVERIFY(waitDetails(s));
        QTRY_VERIFY(s->indicatorSection() && !s->indicatorSection()->isLoading());
        QTRY_COMPARE(backend.count("GET", kUpdate), 1);

        // value(0) gives an empty record when nothing was logged, so a missing request shows up as
        // a failed comparison and not as an index out of range.
        const RecordedRequest d = backend.requestsTo("GET", kDetails).value(0);
        QCOMPARE(queryOf(d), (QList<std::pair<QString, QString>>{{"admin_id", "7"}, {"school_id", "3"}}));
        QCOMPARE(d.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(d.header("Content-Type"), QByteArray("application/json"));

        const RecordedRequest a = backend.requestsTo("GET", kAdvisory).value(0);
        QCOMPARE(queryOf(a), (QList<std::pair<QString, QString>>{{"school_id", "3"}}));
        QCOMPARE(a.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(a.header("Content-Type"), QByteArray("application/json"));

        for (const QString& path : kIndicatorPaths) {
            QCOMPARE(backend.count("GET", path), 1);
            const RecordedRequest r = backend.requestsTo("GET", path).value(0);
            QCOMPARE(queryOf(r), (QList<std::pair<QString, QString>>{{"school_id", "3"}, {"admin_role", "Super Admin"}}));
            // The decoded query looks the same whether the blank was sent as %20 or as a plus
            // sign, so the raw bytes are compared as well to fix the encoding.
            QCOMPARE(r.rawQuery, QByteArray("school_id=3&admin_role=Super%20Admin"));
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
            // The indicator requests go out without a content type, while the details and advisory
            // requests above both carry one.
            QVERIFY(!r.hasHeader("Content-Type"));
        }
        QCOMPARE(backend.count("GET", kDetails), 1);
        QCOMPARE(backend.count("GET", kAdvisory), 1);
    }

    void loadsRunSideBySide()
    {
        stubAll(backend);
        // The details and the first indicator are held until the test lets them go:
        // everything else must already have been asked for while they are outstanding.
        config().idleTimeoutMs = 30000;
        // Both held replies share one tag, so a single release frees them together. They are
        // registered after stubAll so that they take the place of its immediate answers.
        backend.on("GET", kDetails, FakeReply::held(FakeReply::json(details()), QStringLiteral("late")));
        backend.on("GET", kIndicatorPaths[0], FakeReply::held(FakeReply::json({{"fee_received", 1}}), QStringLiteral("late")));
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        QVERIFY(s);
        // The advisory reply is applied while the details are still loading.
        QVERIFY(waitAdvisory(s));
        QVERIFY(s->isLoading());
        QVERIFY(s->advisoryData().has_value());
        // The activity feed stands under the loading card from the start and loads at once.
        QTRY_COMPARE(backend.count("GET", kActivities), 1);
        QVERIFY(s->isLoading());
        QCOMPARE(backend.count("GET", kUpdate), 0); // not before the details have loaded

        // The stored role took effect with the advisory redraw: the indicators are
        // placed and all four requests are in flight together.
        QTRY_COMPARE(backend.count("GET", kIndicatorPaths[3]), 1);
        for (const QString& path : kIndicatorPaths)
            QCOMPARE(backend.count("GET", path), 1);
        QVERIFY(s->indicatorSection()->isLoading());
        QVERIFY(s->isLoading());

        backend.release(QStringLiteral("late"));
        QVERIFY(waitDetails(s));
        QTRY_COMPARE(backend.count("GET", kUpdate), 1);
        QTRY_VERIFY(!s->indicatorSection()->isLoading());
        settle(backend, s);
    }

    // ---- details load --------------------------------------------------------------

    void detailsFillFrameAndGreeting_data()
    {
        // The frame and the welcome card fill gaps differently. The frame falls back to "Admin"
        // and "Administrator"; the card simply joins first name, blank and last name, giving "Ada
        // " or a lone blank. The bodies are raw text so that missing keys and a number as a name
        // reach the parser exactly as written.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("displayRole");
        QTest::addColumn<QString>("welcomeName");
        QTest::newRow("full") << QByteArray(R"({"first_name":"Ada","last_name":"Obi","admin_role":"Global Admin"})")
                              << "Ada Obi" << "Global Admin" << "Ada Obi";
        QTest::newRow("first name only") << QByteArray(R"({"first_name":"Ada"})") << "Ada" << "Administrator" << "Ada ";
        QTest::newRow("number as name") << QByteArray(R"({"first_name":42,"last_name":"Obi"})") << "42 Obi" << "Administrator" << "42 Obi";
        QTest::newRow("no names") << QByteArray(R"({"status":"ok"})") << "Admin" << "Administrator" << " ";
        QTest::newRow("record under data is not read") << QByteArray(R"({"data":{"first_name":"Ada"}})") << "Admin" << "Administrator" << " ";
    }
    void detailsFillFrameAndGreeting()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, displayName);
        QFETCH(QString, displayRole);
        QFETCH(QString, welcomeName);
        stubAll(backend);
        backend.on("GET", kDetails, FakeReply::text(body));
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        // No event has been handled yet, so no reply can have been applied and this is the page's
        // starting state: two empty names around the joining blank, with the loading overlay up.
        QCOMPARE(s->welcomeCard()->nameText(), QStringLiteral(" ")); // before the record
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        QVERIFY(waitDetails(s));
        QCOMPARE(s->errorMessage(), QString());
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        QVERIFY(!s->frame()->isErrorOverlayVisible());
        QCOMPARE(s->frame()->state().displayName, displayName);
        // The role shown in the frame comes from the reply, not from the session. The stored role
        // is "Super Admin" in all these rows, yet a reply without admin_role shows
        // "Administrator".
        QCOMPARE(s->frame()->state().displayRole, displayRole);
        QCOMPARE(s->welcomeCard()->nameText(), welcomeName);
        QTRY_COMPARE(backend.count("GET", kUpdate), 1);

        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Admin Dashboard"));
        // The counts are independent of the lists: the frame reports 3 messages while its message
        // list holds a single item.
        QCOMPARE(f.messageCount, 3);
        QCOMPARE(f.notificationCount, 5);
        QCOMPARE(f.messageItems.size(), 1);
        QCOMPARE(f.messageItems[0].text, QStringLiteral("New message"));
        QCOMPARE(f.notificationItems[0].text, QStringLiteral("System alert"));
        settle(backend, s);
    }

    void detailsFailures_data()
    {
        // The message depends on how far the reply can be read. A text under "error" is shown as
        // it is, an object without that key gives "Failed to load", and the rest, including a
        // number under "error" and a 200 whose body is not an object, gives "Network error". The
        // error kind is stored as an int so that the enum needs no metatype registration.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("closeConnection");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::newRow("server error text") << 500 << QByteArray(R"({"error":"Server error"})") << false << "Server error" << int(ErrorType::server);
        QTest::newRow("no error key") << 404 << QByteArray(R"({"status":"error"})") << false << "Failed to load" << int(ErrorType::unknown);
        QTest::newRow("error not text") << 500 << QByteArray(R"({"error":12})") << false << "Network error" << int(ErrorType::unknown);
        QTest::newRow("body not JSON") << 502 << QByteArray("<html>") << false << "Network error" << int(ErrorType::unknown);
        QTest::newRow("list reply") << 200 << QByteArray("[1,2]") << false << "Network error" << int(ErrorType::unknown);
        QTest::newRow("plain value reply") << 200 << QByteArray("7") << false << "Network error" << int(ErrorType::unknown);
        QTest::newRow("connection lost") << 0 << QByteArray() << true << "Network error" << int(ErrorType::unknown);
    }
    void detailsFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, closeConnection);
        QFETCH(QString, message);
        QFETCH(int, kind);
        stubAll(backend);
        // The status and body of a row count only when the connection stays open; the "connection
        // lost" row leaves them at 0 and empty.
        backend.on("GET", kDetails, closeConnection ? FakeReply::closed() : FakeReply::text(body, status));
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        QVERIFY(waitDetails(s));
        QCOMPARE(s->errorMessage(), message);
        QCOMPARE(s->frame()->state().errorMessage, message);
        QVERIFY(s->frame()->isErrorOverlayVisible());
        // The kind is worked out from the message text alone. In this table just "Server error" is
        // recognised; "Network error" and "Failed to load" both come out as unknown.
        QCOMPARE(int(getErrorType(message)), kind);
        // After a failure the name stays empty. The fallback "Admin" belongs to a record that
        // loaded without names, so the two cases can be told apart.
        QCOMPARE(s->frame()->state().displayName, QString());
        // The stored role still applies under the error card.
        QVERIFY(s->shownSections().contains(Section::Indicators));
        // Let the advisory and indicator loads end; no update check after a failure.
        settle(backend, s);
        // settle() skips its wait for the update check when there is an error message, so the
        // absence of that request has to be checked here.
        QCOMPARE(backend.count("GET", kUpdate), 0);
    }

    void retryReloadsDetailsOnlyAndChecksForUpdate()
    {
        stubAll(backend);
        // A queued reply is used once, ahead of the standing one. The first details request gets
        // the 500, and the retry then finds the success from stubAll.
        backend.enqueue("GET", kDetails, FakeReply::json({{"error", "Server error"}}, 500));
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        QVERIFY(waitDetails(s));
        QVERIFY(s->frame()->isErrorOverlayVisible());
        // The loads of the first opening must be finished and counted before the retry. Only then
        // do the unchanged counts of 1 at the end show that the retry did not repeat them.
        QTRY_VERIFY(!s->indicatorSection()->isLoading());
        QTRY_COMPARE(backend.count("GET", kAdvisory), 1);

        Preferences::setText(QStringLiteral("adminRole"), QStringLiteral("Basic Admin")); // read again by the retry
        QAbstractButton* retry = testenv::button(s, QStringLiteral("Retry"));
        QVERIFY(retry);
        testenv::click(retry);
        // Loading has to be on straight after the click. Without this check, waitDetails could
        // return for the load that had already failed.
        QVERIFY(s->isLoading());
        QVERIFY(waitDetails(s));
        QCOMPARE(s->errorMessage(), QString());
        QVERIFY(!s->frame()->isErrorOverlayVisible());
        QCOMPARE(s->frame()->state().displayName, QStringLiteral("Ada Obi"));
        QCOMPARE(s->storedRole(), QStringLiteral("Basic Admin"));
        QTRY_COMPARE(backend.count("GET", kUpdate), 1);
        // Two details requests against one for the advisory and one for the indicators: the retry
        // repeats the failed part alone. The new role is still applied, so the indicators placed
        // for "Super Admin" are taken away again.
        QCOMPARE(backend.count("GET", kDetails), 2);
        QCOMPARE(backend.count("GET", kAdvisory), 1);
        QCOMPARE(backend.count("GET", kIndicatorPaths[0]), 1);
        QVERIFY(!s->shownSections().contains(Section::Indicators));
    }

    // ---- role gates ----------------------------------------------------------------

    // Each role's sections, built in its own class, stand in the column in this order, and
    // each feed loads once when it is first shown.
    void sectionsFollowTheStoredRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<Section>>("places");
        // Each list gives the places from top to bottom, and the test checks the order as well as
        // the membership. The welcome card comes first and the activity feed last for all roles;
        // what differs is what stands between them.
        const QList<Section> finance{Section::Welcome, Section::Indicators, Section::Advisory, Section::FinanceAnalytics,
                                     Section::PayrollAnalytics, Section::RecentTransactions, Section::RecentActivities};
        const QList<Section> basic{Section::Welcome, Section::RecentPayroll, Section::RecentActivities};
        const QList<Section> other{Section::Welcome, Section::RecentActivities};
        QTest::newRow("Super Admin") << "Super Admin" << finance;
        QTest::newRow("Global Admin") << "Global Admin" << finance;
        QTest::newRow("Basic Admin") << "Basic Admin" << basic;
        // The section list compares the role exactly, so a different case or a leading blank
        // leaves only the two sections that need no role.
        QTest::newRow("lower case") << "super admin" << other;
        QTest::newRow("leading blank") << " Super Admin" << other;
        QTest::newRow("no role") << QString() << other;
    }
    void sectionsFollowTheStoredRole()
    {
        QFETCH(QString, role);
        QFETCH(QList<Section>, places);
        // The rule is checked first by itself and then on the built page, so a failure tells
        // whether the list or the placing is wrong.
        QCOMPARE(AdminDashboardScreen::sectionsFor(role), places);

        seedRole(role);
        stubAll(backend);
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        // Before the role is read: the welcome card and the activity feed.
        QCOMPARE(s->shownSections(), (QList<Section>{Section::Welcome, Section::RecentActivities}));
        QVERIFY(waitDetails(s));
        const QList<Section> shown = places;
        QCOMPARE(s->shownSections(), shown);
        // Layout positions must rise strictly but may have gaps, so 0, 2, 5 passes and spacers or
        // hidden widgets between sections do no harm. Starting at -1 also catches a first section
        // that is not in its parent's layout, since indexOf() returns -1 for it. The comparison
        // relies on all sections sharing one column.
        int previous = -1;
        for (Section place : shown) {
            QWidget* widget = s->sectionWidget(place);
            QVERIFY(widget);
            if (place != Section::Advisory)
                QCOMPARE(widget->metaObject()->className(), sectionClass(place));
            const int index = widget->parentWidget()->layout()->indexOf(widget);
            QVERIFY2(index > previous, "a section stands out of its order");
            previous = index;
        }
        QCOMPARE(s->canViewFinanceWidgets(), places.contains(Section::Indicators));
        QCOMPARE(s->canViewBasicWidgets(), places.contains(Section::RecentPayroll));
        // The welcome card tests the role loosely.
        QCOMPARE(s->welcomeCard()->buttons().value(1)->text(),
                 AdminWelcomeCard::isFinanceAdmin(role) ? QStringLiteral("Revenue Reports") : QStringLiteral("Student Attendance"));
        // Both loads run for every role; each section's reads only where it is placed.
        settle(backend, s);
        // A count of 0 proves little while a request could still be on its way, so the test waits
        // for a quiet spell on the backend before it checks what was not asked for.
        QVERIFY(backend.waitForQuiet(150));
        QCOMPARE(backend.count("GET", kIndicatorPaths[0]), shown.contains(Section::Indicators) ? 1 : 0);
        QCOMPARE(backend.count("GET", kTransactions), shown.contains(Section::RecentTransactions) ? 1 : 0);
        QCOMPARE(backend.count("GET", kPayroll), shown.contains(Section::RecentPayroll) ? 1 : 0);
        QCOMPARE(backend.count("GET", kActivities), 1);
        auto* activities = qobject_cast<RecentActivitiesSection*>(s->sectionWidget(Section::RecentActivities));
        // stubAll gives the activity feed and the transaction feed one entry each, so both have to
        // end up showing a list.
        QCOMPARE(activities->bodyState(), QStringLiteral("list"));
        if (auto* transactions = qobject_cast<RecentTransactions*>(s->sectionWidget(Section::RecentTransactions)))
            QCOMPARE(transactions->bodyState(), QStringLiteral("list"));
        // The finance and payroll panels load themselves once placed.
        const bool analytics = shown.contains(Section::FinanceAnalytics);
        if (analytics) {
            // These wait, since the year in the path is known only after the settings reply has
            // arrived. Placing the two panels leads to two settings requests in total, and none at
            // all for roles without them.
            QTRY_COMPARE(backend.count("GET", QStringLiteral("/api/incomeExpenditure/2024")), 1);
            QTRY_COMPARE(backend.count("GET", QStringLiteral("/api/payroll/getAllPayrollSummary")), 1);
        }
        QCOMPARE(backend.count("GET", QStringLiteral("/api/getSingleSchoolSettings")), analytics ? 2 : 0);
    }

    // ---- indicators ----------------------------------------------------------------

    void indicatorsJudgeEachReply_data()
    {
        // Separates a reply that lacks its figure from one that failed. A readable object without
        // the key, or with text that is no number, counts as ₦0; an error status, a body that is
        // not JSON or a lost connection gives the placeholder. Each card is judged alone, so one
        // failure leaves the other three figures standing.
        QTest::addColumn<QList<FakeReply>>("replies");
        QTest::addColumn<QStringList>("values");
        const QString dash = MetricCard::noFigureText();
        const FakeReply fee = FakeReply::json({{"fee_received", 1500}});
        const FakeReply today = FakeReply::json({{"total_amount", 999.6}});
        const FakeReply expenses = FakeReply::json({{"metrics", {{"total_overall", 250000}}}});
        const FakeReply unpaid = FakeReply::json({{"total_unpaid_fees", "980.75"}});
        QTest::newRow("all answer") << QList<FakeReply>{fee, today, expenses, unpaid}
                                    << QStringList{"₦1,500", "₦1,000", "₦250,000", "₦981"};
        // The third reply does contain total_overall, but at the top level. The figure is looked
        // for under "metrics", so this too reads as zero.
        QTest::newRow("keys missing read as zero")
            << QList<FakeReply>{FakeReply::json(Json::object()), FakeReply::json({{"status", "success"}}),
                                FakeReply::json({{"total_overall", 5}}), FakeReply::json(Json::object())}
            << QStringList{"₦0", "₦0", "₦0", "₦0"};
        QTest::newRow("text that is no number")
            << QList<FakeReply>{fee, today, expenses, FakeReply::json({{"total_unpaid_fees", "n/a"}})}
            << QStringList{"₦1,500", "₦1,000", "₦250,000", "₦0"};
        // The 500 reply carries a usable amount of 10, which must be ignored: the status is judged
        // before the body.
        QTest::newRow("one answers 500")
            << QList<FakeReply>{fee, FakeReply::json({{"total_amount", 10}}, 500), expenses, unpaid}
            << QStringList{"₦1,500", dash, "₦250,000", "₦981"};
        QTest::newRow("body not JSON")
            << QList<FakeReply>{FakeReply::text("<html>"), today, expenses, unpaid}
            << QStringList{dash, "₦1,000", "₦250,000", "₦981"};
        QTest::newRow("connection lost")
            << QList<FakeReply>{fee, today, FakeReply::closed(), unpaid}
            << QStringList{"₦1,500", "₦1,000", dash, "₦981"};
        QTest::newRow("every request fails")
            << QList<FakeReply>{FakeReply::closed(), FakeReply::empty(500), FakeReply::empty(401), FakeReply::text("x")}
            << QStringList{dash, dash, dash, dash};
        QTest::newRow("negative amount")
            << QList<FakeReply>{FakeReply::json({{"fee_received", -1000}}), today, expenses, unpaid}
            << QStringList{"₦-1,000", "₦1,000", "₦250,000", "₦981"};
    }
    void indicatorsJudgeEachReply()
    {
        QFETCH(QList<FakeReply>, replies);
        QFETCH(QStringList, values);
        stubAll(backend);
        // Replaces the four indicator stubs with this row's replies before the page opens and asks
        // for them.
        for (int i = 0; i < 4; ++i)
            backend.on("GET", kIndicatorPaths[i], replies[i]);
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        QTRY_VERIFY(s->indicatorSection() && !s->indicatorSection()->isLoading());
        DashboardCardsSection* section = s->indicatorSection();
        QCOMPARE(cardValues(section), values);
        const QStringList titles{"TOTAL REVENUE", "TODAY PAYMENTS", "TOTAL EXPENSES", "BALANCE DUE"};
        for (int i = 0; i < 4; ++i) {
            MetricCard* card = section->cards()[i];
            QCOMPARE(card->displayedLabel(), titles[i]);
            QCOMPARE(card->hasFigure(), values[i] != MetricCard::noFigureText());
            // The hint and the figure exclude each other: a card explains itself exactly when it
            // has no figure to show. A true zero counts as a figure and gets no hint.
            QCOMPARE(card->hintText().isEmpty(), card->hasFigure());
        }
        settle(backend, s);
    }

    // ---- advisory cards ------------------------------------------------------------

    void advisoryCardsShowTheData()
    {
        stubAll(backend);
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        // The advisory wait has to come before the details wait, which runs the event loop and
        // could let the signal go by.
        QVERIFY(waitAdvisory(s));
        QVERIFY(waitDetails(s));
        QWidget* block = s->sectionWidget(Section::Advisory);
        QVERIFY(block);
        for (const char* text : {"AI Student Sentiment", "LIVE", "Positive Academic Outlook", "73%", "Students are upbeat",
                                 "Task Automation", "Admin Hours Saved", "12.5 hrs", "Automation saves time",
                                 "Teacher Satisfaction", "Workload", "87%", "Support", "28%",
                                 "School Achievements", "Science Fair", "First place"})
            QVERIFY2(testenv::hasText(block, QString::fromUtf8(text)), text);
        // Badges are looked up by their text as sent, blanks included, so " SMS Alerts " must not
        // be trimmed for display even though the matching ignores the blanks. The number 5 has to
        // appear as a badge of its own, not be dropped.
        for (const auto& [tag, rule] : QList<std::pair<QString, int>>{{"Exam Sync", 1}, {" SMS Alerts ", 4}, {"Payroll", 6}, {"5", 6}}) {
            QLabel* badge = testenv::label(block, tag);
            QVERIFY2(badge, qPrintable(tag));
            QCOMPARE(badge->property("rule").toInt(), rule);
        }
        // The bars are filled from the raw values and not from the rounded texts beside them: 0.29
        // is drawn as 0.29 although its label says 28%. isVisibleTo(block) leaves out bars hidden
        // inside the block without needing the block itself to be on screen.
        QList<double> fractions;
        for (FractionBar* bar : block->findChildren<FractionBar*>())
            if (bar->isVisibleTo(block))
                fractions << bar->fraction();
        QCOMPARE(fractions, (QList<double>{0.725, 0.876, 0.29}));
        settle(backend, s);
    }

    void advisoryDefaults_data()
    {
        // All these replies must end in the same default texts. Good data is refused when the HTTP
        // status or the "status" field is wrong, and in the last row each part of the wrong kind
        // falls back by itself instead of stopping the rest.
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("success without data") << FakeReply::json({{"status", "success"}});
        QTest::newRow("status not success") << FakeReply::json({{"status", "error"}, {"data", advisoryReply()["data"]}});
        QTest::newRow("status 500") << FakeReply::json(advisoryReply(), 500);
        QTest::newRow("body not JSON") << FakeReply::text("oops");
        QTest::newRow("data not an object") << FakeReply::json({{"status", "success"}, {"data", Json::array({1})}});
        QTest::newRow("connection lost") << FakeReply::closed();
        QTest::newRow("values of other kinds")
            << FakeReply::json({{"status", "success"},
                                {"data", {{"sentiment", "x"}, {"automation", {{"tags", "Exam"}}}, {"teacher_satisfaction", 3}, {"achievements", Json::object()}}}});
    }
    void advisoryDefaults()
    {
        QFETCH(FakeReply, reply);
        stubAll(backend);
        backend.on("GET", kAdvisory, reply);
        Window w;
        AdminDashboardScreen* s = w.openDashboard();
        // The end of the advisory load is signalled after a failure too; otherwise the failing
        // rows would time out here.
        QVERIFY(waitAdvisory(s));
        QVERIFY(waitDetails(s));
        QWidget* block = s->sectionWidget(Section::Advisory);
        QVERIFY(block);
        for (const char* text : {"0%", "Loading insight...", "0 hrs", "Loading automation data...", "No feedback yet", "No achievements yet"})
            QVERIFY2(testenv::hasText(block, QString::fromUtf8(text)), text);
        for (FractionBar* bar : block->findChildren<FractionBar*>())
            if (bar->isVisibleTo(block)) {
                // An empty bar must also be drawn empty, and its colour is the red that
                // sentimentColor gives for 0.
                QCOMPARE(bar->drawnFraction(), 0.0);
                QCOMPARE(bar->color().rgba(), QRgb(0xFFEF4444));
            }
        settle(backend, s);
    }

    // ---- sign-in -------------------------------------------------------------------

    void adminSignInLandsOnTheDashboard()
    {
        // Removes the admin seeded before the test, so the session the dashboard uses can only
        // come from the login reply. The reply's ids 12 and 4 and its token differ from the seeded
        // ones for the same reason, and the request check below would expose a leftover.
        testenv::clearSession();
        stubAll(backend);
        backend.on("POST", QStringLiteral("/api/admin-login"),
                   FakeReply::json({{"status", "success"}, {"token", "tok-9"}, {"user_id", 12}, {"school_id", 4},
                                    {"user_type", "admin"}, {"role", "Global Admin"}, {"position", "administrator"},
                                    {"user", {{"first_name", "Ada"}, {"last_name", "Obi"}}}}));
        Window w;
        QVERIFY(w.signIn(QStringLiteral("/admin-login"), QStringLiteral("admin@school.ng"), QStringLiteral("secret")));
        QTRY_COMPARE(w.nav->currentRouteName(), QStringLiteral("/admin-dashboard"));
        // The login page must not remain on the stack, so that going back from the dashboard does
        // not return to it.
        QCOMPARE(w.nav->routeNames(), (QStringList{"/", "/admin-dashboard"}));
        auto* s = qobject_cast<AdminDashboardScreen*>(w.nav->currentPage());
        QVERIFY(s);
        QVERIFY(waitDetails(s));
        const RecordedRequest d = backend.requestsTo("GET", kDetails).value(0);
        QCOMPARE(queryOf(d), (QList<std::pair<QString, QString>>{{"admin_id", "12"}, {"school_id", "4"}}));
        QCOMPARE(d.header("Authorization"), QByteArray("Bearer tok-9"));
        // The role in the login reply is "Global Admin"; the indicators appear only if it was
        // stored exactly as received.
        QVERIFY(s->shownSections().contains(Section::Indicators));
        QTRY_VERIFY(!s->indicatorSection()->isLoading());
        QTRY_COMPARE(backend.count("GET", kUpdate), 1);
    }

    // Writes a picture of the loaded dashboard when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        // QSKIP returns from the test, so an ordinary run opens no page and writes no picture.
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        stubAll(backend);
        // One indicator fails on purpose, so the picture shows a card without a figure beside
        // cards with amounts.
        backend.on("GET", kIndicatorPaths[1], FakeReply::empty(500));
        Window w;
        // The size is set before the page opens, so the page is laid out for it from the start.
        w.host.resize(1500, 1000);
        AdminDashboardScreen* s = w.openDashboard();
        settle(backend, s);
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_admindashboard

// The test class is declared in a .cpp with Q_OBJECT, so the code moc generates for it has to be
// included after the class, at the end of the file; without it the program would not link.
BRACKENLOFT_TEST_MAIN(tst_admindashboard, TestAdminDashboard)
#include "tst_admindashboard.moc"
