/*
 * Tests the portal screen inside the complete application window, without any backend. The tests
 * cover what the application starts with, where a click on a card leads, and how cards look at
 * rest and raised. Hovering is produced by sending enter and leave events straight to the cards,
 * the animated lift is waited for, and colours are read from a grabbed picture of the window. Each
 * test builds its own MyApp, so navigation begins on the portal screen every time.
 */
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

// The application shown on its portal screen at the usual size.
struct ShownPortals {
    MyApp app;
    // Null until show() has run and found the portal screen on top.
    PortalSelectionScreen* screen = nullptr;
    // Returns a bool for the caller to check, because QVERIFY returns without a value and so
    // cannot stand in a function that has a result. False means that the window was not exposed in
    // time or that another page is on top.
    bool show()
    {
        app.resize(1280, 800);
        app.show();
        screen = qobject_cast<PortalSelectionScreen*>(app.navigator()->currentPage());
        return QTest::qWaitForWindowExposed(&app) && screen;
    }
};

class TestPortalSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void startsOnPortalsEvenWithAStoredSession()
    {
        // Seeded before MyApp is built, so that the application could find the session while
        // starting; it must still open on the portals.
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
        // The order matters beyond this test: cardsOpenSignInOrComingSoon() picks its cards by
        // their index in this list.
        QCOMPARE(titles, (QStringList{"Admin", "Teacher", "Parent", "Student", "Accountant", "Medical", "Library", "Hostel"}));
        QVERIFY(testenv::hasText(screen, QStringLiteral("Select your portal")));
        QVERIFY(testenv::hasText(screen, QStringLiteral("Brackenloft v1.0")));
        // Compares the first four names alone, so routes registered after them do not disturb the
        // test.
        QCOMPARE(MyApp::buildRouteMap().names().mid(0, 4),
                 (QStringList{"/admin-login", "/teacher-login", "/student-login", "/portal-selection"}));
    }

    void cardsOpenSignInOrComingSoon_data()
    {
        // The card's index on the screen. Student is 3, not 2, because Parent stands between
        // Teacher and Student.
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
        // The position is in the card's own coordinates, hence the centre of its rect() and not of
        // its geometry().
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        if (!route.isEmpty()) {
            QCOMPARE(app.navigator()->currentRouteName(), route);
            auto* login = qobject_cast<LoginScreen*>(app.navigator()->currentPage());
            QVERIFY(login);
            testenv::click(login->backButton());
            // The same object, not just a page of the same type: going back uncovers the portal
            // screen that was there before.
            QCOMPARE(app.navigator()->currentPage(), screen);
            return;
        }
        // The dialog lies over the page and is no route of its own, so the depth stays 1.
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
        ShownPortals shown;
        QVERIFY(shown.show());
        const auto cards = shown.screen->cards();
        for (int i = 0; i < 4; ++i) {
            // Events are sent instead of moving the real pointer, which keeps the test independent
            // of where the pointer stands. The next card is entered before the last one is left,
            // so two are hovered for a moment; after the loop cards 0 to 2 have been left and card
            // 3 has not.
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
            // Hovering ends with the leave event, but the lift sinks over time, so it is waited
            // for while isHovered() is checked directly.
            QTRY_COMPARE(cards[i]->lift(), 0.0);
        }
    }

    // The cards share their drawn shapes and each gives them its own colour: every card shows
    // its colour across the body, the white circle, a shadow of its colour below it, and the
    // page's background beyond; a raised card's body is veiled towards white.
    void cardsShowTheirOwnColourCircleAndShadow()
    {
        ShownPortals shown;
        QVERIFY(shown.show());
        MyApp& app = shown.app;
        const auto cards = shown.screen->cards();
        // Raise the last card; the others stay at rest.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(cards.last(), &enter);
        // The picture must not be taken halfway up: the offsets and the veiled colour below hold
        // for a fully raised card.
        QTRY_COMPARE(cards.last()->lift(), 1.0);
        const QImage shot = app.grab().toImage();
        // One pixel up and left of the first card, in the window's coordinates, where no card
        // paints.
        const QColor background = shot.pixelColor(cards[0]->mapTo(&app, QPoint(0, 0)) - QPoint(1, 1));
        for (PortalCard* card : cards) {
            const QByteArray name = card->entry().title.toUtf8();
            const QColor colour = card->entry().color;
            const bool raised = card == cards.last();
            // A fully raised card draws its body 6 pixels higher, which moves the bottom edge used
            // below.
            const int up = raised ? 6 : 0;
            const QPoint origin = card->mapTo(&app, QPoint(0, 0));
            // Reads the picture at a position given in the card's coordinates. It takes one pixel
            // of the picture for one unit of the window, so it needs a device pixel ratio of 1.
            const auto at = [&](int x, int y) { return shot.pixelColor(origin + QPoint(x, y)); };
            const int left = 7, bottom = card->height() - 14 - up, middle = card->width() / 2;
            // Nine tenths of the colour and one tenth of white, 255 * 0.1 = 25.5: a channel of 100
            // becomes 115.
            const QColor expectedBody = raised ? QColor(int(colour.red() * 0.9 + 25.5), int(colour.green() * 0.9 + 25.5),
                                                        int(colour.blue() * 0.9 + 25.5))
                                               : colour;
            // Near the left edge at half height, clear of the circle in the middle; the tolerance
            // of 2 below allows for rounding in the blending.
            const QColor body = at(left + 12, card->height() / 2);
            for (int channel = 0; channel < 3; ++channel) {
                const int got[] = {body.red(), body.green(), body.blue()};
                const int want[] = {expectedBody.red(), expectedBody.green(), expectedBody.blue()};
                QVERIFY2(std::abs(got[channel] - want[channel]) <= 2, name + " body " + body.name().toLatin1());
            }
            // The circle: a run of white down the middle column.
            int whiteRun = 0, longest = 0;
            for (int y = 8; y < bottom; ++y) {
                // Any other colour ends the run, so scattered white pixels, such as those of a
                // title, do not add up to a circle.
                whiteRun = at(middle, y) == QColor(Qt::white) ? whiteRun + 1 : 0;
                longest = std::max(longest, whiteRun);
            }
            QVERIFY2(longest >= 8, name);
            // Below the body: a faint shadow of the card's colour over the background.
            const QColor shadow = at(middle, bottom + 5);
            // The dot product of two steps away from the background, one to the shadow and one to
            // the card's colour. With a background of 240 throughout, a colour (0, 0, 200) and a
            // shadow (230, 230, 238) it is 2400 + 2400 + 80: positive, so the shadow leans towards
            // the colour.
            const int towardsColour = (shadow.red() - background.red()) * (colour.red() - background.red())
                + (shadow.green() - background.green()) * (colour.green() - background.green())
                + (shadow.blue() - background.blue()) * (colour.blue() - background.blue());
            QVERIFY2(shadow != background && towardsColour > 0, name + " shadow " + shadow.name().toLatin1());
            const auto distance = [](const QColor& a, const QColor& b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            };
            // The shadow has to stay nearer to the background than to the full colour, which is
            // what makes it faint.
            QVERIFY2(distance(shadow, background) < distance(shadow, colour), name + " shadow " + shadow.name().toLatin1());
            // The card's own corner lies outside both body and shadow and must let the page show
            // through.
            QCOMPARE(at(1, 1), background);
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
        // A window not yet exposed may not have its final layout; the extra wait lets pending
        // repaints finish before the grab.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QTest::qWait(300);
        QVERIFY(app.grab().save(path));
    }
};

} // namespace tst_portalselection

BRACKENLOFT_TEST_MAIN(tst_portalselection, TestPortalSelection)
#include "tst_portalselection.moc"
