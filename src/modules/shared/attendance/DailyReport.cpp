/*
 * Holds the fixed vocabulary of a daily report and reads roster replies into a Roster. The field
 * keys, their defaults and the choice lists are plain constants, and the name and text helpers
 * read single values from a row. readRoster checks the reply's shape as it goes and throws
 * BadReply, so a caller gets a complete Roster or none.
 */
#include "modules/shared/attendance/DailyReport.h"

#include "core/net/Api.h"

#include <algorithm>

namespace brackenloft::dailyreport {

const QStringList& fieldKeys()
{
    static const QStringList keys{QStringLiteral("attendance"), QStringLiteral("engagement"), QStringLiteral("behavior"),
                                  QStringLiteral("comments")};
    return keys;
}

QString defaultValue(const QString& field)
{
    if (field == QLatin1String("attendance"))
        return QStringLiteral("Absent");
    if (field == QLatin1String("engagement"))
        return QStringLiteral("Medium");
    if (field == QLatin1String("behavior"))
        return QStringLiteral("Good");
    // "comments" and unknown keys both end here.
    return QString();
}

QStringList engagementLevels()
{
    return {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")};
}

QStringList behaviorRatings()
{
    return {QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Needs Improvement")};
}

QString text(const Json& row, std::string_view key)
{
    const Json* value = json::find(row, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value);
}

QString studentName(const Json& row)
{
    const std::optional<QString> last = json::optionalText(row, "last_name");
    // Both blanks are put in regardless, so a missing middle name leaves two in a row.
    return text(row, "first_name") + QLatin1Char(' ') + text(row, "middle_name") + QLatin1Char(' ') +
           last.value_or(QStringLiteral("Unknown Member"));
}

Roster readRoster(const Json& body, bool totalPagesMustBeNumber)
{
    Roster out;
    // A missing or null "students" leaves the empty array that Roster starts with.
    if (const Json* list = json::find(body, "students"); list && !list->is_null()) {
        if (!list->is_array())
            throw BadReply(QStringLiteral("\"students\" is not a list"));
        out.rows = *list;
    }
    const Json* stats = json::find(body, "stats");
    const Json* pagination = json::find(body, "pagination");
    if (!stats || !stats->is_object())
        throw BadReply(QStringLiteral("the roster reply has no \"stats\""));
    if (!pagination || !pagination->is_object())
        throw BadReply(QStringLiteral("the roster reply has no \"pagination\""));
    out.total = json::integer(*stats, "total", 0);
    out.active = json::integer(*stats, "active", 0);
    out.inactive = json::integer(*stats, "inactive", 0);
    const Json* pages = json::find(*pagination, "total_pages");
    // A missing or null count passes even in the strict case and reads as 1 below.
    if (pages && !pages->is_null() && totalPagesMustBeNumber && !pages->is_number())
        throw BadReply(QStringLiteral("\"total_pages\" is not a number"));
    // Clamped while still 64 bits wide, so a huge count cannot overflow the int; 0 or a negative
    // count becomes 1.
    out.totalPages = int(std::clamp<qint64>(json::integer(*pagination, "total_pages", 1), 1, 1000000));
    return out;
}

} // namespace brackenloft::dailyreport
