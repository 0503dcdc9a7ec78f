/*
 * Keeps the signed-in user's state in two places: the token in the platform's secure store,
 * reached through asynchronous keychain jobs, and ids, names and roles in QSettings, reached
 * synchronously. Building request headers starts with Session::token(), which goes through
 * SecureStore::read() and runJob() to a separate thread and resumes on the caller's.
 * Session::replace() and Session::clear() change both stores and raise the generation counter
 * first, so code that waited across a sign-in or logout can compare values and notice. Stored
 * values are not cached here: the getters read their store again on each call.
 */
#include "core/Session.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/net/Http.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSettings>
#include <QThread>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>
#include <qt6keychain/keychain.h>

namespace brackenloft {

namespace {

// Opens a new handle owned by the caller. A configured path selects an INI file, an empty one the
// platform's native storage.
std::unique_ptr<QSettings> openSettings()
{
    const QString path = config().preferencesPath;
    if (!path.isEmpty())
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Brackenloft"), QStringLiteral("Brackenloft Desktop"));
}

// The store's jobs run on a thread of their own. A platform store answers over several
// exchanges (the Secret Service over D-Bus: a search, then the secret), each handled by the
// thread that started the job: on the window's thread a read waited for every paint and
// layout in between, so a page's first request stood still while the page was drawn.
QThread* storeThread()
{
    // Created on first use without a lock, so calls must come from one thread. QPointer becomes
    // null once the thread object is deleted.
    static QPointer<QThread> thread;
    if (!thread) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("SecureStore"));
        thread->start();
        // Runs while the QCoreApplication is being destroyed. quit() ends the event loop and
        // wait() lets the thread finish before the delete, because destroying a QThread that is
        // still running aborts the program.
        qAddPostRoutine([] {
            if (thread) {
                thread->quit();
                thread->wait();
                delete thread.data();
            }
        });
    }
    return thread;
}

// Deleted on the store's thread, which owns it once started.
struct DeleteLater {
    // Posts the deletion to the object's own thread. A plain delete from the caller could run
    // while that thread is still handling the job's events.
    void operator()(QObject* object) const { object->deleteLater(); }
};
template <typename Job>
using JobPtr = std::unique_ptr<Job, DeleteLater>;

template <typename Job>
JobPtr<Job> makeJob(const QString& key)
{
    JobPtr<Job> job(new Job(config().secureStoreService));
    // Keychain jobs delete themselves after finishing unless told otherwise. With that off, the
    // JobPtr is the sole owner, and error() and textData() can still be read after runJob().
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Starts job on the store's thread and resumes on the caller's once it has finished. Its
// results are read after that, when the store's thread no longer touches them.
QCoro::Task<void> runJob(QKeychain::Job* job)
{
    // Shared because QPromise can only be moved, while the lambda below holds it until the job is
    // done. The future is taken before the job starts, so an early finish is not lost.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    // Some platform back-ends finish the job inside start(): the promise is kept either way.
    QObject::connect(job, &QKeychain::Job::finished, job, [promise] { promise->finish(); }, Qt::DirectConnection);
    // An object can only be moved away by the thread it belongs to, so this precedes the start.
    // The queued call then runs start() in the store thread's event loop; a direct call would run
    // it on the caller's. The caller keeps job alive until this task completes.
    job->moveToThread(storeThread());
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await finished;
}

} // namespace

QCoro::Task<std::optional<QString>> SecureStore::read(QString key)
{
    // The platform service can be briefly unavailable (starting up, busy): a failed read is
    // tried once more. A read that still fails is an error, never "no entry": a request
    // must not go out without the token the user signed in with.
    QString failure;
    // On a failure at attempt 0 the loop logs, sleeps 50 ms and makes a new job; on a failure at
    // attempt 1 it logs and falls through to the throw, which carries the second message. A
    // missing entry is a definite answer and returns without a retry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(key);
        co_await runJob(job.get());
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        failure = QStringLiteral("Secure store read of \"%1\" failed: %2").arg(key, job->errorString());
        log::line(failure);
        if (attempt == 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    }
    throw SecureStoreError(failure.toStdString());
}

// Makes a single attempt, unlike read(): a failure is raised at once. The parameters are taken by
// value so that they live in the coroutine frame across the wait.
QCoro::Task<void> SecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(QStringLiteral("Secure store write of \"%1\" failed: %2").arg(key, job->errorString()).toStdString());
}

QCoro::Task<void> SecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await runJob(job.get());
    // An entry that was not there leaves the store in the wanted state, so it counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError(QStringLiteral("Secure store delete of \"%1\" failed: %2").arg(key, job->errorString()).toStdString());
}

