/*
 * Reads the fields, pages and lists of register replies and sends the two requests the registers
 * share. The strict readers give a default for an absent or null key and raise BadReply, worded
 * with the register's noun, for a value of another kind; pageCount chains two of them. The two
 * coroutines take the school id from Session and await their request, and both report an unusable
 * reply as BadReply.
 */
#include "core/records/RegisterReplies.h"

#include "core/Config.h"
#include "core/Session.h"

#include <algorithm>
#include <limits>

namespace brackenloft::registers {

QString text(const Json& record, const char* key)
{
    return json::optionalText(record, key).value_or(QString());
}

QString shortName(const Json& record)
{
    return (text(record, "first_name") + QLatin1Char(' ') + text(record, "last_name")).trimmed();
}

// Compares the text form, so a number 1 and a text "1" both count as active; a missing status is
// inactive.
bool isActive(const Json& record)
{
    return text(record, "status") == QLatin1String("1");
}

QString statusWord(const Json& record)
{
    return isActive(record) ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

qint64 strictInteger(const Json& object, const char* key, qint64 fallback, const QString& noun, const char* where)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return fallback;
    if (v->is_number_integer() || (v->is_number_unsigned() && v->get<quint64>() <= quint64(std::numeric_limits<qint64>::max())))
        return v->get<qint64>();
    throw BadReply(QStringLiteral("Invalid %1 reply: \"%2\" is not an integer").arg(noun, QLatin1String(where)));
}

// Returns a reference into object or to a static empty object, so the result must not outlive the
// object passed in. The static is what keeps the absent case from returning a dangling reference.
const Json& objectOrEmpty(const Json& object, const char* key, const QString& noun)
{
    static const Json empty = Json::object();
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return empty;
    if (!v->is_object())
        throw BadReply(QStringLiteral("Invalid %1 reply: \"%2\" is not an object").arg(noun, QLatin1String(key)));
    return *v;
}

const Json& requiredObject(const Json& object, const char* key, const QString& noun)
{
    const Json* v = json::find(object, key);
    if (!v || !v->is_object())
        throw BadReply(QStringLiteral("Invalid %1 reply: \"%2\" is missing").arg(noun, QLatin1String(key)));
    return *v;
}

Json listOrEmpty(const Json& object, const char* key, const QString& noun)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return Json::array();
    if (!v->is_array())
        throw BadReply(QStringLiteral("Invalid %1 reply: \"%2\" is not a list").arg(noun, QLatin1String(key)));
    return *v;
}

// Moves the array out of the caller's object, so the value under key must not be read there
// afterwards.
Json listOrEmpty(Json&& object, const char* key, const QString& noun)
{
    if (!object.is_object())
        return Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return Json::array();
    if (!it->is_array())
        throw BadReply(QStringLiteral("Invalid %1 reply: \"%2\" is not a list").arg(noun, QLatin1String(key)));
    return std::move(*it);
}

int pageCount(const Json& body, const QString& noun, int minPages)
{
    // A missing "pagination" becomes an empty object, in which "pages" is absent too, so both
    // cases end at the fallback of 1.
    const Json& pagination = objectOrEmpty(body, "pagination", noun);
    const qint64 pages = strictInteger(pagination, "pages", 1, noun, "pagination.pages");
    // Clamping is done in 64 bits before the narrowing to int: with minPages 1, a reply of 0 gives
    // 1 and 5000000000 gives 2147483647 instead of a wrapped number.
    return int(std::clamp<qint64>(pages, minPages, std::numeric_limits<int>::max()));
}

// The texts are taken by value because a coroutine's reference parameters could dangle once it
// suspends at the await.
QCoro::Task<Json> fetchWholeRegister(QString path, QString noun)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    QCoro::Task<ApiReply> request = api::get(path, std::move(query), HeaderStyle::AuthFirst);
    const ApiReply reply = co_await std::move(request);
    if (reply.status != 200)
        throw BadReply(QStringLiteral("Failed to fetch %1: %2").arg(noun).arg(reply.status));
    // A 200 that says it failed holds no register: written, it would be an empty document
    // reported as exported.
    const Json* status = json::find(reply.body, "status");
    // The match is exact, so "Success" is refused as well. A "status" that is absent or neither
    // text nor boolean does not stop the export.
    if (status && ((status->is_string() && status->get_ref<const std::string&>() != "success")
                   || (status->is_boolean() && !status->get<bool>())))
        throw BadReply(QStringLiteral("Failed to fetch %1: %2").arg(noun, reply.message(QString::number(reply.status))));
    // The suffix marks the message as the export's: for "students" it reads "Invalid students
    // export reply: ...".
    co_return listOrEmpty(reply.body, "data", noun + QStringLiteral(" export"));
}

QCoro::Task<Json> resetPasswordForce(QString path, QString idKey, QString id)
{
    if (id.isEmpty())
        throw BadReply(QStringLiteral("the record has no id"));
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId()).add(idKey, id);
    Json body = Json::object();
    body["newPassword"] = json::toStd(config().defaultResetPassword);
    HttpHeaders headers = co_await api::headers(HeaderStyle::AuthFirst);
    HttpRequest request = HttpRequest::withJson("POST", Http::api(path), body, std::move(headers));
    request.query = std::move(query);
    // Sent past api::send, which writes refusals to the debug console.
    const HttpResponse response = co_await Http::send(std::move(request));
    // The error names only the HTTP status, never the body. When decoding succeeds the status is
    // dropped, so callers have to tell a refusal from the fields of the returned object.
    std::optional<Json> reply = response.json();
    if (!reply || !reply->is_object())
        throw BadReply(QStringLiteral("The password reset reply is not a JSON object (HTTP %1)").arg(response.status));
    co_return std::move(*reply);
}

} // namespace brackenloft::registers
