/*
 * Sends the staff register's requests to the backend and checks and reshapes what comes back.
 * Every request carries the session's school in its query, read when the request is built. Methods
 * that resume with an ApiReply leave judging it to the caller, while the fetches that resume with
 * data throw BadReply when the reply is refused. A list reply's body is meant for readStaffPage,
 * which yields the records, the counts and the page position, and allocated subject rows pass
 * through groupAssignments to become one entry per class.
 */
#include "modules/admin/pages/staff/StaffService.h"

#include "core/Config.h"
#include "core/Session.h"
#include "core/records/RegisterReplies.h"

#include <algorithm>
#include <limits>

namespace brackenloft {

namespace {

constexpr HeaderStyle kHeaders = HeaderStyle::AuthFirst;

Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// Shared by the two subject removals: the school travels in the query, the staff member and
// subjects in the body.
QCoro::Task<ApiReply> post(QString path, Json body)
{
    return api::sendJson("POST", std::move(path), std::move(body), kHeaders, schoolQuery());
}

// The object under key; BadReply when it is missing or of another kind.
const Json& requiredObject(const Json& body, const char* key)
{
    return registers::requiredObject(body, key, QStringLiteral("staff"));
}

// A whole number under key (a JSON number or a numeric text); fallback when absent or null,
// BadReply when it holds anything else.
std::optional<qint64> count(const Json& object, const char* key, std::optional<qint64> fallback)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return fallback;
    // The kind is checked as well as the conversion, so only a JSON number or a text can count: 12
    // and "12" both give 12, while true is refused.
    if (std::optional<qint64> n = json::wholeNumber(*v); n && (v->is_number() || v->is_string()))
        return n;
    throw BadReply(QStringLiteral("Invalid staff reply: \"%1\" is not a whole number").arg(QLatin1String(key)));
}

int pageNumber(const Json& pagination, const char* key)
{
    const std::optional<qint64> n = count(pagination, key, std::nullopt);
    if (!n)
        throw BadReply(QStringLiteral("Invalid staff reply: \"pagination.%1\" is missing").arg(QLatin1String(key)));
    // Clamped before narrowing, so a value too large for int cannot wrap: 3000000000 becomes
    // 2147483647. Negative and zero pages pass unchanged.
    return int(std::clamp<qint64>(*n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Gives a missing id the form of a refused reply, so callers handle it on the same path as a
// refusal by the backend.
QCoro::Task<ApiReply> refuseWithoutId()
{
    return api::refuse(QStringLiteral("the staff member has no id"));
}

} // namespace

// The caller names the key for the ids, while "class_id" and "subject_names" stay fixed. Ids are
// written as JSON texts even when they look numeric.
Json ClassSubjectAssignment::toJson(const char* idsKey) const
{
    Json ids = Json::array();
    for (const QString& id : subjectIds)
        ids.push_back(json::toStd(id));
    Json names = Json::array();
    for (const QString& name : subjectNames)
        names.push_back(json::toStd(name));
    Json out = Json::object();
    out["class_id"] = json::toStd(classId);
    out[idsKey] = std::move(ids);
    out["subject_names"] = std::move(names);
    return out;
}

QCoro::Task<ApiReply> StaffService::fetchStaff(int page, QString search)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("page"), page).add(QStringLiteral("limit"), pageSize).add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getStaff"), std::move(query), kHeaders, ReplyRule::DecodeFirst);
}

StaffService::StaffPage StaffService::readStaffPage(const Json& body)
{
    StaffPage page;
    // Both objects must be present even when the page has no staff; a missing one throws before
    // any record is read.
    const Json& statistics = requiredObject(body, "statistics");
    const Json& pagination = requiredObject(body, "pagination");
    // A missing or null list leaves page.staff at its initial value; any other kind that is not a
    // list is an error.
    if (const Json* data = json::find(body, "data"); data && !data->is_null()) {
        if (!data->is_array())
            throw BadReply(QStringLiteral("Invalid staff reply: \"data\" is not a list"));
        page.staff = *data;
    }
    // With a fallback of 0, count() either returns a value or throws, so it can be dereferenced
    // unchecked.
    page.active = *count(statistics, "active_staff", 0);
    page.inactive = *count(statistics, "inactive_staff", 0);
    // The total in the statistics wins, and the pagination's is read only when that is absent or
    // null. A statistics total of 0 is a value and is kept; one that is malformed throws without
    // trying the other.
    std::optional<qint64> total = count(statistics, "total_staff", std::nullopt);
    if (!total)
        total = count(pagination, "total", std::nullopt);
    if (!total)
        throw BadReply(QStringLiteral("Invalid staff reply: no total"));
    page.total = *total;
    page.pages = pageNumber(pagination, "pages");
    page.page = pageNumber(pagination, "page");
    return page;
}

QCoro::Task<ApiReply> StaffService::deleteStaff(QString staffId)
{
    // Without this check the path would end after the slash and name no staff member.
    if (staffId.isEmpty())
        return refuseWithoutId();
    return api::del(QStringLiteral("/api/deleteStaff/") + segment(staffId), schoolQuery(), HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> StaffService::resetStaffPassword(QString staffId)
{
    if (staffId.isEmpty())
        return refuseWithoutId();
    Query query = schoolQuery();
    query.add(QStringLiteral("staff_id"), staffId);
    Json body = Json::object();
    // The new password comes from the configuration, not from the caller. It is in the body, so
    // the quiet variant of the send is used, as in addStaff.
    body["newPassword"] = json::toStd(config().defaultResetPassword);
    return api::sendJsonQuiet("POST", QStringLiteral("/api/resetStaffPasswordForce"), std::move(body), kHeaders,
                              std::move(query));
}

bool StaffService::flagSucceeded(const ApiReply& reply)
{
    const Json* ok = json::find(reply.body, "success");
    // Needs exactly status 200 and a JSON true: a 201, the text "true" or the number 1 all count
    // as failure.
    return reply.status == 200 && ok && ok->is_boolean() && ok->get<bool>();
}

QCoro::Task<ApiReply> StaffService::addStaff(Json body)
{
    // The body carries the password: kept off the debug console (the body is read first, so a
    // reply that is not JSON is a failure at any status).
    return api::sendJsonQuiet("POST", QStringLiteral("/api/addStaff"), std::move(body), kHeaders, schoolQuery());
}

QCoro::Task<ApiReply> StaffService::updateStaff(QString staffId, Json body)
{
    if (staffId.isEmpty())
        return refuseWithoutId();
    return api::sendJson("PUT", QStringLiteral("/api/editStaff/") + segment(staffId), std::move(body), kHeaders,
                         schoolQuery());
}

// Classes keep the order in which they first appear, and subjects their row order within a class.
// Rows for class 5 Maths, class 7 Art and class 5 Physics give 5 with Maths and Physics, then 7
// with Art.
QList<ClassSubjectAssignment> StaffService::groupAssignments(const Json& rows)
{
    QList<ClassSubjectAssignment> out;
    if (!rows.is_array())
        return out;
    for (const Json& row : rows) {
        const Json* name = json::find(row, "subject_name");
        // One bad name fails the whole reply, so no incomplete allocation is returned.
        if (!name || !name->is_string())
            throw BadReply(QStringLiteral("Invalid allocated subjects reply: a subject name is not text"));
        // Rows without a readable class id share one group under the text "null".
        const QString classId = json::optionalText(row, "class_id").value_or(QStringLiteral("null"));
        auto it = std::find_if(out.begin(), out.end(), [&](const ClassSubjectAssignment& a) { return a.classId == classId; });
        if (it == out.end()) {
            out.append({classId, {}, {}});
            // Appending can move the list's storage, so the iterator is taken again instead of
            // reusing the old one.
            it = out.end() - 1;
        }
        // Id and name are appended together, so the same index in both lists means the same
        // subject. A missing id still takes its place, as "null".
        it->subjectIds.append(json::optionalText(row, "subject_id").value_or(QStringLiteral("null")));
        it->subjectNames.append(json::toQString(name->get_ref<const std::string&>()));
    }
    return out;
}

QCoro::Task<QList<ClassSubjectAssignment>> StaffService::fetchAssignedSubjects(QString staffId)
{
    // Thrown inside a coroutine, so the caller meets it when awaiting the task, like the refusal
    // below.
    if (staffId.isEmpty())
        throw BadReply(QStringLiteral("the staff member has no id"));
    Query query = schoolQuery();
    query.add(QStringLiteral("staff_id"), staffId);
    QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/getStaffAssignedSubjects"), std::move(query), kHeaders);
    const ApiReply reply = co_await std::move(request);
    if (!reply.succeeded())
        throw BadReply(QStringLiteral("The allocated subjects were refused (HTTP %1)").arg(reply.status));
    co_return groupAssignments(json::array(reply.body, "data"));
}

QCoro::Task<Json> StaffService::fetchSubjectsByClass(QString classId)
{
    if (classId.isEmpty())
        throw BadReply(QStringLiteral("the class has no id"));
    QCoro::Task<ApiReply> request =
        api::get(QStringLiteral("/api/getSubjectByClassId/") + segment(classId), schoolQuery(), kHeaders);
    const ApiReply reply = co_await std::move(request);
    if (!reply.succeeded())
        throw BadReply(QStringLiteral("The subjects of the class were refused (HTTP %1)").arg(reply.status));
    // Resumes with the rows as the backend sent them; unlike the allocations they are not grouped
    // or checked here.
    co_return json::array(reply.body, "data");
}

QCoro::Task<ApiReply> StaffService::removeSubject(QString staffId, QString subjectId)
{
    Json body = Json::object();
    body["staff_id"] = json::toStd(staffId);
    body["subject_id"] = json::toStd(subjectId);
    return post(QStringLiteral("/api/staff/remove-subject"), std::move(body));
}

// Takes all the ids in one request, so a class's subjects can be removed without one call per
// subject.
QCoro::Task<ApiReply> StaffService::removeSubjects(QString staffId, QStringList subjectIds)
{
    Json ids = Json::array();
    for (const QString& id : subjectIds)
        ids.push_back(json::toStd(id));
    Json body = Json::object();
    body["staff_id"] = json::toStd(staffId);
    body["subject_ids"] = std::move(ids);
    return post(QStringLiteral("/api/staff/remove-multiple-subjects"), std::move(body));
}

QCoro::Task<Json> StaffService::fetchAllStaff()
{
    QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/staff/export"), schoolQuery(), kHeaders);
    const ApiReply reply = co_await std::move(request);
    // Success is judged by the body's "status" text, not the HTTP status, which appears only in
    // the error message.
    if (json::string(reply.body, "status") != QLatin1String("success"))
        throw BadReply(QStringLiteral("Failed to fetch staff (HTTP %1)").arg(reply.status));
    // An absent or null list means no staff and gives an empty list, so an export can still be
    // made; any other kind throws.
    const Json* data = json::find(reply.body, "data");
    if (!data || data->is_null())
        co_return Json::array();
    if (!data->is_array())
        throw BadReply(QStringLiteral("Invalid staff export reply: \"data\" is not a list"));
    co_return *data;
}

} // namespace brackenloft