std::optional<qint64> Preferences::integer(const QString& key)
{
    const QVariant v = openSettings()->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // INI values come back as text, so the number is parsed here: "42" gives 42, while "abc" gives
    // nullopt, the same result as an absent key.
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> Preferences::text(const QString& key)
{
    const QVariant v = openSettings()->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void Preferences::setInteger(const QString& key, qint64 value)
{
    auto s = openSettings();
    s->setValue(key, value);
    // Writes the change out before returning instead of leaving it to the event loop or the
    // destructor. The other modifying methods do the same.
    s->sync();
}

void Preferences::setText(const QString& key, const QString& value)
{
    auto s = openSettings();
    s->setValue(key, value);
    s->sync();
}

void Preferences::remove(const QString& key)
{
    auto s = openSettings();
    s->remove(key);
    s->sync();
}

// Removes whatever the application's settings hold, including keys that Session::replace() would
// leave in place.
void Preferences::clear()
{
    auto s = openSettings();
    s->clear();
    s->sync();
}

QStringList Preferences::keys()
{
    return openSettings()->allKeys();
}

QCoro::Task<std::optional<QString>> Session::token()
{
    co_return co_await SecureStore::read(QString::fromLatin1(keys::authToken));
}

namespace {
// Appends in the order the headers are to be listed, so Content-Type has two possible places
// around Authorization. authFirst has no effect when contentType is false. A SecureStoreError from
// token() passes through to the caller before any header is built.
QCoro::Task<HttpHeaders> buildHeaders(bool contentType, bool authFirst)
{
    const std::optional<QString> token = co_await Session::token();
    HttpHeaders h;
    const QPair<QByteArray, QByteArray> ct{"Content-Type", "application/json"};
    if (contentType && !authFirst)
        h.append(ct);
    if (token)
        h.append({"Authorization", "Bearer " + token->toUtf8()});
    if (contentType && authFirst)
        h.append(ct);
    co_return h;
}
} // namespace

QCoro::Task<HttpHeaders> Session::headers()
{
    return buildHeaders(true, false);
}

QCoro::Task<HttpHeaders> Session::headersAuthFirst()
{
    return buildHeaders(true, true);
}

QCoro::Task<HttpHeaders> Session::headersAuthOnly()
{
    return buildHeaders(false, true);
}

// These four give 0 both for an absent or unparsable id and for a stored 0. Use the text variants
// below where the two must be told apart.
qint64 Session::schoolId() { return Preferences::integer(QString::fromLatin1(keys::schoolId)).value_or(0); }
qint64 Session::adminId() { return Preferences::integer(QString::fromLatin1(keys::adminId)).value_or(0); }
qint64 Session::staffId() { return Preferences::integer(QString::fromLatin1(keys::staffId)).value_or(0); }
qint64 Session::studentId() { return Preferences::integer(QString::fromLatin1(keys::studentId)).value_or(0); }

std::optional<QString> Session::schoolIdText()
{
    // Going through the integer normalises the text: a stored "007" comes back as "7", and text
    // that is not a number gives nullopt.
    const auto v = Preferences::integer(QString::fromLatin1(keys::schoolId));
    return v ? std::optional<QString>(QString::number(*v)) : std::nullopt;
}

std::optional<QString> Session::staffIdText()
{
    const auto v = Preferences::integer(QString::fromLatin1(keys::staffId));
    return v ? std::optional<QString>(QString::number(*v)) : std::nullopt;
}

std::optional<QString> Session::adminIdText()
{
    const auto v = Preferences::integer(QString::fromLatin1(keys::adminId));
    return v ? std::optional<QString>(QString::number(*v)) : std::nullopt;
}

QString Session::text(const QString& key, const QString& fallback)
{
    // The fallback replaces an absent key only; a stored empty text is returned as it is.
    return Preferences::text(key).value_or(fallback);
}

bool Session::isFormTeacher(const QString& staffRole)
{
    return staffRole.trimmed().compare(QStringLiteral("Form Teacher"), Qt::CaseInsensitive) == 0;
}

bool Session::isFormTeacher()
{
    // With no stored role the text is empty, which does not match, so the answer is false.
    return isFormTeacher(text(QString::fromLatin1(keys::staffRole)));
}

namespace {
// Held in memory and starting at 0 in each process, so values can be compared only within one run.
quint64 g_sessionGeneration = 0;
} // namespace

quint64 Session::generation()
{
    return g_sessionGeneration;
}

QCoro::Task<void> Session::replace(SessionRecord r)
{
    // Raised before the first co_await, so code that runs while the secure store is busy already
    // sees the new value.
    ++g_sessionGeneration;
    Http::forgetCookies();
    const QString tokenKey = QString::fromLatin1(keys::authToken);
    if (r.token)
        co_await SecureStore::write(tokenKey, *r.token);
    else
        co_await SecureStore::remove(tokenKey);

    // The keys of all three roles go, not just those of the new one. After an administrator with
    // id 7, a staff sign-in with id 12 leaves adminId() at 0 and staffId() at 12. From here on
    // nothing suspends, so other coroutines on this thread never see a half-written record.
    for (const char* key : {keys::schoolId, keys::adminId, keys::staffId, keys::studentId, keys::term, keys::session,
                            keys::schoolLogo, keys::adminName, keys::staffName, keys::studentName, keys::adminRole,
                            keys::staffRole, keys::studentRole, keys::adminPosition})
        Preferences::remove(QString::fromLatin1(key));

    if (r.schoolLogo)
        Preferences::setText(QString::fromLatin1(keys::schoolLogo), *r.schoolLogo);
    // The name is written even when empty; the optional fields are written only when set, and
    // otherwise stay absent after the removal above.
    Preferences::setText(r.nameKey, r.displayName);
    if (r.role)
        Preferences::setText(r.roleKey, *r.role);
    if (r.position)
        Preferences::setText(QString::fromLatin1(keys::adminPosition), *r.position);
    if (r.userId)
        Preferences::setInteger(r.idKey, *r.userId);
    if (r.schoolId)
        Preferences::setInteger(QString::fromLatin1(keys::schoolId), *r.schoolId);
    if (r.term)
        Preferences::setText(QString::fromLatin1(keys::term), *r.term);
    if (r.session)
        Preferences::setText(QString::fromLatin1(keys::session), *r.session);
}

QCoro::Task<void> Session::clear()
{
    ++g_sessionGeneration;
    Http::forgetCookies();
    // Done before the wait, so the preferences are already empty when other code runs during the
    // deletion or when the deletion raises SecureStoreError.
    Preferences::clear();
    co_await SecureStore::remove(QString::fromLatin1(keys::authToken));
}

} // namespace brackenloft
