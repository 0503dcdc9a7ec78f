#pragma once
// The students of one class, GET "/api/getStudentsByClassId/<classId>?school_id=": the
// pickers that link children to a parent, and the teacher pages that list a class, read it.
// Callers pick the headers their request carries and judge the reply themselves.
#include "core/net/Api.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft::lookups {

QCoro::Task<ApiReply> fetchStudentsOfClass(QString classId, HeaderStyle style, ReplyRule rule = ReplyRule::StatusFirst);

} // namespace brackenloft::lookups
