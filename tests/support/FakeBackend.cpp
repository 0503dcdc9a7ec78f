/*
 * Runs a small HTTP/1.x server on the loopback interface, records the requests it parses and
 * answers them from rules set beforehand. Bytes collect in a per-connection buffer until a whole
 * request is present; the request is then recorded, announced by signal, matched to a reply and
 * placed in that connection's outgoing queue. The queue is written strictly in request order, so a
 * delayed, held or silent reply also holds back those behind it. Everything is driven by Qt socket
 * and timer events, so the event loop must run for requests to be served. A rule has to exist
 * before its request is dispatched.
 */
#include "support/FakeBackend.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <arpa/inet.h>
#include <deque>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// Checked only while the blank line that ends the head has not arrived, so it does not limit the
// body.
constexpr qsizetype kMaxHeadSize = 64 * 1024;

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first match wins when a header is repeated. A missing header and one with an empty value
// both give an empty result; hasHeader tells them apart.
QByteArray firstHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name)
{
    for (const auto& h : headers)
        if (sameName(h.first, name))
            return h.second;
    return {};
}

QString percentDecoded(const QByteArray& raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// application/x-www-form-urlencoded pairs ("a=1&b=x+y"), in order; empty segments skipped.
QList<QPair<QString, QString>> formDecoded(const QByteArray& raw)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray& segment : raw.split('&')) {
        if (segment.isEmpty())
            continue;
        QByteArray s = segment;
        // Must come before percent-decoding, so that an encoded plus survives: `x+y%2Bz` becomes
        // `x y+z`.
        s.replace('+', ' ');
        // Only the first '=' separates, so `a=b=c` gives the key `a` and the value `b=c`. A
        // segment without '=' is kept as a key with an empty value.
        const qsizetype eq = s.indexOf('=');
        if (eq < 0)
            out.append({percentDecoded(s), QString()});
        else
            out.append({percentDecoded(s.left(eq)), percentDecoded(s.mid(eq + 1))});
    }
    return out;
}

// Parameters of a header value such as `form-data; name="a"; filename="b.png"`, keys
// lower-cased. The first item (the value itself) is under the empty key.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray& value)
{
    QHash<QByteArray, QByteArray> params;
    QByteArray key;
    QByteArray current;
    bool inQuotes = false;
    bool first = true;
    // Stores the item collected so far and resets for the next one. A null key means no '=' was
    // seen, so a bare word is stored as a lower-cased key with an empty value.
    auto finish = [&] {
        const QByteArray item = current.trimmed();
        if (first) {
            params.insert(QByteArray(), item);
            first = false;
        } else if (!key.isNull()) {
            params.insert(key.trimmed().toLower(), item);
        } else if (!item.isEmpty()) {
            params.insert(item.toLower(), QByteArray());
        }
        key = QByteArray();
        current.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (inQuotes) {
            // A backslash inside quotes takes the next character literally, so an escaped quote
            // does not end the string. The quotes themselves are not stored, and a ';' between
            // them does not split.
            if (c == '\\' && i + 1 < value.size())
                current += value.at(++i);
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ';') {
            // The last item has no ';' after it, which is why finish() is called once more after
            // the loop.
            finish();
        } else if (c == '=' && !first && key.isNull()) {
            // Only the first '=' of a parameter ends its key: in `boundary=a=b` the second one
            // joins the value, giving `a=b`. An '=' in the leading value is plain text.
            key = current;
            current.clear();
        } else {
            current += c;
        }
    }
    finish();
    return params;
}

// Names keep their spelling, order and duplicates, because lookups compare without case. One
// malformed line discards the whole block and sets *ok to false.
QList<QPair<QByteArray, QByteArray>> parseHeaderLines(const QByteArray& block, bool* ok)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    *ok = true;
    for (const QByteArray& rawLine : block.split('\n')) {
        const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        if (line.isEmpty())
            continue;
        // The first colon splits, so `Host: a:80` keeps `a:80` as its value. A colon at position 0
        // would mean an empty name and is rejected along with a missing colon.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            *ok = false;
            return {};
        }
        headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

// NeedMore leaves the input untouched; the caller tries again from the start of the request when
// more bytes arrive.
enum class Parse { NeedMore, Done, Bad };

