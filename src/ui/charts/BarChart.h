#pragma once
// A bar chart of the kit: groups of rods (rounded corners, a background track to a height)
// spread evenly across the width, an optional horizontal grid, labels on the left and bottom
// axes in reserved widths, a fixed or data-following scale, a tooltip while the pointer is
// over a rod, and a 150 ms linear glide from the previous model when the model changes.
#include "ui/charts/ChartModels.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace brackenloft::charts {

class BarChart : public QWidget {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);
    ~BarChart() override;

    void setModel(const BarChartModel& model);
    const BarChartModel& model() const { return m_model; }
    void setAnimationMs(int ms);

    QRectF plotRect() const;
    QPair<double, double> yRange() const;
    // The rectangle rod `rod` of group `group` is drawn in (its full value, not mid-glide).
    QRectF rodRect(int group, int rod) const;
    // The rod under pos: series = group index, index = rod index; none when over no rod.
    std::optional<TouchedSpot> spotAt(const QPointF& pos) const;
    QList<TooltipLine> tooltipFor(const QList<TouchedSpot>& spots) const;
    const std::optional<TouchedSpot>& touched() const { return m_touched; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The value of rod `rod` of group `group` as drawn now (mid-glide or settled).
    double shownValue(int group, int rod) const;
    void setTouched(const std::optional<TouchedSpot>& spot);

    BarChartModel m_model;
    std::optional<TouchedSpot> m_touched;
    int m_animationMs = 150;
    QList<QList<double>> m_fromValues; // each group's rod values where the glide started
    QVariantAnimation* m_glide = nullptr;
    std::optional<QPointF> m_pointer; // where the pointer hovers, while it does
};

} // namespace brackenloft::charts
