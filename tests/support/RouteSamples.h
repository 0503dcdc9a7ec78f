#pragma once
// The argument maps the tests that open every route of the application (accessibility,
// hostile backend) hand a route that needs one. A route added with routeargs readers gets
// its sample here; the rest open with an empty map.
#include "core/Json.h"

#include <QString>

namespace testenv {

brackenloft::Json sampleArguments(const QString& route);

} // namespace testenv
