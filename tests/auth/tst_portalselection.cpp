#include "app/MyApp.h"
#include "auth/LoginScreen.h"
#include "auth/PortalSelectionScreen.h"
#include <QPushButton>
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace tst_portalselection {

using namespace brackenloft;

class TestPortalSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void startsOnPortalsEvenWithAStoredSession()
    {
        testenv::seedAdmin();
        MyApp app;
        app.resize(1280, 800);
        app.show();
        QCOMPARE(app.windowTitle(), QStringLiteral("Brackenloft Desktop"));
        auto* screen = qobject_cast<PortalSelectionScreen*>(app.navigator()->currentPage());
        QVERIFY(screen);
        QCOMPARE(app.navigator()->depth(), 1);
        QStringList titles;
        for (PortalCard* c : screen->cards())
            titles << c->accessibleName();
        QCOMPARE(titles, (QStringList{"Admin", "Teacher", "Parent", "Student", "Accountant", "Medical", "Library", "Hostel"}));
        QVERIFY(testenv::hasText(screen, QStringLiteral("Select your portal")));
        QVERIFY(testenv::hasText(screen, QStringLiteral("Brackenloft v1.0")));
        QCOMPARE(MyApp::buildRouteMap().names().mid(0, 4),
                 (QStringList{"/admin-login", "/teacher-login", "/student-login", "/portal-selection"}));
    }

    void cardsOpenSignInOrComingSoon_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("route"); // empty: a dialog instead
        QTest::addColumn<QString>("message");
        QTest::newRow("admin") << 0 << "/admin-login" << "";
        QTest::newRow("teacher") << 1 << "/teacher-login" << "";
        QTest::newRow("student") << 3 << "/student-login" << "";
        QTest::newRow("parent has no sign-in") << 2 << "" << "Parent portal is not available yet on desktop.";
        QTest::newRow("hostel") << 7 << "" << "Hostel portal is not available yet on desktop.";
        QTest::newRow("library") << 6 << "" << "Library portal is not available yet on desktop.";
    }
    void cardsOpenSignInOrComingSoon()
    {
        QFETCH(int, card);
        QFETCH(QString, route);
        QFETCH(QString, message);
        MyApp app;
        app.resize(1280, 800);
        app.show();
        auto* screen = qobject_cast<PortalSelectionScreen*>(app.navigator()->currentPage());
        PortalCard* c = screen->cards().at(card);
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        if (!route.isEmpty()) {
            QCOMPARE(app.navigator()->currentRouteName(), route);
            auto* login = qobject_cast<LoginScreen*>(app.navigator()->currentPage());
            QVERIFY(login);
            testenv::click(login->backButton());
            QCOMPARE(app.navigator()->currentPage(), screen);
            return;
        }
        QCOMPARE(app.navigator()->depth(), 1);
        ModalDialog* d = ModalDialog::topDialog(&app);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Coming Soon"));
        QCOMPARE(d->messageLabel()->text(), message);
        // A click outside closes it, as does "OK".
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!ModalDialog::topDialog(&app));
    }

    void onlyTheCardUnderThePointerIsRaised()
    {
        MyApp app;
        app.resize(1280, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto* screen = qobject_cast<PortalSelectionScreen*>(app.navigator()->currentPage());
        const auto cards = screen->cards();
        for (int i = 0; i < 4; ++i) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(cards[i], &enter);
            if (i > 0) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(cards[i - 1], &leave);
            }
        }
        QTRY_COMPARE(cards[3]->lift(), 1.0);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!cards[i]->isHovered());
            QTRY_COMPARE(cards[i]->lift(), 0.0);
        }
    }

    // Writes a picture of the portal screen when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        // The pointer off the window: a card under it would rise.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        MyApp app;
        app.resize(1366, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QTest::qWait(300);
        QVERIFY(app.grab().save(path));
    }
};

} // namespace tst_portalselection

BRACKENLOFT_TEST_MAIN(tst_portalselection, TestPortalSelection)
#include "tst_portalselection.moc"
