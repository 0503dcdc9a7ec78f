/*
 * Builds the path, query and body of each fee request and hands them to the api layer, returning
 * its reply unjudged. No state is kept here: school and admin ids are read from Session as a
 * request is built, except for the payment history and the lump sum, which go through
 * sendWithToken() with the caller's token and school id. The ReplyRule given with a write says
 * whether the status alone counts or the body is decoded too, so it has to agree with what the
 * calling page reads.
 */
#include "modules/admin/pages/payment/FeeService.h"

#include "core/Session.h"

namespace brackenloft {

namespace {

// Makes a fresh query on each call, so callers can append their own parameters without affecting
// another request.
Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// A value "as received" in a path: its text form.
QString idSegment(const Json& id)
{
    // The id stays Json up to this point, so a numeric id and a text id both reach the path
    // without a conversion to an integer.
    return segment(json::textForm(id));
}

// Used where the credentials come from the caller rather than from Session. All parameters are
// taken by value, since the coroutine may be suspended after the caller's own copies are gone.
QCoro::Task<ApiReply> sendWithToken(QByteArray method, QString path, Query query, QString token, QByteArray body,
                                    ReplyRule rule)
{
    HttpHeaders headers{{"Authorization", "Bearer " + token.toUtf8()}};
    // Tests for null, not for empty: a GET passes QByteArray() and gets no Content-Type, while a
    // body that is present but has no bytes would still get one.
    if (!body.isNull())
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    HttpRequest request;
    request.method = std::move(method);
    request.url = Http::api(path);
    request.query = std::move(query);
    request.headers = std::move(headers);
    request.body = std::move(body);
    ApiReply reply = co_await api::send(std::move(request), path, rule);
    co_return reply;
}

// Shared by the invoice list and the tracker, so a filter added here reaches both endpoints. Only
// the tracker asks for the status parameter.
Query invoiceQuery(int page, const InvoiceFilter& f, bool withStatus)
{
    // With this mode a class name such as "Basic 1" is written as "Basic+1".
    Query q(Query::SpaceAsPlus);
    q.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("search"), f.search)
        .add(QStringLiteral("class_name"), f.className)
        .add(QStringLiteral("term"), f.term)
        .add(QStringLiteral("academic_year"), f.academicYear);
    if (withStatus)
        q.add(QStringLiteral("status"), f.status);
    return q;
}

} // namespace

QCoro::Task<ApiReply> FeeService::fetchFees(int page, QString search)
{
    Query q = schoolQuery();
    q.add(QStringLiteral("page"), page).add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getAllFees"), std::move(q), HeaderStyle::AuthOnly);
}

// Both addFee() and editFee() send this object, so a changed key affects the two endpoints alike.
Json FeeService::feeBody(qint64 classId, const QString& feeType, double amount)
{
    Json body = Json::object();
    body["class_id"] = classId;
    body["fee_type"] = json::toStd(feeType);
    body["amount"] = amount; // a real: 1000 goes out as 1000.0
    return body;
}

QCoro::Task<ApiReply> FeeService::addFee(qint64 classId, QString feeType, double amount)
{
    // Json::array() makes the one-element list explicit; plain braces around a single value may be
    // taken as a copy of that value. editFee() sends the bare object instead.
    Json body = Json::array({feeBody(classId, feeType, amount)});
    return api::sendJson("POST", QStringLiteral("/api/addFee"), std::move(body), HeaderStyle::AuthFirst, schoolQuery(),
                         ReplyRule::StatusOnly);
}

QCoro::Task<ApiReply> FeeService::editFee(Json feeId, qint64 classId, QString feeType, double amount)
{
    return api::sendJson("PUT", QStringLiteral("/api/editFee/") + idSegment(feeId), feeBody(classId, feeType, amount),
                         HeaderStyle::AuthFirst, schoolQuery(), ReplyRule::StatusOnly);
}

QCoro::Task<ApiReply> FeeService::deleteFee(qint64 feeId)
{
    return api::del(QStringLiteral("/api/deleteFee/") + segment(feeId), schoolQuery(), HeaderStyle::AuthOnly,
                    ReplyRule::StatusOnly);
}

