// The administrator dashboard's activity feed: its request, the kinds of activity with their
// icons and colours, the rows as the backend lists them, and every way the load can end.
#include "core/Session.h"
#include "modules/admin/dashboardWidgets/RecentActivitiesSection.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/Icons.h"

#include <QLabel>
#include <QTest>

namespace tst_recentactivities {

using namespace brackenloft;
using namespace brackenloft::recentactivities;
using namespace testenv;

namespace {

const QString kPath = QStringLiteral("/api/getAdminActivities");

// Returns null when the section is still loading after 30 seconds, so callers check the pointer
// before they use it. The push alone starts the load; a test has to script its reply and settings
// before it calls this.
RecentActivitiesSection* openSection(PageHarness& w)
{
    auto* section = new RecentActivitiesSection();
    w.nav->push(section, QStringLiteral("/feed"));
    if (!QTest::qWaitFor([section] { return !section->isLoading(); }, 30000))
        return nullptr;
    return section;
}

// Title and time of each row as shown.
QList<QStringList> rowTexts(RecentActivitiesSection* s)
{
    // Labels that carry a pixmap are passed over, which leaves the icon out. A label with empty
    // text is kept, so a row without a title still yields two entries, as in {"",
    // "2025-03-05T10:00:00Z"}.
    QList<QStringList> out;
    for (QWidget* row : s->rows()) {
        QStringList texts;
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->pixmap().isNull())
                texts << l->text();
        out << texts;
    }
    return out;
}

} // namespace

// Most cases follow one path: script the fake backend's reply for kPath, push the section into a
// PageHarness, wait until loading ends, then read the outcome from bodyState(), rows(), message()
// and the visible labels. The signed-in administrator comes from resetCase(), and the id cases
// then take single values away from it.
class TestRecentActivities : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

