// Loading editor documents from rich-text strings and writing them back.
#include "core/text/RichText.h"
#include "support/TestMain.h"
#include "ui/text/RichTextDocument.h"

#include <QDirIterator>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QtTest>

namespace tst_richtextdocument {

using brackenloft::Json;
namespace json = brackenloft::json;
namespace rt = brackenloft::richtext;

namespace {

// A whole picture carried inside its own URL, so a document can show it with no read from disk or
// network. In embedsFetchNothing it is the one image address the document is expected to ask for.
const char kPixel[] = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// Records every resource the document is asked for.
class RecordingDocument : public rt::SafeTextDocument
{
public:
    // Addresses in the order of the requests, repeats included, so a test can check how many
    // requests were made as well as where they went.
    QList<QUrl> asked;

protected:
    // QTextDocument calls this virtual when it holds no stored copy of a resource. The address is
    // noted before the base class decides, so a refused one is recorded just as a served one is,
    // and the base class's answer passes through unchanged.
    QVariant loadResource(int type, const QUrl& name) override
    {
        asked << name;
        return SafeTextDocument::loadResource(type, name);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is no test of
// its own: it fills the table for the slot it is named after, which then runs once per row and
// reads the row's values with QFETCH.
class TestRichTextDocument : public QObject
{
    Q_OBJECT

private slots:
    void emptyDocument_data();
    void emptyDocument();
    void roundTrip_data();
    void roundTrip();
    void normalised_data();
    void normalised();
    void loadedFormats();
    void formatsAppliedWithQt();
    void editing_data();
    void editing();
    void changingLineAttributes();
    void resources_data();
    void resources();
    void embedsFetchNothing();
};

// Every way an editor can be handed content it cannot build gives one empty paragraph,
// whatever the document held before.
void TestRichTextDocument::emptyDocument_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("noteView"); // through safeDecodeDelta instead of the editors' rule

    QTest::newRow("empty list") << "[]" << false;
    QTest::newRow("empty text") << "" << false;
    QTest::newRow("plain word") << "word" << false;
    // A well-formed operation, but a retain describes a change to some other text, so there is
    // nothing here to build a document from.
    QTest::newRow("retain only") << R"([{"retain":1}])" << false;
    // One operation that is no insert spoils the whole list: the "a" before the delete is not
    // kept, so the result is empty rather than partly loaded.
    QTest::newRow("insert and delete") << R"([{"insert":"a\n"},{"delete":1}])" << false;
    QTest::newRow("object, not a list") << R"({"insert":"a\n"})" << false;
    QTest::newRow("list of numbers") << "[1,2]" << false;
    QTest::newRow("one empty insert") << R"([{"insert":""}])" << false;
    // One line break ends one paragraph, so this must load as a single block, with no second block
    // after the break.
    QTest::newRow("empty editor") << R"([{"insert":"\n"}])" << false;
    QTest::newRow("note view, empty list") << "[]" << true;
    QTest::newRow("note view, plain text") << "Plain note" << true;
    QTest::newRow("note view, broken") << "[{" << true;
}

void TestRichTextDocument::emptyDocument()
{
    QFETCH(QString, input);
    QFETCH(bool, noteView);
    rt::SafeTextDocument doc;
    // A new document is already one empty block, so without this a load that did nothing would
    // pass. The two old lines also make a leftover block show up in blockCount.
    doc.setPlainText(QStringLiteral("old content\nsecond line"));
    // loadDocument takes either operations already decoded or the raw string. The first branch
    // hands it what safeDecodeDelta returns, the second leaves the decoding to loadDocument
    // itself.
    if (noteView)
        rt::loadDocument(&doc, rt::safeDecodeDelta(input));
    else
        rt::loadDocument(&doc, input);
    QVERIFY(doc.isEmpty());
    QCOMPARE(doc.blockCount(), 1);
    // Loading counts neither as an edit nor as an undoable step. Otherwise a freshly opened editor
    // would look changed, and Undo could bring "old content" back.
    QVERIFY(!doc.isModified());
    QVERIFY(!doc.isUndoAvailable());
    QCOMPARE(rt::documentToRichText(&doc), rt::emptyDocumentDelta());
}

// What an editor loads it saves unchanged.
void TestRichTextDocument::roundTrip_data()
{
    // The same string is input and expected output, so a row must already be in the writer's own
    // form: compact JSON, attributes in the writer's order, equal neighbouring runs merged, and a
    // line break at the end.
    QTest::addColumn<QString>("delta");

    QTest::newRow("plain") << R"([{"insert":"Hello world\n"}])";
    // Line breaks without attributes stay inside the text, so three paragraphs, the middle one
    // empty, make a single insert.
    QTest::newRow("paragraphs and an empty line") << R"([{"insert":"Line one\n\nLine two\n"}])";
    QTest::newRow("inline formats")
        << R"([{"insert":"a"},{"insert":"b","attributes":{"bold":true}},{"insert":"c","attributes":{"bold":true,"italic":true,"underline":true}},{"insert":"d","attributes":{"strike":true}},{"insert":"\n"}])";
    QTest::newRow("link")
        << R"([{"insert":"See "},{"insert":"the site","attributes":{"link":"https://example.org/a?b=1&c=2"}},{"insert":".\n"}])";
    QTest::newRow("bold link with colour")
        << R"([{"insert":"x","attributes":{"bold":true,"color":"#e53935","link":"https://example.org"}},{"insert":"\n"}])";
    QTest::newRow("headers")
        << R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},{"insert":"Part"},{"insert":"\n","attributes":{"header":2}},{"insert":"Detail"},{"insert":"\n","attributes":{"header":3}},{"insert":"Body\n"}])";
    QTest::newRow("bold text in a header")
        << R"([{"insert":"Big","attributes":{"bold":true}},{"insert":" title"},{"insert":"\n","attributes":{"header":1}}])";
    // Line attributes sit on the line break that ends the line. "Intro" ends with a plain break,
    // which therefore shares an insert with the following "one", while the break after "one"
    // stands alone because it carries the list.
    QTest::newRow("bullet list")
        << R"([{"insert":"Intro\none"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"After\n"}])";
    QTest::newRow("ordered list with a nested item")
        << R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"one a"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},{"insert":"two"},{"insert":"\n","attributes":{"list":"ordered"}}])";
    QTest::newRow("bullet then ordered")
        << R"([{"insert":"b"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"o"},{"insert":"\n","attributes":{"list":"ordered"}}])";
    // Two empty items have equal attributes on their breaks, so they come out as one insert of two
    // breaks.
    QTest::newRow("empty list lines") << R"([{"insert":"\n\n","attributes":{"list":"ordered"}}])";
    QTest::newRow("checklist")
        << R"([{"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"todo"},{"insert":"\n","attributes":{"list":"unchecked"}}])";
    // An explicit "left" is written back although it is the usual look of a line, so a stored
    // value must stay distinct from no alignment at all.
    QTest::newRow("alignment")
        << R"([{"insert":"c"},{"insert":"\n","attributes":{"align":"center"}},{"insert":"r"},{"insert":"\n","attributes":{"align":"right"}},{"insert":"j"},{"insert":"\n","attributes":{"align":"justify"}},{"insert":"l"},{"insert":"\n","attributes":{"align":"left"}}])";
    QTest::newRow("header and list aligned")
        << R"([{"insert":"T"},{"insert":"\n","attributes":{"header":2,"align":"center"}},{"insert":"i"},{"insert":"\n","attributes":{"list":"bullet","align":"right"}}])";
    QTest::newRow("indented paragraph") << R"([{"insert":"x"},{"insert":"\n","attributes":{"indent":2}}])";
    // The value of "code-block" may be true or a word such as "dart". Keeping just the fact that
    // the line is code would lose the second one.
    QTest::newRow("blockquote and code blocks")
        << R"([{"insert":"quoted"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"let x = 1;"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"print(x);"},{"insert":"\n","attributes":{"code-block":"dart"}}])";
    // Colours come back in the spelling they were stored in, eight digits or a name, so they can't
    // simply be rebuilt from the colour shown on screen.
    QTest::newRow("code, script and colours")
        << R"([{"insert":"x","attributes":{"code":true}},{"insert":"2","attributes":{"script":"super"}},{"insert":"i","attributes":{"script":"sub"}},{"insert":"red","attributes":{"color":"#FFE53935"}},{"insert":"mark","attributes":{"background":"yellow"}},{"insert":"\n"}])";
    QTest::newRow("right to left")
        << R"([{"insert":"x"},{"insert":"\n","attributes":{"align":"right","direction":"rtl"}}])";
    QTest::newRow("unknown attributes kept")
        << R"([{"insert":"big","attributes":{"size":"large"}},{"insert":"\n","attributes":{"line-height":1.5}}])";
    // None of these values has a format to show it: false for bold, 9 for a header, "dashed" for a
    // list. They have to be kept beside the visible formats to be written back.
    QTest::newRow("unmappable values kept")
        << R"([{"insert":"x","attributes":{"bold":false}},{"insert":"\n","attributes":{"header":9,"list":"dashed"}}])";
    QTest::newRow("line attributes on text kept")
        << R"([{"insert":"a","attributes":{"header":1}},{"insert":"\n"}])";
    // Bold on the breaks as well as the letters keeps this a single insert. If the breaks lost it,
    // the text would split into bold "a", plain break, bold "b", plain break.
    QTest::newRow("inline attributes on line breaks kept")
        << R"([{"insert":"a\nb\n","attributes":{"bold":true}}])";
    // Neighbouring embeds stay separate inserts in their original order, and they divide the text
    // around them: "a" before, "b" and the line break after.
    QTest::newRow("embeds")
        << R"([{"insert":"a"},{"insert":{"image":"https://example.org/p.png"}},{"insert":{"video":"https://example.org/v.mp4"}},{"insert":{"image":"https://example.org/p.png"}},{"insert":"b\n"}])";
    QTest::newRow("embed with attributes")
        << R"([{"insert":{"image":"p.png"},"attributes":{"width":"100"}},{"insert":"\n"}])";
    // This address is loaded as a real image, while the embeds in the rows above become boxes of
    // text. Both kinds must give back the same sort of insert.
    QTest::newRow("data image") << QString::fromLatin1(R"([{"insert":{"image":"%1"}},{"insert":"\n"}])").arg(QLatin1String(kPixel));
    // The waving hand lies outside the range of a single QChar and takes two of them, so it would
    // break if text were split or copied one unit at a time.
    QTest::newRow("unicode") << QString::fromUtf8(R"([{"insert":"héllo 👋 — ünïcode\n"}])");
    // In a raw literal the backslashes reach the JSON parser as written, so the document holds a
    // real quote, backslash and tab, and the writer must escape them again in the same way.
    QTest::newRow("escapes") << R"([{"insert":"say \"hi\" \\ ok\tand\n"}])";
}

