#pragma once
// A line chart of the kit: one or more lines (smooth or straight, dots, area fill) over a
// horizontal grid, with labels on the left and bottom axes in reserved widths, a fixed or
// data-following scale, a tooltip while the pointer hovers a point, and a 150 ms linear
// glide from the previous model when the model changes.
//
//   auto* chart = new charts::LineChart;
//   charts::LineChartModel m;
//   m.series = {{{{0, 10}, {1, 30}}, QColor(0x10B981), 3.5, true}};
//   chart->setModel(m);
#include "ui/charts/ChartModels.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace brackenloft::charts {

class LineChart : public QWidget {
    Q_OBJECT
public:
    explicit LineChart(QWidget* parent = nullptr);
    ~LineChart() override;

    void setModel(const LineChartModel& model);
    const LineChartModel& model() const { return m_model; }

    // Length of the glide between models (0: none).
    void setAnimationMs(int ms);

    // The area the points are drawn in (the widget less the reserved axis widths).
    QRectF plotRect() const;
    // The vertical bounds in use: the fixed ones, else the data's (with the kit's margin).
    QPair<double, double> yRange() const;
    // Where a model point is drawn in widget coordinates.
    QPointF toPixel(const QPointF& point) const;
    // The spots a pointer at pos touches (the nearest x within reach, one per line), and
    // the tooltip lines they give.
    QList<TouchedSpot> spotsAt(const QPointF& pos) const;
    QList<TooltipLine> tooltipFor(const QList<TouchedSpot>& spots) const;
    // The spots under the pointer now (empty when none).
    const QList<TouchedSpot>& touched() const { return m_touched; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The y value of point `index` of line `series` as drawn now (mid-glide or settled).
    double shownY(int series, int index) const;
    void refreshTouched();

    LineChartModel m_model;
    QList<TouchedSpot> m_touched;
    int m_animationMs = 150;
    QList<QList<double>> m_fromY; // each line's y values where the glide started
    QVariantAnimation* m_glide = nullptr;
    std::optional<QPointF> m_pointer; // where the pointer hovers, while it does
};

} // namespace brackenloft::charts
