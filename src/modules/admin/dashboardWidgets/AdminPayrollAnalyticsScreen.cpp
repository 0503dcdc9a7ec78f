/*
 * Turns the payroll rows of all years into the selected year's monthly sums and shows them as a
 * summary card and two charts. Control comes in through the hooks inherited from
 * YearAnalyticsPanel: requestFigures fetches the rows, takeFigures reduces them with sumByMonth
 * and stores the result in m_sums, and render reads m_sums for the card's total and both chart
 * models. The sums are replaced only after a body has been read whole, so a rejected body leaves
 * the earlier ones in place. Labels and values in m_sums run in parallel: index i of one belongs
 * to index i of the other.
 */
#include "modules/admin/dashboardWidgets/AdminPayrollAnalyticsScreen.h"

#include "core/format/Money.h"
#include "modules/admin/dashboardWidgets/AdminAnalyticsService.h"
#include "ui/Theme.h"
#include "ui/charts/BarChart.h"
#include "ui/charts/LineChart.h"
#include "ui/dashboard/MetricCard.h"

#include <QMap>
#include <QVBoxLayout>
#include <algorithm>

namespace brackenloft {

namespace {

constexpr QColor kPayrollAnalyticsIndigo = theme::argb(0xFF4F46E5);
constexpr QColor kTeal = theme::argb(0xFF0D9488);
constexpr QColor kTrack = theme::argb(0xFFFAFAFA);

const QStringList& monthNames()
{
    static const QStringList names{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                   QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                   QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                   QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

// The text form of a row's value; a missing key reads as "null", like a null.
QString textOf(const Json& row, std::string_view key)
{
    const Json* value = json::find(row, key);
    return value ? json::textForm(*value) : QStringLiteral("null");
}

} // namespace

AdminPayrollAnalyticsScreen::AdminPayrollAnalyticsScreen(QWidget* parent)
    : YearAnalyticsPanel(QStringLiteral("STAFF ANALYTICS"), QStringLiteral("Payroll Overview"), parent)
{
    m_summary = new MetricCard(QStringLiteral("payments"), QStringLiteral("ANNUAL PAYROLL EXPENDITURE"), kPayrollAnalyticsIndigo, this);
    m_summary->setIconSide(MetricCard::IconSide::Left);
    m_summary->setFigureInColor(true);
    m_summary->setNoFigure();
    contentLayout()->addWidget(m_summary);

    addCharts(QStringLiteral("PAYROLL TREND"), QStringLiteral("MONTHLY BREAKDOWN"));
}

std::optional<AdminPayrollAnalyticsScreen::MonthlySums> AdminPayrollAnalyticsScreen::sumByMonth(const Json& rows,
                                                                                                 const QString& year)
{
    // Any wrong shape fails the whole body rather than skipping a row. The object check below
    // comes before the year filter, so a malformed entry fails the load whichever year is
    // selected.
    if (!rows.is_array())
        return std::nullopt;
    QMap<qint64, double> sums; // ascending month order
    for (const Json& row : rows) {
        if (!row.is_object())
            return std::nullopt;
        // The year arrives as text, so the row's value is compared in its text form; a row without
        // the key reads "null" and drops out.
        if (textOf(row, "year") != year)
            continue;
        const std::optional<qint64> month = json::parseWholeNumber(textOf(row, "month"));
        const Json* salary = json::find(row, "net_salary");
        const std::optional<double> pay = salary ? json::numberValue(*salary) : std::nullopt;
        // A month's first row starts from 0. Rows of 100 for month 3, 50 for month "x" and 25 for
        // month 3 give Jan 50 and Mar 125.
        sums[month.value_or(1)] += pay.value_or(0.0);
    }
    MonthlySums out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // Checked before the name lookup, which needs an index of 0 to 11; a single month 13 in
        // the year discards all its sums.
        if (it.key() < 1 || it.key() > 12)
            return std::nullopt;
        out.labels << monthNames().at(int(it.key() - 1));
        out.values << it.value();
    }
    return out;
}

QString AdminPayrollAnalyticsScreen::formatCurrency(double amount)
{
    return formatNumber(amount, 2);
}

QString AdminPayrollAnalyticsScreen::leftAxisText(double value)
{
    // Only positive amounts reach the M form: -2000000 fails this test and is written in
    // thousands.
    if (value >= 1000000)
        return formatNumber(value / 1000000, 1, false) + QLatin1Char('M');
    return formatNumber(value / 1000, 0, false) + QLatin1Char('k');
}

QString AdminPayrollAnalyticsScreen::bottomAxisText(const QStringList& labels, double position)
{
    // A position equal to the number of labels is already outside. A fraction is cut off below, so
    // 1.5 takes the label at index 1.
    if (position < 0 || position >= labels.size())
        return {};
    return labels.at(int(position)).toUpper();
}

double AdminPayrollAnalyticsScreen::getTotal() const
{
    double total = 0;
    for (double v : m_sums.values)
        total += v;
    return total;
}

charts::LineChartModel AdminPayrollAnalyticsScreen::lineChartModel() const
{
    // Copied into the callback, so this model's axis keeps its own labels when a later load
    // replaces m_sums.
    const QStringList labels = m_sums.labels;
    return trendChart({trendLine(m_sums.values, kPayrollAnalyticsIndigo, 0.06)}, leftTitles(&leftAxisText),
                      bottomTitles([labels](double p) { return bottomAxisText(labels, p); }));
}

charts::BarChartModel AdminPayrollAnalyticsScreen::barChartModel() const
{
    // The top of the track behind each bar, shared by them all: sums of 100 and 300 both get a
    // track up to 300. The empty case is split off because max_element would return the end
    // iterator, which must not be dereferenced.
    const double highest =
        m_sums.values.isEmpty() ? 0.0 : *std::max_element(m_sums.values.cbegin(), m_sums.values.cend());
    charts::BarChartModel model;
    for (int i = 0; i < m_sums.values.size(); ++i) {
        charts::BarRod rod;
        rod.value = m_sums.values[i];
        rod.color = kTeal;
        rod.width = 18;
        rod.topRadius = 4;
        rod.bottomRadius = 0;
        rod.trackTo = highest;
        rod.trackColor = kTrack;
        charts::BarGroup group;
        group.x = i;
        group.rods = {rod};
        model.groups.append(group);
    }
    model.left = leftTitles(&leftAxisText);
    const QStringList labels = m_sums.labels;
    model.bottom = bottomTitles([labels](double p) { return bottomAxisText(labels, p); });
    return model;
}

// The year is ignored here because one reply covers every year; sumByMonth does the selecting.
QCoro::Task<ApiReply> AdminPayrollAnalyticsScreen::requestFigures(QString)
{
    return AdminAnalyticsService::fetchPayrollData();
}

bool AdminPayrollAnalyticsScreen::takeFigures(const Json& body, const QString& year)
{
    std::optional<MonthlySums> sums = sumByMonth(body, year);
    if (!sums)
        return false;
    m_sums = std::move(*sums);
    return true;
}

void AdminPayrollAnalyticsScreen::render()
{
    if (hasFigures())
        m_summary->setValue(QStringLiteral("₦") + formatCurrency(getTotal()));
    lineChart()->setModel(lineChartModel());
    barChart()->setModel(barChartModel());
}

} // namespace brackenloft
