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

// A labelled position on an axis: its value and its pixel column (bottom) or row (left).
using Mark = QPair<double, double>;
using Marks = QList<Mark>;

// The scale's label steps as left marks in the plot area.
Marks rowMarks(const QRectF& plot, const Scale& scale);

// Horizontal grid lines at the left marks, vertical ones at the bottom marks, as the model asks.
void drawGrid(QPainter& p, const QRectF& plot, const GridLines& grid, const Marks& rows, const Marks& columns);
// The left labels right-aligned next to the plot at their rows, the bottom labels centred
// under the plot at their columns; an empty text draws nothing.
void drawLabels(QPainter& p, const QWidget& widget, const QRectF& plot, const AxisTitles& left, const Marks& rows,
    const AxisTitles& bottom, const Marks& columns);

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
