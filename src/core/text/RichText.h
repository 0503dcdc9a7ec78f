#pragma once
// The rich-text string that the backend stores for lesson plans, lesson notes, announcements
// and release notes: the JSON text of one editor document written as its list of delta
// operations, e.g. [{"insert":"Title"},{"insert":"\n","attributes":{"header":1}}].
//
// Every operation this system writes is an insert. "insert" holds a run of text (in which
// "\n" ends a line) or an object (an embedded item such as {"image": url}); "attributes"
// holds the formatting. Inline attributes sit on text runs (bold, italic, underline, strike,
// link, ...); line attributes sit on the "\n" that ends the line (header, list, align, ...).
// The plain-text conversions here ignore attributes; the bridge to QTextDocument
// (ui/RichTextDocument.h) maps them.
#include "core/Json.h"

#include <QString>
#include <optional>

namespace brackenloft::richtext {

// Plain text of a rich-text value, for tables, titles and dialogs. Never fails.
//  - null gives "";
//  - a text is decoded as JSON, any other value is taken as already decoded;
//  - the result must be a list: of its elements only objects holding "insert" count; a
//    string insert is taken as it is, any other insert value in its text form
//    (json::textForm: {image: p.png});
//  - the texts are joined, every "\n" becomes one space, and white space is trimmed at both
//    ends (other control characters and runs of spaces stay);
//  - on any failure (not JSON, not a list) the result is the input's text form, i.e. the
//    input text itself for text input.
// The text overload is the same conversion for a text value; it is also the announcement
// record's conversion (which always receives text), so there is no separate function for it.
QString deltaToText(const Json& value);
QString deltaToText(const QString& text);

// Guarded plain text of a rich-text string: "" when the text is blank; the text unchanged
// (untrimmed) when, trimmed, it does not begin with "[" or does not decode to a list;
// otherwise the joined inserts as in deltaToText. Plain text passes through unchanged.
QString parseDeltaToPlainText(const QString& text);

// Operations of a rich-text string for the read-only note views: no value, empty text,
// text that is not JSON or JSON that is not a list all give an empty list; a list is
// returned as it is (its elements are not examined).
Json safeDecodeDelta(const std::optional<QString>& text);

// Operations of a release's notes for the update dialog. Like safeDecodeDelta, but the
// text is trimmed first and plain notes (trimmed text not beginning with "[") become one
// paragraph: [{"insert": trimmed + "\n"}]. Text beginning with "[" that is not a JSON list
// gives an empty list.
Json safeDecodeReleaseNotes(const std::optional<QString>& text);

// The rich-text string of an empty editor: [{"insert":"\n"}].
QString emptyDocumentDelta();

// The edit dialogs' first loading step: the text decoded as JSON when that gives a list;
// nullopt otherwise (including the empty text).
std::optional<Json> decodeOperations(const QString& text);

// The edit-loading rule of every rich-text editor, so that an edit never loses stored
// notes: stored text that decodes to a buildable list (isBuildableDocument) gives those
// operations; missing or blank text and an empty list give an empty list (an empty
// document); any other text (plain text, broken JSON, a list the editor cannot build) gives
// one insert holding the text exactly as stored.
Json operationsForEditing(const std::optional<QString>& stored);

// Whether an editor document can be built from ops: a non-empty list whose every element
// is an insert operation (an object whose "insert" is a string or an object). An empty
// list, a retain or delete, or any other element means no document: the caller starts
// with an empty one.
bool isBuildableDocument(const Json& ops);

} // namespace brackenloft::richtext
