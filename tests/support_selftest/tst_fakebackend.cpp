// The fake backend is what every other test trusts about the wire: these tests check it
// against the real Qt network stack and against hand-written HTTP.
#include "support/FakeBackend.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>

namespace tst_fakebackend {

using brackenloft::Json;

namespace {

// How a request ended for the client. The status is 0 when no HTTP answer arrived, because the
// missing attribute converts to 0, and -1 when finish() gave up waiting.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Waits for the reply and returns what the client saw.
Answer finish(QNetworkReply* reply)
{
    // Frees the reply on both return paths, after the returned value has been built. deleteLater()
    // is used because Qt forbids deleting a reply directly from a slot connected to its signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    // qWaitFor() keeps the event loop running, which the client needs to make progress.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 30000))
        return {-1, {}, QNetworkReply::TimeoutError};
    // An aborted reply is closed, and reading a closed device would only print a warning.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->isOpen() ? reply->readAll() : QByteArray(), reply->error()};
}

using Pairs = QList<QPair<QString, QString>>;

} // namespace

// Rules and recordings never pass from one test to the next, as each test that needs a running
// backend builds its own. Client and backend talk over real local sockets, so the waits spin the
// event loop instead of blocking.
class TestFakeBackend : public QObject {
    Q_OBJECT
private slots:
    void recordsRequestAsSent();
    void chooseReplies();
    void delayedReplyAfterRecording();
    void heldReplyUntilReleased();
    void waitForOneRequestAmongOthers();
    void silentReplyKeepsConnectionOpen();
    void destructionEndsOpenConnections();
    void keepAliveServesSeveralRequests();
    void chunkedAndPipelinedOverRawSocket();
    void multipartUpload();
    void closedPortRefuses();
};

// One POST with an awkward address checks both forms in which a request is recorded: the raw bytes
// of the wire and the decoded values. The rule is registered under the decoded path, "/api/save
// item", while the wire carries "%20".
void TestFakeBackend::recordsRequestAsSent()
{
    FakeBackend backend;
    QVERIFY(backend.isListening());
    backend.on("POST", "/api/save item", FakeReply::json({{"status", "success"}}, 201));

    QNetworkAccessManager nam;
    // fromEncoded() takes the text as already encoded. The query has a repeated key, keys out of
    // alphabetical order, a plus sign, a two-byte UTF-8 escape and a key without "=", so sorting
    // or merging the pairs would show.
    QNetworkRequest request(QUrl::fromEncoded(
        backend.baseUrl().toUtf8()
        + "/api/save%20item?b=2&a=hello%20world&c=x+y&b=1&e=%C3%A9&flag"));
    request.setRawHeader("Authorization", "Bearer secret-token");
    request.setRawHeader("Content-Type", "application/json");
    // "z" stands before "a" so that the comparison with dump() below fails if parsing reorders the
    // keys.
    const QByteArray body = R"({"z":1,"a":[true,null],"m":"x y"})";
    const Answer answer = finish(nam.post(request, body));

    QCOMPARE(answer.error, QNetworkReply::NoError);
    QCOMPARE(answer.status, 201);
    QCOMPARE(answer.body, QByteArray(R"({"status":"success"})"));

    QCOMPARE(backend.requests().size(), 1);
    const RecordedRequest r = backend.requests().first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.rawPath, QByteArray("/api/save%20item"));
    QCOMPARE(r.path, QStringLiteral("/api/save item"));
    QCOMPARE(r.target, r.rawPath + '?' + r.rawQuery);
    // "x+y" decodes to "x y", "%C3%A9" to one letter, and "flag" to an empty value; both "b" pairs
    // stay in their places.
    QCOMPARE(r.query, (Pairs{{"b", "2"},
                             {"a", "hello world"},
                             {"c", "x y"},
                             {"b", "1"},
                             {"e", QStringLiteral("\u00e9")},
                             {"flag", ""}}));
    // For a repeated key the first value counts: "2", not the later "1".
    QCOMPARE(r.queryValue("b"), std::optional<QString>("2"));
    QVERIFY(!r.queryValue("missing"));

    const QList<QByteArray> names = r.headerNames();
    QVERIFY(names.contains("Authorization"));
    QVERIFY(names.contains("Content-Type"));
    QVERIFY2(names.indexOf("Authorization") < names.indexOf("Content-Type"),
             names.join(", ").constData());
    // Header lookups ignore case. Content-Length was not set above: the client works it out from
    // the body.
    QCOMPARE(r.header("authorization"), QByteArray("Bearer secret-token"));
    QCOMPARE(r.header("CONTENT-LENGTH"), QByteArray::number(body.size()));
    QVERIFY(!r.hasHeader("X-Absent"));
    QCOMPARE(r.header("X-Absent"), QByteArray());

