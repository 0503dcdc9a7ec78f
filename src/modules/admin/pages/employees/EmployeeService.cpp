/*
 * Builds the payroll requests around the session's school id and turns list records into the text
 * shown for them. schoolQuery reads the id from Session at each call, so a request goes out for
 * the school stored at that moment. Calls about one employee put the id into the path as a segment
 * and stop early when it is empty. The record readers put a default in place of an absent value,
 * so incomplete records still give text.
 */
#include "modules/admin/pages/employees/EmployeeService.h"

#include "core/Session.h"
#include "core/format/Money.h"

namespace brackenloft {

namespace {

constexpr HeaderStyle kHeaders = HeaderStyle::JsonFirst;

Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// Takes the place of a request whose path would end at the slash and name no employee; the caller
// still gets a task to await.
QCoro::Task<ApiReply> refuseWithoutId()
{
    return api::refuse(QStringLiteral("the employee has no id"));
}

} // namespace

QCoro::Task<ApiReply> EmployeeService::fetchEmployees(int page, QString search)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("page"), page).add(QStringLiteral("per_page"), pageSize);
    // Blanks alone count as no search, and " ade " is sent as "ade".
    if (!search.trimmed().isEmpty())
        query.add(QStringLiteral("search"), search.trimmed());
    return api::get(QStringLiteral("/api/getEmployees"), std::move(query), kHeaders);
}

QCoro::Task<ApiReply> EmployeeService::fetchBanks()
{
    return api::get(QStringLiteral("/api/getBanks"), schoolQuery(), kHeaders);
}

QCoro::Task<ApiReply> EmployeeService::addEmployee(Json body)
{
    // The quiet form: it refuses a body that is not JSON whatever the status.
    return api::sendJsonQuiet("POST", QStringLiteral("/api/addEmployee"), std::move(body), kHeaders, schoolQuery());
}

QCoro::Task<ApiReply> EmployeeService::editEmployee(QString employeeId, Json body)
{
    if (employeeId.isEmpty())
        return refuseWithoutId();
    return api::sendJsonQuiet("PUT", QStringLiteral("/api/editEmployee/") + segment(employeeId), std::move(body),
                              kHeaders, schoolQuery());
}

QCoro::Task<ApiReply> EmployeeService::deleteEmployee(QString employeeId)
{
    if (employeeId.isEmpty())
        return refuseWithoutId();
    return api::del(QStringLiteral("/api/deleteEmployee/") + segment(employeeId), schoolQuery(), kHeaders);
}

namespace employeerecord {

QString text(const Json& record, const char* key)
{
    return json::optionalText(record, key).value_or(QString());
}

QString staffName(const Json& record)
{
    return text(record, "first_name") + QLatin1Char(' ')
           + json::optionalText(record, "last_name").value_or(QStringLiteral("Staff"));
}

bool isActive(const Json& record)
{
    // A record without a status counts as active and so does "ACTIVE", while "0" reads as
    // inactive.
    const QString status = json::optionalText(record, "status").value_or(QStringLiteral("1"));
    return status == QLatin1String("1") || status.toLower() == QLatin1String("active");
}

QString statusWord(const Json& record)
{
    return isActive(record) ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

QString naira(double amount)
{
    // Built from the pattern once, on the first call, and reused by later ones.
    static const MoneyFormat kNaira = MoneyFormat::fromPattern(u"₦#,##0.00");
    return formatMoney(amount, kNaira);
}

QString salary(const Json& record)
{
    return naira(amountOf(record, "base_salary"));
}

} // namespace employeerecord
} // namespace brackenloft
