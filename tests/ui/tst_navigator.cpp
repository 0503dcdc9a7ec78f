#include "support/TestMain.h"
#include "ui/Navigator.h"
#include "ui/PageResults.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace tst_navigator {

using namespace brackenloft;

namespace {
// Stand-in screen that shows what its route handed it.
class Probe : public QLabel {
public:
    explicit Probe(const QString& text) : QLabel(text) {}
};

// Runs a function for each event of one type that a watched object receives, before the
// object handles it.
class EventLog : public QObject {
public:
    EventLog(QEvent::Type type, std::function<void(QObject*)> note) : m_type(type), m_note(std::move(note)) {}
    // Notes the text of each watched label that receives the event.
    EventLog(QEvent::Type type, QStringList* texts)
        : EventLog(type, [texts](QObject* label) { *texts << static_cast<QLabel*>(label)->text(); })
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            m_note(watched);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QObject*)> m_note;
};

RouteMap standIns();

// The stand-in routes in a shown window of 400 x 300 over a home page "/"; with a style
// sheet when one is given.
struct ShownNavigator {
    explicit ShownNavigator(const QString& styleSheet = {})
    {
        nav = new Navigator(standIns(), &window);
        window.setStyleSheet(styleSheet);
        testenv::showNavigator(window, nav, new Probe(QStringLiteral("home")), QSize(400, 300));
    }
    QWidget window;
    Navigator* nav = nullptr;
};

RouteMap standIns()
{
    RouteMap m;
    m.insert(QStringLiteral("/a"), [](const RouteContext&) { return new Probe(QStringLiteral("a")); });
    m.insert(QStringLiteral("/b"), [](const RouteContext&) { return new Probe(QStringLiteral("b")); });
    m.insert(QStringLiteral("/viewer"), [](const RouteContext& c) {
        return new Probe(routeargs::text(c, "classId") + "|" + routeargs::text(c, "session") + "|" + routeargs::text(c, "term"));
    });
    m.insert(QStringLiteral("/plan"), [](const RouteContext& c) {
        return new Probe(routeargs::textForm(c, "classId").value_or(QStringLiteral("<none>")));
    });
    return m;
}