// De-chunks a chunked body that starts at `from`; on Done, *end is the offset after it.
Parse parseChunked(const QByteArray& buf, qsizetype from, QByteArray* body, qsizetype* end)
{
    // No state is kept between calls, so each call decodes from `from` again. For
    // `5\r\nhello\r\n0\r\n\r\n` with from 0, pos goes to 3 after the size line, to 10 after the
    // data and its line break, to 13 after the zero size, and *end becomes 15.
    qsizetype pos = from;
    QByteArray out;
    for (;;) {
        const qsizetype lineEnd = buf.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return buf.size() - pos > 1024 ? Parse::Bad : Parse::NeedMore;
        QByteArray sizeText = buf.mid(pos, lineEnd - pos);
        // Anything after ';' is a chunk extension and does not belong to the hexadecimal size.
        const qsizetype semicolon = sizeText.indexOf(';');
        if (semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return Parse::Bad;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailer fields, then an empty line.
            for (;;) {
                const qsizetype trailerEnd = buf.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return Parse::NeedMore;
                const bool emptyLine = trailerEnd == pos;
                pos = trailerEnd + 2;
                if (emptyLine) {
                    *body = out;
                    *end = pos;
                    return Parse::Done;
                }
            }
        }
        // The two extra bytes are the line break after the data. Waiting for them as well lets the
        // check below tell a wrong terminator from one that has not arrived yet.
        if (buf.size() - pos < size + 2)
            return Parse::NeedMore;
        out += buf.mid(pos, size);
        pos += size;
        if (buf.mid(pos, 2) != "\r\n")
            return Parse::Bad;
        pos += 2;
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Keeps the status line well formed for codes not listed: 418 goes out as `HTTP/1.1 418
    // Status`.
    default: return "Status";
    }
}

FakeReply notFoundReply()
{
    return FakeReply::json({{"status", "error"}, {"message", "not found"}}, 404);
}

// Rules are looked up by the request's path without its query, so `/a?x=1` is registered as `/a`,
// with a warning.
QString routePath(const QString& path)
{
    const qsizetype q = path.indexOf(u'?');
    if (q < 0)
        return path;
    qWarning("FakeBackend: reply rules match the path only; ignoring the query of %s",
             qPrintable(path));
    return path.left(q);
}

} // namespace

// ---------------------------------------------------------------------------------------
// FakeReply

FakeReply FakeReply::json(const brackenloft::Json& body, int status)
{
    FakeReply r;
    r.status = status;
    // No Content-Length is set here; dispatch adds one from the body size unless the reply carries
    // its own.
    r.body = brackenloft::json::dump(body);
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return r;
}

FakeReply FakeReply::text(const QByteArray& body, int status)
{
    FakeReply r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    return r;
}

FakeReply FakeReply::empty(int status)
{
    FakeReply r;
    r.status = status;
    return r;
}

// The reply is queued but not written, and flush stops at it, so later requests on the same
// connection get no answer either.
FakeReply FakeReply::silence()
{
    FakeReply r;
    r.silent = true;
    return r;
}

FakeReply FakeReply::closed()
{
    FakeReply r;
    r.closeWithoutReply = true;
    return r;
}

// The delay runs from the dispatch of the request. Combined with held(), both conditions must be
// met, so a gate released early does not cut the delay short.
FakeReply FakeReply::delayed(FakeReply reply, int ms)
{
    reply.delayMs = ms;
    return reply;
}

// If the gate has already been released when the request is dispatched, the reply is not held.
FakeReply FakeReply::held(FakeReply reply, const QString& gate)
{
    reply.gate = gate;
    return reply;
}

// Returns a changed copy and appends without replacing: a second Content-Type goes out as a second
// line. A Content-Length or Connection header given here suppresses the one dispatch would add.
FakeReply FakeReply::withHeader(const QByteArray& name, const QByteArray& value) const
{
    FakeReply r = *this;
    r.headers.append(qMakePair(name, value));
    return r;
}

// ---------------------------------------------------------------------------------------
// MultipartPart / RecordedRequest

QByteArray MultipartPart::header(const QByteArray& name) const
{
    return firstHeader(headers, name);
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    return firstHeader(headers, name);
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (sameName(h.first, name))
            return true;
    return false;
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    names.reserve(headers.size());
    for (const auto& h : headers)
        names.append(h.first);
    return names;
}

