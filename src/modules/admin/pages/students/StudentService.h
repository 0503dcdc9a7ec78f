#pragma once
// Backend calls of the student register. Every request carries "Authorization" then
// "Content-Type" and the session record's school id (and, for the list and the class lookup,
// the administrator id), read afresh. Each resumes with the decoded reply and raises
// HttpError on a transport failure or BadReply on a reply that cannot be read (the list, the
// add, edit and delete read the body first: one that is not JSON is a failure at any status);
// an edit, delete or reset naming its student by an empty id raises BadReply without sending.
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"
#include "core/net/Api.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class StudentService {
public:
    static constexpr int pageSize = 10;

    // One page of the register, read from a successful list reply.
    struct StudentPage {
        Json students = Json::array();
        int pages = 1;
        qint64 total = 0;
        qint64 active = 0;
        qint64 inactive = 0;
        qint64 male = 0;
        qint64 female = 0;
    };

    // GET /api/getAdminStudents?school_id=&admin_id=&page=&limit=10&search=&sex=&class_id=
    // (every key always present; sex and class_id empty when none).
    static QCoro::Task<ApiReply> fetchStudents(std::optional<QString> classId, int page, QString search,
                                               std::optional<QString> sex);
    // A list reply succeeds when its "status" is "success", whatever the HTTP status.
    static bool listSucceeded(const ApiReply& reply);
    // Reads a successful list reply: "data" (empty when absent), "pagination"."pages" (1
    // when absent), "total_students" and the "stats" counters (0 when absent). Throws
    // BadReply when one of them is present but of another kind (a counter that is no
    // integer, "data" that is no list).
    static StudentPage readStudentPage(const Json& body);

    // The administrator's classes (GET /api/getAdminClasses); no success test.
    static QCoro::Task<QList<ClassOption>> fetchClasses();

    // The add values in the backend's order: "first_name", "middle_name", "last_name",
    // "email", "password", "sex" (null when none), "class_id" (null when none) and
    // "description" (always empty).
    static Json addValues(const QString& firstName, const QString& middleName, const QString& lastName,
                          const QString& email, const QString& password, const std::optional<QString>& sex,
                          const std::optional<QString>& classId);
    // The edit values: "first_name", "middle_name", "last_name", "email", "sex", "class_id"
    // (null when none), "status" ("1" or "0").
    static Json editValues(const QString& firstName, const QString& middleName, const QString& lastName,
                           const QString& email, const std::optional<QString>& sex,
                           const std::optional<QString>& classId, const QString& status);

    // POST /api/addStudent?school_id= with the add values.
    static QCoro::Task<ApiReply> addStudent(Json values);
    // PUT /api/editStudent/<studentId>?school_id= with the edit values.
    static QCoro::Task<ApiReply> updateStudent(QString studentId, Json values);
    // DELETE /api/deleteStudent/<studentId>?school_id=
    static QCoro::Task<ApiReply> deleteStudent(QString studentId);
    // POST /api/resetStudentPasswordForce?school_id=&student_id= with {"newPassword": the
    // default reset password}. The decoded reply object whatever the HTTP status; a reply
    // that is no JSON object raises BadReply. Nothing of the request or the reply goes to
    // the debug console.
    static QCoro::Task<Json> resetStudentPassword(QString studentId);

    // GET /api/students/export?school_id=: the whole register's "data" (empty when absent).
    // Raises BadReply "Failed to fetch students: <status>" unless the HTTP status is 200.
    static QCoro::Task<Json> fetchAllStudents();
};

} // namespace brackenloft
