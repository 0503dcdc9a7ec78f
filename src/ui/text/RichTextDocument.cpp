#include "ui/text/RichTextDocument.h"

#include "core/text/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextObjectInterface>
#include <QUrl>

#include <array>
#include <vector>

namespace brackenloft::richtext {

namespace {

// Format properties that carry what Qt's own formats cannot hold.
enum : int {
    ExtraInlineProperty = QTextFormat::UserProperty + 0x5200, // JSON object of unmapped inline attributes
    ExtraLineProperty,      // JSON object of unmapped line attributes
    ColorTextProperty,      // the "color" text as written, so "#FFE53935" stays "#FFE53935"
    BackgroundTextProperty, // the "background" text as written
    LinkColorProperty,      // the colour given to a link for display only
    EmbedProperty,          // JSON of an embedded object
    CodeBlockProperty,      // JSON of the "code-block" value (true or a language)
    BlockquoteProperty,     // JSON of the "blockquote" value
};
constexpr int EmbedObjectType = QTextFormat::UserObject + 0x52;

const QColor kLinkColor(0x1a, 0x73, 0xe8);
const QColor kCodeBlockBackground(0xf3, 0xf4, 0xf6);
constexpr qreal kBlockquoteMargin = 24;
constexpr int kMaxIndent = 8;
constexpr std::array<qreal, 6> kHeadingScale{2.0, 1.5, 1.17, 1.0, 0.83, 0.67};

QString compact(const Json& value)
{
    return QString::fromUtf8(json::dump(value));
}

Json decodedProperty(const QTextFormat& format, int property)
{
    return json::parse(format.stringProperty(property)).value_or(Json());
}

bool isTrue(const Json& v)
{
    return v.is_boolean() && v.get<bool>();
}

QString stringOf(const Json& v)
{
    return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}

// Appends the entries of a stored JSON object whose keys are not in attrs yet.
void appendExtras(Json& attrs, const QTextFormat& format, int property)
{
    if (!format.hasProperty(property))
        return;
    const Json extra = decodedProperty(format, property);
    if (!extra.is_object())
        return;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!attrs.contains(it.key()))
            attrs[it.key()] = it.value();
}

QStringList monospaceFamilies()
{
    return {QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), QStringLiteral("monospace")};
}

bool isCodeBlock(const QTextBlockFormat& f)
{
    return f.hasProperty(CodeBlockProperty);
}

qreal basePointSize(const QTextDocument* doc)
{
    const qreal size = doc ? doc->defaultFont().pointSizeF() : -1;
    return size > 0 ? size : 10.0;
}

// Applies the look of a line to a character format in it: headings are larger and
// semi-bold (semi-bold is not bold, so it is never saved as "bold"), code blocks are
// monospace. `before` is the line's previous format, whose look is removed first.
void styleForLine(QTextCharFormat& f, const QTextBlockFormat& before, const QTextBlockFormat& after,
                  qreal basePt)
{
    if (before.headingLevel() > 0) {
        f.clearProperty(QTextFormat::FontPointSize);
        if (f.fontWeight() == QFont::DemiBold)
            f.clearProperty(QTextFormat::FontWeight);
    }
    if (isCodeBlock(before)) {
        f.clearProperty(QTextFormat::FontFixedPitch);
        f.clearProperty(QTextFormat::FontFamilies);
    }
    const int level = after.headingLevel();
    if (level >= 1 && level <= int(kHeadingScale.size())) {
        f.setFontPointSize(basePt * kHeadingScale[size_t(level - 1)]);
        if (f.fontWeight() < QFont::Bold)
            f.setFontWeight(QFont::DemiBold);
    }
    if (isCodeBlock(after)) {
        f.setFontFixedPitch(true);
        f.setFontFamilies(monospaceFamilies());
    }
}

// --- line formats ---------------------------------------------------------------------

struct LineFormat
{
    QTextBlockFormat block;
    std::optional<QTextListFormat> list;
};

QTextListFormat::Style listStyle(bool ordered, int depth)
{
    static constexpr QTextListFormat::Style orderedStyles[] = {
        QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha, QTextListFormat::ListLowerRoman};
    static constexpr QTextListFormat::Style bulletStyles[] = {
        QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
    return ordered ? orderedStyles[depth % 3] : bulletStyles[depth % 3];
}

bool isOrderedStyle(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return true;
    default:
        return false;
    }
}