private Q_SLOTS:
    void activityKinds_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("color");
        // The title holds both "payment" and "result". This row alone cannot tell a fixed order of
        // words from the position in the title, since "payment" also stands first; the next row
        // settles that.
        QTest::newRow("first word of the order wins") << "Payment for result sheet" << "payment" << "payment" << QRgb(0xFF10B981);
        // "Result" comes first in the title, yet "report" is expected: the words are tried in a
        // fixed order, wherever they stand in the title.
        QTest::newRow("report before result") << "Result report published" << "report" << "description" << QRgb(0xFF06B6D4);
        QTest::newRow("capitals") << "ATTENDANCE MARKED" << "attendance" << "fact_check" << QRgb(0xFF3B82F6);
        QTest::newRow("assignment") << "New assignment posted" << "assignment" << "assignment" << QRgb(0xFFF59E0B);
        // "Results" is matched although it is not the bare word, so the search is for a part of
        // the text and not for whole words.
        QTest::newRow("result inside a word") << "Results uploaded" << "result" << "bar_chart" << QRgb(0xFF8B5CF6);
        QTest::newRow("none of the words") << "Staff meeting held" << "notification" << "notifications" << QRgb(0xFF64748B);
        QTest::newRow("empty title") << "" << "notification" << "notifications" << QRgb(0xFF64748B);
    }
    void activityKinds()
    {
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(QRgb, color);
        // Each comparison leaves the function when it fails, so the icon and colour checks run
        // only once the title has given the expected type.
        QCOMPARE(activityType(title), type);
        QCOMPARE(iconName(type), icon);
        // A name can equal the expected string and still have no glyph behind it, so its presence
        // in the icon set is checked separately.
        QVERIFY(hasIcon(iconName(type)));
        // The namespace is spelled out because the fetched column is a local variable named color,
        // which hides the function. rgba() compares the alpha too, so the colour has to be fully
        // opaque.
        QCOMPARE(recentactivities::color(type).rgba(), color);
    }

    void unknownKindIsANotification()
    {
        // An unknown type and a null string take the same fallback as a title with none of the
        // words, so a caller never has to check the type first.
        for (const QString& type : {QStringLiteral("xyz"), QString()}) {
            QCOMPARE(iconName(type), QStringLiteral("notifications"));
            QCOMPARE(recentactivities::color(type).rgba(), QRgb(0xFF64748B));
        }
    }

    // admin_id then school_id, "Content-Type" then "Authorization"; every row of the reply in
    // its order, titles and times as written, an activity without its text a bell row.
    void requestAndRows()
    {
        // The second record has no activity and the third a null time; both must become empty text
        // without losing the row. The last one carries markup that has to be shown literally.
        const Json data = Json::array({Json{{"activity", "Payment for result sheet"}, {"created_time", "2 hours ago"}},
                                       Json{{"created_time", "2025-03-05T10:00:00Z"}},
                                       Json{{"activity", "ATTENDANCE MARKED"}, {"created_time", nullptr}},
                                       Json{{"activity", "Staff <b>meeting</b>"}, {"created_time", "yesterday"}}});
        backend.on("GET", kPath, FakeReply::json({{"status", "success"}, {"data", data}}));
        PageHarness w;
        RecentActivitiesSection* s = openSection(w);
        QVERIFY(s);
        // Checked before first() is called below, which needs a list that is not empty.
        QCOMPARE(backend.count("GET", kPath), 1);
        const RecordedRequest r = backend.requestsTo("GET", kPath).first();
        QCOMPARE(r.rawQuery, QByteArray("admin_id=7&school_id=3"));
        QCOMPARE(sessionHeaderOrder(r), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));

        QCOMPARE(s->bodyState(), QStringLiteral("list"));
        QVERIFY(hasText(s, QStringLiteral("Recent Activities")));
        QCOMPARE(rowTexts(s), (QList<QStringList>{{"Payment for result sheet", "2 hours ago"},
                                                  {"", "2025-03-05T10:00:00Z"},
                                                  {"ATTENDANCE MARKED", ""},
                                                  {"Staff <b>meeting</b>", "yesterday"}}));
        QStringList types;
        // The chosen kind cannot be read from the row's texts, so it is taken from the
        // activityType property of the label whose object name is ActivityIcon. Renaming either
        // one breaks this lookup.
        for (QWidget* row : s->rows())
            types << row->findChild<QLabel*>(QStringLiteral("ActivityIcon"))->property("activityType").toString();
        QCOMPARE(types, (QStringList{"payment", "notification", "attendance", "notification"}));
        // Backend texts are plain text.
        for (QLabel* l : s->findChildren<QLabel*>())
            QVERIFY(l->textFormat() == Qt::PlainText || l->text().isEmpty());
        QVERIFY(!hasText(s, QStringLiteral("No recent activities")));
    }

    // The state column is compared with bodyState() and the shown column with the text on screen.
    // A well-formed refusal shows the backend's message or a fallback; a reply of the wrong shape
    // shows the network text, whatever its HTTP status.
    void endings_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        const QString network = QStringLiteral("Network error. Try again.");
        // A successful reply without "data" counts as an empty list and not as a malformed one.
        QTest::newRow("no data") << FakeReply::json({{"status", "success"}}) << "empty" << "No recent activities";
        QTest::newRow("empty list") << FakeReply::json({{"status", "success"}, {"data", Json::array()}}) << "empty"
                                    << "No recent activities";
        QTest::newRow("refused with a message") << FakeReply::json({{"status", "error"}, {"message", "Not allowed"}})
                                                << "message" << "Not allowed";
        // The body says "success", but the HTTP status 403 still makes it a refusal: both have to
        // agree before the list is read.
        QTest::newRow("status 403 without message") << FakeReply::json({{"status", "success"}}, 403) << "message"
                                                    << "Failed to fetch activities";
        // A message of spaces only counts as none, otherwise the section would show a blank line.
        QTest::newRow("blank message") << FakeReply::json({{"status", "failed"}, {"message", "  "}}) << "message"
                                       << "Failed to fetch activities";
        QTest::newRow("html 200") << FakeReply::text("<html>oops</html>") << "message" << network;
        QTest::newRow("html 500") << FakeReply::text("<html>oops</html>", 500) << "message" << network;
        QTest::newRow("list at the top") << FakeReply::json(Json::array({1})) << "message" << network;
        QTest::newRow("data not a list") << FakeReply::json({{"status", "success"}, {"data", {{"a", 1}}}}) << "message" << network;
        QTest::newRow("element not an object") << FakeReply::json({{"status", "success"}, {"data", Json::array({"x"})}})
                                               << "message" << network;
        // Null or absent text is accepted as empty, but a value of another type is not converted:
        // one such element fails the whole load.
        QTest::newRow("activity a number")
            << FakeReply::json({{"status", "success"}, {"data", Json::array({Json{{"activity", 5}}})}}) << "message" << network;
        QTest::newRow("time a list")
            << FakeReply::json({{"status", "success"}, {"data", Json::array({Json{{"created_time", Json::array()}}})}})
            << "message" << network;
        // The refusal itself is well formed, but its message is an object, so the reply is treated
        // as unreadable and the fallback for refusals is not used.
        QTest::newRow("message not text") << FakeReply::json({{"status", "error"}, {"message", {{"code", 1}}}}) << "message"
                                          << network;
        QTest::newRow("connection lost") << FakeReply::closed() << "message" << network;
    }
    void endings()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, state);
        QFETCH(QString, shown);
        backend.on("GET", kPath, reply);
        PageHarness w;
        RecentActivitiesSection* s = openSection(w);
        QVERIFY(s);
        QCOMPARE(s->bodyState(), state);
        QCOMPARE(s->rows().size(), 0);
        // The qualifier is needed: inside its own initialiser the plain name label would mean this
        // variable and not the helper function.
        QLabel* label = testenv::label(s, shown);
        QVERIFY2(label && label->isVisibleTo(s), qPrintable(shown));
        if (state == QLatin1String("message")) {
            QCOMPARE(s->message(), shown);
            QCOMPARE(label->palette().color(QPalette::WindowText).rgba(), QRgb(0xFFEF4444));
            // The empty text may be missing altogether or exist as a hidden label; both are
            // accepted, as long as it does not show beside an error.
            QLabel* empty = testenv::label(s, QStringLiteral("No recent activities"));
            QVERIFY(!empty || !empty->isVisibleTo(s));
        }
        QVERIFY(!hasText(s, QStringLiteral("oops")));
    }

    // An id stored as 0 has to be treated like one that was never stored.
    void missingIdsSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("zero");
        QTest::newRow("no administrator id") << "adminId" << false;
        QTest::newRow("administrator id 0") << "adminId" << true;
        QTest::newRow("no school id") << "schoolId" << false;
    }
    void missingIdsSendNothing()
    {
        QFETCH(QString, key);
        QFETCH(bool, zero);
        if (zero)
            Preferences::setInteger(key, 0);
        else
            Preferences::remove(key);
        // A valid empty list stands ready, so a section that sent the request in spite of the
        // missing id would end without the error text and fail below.
        backend.on("GET", kPath, FakeReply::json({{"status", "success"}, {"data", Json::array()}}));
        PageHarness w;
        RecentActivitiesSection* s = openSection(w);
        QVERIFY(s);
        QCOMPARE(s->message(), QStringLiteral("Admin or School ID not found."));
        QVERIFY(testenv::label(s, s->message())->isVisibleTo(s));
        // The count is read only after a quiet spell, so that a request sent late is counted as
        // well.
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count("GET", kPath), 0);
    }

    // Loading until the reply; a section gone by then changes nothing.
    void spinnerThenGone()
    {
        // The reply is held until the section is gone.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kPath, FakeReply::held(FakeReply::json({{"status", "success"}, {"data", Json::array()}}), QStringLiteral("feed")));
        PageHarness w;
        // openSection() cannot be used here: it waits for loading to end, and the held reply keeps
        // the section loading.
        auto* s = new RecentActivitiesSection();
        w.nav->push(s, QStringLiteral("/feed"));
        // The request has to reach the backend before the pop, otherwise there would be no pending
        // reply to outlive the section.
        QTRY_COMPARE(backend.count("GET", kPath), 1);
        QCOMPARE(s->bodyState(), QStringLiteral("loading"));
        // Becomes null when the section is destroyed, whereas the plain pointer s must not be
        // touched after the pop.
        QPointer<RecentActivitiesSection> gone(s);
        w.nav->pop();
        QTRY_VERIFY(!gone);
        // Released only once the section is destroyed. No state is left to compare, so the test
        // passes when the late reply is dealt with during the quiet wait without touching the
        // deleted object.
        backend.release(QStringLiteral("feed"));
        QVERIFY(backend.waitForQuiet(500));
    }
};

} // namespace tst_recentactivities

BRACKENLOFT_TEST_MAIN(tst_recentactivities, TestRecentActivities)
#include "tst_recentactivities.moc"