// For the query `a&b=2`, `a` gives an empty string and `c` gives nullopt. The first value wins
// when a key is repeated.
std::optional<QString> RecordedRequest::queryValue(const QString& key) const
{
    for (const auto& item : query)
        if (item.first == key)
            return item.second;
    return std::nullopt;
}

std::optional<brackenloft::Json> RecordedRequest::jsonBody() const
{
    return brackenloft::json::parse(body);
}

// Decodes the body whatever its Content-Type says.
QList<QPair<QString, QString>> RecordedRequest::formBody() const
{
    return formDecoded(body);
}

// Any structural error returns an empty list, even if earlier parts parsed well, so a partly valid
// body never looks like a shorter valid one.
QList<MultipartPart> RecordedRequest::multipartParts() const
{
    const auto typeParams = headerParameters(header("Content-Type"));
    if (!typeParams.value(QByteArray()).toLower().startsWith("multipart/"))
        return {};
    const QByteArray boundary = typeParams.value("boundary");
    if (boundary.isEmpty())
        return {};
    const QByteArray delimiter = "--" + boundary;

    QList<MultipartPart> parts;
    // Searching for the first delimiter skips any preamble before it.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return {};
    pos += delimiter.size();
    // At the top of the loop pos is just past a delimiter. With the boundary `B` and the body
    // `--B\r\nX: 1\r\n\r\nhi\r\n--B--`, pos is 3, the headers start at 5, the content covers 13 to
    // 14, next is 15, and pos becomes 20, where `--` ends the list.
    for (;;) {
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return {};
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        // The line break before a delimiter belongs to the delimiter, so it is not part of the
        // content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return {};
        MultipartPart part;
        qsizetype contentStart = pos;
        if (body.mid(pos, 2) == "\r\n") {
            contentStart = pos + 2; // no headers
        } else {
            // A blank line found beyond the next delimiter belongs to a later part, which means
            // this part's headers never ended.
            if (headEnd < 0 || headEnd > next)
                return {};
            bool ok = false;
            part.headers = parseHeaderLines(body.mid(pos, headEnd - pos), &ok);
            if (!ok)
                return {};
            contentStart = headEnd + 4;
        }
        part.body = body.mid(contentStart, next - contentStart);
        part.contentType = part.header("Content-Type");
        const auto disposition = headerParameters(part.header("Content-Disposition"));
        part.name = QString::fromUtf8(disposition.value("name"));
        // Tells a part sent with an empty filename from one sent without any.
        part.hasFileName = disposition.contains("filename");
        part.fileName = QString::fromUtf8(disposition.value("filename"));
        parts.append(part);
        pos = next + 2 + delimiter.size();
    }
}

// ---------------------------------------------------------------------------------------
// FakeBackend

struct FakeBackend::Connection {
    // One reply waiting for its turn. It leaves the queue only from the front, once it is ready
    // and no longer held.
    struct Outgoing {
        // Lets a delay timer find its entry again, since the entry may have moved forward or gone
        // by the time the timer fires.
        quint64 id = 0;
        QByteArray bytes;
        bool ready = true;  // its delay, if any, has passed
        QString heldAt;     // the gate it waits for; empty once released or when not held
        bool silent = false;
        bool closeWithoutReply = false;
        bool closeAfter = false;
    };

    // Turns null when the socket is deleted, which can happen while a caller still holds a shared
    // pointer to this struct.
    QPointer<QTcpSocket> socket;
    int id = 0;
    QByteArray buffer;
    std::deque<Outgoing> outgoing;
    quint64 nextOutgoingId = 1;
    // Limits the interim 100 reply to one per request, because an incomplete request is parsed
    // again on each arrival of data.
    bool continueSent = false;
    int replied = 0;          // replies written on this connection
    bool stopReading = false; // a bad request, or a reply that closes the connection
    bool finished = false;    // closed on our side
};

FakeBackend::FakeBackend(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeBackend::acceptConnections);
    // Port 0 lets the system pick a free port, which port() then reports. A failure only warns;
    // isListening() tells the caller.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qWarning("FakeBackend: cannot listen on 127.0.0.1: %s",
                 qPrintable(m_server->errorString()));
}