LineFormat lineFormatFor(const Json& attributes)
{
    LineFormat out;
    QTextBlockFormat& bf = out.block;
    Json extra = Json::object();
    std::optional<bool> ordered;
    int indent = 0;
    const Json& attrs = attributes.is_object() ? attributes : Json::object();
    for (auto it = attrs.begin(); it != attrs.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const QString text = stringOf(v);
        bool mapped = true;
        if (key == "header" && v.is_number_integer() && v.get<qint64>() >= 1 && v.get<qint64>() <= 6) {
            bf.setHeadingLevel(int(v.get<qint64>()));
        } else if (key == "list" && (text == QLatin1String("bullet") || text == QLatin1String("ordered"))) {
            ordered = text == QLatin1String("ordered");
        } else if (key == "list" && (text == QLatin1String("checked") || text == QLatin1String("unchecked"))) {
            ordered = false;
            bf.setMarker(text == QLatin1String("checked") ? QTextBlockFormat::MarkerType::Checked
                                                          : QTextBlockFormat::MarkerType::Unchecked);
        } else if (key == "indent" && v.is_number_integer() && v.get<qint64>() >= 1
                   && v.get<qint64>() <= kMaxIndent) {
            indent = int(v.get<qint64>());
        } else if (key == "blockquote" && !v.is_null() && !(v.is_boolean() && !v.get<bool>())) {
            bf.setProperty(QTextFormat::BlockQuoteLevel, 1);
            bf.setProperty(BlockquoteProperty, compact(v));
            bf.setLeftMargin(kBlockquoteMargin);
        } else if (key == "code-block" && (isTrue(v) || v.is_string())) {
            bf.setProperty(CodeBlockProperty, compact(v));
            bf.setBackground(kCodeBlockBackground);
        } else if (key == "align" && text == QLatin1String("left")) {
            bf.setAlignment(Qt::AlignLeft);
        } else if (key == "align" && text == QLatin1String("center")) {
            bf.setAlignment(Qt::AlignHCenter);
        } else if (key == "align" && text == QLatin1String("right")) {
            bf.setAlignment(Qt::AlignRight);
        } else if (key == "align" && text == QLatin1String("justify")) {
            bf.setAlignment(Qt::AlignJustify);
        } else if (key == "direction" && text == QLatin1String("rtl")) {
            bf.setLayoutDirection(Qt::RightToLeft);
        } else {
            mapped = false;
        }
        if (!mapped)
            extra[key] = v;
    }
    if (ordered) {
        QTextListFormat lf;
        lf.setStyle(listStyle(*ordered, indent));
        lf.setIndent(indent + 1);
        out.list = lf;
    } else if (indent > 0) {
        bf.setIndent(indent);
    }
    if (!extra.empty())
        bf.setProperty(ExtraLineProperty, compact(extra));
    return out;
}

// The list of the preceding lines that a new list line continues: the nearest list line
// at the same depth, looking back over deeper (nested) lines only.
QTextList* listToJoin(const QTextBlock& block, const QTextListFormat& format)
{
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        QTextList* list = b.textList();
        if (!list)
            return nullptr;
        const int depth = list->format().indent();
        if (depth < format.indent())
            return nullptr;
        if (depth == format.indent())
            return list->format().style() == format.style() ? list : nullptr;
    }
    return nullptr;
}

void applyToBlock(const QTextBlock& block, const LineFormat& line, qreal basePt)
{
    const QTextBlockFormat before = block.blockFormat();
    if (QTextList* list = block.textList())
        list->remove(block);
    QTextCursor c(block);
    c.setBlockFormat(line.block);
    if (line.list) {
        if (QTextList* list = listToJoin(block, *line.list))
            list->add(block);
        else
            c.createList(*line.list);
    }
    QTextCharFormat blockChar = block.charFormat();
    styleForLine(blockChar, before, line.block, basePt);
    c.setBlockCharFormat(blockChar);
    // Restyle the runs after collecting them: changing formats merges and splits fragments.
    struct Span { int position; int length; QTextCharFormat format; };
    std::vector<Span> spans;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            spans.push_back({fragment.position(), fragment.length(), fragment.charFormat()});
    }
    for (Span& span : spans) {
        styleForLine(span.format, before, line.block, basePt);
        QTextCursor range(c);
        range.setPosition(span.position);
        range.setPosition(span.position + span.length, QTextCursor::KeepAnchor);
        range.setCharFormat(span.format);
    }
}

