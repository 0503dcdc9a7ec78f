/*
 * Checks the signed-in session, which is split over two stores: `SecureStore` keeps the token and
 * `Preferences` the remaining values. `Session` builds the request headers from the token, reads
 * ids and texts with defaults, and replaces or clears both stores together. The environment is set
 * up once and the session is cleared before each slot, so a slot seeds whatever it needs. Calls
 * that return a task are run to their end with `testenv::await`, while preference reads answer
 * directly.
 */
#include "core/Session.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

namespace tst_session {

using namespace brackenloft;

class TestSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }
    // Qt Test calls `init` before each test function and each data row, so nothing signed in by
    // one slot reaches the next.
    void init() { testenv::clearSession(); }

    void headerVariantsKeepTheirOrder()
    {
        testenv::await(SecureStore::write(QStringLiteral("authToken"), QStringLiteral("tok")));
        const HttpHeaders json = testenv::await(Session::headers());
        // The headers are compared as a sequence: the same two pairs in the other order would not
        // match.
        QCOMPARE(json, (HttpHeaders{{"Content-Type", "application/json"}, {"Authorization", "Bearer tok"}}));
        const HttpHeaders authFirst = testenv::await(Session::headersAuthFirst());
        QCOMPARE(authFirst, (HttpHeaders{{"Authorization", "Bearer tok"}, {"Content-Type", "application/json"}}));
        const HttpHeaders authOnly = testenv::await(Session::headersAuthOnly());
        QCOMPARE(authOnly, (HttpHeaders{{"Authorization", "Bearer tok"}}));
    }

    // The store answers over several exchanges with its service; they go on while the
    // window's thread is busy (drawing a page), so a read is ready as soon as that thread
    // looks again, not several exchanges later.
    void aReadGoesOnWhileTheWindowIsBusy()
    {
        testenv::await(SecureStore::write(QStringLiteral("authToken"), QStringLiteral("tok")));
        // The task is started but not awaited, so the read is under way when the thread goes busy.
        QCoro::Task<std::optional<QString>> read = SecureStore::read(QStringLiteral("authToken"));
        QDeadlineTimer busy(1000);
        while (!busy.hasExpired())
            QThread::msleep(10); // the window's thread handles nothing meanwhile
        // Three passes are enough to deliver an answer that is already there, but not to carry out
        // a series of exchanges.
        for (int i = 0; i < 3 && !read.isReady(); ++i)
            QCoreApplication::processEvents();
        // This has to come before the await, which would keep the event loop turning and so hide a
        // late answer.
        QVERIFY(read.isReady());
        QCOMPARE(testenv::await(std::move(read)), std::optional<QString>(QStringLiteral("tok")));
    }

    void missingValuesReadAsDefaults()
    {
        // An id of 0 stands for "not signed in".
        QCOMPARE(Session::schoolId(), 0);
        QCOMPARE(Session::adminId(), 0);
        QVERIFY(!Session::schoolIdText());
        QCOMPARE(Session::text(QStringLiteral("term"), QStringLiteral("N/A")), QStringLiteral("N/A"));
        // Keys that no sign-in writes always read as missing.
        QVERIFY(!Preferences::text(QStringLiteral("studentClass")));
        QVERIFY(!Preferences::integer(QStringLiteral("parentId")));
        // Without a token the Authorization header is left out altogether; it is not sent with an
        // empty value.
        const HttpHeaders noToken = testenv::await(Session::headers());
        QCOMPARE(noToken, (HttpHeaders{{"Content-Type", "application/json"}}));
    }

    void replaceStartsFromACleanRecord()
    {
        testenv::seedAdmin();
        // `replace` is given no logo, so this value could survive only if the old record were not
        // emptied first.
        Preferences::setText(QStringLiteral("schoolLogo"), QStringLiteral("https://cdn/logo.png"));
        SessionRecord r;
        // The record names the preference keys it is stored under. The user id 12 goes to
        // "staffId", which is where `Session::staffId()` finds it below.
        r.nameKey = QStringLiteral("staffName");
        r.roleKey = QStringLiteral("staffRole");
        r.idKey = QStringLiteral("staffId");
        r.token = QStringLiteral("new-token");
        r.displayName = QStringLiteral("Teacher Account");
        r.userId = 12;
        r.schoolId = 4;
        testenv::await(Session::replace(r));
        QCOMPARE(*testenv::storedToken(), QStringLiteral("new-token"));
        QCOMPARE(Session::staffId(), 12);
        QCOMPARE(Session::schoolId(), 4);
        // Nothing of the earlier administrator carries over.
        QVERIFY(!Preferences::text(QStringLiteral("schoolLogo")));
        QVERIFY(!Preferences::text(QStringLiteral("adminRole")));
        QCOMPARE(Session::adminId(), 0);
        QVERIFY(!Preferences::text(QStringLiteral("term")));
    }

    void clearEmptiesBothStores()
    {
        testenv::seedTeacher();
        // Shows that there is a token to remove; otherwise the check after `clear` would prove
        // nothing.
        QVERIFY(testenv::storedToken());
        testenv::await(Session::clear());
        QVERIFY(!testenv::storedToken());
        QVERIFY(Preferences::keys().isEmpty());
        QCOMPARE(Session::schoolId(), 0);
    }

    void formTeacherTest_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("exact") << "Form Teacher" << true;
        // The role is compared after trimming and without regard to case, but the whole text has
        // to match: "Class Teacher" is not admitted.
        QTest::newRow("padded") << "  Form Teacher " << true;
        QTest::newRow("lower case") << "form teacher" << true;
        QTest::newRow("class teacher") << "Class Teacher" << false;
        QTest::newRow("empty") << "" << false;
    }
    void formTeacherTest()
    {
        QFETCH(QString, role);
        QFETCH(bool, admitted);
        QCOMPARE(Session::isFormTeacher(role), admitted);
    }
};

} // namespace tst_session

BRACKENLOFT_TEST_GUILESS_MAIN(tst_session, TestSession)
#include "tst_session.moc"
