/*
 * Requests the administrator's classes and turns the reply's "data" list into drop-down options.
 * fetchAdminClasses hands back the raw reply for callers that judge it themselves, while
 * tryAdminClasses chains request, reading and error logging.
 */
#include "core/lookups/ClassLookup.h"

#include "core/Log.h"
#include "core/Session.h"

namespace brackenloft {

ClassOption ClassOption::fromJson(const Json& record)
{
    // Filled by position: id and name have the same type, so swapping them here or in the struct
    // would still compile.
    return {json::optionalText(record, "class_id"), json::optionalText(record, "name")};
}

QList<ClassOption> ClassOption::listFrom(const Json& records)
{
    QList<ClassOption> out;
    if (!records.is_array())
        return out;
    out.reserve(qsizetype(records.size()));
    for (const Json& record : records)
        out.append(fromJson(record));
    return out;
}

namespace lookups {

QCoro::Task<ApiReply> fetchAdminClasses(HeaderStyle style)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId()).add(QStringLiteral("admin_id"), Session::adminId());
    return api::get(QStringLiteral("/api/getAdminClasses"), std::move(query), style);
}

QList<ClassOption> classOptions(const Json& body)
{
    return ClassOption::listFrom(json::array(body, "data"));
}

QCoro::Task<std::optional<QList<ClassOption>>> tryAdminClasses(HeaderStyle style)
{
    try {
        QCoro::Task<ApiReply> request = fetchAdminClasses(style);
        const ApiReply reply = co_await std::move(request);
        // An empty list is a result too: a reply without "data" lands here, and only an exception
        // leads to nullopt.
        co_return classOptions(reply.body);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchClasses"), QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

} // namespace lookups
} // namespace brackenloft
