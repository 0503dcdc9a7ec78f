/*
 * Draws lines over axes and answers which points the pointer touches. Painting and the position
 * queries derive their layout afresh from the model and the widget's size, so a hit test agrees
 * with the axes on screen. A new model starts a glide: the y values drawn at that moment are kept,
 * and shownY blends from them to the new ones. The layout uses the new model's values throughout,
 * so the scale changes at once while the points travel. The last pointer position is kept too, so
 * touched spots can be found again without a mouse move.
 */
#include "ui/charts/LineChart.h"

#include "ui/charts/ChartAxes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brackenloft::charts {

namespace {

constexpr double kReach = 10;          // how far from a point's x the pointer still touches it
constexpr double kPixelsPerColumn = 60; // bottom label spacing when the model leaves it to us
constexpr double kDotRadius = 4;
constexpr double kTouchedDotRadius = 6;
constexpr double kSmoothness = 0.35;

struct LineChartLayout {
    QRectF plot;
    axes::Scale y;
    double x0 = 0;
    double x1 = 1;
    // Divides by the width of the x range, so layoutOf must leave x1 above x0.
    double px(double x) const { return plot.left() + (x - x0) / (x1 - x0) * plot.width(); }
    // The parameter hides the member of the same name, hence this->y for the scale.
    double py(double y) const { return axes::pixelY(plot, this->y, y); }
};

bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

LineChartLayout layoutOf(const LineChartModel& m, const QRectF& rect)
{
    LineChartLayout l;
    l.plot = axes::plotArea(rect, m.left, m.bottom);
    // The bounds start crossed, so the first finite point sets all four; if they are still crossed
    // after the loop, there was no such point.
    double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
    for (const LineSeries& s : m.series)
        for (const QPointF& p : s.points) {
            if (!finite(p))
                continue;
            xlo = std::min(xlo, p.x());
            xhi = std::max(xhi, p.x());
            ylo = std::min(ylo, p.y());
            yhi = std::max(yhi, p.y());
        }
    if (xlo > xhi) // no data
        xlo = ylo = 0, xhi = yhi = 0;
    l.y = axes::valueScale(ylo, yhi, m.scale.minY, m.scale.maxY, m.left.interval, l.plot.height());
    l.x0 = m.scale.minX.value_or(xlo);
    l.x1 = m.scale.maxX.value_or(xhi);
    // An empty or reversed x range is opened up without moving a lone fixed bound: minX 10 over
    // data ending at 4 gives 10 to 11, and maxX alone moves the lower end instead. If both are
    // fixed, minX wins. With neither, a single x of 7 gives 6 to 8.
    if (!(l.x1 > l.x0)) {
        if (m.scale.minX && !m.scale.maxX)
            l.x1 = l.x0 + 1;
        else if (m.scale.maxX && !m.scale.minX)
            l.x0 = l.x1 - 1;
        else if (m.scale.minX && m.scale.maxX)
            l.x1 = l.x0 + 1;
        else
            l.x0 -= 1, l.x1 += 1; // one x only: it stands in the middle
    }
    return l;
}

QPainterPath linePath(const QList<QPointF>& pts, bool curved)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    path.moveTo(pts.first());
    // Zero for the first segment, so the curve leaves the first point with its control point on
    // that point.
    QPointF carry(0, 0);
    for (qsizetype i = 1; i < pts.size(); ++i) {
        if (!curved) {
            path.lineTo(pts[i]);
            continue;
        }
        // At the last point next is cur itself, so the index stays in range and the final bend
        // follows the last segment.
        const QPointF prev = pts[i - 1], cur = pts[i], next = pts[std::min(i + 1, pts.size() - 1)];
        const QPointF c1 = prev + carry;
        // The same offset is used before cur here and after it in the next round, which keeps the
        // join smooth. For (0,0), (10,10), (20,0) it is (20,0) / 2 * 0.35 = (3.5,0), so the
        // controls around the peak are (6.5,10) and (13.5,10), and the curve is level there.
        carry = (next - prev) / 2 * kSmoothness;
        path.cubicTo(c1, cur - carry, cur);
    }
    return path;
}

