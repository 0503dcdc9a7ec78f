#include "app/MyApp.h"
#include "core/Config.h"
#include "core/Session.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"
#include "ui/Navigator.h"
#include "ui/frame/Logout.h"
#include "support/TestMain.h"
#include "ui/frame/PendingWrites.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace tst_pendingwrites {

using namespace brackenloft;
using namespace std::chrono_literals;

class TestPendingWrites : public QObject {
    Q_OBJECT

    FakeBackend backend;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        testenv::useBackend(backend);
    }

    // The window's close waits for the writes pages still hold, then closes; a flush that
    // never ends holds it only up to the wait bound.
    void windowCloseWaitsForWrites_data()
    {
        QTest::addColumn<int>("flushMs");
        QTest::addColumn<bool>("finishes");
        QTest::newRow("sent") << 200 << true;
        QTest::newRow("no answer") << 60000 << false;
    }
    void windowCloseWaitsForWrites()
    {
        QFETCH(int, flushMs);
        QFETCH(bool, finishes);
        config().pendingWritesWaitMs = 400;
        auto finished = std::make_shared<bool>(false);
        const int id = PendingWrites::add([finished, flushMs]() -> QCoro::Task<void> {
            QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(flushMs));
            co_await std::move(waiting);
            *finished = true;
        });
        // Forgotten however the test ends: a write left registered would hold every later close.
        const auto forget = qScopeGuard([id] { PendingWrites::remove(id); });
        MyApp app;
        auto* field = new QLineEdit(&app);
        auto* button = new QPushButton(QStringLiteral("Save"), &app);
        button->move(0, 40);
        field->show();
        button->show();
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        field->setFocus();
        QSignalSpy presses(button, &QPushButton::clicked);
        app.close();
        QVERIFY(app.isVisible()); // held while the writes go out
        // Meanwhile nothing new can be typed or pressed that the close would leave behind.
        QTest::keyClicks(field, "7");
        QTest::mouseClick(app.windowHandle(), Qt::LeftButton, {}, button->mapTo(&app, button->rect().center()));
        QCOMPARE(field->text(), QString());
        QCOMPARE(presses.count(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !app.isVisible(); }, 30000));
        QCOMPARE(*finished, finishes);
        PendingWrites::remove(id);
        QVERIFY(!PendingWrites::any());
    }

    // Closed while a logout tells the backend, the window waits until the logout has
    // cleared the stored session (closed at once, the token stayed stored).
    void windowCloseWaitsForTheLogout()
    {
        testenv::seedAdmin();
        backend.on("POST", "/api/logout", FakeReply::silence());
        config().logoutTimeoutMs = 400;
        MyApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        logout(app.navigator()->currentPage());
        QVERIFY(logoutRunning());
        app.close();
        QVERIFY(app.isVisible());
        QVERIFY(backend.waitForRequest("POST", "/api/logout"));
        QVERIFY(QTest::qWaitFor([&] { return !app.isVisible(); }, 30000));
        QVERIFY(!logoutRunning());
        QCOMPARE(testenv::storedToken(), std::nullopt);
        QCOMPARE(Preferences::keys(), QStringList());
    }

    // Without held writes the window closes at once.
    void closesAtOnceWithoutWrites()
    {
        MyApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        app.close();
        QVERIFY(!app.isVisible());
    }
};

} // namespace tst_pendingwrites

BRACKENLOFT_TEST_MAIN(tst_pendingwrites, TestPendingWrites)
#include "tst_pendingwrites.moc"
