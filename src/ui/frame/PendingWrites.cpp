/*
 * Keeps process-wide registers of flushes, close holds and a count of writes on their way.
 * flushAll copies the registered flushes, starts them through runOne and waits on a counter that
 * signals at zero; the writes on their way join that wait as one more entry. OrderedWrites feeds
 * the same count through a Sending and keeps a queue per key, whose mere presence means a write of
 * that key is out. The registers have no locks, so calls belong on one thread.
 */
#include "ui/frame/PendingWrites.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace brackenloft {

namespace {

QMap<int, PendingWrites::Flush>& registry()
{
    static QMap<int, PendingWrites::Flush> flushes;
    return flushes;
}

// Flushes and holds share this sequence; starting at 1 leaves 0 free to mean "not registered" in
// keepRegistered.
int g_nextId = 1;

QMap<int, PendingWrites::CloseHold>& holds()
{
    static QMap<int, PendingWrites::CloseHold> registered;
    return registered;
}

// The writes on their way; signals when the last reply is in. Lives as long as the process.
detail::FlushCounter& sending()
{
    static auto* counter = new detail::FlushCounter();
    return *counter;
}

// Resumes once no write is on its way.
QCoro::Task<void> sendsDone()
{
    // At zero the signal has already gone out, and awaiting it would last until some later write
    // ended.
    if (sending().running > 0) {
        auto drained = qCoro(&sending(), &detail::FlushCounter::allFinished);
        co_await std::move(drained);
    }
}

// Takes flush by value so the coroutine owns it after the caller's list is gone. A flush that
// fails with a standard exception is logged and still counted as finished.
QCoro::Task<void> runOne(PendingWrites::Flush flush, QPointer<detail::FlushCounter> counter)
{
    try {
        QCoro::Task<void> task = flush();
        co_await std::move(task);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Sending unsent writes"), QString::fromUtf8(e.what()));
    }
    if (counter)
        counter->finishOne();
}

} // namespace

int PendingWrites::add(Flush flush)
{
    const int id = g_nextId++;
    registry().insert(id, std::move(flush));
    return id;
}

void PendingWrites::remove(int id)
{
    registry().remove(id);
}

PendingWrites::Sending::Sending()
{
    ++sending().running;
}

PendingWrites::Sending::~Sending()
{
    sending().finishOne();
}

bool PendingWrites::any()
{
    return !registry().isEmpty() || sending().running > 0;
}

void PendingWrites::keepRegistered(int& id, bool pending, QObject* owner, SendNow sendNow)
{
    // Acts only on a change of state, so repeated calls with the same pending value are harmless.
    if (pending && !id) {
        QPointer<QObject> guard(owner);
        // Nothing captured is touched after sendNow: sending removes this registration.
        id = add([guard, sendNow]() -> QCoro::Task<void> {
            if (!guard)
                co_return;
            std::vector<QCoro::Task<void>> tasks = sendNow();
            for (QCoro::Task<void>& task : tasks)
                co_await std::move(task);
        });
    } else if (!pending && id) {
        remove(id);
        id = 0;
    }
}

QCoro::Task<void> PendingWrites::flushAll()
{
    // A copy, because a flush may remove its own registration while it runs.
    QList<Flush> flushes = registry().values();
    if (flushes.isEmpty() && sending().running == 0)
        co_return;
    // Last: the writes on their way, those the flushes have just sent among them.
    flushes.append(&sendsDone);
    // The counter outlives a wait that timed out: late finishes find it deleted later.
    auto* counter = new detail::FlushCounter();
    // Set in full before the first start, or a flush ending at once would signal too early: two
    // flushes give 3.
    counter->running = int(flushes.size());
    QPointer<detail::FlushCounter> guard(counter);
    for (const Flush& flush : flushes)
        runOne(flush, guard);
    // When everything ended inside the loop, the signal is past and must not be awaited.
    if (guard && guard->running > 0) {
        const auto wait = std::chrono::milliseconds(qMax(0, config().pendingWritesWaitMs));
        auto waiting = qCoro(counter, &detail::FlushCounter::allFinished, wait);
        co_await std::move(waiting);
    }
    if (guard)
        guard->deleteLater();
}

int PendingWrites::holdClose(CloseHold hold)
{
    const int id = g_nextId++;
    holds().insert(id, std::move(hold));
    return id;
}

void PendingWrites::releaseClose(int id)
{
    holds().remove(id);
}

bool PendingWrites::closeHeld()
{
    // Asked from a copy in order of registration; the first hold that answers true ends the
    // asking.
    const QList<CloseHold> asked = holds().values();
    for (const CloseHold& hold : asked)
        if (hold && hold())
            return true;
    return false;
}

QCoro::Task<void> OrderedWrites::send(std::shared_ptr<OrderedWrites> writes, QString key, Write write)
{
    // With A out, B and C are queued here and return at once; A's loop sends them in turn.
    if (writes->m_queues.contains(key)) {
        writes->m_queues[key].push_back({std::move(write), Session::generation()});
        co_return;
    }
    writes->m_queues.insert(key, {});
    // Spans the whole loop, so the count can't touch zero between two writes of the key.
    const PendingWrites::Sending sending;
    for (;;) {
        try {
            QCoro::Task<void> task = write();
            co_await std::move(task);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("Sending a write"), QString::fromUtf8(e.what()));
        }
        // Looked up again after each wait, since inserts for other keys may have moved the
        // entries.
        const auto waiting = writes->m_queues.find(key);
        if (waiting == writes->m_queues.end() || waiting->empty())
            break;
        Held next = std::move(waiting->front());
        waiting->pop_front();
        if (next.session != Session::generation()) {
            log::line(QStringLiteral("Writes not sent: their session ended while they waited"));
            break; // all made before the session ended
        }
        write = std::move(next.write);
    }
    writes->m_queues.remove(key);
}

} // namespace brackenloft