FakeBackend::~FakeBackend()
{
    // Set before anything is closed, so that handlers triggered during the teardown return early.
    m_closing = true;
    m_server->close();
    const auto connections = m_connections;
    m_connections.clear();
    for (const auto& conn : connections) {
        if (QTcpSocket* s = conn->socket) {
            // Disconnecting first keeps abort() from calling dropConnection. Deleting the socket
            // also cancels its pending delay timers, as they use it as their context object.
            s->disconnect(this);
            s->abort();
            delete s;
        }
    }
}

bool FakeBackend::isListening() const
{
    return m_server->isListening();
}

int FakeBackend::port() const
{
    return m_server->serverPort();
}

QString FakeBackend::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString FakeBackend::closedPortUrl()
{
    // A port this process keeps bound and never listens on: a connection to it is refused, and
    // no other process (a test beside this one starting its own backend) can be given it, as
    // it could a port that was only looked up and let go.
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Zero asks the kernel to choose a port, and getsockname then writes the choice back into
        // address. The static initialiser runs once, so later calls return the same port.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 1; // nothing listens on port 1 either
        return int(ntohs(address.sin_port)); // the socket stays open for the process's life
    }();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void FakeBackend::on(const QByteArray& method, const QString& path, FakeReply reply)
{
    // Wraps the reply in a handler that returns a fresh copy for each request, so fixed replies
    // and computed ones share one path.
    on(method, path, Handler([reply](const RecordedRequest&) { return reply; }));
}

void FakeBackend::on(const QByteArray& method, const QString& path, Handler handler)
{
    // Upper-cases the method of the rule only; the request's own method is compared as it was
    // received.
    m_fixed.insert({method.toUpper(), routePath(path)}, std::move(handler));
}

void FakeBackend::enqueue(const QByteArray& method, const QString& path, FakeReply reply)
{
    // Each queued reply is used once, in the order added, and goes before the rules set by on()
    // and onPrefix(). Once the queue is empty, those rules apply again.
    m_queued[{method.toUpper(), routePath(path)}].append(std::move(reply));
}

void FakeBackend::onPrefix(const QByteArray& method, const QString& pathPrefix, FakeReply reply)
{
    onPrefix(method, pathPrefix, Handler([reply](const RecordedRequest&) { return reply; }));
}

void FakeBackend::onPrefix(const QByteArray& method, const QString& pathPrefix, Handler handler)
{
    const QByteArray m = method.toUpper();
    const QString p = routePath(pathPrefix);
    // Setting the same method and prefix again swaps the handler in place, so two rules never tie
    // when replyFor looks for the longest prefix.
    for (Rule& rule : m_prefixRules) {
        if (rule.method == m && rule.path == p) {
            rule.handler = std::move(handler);
            return;
        }
    }
    m_prefixRules.append({m, p, std::move(handler)});
}

// Also closes the gates again, so a later reply held at a released name waits anew. Replies
// already queued on a connection stay there and still need their release.
void FakeBackend::clearReplies()
{
    m_queued.clear();
    m_fixed.clear();
    m_prefixRules.clear();
    m_openGates.clear();
}

void FakeBackend::release(const QString& gate)
{
    if (m_closing)
        return;
    // The gate stays open, so replies dispatched for it later pass without waiting.
    m_openGates.insert(gate);
    const auto connections = m_connections; // a flush may drop a connection
    for (const auto& conn : connections) {
        bool found = false;
        for (auto& pending : conn->outgoing) {
            if (pending.heldAt == gate) {
                pending.heldAt.clear();
                found = true;
            }
        }
        // Flushing may still write nothing, if the reply's delay has not passed or an earlier
        // reply blocks the queue.
        if (found)
            flush(conn);
    }
}

// Counts replies still waiting at the gate, including those queued behind others. The number also
// falls when a connection with waiting replies closes.
int FakeBackend::heldCount(const QString& gate) const
{
    int n = 0;
    for (const auto& conn : m_connections)
        for (const auto& pending : conn->outgoing)
            n += pending.heldAt == gate;
    return n;
}

QList<RecordedRequest> FakeBackend::requestsTo(const QByteArray& method, const QString& path) const
{
    QList<RecordedRequest> out;
    // The path is compared with the decoded one without its query: a request to `/a%20b?x=1` is
    // found under `/a b`.
    for (const auto& r : m_requests)
        if (r.method == method.toUpper() && r.path == path)
            out.append(r);
    return out;
}

