/*
 * Checks the school session lists and the teacher lookups: the lists as plain functions, the
 * lookups through the requests they send and the options read from their replies. The list cases
 * come in pairs, where the _data slot builds a table and Qt Test runs its partner once per row.
 * The request case depends on the teacher seeded in resetCase, whose school and staff ids must
 * come back in the recorded queries. It sends to the inherited backend, answered by one catch-all
 * reply, while the reply-reading case works on JSON literals and sends nothing.
 */
#include "core/lookups/SessionLists.h"
#include "core/lookups/StudentLookup.h"
#include "core/lookups/TeacherLookups.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"

#include <QTest>

namespace tst_teacherlookups {

using namespace brackenloft;

namespace {

// Returns every name that apiHeaderNames gives, not just two, so comparing with a two-name list
// also fails on a third. Lowercasing leaves order as the thing compared, not spelling.
QList<QByteArray> firstTwoHeaders(const RecordedRequest& r)
{
    QList<QByteArray> names;
    for (const QByteArray& name : testenv::apiHeaderNames(r))
        names << name.toLower();
    return names;
}

// Gives the empty value the column's exact type. A bare std::nullopt would enter the row as
// std::nullopt_t, which does not match the std::optional<QString> column.
std::optional<QString> none()
{
    return std::nullopt;
}

} // namespace

class TestTeacherLookups : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedTeacher({.token = QStringLiteral("t"), .schoolId = 3, .userId = 7, .name = QStringLiteral("T"), .role = QStringLiteral("Form Teacher")}); }

