#pragma once
// The backend reads of the dashboard's finance and payroll panels: the school's settings
// (for the running session, which picks the default year), the year's income and
// expenditure, and the payroll summary rows of every year.
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class AdminAnalyticsService {
public:
    // GET /api/getSingleSchoolSettings?school_id=, "Authorization" alone; the idle limit.
    static QCoro::Task<ApiReply> loadSchool();
    // GET /api/incomeExpenditure/<year>?school_id=&admin_role=, "Authorization" then
    // "Content-Type"; abandoned after Config::financeAnalyticsTimeoutMs.
    static QCoro::Task<ApiReply> fetchFinanceData(QString year);
    // GET /api/payroll/getAllPayrollSummary?school_id=&admin_role=, "Authorization" then
    // "Content-Type"; abandoned after Config::payrollAnalyticsTimeoutMs.
    static QCoro::Task<ApiReply> fetchPayrollData();
};

} // namespace brackenloft
