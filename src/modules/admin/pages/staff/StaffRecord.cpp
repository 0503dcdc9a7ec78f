/*
 * Derives the names, status and section ids shown for a staff member from one JSON record, with
 * the names and status built on text() so that missing values read as empty.
 */
#include "modules/admin/pages/staff/StaffRecord.h"

namespace brackenloft::staffrecord {

QString text(const Json& record, const char* key)
{
    return json::string(record, key);
}

QString fullName(const Json& record)
{
    return text(record, "first_name") + QLatin1Char(' ') + text(record, "last_name");
}

QString displayName(const Json& record)
{
    return fullName(record).trimmed();
}

bool isActive(const Json& record)
{
    return text(record, "status") == QLatin1String("1");
}

QString statusWord(const Json& record)
{
    return isActive(record) ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

std::optional<QStringList> sectionIds(const Json& record)
{
    const Json* value = json::find(record, "section_ids");
    if (!value || value->is_null())
        return QStringList();
    std::optional<Json> decoded;
    if (value->is_string())
        decoded = json::parse(json::toQString(value->get_ref<const std::string&>()));
    // A text that does not parse leaves decoded empty, so list is the text itself and fails the
    // list check. The text "[3,4]" gives the ids 3 and 4.
    const Json& list = decoded ? *decoded : *value;
    if (!list.is_array())
        return std::nullopt;
    QStringList ids;
    for (const Json& item : list) {
        // One unreadable item rejects the whole list, so a caller never gets a partial selection.
        if (!item.is_string() && !item.is_number())
            return std::nullopt;
        ids.append(json::textForm(item));
    }
    return ids;
}

} // namespace brackenloft::staffrecord
