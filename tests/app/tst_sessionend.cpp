// Nothing of a session outlives its end: a dialog that a page's late read opens while the
// logout runs, and what the backend set on the reads of one session (cookies).
#include "core/Session.h"
#include "core/net/Api.h"
#include "modules/admin/pages/payment/AdminFeeCollectionScreen.h"
#include "support/PageHarness.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/Logout.h"
#include "ui/frame/PendingWrites.h"
#include "ui/widgets/NetworkImage.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace tst_sessionend {

using namespace brackenloft;
using namespace testenv;
using namespace std::chrono_literals;

namespace {
const QString kRoute = QStringLiteral("/admin-fee-collection");
const QString kFees = QStringLiteral("/api/getParentFees/4");

Json parentsReply()
{
    return Json{{"data", Json::array({Json{{"parent_id", "4"}, {"first_name", "Ada"}, {"last_name", "Obi"}}})},
                {"pagination", {{"pages", 1}}}};
}

Json feesReply()
{
    return Json{{"currentFees", Json::array({Json{{"parent_id", 4}, {"payment_id", 100}, {"student_id", 21},
                                                  {"student_name", "Chidi"}, {"class_name", "JSS 1"},
                                                  {"fee_type", "Tuition Fee"}, {"term", "First Term"},
                                                  {"balance_due", 20000}, {"school_id", 3}, {"class_id", "5"},
                                                  {"metadata_id", 77}}})}};
}

SessionRecord nextSignIn()
{
    SessionRecord next;
    next.nameKey = QStringLiteral("staffName");
    next.roleKey = QStringLiteral("staffRole");
    next.idKey = QStringLiteral("staffId");
    next.token = QStringLiteral("token-of-the-next");
    next.displayName = QStringLiteral("Teacher Account");
    next.userId = 12;
    next.schoolId = 3;
    return next;
}

FakeReply png()
{
    return FakeReply{.status = 200, .body = testenv::pngBytes(Qt::red), .headers = {{"Content-Type", "image/png"}}};
}
} // namespace

class TestSessionEnd : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

private Q_SLOTS:
    // A parent's fees are on their way when the logout is confirmed (the loading cover spans
    // the page, not the sidebar). The payment dialog they prepare does not open while the
    // session ends, and no dialog is left over the portal selection: it would show the ended
    // session's records and could pay with its token.
    void noDialogOutlivesTheLogout()
    {
        backend.on("GET", QStringLiteral("/api/getParents"), FakeReply::json(parentsReply()));
        backend.on("GET", QStringLiteral("/api/getParentPaymentHistory/4"), FakeReply::json(Json{{"data", Json::array()}}));
        backend.on("POST", "/api/logout", FakeReply::json({{"status", "success"}}));
        PageHarness w;
        auto* s = w.openLoaded<AdminFeeCollectionScreen>(kRoute);
        QVERIFY(s);
        QSignalSpy opened(s, &AdminFeeCollectionScreen::feeDialogOpened);
        QPointer<AdminFeeCollectionScreen> page(s);
        // The logout waits (as for writes pages still hold) until the fees have been taken in.
        const int hold = PendingWrites::add([page]() -> QCoro::Task<void> {
            for (int i = 0; i < 500 && page && page->isLoading(); ++i)
                co_await QCoro::sleepFor(10ms);
        });
        // The logout starts while the fees are read.
        backend.on("GET", kFees, [page](const RecordedRequest&) {
            logout(page.data());
            return FakeReply::json(feesReply());
        });
        click(s->parentCards()[0]);
        QVERIFY(backend.waitForRequest("POST", "/api/logout", 1, 15000));
        PendingWrites::remove(hold);
        QTRY_COMPARE(w.nav->routeNames(), QStringList{"/portal-selection"});
        QCOMPARE(storedToken(), std::nullopt);
        QCOMPARE(opened.size(), 0);
        QVERIFY(ModalDialog::openDialogs(&w.host).isEmpty());
    }

    // What the backend set on one session's reads is not sent with the next session's, after
    // a logout or a new sign-in.
    void noCookieRidesOnTheNextSession_data()
    {
        QTest::addColumn<bool>("signIn"); // else the session is cleared, then another seeded
        QTest::newRow("after a logout") << false;
        QTest::newRow("after a new sign-in") << true;
    }
    void noCookieRidesOnTheNextSession()
    {
        QFETCH(bool, signIn);
        backend.on("GET", "/api/first", FakeReply::json({{"status", "success"}}).withHeader("Set-Cookie", "sid=first-user; Path=/"));
        backend.on("GET", "/api/same", FakeReply::json({{"status", "success"}}));
        backend.on("GET", "/api/second", FakeReply::json({{"status", "success"}}));
        await(api::get(QStringLiteral("/api/first"), Query(), HeaderStyle::JsonFirst));
        await(api::get(QStringLiteral("/api/same"), Query(), HeaderStyle::JsonFirst));
        // Within the session the cookie is sent, as the backend asked.
        QCOMPARE(backend.requestsTo("GET", "/api/same").value(0).header("Cookie"), QByteArray("sid=first-user"));
        if (signIn) {
            await(Session::replace(nextSignIn()));
        } else {
            await(Session::clear());
            seedAdmin();
        }
        await(api::get(QStringLiteral("/api/second"), Query(), HeaderStyle::JsonFirst));
        const RecordedRequest r = backend.requestsTo("GET", "/api/second").value(0);
        QVERIFY2(!r.hasHeader("Cookie"), r.header("Cookie").constData());
    }

    // A picture one session loaded is not shown from memory in the next: the logout lets go
    // of it, and a new sign-in fetches it again.
    void noPictureOutlivesTheSession_data()
    {
        QTest::addColumn<bool>("signIn"); // else the logout
        QTest::newRow("after a logout") << false;
        QTest::newRow("after a new sign-in") << true;
    }
    void noPictureOutlivesTheSession()
    {
        QFETCH(bool, signIn);
        const QString path = QStringLiteral("/uploads/pupil.png");
        backend.on("GET", path, png());
        backend.on("POST", "/api/logout", FakeReply::json({{"status", "success"}}));
        NetworkImage::clearCache();
        QVERIFY(await(NetworkImage::load(backend.baseUrl() + path)));
        QVERIFY(await(NetworkImage::load(backend.baseUrl() + path)));
        QCOMPARE(backend.count("GET", path), 1); // kept within the session
        if (signIn) {
            await(Session::replace(nextSignIn()));
        } else {
            await(logout(nullptr));
            QCOMPARE(NetworkImage::cachedImages(), 0);
        }
        QVERIFY(await(NetworkImage::load(backend.baseUrl() + path)));
        QCOMPARE(backend.count("GET", path), 2);
    }
};

} // namespace tst_sessionend

BRACKENLOFT_TEST_MAIN(tst_sessionend, TestSessionEnd)
#include "tst_sessionend.moc"