// The comparison is on the strings, not on parsed JSON, so key order, spacing and escaping count
// too.
void TestRichTextDocument::roundTrip()
{
    QFETCH(QString, delta);
    rt::SafeTextDocument doc;
    rt::loadDocument(&doc, delta);
    QCOMPARE(rt::documentToRichText(&doc), delta);
}

void TestRichTextDocument::normalised_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("equal runs merge")
        << R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"cd","attributes":{"bold":true}},{"insert":"\n"}])"
        << R"([{"insert":"abcd","attributes":{"bold":true}},{"insert":"\n"}])";
    QTest::newRow("final line break added") << R"([{"insert":"abc"}])" << R"([{"insert":"abc\n"}])";
    // The added break does not take over the italic of the text before it, so it becomes an insert
    // of its own.
    QTest::newRow("formatted last line completed")
        << R"([{"insert":"abc","attributes":{"italic":true}}])"
        << R"([{"insert":"abc","attributes":{"italic":true}},{"insert":"\n"}])";
    QTest::newRow("empty attributes dropped") << R"([{"insert":"a\n","attributes":{}}])" << R"([{"insert":"a\n"}])";
    QTest::newRow("attributes that are no object") << R"([{"insert":"a\n","attributes":5}])" << R"([{"insert":"a\n"}])";
    // Attributes are written in a fixed order, whatever order they came in. The order is not
    // alphabetical throughout: in the round-trip rows "list" comes before "indent" and "header"
    // before "align".
    QTest::newRow("attribute order")
        << R"([{"insert":"x","attributes":{"link":"u","italic":true,"bold":true}},{"insert":"\n"}])"
        << R"([{"insert":"x","attributes":{"bold":true,"italic":true,"link":"u"}},{"insert":"\n"}])";
    // The carriage return is neither text nor a second break: the input gives the two lines "a"
    // and "b", not three.
    QTest::newRow("carriage returns dropped") << R"([{"insert":"a\r\nb\n"}])" << R"([{"insert":"a\nb\n"}])";
    QTest::newRow("empty inserts") << R"([{"insert":""},{"insert":"a"},{"insert":"\n"}])" << R"([{"insert":"a\n"}])";
    // The break after "h" makes a heading of that line. "rest" merely carries the attribute as
    // text, so the break added after it is plain and the last line does not turn into a heading.
    QTest::newRow("text after line attributes")
        << R"([{"insert":"h\nrest","attributes":{"header":1}}])"
        << R"([{"insert":"h\nrest","attributes":{"header":1}},{"insert":"\n"}])";
}

