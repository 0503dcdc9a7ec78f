#pragma once
// What the fee page tests share: the backend's requests to "/api/" only (the portal header
// also asks for its avatar picture) and the text of the snack bar on show.
#include "support/FakeBackend.h"
#include "ui/dialogs/Toast.h"

#include <QTest>

namespace feetest {

inline QList<RecordedRequest> apiRequests(const FakeBackend& backend)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests())
        if (r.path.startsWith(QLatin1String("/api/")))
            out << r;
    return out;
}

// Waits until n requests to "/api/" have arrived.
inline bool waitForApi(const FakeBackend& backend, int n, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return apiRequests(backend).size() >= n; }, timeoutMs);
}

inline RecordedRequest lastApi(const FakeBackend& backend)
{
    const QList<RecordedRequest> all = apiRequests(backend);
    return all.isEmpty() ? RecordedRequest() : all.last();
}

inline QString toastText(const QWidget* anyWidgetInWindow)
{
    const brackenloft::Toast* t = brackenloft::Toast::current(anyWidgetInWindow);
    return t ? t->text() : QString();
}

} // namespace feetest