// --- embeds ------------------------------------------------------------------------------

bool isLocalResource(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0
        || url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0
        || (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/")));
}

QString embedLabel(const QTextFormat& format)
{
    QString label = json::textForm(decodedProperty(format, EmbedProperty));
    constexpr int maxLength = 60;
    if (label.size() > maxLength)
        label = label.left(maxLength - 1) + QChar(0x2026);
    return label;
}

// Draws an embed that is not shown as an image: a small grey box holding its text form.
class EmbedPlaceholder : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        const QFontMetricsF metrics(format.toCharFormat().font());
        return {metrics.horizontalAdvance(embedLabel(format)) + 2 * kPadding, metrics.height()};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override
    {
        painter->save();
        painter->setPen(QColor(0xd1, 0xd5, 0xdb));
        painter->setBrush(QColor(0xf3, 0xf4, 0xf6));
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->setPen(QColor(0x4b, 0x55, 0x63));
        painter->setFont(format.toCharFormat().font());
        painter->drawText(rect, Qt::AlignCenter, embedLabel(format));
        painter->restore();
    }

private:
    static constexpr qreal kPadding = 4;
};

void ensureEmbedHandler(QTextDocument* doc)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (layout && !layout->handlerForObject(EmbedObjectType))
        layout->registerHandler(EmbedObjectType, new EmbedPlaceholder(layout));
}

void insertEmbed(QTextCursor& cursor, const Json& embed, QTextCharFormat format)
{
    const QString source = stringOf(json::find(embed, "image") ? embed["image"] : Json());
    format.setProperty(EmbedProperty, compact(embed));
    if (!source.isEmpty() && isLocalResource(QUrl(source))) {
        QTextImageFormat image;
        image.merge(format);
        image.setName(source);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), image);
        return;
    }
    format.setObjectType(EmbedObjectType);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// --- operations to lines --------------------------------------------------------------------

struct Run
{
    QString text;
    Json embed; // an object for an embed, null for text
    Json attributes;
};

struct Line
{
    std::vector<Run> runs;
    Json attributes = Json::object();
};

// Characters that QTextCursor would turn into block or frame breaks. A carriage return is
// dropped (lines end at "\n"); a paragraph separator becomes a line separator.
QString sanitized(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QChar(0xfdd0));
    text.remove(QChar(0xfdd1));
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    return text;
}

std::vector<Line> linesOf(const Json& ops)
{
    std::vector<Line> lines(1);
    for (const Json& op : ops) {
        const Json& insert = op["insert"];
        const Json& attrs = json::object(op, "attributes");
        if (insert.is_object()) {
            lines.back().runs.push_back({{}, insert, attrs});
            continue;
        }
        const QStringList parts = json::toQString(insert.get_ref<const std::string&>()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (!parts[i].isEmpty())
                lines.back().runs.push_back({sanitized(parts[i]), Json(), attrs});
            if (i + 1 < parts.size()) {
                lines.back().attributes = attrs;
                lines.emplace_back();
            }
        }
    }
    // The line opened after the final "\n" holds nothing.
    if (lines.size() > 1 && lines.back().runs.empty())
        lines.pop_back();
    return lines;
}

// --- document to operations ------------------------------------------------------------------

class DeltaWriter
{
public:
    void insert(Json value, Json attributes)
    {
        if (value.is_string() && value.get_ref<const std::string&>().empty())
            return;
        if (!m_ops.empty()) {
            Json& last = m_ops.back();
            const Json& lastAttrs = json::object(last, "attributes");
            if (value.is_string() && last["insert"].is_string() && lastAttrs == attributes) {
                last["insert"].get_ref<std::string&>() += value.get_ref<const std::string&>();
                return;
            }
        }
        Json op = {{"insert", std::move(value)}};
        if (!attributes.empty())
            op["attributes"] = std::move(attributes);
        m_ops.push_back(std::move(op));
    }

