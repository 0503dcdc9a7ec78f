// Plain-text conversions and decoding of rich-text strings.
#include "core/text/RichText.h"
#include "support/TestMain.h"

#include <QtTest>

namespace tst_richtext {

using brackenloft::Json;
namespace json = brackenloft::json;
namespace rt = brackenloft::richtext;

namespace {

// Gives a row a present value, so that stored empty text and no stored value at all stay two
// different cases.
std::optional<QString> some(const char* text)
{
    return QString::fromUtf8(text);
}

// Writes the decoded value back as compact JSON, so a row states its expected result as a string
// and key order counts as well.
QString dumped(const Json& value)
{
    return QString::fromUtf8(json::dump(value));
}

} // namespace

// Qt Test pairs each slot with the `_data` slot of the same name: it fills the table first, then
// runs the slot once per row. A renamed slot therefore has to be renamed together with its `_data`
// partner.
class TestRichText : public QObject
{
    Q_OBJECT

private slots:
    void deltaToText_data();
    void deltaToText();
    void parseDeltaToPlainText_data();
    void parseDeltaToPlainText();
    void safeDecode_data();
    void safeDecode();
    void editorLoading_data();
    void editorLoading();
    void operationsForEditing_data();
    void operationsForEditing();
};

// `text` is the rich-text string handed over as text; a row with `isText` false hands the
// same JSON over already decoded instead.
void TestRichText::deltaToText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("isText");
    QTest::addColumn<QString>("expected");

    // The input parses to a JSON null, which reads as empty text and not as the word "null".
    QTest::newRow("no value") << "null" << false << "";
    QTest::newRow("empty list text") << "[]" << true << "";
    QTest::newRow("not JSON") << "two words" << true << "two words";
    QTest::newRow("broken JSON") << R"([{"insert":"a")" << true << R"([{"insert":"a")";
    // Text that is not a JSON list comes back unchanged, with its quotes and its escape. The next
    // row passes the same kind of object already decoded, and that one is turned into its readable
    // text form.
    QTest::newRow("insert object outside a list")
        << R"({"insert":"Hello\n"})" << true << R"({"insert":"Hello\n"})";
    QTest::newRow("decoded object outside a list")
        << R"({"insert":"Hi"})" << false << "{insert: Hi}";
    QTest::newRow("number 7") << "7" << false << "7";
    QTest::newRow("text holding 7") << "7" << true << "7";
    // The quotes belong to the text. It is not unwrapped to `[]` and then read a second time as an
    // empty list.
    QTest::newRow("JSON string text") << R"("[]")" << true << R"("[]")";
    // In a raw string the `\n` is a JSON escape and becomes a line break only on parsing. Each
    // break turns into a space and the one at the end is trimmed away: "Line one\nLine two\n"
    // gives "Line one Line two".
    QTest::newRow("two lines")
        << R"([{"insert":"Line one\nLine two\n"}])" << true << "Line one Line two";
    QTest::newRow("two lines, decoded")
        << R"([{"insert":"Line one\nLine two\n"}])" << false << "Line one Line two";
    QTest::newRow("attributes ignored")
        << R"([{"insert":"Hello "},{"insert":"world","attributes":{"bold":true}},{"insert":"\n"}])"
        << true << "Hello world";
    // The bare string and the `retain` element add nothing to the text, and they do not make the
    // whole list fail.
    QTest::newRow("non-insert elements skipped")
        << R"(["plain",{"retain":3},{"insert":"a\n"}])" << true << "a";
    QTest::newRow("embed as text form")
        << R"([{"insert":{"image":"p.png"}},{"insert":"\n"}])" << true << "{image: p.png}";
    // Values are joined with nothing between them: 5, true, null, [1, x] and 1.5 run together as
    // "5truenull[1, x]1.5". A null insert is written out, unlike a null document.
    QTest::newRow("other insert values in text form")
        << R"([{"insert":5},{"insert":true},{"insert":null},{"insert":[1,"x"]},{"insert":1.5}])"
        << true << "5truenull[1, x]1.5";
    // Only the outer blanks go. The two breaks after "a" become two spaces and the tab before "c"
    // stays, so inner whitespace is not collapsed.
    QTest::newRow("runs of spaces and tabs stay")
        << R"([{"insert":"  a\n\nb\tc  \n"}])" << true << "a  b\tc";
    QTest::newRow("only line breaks") << R"([{"insert":"\n\n"}])" << true << "";
    // It is a list, so it counts as decoded even though no element holds an insert. The result is
    // empty text, not the input.
    QTest::newRow("list of numbers") << "[1,2]" << true << "";
}