QCoro::Task<ApiReply> FeeService::fetchParentsForFees()
{
    Query q = schoolQuery();
    q.add(QStringLiteral("admin_id"), Session::adminId());
    return api::get(QStringLiteral("/api/getParentsForFees"), std::move(q), HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> FeeService::fetchChildren(Json parentId)
{
    return api::get(QStringLiteral("/api/get-children-by-parent/") + idSegment(parentId), schoolQuery(),
                    HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> FeeService::checkFeesStatus(Json parentId, QString term, QString session)
{
    // This endpoint names the school "schoolId", not "school_id", which is why the query is not
    // started from schoolQuery().
    Query q;
    q.add(QStringLiteral("parent_id"), json::textForm(parentId))
        .add(QStringLiteral("term"), term)
        .add(QStringLiteral("session"), session)
        .add(QStringLiteral("schoolId"), Session::schoolId());
    return api::get(QStringLiteral("/api/checkFeesStatus"), std::move(q), HeaderStyle::AuthOnly);
}

// Any mode other than the two tested falls through to the endpoint for all parents. The mode texts
// must stay the same as those in generateBody(), or path and body no longer belong together.
QString FeeService::generatePath(const QString& mode)
{
    if (mode == QLatin1String("parent_children"))
        return QStringLiteral("/api/generateParentFees");
    if (mode == QLatin1String("selected_students"))
        return QStringLiteral("/api/generateParentStudentFees");
    return QStringLiteral("/api/GenerateAllParentTermFees");
}

// "all_parents" sends neither parent nor students, "parent_children" adds parent_id, and
// "selected_students" adds parent_id and student_ids.
Json FeeService::generateBody(const QString& mode, const Json& parentId, const QList<qint64>& studentIds,
                              const QString& term, const QString& session)
{
    Json body = Json::object();
    body["school_id"] = Session::schoolId();
    if (mode != QLatin1String("all_parents"))
        body["parent_id"] = parentId;
    if (mode == QLatin1String("selected_students")) {
        // Starting from an array makes an empty selection go out as [] and not as null.
        Json ids = Json::array();
        for (qint64 id : studentIds)
            ids.push_back(id);
        body["student_ids"] = ids;
    }
    body["term"] = json::toStd(term);
    body["session"] = json::toStd(session);
    return body;
}

// The query is empty because generateBody() already carries the school id. DecodeFirst lets the
// page read the body whatever the status.
QCoro::Task<ApiReply> FeeService::generateFees(QString mode, Json parentId, QList<qint64> studentIds, QString term,
                                               QString session)
{
    return api::sendJson("POST", generatePath(mode), generateBody(mode, parentId, studentIds, term, session),
                         HeaderStyle::AuthFirst, Query(), ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> FeeService::fetchParents(int page, QString query)
{
    Query q = schoolQuery();
    q.add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("search"), query)
        .add(QStringLiteral("page"), page);
    return api::get(QStringLiteral("/api/getParents"), std::move(q), HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> FeeService::fetchParentFees(qint64 parentId)
{
    return api::get(QStringLiteral("/api/getParentFees/") + segment(parentId), schoolQuery(), HeaderStyle::AuthOnly);
}

// Two current fees and previousFees {"A": [x], "B": [y, z]} give five entries. The member names
// "A" and "B" are dropped, so a caller can tell the groups apart only by what each fee holds.
QList<Json> FeeService::flattenFees(const Json& body)
{
    QList<Json> out;
    for (const Json& fee : json::array(body, "currentFees"))
        out << fee;
    // A previousFees that is absent or no object adds nothing, and a member that is no list is
    // skipped.
    const Json* previous = json::find(body, "previousFees");
    if (previous && previous->is_object())
        for (const auto& [name, list] : previous->items())
            if (list.is_array())
                for (const Json& fee : list)
                    out << fee;
    return out;
}

QCoro::Task<ApiReply> FeeService::fetchPaymentHistory(QString token, qint64 schoolId, qint64 parentId)
{
    Query q;
    q.add(QStringLiteral("school_id"), schoolId);
    return sendWithToken("GET", QStringLiteral("/api/getParentPaymentHistory/") + segment(parentId), std::move(q),
                         std::move(token), QByteArray(), ReplyRule::StatusFirst);
}

// The lines are sent just as the caller built them; the school id travels in the query only.
QCoro::Task<ApiReply> FeeService::sendLumpSum(QString token, qint64 schoolId, Json lines)
{
    Query q;
    q.add(QStringLiteral("school_id"), schoolId);
    return sendWithToken("POST", QStringLiteral("/api/adminLumpSumPayment"), std::move(q), std::move(token),
                         json::dump(lines), ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> FeeService::fetchGeneratedInvoices(int page, InvoiceFilter filter)
{
    return api::get(QStringLiteral("/api/payments/all-generated"), invoiceQuery(page, filter, false),
                    HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> FeeService::fetchTrackedPayments(int page, InvoiceFilter filter)
{
    return api::get(QStringLiteral("/api/payments/track-payments"), invoiceQuery(page, filter, true),
                    HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> FeeService::updateInvoiceAmount(qint64 paymentId, double amount)
{
    Json body = Json::object();
    // Stored as a double, so a whole amount such as 1000 is written as 1000.0, as in feeBody().
    body["amount"] = amount;
    return api::sendJson("PUT", QStringLiteral("/api/payments/updateFee/") + segment(paymentId), std::move(body),
                         HeaderStyle::AuthFirst, schoolQuery(), ReplyRule::StatusOnly);
}

QCoro::Task<ApiReply> FeeService::deleteInvoice(qint64 paymentId)
{
    return api::del(QStringLiteral("/api/deleteGeneratedFee/") + segment(paymentId), schoolQuery(),
                    HeaderStyle::AuthOnly, ReplyRule::StatusOnly);
}

} // namespace brackenloft
