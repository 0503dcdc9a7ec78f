/*
 * Converts stored rich-text strings into one line of plain text or into a list of operations. The
 * plain-text functions end in joinedInserts, and the operation readers go through
 * decodeOperations. They differ in what failure gives: the display readers fall back to an empty
 * list, the editing reader keeps the stored text as an insert.
 */
#include "core/text/RichText.h"

namespace brackenloft::richtext {

namespace {

// The joined, flattened text of a decoded operation list.
QString joinedInserts(const Json& list)
{
    QString text;
    for (const Json& element : list) {
        const Json* insert = json::find(element, "insert");
        if (!insert)
            continue;
        text += insert->is_string() ? json::toQString(insert->get_ref<const std::string&>())
                                    : json::textForm(*insert);
    }
    // Replacing after the join lets the trim drop the closing line end: "Title\nBody\n" becomes
    // "Title Body".
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

QString deltaToText(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return deltaToText(json::toQString(value.get_ref<const std::string&>()));
    if (!value.is_array())
        return json::textForm(value);
    return joinedInserts(value);
}

QString deltaToText(const QString& text)
{
    const std::optional<Json> decoded = json::parse(text);
    if (!decoded || !decoded->is_array())
        return text;
    return joinedInserts(*decoded);
}

QString parseDeltaToPlainText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Text such as "[draft] notes" passes this test, fails to decode in deltaToText and still
    // comes back unchanged.
    if (!trimmed.startsWith(QLatin1Char('[')))
        return text;
    return deltaToText(text);
}

Json safeDecodeDelta(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return Json::array();
    return decodeOperations(*text).value_or(Json::array());
}

Json safeDecodeReleaseNotes(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return Json::array();
    const QString trimmed = text->trimmed();
    // Notes of spaces only reach this branch and give a single "\n" insert, whereas empty text
    // gave an empty list above.
    if (!trimmed.startsWith(QLatin1Char('['))) {
        Json ops = Json::array();
        ops.push_back({{"insert", json::toStd(trimmed + QLatin1Char('\n'))}});
        return ops;
    }
    return decodeOperations(trimmed).value_or(Json::array());
}

QString emptyDocumentDelta()
{
    // In the raw string \n stays a backslash and an n, the escape JSON needs inside a string.
    return QStringLiteral(R"([{"insert":"\n"}])");
}

std::optional<Json> decodeOperations(const QString& text)
{
    std::optional<Json> decoded = json::parse(text);
    if (!decoded || !decoded->is_array())
        return std::nullopt;
    return decoded;
}

Json operationsForEditing(const std::optional<QString>& stored)
{
    if (!stored || stored->trimmed().isEmpty())
        return Json::array();
    if (std::optional<Json> ops = decodeOperations(*stored)) {
        // The empty list is accepted separately because isBuildableDocument refuses it; otherwise
        // a stored "[]" would appear as literal text in the editor.
        if (ops->empty() || isBuildableDocument(*ops))
            return std::move(*ops);
    }
    Json plain = Json::array();
    plain.push_back({{"insert", json::toStd(*stored)}});
    return plain;
}

bool isBuildableDocument(const Json& ops)
{
    if (!ops.is_array() || ops.empty())
        return false;
    for (const Json& op : ops) {
        const Json* insert = json::find(op, "insert");
        if (!insert || !(insert->is_string() || insert->is_object()))
            return false;
    }
    return true;
}

} // namespace brackenloft::richtext
