#include "modules/admin/pages/students/StudentRecord.h"

namespace brackenloft::studentrecord {

QString text(const Json& record, const char* key)
{
    return json::optionalText(record, key).value_or(QString());
}

QString fullName(const Json& record)
{
    return text(record, "first_name") + QLatin1Char(' ') + text(record, "middle_name") + QLatin1Char(' ')
           + text(record, "last_name");
}

QString shortName(const Json& record)
{
    return (text(record, "first_name") + QLatin1Char(' ') + text(record, "last_name")).trimmed();
}

bool isActive(const Json& record)
{
    return text(record, "status") == QLatin1String("1");
}

QString statusWord(const Json& record)
{
    return isActive(record) ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

} // namespace brackenloft::studentrecord
