// The administrator's assignments monitor: its two reads, the cells and badges, the class
// filter and scope label, the search that follows typing, refusals, "Refresh Data" and the
// opening of a document (web addresses only).
#include "core/Config.h"
#include "core/Json.h"
#include "modules/admin/pages/assignments/AdminAssignmentsPage.h"
#include "support/PageHarness.h"
#include "support/Pointer.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/ToastWatch.h"
#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/platform/UrlLauncher.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_adminassignments {

using namespace brackenloft;
using testenv::click;
using testenv::takeToast;

namespace {

// These paths serve twice: as keys for the canned replies and as the filter for the requests the
// backend recorded.
const QString kList = QStringLiteral("/api/getAdminAssignments");
const QString kClasses = QStringLiteral("/api/getAdminClasses");

// Two shapes of class record: one with a numeric id and a name, the other with its id as a string
// and no name. The nameless one is offered in the filter as "Class Node", and shown as "Class
// (14)" once the refreshed list no longer holds it.
Json classes()
{
    return {{"status", "success"},
            {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, {{"class_id", "14"}}})}};
}

// Builds a successful list reply. A count that is not passed is left out of the JSON altogether,
// so the page has to work it out from the rows.
Json page(const Json& rows, std::optional<int> total = std::nullopt, std::optional<int> pages = std::nullopt)
{
    Json out = {{"status", "success"}, {"assignments", rows}};
    if (total)
        out["total"] = *total;
    if (pages)
        out["total_pages"] = *pages;
    return out;
}

} // namespace

// Drives the real page against a scripted backend and checks three things: the requests it sends,
// what its widgets then show, and which addresses reach the URL launcher. Most cases load the page
// through openWith(), then change the replies and act on a control. The launcher is replaced by a
// hook that records into `opened`, so no browser starts.
class TestAdminAssignments : public testenv::BackendTest {
    Q_OBJECT

    QList<QUrl> opened;
    // What the launcher hook returns; false plays a platform that refuses to open the address.
    bool launchAnswer = true;

    void resetCase() override
    {
        testenv::seedAdmin();
        opened.clear();
        setUrlLauncherHook([this](const QUrl& url) {
            opened << url;
            return launchAnswer;
        });
        launchAnswer = true;
        // searchFollowsTyping() shortens this pause, so it is set again here to keep the short
        // value out of other cases.
        config().assignmentSearchPauseMs = 500;
    }

    // Both replies must be in place before the page opens, because loading already reads them.
    // They stay as the standing answers, used whenever a case has queued nothing of its own.
    // Returns null if the page did not load, so callers verify the pointer first.
    AdminAssignmentsPage* openWith(testenv::PageHarness& w, const Json& reply)
    {
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kList, FakeReply::json(reply));
        auto* p = w.openLoaded<AdminAssignmentsPage>(QStringLiteral("/admin-assignments"));
        // Takes away a toast left from loading, so that a later check sees only what the case
        // itself caused.
        if (p)
            takeToast(p);
        return p;
    }

