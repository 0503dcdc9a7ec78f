/*
 * Builds the rich-text editing widget: a toolbar above a text area, whose text is exchanged with
 * callers as delta JSON. A toolbar click edits an object of attributes, which goes through
 * changeInline for runs of text or changeLines for whole lines, so a button works in the same
 * terms as the saved form. refreshToolbar runs the other way and shows the state at the cursor.
 * Pasted delta and HTML become operations that pasteable filters before they are inserted. Buttons
 * are found again by accessible name, so the names given in buildToolbar and those looked up in
 * refreshToolbar must stay the same text.
 */
#include "ui/text/RichTextEditor.h"

#include "core/text/RichText.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/Icons.h"
#include "ui/platform/UrlLauncher.h"
#include "ui/text/RichTextDocument.h"
#include "ui/Theme.h"
#include "ui/widgets/WrapLayout.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace brackenloft {

namespace rt = richtext;

namespace {

// A copy inside the application carries the selection as delta, so that a paste sees the
// same attributes the document holds.
const QString kDeltaMime = QStringLiteral("application/x-brackenloft-delta");

const QString kLinkMessage = QStringLiteral("Enter a web address beginning with http:// or https://");

// The formats that make a line a kind of its own: one at a time.
constexpr const char* kBlockKinds[] = {"header", "list", "blockquote", "code-block"};

// One button stands for both states of a check list, so the kind "checked" also matches a line
// whose list is "unchecked". A line whose list attribute is absent or no string matches no kind.
bool isListOf(const Json& line, const char* kind)
{
    const Json* list = json::find(line, "list");
    if (!list || !list->is_string())
        return false;
    const std::string& v = list->get_ref<const std::string&>();
    if (std::string_view(kind) == "checked")
        return v == "checked" || v == "unchecked";
    return v == kind;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The text area: pastes through the toolbar's formats, copies carry the delta.

class RichTextEditor::TextArea : public QTextEdit {
public:
    explicit TextArea(RichTextEditor* owner) : QTextEdit(owner), m_owner(owner)
    {
        // Set here, before the editor connects to the document's contentsChanged. Replacing the
        // document later would leave that connection on the old one.
        setDocument(new rt::SafeTextDocument(this));
    }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source->hasFormat(kDeltaMime) || source->hasHtml() || source->hasText();
    }

    // Takes the richest form on offer: delta first, then HTML, then plain text. When the delta
    // gives no list, the plain text is used even if there is HTML as well. Operations pass through
    // pasteable, so a format whose option is off does not come in by a paste.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (isReadOnly())
            return;
        std::optional<Json> ops;
        if (source->hasFormat(kDeltaMime)) {
            ops = json::parse(source->data(kDeltaMime));
        } else if (source->hasHtml()) {
            // The HTML is read in a document of the resource-refusing kind, so pasting a web page
            // with remote images fetches none of them.
            rt::SafeTextDocument scratch;
            scratch.setHtml(source->html());
            ops = rt::documentToDelta(&scratch);
            // Links come in underlined (and coloured) by the HTML reader: that is their look,
            // not a format of the text.
            for (Json& op : *ops)
                if (Json* attrs = op.contains("attributes") ? &op["attributes"] : nullptr; attrs && attrs->contains("link"))
                    attrs->erase("underline");
        }
        if (!ops || !ops->is_array()) {
            if (source->hasText()) {
                // Only the text is handed on, in mime data of its own. Given the source itself,
                // the base class could choose its HTML and get round pasteable.
                QMimeData plain;
                plain.setText(source->text());
                QTextEdit::insertFromMimeData(&plain);
            }
            return;
        }
        QTextCursor cursor = textCursor();
        rt::insertOperations(cursor, m_owner->pasteable(*ops));
        // textCursor() gave a copy, which is set back so that typing goes on where the insertion
        // left it.
        setTextCursor(cursor);
        ensureCursorVisible();
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        // The text edit's own mime data lists a fixed set of formats: copy them into one
        // that lists the delta too.
        const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
        // The caller takes ownership of the returned object, unlike the base class's data, which
        // is freed here once its formats are copied.
        auto* data = new QMimeData();
        for (const QString& format : own->formats())
            data->setData(format, own->data(format));
        // The delta goes out unfiltered. The editor that receives the paste applies its own
        // options to it.
        data->setData(kDeltaMime, json::dump(rt::selectionToDelta(textCursor())));
        return data;
    }

private:
    // Not owned: the editor is this widget's parent. Its options decide what a paste keeps.
    RichTextEditor* m_owner;
};

