/*
 * Pins down the JSON helpers: parsing, compact dumping, a readable text form, a strict
 * whole-number conversion and reads by key that fall back instead of throwing. The two
 * table-driven slots parse each row before handing it to the helper, so a row has to be valid JSON
 * even where the conversion is expected to fail. The other two slots read single keys of small
 * objects, or give the parser garbage and deep nesting. The slots share no state and may run in
 * any order.
 */
#include "core/Json.h"
#include "support/TestMain.h"

#include <QTest>
#include <limits>

namespace tst_json {

using namespace brackenloft;

class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "12" << "12";
        QTest::newRow("negative") << "-4" << "-4";
        // A decimal stays apart from an integer: 12.0 keeps its ".0" where 12 has none.
        QTest::newRow("decimal keeps its point") << "12.0" << "12.0";
        QTest::newRow("fraction") << "1.5" << "1.5";
        QTest::newRow("tiny") << "0.1" << "0.1";
        QTest::newRow("round hundred thousand") << "100000.0" << "100000.0";
        // Large round decimals are written out in full, not as 1.5e+07. The exponent form appears
        // in the row for 1e21, where the ".0" is dropped too.
        QTest::newRow("round millions") << "15000000.0" << "15000000.0";
        QTest::newRow("large with a fraction") << "123456789.125" << "123456789.125";
        QTest::newRow("negative round") << "-200000.0" << "-200000.0";
        QTest::newRow("small") << "0.00001" << "0.00001";
        QTest::newRow("beyond 1e21") << "1e21" << "1e+21";
        QTest::newRow("true") << "true" << "true";
        QTest::newRow("false") << "false" << "false";
        QTest::newRow("null") << "null" << "null";
        // Strings lose their quotes, at the top level and inside objects and lists alike, so the
        // text form cannot be parsed back.
        QTest::newRow("string as is") << "\"p.png\"" << "p.png";
        QTest::newRow("object") << R"({"image":"p.png","w":2})" << "{image: p.png, w: 2}";
        QTest::newRow("list") << R"([1,"a",null,[true]])" << "[1, a, null, [true]]";
        QTest::newRow("empty object") << "{}" << "{}";
        QTest::newRow("empty list") << "[]" << "[]";
    }
    void textForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        const auto v = json::parse(json);
        // Stops the row here if its JSON does not parse, before the value is dereferenced.
        QVERIFY(v);
        QCOMPARE(json::textForm(*v), text);
    }

    void wholeNumber_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << "17" << true << qint64(17);
        QTest::newRow("numeric text") << "\"17\"" << true << qint64(17);
        QTest::newRow("text with spaces and sign") << "\" -3 \"" << true << qint64(-3);
        QTest::newRow("plus sign") << "\"+8\"" << true << qint64(8);
        // The strict conversion refuses any decimal, even a whole one. `json::integer` is more
        // lenient and reads 2.0 as 2 further down.
        QTest::newRow("decimal fails") << "12.0" << false << qint64(0);
        QTest::newRow("letters fail") << "\"Week 3\"" << false << qint64(0);
        QTest::newRow("empty text fails") << "\"\"" << false << qint64(0);
        QTest::newRow("null fails") << "null" << false << qint64(0);
        QTest::newRow("lone sign fails") << "\"-\"" << false << qint64(0);
    }
    void wholeNumber()
    {
        QFETCH(QString, json);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto n = json::wholeNumber(*json::parse(json));
        QCOMPARE(n.has_value(), ok);
        // For a failing row the zero in the value column is only a filler and is not compared.
        if (ok)
            QCOMPARE(*n, value);
    }

    void lenientReadsNeverThrow()
    {
        const Json j = *json::parse(QStringLiteral(R"({"s":"x","n":5,"d":2.0,"t":"42","b":true,"o":{"k":1},"a":[1],"nul":null})"));
        QCOMPARE(json::string(j, "s"), QStringLiteral("x"));
        QCOMPARE(json::string(j, "n"), QStringLiteral("5"));
        // A null counts as missing and gives the fallback, and so does an object. A number is
        // turned into its text instead.
        QCOMPARE(json::string(j, "nul", QStringLiteral("N/A")), QStringLiteral("N/A"));
        QCOMPARE(json::string(j, "o", QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(json::integer(j, "n"), 5);
        QCOMPARE(json::integer(j, "d"), 2);
        QCOMPARE(json::integer(j, "t"), 42);
        QCOMPARE(json::integer(j, "s", -1), -1);
        // A whole number beyond what a signed 64-bit number holds is not a number here, never a negative one.
        const Json big = *json::parse(QByteArray("{\"u\":18446744073709551615,\"m\":9223372036854775807}"));
        // The value is 2^64 - 1, which a plain cast would turn into -1. The fallback of -7 makes
        // such a wrap visible. The next line takes 2^63 - 1, the largest value that still fits.
        QCOMPARE(json::integer(big, "u", -7), -7);
        QCOMPARE(json::integer(big, "m", -7), std::numeric_limits<qint64>::max());
        QCOMPARE(json::number(j, "t", 0.0), 42.0);
        // Without a fallback the read returns an optional, and `true` does not count as 1.
        QVERIFY(!json::number(j, "b").has_value());
        QVERIFY(json::boolean(j, "b"));
        QCOMPARE(json::object(j, "o").size(), 1u);
        // A value of the wrong kind reads as an empty container, so callers can loop over the
        // result without checking it.
        QVERIFY(json::object(j, "a").empty());
        QCOMPARE(json::array(j, "a").size(), 1u);
        // Reads on something that is not an object give the fallbacks.
        const Json list = Json::array({1, 2});
        QCOMPARE(json::string(list, "s", QStringLiteral("f")), QStringLiteral("f"));
        QCOMPARE(json::integer(Json(), "x", 9), 9);
    }

    void parseKeepsKeyOrderAndRejectsGarbage()
    {
        // The keys are out of alphabetical order on purpose: a sorting container would give a, m,
        // z.
        const auto j = json::parse(QByteArray(R"({"z":1,"a":2,"m":3})"));
        QVERIFY(j);
        QCOMPARE(json::dump(*j), QByteArray(R"({"z":1,"a":2,"m":3})"));
        QVERIFY(!json::parse(QByteArray("<html>oops</html>")));
        QVERIFY(!json::parse(QByteArray("")));
        // Deep nesting is refused instead of overflowing the stack later.
        QVERIFY(!json::parse(QByteArray(100000, '[') + QByteArray(100000, ']')));
        // A hundred levels still parse, so the limit lies somewhere between this and the refused
        // 100000.
        QVERIFY(json::parse(QByteArray(100, '[') + QByteArray(100, ']')));
        // Brackets inside strings do not count, nor do escaped quotes.
        QVERIFY(json::parse(QByteArray("[\"[[[[\\\\\"]")));
    }
};

} // namespace tst_json

BRACKENLOFT_TEST_GUILESS_MAIN(tst_json, TestJson)
#include "tst_json.moc"
