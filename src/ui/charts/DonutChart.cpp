#include "ui/charts/DonutChart.h"

// Placeholder: stores the model and the centre widget; painting and hit-testing come next.
namespace brackenloft::charts {

DonutChart::DonutChart(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
DonutChart::~DonutChart() = default;
void DonutChart::setModel(const DonutModel& model) { m_model = model; update(); }
void DonutChart::setCentreWidget(QWidget* widget)
{
    m_centre = widget;
    if (widget)
        widget->setParent(this);
}
int DonutChart::sliceAt(const QPointF&) const { return -1; }
double DonutChart::sliceMidAngle(int) const { return 0; }
QPointF DonutChart::badgeCentre(int) const { return {}; }
void DonutChart::setTouched(int index)
{
    if (index == m_touched)
        return;
    m_touched = index;
    emit touchedIndexChanged(index);
}
void DonutChart::paintEvent(QPaintEvent*) {}
void DonutChart::mouseMoveEvent(QMouseEvent*) {}
void DonutChart::mousePressEvent(QMouseEvent*) {}
void DonutChart::mouseReleaseEvent(QMouseEvent*) {}
void DonutChart::leaveEvent(QEvent*) { setTouched(-1); }
void DonutChart::resizeEvent(QResizeEvent*) {}

} // namespace brackenloft::charts
