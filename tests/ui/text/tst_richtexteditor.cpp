// The shared rich-text editor: loading and saving, the toolbar, links, pastes and options.
#include "core/text/RichText.h"
#include "support/RegisterFixtures.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/text/RichTextEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace tst_richtexteditor {

using namespace brackenloft;
namespace rt = brackenloft::richtext;

namespace {

// A delta in its compact form. Test data writes "/" in addresses as "\/": moc reads raw
// string literals as ordinary ones and would take "//" for a comment.
QString delta(const char* text)
{
    // Parsing and dumping again removes spacing and turns "\/" into a plain "/", so the result can
    // be compared with richText() as a string. Text that does not parse, such as "[beta] notes",
    // is returned as it is, which lets the same helper supply the plain-text rows.
    const std::optional<Json> parsed = json::parse(QByteArray(text));
    return parsed ? QString::fromUtf8(json::dump(*parsed)) : QString::fromUtf8(text);
}

// Selects characters [from, to) of the editor's document.
void select(RichTextEditor& editor, int from, int to)
{
    // textCursor() returns a copy. Moving it changes nothing in the editor until setTextCursor
    // hands it back. Positions lie between characters, so 6 to 11 in "Hello world" takes in
    // exactly "world".
    QTextCursor c = editor.textEdit()->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor.textEdit()->setTextCursor(c);
}

void placeCursor(RichTextEditor& editor, int at)
{
    // Anchor and position coincide, which leaves nothing selected.
    select(editor, at, at);
}

} // namespace

