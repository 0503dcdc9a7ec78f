// The chart kit: scales and label steps, where lines, rods and slices are drawn and what the
// pointer touches, hover states and tooltips, the glide between models, and models with no,
// one or only zero values.
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/charts/BarChart.h"
#include "ui/charts/ChartAxes.h"
#include "ui/charts/DonutChart.h"
#include "ui/charts/LineChart.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

namespace tst_charts {

using namespace brackenloft;
using namespace brackenloft::charts;

namespace {

// Delivers the event straight to the widget and returns once it is handled, so a test can check
// the outcome on the next line. The widget need not be shown or lie under the real pointer, and a
// child covering that spot does not intercept the event.
void sendMouse(QWidget* w, QEvent::Type type, const QPointF& pos, Qt::MouseButton button = Qt::NoButton)
{
    // Qt's buttons() holds what is still down after the event, so a press lists its own button
    // while a release or a plain move lists none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// A leave carries no position. Without it, the last touched spot would have no reason to clear,
// since no further move arrives once the pointer is outside.
void sendLeave(QWidget* w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}

// Paints the widget into an image at its current size, whether or not it is on screen. Each call
// is a fresh paint, so during a glide two calls can differ.
QImage rendered(QWidget* w)
{
    // A widget of size 0 x 0 would give a null image that cannot be painted on, so each side is at
    // least 1.
    QImage img(w->size().expandedTo({1, 1}), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren); // on white, not the window's ground
    return img;
}

// Rounds to the nearest pixel and reads it exactly. Sample points are therefore best kept a few
// pixels away from edges, where antialiasing blends colours. The point must lie inside the image.
QColor at(const QImage& img, const QPointF& p) { return img.pixelColor(p.toPoint()); }

// Counts exact matches only: blended edge pixels are left out, so expected counts are either 0 or
// a generous lower bound.
int countColour(const QImage& img, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y).rgb() == c.rgb();
    return n;
}

// Angles run clockwise from 12 o'clock, as the slices do. Because y grows downwards the cosine is
// negated: with c at (150, 150), r 92 and 90 degrees give (242, 150), straight to the right.
QPointF polar(const QPointF& c, double r, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return c + QPointF(r * std::sin(a), -r * std::cos(a));
}

const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kRed(0xEF, 0x44, 0x44);
// No line, rod or slice here uses this colour, so any pixel of it in a rendered chart belongs to
// the tooltip box.
const QColor kTip(0x12, 0x34, 0x56);

// Both series share the x positions 0 to 4, so one pointer position can touch a spot on each.
// Their values differ hugely in size: the first drives the scale to 2.5 million and leaves the
// second almost flat on the base line, which shows that hits do not depend on height.
LineChartModel twoLines()
{
    LineChartModel m;
    m.series = {{{{0, 100}, {1, 900000}, {2, 1500}, {3, 2300000}, {4, 0}}, kGreen, 3.5, true},
        {{{0, 50}, {1, 40}, {2, 2.5}, {3, 10}, {4, 20}}, kRed, 3.5, true}};
    // The 55 and the 22 below are the room kept for labels, left and bottom;
    // lineLabelsAndPlacement expects the plot to start and end exactly there. The bottom axis is
    // labelled at every 1, while the 0 here leaves the left step to the scale.
    m.left = {true, 55, 0, [](double v) { return QString::number(v); }};
    m.bottom = {true, 22, 1, [](double v) { return QString::number(v); }};
    m.grid.horizontal = true;
    m.tooltipBackground = kTip;
    return m;
}

} // namespace

// Qt Test runs the private slots as tests, pairing valueScale_data with valueScale and running
// initTestCase once before them. Each test builds its own charts, so none relies on what another
// left behind.
class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testenv::init(); }

    void valueScale_data()
    {
        QTest::addColumn<double>("dataLo");
        QTest::addColumn<double>("dataHi");
        QTest::addColumn<double>("fixedLo"); // NaN: free
        QTest::addColumn<double>("fixedHi");
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("step");
        // Stands for an end that is not fixed. A double column cannot hold "no value", and 0 would
        // not do because it is a legitimate fixed end.
        const double free = std::nan("");
        // 200 pixels: about five labels.
        QTest::newRow("millions round up to half millions") << 0.0 << 2.3e6 << free << free << 0.0 << 0.0 << 2.5e6 << 5e5;
        // 12 over about five steps is 2.4, which goes up to the readable 2.5; the top is then the
        // first multiple of it at or above 12, so 12.5.
        QTest::newRow("step of 2.5") << 0.0 << 12.0 << free << free << 0.0 << 0.0 << 12.5 << 2.5;
        QTest::newRow("step of 2") << 0.0 << 7.0 << free << free << 0.0 << 0.0 << 8.0 << 2.0;
        // Both ends move outwards to multiples of the step: with 20, -30 goes down to -40 and 70
        // up to 80.
        QTest::newRow("negative low end") << -30.0 << 70.0 << free << free << 0.0 << -40.0 << 80.0 << 20.0;
        // Fixed ends are kept even though the data fills only 40 to 60, and the step comes from
        // the fixed span: 100 over five is 20.
        QTest::newRow("fixed both ends") << 40.0 << 60.0 << 0.0 << 100.0 << 0.0 << 0.0 << 100.0 << 20.0;
        // Only the free end is rounded: the span of 70 gives a step of 20, and 30 goes down to 20.
        QTest::newRow("fixed top, data bottom") << 30.0 << 40.0 << free << 100.0 << 0.0 << 20.0 << 100.0 << 20.0;
        QTest::newRow("given interval") << 0.0 << 3.2 << 0.0 << free << 1.0 << 0.0 << 4.0 << 1.0;
        // Data without a span would leave nothing to divide by, so the scale is widened equally
        // around the value: 3 lies halfway between 1 and 5.
        QTest::newRow("flat line sits mid-scale") << 3.0 << 3.0 << free << free << 0.0 << 1.0 << 5.0 << 1.0;
        QTest::newRow("flat zero") << 0.0 << 0.0 << free << free << 0.0 << -1.0 << 1.0 << 0.5;
        // Two equal fixed ends also need a span. The low one is kept and the top moves up by 1,
        // giving five steps of 0.2.
        QTest::newRow("fixed ends equal") << 5.0 << 5.0 << 5.0 << 5.0 << 0.0 << 5.0 << 6.0 << 0.2;
        // The data's low end, 150, lies above the fixed top of 100, so it cannot serve as the
        // bottom. The top stays and the low end must still come out beneath it, at 50.
        QTest::newRow("fixed top below the data") << 150.0 << 200.0 << free << 100.0 << 0.0 << 50.0 << 100.0 << 10.0;
    }
    void valueScale()
    {
        QFETCH(double, dataLo);
        QFETCH(double, dataHi);
        QFETCH(double, fixedLo);
        QFETCH(double, fixedHi);
        QFETCH(double, interval);
        // Turns the NaN marker back into an empty optional. It needs isnan, since NaN compares
        // unequal even to itself.
        auto opt = [](double v) { return std::isnan(v) ? std::nullopt : std::optional<double>(v); };
        const axes::Scale s = axes::valueScale(dataLo, dataHi, opt(fixedLo), opt(fixedHi), interval, 200);
        // QTEST compares with the current row's column of that name. For doubles the comparison is
        // relative, which forgives rounding in a step such as 0.2, but an expected 0 has to be met
        // practically exactly.
        QTEST(s.lo, "lo");
        QTEST(s.hi, "hi");
        QTEST(s.step, "step");
    }

    // The label functions are asked at the readable steps of the data-following scale on the
    // left and at every whole position on the bottom; the points span the plot.
    void lineLabelsAndPlacement()
    {
        LineChart chart;
        chart.resize(400, 250); // plot 220 high: five label steps
        // Without a glide the model's own values are painted straight away, so a single render
        // shows the final state.
        chart.setAnimationMs(0);
        LineChartModel m = twoLines();
        QList<double> left, bottom;
        m.left.label = [&left](double v) { left.append(v); return QString::number(v); };
        // Position 2 answers with an empty text, yet must still be asked for and appear in the
        // recorded list.
        m.bottom.label = [&bottom](double v) { bottom.append(v); return v == 2 ? QString() : QString::number(v); };
        chart.setModel(m);
        rendered(&chart);
        // Each step is expected exactly once and in rising order, so this also fails if setting
        // the model and painting it once ask for labels twice.
        QCOMPARE(left, (QList<double> {0, 5e5, 1e6, 1.5e6, 2e6, 2.5e6}));
        QCOMPARE(bottom, (QList<double> {0, 1, 2, 3, 4}));
        QCOMPARE(chart.yRange(), (QPair<double, double> {0, 2.5e6}));
        const QRectF plot = chart.plotRect();
        QCOMPARE(plot.left(), 55.0);
        QCOMPARE(plot.bottom(), 250.0 - 22);
        QCOMPARE(chart.toPixel({0, 0}), plot.bottomLeft());
        // Across, the plot ends at the last point; upwards it ends at the rounded top of the
        // scale, 2.5 million, and not at the largest value, 2.3 million.
        QCOMPARE(chart.toPixel({4, 2.5e6}), plot.topRight());

        // A fixed scale wins over the data.
        m.scale.minY = 0;
        m.scale.maxY = 100;
        chart.setModel(m);
        QCOMPARE(chart.yRange(), (QPair<double, double> {0, 100}));
        // On a fixed 0 to 100, the value 50 falls exactly halfway up. Position 2 of 0 to 4 does
        // not matter here, as only y is compared.
        QCOMPARE(chart.toPixel({2, 50}).y(), plot.center().y());
    }

    void lineHitTesting()
    {
        LineChart chart;
        chart.resize(400, 250);
        chart.setAnimationMs(0);
        chart.setModel(twoLines());
        // Probes are offsets from a computed pixel, so the test holds for any plot margins. The
        // reach it pins down lies between 9 pixels, which hits, and 11, which misses.
        const QPointF p2 = chart.toPixel({2, 1500});
        // One spot per line at the nearest x within reach, whatever the height.
        const QList<TouchedSpot> spots = chart.spotsAt(p2 + QPointF(9, -60));
        QCOMPARE(spots.size(), 2);
        QCOMPARE(spots[0].series, 0);
        QCOMPARE(spots[0].index, 2);
        // A spot carries the model's value, not a pixel or a rounded label.
        QCOMPARE(spots[0].y, 1500.0);
        QCOMPARE(spots[0].color, kGreen);
        QCOMPARE(spots[1].series, 1);
        QCOMPARE(spots[1].index, 2);
        QCOMPARE(spots[1].y, 2.5);
        QVERIFY(chart.spotsAt(p2 + QPointF(11, 0)).isEmpty());
        const QPointF p3 = chart.toPixel({3, 0});
        // Halfway between two positions both are out of reach, so the nearest point alone is not
        // enough for a hit.
        QVERIFY(chart.spotsAt((p2 + p3) / 2).isEmpty());
        QVERIFY(chart.spotsAt({-5, p2.y()}).isEmpty());

        // The default tooltip: plain decimals, whole amounts with one decimal place.
        const QList<TooltipLine> lines = chart.tooltipFor(spots);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].text, QStringLiteral("1500.0"));
        QCOMPARE(lines[0].color, kGreen);
        QVERIFY(lines[0].bold);
        QCOMPARE(lines[1].text, QStringLiteral("2.5"));
    }

    // Hovering a point touches it and draws the tooltip box; leaving clears both.
    void lineHover()
    {
        LineChart chart;
        chart.resize(400, 250);
        chart.setAnimationMs(0);
        LineChartModel m = twoLines();
        // A tooltip function in the model replaces the default text. It gets all touched spots at
        // once and may return fewer lines than spots: two are touched here and one line comes
        // back.
        m.tooltip = [](const QList<TouchedSpot>& s) {
            return QList<TooltipLine> {{QStringLiteral("Ada\n") + QString::number(s.first().y), Qt::white, true}};
        };
        chart.setModel(m);
        QCOMPARE(countColour(rendered(&chart), kTip), 0);
        // 3 pixels sideways is within reach, and the 20 downwards have no effect on the hit.
        sendMouse(&chart, QEvent::MouseMove, chart.toPixel({1, 900000}) + QPointF(-3, 20));
        QCOMPARE(chart.touched().size(), 2);
        QCOMPARE(chart.touched()[0].index, 1);
        QCOMPARE(chart.tooltipFor(chart.touched()).first().text, QStringLiteral("Ada\n900000"));
        // A lower bound is enough, as the box's size follows its text and the font, and the text
        // covers part of the ground.
        QVERIFY(countColour(rendered(&chart), kTip) > 200);
        sendLeave(&chart);
        QVERIFY(chart.touched().isEmpty());
        QCOMPARE(countColour(rendered(&chart), kTip), 0);
    }

    void lineDrawsAreaAndLine()
    {
        LineChart chart;
        chart.resize(300, 200);
        chart.setAnimationMs(0);
        LineChartModel m;
        // At 6 pixels wide the line fully covers the sampled middle pixel even after rounding. The
        // last colour fills the area below it.
        m.series = {{{{0, 0}, {1, 10}}, kGreen, 6, false, false, QColor(0, 0, 255)}};
        // Fixing both axes to the ends of the data makes the line run exactly from corner to
        // corner of the plot, so its middle is known.
        m.scale = {0, 1, 0, 10};
        chart.setModel(m);
        const QImage img = rendered(&chart);
        // The straight line from the bottom left to the top right: on it the line, below it
        // the area, above it nothing.
        const QPointF mid = chart.toPixel({0.5, 5});
        QCOMPARE(at(img, mid), kGreen);
        // On a line rising to the right, a step right and down always lands below it, and the
        // opposite step always above.
        QCOMPARE(at(img, mid + QPointF(20, 10)), QColor(0, 0, 255));
        QCOMPARE(at(img, mid + QPointF(-20, -10)), QColor(Qt::white));
    }

    void barPlacementAndHitTesting()
    {
        BarChart chart;
        chart.resize(300, 200);
        chart.setAnimationMs(0);
        BarChartModel m;
        // Each group is two rods of 10 with 2 between them, 22 wide. Two groups leave the plot
        // width less 44, shared out as three equal spaces.
        m.groups = {{0, {{50, kGreen, 10}, {20, kRed, 10}}, 2}, {1, {{100, kGreen, 10}, {0, kRed, 10}}, 2}};
        m.scale.maxY = 100;
        chart.setModel(m);
        const QRectF plot = chart.plotRect();
        QCOMPARE(chart.yRange(), (QPair<double, double> {0, 100}));
        // Spread evenly: equal space before, between and after the groups.
        const QRectF a = chart.rodRect(0, 0), b = chart.rodRect(0, 1), c = chart.rodRect(1, 0), d = chart.rodRect(1, 1);
        QCOMPARE(b.left() - a.right(), 2.0);
        QCOMPARE(a.left() - plot.left(), c.left() - b.right());
        QCOMPARE(plot.right() - d.right(), c.left() - b.right());
        // Heights follow the scale: 50 of 100 is half the plot, 100 reaches its top, and 0 gives
        // an empty rectangle on the base line.
        QCOMPARE(a.height(), plot.height() / 2);
        QCOMPARE(a.bottom(), plot.bottom());
        QCOMPARE(c.top(), plot.top());
        QCOMPARE(d.height(), 0.0);
        // A group index past the end gives an invalid rectangle, unlike the rod of value 0, whose
        // rectangle has a place but no height.
        QVERIFY(!chart.rodRect(2, 0).isValid());

        const auto spot = chart.spotAt(b.center());
        QVERIFY(spot);
        // For bars, series is the group and index is the rod within it.
        QCOMPARE(spot->series, 0);
        QCOMPARE(spot->index, 1);
        QCOMPARE(spot->y, 20.0);
        QCOMPARE(spot->color, kRed);
        // Unlike the lines, where height is ignored, a rod answers only where it stands.
        QVERIFY(!chart.spotAt(b.center() - QPointF(0, b.height() / 2 + 10))); // above the rod
        QVERIFY(!chart.spotAt(QPointF((b.right() + c.left()) / 2, plot.bottom() - 1))); // between groups
        QVERIFY(chart.spotAt(d.center())); // a rod of 0 still answers on its base line
        QCOMPARE(chart.tooltipFor({*spot}).first().text, QStringLiteral("20.0"));

        sendMouse(&chart, QEvent::MouseMove, a.center());
        QVERIFY(chart.touched());
        QCOMPARE(chart.touched()->series, 0);
        QCOMPARE(chart.touched()->index, 0);
        sendMouse(&chart, QEvent::MouseMove, {2, 2});
        QVERIFY(!chart.touched());
        // Touches a rod again first, so that the leave has something to clear.
        sendMouse(&chart, QEvent::MouseMove, c.center());
        QCOMPARE(chart.touched()->series, 1);
        sendLeave(&chart);
        QVERIFY(!chart.touched());
    }

    // The track stands behind the rod up to its height; rounded corners only where asked.
    void barTrackAndCorners()
    {
        BarChart chart;
        chart.resize(200, 200);
        chart.setAnimationMs(0);
        const QColor track(0xFA, 0xAA, 0xAA);
        BarChartModel m;
        // Value 30 in a rod 24 wide, corner radius 6 at the top and 0 at the bottom, with a track
        // up to 60.
        BarRod rod {30, kGreen, 24, 6, 0, 60.0, track};
        m.groups = {{0, {rod}, 2}};
        m.scale.maxY = 100;
        chart.setModel(m);
        const QRectF r = chart.rodRect(0, 0);
        const QImage img = rendered(&chart);
        QCOMPARE(at(img, r.center()), kGreen);
        QCOMPARE(at(img, r.center() - QPointF(0, r.height() / 2 + 10)), track); // above the rod
        QCOMPARE(at(img, QPointF(r.center().x(), chart.plotRect().top() + 10)), QColor(Qt::white)); // above 60
        // The first pixel of the rod's rectangle lies outside the rounded arc, so what stands
        // behind the rod shows through.
        QCOMPARE(at(img, QPointF(std::floor(r.left()), std::floor(r.top()))), track); // rounded top corner
        QCOMPARE(at(img, QPointF(std::floor(r.left()) + 1, r.bottom() - 1)), kGreen);  // square bottom corner
    }

    // A new model glides from the values drawn before; the first one is drawn at once.
    void barGlide()
    {
        // The glide time is left at its default here, since setting it to 0 would remove what is
        // tested.
        BarChart chart;
        chart.resize(200, 200);
        BarChartModel m;
        m.groups = {{0, {{20, kGreen, 24}}, 2}};
        m.scale.maxY = 100;
        chart.setModel(m);
        const QPointF low = chart.rodRect(0, 0).center();
        QCOMPARE(at(rendered(&chart), low), kGreen);
        m.groups[0].rods[0].value = 80;
        chart.setModel(m);
        // rodRect already answers for the new value while the painting still lags behind it.
        const QRectF full = chart.rodRect(0, 0);
        // The centre of a rod of 80 is at 40, and a quarter of its height more is at 60: above the
        // old rod, inside the new one.
        const QPointF high = full.center() - QPointF(0, full.height() / 4);
        QCOMPARE(at(rendered(&chart), high), QColor(Qt::white)); // still at 20
        // QTRY_COMPARE runs the event loop between attempts and renders anew each time, which lets
        // the glide advance.
        QTRY_COMPARE(at(rendered(&chart), high), kGreen);
    }

    void donutHitTesting()
    {
        DonutChart chart;
        chart.resize(300, 300);
        DonutModel m;
        // Four equal values take 90 degrees each, so their middles are at 45, 135, 225 and 315.
        for (const QColor& c : {kGreen, kRed, QColor(Qt::blue), QColor(Qt::black)})
            m.slices.append({1, c, 25});
        m.slices[1].thickness = 30;
        chart.setModel(m);
        const QPointF c(150, 150);
        // The ring starts at radius 80, so a thickness of 25 ends at 105 and one of 30 at 110.
        // Radius 92 is inside every slice, while 108 is inside the thicker one only.
        QCOMPARE(chart.sliceAt(polar(c, 92, 45)), 0);
        QCOMPARE(chart.sliceAt(polar(c, 92, 135)), 1);
        QCOMPARE(chart.sliceAt(polar(c, 108, 135)), 1); // the thicker slice
        QCOMPARE(chart.sliceAt(polar(c, 108, 45)), -1);
        QCOMPARE(chart.sliceAt(polar(c, 92, 225)), 2);
        QCOMPARE(chart.sliceAt(polar(c, 92, 315)), 3);
        QCOMPARE(chart.sliceAt(polar(c, 92, 90)), -1);                   // in the gap
        // At 3 o'clock, clockwise means downwards, so 3 pixels down leaves the gap for slice 1.
        QCOMPARE(chart.sliceAt(polar(c, 92, 90) + QPointF(0, 3)), 1);    // just past it
        QCOMPARE(chart.sliceAt(polar(c, 50, 45)), -1);                   // the centre hole
        QCOMPARE(chart.sliceAt(c), -1);
        QCOMPARE(chart.sliceAt(polar(c, 120, 45)), -1);                  // outside
        QCOMPARE(chart.sliceMidAngle(1), 135.0);
        const QPointF badge = chart.badgeCentre(1);
        // The badge sits at 98 percent of its own slice's thickness: 80 + 29.4 = 109.4 from the
        // centre.
        QCOMPARE(badge, polar(c, 80 + 30 * 0.98, 135));

        // Slices of no value take no room.
        m.slices[0].value = 0;
        // With values 0, 3, 0 and 1, slice 1 spans 0 to 270 degrees and slice 3 the rest, with its
        // middle at 315. Indexes keep counting the empty slices.
        m.slices[1].value = 3;
        m.slices[2].value = 0;
        chart.setModel(m);
        QCOMPARE(chart.sliceAt(polar(c, 92, 200)), 1);
        QCOMPARE(chart.sliceAt(polar(c, 92, 300)), 3);
        QCOMPARE(chart.sliceMidAngle(3), 315.0);
    }

    void donutDrawing()
    {
        DonutChart chart;
        chart.resize(300, 300);
        DonutModel m;
        m.slices = {{1, kGreen, 25}, {1, kRed, 25, QStringLiteral("N5,000")}};
        chart.setModel(m);
        const QPointF c(150, 150);
        const QImage img = rendered(&chart);
        QCOMPARE(at(img, polar(c, 92, 90)), kGreen);
        QCOMPARE(at(img, polar(c, 92, 0)), QColor(Qt::white)); // the gap at 12 o'clock
        QCOMPARE(at(img, polar(c, 60, 90)), QColor(Qt::white)); // the hole
        // The badge: a white box around the slice's badge point, over the red slice.
        const QPointF badge = chart.badgeCentre(1);
        // 9 pixels below the badge's centre avoids its text while staying inside the box.
        QCOMPARE(at(img, badge + QPointF(0, 9)), QColor(Qt::white));
        QCOMPARE(at(img, polar(c, 92, 200)), kRed);

        // Every value 0: one neutral ring of the first slice's thickness that cannot be touched.
        m.slices = {{0, kGreen, 30}, {0, kRed, 25}};
        chart.setModel(m);
        QSignalSpy spy(&chart, &DonutChart::touchedIndexChanged);
        const QImage empty = rendered(&chart);
        // Radius 108 is covered only if the first slice's 30 is used, as 25 would end at 105.
        // Angle 0 also shows that the neutral ring has no gap.
        QCOMPARE(at(empty, polar(c, 108, 0)), m.emptyRingColor);
        QCOMPARE(at(empty, polar(c, 92, 90)), m.emptyRingColor);
        QCOMPARE(at(empty, polar(c, 112, 90)), QColor(Qt::white));
        QCOMPARE(countColour(empty, kGreen) + countColour(empty, kRed), 0);
        QCOMPARE(chart.sliceAt(polar(c, 92, 90)), -1);
        sendMouse(&chart, QEvent::MouseMove, polar(c, 92, 90));
        sendMouse(&chart, QEvent::MouseButtonPress, polar(c, 92, 90), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(chart.touchedIndex(), -1);

        // No slices at all: the ring is 25 thick.
        chart.setModel(DonutModel {});
        const QImage none = rendered(&chart);
        QCOMPARE(at(none, polar(c, 92, 45)), DonutModel {}.emptyRingColor);
        QCOMPARE(at(none, polar(c, 108, 45)), QColor(Qt::white));
    }

    // Moves, presses, releases and leaving report the slice under the pointer as it changes.
    void donutTouchSequence()
    {
        DonutChart chart;
        chart.resize(300, 300);
        DonutModel m;
        for (int i = 0; i < 4; ++i)
            m.slices.append({1, QColor(Qt::blue), 25});
        chart.setModel(m);
        // Created without a parent; setCentreWidget makes the chart its parent, and with that the
        // chart deletes it.
        auto* centre = new QLabel(QStringLiteral("Cumulative Total"));
        chart.setCentreWidget(centre);
        QCOMPARE(centre->parentWidget(), &chart);
        QCOMPARE(centre->geometry().center(), chart.rect().center());
        // Qt holds back resize events for a hidden widget until it is shown, so the chart must be
        // visible for the next resize to move the label.
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.resize(400, 300);
        QCOMPARE(centre->geometry().center(), chart.rect().center());

        const QPointF c(200, 150);
        QSignalSpy spy(&chart, &DonutChart::touchedIndexChanged);
        sendMouse(&chart, QEvent::MouseMove, polar(c, 92, 225));
        sendMouse(&chart, QEvent::MouseMove, polar(c, 95, 230)); // same slice: no report
        sendMouse(&chart, QEvent::MouseMove, c);                 // the hole
        sendMouse(&chart, QEvent::MouseButtonPress, polar(c, 92, 45), Qt::LeftButton);
        // The release clears the touch although the pointer has not left slice 0, which explains
        // the second -1 in the list below.
        sendMouse(&chart, QEvent::MouseButtonRelease, polar(c, 92, 45), Qt::LeftButton);
        sendMouse(&chart, QEvent::MouseMove, polar(c, 92, 315));
        QCOMPARE(chart.touchedIndex(), 3);
        sendLeave(&chart);
        QList<int> seen;
        for (const QList<QVariant>& args : spy)
            seen.append(args.first().toInt());
        QCOMPARE(seen, (QList<int> {2, -1, 0, -1, 3, -1}));
        QCOMPARE(chart.touchedIndex(), -1);
    }

    // Nothing, one point, flat or not-a-number data and tiny sizes paint and hit-test safely.
    void degenerateModels()
    {
        // The two small sizes cannot even hold the 55 pixels kept for the left labels, so the plot
        // has no room at all.
        const QList<QSize> sizes {{0, 0}, {10, 10}, {300, 200}};
        for (const QSize& size : sizes) {
            LineChart line;
            line.resize(size);
            line.setAnimationMs(0);
            LineChartModel lm = twoLines();
            // Only the series go; axes, grid and labels stay on and need a usable scale without
            // any data.
            lm.series = {};
            line.setModel(lm);
            rendered(&line);
            QVERIFY(line.spotsAt({5, 5}).isEmpty());
            lm.series = {{{{3, 7}}, kGreen}};
            line.setModel(lm);
            rendered(&line);
            const QPointF p = line.toPixel({3, 7});
            // A single point has no span on either axis, and dividing by it would give infinity or
            // NaN here.
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            if (size.width() > 100) {
                QCOMPARE(p.x(), line.plotRect().center().x());
                QCOMPARE(line.spotsAt(p).size(), 1);
            }
            // Only the middle point is finite, and the scale must not take its ends from the other
            // two.
            lm.series = {{{{0, std::nan("")}, {1, 2}, {2, std::numeric_limits<double>::infinity()}}, kGreen, 3, true}};
            line.setModel(lm);
            rendered(&line);
            const auto range = line.yRange();
            QVERIFY(std::isfinite(range.first) && range.second > range.first);

            BarChart bar;
            bar.resize(size);
            bar.setModel({});
            rendered(&bar);
            BarChartModel bm;
            // A rod of 0, a group without rods, and a NaN rod with rounded corners and a track of
            // height 0.
            bm.groups = {{0, {{0, kGreen, 10}}, 2}, {1, {}, 2}, {2, {{std::nan(""), kGreen, 10, 4, 4, 0.0}}, 2}};
            bar.setModel(bm);
            rendered(&bar);
            QVERIFY(bar.yRange().second > bar.yRange().first);
            // The answer does not matter, only that the call returns.
            bar.spotAt({5, 5});

            DonutChart donut;
            donut.resize(size);
            DonutModel dm;
            // Negative and NaN values count as no value, so no slice can be hit.
            dm.slices = {{-5, kGreen}, {std::nan(""), kRed}};
            donut.setModel(dm);
            rendered(&donut);
            QCOMPARE(donut.sliceAt({5, 5}), -1);
            dm.slices = {{0, kGreen}, {4, kRed, 25, QStringLiteral("x")}};
            donut.setModel(dm);
            rendered(&donut);
            // The only slice with a value takes the full turn, so its middle is at 180 degrees at
            // every size.
            QCOMPARE(donut.sliceMidAngle(1), 180.0);
        }
    }
};

} // namespace tst_charts

// The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
BRACKENLOFT_TEST_MAIN(tst_charts, TestCharts)
#include "tst_charts.moc"