    Json take() { return std::move(m_ops); }

private:
    Json m_ops = Json::array();
};

} // namespace

// --- public ------------------------------------------------------------------------------------

SafeTextDocument::SafeTextDocument(QObject* parent)
    : QTextDocument(parent)
{
    // A resource that loadResource refuses would otherwise go to the application-wide
    // default provider.
    setResourceProvider([](const QUrl&) { return QVariant(); });
    ensureEmbedHandler(this);
}

QVariant SafeTextDocument::loadResource(int type, const QUrl& name)
{
    if (!isLocalResource(name))
        return {};
    QByteArray content;
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        // data:[<media type>][;base64],<data>
        const QByteArray body = name.path(QUrl::FullyEncoded).toLatin1();
        const qsizetype comma = body.indexOf(',');
        if (comma < 0)
            return {};
        const QByteArray data = QByteArray::fromPercentEncoding(body.mid(comma + 1));
        content = body.left(comma).endsWith(";base64") ? QByteArray::fromBase64(data) : data;
    } else {
        QFile file(QLatin1Char(':') + (name.scheme().isEmpty() ? name.path().mid(1) : name.path()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        content = file.readAll();
    }
    // Kept with the document, so that drawing does not decode it again.
    addResource(type, name, content);
    return content;
}

void loadDocument(QTextDocument* doc, const Json& ops)
{
    if (!doc)
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    ensureEmbedHandler(doc);
    if (isBuildableDocument(ops)) {
        const qreal basePt = basePointSize(doc);
        QTextCursor cursor(doc);
        const std::vector<Line> lines = linesOf(ops);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            const LineFormat line = lineFormatFor(lines[i].attributes);
            applyToBlock(cursor.block(), line, basePt);
            for (const Run& run : lines[i].runs) {
                QTextCharFormat f = charFormatFor(run.attributes);
                styleForLine(f, QTextBlockFormat(), line.block, basePt);
                if (run.embed.is_object())
                    insertEmbed(cursor, run.embed, f);
                else
                    cursor.insertText(run.text, f);
            }
        }
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
}

void loadDocument(QTextDocument* doc, const QString& richTextString)
{
    loadDocument(doc, decodeOperations(richTextString).value_or(Json::array()));
}

void loadForEditing(QTextDocument* doc, const std::optional<QString>& stored)
{
    loadDocument(doc, operationsForEditing(stored));
}

QTextCharFormat changedCharFormat(const QTextCharFormat& format, const QTextBlock& block, const InlineChange& change)
{
    const QTextBlockFormat line = block.blockFormat();
    Json attrs = inlineAttributes(format);
    if (isCodeBlock(line))
        attrs.erase("code"); // the block's font, not the run's
    change(attrs);
    QTextCharFormat f = charFormatFor(attrs);
    styleForLine(f, QTextBlockFormat(), line, basePointSize(block.document()));
    return f;
}

void changeInlineAttributes(QTextCursor& cursor, const InlineChange& change)
{
    QTextDocument* doc = cursor.document();
    if (!doc || !cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    struct Span { int from; int to; QTextCharFormat format; };
    std::vector<Span> spans;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            const QTextCharFormat f = fragment.charFormat();
            if (from >= to || f.hasProperty(EmbedProperty) || f.isImageFormat())
                continue;
            spans.push_back({from, to, changedCharFormat(f, b, change)});
        }
    }
    cursor.beginEditBlock();
    for (const Span& span : spans) {
        QTextCursor range(doc);
        range.setPosition(span.from);
        range.setPosition(span.to, QTextCursor::KeepAnchor);
        range.setCharFormat(span.format);
    }
    cursor.endEditBlock();
}

