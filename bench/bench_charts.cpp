// A line chart of 10,000 points painted into an offscreen image, against a bare
// QPainter::drawPolyline of the same points (same pixel positions, pen and antialiasing)
// into an image of the same size:
//
//   chart        smooth line with the area below it filled, no dots (the trend charts' look
//                less their dots, so the two draw the same line)
//   chart+dots   the same with a dot at every point
//   polyline     the reference
//
//   build/bin/bench_charts [runs]     (default 9 runs of each, interleaved, in one process)
//
// Printed: each case's median time, and the ratios chart / polyline.
#include "ui/charts/LineChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace brackenloft::charts;

namespace {

constexpr int kPoints = 10000;
constexpr int kWidth = 1600;
constexpr int kHeight = 600;
const QColor kLine(0x10, 0xB9, 0x81);

QList<QPointF> points()
{
    QList<QPointF> pts;
    pts.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        pts.append({double(i), 1e6 + 4e5 * std::sin(i / 400.0) + 5e4 * std::sin(i / 37.0)});
    return pts;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

LineChartModel model(bool dots)
{
    LineChartModel m;
    LineSeries s;
    s.points = points();
    s.color = kLine;
    s.width = 3.5;
    s.curved = true;
    s.dots = dots;
    s.areaFill = QColor(0x10, 0xB9, 0x81, 10);
    m.series = {s};
    return m;
}

double timeChart(LineChart& chart)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QElapsedTimer timer;
    timer.start();
    chart.render(&image);
    return double(timer.nsecsElapsed()) / 1e6;
}

double timePolyline(const QList<QPointF>& pixels)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QElapsedTimer timer;
    timer.start();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(pixels.constData(), int(pixels.size()));
    p.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    LineChart plain, dotted;
    for (LineChart* c : {&plain, &dotted}) {
        c->resize(kWidth, kHeight);
        c->setAnimationMs(0);
    }
    plain.setModel(model(false));
    dotted.setModel(model(true));
    QList<QPointF> pixels;
    for (const QPointF& pt : plain.model().series.first().points)
        pixels.append(plain.toPixel(pt));

    // One warm-up of each, then the runs interleaved so both see the same machine load.
    timeChart(plain);
    timeChart(dotted);
    timePolyline(pixels);
    std::vector<double> chartMs, dotsMs, lineMs;
    for (int i = 0; i < runs; ++i) {
        chartMs.push_back(timeChart(plain));
        dotsMs.push_back(timeChart(dotted));
        lineMs.push_back(timePolyline(pixels));
    }
    const double chart = median(chartMs), dots = median(dotsMs), line = median(lineMs);
    printf("%d points, %dx%d image, %d runs (medians)\n", kPoints, kWidth, kHeight, runs);
    printf("chart (smooth, area)        %9.2f ms\n", chart);
    printf("chart (smooth, area, dots)  %9.2f ms\n", dots);
    printf("bare drawPolyline           %9.2f ms\n", line);
    printf("ratio chart / polyline      %9.2f\n", line > 0 ? chart / line : 0);
    printf("ratio chart+dots / polyline %9.2f\n", line > 0 ? dots / line : 0);
    return 0;
}