int FakeBackend::count(const QByteArray& method, const QString& path) const
{
    int n = 0;
    for (const auto& r : m_requests)
        if (r.method == method.toUpper() && r.path == path)
            ++n;
    return n;
}

// Forgets the recorded requests but keeps the reply rules. Counts start from zero again, and
// indexes sent earlier by requestReceived no longer apply.
void FakeBackend::clear()
{
    m_requests.clear();
}

bool FakeBackend::waitForRequests(int n, int timeoutMs)
{
    // qWaitFor processes events while it waits, which lets this server run in the same thread. n
    // is the total recorded since the last clear(), not the number of new requests.
    return QTest::qWaitFor([&] { return m_requests.size() >= n; }, timeoutMs);
}

bool FakeBackend::waitForRequest(const QByteArray& method, const QString& path, int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return count(method, path) >= n; }, timeoutMs);
}

bool FakeBackend::waitForQuiet(int quietMs, int timeoutMs)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceLast;
    // The quiet period starts at the call, so quietMs must pass even if no request comes. With
    // quietMs 100 the count is checked about every 20 ms, and each new request restarts the 100
    // ms.
    sinceLast.start();
    qsizetype seen = m_requests.size();
    while (total.elapsed() < timeoutMs) {
        QTest::qWait(qMin(20, quietMs));
        if (m_requests.size() != seen) {
            seen = m_requests.size();
            sinceLast.restart();
        } else if (sinceLast.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

int FakeBackend::openConnectionCount() const
{
    int n = 0;
    for (const auto& conn : m_connections)
        if (conn->socket && conn->socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void FakeBackend::acceptConnections()
{
    // One newConnection signal may stand for several waiting sockets, so the loop takes them until
    // none is left.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto conn = std::make_shared<Connection>();
        conn->socket = socket;
        conn->id = ++m_connectionSerial;
        m_connections.insert(socket, conn);
        // The map owns the connection. The weak pointer lets a late readyRead do nothing after
        // dropConnection has removed the entry.
        std::weak_ptr<Connection> weak = conn;
        connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            if (auto c = weak.lock())
                readFrom(c);
        });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket] { dropConnection(socket); });
        // Bytes that arrived before the signal was connected would not announce themselves again,
        // so they are read now.
        if (socket->bytesAvailable() > 0)
            readFrom(conn);
    }
}

void FakeBackend::dropConnection(QTcpSocket* socket)
{
    if (m_closing)
        return;
    m_connections.remove(socket);
    // This runs inside a signal of the socket, possibly beneath flush or readFrom, so deletion has
    // to wait for the event loop.
    socket->deleteLater();
}

