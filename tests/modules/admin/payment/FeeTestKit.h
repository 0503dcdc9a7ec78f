#pragma once
// What the fee page tests share: the backend's requests to "/api/" only (the portal header
// also asks for its avatar picture) and the text of the snack bar on show.
#include "support/FakeBackend.h"
#include "ui/dialogs/Toast.h"


namespace feetest {

inline QList<RecordedRequest> apiRequests(const FakeBackend& backend)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests())
        if (r.path.startsWith(QLatin1String("/api/")))
            out << r;
    return out;
}

inline QString toastText(const QWidget* anyWidgetInWindow)
{
    const brackenloft::Toast* t = brackenloft::Toast::current(anyWidgetInWindow);
    return t ? t->text() : QString();
}

} // namespace feetest
