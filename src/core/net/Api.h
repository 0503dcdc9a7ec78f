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

// The order in which a caller's endpoint contract reads a reply, and so what a body that is
// not JSON (a proxy's HTML error page, an empty body) means to it.
enum class ReplyRule {
    // The status first: HTTP 200 must carry JSON (else BadReply); any other status is a
    // refusal, with a null body when its body is not JSON.
    StatusFirst,
    // The body first: a body that is not JSON raises BadReply whatever the status, so it
    // takes the caller's failure path, never its refusal path.
    DecodeFirst,
    // The status alone decides: the body need not be JSON at any status (null when it is not).
    StatusOnly,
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

// Sends the request and decodes the body, reading a body that is not JSON by rule (see
// ReplyRule). Refusals and unreadable replies are written to the debug console under where.
QCoro::Task<ApiReply> send(HttpRequest request, QString where, ReplyRule rule = ReplyRule::StatusFirst);

// totalTimeoutMs: a limit on the whole read (0: none, the idle limit applies).
QCoro::Task<ApiReply> get(QString path, Query query, HeaderStyle style, int totalTimeoutMs = 0,
                          ReplyRule rule = ReplyRule::StatusFirst);
QCoro::Task<ApiReply> get(QString path, Query query, HeaderStyle style, ReplyRule rule);
QCoro::Task<ApiReply> sendJson(QByteArray method, QString path, Json body, HeaderStyle style, Query query = Query(),
                               ReplyRule rule = ReplyRule::StatusFirst);
QCoro::Task<ApiReply> del(QString path, Query query, HeaderStyle style, ReplyRule rule = ReplyRule::StatusFirst);
// sendJson for a request whose body or reply may carry a password (the adds of accounts, the
// forced resets, a password change): nothing of it goes to the debug console. The body is
// read first: a reply that is not JSON raises BadReply, whatever its status.
QCoro::Task<ApiReply> sendJsonQuiet(QByteArray method, QString path, Json body, HeaderStyle style, Query query);
// A request of any method without a body (a POST that only names its record in the path).
QCoro::Task<ApiReply> sendEmpty(QByteArray method, QString path, Query query, HeaderStyle style,
                                ReplyRule rule = ReplyRule::StatusFirst);
// A request that must not go out (a record without an id): raises BadReply(why) where the
// task is awaited, and nothing is sent.
QCoro::Task<ApiReply> refuse(QString why);

} // namespace api
} // namespace brackenloft