void TestRichTextDocument::normalised()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    rt::SafeTextDocument doc;
    rt::loadDocument(&doc, input);
    QCOMPARE(rt::documentToRichText(&doc), expected);
}

// The attributes are shown with Qt's own formats.
void TestRichTextDocument::loadedFormats()
{
    rt::SafeTextDocument doc;
    rt::loadDocument(&doc, QStringLiteral(
        R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},)"
        R"({"insert":"bold","attributes":{"bold":true}},{"insert":" "},{"insert":"link","attributes":{"link":"https://example.org"}},)"
        R"({"insert":"\n","attributes":{"align":"center"}},)"
        R"({"insert":"item"},{"insert":"\n","attributes":{"list":"bullet"}},)"
        R"({"insert":"first"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"second"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"quote"},{"insert":"\n","attributes":{"blockquote":true}}])"));
    // Six line breaks give six blocks. The last break ends the sixth line and must not open an
    // empty seventh.
    QCOMPARE(doc.blockCount(), 6);
    const QTextBlock title = doc.findBlockByNumber(0);
    QCOMPARE(title.blockFormat().headingLevel(), 1);
    // The title's insert has no attributes of its own. Its larger size comes from the header on
    // the line break and is put on the characters while loading.
    QVERIFY(title.begin().fragment().charFormat().font().pointSizeF() > doc.defaultFont().pointSizeF());

    const QTextBlock para = doc.findBlockByNumber(1);
    // alignment() may also hold vertical flags, and the mask leaves those out of the comparison.
    QCOMPARE(para.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextBlock::iterator it = para.begin();
    QCOMPARE(it.fragment().text(), QStringLiteral("bold"));
    QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
    // The line has three fragments, "bold", a plain space and "link", so two steps lead from the
    // first to the third.
    ++it;
    ++it;
    QCOMPARE(it.fragment().text(), QStringLiteral("link"));
    QVERIFY(it.fragment().charFormat().isAnchor());
    QCOMPARE(it.fragment().charFormat().anchorHref(), QStringLiteral("https://example.org"));

    QTextList* bullets = doc.findBlockByNumber(2).textList();
    QVERIFY(bullets);
    QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
    QTextList* numbers = doc.findBlockByNumber(3).textList();
    QVERIFY(numbers);
    QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
    // Neighbouring items of one kind must join the same QTextList. With a list for each line, the
    // second item would be numbered "1." again.
    QCOMPARE(doc.findBlockByNumber(4).textList(), numbers);
    QCOMPARE(numbers->itemText(doc.findBlockByNumber(4)), QStringLiteral("2."));
    QVERIFY(doc.findBlockByNumber(5).blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0);
}

