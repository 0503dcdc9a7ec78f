/*
 * Checks, row by row, how broadsheet::resultFor picks one entry out of a record's results for a
 * subject. A row gives the results as JSON text, the subject and the expected index; the test
 * wraps the array in a record, runs the lookup and turns the returned pointer back into an index.
 */
#include "core/Json.h"
#include "core/records/Broadsheets.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_broadsheets {

using namespace brackenloft;

class TestBroadsheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Which of a record's results a sheet's column reads: the first whose subject name, in
    // its text form, is the column's subject exactly.
    void resultForFindsTheSubjectsResult_data()
    {
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("found"); // index into results, -1 for none

        QTest::newRow("exact") << QByteArray(R"([{"subject_name":"Art"},{"subject_name":"Maths"}])") << "Maths" << 1;
        QTest::newRow("case differs") << QByteArray(R"([{"subject_name":"maths"}])") << "Maths" << -1;
        QTest::newRow("spaces count") << QByteArray(R"([{"subject_name":"Maths "}])") << "Maths" << -1;
        QTest::newRow("accented") << QByteArray(R"([{"subject_name":"Français"},{"subject_name":"Yorùbá"}])")
                                  << QStringLiteral("Yorùbá") << 1;
        // The number 5 is matched through its text form, so the subject "5" finds it at index 1.
        QTest::newRow("number as text") << QByteArray(R"([{"subject_name":"Art"},{"subject_name":5}])") << "5" << 1;
        // Entries with no name or a null name are passed over without ending the search.
        QTest::newRow("no name, null name") << QByteArray(R"([{"ca":1},{"subject_name":null},{"subject_name":"Art"}])")
                                            << "Art" << 2;
        QTest::newRow("first of two") << QByteArray(R"([{"subject_name":"Art","n":1},{"subject_name":"Art","n":2}])")
                                      << "Art" << 0;
        QTest::newRow("empty name") << QByteArray(R"([{"subject_name":"Art"},{"subject_name":""}])") << "" << 1;
        QTest::newRow("not there") << QByteArray(R"([{"subject_name":"Art"}])") << "Music" << -1;
    }
    void resultForFindsTheSubjectsResult()
    {
        QFETCH(QByteArray, results);
        QFETCH(QString, subject);
        QFETCH(int, found);
        const Json record{{"results", *json::parse(results)}};
        const Json* result = broadsheet::resultFor(record, subject);
        // The pointer leads into the record's own array, so subtracting the address of element 0
        // gives the index; a null pointer becomes -1.
        QCOMPARE(result ? int(result - &record["results"][0]) : -1, found);
    }
};

} // namespace tst_broadsheets

BRACKENLOFT_TEST_MAIN(tst_broadsheets, TestBroadsheets)
#include "tst_broadsheets.moc"
