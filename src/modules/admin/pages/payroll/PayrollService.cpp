/*
 * Builds the payroll requests: the paged history, a month's status, the confirmation of a month
 * and its summary. Each method takes the school from Session, adds the period and returns the task
 * of the api call without awaiting it. Replies are not judged here; status codes and bodies are
 * left to the caller.
 */
#include "modules/admin/pages/payroll/PayrollService.h"

#include "core/Session.h"

namespace brackenloft {

QString PayrollService::adminRole()
{
    return Session::text(QStringLiteral("adminRole"));
}

QCoro::Task<ApiReply> PayrollService::fetchPayrollHistory(int page, QString month, QString year, QString search)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("admin_role"), adminRole())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), pageSize)
        .add(QStringLiteral("year"), year);
    // "all" is expressed by leaving the month out. The other requests pass the month on as given,
    // so their callers must settle "all" beforehand, as PayrollLedgerPage does.
    if (month != QLatin1String("all"))
        query.add(QStringLiteral("month"), month);
    // A search of blanks only is left out, and outer blanks are cut: " Ada " is sent as "Ada".
    if (!search.trimmed().isEmpty())
        query.add(QStringLiteral("search"), search.trimmed());
    return api::get(QStringLiteral("/api/payroll/getAllPayroll"), std::move(query), HeaderStyle::AuthFirst);
}

QCoro::Task<ApiReply> PayrollService::checkStatus(QString month, QString year)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("month"), month)
        .add(QStringLiteral("year"), year);
    return api::get(QStringLiteral("/api/payroll/checkStatus"), std::move(query), HeaderStyle::JsonFirst);
}

QCoro::Task<ApiReply> PayrollService::confirmAllPayroll(QString month, QString year)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId()).add(QStringLiteral("admin_id"), Session::adminId());
    // Month and year travel in the JSON body as texts, while school and admin go in the query.
    Json body = Json::object();
    body["month"] = json::toStd(month);
    body["year"] = json::toStd(year);
    // The body is read before the status (200 and 201 both succeed).
    return api::sendJson("POST", QStringLiteral("/api/confirmAllPayroll"), std::move(body), HeaderStyle::JsonFirst,
                         std::move(query), ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> PayrollService::fetchPayrollSummary(QString month, QString year)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("admin_role"), adminRole())
        .add(QStringLiteral("month"), month)
        .add(QStringLiteral("year"), year);
    return api::get(QStringLiteral("/api/getEmployeePayrollSummary"), std::move(query), HeaderStyle::JsonFirst);
}

} // namespace brackenloft
