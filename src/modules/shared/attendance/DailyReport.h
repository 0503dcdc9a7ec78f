#pragma once
// The daily report both attendance pages read: one student's "attendance", "engagement",
// "behavior" and "comments" for one class and day, and the reading of a roster reply
// ("students", "stats", "pagination") the two registers share.
#include "core/Json.h"

#include <QString>
#include <QStringList>

namespace brackenloft::dailyreport {

// The four field keys in their order, and the value each takes when missing:
// "Absent", "Medium", "Good" and "".
const QStringList& fieldKeys();
QString defaultValue(const QString& field);
QStringList engagementLevels(); // "High", "Medium", "Low"
QStringList behaviorRatings();  // "Excellent", "Good", "Needs Improvement"

// "first middle last" with blanks between, a missing first or middle name empty and a
// missing last name "Unknown Member".
QString studentName(const Json& row);
// A key in its text form; empty when missing or null.
QString text(const Json& row, std::string_view key);

// The rows of a roster reply and its counters. Raises BadReply when "students" is no list
// or "stats" or "pagination" is missing or no object.
struct Roster {
    Json rows = Json::array();
    qint64 total = 0;
    qint64 active = 0;
    qint64 inactive = 0;
    int totalPages = 1;
};
// totalPagesMustBeNumber: a "total_pages" that is there but no number raises too (else it
// counts as 1, as a missing one does).
Roster readRoster(const Json& body, bool totalPagesMustBeNumber);

} // namespace brackenloft::dailyreport
