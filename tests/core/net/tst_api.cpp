#include "core/net/Api.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_api {

using namespace brackenloft;

class TestApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    // How a reply is read, by the order the caller's endpoint reads it in: a body that is not
    // JSON (a proxy's HTML page, an empty body) is a failure to read where the body is read
    // first, at any status; a refusal with no body where the status is judged first and is
    // not 200; nothing at all where the status alone decides.
    void readsTheReplyByRule_data()
    {
        QTest::addColumn<ReplyRule>("rule");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("failure"); // BadReply's text; empty: a reply comes back
        QTest::addColumn<bool>("decoded");
        const FakeReply html = FakeReply::text("<html><h1>502 Bad Gateway</h1></html>", 502);
        const FakeReply refusal = FakeReply::json({{"status", "error"}, {"message", "No"}}, 422);
        const QString notJson = QStringLiteral("FormatException: the reply of /api/x is not JSON");
        QTest::newRow("status first, 200 not JSON") << ReplyRule::StatusFirst << FakeReply::text("<html>") << notJson << false;
        QTest::newRow("status first, 502 not JSON") << ReplyRule::StatusFirst << html << QString() << false;
        QTest::newRow("status first, JSON refusal") << ReplyRule::StatusFirst << refusal << QString() << true;
        QTest::newRow("body first, 200 not JSON") << ReplyRule::DecodeFirst << FakeReply::text("<html>") << notJson << false;
        QTest::newRow("body first, 502 not JSON") << ReplyRule::DecodeFirst << html << notJson + " (HTTP 502)" << false;
        QTest::newRow("body first, 504 empty") << ReplyRule::DecodeFirst << FakeReply::empty(504) << notJson + " (HTTP 504)" << false;
        QTest::newRow("body first, JSON refusal") << ReplyRule::DecodeFirst << refusal << QString() << true;
        QTest::newRow("status only, 200 empty") << ReplyRule::StatusOnly << FakeReply::empty(200) << QString() << false;
        QTest::newRow("status only, 200 not JSON") << ReplyRule::StatusOnly << FakeReply::text("OK") << QString() << false;
        QTest::newRow("status only, 502 not JSON") << ReplyRule::StatusOnly << html << QString() << false;
        QTest::newRow("status only, JSON") << ReplyRule::StatusOnly << FakeReply::json({{"status", "success"}}) << QString() << true;
    }
    void readsTheReplyByRule()
    {
        QFETCH(ReplyRule, rule);
        QFETCH(FakeReply, reply);
        QFETCH(QString, failure);
        QFETCH(bool, decoded);
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/x"), reply);
        try {
            const ApiReply got = testenv::await(api::send(HttpRequest::get(backend.baseUrl() + "/api/x"), QStringLiteral("/api/x"), rule));
            QVERIFY2(failure.isEmpty(), "expected BadReply");
            QCOMPARE(got.status, reply.status);
            QCOMPARE(!got.body.is_null(), decoded);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), failure);
        }
        QCOMPARE(backend.count("GET", QStringLiteral("/api/x")), 1);
    }

    // A long body (a year's ledger) reads back whole, and a long body that is not JSON fails
    // as a short one does.
    void aLongReplyReadsBackWhole()
    {
        Json rows = Json::array();
        for (int i = 0; i < 6000; ++i)
            rows.push_back({{"id", i}, {"student_name", "Adébáyọ̀ Okonkwo " + std::to_string(i)}, {"amount", i * 2.5}});
        const Json whole {{"status", "success"}, {"data", rows}};
        const QByteArray text = QByteArray::fromStdString(whole.dump());
        QVERIFY(text.size() > 300 * 1024);
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/long"), FakeReply::json(whole));
        backend.on("GET", QStringLiteral("/api/cut"), FakeReply::text(text.left(text.size() - 3)));
        const ApiReply got = testenv::await(
            api::send(HttpRequest::get(backend.baseUrl() + "/api/long"), QStringLiteral("/api/long"), ReplyRule::DecodeFirst));
        QCOMPARE(got.status, 200);
        QVERIFY(got.body == whole);
        try {
            testenv::await(api::send(HttpRequest::get(backend.baseUrl() + "/api/cut"), QStringLiteral("/api/cut"),
                                     ReplyRule::DecodeFirst));
            QFAIL("expected BadReply");
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), QStringLiteral("FormatException: the reply of /api/cut is not JSON"));
        }
    }
};

} // namespace tst_api

BRACKENLOFT_TEST_GUILESS_MAIN(tst_api, TestApi)
#include "tst_api.moc"
