/*
 * Requests the students of one class, with the class id in the path and the session's school id in
 * the query.
 */
#include "core/lookups/StudentLookup.h"

#include "core/Session.h"

namespace brackenloft::lookups {

QCoro::Task<ApiReply> fetchStudentsOfClass(QString classId, HeaderStyle style, ReplyRule rule)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(QStringLiteral("/api/getStudentsByClassId/") + segment(classId), std::move(query), style, rule);
}

} // namespace brackenloft::lookups