// One dot drawn once and stamped at every point: a long line stays cheap to paint.
QImage dotStamp(const QColor& color, double radius, qreal dpr)
{
    // Two extra units leave a margin of one around the dot for its soft edge; rounding up keeps
    // whole pixels. Radius 4 gives 10 pixels at ratio 1 and 13 at 1.25.
    const int side = int(std::ceil((2 * radius + 2) * dpr));
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Set before the painter opens, so the dot is drawn in logical units and stays sharp on dense
    // screens.
    img.setDevicePixelRatio(dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The centre comes from the rounded side, not the radius; paintEvent offsets the stamp by the
    // same half.
    const double c = side / dpr / 2;
    p.drawEllipse(QPointF(c, c), radius, radius);
    return img;
}

bool sameSpots(const QList<TouchedSpot>& a, const QList<TouchedSpot>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].series != b[i].series || a[i].index != b[i].index || a[i].y != b[i].y)
            return false;
    return true;
}

} // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent), m_glide(axes::makeGlide(this))
{
    // Without tracking, moves arrive only while a button is held, and hovering would touch
    // nothing.
    setMouseTracking(true);
}

LineChart::~LineChart() = default;

void LineChart::setModel(const LineChartModel& model)
{
    // Collected before m_model and m_fromY are replaced, because shownY reads both. A model set in
    // mid-glide therefore continues from where the points stand on screen.
    QList<QList<double>> from;
    for (int s = 0; s < m_model.series.size(); ++s) {
        QList<double> ys;
        for (int i = 0; i < m_model.series[s].points.size(); ++i)
            ys.append(shownY(s, i));
        from.append(ys);
    }
    m_model = model;
    m_fromY = from;
    // With no earlier lines there is nothing to glide from, so the length is 0.
    axes::startGlide(m_glide, from.isEmpty() ? 0 : m_animationMs);
    // The pointer may be still while other points move under it.
    refreshTouched();
    update();
}

void LineChart::setAnimationMs(int ms) { m_animationMs = ms; }

double LineChart::shownY(int series, int index) const
{
    const double to = m_model.series[series].points[index].y();
    // Old and new points are paired by position in the lists, not by x. A point or line with no
    // counterpart appears at its final place at once.
    if (series >= m_fromY.size() || index >= m_fromY[series].size())
        return to;
    const double from = m_fromY[series][index];
    // Blending with a non-finite end would give no usable position.
    if (!std::isfinite(from) || !std::isfinite(to))
        return to;
    return axes::lerp(from, to, axes::glideProgress(m_glide));
}

QRectF LineChart::plotRect() const { return layoutOf(m_model, QRectF(rect())).plot; }

QPair<double, double> LineChart::yRange() const
{
    const LineChartLayout l = layoutOf(m_model, QRectF(rect()));
    return {l.y.lo, l.y.hi};
}

QPointF LineChart::toPixel(const QPointF& point) const
{
    const LineChartLayout l = layoutOf(m_model, QRectF(rect()));
    return {l.px(point.x()), l.py(point.y())};
}

QList<TouchedSpot> LineChart::spotsAt(const QPointF& pos) const
{
    QList<TouchedSpot> spots;
    // The test is against the whole widget, so a pointer over the axis labels can still touch a
    // point within reach.
    if (!QRectF(rect()).contains(pos))
        return spots;
    const LineChartLayout l = layoutOf(m_model, QRectF(rect()));
    for (int s = 0; s < m_model.series.size(); ++s) {
        const LineSeries& line = m_model.series[s];
        int best = -1;
        double bestDistance = kReach;
        for (int i = 0; i < line.points.size(); ++i) {
            if (!finite(line.points[i]))
                continue;
            const double d = std::abs(l.px(line.points[i].x()) - pos.x());
            // Distance counts along x only, and exactly 10 pixels still counts. For points at 40
            // and 50 with the pointer at 45, both are 5 away and the first is kept.
            if (d <= bestDistance) {
                if (best >= 0 && d == bestDistance)
                    continue; // the first of two equally near points
                best = i;
                bestDistance = d;
            }
        }
        if (best >= 0)
            spots.append({s, best, line.points[best].x(), line.points[best].y(), line.color});
    }
    return spots;
}

