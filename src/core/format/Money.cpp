/*
 * Turns doubles into money and number texts by working on decimal digits instead of binary
 * arithmetic. roundedDigits yields the rounded integer and fraction digits with a sign flag,
 * numberText joins them with padding and grouping, and the public formatters add the minus sign
 * and currency prefix. fromPattern translates a screen's pattern into the MoneyFormat that steers
 * these steps. The Json helpers first reduce a reply's value to a double.
 */
#include "core/format/Money.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace brackenloft {

namespace {

struct Digits {
    QString integer;  // no leading zeros; "" for zero
    QString fraction; // exactly the requested number of digits
    bool negative = false;
};

// Rounds |value| half away from zero in decimal, on the shortest text that reads back as
// value (so 2.675 is 2.675, not 2.67499999...).
Digits roundedDigits(double value, int decimals)
{
    Digits out;
    if (!std::isfinite(value))
        value = 0;
    decimals = std::max(0, decimals);
    // The 'f' format keeps exponents out, so the text is plain digits with at most one point:
    // 2.675 gives whole "2" and frac "675".
    const QString text = QString::number(std::abs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString frac = point < 0 ? QString() : text.mid(point + 1);

    bool roundUp = false;
    if (frac.size() > decimals) {
        // The first dropped digit alone decides, which is enough for half away from zero because
        // the sign is already off.
        roundUp = frac.at(decimals) >= QLatin1Char('5');
        frac.truncate(decimals);
    }
    while (frac.size() < decimals)
        frac.append(QLatin1Char('0'));

    // Joining both parts lets a carry run from the fraction into the integer: 1.995 at 2 decimals
    // goes from "199" to "200" and is split again into "2" and "00".
    QString all = whole + frac;
    if (roundUp) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1')); // 999.5 -> 1000

    }
    out.integer = all.left(all.size() - decimals);
    out.fraction = all.right(decimals);
    while (!out.integer.isEmpty() && out.integer.at(0) == QLatin1Char('0'))
        out.integer.remove(0, 1);

    // The sign is judged on the rounded digits: -0.004 at 2 decimals leaves "" and "00" and loses
    // its minus, while -0.005 leaves "01" and keeps it.
    bool nonZero = !out.integer.isEmpty();
    for (QChar c : std::as_const(out.fraction))
        nonZero = nonZero || c != QLatin1Char('0');
    out.negative = value < 0 && nonZero;
    return out;
}

QString grouped(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in "1234567"
        // before index 1 (six left) and index 4 (three left).
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(digits.at(i));
    }
    return out;
}

QString numberText(const Digits& d, int decimals, bool grouping, int minIntegerDigits)
{
    QString integer = d.integer;
    while (integer.size() < minIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (integer.isEmpty() && decimals == 0)
        integer = QStringLiteral("0"); // "#,###" still writes zero as "0"
    QString out = grouping ? grouped(integer) : integer;
    if (decimals > 0)
        out += QLatin1Char('.') + d.fraction;
    return out;
}

} // namespace

MoneyFormat MoneyFormat::fromPattern(QStringView pattern, MinusPlacement minus)
{
    auto isNumberChar = [](QChar c) { return c == u'#' || c == u'0' || c == u','; };
    qsizetype start = 0;
    // The prefix ends at the first '#', '0', ',' or '.', so a sign cannot contain one of these.
    while (start < pattern.size() && !isNumberChar(pattern.at(start)) && pattern.at(start) != u'.')
        ++start;

    MoneyFormat f;
    f.sign = pattern.left(start).toString();
    f.minus = minus;
    f.grouping = false;
    f.decimals = 0;

    qsizetype i = start;
    QChar lastInteger;
    int integerSymbols = 0;
    for (; i < pattern.size() && isNumberChar(pattern.at(i)); ++i) {
        // A comma just switches grouping on; its position is not kept, as grouped counts in threes
        // regardless.
        if (pattern.at(i) == u',')
            f.grouping = true;
        else {
            lastInteger = pattern.at(i);
            ++integerSymbols;
        }
    }
    if (i < pattern.size() && pattern.at(i) == u'.') {
        ++i;
        for (; i < pattern.size() && pattern.at(i) == u'0'; ++i)
            ++f.decimals;
        // Only '0' counts as a digit after the point, so "#.##" ends here too.
        if (f.decimals == 0)
            throw std::invalid_argument("money pattern: no digits after the point");
    }
    // Leftover text after the number part is refused. ".00" passes without integer symbols;
    // lastInteger then stays a null character and minIntegerDigits becomes 0.
    if (i != pattern.size() || (integerSymbols == 0 && f.decimals == 0))
        throw std::invalid_argument("money pattern not understood: " + pattern.toString().toStdString());
    f.minIntegerDigits = lastInteger == u'0' ? 1 : 0;
    return f;
}

QString formatMoney(double amount, const MoneyFormat& format)
{
    const Digits d = roundedDigits(amount, format.decimals);
    const QString number = numberText(d, format.decimals, format.grouping, format.minIntegerDigits);
    if (!d.negative)
        return format.sign + number;
    if (format.minus == MinusPlacement::BeforeSign)
        return QLatin1Char('-') + format.sign + number;
    return format.sign + QLatin1Char('-') + number;
}

QString formatMoney(double amount, QStringView pattern, MinusPlacement minus)
{
    return formatMoney(amount, MoneyFormat::fromPattern(pattern, minus));
}

QString formatNumber(double value, int decimals, bool grouping)
{
    const Digits d = roundedDigits(value, decimals);
    const QString number = numberText(d, std::max(0, decimals), grouping, 1);
    return d.negative ? QLatin1Char('-') + number : number;
}

double roundHalfAwayFromZero(double value, int decimals)
{
    // Returned unchanged, because roundedDigits would turn NaN or infinity into 0.
    if (!std::isfinite(value))
        return value;
    const Digits d = roundedDigits(value, decimals);
    QString text = (d.integer.isEmpty() ? QStringLiteral("0") : d.integer);
    if (!d.fraction.isEmpty())
        text += QLatin1Char('.') + d.fraction;
    const double magnitude = text.toDouble();
    return d.negative ? -magnitude : magnitude;
}

double toNum(const Json& value)
{
    return json::numberValue(value).value_or(0.0);
}

double amountOf(const Json& object, std::string_view key)
{
    return json::number(object, key, 0.0);
}

QString format(const Json& value)
{
    return formatNumber(toNum(value), 0);
}

bool isOwed(const Json& balance)
{
    return toNum(balance) > 0;
}

} // namespace brackenloft
