#pragma once
// A polyline with a gradient fill: one point per value (a percentage), from the left edge
// to the right edge in order, 100 on the top edge and 0 on the bottom edge (values outside
// are not clamped). The area under the line is filled with a vertical gradient from the
// fill colour at 20 % opacity at the top to transparent at the bottom; the line is drawn
// over it, 3 wide with round caps. No axes, labels, grid lines or point marks; nothing at
// all without values.
//
//   auto* chart = new InsightPerformanceChartPainter();
//   chart->setValues({90, 60, 30});
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace brackenloft {

class InsightPerformanceChartPainter : public QWidget {
    Q_OBJECT
public:
    explicit InsightPerformanceChartPainter(QWidget* parent = nullptr);

    void setValues(const QList<double>& values);
    const QList<double>& values() const { return m_values; }
    void setColors(const QColor& fill, const QColor& line);

    // Where the values stand in an area of size: point i at x = width / d * i (d = n - 1,
    // or 1 for one value) and y = height - value / 100 * height.
    static QList<QPointF> points(const QList<double>& values, const QSizeF& size);
    // Draws the chart of values into the area (0, 0, size) of painter.
    static void paintChart(QPainter& painter, const QSizeF& size, const QList<double>& values, const QColor& fill,
                           const QColor& line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_values;
    QColor m_fill{0x3F, 0x51, 0xB5};
    QColor m_line{0x5C, 0x6B, 0xC0};
};

} // namespace brackenloft
