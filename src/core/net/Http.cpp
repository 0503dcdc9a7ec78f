#include "core/net/Http.h"
#include "core/Config.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

#include <utility>

namespace brackenloft {

namespace {

QByteArray percentEncode(const QString& value, bool spaceAsPlus)
{
    // Unreserved characters of RFC 3986 stay; everything else is percent-encoded.
    QByteArray out = QUrl::toPercentEncoding(value);
    if (spaceAsPlus)
        out.replace("%20", "+");
    return out;
}

} // namespace

Query::Query(std::initializer_list<QPair<QString, QString>> items, SpaceEncoding spaces)
    : m_items(items), m_spaces(spaces)
{
}

Query& Query::add(const QString& key, const QString& value)
{
    m_items.append({key, value});
    return *this;
}

Query& Query::add(const QString& key, qint64 value)
{
    return add(key, QString::number(value));
}

QByteArray Query::encoded() const
{
    QByteArray out;
    const bool plus = m_spaces == SpaceAsPlus;
    for (const auto& [k, v] : m_items) {
        if (!out.isEmpty())
            out += '&';
        out += percentEncode(k, plus);
        out += '=';
        out += percentEncode(v, plus);
    }
    return out;
}

QByteArray formUrlEncode(const QList<QPair<QString, QString>>& fields)
{
    auto enc = [](const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        QByteArray out;
        out.reserve(utf8.size() * 3);
        static const char hex[] = "0123456789ABCDEF";
        for (char ch : utf8) {
            const auto c = static_cast<unsigned char>(ch);
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
                || c == '.' || c == '_') {
                out += char(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
        return out;
    };
    QByteArray out;
    for (const auto& [k, v] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += enc(k) + '=' + enc(v);
    }
    return out;
}

namespace {

// A read-only device over pieces held in memory and files read from disk as the reader
// reaches them, one after the other. It is seekable; the network layer reads it through a
// OnceDevice, which never rewinds it.
class ChainDevice : public QIODevice {
public:
    void addBytes(const QByteArray& bytes) { m_pieces.push_back({bytes, nullptr, bytes.size()}); }
    bool addFile(const QString& path)
    {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return false;
        const qint64 size = file->size();
        m_pieces.push_back({QByteArray(), std::move(file), size});
        return true;
    }
    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        qint64 total = 0;
        for (const Piece& p : m_pieces)
            total += p.size;
        return total;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        qint64 at = pos();
        qint64 start = 0;
        for (Piece& p : m_pieces) {
            if (done >= maxSize)
                break;
            if (at >= start + p.size) {
                start += p.size;
                continue;
            }
            const qint64 offset = at - start;
            const qint64 want = qMin(maxSize - done, p.size - offset);
            qint64 got = 0;
            if (p.file) {
                if (!p.file->seek(offset))
                    return done > 0 ? done : -1;
                got = p.file->read(data + done, want);
                if (got < 0)
                    return done > 0 ? done : -1;
            } else {
                memcpy(data + done, p.bytes.constData() + offset, size_t(want));
                got = want;
            }
            done += got;
            at += got;
            start += p.size;
            if (got < want)
                break; // the file shrank: end here
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Piece {
        QByteArray bytes;
        std::unique_ptr<QFile> file;
        qint64 size = 0;
    };
    std::vector<Piece> m_pieces;
};

// The body of a request that changes data, as the network layer reads it: front to back, once.
// When the connection closes after the request went out, the network layer would rewind the
// body and send the request again by itself; this device refuses the rewind, so the request
// ends with ContentReSendError instead.
class OnceDevice : public QIODevice {
public:
    explicit OnceDevice(std::shared_ptr<QIODevice> source)
        : m_source(std::move(source)), m_size(m_source->size())
    {
        m_source->seek(0);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return m_size; }
    qint64 bytesAvailable() const override { return m_size - m_read + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_read >= m_size)
            return -1;
        const qint64 got = m_source->read(data, qMin(maxSize, m_size - m_read));
        if (got <= 0)
            return -1;
        m_read += got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<QIODevice> m_source;
    qint64 m_size = 0;
    qint64 m_read = 0;
};

// GET, HEAD and OPTIONS only read; every other method may change data on the server.
bool changesData(const QByteArray& method)
{
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

// Every manager of the network layer still alive: the shared one and those of writes.
QList<QPointer<QNetworkAccessManager>>& liveManagers()
{
    static QList<QPointer<QNetworkAccessManager>> managers;
    return managers;
}

// Runs while the application object is destroyed, before it lets go of the event system.
// Each reply still open is aborted and every manager goes now, with its network thread; a
// manager left to the application's own clean-up (or to a deferred delete that no event loop
// will run any more) would end its thread while the application is half torn down.
void endNetworkLayer()
{
    const QList<QPointer<QNetworkAccessManager>> managers = std::exchange(liveManagers(), {});
    for (const QPointer<QNetworkAccessManager>& manager : managers)
        if (manager)
            for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>())
                if (!reply->isFinished())
                    reply->abort();
    for (const QPointer<QNetworkAccessManager>& manager : managers)
        delete manager.data();
}

QNetworkAccessManager* newManager(QObject* parent)
{
    if (liveManagers().isEmpty())
        qAddPostRoutine(endNetworkLayer);
    liveManagers().removeAll(nullptr);
    auto* manager = new QNetworkAccessManager(parent);
    liveManagers().append(manager);
    return manager;
}

} // namespace

MultipartForm::MultipartForm() = default;

MultipartForm& MultipartForm::addFileFromDisk(const QString& name, const QString& fileName, const QString& path,
                                              const QByteArray& contentType)
{
    m_files.append({name, fileName, QByteArray(),
                    contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType, path});
    return *this;
}

bool MultipartForm::hasDiskFiles() const
{
    for (const Part& p : m_files)
        if (!p.path.isEmpty())
            return true;
    return false;
}

QByteArray MultipartForm::partHead(const Part& p) const
{
    QByteArray out = "--" + boundary() + "\r\n";
    out += "Content-Disposition: form-data; name=\"" + quotedName(p.name) + "\"";
    if (!p.contentType.isEmpty())
        out += "; filename=\"" + quotedName(p.fileName) + "\"\r\nContent-Type: " + p.contentType;
    return out + "\r\n\r\n";
}

std::shared_ptr<QIODevice> MultipartForm::openStream() const
{
    auto device = std::make_shared<ChainDevice>();
    QByteArray pending;
    for (const Part& p : m_fields)
        pending += partHead(p) + p.bytes + "\r\n";
    for (const Part& p : m_files) {
        pending += partHead(p);
        if (p.path.isEmpty()) {
            pending += p.bytes + "\r\n";
            continue;
        }
        device->addBytes(pending);
        pending = "\r\n";
        if (!device->addFile(p.path))
            throw HttpError(HttpError::Other,
                            QStringLiteral("ClientException: Cannot read the file %1").arg(QFileInfo(p.path).fileName()));
    }
    device->addBytes(pending + "--" + boundary() + "--\r\n");
    device->open(QIODevice::ReadOnly);
    return device;
}

MultipartForm& MultipartForm::addField(const QString& name, const QString& value)
{
    m_fields.append({name, QString(), value.toUtf8(), QByteArray()});
    return *this;
}

MultipartForm& MultipartForm::addFile(const QString& name, const QString& fileName, const QByteArray& bytes,
                                      const QByteArray& contentType)
{
    m_files.append({name, fileName, bytes, contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType});
    return *this;
}

QByteArray MultipartForm::quotedName(const QString& name)
{
    QByteArray out = name.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

QByteArray MultipartForm::boundary() const
{
    const auto clashes = [this](const QByteArray& candidate) {
        const QByteArray delimiter = "--" + candidate;
        for (const QList<Part>* parts : {&m_fields, &m_files})
            for (const Part& p : *parts)
                if (p.bytes.contains(delimiter) || quotedName(p.name).contains(delimiter)
                    || quotedName(p.fileName).contains(delimiter))
                    return true;
        return false;
    };
    while (m_boundary.isEmpty() || clashes(m_boundary)) {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        m_boundary = "----BrackenloftFormBoundary"
                     + QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex();
    }
    return m_boundary;
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + boundary();
}

QByteArray MultipartForm::body() const
{
    QByteArray out;
    for (const Part& p : m_fields)
        out += partHead(p) + p.bytes + "\r\n";
    for (const Part& p : m_files)
        out += partHead(p) + p.bytes + "\r\n";
    out += "--" + boundary() + "--\r\n";
    return out;
}

QString segment(const QString& value)
{
    // "", "." and ".." would not stay one segment of their own: "/api/editClass/.." is
    // "/api/", "/api/editClass/" another route, and an encoded dot is read back as a dot.
    // They give a lone "%", which no address may hold: the request fails as one to an
    // invalid address, where its caller awaits it, and nothing is sent.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        return QStringLiteral("%");
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString segment(qint64 value)
{
    return QString::number(value);
}

HttpRequest HttpRequest::get(const QString& url, Query query, HttpHeaders headers)
{
    HttpRequest r;
    r.method = "GET";
    r.url = url;
    r.query = std::move(query);
    r.headers = std::move(headers);
    return r;
}

HttpRequest HttpRequest::withJson(QByteArray method, const QString& url, const Json& body, HttpHeaders headers)
{
    HttpRequest r;
    r.method = std::move(method);
    r.url = url;
    r.headers = std::move(headers);
    r.body = json::dump(body);
    return r;
}

HttpRequest HttpRequest::multipart(QByteArray method, const QString& url, const MultipartForm& form, HttpHeaders headers)
{
    HttpRequest r;
    r.method = std::move(method);
    r.url = url;
    if (form.hasDiskFiles())
        r.bodyDevice = form.openStream();
    else
        r.body = form.body();
    r.headers = std::move(headers);
    r.headers.append({QByteArray("Content-Type"), form.contentType()});
    return r;
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

HttpError::HttpError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{
}

QUrl requestUrl(const HttpRequest& request)
{
    QByteArray full = request.url.toUtf8();
    if (!request.query.isEmpty())
        full += (full.contains('?') ? '&' : '?') + request.query.encoded();
    return QUrl::fromEncoded(full, QUrl::StrictMode);
}

QString Http::api(const QString& path)
{
    return config().apiBaseUrl + path;
}

QNetworkAccessManager& Http::manager()
{
    // Owned by the application object: the manager's network thread then ends with the
    // application instead of running on while the process exits.
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = newManager(QCoreApplication::instance());
        nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        nam->setAutoDeleteReplies(false);
    }
    return *nam;
}

void Http::forgetCookies()
{
    QNetworkAccessManager& nam = manager();
    nam.setCookieJar(new QNetworkCookieJar(&nam)); // the old jar, the manager's child, is deleted
}

QCoro::Task<HttpResponse> Http::send(HttpRequest request)
{
    const QUrl url = requestUrl(request);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw HttpError(HttpError::Other, QStringLiteral("ClientException: Invalid address: %1").arg(request.url));

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Every redirect is looked at before it is followed (see below).
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);

    // A request that changes data is sent once: its body is a OnceDevice (the network layer
    // cannot send it a second time when the connection closes unanswered), and it goes out on
    // a connection of its own, never on a pooled keep-alive connection that the server may have
    // closed while it was idle (which would fail the write before the server saw it). Reads
    // share the pooled connections and keep the network layer's own retry.
    if (QCoreApplication::closingDown())
        throw HttpError(HttpError::Other, QStringLiteral("ClientException: the application is closing"));
    const bool once = changesData(request.method);
    // A write's manager goes once its reply is done with (a deferred delete after the reply's);
    // the network layer's clean-up at exit takes it when no event loop runs any more.
    struct OwnManager {
        QPointer<QNetworkAccessManager> manager;
        ~OwnManager()
        {
            if (manager)
                manager->deleteLater();
        }
    } ownManager;
    OnceDevice* onceBody = nullptr;
    if (once) {
        ownManager.manager = newManager(nullptr);
        std::shared_ptr<QIODevice> source = request.bodyDevice;
        if (!source) {
            auto buffer = std::make_shared<QBuffer>();
            buffer->setData(request.body);
            buffer->open(QIODevice::ReadOnly);
            source = buffer;
        }
        // Owned by the reply below: the network layer may read it for as long as the reply lives.
        onceBody = new OnceDevice(source);
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        // Nor is it sent on to another address: a redirect comes back as the reply.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkAccessManager& nam = once ? *ownManager.manager : manager();
    QNetworkReply* reply = nullptr;
    if (onceBody) {
        req.setHeader(QNetworkRequest::ContentLengthHeader, onceBody->size());
        reply = nam.sendCustomRequest(req, request.method, onceBody);
        onceBody->setParent(reply);
    } else if (request.bodyDevice) {
        request.bodyDevice->seek(0);
        req.setHeader(QNetworkRequest::ContentLengthHeader, request.bodyDevice->size());
        reply = nam.sendCustomRequest(req, request.method, request.bodyDevice.get());
    } else if (request.method == "GET" && request.body.isEmpty())
        reply = nam.get(req);
    else if (request.method == "HEAD")
        reply = nam.head(req);
    else
        reply = nam.sendCustomRequest(req, request.method, request.body);

    // A redirect is followed unless it leads from https to a less safe scheme, or carries the
    // session's token to another server (the network layer would send every header again).
    bool carriesCredentials = false;
    for (const auto& header : request.headers)
        if (header.first.compare("Authorization", Qt::CaseInsensitive) == 0)
            carriesCredentials = true;
    QUrl refusedRedirect;
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [&refusedRedirect, reply, url, carriesCredentials](const QUrl& to) {
                         const QUrl next = reply->url().resolved(to);
                         const auto port = [](const QUrl& u) {
                             return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
                         };
                         const bool sameOrigin = next.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0
                                                 && next.host().compare(url.host(), Qt::CaseInsensitive) == 0
                                                 && port(next) == port(url);
                         const bool lessSafe = reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                                               && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
                         if (lessSafe || (carriesCredentials && !sameOrigin)) {
                             refusedRedirect = next;
                             reply->abort();
                             return;
                         }
                         Q_EMIT reply->redirectAllowed();
                     });

    bool timedOut = false;
    QTimer total;
    total.setSingleShot(true);
    QTimer idle;
    idle.setSingleShot(true);
    auto abortOnTimeout = [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    };
    QObject::connect(&total, &QTimer::timeout, reply, abortOnTimeout);
    QObject::connect(&idle, &QTimer::timeout, reply, abortOnTimeout);
    const int idleMs = request.idleTimeoutMs < 0 ? config().idleTimeoutMs : request.idleTimeoutMs;
    if (request.totalTimeoutMs > 0) {
        total.start(request.totalTimeoutMs);
    } else if (idleMs > 0) {
        idle.start(idleMs);
        auto restart = [&idle] { idle.start(); };
        QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, restart);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, restart);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, restart);
    }

    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    total.stop();
    idle.stop();

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });

