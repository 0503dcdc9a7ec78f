#pragma once
// What the teacher's and the administrator's timetable pages share without widgets: the
// entry record's readers, the grid's rows and cells, the timetable read and the rule that
// applies its reply, and the subject colours.
//
// An entry (one slot of a class's week) is kept as the backend sends it: "id", "day",
// "start_time", "end_time" ("HH:mm"), "subject_id" (compared in its text form),
// "subject_name", "teacher_name", "class_id", "term", "session". A break is the subject id
// 827 named "Break Time".
#include "core/Json.h"
#include "core/net/Api.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft::timetable {

inline constexpr int kBreakSubjectId = 827;
inline const QString kBreakSubjectName = QStringLiteral("Break Time");

// "Monday" to "Friday", the grid's and the document's day columns.
const QStringList& weekdays();

// A key of the entry in its text form; empty when missing or null.
QString field(const Json& entry, std::string_view key);

// The grid's rows: every distinct "start_time" among the entries (of any day), sorted as
// text. Anything but a list gives none.
QStringList rowStarts(const Json& entries);
// The entry a grid cell shows: the first in list order with that start time and day.
const Json* cellEntry(const Json& entries, const QString& start, const QString& day);

// GET /api/viewTimetable?class=&term=&session=&school_id= (blanks as "+"), "Authorization"
// then "Content-Type".
QCoro::Task<ApiReply> fetchTimetable(QString classId, QString term, QString session);

// What a timetable reply leaves on the page.
struct TimetableRead {
    Json entries = Json::array();
    std::optional<QString> className; // none: emptied
    QString error;                   // empty: the error is cleared
};
// HTTP 200 with "status" "success" or true: the entries ("timetable", empty when absent)
// and the class name ("N/A" when absent). Any other reply empties both and names the error:
// the reply's "message", else "No timetable found." (HTTP 200) or "Server error (HTTP <n>).".
// Raises BadReply when "timetable" is there but no list.
TimetableRead readTimetable(const ApiReply& reply);

// The colour of each subject drawn on one page: a subject named "break" (any letter case)
// or keyed "break" is deep orange; every other key takes the palette colour at the number of
// keys seen so far (modulo the palette's size) the first time it is drawn and keeps it.
class SubjectColors {
public:
    explicit SubjectColors(int paletteSize);
    // The key is the entry's subject id in text form, or its subject name without one.
    QColor colorFor(const Json& entry);
    QColor colorFor(const QString& key, const QString& subjectName);
    // The 100 colours of the palette; the first nine are the administrator's palette.
    static const QList<QColor>& palette();
    static constexpr QRgb kBreak = 0xFFFF5722;

private:
    int m_size;
    QHash<QString, QColor> m_colors;
};

// "HH:mm" pieces of a stored time: hour and minute of the text's first two ":"-separated
// parts; none when the text holds no ":" or either part is no whole number.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime&) const = default;
};
std::optional<ClockTime> parseTime(const QString& text);
// "Select Time" for none, else the two-digit hour and minute joined by ":".
QString formatTime(const std::optional<ClockTime>& time);

} // namespace brackenloft::timetable
