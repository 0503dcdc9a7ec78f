// The teacher's assignments page: the list read and its cells, the search, failed reads,
// the document opener (the address join, the delivery-path repair, refused addresses, the
// probe limit, failed launches), the create and update dialogs with their multipart form,
// the details dialog's resource label and the delete.
#include "core/Config.h"
#include "core/Json.h"
#include "core/net/DocumentAddress.h"
#include "modules/teacher/pages/assignments/AssignmentFormDialog.h"
#include "modules/teacher/pages/assignments/StaffAssignmentsPage.h"
#include "support/PageHarness.h"
#include "support/Pointer.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/platform/FilePicker.h"
#include "ui/platform/UrlLauncher.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_staffassignments {

using namespace brackenloft;
using testenv::click;
using testenv::takeToast;

namespace {

const QString kList = QStringLiteral("/api/get-staff-assignments");
const QString kRoster = QStringLiteral("/api/getStaffStudentsByStaffRole");
// An in-app route handed to the harness, unlike the two backend paths above it.
const QString kRoute = QStringLiteral("/teacher/assignments");

// The totals are fixed and unrelated to the rows passed in: three rows still give a total of 12,
// so a test can tell whether the page shows the server's count or its own. The total is text while
// its neighbours are numbers, which makes the page accept both forms. A test that clicks to the
// next page has to pass a page count above 1.
Json listReply(const Json& rows, int pages = 1)
{
    return {{"assignments", rows},
            {"stats", {{"total", "12"}, {"term_count", 4}, {"active_classes", 2}}},
            {"pagination", {{"total_pages", pages}}}};
}

// Four students in two classes, with class 4 repeated both next to itself and after class 9. The
// page's class options must come out as 4, 9: removing just neighbouring duplicates would give 4,
// 9, 4.
Json roster()
{
    Json students = Json::array();
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it then convert to that type.
    for (const auto& [id, name] : {std::pair{4, "JSS 1"}, {4, "JSS 1"}, {9, "JSS 2"}, {4, "JSS 1"}})
        students.push_back({{"class_id", id}, {"class_name", name}});
    return {{"students", students}};
}

// Turns the query into "key=value" strings in the order the request holds them, so comparing with
// a list fails on a missing, extra or moved key and not just on a wrong value.
QStringList queryOf(const RecordedRequest& r)
{
    QStringList out;
    for (const auto& [k, v] : r.query)
        out << k + QLatin1Char('=') + v;
    return out;
}

// The requests to the backend's API (the frame's pictures left out).
QList<RecordedRequest> apiRequests(const FakeBackend& backend)
{
    QList<RecordedRequest> out;
    // A HEAD counts whatever its path, because document probes go to the document's own address,
    // such as /files/a.pdf, and not below /api/.
    for (const RecordedRequest& r : backend.requests())
        if (r.path.startsWith(QLatin1String("/api/")) || r.method == "HEAD")
            out << r;
    return out;
}

// Finds a row's button by its accessible name. The result is null when the cell has no widget, so
// callers that go on to use the button check it or rely on the row having that action.
QAbstractButton* actionIn(RegistryTable* table, int row, int column, const QString& name)
{
    QWidget* cell = table->cellWidget(row, column);
    if (!cell)
        return nullptr;
    // The cell widget can be the button itself, so it is tested before the search within it.
    if (auto* b = qobject_cast<QAbstractButton*>(cell); b && b->accessibleName() == name)
        return b;
    return testenv::findNamed<QAbstractButton>(cell, name);
}

} // namespace

class TestStaffAssignments : public testenv::BackendTest {
    Q_OBJECT

    QList<QUrl> opened;
    QList<bool> launchAnswers; // what the launcher answers, in turn (true when run out)
    // One folder serves all cases of the run and is removed with this object. Files stay between
    // cases, and writing the same name again replaces the earlier content.
    QTemporaryDir dir;

    // Puts back the state that cases change and that outlives them: the launcher hook and its
    // record, the probe limit and the picker hook.
    void resetCase() override
    {
        testenv::seedTeacher();
        opened.clear();
        // The address is recorded before the answer is given, so a launch that fails is listed in
        // opened too. That is why a failed launch followed by its fallback shows up as two
        // entries.
        setUrlLauncherHook([this](const QUrl& url) {
            opened << url;
            return launchAnswers.isEmpty() ? true : launchAnswers.takeFirst();
        });
        launchAnswers.clear();
        // resourceLaunch sets this limit to 300 or 30000 for its own rows; without the reset its
        // last value would carry over into the next case.
        config().documentProbeTimeoutMs = 4000;
        // Tests leave their picker hook installed when they end, so the hook of one case is
        // dropped here before it can answer with that case's file.
        setFilePickerHook({});
    }

    // Opens the page with both of its reads answered. The replies have to be registered first,
    // because the page sends the list and roster reads while it loads. A toast left by the load is
    // taken away so that a later takeToast sees just what the test caused. The result is null when
    // the page did not open, hence the QVERIFY after each call.
    StaffAssignmentsPage* openWith(testenv::PageHarness& w, const Json& rows, int pages = 1)
    {
        backend.on("GET", kList, FakeReply::json(listReply(rows, pages)));
        backend.on("GET", kRoster, FakeReply::json(roster()));
        auto* page = w.openLoaded<StaffAssignmentsPage>(kRoute);
        if (page)
            takeToast(page);
        return page;
    }

    // Creates the file, or empties an existing one, and returns its full path. The bytes are
    // flushed when f is closed at the end of the function, before the caller can use the path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private Q_SLOTS:
    // Qt Test runs this after the last test function. The launcher hook captures this object, so
    // it must not stay installed once the object is gone.
    void cleanupTestCase()
    {
        setUrlLauncherHook({});
        setFilePickerHook({});
    }

