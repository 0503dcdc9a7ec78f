#pragma once
// The term and academic-session lists every term and session drop-down offers. None comes
// from the backend: three are fixed, two follow the running session of the school's
// settings record, and the administrator's session screen has a window of its own. Each
// rule is held once here; pages call them and keep the result in their own state.
#include <QString>
#include <QStringList>
#include <optional>

namespace brackenloft::sessions {

// "First Term", "Second Term", "Third Term".
QStringList termOptions();
// "2024-2025", "2025-2026", "2026-2027".
QStringList defaultSessions();
// "2025-2026" to "2029-2030".
QStringList earlyYearsSessions();

// "2020-2021" to "2029-2030", with stored (trimmed) put first when it is not empty and not
// among them (the assignment dialogs: a record's session stays choosable).
QStringList assignmentSessions(const QString& stored);
// The running session first (as read), then the two sessions after it, each year counted
// on from its own piece (2024-2026 continues with 2025-2027). No running session, or one
// without "-", gives defaultSessions(); a piece that is no whole number continues with
// "2025-2026" and "2026-2027". Never empty; no entry twice.
QStringList sessionsFromRunning(const std::optional<QString>& running);

// Four sessions ending with the one that starts in the running session's first year
// (a-3..a-2 to a..a+1), oldest first; 2020 stands in for a missing or hyphen-less session,
// and for an unreadable first year (with the debug line "Error parsing running session: ").
QStringList sessionsUpToRunning(const std::optional<QString>& running);

// The window of twenty sessions of the administrator's session and fee pages: from five
// years before currentYear onwards ("2021-2022" ... for 2026).
QStringList generateSessions(int currentYear);
// The same for this year.
QStringList generateSessions();

// The three academic years around currentYear of the invoice and fee tracker filters:
// (y-2)-(y-1), (y-1)-y and y-(y+1) ("2024-2025", "2025-2026", "2026-2027" for 2026).
QStringList academicYearsAround(int currentYear);

} // namespace brackenloft::sessions
