/*
 * Pins down how amounts are rounded, written and read. Tables of rows feed formatMoney and
 * MoneyFormat::fromPattern for patterned money, formatNumber for plain numbers,
 * roundHalfAwayFromZero for the rounding alone, and amountOf, toNum and format for values taken
 * from JSON replies. The same rules recur across the tables: halves go away from zero, a value
 * that rounds to zero loses its minus, and input that is not a finite number counts as zero. A
 * change to one of these rules will therefore show up in several tests.
 */
#include "core/format/Money.h"
#include "support/TestMain.h"

#include <QTest>
#include <limits>

namespace tst_money {

using namespace brackenloft;

class TestMoney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before formatsByPattern and then runs that test once per row; the column
    // names and types here must match its QFETCH lines.
    void formatsByPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("minusAfterSign");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");

        const QString two = QStringLiteral("₦#,##0.00");
        const QString whole = QStringLiteral("₦#,##0");
        // Two decimals, en_US currency form: the minus goes before the sign.
        QTest::newRow("thousand") << two << false << 1000.0 << "₦1,000.00";
        QTest::newRow("zero") << two << false << 0.0 << "₦0.00";
        QTest::newRow("small") << two << false << 950.0 << "₦950.00";
        QTest::newRow("twelve thousand five hundred") << two << false << 12500.0 << "₦12,500.00";
        // The third decimal is rounded, not cut, though here both give .89; the rows below tell
        // the two apart.
        QTest::newRow("millions") << two << false << 1234567.891 << "₦1,234,567.89";
        QTest::newRow("two and a half") << two << false << 2.5 << "₦2.50";
        // As a double, 2.675 lies slightly below the written value, so rounding its exact binary
        // value would give 2.67. The expected 2.68 requires rounding by the decimal digits as
        // written; 1.005 in the next row is the same case.
        QTest::newRow("half cent up") << two << false << 2.675 << "₦2.68";
        QTest::newRow("one point oh oh five") << two << false << 1.005 << "₦1.01";
        // Rounding carries through all the digits and adds one, so groups must be placed after
        // rounding: 999999.995 becomes 1000000.00 and only then gets its commas.
        QTest::newRow("carry across groups") << two << false << 999999.995 << "₦1,000,000.00";
        QTest::newRow("negative before sign") << two << false << -1000.0 << "-₦1,000.00";
        QTest::newRow("negative half away") << two << false << -2.675 << "-₦2.68";
        // The minus depends on the rounded value, not on the input: -0.001 becomes 0.00 and is
        // written without one. Negative zero in the next row gets the same result.
        QTest::newRow("tiny negative is zero") << two << false << -0.001 << "₦0.00";
        QTest::newRow("negative zero") << two << false << -0.0 << "₦0.00";
        // The sum is 0.30000000000000004 as a double; the stray digits must vanish in rounding.
        QTest::newRow("sum artefact") << two << false << 0.1 + 0.2 << "₦0.30";
        // Large amounts must be written out in full, never in exponent form.
        QTest::newRow("huge") << two << false << 1e15 << "₦1,000,000,000,000,000.00";
        // Whole naira.
        QTest::newRow("whole rounds up") << whole << false << 999.6 << "₦1,000";
        QTest::newRow("whole half up") << whole << false << 999.5 << "₦1,000";
        QTest::newRow("whole below half") << whole << false << 980.49 << "₦980";
        QTest::newRow("whole 1500") << whole << false << 1500.0 << "₦1,500";
        QTest::newRow("whole zero") << whole << false << 0.0 << "₦0";
        // The half goes away from zero to -1, so the minus stays; compare -0.001 above, which
        // rounds to zero and loses it.
        QTest::newRow("whole negative half") << whole << false << -0.5 << "-₦1";
        // The sign written before an already formatted number.
        QTest::newRow("minus after sign") << whole << true << -1000.0 << "₦-1,000";
        // Only the place of the minus changes; digits and decimals are the same as with the minus
        // in front.
        QTest::newRow("minus after sign, decimals") << two << true << -12.5 << "₦-12.50";
        QTest::newRow("minus after sign, positive") << whole << true << 1000.0 << "₦1,000";
        // "#,###" patterns: no integer digit below one when decimals follow.
        QTest::newRow("hash whole zero") << QStringLiteral("₦#,###") << false << 0.0 << "₦0";
        QTest::newRow("hash whole million") << QStringLiteral("₦#,###") << false << 1000000.0 << "₦1,000,000";
        // With "#" as the last integer place, a zero integer part is left out when decimals
        // follow. The whole-number pattern above still writes "0", since otherwise no digit would
        // remain.
        QTest::newRow("hash decimals half") << QStringLiteral("₦#,###.00") << false << 0.5 << "₦.50";
        QTest::newRow("hash decimals zero") << QStringLiteral("₦#,###.00") << false << 0.0 << "₦.00";
        QTest::newRow("hash decimals thousand") << QStringLiteral("₦#,###.00") << false << 1000.0 << "₦1,000.00";
        // The integer part is judged after rounding: 0.999 becomes 1.00, so its 1 is written
        // although the input is below one.
        QTest::newRow("hash decimals rounds to one") << QStringLiteral("₦#,###.00") << false << 0.999 << "₦1.00";
        // Other signs and none.
        QTest::newRow("letters") << QStringLiteral("N #,##0.00") << false << 1500.0 << "N 1,500.00";
        // The blank between sign and digits belongs to the sign and is kept in the output.
        QTest::newRow("spaced sign") << QStringLiteral("₦ #,##0.00") << false << 7.0 << "₦ 7.00";
        QTest::newRow("no sign") << QStringLiteral("#,##0.00") << false << -1234.5 << "-1,234.50";
        // Without a comma in the pattern, thousands are not grouped.
        QTest::newRow("no grouping") << QStringLiteral("₦0.00") << false << 1234.5 << "₦1234.50";
        // Not finite: zero.
        QTest::newRow("nan") << two << false << std::numeric_limits<double>::quiet_NaN() << "₦0.00";
        QTest::newRow("infinity") << whole << false << std::numeric_limits<double>::infinity() << "₦0";
    }
    void formatsByPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, minusAfterSign);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        const MinusPlacement minus = minusAfterSign ? MinusPlacement::AfterSign : MinusPlacement::BeforeSign;
        QCOMPARE(formatMoney(amount, pattern, minus), expected);
        // Parsing the pattern first and passing the text directly must give the same result, so
        // each row checks both overloads.
        QCOMPARE(formatMoney(amount, MoneyFormat::fromPattern(pattern, minus)), expected);
    }

    void patternParts()
    {
        const MoneyFormat f = MoneyFormat::fromPattern(u"N #,###.00", MinusPlacement::AfterSign);
        // Everything before the first digit mark is the sign, including the trailing blank.
        QCOMPARE(f.sign, QStringLiteral("N "));
        QCOMPARE(f.decimals, 2);
        QVERIFY(f.grouping);
        // Zero because the last integer place is "#" and not "0"; this is what lets 0.5 be written
        // as ".50".
        QCOMPARE(f.minIntegerDigits, 0);
        QCOMPARE(f.minus, MinusPlacement::AfterSign);
    }

    // A pattern needs at least one digit place, digits after a point, and nothing after the
    // number. Fraction places must be "0", so "#,##0.##" is refused too.
    void rejectsBadPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << QString();
        QTest::newRow("sign only") << QStringLiteral("₦");
        QTest::newRow("point without digits") << QStringLiteral("#,##0.");
        QTest::newRow("trailing text") << QStringLiteral("#,##0.00 naira");
        QTest::newRow("optional fraction digits") << QStringLiteral("#,##0.##");
    }
    void rejectsBadPatterns()
    {
        QFETCH(QString, pattern);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MoneyFormat::fromPattern(pattern));
    }

    void plainNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("grouping");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped two") << 1234.5 << 2 << true << "1,234.50";
        QTest::newRow("grouped whole") << 1234567.5 << 0 << true << "1,234,568";
        QTest::newRow("negative grouped") << -1500.0 << 0 << true << "-1,500";
        QTest::newRow("ungrouped") << 1234.5 << 1 << false << "1234.5";
        QTest::newRow("small") << 12.0 << 0 << true << "12";
        QTest::newRow("zero") << 0.0 << 2 << true << "0.00";
        // The minus is dropped here as in formatMoney, because -0.4 rounds to 0.
        QTest::newRow("negative rounds to zero") << -0.4 << 0 << true << "0";
    }
    void plainNumbers()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, grouping);
        QFETCH(QString, expected);
        QCOMPARE(formatNumber(value, decimals, grouping), expected);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // 2.5 separates this rule from rounding halves to even, which would give 2; 1.25 to one
        // decimal does the same, with 1.3 against 1.2.
        QTest::newRow("half up") << 2.5 << 0 << 3.0;
        QTest::newRow("half away negative") << -2.5 << 0 << -3.0;
        QTest::newRow("decimal exact") << 2.675 << 2 << 2.68;
        QTest::newRow("one decimal") << 1.25 << 1 << 1.3;
        QTest::newRow("below half") << 1.249 << 1 << 1.2;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(roundHalfAwayFromZero(value, decimals), expected);
    }

    // toNum and format (the fee views), and amountOf: one reading of a reply's amount.
    void amountsFromReplies_data()
    {
        // Each row gives a raw reply, the number read from it with its fraction intact, and the
        // text format makes of it, rounded to a whole number with grouping: 25.5 stays 25.5 but is
        // written "26".
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("number") << QByteArray(R"({"v":25})") << 25.0 << "25";
        QTest::newRow("decimal") << QByteArray(R"({"v":25.5})") << 25.5 << "26";
        QTest::newRow("numeric text") << QByteArray(R"({"v":"1000"})") << 1000.0 << "1,000";
        QTest::newRow("decimal text") << QByteArray(R"({"v":"2.5"})") << 2.5 << "3";
        // Blanks around the number are ignored.
        QTest::newRow("text with blanks") << QByteArray(R"({"v":" 980.75 "})") << 980.75 << "981";
        QTest::newRow("millions") << QByteArray(R"({"v":1234567})") << 1234567.0 << "1,234,567";
        QTest::newRow("grouping every three") << QByteArray(R"({"v":"12500.49"})") << 12500.49 << "12,500";
        QTest::newRow("below one half") << QByteArray(R"({"v":"0.4"})") << 0.4 << "0";
        QTest::newRow("negative") << QByteArray(R"({"v":-300})") << -300.0 << "-300";
        QTest::newRow("negative thousands") << QByteArray(R"({"v":-1234567.5})") << -1234567.5 << "-1,234,568";
        QTest::newRow("negative half away from zero") << QByteArray(R"({"v":-2.5})") << -2.5 << "-3";
        QTest::newRow("negative that rounds to zero") << QByteArray(R"({"v":-0.4})") << -0.4 << "0";
        QTest::newRow("exponent text") << QByteArray(R"({"v":"1e3"})") << 1000.0 << "1,000";
        QTest::newRow("not a number") << QByteArray(R"({"v":"abc"})") << 0.0 << "0";
        QTest::newRow("not finite text") << QByteArray(R"({"v":"Infinity"})") << 0.0 << "0";
        QTest::newRow("nan text") << QByteArray(R"({"v":"NaN"})") << 0.0 << "0";
        // Text with a thousands comma is not read as a number: the result is 0, not 1000 or 1.
        QTest::newRow("grouped text") << QByteArray(R"({"v":"1,000"})") << 0.0 << "0";
        QTest::newRow("empty text") << QByteArray(R"({"v":""})") << 0.0 << "0";
        QTest::newRow("null") << QByteArray(R"({"v":null})") << 0.0 << "0";
        QTest::newRow("missing") << QByteArray(R"({})") << 0.0 << "0";
        // A boolean is not converted, so true gives 0 and not 1. Null, a missing key, lists and
        // objects also give 0.
        QTest::newRow("boolean") << QByteArray(R"({"v":true})") << 0.0 << "0";
        QTest::newRow("list") << QByteArray(R"({"v":[1]})") << 0.0 << "0";
        QTest::newRow("object") << QByteArray(R"({"v":{"a":1}})") << 0.0 << "0";
    }
    void amountsFromReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(double, expected);
        QFETCH(QString, formatted);
        // The parse result is dereferenced straight away, so every row must hold valid JSON.
        const Json body = *json::parse(reply);
        QCOMPARE(amountOf(body, "v"), expected);
        // amountOf looks up the key itself, while toNum and format take a value, so a missing key
        // is handed to them as a default Json.
        const Json value = json::has(body, "v") ? body["v"] : Json();
        QCOMPARE(toNum(value), expected);
        QCOMPARE(format(value), formatted);
    }
};

} // namespace tst_money

BRACKENLOFT_TEST_MAIN(tst_money, TestMoney)
#include "tst_money.moc"
