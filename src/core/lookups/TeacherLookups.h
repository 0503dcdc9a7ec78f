#pragma once
// The signed-in teacher's lookups: the teacher's own classes, the subjects the teacher takes
// in one class, and the classes of the same section as a class (the targets of a copy).
// Each returns the decoded reply; callers apply their own success test and keep their
// previous list on a failure.
//
//   auto request = lookups::fetchStaffClasses(HeaderStyle::JsonFirst);
//   const ApiReply reply = co_await std::move(request);
//   if (reply.succeeded()) classes = lookups::classOptions(reply.body);
#include "core/Json.h"
#include "core/net/Api.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// One subject record as a drop-down offers it: shown by its name, chosen by its id in text form.
struct SubjectOption {
    std::optional<QString> id;   // "subject_id" in text form; none when missing or null
    std::optional<QString> name; // "subject_name" in text form; none when missing or null

    QString nameOr(const QString& fallback) const { return name.value_or(fallback); }

    static SubjectOption fromJson(const Json& record);
    // One option per element of a list of subject records, in order; anything but a list
    // gives none.
    static QList<SubjectOption> listFrom(const Json& records);

    bool operator==(const SubjectOption&) const = default;
};

namespace lookups {

// The signed-in teacher's query: school_id and staff_id, the stored ids.
Query teacherQuery();

// GET /api/getStaffClasses?school_id=&staff_id=
QCoro::Task<ApiReply> fetchStaffClasses(HeaderStyle style);
// GET /api/getFormTeacherClass?school_id=&staff_id=: the teacher's form class record under
// "data" (absent when the teacher has none).
QCoro::Task<ApiReply> fetchFormTeacherClass(HeaderStyle style, ReplyRule rule = ReplyRule::StatusFirst);
// GET /api/getSubjectByStaffClassId/<classId>?school_id=&staff_id=
QCoro::Task<ApiReply> fetchStaffSubjects(QString classId, HeaderStyle style);
// GET /api/staff/section-sibling-classes?school_id=&staff_id=&current_class_id=; its body is
// read before the status (BadReply when it is not JSON).
QCoro::Task<ApiReply> fetchSectionSiblingClasses(QString classId, HeaderStyle style);

// GET /api/getLoginStaffSubjects?school_id=&staff_id=: every subject the signed-in teacher
// takes, each item also naming its class ("class_id", "class_name").
QCoro::Task<ApiReply> fetchLoginStaffSubjects(HeaderStyle style);

// GET /api/getStaffStudentsByStaffRole?school_id=&staff_id=&page=&per_page=: the students the
// signed-in teacher teaches, each naming its class ("class_id", "class_name"), under "students".
QCoro::Task<ApiReply> fetchStaffStudentsByStaffRole(int page, int perPage, HeaderStyle style);
// The same read with the caller's query keys in its order (the form class register sends
// its date and search as well).
QCoro::Task<ApiReply> fetchStaffStudentsByStaffRole(Query query, HeaderStyle style,
                                                    ReplyRule rule = ReplyRule::StatusFirst);
// The same for one day's roster: then date (yyyy-MM-dd) and, when not empty, search.
QCoro::Task<ApiReply> fetchStaffStudentsByStaffRole(int page, int perPage, QDate date, QString search, HeaderStyle style,
                                                    ReplyRule rule = ReplyRule::StatusFirst);
// The subjects of a lookup reply: its "data" list; empty when missing or no list.
QList<SubjectOption> subjectOptions(const Json& body);
// "form_teacher_class_id" of the teacher's-classes reply in text form; none when missing or null.
std::optional<QString> formTeacherClassId(const Json& body);

} // namespace lookups
} // namespace brackenloft