// An editor toolbar working with Qt's formats saves what it shows.
void TestRichTextDocument::formatsAppliedWithQt()
{
    rt::SafeTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("B"), bold);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org"));
    link.setFontItalic(true);
    c.insertText(QStringLiteral("L"), link);
    // The empty format is passed on purpose: insertText without one would go on with the format at
    // the cursor and make this text part of the link.
    c.insertText(QStringLiteral(" plain"), QTextCharFormat());
    QTextBlockFormat centered;
    centered.setAlignment(Qt::AlignHCenter);
    // This ends the first line and gives the centring to the new one. The first break stays plain,
    // which is why " plain\nmid" is one insert in the expected result.
    c.insertBlock(centered);
    c.insertText(QStringLiteral("mid"));
    // A default block format drops the centring first. createList then turns this current, still
    // empty block into the first item.
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDecimal);
    c.insertText(QStringLiteral("first"));
    // Without arguments insertBlock copies the current block's format, list membership included,
    // so "second" is another item of the same list.
    c.insertBlock();
    c.insertText(QStringLiteral("second"));
    QTextBlockFormat heading;
    heading.setHeadingLevel(2);
    // A fresh block format belongs to no list, so the heading leaves it. The empty character
    // format keeps earlier text formatting out of it.
    c.insertBlock(heading, QTextCharFormat());
    c.insertText(QStringLiteral("Heading"));
    QCOMPARE(rt::documentToRichText(&doc),
             QStringLiteral(R"([{"insert":"B","attributes":{"bold":true}},)"
                            R"({"insert":"L","attributes":{"italic":true,"link":"https://example.org"}},)"
                            R"({"insert":" plain\nmid"},{"insert":"\n","attributes":{"align":"center"}},)"
                            R"({"insert":"first"},{"insert":"\n","attributes":{"list":"ordered"}},)"
                            R"({"insert":"second"},{"insert":"\n","attributes":{"list":"ordered"}},)"
                            R"({"insert":"Heading"},{"insert":"\n","attributes":{"header":2}}])"));
}

