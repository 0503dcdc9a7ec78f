/*
 * Exercises the HTTP layer from text encoding up to retried form posts, judging it mainly by what
 * a fake server records. The sending cases create their own FakeBackend, script its replies, await
 * Http::send or ApiService::post, and then compare the outcome with the requests received. An HTTP
 * error status comes back as a response, while a failed transport, a bad address or a refused
 * redirect arrives as a thrown HttpError. Http::send covers single requests, including the network
 * layer's own repeat of reads; ApiService::post adds timed attempts and waits taken from the
 * shared config().
 */
#include "core/net/ApiService.h"
#include "core/Config.h"
#include "core/net/Http.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_http {

using namespace brackenloft;

// Each test function or data row that sends builds a new FakeBackend, so its counts start at zero.
// The values in config() are not local in that way: the two retry cases set what they need before
// posting.
class TestHttp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first case.
    void initTestCase() { testenv::init(); }

    // Form encoding differs from the path and query encoding below: a space becomes a plus, so a
    // real plus has to be escaped to stay distinct.
    void formEncoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("space as plus") << "John Doe" << QByteArray("John+Doe");
        QTest::newRow("ampersand does not split") << "a&b=c" << QByteArray("a%26b%3Dc");
        QTest::newRow("plus is escaped") << "1+1" << QByteArray("1%2B1");
        // The asterisk stays as it is while the tilde is escaped, which is the form rule; general
        // URL encoding leaves the tilde alone.
        QTest::newRow("unreserved kept") << "a*-._~" << QByteArray("a*-._%7E");
        // Text is escaped byte by byte in UTF-8: the first character takes two bytes and the
        // second three, giving five escapes.
        QTest::newRow("utf8") << QString::fromUtf8("é₦") << QByteArray("%C3%A9%E2%82%A6");
    }
    void formEncoding()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(formUrlEncode({{QStringLiteral("v"), value}}), "v=" + encoded);
    }

    void queryEncoding()
    {
        // A query keeps the order of its add calls and by default writes a space as %20. The
        // ampersand inside the value is escaped, so it cannot start a new parameter.
        Query q;
        q.add(QStringLiteral("school_id"), 3).add(QStringLiteral("search"), QStringLiteral("Mary Ann&Co")).add(QStringLiteral("page"), 1);
        QCOMPARE(q.encoded(), QByteArray("school_id=3&search=Mary%20Ann%26Co&page=1"));
        // The style is chosen for the whole query at construction. Keys are escaped as well as
        // values: x+y becomes x%2By.
        Query plus(Query::SpaceAsPlus);
        plus.add(QStringLiteral("term"), QStringLiteral("First Term")).add(QStringLiteral("x+y"), QStringLiteral("1+2"));
        QCOMPARE(plus.encoded(), QByteArray("term=First+Term&x%2By=1%2B2"));
        // A slash inside a segment is escaped, so one value stays one path segment.
        QCOMPARE(segment(QStringLiteral("a/b c")), QStringLiteral("a%2Fb%20c"));
    }

    // A value that is no segment of its own ("/api/editClass/.." is "/api/") sends nothing:
    // neither a write nor a read reaches the backend, and the send fails as a bad address.
    void segmentNeverAddressesAnotherResource_data()
    {
        // An empty value would leave the path at its parent, and the dot forms are removed by
        // normal URL path resolution, so none of them can name a resource.
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("two dots") << "..";
    }
    void segmentNeverAddressesAnotherResource()
    {
        QFETCH(QString, value);
        FakeBackend backend;
        // Any path would be answered with success for both methods. A send that got through would
        // therefore reach QFAIL, and the error expected below can only come from the client's own
        // check.
        for (const QByteArray method : {"PUT", "GET"})
            backend.onPrefix(method, QStringLiteral("/"), FakeReply::json({{"status", "success"}}));
        const QString base = backend.baseUrl();
        // The value stands last in the write's path and in the middle of the read's, so both
        // positions are covered.
        const QList<HttpRequest> requests{
            HttpRequest::withJson("PUT", base + "/api/editClass/" + segment(value), Json{{"a", 1}}, {}),
            HttpRequest::get(base + "/api/getClass/" + segment(value) + "/students"),
        };
        for (const HttpRequest& r : requests) {
            try {
                testenv::await(Http::send(r));
                QFAIL(qPrintable(QStringLiteral("sent to ") + r.url));
            } catch (const HttpError& e) {
                // The text is checked too, since any other transport failure would also arrive as
                // an HttpError.
                QVERIFY2(e.message().contains(QStringLiteral("Invalid address")), qPrintable(e.message()));
            }
        }
        // Nothing was recorded at all, which rules out a request that was sent first and reported
        // as failed afterwards.
        QCOMPARE(backend.requests().size(), 0);
    }

    void sendsHeadersQueryAndBodyInOrder()
    {
        FakeBackend backend;
        backend.on("PUT", QStringLiteral("/api/editClass/5"), FakeReply::json({{"status", "success"}}));
        // The keys and headers are given in a deliberate order: z before a in the body,
        // Authorization before Content-Type. Sorting by name would change the body and fail the
        // comparison below.
        HttpRequest r = HttpRequest::withJson("PUT", backend.baseUrl() + "/api/editClass/" + segment(5),
                                              Json{{"z", 1}, {"a", "x"}},
                                              {{"Authorization", "Bearer t"}, {"Content-Type", "application/json"}});
        // b is added before a, so a sorted query would show up as a difference.
        r.query.add(QStringLiteral("b"), QStringLiteral("2")).add(QStringLiteral("a"), QStringLiteral("1 2"));
        const HttpResponse resp = testenv::await(Http::send(r));
        QCOMPARE(resp.status, 200);
        QCOMPARE(json::string(*resp.json(), "status"), QStringLiteral("success"));
        QCOMPARE(backend.count("PUT", QStringLiteral("/api/editClass/5")), 1);
        const RecordedRequest rec = backend.requestsTo("PUT", QStringLiteral("/api/editClass/5")).first();
        QCOMPARE(rec.rawQuery, QByteArray("b=2&a=1%202"));
        QCOMPARE(rec.body, QByteArray(R"({"z":1,"a":"x"})"));
        const QList<QByteArray> names = rec.headerNames();
        // Presence is checked first because indexOf gives -1 for a missing name, and -1 would pass
        // the order check on the next line.
        QVERIFY(names.indexOf("Authorization") >= 0);
        QVERIFY(names.indexOf("Authorization") < names.indexOf("Content-Type"));
    }

    // Each row names the kind of failure and a phrase its message must contain, so the
    // classification and the readable text are tested together.
    void transportFailuresAreClassified_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("word");
        QTest::newRow("refused") << int(HttpError::ConnectionRefused) << "connection refused";
        QTest::newRow("host lookup") << int(HttpError::HostLookup) << "failed host lookup";
        QTest::newRow("silent server") << int(HttpError::Timeout) << "timed out";
    }
    void transportFailuresAreClassified()
    {
        QFETCH(int, kind);
        QFETCH(QString, word);
        FakeBackend backend;
        // Only the timeout row asks for this address; the other two never address this server.
        backend.on("GET", QStringLiteral("/api/slow"), FakeReply::silence());
        QString url;
        // Each kind has its own way of failing: a port nobody listens on, a name under the
        // reserved .invalid domain, which does not resolve, and a server that accepts the request
        // but stays silent.
        if (kind == HttpError::ConnectionRefused)
            url = FakeBackend::closedPortUrl() + "/api/x";
        else if (kind == HttpError::HostLookup)
            url = QStringLiteral("http://no-such-host.invalid/api/x");
        else
            url = backend.baseUrl() + "/api/slow";
        HttpRequest r = HttpRequest::get(url);
        // Only the silent server is meant to time out; a resolver may take seconds to say
        // that a name does not exist.
        r.idleTimeoutMs = kind == HttpError::Timeout ? 300 : 60000;
        try {
            testenv::await(Http::send(r));
            QFAIL("expected a failure");
        } catch (const HttpError& e) {
            QCOMPARE(int(e.kind()), kind);
            // The message is lowercased first, so capital letters in it do not matter.
            QVERIFY2(e.message().toLower().contains(word), qPrintable(e.message()));
        }
    }

    void redirectsNeverCarryTheTokenElsewhere_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("to another address") << false;
        QTest::newRow("to the same server") << true;
    }
    void redirectsNeverCarryTheTokenElsewhere()
    {
        QFETCH(bool, sameOrigin);
        FakeBackend first;
        FakeBackend second;
        // One reference selects the scenario: the redirect leads back to the first server or on to
        // the second, and the rest of the setup is shared.
        FakeBackend& target = sameOrigin ? first : second;
        first.on("GET", QStringLiteral("/api/moved"),
                 FakeReply::empty(302).withHeader("Location", (target.baseUrl() + "/api/here").toUtf8()));
        target.on("GET", QStringLiteral("/api/here"), FakeReply::json({{"status", "success"}}));
        HttpRequest r = HttpRequest::get(first.baseUrl() + "/api/moved", {},
                                         {{"Authorization", "Bearer secret-token"}, {"Content-Type", "application/json"}});
        // Within one origin the redirect is followed and the Authorization header goes along, so
        // the final reply is the target's 200 and not the 302.
        if (sameOrigin) {
            const HttpResponse resp = testenv::await(Http::send(r));
            QCOMPARE(resp.status, 200);
            QCOMPARE(target.count("GET", QStringLiteral("/api/here")), 1);
            QCOMPARE(target.requestsTo("GET", QStringLiteral("/api/here")).first().header("Authorization"), QByteArray("Bearer secret-token"));
            // The checks below expect a refusal and do not apply to this row.
            return;
        }
        try {
            testenv::await(Http::send(r));
            QFAIL("expected the redirect to be refused");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("redirect")), qPrintable(e.message()));
            // The error text must not repeat the header value, since messages can end up in logs
            // or on screen.
            QVERIFY(!e.message().contains(QStringLiteral("secret-token")));
        }
        // The second server would have answered with success, so an empty record shows that the
        // redirect was refused before any contact.
        QCOMPARE(second.requests().size(), 0);
    }

    // Text fields first, then the files, whatever order they were added in; each file with
    // its own name (", CR and LF escaped) and type; the caller's headers before the body's
    // Content-Type. The bytes arrive as they were, delimiter look-alikes included.
    void multipartUpload_data()
    {
        // The type and sentType columns differ where the caller names no type: an empty one goes
        // out as application/octet-stream, whatever the file's extension.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("type");     // empty: not named by the caller
        QTest::addColumn<QString>("sentName");    // as it reaches the server
        QTest::addColumn<QByteArray>("sentType");
        QTest::newRow("plain name") << "crest.png" << QByteArray() << "crest.png" << QByteArray("application/octet-stream");
        QTest::newRow("named type") << "notes.pdf" << QByteArray("application/pdf") << "notes.pdf" << QByteArray("application/pdf");
        QTest::newRow("quote") << "my \"best\".png" << QByteArray() << "my %22best%22.png" << QByteArray("application/octet-stream");
        // Unescaped, the line break would end the disposition header and turn the rest of the name
        // into a header of its own. With CR as %0D and LF as %0A it remains part of the name.
        QTest::newRow("line breaks") << "a\r\nContent-Type: text/html.png" << QByteArray() << "a%0D%0AContent-Type: text/html.png" << QByteArray("application/octet-stream");
        QTest::newRow("unicode") << QString::fromUtf8("Ọ̀ṣun logo.jpg") << QByteArray() << QString::fromUtf8("Ọ̀ṣun logo.jpg") << QByteArray("application/octet-stream");
    }
    void multipartUpload()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, type);
        QFETCH(QString, sentName);
        QFETCH(QByteArray, sentType);
        FakeBackend backend;
        backend.on("POST", QStringLiteral("/api/upload"), FakeReply::json({{"status", "success"}}));
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end. The 17 bytes include a delimiter-like line and a byte that is not valid
        // UTF-8; with the filler the file is 70017 bytes.
        const QByteArray bytes = QByteArray("\x00\x01\r\n--boundary\r\n\xff", 17) + QByteArray(70000, 'z');
        MultipartForm form;
        // Files and fields are added alternately on purpose: document, title, cover, class_id.
        // They must arrive as title, class_id, document, cover, so each group keeps its own order.
        form.addFile(QStringLiteral("document"), fileName, bytes, type);
        form.addField(QStringLiteral("title"), QString::fromUtf8("Week 1 — notes"));
        form.addFile(QStringLiteral("cover"), QStringLiteral("c.png"), QByteArray("C"));
        form.addField(QStringLiteral("class_id"), QStringLiteral("7"));
        // The boundary must not occur in the payload, or the receiver would split the file at that
        // point.
        QVERIFY(!bytes.contains("--" + form.boundary()));
        const HttpRequest request = HttpRequest::multipart("POST", backend.baseUrl() + "/api/upload", form,
                                                           {{"Authorization", "Bearer t"}, {"Accept", "application/json"}});
        const HttpResponse r = testenv::await(Http::send(request));
        QCOMPARE(r.status, 200);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/upload")), 1);
        const RecordedRequest rec = backend.requestsTo("POST", QStringLiteral("/api/upload")).first();
        // Other headers may be present on the wire, so the list is narrowed to these three before
        // their order is compared.
        QList<QByteArray> names;
        for (const QByteArray& n : rec.headerNames())
            if (n == "Authorization" || n == "Accept" || n == "Content-Type")
                names << n;
        QCOMPARE(names, (QList<QByteArray>{"Authorization", "Accept", "Content-Type"}));
        QCOMPARE(rec.header("Content-Type"), form.contentType());
        // The wire body equals form.body() byte for byte, and its boundary is the one announced in
        // Content-Type just above.
        QCOMPARE(rec.body, form.body());
        const QList<MultipartPart> parts = rec.multipartParts();
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].name, QStringLiteral("title"));
        QVERIFY(!parts[0].hasFileName);
        QCOMPARE(QString::fromUtf8(parts[0].body), QString::fromUtf8("Week 1 — notes"));
        QCOMPARE(parts[1].name, QStringLiteral("class_id"));
        QCOMPARE(parts[1].body, QByteArray("7"));
        QCOMPARE(parts[2].name, QStringLiteral("document"));
        QVERIFY(parts[2].hasFileName);
        // The name is compared in its escaped form, which is why the table has a separate sentName
        // column.
        QCOMPARE(parts[2].fileName, sentName);
        QCOMPARE(parts[2].contentType, sentType);
        // The whole content comes back, so the look-alike delimiter inside it did not end the part
        // early.
        QCOMPARE(parts[2].body, bytes);
        QCOMPARE(parts[3].name, QStringLiteral("cover"));
        QCOMPARE(parts[3].fileName, QStringLiteral("c.png"));
        QCOMPARE(parts[3].body, QByteArray("C"));
        // Each part's headers are exactly its disposition (and type for a file).
        QCOMPARE(parts[2].headers.size(), 2);
        QCOMPARE(parts[0].headers.size(), 1);
    }

    // A request that changes data reaches the wire once: when the server reads it and closes
    // the connection unanswered, it fails as a closed connection (as a read's closed connection
    // does) and is not sent again. A read is sent again by the network layer, as it always was.
    void aWriteIsSentOnceWhenTheConnectionClosesUnanswered_data()
    {
        // The sent column is the number of requests the server must have read: one for each write,
        // two for the read.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("body"); // "json", "none", "disk"
        QTest::addColumn<int>("sent");
        QTest::newRow("POST") << QByteArray("POST") << "json" << 1;
        QTest::newRow("PUT") << QByteArray("PUT") << "json" << 1;
        QTest::newRow("PATCH") << QByteArray("PATCH") << "json" << 1;
        QTest::newRow("DELETE") << QByteArray("DELETE") << "none" << 1;
        QTest::newRow("POST without a body") << QByteArray("POST") << "none" << 1;
        QTest::newRow("POST streamed from disk") << QByteArray("POST") << "disk" << 1;
        QTest::newRow("GET is sent again") << QByteArray("GET") << "none" << 2;
    }
    void aWriteIsSentOnceWhenTheConnectionClosesUnanswered()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, body);
        QFETCH(int, sent);
        FakeBackend backend;
        backend.on(method, QStringLiteral("/api/pay"), FakeReply::closed());
        // Declared outside the disk branch because QTemporaryDir deletes its folder when
        // destroyed, and the upload file must still exist while the request is being sent.
        QTemporaryDir dir;
        // The non-JSON rows start from a GET, which has no body; setting the method afterwards
        // turns it into a DELETE or POST without one.
        HttpRequest r = body == "json"
                            ? HttpRequest::withJson(method, backend.baseUrl() + "/api/pay", Json{{"amount", 5}}, {})
                            : HttpRequest::get(backend.baseUrl() + "/api/pay");
        r.method = method;
        if (body == "disk") {
            QFile file(dir.filePath(QStringLiteral("notes.pdf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(300000, 'p'));
            // Closing flushes the 300000 bytes to disk before the form refers to the file by its
            // path.
            file.close();
            MultipartForm form;
            form.addFileFromDisk(QStringLiteral("document"), QStringLiteral("notes.pdf"), file.fileName());
            // This replaces the whole request, so the method is passed again.
            r = HttpRequest::multipart(method, backend.baseUrl() + "/api/pay", form, {});
        }
        try {
            testenv::await(Http::send(r));
            QFAIL("expected a transport failure");
        } catch (const HttpError& e) {
            // The same kind and message are expected in every row, so a read that fails twice
            // looks to the caller just like a write that fails once.
            QCOMPARE(e.kind(), HttpError::Other);
            QCOMPARE(e.message(), QStringLiteral("ClientException: Connection closed"));
        }
        // The failure can reach the caller before a repeated request reaches the server. Counting
        // only after a quiet spell keeps a late duplicate from being missed.
        QVERIFY(backend.waitForQuiet(200));
        const QList<RecordedRequest> onWire = backend.requestsTo(method, QStringLiteral("/api/pay"));
        QCOMPARE(onWire.size(), sent);
        if (body == "json")
            QCOMPARE(onWire.first().body, QByteArray(R"({"amount":5})"));
        // value(0) gives an empty part when none was parsed, so a broken upload fails the
        // comparison instead of reading past the list.
        if (body == "disk")
            QCOMPARE(onWire.first().multipartParts().value(0).body, QByteArray(300000, 'p'));
    }

    // A server that closes an idle keep-alive connection just as the client reuses it: a write
    // never goes out on such a pooled connection, so it neither fails nor is sent twice; a read
    // is sent again on a new connection.
    void aWriteNeverRidesAPooledConnection()
    {
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/list"), FakeReply::json({{"status", "success"}}));
        backend.on("POST", QStringLiteral("/api/pay"), FakeReply::json({{"status", "done"}}));
        const QString list = backend.baseUrl() + "/api/list";
        // This first read leaves an idle keep-alive connection in the client's pool. The server
        // starts closing reused connections only afterwards, so the setup request itself is not
        // disturbed.
        QCOMPARE(testenv::await(Http::send(HttpRequest::get(list))).status, 200);
        backend.setClosesReusedConnections(true);
        const HttpRequest pay = HttpRequest::withJson("POST", backend.baseUrl() + "/api/pay", Json{{"amount", 5}}, {});
        QCOMPARE(testenv::await(Http::send(pay)).status, 200);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/pay")), 1);
        // No dropped request means the write opened a new connection, not that it was repeated
        // after a loss.
        QCOMPARE(backend.requestsDroppedOnReusedConnections(), 0);
        // The read rides the pooled connection, which is dropped, and is sent again.
        QCOMPARE(testenv::await(Http::send(HttpRequest::get(list))).status, 200);
        QCOMPARE(backend.requestsDroppedOnReusedConnections(), 1);
        // The count is the setup read plus the successful repeat. The dropped attempt is counted
        // separately, on the line above.
        QCOMPARE(backend.count("GET", QStringLiteral("/api/list")), 2);
    }

    // A write is not sent on to another address: the redirect is its reply, and the new
    // address receives nothing.
    void aWriteIsNotSentOnByARedirect_data()
    {
        // By common client behaviour a 302 turns a POST into a GET, while 307 and 308 keep the
        // method and body. Both ways of following have to be ruled out.
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void aWriteIsNotSentOnByARedirect()
    {
        QFETCH(int, status);
        FakeBackend backend;
        backend.on("POST", QStringLiteral("/api/old"),
                   FakeReply::empty(status).withHeader("Location", (backend.baseUrl() + "/api/new").toUtf8()));
        // The new address would answer either method, so a followed redirect would give a 200 and
        // a recorded request instead of an unnoticed error.
        backend.on("POST", QStringLiteral("/api/new"), FakeReply::json({{"status", "success"}}));
        backend.on("GET", QStringLiteral("/api/new"), FakeReply::json({{"status", "success"}}));
        const HttpRequest r = HttpRequest::withJson("POST", backend.baseUrl() + "/api/old", Json{{"a", 1}}, {});
        QCOMPARE(testenv::await(Http::send(r)).status, status);
        // Waits for a late follow-up request, so that the zero counts below mean something.
        QVERIFY(backend.waitForQuiet(200));
        QCOMPARE(backend.count("POST", QStringLiteral("/api/old")), 1);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/new")), 0);
        QCOMPARE(backend.count("GET", QStringLiteral("/api/new")), 0);
    }

    // A 500 proves that the server answered, so post returns it after one attempt; the retries in
    // the next case are for transport failures. The header check shows that post sends its fields
    // as a form.
    void errorStatusIsAResultNotAFailure()
    {
        FakeBackend backend;
        backend.on("POST", QStringLiteral("/api/admin-login"), FakeReply::text("boom", 500));
        const HttpResponse r = testenv::await(ApiService::post(backend.baseUrl() + "/api/admin-login", {{"email", "a"}}));
        QCOMPARE(r.status, 500);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/admin-login")), 1);
        const RecordedRequest rec = backend.requestsTo("POST", QStringLiteral("/api/admin-login")).first();
        QCOMPARE(rec.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void postRetriesTransportFailuresThreeTimes()
    {
        FakeBackend backend;
        // Three silent attempts of 200 ms with waits of 150 and 300 ms make 1050 ms. The final
        // check accepts 1000 ms or more, leaving 50 ms of slack for timer accuracy. These values
        // stay in config() after the case ends, so a later case that depends on timing must set
        // its own.
        config().postAttemptTimeoutMs = 200;
        config().postRetryWaitsMs = {150, 300};
        backend.on("POST", QStringLiteral("/api/staff-login"), FakeReply::silence());
        QElapsedTimer t;
        t.start();
        try {
            testenv::await(ApiService::post(backend.baseUrl() + "/api/staff-login", {{"email", "a"}}));
            QFAIL("expected the third failure");
        } catch (const HttpError& e) {
            // After the last attempt the caller gets that attempt's own error, a timeout, and no
            // special retry error.
            QCOMPARE(e.kind(), HttpError::Timeout);
        }
        QCOMPARE(backend.count("POST", QStringLiteral("/api/staff-login")), 3);
        // Three limits plus the two waits.
        QVERIFY(t.elapsed() >= 3 * 200 + 150 + 300 - 50);
    }

    void postSucceedsOnSecondAttempt()
    {
        FakeBackend backend;
        // The first attempt fails at once; the second is given time enough for a busy machine,
        // since a limit it overran would send a third.
        config().postAttemptTimeoutMs = 10000;
        // Only the first wait is used here, between the failed attempt and the one that succeeds.
        config().postRetryWaitsMs = {50, 100};
        // The queued reply is used up by the first request; later ones get the standing reply
        // registered below.
        backend.enqueue("POST", QStringLiteral("/api/student-login"), FakeReply::closed());
        backend.on("POST", QStringLiteral("/api/student-login"), FakeReply::json({{"status", "success"}}));
        const HttpResponse r = testenv::await(ApiService::post(backend.baseUrl() + "/api/student-login", {{"email", "a b"}, {"password", "x&y"}}));
        QCOMPARE(r.status, 200);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/student-login")), 2);
        // The last recorded request is the retry, so this shows that the body is sent again in
        // full, with the space as a plus and the ampersand escaped.
        QCOMPARE(backend.requestsTo("POST", QStringLiteral("/api/student-login")).last().body, QByteArray("email=a+b&password=x%26y"));
    }
};

} // namespace tst_http

// As Q_OBJECT is used inside this .cpp, its generated moc code has to be included after the class,
// on the line below.
BRACKENLOFT_TEST_GUILESS_MAIN(tst_http, TestHttp)
#include "tst_http.moc"