void insertOperations(QTextCursor& cursor, const Json& ops)
{
    QTextDocument* doc = cursor.document();
    if (!doc || !isBuildableDocument(ops))
        return;
    ensureEmbedHandler(doc);
    const qreal basePt = basePointSize(doc);
    const std::vector<Line> lines = linesOf(ops);
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const Json ownLine = lineAttributes(cursor.block());
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        const LineFormat line = lineFormatFor(last ? ownLine : lines[i].attributes);
        for (const Run& run : lines[i].runs) {
            QTextCharFormat f = charFormatFor(run.attributes);
            styleForLine(f, QTextBlockFormat(), cursor.blockFormat(), basePt);
            if (run.embed.is_object())
                insertEmbed(cursor, run.embed, f);
            else
                cursor.insertText(run.text, f);
        }
        if (!last) {
            // The line ends here: what followed the cursor moves on with the break, and the
            // ended line takes its own attributes.
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            applyToBlock(cursor.block().previous(), line, basePt);
        } else if (lines.size() > 1) {
            applyToBlock(cursor.block(), line, basePt);
        }
    }
    cursor.endEditBlock();
}

namespace {

// The operations of the characters [from, to) of doc: every line touched ends with its
// "\n" and line attributes.
Json rangeToDelta(const QTextDocument* doc, int from, int to)
{
    DeltaWriter writer;
    if (doc) {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block.position() + block.length() <= from)
                continue;
            if (block.position() >= to && block.position() > from)
                break;
            const bool inCodeBlock = isCodeBlock(block.blockFormat());
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                const int start = std::max(from, fragment.position());
                const int end = std::min(to, fragment.position() + fragment.length());
                if (start >= end)
                    continue;
                const QTextCharFormat f = fragment.charFormat();
                Json attrs = inlineAttributes(f);
                if (inCodeBlock)
                    attrs.erase("code");
                const QString text = fragment.text().mid(start - fragment.position(), end - start);
                const bool embedded = f.hasProperty(EmbedProperty) || f.isImageFormat();
                if (!embedded) {
                    writer.insert(json::toStd(text), attrs);
                    continue;
                }
                QString pending;
                for (const QChar ch : text) {
                    if (ch != QChar::ObjectReplacementCharacter) {
                        pending += ch;
                        continue;
                    }
                    writer.insert(json::toStd(pending), attrs);
                    pending.clear();
                    if (f.hasProperty(EmbedProperty))
                        writer.insert(decodedProperty(f, EmbedProperty), attrs);
                    else
                        writer.insert(Json{{"image", json::toStd(f.toImageFormat().name())}}, attrs);
                }
                writer.insert(json::toStd(pending), attrs);
            }
            writer.insert("\n", lineAttributes(block));
        }
    }
    Json ops = writer.take();
    if (ops.empty())
        ops.push_back({{"insert", "\n"}});
    return ops;
}

} // namespace

Json documentToDelta(const QTextDocument* doc)
{
    return rangeToDelta(doc, 0, doc ? doc->characterCount() : 0);
}

