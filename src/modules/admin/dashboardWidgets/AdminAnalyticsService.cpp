#include "modules/admin/dashboardWidgets/AdminAnalyticsService.h"

#include "core/Config.h"
#include "core/Session.h"

namespace brackenloft {

namespace {

// The school and the stored role, as both figure reads send them.
Query schoolAndRole()
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    query.add(QStringLiteral("admin_role"), Session::text(QString::fromLatin1(keys::adminRole)));
    return query;
}

} // namespace

QCoro::Task<ApiReply> AdminAnalyticsService::loadSchool()
{
    const QString path = QStringLiteral("/api/getSingleSchoolSettings");
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    QCoro::Task<ApiReply> sending = api::get(path, std::move(query), HeaderStyle::AuthOnly);
    ApiReply reply = co_await std::move(sending);
    co_return reply;
}

QCoro::Task<ApiReply> AdminAnalyticsService::fetchFinanceData(QString year)
{
    // The year may come from the backend's session text: it travels as one path segment.
    const QString path = QStringLiteral("/api/incomeExpenditure/") + segment(year);
    QCoro::Task<ApiReply> sending = api::get(path, schoolAndRole(), HeaderStyle::AuthFirst, config().financeAnalyticsTimeoutMs);
    ApiReply reply = co_await std::move(sending);
    co_return reply;
}

QCoro::Task<ApiReply> AdminAnalyticsService::fetchPayrollData()
{
    const QString path = QStringLiteral("/api/payroll/getAllPayrollSummary");
    QCoro::Task<ApiReply> sending = api::get(path, schoolAndRole(), HeaderStyle::AuthFirst, config().payrollAnalyticsTimeoutMs);
    ApiReply reply = co_await std::move(sending);
    co_return reply;
}

} // namespace brackenloft
