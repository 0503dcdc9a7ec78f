#pragma once
// How the parent register reads a parent row (of the list or of the export) and a child or
// student record as the backend sends them. Every value is read through its text form.
#include "core/Json.h"

#include <QString>

namespace brackenloft::parentrecord {

// The value under key as text; empty when missing or null.
QString text(const Json& record, const char* key);
// "parent_id" as text (two rows are one parent when these are equal).
QString id(const Json& row);
// "first_name", a blank and "last_name", trimmed (table, view, reset, dialog titles).
QString name(const Json& row);
// "status" as text is "1".
bool isActive(const Json& row);
// "first_name", "middle_name" and "last_name" joined by single blanks, a missing part
// empty, trimmed at the ends (a missing middle name leaves two blanks inside).
QString fullName(const Json& record);

} // namespace brackenloft::parentrecord
