/*
 * Turns one row of a reviewed attempt into display values. decodeChoice() reads two JSON lists
 * held as text through listInText() and uses the first element of one as an index into the other,
 * while the other two readers work on a single key.
 */
#include "core/assessments/AnswerReview.h"

namespace brackenloft::answerreview {

namespace {

// The list held as JSON text under key; nullopt when anything else.
std::optional<Json> listInText(const Json& row, const char* key)
{
    // A real JSON array under key is refused too: only a text that parses to a list is accepted.
    const Json* value = json::find(row, key);
    if (!value || !value->is_string())
        return std::nullopt;
    std::optional<Json> list = json::parse(json::toQString(value->get_ref<const std::string&>()));
    if (!list || !list->is_array())
        return std::nullopt;
    return list;
}

} // namespace

QString decodeChoice(const Json& row, const char* key)
{
    const QString none = QStringLiteral("N/A");
    const std::optional<Json> options = listInText(row, "options");
    const std::optional<Json> answer = listInText(row, key);
    if (!options || !answer || answer->empty())
        return none;
    const Json& first = answer->front();
    if (!first.is_number_integer())
        return none;
    // With options "["Red","Blue"]", an answer of "[1]" gives "Blue", while "[2]" and "[-1]" give
    // "N/A". The check must precede the element access below, which does no range check.
    const qint64 index = first.get<qint64>();
    if (index < 0 || index >= qint64(options->size()))
        return none;
    const Json& option = (*options)[size_t(index)];
    // A null option was validly chosen, so it shows as empty text, not "N/A".
    return option.is_null() ? QString() : json::textForm(option);
}

bool isRight(const Json& row)
{
    const Json* value = json::find(row, "is_correct");
    return value && json::textForm(*value) == QStringLiteral("1");
}

QString questionText(const Json& row)
{
    const Json* value = json::find(row, "text");
    return !value || value->is_null() ? QString() : json::textForm(*value);
}

} // namespace brackenloft::answerreview
