// The basic administrator's recent payroll card: its request, the ring, centre text, legend
// and activity list, the money and month texts, hovering a slice, and every failed load.
#include "core/Config.h"
#include "modules/admin/dashboardWidgets/AdminRecentPayrollCard.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/charts/DonutChart.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

namespace tst_adminrecentpayroll {

using namespace brackenloft;

namespace {

const QString kPath = QStringLiteral("/api/payroll/getAdminRecentPayroll");
// drawnIn() compares colours exactly, so these two must equal the icon colours to the last digit.
const QColor kGreenAccent(0x69, 0xF0, 0xAE);
const QColor kOrangeAccent(0xFF, 0xAB, 0x40);

// The values are taken as Json so a test can pass a number, a text or something unreadable. Keys
// in extra are written last and would replace the three basic ones.
Json row(const Json& year, const Json& month, const Json& net, const Json& extra = Json::object())
{
    Json r {{"year", year}, {"month", month}, {"net_salary", net}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// Owns one card on display for the length of a test. Set the backend's answer before creating it:
// the card is already loading when the constructor returns.
struct Shown {
    std::unique_ptr<AdminRecentPayrollCard> card {new AdminRecentPayrollCard};
    Shown()
    {
        card->resize(1000, 700);
        card->show();
    }
    // Runs the event loop for up to 5 seconds and reports a timeout as false instead of failing
    // the test, so a caller can restore shared settings before it checks the result.
    bool loaded() { return QTest::qWaitFor([this] { return !card->isLoading(); }, 5000); }
};

// The labels of the activity list rows' icons, in list order.
QList<QLabel*> rowIcons(QWidget* root)
{
    // Picks out every label with a pixmap, so it relies on the list rows being the only ones in
    // the card that have one.
    QList<QLabel*> icons;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (!l->pixmap().isNull())
            icons.append(l);
    return icons;
}

// One exact match is enough. Only fully opaque pixels count, because the smoothed edges of a drawn
// icon are blended and would not show its true colour.
bool drawnIn(const QLabel* icon, const QColor& colour)
{
    const QImage img = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255 && QColor(img.pixel(x, y)).rgb() == colour.rgb())
                return true;
    return false;
}

// Counts exact matches only. Visibility is judged relative to root, so a label hidden inside the
// card is left out whether or not the card itself is on screen.
int textCount(QWidget* root, const QString& text)
{
    int n = 0;
    for (QLabel* l : root->findChildren<QLabel*>())
        n += l->isVisibleTo(root) && l->text() == text;
    return n;
}

// The slice angle is in degrees, clockwise from the top, hence sine for x and minus cosine for y:
// 0 gives a point 92 pixels above the centre, 90 one 92 pixels to its right. A radius of 92 lies
// on the ring, which runs from 80 to 105 with slices 25 thick. The event is delivered directly, so
// the card can be checked as soon as this returns.
void hover(charts::DonutChart* chart, int slice)
{
    const double a = chart->sliceMidAngle(slice) * std::numbers::pi / 180;
    const QPointF c = QRectF(chart->rect()).center();
    const QPointF pos = c + QPointF(92 * std::sin(a), -92 * std::cos(a));
    QMouseEvent ev(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &ev);
}

} // namespace

class TestAdminRecentPayroll : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedAdmin(testenv::roleSeed(QStringLiteral("Basic Admin"))); }

private Q_SLOTS:
    void formatMoney_data()
    {
        // Values are written as JSON text so that one column can hold numbers, texts, null and
        // lists.
        QTest::addColumn<QString>("value"); // JSON text
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << "1000" << "₦1,000";
        // Grouping follows rounding: 999.5 becomes 1000 and only then gets its comma.
        QTest::newRow("half rounds up") << "999.5" << "₦1,000";
        QTest::newRow("numeric text") << "\"2500.4\"" << "₦2,500";
        QTest::newRow("millions") << "1234567.5" << "₦1,234,568";
        // What cannot be read as a number counts as 0; there is no error text.
        QTest::newRow("word") << "\"abc\"" << "₦0";
        QTest::newRow("null") << "null" << "₦0";
        QTest::newRow("list") << "[5]" << "₦0";
        // The sign goes before the currency mark.
        QTest::newRow("negative") << "-1500" << "-₦1,500";
    }
    void formatMoney()
    {
        QFETCH(QString, value);
        // The parse result is dereferenced unchecked, so each value above must be valid JSON.
        // QTEST compares with the named column of the current row.
        QTEST(AdminRecentPayrollCard::formatMoney(*json::parse(value)), "text");
    }

