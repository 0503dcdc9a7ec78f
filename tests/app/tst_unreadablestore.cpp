// A secure store that cannot be read (here: no session bus at all) is a failure, never "no
// token": nothing goes out without its token, and a load or an action tells it as that page
// tells a request that failed.
#include "core/Session.h"
#include "modules/admin/pages/parents/AdminParentScreen.h"
#include "modules/admin/pages/parents/ParentChildrenModal.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/PageFrame.h"

#include <QTemporaryDir>
#include <QTest>

namespace tst_unreadablestore {

using namespace brackenloft;

namespace {

int apiRequests(const FakeBackend& backend)
{
    int n = 0;
    for (const RecordedRequest& r : backend.requests())
        n += r.path.startsWith(QLatin1String("/api/")) ? 1 : 0;
    return n;
}

void seedWithoutStore(const char* idKey, const char* roleKey, const QString& role)
{
    Preferences::clear();
    Preferences::setInteger(QString::fromLatin1(keys::schoolId), 3);
    Preferences::setInteger(QString::fromLatin1(idKey), 7);
    Preferences::setText(QString::fromLatin1(roleKey), role);
    Preferences::setText(QString::fromLatin1(keys::adminPosition), QStringLiteral("administrator"));
    Preferences::setText(QString::fromLatin1(keys::term), QStringLiteral("First Term"));
    Preferences::setText(QString::fromLatin1(keys::session), QStringLiteral("2024-2025"));
}

} // namespace

class TestUnreadableStore : public QObject {
    Q_OBJECT
    FakeBackend backend;
    QTemporaryDir m_noBus;

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything opens the store: the session bus is an address where nothing listens.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_noBus.filePath(QStringLiteral("bus")).toUtf8());
        testenv::init();
        testenv::useBackend(backend);
        backend.onPrefix("GET", QStringLiteral("/api/"), FakeReply::json(Json{{"status", "success"}, {"data", Json::array()}}));
        backend.onPrefix("DELETE", QStringLiteral("/api/"), FakeReply::json(Json{{"status", "success"}}));
    }
    void init() { backend.clear(); }

    void readsAndHeadersRaise()
    {
        const QString key = QString::fromLatin1(keys::authToken);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, testenv::await(SecureStore::read(key)));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, testenv::await(Session::token()));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, testenv::await(Session::headers()));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, testenv::await(Session::headersAuthFirst()));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, testenv::await(Session::headersAuthOnly()));
    }

    // Pages whose loads read the token through the request helpers, through a list page's
    // base and by themselves. Each tells the failure as its own failed load does: on the
    // frame, or (the employee directory, whose failed reads never reach the frame) in its red
    // snack bar.
    void loadsFailAsThePageTellsAndSendNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("toast"); // empty: the frame's error overlay
        QTest::newRow("parent register") << "/admin-parents" << "admin" << QString();
        QTest::newRow("employee directory") << "/admin-employees" << "admin"
                                            << "Error processing data configuration logs.";
        QTest::newRow("teacher dashboard") << "/teacher-dashboard" << "teacher" << QString();
    }
    void loadsFailAsThePageTellsAndSendNothing()
    {
        QFETCH(QString, route);
        QFETCH(QString, portal);
        QFETCH(QString, toast);
        if (portal == QLatin1String("teacher"))
            seedWithoutStore(keys::staffId, keys::staffRole, QStringLiteral("Form Teacher"));
        else
            seedWithoutStore(keys::adminId, keys::adminRole, QStringLiteral("Super Admin"));
        testenv::PageHarness w;
        w.nav->pushNamed(route);
        QWidget* page = w.nav->currentPage();
        QVERIFY(page);
        QCOMPARE(w.nav->currentRouteName(), route);
        auto* frame = page->findChild<PortalScaffold*>();
        QVERIFY(frame);
        if (toast.isEmpty()) {
            QTRY_VERIFY(frame->isErrorOverlayVisible());
        } else {
            QTRY_COMPARE(testenv::toastText(&w.host), toast);
            QVERIFY(testenv::toastIsError(&w.host));
            QTRY_VERIFY(!frame->state().isLoading);
            QVERIFY(!frame->isErrorOverlayVisible());
        }
        QVERIFY(!frame->state().isLoading);
        QVERIFY(backend.waitForQuiet(200));
        QCOMPARE(apiRequests(backend), 0);
    }

    // An action on a page: its snack bar tells, nothing is sent.
    void anActionFailsInItsSnackBarAndSendsNothing()
    {
        seedWithoutStore(keys::adminId, keys::adminRole, QStringLiteral("Super Admin"));
        testenv::PageHarness w;
        auto* page = w.openLoaded<AdminParentScreen>(QStringLiteral("/admin-parents"));
        QVERIFY(page);
        const Json reply{{"parent", {{"parent_id", 11}}},
                         {"children", Json::array({Json{{"student_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}}})}};
        auto* d = ParentChildrenModal::show(page, reply, QStringLiteral("11"));
        QVERIFY(d);
        testenv::click(d->removeButton(0));
        auto* confirm = testenv::topDialog<ConfirmDialog>(&w.host);
        QVERIFY(confirm);
        testenv::click(confirm->confirmButton());
        // A request that could not be made is a failed removal, not a refused one: "Error: "
        // and the failure's text (the store's own words after it).
        QTRY_VERIFY2(testenv::toastText(&w.host).startsWith(QStringLiteral("Error: Secure store read of \"authToken\" failed")),
                     qPrintable(testenv::toastText(&w.host)));
        QVERIFY(testenv::toastIsError(&w.host));
        QCOMPARE(backend.count("DELETE", QStringLiteral("/api/deleteStudentFromParent/21")), 0);
        QCOMPARE(apiRequests(backend), 0);
    }
};

} // namespace tst_unreadablestore

BRACKENLOFT_TEST_MAIN(tst_unreadablestore, TestUnreadableStore)
#include "tst_unreadablestore.moc"
