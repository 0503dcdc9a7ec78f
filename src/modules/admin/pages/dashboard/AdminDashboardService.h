#pragma once
// Backend reads of the administrator dashboard: the administrator's own details, the
// advisory figures behind the four advisory cards, and the four money indicators. Each
// operation reads the stored ids and token afresh and turns every failure into its result
// (none of them throws).
#include "core/Json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

struct AdminDetailsResult {
    bool ok = false;
    Json record;          // the whole decoded reply (an object) when ok
    QString errorMessage; // when not ok: the reply's "error", "Failed to load" or "Network error"
};

struct AdvisoryResult {
    bool apply = false;       // false: keep what was shown
    std::optional<Json> data; // when apply: the reply's "data" object, or none when absent
};

// One indicator: the amount when its request succeeded (HTTP 200 with a JSON body),
// nothing when it failed.
using Indicator = std::optional<double>;

struct IndicatorResult {
    Indicator revenue;
    Indicator todayPayments;
    Indicator expenses;
    Indicator balanceDue;
};

class AdminDashboardService {
public:
    // GET /api/get-admin-details ?admin_id&school_id with the JSON headers. Success is
    // HTTP 200 with an object body.
    static QCoro::Task<AdminDetailsResult> fetchAdminDetails();

    // GET /api/ai/dashboard ?school_id with the JSON headers. Applies on HTTP 200 with
    // "status" "success" and a "data" that is an object or absent.
    static QCoro::Task<AdvisoryResult> loadAIDashboard();

    // The four indicator reads, sent side by side with ?school_id&admin_role and the
    // Authorization header alone; each judged on its own reply.
    static QCoro::Task<IndicatorResult> loadDashboardKPIs();
};

} // namespace brackenloft