    const auto error = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        const int ms = request.totalTimeoutMs > 0 ? request.totalTimeoutMs : idleMs;
        throw HttpError(HttpError::Timeout,
                        QStringLiteral("TimeoutException: the request to %1 timed out after %2 ms")
                            .arg(url.adjusted(QUrl::RemoveQuery).toString())
                            .arg(ms));
    }
    if (refusedRedirect.isValid()) {
        throw HttpError(HttpError::Other,
                        QStringLiteral("ClientException: the redirect to %1 was refused")
                            .arg(refusedRedirect.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                                     .toString()));
    }
    if (!statusAttr.isValid()) {
        switch (error) {
        case QNetworkReply::HostNotFoundError:
            throw HttpError(HttpError::HostLookup,
                            QStringLiteral("SocketException: Failed host lookup: '%1'").arg(url.host()));
        case QNetworkReply::ConnectionRefusedError:
            throw HttpError(HttpError::ConnectionRefused, QStringLiteral("SocketException: Connection refused"));
        case QNetworkReply::TimeoutError:
            throw HttpError(HttpError::Timeout, QStringLiteral("TimeoutException: the connection timed out"));
        case QNetworkReply::ContentReSendError:
            // A write whose connection closed before any reply: the network layer wanted to
            // send it again and could not. Told as a read's closed connection is told.
            throw HttpError(HttpError::Other, QStringLiteral("ClientException: Connection closed"));
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            throw HttpError(HttpError::Unreachable, QStringLiteral("SocketException: Network is unreachable"));
        default:
            throw HttpError(HttpError::Other, QStringLiteral("ClientException: %1").arg(reply->errorString()));
        }
    }

    HttpResponse response;
    response.status = statusAttr.toInt();
    response.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    co_return response;
}

} // namespace brackenloft
