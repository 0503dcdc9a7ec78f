/*
 * Turns JSON bytes into values and back, and reads members out of those values without trusting
 * their kind. Incoming text passes a nesting check before the parser sees it, so later recursive
 * walks stay bounded. The keyed readers go through find(), which copes with a value that is not an
 * object, and then fall back, convert or give nullopt according to the kind found. textForm() is
 * the shared text rendering, and wholeNumber() parses its result, so the way decimals are written
 * there decides what counts as whole.
 */
#include "core/Json.h"

#include <cstdint>
#include <limits>

#include <QStringList>

#include <charconv>
#include <algorithm>
#include <cmath>

// These definitions pair with the extern template declarations in the header; without them, files
// that use the JSON type would fail to link.
template class nlohmann::basic_json<nlohmann::ordered_map>;
template struct nlohmann::ordered_map<std::string, nlohmann::ordered_json>;

namespace brackenloft::json {

namespace {

QString doubleText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The shortest digits that read back as d, written out in full from 1e-7 up to 1e21
    // (100000.0, not 1e+05) and with an exponent only beyond.
    const double magnitude = std::fabs(d);
    const bool plain = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
    // Ample for fixed notation: below 1e21 there are at most 21 digits before the point, and small
    // values down to 1e-7 add only a few leading zeros.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, d, plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string s(buf, res.ptr);
    // A whole decimal comes out of to_chars as bare digits, so 12 becomes "12.0" and stays
    // distinct from the integer 12. Exponent forms such as "1e+21" are left alone.
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".0";
    return QString::fromStdString(s);
}

} // namespace

QString textForm(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("null");
    case Json::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(v.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(v.get<quint64>());
    case Json::value_t::number_float:
        return doubleText(v.get<double>());
    case Json::value_t::string:
        // Strings carry no quotes or escapes, even when nested: an object holding the list "x", 1
        // under a reads {a: [x, 1]}. The result is for showing and comparing; dump() is what
        // writes JSON.
        return toQString(v.get_ref<const std::string&>());
    case Json::value_t::array: {
        QStringList parts;
        for (const auto& item : v)
            parts << textForm(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QStringList parts;
        for (auto it = v.begin(); it != v.end(); ++it)
            parts << toQString(it.key()) + QStringLiteral(": ") + textForm(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Json::value_t::binary:
        return QStringLiteral("[binary]");
    }
    return {};
}

std::optional<qint64> parseWholeNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        i = 1;
    // A lone sign has no digits after it and is refused here.
    if (i >= t.size())
        return std::nullopt;
    // Only ASCII digits pass. Range is left to toLongLong below, so 9223372036854775808, one past
    // the signed maximum, also gives nullopt.
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<qint64> wholeNumber(const Json& value)
{
    // Stricter than integer() for decimals: 12.0 has the text "12.0", whose point makes it fail,
    // while integer() reads it as 12. The text "12" passes in both.
    return parseWholeNumber(textForm(value));
}

namespace {
// Replies nested deeper than this are refused: writing or walking them recursively would
// exhaust the stack.
constexpr int kMaxDepth = 512;

// Counts open brackets in one pass without recursion, so the check itself cannot run out of stack.
// It does not validate the JSON; that is left to the parser.
bool withinDepth(const QByteArray& bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        // Brackets inside strings are not nesting. The escape flag lasts for one character, so in
        // "a\"[" the quote after the backslash does not end the string and the bracket stays
        // uncounted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
} // namespace

std::optional<Json> parse(const QByteArray& bytes)
{
    if (!withinDepth(bytes))
        return std::nullopt;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // turned into nullopt below.
    Json j = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

std::optional<Json> parse(const QString& text)
{
    return parse(text.toUtf8());
}

QByteArray dump(const Json& value)
{
    // Strings with invalid UTF-8 get replacement characters; the default handler would throw
    // instead. The indent of -1 keeps everything on one line.
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

const Json* find(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    // The pointer refers into the object itself, so it holds only while that object lives and is
    // not modified.
    return it == object.end() ? nullptr : &*it;
}

bool has(const Json& object, std::string_view key)
{
    return find(object, key) != nullptr;
}

QString string(const Json& object, std::string_view key, const QString& fallback)
{
    const Json* v = find(object, key);
    if (!v)
        return fallback;
    if (v->is_string())
        return toQString(v->get_ref<const std::string&>());
    if (v->is_number() || v->is_boolean())
        return textForm(*v);
    return fallback;
}

std::optional<QString> optionalText(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    // Unlike string(), this renders objects and lists too instead of treating them as absent.
    return textForm(*v);
}

qint64 integer(const Json& object, std::string_view key, qint64 fallback)
{
    const Json* v = find(object, key);
    if (!v)
        return fallback;
    if (v->is_number_unsigned()) // beyond the signed range it would turn negative
        return v->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()) ? v->get<qint64>() : fallback;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Below 9.0e15, just under 2^53, a double holds every whole number exactly, so the cast
        // loses nothing. 12.0 gives 12, while 12.5 gives the fallback.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return fallback;
    }
    if (v->is_string())
        return parseWholeNumber(toQString(v->get_ref<const std::string&>())).value_or(fallback);
    return fallback;
}

int integerWithin(const Json& object, std::string_view key, qint64 fallback, int low, int high)
{
    // Clamping happens in 64 bits before narrowing, so 5000000000 with a high of 100 gives 100 and
    // not a wrapped int. The fallback is clamped as well, and low must not exceed high.
    return int(std::clamp<qint64>(integer(object, key, fallback), low, high));
}

std::optional<double> numberValue(const Json& v)
{
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    if (v.is_string()) {
        bool ok = false;
        const double d = toQString(v.get_ref<const std::string&>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<double> number(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (!v)
        return std::nullopt;
    return numberValue(*v);
}

double number(const Json& object, std::string_view key, double fallback)
{
    // The fallback also covers a key that is present but does not read as a number, such as null
    // or "abc".
    return number(object, key).value_or(fallback);
}

bool boolean(const Json& object, std::string_view key, bool fallback)
{
    const Json* v = find(object, key);
    if (!v)
        return fallback;
    if (v->is_boolean())
        return v->get<bool>();
    // No conversion takes place: the number 1 and the text "true" both give the fallback.
    return fallback;
}

const Json& object(const Json& obj, std::string_view key)
{
    // Static because the function returns a reference, which must stay valid after the call when
    // there is nothing to point at. array() does the same.
    static const Json empty = Json::object();
    const Json* v = find(obj, key);
    return v && v->is_object() ? *v : empty;
}

const Json& array(const Json& obj, std::string_view key)
{
    static const Json empty = Json::array();
    const Json* v = find(obj, key);
    return v && v->is_array() ? *v : empty;
}

QString toQString(const std::string& s)
{
    // Passing the size keeps any embedded null characters instead of stopping at the first.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toStd(const QString& s)
{
    return s.toStdString();
}

} // namespace brackenloft::json