Json selectionToDelta(const QTextCursor& cursor)
{
    return rangeToDelta(cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
}

QString documentToRichText(const QTextDocument* doc)
{
    return compact(documentToDelta(doc));
}

Json inlineAttributes(const QTextCharFormat& f)
{
    Json attrs = Json::object();
    if (f.fontWeight() >= QFont::Bold)
        attrs["bold"] = true;
    if (f.fontItalic())
        attrs["italic"] = true;
    if (f.fontUnderline())
        attrs["underline"] = true;
    if (f.fontStrikeOut())
        attrs["strike"] = true;
    if (f.fontFixedPitch())
        attrs["code"] = true;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        attrs["script"] = "sub";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        attrs["script"] = "super";
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
        const QColor c = f.foreground().color();
        const QString written = f.stringProperty(ColorTextProperty);
        const bool linkLook = f.isAnchor() && f.hasProperty(LinkColorProperty)
            && QColor(f.stringProperty(LinkColorProperty)) == c;
        if (!written.isEmpty() && QColor(written) == c)
            attrs["color"] = json::toStd(written);
        else if (!linkLook)
            attrs["color"] = json::toStd(c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        const QColor c = f.background().color();
        const QString written = f.stringProperty(BackgroundTextProperty);
        attrs["background"] = json::toStd(!written.isEmpty() && QColor(written) == c
                                              ? written
                                              : c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    }
    if (f.isAnchor() && !f.anchorHref().isEmpty())
        attrs["link"] = json::toStd(f.anchorHref());
    appendExtras(attrs, f, ExtraInlineProperty);
    return attrs;
}

QTextCharFormat charFormatFor(const Json& attributes)
{
    QTextCharFormat f;
    if (!attributes.is_object())
        return f;
    Json extra = Json::object();
    bool hasColor = false;
    bool isLink = false;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const QString text = stringOf(v);
        bool mapped = true;
        if (key == "bold" && isTrue(v)) {
            f.setFontWeight(QFont::Bold);
        } else if (key == "italic" && isTrue(v)) {
            f.setFontItalic(true);
        } else if (key == "underline" && isTrue(v)) {
            f.setFontUnderline(true);
        } else if (key == "strike" && isTrue(v)) {
            f.setFontStrikeOut(true);
        } else if (key == "code" && isTrue(v)) {
            f.setFontFixedPitch(true);
            f.setFontFamilies(monospaceFamilies());
        } else if (key == "script" && text == QLatin1String("sub")) {
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (key == "script" && text == QLatin1String("super")) {
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (key == "color" && QColor(text).isValid()) {
            f.setForeground(QColor(text));
            f.setProperty(ColorTextProperty, text);
            hasColor = true;
        } else if (key == "background" && QColor(text).isValid()) {
            f.setBackground(QColor(text));
            f.setProperty(BackgroundTextProperty, text);
        } else if (key == "link" && v.is_string()) {
            f.setAnchor(true);
            f.setAnchorHref(text);
            isLink = true;
        } else {
            mapped = false;
        }
        if (!mapped)
            extra[key] = v;
    }
    if (isLink && !hasColor) {
        f.setForeground(kLinkColor);
        f.setProperty(LinkColorProperty, kLinkColor.name());
    }
    if (!extra.empty())
        f.setProperty(ExtraInlineProperty, compact(extra));
    return f;
}

Json lineAttributes(const QTextBlock& block)
{
    Json attrs = Json::object();
    if (!block.isValid())
        return attrs;
    const QTextBlockFormat bf = block.blockFormat();
    if (bf.headingLevel() >= 1 && bf.headingLevel() <= 6)
        attrs["header"] = bf.headingLevel();
    int indent = bf.indent();
    if (const QTextList* list = block.textList()) {
        if (bf.marker() == QTextBlockFormat::MarkerType::Checked)
            attrs["list"] = "checked";
        else if (bf.marker() == QTextBlockFormat::MarkerType::Unchecked)
            attrs["list"] = "unchecked";
        else
            attrs["list"] = isOrderedStyle(list->format().style()) ? "ordered" : "bullet";
        indent += std::max(0, list->format().indent() - 1);
    }
    if (indent > 0)
        attrs["indent"] = indent;
    if (bf.hasProperty(BlockquoteProperty))
        attrs["blockquote"] = decodedProperty(bf, BlockquoteProperty);
    else if (bf.intProperty(QTextFormat::BlockQuoteLevel) > 0)
        attrs["blockquote"] = true;
    if (isCodeBlock(bf)) {
        const Json value = decodedProperty(bf, CodeBlockProperty);
        attrs["code-block"] = value.is_null() ? Json(true) : value;
    }
    if (bf.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment h = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignHCenter)
            attrs["align"] = "center";
        else if (h & Qt::AlignJustify)
            attrs["align"] = "justify";
        else if (h & Qt::AlignRight)
            attrs["align"] = "right";
        else if (h & Qt::AlignLeft)
            attrs["align"] = "left";
    }
    if (bf.layoutDirection() == Qt::RightToLeft)
        attrs["direction"] = "rtl";
    appendExtras(attrs, bf, ExtraLineProperty);
    return attrs;
}

void applyLineAttributes(QTextCursor& cursor, const Json& attributes)
{
    QTextDocument* doc = cursor.document();
    if (!doc)
        return;
    const LineFormat line = lineFormatFor(attributes);
    const qreal basePt = basePointSize(doc);
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        applyToBlock(b, line, basePt);
        if (b == last)
            break;
    }
    cursor.endEditBlock();
}

void setTextWidth(QTextDocument* doc, qreal width)
{
    if (doc && doc->textWidth() != width)
        doc->setTextWidth(width);
}

} // namespace brackenloft::richtext

#include "RichTextDocument.moc"
