/*
 * Turns timetable replies into entries that can be looked up by start time and day, and gives
 * subjects colours and times a text form. readTimetable checks a reply and yields its entries or
 * an error text; rowStarts then finds the distinct start times, and cellEntry finds the entry for
 * a start and day. Both read entries through field, so their values compare as text. SubjectColors
 * remembers the colours it has given out, so its results depend on the order of the calls.
 */
#include "modules/shared/timetable/Timetable.h"

#include "core/Session.h"

#include <QSet>
#include <algorithm>

namespace brackenloft::timetable {

// cellEntry compares days as exact text, so an entry's day must be spelled as it is here to be
// found under one of these names.
const QStringList& weekdays()
{
    static const QStringList days{QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                  QStringLiteral("Thursday"), QStringLiteral("Friday")};
    return days;
}

QString field(const Json& entry, std::string_view key)
{
    // An absent key and a null both give an empty string, so callers need no separate check.
    const Json* value = json::find(entry, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value);
}

QStringList rowStarts(const Json& entries)
{
    QStringList starts;
    if (!entries.is_array())
        return starts;
    QSet<QString> seen;
    for (const Json& entry : entries) {
        const QString start = field(entry, "start_time");
        if (!seen.contains(start)) {
            seen.insert(start);
            starts << start;
        }
    }
    // The order is that of the text: "08:00" comes before "10:15", and an empty start, from an
    // entry without one, comes first.
    std::sort(starts.begin(), starts.end());
    return starts;
}

// The first match wins if several entries share a start and day. The result points into entries
// and must not outlive it.
const Json* cellEntry(const Json& entries, const QString& start, const QString& day)
{
    if (!entries.is_array())
        return nullptr;
    for (const Json& entry : entries)
        if (field(entry, "start_time") == start && field(entry, "day") == day)
            return &entry;
    return nullptr;
}

QCoro::Task<ApiReply> fetchTimetable(QString classId, QString term, QString session)
{
    Query query(Query::SpaceAsPlus);
    query.add(QStringLiteral("class"), classId)
        .add(QStringLiteral("term"), term)
        .add(QStringLiteral("session"), session)
        .add(QStringLiteral("school_id"), Session::schoolId());
    return api::get(QStringLiteral("/api/viewTimetable"), query, HeaderStyle::AuthFirst);
}

TimetableRead readTimetable(const ApiReply& reply)
{
    TimetableRead out;
    const Json* status = json::find(reply.body, "status");
    // Both the text "success" and a boolean true count as success.
    const bool success = status && ((status->is_string() && status->get<std::string>() == "success") ||
                                    (status->is_boolean() && status->get<bool>()));
    if (reply.status == 200 && success) {
        // A missing or null list is no error and leaves the entries at their default; another type
        // throws.
        if (const Json* list = json::find(reply.body, "timetable"); list && !list->is_null()) {
            if (!list->is_array())
                throw BadReply(QStringLiteral("\"timetable\" is not a list"));
            out.entries = *list;
        }
        out.className = json::optionalText(reply.body, "class_name").value_or(QStringLiteral("N/A"));
        return out;
    }
    const QString fallback = reply.status == 200 ? QStringLiteral("No timetable found.")
                                                 : QStringLiteral("Server error (HTTP %1).").arg(reply.status);
    out.error = reply.message(fallback);
    return out;
}

SubjectColors::SubjectColors(int paletteSize)
    : m_size(std::clamp(paletteSize, 1, int(palette().size())))
{
}

QColor SubjectColors::colorFor(const Json& entry)
{
    const QString name = field(entry, "subject_name");
    const Json* id = json::find(entry, "subject_id");
    // The id comes first, so entries with the same id share a colour even if their names differ.
    const QString key = id && !id->is_null() ? json::textForm(*id) : name;
    return colorFor(key, name);
}

QColor SubjectColors::colorFor(const QString& key, const QString& subjectName)
{
    // Breaks return before the map is touched, so they use up no palette colour.
    if (key == QLatin1String("break") || subjectName.compare(QLatin1String("break"), Qt::CaseInsensitive) == 0)
        return QColor::fromRgba(kBreak);
    if (auto it = m_colors.constFind(key); it != m_colors.constEnd())
        return *it;
    // Colours go out in order of first request and then repeat: with a size of 9, the tenth key
    // gets 9 % 9 = 0, the first colour again.
    const QColor color = palette().at(int(m_colors.size()) % m_size);
    m_colors.insert(key, color);
    return color;
}

const QList<QColor>& SubjectColors::palette()
{
    static const QList<QColor> colors = [] {
        QList<QColor> out;
        for (QRgb rgb : {0xFF02C2C7u, 0xFF5BBD2Au, 0xFFF0D001u, 0xFF9D60FFu, 0xFFFF48A4u, 0xFFE95601u, 0xFF8343E8u,
                         0xFF4CA520u, 0xFF1E88E5u})
            out << QColor::fromRgba(rgb);
        // The rest: tones spread round the colour wheel (golden-angle steps), in three
        // strengths dark enough to carry white text.
        int hue = 17;
        for (int i = 0; out.size() < 100; ++i) {
            // From 17 the hues run 154, 291, 68, 205. As 137 and 360 share no factor, none repeats
            // within this loop.
            hue = (hue + 137) % 360;
            const int saturation = 150 + (i % 3) * 40;
            const int value = 150 + ((i / 3) % 3) * 25;
            out << QColor::fromHsv(hue, saturation, value);
        }
        return out;
    }();
    return colors;
}

std::optional<ClockTime> parseTime(const QString& text)
{
    if (!text.contains(QLatin1Char(':')))
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(':'));
    bool hourOk = false;
    bool minuteOk = false;
    // Parts after the second are ignored, so "08:30:00" gives 8 and 30. An empty part fails the
    // conversion, and "24:00" fails the range test.
    const int hour = parts.value(0).trimmed().toInt(&hourOk);
    const int minute = parts.value(1).trimmed().toInt(&minuteOk);
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return ClockTime{hour, minute};
}

QString formatTime(const std::optional<ClockTime>& time)
{
    if (!time)
        return QStringLiteral("Select Time");
    return QStringLiteral("%1:%2").arg(time->hour, 2, 10, QLatin1Char('0')).arg(time->minute, 2, 10, QLatin1Char('0'));
}

} // namespace brackenloft::timetable
