/*
 * Exercises the school settings record, the form that edits it, and the service calls that read
 * it, write it and upload a logo. Reading tests feed JSON straight to SchoolSettings::fromJson.
 * Form tests either carry such a record through SchoolSettingsForm::filledFrom or set a single
 * field, then look at the problems and at the body to be sent. Request tests register a reply on
 * the fake backend, await a service call and examine the request it recorded; they seed an admin
 * first wherever school 3 and its token are expected.
 */
#include "core/Config.h"
#include "core/records/SchoolSettings.h"
#include "core/Session.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_schoolsettings {

using namespace brackenloft;

namespace {
// Dereferences the parse result unchecked, so it suits literals known to be valid JSON.
Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}
} // namespace

// Tests share one fake backend and one session. resetCase clears the session, because an admin
// left over from another test would change the school_id that a request carries:
// failedReadsCarryTheirStatus counts on 0, the value sent when no school is stored.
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
        // 0 stands for no usable id, whether the key is absent, null or holds something that is
        // not a whole number.
        QTest::newRow("absent") << QByteArray(R"({})") << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"id":null})") << qint64(0);
        // The decimal point alone disqualifies the value: 12.0 gives 0, not 12.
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
        // One record mixes text, numbers, null, booleans and an object, so the accessors also meet
        // values of a kind they do not expect.
        const char* record = R"({"id": "9", "school_name": "Hill Top", "school_phone": 803, "school_address": null, "running_session": "2025-2026", "running_term": "", "exam": 50.5, "is_exam": 1, "is_assignment": "1", "is_project": true, "is_midterm": "01", "school_logo": "https:\/\/cdn\/logo.png", "tagline": {"a": 1}})";
        const SchoolSettings s = SchoolSettings::fromJson(parsed(record));
        QVERIFY(s.isRecord());
        // idValue keeps the stored JSON value, here the text "9" and not the number 9, so that a
        // later write can send the id back in the same form.
        QVERIFY(s.idValue() == Json("9"));
        QCOMPARE(s.schoolName(), QStringLiteral("Hill Top"));
        QCOMPARE(s.schoolAddress(), QString());
        QCOMPARE(s.schoolPhone(), QString()); // not text
        // The general accessor gives a number's text form, where schoolPhone() above gives empty
        // text for the same 803.
        QCOMPARE(s.text(settingskeys::schoolPhone), QStringLiteral("803"));
        QCOMPARE(s.text(settingskeys::exam), QStringLiteral("50.5"));
        // The fallback is used for an object, which has no text to show, just as for the key that
        // is missing on the next line.
        QCOMPARE(s.text(settingskeys::tagline, QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(s.text(settingskeys::latitude, QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(s.runningSession(), QStringLiteral("2025-2026"));
        QVERIFY(!s.runningTerm()); // empty text reads as none
        // On means exactly 1, as a number or as text. true and "01" both read as off.
        QVERIFY(s.isOn(settingskeys::isExam));
        QVERIFY(s.isOn(settingskeys::isAssignment));
        QVERIFY(!s.isOn(settingskeys::isProject));
        QVERIFY(!s.isOn(settingskeys::isMidterm));
        QCOMPARE(s.schoolLogo(), QStringLiteral("https://cdn/logo.png"));
        QVERIFY(!s.termResumptionDate());
        // An empty term and an absent resumption date are no problem; only values of the wrong
        // kind or unreadable dates are.
        QVERIFY(s.sessionKeysProblem().isEmpty());
    }

    void anythingButAnObjectIsNoRecord()
    {
        // All four are valid JSON but not objects. Reading them must not raise; it gives settings
        // that say they are no record, with id 0, a null id value and no session.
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
        // A row with QDate() expects parseDate to give no date.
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
        // An invalid time rejects the whole text, even though the time would have been dropped
        // from a valid one.
        QTest::newRow("hour 24") << "2025-09-08T24:00" << QDate();
        QTest::newRow("trailing words") << "2025-09-08 soon" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void datesParseAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> got = SchoolSettings::parseDate(text);
        // value_or turns a missing result into a null QDate, which equals the QDate() of the
        // rejecting rows, so one comparison serves both kinds of row.
        QCOMPARE(got.value_or(QDate()), date);
    }

    void sessionKeysOfTheWrongKindAreNamed_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("problem");
        QTest::newRow("all usable") << QByteArray(R"({"running_session":"2024-2025","running_term":"First Term","term_resumption_date":"2025-01-06"})") << QString();
        // An empty problem text means the three keys are usable. Absent and null count as not set,
        // and so does the empty date in the next row.
        QTest::newRow("absent and null") << QByteArray(R"({"running_term":null,"term_resumption_date":null})") << QString();
        QTest::newRow("empty date") << QByteArray(R"({"term_resumption_date":""})") << QString();
        QTest::newRow("session a number") << QByteArray(R"({"running_session":2024})") << "Invalid settings reply: \"running_session\" is not text";
        QTest::newRow("term a list") << QByteArray(R"({"running_term":["First Term"]})") << "Invalid settings reply: \"running_term\" is not text";
        QTest::newRow("date a number") << QByteArray(R"({"term_resumption_date":20250106})") << "Invalid settings reply: \"term_resumption_date\" is not text";
        // A value of the wrong kind is reported by its key, but a text that does not parse as a
        // date is reported by the text itself.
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
        // The list gives the order as well as the names: with AuthFirst, Authorization has to come
        // before Content-Type.
        QTest::newRow("authorization alone") << false << QList<QByteArray>{"Authorization"};
        QTest::newRow("with content type") << true << QList<QByteArray>{"Authorization", "Content-Type"};
    }
    void fetchSendsTheSchoolAndToken()
    {
        QFETCH(bool, withContentType);
        QFETCH(QList<QByteArray>, headers);
        // The seeded admin supplies the school 3 and the test-token that the request is checked
        // for, so this must come before the fetch.
        testenv::seedAdmin();
        backend.on("GET", QStringLiteral("/api/getSettings"), FakeReply::json(Json{{"id", 4}, {"running_session", "2024-2025"}}));
        const SchoolSettingsRead read = testenv::await(SchoolSettingsService::fetch(
            withContentType ? HeaderStyle::AuthFirst : HeaderStyle::AuthOnly));
        QVERIFY(read.ok());
        QCOMPARE(read.settings->id(), 4);
        QCOMPARE(backend.count("GET", QStringLiteral("/api/getSettings")), 1);
        const RecordedRequest r = backend.requestsTo("GET", QStringLiteral("/api/getSettings")).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        // Picks the two headers of interest in the order they were sent. Names are compared in
        // lower case because HTTP header names ignore case, and other headers are left out so that
        // what the HTTP client adds by itself cannot fail the test.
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
        // An object with no keys is still a good read; nothing in it is required.
        QTest::newRow("empty object") << 200 << QByteArray("{}") << true;
        QTest::newRow("server error") << 500 << QByteArray(R"({"id":1})") << false;
        // Only status 200 counts as ok here: 201 fails even with a usable object in the body.
        QTest::newRow("created") << 201 << QByteArray(R"({"id":1})") << false;
        QTest::newRow("list body") << 200 << QByteArray("[1]") << false;
        // An unparsable body does not raise. The read comes back with its status and ok() false,
        // as it does for the list above.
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
        QCOMPARE(backend.count("GET", QStringLiteral("/api/getSettings")), 1);
        QCOMPARE(backend.requestsTo("GET", QStringLiteral("/api/getSettings")).first().rawQuery, QByteArray("school_id=0"));
    }

    void transportFailureRaises()
    {
        // The base URL is shared configuration, so every later request would go to the closed port
        // too until it is set back.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
        bool raised = false;
        try {
            testenv::await(SchoolSettingsService::fetch());
        } catch (const HttpError& e) {
            // Unlike an error status, a connection that cannot be made is thrown, and its kind
            // tells the cause.
            raised = e.kind() == HttpError::ConnectionRefused;
        }
        // The backend is put back before the check, because a failing QVERIFY returns from the
        // function at once and would leave the tests that follow on the closed port.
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
        // The date is sent as yyyy-MM-dd text.
        QTest::newRow("all values") << qint64(9) << "2025-2026" << "Second Term" << QDate(2025, 9, 8)
                                    << QByteArray(R"({"id":9,"running_session":"2025-2026","running_term":"Second Term","term_resumption_date":"2025-09-08"})");
        // Values not chosen are sent as null, not left out, so the body has the same four keys
        // either way.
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
        // The reply is deliberately not JSON: the call hands back the response as it came, and a
        // 200 must not turn into a parsing error.
        backend.on("PUT", QStringLiteral("/api/updateSettings"), FakeReply::text("ignored, not JSON"));
        // A null QString in a row stands for nothing chosen and becomes nullopt. An empty but
        // non-null text would be passed on as a value.
        auto opt = [](const QString& s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); };
        const HttpResponse r = testenv::await(SchoolSettingsService::updateSession(
            id, opt(session), opt(term), date.isValid() ? std::optional<QDate>(date) : std::nullopt));
        QCOMPARE(r.status, 200);
        QCOMPARE(backend.count("PUT", QStringLiteral("/api/updateSettings")), 1);
        const RecordedRequest sent = backend.requestsTo("PUT", QStringLiteral("/api/updateSettings")).first();
        QCOMPARE(sent.rawQuery, QByteArray("school_id=3"));
        // The comparison is byte for byte, so key order and spacing count as well as the values.
        QCOMPARE(sent.body, body);
        const QList<QByteArray> names = sent.headerNames();
        QStringList lower;
        for (const QByteArray& n : names)
            lower << QString::fromLatin1(n.toLower());
        // Needed before the order check: indexOf gives -1 for a missing header, and -1 would pass
        // as coming before content-type.
        QVERIFY(lower.indexOf("authorization") >= 0);
        QVERIFY(lower.indexOf("authorization") < lower.indexOf("content-type"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    }

    // A record fills the form with the text forms of its values, or the values shown when
    // a key is missing; the write sends the 23 keys in order.
    void formFillsAndWritesTheWholeRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("body");
        // Shows the defaults: weights of 30, 50, 10 and 10, the session 2024-2025 and First Term,
        // switches off and the other fields empty. The id is null, since the record has none to
        // hand on.
        QTest::newRow("none of the keys") << QByteArray("{}")
            << QByteArray(R"({"id":null,"school_name":"","school_address":"","school_phone":"","tagline":"","running_session":"2024-2025","running_term":"First Term","term_resumption_date":"","latitude":"","longitude":"","continous_assessment":30,"exam":50,"assignment":10,"project":10,"is_exam":0,"is_assignment":0,"is_project":0,"is_midterm":0,"telegram_link":"","whatsapp_link":"","parent_whatsapp_link":"","whatsapp_number":"","custom_whatsapp_messsage":""})");
        // The record lists its keys in the reverse of the body's order. Weights become numbers ("
        // 60 " gives 60, "+5" gives 5, "-3" gives -3), while other numbers become text, so 3.38 is
        // sent as "3.38". Outer blanks go, but the line break and indent inside the message stay.
        // The time is cut from the date, and is_project, being true and not 1, is sent as 0.
        QTest::newRow("every key, loosely typed") << QByteArray(R"({"school_logo":"https:\/\/cdn\/l.png","custom_whatsapp_messsage":"Dear parent,\n  pay  ","whatsapp_number":2348000,"parent_whatsapp_link":null,"whatsapp_link":" https:\/\/wa.me\/1 ","telegram_link":"t","is_midterm":"1","is_project":true,"is_assignment":"0","is_exam":1,"project":"+5","assignment":"-3","exam":" 60 ","continous_assessment":25,"longitude":3.38,"latitude":"6.52","term_resumption_date":"2025-09-08T10:00:00Z","running_term":"Second Term","running_session":"2025-2026","tagline":" Light ","school_phone":"0803","school_address":"1 Road","school_name":"  Hill Top  ","id":"9"})")
            << QByteArray(R"({"id":"9","school_name":"Hill Top","school_address":"1 Road","school_phone":"0803","tagline":"Light","running_session":"2025-2026","running_term":"Second Term","term_resumption_date":"2025-09-08","latitude":"6.52","longitude":"3.38","continous_assessment":25,"exam":60,"assignment":-3,"project":5,"is_exam":1,"is_assignment":0,"is_project":0,"is_midterm":1,"telegram_link":"t","whatsapp_link":"https:\/\/wa.me\/1","parent_whatsapp_link":"","whatsapp_number":"2348000","custom_whatsapp_messsage":"Dear parent,\n  pay"})");
        // A session or term the form would not offer is kept and not replaced by a default, and
        // the weight shows that values beyond 32 bits pass through whole.
        QTest::newRow("numeric id, session outside the list") << QByteArray(R"({"id":4,"running_session":"1999-2000","running_term":"Fourth Term","exam":999999999999})")
            << QByteArray(R"({"id":4,"school_name":"","school_address":"","school_phone":"","tagline":"","running_session":"1999-2000","running_term":"Fourth Term","term_resumption_date":"","latitude":"","longitude":"","continous_assessment":30,"exam":999999999999,"assignment":10,"project":10,"is_exam":0,"is_assignment":0,"is_project":0,"is_midterm":0,"telegram_link":"","whatsapp_link":"","parent_whatsapp_link":"","whatsapp_number":"","custom_whatsapp_messsage":""})");
    }
    void formFillsAndWritesTheWholeRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, body);
        const SchoolSettings read = SchoolSettings::fromJson(*json::parse(record));
        const SchoolSettingsForm form = SchoolSettingsForm::filledFrom(read);
        // Checked before the body is built, because a form with a problem gives no body at all.
        QVERIFY(form.problems().isEmpty());
        // The caller hands the id to the form's body, and passing idValue() keeps its kind: the
        // text "9" stays text and 4 stays a number.
        const std::optional<Json> sent = form.body(read.idValue());
        QVERIFY(sent);
        // The expected text is parsed and dumped again, so both sides go through the same writer
        // and differences in spacing or in escaped slashes do not count.
        QCOMPARE(json::dump(*sent), json::dump(*json::parse(body)));
        // The logo is not one of the 23 keys: it has its own upload request, and a whole-record
        // write must not carry it.
        QCOMPARE(sent->size(), size_t(23));
        QVERIFY(!sent->contains("school_logo"));
    }

    void formShowsTheStoredTexts()
    {
        // Covers what the fields show after filling: a decimal weight as stored, the default 10
        // for the missing project, a number as text, and the date without its time.
        const SchoolSettings read = SchoolSettings::fromJson(parsed(R"({"exam":25.5,"is_exam":"1","term_resumption_date":"2025-09-08 23:30:00","latitude":6.5})"));
        const SchoolSettingsForm form = SchoolSettingsForm::filledFrom(read);
        QCOMPARE(form.text(settingskeys::exam), QStringLiteral("25.5"));
        QCOMPARE(form.text(settingskeys::project), QStringLiteral("10"));
        QCOMPARE(form.text(settingskeys::latitude), QStringLiteral("6.5"));
        QCOMPARE(form.text(settingskeys::termResumptionDate), QStringLiteral("2025-09-08"));
        QVERIFY(form.isOn(settingskeys::isExam));
        // A stored decimal weight is never sent as the default: the form refuses to save.
        QCOMPARE(form.problems().size(), 1);
        QCOMPARE(form.problems().first().key, settingskeys::exam);
        // The single problem is enough to withhold the whole body, so the caller has to test the
        // optional before using it.
        QVERIFY(!form.body(Json(1)));
        // A date that is no date stays as stored, for the administrator to correct.
        const SchoolSettingsForm odd = SchoolSettingsForm::filledFrom(SchoolSettings::fromJson(parsed(R"({"term_resumption_date":"next monday"})")));
        QCOMPARE(odd.text(settingskeys::termResumptionDate), QStringLiteral("next monday"));
    }

    // Weights must be whole numbers within 64 bits; the date empty or a real yyyy-MM-dd.
    void formProblems_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Rows carry the message they expect; a null one means that the text is accepted.
        const QString whole = SchoolSettingsForm::kWholeNumberMessage;
        const QString date = SchoolSettingsForm::kDateMessage;
        QTest::newRow("weight blank") << "exam" << "  " << whole;
        QTest::newRow("weight decimal") << "exam" << "25.5" << whole;
        QTest::newRow("weight letters") << "project" << "ten" << whole;
        QTest::newRow("weight sign only") << "assignment" << "-" << whole;
        // One more than the largest signed 64-bit number, which the next row accepts.
        QTest::newRow("weight past 64 bits") << "continous_assessment" << "9223372036854775808" << whole;
        QTest::newRow("weight largest") << "continous_assessment" << "9223372036854775807" << QString();
        QTest::newRow("weight negative") << "exam" << " -20 " << QString();
        QTest::newRow("weight plus") << "exam" << "+20" << QString();
        // Blanks are trimmed first, so this counts as an empty date, which is allowed. A weight of
        // blanks, in contrast, is refused.
        QTest::newRow("date empty") << "term_resumption_date" << "   " << QString();
        QTest::newRow("date padded") << "term_resumption_date" << " 2025-09-08 " << QString();
        QTest::newRow("date impossible") << "term_resumption_date" << "2025-02-30" << date;
        QTest::newRow("date short") << "term_resumption_date" << "2025-9-8" << date;
        // The form is stricter than the reading of a record: filledFrom cuts the time from a
        // stored date, but the same text set in the field is refused.
        QTest::newRow("date with time") << "term_resumption_date" << "2025-09-08T10:00:00Z" << date;
        QTest::newRow("date words") << "term_resumption_date" << "Monday" << date;
        QTest::newRow("latitude free text") << "latitude" << "north" << QString();
    }
    void formProblems()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Starts from the defaults, which raise no problem themselves, so any problem found comes
        // from the one field set here.
        SchoolSettingsForm form;
        const std::string k = key.toStdString();
        form.setText(k, text);
        const QList<SchoolSettingsForm::Problem> problems = form.problems();
        if (message.isEmpty()) {
            QVERIFY(problems.isEmpty());
            // Safe to dereference only because problems() was empty. The null id does not stop the
            // body from being built.
            const Json body = *form.body(Json());
            // Weights are sent as numbers and compared as such, so " -20 " has to give -20. Any
            // other field is sent as text with its outer blanks removed.
            if (SchoolSettingsForm::isWeight(k))
                QCOMPARE(body[k].get<qint64>(), *json::parseWholeNumber(text));
            else
                QCOMPARE(json::toQString(body[k].get<std::string>()), text.trimmed());
        } else {
            QCOMPARE(problems.size(), 1);
            QCOMPARE(QString::fromLatin1(problems.first().key), key);
            QCOMPARE(problems.first().message, message);
            QVERIFY(!form.body(Json()));
        }
    }

    void logoFileIsCheckedBeforeSending_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("status");
        // The limit is inclusive: 2097152 bytes, which is 2 * 1024 * 1024, may be sent, and one
        // byte more may not.
        QTest::newRow("png at the limit") << "crest.png" << qint64(2097152) << int(LogoFile::Status::Ready);
        QTest::newRow("one byte over") << "crest.png" << qint64(2097153) << int(LogoFile::Status::TooLarge);
        QTest::newRow("capital JPEG") << "CREST.JPEG" << qint64(10) << int(LogoFile::Status::Ready);
        QTest::newRow("mixed Jpg") << "crest.Jpg" << qint64(10) << int(LogoFile::Status::Ready);
        QTest::newRow("gif") << "crest.gif" << qint64(10) << int(LogoFile::Status::NotAnImage);
        QTest::newRow("no extension") << "crest" << qint64(10) << int(LogoFile::Status::NotAnImage);
        // The last extension decides, and letter case is ignored, as the two JPEG rows above show.
        QTest::newRow("png in the middle") << "crest.png.exe" << qint64(10) << int(LogoFile::Status::NotAnImage);
        // Size -1 means that the test creates no file, so the path leads nowhere.
        QTest::newRow("missing file") << "gone.png" << qint64(-1) << int(LogoFile::Status::Unreadable);
    }
    void logoFileIsCheckedBeforeSending()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QByteArray bytes;
        if (size >= 0) {
            // Filler, not image data. The rows that expect Ready therefore show that the name and
            // size decide, and that the content is not examined.
            bytes = QByteArray(size, 'x');
            // The file object ends with this block, which closes and flushes the file before
            // readLogoFile opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const LogoFile file = SchoolSettingsService::readLogoFile(path);
        QCOMPARE(int(file.status), status);
        // The name is filled in for refused files as well, but the bytes are handed over only when
        // the status is Ready.
        QCOMPARE(file.fileName, name);
        QCOMPARE(file.bytes, status == int(LogoFile::Status::Ready) ? bytes : QByteArray());
    }

    void logoReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("logo"); // null: none
        QTest::addColumn<QString>("message");
        using O = LogoUploadReply::Outcome;
        // Uploaded needs both status 200 and the word success. Either one alone gives Refused, as
        // "failed" with 200 and "success" with 201 show below.
        QTest::newRow("stored") << 200 << QByteArray(R"({"status":"success","logo":"https:\/\/cdn\/a.png"})") << int(O::Uploaded) << "https://cdn/a.png" << "";
        // A missing logo does not undo the success; the reply just has no address to show.
        QTest::newRow("stored without logo") << 200 << QByteArray(R"({"status":"success"})") << int(O::Uploaded) << QString() << "";
        QTest::newRow("refused with message") << 422 << QByteArray(R"({"status":"error","message":"Too big"})") << int(O::Refused) << QString() << "Too big";
        QTest::newRow("refused with 200") << 200 << QByteArray(R"({"status":"failed"})") << int(O::Refused) << QString() << "";
        QTest::newRow("success word, other status") << 201 << QByteArray(R"({"status":"success","logo":"x"})") << int(O::Refused) << QString() << "";
        // A message that is not text makes the whole reply Unreadable, not a refusal with an empty
        // message.
        QTest::newRow("message not text") << 400 << QByteArray(R"({"message":{"logo":"bad"}})") << int(O::Unreadable) << QString() << "";
        QTest::newRow("not json") << 500 << QByteArray("<html>") << int(O::Unreadable) << QString() << "";
    }
    void logoReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(QString, logo);
        QFETCH(QString, message);
        // LogoUploadReply::read works on a plain response, so one is built by hand and no request
        // is made.
        HttpResponse response;
        response.status = status;
        response.body = body;
        const LogoUploadReply reply = LogoUploadReply::read(response);
        QCOMPARE(int(reply.outcome), outcome);
        // Presence is checked apart from the value, because value_or below would make a missing
        // logo look the same as an empty one.
        QCOMPARE(reply.logoUrl.has_value(), !logo.isNull());
        QCOMPARE(reply.logoUrl.value_or(QString()), logo);
        QCOMPARE(reply.message, message);
    }

    // The whole-record write and the logo upload as the backend receives them.
    void writeAndUploadRequests()
    {
        testenv::seedAdmin();
        backend.on("PUT", QStringLiteral("/api/updateSettings"), FakeReply::empty(200));
        backend.on("POST", QStringLiteral("/api/updateSchoolLogo"), FakeReply::json({{"status", "success"}}));
        // Only the name is set; the other fields keep their defaults, which are valid, so the body
        // can be dereferenced straight away.
        SchoolSettingsForm form;
        form.setText(settingskeys::schoolName, QStringLiteral("Hill"));
        const HttpResponse written = testenv::await(SchoolSettingsService::update(*form.body(Json(5))));
        QCOMPARE(written.status, 200);
        QCOMPARE(backend.count("PUT", QStringLiteral("/api/updateSettings")), 1);
        const RecordedRequest put = backend.requestsTo("PUT", QStringLiteral("/api/updateSettings")).first();
        QCOMPARE(put.rawQuery, QByteArray("school_id=3"));
        // The whole-record write sends Content-Type first, the opposite of the session write and
        // of the logo upload below.
        QCOMPARE(testenv::apiHeaderNames(put), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(put.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(json::string(*put.jsonBody(), "school_name"), QStringLiteral("Hill"));

        LogoFile file;
        file.status = LogoFile::Status::Ready;
        // The quotes are there to test the escaping of the file name in the part's header.
        file.fileName = QStringLiteral("crest \"new\".png");
        // The length is given because the data holds a zero byte, at which a plain C string would
        // end; the 15 bytes take in the literal's own closing zero. The line break and dashes
        // resemble the start of a multipart boundary, so the part must be split at the real
        // boundary alone to come back unchanged.
        file.bytes = QByteArray("\x89PNG\r\n--\0bytes", 15);
        const HttpResponse uploaded = testenv::await(SchoolSettingsService::uploadLogo(file));
        QCOMPARE(uploaded.status, 200);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/updateSchoolLogo")), 1);
        const RecordedRequest post = backend.requestsTo("POST", QStringLiteral("/api/updateSchoolLogo")).first();
        QCOMPARE(post.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(post), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // Only the start is compared, as the test does not fix the boundary that follows.
        QVERIFY(post.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const QList<MultipartPart> parts = post.multipartParts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name, QStringLiteral("logo"));
        // Each quote is sent as %22, since a bare one would end the quoted file name in the
        // header.
        QCOMPARE(parts[0].fileName, QStringLiteral("crest %22new%22.png"));
        // The general binary type is sent even though the name ends in png.
        QCOMPARE(parts[0].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts[0].body, file.bytes);
    }
};

} // namespace tst_schoolsettings

BRACKENLOFT_TEST_MAIN(tst_schoolsettings, TestSchoolSettings)
#include "tst_schoolsettings.moc"
