#include "ui/widgets/SvgThumbnail.h"

#include <QCache>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brackenloft::svgthumb {

namespace {

// A reference that stays inside the markup ("#id", after the blanks the renderer trims).
bool isLocalReference(QStringView value)
{
    return value.trimmed().startsWith(u'#');
}

struct StartTag {
    QString qualifiedName;
    QXmlStreamNamespaceDeclarations namespaces;
    QXmlStreamAttributes attributes;
};

// The element's start as written: its prefixes and namespace declarations kept.
void writeStart(QXmlStreamWriter& writer, const StartTag& tag)
{
    writer.writeStartElement(tag.qualifiedName);
    for (const QXmlStreamNamespaceDeclaration& declaration : tag.namespaces)
        writer.writeAttribute(declaration.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                             : QStringLiteral("xmlns:") + declaration.prefix().toString(),
                              declaration.namespaceUri().toString());
    for (const QXmlStreamAttribute& attribute : tag.attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

// An element that makes the renderer read something outside the markup: a picture that is
// not inline data, an element that fetches by nature, or any element whose href (whatever
// its namespace prefix) leaves the markup.
bool readsOutside(const QXmlStreamReader& reader)
{
    static const QStringList fetching{QStringLiteral("feImage"), QStringLiteral("script"),
                                      QStringLiteral("foreignObject"), QStringLiteral("font-face-uri")};
    if (fetching.contains(reader.name()))
        return true;
    const bool image = reader.name() == QLatin1String("image");
    bool inlinePicture = false;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (attribute.name() != QLatin1String("href"))
            continue;
        const QStringView value = attribute.value();
        // The renderer reads a picture's href as a file name unless it is inline data (a blank
        // before "data:" included).
        if (image ? !value.startsWith(QLatin1String("data:")) : !isLocalReference(value))
            return true;
        inlinePicture = image;
    }
    return image && !inlinePicture;
}

// Style text that imports another sheet or names anything but a local "#id" in url().
bool styleReadsOutside(const QString& css)
{
    if (css.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression url(QStringLiteral("url\\s*\\(\\s*['\"]?\\s*([^)'\"\\s]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (QRegularExpressionMatchIterator it = url.globalMatch(css); it.hasNext();)
        if (!isLocalReference(it.next().capturedView(1)))
            return true;
    return false;
}

} // namespace

std::optional<QByteArray> sanitize(const QString& markup)
{
    if (markup.toUtf8().size() > kMaxMarkupBytes)
        return std::nullopt;
    // Rewritten token by token from the parsed markup, so no spelling of a name, prefix,
    // entity or blank gets past the checks: a document type (and with it any entity
    // declaration) refuses the whole markup; processing instructions (an xml-stylesheet one
    // makes the renderer read a file) and comments are left out; an element that reads
    // outside the markup goes with everything inside it. Names keep their prefixes as
    // written.
    QXmlStreamReader reader(markup);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            if (readsOutside(reader)) {
                reader.skipCurrentElement();
                break;
            }
            const StartTag tag{reader.qualifiedName().toString(), reader.namespaceDeclarations(), reader.attributes()};
            if (reader.name() != QLatin1String("style")) {
                writeStart(writer, tag);
                break;
            }
            // A style sheet is judged as a whole, its text read to its end.
            const QString css = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (reader.hasError() || styleReadsOutside(css))
                break;
            writeStart(writer, tag);
            writer.writeCharacters(css);
            writer.writeEndElement();
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        default: // the document's start and end, processing instructions, comments
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return out;
}

QPixmap pixmap(const QString& markup, const QSize& size)
{
    static QCache<QString, QPixmap> cache(200);
    const QString key = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
                        + QLatin1Char(':') + markup;
    if (QPixmap* hit = cache.object(key))
        return *hit;
    QPixmap drawn;
    if (const std::optional<QByteArray> safe = sanitize(markup)) {
        QSvgRenderer renderer(*safe);
        if (renderer.isValid()) {
            drawn = QPixmap(size);
            drawn.fill(Qt::transparent);
            QSizeF natural = renderer.defaultSize();
            if (natural.isEmpty())
                natural = renderer.viewBoxF().size();
            if (natural.isEmpty())
                natural = QSizeF(size);
            const QSizeF fitted = natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
            const QRectF target((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2,
                                fitted.width(), fitted.height());
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p, target);
        }
    }
    cache.insert(key, new QPixmap(drawn));
    return drawn;
}

} // namespace brackenloft::svgthumb
