/*
 * Sends the requests for administrator accounts, each with the school's id in its query, and turns
 * a list reply into a checked page. The list, delete, add and edit calls hand on the task they get
 * without waiting for it, so the reply reaches whoever awaits it. The reset waits for its own
 * request and passes on only the status. An empty administrator id ends a delete, edit or reset
 * before a request is built.
 */
#include "modules/admin/pages/administrators/AdministratorService.h"

#include "core/Config.h"
#include "core/Session.h"
#include "core/records/RegisterReplies.h"

#include <algorithm>
#include <limits>

namespace brackenloft {

namespace {

const QString kNoun = QStringLiteral("administrators");

Query schoolQuery()
{
    // Read at each call, so a request carries the school of the session in force when it is made.
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

int pageValue(const Json& pagination, const char* key)
{
    const qint64 n = registers::strictInteger(pagination, key, 1, kNoun, key);
    // Limits the number before the narrowing: 5000000000 becomes 2147483647 instead of an
    // unrelated, possibly negative page.
    return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QCoro::Task<ApiReply> refuseWithoutId()
{
    // Shared by delete and edit. The reset returns a bare status with no room for a refusal, so it
    // throws instead.
    return api::refuse(QStringLiteral("the administrator has no id"));
}

} // namespace

QCoro::Task<ApiReply> AdministratorService::fetchAdministrators(int page, QString search)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getAdministrators"), std::move(query), HeaderStyle::AuthFirst);
}

AdministratorService::AdministratorPage AdministratorService::readAdministratorPage(const Json& body)
{
    const Json& statistics = registers::requiredObject(body, "statistics", kNoun);
    const Json& pagination = registers::requiredObject(body, "pagination", kNoun);
    const Json* data = json::find(body, "data");
    // The page is filled only after this check, and a count that fails later throws too, so a
    // caller gets a whole page or none.
    if (!data || !data->is_array())
        throw BadReply(QStringLiteral("Invalid administrators reply: \"data\" is not a list"));
    AdministratorPage page;
    page.records = *data;
    page.total = registers::strictInteger(statistics, "total_admins", 0, kNoun, "statistics.total_admins");
    page.active = registers::strictInteger(statistics, "active_admins", 0, kNoun, "statistics.active_admins");
    page.inactive = registers::strictInteger(statistics, "inactive_admins", 0, kNoun, "statistics.inactive_admins");
    page.page = pageValue(pagination, "page");
    page.pages = pageValue(pagination, "pages");
    return page;
}

QCoro::Task<ApiReply> AdministratorService::deleteAdministrator(QString adminId)
{
    // Without an id the path would end at its slash and name no account.
    if (adminId.isEmpty())
        return refuseWithoutId();
    return api::del(QStringLiteral("/api/deleteAdministrator/") + segment(adminId), schoolQuery(),
                    HeaderStyle::AuthOnly);
}

QCoro::Task<int> AdministratorService::resetPassword(QString adminId)
{
    // In a coroutine this reaches the caller when the task is awaited, not at the call itself.
    if (adminId.isEmpty())
        throw BadReply(QStringLiteral("the administrator has no id"));
    Query query = schoolQuery();
    query.add(QStringLiteral("admin_id"), adminId);
    Json body = Json::object();
    // The new password comes from the configuration, so the caller supplies only the account.
    body["newPassword"] = json::toStd(config().defaultResetPassword);
    QCoro::Task<HttpHeaders> reading = api::headers(HeaderStyle::AuthFirst);
    HttpHeaders headers = co_await std::move(reading);
    HttpRequest request =
        HttpRequest::withJson("POST", Http::api(QStringLiteral("/api/resetAdminPasswordForce")), body, std::move(headers));
    request.query = std::move(query);
    QCoro::Task<HttpResponse> sending = Http::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // Refusals such as 403 come back as a number like any other status; judging it is left to the
    // caller.
    co_return response.status;
}

QCoro::Task<ApiReply> AdministratorService::addAdministrator(Json body)
{
    return api::sendJsonQuiet("POST", QStringLiteral("/api/addAdministrator"), std::move(body), HeaderStyle::JsonFirst,
                              schoolQuery());
}

QCoro::Task<ApiReply> AdministratorService::editAdministrator(QString adminId, Json body)
{
    if (adminId.isEmpty())
        return refuseWithoutId();
    return api::sendJsonQuiet("PUT", QStringLiteral("/api/editAdministrator/") + segment(adminId), std::move(body),
                              HeaderStyle::JsonFirst, schoolQuery());
}

} // namespace brackenloft