void FakeBackend::readFrom(const std::shared_ptr<Connection>& conn)
{
    QTcpSocket* socket = conn->socket;
    if (!socket)
        return;
    conn->buffer += socket->readAll();
    // With m_closeReused set, the first bytes to arrive after a reply has been written close the
    // connection, unanswered and unrecorded. The test runs once per read, so requests that arrived
    // together in one read are still served.
    if (m_closeReused && conn->replied > 0 && !conn->buffer.isEmpty() && !conn->finished) {
        ++m_droppedOnReuse;
        conn->buffer.clear();
        conn->stopReading = true;
        conn->finished = true;
        socket->disconnectFromHost(); // may drop the connection right here
        return;
    }

    // One read may hold several requests, or only part of one. The loop goes on until the buffer
    // is empty, the request is incomplete or the connection stops reading.
    while (!conn->stopReading && !m_closing) {
        QByteArray& buf = conn->buffer;
        // Stray line breaks between requests are allowed and ignored.
        qsizetype skip = 0;
        while (skip + 1 < buf.size() && buf.at(skip) == '\r' && buf.at(skip + 1) == '\n')
            skip += 2;
        if (skip)
            buf.remove(0, skip);
        if (buf.isEmpty())
            return;

        // The 400 goes through the outgoing queue, so replies to earlier requests are still
        // written before it. The bad request is not recorded.
        auto badRequest = [&] {
            conn->stopReading = true;
            Connection::Outgoing out;
            out.id = conn->nextOutgoingId++;
            out.closeAfter = true;
            out.bytes = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            conn->outgoing.push_back(out);
            flush(conn);
        };

        const qsizetype headEnd = buf.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (buf.size() > kMaxHeadSize)
                badRequest();
            return;
        }
        const qsizetype firstLineEnd = buf.indexOf("\r\n");
        const QList<QByteArray> requestLine = buf.left(firstLineEnd).split(' ');
        if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty()
            || !requestLine[2].startsWith("HTTP/")) {
            badRequest();
            return;
        }
        bool headersOk = false;
        const auto headers =
            parseHeaderLines(buf.mid(firstLineEnd + 2, headEnd - firstLineEnd - 2), &headersOk);
        if (!headersOk) {
            badRequest();
            return;
        }

        const qsizetype bodyStart = headEnd + 4;
        // Chunked coding takes precedence over Content-Length. With neither header the body is
        // empty and the request ends at bodyStart.
        const bool chunked =
            firstHeader(headers, "Transfer-Encoding").toLower().contains("chunked");
        const bool expectsContinue =
            firstHeader(headers, "Expect").toLower().contains("100-continue");
        QByteArray body;
        qsizetype consumed = bodyStart;
        bool needMore = false;
        if (chunked) {
            const Parse p = parseChunked(buf, bodyStart, &body, &consumed);
            if (p == Parse::Bad) {
                badRequest();
                return;
            }
            needMore = p == Parse::NeedMore;
        } else {
            const QByteArray lengthText = firstHeader(headers, "Content-Length");
            if (!lengthText.isEmpty()) {
                bool ok = false;
                const qint64 length = lengthText.toLongLong(&ok);
                if (!ok || length < 0) {
                    badRequest();
                    return;
                }
                if (buf.size() - bodyStart < length) {
                    needMore = true;
                } else {
                    body = buf.mid(bodyStart, length);
                    consumed = bodyStart + length;
                }
            }
        }
        // Nothing has been removed from the buffer, so the next read parses this request again
        // from its first byte. The interim 100 reply bypasses the queue and is sent only if the
        // body did not come along with the head.
        if (needMore) {
            if (expectsContinue && !conn->continueSent) {
                conn->continueSent = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }

        RecordedRequest request;
        request.method = requestLine[0];
        request.target = requestLine[1];
        request.version = requestLine[2];
        request.headers = headers;
        request.body = body;
        request.chunked = chunked;
        request.connectionId = conn->id;

        QByteArray target = request.target;
        // Absolute form ("http://host/path?q"): keep the path and query.
        if (target.startsWith("http://") || target.startsWith("https://")) {
            const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
            target = slash < 0 ? QByteArray("/") : target.mid(slash);
        }
        const qsizetype hash = target.indexOf('#');
        if (hash >= 0)
            target.truncate(hash);
        const qsizetype question = target.indexOf('?');
        request.rawPath = question < 0 ? target : target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        // Decoded only after the split at '?', so an encoded question mark stays in the path:
        // `/a%3Fb?c=1` gives the path `/a?b` and the query `c=1`.
        request.path = percentDecoded(request.rawPath);
        request.query = formDecoded(request.rawQuery);

        const QByteArray connectionHeader = firstHeader(headers, "Connection").toLower();
        // HTTP/1.0 closes unless asked to keep the connection, while other versions keep it unless
        // asked to close.
        const bool keepAlive = request.version == "HTTP/1.0"
                                   ? connectionHeader.contains("keep-alive")
                                   : !connectionHeader.contains("close");

        // Done before dispatch, which runs signal slots and handlers: if one of them spins the
        // event loop and more data comes in, this request must not be parsed a second time.
        buf.remove(0, consumed);
        conn->continueSent = false;
        dispatch(conn, std::move(request), keepAlive);
    }
}

// Tries a queued reply first, then an exact rule, then the longest matching prefix, and falls back
// to a JSON 404.
FakeReply FakeBackend::replyFor(const RecordedRequest& request)
{
    const QPair<QByteArray, QString> key{request.method, request.path};
    auto queued = m_queued.find(key);
    if (queued != m_queued.end() && !queued->isEmpty()) {
        FakeReply reply = queued->takeFirst();
        if (queued->isEmpty())
            m_queued.erase(queued);
        return reply;
    }
    auto fixed = m_fixed.constFind(key);
    if (fixed != m_fixed.constEnd())
        return (*fixed)(request);

    const Rule* best = nullptr;
    for (const Rule& rule : m_prefixRules) {
        // Prefixes are compared as plain text, so `/api` also matches `/apix`. For `/api/users/7`,
        // the rule `/api/users/` beats `/api/`.
        if (rule.method == request.method && request.path.startsWith(rule.path)
            && (!best || rule.path.size() > best->path.size()))
            best = &rule;
    }
    if (best) {
        const Handler handler = best->handler; // the handler may change the rules
        return handler(request);
    }
    return notFoundReply();
}

