#include "core/lookups/StudentLookup.h"

#include "core/Session.h"

namespace brackenloft::lookups {

QCoro::Task<ApiReply> fetchStudentsOfClass(QString classId, HeaderStyle style)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(QStringLiteral("/api/getStudentsByClassId/") + segment(classId), std::move(query), style);
}

} // namespace brackenloft::lookups
