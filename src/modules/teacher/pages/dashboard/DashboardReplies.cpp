/*
 * Turns a batch of HTTP requests into decoded JSON objects and reads single values out of such
 * objects. A batch succeeds or fails as a whole: the caller of fetchAll gets every body or an
 * exception. In textOf and objectList a missing key and a null both count as empty, while a list
 * of the wrong kind throws.
 */
#include "modules/teacher/pages/dashboard/DashboardReplies.h"

#include "core/Log.h"
#include "core/Parallel.h"

namespace brackenloft::dashboard {

QCoro::Task<std::vector<Json>> fetchAll(std::vector<HttpRequest> requests, StatusLogger logStatus)
{
    std::vector<QCoro::Task<HttpResponse>> tasks;
    tasks.reserve(requests.size());
    for (const HttpRequest& request : requests)
        tasks.push_back(Http::send(request));
    const std::vector<Outcome<HttpResponse>> outcomes = co_await whenAll(std::move(tasks));

    // Statuses are all checked before any body is decoded, so a 500 in the second reply is
    // reported even when the first holds broken JSON. rethrowIfFailed must come before the status
    // is read from the outcome.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        outcomes[i].rethrowIfFailed();
        if (outcomes[i]->status != 200) {
            if (logStatus)
                logStatus(requestUrl(requests[i]).toString(), outcomes[i]->status);
            throw std::runtime_error("status " + std::to_string(outcomes[i]->status) + " from " +
                                     requestUrl(requests[i]).path().toStdString());
        }
    }
    std::vector<Json> bodies;
    bodies.reserve(outcomes.size());
    for (size_t i = 0; i < outcomes.size(); ++i) {
        std::optional<Json> body = outcomes[i]->json();
        if (!body || !body->is_object())
            throw ReplyShapeError("the reply of " + requestUrl(requests[i]).path().toStdString() +
                                  " is not a JSON object");
        bodies.push_back(std::move(*body));
    }
    co_return bodies;
}

QString textOf(const Json& object, std::string_view key)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return {};
    return v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v);
}

QList<Json> objectList(const Json& object, std::string_view key)
{
    const Json* v = json::find(object, key);
    QList<Json> out;
    if (!v || v->is_null())
        return out;
    if (!v->is_array())
        throw ReplyShapeError("\"" + std::string(key) + "\" is not a list");
    for (const Json& entry : *v) {
        if (!entry.is_object())
            throw ReplyShapeError("an entry of \"" + std::string(key) + "\" is not an object");
        out.append(entry);
    }
    return out;
}

bool isSuccess(const Json& reply)
{
    const Json* status = json::find(reply, "status");
    // The kind is tested before get, which throws on a value that is not a string; a numeric
    // status thus gives false.
    return status && status->is_string() && status->get<std::string>() == "success";
}

} // namespace brackenloft::dashboard
