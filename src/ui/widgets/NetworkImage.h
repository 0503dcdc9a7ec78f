#pragma once
// A picture loaded from a web address: avatars, school logos and the pictures of Markdown
// texts. Only http and https addresses are fetched, never with the session's token. Decoded
// images are kept in memory up to kCacheBytes in all, the least recently used going first,
// and forgotten when the session ends or another sign-in replaces it; widgets asking for an
// address that is on its way wait for the same request. Until the image is there the widget
// shows its background colour; when the address is not fetchable or the load fails it shows
// its fallback icon. A widget deleted while its image loads is simply not told.
//
//   auto* avatar = new NetworkImage(this);
//   avatar->setFixedSize(40, 40);
//   avatar->setCircular(true);
//   avatar->setFallbackIcon("broken image");
//   avatar->setUrl(logoUrl);
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Status { Empty, Loading, Ready, Failed };
    Q_ENUM(Status)

    // Bodies larger than this are refused (an avatar is a few kilobytes).
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;

    explicit NetworkImage(QWidget* parent = nullptr);

    // Starts loading the address (or takes the cached image). An empty address shows the
    // fallback icon without a request, and so does one that is not http or https.
    void setUrl(const QString& url);
    QString url() const { return m_url; }
    Status status() const { return m_status; }
    QImage image() const { return m_image; }

    void setFallbackIcon(const QString& iconName);
    QString fallbackIcon() const { return m_fallbackIcon; }
    void setCircular(bool circular);
    void setBackgroundColor(const QColor& color);

    // Whether an address would be fetched: an absolute http or https URL with a host.
    static bool isFetchable(const QString& url);
    // Decoded images larger than this are refused (a picture beyond 8192 x 4096 pixels).
    static constexpr qint64 kMaxDecodedBytes = qint64(128) * 1024 * 1024;
    // The decoded bytes kept in memory in all: thousands of avatars and logos, or about eight
    // full-HD photographs. A larger picture is shown but fetched again when next asked for.
    static constexpr qsizetype kCacheBytes = qsizetype(64) * 1024 * 1024;

    // The cached or freshly fetched image at url; nullopt on any failure (never throws).
    static QCoro::Task<std::optional<QImage>> load(QString url);
    // The image at url fetched anew, neither read from nor put into the cache (a document
    // that fetches its logo at each build); nullopt on any failure (never throws).
    static QCoro::Task<std::optional<QImage>> loadUncached(QString url);
    // Forgets every kept image (the logout calls it); loads on their way still end.
    static void clearCache();
    // How many images are kept.
    static qsizetype cachedImages();

Q_SIGNALS:
    void statusChanged(brackenloft::NetworkImage::Status status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QCoro::Task<std::optional<QImage>> fetch(QString url);
    static void deliver(const QString& url, const std::optional<QImage>& image, quint64 session);
    void setStatus(Status status);

    QString m_url;
    QImage m_image;
    Status m_status = Status::Empty;
    QString m_fallbackIcon = QStringLiteral("broken image");
    bool m_circular = false;
    QColor m_background;
};

} // namespace brackenloft
