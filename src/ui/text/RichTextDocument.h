#pragma once
// Bridge between the rich-text string (core/RichText.h) and QTextDocument, for the editors
// and read-only views built on QTextEdit.
//
// Attribute model (Quill delta names):
//   inline, on text runs and embeds: "bold", "italic", "underline", "strike" (true),
//     "link" (href text), "code" (true), "script" ("sub"/"super"), "color", "background"
//     (colour text such as "#e53935");
//   line, on the "\n" that ends a line: "header" (1..6), "list" ("bullet", "ordered",
//     "checked", "unchecked"), "indent" (1..8), "blockquote", "code-block", "align"
//     ("left", "center", "right", "justify"), "direction" ("rtl").
// Any other attribute, or a known one with a value that has no mapping, is carried through
// unchanged (it has no visible effect), so loading and saving a document never loses
// formatting written by another editor.
//
// Embeds ({"image": url}, {"video": url}, ...) are one object character in the document.
// They are shown as a small box holding their text form; only an image whose source is a
// data: URL or a qrc resource is drawn as an image. Nothing is ever fetched: links stay
// anchors, and SafeTextDocument refuses every resource that is not data: or qrc.
#include "core/Json.h"

#include <QString>
#include <QTextDocument>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;

namespace brackenloft::richtext {

// A QTextDocument that loads no resource from the network or the file system: loadResource
// answers data: URLs and qrc resources (qrc:/x or :/x) only, and an empty QVariant for
// everything else, and never falls back to the application-wide resource provider.
// Editors and viewers of rich text use it as their document.
class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit SafeTextDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Rebuilds doc from a list of delta operations. When ops is not buildable
// (isBuildableDocument: not a list, empty, or holding anything other than inserts) the
// document is empty: one empty paragraph. A document that does not end with "\n" is
// completed. The load is not undoable and leaves the document unmodified; placing the
// editor's cursor (at the start) is the editor's business.
void loadDocument(QTextDocument* doc, const Json& ops);
// The editors' loading rule: decode the text as JSON and require a list; anything else
// (missing, empty, plain text, not a list) gives an empty document, silently.
void loadDocument(QTextDocument* doc, const QString& richTextString);

// The document as its delta: insert operations in document order, consecutive runs with
// equal attributes merged, every line ended by "\n" carrying the line's attributes. An
// empty document gives [{"insert":"\n"}].
Json documentToDelta(const QTextDocument* doc);
// The rich-text string to send: the compact JSON text of documentToDelta.
QString documentToRichText(const QTextDocument* doc);

// Building blocks for editor toolbars, so that what they apply is what gets saved.
// The inline attributes of a character format (a "code" flag is not reported for text in
// a code block, where the monospace font belongs to the block).
Json inlineAttributes(const QTextCharFormat& format);
// The character format for a set of inline attributes.
QTextCharFormat charFormatFor(const Json& attributes);
// The line attributes of a block.
Json lineAttributes(const QTextBlock& block);
// Replaces the line attributes of every block the cursor touches (its block, or all blocks
// of its selection) by attributes; list lines join the list of the preceding lines of the
// same kind and depth; the blocks' text is restyled for headings and code blocks.
void applyLineAttributes(QTextCursor& cursor, const Json& attributes);

} // namespace brackenloft::richtext
