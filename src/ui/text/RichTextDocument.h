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
#include <functional>
#include <optional>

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
// The strict reading of a rich-text string: decode the text as JSON and require a
// buildable list; anything else (empty, plain text, not a list) gives an empty document,
// silently. Editors load stored text with loadForEditing instead.
void loadDocument(QTextDocument* doc, const QString& richTextString);
// The editors' loading rule (operationsForEditing): a stored document loads as that
// document, missing, blank or "[]" content opens empty, and any other text loads as the
// text as stored, so that saving an edit never wipes notes the editor could not read.
void loadForEditing(QTextDocument* doc, const std::optional<QString>& stored);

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
// Changes the inline attributes of the cursor's selection: change receives the attributes
// of each run (unknown ones included) and edits them; the runs keep the look of their
// line (heading size, code font). Embeds keep their formats. One undo step.
using InlineChange = std::function<void(Json& attributes)>;
void changeInlineAttributes(QTextCursor& cursor, const InlineChange& change);
// The same change applied to one character format of a run in block (the format for
// typing at the cursor when nothing is selected).
QTextCharFormat changedCharFormat(const QTextCharFormat& format, const QTextBlock& block, const InlineChange& change);

// Inserts delta operations at the cursor (replacing its selection) as a paste does: every
// line but the last ends with its own line attributes; the last runs on into the line at
// the cursor, which keeps its attributes. One undo step.
void insertOperations(QTextCursor& cursor, const Json& ops);
// The delta of the cursor's selection (a copy): its runs, every line it touches ended by
// "\n" with the line's attributes.
Json selectionToDelta(const QTextCursor& cursor);

// Replaces the line attributes of every block the cursor touches (its block, or all blocks
// of its selection) by attributes; list lines join the list of the preceding lines of the
// same kind and depth; the blocks' text is restyled for headings and code blocks.
void applyLineAttributes(QTextCursor& cursor, const Json& attributes);

// Sets doc's text width when it is another: a document lays itself out again whenever its
// width is set, even to the width it has.
void setTextWidth(QTextDocument* doc, qreal width);

} // namespace brackenloft::richtext
