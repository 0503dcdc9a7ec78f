#pragma once
// A scripted HTTP/1.1 backend for tests. It listens on 127.0.0.1 on a free port and runs in
// the test's own event loop: the test answers requests by rule (method + path), records each
// request exactly as it came over the wire and waits for them with waitForRequest().
// A test finds the request it checks by method and path: a page may send other requests
// (reloads, images, lookups) before or after it, in any order.
//
//     FakeBackend backend;
//     backend.on("GET", "/api/getClasses", FakeReply::json({{"status", "success"}}));
//     backend.enqueue("POST", "/api/login", FakeReply::json(failure, 401)); // first call only
//     backend.onPrefix("DELETE", "/api/deleteClass/", FakeReply::json(ok));
//     ... point the client at backend.baseUrl() ...
//     QVERIFY(backend.waitForRequest("GET", "/api/getClasses"));
//     QCOMPARE(backend.requestsTo("GET", "/api/getClasses").first().header("authorization"), "Bearer t");
//
// A reply a test needs outstanding while it checks a page's in-between state is held at a
// gate the test opens itself, never delayed by a guessed time:
//
//     backend.on("GET", "/api/getClasses", FakeReply::held(FakeReply::json(classes), "classes"));
//     ... QVERIFY(page->isLoading()); ...
//     backend.release("classes");
#include "core/Json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// One scripted answer. Plain aggregate: FakeReply{.status = 500, .body = "x"} works too.
struct FakeReply {
    int status = 200;
    QByteArray body;
    // Sent in this order. Content-Length and Connection are added unless given here.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Answer after this many milliseconds (the request is recorded at once).
    int delayMs = 0;
    // Accept the request and never answer: the connection stays open, no byte is sent.
    bool silent = false;
    // Close the connection instead of answering (the client sees the remote end close). The
    // client sends a read again on a new connection after such a close, so a GET is recorded
    // twice; a write (POST, PUT, PATCH, DELETE) is sent once and fails.
    bool closeWithoutReply = false;
    // Hold the answer until the test calls FakeBackend::release(gate) (the request is recorded
    // at once); empty: not held. A held reply with a delay waits for both. Nothing moves on
    // the connection meanwhile, so a test that holds a reply longer than a moment raises the
    // client's idle limit (Config::idleTimeoutMs) or the request's own limit.
    QString gate = {};

    // Compact JSON body with Content-Type application/json.
    static FakeReply json(const brackenloft::Json& body, int status = 200);
    // Body as given with Content-Type text/plain; charset=utf-8.
    static FakeReply text(const QByteArray& body, int status = 200);
    // Status only, empty body.
    static FakeReply empty(int status);
    static FakeReply silence();
    static FakeReply closed();
    static FakeReply delayed(FakeReply reply, int ms);
    // reply, held until backend.release(gate): a reply that stays outstanding for as long as
    // the test needs, however slowly the test process runs.
    static FakeReply held(FakeReply reply, const QString& gate);

    // A copy with one more header.
    FakeReply withHeader(const QByteArray& name, const QByteArray& value) const;
};

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;      // from Content-Disposition
    QString fileName;  // from Content-Disposition; empty for plain fields
    bool hasFileName = false;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers; // in wire order
    QByteArray body;
    QByteArray header(const QByteArray& name) const; // case-insensitive
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target;   // raw request target, query included
    QString path;        // percent-decoded path ('+' stays '+')
    QByteArray rawPath;
    QByteArray rawQuery; // without the '?'
    QList<QPair<QString, QString>> query; // decoded, in order; '+' decoded to a space
    QByteArray version;  // "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers; // in wire order, names as sent
    QByteArray body;     // de-chunked when it came chunked
    bool chunked = false;
    int connectionId = 0; // which accepted connection carried it (1, 2, ... in accept order)

    // Value of the first header with this name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QList<QByteArray> headerNames() const;
    // Value of the first query key with this name; nullopt when absent.
    std::optional<QString> queryValue(const QString& key) const;
    std::optional<brackenloft::Json> jsonBody() const;
    // The body read as application/x-www-form-urlencoded, in order.
    QList<QPair<QString, QString>> formBody() const;
    // The body read as multipart/form-data with the boundary of the Content-Type header;
    // empty when it is not multipart or does not parse.
    QList<MultipartPart> multipartParts() const;
};