// Typing into a loaded editor: new text takes the formatting around it, Return continues
// the line's kind.
void TestRichTextDocument::editing_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed"); // "\n" presses Return
    QTest::addColumn<QString>("saved");

    QTest::newRow("empty editor") << "" << "Hi" << R"([{"insert":"Hi\n"}])";
    QTest::newRow("bold run continues")
        << R"([{"insert":"Hi","attributes":{"bold":true}},{"insert":"\n"}])" << " there"
        << R"([{"insert":"Hi there","attributes":{"bold":true}},{"insert":"\n"}])";
    QTest::newRow("next bullet")
        << R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"bullet"}}])" << "\ntwo"
        << R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"bullet"}}])";
    // A heading is the exception among the rows: Return at its end starts a plain paragraph
    // instead of a second heading.
    QTest::newRow("paragraph after a heading")
        << R"([{"insert":"T"},{"insert":"\n","attributes":{"header":1}}])" << "\nU"
        << R"([{"insert":"T"},{"insert":"\n","attributes":{"header":1}},{"insert":"U\n"}])";
}

void TestRichTextDocument::editing()
{
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTextEdit edit;
    // The document's parent is the editor, so it is destroyed along with it.
    edit.setDocument(new rt::SafeTextDocument(&edit));
    rt::loadDocument(edit.document(), loaded);
    // Typed text takes its format from the character before the cursor, so the cursor has to stand
    // behind the loaded text.
    edit.moveCursor(QTextCursor::End);
    const QStringList parts = typed.split(QLatin1Char('\n'));
    // Return goes before every part but the first. "\ntwo" splits into "" and "two": nothing is
    // typed, then Return, then the word.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, parts[i]);
    }
    QCOMPARE(rt::documentToRichText(edit.document()), saved);
}

void TestRichTextDocument::changingLineAttributes()
{
    rt::SafeTextDocument doc;
    rt::loadDocument(&doc, QStringLiteral(
        R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},{"insert":"a\nb\n"}])"));
    const qreal headingSize = doc.firstBlock().begin().fragment().charFormat().font().pointSizeF();

    // The heading becomes a paragraph: its text loses the heading look.
    QTextCursor c(doc.firstBlock());
    // The object given is the line's complete new set of attributes, not an addition to the old
    // one. An empty object therefore removes the header.
    rt::applyLineAttributes(c, Json::object());
    QVERIFY(doc.firstBlock().begin().fragment().charFormat().font().pointSizeF() < headingSize);

    // Two lines become one bullet list.
    c.setPosition(doc.findBlockByNumber(1).position());
    // The selection ends at the very start of the third line and covers none of its letters, yet
    // that line is changed too.
    c.setPosition(doc.findBlockByNumber(2).position(), QTextCursor::KeepAnchor);
    rt::applyLineAttributes(c, Json{{"list", "bullet"}});
    QVERIFY(doc.findBlockByNumber(1).textList());
    QCOMPARE(doc.findBlockByNumber(1).textList(), doc.findBlockByNumber(2).textList());
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    QCOMPARE(rt::lineAttributes(doc.findBlockByNumber(2)), (Json{{"list", "bullet"}}));
    QCOMPARE(rt::documentToRichText(&doc),
             QStringLiteral(R"([{"insert":"Title\na"},{"insert":"\n","attributes":{"list":"bullet"}},)"
                            R"({"insert":"b"},{"insert":"\n","attributes":{"list":"bullet"}}])"));

    // Code block on and off again: no inline "code" is left behind.
    c.setPosition(doc.findBlockByNumber(0).position());
    // With nothing selected the change applies to the line the cursor is in.
    rt::applyLineAttributes(c, Json{{"code-block", true}});
    QCOMPARE(rt::lineAttributes(doc.firstBlock()), (Json{{"code-block", true}}));
    rt::applyLineAttributes(c, Json::object());
    // The look of code is put on the characters. If it stayed after the line attribute went, the
    // writer would take it for inline code.
    QCOMPARE(rt::inlineAttributes(doc.firstBlock().begin().fragment().charFormat()), Json::object());
}

