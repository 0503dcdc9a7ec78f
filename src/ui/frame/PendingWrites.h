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
//
// A write that has gone out is held the same way until its reply is in: the coroutine that
// sends it keeps a Sending alive from before the request to after the reply, so the logout
// and the window's close wait for it too (within the same bound), even after its page has
// closed.
//
//   QCoro::Task<void> sendSave(Json body) { PendingWrites::Sending sending; co_await ...; }
//
// A page may also hold the window's close while it must not be left unasked (an assessment
// under way): its hold answers whether it holds the close now, and when it does it has
// asked the user itself and closes the window again once the user lets it go.
//
//   m_holdId = PendingWrites::holdClose([guard]() { return guard && guard->asksBeforeLeaving(); });
#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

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
    // Keeps a page's registration in step with its unsent writes: while pending, a flush is
    // registered under id (0: none) that sends what sendNow returns and waits for all of it,
    // as long as owner exists; without pending writes the registration is removed.
    using SendNow = std::function<std::vector<QCoro::Task<void>>()>;
    static void keepRegistered(int& id, bool pending, QObject* owner, SendNow sendNow);
    // A write on its way while it lives (not copied, not moved).
    class Sending {
    public:
        Sending();
        ~Sending();
        Sending(const Sending&) = delete;
        Sending& operator=(const Sending&) = delete;
    };

    // Whether any flush is registered or any write is on its way.
    static bool any();
    // Runs every registered flush at once and waits until all have finished and no write is
    // on its way, or until the wait bound has passed. Flushes registered while this runs are
    // not waited for.
    static QCoro::Task<void> flushAll();

    // Registers a hold on the window's close; the id releases it again.
    using CloseHold = std::function<bool()>;
    static int holdClose(CloseHold hold);
    static void releaseClose(int id);
    // Asks every hold; true when one of them holds the close (the window stays).
    static bool closeHeld();
};

// Writes of one record (a key the page names: a student's row of a sheet, a field of a day's
// register) go out one after another: a write made while an earlier one of that key waits
// for its reply is sent after that reply, so the backend stores them in the order they were
// made (on connections of their own they could arrive the other way round, the older last).
// A write whose session has ended by its turn (logged out, another user signed in) is not
// sent. Writes of other keys are not held. The queues outlive the page; from the first write
// to the last reply the logout and the window's close wait for them as for any write on its
// way.
//
//   m_writes = std::make_shared<OrderedWrites>();
//   OrderedWrites::send(m_writes, key, [page, body] { return sendSave(page, body); });
class OrderedWrites {
public:
    // Sends the write now, or queues it behind the key's writes on their way; the task ends
    // when the writes it went out with are answered (at once when it was queued).
    using Write = std::function<QCoro::Task<void>()>;
    static QCoro::Task<void> send(std::shared_ptr<OrderedWrites> writes, QString key, Write write);

private:
    struct Held {
        Write write;
        quint64 session = 0; // Session::generation() when it was made
    };
    QHash<QString, std::deque<Held>> m_queues; // per key with a write on its way
};

} // namespace brackenloft
