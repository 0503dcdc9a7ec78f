#pragma once
// Several backend requests side by side, awaited together, each result kept on its own so
// that one failed request does not sink the others:
//
//   auto details = Http::send(HttpRequest::get(Http::api("/api/a"), q, h)); // starts now
//   auto payroll = Http::send(HttpRequest::get(Http::api("/api/b"), q, h)); // starts now
//   auto [a, b] = co_await whenAll(std::move(details), std::move(payroll));
//   if (a.ok()) use(a.value());            // a.value() rethrows a's failure
//   else log::line(a.errorText());
//
// QCoro tasks start running when they are created, so the requests are in flight together
// from the moment each task exists; whenAll only waits for every one of them to end (in
// success or failure) and never throws itself. Create the tasks in the order they should
// go out, each in its own statement: the order in which function arguments are evaluated
// is unspecified, so tasks created inside the whenAll(...) call may start in any order.
//
// For a list of same-typed requests: whenAll(std::vector<QCoro::Task<T>>) gives a vector
// of Outcome<T> in the same order.
//
// Work too long for one turn of the event loop (decoding megabytes of JSON, writing a large
// file to the disk) runs on a thread of the pool while the window keeps answering:
//
//   auto decoding = onWorkerThread([body] { return json::parse(body); }); // body by value
//   const std::optional<Json> decoded = co_await std::move(decoding);
//
// The work gets everything it reads by value and touches nothing the caller's thread uses
// meanwhile; what it throws is thrown again where it is awaited, on the caller's thread. It
// runs on workerPool(), never on Qt's global pool: Qt's raster engine shares large fills out
// to the global pool's threads and waits for them, so a paint would wait behind a long decode.
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace brackenloft {

namespace detail {
inline QString exceptionText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
} // namespace detail

// The end of one task: its value, or the exception it ended with.
template <typename T>
class Outcome {
public:
    static Outcome success(T value)
    {
        Outcome o;
        o.m_value.emplace(std::move(value));
        return o;
    }
    static Outcome failure(std::exception_ptr error)
    {
        Outcome o;
        o.m_error = std::move(error);
        return o;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; rethrows the task's exception when it failed.
    const T& value() const&
    {
        rethrowIfFailed();
        return *m_value;
    }
    T& value() &
    {
        rethrowIfFailed();
        return *m_value;
    }
    T&& value() &&
    {
        rethrowIfFailed();
        return std::move(*m_value);
    }
    const T* operator->() const { return &value(); }

    std::exception_ptr error() const { return m_error; }
    // what() of the failure ("Unknown error" for exceptions not derived from
    // std::exception); empty on success.
    QString errorText() const { return detail::exceptionText(m_error); }
    void rethrowIfFailed() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        if (!m_value)
            throw std::logic_error("Outcome holds neither a value nor an error");
    }

private:
    Outcome() = default;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template <>
class Outcome<void> {
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(std::exception_ptr error)
    {
        Outcome o;
        o.m_error = std::move(error);
        return o;
    }
    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    void value() const { rethrowIfFailed(); }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const { return detail::exceptionText(m_error); }
    void rethrowIfFailed() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::exception_ptr m_error;
};

// Awaits one task and keeps how it ended; never throws.
template <typename T>
QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            co_return Outcome<void>::success();
        } else {
            co_return Outcome<T>::success(co_await task);
        }
    } catch (...) {
        co_return Outcome<T>::failure(std::current_exception());
    }
}

// Waits until every task has ended; the outcomes come back in argument order.
template <typename... T>
QCoro::Task<std::tuple<Outcome<T>...>> whenAll(QCoro::Task<T>... tasks)
{
    // Braced initialisation evaluates left to right; every task is already running, so
    // awaiting them one after another costs no extra time.
    co_return std::tuple<Outcome<T>...>{co_await settle(std::move(tasks))...};
}

template <typename T>
QCoro::Task<std::vector<Outcome<T>>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    std::vector<Outcome<T>> outcomes;
    outcomes.reserve(tasks.size());
    for (auto& task : tasks)
        outcomes.push_back(co_await settle(std::move(task)));
    co_return outcomes;
}

// The pool that onWorkerThread runs its work on: this program's own, apart from Qt's global
// pool.
QThreadPool* workerPool();

namespace detail {
// Runs run on a thread of workerPool() and resumes the awaiting coroutine on its own thread
// (a queued call to an object made there) once run has returned. run must not throw.
class RunOnPool {
public:
    explicit RunOnPool(std::function<void()> run) : m_run(std::move(run)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        auto* home = new QObject(); // of the awaiting coroutine's thread
        workerPool()->start([run = std::move(m_run), home, awaiting] {
            run();
            QMetaObject::invokeMethod(
                home,
                [home, awaiting] {
                    home->deleteLater();
                    awaiting.resume();
                },
                Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept {}

private:
    std::function<void()> m_run;
};
} // namespace detail

// Runs work on a thread of the global pool; its result (or its exception) once it has ended.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> onWorkerThread(Work work)
{
    using T = std::invoke_result_t<Work>;
    struct Slot {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
        std::exception_ptr error;
    };
    auto slot = std::make_shared<Slot>();
    // The result is in place before the queued call that resumes this coroutine is posted.
    // (Built into a local before it is awaited, as every awaited temporary here.)
    detail::RunOnPool running([slot, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                slot->value.emplace(work());
        } catch (...) {
            slot->error = std::current_exception();
        }
    });
    co_await running;
    if (slot->error)
        std::rethrow_exception(slot->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*slot->value);
}

} // namespace brackenloft