private Q_SLOTS:
    // The hook captures `this`, so it must be removed before the test object goes away.
    void cleanupTestCase() { setUrlLauncherHook({}); }

    // The class options, then page 1 for all classes; the cells as the records hold them.
    void firstLoadAndCells()
    {
        testenv::PageHarness w;
        // One full record, then three with gaps. A file type of blanks gives the badge LINK, while
        // a missing one gives N/A. The class_id alone in the last record does not name a class, so
        // its chip reads "Unassigned".
        const Json rows = Json::array({{{"class_name", "JSS 1"}, {"file_type", "pdf"}, {"description", "Read"},
                                        {"file_path", "https://c.example/a.pdf"}, {"due_date", "2025-04-01"}},
                                       {{"file_type", "  "}},
                                       {{"file_type", "Word"}, {"description", ""}},
                                       {{"class_id", 3}}});
        auto* p = openWith(w, page(rows));
        QVERIFY(p);
        QList<RecordedRequest> reads;
        // Keeps only API calls, in order of arrival, so that the indexes below also prove that
        // classes are read before assignments.
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QLatin1String("/api/")))
                reads << r;
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads[0].path, kClasses);
        QCOMPARE(reads[0].rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(testenv::apiHeaderNames(reads[0]), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(reads[1].path, kList);
        // With no class chosen, the filter's own label is sent as class_id rather than the key
        // being left out.
        QCOMPARE(reads[1].rawQuery, QByteArray("school_id=3&admin_id=7&page=1&per_page=15&class_id=All%20Classes"));
        QCOMPARE(testenv::apiHeaderNames(reads[1]), QList<QByteArray>({"Content-Type", "Authorization"}));

        RegistryTable* t = p->table();
        QStringList chips, badges;
        for (int r = 0; r < 4; ++r) {
            chips << qobject_cast<ColorPill*>(t->cellWidget(r, 1))->text();
            badges << qobject_cast<ColorPill*>(t->cellWidget(r, 3))->text();
        }
        QCOMPARE(chips, QStringList({"JSS 1", "Unassigned", "Unassigned", "Unassigned"}));
        QCOMPARE(badges, QStringList({"PDF", "LINK", "WORD", "N/A"}));
        // The badge colour follows the file type: red for PDF, amber for Word.
        QCOMPARE(qobject_cast<ColorPill*>(t->cellWidget(0, 3))->textColor(), theme::material::red800);
        QCOMPARE(qobject_cast<ColorPill*>(t->cellWidget(2, 3))->textColor(), theme::material::amber800);
        QCOMPARE(testenv::columnTexts(t, 2),
                 QStringList({"2025-04-01", "No Deadline Bound", "No Deadline Bound", "No Deadline Bound"}));
        // The download button depends on file_path: row 0 has one, row 1 does not.
        QVERIFY(testenv::findNamed<QToolButton>(t->cellWidget(0, 4), QStringLiteral("Download Associated Resource Attachment")));
        QVERIFY(!testenv::findNamed<QToolButton>(t->cellWidget(1, 4), QStringLiteral("Download Associated Resource Attachment")));
        QVERIFY(testenv::hasText(t->cellWidget(2, 4), QStringLiteral("No instruction parameters supplied.")));
        // The reply carried no totals, so the four rows themselves give the total, on a single
        // page.
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 1 (Total 4 Items)"));
        QCOMPARE(p->headerCard()->findChild<QLabel*>() != nullptr, true);
        QVERIFY(testenv::hasText(p, QStringLiteral("Ecosystem Tasks Ledger: All Classes Monitoring")));

        // Row 2 has an empty description. The cell and the dialog each have their own placeholder
        // for that, and the button to expand is there all the same.
        click(testenv::findNamed<QToolButton>(t->cellWidget(2, 4), QStringLiteral("Expand Text Instructions View")));
        ModalDialog* d = ModalDialog::topDialog(p);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Evaluations"));
        QVERIFY(testenv::hasText(d, QStringLiteral("No explicit instruction text provided.")));
        click(d->button(QStringLiteral("Dismiss Overlay View")));
        QTRY_VERIFY(!ModalDialog::topDialog(p));
    }

    // The table, narrower than its columns, follows a sideways drag of the mouse; a drag that
    // starts on a row's download button opens nothing.
    void tableFollowsADrag()
    {
        testenv::PageHarness w;
        w.host.resize(1000, 900);
        auto* p = openWith(w, page(Json::array({{{"class_name", "JSS 1"}, {"file_type", "pdf"}, {"description", "Read"},
                                                  {"file_path", "https://c.example/a.pdf"}}})));
        QVERIFY(p);
        QTableWidget* table = p->table()->table();
        p->table()->setMinimumTableWidth(3000); // wider than any window: the table must scroll
        QScrollBar* bar = table->horizontalScrollBar();
        // The drag below covers 100 pixels, so wait until the layout gives the bar at least that
        // much range.
        QTRY_VERIFY2(bar->maximum() >= 100, qPrintable(QStringLiteral("max %1 viewport %2").arg(bar->maximum()).arg(table->viewport()->width())));
        // The download button sits in the last column, so scroll fully right to bring it into
        // view. This also leaves room for the bar to move back.
        bar->setValue(bar->maximum());
        auto* download = testenv::findNamed<QToolButton>(p->table()->cellWidget(0, 4),
                                                         QStringLiteral("Download Associated Resource Attachment"));
        QVERIFY(download);
        // The drag is sent to the viewport, so the button's centre has to be expressed in viewport
        // coordinates.
        const QPoint from = download->mapTo(table->viewport(), download->rect().center());
        QVERIFY(table->viewport()->rect().contains(from));
        // Dragging right pulls the content along with the mouse, which lowers the bar's value by
        // the same 100 pixels.
        testenv::drag(table->viewport(), from, QPoint(100, 0));
        QCOMPARE(bar->value(), bar->maximum() - 100);
        QVERIFY(opened.isEmpty());
    }

    // The class filter: its key, the scope label; a refused read empties the rows and keeps
    // the total; a class the refreshed list lacks stays shown.
    void classFilterAndRefusal()
    {
        testenv::PageHarness w;
        auto* p = openWith(w, page(Json::array({{{"class_name", "A"}}}), 40, 3));
        QVERIFY(p);
        // Drops the requests recorded while loading; the standing replies remain.
        backend.clear();
        // Queued for one read only: JSS 1 gets 20 items on 2 pages. The following read, for "Class
        // Node", falls back to the standing reply with 40 items on 3 pages.
        backend.enqueue("GET", kList, FakeReply::json(page(Json::array({{{"class_name", "B"}}}), 20, 2)));
        testenv::choose(p->classChoice(), QStringLiteral("JSS 1"));
        QTRY_VERIFY(!p->isTableLoading());
        // The filter sends the record's id, 12, not the name shown.
        QCOMPARE(backend.requestsTo("GET", kList).last().queryValue(QStringLiteral("class_id")), QStringLiteral("12"));
        QCOMPARE(p->scopeLabel(), QStringLiteral("JSS 1"));
        QVERIFY(testenv::hasText(p, QStringLiteral("Ecosystem Tasks Ledger: JSS 1")));
        // The record without a name still gets an entry, and the scope label has a general wording
        // for it.
        testenv::choose(p->classChoice(), QStringLiteral("Class Node"));
        QTRY_COMPARE(p->scopeLabel(), QStringLiteral("Classroom scope"));

        backend.enqueue("GET", kList, FakeReply::json({{"status", "error"}, {"message", "Denied"}}, 403));
        // Starts watching before the click, so that the toast is caught however soon it comes.
        testenv::ToastWatch toasts;
        click(p->pager()->nextButton());
        QTRY_VERIFY(!p->isTableLoading());
        QVERIFY2(toasts.saw(QStringLiteral("Denied")), qPrintable(toasts.describe()));
        takeToast(p);
        QVERIFY(p->rows().empty());
        QVERIFY(p->table()->isEmptyStateShown());
        // Page 2 was asked for and refused, so the pager stays on page 1 with the counts of the
        // last good read, 3 pages and 40 items.
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 3 (Total 40 Items)"));

        // The refreshed list is empty while class 14 is still selected. The filter then names it
        // by its id, and the scope label returns to the wording for all classes.
        backend.on("GET", kClasses, FakeReply::json({{"status", "success"}, {"data", Json::array()}}));
        testenv::await(p->refreshData());
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("Class (14)"));
        QCOMPARE(p->scopeLabel(), QStringLiteral("All Classes Monitoring"));
    }

    // A read that fails keeps the rows of their own class, and the filter goes back to name
    // it: the next page or Refresh reads that class, not the one whose read failed.
    void aFailedReadKeepsTheFilter()
    {
        testenv::PageHarness w;
        auto* p = openWith(w, page(Json::array({{{"class_name", "A"}}}), 40, 3));
        QVERIFY(p);
        const QString shown = p->classChoice()->currentText();
        // The connection is dropped without any answer, unlike the 403 in classFilterAndRefusal(),
        // which empties the table.
        backend.on("GET", kList, FakeReply::closed());
        testenv::ToastWatch toasts;
        testenv::choose(p->classChoice(), QStringLiteral("JSS 1"));
        // Wait for the request first; otherwise the loading check could pass before the read has
        // begun.
        QVERIFY(backend.waitForRequest("GET", kList));
        QTRY_VERIFY(!p->isTableLoading());
        QTRY_VERIFY2(toasts.saw(QStringLiteral("Error establishing network query data-stream pipeline.")),
                     qPrintable(toasts.describe()));
        QCOMPARE(p->rows().size(), size_t(1));
        QCOMPARE(p->classChoice()->currentText(), shown);
        QCOMPARE(p->scopeLabel(), QStringLiteral("All Classes Monitoring"));
        // Clears the failed read from the record, so that value(0) below is the request made by
        // the next-page click.
        backend.clear();
        backend.on("GET", kList, FakeReply::json(page(Json::array({{{"class_name", "A"}}}), 40, 3)));
        click(p->pager()->nextButton());
        QVERIFY(backend.waitForRequest("GET", kList));
        QCOMPARE(backend.requestsTo("GET", kList).value(0).queryValue(QStringLiteral("class_id")), QStringLiteral("All Classes"));
    }

    // Typing reads page 1 once after the pause, with the trimmed text; spaces at the end read
    // nothing; the reset reads without search and all classes.
    void searchFollowsTyping()
    {
        // Set before the page opens. The quiet waits of 300 ms are five times this pause, long
        // enough for a stray second read to show up.
        config().assignmentSearchPauseMs = 60;
        testenv::PageHarness w;
        auto* p = openWith(w, page(Json::array()));
        QVERIFY(p);
        backend.clear();
        p->searchField()->setFocus();
        // Three keystrokes must end in one read. The blank inside the text is kept and sent as
        // %20.
        QTest::keyClicks(p->searchField(), QStringLiteral("a b"));
        QTRY_COMPARE(backend.count("GET", kList), 1);
        QVERIFY(backend.waitForQuiet(300));
        QCOMPARE(backend.count("GET", kList), 1);
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery,
                 QByteArray("school_id=3&admin_id=7&page=1&per_page=15&class_id=All%20Classes&search=a%20b"));
        // The field now holds "a b" with two trailing blanks, which trims to the text already
        // read, so the count stays at 1.
        QTest::keyClicks(p->searchField(), QStringLiteral("  "));
        QVERIFY(backend.waitForQuiet(300));
        QCOMPARE(backend.count("GET", kList), 1);
        click(p->resetButton());
        QTRY_COMPARE(backend.count("GET", kList), 2);
        // After the reset the search key is absent from the query, not present with an empty
        // value.
        QCOMPARE(backend.requestsTo("GET", kList).last().queryValue(QStringLiteral("search")), std::nullopt);
    }

    // "Refresh Data": the toast only when both reads succeeded.
    void refreshData_data()
    {
        QTest::addColumn<FakeReply>("classesReply");
        QTest::addColumn<FakeReply>("listReply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("both read") << FakeReply::json(classes()) << FakeReply::json(page(Json::array()))
                                   << "Task ledger schemas refreshed cleanly.";
        // This refusal carries no message of its own, so the page shows its fixed text.
        QTest::newRow("list refused") << FakeReply::json(classes()) << FakeReply::json({{"status", "fail"}})
                                      << "Ecosystem query sync execution issue.";
        // The list read succeeds here, and the class failure must still be reported instead of the
        // success toast.
        QTest::newRow("classes refused") << FakeReply::json({{"status", "fail"}}) << FakeReply::json(page(Json::array()))
                                         << "Unable to synchronize authorized classroom metadata indices.";
        // A body that is not JSON is reported with the same text as a dropped connection.
        QTest::newRow("list unreadable") << FakeReply::json(classes()) << FakeReply::text("<html>")
                                         << "Error establishing network query data-stream pipeline.";
    }
    void refreshData()
    {
        QFETCH(FakeReply, classesReply);
        QFETCH(FakeReply, listReply);
        QFETCH(QString, toast);
        testenv::PageHarness w;
        auto* p = openWith(w, page(Json::array()));
        QVERIFY(p);
        // Queued after the page has loaded, so that the refresh takes these replies and not the
        // first load.
        backend.enqueue("GET", kClasses, classesReply);
        backend.enqueue("GET", kList, listReply);
        testenv::await(p->refreshData());
        QCOMPARE(testenv::toastText(p), toast);
    }

    // Opening a document: only a web address as stored reaches the launcher, encoded where it
    // must be.
    void openDocument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("openedUrl");
        QTest::addColumn<QString>("toast");
        QTest::newRow("web") << "https://c.example/image/upload/a.pdf" << true << "https://c.example/image/upload/a.pdf" << "";
        QTest::newRow("launch fails") << "https://c.example/a.pdf" << false << "https://c.example/a.pdf"
                                      << "Platform layer restriction aborted document routing.";
        // An empty path has its own message, apart from the two for addresses that cannot be
        // opened.
        QTest::newRow("empty") << "" << true << "" << "No secure document pathway associated with this record entry.";
        // The answer is true in this row and the other rejected ones, so the toast can only come
        // from the page's own check, before the launcher is asked.
        QTest::newRow("relative") << "uploads/a.pdf" << true << ""
                                  << "Could not establish a browser window process to handle download routing.";
        QTest::newRow("file") << "file:///etc/passwd" << true << ""
                              << "Could not establish a browser window process to handle download routing.";
        QTest::newRow("javascript") << "javascript:alert(1)" << true << ""
                                    << "Could not establish a browser window process to handle download routing.";
        // This path and the unparsable address below get the platform message, whereas the
        // relative path and the foreign schemes above get the browser one.
        QTest::newRow("unc") << "\\\\server\\share\\a.pdf" << true << ""
                             << "Platform layer restriction aborted document routing.";
        // A blank inside the host name makes the whole address invalid; encoding helps only in the
        // path, query or fragment.
        QTest::newRow("does not parse") << "http://exa mple.com/a" << true << ""
                                        << "Platform layer restriction aborted document routing.";
        // Stored addresses need not be encoded; an escape already there stays as it is.
        QTest::newRow("blank") << "https://c.example/raw/upload/My File.pdf" << true
                               << "https://c.example/raw/upload/My%20File.pdf" << "";
        // The percent sign of an existing escape must not be encoded again, which would turn %20
        // into %2520.
        QTest::newRow("already encoded") << "https://c.example/My%20File.pdf" << true
                                         << "https://c.example/My%20File.pdf" << "";
        // Letters outside ASCII become their UTF-8 bytes: U+00E9 gives %C3%A9 and U+00FC gives
        // %C3%BC.
        QTest::newRow("non-ASCII") << QStringLiteral("https://c.example/R\u00E9sum\u00E9 \u00FC.pdf") << true
                                   << "https://c.example/R%C3%A9sum%C3%A9%20%C3%BC.pdf" << "";
        // The # must stay a separator; encoded as %23 it would become part of the file name.
        QTest::newRow("fragment") << "https://c.example/a b.pdf#page=2" << true << "https://c.example/a%20b.pdf#page=2"
                                  << "";
        // Both forms in one query: the raw blank is encoded, the existing %20 stays, and & and =
        // keep their meaning.
        QTest::newRow("query") << "https://c.example/a.pdf?name=My File&tag=a%20b" << true
                               << "https://c.example/a.pdf?name=My%20File&tag=a%20b" << "";
        // A percent sign not followed by two hex digits is no escape, so it becomes %25 and the
        // blank after it %20.
        QTest::newRow("lone percent sign") << "https://c.example/100% sure.pdf" << true
                                           << "https://c.example/100%25%20sure.pdf" << "";
    }
    void openDocument()
    {
        QFETCH(QString, path);
        QFETCH(bool, answer);
        QFETCH(QString, openedUrl);
        QFETCH(QString, toast);
        testenv::PageHarness w;
        auto* p = openWith(w, page(Json::array()));
        QVERIFY(p);
        launchAnswer = answer;
        p->downloadOrViewFile(path);
        // Compares the encoded form, since a readable form of the URL could hide whether a blank
        // was escaped. If the launcher was not called, the empty string matches the empty
        // expectation.
        QCOMPARE(opened.isEmpty() ? QString() : QString::fromLatin1(opened.first().toEncoded()), openedUrl);
        QCOMPARE(testenv::toastText(p), toast);
    }
};

} // namespace tst_adminassignments

// The Q_OBJECT class is defined in this .cpp, so its .moc must be included after it; Qt Test finds
// the private slots through that meta-object.
BRACKENLOFT_TEST_MAIN(tst_adminassignments, TestAdminAssignments)
#include "tst_adminassignments.moc"
