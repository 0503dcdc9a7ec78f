/*
 * Asks the backend about a newer desktop build in one coroutine: send the build number, classify
 * the reply, then schedule the dialog. The page may vanish at either suspension, so it is held
 * through a weak pointer. Failures end in the log.
 */
#include "ui/update/SystemUpdateService.h"

#include "core/Config.h"
#include "core/net/Http.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/records/SystemUpdateRelease.h"
#include "ui/Navigator.h"
#include "ui/update/UpdateDialog.h"

#include <QPointer>
#include <QTimer>
#include <exception>

namespace brackenloft {

namespace {
void logFailure(const QString& what)
{
    log::line(QStringLiteral("Update lookup handshake verification error: ") + what);
}
} // namespace

QCoro::Task<void> SystemUpdateService::checkForUpdate(QWidget* page)
{
    // Taken before the first co_await, while the page is still known to exist; a raw pointer could
    // dangle after resuming.
    const QPointer<QWidget> guard(page);
    try {
        Query query;
        query.add(QStringLiteral("platform"), QStringLiteral("desktop"));
        query.add(QStringLiteral("current_version_code"), qint64(config().buildNumberValue()));
        HttpHeaders headers = co_await Session::headers();
        HttpRequest request = HttpRequest::get(Http::api(QStringLiteral("/api/system-update")), std::move(query),
                                               std::move(headers));
        request.totalTimeoutMs = config().updateCheckTimeoutMs;
        const HttpResponse response = co_await Http::send(std::move(request));

        const SystemUpdateCheckReply reply = SystemUpdateCheckReply::read(response.body);
        if (reply.kind == SystemUpdateCheckReply::Kind::Unreadable) {
            logFailure(reply.problem);
            co_return;
        }
        // The page is tested only now, after the awaits. It is also the timer's context object, so
        // destroying it before the timer fires cancels the call.
        if (reply.kind != SystemUpdateCheckReply::Kind::NewRelease || !Navigator::isMounted(guard))
            co_return;
        // After the current frame; the dialog checks again that the page is still shown.
        QTimer::singleShot(0, guard.data(), [guard, release = reply.release, forced = reply.forced] {
            showUpdateDialog(guard.data(), release, forced);
        });
    } catch (const std::exception& e) {
        logFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        // Catches what does not derive from std::exception, so that nothing is left in a task
        // nobody awaits.
        logFailure(QStringLiteral("unknown failure"));
    }
}

} // namespace brackenloft
