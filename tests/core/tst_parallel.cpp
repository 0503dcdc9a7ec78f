#include "core/documents/DocumentFile.h"
#include "core/net/Http.h"
#include "core/Parallel.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <atomic>
#include <vector>

namespace tst_parallel {

using namespace brackenloft;

namespace {

// One gate per held task; the test opens them one by one, in any order.
class Gate : public QObject {
    Q_OBJECT
public:
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

struct Gates {
    Gate gate[5];
    QList<int> started;
    QList<int> finished;
    // Opens task id's gate and waits until that task has ended.
    bool release(int id)
    {
        gate[id].release();
        return QTest::qWaitFor([&] { return finished.contains(id); }, 5000);
    }
};

QCoro::Task<int> heldValue(Gates* g, int id, bool fail = false)
{
    g->started << id;
    co_await qCoro(&g->gate[id], &Gate::released);
    g->finished << id;
    if (fail)
        throw std::runtime_error("request " + std::to_string(id) + " failed");
    co_return id * 10;
}

QCoro::Task<QString> heldText(Gates* g, int id, bool fail)
{
    const int value = co_await heldValue(g, id, fail);
    co_return QString::number(value);
}

QCoro::Task<void> heldVoid(Gates* g, int id, bool fail)
{
    co_await heldValue(g, id, fail);
}

} // namespace

class TestParallel : public QObject {
    Q_OBJECT
    FakeBackend backend;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        testenv::useBackend(backend);
    }

    // Every task is running before any ends; the outcomes keep argument order whatever
    // order the tasks end in, and a failure stays with its own task.
    void waitsForAllAndKeepsEachOutcome_data()
    {
        QTest::addColumn<QList<int>>("releaseOrder");
        QTest::addColumn<int>("failing"); // 0: none
        QTest::newRow("in order") << QList<int>{1, 2, 3} << 0;
        QTest::newRow("reverse, middle fails") << QList<int>{3, 2, 1} << 2;
        QTest::newRow("first fails last") << QList<int>{2, 3, 1} << 1;
    }
    void waitsForAllAndKeepsEachOutcome()
    {
        QFETCH(QList<int>, releaseOrder);
        QFETCH(int, failing);
        Gates g;
        bool done = false;
        std::optional<std::tuple<Outcome<int>, Outcome<QString>, Outcome<void>>> result;
        auto run = [&]() -> QCoro::Task<void> {
            auto a = heldValue(&g, 1, failing == 1);
            auto b = heldText(&g, 2, failing == 2);
            auto c = heldVoid(&g, 3, failing == 3);
            result.emplace(co_await whenAll(std::move(a), std::move(b), std::move(c)));
            done = true;
        };
        run();
        QCOMPARE(g.started, (QList<int>{1, 2, 3}));
        for (int id : releaseOrder) {
            QVERIFY(!done);
            QVERIFY(g.release(id));
        }
        QTRY_VERIFY(done);
        QCOMPARE(g.finished, releaseOrder);

        auto& [a, b, c] = *result;
        QCOMPARE(a.ok(), failing != 1);
        QCOMPARE(b.ok(), failing != 2);
        QCOMPARE(c.ok(), failing != 3);
        if (a.ok())
            QCOMPARE(a.value(), 10);
        else
            QCOMPARE(a.errorText(), QStringLiteral("request 1 failed"));
        if (b.ok())
            QCOMPARE(b.value(), QStringLiteral("20"));
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, b.value());
        if (!c.ok())
            QCOMPARE(c.errorText(), QStringLiteral("request 3 failed"));
    }

    void listOfTasks()
    {
        Gates g;
        std::optional<std::vector<Outcome<int>>> result;
        auto run = [&]() -> QCoro::Task<void> {
            std::vector<QCoro::Task<int>> tasks;
            for (int id = 1; id <= 4; ++id)
                tasks.push_back(heldValue(&g, id, id == 3));
            result.emplace(co_await whenAll(std::move(tasks)));
        };
        run();
        QCOMPARE(g.started, (QList<int>{1, 2, 3, 4}));
        for (int id : {4, 3, 2})
            QVERIFY(g.release(id));
        QVERIFY(!result);
        QVERIFY(g.release(1));
        QTRY_VERIFY(result.has_value());
        QCOMPARE(int(result->size()), 4);
        QCOMPARE(result->at(0).value(), 10);
        QCOMPARE(result->at(1).value(), 20);
        QVERIFY(!result->at(2).ok());
        QCOMPARE(result->at(3).value(), 40);
    }