    QCOMPARE(r.body, body);
    QVERIFY(r.jsonBody());
    QCOMPARE(r.jsonBody()->dump(), std::string(body.constData()));

    QCOMPARE(backend.count("POST", "/api/save item"), 1);
    QCOMPARE(backend.requestsTo("post", "/api/save item").size(), 1);
    QCOMPARE(backend.count("GET", "/api/save item"), 0);
    // Forgets the recorded requests, where clearReplies() in the other tests drops the rules.
    backend.clear();
    QVERIFY(backend.requests().isEmpty());
}

// Checks which rule answers when several fit: queued replies go before the fixed one, and a longer
// prefix before a shorter one.
void TestFakeBackend::chooseReplies()
{
    FakeBackend backend;
    backend.on("GET", "/api/items", FakeReply::text("fixed"));
    // Each queued reply is used once, in order: the first GET gets 500 "first", the second
    // "[1,2]", and later ones fall back to "fixed".
    backend.enqueue("GET", "/api/items", FakeReply::text("first", 500));
    backend.enqueue("GET", "/api/items", FakeReply::json(Json::array({1, 2})));
    backend.onPrefix("DELETE", "/api/deleteItem/", FakeReply::text("any id"));
    backend.onPrefix("DELETE", "/api/deleteItem/7", FakeReply::text("seven"));
    backend.on("GET", "/api/echo", [](const RecordedRequest& r) {
        return FakeReply::text(r.queryValue("v").value_or("none").toUtf8());
    });

    QNetworkAccessManager nam;
    // Waits for the answer before returning, so requests never overlap and use up the queue in a
    // known order.
    auto get = [&](const QString& path) {
        return finish(nam.get(QNetworkRequest(QUrl(backend.baseUrl() + path))));
    };
    auto del = [&](const QString& path) {
        return finish(nam.deleteResource(QNetworkRequest(QUrl(backend.baseUrl() + path))));
    };

    struct Expected {
        int status;
        QByteArray body;
    };
    // A braced list is evaluated from left to right, so the requests go out in the order written.
    // The queued replies and the check of request 1 below depend on that.
    const QList<QPair<Answer, Expected>> seen = {
        {get("/api/items"), {500, "first"}},
        {get("/api/items?page=2"), {200, "[1,2]"}}, // query does not affect matching
        {get("/api/items"), {200, "fixed"}},
        {get("/api/items"), {200, "fixed"}},
        {del("/api/deleteItem/42"), {200, "any id"}},
        {del("/api/deleteItem/71"), {200, "seven"}}, // longest prefix wins
        {get("/api/echo?v=abc"), {200, "abc"}},
        {get("/api/deleteItem/42"), {404, R"({"status":"error","message":"not found"})"}},
        {get("/api/unknown"), {404, R"({"status":"error","message":"not found"})"}},
    };
    for (int i = 0; i < seen.size(); ++i) {
        const auto& [answer, expected] = seen[i];
        // The failure message is the row's index in the list, as the same check runs for every
        // row.
        QVERIFY2(answer.status == expected.status, qPrintable(QString::number(i)));
        QVERIFY2(answer.body == expected.body, answer.body.constData());
    }
    // The two requests answered with 404 are recorded as well, so all nine rows count.
    QCOMPARE(backend.requests().size(), seen.size());
    // Four includes the request with "?page=2", since counting goes by path without the query.
    QCOMPARE(backend.count("GET", "/api/items"), 4);
    QCOMPARE(backend.requests().at(1).rawQuery, QByteArray("page=2"));

    // Without its rule, the path that answered "fixed" a moment ago gets the default 404.
    backend.clearReplies();
    QCOMPARE(get("/api/items").status, 404);
}

// A request must show up in the record when it arrives, not when its reply goes out, so that a
// test can act while a reply is pending.
void TestFakeBackend::delayedReplyAfterRecording()
{
    FakeBackend backend;
    backend.on("GET", "/api/slow", FakeReply::delayed(FakeReply::text("late"), 300));

    QNetworkAccessManager nam;
    QElapsedTimer clock;
    // Started before the request is sent, so the time measured covers the whole delay. Only a
    // lower bound is checked, which a slow machine cannot break.
    clock.start();
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/slow")));
    QVERIFY(backend.waitForRequests(1));
    QVERIFY(!reply->isFinished()); // recorded at arrival, answered later
    const Answer answer = finish(reply);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("late"));
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
}

