/*
 * Posts a form through Http::send and, when that throws HttpError, waits and builds the request
 * anew; other exceptions leave at once.
 */
#include "core/net/ApiService.h"
#include "core/Config.h"
#include "core/Log.h"

#include <qcoro/qcorotimer.h>

namespace brackenloft {

NetworkService& NetworkService::instance()
{
    static NetworkService service;
    return service;
}

QCoro::Task<HttpResponse> ApiService::post(QString url, QList<QPair<QString, QString>> fields)
{
    constexpr int kAttempts = 3;
    for (int n = 0;; ++n) {
        NetworkService::instance();
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = formUrlEncode(fields);
        request.totalTimeoutMs = config().postAttemptTimeoutMs;
        // A catch handler cannot contain co_await, so the error is kept here and the wait happens
        // after the handler.
        std::optional<HttpError> failure;
        try {
            co_return co_await Http::send(request);
        } catch (const HttpError& e) {
            failure = e;
        }
        if (n + 1 >= kAttempts)
            throw *failure;
        log::line(QStringLiteral("POST attempt %1 failed: %2").arg(n + 1).arg(failure->message()));
        const auto& waits = config().postRetryWaitsMs;
        // Without a configured entry the wait grows with n: 2000 ms after the first failure, 4000
        // ms after the second.
        const int waitMs = n < waits.size() ? waits[n] : 2000 * (n + 1);
        co_await QCoro::sleepFor(std::chrono::milliseconds(waitMs));
    }
}

} // namespace brackenloft
