#include "ui/widgets/NetworkImage.h"

#include "core/net/Http.h"
#include "core/Log.h"
#include "core/Session.h"
#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QBuffer>
#include <QCache>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace brackenloft {

namespace {

struct ImageCache {
    // Decoded images by address, each costing its bytes; the least recently used go first.
    QCache<QString, QImage> images {NetworkImage::kCacheBytes};
    // The session the images were kept under (Session::generation()).
    quint64 session = 0;
    // Widgets waiting for an address whose request is on its way.
    QHash<QString, QList<QPointer<NetworkImage>>> waiting;
};

ImageCache& store()
{
    static ImageCache instance;
    return instance;
}

// The cache, first emptied when the session its images were kept under has ended or been
// replaced: one user's pictures are not shown from memory to the next.
ImageCache& cache()
{
    ImageCache& c = store();
    if (c.session != Session::generation()) {
        c.images.clear();
        c.session = Session::generation();
    }
    return c;
}

// Keeps an image fetched under the session `session`, unless that session has ended since;
// one larger than the whole cache is not kept.
void keep(const QString& url, const QImage& image, quint64 session)
{
    ImageCache& c = cache();
    if (session == c.session)
        c.images.insert(url, new QImage(image), image.sizeInBytes());
}

} // namespace

NetworkImage::NetworkImage(QWidget* parent)
    : QWidget(parent), m_background(theme::material::grey300)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
}

bool NetworkImage::isFetchable(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void NetworkImage::setUrl(const QString& url)
{
    if (url == m_url && (m_status == Status::Loading || m_status == Status::Ready))
        return;
    m_url = url;
    m_image = QImage();
    if (!isFetchable(url)) {
        setStatus(url.trimmed().isEmpty() ? Status::Empty : Status::Failed);
        return;
    }
    ImageCache& c = cache();
    if (const QImage* kept = c.images.object(url)) {
        m_image = *kept;
        setStatus(Status::Ready);
        return;
    }
    setStatus(Status::Loading);
    auto& waiters = c.waiting[url];
    waiters.append(QPointer<NetworkImage>(this));
    if (waiters.size() == 1) {
        // Started without being awaited: the coroutine captures no widget, only the address.
        [](QString address, quint64 session) -> QCoro::Task<void> {
            std::optional<QImage> image;
            try {
                image = co_await fetch(address);
            } catch (...) {
                image.reset();
            }
            deliver(address, image, session);
        }(url, c.session);
    }
}

QCoro::Task<std::optional<QImage>> NetworkImage::load(QString url)
{
    const quint64 session = cache().session;
    if (const QImage* kept = cache().images.object(url))
        co_return *kept;
    std::optional<QImage> image = co_await fetch(url);
    if (image)
        keep(url, *image, session);
    co_return image;
}

QCoro::Task<std::optional<QImage>> NetworkImage::loadUncached(QString url)
{
    std::optional<QImage> image;
    try {
        image = co_await fetch(url);
    } catch (...) {
        image.reset();
    }
    co_return image;
}

QCoro::Task<std::optional<QImage>> NetworkImage::fetch(QString url)
{
    if (!isFetchable(url))
        co_return std::nullopt;
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    // No headers at all: images are public files, and the session's token never leaves
    // for an address that merely came from a stored setting.
    HttpRequest request = HttpRequest::get(QString::fromUtf8(parsed.toEncoded()));
    try {
        const HttpResponse response = co_await Http::send(std::move(request));
        if (response.status != 200) {
            log::line(QStringLiteral("Image at %1 not loaded: status %2").arg(parsed.host()).arg(response.status));
            co_return std::nullopt;
        }
        if (response.body.size() > kMaxBytes) {
            log::line(QStringLiteral("Image at %1 not loaded: too large").arg(parsed.host()));
            co_return std::nullopt;
        }
        // The header's size first: a small file may claim a picture too large to decode.
        QByteArray body = response.body;
        QBuffer buffer(&body);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() * 4 > kMaxDecodedBytes) {
            log::line(QStringLiteral("Image at %1 not loaded: too large").arg(parsed.host()));
            co_return std::nullopt;
        }
        QImage image = reader.read();
        if (image.isNull() || qint64(image.sizeInBytes()) > kMaxDecodedBytes) {
            log::line(QStringLiteral("Image at %1 not loaded: not a readable image").arg(parsed.host()));
            co_return std::nullopt;
        }
        co_return image;
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Image at %1 not loaded: %2").arg(parsed.host(), QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
}

void NetworkImage::deliver(const QString& url, const std::optional<QImage>& image, quint64 session)
{
    if (image)
        keep(url, *image, session);
    ImageCache& c = cache();
    const QList<QPointer<NetworkImage>> waiters = c.waiting.take(url);
    for (const QPointer<NetworkImage>& widget : waiters) {
        if (!widget || widget->m_url != url)
            continue;
        if (image) {
            widget->m_image = *image;
            widget->setStatus(Status::Ready);
        } else {
            widget->setStatus(Status::Failed);
        }
    }
}

void NetworkImage::clearCache()
{
    store().images.clear();
}

qsizetype NetworkImage::cachedImages()
{
    return store().images.size();
}

void NetworkImage::setStatus(Status status)
{
    const bool changed = status != m_status;
    m_status = status;
    update();
    if (changed)
        Q_EMIT statusChanged(status);
}

void NetworkImage::setFallbackIcon(const QString& iconName)
{
    m_fallbackIcon = iconName;
    update();
}

void NetworkImage::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

void NetworkImage::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void NetworkImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (m_circular) {
        QPainterPath clip;
        clip.addEllipse(area);
        p.setClipPath(clip);
    }
    p.fillRect(area, m_background);
    if (m_status == Status::Ready && !m_image.isNull()) {
        // Cover the area, cropping the longer side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2,
                            scaled.width(), scaled.height());
        p.drawImage(target, m_image);
    } else if (m_status == Status::Failed || m_status == Status::Empty) {
        const int size = qMax(8, int(qMin(width(), height()) * 0.6));
        const QPixmap glyph = iconPixmap(m_fallbackIcon, theme::material::grey600, size);
        p.drawPixmap(QPointF((width() - size) / 2.0, (height() - size) / 2.0), glyph);
    }
}

} // namespace brackenloft
