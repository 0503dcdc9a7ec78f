/*
 * Computes and paints what surrounds a chart's data, and times the change between two models.
 * valueScale settles the bounds and the label step, positions lists the multiples of that step,
 * and rowMarks pairs them with pixel rows; drawGrid and drawLabels take the same marks, so lines
 * and texts line up. The tooltip is measured by tooltipRect and painted by drawTooltip with the
 * same line splitting and fonts. The glide is an animation owned by the chart widget: its steps
 * trigger repaints, and the painting code asks glideProgress how far to blend.
 */
#include "ui/charts/ChartAxes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace brackenloft::charts::axes {

namespace {

constexpr double kPixelsPerLabel = 40;
constexpr double kMargin = 10;       // above and right of the plot, for dots and labels
constexpr double kLabelGap = 6;      // between a label and the plot
constexpr double kTipPadX = 16;
constexpr double kTipPadY = 8;
constexpr double kTipRadius = 4;
constexpr double kTipDistance = 12;  // between the anchor and the box
constexpr int kTipPointSize = 9;

QFont axisFont(const QWidget& widget, const AxisTitles& axis)
{
    QFont f = widget.font();
    f.setPointSize(axis.pointSize);
    f.setBold(axis.bold);
    return f;
}

// Tooltip lines split at their line breaks, each piece keeping its line's colour and weight.
QList<TooltipLine> splitLines(const QList<TooltipLine>& lines)
{
    // Empty pieces are kept, so a doubled line break leaves a blank line that takes up height in
    // the box.
    QList<TooltipLine> out;
    for (const TooltipLine& l : lines)
        for (const QString& piece : l.text.split(QLatin1Char('\n')))
            out.append({piece, l.color, l.bold});
    return out;
}

QFont tipFont(const QWidget& widget, bool bold)
{
    QFont f = widget.font();
    f.setPointSize(kTipPointSize);
    f.setBold(bold);
    return f;
}

} // namespace

