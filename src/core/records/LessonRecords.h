#pragma once
// The lesson records that the plan and note tables build from backend replies. Plans and
// notes keep their formatted text as rich-text strings (core/text/RichText.h); the records
// keep the plain text of each for tables and titles. Status is text: "1" published, any
// other value ("0", "null" of a missing status, another code) draft.
#include "core/Json.h"

#include <QList>
#include <QString>

namespace brackenloft {

// Whether a record's status text means published.
inline bool isPublishedStatus(const QString& status) { return status == QStringLiteral("1"); }

// One lesson plan. Whole numbers are read from the value's text form (a decimal point,
// letters, blank or a missing key give 0); the seven sections hold plain text.
struct LessonPlanModel {
    qint64 id = 0;
    qint64 classId = 0;
    qint64 subjectId = 0;
    qint64 userId = 0;
    qint64 week = 0;
    QString weekcode;
    QString topic;
    QString objectives;
    QString materials;
    QString introduction;
    QString development;
    QString conclusion;
    QString assessment;
    QString status;      // text form of "status"; "null" when missing
    QString subjectName; // "" when missing or null

    bool isPublished() const { return isPublishedStatus(status); }

    // Raises BadReply when "weekcode" or "subject_name" holds something other than text or
    // null, or record is not an object.
    static LessonPlanModel fromJson(const Json& record);
    // Every element of a list, in order; raises as fromJson, or when list is not a list.
    static QList<LessonPlanModel> listFrom(const Json& list);
};

// One lesson note. rawContent is the stored rich-text string: "lesson_note_content" when
// present and not null, else "content", else "[]"; content is its plain text.
struct LessonNoteModel {
    qint64 id = 0;
    qint64 classId = 0;
    qint64 subjectId = 0;
    qint64 userId = 0;
    qint64 week = 0;
    QString weekcode;
    QString topic;
    QString content;
    QString rawContent;
    QString status;
    QString subjectName;

    bool isPublished() const { return isPublishedStatus(status); }

    // Raises BadReply as LessonPlanModel::fromJson, and when the chosen content is not text.
    static LessonNoteModel fromJson(const Json& record);
    static QList<LessonNoteModel> listFrom(const Json& list);
};

} // namespace brackenloft
