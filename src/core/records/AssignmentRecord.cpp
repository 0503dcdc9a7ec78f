/*
 * Stateless readers that turn an assignment's JSON and texts into display values, falling back
 * where a field is absent or a date unreadable.
 */
#include "core/records/AssignmentRecord.h"

#include <QDateTime>
#include <QLocale>

namespace brackenloft::assignments {

std::optional<QString> recordId(const Json& record)
{
    if (auto id = json::optionalText(record, "assignment_id"))
        return id;
    return json::optionalText(record, "id");
}

QString classLabel(const Json& record)
{
    if (auto name = json::optionalText(record, "class_name"))
        return *name;
    return QStringLiteral("Class (%1)").arg(json::string(record, "class_id"));
}

bool namesPdf(const QString& fileType)
{
    return fileType.contains(QLatin1String("pdf"), Qt::CaseInsensitive);
}

QString formatDate(const QString& text, const QString& pattern)
{
    QString iso = text.trimmed();
    // Only index 10, just past a ten-character date, is changed: "2024-03-05 14:07" becomes
    // "2024-03-05T14:07".
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        return text;
    // An offset or Z makes the spec non-local: 14:07+01:00 prints as 13:07.
    if (when.timeSpec() != Qt::LocalTime)
        when = when.toUTC();
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when, pattern);
}

} // namespace brackenloft::assignments
