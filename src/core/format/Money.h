#pragma once
// Money and number texts for every screen and document. One formatter, driven by the
// number pattern a screen uses ("₦#,##0.00", "₦#,##0", "₦#,###.00", "N #,##0.00", plain
// "#,##0.00") and by where that screen puts the minus sign of a negative amount:
//
//   static const MoneyFormat kNaira = MoneyFormat::fromPattern(u"₦#,##0.00");
//   formatMoney(1000, kNaira)     -> "₦1,000.00"    formatMoney(-5, kNaira)  -> "-₦5.00"
//   static const MoneyFormat kWhole = MoneyFormat::fromPattern(u"₦#,##0", MinusPlacement::AfterSign);
//   formatMoney(999.6, kWhole)    -> "₦1,000"       formatMoney(-1000, kWhole) -> "₦-1,000"
//   formatNumber(1234.5, 2)       -> "1,234.50"
//
// Rounding is half away from zero on the amount as it is written in decimal (2.675 rounds
// to 2.68, -0.5 to -1 whole). An amount that rounds to zero shows no minus sign; a value
// that is not finite (NaN, infinity) shows as zero.
#include "core/Json.h"

#include <QString>
#include <QStringView>
#include <string_view>

namespace brackenloft {

enum class MinusPlacement {
    BeforeSign, // "-₦1,000.00": the currency format of en_US
    AfterSign,  // "₦-1,000": the sign written before an already formatted number
};

struct MoneyFormat {
    QString sign = QStringLiteral("₦"); // written before the number; may be empty or "N "
    int decimals = 2;                    // exactly this many fraction digits
    bool grouping = true;                // "," between groups of three integer digits
    // 1 for patterns ending the integer part in "0" ("#,##0.00": 0.5 -> "0.50"); 0 for
    // "#,###" patterns, which drop a zero integer part when decimals follow
    // ("#,###.00": 0.5 -> ".50", 0 -> ".00"; "#,###" alone still writes 0 as "0").
    int minIntegerDigits = 1;
    MinusPlacement minus = MinusPlacement::BeforeSign;

    // Reads a pattern: a literal prefix (the sign, possibly empty), then the number part
    // made of '#', ',' and '0' with an optional "." and '0' digits. Throws
    // std::invalid_argument for anything else (patterns are constants of the code).
    static MoneyFormat fromPattern(QStringView pattern, MinusPlacement minus = MinusPlacement::BeforeSign);
};

QString formatMoney(double amount, const MoneyFormat& format);
QString formatMoney(double amount, QStringView pattern, MinusPlacement minus = MinusPlacement::BeforeSign);

// A plain number: groups of three separated by "," (when grouping), exactly `decimals`
// fraction digits, the minus sign ahead of the digits; rounded half away from zero.
QString formatNumber(double value, int decimals, bool grouping = true);

// value rounded half away from zero to `decimals` fraction digits (decimal-exact, as above).
double roundHalfAwayFromZero(double value, int decimals);

// An amount from a reply: the value "turned into text and read as a real number": a JSON
// number, or a text holding one; null, other texts and other kinds give 0.
double toNum(const Json& value);
// The same for the value under key; a missing key gives 0.
double amountOf(const Json& object, std::string_view key);

// A whole amount for the fee views: the value read by toNum, rounded half away from zero and
// written with "," between groups of three digits, no sign and no decimals ("12,500",
// "-300"; "0" for an unreadable value). formatNumber(toNum(value), 0).
QString format(const Json& value);
// Whether a fee balance is owed: toNum above 0, unrounded ("0.4" is owed though it reads "0").
bool isOwed(const Json& balance);

} // namespace brackenloft
