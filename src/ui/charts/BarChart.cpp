/*
 * Draws groups of vertical bars and shows a tooltip for the bar under the pointer. layoutOf turns
 * the model and the widget's rectangle into plot area, scale and group positions; painting, hit
 * testing and the geometry getters each compute it afresh, so they agree with no cache to keep up
 * to date. setModel records the heights on screen and starts the glide, and paintEvent blends from
 * them through shownValue, while hit testing works on the full values. Pointer events end in
 * setTouched, which asks for a repaint when the touched rod changes.
 */
#include "ui/charts/BarChart.h"

#include "ui/charts/ChartAxes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace brackenloft::charts {

namespace {

constexpr double kTouchSlack = 4; // around a rod, the pointer still touches it

// NaN and infinity count as 0, so one such figure can't spoil the scale or reach the painter as a
// coordinate.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

struct Layout {
    QRectF plot;
    axes::Scale y;
    QList<double> groupLeft; // pixel column where each group starts
    double py(double v) const { return axes::pixelY(plot, y, v); }
};

// Negative widths and gaps count as 0. Three rods of 8 with a gap of 2 take 24 + 4 = 28 pixels;
// the max on the gap count keeps an empty group at 0 instead of minus one gap.
double groupWidth(const BarGroup& g)
{
    double w = 0;
    for (const BarRod& r : g.rods)
        w += std::max(0.0, r.width);
    return w + std::max(0.0, g.rodGap) * std::max<qsizetype>(0, g.rods.size() - 1);
}

// Has to clamp widths and gaps as groupWidth does, so that the last rod ends on the group's right
// edge: of three rods of 8 with gaps of 2, rod 2 starts at 20 and ends at 28.
double rodOffset(const BarGroup& g, int rod)
{
    double x = 0;
    for (int i = 0; i < rod; ++i)
        x += std::max(0.0, g.rods[i].width) + std::max(0.0, g.rodGap);
    return x;
}

Layout layoutOf(const BarChartModel& m, const QRectF& rect)
{
    Layout l;
    l.plot = axes::plotArea(rect, m.left, m.bottom);
    // Rods stand on 0, so the scale always holds 0.
    double lo = 0, hi = 0;
    for (const BarGroup& g : m.groups)
        for (const BarRod& r : g.rods) {
            lo = std::min(lo, finiteOr0(r.value));
            hi = std::max(hi, finiteOr0(r.value));
            // A track may reach further than its rod, so it stretches the scale too.
            if (r.trackTo) {
                lo = std::min(lo, finiteOr0(*r.trackTo));
                hi = std::max(hi, finiteOr0(*r.trackTo));
            }
        }
    // When all figures are 0 the scale starts at 0 and goes up to 1; valueScale would open a flat
    // 0 with free ends to both sides, -1 to 1.
    if (lo == 0 && hi == 0)
        hi = 1;
    l.y = axes::valueScale(lo, hi, m.scale.minY, m.scale.maxY, m.left.interval, l.plot.height());
    // Spread evenly: the free width is shared equally before, between and after the groups.
    double total = 0;
    for (const BarGroup& g : m.groups)
        total += groupWidth(g);
    // In a plot 300 wide, three groups of 28 leave (300 - 84) / 4 = 54, so they start 54, 136 and
    // 218 from its left edge. The + 1 also avoids a division by zero without groups.
    const double space = std::max(0.0, (l.plot.width() - total) / double(m.groups.size() + 1));
    double x = l.plot.left() + space;
    for (const BarGroup& g : m.groups) {
        l.groupLeft.append(x);
        x += groupWidth(g) + space;
    }
    return l;
}

// The rod's column from value `from` to value `to`, at x 0 (the caller moves it to its place).
QRectF barRect(const Layout& l, const BarGroup& g, int rod, double from, double to)
{
    // Pixel rows grow downwards, so a negative value lies below the row of 0; min and max keep the
    // height from turning negative.
    const double a = l.py(from), b = l.py(to);
    return QRectF(QPointF(0, std::min(a, b)), QPointF(std::max(0.0, g.rods[rod].width), std::max(a, b)));
}

QPainterPath roundedBar(const QRectF& r, double top, double bottom)
{
    // Half the shorter side is the largest radius at which two corners still fit: a bar 8 wide and
    // 6 high cuts a radius of 4 down to 3. The clamps need a limit of at least 0, which holds as
    // paintEvent skips bars without height.
    const double limit = std::min(r.width() / 2, r.height() / 2);
    top = std::clamp(top, 0.0, limit);
    bottom = std::clamp(bottom, 0.0, limit);
    QPainterPath path;
    path.moveTo(r.left(), r.top() + top);
    if (top > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
    path.lineTo(r.right() - top, r.top());
    if (top > 0)
        path.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottom);
    if (bottom > 0)
        path.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(r.left() + bottom, r.bottom());
    if (bottom > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace

// Mouse tracking delivers move events with no button held, which hovering depends on.
BarChart::BarChart(QWidget* parent) : QWidget(parent), m_glide(axes::makeGlide(this)) { setMouseTracking(true); }

BarChart::~BarChart() = default;

void BarChart::setModel(const BarChartModel& model)
{
    // Must run before m_model is replaced, since shownValue reads the old model and the old start
    // values. A glide from 10 to 20 interrupted halfway hands over 15, so the bar moves on without
    // a jump.
    QList<QList<double>> from;
    for (int g = 0; g < m_model.groups.size(); ++g) {
        QList<double> values;
        for (int r = 0; r < m_model.groups[g].rods.size(); ++r)
            values.append(shownValue(g, r));
        from.append(values);
    }
    m_model = model;
    m_fromValues = from;
    // Coming from a model without groups there is nothing to glide from, and the bars stand at
    // full height at once.
    axes::startGlide(m_glide, from.isEmpty() ? 0 : m_animationMs);
    // The rods may have changed under a resting pointer, which sends no move event.
    setTouched(m_pointer ? spotAt(*m_pointer) : std::nullopt);
    update();
}

void BarChart::setAnimationMs(int ms) { m_animationMs = ms; }

// Both indexes must be valid in m_model. A rod with no counterpart in the previous model has no
// start value and shows its full value straight away.
double BarChart::shownValue(int group, int rod) const
{
    const double to = finiteOr0(m_model.groups[group].rods[rod].value);
    if (group >= m_fromValues.size() || rod >= m_fromValues[group].size())
        return to;
    return axes::lerp(m_fromValues[group][rod], to, axes::glideProgress(m_glide));
}

QRectF BarChart::plotRect() const { return layoutOf(m_model, QRectF(rect())).plot; }

QPair<double, double> BarChart::yRange() const
{
    const Layout l = layoutOf(m_model, QRectF(rect()));
    return {l.y.lo, l.y.hi};
}

QRectF BarChart::rodRect(int group, int rod) const
{
    if (group < 0 || group >= m_model.groups.size() || rod < 0 || rod >= m_model.groups[group].rods.size())
        return {};
    const Layout l = layoutOf(m_model, QRectF(rect()));
    const BarGroup& g = m_model.groups[group];
    return barRect(l, g, rod, 0, finiteOr0(g.rods[rod].value))
        .translated(l.groupLeft[group] + rodOffset(g, rod), 0);
}

// Takes the first match in group and rod order. A rod of value 0 has a rectangle without height,
// but the slack makes it 8 pixels high, so it can still be touched.
std::optional<TouchedSpot> BarChart::spotAt(const QPointF& pos) const
{
    for (int g = 0; g < m_model.groups.size(); ++g)
        for (int r = 0; r < m_model.groups[g].rods.size(); ++r) {
            const QRectF hit = rodRect(g, r).adjusted(-kTouchSlack, -kTouchSlack, kTouchSlack, kTouchSlack);
            if (hit.contains(pos)) {
                const BarRod& rod = m_model.groups[g].rods[r];
                return TouchedSpot {g, r, m_model.groups[g].x, rod.value, rod.color};
            }
        }
    return std::nullopt;
}

QList<TooltipLine> BarChart::tooltipFor(const QList<TouchedSpot>& spots) const
{
    return m_model.tooltip ? m_model.tooltip(spots) : defaultTooltip(spots);
}

void BarChart::setTouched(const std::optional<TouchedSpot>& spot)
{
    // The value is compared too, so a new model that changes the rod under a resting pointer still
    // refreshes the tooltip.
    const bool same = spot.has_value() == m_touched.has_value()
        && (!spot || (spot->series == m_touched->series && spot->index == m_touched->index && spot->y == m_touched->y));
    if (same)
        return;
    m_touched = spot;
    update();
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The layout follows the new model at once; during a glide just the rod heights move, not the
    // scale or the tracks.
    const Layout l = layoutOf(m_model, QRectF(rect()));

    const axes::Marks rows = axes::rowMarks(l.plot, l.y);
    axes::Marks columns; // each group's x at the group's middle
    for (int g = 0; g < m_model.groups.size(); ++g)
        columns.append({m_model.groups[g].x, l.groupLeft[g] + groupWidth(m_model.groups[g]) / 2});
    axes::drawGrid(p, l.plot, m_model.grid, rows, columns);

    p.setPen(Qt::NoPen);
    QPointF anchor;
    for (int g = 0; g < m_model.groups.size(); ++g) {
        const BarGroup& group = m_model.groups[g];
        for (int r = 0; r < group.rods.size(); ++r) {
            const BarRod& rod = group.rods[r];
            const double left = l.groupLeft[g] + rodOffset(group, r);
            if (rod.trackTo) {
                const QRectF track = barRect(l, group, r, 0, finiteOr0(*rod.trackTo)).translated(left, 0);
                if (track.height() > 0)
                    p.fillPath(roundedBar(track, rod.topRadius, rod.bottomRadius), rod.trackColor);
            }
            const double value = shownValue(g, r);
            const QRectF bar = barRect(l, group, r, 0, value).translated(left, 0);
            if (bar.height() > 0)
                p.fillPath(roundedBar(bar, rod.topRadius, rod.bottomRadius), rod.color);
            // The tooltip points at the end of the bar away from 0, which is the bottom edge for a
            // negative value.
            if (m_touched && m_touched->series == g && m_touched->index == r)
                anchor = QPointF(bar.center().x(), value < 0 ? bar.bottom() : bar.top());
        }
    }

    axes::drawLabels(p, *this, l.plot, m_model.left, rows, m_model.bottom, columns);
    if (m_touched && m_touched->series < m_model.groups.size())
        axes::drawTooltip(p, *this, QRectF(rect()), anchor, tooltipFor({*m_touched}), m_model.tooltipBackground);
}

void BarChart::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position();
    setTouched(spotAt(*m_pointer));
}

void BarChart::leaveEvent(QEvent*)
{
    // Forgetting the position keeps a later setModel from bringing the tooltip back after the
    // pointer has left.
    m_pointer.reset();
    setTouched(std::nullopt);
}

} // namespace brackenloft::charts
