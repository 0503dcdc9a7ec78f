/*
 * Builds lesson plan and lesson note models from backend JSON. A list goes through readAll, which
 * hands each element to the model's fromJson; that first checks for an object, then reads field by
 * field. The helpers differ in strictness: a number that cannot be read becomes 0, rich text is
 * flattened to plain text, and the strict text reader raises BadReply for a value of another kind.
 */
#include "core/records/LessonRecords.h"

#include "core/net/Api.h"
#include "core/records/RecordFields.h"
#include "core/text/RichText.h"

namespace brackenloft {

namespace {

const Json kNull;

// The reference points into record or at the shared null, so it is good only while record lives. A
// missing key and an explicit null look the same to callers.
const Json& valueAt(const Json& record, std::string_view key)
{
    const Json* v = json::find(record, key);
    return v ? *v : kNull;
}

qint64 whole(const Json& record, std::string_view key)
{
    return json::wholeNumber(valueAt(record, key)).value_or(0);
}

// Text or null; anything else makes the record unreadable.
QString textOrEmpty(const Json& record, std::string_view key)
{
    return records::strictText(record, key).value_or(QString());
}

QString plain(const Json& record, std::string_view key)
{
    return richtext::deltaToText(valueAt(record, key));
}

void requireObject(const Json& record)
{
    if (!record.is_object())
        throw BadReply(QStringLiteral("a lesson record is not an object"));
}

// One unreadable element raises and discards the whole list. The array check matters because a
// range-for over a JSON object would walk its values as if they were elements.
template <typename T>
QList<T> readAll(const Json& list)
{
    if (!list.is_array())
        throw BadReply(QStringLiteral("the lesson records are not a list"));
    QList<T> out;
    for (const Json& item : list)
        out.append(T::fromJson(item));
    return out;
}

} // namespace

LessonPlanModel LessonPlanModel::fromJson(const Json& record)
{
    requireObject(record);
    LessonPlanModel m;
    m.id = whole(record, "id");
    m.classId = whole(record, "class_id");
    m.subjectId = whole(record, "subject_id");
    m.userId = whole(record, "user_id");
    m.week = whole(record, "week");
    m.weekcode = textOrEmpty(record, "weekcode");
    m.topic = plain(record, "topic");
    m.objectives = plain(record, "objectives");
    m.materials = plain(record, "materials");
    m.introduction = plain(record, "introduction");
    m.development = plain(record, "development");
    m.conclusion = plain(record, "conclusion");
    m.assessment = plain(record, "assessment");
    m.status = json::textForm(valueAt(record, "status"));
    m.subjectName = textOrEmpty(record, "subject_name");
    return m;
}

QList<LessonPlanModel> LessonPlanModel::listFrom(const Json& list)
{
    return readAll<LessonPlanModel>(list);
}

LessonNoteModel LessonNoteModel::fromJson(const Json& record)
{
    requireObject(record);
    LessonNoteModel m;
    m.id = whole(record, "id");
    m.classId = whole(record, "class_id");
    m.subjectId = whole(record, "subject_id");
    m.userId = whole(record, "user_id");
    m.week = whole(record, "week");
    m.weekcode = textOrEmpty(record, "weekcode");
    m.topic = plain(record, "topic");
    // Only an absent or null value falls through to "content"; an empty text counts as present and
    // is kept.
    const Json* raw = json::find(record, "lesson_note_content");
    if (!raw || raw->is_null())
        raw = json::find(record, "content");
    if (!raw || raw->is_null())
        m.rawContent = QStringLiteral("[]");
    else if (raw->is_string())
        m.rawContent = json::toQString(raw->get<std::string>());
    else
        throw BadReply(QStringLiteral("a lesson note's content is not text"));
    // Derived from rawContent rather than the record, so both fields reflect the same source
    // whichever key supplied it.
    m.content = richtext::deltaToText(m.rawContent);
    m.status = json::textForm(valueAt(record, "status"));
    m.subjectName = textOrEmpty(record, "subject_name");
    return m;
}

QList<LessonNoteModel> LessonNoteModel::listFrom(const Json& list)
{
    return readAll<LessonNoteModel>(list);
}

} // namespace brackenloft
