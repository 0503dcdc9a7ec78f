#include "ui/widgets/SvgThumbnail.h"

#include <QCache>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace brackenloft::svgthumb {

std::optional<QByteArray> sanitize(const QString& markup)
{
    QByteArray bytes = markup.toUtf8();
    if (bytes.size() > kMaxMarkupBytes)
        return std::nullopt;
    if (markup.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)
        || markup.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
        return std::nullopt;
    // <image ... href="..."> with a reference that leaves the markup: removed with its
    // content (self-closing or not).
    static const QRegularExpression image(
        QStringLiteral("<image\\b[^>]*?(?:xlink:)?href\\s*=\\s*([\"'])(?!data:|#)[^\"']*\\1[^>]*?(?:/>|>.*?</image\\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString cleaned = markup;
    cleaned.remove(image);
    return cleaned.toUtf8();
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