// Only data: URLs and qrc resources are ever read.
void TestRichTextDocument::resources_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QVariant>("expected");

    // The running program is a file that surely exists, so an empty answer for it means a refusal
    // and not a missing file.
    const QString self = QCoreApplication::applicationFilePath();
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.org/p.png")) << QVariant();
    QTest::newRow("http") << QUrl(QStringLiteral("http://example.org/p.png")) << QVariant();
    QTest::newRow("file URL") << QUrl::fromLocalFile(self) << QVariant();
    QTest::newRow("file path") << QUrl(self) << QVariant();
    QTest::newRow("relative path") << QUrl(QStringLiteral("p.png")) << QVariant();
    QTest::newRow("data, base64") << QUrl(QStringLiteral("data:text/plain;base64,SGk="))
                                  << QVariant(QByteArray("Hi"));
    QTest::newRow("data, percent-encoded") << QUrl(QStringLiteral("data:,a%20b")) << QVariant(QByteArray("a b"));
    QTest::newRow("data without a comma") << QUrl(QStringLiteral("data:text/plain")) << QVariant();

    // Any file built into the program will do. If there is none, the three rows below are left out
    // and the test runs with the others.
    QDirIterator resources(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    if (resources.hasNext()) {
        const QString path = resources.next(); // ":/..."
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVariant content(file.readAll());
        // The path already starts with a colon, so ":/a/b.txt" becomes "qrc:/a/b.txt".
        QTest::newRow("qrc URL") << QUrl(QStringLiteral("qrc") + path) << content;
        QTest::newRow("resource path") << QUrl(path) << content;
        QTest::newRow("missing resource") << QUrl(QStringLiteral("qrc:/no/such/file.png")) << QVariant();
    }
}

void TestRichTextDocument::resources()
{
    QFETCH(QUrl, url);
    QFETCH(QVariant, expected);
    // An application-wide provider that would fetch must not be consulted either.
    QTextDocument::setDefaultResourceProvider([](const QUrl&) { return QVariant(QByteArray("fetched")); });
    rt::SafeTextDocument doc;
    const QVariant got = doc.resource(QTextDocument::ImageResource, url);
    // The provider is shared by the whole program, and a failing QCOMPARE returns from the
    // function at once, so it is reset before the comparisons.
    QTextDocument::setDefaultResourceProvider({});
    // Validity is compared first because an invalid QVariant also converts to an empty byte array,
    // which would make a refusal look like an empty resource.
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(got.toByteArray(), expected.toByteArray());
}

// Laying out and drawing a document with embeds and links asks for the data: image only;
// the other embeds are drawn as boxes holding their text.
void TestRichTextDocument::embedsFetchNothing()
{
    RecordingDocument doc;
    rt::loadDocument(&doc, QString::fromLatin1(
        R"([{"insert":{"image":"https://example.org/p.png"}},{"insert":{"image":"%1"}},)"
        R"({"insert":{"image":"%2"}},{"insert":"site","attributes":{"link":"https://example.org"}},{"insert":"\n"}])")
        .arg(QCoreApplication::applicationFilePath(), QLatin1String(kPixel)));
    doc.setTextWidth(2000);
    QImage canvas(2000, 200, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        doc.drawContents(&painter);
    }
    // One request in total: the https address and the existing local file were not even asked for,
    // and drawing did not ask for the picture a second time.
    QCOMPARE(doc.asked, QList<QUrl>{QUrl(QLatin1String(kPixel))});

    // Only the data: image became an image; the placeholders take room on the line.
    int images = 0;
    for (QTextBlock::iterator it = doc.firstBlock().begin(); !it.atEnd(); ++it)
        images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    QCOMPARE(images, 1);
    const QFontMetricsF metrics(doc.defaultFont());
    // The text of the first box alone sets a lower bound for the line's width. Placeholders
    // without room of their own would leave the line shorter than that.
    QVERIFY(doc.firstBlock().layout()->lineAt(0).naturalTextWidth()
            > metrics.horizontalAdvance(QStringLiteral("{image: https://example.org/p.png}")));
}

} // namespace tst_richtextdocument

// The include that follows brings in the code moc generates, needed because the Q_OBJECT class is
// declared in a source file rather than in a header.
BRACKENLOFT_TEST_MAIN(tst_richtextdocument, TestRichTextDocument)
#include "tst_richtextdocument.moc"
