#include "support/RouteSamples.h"

namespace testenv {

brackenloft::Json sampleArguments(const QString& route)
{
    Q_UNUSED(route); // no route of the tables reads arguments yet
    return brackenloft::Json::object();
}

} // namespace testenv
