#include "core/Json.h"
#include "core/net/Api.h"
#include "core/records/LessonRecords.h"

#include <QTest>

using namespace brackenloft;

namespace {
Json parsed(const QByteArray& text)
{
    return *json::parse(text);
}
} // namespace

class TestLessonRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One table for both records: each row is one reply object and the fields it gives.
    // plan rows fill every field the plan pages read; note rows fill the note's.
    void readings_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("week");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("text"); // objectives of a plan, content of a note
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("subjectName");
        QTest::addColumn<QString>("rawContent");

        QTest::newRow("plan: integers and delta text")
            << false
            << QByteArray(R"({"id":5,"class_id":"2","week":"3","topic":"[{\"insert\":\"Line one\\nLine two\\n\"}]",)"
                          R"("objectives":"[{\"insert\":\"Hello \"},{\"insert\":\"world\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]",)"
                          R"("status":"1","subject_name":"Maths"})")
            << qint64(5) << qint64(3) << "Line one Line two" << "Hello world" << "1" << "Maths" << QString();
        QTest::newRow("plan: id as text, week words, plain topic")
            << false << QByteArray(R"({"id":"17","week":"Week 3","topic":"two words","status":1})")
            << qint64(17) << qint64(0) << "two words" << "" << "1" << "" << QString();
        QTest::newRow("plan: decimal id, letters, missing status")
            << false << QByteArray(R"({"id":12.0,"week":" 4 ","subject_name":null,"objectives":"[]"})")
            << qint64(0) << qint64(4) << "" << "" << "null" << "" << QString();
        QTest::newRow("plan: skipped elements and embeds")
            << false
            << QByteArray(R"({"id":"abc","topic":"[\"s\",{\"x\":1},{\"insert\":\"a\\n\"}]","objectives":"[{\"insert\":{\"image\":\"p.png\"}},{\"insert\":\"\\n\"}]"})")
            << qint64(0) << qint64(0) << "a" << "{image: p.png}" << "null" << "" << QString();
        QTest::newRow("note: lesson_note_content first")
            << true
            << QByteArray(R"({"id":9,"week":2,"topic":"Cells","lesson_note_content":"[{\"insert\":\"Body\\n\"}]","content":"other","status":"0","subject_name":"Biology"})")
            << qint64(9) << qint64(2) << "Cells" << "Body" << "0" << "Biology" << R"([{"insert":"Body\n"}])";
        QTest::newRow("note: content when lesson_note_content is null")
            << true << QByteArray(R"({"id":"4","lesson_note_content":null,"content":"plain words","status":"1"})")
            << qint64(4) << qint64(0) << "" << "plain words" << "1" << "" << "plain words";
        QTest::newRow("note: neither gives []")
            << true << QByteArray(R"({"id":1})")
            << qint64(1) << qint64(0) << "" << "" << "null" << "" << "[]";
    }
    void readings()
    {
        QFETCH(bool, note);
        QFETCH(QByteArray, record);
        QFETCH(qint64, id);
        QFETCH(qint64, week);
        QFETCH(QString, topic);
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(QString, subjectName);
        QFETCH(QString, rawContent);
        if (note) {
            const LessonNoteModel m = LessonNoteModel::fromJson(parsed(record));
            QCOMPARE(m.id, id);
            QCOMPARE(m.week, week);
            QCOMPARE(m.topic, topic);
            QCOMPARE(m.content, text);
            QCOMPARE(m.status, status);
            QCOMPARE(m.subjectName, subjectName);
            QCOMPARE(m.rawContent, rawContent);
            QCOMPARE(m.isPublished(), status == "1");
        } else {
            const LessonPlanModel m = LessonPlanModel::fromJson(parsed(record));
            QCOMPARE(m.id, id);
            QCOMPARE(m.week, week);
            QCOMPARE(m.topic, topic);
            QCOMPARE(m.objectives, text);
            QCOMPARE(m.status, status);
            QCOMPARE(m.subjectName, subjectName);
            QCOMPARE(m.isPublished(), status == "1");
        }
    }

    void unreadableRecordsRaise_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("plan weekcode number") << false << QByteArray(R"({"weekcode":3})");
        QTest::newRow("plan subject_name list") << false << QByteArray(R"({"subject_name":["a"]})");
        QTest::newRow("plan not an object") << false << QByteArray(R"("x")");
        QTest::newRow("note content number") << true << QByteArray(R"({"content":5})");
        QTest::newRow("note subject_name number") << true << QByteArray(R"({"subject_name":1})");
    }
    void unreadableRecordsRaise()
    {
        QFETCH(bool, note);
        QFETCH(QByteArray, record);
        if (note)
            QVERIFY_THROWS_EXCEPTION(BadReply, LessonNoteModel::fromJson(parsed(record)));
        else
            QVERIFY_THROWS_EXCEPTION(BadReply, LessonPlanModel::fromJson(parsed(record)));
    }
};

QTEST_GUILESS_MAIN(TestLessonRecords)
#include "tst_lessonrecords.moc"
