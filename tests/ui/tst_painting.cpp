// The kit's banded fills: the same pixels as one fill, and the large veils and cards of the
// shared pieces painted without Qt's global thread pool.

#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/Painting.h"
#include "ui/frame/Overlays.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <functional>

Q_DECLARE_METATYPE(std::function<QWidget*(QWidget*)>)

namespace tst_painting {

using namespace brackenloft;

namespace {

// Keeps every thread of Qt's global pool busy until release(), each for at most 20 seconds.
// Qt's raster engine shares a large blended fill out to that pool and waits until it has
// run: a paint that needs the pool meanwhile waits until the threads give up, which counts.
struct GlobalPoolHeld {
    QThreadPool* pool = QThreadPool::globalInstance();
    int threads = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore open;
    std::atomic<int> timedOut {0};

    bool hold()
    {
        for (int i = 0; i < threads; ++i)
            pool->start([this] {
                started.release();
                if (!open.tryAcquire(1, 20000))
                    ++timedOut;
            });
        return started.tryAcquire(threads, 10000);
    }
    void release()
    {
        open.release(threads);
        pool->waitForDone();
    }
};

QImage blank(const QSize& size, qreal ratio = 1)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(240, 244, 248));
    return image;
}

// The widget's own paint, without its children, at its size.
QImage ownPaint(QWidget* w)
{
    QImage image = blank(w->size());
    w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

class TestPainting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void bandsPaintWhatOneFillPaints_data()
    {
        QTest::addColumn<QBrush>("brush");
        QTest::addColumn<QRect>("rect");
        QLinearGradient fade(0, 30, 0, 470);
        fade.setColorAt(0, QColor(0, 0, 0, 90));
        fade.setColorAt(1, QColor(40, 80, 200, 0));
        QTest::newRow("translucent, 441 rows") << QBrush(QColor(0, 0, 0, 64)) << QRect(7, 30, 300, 441);
        QTest::newRow("gradient down the rows") << QBrush(fade) << QRect(0, 30, 320, 441);
        QTest::newRow("opaque, one band") << QBrush(Qt::white) << QRect(3, 5, 100, 64);
        QTest::newRow("one row") << QBrush(QColor(200, 0, 0, 128)) << QRect(3, 499, 100, 1);
        QTest::newRow("empty") << QBrush(QColor(200, 0, 0, 128)) << QRect();
        QTest::newRow("no width, tall") << QBrush(QColor(200, 0, 0, 128)) << QRect(10, 10, 0, 300);
    }

    void bandsPaintWhatOneFillPaints()
    {
        QFETCH(QBrush, brush);
        QFETCH(QRect, rect);
        QImage once = blank(QSize(320, 500));
        QImage banded = once;
        {
            QPainter p(&once);
            p.fillRect(rect, brush);
        }
        {
            QPainter p(&banded);
            painting::fillRect(p, rect, brush);
        }
        QCOMPARE(banded, once);
    }

    void bandedImageLandsWhereTheWholeImageDoes_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << qreal(1);
        QTest::newRow("2x") << qreal(2);
    }

    void bandedImageLandsWhereTheWholeImageDoes()
    {
        QFETCH(qreal, ratio);
        // A soft shadow's kind of image: translucent, 300 of its own rows.
        QImage shadow(QSize(180, 300), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < shadow.height(); ++y)
            for (int x = 0; x < shadow.width(); ++x)
                shadow.setPixelColor(x, y, QColor(0, 0, 0, (x * 7 + y * 3) % 160));
        shadow.setDevicePixelRatio(ratio);
        QImage once = blank(QSize(320, 400), ratio);
        QImage banded = blank(QSize(320, 400), ratio);
        {
            QPainter p(&once);
            p.drawImage(QPoint(13, 21), shadow);
        }
        {
            QPainter p(&banded);
            painting::drawImage(p, QPoint(13, 21), shadow);
        }
        QCOMPARE(banded, once);
    }

    // The pieces that cover most of a window (a page's card, the loading and error veils, the
    // processing veil) paint while every thread of Qt's global pool is busy elsewhere, and
    // paint the same as with the pool free.
    void largePiecesPaintWhileQtsPoolIsBusy_data()
    {
        QTest::addColumn<std::function<QWidget*(QWidget*)>>("make");
        using Make = std::function<QWidget*(QWidget*)>;
        QTest::newRow("register card") << Make([](QWidget* page) {
            auto* card = new RegistryCard(page);
            card->setGeometry(20, 20, 860, 640);
            return card;
        });
        QTest::newRow("loading overlay") << Make([](QWidget* page) { return new LoadingOverlay(page); });
        QTest::newRow("error overlay") << Make([](QWidget* page) {
            auto* error = new ErrorOverlay(page);
            error->setMessage(QStringLiteral("SocketException: Failed host lookup"));
            return error;
        });
        QTest::newRow("processing veil") << Make([](QWidget* page) {
            auto* veil = new ProcessingVeil(page);
            veil->show();
            return veil;
        });
    }

    void largePiecesPaintWhileQtsPoolIsBusy()
    {
        QFETCH(std::function<QWidget*(QWidget*)>, make);
        QWidget page;
        page.resize(900, 700);
        QWidget* piece = make(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(piece->height() >= 640);
        const QImage free = ownPaint(piece); // caches (a card's shadow) are made here

        GlobalPoolHeld held;
        QVERIFY(held.hold());
        const QImage busy = ownPaint(piece);
        held.release();
        QCOMPARE(int(held.timedOut), 0);
        QCOMPARE(busy, free);
        QVERIFY(free != blank(piece->size()));
    }
};

} // namespace tst_painting

BRACKENLOFT_TEST_MAIN(tst_painting, TestPainting)
#include "tst_painting.moc"
