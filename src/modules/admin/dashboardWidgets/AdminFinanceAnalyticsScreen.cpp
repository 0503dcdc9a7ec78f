/*
 * Fills the finance panel of the dashboard: three total cards, a written insight, a trend chart
 * and a monthly comparison. requestFigures starts the read for a year, takeFigures checks the
 * reply and stores it in m_series, and render derives the totals, text and chart models from that
 * one series. A reply is taken whole or not at all, so the cards and charts do not mix figures
 * from two replies.
 */
#include "modules/admin/dashboardWidgets/AdminFinanceAnalyticsScreen.h"

#include "core/format/Money.h"
#include "modules/admin/dashboardWidgets/AdminAnalyticsService.h"
#include "ui/Theme.h"
#include "ui/charts/BarChart.h"
#include "ui/charts/LineChart.h"
#include "ui/dashboard/MetricCard.h"
#include "ui/widgets/AdvisoryBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace brackenloft {

namespace {

// Shared by the cards and the charts, so a series keeps one colour throughout; kExpense also marks
// a negative balance.
constexpr QColor kIncome = theme::argb(0xFF10B981);
constexpr QColor kExpense = theme::argb(0xFFEF4444);
constexpr QColor kBalance = theme::argb(0xFF3B82F6);
constexpr QColor kIndigo = theme::argb(0xFF4F46E5);

// A list under key: absent or null reads as empty; anything but a list of entries that
// `read` accepts is unreadable.
template <typename T, typename Read>
std::optional<QList<T>> readList(const Json& body, std::string_view key, Read read)
{
    const Json* value = json::find(body, key);
    if (!value || value->is_null())
        return QList<T>();
    if (!value->is_array())
        return std::nullopt;
    QList<T> out;
    for (const Json& entry : *value) {
        std::optional<T> item = read(entry);
        // One bad entry rejects the whole list. Skipping it would shift the later entries, and
        // amounts are matched to labels by position.
        if (!item)
            return std::nullopt;
        out.append(*item);
    }
    return out;
}

std::optional<QString> readLabel(const Json& entry)
{
    if (!entry.is_string())
        return std::nullopt;
    return json::toQString(entry.get<std::string>());
}

std::optional<double> readAmount(const Json& entry)
{
    // Amounts must be JSON numbers; a text such as "1200" makes the list unreadable.
    if (!entry.is_number())
        return std::nullopt;
    const double value = entry.get<double>();
    // A single infinite or NaN amount would spread through getTotal into the totals, the balance
    // and the insight.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

charts::BarRod comparisonRod(const QList<double>& values, int position, const QColor& color)
{
    charts::BarRod rod;
    rod.value = values.value(position, 0.0); // past the end of a series: a bar of height 0
    rod.color = color;
    rod.width = 10;
    rod.topRadius = 3;
    rod.bottomRadius = 3;
    return rod;
}

} // namespace

AdminFinanceAnalyticsScreen::AdminFinanceAnalyticsScreen(QWidget* parent)
    : YearAnalyticsPanel(QStringLiteral("FINANCIAL ANALYTICS"), QStringLiteral("Revenue & Expenditure"), parent)
{
    auto* cardRow = new QHBoxLayout();
    cardRow->setSpacing(16);
    struct CardInfo {
        const char* label;
        const char* icon;
        QColor color;
    };
    // The order here fixes the indexes in m_cards: render() writes income to 0, expense to 1 and
    // balance to 2.
    const CardInfo infos[] = {
        {"TOTAL INCOME", "trending up", kIncome},
        {"TOTAL EXPENSE", "trending down", kExpense},
        {"NET BALANCE", "account balance", kBalance},
    };
    for (const CardInfo& info : infos) {
        auto* card = new MetricCard(QString::fromLatin1(info.icon), QString::fromLatin1(info.label), info.color, this);
        card->setIconSide(MetricCard::IconSide::Left);
        card->setFigureInColor(true);
        // The card shows no figure until render() runs with hasFigures() true.
        card->setNoFigure();
        cardRow->addWidget(card, 1);
        m_cards << card;
    }
    contentLayout()->addLayout(cardRow);

    m_insight = new AdvisoryBox(QStringLiteral("sparkle"), QStringLiteral("AI FINANCIAL INSIGHT"), kIndigo,
                                theme::withAlpha(kIndigo, 0.05), this);
    m_insight->setMinimumHeight(84);
    contentLayout()->addWidget(m_insight);

    addCharts(QStringLiteral("TREND ANALYSIS"), QStringLiteral("MONTHLY COMPARISON"));
}

// Accepts an object whose three lists are each readable. Because a missing list reads as empty, {}
// gives a valid Series with nothing in it. The list lengths are not compared here; barChartModel
// copes with unequal ones.
std::optional<AdminFinanceAnalyticsScreen::Series> AdminFinanceAnalyticsScreen::readFigures(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    std::optional<QList<QString>> labels = readList<QString>(body, "labels", readLabel);
    std::optional<QList<double>> income = readList<double>(body, "income", readAmount);
    std::optional<QList<double>> expenditure = readList<double>(body, "expenditure", readAmount);
    if (!labels || !income || !expenditure)
        return std::nullopt;
    return Series{*labels, *income, *expenditure};
}

double AdminFinanceAnalyticsScreen::getTotal(const QList<double>& series)
{
    double total = 0;
    for (double v : series)
        total += v;
    return total;
}

QString AdminFinanceAnalyticsScreen::formatCurrency(double amount)
{
    return formatNumber(amount, 0);
}

QString AdminFinanceAnalyticsScreen::insightFor(bool incomeEmpty, double totalIncome, double totalExpense,
                                                const QString& year)
{
    // Only the income list decides this: with expenditure but no income entries the text is still
    // the insufficient-data one. A list of zeros is not empty and goes on to the sentence below.
    if (incomeEmpty)
        return QStringLiteral("Insufficient financial data to generate insights.");
    // An exact balance counts as a surplus. Income 500000 against expense 620000 gives -120000,
    // hence "Deficit".
    const QString word = totalIncome - totalExpense >= 0 ? QStringLiteral("Surplus") : QStringLiteral("Deficit");
    return QStringLiteral("The school is maintaining a ") + word + QStringLiteral(" position for ") + year
           + QStringLiteral(". Total revenue stands at ₦") + formatCurrency(totalIncome) + QStringLiteral(" against ₦")
           + formatCurrency(totalExpense) + QStringLiteral(" in expenditures.");
}

QString AdminFinanceAnalyticsScreen::generateAiInsight() const
{
    return insightFor(m_series.income.isEmpty(), getTotal(m_series.income), getTotal(m_series.expenditure),
                      selectedYear());
}

QString AdminFinanceAnalyticsScreen::leftAxisText(double value)
{
    // 2500000 is scaled to 2.5 and marked M, 45000 to 45 and marked k. Negative values of any size
    // take the k form, since they are below the threshold.
    if (value >= 1000000)
        return QStringLiteral("₦") + formatNumber(value / 1000000, 1, false) + QLatin1Char('M');
    return QStringLiteral("₦") + formatNumber(value / 1000, 0, false) + QLatin1Char('k');
}

QString AdminFinanceAnalyticsScreen::bottomAxisText(const QStringList& labels, double position)
{
    // Also covers an empty label list: size() - 1 is then -1, so position 0 is already too far and
    // at() is not reached.
    if (position < 0 || position > labels.size() - 1)
        return {};
    // The cast drops the fraction, so 2.7 reads label 2; "September" is then cut and raised to
    // "SEP".
    const QString label = labels.at(int(position));
    return (label.size() > 3 ? label.left(3) : label).toUpper();
}

QString AdminFinanceAnalyticsScreen::insightText() const
{
    return m_insight->text();
}

charts::LineChartModel AdminFinanceAnalyticsScreen::lineChartModel() const
{
    // The lambda captures this list by value, so the model does not depend on m_series, which a
    // later takeFigures replaces.
    const QStringList labels = m_series.labels;
    return trendChart({trendLine(m_series.income, kIncome, 0.04), trendLine(m_series.expenditure, kExpense, 0.04)},
                      leftTitles(&leftAxisText),
                      bottomTitles([labels](double p) { return bottomAxisText(labels, p); }));
}

charts::BarChartModel AdminFinanceAnalyticsScreen::barChartModel() const
{
    charts::BarChartModel model;
    // The labels set the number of groups. With 3 labels and 2 income entries the third income bar
    // is 0; amounts beyond the last label get no bar, though getTotal still counts them.
    for (int i = 0; i < m_series.labels.size(); ++i) {
        charts::BarGroup group;
        group.x = i;
        group.rods = {comparisonRod(m_series.income, i, kIncome), comparisonRod(m_series.expenditure, i, kExpense)};
        model.groups.append(group);
    }
    model.left = leftTitles(&leftAxisText);
    const QStringList labels = m_series.labels;
    model.bottom = bottomTitles([labels](double p) { return bottomAxisText(labels, p); });
    return model;
}

QCoro::Task<ApiReply> AdminFinanceAnalyticsScreen::requestFigures(QString year)
{
    return AdminAnalyticsService::fetchFinanceData(std::move(year));
}

// Returns false on an unreadable body and leaves the previous m_series in place. The series is
// assigned only after all three lists have been read.
bool AdminFinanceAnalyticsScreen::takeFigures(const Json& body, const QString&)
{
    std::optional<Series> series = readFigures(body);
    if (!series)
        return false;
    m_series = std::move(*series);
    return true;
}

void AdminFinanceAnalyticsScreen::render()
{
    const double income = getTotal(m_series.income);
    const double expense = getTotal(m_series.expenditure);
    const double balance = income - expense;
    // Without figures the cards are left as they are rather than showing a zero total. The insight
    // and both charts are still refreshed from m_series, whatever it holds.
    if (hasFigures()) {
        m_cards[0]->setValue(QStringLiteral("₦") + formatCurrency(income));
        m_cards[1]->setValue(QStringLiteral("₦") + formatCurrency(expense));
        m_cards[2]->setValue(QStringLiteral("₦") + formatCurrency(balance));
    }
    // A balance of exactly 0, including that of empty series, keeps the normal balance colour.
    m_cards[2]->setColor(balance >= 0 ? kBalance : kExpense);
    m_insight->setText(generateAiInsight());
    lineChart()->setModel(lineChartModel());
    barChart()->setModel(barChartModel());
}

} // namespace brackenloft