// ---------------------------------------------------------------------------------------

RichTextEditor::RichTextEditor(QWidget* parent) : RichTextEditor(Options(), parent) {}

RichTextEditor::RichTextEditor(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Made before the toolbar, because buildToolbar connects the undo and redo buttons to it.
    m_edit = new TextArea(this);
    m_edit->setAccessibleName(m_options.accessibleName);
    // Tab moves on to the next control instead of inserting a tab character, so the keyboard can
    // leave the text area.
    m_edit->setTabChangesFocus(true);
    if (m_options.editorHeight > 0)
        m_edit->setFixedHeight(m_options.editorHeight);
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, &RichTextEditor::changed);

    if (m_options.readOnly) {
        m_edit->setReadOnly(true);
        // Comes after setReadOnly, which sets interaction flags of its own. Selecting by keyboard
        // is added so that a view can be copied from without a mouse.
        m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else {
        buildToolbar();
        column->addWidget(m_toolbar);
        // Three signals are needed: the cursor can move, the typing format can change with the
        // cursor in place, and an edit such as an undo can change the line under a cursor that
        // stays put.
        connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::refreshToolbar);
        connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::refreshToolbar);
        connect(m_edit, &QTextEdit::textChanged, this, &RichTextEditor::refreshToolbar);
    }
    column->addWidget(m_edit, 1);
    if (m_toolbar)
        refreshToolbar();
}

RichTextEditor::~RichTextEditor() = default;

QTextEdit* RichTextEditor::textEdit() const
{
    return m_edit;
}

QTextDocument* RichTextEditor::document() const
{
    return m_edit->document();
}

void RichTextEditor::setRichText(const std::optional<QString>& stored)
{
    setOperations(rt::operationsForEditing(stored));
}

// The cursor is put at the start here because loadDocument leaves that to the editor. The toolbar
// is refreshed directly, since a cursor that was already at the start need not report a move. A
// load also emits changed, so a caller that tracks edits has to tell its own loads apart.
void RichTextEditor::setOperations(const Json& ops)
{
    rt::loadDocument(m_edit->document(), ops);
    m_edit->setTextCursor(QTextCursor(m_edit->document()));
    if (m_toolbar)
        refreshToolbar();
}

Json RichTextEditor::operations() const
{
    return rt::documentToDelta(m_edit->document());
}

QString RichTextEditor::richText() const
{
    return rt::documentToRichText(m_edit->document());
}

// An empty list is not buildable, so the load leaves one empty paragraph and cannot be undone.
// richText() then gives the delta of a single line break, not an empty string.
void RichTextEditor::clear()
{
    setOperations(Json::array());
}