    void emptyListEndsAtOnce()
    {
        auto outcomes = testenv::await(whenAll(std::vector<QCoro::Task<int>>{}));
        QVERIFY(outcomes.empty());
    }

    // Real requests: a 200 reply, a 500 reply (still a response) and a transport failure.
    void httpRequestsSideBySide()
    {
        backend.on("GET", QStringLiteral("/api/one"), FakeReply::json({{"status", "success"}}));
        backend.on("GET", QStringLiteral("/api/two"), FakeReply::text("boom", 500));
        auto task = [&]() -> QCoro::Task<std::tuple<Outcome<HttpResponse>, Outcome<HttpResponse>, Outcome<HttpResponse>>> {
            auto one = Http::send(HttpRequest::get(Http::api(QStringLiteral("/api/one"))));
            auto two = Http::send(HttpRequest::get(Http::api(QStringLiteral("/api/two"))));
            auto three = Http::send(HttpRequest::get(FakeBackend::closedPortUrl() + QStringLiteral("/api/three")));
            co_return co_await whenAll(std::move(one), std::move(two), std::move(three));
        };
        auto [one, two, three] = testenv::await(task());
        QVERIFY(one.ok());
        QCOMPARE(one->status, 200);
        QCOMPARE(json::string(*one->json(), "status"), QStringLiteral("success"));
        QVERIFY(two.ok());
        QCOMPARE(two->status, 500);
        QVERIFY(!three.ok());
        QVERIFY(three.errorText().contains(QStringLiteral("refused"), Qt::CaseInsensitive));
        QVERIFY_THROWS_EXCEPTION(HttpError, three.value());
    }

    // Work handed to a worker thread runs there while the caller's event loop keeps turning:
    // here the work cannot end until a timer of the caller's thread has fired. Its value comes
    // back, and what it throws is thrown where it is awaited.
    void workOnAWorkerThread()
    {
        QThread* const caller = QThread::currentThread();
        QSemaphore ticked;
        QTimer::singleShot(20, [&ticked] { ticked.release(); });
        auto held = [&]() -> QCoro::Task<QString> {
            co_return co_await onWorkerThread([&ticked, caller] {
                if (!ticked.tryAcquire(1, 10000))
                    return QStringLiteral("the caller's loop did not turn");
                return QThread::currentThread() == caller ? QStringLiteral("on the caller's thread")
                                                          : QStringLiteral("done");
            });
        };
        QCOMPARE(testenv::await(held()), QStringLiteral("done"));

        auto failing = []() -> QCoro::Task<void> {
            co_await onWorkerThread([] { throw DocumentError(QStringLiteral("Cannot write /x: disk full")); });
        };
        try {
            testenv::await(failing());
            QFAIL("expected DocumentError");
        } catch (const DocumentError& e) {
            QCOMPARE(e.text(), QStringLiteral("Cannot write /x: disk full"));
        }
    }

    // Qt's raster engine shares a large blended fill out to its global pool and waits until
    // it has run: work handed to worker threads leaves that pool free, so that a paint never
    // waits behind a long decode or file write.
    void aPaintDoesNotWaitForWorkOnWorkerThreads()
    {
        const int threads = qMax(workerPool()->maxThreadCount(), QThreadPool::globalInstance()->maxThreadCount());
        QSemaphore started;
        QSemaphore open;
        std::atomic<int> timedOut {0};
        std::vector<QCoro::Task<void>> held;
        for (int i = 0; i < threads; ++i)
            held.push_back(onWorkerThread([&] {
                started.release();
                if (!open.tryAcquire(1, 20000))
                    ++timedOut;
            }));
        QVERIFY(started.tryAcquire(workerPool()->maxThreadCount(), 10000));
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.fillRect(image.rect(), QColor(0, 0, 0, 128)); // blended, 400 rows
        }
        open.release(threads);
        testenv::await(whenAll(std::move(held)));
        QCOMPARE(int(timedOut), 0);
        QCOMPARE(image.pixelColor(200, 399).lightness(), 127);
    }
};

} // namespace tst_parallel

BRACKENLOFT_TEST_MAIN(tst_parallel, TestParallel)
#include "tst_parallel.moc"
