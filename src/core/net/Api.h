#pragma once
// Backend calls as the services make them: the session's headers in the order a screen
// needs, the request sent through Http, and the body decoded into an ApiReply. A service
// is then a few lines: build the path and query, call api::get / api::sendJson / api::del,
// read the reply.
#include "core/net/Http.h"

#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace brackenloft {

// Which of the session's header sets a request carries.
enum class HeaderStyle {
    JsonFirst, // "Content-Type" then "Authorization"
    AuthFirst, // "Authorization" then "Content-Type"
    AuthOnly,  // "Authorization" alone
};

struct ApiReply {
    int status = 0;
    Json body; // the decoded body; null when it was not JSON

    // HTTP 200 and "status" == "success".
    bool succeeded() const;
    // The reply's "message" when it holds text other than blanks, else fallback.
    QString message(const QString& fallback) const;
};

// A reply that cannot be read: not JSON where a JSON body was promised, or not of the
// shape the caller relies on. Its text is what the frame's error classification sees.
class BadReply : public std::runtime_error {
public:
    explicit BadReply(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

namespace api {

QCoro::Task<HttpHeaders> headers(HeaderStyle style);

// Sends the request and decodes the body. A status-200 body that is not JSON raises
// BadReply; a refusal whose body is not JSON gives a reply with a null body. Refusals are
// written to the debug console under where.
QCoro::Task<ApiReply> send(HttpRequest request, QString where);

// totalTimeoutMs: a limit on the whole read (0: none, the idle limit applies).
QCoro::Task<ApiReply> get(QString path, Query query, HeaderStyle style, int totalTimeoutMs = 0);
QCoro::Task<ApiReply> sendJson(QByteArray method, QString path, Json body, HeaderStyle style, Query query = Query());
QCoro::Task<ApiReply> del(QString path, Query query, HeaderStyle style);
// sendJson for a request whose body or reply may carry a password (the forced resets):
// nothing of it goes to the debug console. A reply that is not JSON raises BadReply,
// whatever its status.
QCoro::Task<ApiReply> sendJsonQuiet(QByteArray method, QString path, Json body, HeaderStyle style, Query query);
// A request of any method without a body (a POST that only names its record in the path).
QCoro::Task<ApiReply> sendEmpty(QByteArray method, QString path, Query query, HeaderStyle style);
// A request that must not go out (a record without an id): raises BadReply(why) where the
// task is awaited, and nothing is sent.
QCoro::Task<ApiReply> refuse(QString why);

} // namespace api
} // namespace brackenloft
