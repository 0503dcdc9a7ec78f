/*
 * Reads names, status and single values out of a student record, mostly by forwarding to the
 * shared register readers.
 */
#include "modules/admin/pages/students/StudentRecord.h"

#include "core/records/RegisterReplies.h"

namespace brackenloft::studentrecord {

QString text(const Json& record, const char* key)
{
    return registers::text(record, key);
}

// The result is never empty: a record without names gives two blanks, so isEmpty() cannot detect
// one.
QString fullName(const Json& record)
{
    return text(record, "first_name") + QLatin1Char(' ') + text(record, "middle_name") + QLatin1Char(' ')
           + text(record, "last_name");
}

QString shortName(const Json& record)
{
    return registers::shortName(record);
}

bool isActive(const Json& record)
{
    return registers::isActive(record);
}

QString statusWord(const Json& record)
{
    return registers::statusWord(record);
}

} // namespace brackenloft::studentrecord
