#include "modules/admin/pages/students/StudentService.h"

#include "core/Config.h"
#include "core/Session.h"

#include <algorithm>
#include <limits>

namespace brackenloft {

namespace {

constexpr HeaderStyle kHeaders = HeaderStyle::AuthFirst;

Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

Json textOrNull(const std::optional<QString>& value)
{
    return value ? Json(json::toStd(*value)) : Json(nullptr);
}

// An integer of the reply; fallback when the key is absent or null, BadReply when it holds
// anything but an integer.
qint64 strictInteger(const Json& object, const char* key, qint64 fallback, const char* where)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return fallback;
    if (v->is_number_integer() || (v->is_number_unsigned() && v->get<quint64>() <= quint64(std::numeric_limits<qint64>::max())))
        return v->get<qint64>();
    throw BadReply(QStringLiteral("Invalid students reply: \"%1\" is not an integer").arg(QLatin1String(where)));
}

const Json& objectOrEmpty(const Json& body, const char* key)
{
    static const Json empty = Json::object();
    const Json* v = json::find(body, key);
    if (!v || v->is_null())
        return empty;
    if (!v->is_object())
        throw BadReply(QStringLiteral("Invalid students reply: \"%1\" is not an object").arg(QLatin1String(key)));
    return *v;
}

} // namespace

QCoro::Task<ApiReply> StudentService::fetchStudents(std::optional<QString> classId, int page, QString search,
                                                    std::optional<QString> sex)
{
    Query query = schoolQuery();
    query.add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search)
        .add(QStringLiteral("sex"), sex.value_or(QString()))
        .add(QStringLiteral("class_id"), classId.value_or(QString()));
    return api::get(QStringLiteral("/api/getAdminStudents"), std::move(query), kHeaders);
}

bool StudentService::listSucceeded(const ApiReply& reply)
{
    return json::string(reply.body, "status") == QLatin1String("success");
}

StudentService::StudentPage StudentService::readStudentPage(const Json& body)
{
    StudentPage page;
    if (const Json* data = json::find(body, "data"); data && !data->is_null()) {
        if (!data->is_array())
            throw BadReply(QStringLiteral("Invalid students reply: \"data\" is not a list"));
        page.students = *data;
    }
    const Json& pagination = objectOrEmpty(body, "pagination");
    const qint64 pages = strictInteger(pagination, "pages", 1, "pagination.pages");
    page.pages = int(std::clamp<qint64>(pages, 1, std::numeric_limits<int>::max()));
    page.total = strictInteger(body, "total_students", 0, "total_students");
    const Json& stats = objectOrEmpty(body, "stats");
    page.active = strictInteger(stats, "active", 0, "stats.active");
    page.inactive = strictInteger(stats, "inactive", 0, "stats.inactive");
    page.male = strictInteger(stats, "male", 0, "stats.male");
    page.female = strictInteger(stats, "female", 0, "stats.female");
    return page;
}

QCoro::Task<QList<ClassOption>> StudentService::fetchClasses()
{
    QCoro::Task<ApiReply> request = lookups::fetchAdminClasses(kHeaders);
    const ApiReply reply = co_await std::move(request);
    co_return lookups::classOptions(reply.body);
}

Json StudentService::addValues(const QString& firstName, const QString& middleName, const QString& lastName,
                               const QString& email, const QString& password, const std::optional<QString>& sex,
                               const std::optional<QString>& classId)
{
    Json values = Json::object();
    values["first_name"] = json::toStd(firstName);
    values["middle_name"] = json::toStd(middleName);
    values["last_name"] = json::toStd(lastName);
    values["email"] = json::toStd(email);
    values["password"] = json::toStd(password);
    values["sex"] = textOrNull(sex);
    values["class_id"] = textOrNull(classId);
    values["description"] = "";
    return values;
}

Json StudentService::editValues(const QString& firstName, const QString& middleName, const QString& lastName,
                                const QString& email, const std::optional<QString>& sex,
                                const std::optional<QString>& classId, const QString& status)
{
    Json values = Json::object();
    values["first_name"] = json::toStd(firstName);
    values["middle_name"] = json::toStd(middleName);
    values["last_name"] = json::toStd(lastName);
    values["email"] = json::toStd(email);
    values["sex"] = textOrNull(sex);
    values["class_id"] = textOrNull(classId);
    values["status"] = json::toStd(status);
    return values;
}

QCoro::Task<ApiReply> StudentService::addStudent(Json values)
{
    return api::sendJson("POST", QStringLiteral("/api/addStudent"), std::move(values), kHeaders, schoolQuery());
}

QCoro::Task<ApiReply> StudentService::updateStudent(QString studentId, Json values)
{
    if (studentId.isEmpty())
        return api::refuse(QStringLiteral("the student has no id"));
    return api::sendJson("PUT", QStringLiteral("/api/editStudent/") + segment(studentId), std::move(values), kHeaders,
                         schoolQuery());
}

QCoro::Task<ApiReply> StudentService::deleteStudent(QString studentId)
{
    if (studentId.isEmpty())
        return api::refuse(QStringLiteral("the student has no id"));
    return api::del(QStringLiteral("/api/deleteStudent/") + segment(studentId), schoolQuery(), kHeaders);
}

QCoro::Task<Json> StudentService::resetStudentPassword(QString studentId)
{
    if (studentId.isEmpty())
        throw BadReply(QStringLiteral("the student has no id"));
    Query query = schoolQuery();
    query.add(QStringLiteral("student_id"), studentId);
    Json body = Json::object();
    body["newPassword"] = json::toStd(config().defaultResetPassword);
    QCoro::Task<ApiReply> sent = api::sendJsonQuiet("POST", QStringLiteral("/api/resetStudentPasswordForce"),
                                                    std::move(body), kHeaders, std::move(query));
    ApiReply reply = co_await std::move(sent);
    if (!reply.body.is_object())
        throw BadReply(QStringLiteral("The password reset reply is not a JSON object (HTTP %1)").arg(reply.status));
    co_return std::move(reply.body);
}

QCoro::Task<Json> StudentService::fetchAllStudents()
{
    QCoro::Task<ApiReply> request = api::get(QStringLiteral("/api/students/export"), schoolQuery(), kHeaders);
    const ApiReply reply = co_await std::move(request);
    if (reply.status != 200)
        throw BadReply(QStringLiteral("Failed to fetch students: %1").arg(reply.status));
    const Json* data = json::find(reply.body, "data");
    if (!data || data->is_null())
        co_return Json::array();
    if (!data->is_array())
        throw BadReply(QStringLiteral("Invalid students export reply: \"data\" is not a list"));
    co_return *data;
}

} // namespace brackenloft
