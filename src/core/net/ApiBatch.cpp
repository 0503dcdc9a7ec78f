/*
 * Sends a batch of GETs side by side and accepts their replies only as a whole, then offers
 * readers for the JSON objects inside them. getAll starts the requests, waits for all and checks
 * the outcomes in path order. The readers look a key up through json::find and treat a missing one
 * like null.
 */
#include "core/net/ApiBatch.h"

#include "core/Parallel.h"

namespace brackenloft::api {

QCoro::Task<std::vector<ApiReply>> getAll(QStringList paths, Query query, HeaderStyle style, RefusalLogger onRefused)
{
    std::vector<QCoro::Task<ApiReply>> tasks;
    tasks.reserve(size_t(paths.size()));
    for (const QString& path : std::as_const(paths))
        tasks.push_back(get(path, query, style)); // each is on its way from here
    auto all = whenAll(std::move(tasks));
    std::vector<Outcome<ApiReply>> outcomes = co_await std::move(all);

    // Statuses are checked across the whole batch before the shape of a body is: if path 0 answers
    // 200 with a JSON array and path 1 answers 500, the caller gets the status error, not
    // BadReply.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        outcomes[i].rethrowIfFailed();
        const int status = outcomes[i]->status;
        if (status != 200) {
            if (onRefused)
                onRefused(requestUrl(HttpRequest::get(Http::api(paths[qsizetype(i)]), query)).toString(), status);
            throw std::runtime_error("status " + std::to_string(status) + " from " + paths[qsizetype(i)].toStdString());
        }
    }
    std::vector<ApiReply> replies;
    replies.reserve(outcomes.size());
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (!outcomes[i]->body.is_object())
            throw BadReply(QStringLiteral("the reply of %1 is not a JSON object").arg(paths[qsizetype(i)]));
        replies.push_back(std::move(outcomes[i]).value());
    }
    co_return replies;
}

QString textOf(const Json& object, std::string_view key)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return {};
    return v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v);
}

bool holds(const Json& object, std::string_view key)
{
    const Json* v = json::find(object, key);
    return v && !v->is_null();
}

QList<Json> objectList(const Json& object, std::string_view key)
{
    const Json* v = json::find(object, key);
    QList<Json> out;
    if (!v || v->is_null())
        return out;
    // The key is a view that need not end in a null character, so its length is passed along.
    const QLatin1String name(key.data(), qsizetype(key.size()));
    if (!v->is_array())
        throw BadReply(QStringLiteral("\"%1\" is not a list").arg(name));
    // One entry of another kind fails the whole list; none is skipped.
    for (const Json& entry : *v) {
        if (!entry.is_object())
            throw BadReply(QStringLiteral("an entry of \"%1\" is not an object").arg(name));
        out.append(entry);
    }
    return out;
}

} // namespace brackenloft::api