    void formatMonth_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("text");
        QTest::newRow("numbers") << "2026" << "6" << "Jun 2026";
        QTest::newRow("texts with a leading zero") << "\"2026\"" << "\"06\"" << "Jun 2026";
        // Months outside 1 to 12 move the year: 13 is one past December 2025, so January 2026.
        QTest::newRow("month 13 carries over") << "2025" << "13" << "Jan 2026";
        QTest::newRow("month 0 carries back") << "2025" << "0" << "Dec 2024";
        // Month 0 is December 2024, and -12 lies twelve months before that.
        QTest::newRow("two years back") << "2025" << "-12" << "Dec 2023";
        // 25 is two full years plus one month.
        QTest::newRow("two years on") << "2025" << "25" << "Jan 2027";
        // A month must be a whole number, as a number or as digits in a text; a name or a fraction
        // gives the dash.
        QTest::newRow("month as a word") << "2025" << "\"June\"" << "-";
        QTest::newRow("no year") << "null" << "3" << "-";
        QTest::newRow("fraction") << "2025" << "6.5" << "-";
        // The largest signed 64-bit year must end in the dash too, not in an overflowed date.
        QTest::newRow("far beyond the calendar") << "9223372036854775807" << "1" << "-";
    }
    void formatMonth()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QTEST(AdminRecentPayrollCard::formatMonth(*json::parse(year), *json::parse(month)), "text");
    }

    // Seven rows: the exact request; five slices, legend entries and list rows; the total
    // of all seven in the centre; methods, amounts and status colours per row.
    void showsTheFirstFive()
    {
        // The rows vary one thing at a time: the letter case of the status, the type of the
        // payment method, and an amount or month that cannot be read.
        const Json rows = Json::array({
            row(2026, 1, 1000, {{"status", "PAID"}, {"payment_method", "Cash"}}),
            row("2026", "02", "2500.5", {{"status", "Paid"}}),
            row(2026, 3, "abc", {{"status", "approved"}, {"payment_method", 42}}),
            row(2026, "Apr", 400, {{"status", "paid"}, {"payment_method", Json::object({{"kind", "card"}})}}),
            row(2026, 5, 100),
            row(2026, 6, 7000),
            row(2026, 7, 8000),
        });
        backend.on("GET", kPath, FakeReply::json({{"status", "success"}, {"data", rows}}));
        Shown s;
        // Checked before the event loop runs, while no answer can have been handled yet.
        QVERIFY(s.card->isLoading());
        QVERIFY(s.loaded());

        // Counts requests to any path, so the card must not fetch anything else.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count("GET", kPath), 1);
        const RecordedRequest r = backend.requestsTo("GET", kPath).first();
        QCOMPARE(r.query, (QList<QPair<QString, QString>> {{"school_id", "3"}, {"admin_id", "7"}}));
        QCOMPARE(testenv::apiHeaderNames(r), (QList<QByteArray> {"Content-Type", "Authorization"}));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));

        QCOMPARE(s.card->payrolls().size(), 7);
        QCOMPARE(s.card->centreCaption(), QStringLiteral("Cumulative Total"));
        // The unrounded amounts are added first: the sum 19,000.5 is then rounded up to 19,001.
        QCOMPARE(s.card->centreAmount(), QStringLiteral("₦19,001")); // 1000 + 2500.5 + 0 + 400 + 100 + 7000 + 8000
        const charts::DonutModel& m = s.card->chart()->model();
        QCOMPARE(m.slices.size(), 5);
        QCOMPARE(m.centreRadius, 80.0);
        QCOMPARE(m.gap, 4.0);
        // The slices keep exact amounts, and the unreadable one stays as a slice of 0, so slice
        // and row indexes still match.
        const QList<double> values {1000, 2500.5, 0, 400, 100};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(m.slices[i].value, values[i]);
            QCOMPARE(m.slices[i].color, AdminRecentPayrollCard::sliceColors()[i]);
            QCOMPARE(m.slices[i].thickness, 25.0);
            QVERIFY(m.slices[i].badge.isEmpty());
        }
        QCOMPARE(AdminRecentPayrollCard::sliceColors().first(), QColor(0xBB, 0x86, 0xFC));

        // Legend and list: each month twice; the sixth and seventh rows nowhere.
        for (const QString& month : {"Jan 2026", "Feb 2026", "Mar 2026", "May 2026"})
            QCOMPARE(textCount(s.card.get(), month), 2);
        QCOMPARE(textCount(s.card.get(), "-"), 2); // the month given as a word
        QCOMPARE(textCount(s.card.get(), "Jun 2026"), 0);
        QVERIFY(testenv::hasText(s.card.get(), "ACTIVITY FEED"));
        QVERIFY(testenv::hasText(s.card.get(), "Payroll Insights"));
        QVERIFY(testenv::hasText(s.card.get(), "Interactive visualization of recent spending"));
        QVERIFY(testenv::button(s.card.get(), "Detailed Report"));
        // A payment method that is not text is still printed: the number as its digits, the object
        // as its keys and values without quotes.
        for (const QString& text : {"Cash", "42", "{kind: card}", "₦1,000", "₦2,501", "₦0", "₦400", "₦100"})
            QVERIFY2(testenv::hasText(s.card.get(), text), qPrintable(text));
        // The second and fifth rows have no method and get this default. The sixth and seventh
        // lack one as well, so a count of 4 would mean they had been listed.
        QCOMPARE(textCount(s.card.get(), "Bank Transfer"), 2);

        const QList<QLabel*> icons = rowIcons(s.card.get());
        QCOMPARE(icons.size(), 5);
        // Green needs the status "paid" in any letter case; "approved" and a missing status are
        // both orange.
        const QList<bool> green {true, true, false, true, false};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(drawnIn(icons[i], green[i] ? kGreenAccent : kOrangeAccent), qPrintable(QString::number(i)));
            // Testing for the absence of the other colour rules out an icon that contains both.
            QVERIFY(!drawnIn(icons[i], green[i] ? kOrangeAccent : kGreenAccent));
        }
    }

    // Hovering the third slice thickens it, puts its amount in a badge and its month and
    // amount in the centre; leaving the ring restores the total.
    void hoverShowsTheSlice()
    {
        const Json rows = Json::array({row(2026, 1, 1000), row(2026, 2, 2000), row(2026, 3, 3000.4), row(2026, 4, 500)});
        backend.on("GET", kPath, FakeReply::json({{"data", rows}}));
        Shown s;
        QVERIFY(s.loaded());
        charts::DonutChart* chart = s.card->chart();
        // Slice 2 is the row of 3000.4, shown rounded down as ₦3,000 in both the badge and the
        // centre.
        hover(chart, 2);
        QCOMPARE(s.card->touchedIndex(), 2);
        QCOMPARE(s.card->centreCaption(), QStringLiteral("Mar 2026"));
        QCOMPARE(s.card->centreAmount(), QStringLiteral("₦3,000"));
        const charts::DonutModel& m = chart->model();
        QCOMPARE(m.slices[2].thickness, 30.0);
        QCOMPARE(m.slices[2].badge, QStringLiteral("₦3,000"));
        QCOMPARE(m.slices[2].badgeOffset, 0.98);
        // The neighbour is checked as well, because only the touched slice may change.
        QCOMPARE(m.slices[1].thickness, 25.0);
        QVERIFY(m.slices[1].badge.isEmpty());

        // Leaving is sent as its own event, since no further mouse move reaches the chart once the
        // pointer is outside it. The restored total is 6,500.4, rounded down.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chart, &leave);
        QCOMPARE(s.card->touchedIndex(), -1);
        QCOMPARE(s.card->centreCaption(), QStringLiteral("Cumulative Total"));
        QCOMPARE(s.card->centreAmount(), QStringLiteral("₦6,500"));
        QCOMPARE(chart->model().slices[2].thickness, 25.0);
        QVERIFY(chart->model().slices[2].badge.isEmpty());
    }

    // Every shown amount 0: one neutral ring with nothing to hover and the total in the centre.
    void allZeroShowsTheNeutralRing()
    {
        // The unreadable second amount counts as 0, so the sum of the slices is 0 as well.
        const Json rows = Json::array({row(2026, 1, 0), row(2026, 2, "n/a")});
        backend.on("GET", kPath, FakeReply::json({{"data", rows}}));
        Shown s;
        QVERIFY(s.loaded());
        charts::DonutChart* chart = s.card->chart();
        // The model keeps one slice per row even though none of them can be hit.
        QCOMPARE(chart->model().slices.size(), 2);
        // The same radius that hover() uses, straight to the right of the centre, so the point is
        // on the ring and not in the hole.
        const QPointF onRing = QRectF(chart->rect()).center() + QPointF(92, 0);
        QCOMPARE(chart->sliceAt(onRing), -1);
        QMouseEvent ev(QEvent::MouseMove, onRing, chart->mapToGlobal(onRing), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &ev);
        QCOMPARE(s.card->touchedIndex(), -1);
        QCOMPARE(s.card->centreCaption(), QStringLiteral("Cumulative Total"));
        QCOMPARE(s.card->centreAmount(), QStringLiteral("₦0"));
        // The month still appears in both the legend and the list: only the ring treats zero
        // amounts differently.
        QCOMPARE(textCount(s.card.get(), "Jan 2026"), 2);
    }

    void failedLoadsReadAsEmpty_data()
    {
        // Each reply here has to end in the same empty card, whether the fault is in the status,
        // the shape of the body or the connection.
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("refused without data") << FakeReply::json({{"message", "boom"}}, 500);
        QTest::newRow("no data key") << FakeReply::json({{"status", "success"}});
        QTest::newRow("empty list") << FakeReply::json({{"data", Json::array()}});
        // The value of data is an object here, which must not be read as a list with one row.
        QTest::newRow("data not a list") << FakeReply::json({{"data", {{"year", 2026}}}});
        QTest::newRow("body a list") << FakeReply::json(Json::array({row(2026, 1, 5)}));
        QTest::newRow("not JSON") << FakeReply::text("<html>oops</html>");
        QTest::newRow("connection closed") << FakeReply::closed();
        // The server never answers, so only the idle timeout can end this load.
        QTest::newRow("no answer") << FakeReply::silence();
    }
    void failedLoadsReadAsEmpty()
    {
        QFETCH(FakeReply, reply);
        // The timeout is shared by all tests in the process, so it is shortened to 300 ms for this
        // load and put back. The silent reply then ends well within the 5 seconds loaded() waits.
        const int idle = config().idleTimeoutMs;
        config().idleTimeoutMs = 300;
        backend.on("GET", kPath, reply);
        Shown s;
        const bool loaded = s.loaded();
        // Restored before the first check, because a failing QVERIFY returns at once and would
        // leave the short timeout to later tests.
        config().idleTimeoutMs = idle;
        QVERIFY(loaded);
        QVERIFY(s.card->payrolls().isEmpty());
        // No chart may exist at all, which differs from rows of zero amounts, where the neutral
        // ring is shown.
        QVERIFY(!s.card->chart());
        QLabel* empty = testenv::label(s.card.get(), QStringLiteral("No payroll data available"));
        QVERIFY(empty && empty->isVisibleTo(s.card.get()));
    }

    // A refusal with rows still shows them: the status is not examined.
    void refusalWithRowsShowsThem()
    {
        // Compare the refusal without data above, which reads as empty: what decides is the list
        // in the body.
        backend.on("GET", kPath, FakeReply::json({{"data", Json::array({row(2026, 1, 5)})}}, 403));
        Shown s;
        QVERIFY(s.loaded());
        QCOMPARE(s.card->payrolls().size(), 1);
        QVERIFY(s.card->chart());
    }
};

} // namespace tst_adminrecentpayroll

BRACKENLOFT_TEST_MAIN(tst_adminrecentpayroll, TestAdminRecentPayroll)
#include "tst_adminrecentpayroll.moc"
