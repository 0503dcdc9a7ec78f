#pragma once
// Date-time texts of the backend's records as the lists and statements show them. A reply's
// date-time is an ISO 8601 text ("2026-06-01T10:30:00Z", "2026-06-01 10:30:00"); a zoned one
// ("Z", an offset) is shown in UTC, an unzoned one as written. A value that is missing, not a
// text or not a date-time has no reading: the caller shows its own stand-in ("-"), never an
// invented time.
#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brackenloft::datetext {

// The reading of a date-time value; nullopt when there is none.
std::optional<QDateTime> read(const Json& value);
// The value in pattern (English month and day names); fallback when it has no reading.
QString format(const Json& value, const QString& pattern, const QString& fallback = QStringLiteral("-"));

// The same for the value under key of object (missing: fallback).
QString formatAt(
    const Json& object, std::string_view key, const QString& pattern, const QString& fallback = QStringLiteral("-"));

} // namespace brackenloft::datetext