void TestRichText::deltaToText()
{
    QFETCH(QString, input);
    QFETCH(bool, isText);
    QFETCH(QString, expected);
    if (isText) {
        QCOMPARE(rt::deltaToText(input), expected);
        // A JSON string value is read exactly like the text it holds.
        QCOMPARE(rt::deltaToText(Json(json::toStd(input))), expected);
    } else {
        // `value()` needs a parsed result, so a row with `isText` false has to hold valid JSON.
        QCOMPARE(rt::deltaToText(json::parse(input).value()), expected);
    }
}

void TestRichText::parseDeltaToPlainText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << "" << "";
    // Blank text becomes empty, yet the next row keeps its outer spaces: trimming serves to
    // recognise the content and is not applied to a plain word that is returned.
    QTest::newRow("spaces only") << "   " << "";
    QTest::newRow("plain word keeps its spaces") << "  word  " << "  word  ";
    QTest::newRow("bracket, not JSON") << "[not json at all" << "[not json at all";
    // Leading blanks do not hide a list; the text is still read as operations.
    QTest::newRow("array after a space") << R"( [{"insert":"Hi there\n"}])" << "Hi there";
    QTest::newRow("JSON object is not touched") << R"({"insert":"x"})" << R"({"insert":"x"})";
    // The text after the closing bracket keeps the whole from being a list, so it is returned as
    // it came.
    QTest::newRow("bracket, JSON but not a list")
        << "[1] trailing" << "[1] trailing";
    QTest::newRow("empty list") << "[]" << "";
    QTest::newRow("two lines") << R"([{"insert":"a\nb\n"}])" << "a b";
}

void TestRichText::parseDeltaToPlainText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The second pass below leaves out results that start with a bracket, because such text could
    // be taken for a list again.
    QCOMPARE(rt::parseDeltaToPlainText(input), expected);
    // Applying it to plain text changes nothing.
    if (!expected.trimmed().startsWith(QLatin1Char('[')))
        QCOMPARE(rt::parseDeltaToPlainText(expected), expected);
}

// The note views' decoding and the update dialog's decoding of release notes, side by side.
void TestRichText::safeDecode_data()
{
    QTest::addColumn<std::optional<QString>>("input");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("release");

    const std::optional<QString> none;
    QTest::newRow("no value") << none << "[]" << "[]";
    QTest::newRow("empty text") << some("") << "[]" << "[]";
    // Here the two decoders part. The notes decoder answers plain text with an empty list, while
    // the release decoder wraps the text in one insert that ends in a line break.
    QTest::newRow("plain word") << some("word") << "[]"
                                << R"([{"insert":"word\n"}])";
    // This is a real line break, not a raw string. The text is trimmed to "Bug fixes" first and
    // gets a single break at its end afterwards.
    QTest::newRow("plain notes are trimmed") << some("  Bug fixes \n") << "[]"
                                             << R"([{"insert":"Bug fixes\n"}])";
    // Trimming leaves nothing, but the release decoder still returns one insert holding just the
    // line break.
    QTest::newRow("spaces only") << some("   ") << "[]" << R"([{"insert":"\n"}])";
    QTest::newRow("empty object") << some("{}") << "[]" << R"([{"insert":"{}\n"}])";
    // The elements are not checked: a list passes through both decoders even when it holds no
    // operations.
    QTest::newRow("list of numbers") << some("[1,2]") << "[1,2]" << "[1,2]";
    QTest::newRow("list with spaces around") << some("  [1,2] ") << "[1,2]" << "[1,2]";
    QTest::newRow("operations") << some(R"([{"insert":"a\n"}])")
                                << R"([{"insert":"a\n"}])" << R"([{"insert":"a\n"}])";
    // Text that starts like a list but does not parse gives an empty list in the release decoder
    // too. It is not wrapped as plain text.
    QTest::newRow("bracket, not JSON") << some("[broken") << "[]" << "[]";
    QTest::newRow("JSON string") << some(R"("[1]")") << "[]"
                                 << R"([{"insert":"\"[1]\"\n"}])";
}

