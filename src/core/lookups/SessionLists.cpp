/*
 * Builds the term and session texts for drop-downs, from fixed lists, from the school's running
 * session or from a calendar year. The two functions that follow the running session split its
 * text at "-" and count on from the parsed years, falling back to fixed years when that fails. No
 * state is kept between calls.
 */
#include "core/lookups/SessionLists.h"

#include "core/Json.h"
#include "core/Log.h"

#include <QDate>

namespace brackenloft::sessions {

namespace {

QString joined(qint64 first, qint64 second)
{
    return QStringLiteral("%1-%2").arg(first).arg(second);
}

} // namespace

QStringList termOptions()
{
    return {QStringLiteral("First Term"), QStringLiteral("Second Term"), QStringLiteral("Third Term")};
}

QStringList defaultSessions()
{
    return {QStringLiteral("2024-2025"), QStringLiteral("2025-2026"), QStringLiteral("2026-2027")};
}

QStringList earlyYearsSessions()
{
    return {QStringLiteral("2025-2026"), QStringLiteral("2026-2027"), QStringLiteral("2027-2028"),
            QStringLiteral("2028-2029"), QStringLiteral("2029-2030")};
}

QStringList assignmentSessions(const QString& stored)
{
    QStringList out;
    for (int y = 2020; y <= 2029; ++y)
        out << QStringLiteral("%1-%2").arg(y).arg(y + 1);
    // The comparison is on the exact trimmed text: " 2031-2032 " is put first without its spaces,
    // while "2025-2026" leaves the ten entries as they are.
    const QString kept = stored.trimmed();
    if (!kept.isEmpty() && !out.contains(kept))
        out.prepend(kept);
    return out;
}

QStringList sessionsFromRunning(const std::optional<QString>& running)
{
    if (!running || !running->contains(QLatin1Char('-')))
        return defaultSessions();
    QStringList out{*running};
    const QStringList pieces = running->split(QLatin1Char('-'));
    // value() gives an empty string for a piece that does not exist, and pieces after the second
    // are ignored. "2025-2026" is followed by "2026-2027" and "2027-2028".
    const std::optional<qint64> a = json::parseWholeNumber(pieces.value(0));
    const std::optional<qint64> b = json::parseWholeNumber(pieces.value(1));
    // Years stay far inside the 64-bit range, so a + 2 cannot overflow for any real session;
    // a first year near the limit is treated as unreadable rather than wrapped.
    const qint64 limit = std::numeric_limits<qint64>::max() - 2;
    if (a && b && *a <= limit && *b <= limit) {
        out << joined(*a + 1, *b + 1) << joined(*a + 2, *b + 2);
    } else {
        out << QStringLiteral("2025-2026") << QStringLiteral("2026-2027");
    }
    out.removeDuplicates();
    return out;
}

QStringList sessionsUpToRunning(const std::optional<QString>& running)
{
    qint64 a = 2020;
    if (running && running->contains(QLatin1Char('-'))) {
        const QString first = running->split(QLatin1Char('-')).value(0);
        const std::optional<qint64> year = json::parseWholeNumber(first);
        // The bounds match the arithmetic of the return line, which reaches down to a - 3 and up
        // to a + 1 and must not overflow.
        const qint64 low = std::numeric_limits<qint64>::min() + 3;
        const qint64 high = std::numeric_limits<qint64>::max() - 1;
        if (year && *year >= low && *year <= high)
            a = *year;
        else
            log::line(QStringLiteral("Error parsing running session: FormatException: Invalid radix-10 number (at character 1)\n%1")
                          .arg(first));
    }
    return {joined(a - 3, a - 2), joined(a - 2, a - 1), joined(a - 1, a), joined(a, a + 1)};
}

QStringList generateSessions(int currentYear)
{
    QStringList out;
    // For 2026 the entries run from "2021-2022" (i = 0) to "2040-2041" (i = 19).
    for (int i = 0; i < 20; ++i)
        out << joined(currentYear - 5 + i, currentYear - 4 + i);
    return out;
}

QStringList generateSessions()
{
    // The date is read on every call, so the window moves on when the local year changes.
    return generateSessions(QDate::currentDate().year());
}

QStringList academicYearsAround(int currentYear)
{
    QStringList out;
    // Years are padded to four digits here, which joined does not do.
    for (int start = currentYear - 2; start <= currentYear; ++start)
        out << QStringLiteral("%1-%2").arg(start, 4, 10, QLatin1Char('0')).arg(start + 1, 4, 10, QLatin1Char('0'));
    return out;
}

} // namespace brackenloft::sessions
