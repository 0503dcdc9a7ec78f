#pragma once
// The dashboard's payroll panel: for one year the total net pay of the school's payrolls, a
// line chart of the net pay per month and a bar chart of the same monthly sums.
//
// The payroll summary reply holds the rows of every year; the panel sums the net pay of
// the selected year's rows by month and charts only the months that have rows. Until a
// load succeeds the summary card shows no figure.
#include "modules/admin/dashboardWidgets/YearAnalyticsPanel.h"

#include <QList>

namespace brackenloft {

class MetricCard;

class AdminPayrollAnalyticsScreen : public YearAnalyticsPanel {
    Q_OBJECT
public:
    explicit AdminPayrollAnalyticsScreen(QWidget* parent = nullptr);

    struct MonthlySums {
        QStringList labels; // "Jan" ... "Dec", ascending, only months with rows
        QList<double> values;
    };
    // Sums the net pay of year's rows by month. A row's "month" that is not a whole number
    // counts as January and a "net_salary" that is not a number as 0; none when the body
    // is not a list of rows or a row of the year names a month outside 1 to 12.
    static std::optional<MonthlySums> sumByMonth(const Json& rows, const QString& year);

    // The amount with two decimals and "," between groups of three digits ("1,000.00").
    static QString formatCurrency(double amount);
    // Axis texts without a currency sign: "2.5M" from a million up, else "750k".
    static QString leftAxisText(double value);
    // The label at a whole position in capitals; empty outside the labels.
    static QString bottomAxisText(const QStringList& labels, double position);

    double getTotal() const;
    const QStringList& labels() const { return m_sums.labels; }
    const QList<double>& values() const { return m_sums.values; }

    MetricCard* summaryCard() const { return m_summary; }

    charts::LineChartModel lineChartModel() const;
    charts::BarChartModel barChartModel() const;

protected:
    QCoro::Task<ApiReply> requestFigures(QString year) override;
    bool takeFigures(const Json& body, const QString& year) override;
    void render() override;

private:
    MonthlySums m_sums;
    MetricCard* m_summary = nullptr;
};

} // namespace brackenloft