// Names are the translated texts passed to addTool, so a caller must look them up in the same
// translation. The text style choice is not among these buttons; textStyleChoice() gives it.
QAbstractButton* RichTextEditor::toolButton(const QString& name) const
{
    for (QToolButton* b : m_tools)
        if (b->accessibleName() == name)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Toolbar

QToolButton* RichTextEditor::addTool(const QString& name, const QString& iconName, bool checkable)
{
    auto* b = new QToolButton(m_toolbar);
    b->setIcon(icon(iconName, theme::scheme().onSurfaceVariant, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    // Focus comes by Tab only, so a mouse click on a tool leaves it in the text area.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    m_toolbar->layout()->addWidget(b);
    m_tools << b;
    return b;
}

void RichTextEditor::buildToolbar()
{
    const theme::ColorScheme& s = theme::scheme();
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("RichTextToolbar"));
    m_toolbar->setAttribute(Qt::WA_StyledBackground, true);
    m_toolbar->setStyleSheet(
        QStringLiteral("#RichTextToolbar { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#RichTextToolbar QToolButton { border: none; border-radius: 6px; padding: 4px; }"
                       "#RichTextToolbar QToolButton:hover { background: %3; }"
                       "#RichTextToolbar QToolButton:checked { background: %4; }")
            .arg(theme::cssRgba(s.surfaceContainerLow), theme::cssRgba(s.outlineVariant),
                 theme::cssRgba(theme::withAlpha(s.onSurface, 0.08)), theme::cssRgba(s.secondaryContainer)));
    // Installs itself as the toolbar's layout, which addTool and separator reach through
    // m_toolbar->layout(). It has to come before the first of them.
    auto* wrap = new WrapLayout(m_toolbar, 2, 2);
    wrap->setContentsMargins(6, 4, 6, 4);
    // Skipped while the toolbar is empty, so that hiding the first groups does not make it begin
    // with a line.
    const auto separator = [this] {
        if (m_toolbar->layout()->count() == 0)
            return;
        auto* line = new QFrame(m_toolbar);
        line->setFixedSize(1, 22);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::cssRgba(theme::scheme().outlineVariant)));
        m_toolbar->layout()->addWidget(line);
    };

    if (m_options.history) {
        QToolButton* undo = addTool(tr("Undo"), QStringLiteral("undo"), false);
        QToolButton* redo = addTool(tr("Redo"), QStringLiteral("redo"), false);
        // Both start disabled and follow the text edit's signals from then on.
        undo->setEnabled(false);
        redo->setEnabled(false);
        connect(undo, &QToolButton::clicked, m_edit, &QTextEdit::undo);
        connect(redo, &QToolButton::clicked, m_edit, &QTextEdit::redo);
        connect(m_edit, &QTextEdit::undoAvailable, undo, &QToolButton::setEnabled);
        connect(m_edit, &QTextEdit::redoAvailable, redo, &QToolButton::setEnabled);
    }
    if (m_options.inlineFormats) {
        separator();
        const QList<std::tuple<QString, QString, const char*>> inlineTools{
            {tr("Bold"), QStringLiteral("format_bold"), "bold"},
            {tr("Italic"), QStringLiteral("format_italic"), "italic"},
            {tr("Underline"), QStringLiteral("format_underlined"), "underline"},
            {tr("Strikethrough"), QStringLiteral("strikethrough_s"), "strike"},
        };
        for (const auto& [name, iconName, key] : inlineTools) {
            QToolButton* b = addTool(name, iconName, true);
            // A checkable button flips before clicked is sent, so on is the new state. The key is
            // copied into the lambda because the loop's bindings are gone when the click comes.
            connect(b, &QToolButton::clicked, this, [this, key = key](bool on) { toggleInline(key, on); });
        }
    }
    if (m_options.headings) {
        separator();
        m_style = new QComboBox(m_toolbar);
        m_style->addItems({tr("Normal"), tr("Heading 1"), tr("Heading 2"), tr("Heading 3")});
        m_style->setAccessibleName(tr("Text style"));
        m_style->setToolTip(tr("Text style"));
        m_style->setFocusPolicy(Qt::TabFocus);
        // activated is sent for a user's choice only, so refreshToolbar can set the index without
        // changing the text. The index is the heading level itself: entry 2, Heading 2, sets
        // header to 2, and entry 0 removes it.
        connect(m_style, &QComboBox::activated, this, [this](int index) {
            if (index <= 0) {
                changeLines([](Json& line) { line.erase("header"); });
            } else {
                setBlockKind("header", index);
            }
            m_edit->setFocus();
        });
        m_toolbar->layout()->addWidget(m_style);
    }
    if (m_options.lists) {
        separator();
        const QList<std::tuple<QString, QString, const char*>> listTools{
            {tr("Bulleted list"), QStringLiteral("format_list_bulleted"), "bullet"},
            {tr("Numbered list"), QStringLiteral("format_list_numbered"), "ordered"},
            {tr("Check list"), QStringLiteral("checklist"), "checked"},
        };
        for (const auto& [name, iconName, kind] : listTools) {
            QToolButton* b = addTool(name, iconName, true);
            connect(b, &QToolButton::clicked, this, [this, kind = kind](bool on) {
                // A new check list starts unticked, so the kind "checked" is written as
                // "unchecked". Releasing the button passes null, which takes the list away.
                const std::string value = std::string_view(kind) == "checked" ? "unchecked" : kind;
                setBlockKind("list", on ? Json(value) : Json());
            });
        }
    }
    if (m_options.blocks) {
        separator();
        QToolButton* quote = addTool(tr("Quote"), QStringLiteral("format_quote"), true);
        connect(quote, &QToolButton::clicked, this, [this](bool on) { setBlockKind("blockquote", on ? Json(true) : Json()); });
        QToolButton* code = addTool(tr("Code block"), QStringLiteral("code"), true);
        connect(code, &QToolButton::clicked, this, [this](bool on) { setBlockKind("code-block", on ? Json(true) : Json()); });
    }
    if (m_options.indentation) {
        separator();
        connect(addTool(tr("Increase indent"), QStringLiteral("format_indent_increase"), false), &QToolButton::clicked,
                this, [this] { indent(1); });
        connect(addTool(tr("Decrease indent"), QStringLiteral("format_indent_decrease"), false), &QToolButton::clicked,
                this, [this] { indent(-1); });
    }
    if (m_options.alignment) {
        separator();
        const QList<std::tuple<QString, QString, QString>> alignTools{
            {tr("Align left"), QStringLiteral("format_align_left"), QStringLiteral("left")},
            {tr("Align center"), QStringLiteral("format_align_center"), QStringLiteral("center")},
            {tr("Align right"), QStringLiteral("format_align_right"), QStringLiteral("right")},
            {tr("Justify"), QStringLiteral("format_align_justify"), QStringLiteral("justify")},
        };
        for (const auto& [name, iconName, align] : alignTools) {
            QToolButton* b = addTool(name, iconName, true);
            // The button's new state is ignored: clicking the alignment already in force applies
            // it again, and the refresh at the end of changeLines presses the button back down.
            connect(b, &QToolButton::clicked, this, [this, align = align] { setAlignment(align); });
        }
    }
    if (m_options.links || m_options.clearFormatting)
        separator();
    if (m_options.links)
        connect(addTool(tr("Link"), QStringLiteral("link"), true), &QToolButton::clicked, this, [this] { editLink(); });
    if (m_options.clearFormatting)
        connect(addTool(tr("Clear formatting"), QStringLiteral("format_clear"), false), &QToolButton::clicked, this,
                &RichTextEditor::clearFormatting);
}