// Test slots and their _data tables stand side by side here. Each test builds its own editor, so
// no document or undo history passes from one to the next; the clipboard is shared, and the paste
// tests set it themselves before pasting.
class TestRichTextEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once, before the first test and its table.
    void initTestCase() { testenv::init(); }

    // What the editor loads it saves back, attributes it does not know included; stored
    // text that is no document comes back as a document holding that text.
    void loadsAndSaves_data()
    {
        // A missing value is a case of its own, different from an empty string. The rows spell out
        // the optional type because Qt Test wants the type of a value to match its column.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("inline formats")
            << std::optional<QString>(delta(R"([{"insert":"b","attributes":{"bold":true}},{"insert":"i","attributes":{"italic":true}},{"insert":"u","attributes":{"underline":true}},{"insert":"s","attributes":{"strike":true}},{"insert":"l","attributes":{"link":"https:\/\/x.org"}},{"insert":"\n"}])"))
            << delta(R"([{"insert":"b","attributes":{"bold":true}},{"insert":"i","attributes":{"italic":true}},{"insert":"u","attributes":{"underline":true}},{"insert":"s","attributes":{"strike":true}},{"insert":"l","attributes":{"link":"https:\/\/x.org"}},{"insert":"\n"}])");
        // The input has "indent" before "list" on the second item and the expected text has them
        // the other way round: the editor writes attributes in its own order, not in the order
        // stored.
        QTest::newRow("lines")
            << std::optional<QString>(delta(R"([{"insert":"H"},{"insert":"\n","attributes":{"header":2}},{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},{"insert":"\n","attributes":{"indent":1,"list":"ordered"}},{"insert":"c"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"d"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"q"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"x = 1"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"r"},{"insert":"\n","attributes":{"align":"right"}}])"))
            << delta(R"([{"insert":"H"},{"insert":"\n","attributes":{"header":2}},{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},{"insert":"c"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"d"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"q"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"x = 1"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"r"},{"insert":"\n","attributes":{"align":"right"}}])");
        // Unknown attributes may hold whole objects, such as the one under "mention", and may sit
        // on text or on a line break. Both places are kept.
        QTest::newRow("unknown attributes")
            << std::optional<QString>(delta(R"([{"insert":"serif","attributes":{"font":"serif","mention":{"id":4}}},{"insert":"\n","attributes":{"table":"row-1"}}])"))
            << delta(R"([{"insert":"serif","attributes":{"font":"serif","mention":{"id":4}}},{"insert":"\n","attributes":{"table":"row-1"}}])");
        QTest::newRow("empty document") << std::optional<QString>(delta(R"([{"insert":"\n"}])")) << rt::emptyDocumentDelta();
        QTest::newRow("nothing stored") << std::optional<QString>() << rt::emptyDocumentDelta();
        QTest::newRow("empty list") << std::optional<QString>(delta("[]")) << rt::emptyDocumentDelta();
        // This literal is not raw, so it holds a real line break and not a JSON escape. It fails
        // to parse and is taken as two lines of text, with the final break added on saving.
        QTest::newRow("plain notes") << std::optional<QString>(delta("Faster start-up\nFixes")) << delta(R"([{"insert":"Faster start-up\nFixes\n"}])");
        // A leading bracket does not make it a list of operations. Parsing fails, and the text is
        // kept whole instead of being replaced by an empty document.
        QTest::newRow("bracket, not JSON") << std::optional<QString>(delta("[beta] notes")) << delta(R"([{"insert":"[beta] notes\n"}])");
    }
    void loadsAndSaves()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, saved);
        RichTextEditor editor;
        // Gives the load something to replace. Without it, the rows expecting an empty document
        // would pass even if setRichText did nothing.
        editor.textEdit()->setPlainText(QStringLiteral("earlier text"));
        editor.setRichText(stored);
        QCOMPARE(editor.richText(), saved);
        // Loading puts the cursor at the start and leaves nothing to undo, so Undo can't return to
        // the text the editor held before.
        QCOMPARE(editor.textEdit()->textCursor().position(), 0);
        QVERIFY(!editor.document()->isUndoAvailable());
        // Loading what was saved gives the same again.
        editor.setRichText(saved);
        QCOMPARE(editor.richText(), saved);
    }

    // Each toolbar control applied to the selected word "world" of "Hello world", whose
    // line carries an attribute the editor does not know.
    void toolbarApplies_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("saved");
        // Expected result for a control that works on lines: the text stays in one piece although
        // just "world" was selected, and the attributes go on the line break.
        const auto line = [](const char* attrs) {
            return QStringLiteral(R"([{"insert":"Hello world"},{"insert":"\n","attributes":%1}])").arg(QString::fromUtf8(attrs));
        };
        // Expected result for a control that works on characters: the run is split at the
        // selection, and the line break keeps its unknown attribute untouched.
        const auto word = [](const char* attrs) {
            return QStringLiteral(R"([{"insert":"Hello "},{"insert":"world","attributes":%1},{"insert":"\n","attributes":{"x-line":1}}])").arg(QString::fromUtf8(attrs));
        };
        QTest::newRow("bold") << "Bold" << word(R"({"bold":true})");
        QTest::newRow("italic") << "Italic" << word(R"({"italic":true})");
        QTest::newRow("underline") << "Underline" << word(R"({"underline":true})");
        QTest::newRow("strike") << "Strikethrough" << word(R"({"strike":true})");
        // From here on the rows change the line. The attribute the editor doesn't know must
        // survive beside the new one and is written after it.
        QTest::newRow("bullets") << "Bulleted list" << line(R"({"list":"bullet","x-line":1})");
        QTest::newRow("numbers") << "Numbered list" << line(R"({"list":"ordered","x-line":1})");
        // A new check list starts out as "unchecked"; there is no separate value for the list as
        // such.
        QTest::newRow("checks") << "Check list" << line(R"({"list":"unchecked","x-line":1})");
        QTest::newRow("quote") << "Quote" << line(R"({"blockquote":true,"x-line":1})");
        QTest::newRow("code block") << "Code block" << line(R"({"code-block":true,"x-line":1})");
        QTest::newRow("indent") << "Increase indent" << line(R"({"indent":1,"x-line":1})");
        QTest::newRow("centre") << "Align center" << line(R"({"align":"center","x-line":1})");
        QTest::newRow("justify") << "Justify" << line(R"({"align":"justify","x-line":1})");
        QTest::newRow("heading 3") << "Heading 3" << line(R"({"header":3,"x-line":1})");
    }
    void toolbarApplies()
    {
        QFETCH(QString, tool);
        QFETCH(QString, saved);
        RichTextEditor editor;
        editor.setRichText(delta(R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"x-line":1}}])"));
        select(editor, 6, 11);
        // Headings are chosen from the text style box, the other formats have a button, so the
        // name decides which control is used.
        if (tool.startsWith(QLatin1String("Heading")))
            testenv::choose(editor.textStyleChoice(), tool);
        else
            testenv::click(editor.toolButton(tool));
        QCOMPARE(editor.richText(), saved);
        // One step of undo takes it back.
        editor.textEdit()->undo();
        QCOMPARE(editor.richText(), delta(R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"x-line":1}}])"));
    }

    // Line kinds exclude each other; a second click takes a format off; Normal ends a
    // heading; outdent goes back to no indent.
    void toolbarToggles()
    {
        RichTextEditor editor;
        editor.setRichText(delta(R"([{"insert":"one"},{"insert":"\n","attributes":{"header":1}},{"insert":"two\n"}])"));
        // "one" takes positions 0 to 2, its break 3, and "two" starts at 4. The selection thus
        // covers both lines in part, and the line controls must still change them whole.
        select(editor, 1, 5); // across both lines
        // The list takes the place of the header on the first line rather than joining it, so both
        // lines end up with the same attributes.
        testenv::click(editor.toolButton("Numbered list"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"ordered"}}])"));
        testenv::click(editor.toolButton("Quote"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"one"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"two"},{"insert":"\n","attributes":{"blockquote":true}}])"));
        // The second click on Quote removes it. The indent then goes from 0 to 1 to 2 and back to
        // 1, which is the value checked next.
        testenv::click(editor.toolButton("Quote"));
        testenv::click(editor.toolButton("Increase indent"));
        testenv::click(editor.toolButton("Increase indent"));
        testenv::click(editor.toolButton("Decrease indent"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"one"},{"insert":"\n","attributes":{"indent":1}},{"insert":"two"},{"insert":"\n","attributes":{"indent":1}}])"));
        testenv::click(editor.toolButton("Decrease indent"));
        // At zero there is nothing left to take away, so the button is switched off and the indent
        // can't go below it.
        QVERIFY(!editor.toolButton("Decrease indent")->isEnabled());
        testenv::choose(editor.textStyleChoice(), QStringLiteral("Heading 1"));
        // Normal, and Align left further down, remove their attribute instead of writing a value.
        // That is why the result is one plain insert with no header, alignment or indent left on
        // either break.
        testenv::choose(editor.textStyleChoice(), QStringLiteral("Normal"));
        testenv::click(editor.toolButton("Align right"));
        testenv::click(editor.toolButton("Align left"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"one\ntwo\n"}])"));

        // Bold on, then off again, over a selection; a heading keeps its look meanwhile.
        editor.setRichText(delta(R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}}])"));
        // Taken before the toggling. Switching bold off must not clear the size which the header,
        // and not an attribute of the text, gives to these characters.
        const qreal headingSize = editor.document()->firstBlock().begin().fragment().charFormat().fontPointSize();
        select(editor, 0, 5);
        testenv::click(editor.toolButton("Bold"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"Title","attributes":{"bold":true}},{"insert":"\n","attributes":{"header":1}}])"));
        testenv::click(editor.toolButton("Bold"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}}])"));
        QCOMPARE(editor.document()->firstBlock().begin().fragment().charFormat().fontPointSize(), headingSize);
    }

    // The toolbar shows the formats at the cursor, and what is typed after a toggle.
    void toolbarShowsTheCursorsFormats()
    {
        RichTextEditor editor;
        editor.resize(900, 300);
        editor.setRichText(delta(R"([{"insert":"plain "},{"insert":"bold","attributes":{"bold":true,"italic":true}},{"insert":"\n","attributes":{"header":2}},{"insert":"item"},{"insert":"\n","attributes":{"list":"bullet","align":"center"}}])"));
        // The load itself is no undoable step, so both buttons start out disabled.
        QVERIFY(!editor.toolButton("Undo")->isEnabled());
        QVERIFY(!editor.toolButton("Redo")->isEnabled());
        // "plain " fills positions 0 to 5 and "bold" 6 to 9, with the break at 10 and "item" from
        // 11 to 14. Position 8 is the middle of "bold", away from the edges where two formats
        // meet.
        placeCursor(editor, 8); // inside "bold"
        QVERIFY(editor.toolButton("Bold")->isChecked());
        QVERIFY(editor.toolButton("Italic")->isChecked());
        QVERIFY(!editor.toolButton("Underline")->isChecked());
        QCOMPARE(editor.textStyleChoice()->currentText(), QStringLiteral("Heading 2"));
        QVERIFY(!editor.toolButton("Bulleted list")->isChecked());
        // The first line stores no alignment. The button still shows as checked, since left is how
        // such a line appears.
        QVERIFY(editor.toolButton("Align left")->isChecked());
        placeCursor(editor, 12); // in "item"
        QVERIFY(!editor.toolButton("Bold")->isChecked());
        QCOMPARE(editor.textStyleChoice()->currentText(), QStringLiteral("Normal"));
        QVERIFY(editor.toolButton("Bulleted list")->isChecked());
        QVERIFY(editor.toolButton("Align center")->isChecked());
        // The alignment buttons exclude each other: moving to the centred line unchecks the one
        // that was shown before.
        QVERIFY(!editor.toolButton("Align left")->isChecked());

        // Nothing selected: the toggle applies to what is typed next.
        placeCursor(editor, 15);
        // Position 15 is the end of "item". The click changes no text but the format waiting at
        // the cursor, and the button must show that pending format before a letter is typed.
        testenv::click(editor.toolButton("Underline"));
        QVERIFY(editor.toolButton("Underline")->isChecked());
        QTest::keyClicks(editor.textEdit(), QStringLiteral("s"));
        // Just the new "s" is underlined and gets an insert of its own. The list and the alignment
        // on the break are unaffected.
        QCOMPARE(editor.richText(), delta(R"([{"insert":"plain "},{"insert":"bold","attributes":{"bold":true,"italic":true}},{"insert":"\n","attributes":{"header":2}},{"insert":"item"},{"insert":"s","attributes":{"underline":true}},{"insert":"\n","attributes":{"list":"bullet","align":"center"}}])"));
        QVERIFY(editor.toolButton("Undo")->isEnabled());
        testenv::click(editor.toolButton("Undo"));
        QVERIFY(editor.toolButton("Redo")->isEnabled());
    }

    // Clearing takes every inline attribute off the selection, the link and the unknown "font"
    // included. It stops at the third character, where the old run goes on with its attributes,
    // and it leaves the header because that belongs to the line.
    void clearFormatting()
    {
        RichTextEditor editor;
        editor.setRichText(delta(R"([{"insert":"all of it","attributes":{"bold":true,"underline":true,"link":"https:\/\/a.b","font":"serif"}},{"insert":"\n","attributes":{"header":1}}])"));
        select(editor, 0, 3);
        testenv::click(editor.toolButton("Clear formatting"));
        QCOMPARE(editor.richText(), delta(R"([{"insert":"all"},{"insert":" of it","attributes":{"bold":true,"underline":true,"link":"https:\/\/a.b","font":"serif"}},{"insert":"\n","attributes":{"header":1}}])"));
    }

    // Links take http and https addresses only; the dialog says so under its field.
    void links()
    {
        // The dialog is looked up through this window, so the editor needs a parent here. The
        // window owns the editor and destroys it at the end of the test.
        QWidget window;
        window.resize(900, 600);
        auto* editor = new RichTextEditor(&window);
        editor->resize(900, 300);
        window.show();
        editor->setRichText(delta("Read the guide\n"));
        // "Read the " is nine characters long, so 9 to 14 is "guide".
        select(*editor, 9, 14);
        testenv::click(editor->toolButton("Link"));
        auto* dialog = testenv::topDialog<FormDialog>(&window);
        QVERIFY(dialog);
        auto* field = testenv::findNamed<QLineEdit>(dialog, QStringLiteral("Link address"));
        QVERIFY(field);
        // One address for each kind of refusal: a script, a local file, an address without a
        // scheme, and nothing at all. The dialog stays open with the same message, so the loop can
        // go on with the next one in the same field.
        for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "www.example.com", ""}) {
            field->setText(QString::fromLatin1(refused));
            testenv::click(dialog->saveButton());
            QVERIFY(dialog->isOpen());
            QCOMPARE(fieldMessage(field), QStringLiteral("Enter a web address beginning with http:// or https://"));
        }
        // The spaces around the address are cut off before it is checked and stored, as the
        // expected link shows.
        field->setText(QStringLiteral("  https://school.example/guide  "));
        testenv::click(dialog->saveButton());
        // Closing the dialog and changing the text may need the event loop, so these checks are
        // repeated until they hold or time runs out.
        QTRY_VERIFY(!testenv::topDialog<FormDialog>(&window));
        QTRY_COMPARE(editor->richText(), delta(R"([{"insert":"Read the "},{"insert":"guide","attributes":{"link":"https:\/\/school.example\/guide"}},{"insert":"\n"}])"));

        // Inside the link with nothing selected: "Remove Link" removes all of it.
        placeCursor(*editor, 11);
        QVERIFY(editor->toolButton("Link")->isChecked());
        testenv::click(editor->toolButton("Link"));
        // The earlier dialog has closed, so its pointer must not be used again. A new lookup is
        // needed after every click on Link.
        dialog = testenv::topDialog<FormDialog>(&window);
        QVERIFY(dialog);
        // The field starts with the link's present address, so it can be edited without being
        // typed again.
        QCOMPARE(testenv::findNamed<QLineEdit>(dialog, QStringLiteral("Link address"))->text(), QStringLiteral("https://school.example/guide"));
        // Position 11 is inside "guide" with nothing selected. The editor has to find both ends of
        // the link itself, or part of the word would stay linked.
        testenv::click(dialog->button(QStringLiteral("Remove Link")));
        QTRY_VERIFY(!testenv::topDialog<FormDialog>(&window));
        QTRY_COMPARE(editor->richText(), delta(R"([{"insert":"Read the guide\n"}])"));

        // Nothing selected and no link: the address goes in as its own text.
        placeCursor(*editor, 14);
        testenv::click(editor->toolButton("Link"));
        dialog = testenv::topDialog<FormDialog>(&window);
        testenv::findNamed<QLineEdit>(dialog, QStringLiteral("Link address"))->setText(QStringLiteral("http://a.io"));
        testenv::click(dialog->saveButton());
        QTRY_VERIFY(!testenv::topDialog<FormDialog>(&window));
        QTRY_VERIFY(editor->richText().contains(QStringLiteral("a.io")));
        // Typed text normally takes the format of the character before it. The "!" must come out
        // plain, so inserting a link has to end its format at the cursor.
        QTest::keyClicks(editor->textEdit(), QStringLiteral("!"));
        QCOMPARE(editor->richText(), delta(R"([{"insert":"Read the guide"},{"insert":"http:\/\/a.io","attributes":{"link":"http:\/\/a.io"}},{"insert":"!\n"}])"));
    }

    // A paste keeps text and the toolbar's formats; colours, sizes, scripts, images and
    // links that are not http(s) are dropped; nothing is fetched.
    void pasteKeepsTheToolbarsFormats()
    {
        RichTextEditor editor;
        editor.setRichText(delta("[]"));
        // The clipboard takes ownership of the mime data, which is why it is created with new and
        // not deleted here.
        auto* mime = new QMimeData();
        mime->setHtml(QStringLiteral(
            "<p><b>Bold</b> <span style=\"color:#ff0000; font-size:30pt\">red</span>"
            "<img src=\"https://tracker.example/p.png\"> <a href=\"javascript:steal()\">js</a> "
            "<a href=\"https://ok.example\">ok</a></p><ol><li>first</li></ol><h5>small</h5>"));
        // The clipboard offers two forms of the content. The HTML one must win, so none of these
        // words may appear in the result.
        mime->setText(QStringLiteral("ignored plain form"));
        QApplication::clipboard()->setMimeData(mime);
        editor.textEdit()->paste();
        // "red" loses its colour and size, the image vanishes, and "js" stays as plain text
        // without its address, so the three collapse into " red js ". The https link is kept. The
        // h5 line arrives as bold text on a plain line, with no header attribute.
        QCOMPARE(editor.richText(), delta(R"([{"insert":"Bold","attributes":{"bold":true}},{"insert":" red js "},{"insert":"ok","attributes":{"link":"https:\/\/ok.example"}},{"insert":"\nfirst"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"small","attributes":{"bold":true}},{"insert":"\n"}])"));

        // Plain text goes in as typed text.
        editor.clear();
        auto* plain = new QMimeData();
        plain->setText(QStringLiteral("a\nb"));
        QApplication::clipboard()->setMimeData(plain);
        editor.textEdit()->paste();
        // The line break in the plain text starts a new paragraph, and saving adds the one at the
        // end.
        QCOMPARE(editor.richText(), delta(R"([{"insert":"a\nb\n"}])"));
    }

    // A copy inside the editor pastes its own formats back, without embeds or attributes
    // the toolbar does not offer; pasted lines end where they ended, the last runs on.
    void copyAndPasteWithinTheEditor()
    {
        RichTextEditor editor;
        editor.setRichText(delta(R"([{"insert":"int x;","attributes":{"font":"mono"}},{"insert":"\n","attributes":{"code-block":true}},{"insert":"see "},{"insert":{"image":"https:\/\/x\/y.png"}},{"insert":"here","attributes":{"italic":true}},{"insert":"\n","attributes":{"align":"center"}}])"));
        editor.textEdit()->selectAll();
        editor.textEdit()->copy();
        // Replaces the whole document after the copy, so what is pasted below can come from the
        // clipboard alone.
        editor.setRichText(delta(R"([{"insert":"Start End"},{"insert":"\n","attributes":{"header":2}}])"));
        // Position 6 lies after "Start " and before "End", so the paste has to split an existing
        // heading line.
        placeCursor(editor, 6);
        editor.textEdit()->paste();
        // "int x;" joins "Start " and ends in its own break, which makes that line code. The last
        // pasted line brings no break, so "End" follows "here" and the line keeps the heading
        // instead of the copied centring. The "font" attribute and the image are gone.
        QCOMPARE(editor.richText(), delta(R"([{"insert":"Start int x;"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"see "},{"insert":"here","attributes":{"italic":true}},{"insert":"End"},{"insert":"\n","attributes":{"header":2}}])"));
        editor.textEdit()->undo();
        QCOMPARE(editor.richText(), delta(R"([{"insert":"Start End"},{"insert":"\n","attributes":{"header":2}}])"));
    }

    // Options hide groups of the toolbar (and what a paste keeps); read-only shows the
    // document without a toolbar and takes no typing.
    void options()
    {
        // Options not named keep their default values, so the character formats and the alignment
        // are still there.
        RichTextEditor lean({.lists = false, .blocks = false, .links = false});
        // toolButton gives null for a button that was not made, so a hidden group is absent and
        // not just disabled.
        QVERIFY(!lean.toolButton("Bulleted list"));
        QVERIFY(!lean.toolButton("Quote"));
        QVERIFY(!lean.toolButton("Link"));
        QVERIFY(lean.toolButton("Bold"));
        // pasteable is called directly on parsed operations, without a clipboard. The link, list
        // and quote go because their groups are off; bold and the alignment pass through.
        QCOMPARE(json::dump(lean.pasteable(*json::parse(QByteArray(R"([{"insert":"a","attributes":{"bold":true,"link":"https:\/\/x.y"}},{"insert":"\n","attributes":{"list":"bullet","blockquote":true,"align":"right"}}])")))),
                 QByteArray(R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n","attributes":{"align":"right"}}])"));

        RichTextEditor view({.readOnly = true});
        // A read-only editor has no toolbar object at all, so code using toolbar() has to expect
        // null here.
        QVERIFY(!view.toolbar());
        view.setRichText(delta(R"([{"insert":"Shown","attributes":{"bold":true}},{"insert":"\n"}])"));
        QVERIFY(view.textEdit()->isReadOnly());
        // Read-only stops the keyboard but not setRichText, which has just filled the document.
        QTest::keyClicks(view.textEdit(), QStringLiteral("typed"));
        QCOMPARE(view.richText(), delta(R"([{"insert":"Shown","attributes":{"bold":true}},{"insert":"\n"}])"));
    }

    // Every control is named; the toolbar wraps onto more rows when narrow.
    void namedControlsAndWrapping()
    {
        RichTextEditor editor;
        // These names are how the tests find a button, and each one is also its tooltip. Renaming
        // a button means changing it here and wherever a test clicks it.
        const QStringList names{"Undo", "Redo", "Bold", "Italic", "Underline", "Strikethrough", "Bulleted list",
                                "Numbered list", "Check list", "Quote", "Code block", "Increase indent",
                                "Decrease indent", "Align left", "Align center", "Align right", "Justify", "Link",
                                "Clear formatting"};
        for (const QString& name : names) {
            QAbstractButton* b = editor.toolButton(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->toolTip(), name);
        }
        // Makes the list complete in the other direction: a tool button added to the toolbar
        // without an entry above makes the counts differ. The text style box is no QToolButton and
        // is checked separately.
        QCOMPARE(editor.toolbar()->findChildren<QToolButton*>().size(), names.size());
        QCOMPARE(editor.textStyleChoice()->accessibleName(), QStringLiteral("Text style"));
        QCOMPARE(editor.textEdit()->accessibleName(), QStringLiteral("Rich text editor"));
        // The layout is asked for its height at two widths without showing the window. Fewer
        // buttons fit in a row at 320 than at 1200, so a wrapping toolbar must need more height
        // there.
        const int wide = editor.toolbar()->heightForWidth(1200);
        const int narrow = editor.toolbar()->heightForWidth(320);
        QVERIFY2(narrow > wide, qPrintable(QStringLiteral("%1 vs %2").arg(narrow).arg(wide)));
    }
};

} // namespace tst_richtexteditor

BRACKENLOFT_TEST_MAIN(tst_richtexteditor, TestRichTextEditor)
#include "tst_richtexteditor.moc"
