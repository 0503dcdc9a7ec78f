// The desktop update check: its request, how each reply is treated, the update dialog and
// the release record reader behind it.
#include "core/Config.h"
#include "core/text/RichText.h"
#include "core/records/SystemUpdateRelease.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/Navigator.h"
#include "ui/text/RichTextDocument.h"
#include "ui/update/SystemUpdateService.h"
#include "ui/update/UpdateDialog.h"
#include "ui/platform/UrlLauncher.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

namespace tst_updatecheck {

using namespace brackenloft;

namespace {

// Registered without a query string; the query is compared separately through rawQuery.
const QString kCheckPath = QStringLiteral("/api/system-update");
const QString kDownloadPage = QStringLiteral("https://downloads.example.org/brackenloft/desktop");
// Both failure texts are matched as line prefixes, so whatever follows the colon may vary. They
// must stay equal to what the update code writes: tests expecting no such line would still pass
// after a wording change, while those counting one would fail.
const QString kCheckFailure = QStringLiteral("Update lookup handshake verification error: ");
const QString kLaunchFailure = QStringLiteral("Launch executable update process dropped error pipeline: ");

// A window with a navigator whose current page stands in for a dashboard.
struct Window {
    // Declared by value, and parent of nav through the layout, so destroying the window deletes
    // the navigator and its pages. That is why nav is a plain pointer with no delete.
    QWidget host;
    Navigator* nav = nullptr;
    Window()
    {
        RouteMap routes;
        routes.insert(QStringLiteral("/dashboard"), [](const RouteContext&) { return new QLabel(QStringLiteral("dashboard")); });
        nav = new Navigator(routes, &host);
        auto* l = new QVBoxLayout(&host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(nav);
        // A home page lies under the dashboard so that a test can pop the dashboard and still have
        // a live window to look for dialogs in.
        nav->setHome(new QLabel(QStringLiteral("home")), QStringLiteral("/"));
        nav->pushNamed(QStringLiteral("/dashboard"));
        host.resize(1000, 720);
        host.show();
    }
    // Reads the current page at the time of the call. After a pop it gives a different widget, so
    // tests about a closed page keep their own pointer from before.
    QWidget* page() const { return nav->currentPage(); }
    // Gives null both when no dialog is open and when the top one is of another kind, so it can be
    // polled with QTRY_VERIFY.
    UpdateDialog* dialog() const { return qobject_cast<UpdateDialog*>(ModalDialog::topDialog(&host)); }
};

// Wraps a release in the reply envelope that makes the check show a dialog. The flag must be the
// number 1, since the text "1" counts as not newer. For example, {"title":"Late"} becomes the data
// object with is_new_update 1 added, beside status true. The release is taken by value because it
// is modified here.
Json offer(Json release)
{
    release["is_new_update"] = 1;
    return Json{{"status", true}, {"data", release}};
}

// Runs one check to its end; fails the test when it throws.
void runCheck(QWidget* page)
{
    try {
        testenv::await(SystemUpdateService::checkForUpdate(page));
    } catch (const std::exception& e) {
        // QFAIL returns from this helper alone: the test is marked as failed, but the calling test
        // function goes on to its next statement.
        QFAIL(qPrintable(QStringLiteral("the check threw: ") + QString::fromUtf8(e.what())));
    }
}

// Lets the scheduled dialog, if any, appear.
void settle()
{
    // Several passes, because an event handled in one pass may post another. No time is waited, so
    // this suits tests that expect no dialog; those expecting one poll with QTRY_VERIFY instead.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Fixture shared by all the test functions. Qt Test runs init() before each data row as well as
// each plain test, so rows can change the backend, the configuration and the launcher result
// without affecting the next one. A function ending in _data supplies the rows for the function of
// the same name without that ending.
class TestUpdateCheck : public QObject {
    Q_OBJECT
    FakeBackend backend;
    // Addresses handed to the launcher hook, in order. They are recorded even when the launch is
    // then reported as refused.
    QList<QUrl> opened;
    // What the hook reports back as the outcome of a launch.
    bool launchSucceeds = true;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        // Replaces real launching for the whole run, so no test starts a browser. The lambda holds
        // this object, which is why cleanupTestCase() removes it again.
        setUrlLauncherHook([this](const QUrl& url) {
            opened << url;
            return launchSucceeds;
        });
    }
    void init()
    {
        testenv::useBackend(backend);
        testenv::seedAdmin();
        // Emptied after the backend and the account are set up, so request counts in a test start
        // from zero.
        backend.clear();
        backend.clearReplies();
        opened.clear();
        launchSucceeds = true;
        // Tests overwrite these settings, for example with an empty download page or a 300 ms
        // timeout, so they are put back before each row.
        config().downloadUrl = kDownloadPage;
        config().buildNumber = QStringLiteral("57");
        config().updateCheckTimeoutMs = 3000;
    }
    void cleanupTestCase() { setUrlLauncherHook({}); }

    void requestCarriesBuildNumberAndSessionHeaders_data();
    void requestCarriesBuildNumberAndSessionHeaders();
    void offeredReleaseShowsDialog_data();
    void offeredReleaseShowsDialog();
    void dismissal_data();
    void dismissal();
    void nothingShown_data();
    void nothingShown();
    void callerIsNotDelayed();
    void pageClosedBeforeReplyShowsNothing();
    void pageClosedBeforeDialogShowsNothing();
    void updateNowWithoutAddressOrLaunch();
    void notesLinksAndEmbeds();
    void releaseRecordReading_data();
    void releaseRecordReading();
};

void TestUpdateCheck::requestCarriesBuildNumberAndSessionHeaders_data()
{
    // The build number is trimmed and must be a whole number in full: " 104 " gives 104, while
    // "1.0.4+beta" gives 0 and not its leading 1. Empty text gives 0 too, and the parameter is
    // still sent.
    QTest::addColumn<QString>("buildNumber");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("number") << "57" << QByteArray("platform=desktop&current_version_code=57");
    QTest::newRow("spaces around") << " 104 " << QByteArray("platform=desktop&current_version_code=104");
    QTest::newRow("not a number") << "1.0.4+beta" << QByteArray("platform=desktop&current_version_code=0");
    QTest::newRow("empty") << "" << QByteArray("platform=desktop&current_version_code=0");
}

void TestUpdateCheck::requestCarriesBuildNumberAndSessionHeaders()
{
    QFETCH(QString, buildNumber);
    QFETCH(QByteArray, query);
    config().buildNumber = buildNumber;
    // A refusal is enough here: it ends the check without a dialog, leaving just the request to
    // examine.
    backend.on("GET", kCheckPath, FakeReply::json(Json{{"status", false}}));
    Window w;
    runCheck(w.page());

    // The total and the count for the path are both 1, which rules out a repeated check as well as
    // a request to some other address.
    QCOMPARE(backend.requests().size(), 1);
    QCOMPARE(backend.count("GET", kCheckPath), 1);
    const RecordedRequest r = backend.requestsTo("GET", kCheckPath).first();
    // Compared in raw form, so parameter order and encoding matter, not just the values.
    QCOMPARE(r.rawQuery, query);
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
    const QList<QByteArray> names = r.headerNames();
    // Needed before the order check: indexOf gives -1 for a missing name, and -1 would pass as
    // coming before Authorization.
    QVERIFY(names.indexOf("Content-Type") >= 0);
    QVERIFY(names.indexOf("Content-Type") < names.indexOf("Authorization"));
}

// Each offered release: title, notes as formatted text, forced or not, and where
// "Update Now" goes (the dialog stays open after it).
void TestUpdateCheck::offeredReleaseShowsDialog_data()
{
    // Holds just the release object; offer() adds the envelope and the newer flag when the row
    // runs.
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QByteArray>("notesDelta");
    QTest::addColumn<QString>("opens");

    // The notes travel as a string containing JSON, not as nested JSON. The header attribute sits
    // on the newline because in this format a line's style belongs to the newline ending it. The
    // same text serves as message and expected result, so the row also proves that formatting
    // survives being loaded and read back.
    const QByteArray rich = R"([{"insert":"Faster sync"},{"insert":"\n","attributes":{"header":1}},)"
                            R"({"insert":"Grades","attributes":{"bold":true}},{"insert":" load at once\n"}])";
    QTest::newRow("forced, rich-text notes")
        << json::dump(Json{{"title", "Version 2.4"}, {"message", rich.toStdString()}, {"force_update", 1},
                           {"redirect_url", "https://cdn.example.org/bl-2.4.exe"}})
        << "Version 2.4" << true << rich << "https://cdn.example.org/bl-2.4.exe";
    // Text that is not a rich-text list is taken as plain notes: it is trimmed and closed with one
    // newline.
    QTest::newRow("optional, plain-text notes")
        << QByteArray(R"({"title":"Version 2.5","message":"  Bug fixes and speedups  ","force_update":0,"redirect_url":"https://cdn.example.org/bl-2.5.exe"})")
        << "Version 2.5" << false << QByteArray(R"([{"insert":"Bug fixes and speedups\n"}])")
        << "https://cdn.example.org/bl-2.5.exe";
    // The record reader turns this same text into 1, as the "full record" row further down shows.
    // The forced state therefore has to come from the value in the reply and not from the record's
    // forceUpdate; using one for the other would break this row.
    QTest::newRow("force flag as text is not forced")
        << QByteArray(R"({"title":"T","message":"x","force_update":"1","redirect_url":"https://cdn.example.org/a"})")
        << "T" << false << QByteArray(R"([{"insert":"x\n"}])") << "https://cdn.example.org/a";
    QTest::newRow("empty redirect opens the download page")
        << QByteArray(R"({"title":"T","message":"x","force_update":0,"redirect_url":""})")
        << "T" << false << QByteArray(R"([{"insert":"x\n"}])") << kDownloadPage;
    // With no notes the document is still one empty line, which reads back as a single newline.
    QTest::newRow("no redirect, no title, no notes")
        << QByteArray(R"({"force_update":1})")
        << "New Update Available" << true << QByteArray(R"([{"insert":"\n"}])") << kDownloadPage;
    // Notes that begin like a rich-text list but cannot be parsed are dropped, so the user does
    // not see raw JSON. A title of spaces counts as missing.
    QTest::newRow("blank title, unreadable notes")
        << QByteArray(R"({"title":"  ","message":"[{\"insert\":","force_update":0,"redirect_url":null})")
        << "New Update Available" << false << QByteArray(R"([{"insert":"\n"}])") << kDownloadPage;
    // The list would be valid notes if sent as a string; sent as nested JSON it is ignored.
    QTest::newRow("notes not text")
        << QByteArray(R"({"title":"T","message":[{"insert":"x\n"}],"force_update":0})")
        << "T" << false << QByteArray(R"([{"insert":"\n"}])") << kDownloadPage;
    // The raw string needs its own delimiter j, because the payload contains a closing bracket
    // followed by a quote, which would end a plain one.
    QTest::newRow("script redirect opens the download page")
        << QByteArray(R"j({"title":"T","force_update":0,"redirect_url":"javascript:alert(1)"})j")
        << "T" << false << QByteArray(R"([{"insert":"\n"}])") << kDownloadPage;
    QTest::newRow("file redirect opens the download page")
        << QByteArray(R"({"title":"T","force_update":0,"redirect_url":"file:///C:/Windows/System32/cmd.exe"})")
        << "T" << false << QByteArray(R"([{"insert":"\n"}])") << kDownloadPage;
    // A web scheme alone is not enough: this address parses as https with a path but no host.
    QTest::newRow("redirect without host opens the download page")
        << QByteArray(R"({"title":"T","force_update":0,"redirect_url":"https:setup.exe"})")
        << "T" << false << QByteArray(R"([{"insert":"\n"}])") << kDownloadPage;
    QTest::newRow("redirect with spaces around")
        << QByteArray(R"({"title":"T","force_update":0,"redirect_url":"  http://cdn.example.org/b  "})")
        << "T" << false << QByteArray(R"([{"insert":"\n"}])") << "http://cdn.example.org/b";
}

void TestUpdateCheck::offeredReleaseShowsDialog()
{
    QFETCH(QByteArray, release);
    QFETCH(QString, title);
    QFETCH(bool, forced);
    QFETCH(QByteArray, notesDelta);
    QFETCH(QString, opens);
    // The parse result is dereferenced without a check, so a new row must hold valid JSON.
    backend.on("GET", kCheckPath, FakeReply::json(offer(*json::parse(release))));
    Window w;
    runCheck(w.page());
    // The dialog is scheduled and may appear after the check itself has finished, hence the
    // polling.
    QTRY_VERIFY(w.dialog());
    UpdateDialog* d = w.dialog();
    QCOMPARE(ModalDialog::openDialogs(&w.host).size(), 1);

    QCOMPARE(d->titleText(), title);
    QCOMPARE(d->isForced(), forced);
    QVERIFY(testenv::hasText(d, QStringLiteral("Release Notes & Changes Ledger")));
    // Compared as parsed JSON, so spacing in the expected text does not matter.
    QCOMPARE(richtext::documentToDelta(d->notes()), *json::parse(notesDelta));
    // Cancel has to exist exactly when the update is optional.
    QCOMPARE(d->button(QStringLiteral("Cancel")) != nullptr, !forced);
    QPushButton* update = d->button(QStringLiteral("Update Now"));
    QVERIFY(update);
    QVERIFY(!update->icon().isNull());

    testenv::click(update);
    // Comparing the whole list proves one launch with the right address, not merely that the
    // address was among several.
    QCOMPARE(opened, QList<QUrl>{QUrl(opens)});
    QVERIFY(d->isOpen());
}

void TestUpdateCheck::dismissal_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    // Two kinds times two actions give four rows; clicking outside or pressing Escape closes the
    // optional dialog and leaves the forced one. Cancel is added apart for the optional kind,
    // since a forced dialog has no such button.
    for (bool forced : {false, true}) {
        const char* kind = forced ? "forced" : "optional";
        QTest::addRow("%s, click outside", kind) << forced << "barrier" << !forced;
        QTest::addRow("%s, Escape", kind) << forced << "escape" << !forced;
    }
    QTest::newRow("optional, Cancel") << false << "cancel" << true;
}

void TestUpdateCheck::dismissal()
{
    QFETCH(bool, forced);
    QFETCH(QString, action);
    QFETCH(bool, closes);
    Window w;
    SystemUpdateRelease release;
    release.title = QStringLiteral("T");
    // A guarded pointer, because closing may delete the dialog. The final check then treats a
    // deleted dialog and a closed one alike.
    QPointer<UpdateDialog> d = showUpdateDialog(w.page(), release, forced);
    QVERIFY(d);
    if (action == "barrier")
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
    else if (action == "escape")
        QTest::keyClick(d, Qt::Key_Escape);
    else
        testenv::click(d->button(QStringLiteral("Cancel")));
    settle();
    QCOMPARE(d && d->isOpen(), !closes);
    QVERIFY(opened.isEmpty());
}

// Replies after which nothing is shown; malformed ones and transport failures write the
// check's diagnostic line (without the token), refusals end silently.
void TestUpdateCheck::nothingShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("transport"); // "", "silent", "closed", "refused"
    QTest::addColumn<bool>("logged");
    // A complete forced offer for the transport rows. Were it to reach the check despite the
    // simulated failure, a dialog would open and the row would fail.
    const QByteArray newRelease = R"({"status":true,"data":{"is_new_update":1,"force_update":1,"title":"T"}})";
    // A refusal outweighs the data beside it. Status must be the boolean true and is_new_update
    // the number 1; other kinds of value end the check silently.
    QTest::newRow("status false") << 200 << QByteArray(R"({"status":false,"data":{"is_new_update":1}})") << "" << false;
    QTest::newRow("status as text") << 200 << QByteArray(R"({"status":"true","data":{"is_new_update":1}})") << "" << false;
    QTest::newRow("not newer") << 200 << QByteArray(R"({"status":true,"data":{"is_new_update":0}})") << "" << false;
    QTest::newRow("newer as text") << 200 << QByteArray(R"({"status":true,"data":{"is_new_update":"1"}})") << "" << false;
    QTest::newRow("no is_new_update") << 200 << QByteArray(R"({"status":true,"data":{"title":"T"}})") << "" << false;
    // The body decides, not the HTTP code: a 500 carrying a readable refusal is silent, while the
    // next row's 500 with plain text is logged.
    QTest::newRow("500 with JSON refusal") << 500 << QByteArray(R"({"status":false,"message":"boom"})") << "" << false;
    QTest::newRow("500 not JSON") << 500 << QByteArray("Internal Server Error") << "" << true;
    QTest::newRow("200 not JSON") << 200 << QByteArray("<html>maintenance</html>") << "" << true;
    QTest::newRow("empty body") << 200 << QByteArray() << "" << true;
    QTest::newRow("list body") << 200 << QByteArray("[]") << "" << true;
    // Once status is true, a missing or wrongly typed data object counts as malformed and is
    // logged, unlike an object that merely lacks the newer flag.
    QTest::newRow("no data") << 200 << QByteArray(R"({"status":true})") << "" << true;
    QTest::newRow("data not an object") << 200 << QByteArray(R"({"status":true,"data":"1"})") << "" << true;
    QTest::newRow("silent backend") << 200 << newRelease << "silent" << true;
    QTest::newRow("connection closed") << 200 << newRelease << "closed" << true;
    QTest::newRow("connection refused") << 200 << newRelease << "refused" << true;
}

void TestUpdateCheck::nothingShown()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, transport);
    QFETCH(bool, logged);
    FakeReply reply = FakeReply::text(body, status);
    if (transport == "silent") {
        reply = FakeReply::silence();
        // Shortened from 3000 ms so that the row waits for the timeout without slowing the run.
        config().updateCheckTimeoutMs = 300;
    } else if (transport == "closed") {
        reply = FakeReply::closed();
    } else if (transport == "refused") {
        // The reply is still registered below, but the request goes to a port where nothing
        // listens.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
    }
    backend.on("GET", kCheckPath, reply);
    Window w;
    testenv::ConsoleCapture console;
    // Also proves that failures stay inside the check, since runCheck() fails the test on an
    // exception.
    runCheck(w.page());
    settle();

    QVERIFY(ModalDialog::openDialogs(&w.host).isEmpty());
    const QStringList failures = console.startingWith(kCheckFailure);
    QCOMPARE(failures.size(), logged ? 1 : 0);
    // Looks through all captured lines, not just the failure line, so the token cannot slip out in
    // some other message.
    for (const QString& line : console.lines())
        QVERIFY2(!line.contains(QStringLiteral("test-token")), qPrintable(line));
}

// The caller is not held up: the check returns to it before the backend answers.
void TestUpdateCheck::callerIsNotDelayed()
{
    backend.on("GET", kCheckPath, FakeReply::delayed(FakeReply::json(offer(Json{{"title", "Late"}})), 200));
    Window w;
    // The task runs up to its first wait within this call. With the reply held back 200 ms, it
    // must still be pending when control returns here.
    QCoro::Task<void> task = SystemUpdateService::checkForUpdate(w.page());
    QVERIFY(!task.isReady());
    QVERIFY(ModalDialog::openDialogs(&w.host).isEmpty());
    testenv::await(std::move(task));
    QTRY_VERIFY(w.dialog());
    QCOMPARE(w.dialog()->titleText(), QStringLiteral("Late"));
}

void TestUpdateCheck::pageClosedBeforeReplyShowsNothing()
{
    Window w;
    QPointer<QWidget> page = w.page();
    // The handler runs when the request arrives, which places the pop exactly between sending and
    // reply. The window is declared first because the handler refers to it, and it lives until the
    // check has ended.
    backend.on("GET", kCheckPath, [&w](const RecordedRequest&) {
        w.nav->pop(); // the user leaves the dashboard while the check is on its way
        return FakeReply::json(offer(Json{{"title", "T"}, {"force_update", 1}}));
    });
    testenv::ConsoleCapture console;
    runCheck(page);
    settle();
    // Shows that the check really went out, so the absence of a dialog is due to the closed page
    // and not to a request that was skipped.
    QCOMPARE(backend.count("GET", kCheckPath), 1);
    QVERIFY(ModalDialog::openDialogs(&w.host).isEmpty());
    // Leaving the page is an ordinary end of the check, not a failure to report.
    QVERIFY(console.startingWith(kCheckFailure).isEmpty());
}

void TestUpdateCheck::pageClosedBeforeDialogShowsNothing()
{
    Window w;
    QPointer<QWidget> page = w.page();
    w.nav->pop();
    // Depending on when the navigator deletes the page, this passes either the page that was left
    // or null. The next call covers null in any case.
    QVERIFY(!showUpdateDialog(page, SystemUpdateRelease{}, true));
    QVERIFY(!showUpdateDialog(nullptr, SystemUpdateRelease{}, true));
    settle();
    QVERIFY(ModalDialog::openDialogs(&w.host).isEmpty());
}

void TestUpdateCheck::updateNowWithoutAddressOrLaunch()
{
    Window w;
    SystemUpdateRelease release;
    // A valid address, but not a web one, so it is passed over in favour of the download page.
    release.redirectUrl = QStringLiteral("mailto:ops@example.org");

    // Neither a web redirect nor a usable download page: nothing opens.
    config().downloadUrl = QString();
    QPointer<UpdateDialog> d = showUpdateDialog(w.page(), release, false);
    QVERIFY(d);
    testenv::ConsoleCapture console;
    testenv::click(d->button(QStringLiteral("Update Now")));
    QVERIFY(opened.isEmpty());
    // Having no address to open is not a launch failure; that line is kept for launches the
    // platform turns down.
    QVERIFY(console.startingWith(kLaunchFailure).isEmpty());

    // The platform refuses: the launch failure is written, the dialog stays.
    config().downloadUrl = kDownloadPage;
    launchSucceeds = false;
    // The same dialog is clicked again after the setting changed, and now the download page is
    // tried. The address must therefore be worked out at the click, not when the dialog is built.
    testenv::click(d->button(QStringLiteral("Update Now")));
    QCOMPARE(opened, QList<QUrl>{QUrl(kDownloadPage)});
    QCOMPARE(console.startingWith(kLaunchFailure).size(), 1);
    QVERIFY(d && d->isOpen());
}

// Links in the notes open only on a click and only for web addresses; embedded images
// are never fetched.
void TestUpdateCheck::notesLinksAndEmbeds()
{
    // Served from the fake backend's own address, so an attempt to fetch the image would show up
    // among its requests.
    const QString image = backend.baseUrl() + QStringLiteral("/tracker.png");
    Json ops = Json::array();
    // Document positions used by the clicks below: "changelog" takes 0 to 8, the space 9, "local"
    // 10 to 14 and the image 15.
    ops.push_back({{"insert", "changelog"}, {"attributes", {{"link", "https://example.org/changelog"}}}});
    ops.push_back({{"insert", " "}});
    ops.push_back({{"insert", "local"}, {"attributes", {{"link", "file:///etc/passwd"}}}});
    ops.push_back({{"insert", Json{{"image", json::toStd(image)}}}});
    ops.push_back({{"insert", "\n"}});
    SystemUpdateRelease release;
    release.message = QString::fromUtf8(json::dump(ops));

    Window w;
    UpdateDialog* d = showUpdateDialog(w.page(), release, false);
    QVERIFY(d);
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    // Painting is the moment at which an embedded image would be loaded, so the request count
    // means something only after it.
    w.host.grab(); // draws the notes, embed included
    settle();
    QVERIFY(opened.isEmpty());
    QCOMPARE(backend.requests().size(), 0);

    QTextBrowser* view = d->notesView();
    auto clickAt = [view](int position) {
        QTextCursor c(view->document());
        c.setPosition(position);
        // The cursor rectangle is a thin bar between two characters, in viewport coordinates.
        // Moving 3 pixels right puts the click on the character after the position instead of on
        // the boundary.
        const QPoint at = view->cursorRect(c).center() + QPoint(3, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    };
    // The first l is at index 6.
    clickAt(QStringLiteral("changelog ").indexOf(QLatin1Char('l'))); // inside "changelog"
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/changelog"))});
    // The length is 11, the position between the l and the o of "local".
    clickAt(QStringLiteral("changelog l").size()); // inside "local"
    // Still the one address from the first click: the file link was hit but not opened.
    QCOMPARE(opened.size(), 1);
    QVERIFY(d->isOpen());
}

void TestUpdateCheck::releaseRecordReading_data()
{
    QTest::addColumn<QByteArray>("record");
    // A dash marks an absent optional value, whereas an empty field is an empty string. The two
    // must stay distinct, because title and message can be missing.
    QTest::addColumn<QString>("expected"); // id|platform|code|name|title|message|redirect|force|active
    // Numbers and numeric text are interchangeable here: id "12" becomes 12, version code 40
    // becomes text, and force_update "1" becomes 1.
    QTest::newRow("full record")
        << QByteArray(R"({"id":"12","platform":"mobile","version_code":40,"version_name":"v1.4","title":"T","message":"[]","redirect_url":"https://x.example/a","force_update":"1","is_active":1})")
        << "12|mobile|40|v1.4|T|[]|https://x.example/a|1|1";
    QTest::newRow("empty record") << QByteArray("{}") << "-|desktop|||-|-||0|0";
    QTest::newRow("nulls") << QByteArray(R"({"id":null,"platform":null,"title":null,"message":null,"redirect_url":null})")
                           << "-|desktop|||-|-||0|0";
    // Unusable values fall back one by one without rejecting the record: id "x7" is absent, title
    // 5 becomes text, an object as message is absent, and true or "yes" as a flag gives 0.
    QTest::newRow("odd kinds")
        << QByteArray(R"({"id":"x7","version_code":"abc","title":5,"message":{"insert":"a"},"force_update":true,"is_active":"yes"})")
        << "-|desktop|abc||5|-||0|0";
    // A list reads the same as an empty record, so the reader needs no object to be passed in.
    QTest::newRow("not an object") << QByteArray("[1,2]") << "-|desktop|||-|-||0|0";
}

void TestUpdateCheck::releaseRecordReading()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);
    const SystemUpdateRelease r = SystemUpdateRelease::fromJson(*json::parse(record));
    const QString none = QStringLiteral("-");
    // Joined into one string so that a mismatch prints the whole record at once.
    const QString got = QStringList{r.id ? QString::number(*r.id) : none,
                                    r.platformOrDefault(),
                                    r.versionCode,
                                    r.versionName,
                                    r.title.value_or(none),
                                    r.message.value_or(none),
                                    r.redirectUrl,
                                    QString::number(r.forceUpdate),
                                    QString::number(r.isActive)}
                            .join(QLatin1Char('|'));
    QCOMPARE(got, expected);
}

} // namespace tst_updatecheck

// The include after this line brings in the generated meta-object code, which is needed because
// the Q_OBJECT class is defined in a source file and not in a header.
BRACKENLOFT_TEST_MAIN(tst_updatecheck, TestUpdateCheck)
#include "tst_updatecheck.moc"
