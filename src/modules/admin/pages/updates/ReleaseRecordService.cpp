/*
 * Builds and sends the release record requests and interprets their replies. The four public calls
 * pass method, path and body to request, which adds the headers and sends through sendForJson. The
 * caller then asks succeeded about the reply, and after that rows for a list or refusalMessage for
 * a refusal.
 */
#include "modules/admin/pages/updates/ReleaseRecordService.h"

namespace brackenloft {

namespace {

// Takes its arguments by value because a coroutine can outlive the caller's variables. The status
// is not looked at: even an error reply needs a JSON body.
QCoro::Task<ApiReply> sendForJson(HttpRequest request, QString path)
{
    ApiReply reply = co_await api::send(std::move(request), path);
    if (reply.body.is_null())
        throw BadReply(QStringLiteral("FormatException: the reply of %1 is not JSON").arg(path));
    co_return reply;
}

QCoro::Task<ApiReply> request(QByteArray method, QString path, std::optional<Json> body)
{
    HttpHeaders h = co_await api::headers(HeaderStyle::JsonFirst);
    HttpRequest r;
    r.method = std::move(method);
    r.url = Http::api(path);
    r.headers = std::move(h);
    // Without a body the field of the request is left untouched; publish, remove and the list take
    // this way.
    if (body)
        r.body = json::dump(*body);
    ApiReply reply = co_await sendForJson(std::move(r), path);
    co_return reply;
}

} // namespace

QCoro::Task<ApiReply> ReleaseRecordService::fetchReleases()
{
    return request("GET", QStringLiteral("/api/system-update/list"), std::nullopt);
}

QCoro::Task<ApiReply> ReleaseRecordService::save(Json body)
{
    return request("POST", QStringLiteral("/api/system-update/save"), std::move(body));
}

QCoro::Task<ApiReply> ReleaseRecordService::publish(qint64 id)
{
    return request("POST", QStringLiteral("/api/system-update/publish/") + segment(id), std::nullopt);
}

QCoro::Task<ApiReply> ReleaseRecordService::remove(qint64 id)
{
    return request("DELETE", QStringLiteral("/api/system-update/delete/") + segment(id), std::nullopt);
}

bool ReleaseRecordService::succeeded(const ApiReply& reply, bool createdToo)
{
    const bool statusOk = reply.status == 200 || (createdToo && reply.status == 201);
    const Json* status = json::find(reply.body, "status");
    // The type is tested before the value is read, so "status": 1 or "status": "true" counts as a
    // refusal, even with HTTP 200.
    return statusOk && status && status->is_boolean() && status->get<bool>();
}

QList<Json> ReleaseRecordService::rows(const ApiReply& reply)
{
    const Json* data = json::find(reply.body, "data");
    if (!data || data->is_null())
        return {};
    if (!data->is_array())
        throw BadReply(QStringLiteral("FormatException: \"data\" of the release list is not a list"));
    QList<Json> out;
    // Each row is copied, so the list stays valid after the reply is gone.
    for (const Json& row : *data)
        out.append(row);
    return out;
}

// An empty result makes runAction use the fallback text of the action.
QString ReleaseRecordService::refusalMessage(const ApiReply& reply)
{
    const Json* message = json::find(reply.body, "message");
    if (!message || message->is_null())
        return {};
    if (!message->is_string())
        throw BadReply(QStringLiteral("FormatException: \"message\" of the reply is not text"));
    return json::toQString(message->get_ref<const std::string&>());
}

} // namespace brackenloft
