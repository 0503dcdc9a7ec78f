/*
 * Turns each call into a request through api or the shared register and lookup helpers, and leaves
 * the verdict on the reply to the caller. None of the methods is a coroutine: id tests and query
 * building here run at the call itself, and the returned task comes from the helper. A caller
 * awaits it, applies the success test for that request, then passes the body to a reader such as
 * readParentPage or objectsOf. The success tests differ in what they demand, so they are not
 * interchangeable.
 */
#include "modules/admin/pages/parents/ParentService.h"

#include "core/Session.h"
#include "core/lookups/StudentLookup.h"
#include "core/records/RegisterReplies.h"

namespace brackenloft {

namespace {

constexpr HeaderStyle kHeaders = HeaderStyle::AuthFirst;
const QString kNoun = QStringLiteral("parents");

Query schoolQuery()
{
    // Read at the call, so a request made after a change of session carries the new school id.
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

} // namespace

QCoro::Task<ApiReply> ParentService::fetchParents(int page, QString search)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getParents"), std::move(query), kHeaders, ReplyRule::DecodeFirst);
}

bool ParentService::listSucceeded(const ApiReply& reply)
{
    return json::string(reply.body, "status") == QLatin1String("success");
}

ParentService::ParentPage ParentService::readParentPage(const Json& body)
{
    using namespace registers;
    // A reader that throws ends the whole reading, so the caller gets a full page or none, not
    // counters beside a missing list.
    ParentPage page;
    page.parents = listOrEmpty(body, "data", kNoun);
    page.pages = pageCount(body, kNoun, 0);
    page.total = strictInteger(body, "total_parents", 0, kNoun, "total_parents");
    const Json& stats = objectOrEmpty(body, "stats", kNoun);
    page.active = strictInteger(stats, "active", 0, kNoun, "stats.active");
    page.inactive = strictInteger(stats, "inactive", 0, kNoun, "stats.inactive");
    return page;
}

QCoro::Task<ApiReply> ParentService::fetchStudentsOfClass(QString classId)
{
    return lookups::fetchStudentsOfClass(std::move(classId), kHeaders);
}

Json ParentService::objectsOf(const Json& body)
{
    Json out = Json::array();
    // Keeps the order and drops what is no object: [{...}, null, 7] leaves one element.
    // StudentPicker can then read fields by key without checking the kind.
    for (const Json& element : json::array(body, "data"))
        if (element.is_object())
            out.push_back(element);
    return out;
}

Json ParentService::editValues(const QString& firstName, const QString& middleName, const QString& lastName,
                               const QString& email, const QString& phone, const QString& phoneAlt,
                               const QString& address, const QString& status)
{
    Json values = Json::object();
    // Every value goes in as a JSON string, so a cleared field is sent as "" and not left out, and
    // the status is "1" and not the number 1.
    values["first_name"] = json::toStd(firstName);
    values["middle_name"] = json::toStd(middleName);
    values["last_name"] = json::toStd(lastName);
    values["email"] = json::toStd(email);
    values["phone"] = json::toStd(phone);
    values["phone_alt"] = json::toStd(phoneAlt);
    values["address"] = json::toStd(address);
    values["status"] = json::toStd(status);
    return values;
}

QCoro::Task<ApiReply> ParentService::updateParent(QString parentId, Json values)
{
    // The id is the last part of the path; without this test an empty one would address the bare
    // "/api/editParent/".
    if (parentId.isEmpty())
        return api::refuse(QStringLiteral("the parent has no id"));
    return api::sendJson("PUT", QStringLiteral("/api/editParent/") + segment(parentId), std::move(values), kHeaders,
                         schoolQuery(), ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> ParentService::deleteParent(QString parentId)
{
    if (parentId.isEmpty())
        return api::refuse(QStringLiteral("the parent has no id"));
    return api::del(QStringLiteral("/api/deleteParent/") + segment(parentId), schoolQuery(), kHeaders,
                    ReplyRule::DecodeFirst);
}

QCoro::Task<Json> ParentService::resetParentPassword(QString parentId)
{
    return registers::resetPasswordForce(QStringLiteral("/api/resetParentPasswordForce"), QStringLiteral("parent_id"),
                                         std::move(parentId));
}

QCoro::Task<ApiReply> ParentService::addParent(Json payload)
{
    // The payload carries the password: kept off the debug console. Read body first.
    return api::sendJsonQuiet("POST", QStringLiteral("/api/addParent"), std::move(payload), kHeaders, schoolQuery());
}

bool ParentService::addSucceeded(const ApiReply& reply)
{
    // Both halves count: 200 with "status" "error" fails, and so does 500 with "success", unlike
    // listSucceeded, which ignores the HTTP status.
    return (reply.status == 200 || reply.status == 201) && json::string(reply.body, "status") == QLatin1String("success");
}

QCoro::Task<ApiReply> ParentService::fetchParentChildren(QString parentId)
{
    if (parentId.isEmpty())
        return api::refuse(QStringLiteral("the parent has no id"));
    return api::get(QStringLiteral("/api/get-children-by-parent/") + segment(parentId), schoolQuery(), kHeaders);
}

QCoro::Task<ApiReply> ParentService::deleteStudentFromParent(QString studentId, QString parentId)
{
    // A link is named by two ids, the student's in the path and the parent's in the query, so
    // either one empty stops the request: student 12 of parent 7 becomes
    // "/api/deleteStudentFromParent/12" with parent_id=7.
    if (studentId.isEmpty() || parentId.isEmpty())
        return api::refuse(QStringLiteral("the link has no student or parent id"));
    Query query = schoolQuery();
    query.add(QStringLiteral("parent_id"), parentId);
    return api::del(QStringLiteral("/api/deleteStudentFromParent/") + segment(studentId), std::move(query), kHeaders,
                    ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> ParentService::addChildren(QString parentId, Json children)
{
    if (parentId.isEmpty())
        return api::refuse(QStringLiteral("the parent has no id"));
    Json body = Json::object();
    body["children"] = std::move(children);
    return api::sendJson("POST", QStringLiteral("/api/add-children-to-parent/") + segment(parentId), std::move(body),
                         kHeaders, schoolQuery(), ReplyRule::DecodeFirst);
}

bool ParentService::addChildrenSucceeded(const ApiReply& reply)
{
    const Json* success = json::find(reply.body, "success");
    // The kind is tested before get<bool>, which throws on other kinds; "true" as text, the number
    // 1 and a missing key all count as failure.
    return success && success->is_boolean() && success->get<bool>();
}

QCoro::Task<ApiReply> ParentService::fetchParentDetails(QString parentId)
{
    if (parentId.isEmpty())
        return api::refuse(QStringLiteral("the parent has no id"));
    return api::get(QStringLiteral("/api/parent-details/") + segment(parentId), schoolQuery(), kHeaders);
}

bool ParentService::isShowable(const ApiReply& reply)
{
    // An error reply can be an object too, so the status is tested as well.
    return reply.status == 200 && reply.body.is_object();
}

QCoro::Task<Json> ParentService::fetchAllParents()
{
    return registers::fetchWholeRegister(QStringLiteral("/api/parents/export"), kNoun);
}

} // namespace brackenloft
