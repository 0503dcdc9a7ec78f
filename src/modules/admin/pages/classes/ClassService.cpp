#include "modules/admin/pages/classes/ClassService.h"

#include "core/Log.h"
#include "core/Session.h"

namespace brackenloft {

namespace {

Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// Sends the request and decodes the body. A body that is not JSON is a refusal when the
// status already says so, and an unreadable reply when the status claims success.
QCoro::Task<ClassService::Reply> call(HttpRequest request, QString where)
{
    const HttpResponse response = co_await Http::send(std::move(request));
    ClassService::Reply reply;
    reply.status = response.status;
    if (std::optional<Json> body = response.json()) {
        reply.body = std::move(*body);
    } else if (response.status == 200) {
        log::errorResponse(where, response.status, response.body);
        throw ClassService::BadReply(QStringLiteral("FormatException: the reply of %1 is not JSON").arg(where));
    }
    if (!reply.succeeded())
        log::errorResponse(where, response.status, response.body);
    co_return reply;
}

// Every argument is built into a local before it is awaited: temporaries inside an awaited
// expression are not safe with every compiler this code is built with.
QCoro::Task<ClassService::Reply> getList(QString path)
{
    HttpHeaders headers = co_await Session::headersAuthOnly();
    HttpRequest request = HttpRequest::get(Http::api(path), schoolQuery(), std::move(headers));
    ClassService::Reply reply = co_await call(std::move(request), path);
    co_return reply;
}

QCoro::Task<ClassService::Reply> sendJson(QByteArray method, QString path, Json body)
{
    HttpHeaders headers = co_await Session::headersAuthFirst();
    HttpRequest request = HttpRequest::withJson(std::move(method), Http::api(path), body, std::move(headers));
    request.query = schoolQuery();
    ClassService::Reply reply = co_await call(std::move(request), path);
    co_return reply;
}

QCoro::Task<ClassService::Reply> sendDelete(QString path)
{
    HttpHeaders headers = co_await Session::headersAuthOnly();
    HttpRequest request;
    request.method = "DELETE";
    request.url = Http::api(path);
    request.query = schoolQuery();
    request.headers = std::move(headers);
    ClassService::Reply reply = co_await call(std::move(request), path);
    co_return reply;
}

const Json* requireObject(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    if (!v || !v->is_object())
        throw ClassService::BadReply(QStringLiteral("Invalid classes reply: \"%1\" is missing").arg(QLatin1String(key)));
    return v;
}

} // namespace

bool ClassService::Reply::succeeded() const
{
    return status == 200 && body.is_object() && json::string(body, "status") == QLatin1String("success");
}

QString ClassService::Reply::message(const QString& fallback) const
{
    const Json* m = json::find(body, "message");
    if (m && m->is_string()) {
        const QString text = json::toQString(m->get<std::string>());
        if (!text.trimmed().isEmpty())
            return text;
    }
    return fallback;
}

QCoro::Task<ClassService::Reply> ClassService::fetchClasses(int page, QString search)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search);
    const QString path = QStringLiteral("/api/getClasses");
    HttpHeaders headers = co_await Session::headersAuthFirst();
    HttpRequest request = HttpRequest::get(Http::api(path), std::move(query), std::move(headers));
    Reply reply = co_await call(std::move(request), path);
    co_return reply;
}

ClassService::ClassPage ClassService::readClassPage(const Json& body)
{
    const Json* data = json::find(body, "data");
    if (!data || !data->is_array())
        throw BadReply(QStringLiteral("Invalid classes reply: \"data\" is not a list"));
    const Json& stats = *requireObject(body, "statistics");
    const Json& pagination = *requireObject(body, "pagination");
    ClassPage page;
    page.classes = *data;
    page.active = json::integer(stats, "active_classes", 0);
    page.inactive = json::integer(stats, "inactive_classes", 0);
    page.total = json::has(stats, "total_classes") ? json::integer(stats, "total_classes", 0)
                                                   : json::integer(pagination, "total", 0);
    page.pages = int(std::max<qint64>(1, json::integer(pagination, "pages", 1)));
    page.page = int(std::max<qint64>(1, json::integer(pagination, "page", 1)));
    return page;
}

QCoro::Task<ClassService::Reply> ClassService::fetchSections()
{
    return getList(QStringLiteral("/api/getSections"));
}

Json ClassService::classFields(const QString& name, const QString& description, const Json& section,
                               const Json& category, const QString& subjectCategory)
{
    Json fields = Json::object();
    fields["name"] = json::toStd(name);
    fields["description"] = json::toStd(description);
    fields["section"] = section;
    fields["category"] = category;
    fields["subject_category"] = json::toStd(subjectCategory);
    return fields;
}

QCoro::Task<ClassService::Reply> ClassService::addClass(Json fields)
{
    Json body = Json::array();
    body.push_back(std::move(fields));
    return sendJson("POST", QStringLiteral("/api/addClass"), std::move(body));
}

QCoro::Task<ClassService::Reply> ClassService::updateClass(QString classId, Json fields)
{
    return sendJson("PUT", QStringLiteral("/api/editClass/") + segment(classId), std::move(fields));
}

QCoro::Task<ClassService::Reply> ClassService::deleteClass(QString classId)
{
    return sendDelete(QStringLiteral("/api/deleteClass/") + segment(classId));
}

QCoro::Task<ClassService::Reply> ClassService::fetchCategories()
{
    return getList(QStringLiteral("/api/getClassCategories"));
}

QCoro::Task<ClassService::Reply> ClassService::addCategory(QString name)
{
    Json item = Json::object();
    item["category_name"] = json::toStd(name);
    Json body = Json::array();
    body.push_back(std::move(item));
    return sendJson("POST", QStringLiteral("/api/addClassCategory"), std::move(body));
}

QCoro::Task<ClassService::Reply> ClassService::updateCategory(QString categoryId, QString name)
{
    Json item = Json::object();
    item["category_name"] = json::toStd(name);
    return sendJson("PUT", QStringLiteral("/api/editClassCategory/") + segment(categoryId), std::move(item));
}

QCoro::Task<ClassService::Reply> ClassService::deleteCategory(QString categoryId)
{
    return sendDelete(QStringLiteral("/api/deleteClassCategory/") + segment(categoryId));
}

} // namespace brackenloft