    // The first read and the roster: their exact requests, the counters, the cells and the
    // class options (one per class, in the order first met).
    void firstLoadReadsListThenRoster()
    {
        testenv::PageHarness w;
        // Each row leaves out more than the one before. The first is complete; the second has its
        // id as text, a class id without a name and a time with an offset; the third has neither
        // id nor class, a date that cannot be read and an empty file path.
        const Json rows = Json::array(
            {{{"assignment_id", 5}, {"class_name", "JSS 1"}, {"description", "Read chapter 2"}, {"term", "First Term"},
              {"session", "2024-2025"}, {"created_at", "2025-03-05 14:30:00"}, {"file_path", "uploads/a.pdf"}},
             {{"id", "6"}, {"class_id", 7}, {"created_at", "2025-03-05T23:30:00+02:00"}},
             {{"created_at", "soon"}, {"file_path", ""}}});
        auto* page = openWith(w, rows, 1);
        QVERIFY(page);
        const auto reads = apiRequests(backend);
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads[0].path, kList);
        QCOMPARE(queryOf(reads[0]), QStringList({"school_id=3", "staff_id=7", "page=1", "per_page=15"}));
        // The header names are pinned per read: the list read carries Authorization alone, while
        // the roster read below also sends Content-Type, ahead of it.
        QCOMPARE(testenv::apiHeaderNames(reads[0]), QList<QByteArray>({"Authorization"}));
        QCOMPARE(reads[1].path, kRoster);
        QCOMPARE(queryOf(reads[1]), QStringList({"school_id=3", "staff_id=7", "page=1", "per_page=100"}));
        QCOMPARE(testenv::apiHeaderNames(reads[1]), QList<QByteArray>({"Content-Type", "Authorization"}));

        // The total comes from the reply's stats, where it is the text "12", and not from the
        // three rows shown.
        QCOMPARE(page->total(), 12);
        QCOMPARE(testenv::hasText(page, QStringLiteral("12 Assignments")), true);
        QCOMPARE(testenv::hasText(page, QStringLiteral("4 Tasks Running")), true);
        QCOMPARE(testenv::hasText(page, QStringLiteral("2 Covered Classes")), true);
        RegistryTable* t = page->table();
        // A class name is shown as it is, a bare id 7 becomes "Class (7)", and a row with neither
        // still gets the same frame with nothing in it.
        QCOMPARE(testenv::columnTexts(t, 1), QStringList({"JSS 1", "Class (7)", "Class ()"}));
        QCOMPARE(testenv::columnTexts(t, 3),
                 QStringList({"First Term\n(2024-2025)", "Unassigned\n(N/A)", "Unassigned\n(N/A)"}));
        // A time without an offset is shown as written, 14:30 as 02:30 PM. The second one, 23:30
        // at +02:00, is 21:30 in UTC and so reads 09:30 PM. Text that is no date is shown
        // unchanged.
        QCOMPARE(testenv::columnTexts(t, 4),
                 QStringList({"Mar 05, 2025 | 02:30 PM", "Mar 05, 2025 | 09:30 PM", "soon"}));
        QVERIFY(actionIn(t, 0, 5, QStringLiteral("View Resource")));
        QCOMPARE(t->cellText(2, 5), QStringLiteral("No document attachment"));
        QCOMPARE(page->pager()->statusText(), QStringLiteral("Showing Page 1 of 1 data slots"));

