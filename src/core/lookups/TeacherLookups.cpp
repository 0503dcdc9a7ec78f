/*
 * Sends the signed-in teacher's lookups and reads subject options and the form class id out of
 * replies. The requests share teacherQuery for the school and staff ids, and some add their own
 * keys before passing it to api::get. The fetch functions return the reply without testing its
 * success, so callers do that before using the readers at the end.
 */
#include "core/lookups/TeacherLookups.h"

#include "core/Session.h"

namespace brackenloft {

SubjectOption SubjectOption::fromJson(const Json& record)
{
    // Both members are optional texts, so their order here must follow the declaration: id, then
    // name.
    return {json::optionalText(record, "subject_id"), json::optionalText(record, "subject_name")};
}

QList<SubjectOption> SubjectOption::listFrom(const Json& records)
{
    QList<SubjectOption> out;
    if (!records.is_array())
        return out;
    out.reserve(qsizetype(records.size()));
    // A record lacking an id or name still gets an option, so the indexes of options and records
    // agree.
    for (const Json& record : records)
        out.append(fromJson(record));
    return out;
}

namespace lookups {

Query teacherQuery()
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId()).add(QStringLiteral("staff_id"), Session::staffId());
    return query;
}

QCoro::Task<ApiReply> fetchStaffClasses(HeaderStyle style)
{
    return api::get(QStringLiteral("/api/getStaffClasses"), teacherQuery(), style);
}

QCoro::Task<ApiReply> fetchFormTeacherClass(HeaderStyle style, ReplyRule rule)
{
    return api::get(QStringLiteral("/api/getFormTeacherClass"), teacherQuery(), style, rule);
}

QCoro::Task<ApiReply> fetchStaffStudentsByStaffRole(int page, int perPage, HeaderStyle style)
{
    Query query = teacherQuery();
    query.add(QStringLiteral("page"), page).add(QStringLiteral("per_page"), perPage);
    // Picks the overload that takes a Query, which holds the endpoint's path for all three; its
    // default rule, StatusFirst, applies here.
    return fetchStaffStudentsByStaffRole(std::move(query), style);
}

QCoro::Task<ApiReply> fetchStaffStudentsByStaffRole(Query query, HeaderStyle style, ReplyRule rule)
{
    return api::get(QStringLiteral("/api/getStaffStudentsByStaffRole"), std::move(query), style, rule);
}

QCoro::Task<ApiReply> fetchStaffStudentsByStaffRole(int page, int perPage, QDate date, QString search, HeaderStyle style,
                                                    ReplyRule rule)
{
    Query query = teacherQuery();
    query.add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), perPage)
        .add(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-dd")));
    // An empty search leaves the key out of the query altogether.
    if (!search.isEmpty())
        query.add(QStringLiteral("search"), search);
    return fetchStaffStudentsByStaffRole(std::move(query), style, rule);
}

QCoro::Task<ApiReply> fetchStaffSubjects(QString classId, HeaderStyle style)
{
    return api::get(QStringLiteral("/api/getSubjectByStaffClassId/") + segment(classId), teacherQuery(), style);
}

QCoro::Task<ApiReply> fetchSectionSiblingClasses(QString classId, HeaderStyle style)
{
    Query query = teacherQuery();
    query.add(QStringLiteral("current_class_id"), classId);
    // With DecodeFirst a body that is not JSON raises BadReply whatever the status, for example an
    // HTML page sent with a 500; StatusFirst would raise it for status 200 only.
    return api::get(QStringLiteral("/api/staff/section-sibling-classes"), std::move(query), style, ReplyRule::DecodeFirst);
}

QCoro::Task<ApiReply> fetchLoginStaffSubjects(HeaderStyle style)
{
    return api::get(QStringLiteral("/api/getLoginStaffSubjects"), teacherQuery(), style);
}

QList<SubjectOption> subjectOptions(const Json& body)
{
    return SubjectOption::listFrom(json::array(body, "data"));
}

std::optional<QString> formTeacherClassId(const Json& body)
{
    // Read from the top level of the reply, beside "data" and not inside it.
    return json::optionalText(body, "form_teacher_class_id");
}

} // namespace lookups
} // namespace brackenloft
