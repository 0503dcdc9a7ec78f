/*
 * Checks the way from choosing a session, term and class to the class's terminal sheet and its
 * PDF. The fake backend answers with the replies set in resetCase; a test that needs another reply
 * registers it before opening a page, because the pages read as they open. The helpers build one
 * small report whose odd values (numbers sent as text, a missing subject name, subjects differing
 * in case) drive the expected cells, totals and order. The advice, grade, file name and PDF tests
 * call the functions directly, without a page. Exports are written under a temporary documents
 * folder held by the test object.
 */
#include "core/Config.h"
#include "core/records/Broadsheets.h"
#include "core/records/CaGrading.h"
#include "modules/admin/pages/reports/exports/BroadsheetExportService.h"
#include "modules/admin/pages/reports/TerminalSheetPages.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/TestMain.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/widgets/AdvisoryBox.h"
#include "ui/widgets/BroadsheetGrid.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace tst_terminalsheet {

using namespace brackenloft;

namespace {

const QString kSettings = QStringLiteral("/api/getSettings");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kViewer = QStringLiteral("/admin-view-terminal-sheet");
// The class id is part of the path, so this reply serves class 12; the viewer tests therefore open
// that class.
const QString kReport = QStringLiteral("/api/getFullClassReport/12");

// Builds one subject entry of a record. A null subject or total leaves its key out instead of
// sending a JSON null, which is how the fixture gets an entry without a name and entries whose
// total must come from CA plus exam.
Json result(const char* subject, const Json& ca, const Json& exam, const Json& total = Json())
{
    Json r{{"ca", ca}, {"exam", exam}};
    if (subject)
        r["subject_name"] = subject;
    // A total that is sent wins over the sum: art has 20 + 30 = 50 but sends 55, and the sheet is
    // expected to show 55.
    if (!total.is_null())
        r["total"] = total;
    return r;
}

// The average is taken as Json so that a record can send it as a number (80) or as text ("55.5");
// the viewer must read both.
Json record(const char* first, const char* last, const Json& average, const Json& results)
{
    return {{"first_name", first}, {"last_name", last}, {"average", average}, {"results", results}};
}

// The records stand in an order that is not the sheet's: the averages 80, 55.5 and 91 must come
// out as Chi, Ada, Bayo. "Maths" and "maths" are meant to stay two subjects, and Chi's entry
// without a name must add neither a column nor its 2 marks to the total.
Json report()
{
    return {{"status", "success"},
            {"class_average", 68},
            {"student_count", "3"},
            {"data", Json::array({record("Ada", "Obi", 80, Json::array({result("Maths", 12.5, 40), result("art", 20, 30, 55)})),
                                  record("Bayo", "Ade", "55.5", Json::array({result("maths", 25, 50)})),
                                  record("Chi", "Eze", 91, Json::array({result("Maths", 30, 60, "93"), result(nullptr, 1, 1)}))})}};
}

// Gives an empty string when no toast is up, so a comparison with an expected text fails plainly
// instead of following a null pointer.
QString toastText(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t ? t->text() : QString();
}

} // namespace

