#pragma once
// How the student register reads a student record (a row of the list or of the export)
// as the backend sends it.
#include "core/Json.h"

#include <QString>

namespace brackenloft::studentrecord {

// The value under key as text: a text as it is, any other value in its text form; empty
// when the key is missing or null.
QString text(const Json& record, const char* key);
// "first_name", "middle_name" and "last_name" joined by single blanks, not trimmed: a
// missing middle name leaves two blanks in the middle.
QString fullName(const Json& record);
// "first_name" and "last_name" joined by a blank and trimmed (the dialogs' name).
QString shortName(const Json& record);
// "status" as text is "1".
bool isActive(const Json& record);
// "Active" or "Inactive".
QString statusWord(const Json& record);

} // namespace brackenloft::studentrecord
