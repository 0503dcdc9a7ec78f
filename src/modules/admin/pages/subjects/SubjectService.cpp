#include "modules/admin/pages/subjects/SubjectService.h"

#include "core/Log.h"
#include "core/Session.h"

#include <algorithm>

namespace brackenloft {

namespace {

Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// Sends the request and decodes the body; a body that is not JSON is a refusal when the
// status already says so, and an unreadable reply when the status claims success.
QCoro::Task<SubjectService::Reply> call(HttpRequest request, QString where)
{
    const HttpResponse response = co_await Http::send(std::move(request));
    SubjectService::Reply reply;
    reply.status = response.status;
    if (std::optional<Json> body = response.json()) {
        reply.body = std::move(*body);
    } else if (response.status == 200) {
        log::errorResponse(where, response.status, response.body);
        throw SubjectService::BadReply(QStringLiteral("FormatException: the reply of %1 is not JSON").arg(where));
    }
    co_return reply;
}

QCoro::Task<SubjectService::Reply> sendJson(QByteArray method, QString path, Json body)
{
    HttpHeaders headers = co_await Session::headersAuthFirst();
    HttpRequest request = HttpRequest::withJson(std::move(method), Http::api(path), body, std::move(headers));
    request.query = schoolQuery();
    co_return co_await call(std::move(request), path);
}

std::optional<QString> textOrNone(const Json& row, const char* key)
{
    const Json* v = json::find(row, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

qint64 requiredInteger(const Json& body, const char* object, const char* key)
{
    const Json* v = json::find(json::object(body, object), key);
    if (!v || !(v->is_number_integer() || v->is_number_unsigned()))
        throw SubjectService::BadReply(
            QStringLiteral("Invalid subjects reply: \"%1\".\"%2\" is missing").arg(QLatin1String(object), QLatin1String(key)));
    return v->get<qint64>();
}

// Runs one write; any failure, a refusal or a transport failure alike, answers false.
QCoro::Task<bool> runWrite(QCoro::Task<SubjectService::Reply> request, QString where, bool logReply,
                           bool (*succeeded)(const SubjectService::Reply&))
{
    try {
        const SubjectService::Reply reply = co_await std::move(request);
        if (logReply)
            log::line(QStringLiteral("%1 reply (%2): %3").arg(where).arg(reply.status).arg(QString::fromUtf8(json::dump(reply.body))));
        const bool ok = succeeded(reply);
        if (!ok && !logReply)
            log::errorResponse(where, reply.status, json::dump(reply.body));
        co_return ok;
    } catch (const std::exception& e) {
        log::exception(where, QString::fromUtf8(e.what()));
    }
    co_return false;
}

bool statusSuccess(const SubjectService::Reply& reply)
{
    return reply.succeeded();
}

bool copySuccess(const SubjectService::Reply& reply)
{
    const Json* flag = json::find(reply.body, "success");
    return reply.status == 200 && flag && flag->is_boolean() && flag->get<bool>();
}

} // namespace

QCoro::Task<std::optional<QList<SubjectService::ClassChoice>>> SubjectService::fetchClassChoices()
{
    Query query = schoolQuery();
    query.add(QStringLiteral("page"), 1).add(QStringLiteral("limit"), classLookupLimit);
    const QString path = QStringLiteral("/api/getClasses");
    HttpHeaders headers = co_await Session::headersAuthOnly();
    const HttpResponse response = co_await Http::send(HttpRequest::get(Http::api(path), std::move(query), std::move(headers)));
    const std::optional<Json> body = response.json();
    if (!body || json::string(*body, "status") != QLatin1String("success")) {
        log::errorResponse(path, response.status, response.body);
        co_return std::nullopt;
    }
    co_return readClassChoices(*body);
}

QList<SubjectService::ClassChoice> SubjectService::readClassChoices(const Json& body)
{
    QList<ClassChoice> choices;
    for (const Json& row : json::array(body, "data")) {
        const std::optional<QString> id = textOrNone(row, "class_id");
        if (!id || !row.is_object())
            continue;
        choices.append({*id, json::string(row, "name")});
    }
    return choices;
}

QCoro::Task<SubjectService::Reply> SubjectService::fetchSubjects(int page, QString search, QString classId)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search)
        .add(QStringLiteral("class_id"), classId);
    const QString path = QStringLiteral("/api/getAllSubjects");
    HttpHeaders headers = co_await Session::headersAuthFirst();
    co_return co_await call(HttpRequest::get(Http::api(path), std::move(query), std::move(headers)), path);
}

SubjectService::SubjectPage SubjectService::readSubjectPage(const Json& body)
{
    const Json* data = json::find(body, "data");
    if (!data || !data->is_array())
        throw BadReply(QStringLiteral("Invalid subjects reply: \"data\" is not a list"));
    SubjectPage page;
    page.total = requiredInteger(body, "statistics", "total_subjects");
    page.core = requiredInteger(body, "statistics", "core_subjects");
    page.elective = requiredInteger(body, "statistics", "elective_subjects");
    page.page = int(std::max<qint64>(1, requiredInteger(body, "pagination", "page")));
    page.pages = int(std::max<qint64>(1, requiredInteger(body, "pagination", "pages")));
    for (const Json& row : *data) {
        Subject s;
        s.id = textOrNone(row, "subject_id").value_or(QString());
        s.name = json::string(row, "subject_name");
        s.classId = textOrNone(row, "class_id");
        s.category = textOrNone(row, "subject_category");
        page.subjects.append(s);
    }
    return page;
}

QCoro::Task<bool> SubjectService::addSubject(QString name, std::optional<QString> classId, QString category)
{
    Json item = Json::object();
    item["subject_name"] = json::toStd(name);
    item["class_id"] = classId ? Json(json::toStd(*classId)) : Json();
    item["subject_category"] = json::toStd(category);
    Json list = Json::array();
    list.push_back(std::move(item));
    const QString path = QStringLiteral("/api/addSubject");
    co_return co_await runWrite(sendJson(QByteArray("POST"), path, std::move(list)), path, false, statusSuccess);
}

QCoro::Task<bool> SubjectService::updateSubject(QString subjectId, QString name, QString classId, QString category)
{
    Json item = Json::object();
    item["subject_name"] = json::toStd(name);
    item["class_id"] = json::toStd(classId);
    item["subject_category"] = json::toStd(category);
    // The backend's form sends the subject's teacher with every edit; this page has none.
    item["staff_id"] = 0;
    const QString path = QStringLiteral("/api/editSubject/") + segment(subjectId);
    co_return co_await runWrite(sendJson(QByteArray("PUT"), path, item), path, true, statusSuccess);
}

QCoro::Task<bool> SubjectService::deleteSubject(QString subjectId)
{
    const QString path = QStringLiteral("/api/deleteSubject/") + segment(subjectId);
    auto send = [](QString path) -> QCoro::Task<Reply> {
        HttpRequest request;
        request.method = "DELETE";
        request.url = Http::api(path);
        request.query = schoolQuery();
        request.headers = co_await Session::headersAuthOnly();
        co_return co_await call(std::move(request), path);
    };
    co_return co_await runWrite(send(path), path, false, statusSuccess);
}

QCoro::Task<bool> SubjectService::copySubjects(QStringList destinationClassIds, QString sourceClassId)
{
    Json body = Json::object();
    body["source_class_id"] = json::toStd(sourceClassId);
    Json ids = Json::array();
    for (const QString& id : destinationClassIds)
        ids.push_back(json::toStd(id));
    body["destination_class_ids"] = ids;
    const QString path = QStringLiteral("/api/subjects/copy-to-classes");
    co_return co_await runWrite(sendJson(QByteArray("POST"), path, body), path, true, copySuccess);
}

} // namespace brackenloft