class FakeBackend : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    explicit FakeBackend(QObject* parent = nullptr);
    ~FakeBackend() override;

    bool isListening() const;
    int port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    // An http://127.0.0.1:<port> URL where nothing listens (connection refused).
    static QString closedPortUrl();

    // Replies. Path is the decoded path without query. For each request the first of these
    // that matches answers: a queued one-shot reply for method + path, the fixed reply for
    // method + path, then the longest matching prefix rule. Otherwise 404
    // {"status":"error","message":"not found"}.
    void on(const QByteArray& method, const QString& path, FakeReply reply);
    void on(const QByteArray& method, const QString& path, Handler handler);
    void enqueue(const QByteArray& method, const QString& path, FakeReply reply);
    void onPrefix(const QByteArray& method, const QString& pathPrefix, FakeReply reply);
    void onPrefix(const QByteArray& method, const QString& pathPrefix, Handler handler);
    // Forgets every reply rule and closes every gate (recorded requests stay).
    void clearReplies();

    // Opens gate: the replies held at it go out now (each after its delay, if it has one
    // still running), and later replies held at it are not held.
    void release(const QString& gate);
    // Replies held at gate that have not gone out yet (on connections still open).
    int heldCount(const QString& gate) const;

    // Recorded requests, in arrival order.
    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const;
    int count(const QByteArray& method, const QString& path) const;
    void clear();

    // Spins the event loop until n requests in all have arrived; false on time-out.
    bool waitForRequests(int n, int timeoutMs = 5000);
    // Spins the event loop until n requests to method + path have arrived, whatever else
    // arrives meanwhile; false on time-out.
    bool waitForRequest(const QByteArray& method, const QString& path, int n = 1, int timeoutMs = 5000);
    // Spins the event loop until no request has arrived for quietMs (a page has sent all it
    // sends for now); false when requests keep coming for timeoutMs.
    bool waitForQuiet(int quietMs, int timeoutMs = 10000);
    // Connections accepted so far, and those still open.
    int connectionCount() const { return m_connectionSerial; }
    int openConnectionCount() const;

    // While on, a request that arrives on a connection that has already carried a reply is
    // not read: the connection closes at once, as when a server times out an idle keep-alive
    // connection just as the client reuses it. Such requests are not recorded, only counted.
    void setClosesReusedConnections(bool on) { m_closeReused = on; }
    int requestsDroppedOnReusedConnections() const { return m_droppedOnReuse; }

signals:
    void requestReceived(int index);

private:
    struct Connection;
    struct Rule {
        QByteArray method;
        QString path;
        Handler handler;
    };

    void acceptConnections();
    void readFrom(const std::shared_ptr<Connection>& conn);
    void dispatch(const std::shared_ptr<Connection>& conn, RecordedRequest request,
                  bool keepAlive);
    void flush(const std::shared_ptr<Connection>& conn);
    void dropConnection(QTcpSocket* socket);
    FakeReply replyFor(const RecordedRequest& request);

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> m_connections;
    QList<RecordedRequest> m_requests;
    QHash<QPair<QByteArray, QString>, QList<FakeReply>> m_queued;
    QHash<QPair<QByteArray, QString>, Handler> m_fixed;
    QList<Rule> m_prefixRules;
    QSet<QString> m_openGates;
    int m_connectionSerial = 0;
    bool m_closing = false;
    bool m_closeReused = false;
    int m_droppedOnReuse = 0;
};
