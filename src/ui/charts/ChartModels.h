#pragma once
// Plain models of the chart kit: what a chart shows, with no painting in them. A page builds
// a model from its figures and hands it to a chart widget (LineChart, BarChart, DonutChart);
// the widget paints it, answers hovering with tooltips or a touched slice, and glides from
// the previous model to the new one.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

namespace brackenloft::charts {

// One line of a tooltip: its text (may hold '\n'), colour and weight.
struct TooltipLine {
    QString text;
    QColor color;
    bool bold = true;
};

// A touched point of a line (series index, point index) or rod of a bar group (group
// index, rod index), with its value.
struct TouchedSpot {
    int series = -1; // line index, or group index for bars
    int index = -1;  // point index, or rod index for bars
    double x = 0;
    double y = 0;
    QColor color;
};

// The kit's default tooltip: each touched value as a plain decimal number (a whole amount
// with one decimal place of 0: 1500 reads "1500.0"), bold, in its line's or rod's colour.
QString defaultValueText(double value);
QList<TooltipLine> defaultTooltip(const QList<TouchedSpot>& spots);

// One side's labels: a label function of the position (an empty text draws nothing),
// the width (left) or height (bottom) reserved for the labels, and the step between
// labelled positions (0: the kit chooses readable steps from the scale).
struct AxisTitles {
    bool show = false;
    double reservedSize = 0;
    double interval = 0;
    std::function<QString(double)> label;
    QColor color{0x75, 0x75, 0x75};
    int pointSize = 8;
    bool bold = false;
};

// The vertical and horizontal bounds: a value fixes that end, none follows the data.
struct ChartScale {
    std::optional<double> minX, maxX, minY, maxY;
};

struct GridLines {
    bool horizontal = false;
    bool vertical = false;
    QColor color{0xF5, 0xF5, 0xF5};
    double width = 1;
};

struct LineSeries {
    QList<QPointF> points;
    QColor color;
    double width = 3;
    bool curved = false;     // smooth curve through the points, else straight segments
    bool dots = true;        // a dot at every point
    std::optional<QColor> areaFill; // the area below the line, colour with its opacity
};

struct LineChartModel {
    QList<LineSeries> series;
    ChartScale scale;
    GridLines grid;
    AxisTitles left, bottom;
    // Builds the hover tooltip from the touched spots (one per line at the hovered x);
    // empty: the default tooltip.
    std::function<QList<TooltipLine>(const QList<TouchedSpot>&)> tooltip;
    QColor tooltipBackground{0x37, 0x47, 0x4F};
};

struct BarRod {
    double value = 0;
    QColor color;
    double width = 8;
    double topRadius = 0;    // the two top corners
    double bottomRadius = 0; // the two bottom corners
    // A track behind the rod from 0 up to this value, in trackColor; none: no track.
    std::optional<double> trackTo;
    QColor trackColor;
};

struct BarGroup {
    double x = 0;
    QList<BarRod> rods;
    double rodGap = 2; // between the rods of the group
};

struct BarChartModel {
    QList<BarGroup> groups;
    ChartScale scale; // minX/maxX unused: groups spread evenly across the width
    GridLines grid;
    AxisTitles left, bottom; // bottom labels are asked at each group's x
    std::function<QList<TooltipLine>(const QList<TouchedSpot>&)> tooltip; // empty: default
    QColor tooltipBackground{0x37, 0x47, 0x4F};
};

struct DonutSlice {
    double value = 0;
    QColor color;
    double thickness = 25;
    QString badge; // drawn on the slice at badgeOffset of its thickness outwards; empty: none
    double badgeOffset = 0.98;
};

struct DonutModel {
    QList<DonutSlice> slices;
    double centreRadius = 80; // the empty centre
    double gap = 4;           // between neighbouring slices, in pixels along the ring
    // When every value is 0 (or there are no slices) one ring of this colour and of the
    // first slice's thickness (25 without slices) is drawn; nothing can be touched then.
    QColor emptyRingColor{0xE0, 0xE0, 0xE0};
    QColor badgeTextColor{0x25, 0x16, 0x42};
};

} // namespace brackenloft::charts
