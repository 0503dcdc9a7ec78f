/*
 * Reads a date and time from a JSON string and prints it by a pattern. A missing key, a value that
 * is not a string and a text that does not parse all end in the caller's fallback.
 */
#include "core/format/DateText.h"

#include <QLocale>

namespace brackenloft::datetext {

std::optional<QDateTime> read(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    QString text = json::toQString(value.get<std::string>()).trimmed();
    // A blank between the date and the time stands for the "T".
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    // A time with a zone or offset is moved to UTC, so 10:00+01:00 becomes 09:00; one without
    // stays local, its clock reading unchanged.
    if (when.timeSpec() != Qt::LocalTime)
        when = when.toUTC();
    return when;
}

QString format(const Json& value, const QString& pattern, const QString& fallback)
{
    const std::optional<QDateTime> when = read(value);
    if (!when)
        return fallback;
    // The fixed locale keeps month and day names English on every desktop.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(*when, pattern);
}

QString formatAt(const Json& object, std::string_view key, const QString& pattern, const QString& fallback)
{
    const Json* value = json::find(object, key);
    return value ? format(*value, pattern, fallback) : fallback;
}

} // namespace brackenloft::datetext
