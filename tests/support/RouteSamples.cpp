#include "support/RouteSamples.h"

namespace testenv {

brackenloft::Json sampleArguments(const QString& route)
{
    if (route == QStringLiteral("/admin-view-earlyyears-reportcard"))
        return {{"classId", "12"}, {"studentId", "7"}, {"session", "2025-2026"}, {"term", "First Term"}};
    return brackenloft::Json::object();
}

} // namespace testenv
