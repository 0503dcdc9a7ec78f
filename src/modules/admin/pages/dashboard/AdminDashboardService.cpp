#include "modules/admin/pages/dashboard/AdminDashboardService.h"

#include "core/Http.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/Parallel.h"
#include "core/Session.h"

namespace brackenloft {

namespace {

// The decoded body of one indicator reply when it counts: HTTP 200 and JSON. Anything else
// leaves the indicator without a figure.
std::optional<Json> indicatorBody(const Outcome<HttpResponse>& outcome, const QString& path)
{
    if (!outcome.ok()) {
        log::line(QStringLiteral("Admin Dashboard Error: ") + outcome.errorText());
        return std::nullopt;
    }
    const HttpResponse& response = outcome.value();
    if (response.status != 200) {
        log::errorResponse(path, response.status, response.body);
        return std::nullopt;
    }
    std::optional<Json> body = response.json();
    if (!body)
        log::line(QStringLiteral("Admin Dashboard Error: %1 answered with a body that is not JSON").arg(path));
    return body;
}

} // namespace

QCoro::Task<AdminDetailsResult> AdminDashboardService::fetchAdminDetails()
{
    const QString path = QStringLiteral("/api/get-admin-details");
    AdminDetailsResult result;
    try {
        Query query;
        query.add(QStringLiteral("admin_id"), Session::adminId());
        query.add(QStringLiteral("school_id"), Session::schoolId());
        HttpHeaders headers = co_await Session::headers();
        const HttpResponse response = co_await Http::send(HttpRequest::get(Http::api(path), query, headers));
        const std::optional<Json> body = response.json();
        if (!body || !body->is_object()) {
            log::errorResponse(path, response.status, response.body);
            result.errorMessage = QStringLiteral("Network error");
            co_return result;
        }
        if (response.status == 200) {
            result.ok = true;
            result.record = *body;
            co_return result;
        }
        log::errorResponse(path, response.status, response.body);
        const Json* error = json::find(*body, "error");
        if (!error || error->is_null())
            result.errorMessage = QStringLiteral("Failed to load");
        else if (error->is_string())
            result.errorMessage = json::toQString(error->get<std::string>());
        else
            result.errorMessage = QStringLiteral("Network error");
    } catch (const std::exception& e) {
        log::exception(path, QString::fromUtf8(e.what()));
        result.ok = false;
        result.errorMessage = QStringLiteral("Network error");
    }
    co_return result;
}

QCoro::Task<AdvisoryResult> AdminDashboardService::loadAIDashboard()
{
    const QString path = QStringLiteral("/api/ai/dashboard");
    AdvisoryResult result;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        HttpHeaders headers = co_await Session::headers();
        const HttpResponse response = co_await Http::send(HttpRequest::get(Http::api(path), query, headers));
        const std::optional<Json> body = response.json();
        const Json* status = body ? json::find(*body, "status") : nullptr;
        if (response.status != 200 || !status || !status->is_string() || status->get<std::string>() != "success") {
            log::errorResponse(path, response.status, response.body);
            co_return result;
        }
        const Json* data = json::find(*body, "data");
        if (!data || data->is_null()) {
            result.apply = true;
            co_return result;
        }
        if (!data->is_object()) {
            log::line(QStringLiteral("Advisory data is not an object; the advisory cards keep what they show"));
            co_return result;
        }
        result.apply = true;
        result.data = *data;
    } catch (const std::exception& e) {
        log::exception(path, QString::fromUtf8(e.what()));
        result = AdvisoryResult{};
    }
    co_return result;
}

QCoro::Task<IndicatorResult> AdminDashboardService::loadDashboardKPIs()
{
    IndicatorResult result;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        query.add(QStringLiteral("admin_role"), Session::text(QString::fromLatin1(keys::adminRole)));
        const HttpHeaders headers = co_await Session::headersAuthOnly();

        const QString feePath = QStringLiteral("/api/getTotalFeeSummary");
        const QString todayPath = QStringLiteral("/api/getTodaySchoolTransactions");
        const QString expensesPath = QStringLiteral("/api/getExpenses");
        const QString unpaidPath = QStringLiteral("/api/getTotalUnpaidFees");
        // Each task starts when it is created: all four are in flight together.
        auto fee = Http::send(HttpRequest::get(Http::api(feePath), query, headers));
        auto today = Http::send(HttpRequest::get(Http::api(todayPath), query, headers));
        auto expenses = Http::send(HttpRequest::get(Http::api(expensesPath), query, headers));
        auto unpaid = Http::send(HttpRequest::get(Http::api(unpaidPath), query, headers));
        auto [feeReply, todayReply, expensesReply, unpaidReply] =
            co_await whenAll(std::move(fee), std::move(today), std::move(expenses), std::move(unpaid));

        if (auto body = indicatorBody(feeReply, feePath))
            result.revenue = amountOf(*body, "fee_received");
        if (auto body = indicatorBody(todayReply, todayPath))
            result.todayPayments = amountOf(*body, "total_amount");
        if (auto body = indicatorBody(expensesReply, expensesPath))
            result.expenses = amountOf(json::object(*body, "metrics"), "total_overall");
        if (auto body = indicatorBody(unpaidReply, unpaidPath))
            result.balanceDue = amountOf(*body, "total_unpaid_fees");
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Admin Dashboard Error: ") + QString::fromUtf8(e.what()));
    }
    co_return result;
}

} // namespace brackenloft
