#include "core/net/Api.h"
#include "core/Log.h"
#include "core/Parallel.h"
#include "core/Session.h"

namespace brackenloft {

bool ApiReply::succeeded() const
{
    return status == 200 && json::string(body, "status") == QStringLiteral("success");
}

QString ApiReply::message(const QString& fallback) const
{
    const Json* m = json::find(body, "message");
    if (!m || !m->is_string())
        return fallback;
    const QString text = json::toQString(m->get_ref<const std::string&>());
    return text.trimmed().isEmpty() ? fallback : text;
}

namespace api {

QCoro::Task<HttpHeaders> headers(HeaderStyle style)
{
    switch (style) {
    case HeaderStyle::JsonFirst: return Session::headers();
    case HeaderStyle::AuthFirst: return Session::headersAuthFirst();
    case HeaderStyle::AuthOnly: return Session::headersAuthOnly();
    }
    return Session::headers();
}

namespace {

// A body this large is decoded on a worker thread, so that the window keeps answering while
// thousands of rows are read (a ledger's statement of a year is megabytes); a smaller one is
// decoded at once.
constexpr qsizetype kDecodeAwayBytes = 256 * 1024;

QCoro::Task<std::optional<Json>> decode(QByteArray body)
{
    if (body.size() < kDecodeAwayBytes)
        co_return json::parse(body);
    QCoro::Task<std::optional<Json>> decoding = onWorkerThread([body] { return json::parse(body); });
    co_return co_await std::move(decoding);
}

// The reply of a response whose body decoded as `decoded`, read by rule; raises BadReply where
// the rule says the body must be JSON. Writes nothing anywhere.
ApiReply readReply(const HttpResponse& response, std::optional<Json> decoded, const QString& where, ReplyRule rule)
{
    ApiReply reply;
    reply.status = response.status;
    if (std::optional<Json> body = std::move(decoded)) {
        reply.body = std::move(*body);
        return reply;
    }
    const bool mustBeJson = rule == ReplyRule::DecodeFirst || (rule == ReplyRule::StatusFirst && response.status == 200);
    if (!mustBeJson)
        return reply;
    if (response.status == 200)
        throw BadReply(QStringLiteral("FormatException: the reply of %1 is not JSON").arg(where));
    throw BadReply(QStringLiteral("FormatException: the reply of %1 is not JSON (HTTP %2)").arg(where).arg(response.status));
}

} // namespace

QCoro::Task<ApiReply> send(HttpRequest request, QString where, ReplyRule rule)
{
    const HttpResponse response = co_await Http::send(std::move(request));
    QCoro::Task<std::optional<Json>> decoding = decode(response.body);
    std::optional<Json> decoded = co_await std::move(decoding);
    ApiReply reply;
    try {
        reply = readReply(response, std::move(decoded), where, rule);
    } catch (const BadReply&) {
        log::errorResponse(where, response.status, response.body);
        throw;
    }
    // Some reads carry no "status" at all: only a refusal is worth a banner.
    const Json* status = json::find(reply.body, "status");
    const bool refusedByBody = status && !(status->is_string() && status->get_ref<const std::string&>() == "success")
                               && !(status->is_boolean() && status->get<bool>());
    if (response.status != 200 || refusedByBody)
        log::errorResponse(where, response.status, response.body);
    co_return reply;
}

// Each argument is built into a local before it is awaited: temporaries inside an awaited
// expression are not safe with every compiler this code is built with.
QCoro::Task<ApiReply> get(QString path, Query query, HeaderStyle style, int totalTimeoutMs, ReplyRule rule)
{
    HttpHeaders h = co_await headers(style);
    HttpRequest request = HttpRequest::get(Http::api(path), std::move(query), std::move(h));
    request.totalTimeoutMs = totalTimeoutMs;
    ApiReply reply = co_await send(std::move(request), path, rule);
    co_return reply;
}

QCoro::Task<ApiReply> get(QString path, Query query, HeaderStyle style, ReplyRule rule)
{
    return get(std::move(path), std::move(query), style, 0, rule);
}

QCoro::Task<ApiReply> sendJson(QByteArray method, QString path, Json body, HeaderStyle style, Query query,
                               ReplyRule rule)
{
    HttpHeaders h = co_await headers(style);
    HttpRequest request = HttpRequest::withJson(std::move(method), Http::api(path), body, std::move(h));
    request.query = std::move(query);
    ApiReply reply = co_await send(std::move(request), path, rule);
    co_return reply;
}

QCoro::Task<ApiReply> sendJsonQuiet(QByteArray method, QString path, Json body, HeaderStyle style, Query query)
{
    HttpHeaders h = co_await headers(style);
    HttpRequest request = HttpRequest::withJson(std::move(method), Http::api(path), body, std::move(h));
    request.query = std::move(query);
    const HttpResponse response = co_await Http::send(std::move(request));
    QCoro::Task<std::optional<Json>> decoding = decode(response.body);
    std::optional<Json> decoded = co_await std::move(decoding);
    co_return readReply(response, std::move(decoded), path, ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> del(QString path, Query query, HeaderStyle style, ReplyRule rule)
{
    return sendEmpty(QByteArrayLiteral("DELETE"), std::move(path), std::move(query), style, rule);
}

QCoro::Task<ApiReply> sendEmpty(QByteArray method, QString path, Query query, HeaderStyle style, ReplyRule rule)
{
    HttpHeaders h = co_await headers(style);
    HttpRequest request;
    request.method = std::move(method);
    request.url = Http::api(path);
    request.query = std::move(query);
    request.headers = std::move(h);
    ApiReply reply = co_await send(std::move(request), path, rule);
    co_return reply;
}

QCoro::Task<ApiReply> refuse(QString why)
{
    throw BadReply(why);
    co_return ApiReply();
}

} // namespace api
} // namespace brackenloft