double niceStep(double raw)
{
    // Written as a negation so that NaN is caught as well.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // The largest power of ten not above raw. For 37 it is 10, and of the candidates 10, 20, 25
    // and 50 the first to reach 37 is 50. The 1e-9 lets a raw step that rounding put a hair above
    // a candidate still take that candidate.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

Scale valueScale(double dataLo, double dataHi, const std::optional<double>& fixedLo,
    const std::optional<double>& fixedHi, double interval, double pixels)
{
    // An unusable data range is treated as a flat line at 0, which is opened up below.
    if (!std::isfinite(dataLo) || !std::isfinite(dataHi) || dataLo > dataHi)
        dataLo = dataHi = 0;
    Scale s;
    s.lo = fixedLo ? *fixedLo : dataLo;
    s.hi = fixedHi ? *fixedHi : dataHi;
    if (!(s.hi > s.lo)) {
        // A flat line, or a fixed end at or beyond the data: open the free end(s).
        const double base = fixedHi && !fixedLo ? s.hi : s.lo;
        // With both ends free, flat data at 40 gets a pad of 20 and a scale from 20 to 60, while
        // data at 0 gets -1 to 1. Two fixed ends without a positive span keep the lower one and
        // put the upper one 1 above it.
        const double pad = base == 0 ? 1 : std::abs(base) / 2;
        if (fixedLo && fixedHi)
            s.hi = s.lo + 1;
        else if (fixedLo)
            s.hi = s.lo + pad;
        else if (fixedHi)
            s.lo = s.hi - pad;
        else {
            s.lo -= pad;
            s.hi += pad;
        }
    }
    // A height of 220 pixels gives 5 intervals; data from 0 to 130 then needs a raw step of 26,
    // which niceStep raises to 50.
    const double count = std::max(1.0, std::floor(pixels / kPixelsPerLabel));
    s.step = interval > 0 ? interval : niceStep(s.span() / count);
    // Free ends move outwards to a multiple of the step, so 0 to 130 with step 50 becomes 0 to
    // 150. The 1e-9 protects an end that is already on a multiple: 0.3 / 0.1 comes out just below
    // 3, and a bare floor would drop it a whole step.
    if (!fixedLo)
        s.lo = std::floor(s.lo / s.step + 1e-9) * s.step;
    if (!fixedHi)
        s.hi = std::ceil(s.hi / s.step - 1e-9) * s.step;
    // The tolerance can pull the ends together when the interval dwarfs the data, as with a fixed
    // 0, data up to 1e-10 and an interval of 1. pixelY divides by the span, so it must stay above
    // 0.
    if (!(s.hi > s.lo))
        s.hi = s.lo + s.step;
    return s;
}

QList<double> positions(double lo, double hi, double step)
{
    QList<double> out;
    // More than 10000 steps yields no positions at all, which bounds the loop and the number of
    // labels.
    if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi) || (hi - lo) / step > 10000)
        return out;
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    // Each position is a whole multiple rather than a running sum, so rounding errors don't build
    // up. A range of 5 to 27 with step 10 gives 10 and 20.
    for (double k = first; k <= last; ++k) {
        const double v = k * step;
        // Starting from 0, the ceil above yields -0.0; replacing it spares the label functions a
        // negative zero.
        out.append(std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return out;
}

QRectF plotArea(const QRectF& widget, const AxisTitles& left, const AxisTitles& bottom)
{
    QRectF r = widget.adjusted(left.show ? left.reservedSize : 0, kMargin, -kMargin,
        -(bottom.show ? bottom.reservedSize : 0));
    // A widget smaller than its reserved widths still gets a plot of 1 pixel, kept at its left and
    // top edge, so later sizes stay positive.
    if (r.width() < 1)
        r.setWidth(1);
    if (r.height() < 1)
        r.setHeight(1);
    return r;
}

double pixelY(const QRectF& plot, const Scale& scale, double v)
{
    // Values beyond the scale are not clamped and land outside the plot. With the bottom at 310, a
    // height of 300 and a scale of 0 to 150, the value 50 lands on row 210.
    return plot.bottom() - (v - scale.lo) / scale.span() * plot.height();
}

Marks rowMarks(const QRectF& plot, const Scale& scale)
{
    Marks marks;
    for (double v : positions(scale.lo, scale.hi, scale.step))
        marks.append({v, pixelY(plot, scale, v)});
    return marks;
}

void drawGrid(QPainter& p, const QRectF& plot, const GridLines& grid, const Marks& rows, const Marks& columns)
{
    if (!grid.horizontal && !grid.vertical)
        return;
    p.save();
    p.setPen(QPen(grid.color, grid.width));
    if (grid.horizontal)
        for (const Mark& m : rows)
            p.drawLine(QPointF(plot.left(), m.second), QPointF(plot.right(), m.second));
    if (grid.vertical)
        for (const Mark& m : columns)
            p.drawLine(QPointF(m.second, plot.top()), QPointF(m.second, plot.bottom()));
    p.restore();
}

void drawLabels(QPainter& p, const QWidget& widget, const QRectF& plot, const AxisTitles& left, const Marks& rows,
    const AxisTitles& bottom, const Marks& columns)
{
    for (const bool onLeft : {true, false}) {
        const AxisTitles& axis = onLeft ? left : bottom;
        if (!axis.show || !axis.label)
            continue;
        p.save();
        const QFont f = axisFont(widget, axis);
        p.setFont(f);
        p.setPen(axis.color);
        const QFontMetricsF fm(f);
        for (const auto& [value, at] : onLeft ? rows : columns) {
            const QString text = axis.label(value);
            if (text.isEmpty())
                continue;
            if (onLeft) {
                const double right = plot.left() - kLabelGap;
                p.drawText(QRectF(right - axis.reservedSize, at - fm.height() / 2, axis.reservedSize, fm.height()),
                    Qt::AlignRight | Qt::AlignVCenter, text);
            } else {
                // The 2 spare pixels leave room for rounding in the measured width.
                const double w = fm.horizontalAdvance(text) + 2;
                p.drawText(QRectF(at - w / 2, plot.bottom() + kLabelGap / 2, w, fm.height()), Qt::AlignCenter, text);
            }
        }
        p.restore();
    }
}

QRectF tooltipRect(const QWidget& widget, const QRectF& bounds, const QPointF& anchor, const QList<TooltipLine>& lines)
{
    const QList<TooltipLine> pieces = splitLines(lines);
    double w = 0, h = 0;
    for (const TooltipLine& l : pieces) {
        const QFontMetricsF fm(tipFont(widget, l.bold));
        w = std::max(w, fm.horizontalAdvance(l.text));
        h += fm.height();
    }
    QRectF box(0, 0, w + 2 * kTipPadX, h + 2 * kTipPadY);
    box.moveCenter(QPointF(anchor.x(), anchor.y() - kTipDistance - box.height() / 2));
    // A box 40 high over an anchor at row 30 would start at -22, so with bounds from 0 it moves
    // below the anchor, to row 42.
    if (box.top() < bounds.top())
        box.moveTop(anchor.y() + kTipDistance);
    // The order settles what happens when the box is larger than the bounds: left is applied after
    // right and top after bottom, so the start of the text stays in view.
    if (box.right() > bounds.right())
        box.moveRight(bounds.right());
    if (box.left() < bounds.left())
        box.moveLeft(bounds.left());
    if (box.bottom() > bounds.bottom())
        box.moveBottom(bounds.bottom());
    if (box.top() < bounds.top())
        box.moveTop(bounds.top());
    return box;
}

void drawTooltip(QPainter& p, const QWidget& widget, const QRectF& bounds, const QPointF& anchor,
    const QList<TooltipLine>& lines, const QColor& background)
{
    if (lines.isEmpty())
        return;
    const QRectF box = tooltipRect(widget, bounds, anchor, lines);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(box, kTipRadius, kTipRadius);
    double y = box.top() + kTipPadY;
    // Splitting and fonts must match those in tooltipRect, or the rows would no longer fill the
    // box measured there.
    for (const TooltipLine& l : splitLines(lines)) {
        const QFont f = tipFont(widget, l.bold);
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(l.color);
        p.drawText(QRectF(box.left(), y, box.width(), fm.height()), Qt::AlignCenter, l.text);
        y += fm.height();
    }
    p.restore();
}

QVariantAnimation* makeGlide(QWidget* owner)
{
    auto* glide = new QVariantAnimation(owner);
    glide->setStartValue(0.0);
    glide->setEndValue(1.0);
    glide->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(glide, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    // By now the animation is no longer running, so glideProgress returns 1 and this last repaint
    // shows the exact final values.
    QObject::connect(glide, &QVariantAnimation::finished, owner, [owner] { owner->update(); });
    return glide;
}

void startGlide(QVariantAnimation* glide, int ms)
{
    // Starting a running animation does nothing, so it is stopped first to begin again at 0. With
    // ms <= 0 it stays stopped, which glideProgress reports as finished.
    glide->stop();
    if (ms <= 0)
        return;
    glide->setDuration(ms);
    glide->start();
}

double glideProgress(const QVariantAnimation* glide)
{
    if (!glide || glide->state() != QAbstractAnimation::Running)
        return 1;
    return std::clamp(glide->currentValue().toDouble(), 0.0, 1.0);
}

} // namespace brackenloft::charts::axes