// With a selection, the state shown is that at the cursor's own end of it, not a summary of the
// whole. Buttons left out by an option are skipped, because toolButton finds nothing for them.
void RichTextEditor::refreshToolbar()
{
    const QTextCharFormat f = m_edit->currentCharFormat();
    const QTextBlock block = m_edit->textCursor().block();
    const Json line = rt::lineAttributes(block);
    const auto check = [this](const QString& name, bool on) {
        if (QAbstractButton* b = toolButton(name)) {
            // Showing a state must not reach anyone connected to the button's toggled signal as if
            // the user had changed it.
            const QSignalBlocker blocker(b);
            b->setChecked(on);
        }
    };
    check(tr("Bold"), f.fontWeight() >= QFont::Bold);
    check(tr("Italic"), f.fontItalic());
    check(tr("Underline"), f.fontUnderline());
    check(tr("Strikethrough"), f.fontStrikeOut());
    check(tr("Link"), f.isAnchor() && !f.anchorHref().isEmpty());
    check(tr("Bulleted list"), isListOf(line, "bullet"));
    check(tr("Numbered list"), isListOf(line, "ordered"));
    check(tr("Check list"), isListOf(line, "checked"));
    check(tr("Quote"), json::has(line, "blockquote"));
    check(tr("Code block"), json::has(line, "code-block"));
    // A line without the attribute counts as left, which matches setAlignment removing it for
    // left.
    const QString align = json::string(line, "align", QStringLiteral("left"));
    check(tr("Align left"), align == QLatin1String("left"));
    check(tr("Align center"), align == QLatin1String("center"));
    check(tr("Align right"), align == QLatin1String("right"));
    check(tr("Justify"), align == QLatin1String("justify"));
    if (QAbstractButton* outdent = toolButton(tr("Decrease indent")))
        outdent->setEnabled(json::integer(line, "indent") > 0);
    if (m_style) {
        const QSignalBlocker blocker(m_style);
        const qint64 level = json::integer(line, "header");
        // Levels 0 to 3 are the entries themselves. A loaded heading of level 5 gives -1, so the
        // choice shows nothing rather than a wrong style, and the line keeps its level.
        m_style->setCurrentIndex(level >= 0 && level <= 3 ? int(level) : -1);
    }
}

// Off removes the key instead of storing false, since the attribute model knows these formats only
// as true.
void RichTextEditor::toggleInline(const char* key, bool on)
{
    changeInline([key, on](Json& attrs) {
        if (on)
            attrs[key] = true;
        else
            attrs.erase(key);
    });
}

// With a selection, each run is changed on its own and keeps its other attributes. Without one,
// the document stays as it is and only the typing format changes. Focus returns to the text so
// that typing can go on.
void RichTextEditor::changeInline(const std::function<void(Json&)>& change)
{
    QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection())
        rt::changeInlineAttributes(cursor, change);
    else // what is typed next
        m_edit->setCurrentCharFormat(rt::changedCharFormat(m_edit->currentCharFormat(), cursor.block(), change));
    m_edit->setFocus();
    refreshToolbar();
}

