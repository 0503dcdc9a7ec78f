#pragma once
// Backend calls of the parent register and its dialogs. Every request carries
// "Authorization" then "Content-Type" and the session record's school id (and, for the list
// and the class lookup, the administrator id), read afresh. Each resumes with the decoded
// reply and raises HttpError on a transport failure or BadReply on a reply that cannot be
// read (the list and the writes read the body first: one that is not JSON is a failure at
// any status); a request naming its parent or student by an empty id raises BadReply without
// sending. Each caller judges the reply with the success test given here.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class ParentService {
public:
    static constexpr int pageSize = 10;

    // One page of the register, read from a successful list reply.
    struct ParentPage {
        Json parents = Json::array();
        int pages = 1; // 0 allowed: the backend's count as it came
        qint64 total = 0;
        qint64 active = 0;
        qint64 inactive = 0;
    };

    // GET /api/getParents?school_id=&admin_id=&page=&limit=10&search=
    static QCoro::Task<ApiReply> fetchParents(int page, QString search);
    // A list reply succeeds when its "status" is "success", whatever the HTTP status.
    static bool listSucceeded(const ApiReply& reply);
    // Reads a successful list reply: "data" (empty when absent), "pagination"."pages" (1
    // when absent), "total_parents" and the "stats" counters (0 when absent). Throws
    // BadReply when one of them is present but of another kind.
    static ParentPage readParentPage(const Json& body);

    // The students of a class (GET /api/getStudentsByClassId/<classId>?school_id=); no
    // success test: studentsOf reads the reply.
    static QCoro::Task<ApiReply> fetchStudentsOfClass(QString classId);
    // The student objects of a students or classes reply: the elements of "data" that are
    // objects; none when the reply is no object or "data" is no list.
    static Json objectsOf(const Json& body);

    // The edit values in the backend's order: "first_name", "middle_name", "last_name",
    // "email", "phone", "phone_alt", "address", "status" ("1" or "0").
    static Json editValues(const QString& firstName, const QString& middleName, const QString& lastName,
                           const QString& email, const QString& phone, const QString& phoneAlt,
                           const QString& address, const QString& status);
    // PUT /api/editParent/<parentId>?school_id= with the edit values. Success: ApiReply::succeeded.
    static QCoro::Task<ApiReply> updateParent(QString parentId, Json values);
    // DELETE /api/deleteParent/<parentId>?school_id=. Success: ApiReply::succeeded.
    static QCoro::Task<ApiReply> deleteParent(QString parentId);
    // POST /api/resetParentPasswordForce?school_id=&parent_id= with {"newPassword"}: the
    // decoded reply object (registers::resetPasswordForce).
    static QCoro::Task<Json> resetParentPassword(QString parentId);

    // POST /api/addParent?school_id= with the payload {"parent", "children"}.
    static QCoro::Task<ApiReply> addParent(Json payload);
    // HTTP 200 or 201 and "status" "success".
    static bool addSucceeded(const ApiReply& reply);

    // GET /api/get-children-by-parent/<parentId>?school_id=
    static QCoro::Task<ApiReply> fetchParentChildren(QString parentId);
    // DELETE /api/deleteStudentFromParent/<studentId>?school_id=&parent_id=. Success:
    // ApiReply::succeeded. An empty parent id raises BadReply without sending.
    static QCoro::Task<ApiReply> deleteStudentFromParent(QString studentId, QString parentId);
    // POST /api/add-children-to-parent/<parentId>?school_id= with {"children": children}.
    static QCoro::Task<ApiReply> addChildren(QString parentId, Json children);
    // "success" is the JSON value true, whatever the HTTP status.
    static bool addChildrenSucceeded(const ApiReply& reply);
    // GET /api/parent-details/<parentId>?school_id=
    static QCoro::Task<ApiReply> fetchParentDetails(QString parentId);
    // A children or details reply that may be shown: HTTP 200 and a JSON object.
    static bool isShowable(const ApiReply& reply);

    // GET /api/parents/export?school_id=: the whole register's "data" (empty when absent).
    // Raises BadReply "Failed to fetch parents: <status>" unless the HTTP status is 200.
    static QCoro::Task<Json> fetchAllParents();
};

} // namespace brackenloft
