#pragma once
// JSON for the whole application: decoded replies and request bodies are
// nlohmann::ordered_json (key order and integer-versus-decimal are part of the backend
// contract). The readers here are lenient: they never throw into a page.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// The members of the JSON type are compiled once, in Json.cpp, and not again in every file
// that uses them: a large part of the build time under the sanitizers otherwise.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;
extern template struct nlohmann::ordered_map<std::string, nlohmann::ordered_json>;

namespace brackenloft {

using Json = nlohmann::ordered_json;

namespace json {

// The text form of a value, as the whole system shows and compares it: numbers in decimal
// (a decimal keeps its point: 12.0 -> "12.0"), "true"/"false", "null", strings as they
// are, objects as "{k: v, k2: v2}" and lists as "[a, b]".
QString textForm(const Json& value);

// Decimal whole number with an optional sign, white space around it ignored. Fails on
// anything else (a decimal point, letters, the empty text).
std::optional<qint64> parseWholeNumber(QStringView text);
// The whole-number reading of a value: its text form parsed as above.
std::optional<qint64> wholeNumber(const Json& value);

// Decodes UTF-8 JSON text; nullopt when it is not JSON.
std::optional<Json> parse(const QByteArray& bytes);
std::optional<Json> parse(const QString& text);
// Compact UTF-8 encoding.
QByteArray dump(const Json& value);

// Value under key when value is an object holding it, else nullptr.
const Json* find(const Json& object, std::string_view key);
bool has(const Json& object, std::string_view key);

// Text under key: a string as it is, a number or boolean in its text form; missing, null,
// object or list give the fallback.
QString string(const Json& object, std::string_view key, const QString& fallback = {});
// Text form of the value under key; nullopt when the key is missing or null.
std::optional<QString> optionalText(const Json& object, std::string_view key);
// Integer under key: an integer, a decimal without fraction, or a text holding a whole
// number; anything else gives the fallback.
qint64 integer(const Json& object, std::string_view key, qint64 fallback = 0);
// The same held to [low, high] (a count out of range reads as its nearest bound), as an int.
int integerWithin(const Json& object, std::string_view key, qint64 fallback, int low, int high);
// A value read as a number: any finite JSON number, or a text holding one (white space
// around it ignored); else nullopt.
std::optional<double> numberValue(const Json& value);
// Number under key, read as numberValue; nullopt when the key is missing.
std::optional<double> number(const Json& object, std::string_view key);
double number(const Json& object, std::string_view key, double fallback);
bool boolean(const Json& object, std::string_view key, bool fallback = false);
// Object or list under key; an empty one when the key is missing or of another kind.
const Json& object(const Json& object, std::string_view key);
const Json& array(const Json& object, std::string_view key);

QString toQString(const std::string& s);
std::string toStd(const QString& s);

} // namespace json
} // namespace brackenloft