// Reads, changes and writes each line separately, so lines keep what sets them apart: a centred
// line and a right-aligned one made into a list stay centred and right-aligned. A selection that
// ends at the very start of a line includes that line.
void RichTextEditor::changeLines(const std::function<void(Json&)>& change)
{
    QTextCursor cursor = m_edit->textCursor();
    QTextDocument* doc = m_edit->document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    // Groups the changes to all the lines into one undo step.
    cursor.beginEditBlock();
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        Json line = rt::lineAttributes(b);
        change(line);
        // A cursor without a selection limits applyLineAttributes to this line. The user's
        // selection would give every selected line the attributes of this one.
        QTextCursor at(b);
        rt::applyLineAttributes(at, line);
        if (b == last)
            break;
    }
    cursor.endEditBlock();
    m_edit->setFocus();
    refreshToolbar();
}

// Setting one kind removes the others first: a quote put on a bulleted line drops the bullet but
// keeps align and indent. A null value removes only the named kind.
void RichTextEditor::setBlockKind(const char* key, const Json& value)
{
    changeLines([key, &value](Json& line) {
        if (value.is_null()) {
            line.erase(key);
            return;
        }
        for (const char* kind : kBlockKinds)
            line.erase(kind);
        line[key] = value;
    });
}

void RichTextEditor::indent(int step)
{
    changeLines([step](Json& line) {
        // Each line is limited by itself: with a step of 1, lines at 0 and 8 become 1 and 8. Level
        // 0 is stored as no attribute at all.
        const qint64 level = std::clamp<qint64>(json::integer(line, "indent") + step, 0, 8);
        if (level > 0)
            line["indent"] = level;
        else
            line.erase("indent");
    });
}

void RichTextEditor::setAlignment(const QString& align)
{
    changeLines([&align](Json& line) {
        if (align == QLatin1String("left"))
            line.erase("align");
        else
            line["align"] = json::toStd(align);
    });
}

// Clears inline attributes only, links and ones unknown to the toolbar included. Headings, lists
// and other line formats stay.
void RichTextEditor::clearFormatting()
{
    changeInline([](Json& attrs) { attrs = Json::object(); });
}

// A coroutine that suspends while the dialog is open. The text is changed only after the answer,
// at the cursor as it is by then.
QCoro::Task<void> RichTextEditor::editLink()
{
    refreshToolbar(); // the button is checkable only to show the state at the cursor
    // The editor can be reached again while the first call is suspended; a second call ends here
    // instead of opening another dialog.
    if (m_linkDialogOpen)
        co_return;
    m_linkDialogOpen = true;
    // The editor may be destroyed during the wait, so after co_await no member may be touched
    // before this pointer is checked.
    QPointer<RichTextEditor> self(this);
    const QTextCharFormat current = m_edit->currentCharFormat();
    const bool inLink = current.isAnchor() && !current.anchorHref().isEmpty();

    auto* field = new QLineEdit();
    field->setText(inLink ? current.anchorHref() : QString());
    field->setPlaceholderText(QStringLiteral("https://"));
    auto* dialog = new FormDialog(this, {.title = tr("Link"), .saveText = tr("Apply")}, labelledField(tr("Link address"), field));
    // Has to differ from the dialog's own result codes, or removing a link would be taken for
    // applying or cancelling.
    constexpr int kRemove = 2;
    if (inLink)
        dialog->addButton(tr("Remove Link"), kRemove);
    // Holds the accepted address outside the dialog, because it is read after the dialog has
    // finished. The lambda and this coroutine share it.
    auto chosen = std::make_shared<QString>();
    connect(dialog, &FormDialog::saveRequested, dialog, [dialog, field, chosen] {
        const QString url = field->text().trimmed();
        // An address that is not a web address keeps the dialog open with a message at the field,
        // so chosen is filled only with one that passed.
        if (!isWebUrl(QUrl(url))) {
            setFieldMessage(field, kLinkMessage);
            return;
        }
        *chosen = url;
        dialog->accept();
    });
    field->setFocus();
    QCoro::Task<int> asking = dialog->exec();
    const int result = co_await std::move(asking);
    if (!self)
        co_return;
    m_linkDialogOpen = false;
    if (result == ModalDialog::Accepted)
        applyLink(*chosen);
    else if (result == kRemove)
        applyLink(QString());
    m_edit->setFocus();
    refreshToolbar();
}

