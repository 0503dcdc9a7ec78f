/*
 * Reads parent and child records through the shared register helpers; fullName alone puts its text
 * together here.
 */
#include "modules/admin/pages/parents/ParentRecord.h"

#include "core/records/RegisterReplies.h"

namespace brackenloft::parentrecord {

QString text(const Json& record, const char* key)
{
    return registers::text(record, key);
}

QString id(const Json& row)
{
    return text(row, "parent_id");
}

QString name(const Json& row)
{
    return registers::shortName(row);
}

bool isActive(const Json& row)
{
    return registers::isActive(row);
}

QString fullName(const Json& record)
{
    // Trimming covers a missing end: without a first name, " May Lee" becomes "May Lee".
    return (text(record, "first_name") + QLatin1Char(' ') + text(record, "middle_name") + QLatin1Char(' ')
            + text(record, "last_name"))
        .trimmed();
}

} // namespace brackenloft::parentrecord
