/*
 * Picks the arguments for a route by its exact name. Ids are given as strings, the session sheets
 * take a class name instead of a student and a term, and a route not listed gets an empty object.
 */
#include "support/RouteSamples.h"

namespace testenv {

brackenloft::Json sampleArguments(const QString& route)
{
    if (route == QStringLiteral("/admin-view-earlyyears-reportcard"))
        return {{"classId", "12"}, {"studentId", "7"}, {"session", "2025-2026"}, {"term", "First Term"}};
    if (route == QStringLiteral("/admin-view-single-reportcard") || route == QStringLiteral("/admin-view-terminal-sheet"))
        return {{"classId", "12"}, {"studentId", "7"}, {"session", "2025-2026"}, {"term", "First Term"}};
    if (route == QStringLiteral("/admin-view-session-sheet") || route == QStringLiteral("/teacher-view-session-sheet"))
        return {{"classId", "12"}, {"className", "JSS 1A"}, {"session", "2025-2026"}};
    return brackenloft::Json::object();
}

} // namespace testenv
