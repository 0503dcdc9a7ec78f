/*
 * Checks how a lesson plan and a lesson note are read from reply objects, and which objects make
 * the reading raise BadReply. Rows are written as Json values, dumped to bytes and parsed again in
 * the test, so both models get a value that has been through real JSON text. A note flag in each
 * row picks the model, which lets plans and notes share one table of values and one of failures.
 */
#include "core/Json.h"
#include "core/net/Api.h"
#include "core/records/LessonRecords.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_lessonrecords {

using namespace brackenloft;

namespace {
// Dereferences the parse result unchecked, so the text must be valid JSON.
Json parsed(const QByteArray& text)
{
    return *json::parse(text);
}

// The rich-text string of one insert of text.
std::string delta(const char* text)
{
    // The innermost braces are a key and its value, the next pair makes the object and the outer
    // pair lists the array's elements: "Body\n" becomes the array [{"insert":"Body\n"}], as text.
    return json::dump(Json::array({{{"insert", text}}})).toStdString();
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

        const QByteArray helloWorld = json::dump(Json::array(
            {{{"insert", "Hello "}}, {{"insert", "world"}, {"attributes", {{"bold", true}}}}, {{"insert", "\n"}}}));
        // Inserts are joined, their attributes are dropped and the closing newline goes. In the
        // topic the inner newline turns into a space: "Line one\nLine two\n" reads "Line one Line
        // two".
        QTest::newRow("plan: integers and delta text")
            << false
            << json::dump({{"id", 5}, {"class_id", "2"}, {"week", "3"}, {"topic", delta("Line one\nLine two\n")},
                           {"objectives", helloWorld.toStdString()}, {"status", "1"}, {"subject_name", "Maths"}})
            << qint64(5) << qint64(3) << "Line one Line two" << "Hello world" << "1" << "Maths" << QString();
        // "Week 3" gives week 0, since digits are not picked out of words. A topic that is no
        // delta is kept as it stands.
        QTest::newRow("plan: id as text, week words, plain topic")
            << false << json::dump({{"id", "17"}, {"week", "Week 3"}, {"topic", "two words"}, {"status", 1}})
            << qint64(17) << qint64(0) << "two words" << "" << "1" << "" << QString();
        // 12.0 is no whole-number id and gives 0, while " 4 " is trimmed and gives 4. A missing
        // status reads as the text "null", but a null subject name reads as empty.
        QTest::newRow("plan: decimal id, letters, missing status")
            << false << json::dump({{"id", 12.0}, {"week", " 4 "}, {"subject_name", nullptr}, {"objectives", "[]"}})
            << qint64(0) << qint64(4) << "" << "" << "null" << "" << QString();
        // The bare string and the object without an insert add nothing to the topic; an insert
        // that is an object shows as its key and value in braces.
        QTest::newRow("plan: skipped elements and embeds")
            << false
            << json::dump({{"id", "abc"},
                           {"topic", json::dump(Json::array({"s", {{"x", 1}}, {{"insert", "a\n"}}})).toStdString()},
                           {"objectives", json::dump(Json::array({{{"insert", {{"image", "p.png"}}}}, {{"insert", "\n"}}})).toStdString()}})
            << qint64(0) << qint64(0) << "a" << "{image: p.png}" << "null" << "" << QString();
        // Both content keys are present and lesson_note_content wins. rawContent keeps the string
        // as received, while content holds its plain text.
        QTest::newRow("note: lesson_note_content first")
            << true
            << json::dump({{"id", 9}, {"week", 2}, {"topic", "Cells"}, {"lesson_note_content", delta("Body\n")},
                           {"content", "other"}, {"status", "0"}, {"subject_name", "Biology"}})
            << qint64(9) << qint64(2) << "Cells" << "Body" << "0" << "Biology" << QString::fromStdString(delta("Body\n"));
        QTest::newRow("note: content when lesson_note_content is null")
            << true << json::dump({{"id", "4"}, {"lesson_note_content", nullptr}, {"content", "plain words"}, {"status", "1"}})
            << qint64(4) << qint64(0) << "" << "plain words" << "1" << "" << "plain words";
        QTest::newRow("note: neither gives []")
            << true << json::dump({{"id", 1}})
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
        // rawContent is compared for notes alone, so plan rows leave it null. In both models
        // isPublished has to agree with the status text being "1".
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
        // A number here raises, although the plan rows above accept numbers for id and status.
        QTest::newRow("plan weekcode number") << false << json::dump({{"weekcode", 3}});
        QTest::newRow("plan subject_name list") << false << json::dump({{"subject_name", Json::array({"a"})}});
        // The dump is a quoted JSON string, so it parses and the exception comes from fromJson.
        QTest::newRow("plan not an object") << false << json::dump(Json("x"));
        QTest::newRow("note content number") << true << json::dump({{"content", 5}});
        QTest::newRow("note subject_name number") << true << json::dump({{"subject_name", 1}});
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

} // namespace tst_lessonrecords

BRACKENLOFT_TEST_GUILESS_MAIN(tst_lessonrecords, TestLessonRecords)
#include "tst_lessonrecords.moc"
