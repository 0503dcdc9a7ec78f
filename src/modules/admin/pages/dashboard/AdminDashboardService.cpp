/*
 * Sends the dashboard's GET requests and turns each reply into a plain result struct, so that
 * callers test fields instead of catching exceptions. The details read and the advisory read each
 * await one request and sort its reply by body kind and status. The indicator read starts four
 * requests, waits for them together and fills each figure from its own reply, so one failure
 * leaves the other three in place. Stored ids are read at the start of each call, and nothing is
 * kept between calls.
 */
#include "modules/admin/pages/dashboard/AdminDashboardService.h"

#include "core/net/Api.h"
#include "core/Log.h"
#include "core/format/Money.h"
#include "core/Parallel.h"
#include "core/Session.h"

namespace brackenloft {

namespace {

// The body of one indicator reply when it counts: HTTP 200 (api::get has already refused a
// status-200 body that is not JSON). Anything else leaves the indicator without a figure.
const Json* indicatorBody(const Outcome<ApiReply>& outcome)
{
    // A request that failed outright is logged here, since the caller sees only a missing figure.
    if (!outcome.ok()) {
        log::line(QStringLiteral("Admin Dashboard Error: ") + outcome.errorText());
        return nullptr;
    }
    // The pointer leads into the outcome itself, so the outcome must outlive its use.
    return outcome->status == 200 ? &outcome->body : nullptr;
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
        auto request = api::get(path, std::move(query), HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        // The body's kind is tested before the status: a reply that is not an object reads as
        // "Network error" whatever its status.
        if (!reply.body.is_object()) {
            result.errorMessage = QStringLiteral("Network error");
            co_return result;
        }
        if (reply.status == 200) {
            result.ok = true;
            result.record = reply.body;
            co_return result;
        }
        // The server's own message is shown only when it is text. With status 403, {"error":"No
        // access"} gives "No access", {} gives "Failed to load" and {"error":5} gives "Network
        // error".
        const Json* error = json::find(reply.body, "error");
        if (!error || error->is_null())
            result.errorMessage = QStringLiteral("Failed to load");
        else if (error->is_string())
            result.errorMessage = json::toQString(error->get<std::string>());
        else
            result.errorMessage = QStringLiteral("Network error");
    } catch (const std::exception& e) {
        log::exception(path, QString::fromUtf8(e.what()));
        // ok may already be true if copying the record threw, so it is set back.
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
        auto request = api::get(path, std::move(query), HeaderStyle::JsonFirst);
        const ApiReply reply = co_await std::move(request);
        if (!reply.succeeded())
            co_return result;
        const Json* data = json::find(reply.body, "data");
        // A good reply without data still applies: the empty result replaces what was shown,
        // unlike the failures, which leave apply false.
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
        // Starts over, because apply is set before the data is copied and that copy can throw.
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
        const HeaderStyle style = HeaderStyle::AuthOnly;
        // Each task starts when it is created: all four are in flight together.
        auto fee = api::get(QStringLiteral("/api/getTotalFeeSummary"), query, style);
        auto today = api::get(QStringLiteral("/api/getTodaySchoolTransactions"), query, style);
        auto expenses = api::get(QStringLiteral("/api/getExpenses"), query, style);
        auto unpaid = api::get(QStringLiteral("/api/getTotalUnpaidFees"), query, style);
        auto all = whenAll(std::move(fee), std::move(today), std::move(expenses), std::move(unpaid));
        // The four names keep the outcomes alive to the end of the block, as the body pointers
        // below need. Their order must match the order given to whenAll.
        const auto [feeReply, todayReply, expensesReply, unpaidReply] = co_await std::move(all);

        if (const Json* body = indicatorBody(feeReply))
            result.revenue = amountOf(*body, "fee_received");
        if (const Json* body = indicatorBody(todayReply))
            result.todayPayments = amountOf(*body, "total_amount");
        if (const Json* body = indicatorBody(expensesReply))
            result.expenses = amountOf(json::object(*body, "metrics"), "total_overall");
        if (const Json* body = indicatorBody(unpaidReply))
            result.balanceDue = amountOf(*body, "total_unpaid_fees");
    } catch (const std::exception& e) {
        // Figures set before the exception stay in the result and are returned.
        log::line(QStringLiteral("Admin Dashboard Error: ") + QString::fromUtf8(e.what()));
    }
    co_return result;
}

} // namespace brackenloft