QString shown(Navigator& nav)
{
    return static_cast<QLabel*>(nav.currentPage())->text();
}
} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void mapKeepsInsertionOrderAndReplacesInPlace()
    {
        RouteMap m = standIns();
        m.insert(QStringLiteral("/a"), [](const RouteContext&) { return new Probe(QStringLiteral("a2")); });
        QCOMPARE(m.names(), (QStringList{"/a", "/b", "/viewer", "/plan"}));
    }

    void argumentReaders_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("args"); // JSON, or empty for none
        QTest::addColumn<QString>("expected"); // shown text, or empty when nothing opens
        QTest::newRow("viewer ignores className") << "/viewer"
                                                  << R"({"classId":"4","className":"JSS 1","session":"2024-2025","term":"First Term"})"
                                                  << "4|2024-2025|First Term";
        QTest::newRow("viewer without map") << "/viewer" << "" << "";
        QTest::newRow("viewer with non-text value") << "/viewer" << R"({"classId":4,"session":"s","term":"t"})" << "";
        QTest::newRow("viewer missing key") << "/viewer" << R"({"classId":"4","session":"s"})" << "";
        QTest::newRow("plan number becomes text") << "/plan" << R"({"classId":7})" << "7";
        QTest::newRow("plan text stays") << "/plan" << R"({"classId":"12"})" << "12";
        QTest::newRow("plan empty map gives no class") << "/plan" << "{}" << "<none>";
        QTest::newRow("plan without map") << "/plan" << "" << "";
    }
    void argumentReaders()
    {
        QFETCH(QString, route);
        QFETCH(QString, args);
        QFETCH(QString, expected);
        Navigator nav(standIns());
        nav.setHome(new Probe(QStringLiteral("home")), QStringLiteral("/"));
        std::optional<Json> a;
        if (!args.isEmpty())
            a = json::parse(args);
        const bool opened = nav.pushNamed(route, a);
        QCOMPARE(opened, !expected.isEmpty());
        QCOMPARE(shown(nav), expected.isEmpty() ? QStringLiteral("home") : expected);
    }

    void stackOperations()
    {
        Navigator nav(standIns());
        nav.setHome(new Probe(QStringLiteral("home")), QStringLiteral("/"));
        QVERIFY(nav.pushNamed(QStringLiteral("/a")));
        QPointer<QWidget> a = nav.currentPage();
        QVERIFY(nav.pushReplacementNamed(QStringLiteral("/b")));
        QCOMPARE(nav.routeNames(), (QStringList{"/", "/b"}));
        QVERIFY(!Navigator::isMounted(a));
        QVERIFY(nav.pushNamed(QStringLiteral("/a")));
        QVERIFY(nav.pushNamedAndRemoveAll(QStringLiteral("/b")));
        QCOMPARE(nav.routeNames(), (QStringList{"/b"}));
        QVERIFY(!nav.pop()); // the last page stays
        QVERIFY(nav.pushNamed(QStringLiteral("/a")));
        QVERIFY(nav.pop());
        QCOMPARE(nav.currentRouteName(), QStringLiteral("/b"));
        QTRY_VERIFY(a.isNull()); // removed pages are deleted
    }

    // A page that has been left is deleted without the page now shown being painted again,
    // and without its own widgets being restyled on the way out (on a styled window that
    // costs as much as building them).
    void aLeftPageGoesWithoutARepaint_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("popped") << false;
        QTest::newRow("replaced") << true;
    }
    void aLeftPageGoesWithoutARepaint()
    {
        QFETCH(bool, replace);
        ShownNavigator shown(QStringLiteral("QLabel { color: #1a237e; }"));
        Navigator* nav = shown.nav;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        {
            testenv::PaintCounter shownFirst;
            QVERIFY(nav->pushNamed(QStringLiteral("/a")));
            QTRY_VERIFY(shownFirst.paints(nav->currentPage()) > 0);
        }
        QPointer<QWidget> left = nav->currentPage();
        auto* part = new QLabel(QStringLiteral("part"), left);
        part->show();
        QStringList restyled;
        EventLog styleChanges(QEvent::StyleChange, &restyled);
        part->installEventFilter(&styleChanges);

        testenv::PaintCounter paints;
        QVERIFY(replace ? nav->pushReplacementNamed(QStringLiteral("/b")) : nav->pop());
        QWidget* page = nav->currentPage();
        QTRY_VERIFY(left.isNull());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(paints.paints(page), 1);
        QCOMPARE(restyled, QStringList());
    }

    // A page opened in place of the page in front (or of every page) is shown straight away:
    // no page that is leaving or stays below is shown in between.
    void aReplacementShowsNoPageBelow_data()
    {
        QTest::addColumn<bool>("removeAll");
        QTest::newRow("replaced") << false;
        QTest::newRow("all removed") << true;
    }
    void aReplacementShowsNoPageBelow()
    {
        QFETCH(bool, removeAll);
        ShownNavigator shown;
        Navigator* nav = shown.nav;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(nav->pushNamed(QStringLiteral("/a")));
        QVERIFY(nav->pushNamed(QStringLiteral("/a")));
        QStringList shownPages;
        EventLog log(QEvent::Show, &shownPages);
        for (QWidget* page : nav->findChildren<Probe*>(Qt::FindDirectChildrenOnly))
            page->installEventFilter(&log);

        QVERIFY(removeAll ? nav->pushNamedAndRemoveAll(QStringLiteral("/b")) : nav->pushReplacementNamed(QStringLiteral("/b")));
        const QStringList stack = removeAll ? QStringList {QStringLiteral("/b")}
                                            : QStringList {QStringLiteral("/"), QStringLiteral("/a"), QStringLiteral("/b")};
        QCOMPARE(nav->routeNames(), stack);
        QCOMPARE(shownPages, QStringList());
        QVERIFY(nav->currentPage()->isVisible());
    }

    // A change deep in a shown page (a reply growing a table in a scroll area) is painted
    // once laid out at every level: never at an old or passing height, nor before the page's
    // scroll bar has appeared. The label's new text asks for a paint before any layout runs.
    void aPaintWaitsForTheLayouts()
    {
        ShownNavigator shown;
        Navigator* nav = shown.nav;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        auto* page = new QWidget();
        auto* column = new QVBoxLayout(page);
        auto* note = new QLabel(QStringLiteral("Loading"), page);
        column->addWidget(note);
        auto* scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
        auto* content = new QWidget();
        auto* contentColumn = new QVBoxLayout(content);
        auto* card = new QWidget(content);
        auto* cardColumn = new QVBoxLayout(card);
        auto* grown = new QLabel(QStringLiteral("rows"), card);
        grown->setFixedHeight(40);
        cardColumn->addWidget(grown);
        contentColumn->addWidget(card);
        contentColumn->addStretch(1);
        scroll->setWidget(content);
        nav->push(page, QStringLiteral("/grown"));
        QTRY_VERIFY(grown->isVisible() && !scroll->verticalScrollBar()->isVisible());
        QTest::qWait(20);

        QList<QPair<int, bool>> painted; // the height and whether the scroll bar is shown
        EventLog log(QEvent::Paint, [&](QObject*) { painted << qMakePair(grown->height(), scroll->verticalScrollBar()->isVisible()); });
        grown->installEventFilter(&log);
        note->setText(QStringLiteral("Shown"));
        grown->setFixedHeight(1000);
        QTRY_VERIFY(!painted.isEmpty());
        QTest::qWait(50);
        QCOMPARE(painted.first(), qMakePair(1000, true));
        for (const auto& paint : painted)
            QCOMPARE(paint, qMakePair(1000, true));
    }

    // A pushed page hands its opener a result once it has left the stack: the result of
    // popWithResult, none when it left by pop or was replaced; only the top page can.
    void pushedPagesHandBackResults()
    {
        Navigator nav(standIns());
        nav.setHome(new Probe(QStringLiteral("home")), QStringLiteral("/"));
        QList<std::optional<Json>> results;
        auto record = [&results](std::optional<Json> r) { results << r; };

        QVERIFY(nav.pushNamed(QStringLiteral("/a")));
        QWidget* a = nav.currentPage();
        pageresults::setHandler(nav, a, record);
        auto* pushed = new Probe(QStringLiteral("pushed"));
        nav.push(pushed);
        pageresults::setHandler(nav, pushed, record);
        QVERIFY(!pageresults::popWithResult(a, Json(true))); // not the top page
        QVERIFY(pageresults::popWithResult(pushed, Json(true)));
        QVERIFY(results.isEmpty()); // handed over once the stack has settled
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results[0], std::optional<Json>(Json(true)));
        QCOMPARE(nav.currentPage(), a);

        QVERIFY(nav.pop());
        QTRY_COMPARE(results.size(), 2);
        QCOMPARE(results[1], std::optional<Json>());

        QVERIFY(nav.pushNamed(QStringLiteral("/a")));
        pageresults::setHandler(nav, nav.currentPage(), record);
        QVERIFY(nav.pushReplacementNamed(QStringLiteral("/b")));
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(results[2], std::optional<Json>());
        QTest::qWait(20);
        QCOMPARE(results.size(), 3); // once only
    }

    void unknownNameOpensNothing()
    {
        Navigator nav(standIns());
        nav.setHome(new Probe(QStringLiteral("home")), QStringLiteral("/"));
        QString reported;
        nav.setUnknownRouteHandler([&](const QString& name, Navigator&) { reported = name; });
        QTest::ignoreMessage(QtDebugMsg, "Navigator: no route named \"/parent-login\"");
        QVERIFY(!nav.pushNamed(QStringLiteral("/parent-login")));
        QVERIFY(!nav.pushReplacementNamed(QStringLiteral("/parent-login")));
        QCOMPARE(nav.routeNames(), QStringList{"/"});
        QCOMPARE(reported, QStringLiteral("/parent-login"));
    }

    void guardRunsBeforeTheLookup()
    {
        Navigator nav(standIns());
        nav.setHome(new Probe(QStringLiteral("home")), QStringLiteral("/"));
        QStringList asked;
        nav.setGuard([&](const QString& name, Navigator&) {
            asked << name;
            return name != QStringLiteral("/b");
        });
        QVERIFY(!nav.pushNamed(QStringLiteral("/b")));
        QVERIFY(!nav.pushReplacementNamed(QStringLiteral("/b")));
        QVERIFY(nav.pushNamed(QStringLiteral("/a")));
        QCOMPARE(asked, (QStringList{"/b", "/b", "/a"}));
        QCOMPARE(nav.routeNames(), (QStringList{"/", "/a"}));
    }
};

} // namespace tst_navigator

BRACKENLOFT_TEST_MAIN(tst_navigator, TestNavigator)
#include "tst_navigator.moc"
