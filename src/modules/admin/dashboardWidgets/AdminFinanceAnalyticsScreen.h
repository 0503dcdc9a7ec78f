#pragma once
// The dashboard's finance panel: for one year the school's total income, total expense and
// net balance, a one-sentence insight, a line chart of income and expenditure per month and
// a bar chart setting the two side by side per month.
//
// The figures reply carries "labels", "income" and "expenditure" (absent lists read as
// empty); a reply that cannot be read whole is a failed load and changes none of them.
// Until a load succeeds the three cards show no figure.
#include "modules/admin/dashboardWidgets/YearAnalyticsPanel.h"

#include <QList>

namespace brackenloft {

class AdvisoryBox;
class MetricCard;

class AdminFinanceAnalyticsScreen : public YearAnalyticsPanel {
    Q_OBJECT
public:
    explicit AdminFinanceAnalyticsScreen(QWidget* parent = nullptr);

    struct Series {
        QStringList labels;
        QList<double> income;
        QList<double> expenditure;
    };
    // The three lists of a figures reply; none when the reply is not an object or a list
    // present holds an entry of the wrong kind (labels must be texts, amounts numbers).
    static std::optional<Series> readFigures(const Json& body);

    static double getTotal(const QList<double>& series);
    // The amount rounded to whole naira with "," between groups of three digits; a minus
    // stays ahead of the digits ("-201").
    static QString formatCurrency(double amount);
    // The insight sentence of these totals for year; incomeEmpty: no income entries.
    static QString insightFor(bool incomeEmpty, double totalIncome, double totalExpense, const QString& year);
    QString generateAiInsight() const;
    // The axis texts: "₦2.5M" from a million up, else thousands ("₦750k", "₦0k", "₦-5k").
    static QString leftAxisText(double value);
    // The label at a whole position, its first three characters in capitals; empty
    // outside the labels.
    static QString bottomAxisText(const QStringList& labels, double position);

    const QStringList& labels() const { return m_series.labels; }
    const QList<double>& income() const { return m_series.income; }
    const QList<double>& expenditure() const { return m_series.expenditure; }

    // Income, expense and net balance cards, in this order.
    QList<MetricCard*> cards() const { return m_cards; }
    QString insightText() const;

    // The chart models for the series shown now.
    charts::LineChartModel lineChartModel() const;
    charts::BarChartModel barChartModel() const;

protected:
    QCoro::Task<ApiReply> requestFigures(QString year) override;
    bool takeFigures(const Json& body, const QString& year) override;
    void render() override;

private:
    Series m_series;
    QList<MetricCard*> m_cards;
    AdvisoryBox* m_insight = nullptr;
};

} // namespace brackenloft
