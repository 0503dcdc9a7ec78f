/*
 * Checks the functions that read assessment and question records out of backend JSON, where one
 * field may come as a number, as text, as JSON packed in text, or not at all. The tests are mostly
 * tables: a row holds the record as JSON text, the test parses it, calls the function and compares
 * the result. The rows fix which spellings count and that an unusable value gives a default
 * instead of an error. There is no shared state, so order does not matter.
 */
#include "core/assessments/AssessmentKind.h"
#include "core/assessments/AssessmentRecord.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_assessmentrecord {

using namespace brackenloft;

class TestAssessmentRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayState_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("badge");
        // is_ended is looked at first, so a record that is also published still shows as ended.
        // Both 1 and "1" count as set.
        QTest::newRow("ended wins over published") << "{\"is_ended\":\"1\",\"status\":1}" << "FORCE ENDED";
        QTest::newRow("ended as number") << "{\"is_ended\":1}" << "FORCE ENDED";
        // Only the numeric spellings end an assessment: true falls through to the status, which is
        // 0 here.
        QTest::newRow("ended as boolean is not ended") << "{\"is_ended\":true,\"status\":0}" << "DORMANT";
        QTest::newRow("Published text") << "{\"status\":\"Published\"}" << "PUBLISHED";
        QTest::newRow("status 2") << "{\"status\":2}" << "DORMANT";
        QTest::newRow("fallback key") << "{\"exam_status\":\"1\"}" << "PUBLISHED";
        // The fallback key is read only when status is absent. A status of 0 is present, so
        // exam_status 1 has no effect.
        QTest::newRow("status hides fallback") << "{\"status\":0,\"exam_status\":1}" << "DORMANT";
        QTest::newRow("nothing") << "{}" << "DORMANT";
    }
    void displayState()
    {
        QFETCH(QString, row);
        QFETCH(QString, badge);
        const Json record = *json::parse(row);
        QCOMPARE(assessments::displayStateText(assessments::displayState(record)), badge);
    }

    void subjects_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("list of numbers") << "{\"subjects\":[4,9]}" << QStringList{"4", "9"} << false;
        QTest::newRow("JSON text") << "{\"subjects\":\"[4,9]\"}" << QStringList{"4", "9"} << false;
        // "4,9" is text but no JSON, so there are no ids and the flag is raised. The rows below it
        // give no ids either, but without the flag: "{}" parses, though not to a list, and a plain
        // number is not text to be parsed.
        QTest::newRow("comma text") << "{\"subjects\":\"4,9\"}" << QStringList{} << true;
        QTest::newRow("JSON object text") << "{\"subjects\":\"{}\"}" << QStringList{} << false;
        QTest::newRow("number") << "{\"subjects\":4}" << QStringList{} << false;
        QTest::newRow("absent") << "{}" << QStringList{} << false;
    }
    void subjects()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, ids);
        QFETCH(bool, unreadable);
        // Starts as false, so rows that expect false also hold when the function leaves the flag
        // alone.
        bool flagged = false;
        QCOMPARE(assessments::subjectIds(*json::parse(row), &flagged), ids);
        QCOMPARE(flagged, unreadable);
    }

    void rowIdsAndTitles()
    {
        const Json row = *json::parse(QStringLiteral("{\"examination_id\":12,\"quiz_id\":\"q4\"}"));
        // One row with the ids of two kinds: the kind decides which key is read. A number comes
        // back as text.
        QCOMPARE(assessments::rowId(row, AssessmentKind::of(AssessmentKind::Examination)), QStringLiteral("12"));
        QCOMPARE(assessments::rowId(row, AssessmentKind::of(AssessmentKind::Quiz)), QStringLiteral("q4"));
        // A missing id becomes the text "0", while a missing title below becomes an empty string.
        QCOMPARE(assessments::rowId(Json::object(), AssessmentKind::of(AssessmentKind::Quiz)), QStringLiteral("0"));
        QCOMPARE(assessments::rowTitle(Json::object()), QString());
        // The twins keep the backend's irregular keys.
        QCOMPARE(QString::fromLatin1(AssessmentKind::of(AssessmentKind::Examination).sourceKey), QStringLiteral("source_quiz_id"));
        QCOMPARE(QString::fromLatin1(AssessmentKind::of(AssessmentKind::Quiz).statusFallbackKey), QStringLiteral("exam_status"));
    }

    void questionLists_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("correct");
        // One entry per option index to ask isCorrect() about; the length of this list decides how
        // many indexes are tried.
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("lists") << "{\"options\":[\"a\",\"b\"],\"correct_answer\":[1]}" << QStringList{"a", "b"}
                               << QList<int>{1} << QList<bool>{false, true};
        // Here both lists are JSON packed in text: options holds ["a","b"] and correct_answer
        // holds ["1"], whose index is itself text and still reads as 1.
        QTest::newRow("JSON texts") << "{\"options\":\"[\\\"a\\\",\\\"b\\\"]\",\"correct_answer\":\"[\\\"1\\\"]\"}"
                                    << QStringList{"a", "b"} << QList<int>{1} << QList<bool>{false, true};
        // Words with commas are not split. The two false marks show that asking about an option is
        // still allowed when the lists are empty.
        QTest::newRow("comma words") << "{\"options\":\"a,b\",\"correct_answer\":\"x\"}" << QStringList{} << QList<int>{}
                                     << QList<bool>{false, false};
        // An index that cannot be read becomes 0, so ["z",0] gives 0 twice and marks the first
        // option as correct. Numbers serve as option texts, 2.5 with its fraction.
        QTest::newRow("numbers as options, unparsable index") << "{\"options\":[1,2.5],\"correct_answer\":[\"z\",0]}"
                                                              << QStringList{"1", "2.5"} << QList<int>{0, 0}
                                                              << QList<bool>{true, false};
    }
    void questionLists()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, options);
        QFETCH(QList<int>, correct);
        QFETCH(QList<bool>, marks);
        const Json q = *json::parse(question);
        QCOMPARE(questions::optionTexts(q), options);
        QCOMPARE(questions::correctIndexes(q), correct);
        for (int i = 0; i < marks.size(); ++i)
            QCOMPARE(questions::isCorrect(q, i), marks.at(i));
        // No question in the table has a type, so this checks the default.
        QCOMPARE(questions::type(q), QStringLiteral("multiple-choice"));
    }
};

} // namespace tst_assessmentrecord

BRACKENLOFT_TEST_GUILESS_MAIN(tst_assessmentrecord, TestAssessmentRecord)
#include "tst_assessmentrecord.moc"
