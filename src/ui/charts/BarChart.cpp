#include "ui/charts/BarChart.h"

// Placeholder: stores the model; painting, hit-testing and the glide come next.
namespace brackenloft::charts {

BarChart::BarChart(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
BarChart::~BarChart() = default;
void BarChart::setModel(const BarChartModel& model) { m_model = model; update(); }
void BarChart::setAnimationMs(int ms) { m_animationMs = ms; }
QRectF BarChart::plotRect() const { return QRectF(rect()); }
QPair<double, double> BarChart::yRange() const { return {0, 1}; }
QRectF BarChart::rodRect(int, int) const { return {}; }
std::optional<TouchedSpot> BarChart::spotAt(const QPointF&) const { return std::nullopt; }
QList<TooltipLine> BarChart::tooltipFor(const QList<TouchedSpot>& spots) const
{
    return m_model.tooltip ? m_model.tooltip(spots) : defaultTooltip(spots);
}
void BarChart::paintEvent(QPaintEvent*) {}
void BarChart::mouseMoveEvent(QMouseEvent*) {}
void BarChart::leaveEvent(QEvent*) {}

} // namespace brackenloft::charts
