#pragma once
// What the line and bar charts share: the value scale and its label steps, the plot area
// left by the reserved axis widths, the axis labels and grid lines, the hover tooltip box
// and the linear glide between two models. Internal to the chart kit.
#include "ui/charts/ChartModels.h"

#include <QList>
#include <QRectF>

#include <optional>

class QPainter;
class QVariantAnimation;
class QWidget;

namespace brackenloft::charts::axes {

// A readable step (1, 2, 2.5 or 5 times a power of ten) of at least `raw`; 1 for a raw step
// that is not a positive finite number.
double niceStep(double raw);

// A value scale: its bounds and the step between labelled positions.
struct Scale {
    double lo = 0;
    double hi = 1;
    double step = 1;
    double span() const { return hi - lo; }
};

// The scale for data running from dataLo to dataHi over `pixels` of height: a fixed end is
// kept, a free end follows the data and is rounded outwards to the label step (a step of
// `interval` when it is positive, else a readable step giving about one label per 40 pixels).
// Flat or empty data still gives a scale of positive span.
Scale valueScale(double dataLo, double dataHi, const std::optional<double>& fixedLo,
    const std::optional<double>& fixedHi, double interval, double pixels);

// The multiples of `step` from lo to hi (both included, within rounding).
QList<double> positions(double lo, double hi, double step);

// The widget's area less the reserved axis widths and a small margin for dots and labels.
QRectF plotArea(const QRectF& widget, const AxisTitles& left, const AxisTitles& bottom);

// Pixel row of value v on the scale in the plot area.
double pixelY(const QRectF& plot, const Scale& scale, double v);

void drawHorizontalGrid(QPainter& p, const QRectF& plot, const GridLines& grid, const QList<double>& rows);
void drawVerticalGrid(QPainter& p, const QRectF& plot, const GridLines& grid, const QList<double>& columns);
// The left labels at the given rows (value, pixel row): right-aligned next to the plot.
void drawLeftLabels(QPainter& p, const QWidget& widget, const QRectF& plot, const AxisTitles& axis, const QList<QPair<double, double>>& rows);
// The bottom labels at the given columns (value, pixel column): centred under the plot.
void drawBottomLabels(QPainter& p, const QWidget& widget, const QRectF& plot, const AxisTitles& axis,
    const QList<QPair<double, double>>& columns);

// The tooltip box for `lines`, standing above `anchor` (below it when there is no room),
// kept inside `bounds`.
QRectF tooltipRect(const QWidget& widget, const QRectF& bounds, const QPointF& anchor, const QList<TooltipLine>& lines);
void drawTooltip(QPainter& p, const QWidget& widget, const QRectF& bounds, const QPointF& anchor,
    const QList<TooltipLine>& lines, const QColor& background);

// A linear 0 → 1 animation that repaints `owner` at every step.
QVariantAnimation* makeGlide(QWidget* owner);
// Starts the glide over `ms` (no glide for ms <= 0).
void startGlide(QVariantAnimation* glide, int ms);
// How far the glide has come: 1 when it is not running.
double glideProgress(const QVariantAnimation* glide);
inline double lerp(double from, double to, double t) { return from + (to - from) * t; }

} // namespace brackenloft::charts::axes
