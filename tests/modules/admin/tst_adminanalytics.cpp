/*
 * Checks the finance and payroll analytics panels of the admin dashboard: what they request, how
 * they turn replies into cards, texts and chart models, and what they keep when a load fails. A
 * panel first looks up the school's session to find the default year, then loads the figures for
 * it. Most tests register replies on a fake backend, build a panel through Shown, wait for its
 * load signal with loaded(), and then read the panel's state. The order matters, since loading
 * starts when the panel is first shown. Number texts and monthly sums are checked through static
 * functions, without a panel.
 */
#include "core/Config.h"
#include "modules/admin/dashboardWidgets/AdminFinanceAnalyticsScreen.h"
#include "modules/admin/dashboardWidgets/AdminPayrollAnalyticsScreen.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/charts/BarChart.h"
#include "ui/charts/LineChart.h"
#include "ui/dashboard/MetricCard.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tst_adminanalytics {

using namespace brackenloft;

namespace {

// Selects which panel Shown builds, so that behaviour shared through YearAnalyticsPanel is tested
// once with rows for both.
enum class Kind { Finance, Payroll };

const QString kSettings = QStringLiteral("/api/getSingleSchoolSettings");
const QString kFigures = QStringLiteral("/api/incomeExpenditure/");
const QString kPayroll = QStringLiteral("/api/payroll/getAllPayrollSummary");
// Expected when there is no income to speak of: after a failed load, and also after a readable
// reply whose income list is empty or absent.
const QString kNoData = QStringLiteral("Insufficient financial data to generate insights.");

// The year a panel falls back to when the session gives none.
QString thisYear() { return QString::number(QDate::currentDate().year()); }

Json session(const char* text) { return Json{{"Session", text}}; }

// The lists are taken as Json instead of typed lists so that a test can also pass a malformed one,
// such as a plain text for the labels.
Json figures(const Json& labels, const Json& income, const Json& expenditure)
{
    return Json{{"status", "success"}, {"labels", labels}, {"income", income}, {"expenditure", expenditure}};
}

// Year, month and pay are Json so that rows can carry them as numbers, as text or as something
// unreadable. The id is the same in every row, so sums cannot depend on it.
Json payrollRow(const Json& year, const Json& month, const Json& pay)
{
    return Json{{"id", 1}, {"year", year}, {"month", month}, {"net_salary", pay}};
}

// A panel of either kind in a shown window, with the ends of its figure loads recorded.
struct Shown {
    // Declared first and so destroyed last. The host is the panel's parent and deletes it, and by
    // then the spy on the panel is already gone.
    QWidget host;
    YearAnalyticsPanel* panel = nullptr;
    std::unique_ptr<QSignalSpy> loads;

    explicit Shown(Kind kind, bool show = true)
    {
        if (kind == Kind::Finance)
            panel = new AdminFinanceAnalyticsScreen(&host);
        else
            panel = new AdminPayrollAnalyticsScreen(&host);
        // The spy has to exist before the host is shown, because showing starts the load and an
        // end reported earlier would not be counted.
        loads = std::make_unique<QSignalSpy>(panel, &YearAnalyticsPanel::figuresLoadFinished);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(panel);
        host.resize(1200, 1400);
        if (show)
            host.show();
    }
    // Null when the panel is of the other kind. Tests use this both for access and to choose the
    // branch for the kind at hand.
    AdminFinanceAnalyticsScreen* finance() const { return qobject_cast<AdminFinanceAnalyticsScreen*>(panel); }
    AdminPayrollAnalyticsScreen* payroll() const { return qobject_cast<AdminPayrollAnalyticsScreen*>(panel); }

    // Waits for the n-th figures load to end; its outcome.
    bool loaded(int n = 1)
    {
        // A wait that runs out also gives false, the same as a failed load. Tests that expect a
        // failure check isLoading() afterwards, which would still be true if the load had not
        // ended.
        if (!QTest::qWaitFor([&] { return loads->count() >= n; }, 30000))
            return false;
        // n starts at 1 and the spy's list at 0. The first argument of the signal is the outcome.
        return loads->at(n - 1).at(0).toBool();
    }
    // Picks a year from the picker as a user does.
    void pick(const QString& year)
    {
        QComboBox* picker = panel->yearPicker();
        // Only the signal is emitted; the picker's own index is not moved here. When a test later
        // finds the new year selected, the panel itself has put it there. The year is found by the
        // item's data, since the visible text reads "Year 2023".
        Q_EMIT picker->activated(picker->findData(year));
    }
};

QStringList cardTexts(const AdminFinanceAnalyticsScreen* p)
{
    QStringList out;
    for (MetricCard* c : p->cards())
        out << c->valueText();
    return out;
}

// Copies the parsed query into a list of pairs, so that one comparison covers names, values, order
// and the absence of extra parameters.
QList<std::pair<QString, QString>> queryOf(const RecordedRequest& r)
{
    QList<std::pair<QString, QString>> out;
    for (const auto& [k, v] : r.query)
        out.append({k, v});
    return out;
}

// The x of a point is its position in the list, which is how the charts place months: {700.5, 20}
// becomes (0, 700.5) and (1, 20).
QList<QPointF> pointsOf(const QList<double>& values)
{
    QList<QPointF> out;
    for (int i = 0; i < values.size(); ++i)
        out << QPointF(i, values[i]);
    return out;
}

// Both ends are included. Callers start at -1 and go past the last label, to check that positions
// without a label give an empty text instead of reading outside the list.
QStringList bottomTexts(const charts::AxisTitles& axis, int from, int to)
{
    QStringList out;
    for (int p = from; p <= to; ++p)
        out << axis.label(p);
    return out;
}

} // namespace

