/*
 * Reads a text field strictly: absence and null come back as nullopt, while a value of another
 * kind raises BadReply instead of passing as absent.
 */
#include "core/records/RecordFields.h"

#include "core/net/Api.h"

namespace brackenloft::records {

std::optional<QString> strictText(const Json& record, std::string_view key)
{
    const Json* v = json::find(record, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw BadReply(QStringLiteral("\"%1\" is not text").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return json::toQString(v->get<std::string>());
}

} // namespace brackenloft::records
