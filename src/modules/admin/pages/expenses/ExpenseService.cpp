/*
 * Sends the expense ledger's writes with the session's school id in the query, and refuses an edit
 * or a delete without an id before any request is made.
 */
#include "modules/admin/pages/expenses/ExpenseService.h"

#include "core/Session.h"

namespace brackenloft {

namespace {

Query expenseSchoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

} // namespace

QCoro::Task<ApiReply> ExpenseService::addExpense(Json expense)
{
    // A new expense goes out as [{...}], while editExpense sends the bare object.
    Json body = Json::array({std::move(expense)});
    return api::sendJson(
        "POST", QStringLiteral("/api/addExpense"), std::move(body), HeaderStyle::JsonFirst, expenseSchoolQuery());
}

QCoro::Task<ApiReply> ExpenseService::editExpense(QString expenseId, Json expense)
{
    // An empty id would leave the path ending at its slash, naming no expense; deleteExpense
    // checks the same.
    if (expenseId.isEmpty())
        return api::refuse(QStringLiteral("the expense has no id"));
    return api::sendJson("PUT", QStringLiteral("/api/editExpense/") + segment(expenseId), std::move(expense),
        HeaderStyle::JsonFirst, expenseSchoolQuery());
}

QCoro::Task<ApiReply> ExpenseService::deleteExpense(QString expenseId)
{
    if (expenseId.isEmpty())
        return api::refuse(QStringLiteral("the expense has no id"));
    return api::del(QStringLiteral("/api/deleteExpense/") + segment(expenseId), expenseSchoolQuery(), HeaderStyle::JsonFirst);
}

} // namespace brackenloft