// Follows one gate through its states: holding, released, staying open, and holding again once the
// rules are cleared.
void TestFakeBackend::heldReplyUntilReleased()
{
    FakeBackend backend;
    backend.on("GET", "/api/held", FakeReply::held(FakeReply::text("let go"), "gate"));
    backend.on("GET", "/api/other", FakeReply::text("other"));

    QNetworkAccessManager nam;
    QNetworkReply* held = nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/held")));
    // The request has to arrive before its reply can be held, so heldCount() is read only after
    // this wait.
    QVERIFY(backend.waitForRequest("GET", "/api/held"));
    QCOMPARE(backend.heldCount("gate"), 1);
    // Other replies go out meanwhile; the held one waits for its gate whatever time passes.
    QCOMPARE(finish(nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/other")))).body, QByteArray("other"));
    // A held reply must not keep the backend from counting as quiet.
    QVERIFY(backend.waitForQuiet(300));
    QVERIFY(!held->isFinished());
    // Releasing a gate of another name must leave this reply held.
    backend.release("other gate");
    QCOMPARE(backend.heldCount("gate"), 1);

    backend.release("gate");
    QCOMPARE(backend.heldCount("gate"), 0);
    const Answer answer = finish(held);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("let go"));
    // An open gate holds nothing more, until the rules are cleared.
    QCOMPARE(finish(nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/held")))).body, QByteArray("let go"));
    // This also closes the gate again, but it drops the rule with it, so the rule is added anew
    // before the next request.
    backend.clearReplies();
    backend.on("GET", "/api/held", FakeReply::held(FakeReply::text("again"), "gate"));
    QNetworkReply* again = nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/held")));
    // Three, because clearReplies() keeps the recordings: the held request, the one that passed
    // the open gate, and this one.
    QVERIFY(backend.waitForRequest("GET", "/api/held", 3));
    QCOMPARE(backend.heldCount("gate"), 1);
    QVERIFY(!again->isFinished());
    backend.release("gate");
    QCOMPARE(finish(again).body, QByteArray("again"));
}

// Waiting for one method and path must work whichever other requests are recorded around it.
void TestFakeBackend::waitForOneRequestAmongOthers()
{
    FakeBackend backend;
    backend.on("GET", "/api/slow", FakeReply::delayed(FakeReply::text("late"), 200));
    backend.on("GET", "/api/other", FakeReply::text("other"));

    QNetworkAccessManager nam;
    QNetworkReply* slow = nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/slow")));
    // Finishing this one first puts another request in the record beside the slow one, whose reply
    // is delayed.
    QCOMPARE(finish(nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/other")))).body, QByteArray("other"));
    QVERIFY(backend.waitForRequest("GET", "/api/slow"));
    QVERIFY(backend.waitForRequest("get", "/api/other"));
    // Just one such request was sent, so waiting for a second must fail. A wait that fails runs
    // its full time, hence the short 100 ms.
    QVERIFY(!backend.waitForRequest("GET", "/api/other", 2, 100));
    // The path was requested, but with GET; the method has to match too.
    QVERIFY(!backend.waitForRequest("POST", "/api/slow", 1, 100));
    QCOMPARE(finish(slow).body, QByteArray("late"));
}

// A silent reply stands for a server that accepts a request and never answers: the request is
// recorded, no byte comes back, and the connection stays open until the client gives up.
void TestFakeBackend::silentReplyKeepsConnectionOpen()
{
    FakeBackend backend;
    backend.on("POST", "/api/hang", FakeReply::silence());
    backend.on("GET", "/api/ok", FakeReply::text("ok"));

    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(backend.baseUrl() + "/api/hang"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    QNetworkReply* reply = nam.post(request, QByteArray("payload"));
    // Set by the arrival of headers or of body data, so even a bare status line with headers would
    // be noticed.
    bool sawBytes = false;
    connect(reply, &QNetworkReply::metaDataChanged, this, [&] { sawBytes = true; });
    connect(reply, &QNetworkReply::readyRead, this, [&] { sawBytes = true; });
    bool openAtAbort = false;
    // Aborts from the event loop while the waits below run; the 300 ms give any unwanted bytes
    // time to arrive. The connection count is read before abort(), which closes the connection
    // from the client's side.
    QTimer::singleShot(300, reply, [&] {
        openAtAbort = backend.openConnectionCount() == 1;
        reply->abort();
    });

    QVERIFY(backend.waitForRequest("POST", "/api/hang"));
    QCOMPARE(backend.requestsTo("POST", "/api/hang").first().body, QByteArray("payload")); // recorded though unanswered
    const Answer answer = finish(reply);
    // The error comes from the client's own abort(), and status 0 confirms that no status line was
    // received.
    QCOMPARE(answer.error, QNetworkReply::OperationCanceledError);
    QCOMPARE(answer.status, 0);
    QVERIFY(!sawBytes);
    QVERIFY(openAtAbort);

    // The client went away mid-request; the server carries on.
    QVERIFY(QTest::qWaitFor([&] { return backend.openConnectionCount() == 0; }, 30000));
    // A fresh request must still be answered after the abandoned one.
    const Answer after = finish(nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/ok"))));
    QCOMPARE(after.body, QByteArray("ok"));
}

// Covers the ways a connection ends without an answer: closed by rule, or cut off because the
// backend itself is destroyed with replies outstanding.
void TestFakeBackend::destructionEndsOpenConnections()
{
    // Held by pointer so that the backend can be destroyed in the middle of the test, before the
    // client's replies have finished.
    auto backend = std::make_unique<FakeBackend>();
    backend->on("GET", "/api/hang", FakeReply::silence());
    backend->on("GET", "/api/drop", FakeReply::closed());
    backend->on("GET", "/api/slow", FakeReply::delayed(FakeReply::text("late"), 200));

    QNetworkAccessManager nam;
    // Closing instead of answering is an error on the client, not a hang.
    const Answer dropped =
        finish(nam.get(QNetworkRequest(QUrl(backend->baseUrl() + "/api/drop"))));
    QVERIFY(dropped.error != QNetworkReply::NoError);
    // 0 and not finish()'s -1: the client was told of the closing and did not run out of time.
    QCOMPARE(dropped.status, 0);

    QNetworkReply* hanging = nam.get(QNetworkRequest(QUrl(backend->baseUrl() + "/api/hang")));
    QNetworkReply* slow = nam.get(QNetworkRequest(QUrl(backend->baseUrl() + "/api/slow")));
    // Counting from the current total keeps the wait right whatever is recorded so far. Both
    // requests must have arrived before the reset; otherwise the client would meet a refused
    // connection, not one cut off.
    const int before = int(backend->requests().size());
    QVERIFY(backend->waitForRequests(before + 2));
    // One reply would never have come and the other is waiting out its delay; neither may reach
    // the client as a success.
    backend.reset();
    const Answer hung = finish(hanging);
    const Answer late = finish(slow);
    QVERIFY(hung.error != QNetworkReply::NoError);
    QVERIFY(late.error != QNetworkReply::NoError);
}

// Two requests in a row have to travel over one connection, as the client keeps it open for reuse.
void TestFakeBackend::keepAliveServesSeveralRequests()
{
    FakeBackend backend;
    backend.on("GET", "/api/a", FakeReply::text("A"));
    backend.on("POST", "/api/b", FakeReply::json({{"ok", true}}));

    QNetworkAccessManager nam;
    // Finished before the next request starts: the client opens a further connection when the
    // first is still busy, and the count below would then be 2.
    const Answer a = finish(nam.get(QNetworkRequest(QUrl(backend.baseUrl() + "/api/a"))));
    QNetworkRequest post(QUrl(backend.baseUrl() + "/api/b"));
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Form encoding in small: "+" is a space, "%26" an ampersand inside a value, and "name"
    // appears twice, so formBody() must keep both pairs in order.
    const Answer b = finish(nam.post(post, "name=Ada+L&note=a%26b&name=x"));

    QCOMPARE(a.body, QByteArray("A"));
    QCOMPARE(b.body, QByteArray(R"({"ok":true})"));
    QCOMPARE(backend.requests().size(), 2);
    QCOMPARE(backend.connectionCount(), 1);
    QCOMPARE(backend.requests().at(0).connectionId, backend.requests().at(1).connectionId);
    QCOMPARE(backend.requests().at(1).formBody(),
             (Pairs{{"name", "Ada L"}, {"note", "a&b"}, {"name", "x"}}));
}

// Hand-written bytes control what the Qt client does not offer: where a chunk is split, and a
// second request sent before the first is answered.
void TestFakeBackend::chunkedAndPipelinedOverRawSocket()
{
    FakeBackend backend;
    // The first answer is held back; the second must still come after it on the wire.
    backend.on("POST", "/up", FakeReply::delayed(FakeReply::text("one"), 200));
    backend.on("GET", "/two", FakeReply::text("two"));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(backend.port()));
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 30000));

    // The chunk announces 5 bytes, with an extension to be skipped, but only the 3 of "hel" are
    // sent, so the request cannot be complete yet.
    socket.write("POST /up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhel");
    QVERIFY(!backend.waitForRequests(1, 100)); // body still incomplete
    // "lo" completes the first chunk. "A" is hexadecimal for the 10 bytes of ", world!!!", making
    // 15 in all. The zero chunk, a trailer and an empty line end the body, and the next request
    // follows in the same write.
    socket.write("lo\r\nA\r\n, world!!!\r\n0\r\nX-Trailer: t\r\n\r\n"
                 "GET /two?x=%2B HTTP/1.1\r\nHost: x\r\n\r\n");
    QVERIFY(backend.waitForRequests(2));

    const RecordedRequest up = backend.requests().at(0);
    QVERIFY(up.chunked);
    QCOMPARE(up.body, QByteArray("hello, world!!!"));
    // An escaped "%2B" is a real plus sign, unlike the bare "+" that decodes to a space.
    QCOMPARE(backend.requests().at(1).query, (Pairs{{"x", "+"}}));

    // Gathered over several reads, since the two answers may arrive in pieces.
    QByteArray wire;
    QVERIFY(QTest::qWaitFor([&] {
        wire += socket.readAll();
        return wire.contains("one") && wire.contains("two");
    }, 30000));
    QVERIFY(wire.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY2(wire.indexOf("one") < wire.indexOf("two"), wire.constData());
    QVERIFY(wire.contains("Content-Length: 3\r\n"));
    // Still connected after both answers, so the malformed request below goes out on this same
    // connection.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

    // A malformed request gets 400 and the connection closes.
    socket.write("NONSENSE\r\n\r\n");
    // Data received before the connection closed stays readable, so the 400 can be read after this
    // wait.
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 30000));
    QVERIFY(socket.readAll().startsWith("HTTP/1.1 400"));
    // Still the two valid requests: the malformed one is answered but not recorded.
    QCOMPARE(backend.requests().size(), 2);
}

// Uploads a plain field and a binary file as the Qt client encodes them, and checks that the parts
// come back with their names, types and exact bytes.
void TestFakeBackend::multipartUpload()
{
    FakeBackend backend;
    backend.on("POST", "/api/upload", FakeReply::json({{"status", "success"}}));

    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart field;
    field.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="class_id")");
    field.setBody("12");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   R"(form-data; name="logo"; filename="crest.png")");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
    // Steps of 7 pass through all 256 byte values, since 7 and 256 share no factor. The file
    // therefore holds zero bytes and line ends, which a parser that treats the body as text would
    // stumble on.
    QByteArray image(100000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    file.setBody(image);
    multi->append(field);
    multi->append(file);

    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(backend.baseUrl() + "/api/upload?school_id=3"));
    request.setRawHeader("Authorization", "Bearer t");
    QNetworkReply* reply = nam.post(request, multi);
    // post() does not take ownership, and the parts must live until they are sent. As a child of
    // the reply they are freed with it, after finish() is done.
    multi->setParent(reply);
    QCOMPARE(finish(reply).status, 200);

    const QList<MultipartPart> parts = backend.requestsTo("POST", "/api/upload").first().multipartParts();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].name, QStringLiteral("class_id"));
    // hasFileName tells a plain field from a file part; the logo below carries a file name.
    QVERIFY(!parts[0].hasFileName);
    QCOMPARE(parts[0].body, QByteArray("12"));
    QCOMPARE(parts[1].name, QStringLiteral("logo"));
    QCOMPARE(parts[1].fileName, QStringLiteral("crest.png"));
    QCOMPARE(parts[1].contentType, QByteArray("image/png"));
    QCOMPARE(parts[1].body, image);
}

// Tests of an unreachable server need a port where nothing listens, so that the failure is an
// immediate refusal and not a time-out.
void TestFakeBackend::closedPortRefuses()
{
    QNetworkAccessManager nam;
    const Answer answer =
        finish(nam.get(QNetworkRequest(QUrl(FakeBackend::closedPortUrl() + "/api/x"))));
    QCOMPARE(answer.error, QNetworkReply::ConnectionRefusedError);
}

} // namespace tst_fakebackend

// Adds the class to the program's test list under its file name. The moc output is included after
// it because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// unit.
BRACKENLOFT_TEST_MAIN(tst_fakebackend, TestFakeBackend)
#include "tst_fakebackend.moc"
