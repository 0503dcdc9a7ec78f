#pragma once
// The frame the dashboard's finance and payroll panels share: a light grey card that shows
// a spinner while its figures load and, once loaded, a header (caption, title and a year
// picker) over the panel's own content.
//
// The panel loads once, when it is first shown: the school's settings first (the running
// session "2024-2025" makes 2024 the default year; any failure keeps the calendar year),
// then the figures of the selected year. Picking a year loads its figures again. A failed
// load shows no message: the spinner ends and the figures shown before stay, and the
// selected year returns to the year of those figures so that the picker and the texts
// always name the year on screen.
#include "core/net/Api.h"
#include "ui/charts/ChartModels.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace brackenloft {

namespace charts {
class BarChart;
class LineChart;
} // namespace charts

class YearAnalyticsPanel : public QWidget {
    Q_OBJECT
public:
    QString selectedYear() const { return m_selectedYear; }
    // The years the picker offers: the calendar year down to 2021, as four-digit texts.
    const QStringList& years() const { return m_years; }
    bool isLoading() const { return m_loading; }
    bool hasStartedLoading() const { return m_started; }
    // Whether a figures load has succeeded since the panel was made.
    bool hasFigures() const { return m_shownYear.has_value(); }
    QComboBox* yearPicker() const { return m_picker; }
    charts::LineChart* lineChart() const { return m_line; }
    charts::BarChart* barChart() const { return m_bars; }

    // Picks a year as the picker does (an empty value does nothing) and loads its figures.
    void selectYear(const QString& year);

    // Every year from 2021 to lastYear, newest first.
    static QStringList yearsUntil(int lastYear);
    // The text before the first "-" of the reply's "Session" text; none when the reply has
    // no such text or it holds no "-".
    static std::optional<QString> sessionStartYear(const Json& settings);

Q_SIGNALS:
    // A figures load ended (ok: its reply was read and shown).
    void figuresLoadFinished(bool ok);

protected:
    YearAnalyticsPanel(const QString& caption, const QString& title, QWidget* parent);

    // The column under the header, for the panel's own content.
    QVBoxLayout* contentLayout() const { return m_content; }
    // Adds the line chart and then the bar chart, each under its heading, to the content.
    void addCharts(const QString& lineHeading, const QString& barHeading);
    // A white card of the charts' height holding chart.
    static QWidget* chartCard(QWidget* chart);
    static QLabel* sectionLabel(const QString& text);
    // The left axis (55 px, positions chosen by the chart) and the bottom axis (22 px, a
    // label at every whole position) shared by the panels' charts.
    static charts::AxisTitles leftTitles(std::function<QString(double)> label);
    static charts::AxisTitles bottomTitles(std::function<QString(double)> label);
    // A smooth line through (position, value) with a dot at every point and the area below
    // filled with its colour at fillOpacity.
    static charts::LineSeries trendLine(const QList<double>& values, const QColor& color, double fillOpacity);
    // The panels' line chart: these lines over a light horizontal grid, on these axes, on a
    // scale that follows the data, with the kit's tooltip.
    static charts::LineChartModel trendChart(QList<charts::LineSeries> lines, charts::AxisTitles left,
                                             charts::AxisTitles bottom);

    // The figures request of the year.
    virtual QCoro::Task<ApiReply> requestFigures(QString year) = 0;
    // Reads a status-200 reply whole and, only when it can, takes its figures; false
    // leaves every figure as it was.
    virtual bool takeFigures(const Json& body, const QString& year) = 0;
    // Shows the state (called after every load and year change).
    virtual void render() = 0;

    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> initialize();
    QCoro::Task<void> fetchFigures();
    void setLoading(bool loading);
    void fillPicker();

    QStringList m_years;
    QString m_selectedYear;
    std::optional<QString> m_shownYear; // the year of the figures on screen
    bool m_loading = true;
    bool m_started = false;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_spinnerPage = nullptr;
    QWidget* m_page = nullptr;
    QComboBox* m_picker = nullptr;
    QVBoxLayout* m_content = nullptr;
    charts::LineChart* m_line = nullptr;
    charts::BarChart* m_bars = nullptr;
};

} // namespace brackenloft
