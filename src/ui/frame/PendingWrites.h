#pragma once
// Writes a page holds back for a moment (a grade cell saved shortly after the last
// keystroke) must not be lost when the session ends. A page with unsent writes registers a
// flush here; the confirmed logout (before its own request, while the token is still
// stored) and the window's close ask every registered flush to send its writes now and wait
// for the replies, at most Config::pendingWritesWaitMs.
//
//   m_pendingId = PendingWrites::add([guard]() -> QCoro::Task<void> { ... send, await ... });
//   ...
//   PendingWrites::remove(m_pendingId); // nothing left to send, or the page is gone
#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

namespace detail {
// Counts the flushes of one flushAll still running; signals when the last has ended.
class FlushCounter : public QObject {
    Q_OBJECT
public:
    int running = 0;
    void finishOne()
    {
        if (--running == 0)
            Q_EMIT allFinished();
    }
Q_SIGNALS:
    void allFinished();
};
} // namespace detail

class PendingWrites {
public:
    using Flush = std::function<QCoro::Task<void>()>;

    // Registers flush; the id removes it again. A flush must not throw.
    static int add(Flush flush);
    static void remove(int id);
    // Whether any flush is registered.
    static bool any();
    // Runs every registered flush at once and waits until all have finished or the wait
    // bound has passed. Flushes registered while this runs are not waited for.
    static QCoro::Task<void> flushAll();
};

} // namespace brackenloft
