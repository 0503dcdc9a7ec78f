/*
 * Draws a ring of slices sized by their share of the total, clockwise from 12 o'clock, with
 * optional badges and a widget in the middle, and reports which slice is touched. slicePath builds
 * the shape of a slice for both painting and hit testing, so the gaps and the centre count as no
 * slice. Mouse events go through sliceAt to setTouched, which signals a change, with -1 for none.
 * A new model is shown at once, without a glide.
 */
#include "ui/charts/DonutChart.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brackenloft::charts {

namespace {

constexpr double kEmptyThickness = 25;
constexpr double kBadgePadX = 8;
constexpr double kBadgePadY = 4;
constexpr double kBadgeRadius = 6;
constexpr int kBadgePointSize = 8;
constexpr double kFullTurn = 360;

// Negative and non-finite values count as 0, so they take nothing from the others: 30, -5 and 10
// add up to 40.
double sliceValue(const DonutSlice& s) { return std::isfinite(s.value) && s.value > 0 ? s.value : 0; }
double sliceThickness(const DonutSlice& s)
{
    return std::isfinite(s.thickness) && s.thickness > 0 ? s.thickness : 0;
}

// The point at `radius` from `centre` in the direction `degrees` clockwise from 12 o'clock.
QPointF polar(const QPointF& centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    // Screen rows grow downwards, hence the minus: 0 degrees points up and 90 degrees points
    // right.
    return centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

QRectF circle(const QPointF& centre, double radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

DonutChart::DonutChart(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

DonutChart::~DonutChart() = default;

void DonutChart::setModel(const DonutModel& model)
{
    m_model = model;
    // Needs the new model in place. An index that still exists is kept, even though it may now
    // stand for a different slice.
    if (showsEmptyRing() || m_touched >= m_model.slices.size())
        setTouched(-1);
    placeCentre();
    // sizeHint depends on the radius and thicknesses of the model, so the surrounding layout has
    // to ask again.
    updateGeometry();
    update();
}

void DonutChart::setCentreWidget(QWidget* widget)
{
    // The previous widget is deleted if it is still a child of this chart; one that was given
    // another parent is left alone, and so is the same widget passed in again.
    if (m_centre && m_centre != widget && m_centre->parent() == this)
        m_centre->deleteLater();
    m_centre = widget;
    if (widget) {
        widget->setParent(this);
        // Lets pointer events over the centre reach the chart, so the touched slice is updated
        // there too.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Changing the parent hides a widget, so it must be shown again.
        widget->show();
        placeCentre();
    }
}

void DonutChart::placeCentre()
{
    if (!m_centre)
        return;
    // The square around the empty centre, 160 pixels wide for a radius of 80. Its corners extend
    // past the circle, over the ring.
    const int side = int(std::max(1.0, 2 * m_model.centreRadius));
    QRect box(0, 0, side, side);
    box.moveCenter(rect().center());
    m_centre->setGeometry(box);
}

QSize DonutChart::sizeHint() const
{
    double thickest = m_model.slices.isEmpty() ? kEmptyThickness : 0;
    for (const DonutSlice& s : m_model.slices)
        thickest = std::max(thickest, sliceThickness(s));
    // The thickest slice sets the size: a radius of 80 and a thickness of 25 give 2 * 105 + 8 =
    // 218.
    const int side = int(std::ceil(2 * (std::max(0.0, m_model.centreRadius) + thickest))) + 8;
    return {side, side};
}

double DonutChart::total() const
{
    double sum = 0;
    for (const DonutSlice& s : m_model.slices)
        sum += sliceValue(s);
    return sum;
}

// No slices, or none with a positive value. The code that divides by the total checks for this
// case first.
bool DonutChart::showsEmptyRing() const { return !(total() > 0); }

double DonutChart::sliceMidAngle(int slice) const
{
    const double sum = total();
    if (slice < 0 || slice >= m_model.slices.size() || !(sum > 0))
        return 0;
    double before = 0;
    for (int i = 0; i < slice; ++i)
        before += sliceValue(m_model.slices[i]);
    // For values 10 and 30, the middle of slice 1 is at (10 + 15) / 40 of a turn, which is 225
    // degrees.
    return (before + sliceValue(m_model.slices[slice]) / 2) / sum * kFullTurn;
}

QPointF DonutChart::badgeCentre(int slice) const
{
    if (slice < 0 || slice >= m_model.slices.size())
        return {};
    const DonutSlice& s = m_model.slices[slice];
    // An offset of 0 lies on the inner edge and 1 on the outer edge: radius 80, thickness 25 and
    // offset 0.98 place the badge at 104.5.
    return polar(QRectF(rect()).center(), m_model.centreRadius + sliceThickness(s) * s.badgeOffset,
        sliceMidAngle(slice));
}

// Returns an empty path for a bad index and for a slice without value or thickness, which then
// paints nothing and can't be hit.
QPainterPath DonutChart::slicePath(int slice) const
{
    const double sum = total();
    if (slice < 0 || slice >= m_model.slices.size() || !(sum > 0))
        return {};
    const DonutSlice& s = m_model.slices[slice];
    if (sliceValue(s) <= 0 || sliceThickness(s) <= 0)
        return {};
    const QPointF c = QRectF(rect()).center();
    const double inner = std::max(0.0, m_model.centreRadius);
    const double outer = inner + sliceThickness(s);
    double start = 0;
    int pieces = 0;
    for (int i = 0; i < m_model.slices.size(); ++i) {
        if (i < slice)
            start += sliceValue(m_model.slices[i]);
        if (sliceValue(m_model.slices[i]) > 0)
            ++pieces;
    }
    // Of the values 10 and 30, slice 1 starts at 90 degrees and sweeps 270.
    const double from = start / sum * kFullTurn;
    const double sweep = sliceValue(s) / sum * kFullTurn;

    QPainterPath path;
    // Counted by value, so a single positive slice among zeros also becomes a closed ring. The
    // odd-even rule turns the inner circle into a hole.
    if (pieces == 1) {
        // The only slice of value: a whole ring, no edges and no gaps.
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(circle(c, outer));
        if (inner > 0)
            path.addEllipse(circle(c, inner));
        return path;
    }
    // Angles for QPainterPath: degrees counter-clockwise from 3 o'clock.
    path.arcMoveTo(circle(c, outer), 90 - from);
    // 90 - from converts from clockwise degrees after 12 o'clock, and the negative sweep keeps the
    // clockwise direction. The inner arc runs back the other way, and arcTo adds the straight edge
    // that leads to it.
    path.arcTo(circle(c, outer), 90 - from, -sweep);
    if (inner > 0)
        path.arcTo(circle(c, inner), 90 - from - sweep, sweep);
    else
        path.lineTo(c);
    path.closeSubpath();
    if (m_model.gap > 0) {
        // A band of the gap's width along each edge, from the centre outwards, is cut away
        // (half of the gap on each side of the edge).
        QPainterPath bands;
        for (double edge : {from, from + sweep}) {
            QPainterPath band;
            // Lies along the direction of 3 o'clock and runs 2 pixels past the rim, so the cut
            // goes all the way through. Its constant width gives the gap parallel sides instead of
            // a wedge.
            band.addRect(QRectF(0, -m_model.gap / 2, outer + 2, m_model.gap));
            QTransform t;
            t.translate(c.x(), c.y());
            // The band turns about the ring's centre because the rotation acts on it before the
            // translation. The - 90 makes an edge at 0 degrees point to 12 o'clock.
            t.rotate(edge - 90);
            bands.addPath(t.map(band));
        }
        path = path.subtracted(bands);
    }
    return path;
}

int DonutChart::sliceAt(const QPointF& pos) const
{
    if (showsEmptyRing())
        return -1;
    for (int i = 0; i < m_model.slices.size(); ++i) {
        const QPainterPath path = slicePath(i);
        // Cutting the gaps can leave nothing of a very narrow slice.
        if (!path.isEmpty() && path.contains(pos))
            return i;
    }
    return -1;
}

void DonutChart::setTouched(int index)
{
    if (index == m_touched)
        return;
    // Stored before the signal goes out, so a receiver that asks for the touched slice gets the
    // new one. There is no repaint, as paintEvent draws the same picture whatever is touched.
    m_touched = index;
    emit touchedIndexChanged(index);
}

void DonutChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c = QRectF(rect()).center();
    const double inner = std::max(0.0, m_model.centreRadius);
    if (showsEmptyRing()) {
        const double thickness = m_model.slices.isEmpty() ? kEmptyThickness : sliceThickness(m_model.slices.first());
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(circle(c, inner + thickness));
        if (inner > 0)
            ring.addEllipse(circle(c, inner));
        p.fillPath(ring, m_model.emptyRingColor);
        return;
    }
    for (int i = 0; i < m_model.slices.size(); ++i)
        p.fillPath(slicePath(i), m_model.slices[i].color);

    // Badges above every slice, so a neighbour never covers one.
    QFont f = font();
    f.setPointSize(kBadgePointSize);
    f.setBold(true);
    const QFontMetricsF fm(f);
    p.setFont(f);
    for (int i = 0; i < m_model.slices.size(); ++i) {
        const DonutSlice& s = m_model.slices[i];
        if (s.badge.isEmpty())
            continue;
        QRectF box(0, 0, fm.horizontalAdvance(s.badge) + 2 * kBadgePadX, fm.height() + 2 * kBadgePadY);
        box.moveCenter(badgeCentre(i));
        // A soft shadow: a few widening, fading rounded boxes below the badge.
        p.setPen(Qt::NoPen);
        // From the widest and faintest box (3 pixels larger, alpha 14) to the narrowest (1 pixel,
        // alpha 42), all moved down by 2. They overlap, so the shadow is darkest next to the
        // badge.
        for (int k = 3; k >= 1; --k) {
            p.setBrush(QColor(0, 0, 0, 14 * (4 - k)));
            p.drawRoundedRect(box.adjusted(-k, -k + 2, k, k + 2), kBadgeRadius + k, kBadgeRadius + k);
        }
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, kBadgeRadius, kBadgeRadius);
        p.setPen(m_model.badgeTextColor);
        p.drawText(box, Qt::AlignCenter, s.badge);
    }
}

void DonutChart::mouseMoveEvent(QMouseEvent* event) { setTouched(sliceAt(event->position())); }
// A press without an earlier move, as from a tap, still touches a slice.
void DonutChart::mousePressEvent(QMouseEvent* event) { setTouched(sliceAt(event->position())); }
// Clears the touch even with the pointer still over the slice; the next move sets it again.
void DonutChart::mouseReleaseEvent(QMouseEvent*) { setTouched(-1); }
void DonutChart::leaveEvent(QEvent*) { setTouched(-1); }
// The centre widget is placed by hand, without a layout, so it has to follow each new size.
void DonutChart::resizeEvent(QResizeEvent*) { placeCentre(); }

} // namespace brackenloft::charts
