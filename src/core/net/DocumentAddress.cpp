/*
 * Works on document addresses as text, without sending anything: a stored path becomes an address,
 * an address a URL or its counterpart under the other delivery path.
 */
#include "core/net/DocumentAddress.h"
#include "core/net/Http.h"

namespace brackenloft::documents {

QString documentAddress(const QString& path)
{
    if (path.startsWith(QLatin1String("http")))
        return path;
    return Http::api(QStringLiteral("/") + path);
}

QUrl documentUrl(const QString& address)
{
    for (const QChar c : address) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QUrl();
    }
    return QUrl(address, QUrl::TolerantMode);
}

QString otherDeliveryPath(const QString& address)
{
    static const QString image = QStringLiteral("/image/upload/");
    static const QString raw = QStringLiteral("/raw/upload/");
    QString out = address;
    // Returning here keeps the next test from turning the new raw path back into an image path.
    if (out.contains(image))
        return out.replace(image, raw);
    if (out.contains(raw))
        return out.replace(raw, image);
    return out;
}

} // namespace brackenloft::documents