class TestAdminAnalytics : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        testenv::seedAdmin();
    }

private Q_SLOTS:

    // ---- requests and the default year ---------------------------------------------

    void requestsForTheSessionYear_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<FakeReply>("settings");
        QTest::addColumn<QString>("year");
        // The default year is the part ahead of the dash, so "2024-2025" asks for 2024. A session
        // without a dash, one that is not text, and settings that are refused or not JSON all fall
        // back to the current year; a failed settings lookup does not stop the figures from
        // loading.
        QTest::newRow("finance, running session") << Kind::Finance << FakeReply::json(session("2024-2025")) << "2024";
        QTest::newRow("finance, session without a dash") << Kind::Finance << FakeReply::json(session("2024")) << thisYear();
        QTest::newRow("finance, session not text") << Kind::Finance << FakeReply::json({{"Session", 2024}}) << thisYear();
        QTest::newRow("finance, settings refused") << Kind::Finance << FakeReply::empty(500) << thisYear();
        // A year older than the picker offers is still requested and shown. The picker then has
        // nothing selected.
        QTest::newRow("finance, year the picker lacks") << Kind::Finance << FakeReply::json(session("2019-2020")) << "2019";
        QTest::newRow("payroll, running session") << Kind::Payroll << FakeReply::json(session("2023-2024")) << "2023";
        QTest::newRow("payroll, settings not JSON") << Kind::Payroll << FakeReply::text("<html>") << thisYear();
    }
    void requestsForTheSessionYear()
    {
        QFETCH(Kind, kind);
        QFETCH(FakeReply, settings);
        QFETCH(QString, year);
        backend.on("GET", kSettings, settings);
        backend.onPrefix("GET", kFigures, FakeReply::json(figures({"Jan"}, {100}, {40})));
        // The row is given the expected year, because the payroll panel picks out the rows of its
        // year after the load.
        backend.on("GET", kPayroll, FakeReply::json(Json::array({payrollRow(year.toInt(), 2, 10)})));

        Shown s(kind, false);
        // Lets any load that was wrongly started in the constructor run, so that the absence of
        // requests below means something.
        QCoreApplication::processEvents();
        QVERIFY(!s.panel->hasStartedLoading()); // loads when first shown
        QCOMPARE(backend.requests().size(), 0);
        // The panel counts as loading even before it has started, so it opens as a spinner and not
        // as an empty set of cards.
        QVERIFY(s.panel->isLoading());
        s.host.show();
        QVERIFY(s.loaded());

        // Finance has the year in its path and receives figures for that year. Payroll has one
        // path for all years and filters the rows itself, so the year appears nowhere in its
        // request.
        const QString figuresPath = kind == Kind::Finance ? kFigures + year : kPayroll;
        const QList<RecordedRequest> sent = backend.requests();
        // The settings come first because their answer decides the year of the second request.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].path, kSettings);
        QCOMPARE(queryOf(sent[0]), (QList<std::pair<QString, QString>>{{"school_id", "3"}}));
        QCOMPARE(testenv::apiHeaderNames(sent[0]), QList<QByteArray>{"Authorization"});
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(sent[1].method, QByteArray("GET"));
        QCOMPARE(sent[1].path, figuresPath);
        QCOMPARE(sent[1].rawQuery, QByteArray("school_id=3&admin_role=Super%20Admin"));
        QCOMPARE(testenv::apiHeaderNames(sent[1]), (QList<QByteArray>{"Authorization", "Content-Type"}));
        QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(sent[1].header("Content-Type"), QByteArray("application/json"));

        QCOMPARE(s.panel->selectedYear(), year);
        QVERIFY(!s.panel->isLoading());
        // The picker offers the calendar year down to 2021 and selects the year shown, or
        // nothing when it does not offer that year.
        const int current = QDate::currentDate().year();
        QCOMPARE(s.panel->years(), YearAnalyticsPanel::yearsUntil(current));
        // The list runs from the current year down to 2021, both included: in 2025 that is 2025 -
        // 2020 = 5 entries.
        QCOMPARE(s.panel->years().size(), current - 2020);
        QCOMPARE(s.panel->years().first(), thisYear());
        QCOMPARE(s.panel->years().last(), QStringLiteral("2021"));
        QComboBox* picker = s.panel->yearPicker();
        QCOMPARE(picker->count(), s.panel->years().size());
        QCOMPARE(picker->itemText(0), QStringLiteral("Year ") + thisYear());
        // For 2019 indexOf() gives -1, which is also the index of a combo box with no selection,
        // so one comparison covers both cases.
        QCOMPARE(picker->currentIndex(), s.panel->years().indexOf(year));
        QCOMPARE(picker->width(), 160);
        if (kind == Kind::Finance)
            QVERIFY(s.finance()->insightText().contains(QStringLiteral(" position for ") + year + QLatin1Char('.')));
        else
            QCOMPARE(s.payroll()->labels(), QStringList{"Feb"}); // the rows of that year
    }

    // ---- texts ---------------------------------------------------------------------

    void amountAndAxisTexts_data()
    {
        // The first column names the function under test, which lets one table cover both panels.
        // They differ: finance amounts are whole numbers and its axis carries the currency sign,
        // while payroll amounts have two decimals and its axis has no sign.
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("finance amount, thousands") << "finance amount" << 1500.0 << "1,500";
        // Rounding comes before the grouping of digits: 999.6 becomes 1000 and then gains its
        // comma.
        QTest::newRow("finance amount, rounds up") << "finance amount" << 999.6 << "1,000";
        QTest::newRow("finance amount, hundreds") << "finance amount" << 950.0 << "950";
        QTest::newRow("finance amount, minus ahead of the digits") << "finance amount" << -1200.6 << "-1,201";
        QTest::newRow("finance axis, a million") << "finance axis" << 1000000.0 << "₦1.0M";
        QTest::newRow("finance axis, millions") << "finance axis" << 2500000.0 << "₦2.5M";
        // The unit is chosen from the unrounded value. 999999 is below a million, so it is divided
        // by 1000 and 999.999 rounds to 1000k, not to 1.0M.
        QTest::newRow("finance axis, just under a million") << "finance axis" << 999999.0 << "₦1000k";
        QTest::newRow("finance axis, thousands") << "finance axis" << 750000.0 << "₦750k";
        // Below a thousand the axis still counts in thousands, so 400 is 0.4 and rounds to 0k.
        QTest::newRow("finance axis, hundreds") << "finance axis" << 400.0 << "₦0k";
        QTest::newRow("finance axis, negative") << "finance axis" << -5000.0 << "₦-5k";
        QTest::newRow("payroll amount, rounds") << "payroll amount" << 999.456 << "999.46";
        QTest::newRow("payroll amount, thousands") << "payroll amount" << 1000.0 << "1,000.00";
        QTest::newRow("payroll amount, hundreds") << "payroll amount" << 950.0 << "950.00";
        QTest::newRow("payroll amount, millions") << "payroll amount" << 1234567.5 << "1,234,567.50";
        QTest::newRow("payroll axis, millions") << "payroll axis" << 2500000.0 << "2.5M";
        QTest::newRow("payroll axis, thousands") << "payroll axis" << 750000.0 << "750k";
        QTest::newRow("payroll axis, zero") << "payroll axis" << 0.0 << "0k";
    }
    void amountAndAxisTexts()
    {
        QFETCH(QString, what);
        QFETCH(double, value);
        QFETCH(QString, text);
        // These functions are static, so neither a panel nor a backend is needed. A name that
        // matches none of the first three falls through to the payroll axis.
        if (what == QLatin1String("finance amount"))
            QCOMPARE(AdminFinanceAnalyticsScreen::formatCurrency(value), text);
        else if (what == QLatin1String("finance axis"))
            QCOMPARE(AdminFinanceAnalyticsScreen::leftAxisText(value), text);
        else if (what == QLatin1String("payroll amount"))
            QCOMPARE(AdminPayrollAnalyticsScreen::formatCurrency(value), text);
        else
            QCOMPARE(AdminPayrollAnalyticsScreen::leftAxisText(value), text);
    }

    // ---- finance panel -------------------------------------------------------------

    void financeFiguresAndInsight_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QColor>("balanceColor");
        QTest::addColumn<QString>("insight");
        const QColor blue(0xFF3B82F6), red(0xFFEF4444);
        // A reply with no lists at all is readable and counts as zeros. This differs from a failed
        // load, where the cards show the text for no figure instead of ₦0.
        QTest::newRow("no lists") << Json{{"status", "success"}} << QStringList{"₦0", "₦0", "₦0"} << blue << kNoData;
        // The balance is 500 - 700.6 = -200.6, shown as -201. The position in the sentence and the
        // red colour both follow from the balance being below zero.
        QTest::newRow("deficit") << figures({"Jan"}, {500}, {700.6}) << QStringList{"₦500", "₦701", "₦-201"} << red
                                 << "The school is maintaining a Deficit position for 2024. Total revenue stands at ₦500 "
                                    "against ₦701 in expenditures.";
        // The lists are summed on their own, so their lengths may differ: 1000 + 500 on one side
        // and a single 1500 on the other. A balance of exactly 0 counts as a surplus and keeps the
        // blue colour.
        QTest::newRow("equal totals") << figures({"Jan", "Feb"}, {1000, 500}, {1500})
                                      << QStringList{"₦1,500", "₦1,500", "₦0"} << blue
                                      << "The school is maintaining a Surplus position for 2024. Total revenue stands at "
                                         "₦1,500 against ₦1,500 in expenditures.";
        // Without income the insight gives the fallback text, even though the expenditure is known
        // and the third card shows a deficit.
        QTest::newRow("expenditure without income") << figures({"Jan"}, Json::array(), {300})
                                                    << QStringList{"₦0", "₦300", "₦-300"} << red << kNoData;
    }
    void financeFiguresAndInsight()
    {
        QFETCH(Json, reply);
        QFETCH(QStringList, cards);
        QFETCH(QColor, balanceColor);
        QFETCH(QString, insight);
        backend.on("GET", kSettings, FakeReply::json(session("2024-2025")));
        // Only the path for 2024 is registered, so the reply is reached only if the session was
        // turned into that year.
        backend.on("GET", kFigures + QStringLiteral("2024"), FakeReply::json(reply));
        Shown s(Kind::Finance);
        QVERIFY(s.loaded());
        AdminFinanceAnalyticsScreen* p = s.finance();
        QCOMPARE(cardTexts(p), cards);
        QCOMPARE(p->cards()[0]->label(), QStringLiteral("TOTAL INCOME"));
        QCOMPARE(p->cards()[1]->label(), QStringLiteral("TOTAL EXPENSE"));
        QCOMPARE(p->cards()[2]->label(), QStringLiteral("NET BALANCE"));
        QCOMPARE(p->cards()[0]->color(), QColor(0xFF10B981));
        QCOMPARE(p->cards()[1]->color(), QColor(0xFFEF4444));
        QCOMPARE(p->cards()[2]->color(), balanceColor);
        QCOMPARE(p->insightText(), insight);
        QVERIFY(testenv::hasText(p, QStringLiteral("AI FINANCIAL INSIGHT")));
        QVERIFY(testenv::hasText(p, QStringLiteral("Revenue & Expenditure")));
    }

    // Uses lists of unequal length on purpose, because the two charts treat them differently: the
    // line draws the points it has, while the bars follow the labels and fill gaps with 0.
    void financeChartModels()
    {
        backend.on("GET", kSettings, FakeReply::json(session("2024-2025")));
        // Three labels, five income entries and two expenditure entries.
        const QList<double> income{1500, 2500000, 300, 40, 5};
        backend.onPrefix("GET", kFigures,
                         FakeReply::json(figures({"January", "Q1", "Sept"}, {1500, 2500000, 300, 40, 5}, {700.5, 20})));
        Shown s(Kind::Finance);
        QVERIFY(s.loaded());
        AdminFinanceAnalyticsScreen* p = s.finance();
        QCOMPARE(p->labels(), (QStringList{"January", "Q1", "Sept"}));

        const charts::LineChartModel& line = p->lineChart()->model();
        QCOMPARE(line.series.size(), 2);
        QCOMPARE(line.series[0].points, pointsOf(income)); // five points, the last two unlabelled
        QCOMPARE(line.series[1].points, pointsOf({700.5, 20}));
        // Index 0 is income and index 1 expenditure, for the line series here as well as for the
        // rods of a bar group further down.
        const QColor colors[] = {QColor(0xFF10B981), QColor(0xFFEF4444)};
        for (int i = 0; i < 2; ++i) {
            const charts::LineSeries& series = line.series[i];
            QCOMPARE(series.color, colors[i]);
            QCOMPARE(series.width, 3.5);
            QVERIFY(series.curved);
            QVERIFY(series.dots);
            QVERIFY(series.areaFill.has_value());
            // rgb() carries full alpha on its own, so this compares the hue with the line's colour
            // and leaves the opacity to the next check.
            QCOMPARE(series.areaFill->rgb(), colors[i].rgb());
            // The tolerance leaves room for an opacity held in 8 bits: 0.04 * 255 = 10.2, and 10 /
            // 255 is about 0.0392.
            QVERIFY(qAbs(series.areaFill->alphaF() - 0.04) < 0.002);
        }
        QVERIFY(line.grid.horizontal);
        QVERIFY(!line.grid.vertical);
        QCOMPARE(line.grid.color, QColor(0xFFF5F5F5));
        QCOMPARE(line.grid.width, 1.0);
        // No limit is set, so the range of the axes is left to the chart and follows the data.
        QVERIFY(!line.scale.minY && !line.scale.maxY && !line.scale.minX && !line.scale.maxX);
        QVERIFY(!line.tooltip); // the kit's tooltip: plain decimals
        const QList<charts::TooltipLine> tip =
            p->lineChart()->tooltipFor({charts::TouchedSpot{0, 0, 0, 1500, colors[0]}});
        QCOMPARE(tip.size(), 1);
        QCOMPARE(tip[0].text, QStringLiteral("1500.0"));
        QCOMPARE(tip[0].color, colors[0]);
        QVERIFY(tip[0].bold);

        const charts::BarChartModel& bars = p->barChart()->model();
        QCOMPARE(bars.groups.size(), 3); // one group per label
        // Expected heights by group, income then expenditure. The fourth and fifth income entries
        // have no label and so get no group; the third group has no expenditure entry.
        const QList<QList<double>> rods{{1500, 700.5}, {2500000, 20}, {300, 0}};
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(bars.groups[g].x, double(g));
            QCOMPARE(bars.groups[g].rods.size(), 2);
            for (int r = 0; r < 2; ++r) {
                const charts::BarRod& rod = bars.groups[g].rods[r];
                QCOMPARE(rod.value, rods[g][r]); // past the end of expenditure: height 0
                QCOMPARE(rod.color, colors[r]);
                QCOMPARE(rod.width, 10.0);
                QCOMPARE(rod.topRadius, 3.0);
                QCOMPARE(rod.bottomRadius, 3.0);
                QVERIFY(!rod.trackTo);
            }
        }
        QVERIFY(!bars.grid.horizontal && !bars.grid.vertical);
        QVERIFY(!bars.scale.minY && !bars.scale.maxY);

        // Both charts share the axis labels.
        for (const charts::AxisTitles* left : {&line.left, &bars.left}) {
            QVERIFY(left->show);
            QCOMPARE(left->reservedSize, 55.0);
            QCOMPARE(left->interval, 0.0);
            // 2500000 / 1000000 gives 2.5, with the same text as leftAxisText().
            QCOMPARE(left->label(2500000), QStringLiteral("₦2.5M"));
        }
        for (const charts::AxisTitles* bottom : {&line.bottom, &bars.bottom}) {
            QVERIFY(bottom->show);
            QCOMPARE(bottom->reservedSize, 22.0);
            QCOMPARE(bottom->interval, 1.0);
            // Labels are cut to three letters and put in capitals, so "Sept" becomes SEP and the
            // shorter "Q1" stays whole. Positions 3 and 4 hold points of the income line but have
            // no label, so they must give an empty text.
            QCOMPARE(bottomTexts(*bottom, -1, 4), (QStringList{"", "JAN", "Q1", "SEP", "", ""}));
        }
    }

    // ---- payroll panel -------------------------------------------------------------

    void payrollMonthlySums_data()
    {
        QTest::addColumn<Json>("rows");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("values");
        // March appears twice, 150 + 100.50 = 250.5, and comes first in the input but after
        // January in the result. Months without a row are left out instead of being listed with 0.
        QTest::newRow("rows summed by month, in month order")
            << Json::array({payrollRow(2025, 3, 150), payrollRow(2025, 1, 200), payrollRow(2025, 3, 100.50)}) << true
            << QStringList{"Jan", "Mar"} << QList<double>{200, 250.5};
        // The year is tested before the month is read, so month 13 in a row of 2024 does no harm.
        // The same month in a row of the chosen year makes the whole reply unreadable.
        QTest::newRow("other years left out, unread")
            << Json::array({payrollRow(2024, 13, 5), payrollRow("2026", 2, 7), payrollRow(2025, 12, 9)}) << true
            << QStringList{"Dec"} << QList<double>{9};
        QTest::newRow("year as text or number") << Json::array({payrollRow("2025", 4, 1), payrollRow(2025, 4, 2)}) << true
                                                << QStringList{"Apr"} << QList<double>{3};
        QTest::newRow("month as text") << Json::array({payrollRow(2025, "06", 10)}) << true << QStringList{"Jun"}
                                       << QList<double>{10};
        // A month that cannot be read as a number is not an error but counts as 1, here 10 + 5 =
        // 15. This is unlike a readable number outside 1 to 12, which is refused.
        QTest::newRow("unreadable or missing month counts as January")
            << Json::array({payrollRow(2025, "June", 10), Json{{"year", 2025}, {"net_salary", 5}}}) << true
            << QStringList{"Jan"} << QList<double>{15};
        // A row whose pay is unreadable still makes its month appear: May is listed with 0. For
        // July the text "abc" adds 0 and the text "12.5" is read as a number.
        QTest::newRow("pay missing or not a number adds 0")
            << Json::array({Json{{"year", 2025}, {"month", 5}}, payrollRow(2025, 7, "abc"), payrollRow(2025, 7, "12.5")})
            << true << QStringList{"May", "Jul"} << QList<double>{0, 12.5};
        // Present but empty: the reply was fine and the year has no pay. Callers must keep this
        // apart from the absent result of the rows below.
        QTest::newRow("no rows of the year") << Json::array({payrollRow(2024, 1, 5)}) << true << QStringList{}
                                             << QList<double>{};
        // One bad row discards everything, including the good January row, so a partial sum is
        // never shown as the year's total.
        QTest::newRow("month 13") << Json::array({payrollRow(2025, 1, 5), payrollRow(2025, 13, 5)}) << false
                                  << QStringList{} << QList<double>{};
        QTest::newRow("month 0") << Json::array({payrollRow(2025, 0, 5)}) << false << QStringList{} << QList<double>{};
        QTest::newRow("not a list") << Json{{"data", Json::array()}} << false << QStringList{} << QList<double>{};
    }
    void payrollMonthlySums()
    {
        QFETCH(Json, rows);
        QFETCH(bool, readable);
        QFETCH(QStringList, labels);
        QFETCH(QList<double>, values);
        const std::optional<AdminPayrollAnalyticsScreen::MonthlySums> sums =
            AdminPayrollAnalyticsScreen::sumByMonth(rows, QStringLiteral("2025"));
        // Presence is compared first; the lists are looked at only when there is a result, since
        // reading an absent one would be undefined.
        QCOMPARE(sums.has_value(), readable);
        if (sums) {
            QCOMPARE(sums->labels, labels);
            QCOMPARE(sums->values, values);
        }
    }

    void payrollCardAndCharts_data()
    {
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("bottom"); // positions -1 to values' size
        // The total is the sum over the months, 200 + 250.5 = 450.50. The bottom texts run from
        // position -1 to one past the last month, so an empty text is expected at either end.
        QTest::newRow("two months")
            << Json::array({payrollRow(2025, 3, 150), payrollRow(2025, 3, 100.50), payrollRow(2025, 1, 200)}) << "₦450.50"
            << QList<double>{200, 250.5} << QStringList{"", "JAN", "MAR", ""};
        // The card rounds to two decimals, but the value handed to the charts keeps all three.
        QTest::newRow("a single month") << Json::array({payrollRow(2025, 11, 1234567.891)}) << "₦1,234,567.89"
                                        << QList<double>{1234567.891} << QStringList{"", "NOV", ""};
        // ₦0.00 is a real figure here, in contrast to the text for no figure after a failed load.
        // With no months the two positions asked for, -1 and 0, are both empty.
        QTest::newRow("no rows of the year") << Json::array({payrollRow(2024, 1, 5)}) << "₦0.00" << QList<double>{}
                                             << QStringList{"", ""};
    }
    void payrollCardAndCharts()
    {
        QFETCH(Json, rows);
        QFETCH(QString, total);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, bottom);
        // Makes 2025 the default year, which is what selects the rows of the table.
        backend.on("GET", kSettings, FakeReply::json(session("2025-2026")));
        backend.on("GET", kPayroll, FakeReply::json(rows));
        Shown s(Kind::Payroll);
        QVERIFY(s.loaded());
        AdminPayrollAnalyticsScreen* p = s.payroll();
        QCOMPARE(p->summaryCard()->label(), QStringLiteral("ANNUAL PAYROLL EXPENDITURE"));
        QCOMPARE(p->summaryCard()->valueText(), total);
        QCOMPARE(p->summaryCard()->color(), QColor(0xFF4F46E5));
        QCOMPARE(p->values(), values);
        QCOMPARE(p->labels().size(), values.size());

        const QColor indigo(0xFF4F46E5), teal(0xFF0D9488);
        const charts::LineChartModel& line = p->lineChart()->model();
        QCOMPARE(line.series.size(), 1);
        QCOMPARE(line.series[0].points, pointsOf(values));
        QCOMPARE(line.series[0].color, indigo);
        QCOMPARE(line.series[0].width, 3.5);
        QVERIFY(line.series[0].curved && line.series[0].dots);
        QCOMPARE(line.series[0].areaFill->rgb(), indigo.rgb());
        // As in the finance chart, room for rounding: 0.06 * 255 = 15.3, and 15 / 255 is about
        // 0.0588.
        QVERIFY(qAbs(line.series[0].areaFill->alphaF() - 0.06) < 0.002);
        QVERIFY(line.grid.horizontal && !line.grid.vertical);
        QCOMPARE(line.grid.color, QColor(0xFFF5F5F5));
        QVERIFY(!line.scale.minY && !line.scale.maxY);
        QVERIFY(!line.tooltip);

        const charts::BarChartModel& bars = p->barChart()->model();
        QCOMPARE(bars.groups.size(), values.size());
        // On an empty list max_element() returns the end iterator, which must not be dereferenced,
        // hence the separate case.
        const double highest = values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
        for (int g = 0; g < values.size(); ++g) {
            QCOMPARE(bars.groups[g].x, double(g));
            QCOMPARE(bars.groups[g].rods.size(), 1);
            const charts::BarRod& rod = bars.groups[g].rods[0];
            QCOMPARE(rod.value, values[g]);
            QCOMPARE(rod.color, teal);
            QCOMPARE(rod.width, 18.0);
            QCOMPARE(rod.topRadius, 4.0);
            QCOMPARE(rod.bottomRadius, 0.0);
            // Every rod has a track up to the same height, so the months can be compared with the
            // best one: in the two-month row January fills 200 of 250.5.
            QCOMPARE(rod.trackTo, std::optional<double>(highest)); // the year's highest month
            QCOMPARE(rod.trackColor, QColor(0xFFFAFAFA));
        }
        QVERIFY(!bars.grid.horizontal && !bars.grid.vertical);

        for (const charts::AxisTitles* left : {&line.left, &bars.left}) {
            QCOMPARE(left->reservedSize, 55.0);
            QCOMPARE(left->label(2500000), QStringLiteral("2.5M"));
        }
        for (const charts::AxisTitles* axis : {&line.bottom, &bars.bottom}) {
            QCOMPARE(axis->reservedSize, 22.0);
            QCOMPARE(axis->interval, 1.0);
            QCOMPARE(bottomTexts(*axis, -1, int(values.size())), bottom);
        }
    }

    // ---- failures ------------------------------------------------------------------

    // A first load that fails: no message, the spinner ends, and no figure is made up.
    void firstLoadFailure_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<FakeReply>("reply");
        // A reply that would load without trouble under status 200. Sent with 500 it shows that
        // the status decides, and the body of a refusal is not used.
        const Json readable = figures({"Jan"}, {5}, {1});
        QTest::newRow("finance, refused with lists") << Kind::Finance << FakeReply::json(readable, 500);
        QTest::newRow("finance, not JSON") << Kind::Finance << FakeReply::text("<html>oops</html>");
        QTest::newRow("finance, a list") << Kind::Finance << FakeReply::json(Json::array({1, 2}));
        // From here the replies arrive with status 200 but one part has the wrong type. A single
        // wrong entry is enough: a number among the labels, or an amount given as text, which
        // finance refuses although payroll accepts its pay in that form.
        QTest::newRow("finance, label not text") << Kind::Finance << FakeReply::json(figures({"Jan", 2}, {5}, {1}));
        QTest::newRow("finance, labels not a list") << Kind::Finance << FakeReply::json(figures("Jan", {5}, {1}));
        QTest::newRow("finance, amount as text") << Kind::Finance << FakeReply::json(figures({"Jan"}, {5}, {"1"}));
        QTest::newRow("finance, no answer in time") << Kind::Finance << FakeReply::silence();
        QTest::newRow("payroll, refused") << Kind::Payroll << FakeReply::json(Json::array(), 500);
        QTest::newRow("payroll, not a list") << Kind::Payroll << FakeReply::json({{"rows", Json::array()}});
        // The February row is good, yet the month outside the range makes the load fail as a
        // whole.
        QTest::newRow("payroll, month 13")
            << Kind::Payroll << FakeReply::json(Json::array({payrollRow(2025, 2, 5), payrollRow(2025, 13, 5)}));
        QTest::newRow("payroll, no answer in time") << Kind::Payroll << FakeReply::silence();
    }
    void firstLoadFailure()
    {
        QFETCH(Kind, kind);
        QFETCH(FakeReply, reply);
        if (reply.silent) {
            // Only the unanswered read waits out a short limit; an answered one keeps the
            // usual limit, so that a stalled test process cannot turn it into a time-out.
            config().financeAnalyticsTimeoutMs = 1500;
            config().payrollAnalyticsTimeoutMs = 1500;
        }
        backend.on("GET", kSettings, FakeReply::json(session("2025-2026")));
        // Both routes get the same reply; only the one belonging to the panel under test is asked
        // for.
        backend.onPrefix("GET", kFigures, reply);
        backend.on("GET", kPayroll, reply);
        Shown s(kind);
        QVERIFY(!s.loaded());
        // Tells a load that ended in failure from one that loaded() merely stopped waiting for.
        QVERIFY(!s.panel->isLoading());
        QVERIFY(!s.panel->hasFigures());
        // The year comes from the settings, which were answered, so it stands although its figures
        // did not arrive.
        QCOMPARE(s.panel->selectedYear(), QStringLiteral("2025"));
        if (AdminFinanceAnalyticsScreen* p = s.finance()) {
            // All three cards show the text for no figure. A zero here would look like a real
            // total.
            QCOMPARE(cardTexts(p), QStringList(3, MetricCard::noFigureText()));
            QVERIFY(p->labels().isEmpty() && p->income().isEmpty() && p->expenditure().isEmpty());
            QCOMPARE(p->insightText(), kNoData);
            // value(0) gives an empty default series when the model has none, so the check holds
            // whether the panel leaves the series out or empties it.
            QVERIFY(p->lineChart()->model().series.value(0).points.isEmpty());
            QVERIFY(p->barChart()->model().groups.isEmpty());
        } else {
            AdminPayrollAnalyticsScreen* q = s.payroll();
            QCOMPARE(q->summaryCard()->valueText(), MetricCard::noFigureText());
            QVERIFY(!q->summaryCard()->hasFigure());
            QVERIFY(q->labels().isEmpty() && q->values().isEmpty());
            QVERIFY(q->barChart()->model().groups.isEmpty());
        }
    }

    // After a year change: a success shows the new year; a failure keeps every figure and
    // returns the selected year to the year of those figures.
    void yearChange_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<FakeReply>("second");
        QTest::addColumn<bool>("ok");
        QTest::newRow("finance, loaded") << Kind::Finance << FakeReply::json(figures({"Mar"}, {7}, {2})) << true;
        QTest::newRow("finance, refused") << Kind::Finance << FakeReply::json(figures({"Mar"}, {7}, {2}), 500) << false;
        // The labels and income are readable, the expenditure is not: nothing is taken.
        QTest::newRow("finance, unreadable last list")
            << Kind::Finance << FakeReply::json(figures({"Mar"}, {7}, {2, "x"})) << false;
        // The reply holds rows of both years. Only the 70 of May 2023 may count; a panel that
        // still filtered by the old year would show the 99 of February.
        QTest::newRow("payroll, loaded")
            << Kind::Payroll << FakeReply::json(Json::array({payrollRow(2023, 5, 70), payrollRow(2024, 2, 99)})) << true;
        QTest::newRow("payroll, refused") << Kind::Payroll << FakeReply::empty(502) << false;
        QTest::newRow("payroll, month out of range")
            << Kind::Payroll << FakeReply::json(Json::array({payrollRow(2023, 14, 70)})) << false;
    }
    void yearChange()
    {
        QFETCH(Kind, kind);
        QFETCH(FakeReply, second);
        QFETCH(bool, ok);
        backend.on("GET", kSettings, FakeReply::json(session("2024-2025")));
        // The finance replies are told apart by the year in their paths, so the order of the two
        // loads does not matter to the backend.
        backend.on("GET", kFigures + QStringLiteral("2024"), FakeReply::json(figures({"Jan", "Feb"}, {100, 200}, {50})));
        backend.on("GET", kFigures + QStringLiteral("2023"), second);
        // The payroll path is the same for both years, so its replies are queued and handed out in
        // turn: the first load gets the good one and the load after the year change gets the one
        // under test.
        backend.enqueue("GET", kPayroll, FakeReply::json(Json::array({payrollRow(2024, 2, 99)})));
        backend.enqueue("GET", kPayroll, second);
        Shown s(kind);
        QVERIFY(s.loaded());
        s.pick(QStringLiteral("2023"));
        QVERIFY(s.panel->isLoading()); // the whole panel is the spinner meanwhile
        // Waits for the second end since the panel was built. The first was already counted above,
        // so loaded(1) would return at once.
        QCOMPARE(s.loaded(2), ok);
        QVERIFY(!s.panel->isLoading());
        // Finance asks for its 2023 path once. For payroll both loads went to one path, and the
        // total of 2 shows that a year change loads again instead of filtering the rows already
        // held.
        QCOMPARE(backend.count("GET", kind == Kind::Finance ? kFigures + QStringLiteral("2023") : kPayroll),
                 kind == Kind::Finance ? 1 : 2);

        const QString year = ok ? QStringLiteral("2023") : QStringLiteral("2024");
        QCOMPARE(s.panel->selectedYear(), year);
        // The picker has to agree with the figures on display. After a failure it goes back to
        // 2024, or it would name a year whose figures are not shown.
        QCOMPARE(s.panel->yearPicker()->currentData().toString(), year);
        if (AdminFinanceAnalyticsScreen* p = s.finance()) {
            QCOMPARE(p->labels(), ok ? QStringList{"Mar"} : (QStringList{"Jan", "Feb"}));
            QCOMPARE(p->income(), ok ? QList<double>{7} : (QList<double>{100, 200}));
            QCOMPARE(p->expenditure(), ok ? QList<double>{2} : QList<double>{50});
            // The third card is the difference: 7 - 2 = 5 for the new year, or 300 - 50 = 250
            // where the old figures are kept.
            QCOMPARE(cardTexts(p), ok ? (QStringList{"₦7", "₦2", "₦5"}) : (QStringList{"₦300", "₦50", "₦250"}));
            QVERIFY(p->insightText().contains(QStringLiteral(" position for ") + year + QLatin1Char('.')));
        } else {
            AdminPayrollAnalyticsScreen* q = s.payroll();
            QCOMPARE(q->labels(), ok ? QStringList{"May"} : QStringList{"Feb"});
            QCOMPARE(q->summaryCard()->valueText(), ok ? QStringLiteral("₦70.00") : QStringLiteral("₦99.00"));
        }
    }

    // The dashboard leaves while the settings lookup runs: neither panel asks for figures.
    void panelsLeftBeforeTheirFigures()
    {
        backend.on("GET", QStringLiteral("/api/get-admin-details"), FakeReply::json({{"first_name", "Ada"}}));
        // The settings are held until the dashboard has gone.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kSettings, FakeReply::held(FakeReply::json(session("2024-2025")), QStringLiteral("settings")));
        testenv::PageHarness w;
        w.nav->pushNamed(QStringLiteral("/admin-dashboard"));
        // One settings request per panel. Both must be under way before the page is left,
        // otherwise the test would not reach the moment it is about.
        QTRY_COMPARE(backend.count("GET", kSettings), 2);
        w.nav->pop();
        // The answers arrive after the dashboard has been popped. A panel that still acted on its
        // settings would now send its figures request.
        backend.release(QStringLiteral("settings"));
        // The absence of a request can only be checked after a time without traffic; asking at
        // once would pass even if a request were about to follow.
        QVERIFY(backend.waitForQuiet(800));
        QCOMPARE(backend.count("GET", kPayroll), 0);
        // The finance path ends in a year, so the requests are searched by prefix, and the path
        // that breaks the rule is printed.
        for (const RecordedRequest& r : backend.requests())
            QVERIFY2(!r.path.startsWith(kFigures), qPrintable(r.path));
    }

    // Writes a picture of both panels, loaded, when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        backend.on("GET", kSettings, FakeReply::json(session("2025-2026")));
        backend.onPrefix("GET", kFigures,
                         FakeReply::json(figures({"January", "February", "March", "April", "May", "June"},
                                                 {1200000, 850000, 2400000, 400000, 1900000, 2100000},
                                                 {900000, 1100000, 1300000, 700000, 2500000, 1000000})));
        // March has no row, so the picture also shows that the payroll charts close up over a
        // month without pay.
        backend.on("GET", kPayroll,
                   FakeReply::json(Json::array({payrollRow(2025, 1, 840000), payrollRow(2025, 2, 910000.5),
                                                payrollRow(2025, 4, 870000), payrollRow(2025, 5, 1250000)})));
        QWidget host;
        auto* layout = new QHBoxLayout(&host);
        auto* finance = new AdminFinanceAnalyticsScreen(&host);
        auto* payroll = new AdminPayrollAnalyticsScreen(&host);
        // Aligned to the top, each panel keeps its own height instead of being stretched to that
        // of the row.
        layout->addWidget(finance, 0, Qt::AlignTop);
        layout->addWidget(payroll, 0, Qt::AlignTop);
        host.resize(1500, 1000);
        host.show();
        // Waits for both panels, since they load independently and either may be the last to
        // finish.
        QTRY_VERIFY_WITH_TIMEOUT(!finance->isLoading() && !payroll->isLoading(), 15000);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::qWait(300);
        // The format follows from the file name's suffix, and save() returns false when the file
        // cannot be written, which fails the test.
        QVERIFY(host.grab().save(path));
    }
};

} // namespace tst_adminanalytics

BRACKENLOFT_TEST_MAIN(tst_adminanalytics, TestAdminAnalytics)
#include "tst_adminanalytics.moc"
