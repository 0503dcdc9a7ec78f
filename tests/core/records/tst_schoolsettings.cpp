#include "core/Config.h"
#include "core/records/SchoolSettings.h"
#include "core/Session.h"
#include "support/PageHarness.h"

#include <QTest>

using namespace brackenloft;

namespace {
Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}
} // namespace

class TestSchoolSettings : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::clearSession(); }

private Q_SLOTS:
    void idReadsItsTextForm_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<qint64>("id");
        QTest::newRow("integer") << QByteArray(R"({"id":12})") << qint64(12);
        QTest::newRow("text") << QByteArray(R"({"id":"12"})") << qint64(12);
        QTest::newRow("text with blanks") << QByteArray(R"({"id":" 7 "})") << qint64(7);
        QTest::newRow("absent") << QByteArray(R"({})") << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"id":null})") << qint64(0);
        QTest::newRow("decimal") << QByteArray(R"({"id":12.0})") << qint64(0);
        QTest::newRow("letters") << QByteArray(R"({"id":"x1"})") << qint64(0);
        QTest::newRow("list") << QByteArray(R"({"id":[1]})") << qint64(0);
    }
    void idReadsItsTextForm()
    {
        QFETCH(QByteArray, record);
        QFETCH(qint64, id);
        QCOMPARE(SchoolSettings::fromJson(*json::parse(record)).id(), id);
    }

    void valuesReadLeniently()
    {
        const char* record = R"({"id": "9", "school_name": "Hill Top", "school_phone": 803, "school_address": null, "running_session": "2025-2026", "running_term": "", "exam": 50.5, "is_exam": 1, "is_assignment": "1", "is_project": true, "is_midterm": "01", "school_logo": "https://cdn/logo.png", "tagline": {"a": 1}})";
        const SchoolSettings s = SchoolSettings::fromJson(parsed(record));
        QVERIFY(s.isRecord());
        QVERIFY(s.idValue() == Json("9"));
        QCOMPARE(s.schoolName(), QStringLiteral("Hill Top"));
        QCOMPARE(s.schoolAddress(), QString());
        QCOMPARE(s.schoolPhone(), QString()); // not text
        QCOMPARE(s.text(settingskeys::schoolPhone), QStringLiteral("803"));
        QCOMPARE(s.text(settingskeys::exam), QStringLiteral("50.5"));
        QCOMPARE(s.text(settingskeys::tagline, QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(s.text(settingskeys::latitude, QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(s.runningSession(), QStringLiteral("2025-2026"));
        QVERIFY(!s.runningTerm()); // empty text reads as none
        QVERIFY(s.isOn(settingskeys::isExam));
        QVERIFY(s.isOn(settingskeys::isAssignment));
        QVERIFY(!s.isOn(settingskeys::isProject));
        QVERIFY(!s.isOn(settingskeys::isMidterm));
        QCOMPARE(s.schoolLogo(), QStringLiteral("https://cdn/logo.png"));
        QVERIFY(!s.termResumptionDate());
        QVERIFY(s.sessionKeysProblem().isEmpty());
    }

    void anythingButAnObjectIsNoRecord()
    {
        for (const char* body : {"[]", "\"x\"", "null", "3"}) {
            const SchoolSettings s = SchoolSettings::fromJson(parsed(body));
            QVERIFY(!s.isRecord());
            QCOMPARE(s.id(), 0);
            QVERIFY(s.idValue().is_null());
            QVERIFY(!s.runningSession());
        }
    }

    void datesParseAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date") << "2025-09-08" << QDate(2025, 9, 8);
        QTest::newRow("with time") << "2025-09-08T10:30:00" << QDate(2025, 9, 8);
        QTest::newRow("space and fraction") << "2025-09-08 23:59:59.123" << QDate(2025, 9, 8);
        // The calendar date as written, not moved by the zone.
        QTest::newRow("zone behind") << "2025-09-08T23:30:00-05:00" << QDate(2025, 9, 8);
        QTest::newRow("utc") << "2025-09-08T00:15:00.000Z" << QDate(2025, 9, 8);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("impossible day") << "2025-02-30" << QDate();
        QTest::newRow("month 13") << "2025-13-01" << QDate();
        QTest::newRow("day first") << "08/09/2025" << QDate();
        QTest::newRow("short year") << "25-09-08" << QDate();
        QTest::newRow("hour 24") << "2025-09-08T24:00" << QDate();
        QTest::newRow("trailing words") << "2025-09-08 soon" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void datesParseAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> got = SchoolSettings::parseDate(text);
        QCOMPARE(got.value_or(QDate()), date);
    }

    void sessionKeysOfTheWrongKindAreNamed_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("problem");
        QTest::newRow("all usable") << QByteArray(R"({"running_session":"2024-2025","running_term":"First Term","term_resumption_date":"2025-01-06"})") << QString();
        QTest::newRow("absent and null") << QByteArray(R"({"running_term":null,"term_resumption_date":null})") << QString();
        QTest::newRow("empty date") << QByteArray(R"({"term_resumption_date":""})") << QString();
        QTest::newRow("session a number") << QByteArray(R"({"running_session":2024})") << "Invalid settings reply: \"running_session\" is not text";
        QTest::newRow("term a list") << QByteArray(R"({"running_term":["First Term"]})") << "Invalid settings reply: \"running_term\" is not text";
        QTest::newRow("date a number") << QByteArray(R"({"term_resumption_date":20250106})") << "Invalid settings reply: \"term_resumption_date\" is not text";
        QTest::newRow("date no date") << QByteArray(R"({"term_resumption_date":"next monday"})") << "Invalid date format: \"next monday\"";
    }
    void sessionKeysOfTheWrongKindAreNamed()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, problem);
        QCOMPARE(SchoolSettings::fromJson(*json::parse(record)).sessionKeysProblem(), problem);
    }

    void fetchSendsTheSchoolAndToken_data()
    {
        QTest::addColumn<bool>("withContentType");
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::newRow("authorization alone") << false << QList<QByteArray>{"Authorization"};
        QTest::newRow("with content type") << true << QList<QByteArray>{"Authorization", "Content-Type"};
    }
    void fetchSendsTheSchoolAndToken()
    {
        QFETCH(bool, withContentType);
        QFETCH(QList<QByteArray>, headers);
        testenv::seedAdmin();
        backend.on("GET", QStringLiteral("/api/getSettings"), FakeReply::json(Json{{"id", 4}, {"running_session", "2024-2025"}}));
        const SchoolSettingsRead read = testenv::await(SchoolSettingsService::fetch(
            withContentType ? HeaderStyle::AuthFirst : HeaderStyle::AuthOnly));
        QVERIFY(read.ok());
        QCOMPARE(read.settings->id(), 4);
        const RecordedRequest r = backend.lastRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QStringLiteral("/api/getSettings"));
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QStringList sent;
        for (const QByteArray& name : r.headerNames())
            if (name.toLower() == "authorization")
                sent << QStringLiteral("Authorization");
            else if (name.toLower() == "content-type")
                sent << QStringLiteral("Content-Type");
        QStringList expected;
        for (const QByteArray& name : headers)
            expected << QString::fromLatin1(name);
        QCOMPARE(sent, expected);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
    }

    void failedReadsCarryTheirStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty object") << 200 << QByteArray("{}") << true;
        QTest::newRow("server error") << 500 << QByteArray(R"({"id":1})") << false;
        QTest::newRow("created") << 201 << QByteArray(R"({"id":1})") << false;
        QTest::newRow("list body") << 200 << QByteArray("[1]") << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << false;
    }
    void failedReadsCarryTheirStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        backend.on("GET", QStringLiteral("/api/getSettings"), FakeReply::text(body, status));
        const SchoolSettingsRead read = testenv::await(SchoolSettingsService::fetch());
        QCOMPARE(read.status, status);
        QCOMPARE(read.ok(), ok);
        // Without a stored school the query still names one: 0.
        QCOMPARE(backend.lastRequest().rawQuery, QByteArray("school_id=0"));
    }

    void transportFailureRaises()
    {
        config().apiBaseUrl = FakeBackend::closedPortUrl();
        bool raised = false;
        try {
            testenv::await(SchoolSettingsService::fetch());
        } catch (const HttpError& e) {
            raised = e.kind() == HttpError::ConnectionRefused;
        }
        testenv::useBackend(backend);
        QVERIFY(raised);
    }

    void sessionWriteSendsFourKeys_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("all values") << qint64(9) << "2025-2026" << "Second Term" << QDate(2025, 9, 8)
                                    << QByteArray(R"({"id":9,"running_session":"2025-2026","running_term":"Second Term","term_resumption_date":"2025-09-08"})");
        QTest::newRow("nothing chosen") << qint64(0) << QString() << QString() << QDate()
                                        << QByteArray(R"({"id":0,"running_session":null,"running_term":null,"term_resumption_date":null})");
    }
    void sessionWriteSendsFourKeys()
    {
        QFETCH(qint64, id);
        QFETCH(QString, session);
        QFETCH(QString, term);
        QFETCH(QDate, date);
        QFETCH(QByteArray, body);
        testenv::seedAdmin();
        backend.on("PUT", QStringLiteral("/api/updateSettings"), FakeReply::text("ignored, not JSON"));
        auto opt = [](const QString& s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); };
        const HttpResponse r = testenv::await(SchoolSettingsService::updateSession(
            id, opt(session), opt(term), date.isValid() ? std::optional<QDate>(date) : std::nullopt));
        QCOMPARE(r.status, 200);
        const RecordedRequest sent = backend.lastRequest();
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.path, QStringLiteral("/api/updateSettings"));
        QCOMPARE(sent.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(sent.body, body);
        const QList<QByteArray> names = sent.headerNames();
        QStringList lower;
        for (const QByteArray& n : names)
            lower << QString::fromLatin1(n.toLower());
        QVERIFY(lower.indexOf("authorization") >= 0);
        QVERIFY(lower.indexOf("authorization") < lower.indexOf("content-type"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    }
};

QTEST_MAIN(TestSchoolSettings)
#include "tst_schoolsettings.moc"
