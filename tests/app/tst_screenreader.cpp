// Runs under tst_screenreader.sh: a real X display, the accessibility bus and a screen-reader
// client (screenreader_walker.py) that reads every object the application announces and walks
// its whole tree while the pages change.
#include "app/MyApp.h"
#include "core/Config.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"
#include "ui/frame/Sidebar.h"

#include <QAccessible>
#include <QFile>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace brackenloft;

namespace {

// The number of complete walks the reader reported; 0 before the first.
int readerWalks()
{
    QFile f(qEnvironmentVariable("BRACKENLOFT_READER_PROGRESS"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toInt();
}

// Runs the event loop as the application does (no sleeping between turns, so the reader's
// requests are answered at once) until done() holds or timeoutMs have passed.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!done())
        loop.exec();
    return done();
}

// Asks every interface the accessibility registry holds whether it is valid and for its
// name, as the bridge does when a reader names one: one that outlived its widget reads freed
// memory here, which the address sanitizer reports.
int touchEveryRegisteredInterface()
{
    int live = 0;
    const QAccessible::Id first = QAccessible::Id(INT_MAX) + 1;
    for (QAccessible::Id id = first; id < first + 400000; ++id) {
        QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
        if (!iface)
            continue;
        ++live;
        if (iface->isValid()) {
            iface->text(QAccessible::Name);
            iface->parent();
        }
    }
    return live;
}

Sidebar* sidebarOf(const MyApp& app)
{
    QWidget* page = app.navigator()->currentPage();
    return page ? page->findChild<Sidebar*>() : nullptr;
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        QVERIFY2(!qEnvironmentVariableIsEmpty("BRACKENLOFT_READER_PROGRESS"), "run through tst_screenreader.sh");
        // The bridge joins the accessibility bus, and the reader finds the application and
        // walks it once, before anything moves.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
        QVERIFY(spinUntil([] { return readerWalks() > 0; }));
    }

    void registersChangeUnderAReader_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("HTML with status 200") << 200;
        QTest::newRow("HTML with status 500") << 500;
    }
    void registersChangeUnderAReader()
    {
        QFETCH(int, status);
        FakeBackend backend;
        const FakeReply html{.status = status,
                             .body = "<!DOCTYPE html><html><body><h1>Bad Gateway</h1></body></html>",
                             .headers = {{"Content-Type", "text/html; charset=utf-8"}}};
        for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            backend.onPrefix(method, QStringLiteral("/"), html);
        testenv::useBackend(backend);
        testenv::seedAdmin();

        MyApp app;
        app.resize(1366, 860);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        QVERIFY(app.navigator()->pushNamed(QStringLiteral("/admin-classes")));

        const QList<QPair<QString, QString>> moves{{"Class Categories", "/admin-class-category"},
                                                   {"Subjects", "/admin-subjects"},
                                                   {"Sessions", "/admin-sessions"},
                                                   {"Classes", "/admin-classes"},
                                                   {"Dashboard", ""}};
        for (int round = 0; round < (qEnvironmentVariableIsSet("SR_ROUNDS") ? qEnvironmentVariableIntValue("SR_ROUNDS") : 2); ++round) {
            for (const auto& [entry, route] : moves) {
                Sidebar* sidebar = sidebarOf(app);
                QVERIFY(sidebar);
                SidebarButton* button = nullptr;
                // The group of the register entries opens first where it is closed.
                SidebarButton* group = sidebar->item(QStringLiteral("Academic Setup"));
                QVERIFY(spinUntil([&] { return group->isVisible(); }));
                if (!route.isEmpty() && !sidebar->item(entry, QStringLiteral("Academic Setup"))->isVisibleTo(sidebar))
                    group->click();
                QVERIFY2(spinUntil([&] {
                    button = sidebar->item(entry, route.isEmpty() ? QString() : QStringLiteral("Academic Setup"));
                    return button && button->isVisible() && button->width() > 0 && app.isActiveWindow();
                }),
                         qPrintable(entry));
                const int before = readerWalks();
                const QByteArray mode = qgetenv("SR_MODE");
                if (mode == "key") {
                    button->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(button, Qt::Key_Space);
                } else if (mode == "mouse") {
                    QTest::mouseClick(button, Qt::LeftButton);
                } else {
                    button->click();
                }
                const QString expected = route.isEmpty() ? QStringLiteral("/admin-dashboard") : route;
                QVERIFY2(spinUntil([&] { return app.navigator()->currentRouteName() == expected; }, 10000), qPrintable(expected));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                touchEveryRegisteredInterface();
                // The reader reads the page as it fails and after.
                if (qEnvironmentVariableIsSet("SR_FAST")) {
                    spinUntil([] { return false; }, qEnvironmentVariableIntValue("SR_FAST") * (1 + round % 5));
                } else {
                    QVERIFY(spinUntil([&] { return readerWalks() >= before + 2; }));
                }
            }
        }
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