// An empty address removes the link. A selection is changed as it stands; with none, the whole
// link around the cursor is changed; outside a link, the address is inserted as new text.
void RichTextEditor::applyLink(const QString& url)
{
    const auto change = [&url](Json& attrs) {
        if (url.isEmpty())
            attrs.erase("link");
        else
            attrs["link"] = json::toStd(url);
    };
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection()) {
        // The link under the cursor: the run of fragments around it with the same address.
        const QTextCharFormat current = m_edit->currentCharFormat();
        if (current.isAnchor() && !current.anchorHref().isEmpty()) {
            const QString href = current.anchorHref();
            const QTextBlock block = cursor.block();
            const int at = cursor.position();
            int from = -1;
            int to = -1;
            // A link that is partly bold is several fragments, so neighbours with the same address
            // are joined into from..to. With plain text at 10 to 14, link fragments at 14 to 18
            // and 18 to 22 and the cursor at 20, the plain text resets the range, the next two
            // extend it, and 14 to 22 is selected.
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                const bool same = fr.charFormat().isAnchor() && fr.charFormat().anchorHref() == href;
                if (!same) {
                    // A stretch that reaches the cursor is the one wanted. One that ended before
                    // it is another link to the same address and is dropped.
                    if (to >= at)
                        break;
                    from = to = -1;
                    continue;
                }
                if (from < 0)
                    from = fr.position();
                to = fr.position() + fr.length();
            }
            // Leaves the cursor without a selection when no stretch was found or the one found
            // begins after it.
            if (from >= 0 && from <= at && at <= to) {
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
            }
        }
    }
    if (cursor.hasSelection()) {
        // Only the link attribute changes, so bold or italic parts of the text keep their formats.
        rt::changeInlineAttributes(cursor, change);
        return;
    }
    if (url.isEmpty())
        return;
    // Nothing selected: the address itself goes in as the link's text.
    const QTextCharFormat typing = m_edit->currentCharFormat();
    cursor.insertText(url, rt::changedCharFormat(typing, cursor.block(), change));
    m_edit->setTextCursor(cursor);
    // Text typed next would otherwise take the format of the character before it and lengthen the
    // link. This comes after setTextCursor, because placing the cursor sets the typing format
    // anew.
    m_edit->setCurrentCharFormat(
        rt::changedCharFormat(typing, cursor.block(), [](Json& attrs) { attrs.erase("link"); }));
}

Json RichTextEditor::pasteable(const Json& ops) const
{
    const Options& o = m_options;
    // Decides for one attribute. Whatever has no tool here, such as color, script or direction,
    // falls through to false.
    const auto keep = [&o](const std::string& key, const Json& v) {
        if (key == "bold" || key == "italic" || key == "underline" || key == "strike")
            return o.inlineFormats;
        // A link to any other kind of address loses the attribute, while its text is still pasted.
        if (key == "link")
            return o.links && v.is_string() && isWebUrl(QUrl(json::toQString(v.get_ref<const std::string&>())));
        // Only the levels the style choice offers are kept: a pasted heading of level 4 arrives as
        // a normal line.
        if (key == "header")
            return o.headings && v.is_number_integer() && v.get<qint64>() >= 1 && v.get<qint64>() <= 3;
        if (key == "list")
            return o.lists;
        if (key == "blockquote" || key == "code-block")
            return o.blocks;
        if (key == "indent")
            return o.indentation;
        if (key == "align")
            return o.alignment;
        return false;
    };
    Json out = Json::array();
    if (!ops.is_array())
        return out;
    for (const Json& op : ops) {
        const Json* insert = json::find(op, "insert");
        if (!insert || !insert->is_string())
            continue; // embeds and anything that is no text
        // Built afresh from the text alone, so other keys of the operation are left behind.
        Json kept = {{"insert", *insert}};
        Json attrs = Json::object();
        for (auto it = json::object(op, "attributes").begin(); it != json::object(op, "attributes").end(); ++it)
            if (keep(it.key(), it.value()))
                attrs[it.key()] = it.value();
        // A run with nothing kept gets no attributes key, rather than an empty object.
        if (!attrs.empty())
            kept["attributes"] = std::move(attrs);
        out.push_back(std::move(kept));
    }
    return out;
}

} // namespace brackenloft
