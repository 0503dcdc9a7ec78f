#include "ui/charts/LineChart.h"

// Placeholder: stores the model; painting, hit-testing and the glide come next.
namespace brackenloft::charts {

LineChart::LineChart(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
LineChart::~LineChart() = default;
void LineChart::setModel(const LineChartModel& model) { m_model = model; update(); }
void LineChart::setAnimationMs(int ms) { m_animationMs = ms; }
QRectF LineChart::plotRect() const { return QRectF(rect()); }
QPair<double, double> LineChart::yRange() const { return {0, 1}; }
QPointF LineChart::toPixel(const QPointF& point) const { return point; }
QList<TouchedSpot> LineChart::spotsAt(const QPointF&) const { return {}; }
QList<TooltipLine> LineChart::tooltipFor(const QList<TouchedSpot>& spots) const
{
    return m_model.tooltip ? m_model.tooltip(spots) : defaultTooltip(spots);
}
void LineChart::paintEvent(QPaintEvent*) {}
void LineChart::mouseMoveEvent(QMouseEvent*) {}
void LineChart::leaveEvent(QEvent*) {}

} // namespace brackenloft::charts