void TestRichText::safeDecode()
{
    QFETCH(std::optional<QString>, input);
    QFETCH(QString, notes);
    QFETCH(QString, release);
    QCOMPARE(dumped(rt::safeDecodeDelta(input)), notes);
    QCOMPARE(dumped(rt::safeDecodeReleaseNotes(input)), release);
}

// The edit dialogs' steps: decode and require a list, then decide whether a document can
// be built from it.
void TestRichText::editorLoading_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<bool>("buildable");

    // Being a list and being buildable are separate answers: an empty list decodes but gives no
    // document.
    QTest::newRow("empty list") << "[]" << true << false;
    QTest::newRow("empty text") << "" << false << false;
    QTest::newRow("plain word") << "word" << false << false;
    QTest::newRow("insert object, no list") << R"({"insert":"a\n"})" << false << false;
    QTest::newRow("retain only") << R"([{"retain":1}])" << true << false;
    // One operation other than an insert is enough to refuse the list, even after a proper insert.
    QTest::newRow("insert then delete") << R"([{"insert":"a\n"},{"delete":1}])" << true << false;
    QTest::newRow("number element") << R"([{"insert":"a\n"},1])" << true << false;
    // An insert has to hold text or an embed object; a number is refused here although
    // `deltaToText` writes it out.
    QTest::newRow("number insert") << R"([{"insert":5}])" << true << false;
    QTest::newRow("text") << R"([{"insert":"a\n"}])" << true << true;
    QTest::newRow("formatted text")
        << R"([{"insert":"T"},{"insert":"\n","attributes":{"header":1}}])" << true << true;
    QTest::newRow("embed") << R"([{"insert":{"image":"p.png"}},{"insert":"\n"}])" << true << true;
    // The project's own empty document has to pass the check that a bare `[]` fails.
    QTest::newRow("empty document") << rt::emptyDocumentDelta() << true << true;
}

void TestRichText::editorLoading()
{
    QFETCH(QString, input);
    QFETCH(bool, isList);
    QFETCH(bool, buildable);
    const std::optional<Json> ops = rt::decodeOperations(input);
    QCOMPARE(ops.has_value(), isList);
    // When decoding fails, a null value is passed on, so the check must answer false for something
    // that is not a list.
    QCOMPARE(rt::isBuildableDocument(ops.value_or(Json())), buildable);
}

// What an editor opens for stored text: the document it holds, nothing for empty content,
// and the text as stored for anything else, so an edit never wipes it.
void TestRichText::operationsForEditing_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("ops");

    QTest::newRow("missing") << std::optional<QString>() << "[]";
    QTest::newRow("empty") << some("") << "[]";
    QTest::newRow("blank") << some(" \n\t ") << "[]";
    QTest::newRow("empty list") << some("[]") << "[]";
    QTest::newRow("empty list, spaced") << some(" [ ] ") << "[]";
    QTest::newRow("document") << some(R"([{"insert":"Fixes"},{"insert":"\n","attributes":{"header":2}}])")
                              << R"([{"insert":"Fixes"},{"insert":"\n","attributes":{"header":2}}])";
    // Neither trimmed nor given a final line break, unlike the release notes decoder. The break in
    // the stored text shows up as an escape in the dumped result.
    QTest::newRow("plain text, kept as stored") << some("  Bug fixes\nand more ") << R"([{"insert":"  Bug fixes\nand more "}])";
    QTest::newRow("broken JSON") << some(R"([{"insert":"a")") << "[{\"insert\":\"[{\\\"insert\\\":\\\"a\\\"\"}]";
    // It parses as a list but cannot be built, so the stored string itself, brackets and quotes
    // included, becomes the text of one insert.
    QTest::newRow("list it cannot build") << some(R"([{"retain":3}])") << "[{\"insert\":\"[{\\\"retain\\\":3}]\"}]";
    QTest::newRow("numbers") << some("[1,2]") << R"([{"insert":"[1,2]"}])";
    QTest::newRow("object") << some(R"({"insert":"x"})") << "[{\"insert\":\"{\\\"insert\\\":\\\"x\\\"}\"}]";
}

void TestRichText::operationsForEditing()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, ops);
    QCOMPARE(dumped(rt::operationsForEditing(stored)), ops);
}

} // namespace tst_richtext

// A Q_OBJECT class declared in a .cpp file needs its moc output included in that same file, hence
// the include that follows.
BRACKENLOFT_TEST_MAIN(tst_richtext, TestRichText)
#include "tst_richtext.moc"