        // Four roster entries collapse into two options. The id is compared as text although the
        // roster sent the number 4.
        QCOMPARE(page->classOptions().size(), 2);
        QCOMPARE(page->classOptions()[0].id, QStringLiteral("4"));
        QCOMPARE(page->classOptions()[1].name, QStringLiteral("JSS 2"));
    }

    // The table, narrower than its columns, follows a sideways drag of the mouse; a drag that
    // starts on a row's action opens nothing.
    void tableFollowsADrag()
    {
        testenv::PageHarness w;
        w.host.resize(1000, 900);
        auto* page = openWith(w, Json::array({{{"assignment_id", 5}, {"class_name", "JSS 1"}, {"file_path", "uploads/a.pdf"}}}));
        QVERIFY(page);
        QTableWidget* table = page->table()->table();
        page->table()->setMinimumTableWidth(3000); // wider than any window: the table must scroll
        QScrollBar* bar = table->horizontalScrollBar();
        // The scroll range follows the new width only after the layout has run, so the test waits
        // for it. At least 100 pixels are needed because the drag below covers that distance.
        QTRY_VERIFY2(bar->maximum() >= 100, qPrintable(QStringLiteral("max %1 viewport %2").arg(bar->maximum()).arg(table->viewport()->width())));
        // Scrolled to the right end, the action column comes into view and the bar has room to
        // move back when the content is pulled to the right.
        bar->setValue(bar->maximum());
        QAbstractButton* preview = actionIn(page->table(), 0, 6, QStringLiteral("Preview Assignment"));
        QVERIFY(preview);
        // The drag is sent to the viewport, so the button's centre is converted to viewport
        // coordinates; the next check makes sure that the point really is on screen.
        const QPoint from = preview->mapTo(table->viewport(), preview->rect().center());
        QVERIFY(table->viewport()->rect().contains(from));
        testenv::drag(table->viewport(), from, QPoint(100, 0));
        // The content follows the mouse: pulling it 100 pixels to the right lowers the bar's value
        // by 100.
        QCOMPARE(bar->value(), bar->maximum() - 100);
        // The press landed on the preview button, so a release taken for a click would have opened
        // a dialog here.
        QVERIFY(!ModalDialog::topDialog(page));
        QVERIFY(opened.isEmpty());
    }

    // Enter searches with the trimmed text percent-encoded; blanks send no search key.
    void searchOnEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("words") << " math & sci " << QByteArray("school_id=3&staff_id=7&page=1&per_page=15&search=math%20%26%20sci");
        QTest::newRow("blanks") << "   " << QByteArray("school_id=3&staff_id=7&page=1&per_page=15");
    }
    void searchOnEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, query);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        // Forgets the reads made while the page opened, so the counts below start from zero.
        backend.clear();
        page->searchField()->setFocus();
        QTest::keyClicks(page->searchField(), typed);
        // Waiting for quiet gives a delayed search time to show itself; checking straight after
        // the key presses would miss one.
        QVERIFY(backend.waitForQuiet(300));
        QCOMPARE(backend.count("GET", kList), 0); // typing alone reads nothing
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QTRY_COMPARE(backend.count("GET", kList), 1);
        // The raw query is compared because a decoded one would hide the encoding. An unescaped
        // ampersand in "math & sci" would end the search value early and start another key.
        QCOMPARE(backend.requestsTo("GET", kList).first().rawQuery, query);
    }

    // A failed read keeps the rows and counters and shows its red toast.
    void failedReadKeepsRows_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        // The body decides the toast, not the status: a message in the JSON is shown as it is,
        // JSON without one gives the fixed text, and a body that is no JSON gives the same toast
        // with 200 as with 502.
        QTest::newRow("refused with message") << FakeReply::json({{"message", "Staff not found"}}, 403) << "Staff not found";
        QTest::newRow("refused without message") << FakeReply::json({{"status", "error"}}, 500)
                                                 << "Assignments database connection issues";
        QTest::newRow("not JSON") << FakeReply::text("<html>", 200) << "Server returned invalid response.";
        QTest::newRow("refused, not JSON") << FakeReply::text("<html>", 502) << "Server returned invalid response.";
    }
    void failedReadKeepsRows()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        testenv::PageHarness w;
        // Three pages are announced so that the next button has somewhere to go.
        auto* page = openWith(w, Json::array({{{"class_name", "JSS 1"}}}), 3);
        QVERIFY(page);
        // The queued reply is used for the next list read, ahead of the standing answer that
        // openWith registered.
        backend.enqueue("GET", kList, reply);
        click(page->pager()->nextButton());
        QTRY_VERIFY(!page->isTableLoading());
        QColor color;
        QCOMPARE(takeToast(page, &color), toast);
        // The row and the total are those of the first page, although the failed read asked for
        // the next one.
        QCOMPARE(page->rows().size(), size_t(1));
        QCOMPARE(page->total(), 12);
    }

    void networkFailureNamesTheError()
    {
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        const QString base = config().apiBaseUrl;
        // A closed port refuses the connection at once, so the read ends without an HTTP status or
        // body. This is a different path from the refused replies of the test above.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
        click(page->refreshButton());
        QTRY_VERIFY(!page->isTableLoading());
        // The address is restored before the toast is compared, since a failing QCOMPARE returns
        // from the function at once.
        config().apiBaseUrl = base;
        QCOMPARE(takeToast(page), QStringLiteral("Network pipeline failure retrieving assignments ledger: "
                                                 "SocketException: Connection refused"));
    }

    // The join and the delivery-path repair.
    void documentAddresses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("other");
        // An address with neither /image/upload/ nor /raw/upload/ has no second path, and the
        // function hands back its input. The opener's "plain 404" row below shows the same address
        // being opened again in that case.
        QTest::newRow("relative") << "uploads/a.pdf" << "BASE/uploads/a.pdf" << "BASE/uploads/a.pdf";
        QTest::newRow("image") << "https://c.example/image/upload/v1/a.pdf" << "https://c.example/image/upload/v1/a.pdf"
                               << "https://c.example/raw/upload/v1/a.pdf";
        QTest::newRow("raw") << "http://c.example/raw/upload/a.docx" << "http://c.example/raw/upload/a.docx"
                             << "http://c.example/image/upload/a.docx";
        // With both markers present just the image one is swapped: /image/upload/raw/upload/a
        // becomes /raw/upload/raw/upload/a, and the raw part already there is left alone.
        QTest::newRow("both: image goes") << "https://c.example/image/upload/raw/upload/a"
                                          << "https://c.example/image/upload/raw/upload/a"
                                          << "https://c.example/raw/upload/raw/upload/a";
    }
    void documentAddresses()
    {
        QFETCH(QString, path);
        QFETCH(QString, address);
        QFETCH(QString, other);
        address.replace(QStringLiteral("BASE"), config().apiBaseUrl);
        other.replace(QStringLiteral("BASE"), config().apiBaseUrl);
        QCOMPARE(documents::documentAddress(path), address);
        // The second path is worked out from the joined address, not from the stored path, as in
        // the opener, where a relative path is joined first.
        QCOMPARE(documents::otherDeliveryPath(address), other);
    }

    // The opener: what is probed (never with a header), what is opened and the toasts.
    void resourceLaunch_data()
    {
        QTest::addColumn<QString>("path");          // BASE: the fake backend
        QTest::addColumn<QVariant>("fileType");     // null: none
        QTest::addColumn<int>("probeStatus");       // 0: no probe expected; -1: the probe never answers
        QTest::addColumn<QList<bool>>("answers");   // the launcher's answers
        QTest::addColumn<QStringList>("openedUrls");
        QTest::addColumn<QString>("lastToast");
        const QVariant none;
        QTest::newRow("relative pdf") << "files/a.pdf" << none << 200 << QList<bool>{} << QStringList{"BASE/files/a.pdf"}
                                      << "Opening PDF document asset frame...";
        // A 404 makes the opener switch to the other delivery path and open that without probing
        // it; the test expects exactly one request per probed row.
        QTest::newRow("image 404") << "BASE/image/upload/a.pdf" << none << 404 << QList<bool>{}
                                   << QStringList{"BASE/raw/upload/a.pdf"} << "Opening PDF document asset frame...";
        QTest::newRow("raw 404") << "BASE/raw/upload/a.pdf" << none << 404 << QList<bool>{}
                                 << QStringList{"BASE/image/upload/a.pdf"} << "Opening PDF document asset frame...";
        // A 404 without another delivery path does not stop the launch: the address is opened as
        // it stands.
        QTest::newRow("plain 404") << "BASE/docs/a.pdf" << none << 404 << QList<bool>{} << QStringList{"BASE/docs/a.pdf"}
                                   << "Opening PDF document asset frame...";
        // A stored type outranks the extension, so "Word" with a .pdf path gets the download
        // toast.
        QTest::newRow("type decides") << "BASE/d/a.pdf" << QVariant(QStringLiteral("Word")) << 200 << QList<bool>{}
                                      << QStringList{"BASE/d/a.pdf"} << "Downloading document resource format...";
        // An empty type counts as none, and the extension is then read without regard to case. The
        // 405 shows that a server which refuses HEAD does not keep the document from being opened.
        QTest::newRow("upper-case docx") << "BASE/d/A.DOCX" << QVariant(QString()) << 405 << QList<bool>{}
                                         << QStringList{"BASE/d/A.DOCX"} << "Downloading document resource format...";
        // The first launch answers false and the fallback tries the same address again, so it is
        // recorded twice. The second answer, true, keeps the failure toast away.
        QTest::newRow("launch fails, fallback opens") << "BASE/d/a.pdf" << none << 200 << QList<bool>{false, true}
                                                      << QStringList{"BASE/d/a.pdf", "BASE/d/a.pdf"}
                                                      << "Opening PDF document asset frame...";
        QTest::newRow("both opens fail") << "BASE/d/a.pdf" << none << 200 << QList<bool>{false, false}
                                         << QStringList{"BASE/d/a.pdf", "BASE/d/a.pdf"}
                                         << "Could not resolve asset delivery pathways.";
        // When the limit runs out the address is opened anyway, and the toast from before the
        // probe remains the last one.
        QTest::newRow("probe times out") << "BASE/d/a.pdf" << none << -1 << QList<bool>{} << QStringList{"BASE/d/a.pdf"}
                                         << "Connecting to resource stream...";
        QTest::newRow("empty") << "" << none << 0 << QList<bool>{} << QStringList{}
                               << "Invalid resource URL string reference.";
        // From here on the addresses are refused before the network is touched: no probe, no
        // launch, and the same toast as a launch that failed. An empty path, above, has a toast of
        // its own.
        QTest::newRow("file scheme") << "file:///etc/passwd" << none << 0 << QList<bool>{} << QStringList{}
                                     << "Could not resolve asset delivery pathways.";
        QTest::newRow("javascript") << "javascript:alert(1)" << none << 0 << QList<bool>{} << QStringList{}
                                    << "Could not resolve asset delivery pathways.";
        QTest::newRow("unc") << "\\\\fileserver\\share\\a.pdf" << none << 0 << QList<bool>{} << QStringList{}
                             << "Could not resolve asset delivery pathways.";
        // The scheme begins with "http" but is neither http nor https, so a check of the first
        // four letters would let it through.
        QTest::newRow("custom scheme") << "httpx://evil/a.pdf" << none << 0 << QList<bool>{} << QStringList{}
                                       << "Could not resolve asset delivery pathways.";
    }
    void resourceLaunch()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, fileType);
        QFETCH(int, probeStatus);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, openedUrls);
        QFETCH(QString, lastToast);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        backend.clear();
        config().documentProbeTimeoutMs = probeStatus < 0 ? 300 : 30000; // only the silent probe times out
        const QString base = backend.baseUrl();
        path.replace(QStringLiteral("BASE"), base);
        const FakeReply probe = probeStatus < 0 ? FakeReply::silence() : FakeReply::empty(probeStatus);
        // The prefix "/" answers a HEAD on whatever path the row leads to, so an unexpected probe
        // is recorded and counted as well.
        backend.onPrefix("HEAD", QStringLiteral("/"), probe);
        launchAnswers = answers;
        // No type and an empty type are kept apart here: a null QVariant stays nullopt, while
        // QVariant(QString("")) arrives as an empty string.
        std::optional<QString> type;
        if (!fileType.isNull())
            type = fileType.toString();
        testenv::await(page->handleResourceLaunch(path, type));
        QStringList got;
        // The base address is turned back into BASE so the rows need not know where the fake
        // backend listens.
        for (const QUrl& u : opened)
            got << u.toString().replace(base, QStringLiteral("BASE"));
        QCOMPARE(got, openedUrls);
        QCOMPARE(takeToast(page), lastToast);
        // One probe at most, even where the other delivery path is opened or the launch is tried
        // twice.
        QCOMPARE(apiRequests(backend).size(), probeStatus == 0 ? 0 : 1);
        for (const RecordedRequest& r : apiRequests(backend)) {
            QCOMPARE(r.method, QByteArray("HEAD"));
            // A stored address can name a foreign host, so the probe must not carry the
            // Authorization header that the API requests have.
            QVERIFY(testenv::apiHeaderNames(r).isEmpty());
        }
    }

    // Stored addresses need not be encoded: the probe and the launcher get the encoded
    // address, and an escape already there stays as it is.
    void resourceLaunchEncodesTheAddress_data()
    {
        QTest::addColumn<QString>("path");     // BASE: the fake backend
        QTest::addColumn<int>("probeStatus");
        QTest::addColumn<QString>("probed");   // the probe's request target
        QTest::addColumn<QString>("openedUrl");
        QTest::newRow("blank") << "BASE/raw/upload/My File.pdf" << 200 << "/raw/upload/My%20File.pdf"
                               << "BASE/raw/upload/My%20File.pdf";
        QTest::newRow("blank, relative") << "files/My File.pdf" << 200 << "/files/My%20File.pdf"
                                         << "BASE/files/My%20File.pdf";
        // An escape already in the address is not encoded again: %20 must not become %2520, which
        // would name another file.
        QTest::newRow("already encoded") << "BASE/d/My%20File.pdf" << 200 << "/d/My%20File.pdf"
                                         << "BASE/d/My%20File.pdf";
        // The letter U+00E9 is C3 A9 in UTF-8, so each one becomes %C3%A9.
        QTest::newRow("non-ASCII") << QStringLiteral("BASE/d/R\u00E9sum\u00E9.pdf") << 200 << "/d/R%C3%A9sum%C3%A9.pdf"
                                   << "BASE/d/R%C3%A9sum%C3%A9.pdf";
        // A fragment is not part of an HTTP request: the probe goes out without "#page=2", while
        // the launcher still gets it so the viewer can jump to the page.
        QTest::newRow("fragment") << "BASE/d/a b.pdf#page=2" << 200 << "/d/a%20b.pdf" << "BASE/d/a%20b.pdf#page=2";
        // Encoding covers the query too, and the separators ?, = and & keep their meaning.
        QTest::newRow("query") << "BASE/d/a.pdf?name=My File&tag=a%20b" << 200 << "/d/a.pdf?name=My%20File&tag=a%20b"
                               << "BASE/d/a.pdf?name=My%20File&tag=a%20b";
        QTest::newRow("blank, other delivery path") << "BASE/image/upload/My File.pdf" << 404
                                                    << "/image/upload/My%20File.pdf" << "BASE/raw/upload/My%20File.pdf";
    }
    void resourceLaunchEncodesTheAddress()
    {
        QFETCH(QString, path);
        QFETCH(int, probeStatus);
        QFETCH(QString, probed);
        QFETCH(QString, openedUrl);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        backend.clear();
        const QString base = backend.baseUrl();
        path.replace(QStringLiteral("BASE"), base);
        backend.onPrefix("HEAD", QStringLiteral("/"), FakeReply::empty(probeStatus));
        testenv::await(page->handleResourceLaunch(path, std::nullopt));
        QCOMPARE(opened.size(), 1);
        // QUrl::toString() would show %20 as a blank again, so the encoded form is compared.
        QCOMPARE(QString::fromLatin1(opened.first().toEncoded()).replace(base, QStringLiteral("BASE")), openedUrl);
        QCOMPARE(takeToast(page), QStringLiteral("Opening PDF document asset frame..."));
        QCOMPARE(apiRequests(backend).size(), 1);
        // The lookup goes by decoded path without the query, so
        // "/d/a.pdf?name=My%20File&tag=a%20b" is looked up as "/d/a.pdf". The exact bytes sent are
        // then checked through target.
        const QList<RecordedRequest> probes =
            backend.requestsTo("HEAD", QUrl::fromPercentEncoding(probed.section(QLatin1Char('?'), 0, 0).toLatin1()));
        QCOMPARE(probes.size(), 1);
        QCOMPARE(QString::fromLatin1(probes.first().target), probed);
        QVERIFY(testenv::apiHeaderNames(probes.first()).isEmpty());
    }

    // The picker takes PDF and Word documents only; the label shows the size in KB.
    void pickerRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("pdf") << "a.pdf" << true;
        QTest::newRow("DOCX") << "B.DOCX" << true;
        QTest::newRow("doc") << "c.Doc" << true;
        QTest::newRow("txt") << "notes.txt" << false;
        // The last extension decides, so a name with .pdf in the middle is turned down, and a bare
        // "pdf" has no extension at all.
        QTest::newRow("pdf inside") << "a.pdf.exe" << false;
        QTest::newRow("no extension") << "pdf" << false;
    }
    void pickerRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        // 1536 bytes divided by 1024 give the 1.5 KB expected in the label.
        const QString path = writeFile(name, QByteArray(1536, 'x'));
        // The hook returns the file whatever filter the request asks for, so a refused name is
        // refused by the dialog itself and not by the system's picker.
        setFilePickerHook([path](const FilePickRequest&) { return path; });
        AssignmentFormDialog* d = page->openCreateAssignmentModal();
        click(d->pickButton());
        QCOMPARE(d->pickedFile().has_value(), taken);
        QCOMPARE(d->fileLabel()->text(), taken ? name + QStringLiteral(" (1.5 KB)")
                                               : QStringLiteral("No file attached (PDF, DOC, DOCX up to 2MB)"));
        d->reject();
    }

    // Create: the checks, the missing file, then the multipart form in order with the file
    // streamed under an escaped name; a refusal keeps the dialog and its values, a success
    // closes it and reads page 1 again.
    void createSendsForm()
    {
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        backend.clear();
        // The QPointer turns null once the dialog is deleted, which is how the test sees that a
        // successful save has closed it.
        QPointer<AssignmentFormDialog> d = page->openCreateAssignmentModal();
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Deploy New Curriculum Task"));
        click(d->saveButton());
        QCOMPARE(fieldMessage(d->classChoice()), QStringLiteral("Field configuration required"));
        QCOMPARE(fieldMessage(d->descriptionEdit()), QStringLiteral("Instructions content payload required"));
        testenv::choose(d->classChoice(), QStringLiteral("JSS 2"));
        d->descriptionEdit()->setPlainText(QStringLiteral("   "));
        click(d->saveButton());
        QCOMPARE(fieldMessage(d->descriptionEdit()), QStringLiteral("Instructions content payload required"));
        d->descriptionEdit()->setPlainText(QStringLiteral("  Solve 1-10  "));
        click(d->saveButton());
        // The missing file is reported on the dialog, after the field checks have passed; the
        // outcome of a request is shown on the page instead.
        QCOMPARE(takeToast(d), QStringLiteral("⚠️ Please attach a resource document framework option before pushing."));
        QVERIFY(d->isOpen());
        QVERIFY(backend.waitForQuiet(200));
        QCOMPARE(apiRequests(backend).size(), 0);

        // The body has a line that begins like a multipart boundary and is some 300 KB long. It
        // must arrive byte for byte, without being cut at that line.
        const QByteArray content = QByteArray("%PDF-1.4\r\n--not-a-boundary\r\n") + QByteArray(300000, 'z');
        // The quote and the line break in the name are what could damage the part's header if they
        // were sent as they are.
        const QString path = writeFile(QStringLiteral("week\"1\r\nX: y.pdf"), content);
        setFilePickerHook([path](const FilePickRequest&) { return path; });
        click(d->pickButton());
        testenv::choose(d->formatChoice(), QStringLiteral("Word Document (DOC/DOCX)"));
        testenv::choose(d->sessionChoice(), QStringLiteral("2027-2028"));

        backend.enqueue("POST", QStringLiteral("/api/saveAssignment"), FakeReply::json({{"message", "Class closed"}}, 422));
        click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Class closed"));
        QVERIFY(d && d->isOpen());
        QVERIFY(!page->isTableLoading());
        const RecordedRequest sent = backend.requestsTo("POST", QStringLiteral("/api/saveAssignment")).last();
        QCOMPARE(sent.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(sent), QList<QByteArray>({"Authorization", "Content-Type"}));
        const QList<MultipartPart> parts = sent.multipartParts();
        QStringList names;
        for (const MultipartPart& p : parts)
            names << p.name;
        QCOMPARE(names, QStringList({"class_id", "staff_id", "description", "term", "session", "file_type", "document"}));
        // The class is sent by id: "JSS 2" is class 9 in the roster. The description below is sent
        // trimmed, and the term is the untouched default.
        QCOMPARE(parts[0].body, QByteArray("9"));
        QCOMPARE(parts[1].body, QByteArray("7"));
        QCOMPARE(parts[2].body, QByteArray("Solve 1-10"));
        QCOMPARE(parts[3].body, QByteArray("First Term"));
        QCOMPARE(parts[4].body, QByteArray("2027-2028"));
        // The option's stored value is sent, not its label "Word Document (DOC/DOCX)".
        QCOMPARE(parts[5].body, QByteArray("Word"));
        // The quote becomes %22, the carriage return %0D and the line feed %0A, while the blank
        // and the colon stay. Unescaped, the line break would start a new header "X: y.pdf" in
        // this part, which the header count below would show.
        QCOMPARE(parts[6].fileName, QStringLiteral("week%221%0D%0AX: y.pdf"));
        QCOMPARE(parts[6].headers.size(), 2); // Content-Disposition and Content-Type only
        QCOMPARE(parts[6].body, content);

        backend.enqueue("POST", QStringLiteral("/api/saveAssignment"), FakeReply::json({{"status", "success"}}));
        // Nothing is filled in again before this second save, so it succeeds only if the refusal
        // left the values and the file in place.
        click(d->saveButton());
        QTRY_VERIFY(!d);
        QCOMPARE(takeToast(page), QStringLiteral("Assignment deployed onto classroom stream effectively!"));
        QTRY_COMPARE(backend.count("GET", kList), 1);
        QCOMPARE(backend.requestsTo("GET", kList).last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    // A create whose file vanished after picking, or whose reply is no JSON: the network
    // toast, the dialog kept.
    void createFailuresKeepDialog()
    {
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        const QString path = writeFile(QStringLiteral("gone.pdf"), "x");
        setFilePickerHook([path](const FilePickRequest&) { return path; });
        QPointer<AssignmentFormDialog> d = page->openCreateAssignmentModal();
        testenv::choose(d->classChoice(), QStringLiteral("JSS 1"));
        d->descriptionEdit()->setPlainText(QStringLiteral("Essay"));
        click(d->pickButton());
        // The file is gone after it was picked but before the save, so opening it fails and no
        // request leaves.
        QFile::remove(path);
        backend.clear();
        click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Network pipeline abort error mapping multipart data packets."));
        // The toast is taken away because the next failure shows the same text; otherwise the wait
        // below could be satisfied by this old one.
        takeToast(page);
        QVERIFY(d && d->isOpen());
        QCOMPARE(apiRequests(backend).size(), 0);

        // The path picked earlier is valid again, so the second save gets as far as the server
        // without a new pick.
        writeFile(QStringLiteral("gone.pdf"), "y");
        backend.enqueue("POST", QStringLiteral("/api/saveAssignment"), FakeReply::text("oops", 500));
        click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Network pipeline abort error mapping multipart data packets."));
        takeToast(page);
        QVERIFY(d && d->isOpen());
        QCOMPARE(d->descriptionEdit()->toPlainText(), QStringLiteral("Essay"));
    }

    // The update dialog starts from the record; values the options lack come first.
    void updateDialogStartsFromRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("shownClass");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("firstSession");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("label");
        // Without a stored type the .docx path gives the format Word. The list of sessions still
        // starts with its own first entry because 2026-2027 is already among the options.
        QTest::newRow("known values, word path")
            << R"({"assignment_id":12,"class_id":9,"term":"Second Term","session":"2026-2027","file_path":"x/a.docx"})"
            << "JSS 2" << "Second Term" << "2020-2021" << "2026-2027" << "Word"
            << "Keeps existing file attachment unless replaced";
        // Here the extension is matched with its case, unlike in the opener: A.DOCX without a type
        // gives PDF. The missing term and session fall back to First Term and 2024-2025.
        QTest::newRow("upper-case path, no type")
            << R"({"id":12,"class_id":4,"file_path":"x/A.DOCX"})" << "JSS 1" << "First Term" << "2020-2021"
            << "2024-2025" << "PDF" << "Keeps existing file attachment unless replaced";
        // A session the list lacks is put in front, so it is both the first entry and the chosen
        // one. The type "word" is matched without regard to case, and without a file path the
        // label offers an optional file.
        QTest::newRow("unknown class, term and session")
            << R"({"id":12,"class_id":31,"class_name":"SS 3","term":"Summer","session":"2031-2032","file_type":"word"})"
            << "SS 3" << "Summer" << "2031-2032" << "2031-2032" << "Word" << "No file attached (Optional replacement file)";
        QTest::newRow("unknown class without name") << R"({"id":12,"class_id":31})" << "Class (31)" << "First Term"
                                                    << "2020-2021" << "2024-2025" << "PDF"
                                                    << "No file attached (Optional replacement file)";
    }
    void updateDialogStartsFromRecord()
    {
        QFETCH(QString, record);
        QFETCH(QString, shownClass);
        QFETCH(QString, term);
        QFETCH(QString, firstSession);
        QFETCH(QString, session);
        QFETCH(QString, format);
        QFETCH(QString, label);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        AssignmentFormDialog* d = page->openUpdateAssignmentModal(*json::parse(record));
        QVERIFY(d);
        QCOMPARE(d->classChoice()->currentText(), shownClass);
        QCOMPARE(d->termChoice()->currentText(), term);
        QCOMPARE(d->sessionChoice()->itemText(0), firstSession);
        QCOMPARE(d->sessionChoice()->currentText(), session);
        QCOMPARE(d->formatChoice()->currentData().toString(), format);
        QCOMPARE(d->fileLabel()->text(), label);
        d->reject();
    }

    // Update without a new file: the six fields only, the stored class kept; success closes
    // and reads the current page again. A record without an id opens nothing.
    void updateSendsFieldsOnly()
    {
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        // Without an id there is nothing to address, so both calls return null instead of a
        // dialog.
        QVERIFY(!page->openUpdateAssignmentModal(Json{{"class_id", 4}}));
        QVERIFY(!page->confirmDeleteAssignment(std::nullopt));
        // Class 31 is not in the roster, yet it has to be sent back as stored; a dialog that fell
        // back to a known class would move the assignment.
        QPointer<AssignmentFormDialog> d = page->openUpdateAssignmentModal(
            Json{{"assignment_id", "12"}, {"class_id", 31}, {"description", " Old "}, {"file_type", "PDF"}});
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Modify Distributed Task"));
        backend.clear();
        backend.enqueue("POST", QStringLiteral("/api/updateAssignment/12"), FakeReply::json({{"status", "success"}}));
        click(d->saveButton());
        QTRY_VERIFY(!d || !d->isOpen());
        QCOMPARE(takeToast(page), QStringLiteral("Assignment structural components configured and updated correctly."));
        const RecordedRequest sent = apiRequests(backend).first();
        QCOMPARE(sent.path, QStringLiteral("/api/updateAssignment/12"));
        QStringList fields;
        for (const MultipartPart& p : sent.multipartParts())
            fields << p.name + QLatin1Char('=') + QString::fromUtf8(p.body);
        // There is no document part at all, and the type, term and session are sent from the form
        // even though the record lacked the last two.
        QCOMPARE(fields, QStringList({"class_id=31", "staff_id=7", "description=Old", "term=First Term",
                                      "session=2024-2025", "file_type=PDF"}));
        QTRY_COMPARE(backend.count("GET", kList), 1);
    }

    // While a save runs the form is locked: the picker cannot open again, so the file sent
    // is the file shown.
    void pickerIsLockedWhileSaving()
    {
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        const QString first = writeFile(QStringLiteral("first.pdf"), "1");
        const QString second = writeFile(QStringLiteral("second.pdf"), "22");
        // The counter is shared because the hook stays installed after this function returns,
        // until it is replaced or reset.
        auto picks = std::make_shared<int>(0);
        setFilePickerHook([picks, answers = QStringList{first, second}](const FilePickRequest&) {
            // QStringList::value() gives an empty string past the end, so an unexpected third pick
            // would not read out of range.
            return answers.value((*picks)++);
        });
        QPointer<AssignmentFormDialog> d = page->openCreateAssignmentModal();
        testenv::choose(d->classChoice(), QStringLiteral("JSS 1"));
        d->descriptionEdit()->setPlainText(QStringLiteral("Essay"));
        click(d->pickButton());
        QCOMPARE(*picks, 1);
        backend.clear();
        // The held reply keeps the save running until release() is called with the same name,
        // which leaves time to try the form in its locked state.
        backend.on("POST", QStringLiteral("/api/saveAssignment"),
                   FakeReply::held(FakeReply::json({{"status", "success"}}), QStringLiteral("save")));
        click(d->saveButton());
        QVERIFY(backend.waitForRequest("POST", QStringLiteral("/api/saveAssignment")));
        QVERIFY(d && d->isSaving());
        QVERIFY(!d->pickButton()->isEnabled());
        QVERIFY(!d->descriptionEdit()->isEnabled());
        click(d->pickButton());
        QVERIFY(d && d->isSaving()); // the reply was still held
        QCOMPARE(*picks, 1);
        // The file holds the single byte "1", hence the size 1. The label must still name the
        // first file after the second click on the picker.
        QCOMPARE(d->fileLabel()->text(), AssignmentFormDialog::fileLabelText(QStringLiteral("first.pdf"), 1));
        backend.release(QStringLiteral("save"));
        QTRY_VERIFY(!d);
        const QList<MultipartPart> parts = backend.requestsTo("POST", QStringLiteral("/api/saveAssignment")).first().multipartParts();
        QVERIFY(!parts.isEmpty());
        QCOMPARE(parts.last().fileName, QStringLiteral("first.pdf"));
    }

    // A picker that answers after its dialog was closed (a logout) or began its save takes
    // nothing in: the dialog keeps the file it showed.
    void lateAnswerOfThePicker_data()
    {
        QTest::addColumn<bool>("close"); // else the save starts
        QTest::newRow("dialog closed") << true;
        QTest::newRow("save started") << false;
    }
    void lateAnswerOfThePicker()
    {
        QFETCH(bool, close);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        backend.clear();
        backend.on("POST", QStringLiteral("/api/updateAssignment/12"),
                   FakeReply::held(FakeReply::json({{"status", "success"}}), QStringLiteral("update")));
        QPointer<AssignmentFormDialog> d = page->openUpdateAssignmentModal(
            Json{{"assignment_id", "12"}, {"class_id", 4}, {"description", "Essay"}, {"file_path", "d/a.pdf"}});
        QVERIFY(d);
        const QString path = writeFile(QStringLiteral("late.pdf"), "x");
        // The dialog is closed, or its save begun, inside the picker call and before the path is
        // returned. The answer thus reaches a dialog that has changed since the picker was opened.
        setFilePickerHook([d, close, path](const FilePickRequest&) {
            if (close)
                d->reject();
            else
                click(d->saveButton());
            return path;
        });
        click(d->pickButton());
        // After the close the dialog may already be deleted, so its state is looked at only while
        // it exists.
        if (d) {
            QVERIFY(!d->pickedFile());
            QCOMPARE(d->fileLabel()->text(), QStringLiteral("Keeps existing file attachment unless replaced"));
        }
        if (close)
            return;
        QVERIFY(backend.waitForRequest("POST", QStringLiteral("/api/updateAssignment/12")));
        backend.release(QStringLiteral("update"));
        QTRY_VERIFY(!d);
        // The save began before the path came back, so none of the parts may carry a file name.
        for (const MultipartPart& p : backend.requestsTo("POST", QStringLiteral("/api/updateAssignment/12")).first().multipartParts())
            QVERIFY2(!p.hasFileName, qPrintable(p.name));
    }

    // An id that is no path segment of its own ("..", ".", "") writes nowhere: no POST
    // leaves, and the dialog stays with the network failure's toast.
    void updateWithAnUnusableId_data()
    {
        QTest::addColumn<QString>("id");
        // As a path segment ".." would be resolved away, turning /api/updateAssignment/.. into
        // /api/, an address other than the one meant.
        QTest::newRow("two dots") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("empty") << "";
    }
    void updateWithAnUnusableId()
    {
        QFETCH(QString, id);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        backend.clear();
        // A POST to whatever path would be answered with success, so a wrongly sent update would
        // close the dialog and be found in the recorded requests.
        backend.onPrefix("POST", QStringLiteral("/"), FakeReply::json({{"status", "success"}}));
        QPointer<AssignmentFormDialog> d = page->openUpdateAssignmentModal(
            Json{{"assignment_id", id.toStdString()}, {"class_id", 4}, {"description", "Essay"}});
        // Such an id still opens the dialog, unlike a missing one; it is the save that fails.
        QVERIFY(d);
        click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Network execution context loss processing data update."));
        QVERIFY(d && d->isOpen() && !d->isSaving());
        for (const RecordedRequest& r : backend.requests())
            QVERIFY2(r.method != "POST", qPrintable(r.path));
    }

    // The details dialog: texts, and the resource label from the type or the probe.
    void detailsDialog_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("contentType"); // of the probe's answer
        QTest::addColumn<bool>("probed");
        QTest::addColumn<QString>("resource");
        // The stored type settles the label without a probe, even against a .pdf path.
        QTest::newRow("word type") << R"({"file_type":"Word","file_path":"d/a.pdf"})" << QByteArray() << false
                                   << "Word Document";
        // The content type is compared without regard to case. In the next row an answer that is
        // not PDF, here text/html, is labelled as Word.
        QTest::newRow("probe says pdf") << R"({"file_path":"d/a"})" << QByteArray("application/PDF") << true
                                        << "PDF Document";
        QTest::newRow("probe says other") << R"({"file_path":"d/a"})" << QByteArray("text/html") << true
                                          << "Word Document";
        QTest::newRow("no document") << R"({"file_path":""})" << QByteArray() << false << "None";
        // An address that is not a web address is not probed and gets a neutral label.
        QTest::newRow("not a web address") << R"({"file_path":"file:///c/a.pdf"})" << QByteArray() << false
                                           << "Document Hub Link";
        QTest::newRow("a blank in the path") << R"({"file_path":"d/My File"})" << QByteArray("application/pdf") << true
                                             << "PDF Document";
    }
    void detailsDialog()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, probed);
        QFETCH(QString, resource);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array());
        QVERIFY(page);
        backend.clear();
        FakeReply head = FakeReply::empty(200);
        if (!contentType.isEmpty())
            head = head.withHeader("Content-Type", contentType);
        backend.onPrefix("HEAD", QStringLiteral("/"), head);
        Json rec = *json::parse(record);
        // The class gets an id but no name, and term, session and description are left out, so the
        // fallback texts checked below appear in each row.
        rec["class_id"] = 7;
        rec["created_at"] = "2025-03-05 14:30:00";
        ModalDialog* d = page->openViewAssignmentModal(rec);
        // The waiting label is looked for right after the dialog opens, before the probe's answer
        // has been handled; the final label is waited for instead.
        if (probed)
            QCOMPARE(testenv::label(d, QStringLiteral("Analyzing File...")) != nullptr, true);
        QTRY_VERIFY(testenv::label(d, resource));
        QVERIFY(testenv::hasText(d, QStringLiteral("Class (7)")));
        QVERIFY(testenv::hasText(d, QStringLiteral("N/A (N/A)")));
        QVERIFY(testenv::hasText(d, QStringLiteral("March 05, 2025 | 02:30 PM")));
        QVERIFY(testenv::hasText(d, QStringLiteral("No explicit scope text instructions provided.")));
        QCOMPARE(apiRequests(backend).size(), probed ? 1 : 0);
        if (probed)
            QVERIFY(testenv::apiHeaderNames(apiRequests(backend).first()).isEmpty());
        d->done(ModalDialog::Accepted);
    }

    // Delete: the confirmation, the request, and what follows each answer.
    void deleteAssignment_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("reloads");
        QTest::newRow("deleted") << FakeReply::json({{"status", "success"}}) << "Assignment and related cloud-backed assets deleted." << 1;
        // The status is 200 here, yet the body's "error" makes it a failure: the HTTP status alone
        // does not count as a deletion.
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}}, 200) << "Deletion pipeline encountered an error." << 0;
        QTest::newRow("not JSON") << FakeReply::text("x", 500) << "Network execution failure while deleting assignment row data." << 0;
    }
    void deleteAssignment()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(int, reloads);
        testenv::PageHarness w;
        auto* page = openWith(w, Json::array({{{"assignment_id", 5}}}));
        QVERIFY(page);
        backend.clear();
        backend.enqueue("DELETE", QStringLiteral("/api/deleteAssignment/5"), reply);
        click(actionIn(page->table(), 0, 6, QStringLiteral("Delete Assignment")));
        auto* confirm = testenv::topDialog<ConfirmDialog>(page);
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("Confirm Deletion"));
        click(confirm->confirmButton());
        QTRY_COMPARE(testenv::toastText(page), toast);
        // The DELETE is the first request after the clear; a successful one is followed by the
        // list read counted at the end.
        const RecordedRequest del = apiRequests(backend).first();
        QCOMPARE(del.method, QByteArray("DELETE"));
        QCOMPARE(del.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(del), QList<QByteArray>({"Authorization"}));
        // Quiet is awaited so that a reload after a failed delete, where none is expected, would
        // have arrived before the count.
        QVERIFY(backend.waitForQuiet(200));
        QCOMPARE(backend.count("GET", kList), reloads);
    }
};

} // namespace tst_staffassignments

// The moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header.
BRACKENLOFT_TEST_MAIN(tst_staffassignments, TestStaffAssignments)
#include "tst_staffassignments.moc"
