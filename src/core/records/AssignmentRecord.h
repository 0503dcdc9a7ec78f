#pragma once
// One assignment as the backend returns it (an element of "assignments"): its class, term,
// session, instructions and attached document. The teacher's dialogs write it as multipart
// fields; the teacher's page and the administrator's monitor read it as decoded.
#include "core/Json.h"

#include <QString>
#include <optional>

namespace brackenloft::assignments {

// "assignment_id", else "id", in text form; none when neither is there.
std::optional<QString> recordId(const Json& record);
// "class_name", else "Class (<class_id>)".
QString classLabel(const Json& record);
// A document type names a PDF when it contains "pdf" in any case.
bool namesPdf(const QString& fileType);
// "created_at" in pattern (English month names, "AP" for the half of the day): a zoned text
// shows its time in UTC, an unzoned one its own clock time; a blank may stand for the T.
// A text that does not read as a date is given back unchanged.
QString formatDate(const QString& text, const QString& pattern);

} // namespace brackenloft::assignments