class TestTerminalSheet : public testenv::BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    void resetCase() override
    {
        testenv::seedAdmin();
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // Files left by an earlier test would break the exact listings and could turn the first
        // export's name into its _1 form, so the folder goes before each new set of replies.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
        backend.on("GET", kSettings, FakeReply::json({{"running_session", "2025-2026"}, {"running_term", "Second Term"}}));
        // The second class has no name on purpose: choosing it must still open the viewer, with an
        // empty className.
        backend.on("GET", kClasses, FakeReply::json({{"data", Json::array({{{"class_id", 12}, {"name", "JSS 1A"}}, {{"class_id", 14}}})}}));
        backend.on("GET", kReport, FakeReply::json(report()));
        backend.on("GET", "/api/getClass/12", FakeReply::json({{"status", "success"}, {"data", {{"name", "JSS 1A"}}}}));
    }

    // Opens the viewer through its route, as the application would, and waits until it is idle. It
    // gives null when the current page is of another type or the wait runs out, so callers check
    // the result before they use it.
    TerminalResultViewerPage* openViewer(testenv::PageHarness& w, const Json& args)
    {
        w.nav->pushNamed(kViewer, args);
        auto* page = qobject_cast<TerminalResultViewerPage*>(w.nav->currentPage());
        // The class-name lookup runs beside the report read: it is waited for too, so that
        // no test leaves it on the way to the next one.
        if (page && !QTest::qWaitFor([page] { return !page->isLoading() && !page->isLookingUpClassName(); }, 30000))
            return nullptr;
        return page;
    }

    // Sorted by name, so that the plain file comes before its _1 form and the result can be
    // compared as a list.
    QStringList exported() const
    {
        return QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).entryList(QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    // Sessions up to the running one, the running term chosen; a class choice opens the
    // viewer with its four values, after a session or term change too.
    void selectorOpensTheViewer()
    {
        testenv::PageHarness w({kViewer});
        auto* page = w.openLoaded<TerminalSpreadsheetSelectorPage>("/admin-terminal-sheet");
        QVERIFY(page);
        // The class list is waited for on its own, because the choices made below index into it.
        QVERIFY(QTest::qWaitFor([page] { return page->classList().size() == 2; }, 30000));
        QCOMPARE(QString::fromUtf8(backend.requestsTo("GET", kClasses).value(0).rawQuery), QStringLiteral("school_id=3&admin_id=7"));
        // The names are compared in order: this read has Content-Type first, while the viewer's
        // report read has Authorization first.
        QCOMPARE(testenv::apiHeaderNames(backend.requestsTo("GET", kSettings).value(0)),
                 (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral("Terminal Spreadsheet"));
        QCOMPARE(page->banner()->subtitle(), QStringLiteral("Select session, term and class to generate a terminal sheet."));
        // The running session 2025-2026 comes last, after the three before it.
        QCOMPARE(page->sessionList(), (QStringList{"2022-2023", "2023-2024", "2024-2025", "2025-2026"}));
        QCOMPARE(page->sessionChoice()->currentText(), QStringLiteral("2025-2026"));
        QCOMPARE(page->termChoice()->currentText(), QStringLiteral("Second Term"));
        // Setting the index from code does not send activated, which Qt keeps for a user's choice,
        // so the signal is emitted by hand. The page must stay where it is, since a term change
        // alone opens nothing.
        page->termChoice()->setCurrentIndex(0);
        emit page->termChoice()->activated(0);
        QCOMPARE(w.nav->currentPage(), page);
        // Entry 1 is the class with id 14 and no name. The arguments carry the id as text although
        // the backend sent a number, and the term is the one just changed to.
        emit page->classChoice()->activated(1);
        QCOMPARE(w.nav->currentPage()->property("routeArguments").toString(),
                 QStringLiteral("{\"classId\":\"14\",\"className\":\"\",\"session\":\"2025-2026\",\"term\":\"First Term\"}"));
        // After going back, choosing the same entry once more must open the viewer again, although
        // the combo's index has not changed.
        w.nav->pop();
        emit page->classChoice()->activated(1);
        QCOMPARE(Navigator::routeName(w.nav->currentPage()), kViewer);
    }

    // No running session: 2017-2018 to 2020-2021 with the last chosen; no running term:
    // none chosen, and a class choice says so instead of opening. A running session
    // without a hyphen stays chosen, shown by no entry, and is what the viewer gets.
    void selectorWithoutAPeriod_data()
    {
        QTest::addColumn<Json>("settings");
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("args");
        // The empty args value marks the row in which no viewer may open; the test branches on it.
        QTest::newRow("none") << Json::object() << QStringList{"2017-2018", "2018-2019", "2019-2020", "2020-2021"}
                              << "2020-2021" << QString();
        // "2024" matches none of the listed sessions, so the combo shows nothing, yet the
        // arguments must still carry "2024" and not a listed session.
        QTest::newRow("no hyphen") << Json{{"running_session", "2024"}, {"running_term", "Third Term"}}
                                   << QStringList{"2017-2018", "2018-2019", "2019-2020", "2020-2021"} << QString()
                                   << "{\"classId\":\"12\",\"className\":\"JSS 1A\",\"session\":\"2024\",\"term\":\"Third Term\"}";
    }
    void selectorWithoutAPeriod()
    {
        QFETCH(Json, settings);
        QFETCH(QStringList, sessions);
        QFETCH(QString, shown);
        QFETCH(QString, args);
        // Replaces the settings reply from resetCase, and has to come before the page is opened
        // because the page reads the settings while loading.
        backend.on("GET", kSettings, FakeReply::json(settings));
        testenv::PageHarness w({kViewer});
        auto* page = w.openLoaded<TerminalSpreadsheetSelectorPage>("/admin-terminal-sheet");
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return page->classList().size() == 2; }, 30000));
        QCOMPARE(page->sessionList(), sessions);
        QCOMPARE(page->sessionChoice()->currentText(), shown);
        emit page->classChoice()->activated(0);
        if (args.isEmpty()) {
            QCOMPARE(w.nav->currentPage(), page);
            QCOMPARE(toastText(page), QStringLiteral("Select an academic session and term first."));
        } else {
            QCOMPARE(w.nav->currentPage()->property("routeArguments").toString(), args);
        }
    }

    // The report as sent and shown: order by average, subjects by character codes, cells,
    // tooltips, totals and the advisory text.
    void viewerShowsTheSheet()
    {
        testenv::PageHarness w;
        // The session is given with a slash and the term with a space, to show that both are
        // percent-encoded in the query: %2F and %20, not a plus sign. No className is passed, so
        // the page has to look it up.
        TerminalResultViewerPage* page = openViewer(w, {{"classId", "12"}, {"session", "2024/2025"}, {"term", "First Term"}});
        QVERIFY(page);
        const RecordedRequest read = backend.requestsTo("GET", kReport).value(0);
        QCOMPARE(read.rawQuery, QByteArray("school_id=3&session=2024%2F2025&term=First%20Term"));
        QCOMPARE(testenv::apiHeaderNames(read), (QList<QByteArray>{"Authorization", "Content-Type"}));
        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral("Class Terminal Broadsheet Spreadsheet"));
        QCOMPARE(page->periodLabel()->text(), QStringLiteral("Session: 2024/2025  |  Term: First Term"));
        QCOMPARE(page->countValue()->text(), QStringLiteral("3 Count"));
        QCOMPARE(page->averageValue()->text(), QStringLiteral("68.0%"));
        // Character codes put capitals first: M (77), a (97), m (109). A comparison that ignored
        // case would merge or reorder these three columns.
        QCOMPARE(page->subjects(), (QStringList{"Maths", "art", "maths"}));
        BroadsheetGrid* grid = page->grid();
        // One name column, three subjects, the total and the average.
        QCOMPARE(grid->columnCount(), 6);
        QCOMPARE(grid->headingText(1), QStringLiteral("MATHS"));
        QCOMPARE(grid->horizontalHeader()->height(), 110);
        // The Maths total was sent as the text "93" and is used instead of 30 + 60 = 90. The row
        // total stays 93, so the nameless entry's marks are left out.
        QCOMPARE(testenv::viewRowTexts(grid, 0), (QStringList{"CHI EZE", "93", "-", "-", "93", "91.0%"}));
        // Maths has no total, so it is 12.5 + 40 = 52.5, shown as 53. The row total adds the
        // unrounded figures, 52.5 + 55 = 107.5, and shows 108.
        QCOMPARE(testenv::viewRowTexts(grid, 1), (QStringList{"ADA OBI", "53", "55", "-", "108", "80.0%"}));
        QCOMPARE(testenv::viewRowTexts(grid, 2), (QStringList{"BAYO ADE", "-", "-", "75", "75", "55.5%"}));
        QCOMPARE(testenv::viewCell(grid, 1, 1, Qt::ToolTipRole).toString(), QStringLiteral("Maths\nCA: 12.5 | Exam: 40.0"));
        // Row 1, column 3 is Ada's missing "maths" mark; a dash is drawn in this grey.
        QCOMPARE(testenv::viewCellColor(grid, 1, 3), QColor(0xFF9E9E9E));
        // Names bold at the left, figures centred in the body's weight.
        QVERIFY(testenv::viewCell(grid, 0, 0, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(testenv::viewCell(grid, 0, 0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QVERIFY(!testenv::viewCell(grid, 0, 1, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(testenv::viewCell(grid, 0, 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Band 2 (68), index (3 + hash of "12") mod 3 = 1.
        QVERIFY(page->advisory()->text().startsWith(QStringLiteral("COHORT EVALUATION:")));
    }

    // The row names give the sentence index i = (count + hash of "12") mod 3. The hash leaves 1
    // when divided by 3, so a count of 2 gives 0, 1 gives 2 and 0 gives 1. The averages sit on or
    // just under the band edges 75, 60 and 45.
    void terminalAdvice_data()
    {
        QTest::addColumn<double>("average");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("start");
        QTest::newRow("75, i 0") << 75.0 << qint64(2) << "CRITICAL ANALYSIS:";
        QTest::newRow("74.99, i 2") << 74.99 << qint64(1) << "CLASS ENGINE FEEDBACK:";
        QTest::newRow("60, i 1") << 60.0 << qint64(0) << "COHORT EVALUATION:";
        QTest::newRow("45, i 0") << 45.0 << qint64(5) << "AI ADVISORY:";
        QTest::newRow("44.9, i 1") << 44.9 << qint64(3) << "DIAGNOSTIC ALERT:";
        // The count cancels the hash exactly, so the sum is 0 and the index 0: a negative count
        // must still pick a valid sentence.
        QTest::newRow("negative count, i 0") << 10.0 << qint64(-501951850) << "SYSTEM ALARM:";
    }
    void terminalAdvice()
    {
        QFETCH(double, average);
        QFETCH(qint64, count);
        QFETCH(QString, start);
        // The expected sentences depend on this value, so it is pinned first; if the hash changed,
        // this line would fail before the less telling comparison of texts.
        QCOMPARE(broadsheet::classIdHash(QStringLiteral("12")), 501951850u);
        QVERIFY2(broadsheet::terminalAdvice(true, average, count, QStringLiteral("12")).startsWith(start),
                 qPrintable(broadsheet::terminalAdvice(true, average, count, QStringLiteral("12"))));
        // Without data the text is the same for any average and count, so the figures of the row
        // must not matter here.
        QCOMPARE(broadsheet::terminalAdvice(false, average, count, QStringLiteral("12")),
                 QStringLiteral("Awaiting sheet data compilation..."));
    }

    void viewerFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // The body is a good report, so only the status code can cause the failure: a 500 must be
        // refused without reading the sheet from it.
        QTest::newRow("500") << FakeReply::json(report(), 500) << "Server error status code: 500";
        // No message is sent here, so the page's own text is expected; the next row sends one and
        // it must be shown instead.
        QTest::newRow("empty") << FakeReply::json({{"status", "empty"}}) << "No records found.";
        QTest::newRow("another status") << FakeReply::json({{"status", "x"}, {"message", "Nope"}}) << "Nope";
        QTest::newRow("record no object")
            << FakeReply::json({{"status", "success"}, {"data", Json::array({"x"})}}) << "Connection profile error: ";
    }
    void viewerFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        backend.on("GET", kReport, reply);
        testenv::PageHarness w;
        TerminalResultViewerPage* page = openViewer(w, {{"classId", "12"}, {"session", "2025-2026"}, {"term", "First Term"}});
        QVERIFY(page);
        // Compared by its start, because the text after "Connection profile error: " is the detail
        // of the parse failure and is not fixed here.
        QVERIFY2(page->message().startsWith(message), qPrintable(page->message()));
        QVERIFY(page->frame()->isErrorOverlayVisible());
    }

    // No records: the empty text and advice; "Print" does nothing.
    void viewerWithoutRecords()
    {
        // Success with null data counts as an empty sheet, not as a failure, so the page shows its
        // empty text and a count of 0.
        backend.on("GET", kReport, FakeReply::json({{"status", "success"}, {"data", nullptr}}));
        testenv::PageHarness w;
        TerminalResultViewerPage* page = openViewer(w, {{"classId", "12"}, {"session", "2025-2026"}, {"term", "First Term"}});
        QVERIFY(page);
        // isVisibleTo asks whether the label would show if the page did, so the check does not
        // depend on the window being on screen.
        QVERIFY(page->emptyText()->isVisibleTo(page));
        QCOMPARE(page->emptyText()->text(), QStringLiteral("No data records map inside this class query scope."));
        QCOMPARE(page->advisory()->text(), QStringLiteral("Awaiting sheet data compilation..."));
        QCOMPARE(page->countValue()->text(), QStringLiteral("0 Count"));
        testenv::click(page->printButton());
        QVERIFY(!Toast::current(page));
    }

    // After a failed class-name lookup "Print" asks again and tells its snack bar; once the
    // name is there it writes the document, then its _1 form.
    void printAsksForTheNameAgain()
    {
        // The queued reply answers the first lookup; the next one gets the standing reply from
        // resetCase with the name. That order makes the lookup fail once and then succeed.
        backend.enqueue("GET", "/api/getClass/12", FakeReply::text("<html>"));
        testenv::PageHarness w;
        TerminalResultViewerPage* page = openViewer(w, {{"classId", "12"}, {"session", "2024/2025"}, {"term", "First Term"}});
        QVERIFY(page);
        // One lookup so far: the page does not repeat a failed one by itself, so the second is due
        // to the click on "Print".
        QCOMPARE(backend.requestsTo("GET", "/api/getClass/12").size(), 1);
        QVERIFY(page->className().isEmpty());
        testenv::click(page->printButton());
        QCOMPARE(toastText(page), QStringLiteral("Class name is still loading..."));
        QCOMPARE(Toast::current(page)->options().durationMs, 3000);
        QVERIFY(QTest::qWaitFor([page] { return page->className() == QStringLiteral("JSS 1A"); }, 30000));
        testenv::click(page->printButton());
        QVERIFY(QTest::qWaitFor([page] { return !page->isExporting(); }, 30000));
        // The class name is put in lower case with its space as an underscore, the slash of the
        // session becomes a hyphen, and the term keeps its capitals.
        const QString file = QStringLiteral("broadsheet_jss_1a_2024-2025_First_Term.pdf");
        QCOMPARE(exported(), QStringList{file});
        QCOMPARE(toastText(page), QStringLiteral("Exported successfully: ") + config().documentsPath
                                      + QStringLiteral("/brackenloft-exports/") + file);
        testenv::click(page->printButton());
        QVERIFY(QTest::qWaitFor([page] { return !page->isExporting(); }, 30000));
        // Printing again must keep the first file and write beside it, hence both names in the
        // listing.
        QCOMPARE(exported(), (QStringList{file, QStringLiteral("broadsheet_jss_1a_2024-2025_First_Term_1.pdf")}));
    }

    // 17 records: 16 and 1 rows; headings, stacked subject words, grades, loose names
    // filling one column each, footers.
    void pdfPages()
    {
        QList<Json> records;
        // The first six averages cover the grade edges; value(i, 60) gives the other eleven
        // records 60.
        const QList<double> averages{75, 74.9, 65, 50, 40, 39.99};
        for (int i = 0; i < 17; ++i)
            records.append(record("Ada", "Obi", averages.value(i, 60),
                                  Json::array({result(" maths ", 12.5, 40), result("Basic Science", 10, 20)})));
        // One record gets another name with a leading space, which must be trimmed. It also makes
        // the rows countable: 16 on the first page less this one leaves 15 "ADA OBI", and 1 on the
        // second.
        records[0]["first_name"] = " Zed";
        // The time is passed in, so the printed timestamp can be compared exactly.
        const QDateTime now(QDate(2026, 3, 4), QTime(9, 5));
        const QByteArray bytesX = BroadsheetExportService::render(
            "jss 1a", "2024-2025", records, {"Basic Science", "Maths", "maths"}, "First Term", now);
        const testpdf::Pdf pdf = testpdf::read(bytesX);
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 2);
        // A4 in landscape, in points.
        QCOMPARE(pdf.pages[0].size.toSize(), QSize(842, 595));
        const QString first = pdf.pages[0].text;
        for (const char* text : {"MASTER ACADEMIC BROADSHEET LEDGER REPORT",
                                 "Target Segment: JSS 1A  |  Session Timeline: 2024-2025  |  Term Node: FIRST TERM",
                                 "BRACKENLOFT MANAGEMENT SYSTEM", "Generated Timestamp: 2026-03-04 09:05", "STUDENT IDENTIFICATION",
                                 "BASIC", "SCIENCE", "GRADE", "ZED OBI", "Page 1 of 2"})
            QVERIFY2(testpdf::hasPhrase(first, QString::fromUtf8(text)), text);
        QCOMPARE(first.count(QStringLiteral("ADA OBI")), 15);
        // " maths " fills the Maths column only; the total counts it once: 30 + 53 = 83.
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("ZED OBI\\s+30\\s+53\\s+-\\s+83\\s+75.0\\s+A"))));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("74.9\\s+B"))));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("50.0\\s+C"))));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("40.0\\s+D"))));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("40.0\\s+F")))); // 39.99 shows 40.0 and grades F
        const QString second = pdf.pages[1].text;
        for (const char* text : {"ACADEMIC BROADSHEET CONTINUATION (Page 2 of 2)", "Class Target: JSS 1A",
                                 "Total Tracked Class Profiles: 17  |  Total Monitored Courses: 3",
                                 "End of Comprehensive Class Performance Matrix Sheet Ledger Summary."})
            QVERIFY2(testpdf::hasPhrase(second, QString::fromUtf8(text)), text);
        QCOMPARE(second.count(QStringLiteral("ADA OBI")), 1);

        // No records and no subjects must still give one complete page, with the table heading and
        // a summary of zeros.
        const testpdf::Pdf none = testpdf::read(BroadsheetExportService::render("A", "2024-2025", {}, {}, "First Term", now));
        QCOMPARE(none.pages.size(), 1);
        QVERIFY(testpdf::hasPhrase(none.pages[0].text, QStringLiteral("Total Tracked Class Profiles: 0  |  Total Monitored Courses: 0")));
        QVERIFY(testpdf::hasPhrase(none.pages[0].text, QStringLiteral("STUDENT IDENTIFICATION")));
    }

    // The edges are 75, 65, 50 and 40, each belonging to the higher letter. The score is not
    // rounded first: 39.99 stays an F.
    void cardLetters_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("letter");
        QTest::newRow("75") << 75.0 << "A";
        QTest::newRow("74.9") << 74.9 << "B";
        QTest::newRow("65") << 65.0 << "B";
        QTest::newRow("50") << 50.0 << "C";
        QTest::newRow("40") << 40.0 << "D";
        QTest::newRow("39.99") << 39.99 << "F";
    }
    void cardLetters()
    {
        QFETCH(double, total);
        QFETCH(QString, letter);
        QCOMPARE(cardLetterGrade(total), letter);
    }

    void fileNames()
    {
        // Dots, slashes and spaces become underscores one for one. "../x" gives three, which
        // follow the one after "broadsheet", hence four in a row; the slash must not split the
        // name into folders.
        for (const auto& [name, file] : QList<QPair<QString, QString>>{{"J.S.S 1", "broadsheet_j_s_s_1_2024-2025_First_Term.pdf"},
                                                                        {"../x", "broadsheet____x_2024-2025_First_Term.pdf"}}) {
            auto task = BroadsheetExportService::exportClassBroadsheetPdf(name, "2024/2025", {}, {}, "First Term");
            const QString path = testenv::await(std::move(task));
            QCOMPARE(QFileInfo(path).fileName(), file);
        }
    }

    void viewerRouteNeedsTexts()
    {
        testenv::PageHarness w;
        // The route refuses arguments without a term, and on the next line a term that is a number
        // rather than text. The className is not required, as the viewer tests open without it.
        QVERIFY(!w.nav->pushNamed(kViewer, Json{{"classId", "12"}, {"session", "2025-2026"}}));
        QVERIFY(!w.nav->pushNamed(kViewer, Json{{"classId", "12"}, {"session", "2025-2026"}, {"term", 1}}));
    }
};

} // namespace tst_terminalsheet

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below it.
BRACKENLOFT_TEST_MAIN(tst_terminalsheet, TestTerminalSheet)
#include "tst_terminalsheet.moc"
