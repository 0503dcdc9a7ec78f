/*
 * Builds the requests of the subjects register and turns their replies into plain structs. Each
 * request starts from subjectSchoolQuery, so it carries the school id of the current session;
 * writes with a JSON body go through the local sendJson. The class keeps no state: the fetch and
 * write calls return tasks, and the read functions work on a reply the caller already holds.
 * Reading a page of subjects is strict and throws on a malformed reply, while the class lookup
 * skips rows it cannot use.
 */
#include "modules/admin/pages/subjects/SubjectService.h"

#include "core/Session.h"

#include <algorithm>
#include <limits>

namespace brackenloft {

namespace {

// The session is asked on each call rather than once, so a changed school takes effect with the
// next request. Callers add their own keys to the returned query.
Query subjectSchoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// Gives the add, edit and copy calls the same header order and school query, so they differ only
// in method, path and body.
QCoro::Task<ApiReply> sendJson(QByteArray method, QString path, Json body)
{
    return api::sendJson(std::move(method), std::move(path), std::move(body), HeaderStyle::AuthFirst, subjectSchoolQuery());
}

// Reads body[object][key] and insists on a JSON integer: 12 passes, while "12", 12.0 and null
// raise BadReply. The message says "is missing" for a wrong kind too.
qint64 requiredInteger(const Json& body, const char* object, const char* key)
{
    const Json* v = json::find(json::object(body, object), key);
    if (!v || !(v->is_number_integer() || v->is_number_unsigned()))
        throw BadReply(
            QStringLiteral("Invalid subjects reply: \"%1\".\"%2\" is missing").arg(QLatin1String(object), QLatin1String(key)));
    return v->get<qint64>();
}

} // namespace

QCoro::Task<std::optional<QList<SubjectService::ClassChoice>>> SubjectService::fetchClassChoices()
{
    Query query = subjectSchoolQuery();
    query.add(QStringLiteral("page"), 1).add(QStringLiteral("limit"), classLookupLimit);
    QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/getClasses"), std::move(query), HeaderStyle::AuthOnly);
    ApiReply reply;
    // Only an unreadable reply becomes nullopt here. Other exceptions pass through the task to
    // whoever awaits it.
    try {
        reply = co_await std::move(request);
    } catch (const BadReply&) {
        co_return std::nullopt; // not JSON; already on the debug console
    }
    if (json::string(reply.body, "status") != QLatin1String("success"))
        co_return std::nullopt;
    // A successful reply whose rows all lack an id gives an empty list, not nullopt, so the caller
    // can tell "no classes" from a refusal.
    co_return readClassChoices(reply.body);
}

QList<SubjectService::ClassChoice> SubjectService::readClassChoices(const Json& body)
{
    QList<ClassChoice> choices;
    for (const Json& row : json::array(body, "data")) {
        const std::optional<QString> id = json::optionalText(row, "class_id");
        if (!id || !row.is_object())
            continue;
        choices.append({*id, json::string(row, "name")});
    }
    return choices;
}

QCoro::Task<ApiReply> SubjectService::fetchSubjects(int page, QString search, QString classId)
{
    // All keys are sent even when search or classId is empty; an empty class_id stands for every
    // class.
    Query query = subjectSchoolQuery();
    query.add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search)
        .add(QStringLiteral("class_id"), classId);
    return api::get(QStringLiteral("/api/getAllSubjects"), std::move(query), HeaderStyle::AuthFirst);
}

SubjectService::SubjectPage SubjectService::readSubjectPage(const Json& body)
{
    const Json* data = json::find(body, "data");
    if (!data || !data->is_array())
        throw BadReply(QStringLiteral("Invalid subjects reply: \"data\" is not a list"));
    SubjectPage page;
    // The counters and page numbers are read before the rows, and any of them can throw; the
    // caller then gets no page at all rather than a partly filled one.
    page.total = requiredInteger(body, "statistics", "total_subjects");
    page.core = requiredInteger(body, "statistics", "core_subjects");
    page.elective = requiredInteger(body, "statistics", "elective_subjects");
    // Page numbers stay within what an int holds: a larger one would wrap to 0 or below.
    page.page = int(std::clamp<qint64>(requiredInteger(body, "pagination", "page"), 1, std::numeric_limits<int>::max()));
    // A reply of 0 pages becomes 1, and 3000000000 becomes 2147483647.
    page.pages = int(std::clamp<qint64>(requiredInteger(body, "pagination", "pages"), 1, std::numeric_limits<int>::max()));
    for (const Json& row : *data) {
        Subject s;
        // A row without an id is still listed, with an empty one; updateSubject and deleteSubject
        // refuse it before anything is sent.
        s.id = json::optionalText(row, "subject_id").value_or(QString());
        s.name = json::string(row, "subject_name");
        s.classId = json::optionalText(row, "class_id");
        s.category = json::optionalText(row, "subject_category");
        page.subjects.append(s);
    }
    return page;
}

QCoro::Task<ApiReply> SubjectService::addSubject(QString name, std::optional<QString> classId, QString category)
{
    Json item = Json::object();
    item["subject_name"] = json::toStd(name);
    // No class is sent as JSON null, not as an empty text.
    item["class_id"] = classId ? Json(json::toStd(*classId)) : Json();
    item["subject_category"] = json::toStd(category);
    // The endpoint takes a list of subjects, so the single one is wrapped in an array.
    Json list = Json::array();
    list.push_back(std::move(item));
    return sendJson("POST", QStringLiteral("/api/addSubject"), std::move(list));
}

QCoro::Task<ApiReply> SubjectService::updateSubject(QString subjectId, QString name, QString classId, QString category)
{
    // An empty id would leave the path naming no subject, so the call is refused without a
    // request.
    if (subjectId.isEmpty())
        return api::refuse(QStringLiteral("the subject has no id"));
    Json item = Json::object();
    item["subject_name"] = json::toStd(name);
    item["class_id"] = json::toStd(classId);
    item["subject_category"] = json::toStd(category);
    // The backend's form sends the subject's teacher with every edit; this page has none.
    item["staff_id"] = 0;
    return sendJson("PUT", QStringLiteral("/api/editSubject/") + segment(subjectId), std::move(item));
}

QCoro::Task<ApiReply> SubjectService::deleteSubject(QString subjectId)
{
    if (subjectId.isEmpty())
        return api::refuse(QStringLiteral("the subject has no id"));
    return api::del(QStringLiteral("/api/deleteSubject/") + segment(subjectId), subjectSchoolQuery(), HeaderStyle::AuthOnly);
}

QCoro::Task<ApiReply> SubjectService::copySubjects(QStringList destinationClassIds, QString sourceClassId)
{
    Json body = Json::object();
    body["source_class_id"] = json::toStd(sourceClassId);
    // The ids keep the caller's order. An empty list would be sent as [], so the caller checks for
    // one first.
    Json ids = Json::array();
    for (const QString& id : destinationClassIds)
        ids.push_back(json::toStd(id));
    body["destination_class_ids"] = ids;
    return sendJson("POST", QStringLiteral("/api/subjects/copy-to-classes"), std::move(body));
}

bool SubjectService::copySucceeded(const ApiReply& reply)
{
    const Json* flag = json::find(reply.body, "success");
    // Both conditions must hold: status 201 with true fails, and so does status 200 with 1 or
    // "true", because the flag must be a real boolean.
    return reply.status == 200 && flag && flag->is_boolean() && flag->get<bool>();
}

} // namespace brackenloft
