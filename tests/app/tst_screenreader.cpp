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
        QVERIFY(app.navigator()->pushNamed(QStringLiteral("/admin-classes")));

        const QList<QPair<QString, QString>> moves{{"Class Categories", "/admin-class-category"},
                                                   {"Subjects", "/admin-subjects"},
                                                   {"Sessions", "/admin-sessions"},
                                                   {"Classes", "/admin-classes"}};
        for (int round = 0; round < (qEnvironmentVariableIsSet("SR_ROUNDS") ? qEnvironmentVariableIntValue("SR_ROUNDS") : 4); ++round) {
            for (const auto& [entry, route] : moves) {
                Sidebar* sidebar = sidebarOf(app);
                QVERIFY(sidebar);
                SidebarButton* button = nullptr;
                QVERIFY2(spinUntil([&] {
                    button = sidebar->item(entry, QStringLiteral("Academic Setup"));
                    return button && button->isVisible();
                }),
                         qPrintable(entry));
                const int before = readerWalks();
                button->click();
                QCOMPARE(app.navigator()->currentRouteName(), route);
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
