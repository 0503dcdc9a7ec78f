#pragma once
// The school's expenses on the backend: the writes of the expense ledger. Each request sends
// "Content-Type" then "Authorization" and the stored school id as school_id; a reply whose
// body is not JSON comes back with a null body (or raises BadReply on HTTP 200).
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class ExpenseService {
public:
    // POST /api/addExpense?school_id= with a list holding the one expense.
    static QCoro::Task<ApiReply> addExpense(Json expense);
    // PUT /api/editExpense/<id>?school_id= with the expense.
    static QCoro::Task<ApiReply> editExpense(QString expenseId, Json expense);
    // DELETE /api/deleteExpense/<id>?school_id=
    static QCoro::Task<ApiReply> deleteExpense(QString expenseId);
};

} // namespace brackenloft
