/*
 * Turns a list of percentages into a line over a fading area. The setters store the values and
 * colours and ask for a repaint; paintEvent then hands that state to paintChart, which gets its
 * pixel positions from points. Those two helpers are static and take all they need as arguments,
 * so the same drawing works with any painter and area.
 */
#include "ui/charts/InsightPerformanceChartPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace brackenloft {

InsightPerformanceChartPainter::InsightPerformanceChartPainter(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InsightPerformanceChartPainter::setValues(const QList<double>& values)
{
    if (values == m_values)
        return;
    m_values = values;
    update();
}

void InsightPerformanceChartPainter::setColors(const QColor& fill, const QColor& line)
{
    m_fill = fill;
    m_line = line;
    update();
}

QList<QPointF> InsightPerformanceChartPainter::points(const QList<double>& values, const QSizeF& size)
{
    QList<QPointF> out;
    // An empty list or one value divides by 1, which avoids a division by zero; a lone value then
    // lands on the left edge.
    const double step = size.width() / double(values.size() > 1 ? values.size() - 1 : 1);
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(QPointF(step * double(i), size.height() - values[i] / 100.0 * size.height()));
    return out;
}

void InsightPerformanceChartPainter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintChart(p, size(), m_values, m_fill, m_line);
}

void InsightPerformanceChartPainter::paintChart(QPainter& p, const QSizeF& area, const QList<double>& values,
                                                const QColor& fillColor, const QColor& lineColor)
{
    // first() and last() below need at least one point.
    if (values.isEmpty())
        return;
    const QList<QPointF> pts = points(values, area);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath fill;
    // The outline starts and ends on the bottom edge, under the first and last points, so the fill
    // reaches down to 0.
    fill.moveTo(pts.first().x(), area.height());
    for (const QPointF& point : pts)
        fill.lineTo(point);
    fill.lineTo(pts.last().x(), area.height());
    fill.closeSubpath();
    QLinearGradient gradient(0, 0, 0, area.height());
    // Both stops share one colour, so only the opacity fades; any alpha in fillColor is replaced.
    QColor top = fillColor;
    top.setAlphaF(0.2f);
    QColor bottom = fillColor;
    bottom.setAlphaF(0.0f);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillPath(fill, gradient);

    QPainterPath line;
    line.moveTo(pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i)
        line.lineTo(pts[i]);
    p.setPen(QPen(lineColor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.restore();
}

} // namespace brackenloft
