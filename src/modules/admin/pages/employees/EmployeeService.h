#pragma once
// The payroll employees and the school's banks on the backend. Every request carries
// "Content-Type" then "Authorization" and the stored school id.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class EmployeeService {
public:
    static constexpr int pageSize = 15;

    // GET /api/getEmployees?school_id=&page=&per_page=15[&search=]: search only when it is
    // not empty.
    static QCoro::Task<ApiReply> fetchEmployees(int page, QString search);
    // GET /api/getBanks?school_id=
    static QCoro::Task<ApiReply> fetchBanks();
    // POST /api/addEmployee?school_id= and PUT /api/editEmployee/<id>?school_id= with the
    // write body. A reply body that is not JSON raises BadReply, whatever its status.
    static QCoro::Task<ApiReply> addEmployee(Json body);
    static QCoro::Task<ApiReply> editEmployee(QString employeeId, Json body);
    // DELETE /api/deleteEmployee/<id>?school_id= (a reply whose body is not JSON comes back
    // with a null body).
    static QCoro::Task<ApiReply> deleteEmployee(QString employeeId);
};

// Reading one employee of the list the way the directory, its dialogs and its exports show it.
namespace employeerecord {

// The value under key in its text form; empty when absent or null.
QString text(const Json& record, const char* key);
// first_name (empty when absent), a blank and last_name ("Staff" when absent).
QString staffName(const Json& record);
// Active when "status" as text ("1" when absent) is "1" or, in any letter case, "active".
bool isActive(const Json& record);
QString statusWord(const Json& record);
// base_salary read through its text form (0 when absent or no number), as "₦1,234.50".
QString salary(const Json& record);
// An amount as "₦1,234.50".
QString naira(double amount);

} // namespace employeerecord
} // namespace brackenloft