QList<TooltipLine> LineChart::tooltipFor(const QList<TouchedSpot>& spots) const
{
    return m_model.tooltip ? m_model.tooltip(spots) : defaultTooltip(spots);
}

void LineChart::refreshTouched()
{
    QList<TouchedSpot> now = m_pointer ? spotsAt(*m_pointer) : QList<TouchedSpot>();
    if (!sameSpots(now, m_touched)) {
        m_touched = now;
        update();
    }
}

void LineChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LineChartLayout l = layoutOf(m_model, QRectF(rect()));

    const axes::Marks rows = axes::rowMarks(l.plot, l.y);
    // A plot 330 wide has room for floor(5.5) = 5 columns, so an x range of 10 asks niceStep for
    // about 2. The lower limit of 1 covers plots narrower than one column.
    const double xStep = m_model.bottom.interval > 0
        ? m_model.bottom.interval
        : axes::niceStep((l.x1 - l.x0) / std::max(1.0, std::floor(l.plot.width() / kPixelsPerColumn)));
    axes::Marks columns;
    for (double v : axes::positions(l.x0, l.x1, xStep))
        columns.append({v, l.px(v)});
    axes::drawGrid(p, l.plot, m_model.grid, rows, columns);

    QList<QList<QPointF>> shown;
    for (int s = 0; s < m_model.series.size(); ++s) {
        QList<QPointF> pts;
        const LineSeries& line = m_model.series[s];
        pts.reserve(line.points.size());
        // Non-finite points are dropped, so the line joins their neighbours directly. Positions in
        // shown can then differ from the model's indexes, which is why the touched spots below go
        // back to the model.
        for (int i = 0; i < line.points.size(); ++i)
            if (finite(line.points[i]))
                pts.append({l.px(line.points[i].x()), l.py(shownY(s, i))});
        shown.append(pts);
    }
    // Every area first, so no fill covers another line.
    for (int s = 0; s < m_model.series.size(); ++s) {
        const LineSeries& line = m_model.series[s];
        if (!line.areaFill || shown[s].size() < 2)
            continue;
        QPainterPath area = linePath(shown[s], line.curved);
        area.lineTo(shown[s].last().x(), l.plot.bottom());
        area.lineTo(shown[s].first().x(), l.plot.bottom());
        area.closeSubpath();
        p.fillPath(area, *line.areaFill);
    }
    const qreal dpr = devicePixelRatioF();
    for (int s = 0; s < m_model.series.size(); ++s) {
        const LineSeries& line = m_model.series[s];
        if (shown[s].size() >= 2 && line.width > 0) {
            p.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(linePath(shown[s], line.curved));
        }
        if (line.dots && !shown[s].isEmpty()) {
            const QImage stamp = dotStamp(line.color, kDotRadius, dpr);
            const double half = stamp.width() / dpr / 2;
            for (const QPointF& pt : shown[s])
                p.drawImage(QPointF(pt.x() - half, pt.y() - half), stamp);
        }
    }

    QPointF anchor;
    bool anchored = false;
    for (const TouchedSpot& t : m_touched) {
        // shownY indexes the model unchecked, so a spot outside it has to be skipped first.
        if (t.series >= m_model.series.size() || t.index >= m_model.series[t.series].points.size())
            continue;
        const QPointF at(l.px(t.x), l.py(shownY(t.series, t.index)));
        p.setPen(QPen(t.color, 1.5));
        p.drawLine(at, QPointF(at.x(), l.plot.bottom()));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(t.color);
        p.drawEllipse(at, kTouchedDotRadius, kTouchedDotRadius);
        // The topmost touched point, the one with the smallest pixel y, carries the tooltip.
        if (!anchored || at.y() < anchor.y())
            anchor = at;
        anchored = true;
    }

    axes::drawLabels(p, *this, l.plot, m_model.left, rows, m_model.bottom, columns);
    // Drawn last so that no line, dot or label covers it.
    if (anchored)
        axes::drawTooltip(p, *this, QRectF(rect()), anchor, tooltipFor(m_touched), m_model.tooltipBackground);
}

void LineChart::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position();
    refreshTouched();
}

void LineChart::leaveEvent(QEvent*)
{
    m_pointer.reset();
    refreshTouched();
}

} // namespace brackenloft::charts
