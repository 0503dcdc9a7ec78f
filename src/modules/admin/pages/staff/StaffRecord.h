#pragma once
// Reading one staff record (a decoded "/api/getStaff" or "/api/staff/export" item) the way
// the register, its dialogs and its exports show it.
#include "core/Json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brackenloft::staffrecord {

// The value under key as text: a number or boolean in its text form; empty when missing,
// null, a list or an object.
QString text(const Json& record, const char* key);
// first_name, a blank and last_name (an absent part empty), not trimmed: the exports' name.
QString fullName(const Json& record);
// The register's and the dialogs' name: fullName trimmed.
QString displayName(const Json& record);
// "status" as text is "1" (the number 1 too).
bool isActive(const Json& record);
QString statusWord(const Json& record);
// The chosen sections of "section_ids": a list, or a text holding a JSON list, of texts or
// numbers, each by its text form. Absent or null: none. nullopt when present but unreadable
// (other items, a text that is no JSON list, any other kind).
std::optional<QStringList> sectionIds(const Json& record);

} // namespace brackenloft::staffrecord
