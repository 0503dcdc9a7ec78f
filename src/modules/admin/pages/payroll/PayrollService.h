#pragma once
// Payroll on the backend: the ledger's list, a month's status and finalization, and the
// month's bank summary. The list sends "Authorization" then "Content-Type"; the others
// "Content-Type" then "Authorization". Every request carries the stored school id.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class PayrollService {
public:
    static constexpr int pageSize = 15;

    // GET /api/payroll/getAllPayroll?school_id=&admin_role=&page=&per_page=15&year=
    // [&month=] (not for "all") [&search=] (the trimmed text, when not empty).
    static QCoro::Task<ApiReply> fetchPayrollHistory(int page, QString month, QString year, QString search);
    // GET /api/payroll/checkStatus?school_id=&month=&year=
    static QCoro::Task<ApiReply> checkStatus(QString month, QString year);
    // POST /api/confirmAllPayroll?school_id=&admin_id= with {"month": month, "year": year} (texts).
    static QCoro::Task<ApiReply> confirmAllPayroll(QString month, QString year);
    // GET /api/getEmployeePayrollSummary?school_id=&admin_role=&month=&year=
    static QCoro::Task<ApiReply> fetchPayrollSummary(QString month, QString year);

    // The stored administrator role ("adminRole"); empty when none is stored.
    static QString adminRole();
};

} // namespace brackenloft
