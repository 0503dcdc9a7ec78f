#pragma once
// Backend calls of the staff register and its dialogs. Every request carries the session
// record's school id first and "Authorization" then "Content-Type", except the delete, which
// carries "Authorization" alone. Each resumes with the decoded reply and raises HttpError on
// a transport failure or BadReply on a reply that cannot be read; a call naming its staff
// member or class by an empty id raises BadReply without sending.
#include "core/Json.h"
#include "core/net/Api.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// The subjects of one class allocated to a staff member.
struct ClassSubjectAssignment {
    QString classId;
    QStringList subjectIds;
    QStringList subjectNames;

    // {"class_id", idsKey, "subject_names"}: idsKey is "subjects" in the add body and
    // "subject_ids" in the edit body.
    Json toJson(const char* idsKey) const;
    bool operator==(const ClassSubjectAssignment&) const = default;
};

class StaffService {
public:
    static constexpr int pageSize = 10;

    // One page of the register, read from a successful list reply.
    struct StaffPage {
        Json staff = Json::array();
        qint64 active = 0;
        qint64 inactive = 0;
        qint64 total = 0;
        int page = 1;
        int pages = 1;
    };

    // GET /api/getStaff?school_id=&page=&limit=10&search=
    static QCoro::Task<ApiReply> fetchStaff(int page, QString search);
    // Reads a successful list reply: "data" (a list), "statistics" ("active_staff",
    // "inactive_staff": 0 when absent; "total_staff", else "pagination" "total") and
    // "pagination" ("pages", "page"). Raises BadReply when "statistics" or "pagination" is
    // missing, a count is no whole number or there is no total.
    static StaffPage readStaffPage(const Json& body);

    // DELETE /api/deleteStaff/<staffId>?school_id=  (Authorization alone)
    static QCoro::Task<ApiReply> deleteStaff(QString staffId);
    // POST /api/resetStaffPasswordForce?school_id=&staff_id= with {"newPassword": the default
    // reset password}; nothing of it reaches the debug console. Raises BadReply when the
    // reply is not JSON.
    static QCoro::Task<ApiReply> resetStaffPassword(QString staffId);
    // Whether a reset, or a subject removal, succeeded: HTTP 200 and "success" the boolean true.
    static bool flagSucceeded(const ApiReply& reply);

    // POST /api/addStaff?school_id= with the add body.
    static QCoro::Task<ApiReply> addStaff(Json body);
    // PUT /api/editStaff/<staffId>?school_id= with the edit body.
    static QCoro::Task<ApiReply> updateStaff(QString staffId, Json body);

    // GET /api/getStaffAssignedSubjects?school_id=&staff_id=: the allocations grouped by
    // class in the order the classes first appear. Raises on a refusal or a row it cannot
    // read (a subject name that is no text).
    static QCoro::Task<QList<ClassSubjectAssignment>> fetchAssignedSubjects(QString staffId);
    // The grouping of the allocated rows.
    static QList<ClassSubjectAssignment> groupAssignments(const Json& rows);
    // GET /api/getSubjectByClassId/<classId>?school_id=: the "data" items; raises on a refusal.
    static QCoro::Task<Json> fetchSubjectsByClass(QString classId);

    // POST /api/staff/remove-subject?school_id= with {"staff_id", "subject_id"}.
    static QCoro::Task<ApiReply> removeSubject(QString staffId, QString subjectId);
    // POST /api/staff/remove-multiple-subjects?school_id= with {"staff_id", "subject_ids"}.
    static QCoro::Task<ApiReply> removeSubjects(QString staffId, QStringList subjectIds);

    // GET /api/staff/export?school_id=: the whole register's "data" (empty when absent) when
    // "status" is "success", whatever the HTTP status; raises BadReply otherwise.
    static QCoro::Task<Json> fetchAllStaff();
};

} // namespace brackenloft
