#pragma once
// Services shared by the sign-ins and the logouts.
#include "core/net/Http.h"

namespace brackenloft {

// The retrying form-encoded POST of the sign-ins: up to 3 attempts, each limited to
// Config::postAttemptTimeoutMs, waiting Config::postRetryWaitsMs between them. Any status
// code is a result; only transport failures are retried, and the third one is rethrown.
class ApiService {
public:
    static QCoro::Task<HttpResponse> post(QString url, QList<QPair<QString, QString>> fields);
};

// Process-wide marker that the connectivity service was started; nothing reads its flag.
class NetworkService {
public:
    static NetworkService& instance();
    bool started() const { return m_started; }

private:
    NetworkService() = default;
    bool m_started = true;
};

} // namespace brackenloft
