// Every write that carries a password (the sign-ins, the adds of accounts, the forced resets
// to the default password, the teacher's own password change) keeps it off the debug
// console, whatever the backend answers: a refusal that echoes the request, an HTML error
// page that echoes it, a success that echoes it.
#include "auth/LoginScreen.h"
#include "core/Config.h"
#include "modules/admin/pages/administrators/AdministratorService.h"
#include "modules/admin/pages/parents/ParentService.h"
#include "modules/admin/pages/staff/StaffService.h"
#include "modules/admin/pages/students/StudentService.h"
#include "modules/teacher/pages/account/StaffAccountService.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"

#include <QTest>
#include <functional>

namespace tst_passwordsoffconsole {

using namespace brackenloft;

namespace {

// One distinctive value serves as the typed password, the account's password and the default for
// resets, so a single search of the console covers each write.
const QString kSecret = QStringLiteral("Pw-9f3Kq-Secret");

Json account()
{
    return Json{{"first_name", "Ada"}, {"email", "ada@school.ng"}, {"password", json::toStd(kSecret)}};
}

// Runs one write as its page runs it, up to its reply; failures are the page's to tell.
void swallow(const std::function<void()>& write)
{
    // The refusing answers may make a write throw, which must not end the test before the console
    // is read. That a request really went out is checked separately by the caller.
    try {
        write();
    } catch (const std::exception&) {
    }
}

// Goes through the login screen itself, not a service call, so whatever the screen logs is
// captured too. The cast gives null once another page is current, which counts as finished. A
// failed check here returns only from this helper.
void signIn(const QString& route)
{
    testenv::PageHarness w;
    QVERIFY(w.signIn(route, QStringLiteral("ada@school.ng"), kSecret));
    auto* login = qobject_cast<LoginScreen*>(w.nav->currentPage());
    QVERIFY(QTest::qWaitFor([login] { return !login || !login->isBusy(); }, 30000));
}

struct Write {
    QByteArray method;
    QString path;
    std::function<void()> run;
};

// The four resets pass only an id; their password comes from the configuration set in resetCase().
// The teacher's change sends the secret and the secret with "2" appended, so a search for the
// secret finds either one.
const QHash<QString, Write>& writes()
{
    static const QHash<QString, Write> table{
        {"administrator sign-in", {"POST", "/api/admin-login", [] { signIn(QStringLiteral("/admin-login")); }}},
        {"teacher sign-in", {"POST", "/api/staff-login", [] { signIn(QStringLiteral("/teacher-login")); }}},
        {"student sign-in", {"POST", "/api/student-login", [] { signIn(QStringLiteral("/student-login")); }}},
        {"staff add", {"POST", "/api/addStaff", [] { testenv::await(StaffService::addStaff(account())); }}},
        {"student add",
         {"POST", "/api/addStudent",
          [] {
              testenv::await(StudentService::addStudent(StudentService::addValues(
                  QStringLiteral("Ada"), QString(), QStringLiteral("Obi"), QStringLiteral("ada@school.ng"), kSecret,
                  std::nullopt, std::nullopt)));
          }}},
        {"parent add",
         {"POST", "/api/addParent",
          [] { testenv::await(ParentService::addParent(Json{{"parent", account()}, {"children", Json::array()}})); }}},
        {"administrator add",
         {"POST", "/api/addAdministrator", [] { testenv::await(AdministratorService::addAdministrator(account())); }}},
        {"student reset",
         {"POST", "/api/resetStudentPasswordForce", [] { testenv::await(StudentService::resetStudentPassword("21")); }}},
        {"parent reset",
         {"POST", "/api/resetParentPasswordForce", [] { testenv::await(ParentService::resetParentPassword("11")); }}},
        {"staff reset", {"POST", "/api/resetStaffPasswordForce", [] { testenv::await(StaffService::resetStaffPassword("5")); }}},
        {"administrator reset",
         {"POST", "/api/resetAdminPasswordForce", [] { testenv::await(AdministratorService::resetPassword("9")); }}},
        {"teacher password change",
         {"POST", "/api/updateStaffPassword", [] { testenv::await(staffaccount::updatePassword(kSecret, kSecret + "2")); }}},
    };
    return table;
}

// The backend's answers, each echoing what it was sent.
FakeReply refusalEcho(const RecordedRequest& r)
{
    // The body comes back twice, inside the message and in a field of its own, so both a logged
    // message and a logged reply would show it.
    const std::string sent = r.body.toStdString();
    return FakeReply::json({{"status", "error"}, {"success", false}, {"message", "Rejected: " + sent}, {"echo", sent}}, 422);
}
FakeReply pageEcho(const RecordedRequest& r)
{
    // Not JSON, so it takes the path of a reply that cannot be parsed.
    return FakeReply::text("<html><body>Internal error for " + r.body + "</body></html>", 500);
}
FakeReply successEcho(const RecordedRequest& r)
{
    // The data is the sent body as one string, not the object a page would expect.
    return FakeReply::json({{"status", "success"}, {"success", true}, {"data", r.body.toStdString()}});
}

} // namespace

class TestPasswordsOffConsole : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        testenv::seedAdmin();
        // The reset calls take no password argument, so this is what puts the secret into their
        // requests.
        config().defaultResetPassword = kSecret;
        config().postAttemptTimeoutMs = 5000;
    }

private Q_SLOTS:
    void neverOnTheConsole_data()
    {
        QTest::addColumn<QString>("write");
        QStringList names = writes().keys();
        names.sort();
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void neverOnTheConsole()
    {
        QFETCH(QString, write);
        const Write& w = writes()[write];
        // All three answers run within one data row, each with a fresh handler for the same method
        // and path.
        for (const auto& answer : {&refusalEcho, &pageEcho, &successEcho}) {
            // Forgets the requests of the previous answer; otherwise the check for exactly one
            // request would fail on the second pass.
            backend.clear();
            backend.on(w.method, w.path, FakeBackend::Handler(answer));
            QStringList lines;
            {
                // The capture covers only the write and the wait after it. The lines are copied
                // out before it ends, and the checks run outside it.
                testenv::ConsoleCapture console;
                swallow(w.run);
                // Output written late, while the reply is still being handled, should fall inside
                // the capture.
                QVERIFY(backend.waitForQuiet(100));
                lines = console.lines();
            }
            const QList<RecordedRequest> sent = backend.requestsTo(w.method, w.path);
            // Since swallow() hides failures, this shows that the write was sent, and sent once.
            QCOMPARE(sent.size(), 1);
            // Without the password in the request, a clean console would prove nothing.
            QVERIFY2(sent.first().body.contains(kSecret.toUtf8()), "the write carries the password");
            for (const QString& line : lines)
                QVERIFY2(!line.contains(kSecret), qPrintable(line));
        }
    }
};

} // namespace tst_passwordsoffconsole

BRACKENLOFT_TEST_MAIN(tst_passwordsoffconsole, TestPasswordsOffConsole)
#include "tst_passwordsoffconsole.moc"
