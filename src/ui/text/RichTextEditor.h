#pragma once
// The one rich-text editor of the application: a toolbar over a QTextEdit whose document is
// a SafeTextDocument (nothing is ever fetched), reading and writing the delta JSON of
// RichTextDocument.h. Stored text loads by the edit-loading rule (loadForEditing), and
// what is loaded is saved back with every text and attribute, unknown ones too.
//
// Toolbar: undo, redo; bold, italic, underline, strikethrough; Normal and Heading 1 to 3;
// bulleted, numbered and check lists; quote, code block; indent, outdent; alignment; link
// (http and https addresses only); clear formatting. It wraps onto further rows when
// narrow; each control has an accessible name and shows the state at the cursor. Options
// hide groups of it, or make the editor a read-only view without a toolbar.
//
// A paste keeps the text and the formats the toolbar offers and drops everything else,
// embeds (images, videos) included.
//
//   auto* notes = new RichTextEditor({.editorHeight = 200, .accessibleName = tr("Notes")});
//   notes->setRichText(row.message);        // std::optional<QString>
//   body["message"] = json::toStd(notes->richText());
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QComboBox;
class QTextDocument;
class QTextEdit;
class QToolButton;

namespace brackenloft {

class RichTextEditor : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool history = true;         // undo, redo
        bool inlineFormats = true;   // bold, italic, underline, strikethrough
        bool headings = true;        // Normal, Heading 1 to 3
        bool lists = true;           // bulleted, numbered and check lists
        bool blocks = true;          // quote, code block
        bool indentation = true;     // indent, outdent
        bool alignment = true;       // left, centre, right, justify
        bool links = true;           // link
        bool clearFormatting = true; // clear formatting
        bool readOnly = false;       // a view: no toolbar, no editing
        int editorHeight = 0;        // fixed height of the text area; 0: it takes what the layout gives
        QString accessibleName = QStringLiteral("Rich text editor"); // of the text area
    };

    explicit RichTextEditor(QWidget* parent = nullptr);
    explicit RichTextEditor(Options options, QWidget* parent = nullptr);
    ~RichTextEditor() override;

    // Loads stored text by the edit-loading rule, cursor at the start, no undo history.
    void setRichText(const std::optional<QString>& stored);
    // Loads delta operations (an empty document when they cannot be built).
    void setOperations(const Json& ops);
    // The whole document as its delta, and as the compact JSON text that is sent.
    Json operations() const;
    QString richText() const;
    // Empties the document.
    void clear();

    const Options& options() const { return m_options; }
    QTextEdit* textEdit() const;
    QTextDocument* document() const;
    QWidget* toolbar() const { return m_toolbar; }
    // A toolbar control by its accessible name ("Bold", "Numbered list", ...); nullptr
    // when the toolbar does not offer it.
    QAbstractButton* toolButton(const QString& name) const;
    QComboBox* textStyleChoice() const { return m_style; }

    // What a paste keeps of ops: text, and the attributes of the toolbar's formats
    // (http and https links only); embeds are dropped.
    Json pasteable(const Json& ops) const;

Q_SIGNALS:
    // The document's content changed (typing, a format, a load).
    void changed();

private:
    class TextArea;
    void buildToolbar();
    QToolButton* addTool(const QString& name, const QString& iconName, bool checkable);
    void refreshToolbar();
    void toggleInline(const char* key, bool on);
    void changeInline(const std::function<void(Json&)>& change);
    void changeLines(const std::function<void(Json&)>& change);
    void setBlockKind(const char* key, const Json& value);
    void indent(int step);
    void setAlignment(const QString& align);
    void clearFormatting();
    QCoro::Task<void> editLink();
    void applyLink(const QString& url);

    Options m_options;
    TextArea* m_edit = nullptr;
    QWidget* m_toolbar = nullptr;
    QComboBox* m_style = nullptr;
    QList<QToolButton*> m_tools;
    bool m_linkDialogOpen = false;
};

} // namespace brackenloft