private Q_SLOTS:
    // The running session comes first, exactly as given, and two later ones follow. Without a
    // value or a hyphen the whole default list is returned.
    void sessionsFromRunning_data()
    {
        QTest::addColumn<std::optional<QString>>("running");
        QTest::addColumn<QStringList>("sessions");
        const QStringList fallback{"2024-2025", "2025-2026", "2026-2027"};
        QTest::newRow("none") << none() << fallback;
        QTest::newRow("no hyphen") << std::optional<QString>("2024") << fallback;
        QTest::newRow("first of the defaults") << std::optional<QString>("2024-2025") << fallback;
        QTest::newRow("later") << std::optional<QString>("2026-2027") << QStringList{"2026-2027", "2027-2028", "2028-2029"};
        // Both years move on by one at each step, so the span stays two years: 2024-2026,
        // 2025-2027, 2026-2028.
        QTest::newRow("two-year span") << std::optional<QString>("2024-2026") << QStringList{"2024-2026", "2025-2027", "2026-2028"};
        // Three pieces are not a pair of years, so the text is kept as the first entry and the
        // other two are the defaults' second and third.
        QTest::newRow("three pieces") << std::optional<QString>("2024-2025-2026") << QStringList{"2024-2025-2026", "2025-2026", "2026-2027"};
        QTest::newRow("letters") << std::optional<QString>("abcd-2025") << QStringList{"abcd-2025", "2025-2026", "2026-2027"};
        QTest::newRow("empty second") << std::optional<QString>("2024-") << QStringList{"2024-", "2025-2026", "2026-2027"};
        QTest::newRow("blanks") << std::optional<QString>(" 2024 - 2025 ") << QStringList{" 2024 - 2025 ", "2025-2026", "2026-2027"};
        // The first year is the largest signed 64-bit value, so adding one would overflow. The
        // expected followers are the default ones, not a wrapped number.
        QTest::newRow("huge year") << std::optional<QString>("9223372036854775807-1") << QStringList{"9223372036854775807-1", "2025-2026", "2026-2027"};
    }
    void sessionsFromRunning()
    {
        QFETCH(std::optional<QString>, running);
        QFETCH(QStringList, sessions);
        QCOMPARE(sessions::sessionsFromRunning(running), sessions);
    }

    void sessionsUpToRunning_data()
    {
        QTest::addColumn<std::optional<QString>>("running");
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<bool>("logged");
        // This list ends in 2020-2021 and is separate from the defaults of sessionsFromRunning.
        const QStringList fallback{"2017-2018", "2018-2019", "2019-2020", "2020-2021"};
        QTest::newRow("none") << none() << fallback << false;
        QTest::newRow("no hyphen") << std::optional<QString>("2024") << fallback << false;
        QTest::newRow("letters") << std::optional<QString>("abcd-2025") << fallback << true;
        QTest::newRow("running") << std::optional<QString>("2025-2026") << QStringList{"2022-2023", "2023-2024", "2024-2025", "2025-2026"} << false;
        // Only the first year counts here: 2024 gives a last entry of 2024-2025, with three
        // sessions before it, and the second year 2026 is dropped.
        QTest::newRow("two-year span") << std::optional<QString>("2024-2026") << QStringList{"2021-2022", "2022-2023", "2023-2024", "2024-2025"} << false;
    }
    void sessionsUpToRunning()
    {
        QFETCH(std::optional<QString>, running);
        QFETCH(QStringList, sessions);
        QFETCH(bool, logged);
        // The expectation must be set before the call. Qt Test fails the case if the message never
        // comes, so the row with letters proves both the fallback and the log line.
        if (logged)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error parsing running session: ")));
        QCOMPARE(sessions::sessionsUpToRunning(running), sessions);
    }

    void fixedLists()
    {
        QCOMPARE(sessions::termOptions(), (QStringList{"First Term", "Second Term", "Third Term"}));
        QCOMPARE(sessions::earlyYearsSessions(), (QStringList{"2025-2026", "2026-2027", "2027-2028", "2028-2029", "2029-2030"}));
        // The list starts five years before the given year: 2026 - 5 = 2021.
        QCOMPARE(sessions::generateSessions(2026).first(), QStringLiteral("2021-2022"));
        QCOMPARE(sessions::generateSessions(2026).size(), 20);
    }

    // Each lookup: its path with the class id as one encoded segment, the teacher's ids in
    // order, and the caller's headers.
    void requestsAsCallersSendThem()
    {
        // One empty success reply serves all four lookups, since the case looks at what is sent.
        // Awaiting them one after another fixes the order of the recorded requests, which the
        // indexes below rely on.
        backend.onPrefix("GET", "/api/", FakeReply::json({{"status", "success"}, {"data", Json::array()}}));
        testenv::await(lookups::fetchStaffClasses(HeaderStyle::JsonFirst));
        testenv::await(lookups::fetchStaffSubjects(QStringLiteral("12 b/c"), HeaderStyle::AuthFirst));
        testenv::await(lookups::fetchSectionSiblingClasses(QStringLiteral("12"), HeaderStyle::JsonFirst));
        testenv::await(lookups::fetchStudentsOfClass(QStringLiteral("9"), HeaderStyle::AuthFirst));
        const auto& r = backend.requests();
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0].path, QStringLiteral("/api/getStaffClasses"));
        QCOMPARE(r[0].rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(firstTwoHeaders(r[0]), (QList<QByteArray>{"content-type", "authorization"}));
        // The raw path is compared because the encoding is the point: an unescaped slash in "12
        // b/c" would add another path segment.
        QCOMPARE(r[1].rawPath, QByteArray("/api/getSubjectByStaffClassId/12%20b%2Fc"));
        QCOMPARE(r[1].rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(firstTwoHeaders(r[1]), (QList<QByteArray>{"authorization", "content-type"}));
        QCOMPARE(r[2].path, QStringLiteral("/api/staff/section-sibling-classes"));
        QCOMPARE(r[2].rawQuery, QByteArray("school_id=3&staff_id=7&current_class_id=12"));
        QCOMPARE(r[3].rawPath, QByteArray("/api/getStudentsByClassId/9"));
        // This lookup sends the school id alone, without the staff id the other three carry.
        QCOMPARE(r[3].rawQuery, QByteArray("school_id=3"));
    }

    void repliesReadAsOptions()
    {
        // The three rows cover a numeric id with a name, a text id without a name, and a null name
        // without an id. The parse result is dereferenced directly, so the literals have to be
        // valid JSON.
        const Json body = *json::parse(QByteArray(R"({"status":"success","form_teacher_class_id":12,
            "data":[{"subject_id":4,"subject_name":"Maths"},{"subject_id":"5"},{"subject_name":null}]})"));
        const QList<SubjectOption> subjects = lookups::subjectOptions(body);
        // Incomplete rows stay in the list; a missing id shows as an empty optional and a missing
        // name through nameOr's fallback.
        QCOMPARE(subjects.size(), 3);
        QCOMPARE(subjects[0].id, std::optional<QString>("4"));
        QCOMPARE(subjects[0].nameOr("-"), QStringLiteral("Maths"));
        QCOMPARE(subjects[1].nameOr("-"), QStringLiteral("-"));
        QVERIFY(!subjects[2].id);
        QCOMPARE(lookups::formTeacherClassId(body), std::optional<QString>("12"));
        QVERIFY(!lookups::formTeacherClassId(*json::parse(QByteArray(R"({"form_teacher_class_id":null})"))));
        // A data value that is not an array reads as no subjects instead of failing.
        QVERIFY(lookups::subjectOptions(*json::parse(QByteArray(R"({"data":"x"})"))).isEmpty());
    }
};

} // namespace tst_teacherlookups

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp; without it the
// slots have no meta-object code.
BRACKENLOFT_TEST_MAIN(tst_teacherlookups, TestTeacherLookups)
#include "tst_teacherlookups.moc"