void FakeBackend::dispatch(const std::shared_ptr<Connection>& conn, RecordedRequest request,
                           bool keepAlive)
{
    m_requests.append(request);
    // Emitted before the reply is chosen, so a directly connected slot can still set the rule for
    // this very request. The local copy stays valid even if the slot calls clear().
    emit requestReceived(int(m_requests.size() - 1));
    if (m_closing)
        return;

    const FakeReply reply = replyFor(request);

    Connection::Outgoing out;
    out.id = conn->nextOutgoingId++;
    out.silent = reply.silent;
    out.closeWithoutReply = reply.closeWithoutReply;
    out.ready = reply.delayMs <= 0;
    // An open or empty gate leaves heldAt empty, which flush reads as not held.
    if (!reply.gate.isEmpty() && !m_openGates.contains(reply.gate))
        out.heldAt = reply.gate;
    out.closeAfter = !keepAlive;

    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                       + reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    bool hasConnection = false;
    for (const auto& h : reply.headers) {
        bytes += h.first + ": " + h.second + "\r\n";
        if (sameName(h.first, "Content-Length"))
            hasLength = true;
        if (sameName(h.first, "Connection")) {
            hasConnection = true;
            if (h.second.toLower().contains("close"))
                out.closeAfter = true;
        }
    }
    // A Content-Length set by the rule is sent as it stands, even if it differs from the body
    // size.
    if (!hasLength)
        bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!hasConnection)
        bytes += out.closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    bytes += "\r\n";
    // A HEAD reply keeps the Content-Length of the full body but omits the body itself, as HTTP
    // requires.
    if (request.method != "HEAD")
        bytes += reply.body;
    out.bytes = bytes;
    // Requests already buffered behind this one are neither parsed nor recorded, since the
    // connection will close after this reply.
    if (out.closeAfter || out.closeWithoutReply)
        conn->stopReading = true;

    conn->outgoing.push_back(out);
    // A silent reply needs no timer, because flush would not write it even when ready.
    if (!out.ready && !out.silent) {
        std::weak_ptr<Connection> weak = conn;
        const quint64 id = out.id;
        // With the socket as context, the timer is dropped when the socket is deleted. The weak
        // pointer covers the time between the removal of the connection and that deletion.
        QTimer::singleShot(reply.delayMs, conn->socket.data(), [this, weak, id] {
            auto c = weak.lock();
            if (!c || m_closing)
                return;
            for (auto& pending : c->outgoing)
                if (pending.id == id)
                    pending.ready = true;
            flush(c);
        });
    }
    flush(conn);
}

void FakeBackend::flush(const std::shared_ptr<Connection>& conn)
{
    QTcpSocket* socket = conn->socket;
    if (!socket || conn->finished)
        return;
    // Only the front entry may be written. If the first reply is delayed by 500 ms and the second
    // is ready, the second waits too, because HTTP/1.1 clients match replies to requests by order.
    while (!conn->outgoing.empty()) {
        const Connection::Outgoing& front = conn->outgoing.front();
        if (front.silent || !front.ready || !front.heldAt.isEmpty())
            return; // a silent reply holds the connection open for good
        if (front.closeWithoutReply || front.closeAfter) {
            if (!front.closeWithoutReply)
                socket->write(front.bytes);
            // front refers into this queue, so its bytes have to be written before the clear.
            // Replies queued behind a closing one are discarded.
            conn->outgoing.clear();
            // Set before disconnecting, so that a nested or later flush writes nothing more.
            // disconnectFromHost still sends the bytes already written before it closes.
            conn->finished = true;
            socket->disconnectFromHost(); // may drop the connection right here
            return;
        }
        socket->write(front.bytes);
        ++conn->replied;
        conn->outgoing.pop_front();
    }
}
