/*
 * Talks to the backend for the student register: it builds the queries and bodies, sends them and
 * reads list replies into a StudentPage. The list, add, edit and delete calls name the school from
 * the session in their query, and hand back the raw ApiReply for the caller to judge. The dialogs
 * shape their bodies with addValues and editValues before addStudent or updateStudent sends them.
 * Password reset and whole-register export are left to the shared registers functions and resume
 * with Json.
 */
#include "modules/admin/pages/students/StudentService.h"

#include "core/Config.h"
#include "core/Session.h"
#include "core/records/RegisterReplies.h"


namespace brackenloft {

namespace {

constexpr HeaderStyle kHeaders = HeaderStyle::AuthFirst;

// Built anew for each request, so the school is the session's at the time of the call.
Query schoolQuery()
{
    return Query().add(QStringLiteral("school_id"), Session::schoolId());
}

// An absent choice becomes an explicit null, so the key stays in the body instead of being
// dropped.
Json textOrNull(const std::optional<QString>& value)
{
    return value ? Json(json::toStd(*value)) : Json(nullptr);
}

const QString kNoun = QStringLiteral("students");

} // namespace

QCoro::Task<ApiReply> StudentService::fetchStudents(std::optional<QString> classId, int page, QString search,
                                                    std::optional<QString> sex)
{
    Query query = schoolQuery();
    // Each add changes query itself, which is why the chain's result can be ignored. A filter that
    // is not set still goes out, with an empty value: no sex and class "7" sends an empty "sex"
    // and "class_id" 7.
    query.add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("limit"), pageSize)
        .add(QStringLiteral("search"), search)
        .add(QStringLiteral("sex"), sex.value_or(QString()))
        .add(QStringLiteral("class_id"), classId.value_or(QString()));
    return api::get(QStringLiteral("/api/getAdminStudents"), std::move(query), kHeaders, ReplyRule::DecodeFirst);
}

bool StudentService::listSucceeded(const ApiReply& reply)
{
    // Judged by the body's status word alone, and case counts: "Success" would not pass.
    return json::string(reply.body, "status") == QLatin1String("success");
}

StudentService::StudentPage StudentService::readStudentPage(const Json& body)
{
    using namespace registers;
    // Filled locally and returned only when every read has succeeded, so a raise halfway hands the
    // caller no partial page.
    StudentPage page;
    page.students = listOrEmpty(body, "data", kNoun);
    page.pages = pageCount(body, kNoun, 1);
    page.total = strictInteger(body, "total_students", 0, kNoun, "total_students");
    const Json& stats = objectOrEmpty(body, "stats", kNoun);
    // The counters lie in the nested "stats" object while the total is at the top level. The last
    // argument gives the full path, since "active" alone would not tell where the value was.
    page.active = strictInteger(stats, "active", 0, kNoun, "stats.active");
    page.inactive = strictInteger(stats, "inactive", 0, kNoun, "stats.inactive");
    page.male = strictInteger(stats, "male", 0, kNoun, "stats.male");
    page.female = strictInteger(stats, "female", 0, kNoun, "stats.female");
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
    // There is no "password" key here, unlike in addValues: an edit leaves the password out, and
    // resetStudentPassword is the separate way to change it.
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
    // The body carries the password: kept off the debug console. Read body first.
    return api::sendJsonQuiet("POST", QStringLiteral("/api/addStudent"), std::move(values), kHeaders, schoolQuery());
}

QCoro::Task<ApiReply> StudentService::updateStudent(QString studentId, Json values)
{
    // Without this check the path would end in "/api/editStudent/" and name no student. The
    // refusal is a task with an ApiReply too, so callers await it like any other reply.
    if (studentId.isEmpty())
        return api::refuse(QStringLiteral("the student has no id"));
    return api::sendJson("PUT", QStringLiteral("/api/editStudent/") + segment(studentId), std::move(values), kHeaders,
                         schoolQuery(), ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> StudentService::deleteStudent(QString studentId)
{
    // The same guard matters more here, as a delete request must not go out without naming its
    // student.
    if (studentId.isEmpty())
        return api::refuse(QStringLiteral("the student has no id"));
    return api::del(QStringLiteral("/api/deleteStudent/") + segment(studentId), schoolQuery(), kHeaders,
                    ReplyRule::DecodeFirst);
}

QCoro::Task<Json> StudentService::resetStudentPassword(QString studentId)
{
    return registers::resetPasswordForce(QStringLiteral("/api/resetStudentPasswordForce"), QStringLiteral("student_id"),
                                         std::move(studentId));
}

QCoro::Task<Json> StudentService::fetchAllStudents()
{
    // No page, search or filter is passed on, so the export does not follow what the screen
    // currently shows.
    return registers::fetchWholeRegister(QStringLiteral("/api/students/export"), kNoun);
}

} // namespace brackenloft
