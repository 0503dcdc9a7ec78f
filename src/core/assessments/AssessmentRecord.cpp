/*
 * Reads assessment and question rows whose fields may arrive in several shapes, such as a number
 * or its text, or a list or a text holding one. The assessment readers reduce the state flags
 * through isOne() to a single DisplayState, and the question readers bring both list shapes to one
 * form through readList(). They keep no state and leave the row unchanged.
 */
#include "core/assessments/AssessmentRecord.h"


namespace brackenloft {

namespace {

// Accepts 1, 1.0 and the exact text "1". The text "1.0" and the boolean true give false.
bool isOne(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>() == 1;
    if (value.is_number_float())
        return value.get<double>() == 1.0;
    return value.is_string() && value.get_ref<const std::string&>() == "1";
}

} // namespace

namespace assessments {

QString rowId(const Json& row, const AssessmentKind& kind)
{
    return json::optionalText(row, kind.idKey).value_or(QStringLiteral("0"));
}

QString rowTitle(const Json& row)
{
    return json::optionalText(row, "title").value_or(QString());
}

bool isEnded(const Json& row)
{
    const Json* ended = json::find(row, "is_ended");
    return ended && isOne(*ended);
}

bool isPublished(const Json& row)
{
    const Json* status = json::find(row, "status");
    // The fallback is consulted only when "status" is not found: a "status" of 0 beside an
    // "exam_status" of 1 is not published.
    if (!status)
        status = json::find(row, "exam_status");
    if (!status)
        return false;
    return isOne(*status) || json::textForm(*status).toLower() == QLatin1String("published");
}

DisplayState displayState(const Json& row)
{
    // Ended is tested first, so a row that is both ended and published shows as ended.
    if (isEnded(row))
        return DisplayState::ForceEnded;
    return isPublished(row) ? DisplayState::Published : DisplayState::Dormant;
}

QString displayStateText(DisplayState state)
{
    switch (state) {
    case DisplayState::ForceEnded: return QStringLiteral("FORCE ENDED");
    case DisplayState::Published: return QStringLiteral("PUBLISHED");
    // Leaves the switch for the shared return, which also covers a value outside the enum. Having
    // no default label lets compilers warn when a new state is not handled.
    case DisplayState::Dormant: break;
    }
    return QStringLiteral("DORMANT");
}

QStringList subjectIds(const Json& row, bool* unreadableText)
{
    if (unreadableText)
        *unreadableText = false;
    const Json* subjects = json::find(row, "subjects");
    if (!subjects)
        return {};
    Json list;
    if (subjects->is_array()) {
        list = *subjects;
    } else if (subjects->is_string()) {
        std::optional<Json> parsed = json::parse(json::toQString(subjects->get_ref<const std::string&>()));
        // Only text that fails to parse raises the flag. "maths" sets it; "5" is valid JSON but no
        // list, so it gives no ids and leaves the flag false.
        if (!parsed) {
            if (unreadableText)
                *unreadableText = true;
            return {};
        }
        if (!parsed->is_array())
            return {};
        list = std::move(*parsed);
    } else {
        return {};
    }
    QStringList ids;
    for (const Json& element : list)
        ids.append(json::textForm(element));
    return ids;
}

} // namespace assessments

namespace questions {

// Returns a copy in either case, so the result does not depend on the row staying alive. The text
// "[1,3]" gives a two-element list, the text "{}" an empty one.
Json readList(const Json& value)
{
    if (value.is_array())
        return value;
    if (value.is_string()) {
        std::optional<Json> parsed = json::parse(json::toQString(value.get_ref<const std::string&>()));
        if (parsed && parsed->is_array())
            return *parsed;
    }
    return Json::array();
}

QStringList optionTexts(const Json& question)
{
    const Json* options = json::find(question, "options");
    QStringList texts;
    if (!options)
        return texts;
    for (const Json& option : readList(*options))
        texts.append(json::textForm(option));
    return texts;
}

QList<int> correctIndexes(const Json& question)
{
    const Json* correct = json::find(question, "correct_answer");
    QList<int> indexes;
    if (!correct)
        return indexes;
    // An element that does not parse still takes its place as 0, so the result has as many entries
    // as the stored list: ["x","2"] gives 0 and 2.
    for (const Json& element : readList(*correct))
        indexes.append(int(json::parseWholeNumber(json::textForm(element)).value_or(0)));
    return indexes;
}

bool isCorrect(const Json& question, int index)
{
    const Json* correct = json::find(question, "correct_answer");
    if (!correct)
        return false;
    // For index 2 both 2 and "2" match, but "02" and 2.0 do not. Elements are compared as stored,
    // without the fall back to 0 in correctIndexes(), so unreadable text never marks option 0 as
    // correct.
    const QString decimal = QString::number(index);
    for (const Json& element : readList(*correct)) {
        if (element.is_number_integer() && element.get<qint64>() == index)
            return true;
        if (element.is_string() && json::toQString(element.get_ref<const std::string&>()) == decimal)
            return true;
    }
    return false;
}

QString type(const Json& question)
{
    return json::optionalText(question, "type").value_or(QStringLiteral("multiple-choice"));
}

} // namespace questions
} // namespace brackenloft
