/*
 * Runs the session sheet selectors and viewers of the administrator and teacher portals against a
 * fake backend, and reads back the PDF documents of both. resetCase seeds the user, empties the
 * export folder and registers default replies, which a test then overrides where it needs other
 * input. The selector tests follow a class choice to the arguments of the viewer route, and the
 * viewer tests follow a reply to the labels, grids, chart and export. Smaller tests check the
 * bands, the advisory texts, the chart's points and the file names directly.
 */
#include "core/Config.h"
#include "modules/admin/pages/reports/exports/SessionSheetExportService.h"
#include "modules/admin/pages/reports/SessionSheetPages.h"
#include "modules/teacher/pages/reports/exports/StaffSessionSheetExportService.h"
#include "modules/teacher/pages/reports/StaffSessionSheetPages.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/TestMain.h"
#include "ui/charts/InsightPerformanceChartPainter.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/widgets/AdvisoryBox.h"
#include "ui/widgets/BroadsheetGrid.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace tst_sessionsheets {

using namespace brackenloft;

namespace {

// Paths shared by the registered replies and the request checks, so that both sides name the same
// endpoint.
const QString kSettings = QStringLiteral("/api/getSettings");
const QString kAdminClasses = QStringLiteral("/api/getAdminClasses");
const QString kStaffClasses = QStringLiteral("/api/getStaffClasses");
const QString kAdminViewer = QStringLiteral("/admin-view-session-sheet");
const QString kTeacherViewer = QStringLiteral("/teacher-view-session-sheet");

// The three builders below make up the records of a sheet reply; this one gives the value stored
// under a term's name.
Json term(double totalSum, double average, const Json& results)
{
    return {{"total_sum", totalSum}, {"average", average}, {"results", results}};
}

// The total is Json and not a number because the backend's totals may come as text, such as "40".
Json result(const char* subject, const Json& total)
{
    return {{"subject_name", subject}, {"total", total}};
}

// A null average leaves the key out of the record altogether, which is how the row "missing" in
// bandsAndAdvice gets a student without one.
Json student(const char* first, const char* last, const Json& average, const Json& terms)
{
    Json s{{"first_name", first}, {"last_name", last}, {"terms", terms}};
    if (!average.is_null())
        s["average"] = average;
    return s;
}

// Three students met 48, 91, 75; terms met Third, First, Second; Bayo has no Second Term.
Json sheet()
{
    // The disorder is deliberate input for the viewer, which has to sort students and terms
    // itself. One average and one total are texts, and "Maths" and "maths" stand side by side to
    // show that subjects are told apart by case.
    return {{"status", "success"},
            {"class_average", 71.25},
            {"student_count", 3},
            {"data",
             Json::array(
                 {student("Ada", "Obi", 48,
                          {{"Third Term", term(300, 50, Json::array({result("Maths", 40)}))},
                           {"First Term", term(612, 61.2, Json::array({result("Maths", 52.5), result("maths", "40")}))},
                           {"Second Term", term(400, 40, Json::array({result("English", 30)}))}}),
                  student("Bayo", "Ade", 91, {{"First Term", term(900, 90, Json::array({result("Maths", 95)}))}}),
                  student("Chi", "Eze", "75", {{"First Term", term(750, 75, Json::array({result("Zoology", 70)}))},
                                               {"Second Term", term(700, 70, Json::array())}})})}};
}

// No toast gives an empty string, so a test can compare with QString() to state that nothing was
// said.
QString toastText(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t ? t->text() : QString();
}

// Reads the headings as the grid shows them, in capitals; the names as sent are in columns().
QStringList headings(BroadsheetGrid* grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->headingText(c);
    return out;
}

} // namespace

// The documents folder is a temporary directory that lives as long as the test object, so exports
// stay out of the user's own files.
class TestSessionSheets : public testenv::BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;
    // Chooses the user that resetCase seeds. Set it through usePortal, which also seeds again.
    bool m_teacher = false;

    // Tests such as viewerShowsTheSheet rely on these replies without calling this themselves;
    // usePortal calls it directly after a change of portal.
    void resetCase() override
    {
        m_teacher ? testenv::seedTeacher() : testenv::seedAdmin();
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // Files left by an earlier test would make the writers add a suffix, so "x.pdf" would come
        // out as "x_1.pdf" and the name checks would fail.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
        backend.on("GET", kSettings, FakeReply::json({{"running_session", "2025-2026"}, {"running_term", "Second Term"}}));
        // Three entries of which two are usable: the bare 5 is no object and is dropped, and the
        // last has its id as text and no name.
        const Json classes{{"status", "success"},
                           {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1A"}}, 5, {{"class_id", "14"}}})}};
        backend.on("GET", kAdminClasses, FakeReply::json(classes));
        backend.on("GET", kStaffClasses, FakeReply::json(classes));
        // Registered by prefix, so one reply serves each class and session.
        backend.onPrefix("GET", "/api/getStudentSessionSheet/", FakeReply::json(sheet()));
        backend.onPrefix("GET", "/api/getClass/", FakeReply::json({{"status", "success"}, {"data", {{"name", "JSS 1A"}}}}));
    }

    // The flag has to be set before resetCase, which reads it to pick the seeded user.
    void usePortal(bool teacher)
    {
        m_teacher = teacher;
        resetCase();
    }

    // Pushes the viewer and waits until the sheet has been loaded or has failed. Gives null when
    // the route leads to another kind of page or loading takes over 30 seconds. The class name
    // comes with a request of its own and may still be missing on return.
    SessionSheetViewer* openViewer(testenv::PageHarness& w, const QString& route, const Json& args)
    {
        w.nav->pushNamed(route, args);
        auto* page = qobject_cast<SessionSheetViewer*>(w.nav->currentPage());
        if (page && !QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        return page;
    }

    // Sorted by name so that lists can be compared. A folder that does not exist yet gives an
    // empty list.
    QStringList exported() const
    {
        return QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).entryList(QDir::Files, QDir::Name);
    }

    QByteArray exportedBytes(const QString& name) const
    {
        QFile f(config().documentsPath + QStringLiteral("/brackenloft-exports/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Qt Test runs this after each row, also a failed one, so a teacher row does not leave its
    // portal to the next test.
    void cleanup() { m_teacher = false; }

    // Both selectors: the settings and the portal's class list as sent; the sessions from
    // the running one on; a class choice pushes the portal's viewer with its three values.
    void selectorsOpenTheirViewers_data()
    {
        // The two portals differ in the class list's path and in the name of the user's id in the
        // query: admin_id or staff_id.
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("classQuery");
        QTest::addColumn<QString>("viewer");
        QTest::newRow("administrator") << false << "/admin-session-sheet" << kAdminClasses << "school_id=3&admin_id=7" << kAdminViewer;
        QTest::newRow("teacher") << true << "/teacher/reports" << kStaffClasses << "school_id=3&staff_id=7" << kTeacherViewer;
    }
    void selectorsOpenTheirViewers()
    {
        QFETCH(bool, teacher);
        QFETCH(QString, route);
        QFETCH(QString, classes);
        QFETCH(QString, classQuery);
        QFETCH(QString, viewer);
        usePortal(teacher);
        testenv::PageHarness w({viewer});
        auto* page = w.openLoaded<ReportSelectorPage>(route);
        QVERIFY(page);
        // The class list has a loading state of its own, apart from the page's, so it needs a
        // separate wait. Two classes are expected from three entries, as the bare number is
        // dropped.
        QVERIFY(QTest::qWaitFor([page] { return !page->isClassListLoading() && page->classList().size() == 2; }, 30000));
        // value(0) gives an empty record when no request was made, so the comparison below fails
        // cleanly where first() would assert.
        const RecordedRequest settings = backend.requestsTo("GET", kSettings).value(0);
        QCOMPARE(settings.rawQuery, QByteArray("school_id=3"));
        // Compared as a list, so the order of the headers counts as well as their names.
        QCOMPARE(testenv::apiHeaderNames(settings), (QList<QByteArray>{"Content-Type", "Authorization"}));
        const RecordedRequest list = backend.requestsTo("GET", classes).value(0);
        QCOMPARE(QString::fromUtf8(list.rawQuery), classQuery);
        QCOMPARE(testenv::apiHeaderNames(list), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral("Session Spreadsheet"));
        QCOMPARE(page->banner()->subtitle(), QStringLiteral("Select session and class to generate a session sheet."));

        // The running session and the two after it: 2025-2026 gives a last entry of 2027-2028.
        QCOMPARE(page->sessionList(), (QStringList{"2025-2026", "2026-2027", "2027-2028"}));
        QCOMPARE(page->sessionChoice()->currentText(), QStringLiteral("2025-2026"));
        QCOMPARE(page->classChoice()->itemText(1), QString()); // no name: an empty label

        // A session change opens nothing; the class choice opens the viewer with that session.
        page->sessionChoice()->setCurrentIndex(2);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test
        // has to send the signal itself.
        emit page->sessionChoice()->activated(2);
        QCOMPARE(w.nav->currentPage(), page);
        page->classChoice()->setCurrentIndex(0);
        emit page->classChoice()->activated(0);
        QCOMPARE(Navigator::routeName(w.nav->currentPage()), viewer);
        // The id was sent as the number 12 and must arrive as the text "12", because the viewer
        // routes take texts.
        QCOMPARE(w.nav->currentPage()->property("routeArguments").toString(),
                 QStringLiteral("{\"classId\":\"12\",\"className\":\"JSS 1A\",\"session\":\"2027-2028\"}"));
        // Going back keeps the selector as it was left, so the next choice still carries the
        // session 2027-2028.
        w.nav->pop();
        // The class without a name goes with an empty "className"; "Refresh" returns to the running session.
        emit page->classChoice()->activated(1);
        QCOMPARE(w.nav->currentPage()->property("routeArguments").toString(),
                 QStringLiteral("{\"classId\":\"14\",\"className\":\"\",\"session\":\"2027-2028\"}"));
        w.nav->pop();
        testenv::click(page->banner()->refreshButton());
        // The second settings request shows that the refresh has started, and the loading flag
        // that it is over. The flag alone could be read before the refresh had begun.
        QVERIFY(QTest::qWaitFor([&] { return backend.requestsTo("GET", kSettings).size() == 2 && !page->isLoading(); }, 30000));
        QCOMPARE(page->chosenSession(), std::optional<QString>(QStringLiteral("2025-2026")));
        // The refresh reads the settings again but not the class list, so that count stays at 1.
        QCOMPARE(backend.requestsTo("GET", classes).size(), 1);
    }

    // What the settings and the class list may give.
    void selectorReadsItsReplies_data()
    {
        QTest::addColumn<FakeReply>("settings");
        QTest::addColumn<FakeReply>("classes");
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("classCount");
        QTest::addColumn<QString>("snack");
        // Sent with status 500 and still expected to give one class, since the class list is taken
        // from the body whatever the status.
        const FakeReply someClasses = FakeReply::json({{"data", Json::array({{{"class_id", 1}, {"name", "A"}}})}}, 500);
        QTest::newRow("no running session, refused list still read")
            << FakeReply::json(Json::object()) << someClasses << QStringList{"2024-2025", "2025-2026", "2026-2027"}
            << "2024-2025" << 1 << QString();
        // "2024" cannot be split into two years, so the default sessions are listed. It is not
        // among them, which leaves the choice without a shown text.
        QTest::newRow("running session without a hyphen")
            << FakeReply::json({{"running_session", "2024"}}) << FakeReply::json({{"data", nullptr}})
            << QStringList{"2024-2025", "2025-2026", "2026-2027"} << QString() << 0 << QString();
        // Here the status does count: the body holds a proper running session, but a refused
        // settings reply is an error.
        QTest::newRow("settings refused, list body a list")
            << FakeReply::json({{"running_session", "2025-2026"}}, 500) << FakeReply::json(Json::array({1, 2}))
            << QStringList() << QString() << 0 << "Error processing system configuration data runtime parameters.";
        // The number 2025 is not converted to text; it is treated as the same error as a refused
        // reply.
        QTest::newRow("running session not text")
            << FakeReply::json({{"running_session", 2025}}) << someClasses << QStringList() << QString() << 1
            << "Error processing system configuration data runtime parameters.";
    }
    void selectorReadsItsReplies()
    {
        QFETCH(FakeReply, settings);
        QFETCH(FakeReply, classes);
        QFETCH(QStringList, sessions);
        QFETCH(QString, shown);
        QFETCH(int, classCount);
        QFETCH(QString, snack);
        // Replaces the replies from resetCase, so it has to come before the page is opened.
        backend.on("GET", kSettings, settings);
        backend.on("GET", kAdminClasses, classes);
        testenv::PageHarness w({kAdminViewer});
        auto* page = w.openLoaded<ReportSelectorPage>("/admin-session-sheet");
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return !page->isClassListLoading(); }, 30000));
        QCOMPARE(page->sessionList(), sessions);
        QCOMPARE(page->sessionChoice()->currentText(), shown);
        QCOMPARE(page->classList().size(), classCount);
        QCOMPARE(toastText(page), snack);
        // A selector reports its errors in the snack bar and leaves the page usable, unlike the
        // viewer, which uses the overlay.
        QVERIFY(!page->frame()->isErrorOverlayVisible());
        // Of the four rows, "running session not text" gets in here: it has an error and one
        // class. The refused settings row has no class to choose.
        if (!snack.isEmpty() && classCount > 0) {
            // Without a session a class choice opens nothing and says why.
            emit page->classChoice()->activated(0);
            QCOMPARE(w.nav->currentPage(), page);
            QCOMPARE(toastText(page), QStringLiteral("Select an academic session first."));
            QCOMPARE(Toast::current(page)->color(), toastErrorColor());
        }
    }

    // The sheet as sent (path segments encoded, "Authorization" first) and as shown: order,
    // chips, tabs, term grids, overview, summary, chart and advisory text.
    void viewerShowsTheSheet()
    {
        testenv::PageHarness w;
        // The slash in the session is there to test the path: unless it is encoded, it would split
        // the session into two segments.
        SessionSheetViewer* page = openViewer(w, kAdminViewer, {{"classId", "12"}, {"session", "2024/2025"}});
        QVERIFY(page);
        // The request is looked up by its decoded path, while rawPath below keeps the bytes as
        // sent, with %2F for the slash.
        const RecordedRequest read = backend.requestsTo("GET", "/api/getStudentSessionSheet/12/2024/2025").value(0);
        QCOMPARE(read.rawPath, QByteArray("/api/getStudentSessionSheet/12/2024%2F2025"));
        QCOMPARE(read.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(read), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // The name comes from a second request, which openViewer does not wait for.
        QVERIFY(QTest::qWaitFor([page] { return !page->className().isEmpty(); }, 30000));
        const RecordedRequest klass = backend.requestsTo("GET", "/api/getClass/12").value(0);
        QCOMPARE(klass.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(klass), (QList<QByteArray>{"Authorization", "Content-Type"}));

        QCOMPARE(page->frame()->state().pageTitle, QStringLiteral("Academic Insights & Performance Engine"));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("JSS 1A — Academic Analytics Studio"));
        QCOMPARE(page->sessionLabel()->text(), QStringLiteral("Academic Session Window: 2024/2025"));
        QCOMPARE(page->countValue()->text(), QStringLiteral("3 Profiles"));
        // The class average of 71.25 lies exactly halfway and is rounded up.
        QCOMPARE(page->averageValue()->text(), QStringLiteral("71.3%"));
        // From highest to lowest, with Chi's average sent as the text "75" read as a number.
        QCOMPARE(page->chart()->values(), (QList<double>{91, 75, 48}));
        // The class average of 71.25 falls between the limits 60 and 75 that sessionAdvice checks.
        QVERIFY(page->advisory()->text().startsWith(QStringLiteral("DIAGNOSTIC LOG:")));
        QStringList chips;
        for (ColorPill* chip : page->bandChips())
            chips << chip->text();
        // 91 and 75 count as TOP, since 75 itself belongs to that band, and 48 is AT-RISK. The
        // counts add up to the 3 under ALL.
        QCOMPARE(chips, (QStringList{"ALL (3)", "TOP (2)", "AVERAGE (0)", "AT-RISK (1)"}));
        QCOMPARE(page->bandChips().at(0)->fillColor(), QColor(0xFF3F51B5));

        QStringList tabs;
        for (int i = 0; i < page->tabs()->count(); ++i)
            tabs << page->tabs()->tabText(i);
        // The terms stand in the order of the school year although Ada's record lists Third Term
        // first. The overview follows them, so its grid has index 3.
        QCOMPARE(tabs, (QStringList{"FIRST TERM", "SECOND TERM", "THIRD TERM", "SESSION OVERVIEW"}));
        QCOMPARE(page->tabs()->currentIndex(), 0);

        BroadsheetGrid* first = page->grid(0);
        // The subject columns gather what any student has in this term. The order is by character
        // code, where capitals come before small letters: Maths, Zoology, maths. In capitals the
        // first and last look alike, so the next two lines check the names beneath.
        QCOMPARE(headings(first), (QStringList{"STUDENT NAME", "MATHS", "ZOOLOGY", "MATHS", "TERM TOTAL", "TERM AVG", "SESSION OVERALL"}));
        QCOMPARE(first->columns().at(1).heading, QStringLiteral("Maths"));
        QCOMPARE(first->columns().at(3).heading, QStringLiteral("maths"));
        QCOMPARE(first->horizontalHeader()->height(), 110);
        QCOMPARE(first->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(first->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Rows follow the session average, so Bayo with 91 comes first. A subject without a result
        // shows "-".
        QCOMPARE(testenv::viewRowTexts(first, 0), (QStringList{"BAYO ADE", "95", "-", "-", "900", "90.0%", "91.0%"}));
        // The 52.5 in Maths is rounded to 53, and the text "40" under the other spelling is shown
        // as a figure in its own column.
        QCOMPARE(testenv::viewRowTexts(first, 2), (QStringList{"ADA OBI", "53", "-", "40", "612", "61.2%", "48.0%"}));
        // Column 2 holds the "-" for Zoology in grey, and column 4 the term total in teal.
        QCOMPARE(testenv::viewCellColor(first, 0, 2), QColor(0xFF9E9E9E));
        QCOMPARE(testenv::viewCellColor(first, 0, 4), QColor(0xFF009688));
        // A coloured column's figures are bold.
        QVERIFY(testenv::viewCell(first, 0, 4, Qt::FontRole).value<QFont>().bold());
        // Bayo has no Second Term.
        QCOMPARE(testenv::viewRowTexts(page->grid(1), 0), (QStringList{"BAYO ADE", "-", "0", "0.0%", "91.0%"}));
        BroadsheetGrid* overview = page->grid(3);
        QCOMPARE(overview->horizontalHeader()->height(), 70);
        QCOMPARE(headings(overview),
                 (QStringList{"STUDENT NAME", "FIRST TERM TOTAL", "FIRST TERM AVG", "SECOND TERM TOTAL", "SECOND TERM AVG",
                              "THIRD TERM TOTAL", "THIRD TERM AVG", "SESSION OVERALL"}));
        QCOMPARE(testenv::viewRowTexts(overview, 0), (QStringList{"BAYO ADE", "900", "90.0%", "-", "-", "-", "-", "91.0%"}));

        // "TOP" narrows the grids only; a band without students shows its text in term views.
        testenv::click(page->bandChips().at(1));
        // Bayo with 91 and Chi with 75 remain. The chart still has its three values, as it
        // describes the whole class.
        QCOMPARE(page->grid(0)->rowCount(), 2);
        QCOMPARE(page->bandChips().at(1)->fillColor(), QColor(0xFF009688));
        QCOMPARE(page->chart()->values().size(), 3);
        testenv::click(page->bandChips().at(2));
        // Asked relative to the page, so the answer does not depend on the window itself being on
        // screen.
        QVERIFY(page->bandEmptyText(0)->isVisibleTo(page));
        QCOMPARE(page->grid(3)->rowCount(), 0);
    }

    // Bands at their edges, the counts and advisory texts at theirs.
    void bandsAndAdvice_data()
    {
        // A score of 50 opens AVERAGE and 75 opens TOP, with 74.99 still below. Text is read as a
        // number, and an average that is missing or cannot be read puts the student in AT-RISK.
        QTest::addColumn<Json>("average");
        QTest::addColumn<QString>("band");
        QTest::newRow("50") << Json(50) << "AVERAGE";
        QTest::newRow("74.99") << Json(74.99) << "AVERAGE";
        QTest::newRow("75") << Json(75) << "TOP";
        QTest::newRow("text") << Json("85.5") << "TOP";
        QTest::newRow("missing") << Json() << "AT-RISK";
        QTest::newRow("not a number") << Json("n/a") << "AT-RISK";
    }
    void bandsAndAdvice()
    {
        QFETCH(Json, average);
        QFETCH(QString, band);
        const Json record = student("A", "B", average, Json::object());
        QVERIFY(broadsheet::inBand(record, broadsheet::Band::All));
        for (broadsheet::Band b : broadsheet::bands())
            if (b != broadsheet::Band::All)
                QCOMPARE(broadsheet::inBand(record, b), broadsheet::bandName(b) == band);
    }

    void sessionAdvice_data()
    {
        // Both limits belong to the higher text: 75 is already critical analysis and 60 already
        // the diagnostic log.
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("start");
        QTest::newRow("75") << 75.0 << "CRITICAL ANALYSIS:";
        QTest::newRow("74.99") << 74.99 << "DIAGNOSTIC LOG:";
        QTest::newRow("60") << 60.0 << "DIAGNOSTIC LOG:";
        QTest::newRow("59.9") << 59.9 << "AI WARNING REPORT:";
    }
    void sessionAdvice()
    {
        QFETCH(double, average);
        QFETCH(QString, start);
        QVERIFY(broadsheet::sessionAdvice(true, average).startsWith(start));
        // The first argument comes before the average: when it is false, the waiting text is given
        // even for 75.
        QCOMPARE(broadsheet::sessionAdvice(false, average), QStringLiteral("Awaiting insight data compilation..."));
    }

    // The chart's points; one value stands on the left edge.
    void chartGeometry()
    {
        // Points are spread evenly over the width, here 300 / 2 = 150 apart. The height is
        // measured from the top on a scale of 0 to 100, so 90 stands at 10, 60 at 40 and 30 at 70.
        QCOMPARE(InsightPerformanceChartPainter::points({90, 60, 30}, QSizeF(300, 100)),
                 (QList<QPointF>{{0, 10}, {150, 40}, {300, 70}}));
        QCOMPARE(InsightPerformanceChartPainter::points({85.5}, QSizeF(300, 100)), (QList<QPointF>{{0, 14.5}}));
        QCOMPARE(InsightPerformanceChartPainter::points({0}, QSizeF(300, 100)), (QList<QPointF>{{0, 100}}));
        // Painted: the line's indigo on its path, nothing above it.
        QImage image(300, 100, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and the alpha checks below need a clear ground.
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&image);
            InsightPerformanceChartPainter::paintChart(p, QSizeF(300, 100), {90, 60, 30}, QColor(0x3F, 0x51, 0xB5),
                                                       QColor(0x5C, 0x6B, 0xC0));
        }
        // Walks down the column x = 150, where the middle point lies at y = 40, and keeps the row
        // with the highest alpha. The strict comparison keeps the topmost of equal rows.
        int strongest = 0;
        for (int y = 1; y < 100; ++y)
            if (qAlpha(image.pixel(150, y)) > qAlpha(image.pixel(150, strongest)))
                strongest = y;
        // The line has a width and soft edges, so rows 38 to 41 are accepted around the computed
        // 40.
        QVERIFY2(strongest >= 38 && strongest <= 41, qPrintable(QString::number(strongest)));
        QVERIFY(qBlue(image.pixel(150, strongest)) > qRed(image.pixel(150, strongest)));
        QCOMPARE(qAlpha(image.pixel(150, 5)), 0);
        QVERIFY(qAlpha(image.pixel(150, 60)) > 0); // the fill under the line
    }

    // The sheet's failures, told in the frame's error overlay; "Retry" loads again.
    void viewerFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // The status code is judged before the body, so a body that says "success" does not help.
        QTest::newRow("500") << FakeReply::json({{"status", "success"}}, 500) << "Server error status code: 500";
        QTest::newRow("empty") << FakeReply::json({{"status", "empty"}, {"message", "No sheet"}}) << "No sheet";
        // When the reply brings no message of its own, and also for an unknown status, the page
        // uses "No records found."
        QTest::newRow("empty without message") << FakeReply::json({{"status", "empty"}}) << "No records found.";
        QTest::newRow("another status") << FakeReply::json({{"status", "pending"}}) << "No records found.";
        // Just the start of the message is given here and in the next two rows, because an error
        // text whose wording is not fixed follows it.
        QTest::newRow("not json") << FakeReply::text("<html>") << "Connection profile error: ";
        QTest::newRow("data no list") << FakeReply::json({{"status", "success"}, {"data", "x"}}) << "Connection profile error: ";
        QTest::newRow("student no object")
            << FakeReply::json({{"status", "success"}, {"data", Json::array({1})}}) << "Connection profile error: ";
    }
    void viewerFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        backend.onPrefix("GET", "/api/getStudentSessionSheet/", reply);
        testenv::PageHarness w;
        SessionSheetViewer* page = openViewer(w, kAdminViewer, {{"classId", "12"}, {"session", "2025-2026"}});
        QVERIFY(page);
        QVERIFY2(page->message().startsWith(message), qPrintable(page->message()));
        QVERIFY(page->frame()->isErrorOverlayVisible());
        // The good reply must be in place before the retry, which sends its request at once.
        backend.onPrefix("GET", "/api/getStudentSessionSheet/", FakeReply::json(sheet()));
        // Calls the handler that the page gave to its frame, which is what "Retry" runs.
        page->frame()->state().onRetry();
        QVERIFY(QTest::qWaitFor([page] { return !page->isLoading(); }, 30000));
        QVERIFY(page->message().isEmpty());
        QCOMPARE(page->students().size(), 3);
        // One lookup of the class name over both loads: a retry repeats the sheet's request but
        // not this one.
        QCOMPARE(backend.requestsTo("GET", "/api/getClass/12").size(), 1);
    }

    // Edge replies: no students, a non-integer count, a class without a name.
    void viewerEdges()
    {
        // Null data counts as an empty list and not as a failure. The count "12.0" is no whole
        // number as text, so it is shown as 0 and not as 12.
        backend.onPrefix("GET", "/api/getStudentSessionSheet/",
                         FakeReply::json({{"status", "success"}, {"data", nullptr}, {"class_average", 80}, {"student_count", "12.0"}}));
        // The lookup succeeds without a name, so the page uses "Unknown Class". That differs from
        // a failed lookup, which leaves the name empty and can be repeated.
        backend.onPrefix("GET", "/api/getClass/", FakeReply::json({{"status", "success"}, {"data", Json::object()}}));
        testenv::PageHarness w;
        SessionSheetViewer* page = openViewer(w, kTeacherViewer, {{"classId", "12"}, {"session", "2025-2026"}});
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return !page->className().isEmpty(); }, 30000));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Unknown Class — Academic Analytics Studio"));
        QCOMPARE(page->countValue()->text(), QStringLiteral("0 Profiles"));
        QVERIFY(page->emptyText()->isVisibleTo(page));
        QCOMPARE(page->emptyText()->text(), QStringLiteral("No tracking vectors found for this selection parameters."));
        // The class average of 80 would give the critical analysis, but without students the
        // waiting text stands.
        QCOMPARE(page->advisory()->text(), QStringLiteral("Awaiting insight data compilation..."));
        QCOMPARE(page->bandChips().at(0)->text(), QStringLiteral("ALL (0)"));
        // With no students the press has no effect at all: no export starts, no file appears and
        // no toast is shown.
        testenv::click(page->printButton());
        QVERIFY(!page->isExporting());
        QVERIFY(exported().isEmpty());
        QVERIFY(!Toast::current(page));
    }

    // After a failed class-name lookup "Print Ledger" asks again, tells the snack bar, and
    // a later press writes the document; the button is disabled while it writes.
    void printAsksForTheNameAgain()
    {
        // Queued for a single request, so the first lookup fails and the next one gets the usual
        // reply with "JSS 1A".
        backend.enqueue("GET", "/api/getClass/12", FakeReply::json({{"status", "error"}}, 500));
        testenv::PageHarness w;
        SessionSheetViewer* page = openViewer(w, kAdminViewer, {{"classId", "12"}, {"session", "2024/2025"}});
        QVERIFY(page);
        // Two waits are needed: this one shows that the lookup has been sent, and the next that
        // its answer has been handled.
        QVERIFY(QTest::qWaitFor([&] { return backend.requestsTo("GET", "/api/getClass/12").size() == 1; }, 30000));
        QVERIFY(QTest::qWaitFor([page] { return !page->isLookingUpClassName(); }, 30000)); // its failure is in
        // The title used while the class name is still unknown.
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Academic Insight Page"));
        testenv::click(page->printButton());
        QCOMPARE(toastText(page), QStringLiteral("Class meta name parameters are still initializing..."));
        QCOMPARE(Toast::current(page)->color(), toastErrorColor());
        QVERIFY(QTest::qWaitFor([page] { return page->className() == QStringLiteral("JSS 1A"); }, 30000));
        QCOMPARE(backend.requestsTo("GET", "/api/getClass/12").size(), 2);
        // The first press asked for the name and stopped there; the export does not start by
        // itself once the name has come.
        QVERIFY(exported().isEmpty());

        testenv::click(page->printButton());
        QVERIFY(QTest::qWaitFor([page] { return !page->isExporting(); }, 30000));
        // The class name goes into small letters with "_" for the space, and the slash of the
        // session becomes "-", as it cannot stand in a file name.
        const QString file = QStringLiteral("session_overview_jss_1a_2024-2025.pdf");
        QCOMPARE(exported(), QStringList{file});
        QCOMPARE(toastText(page), QStringLiteral("Broadsheet PDF exported successfully: ") + config().documentsPath
                                      + QStringLiteral("/brackenloft-exports/") + file);
        QCOMPARE(Toast::current(page)->color(), QColor(0xFF009688));
        QVERIFY(page->printButton()->isEnabled());
        testenv::click(page->printButton());
        QVERIFY(QTest::qWaitFor([page] { return !page->isExporting(); }, 30000));
        // A second export keeps the first file and takes the suffix _1. In the sorted list "."
        // comes before "_", so the plain name is first.
        QCOMPARE(exported(), (QStringList{file, QStringLiteral("session_overview_jss_1a_2024-2025_1.pdf")}));
    }

    // The administrator's document: 18 students a page, its headings and footers, cells.
    void administratorPdf()
    {
        QList<Json> records;
        // One record more than a page holds, so the second page gets a single row.
        for (int i = 0; i < 19; ++i)
            records.append(student("Ada", "Obi", 60, {{"First Term", term(412.5, 68.75, Json::array())}}));
        // The leading spaces must go: the page is expected to show "ZED OBI".
        records.first()["first_name"] = "  Zed";
        // A term that is text where an object belongs must not stop the document from being
        // written.
        records.first()["terms"]["Second Term"] = "broken";
        // The time is passed in, so the timestamp in the footer can be compared exactly.
        const QDateTime now(QDate(2026, 3, 4), QTime(9, 5));
        const QByteArray bytesX = SessionSheetExportService::render({"First Term", "Second Term"}, "jss 1a", "2024-2025", records, now);
        const testpdf::Pdf pdf = testpdf::read(bytesX);
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 2);
        // A4 on its side, in points.
        QCOMPARE(pdf.pages[0].size.toSize(), QSize(842, 595));
        const QString first = pdf.pages[0].text;
        // Totals are rounded to whole numbers and averages to one decimal: 412.5 becomes 413 and
        // 68.75 becomes 68.8%.
        for (const char* text : {"SESSION OVERVIEW SUMMARY BROADSHEET LEDGER", "Class Matrix: JSS 1A   |   Academic Session Lifecycle: 2024-2025",
                                 "BRACKENLOFT MANAGEMENT SYSTEM", "Generated Timestamp: 2026-03-04 09:05", "STUDENT IDENTIFICATION",
                                 "FIRST TERM TOTAL", "SECOND TERM AVG", "SESSION OVERALL", "ZED OBI", "413", "68.8%", "60.0%",
                                 "Page 1 of 2"})
            QVERIFY2(testpdf::hasPhrase(first, QString::fromUtf8(text)), text);
        // Of the 18 rows on this page one is Zed's, which leaves 17.
        QCOMPARE(first.count(QStringLiteral("ADA OBI")), 17);
        // The summary line belongs to the last page alone.
        QVERIFY(!first.contains("Total Academic Matrix Records"));
        const QString second = pdf.pages[1].text;
        for (const char* text : {"SESSION OVERVIEW CONTINUATION (Page 2 of 2)", "Class Context: JSS 1A", "STUDENT IDENTIFICATION",
                                 "Total Academic Matrix Records: 19  |  Dynamic Terms Evaluated: 2",
                                 "End of Comprehensive Session Performance Statement."})
            QVERIFY2(testpdf::hasPhrase(second, QString::fromUtf8(text)), text);
        QCOMPARE(second.count(QStringLiteral("ADA OBI")), 1);

        // 18 records and no terms: one page, two columns, the footer counting 0 terms.
        const testpdf::Pdf one = testpdf::read(
            SessionSheetExportService::render({}, "A", "2024-2025", records.mid(1, 18), now));
        QCOMPARE(one.pages.size(), 1);
        QVERIFY(testpdf::hasPhrase(one.pages[0].text, QStringLiteral("Total Academic Matrix Records: 18  |  Dynamic Terms Evaluated: 0")));
        // Without terms there are no total columns. The search is for capitals, so the "Total" in
        // the footer does not match.
        QVERIFY(!one.pages[0].text.contains("TOTAL "));
    }

    // The teacher's document flows with its heading row once; names are not trimmed.
    void teacherPdf()
    {
        // Enough rows to be sure of a page break. The number of rows on a page is left open, so
        // the test asks for at least two pages.
        QList<Json> records;
        for (int i = 0; i < 60; ++i)
            records.append(student("Ada", "Obi", 60, {{"First Term", term(412.5, 68.75, Json::array())}}));
        const testpdf::Pdf pdf = testpdf::read(
            StaffSessionSheetExportService::render({"First Term", "Second Term"}, "JSS 1A", "2024-2025", records));
        QVERIFY(pdf.loaded);
        QVERIFY(pdf.pages.size() >= 2);
        QCOMPARE(pdf.pages[0].size.toSize(), QSize(842, 595));
        const QString first = pdf.pages[0].text;
        for (const char* text : {"SESSION OVERVIEW SUMMARY BROADSHEET", "Class Matrix: JSS 1A  |  Academic Session: 2024-2025",
                                 "STUDENT NAME", "FIRST TERM TOTAL", "413", "68.8%"})
            QVERIFY2(testpdf::hasPhrase(first, QString::fromUtf8(text)), text);
        // The word LEDGER and the page numbers belong to the administrator's document, so finding
        // them here would mean that the two layouts had been mixed.
        QVERIFY(!first.contains("LEDGER"));
        QVERIFY(!first.contains("Page 1"));
        QVERIFY(!pdf.pages[1].text.contains("STUDENT NAME"));
        QVERIFY(!pdf.pages[1].text.contains("SESSION OVERALL"));
        int rows = 0;
        for (const testpdf::Page& page : pdf.pages)
            rows += int(page.text.count(QStringLiteral("ADA OBI")));
        // Counted over all pages, so a row lost or repeated at a page break is noticed.
        QCOMPARE(rows, 60);

        // No records: the title, the line and the heading row alone.
        const testpdf::Pdf none = testpdf::read(StaffSessionSheetExportService::render({}, "JSS 1A", "2024-2025", {}));
        QCOMPARE(none.pages.size(), 1);
        QVERIFY(testpdf::hasPhrase(none.pages[0].text, QStringLiteral("SESSION OVERALL")));
    }

    // File names of the two writers, cleaned; a taken name gets _1.
    void fileNames_data()
    {
        // Dots, spaces and slashes in the class name each become "_". The writers differ in two
        // ways: the teacher's puts the class first, and it turns a slash in the session into "_"
        // where the administrator's uses "-".
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("file");
        QTest::newRow("administrator") << false << "JSS 1A" << "2024-2025" << "session_overview_jss_1a_2024-2025";
        QTest::newRow("teacher") << true << "JSS 1A" << "2024-2025" << "jss_1a_session_overview_2024-2025";
        QTest::newRow("administrator slash") << false << "J.S.S 1/A" << "2024/2025" << "session_overview_j_s_s_1_a_2024-2025";
        QTest::newRow("teacher slash") << true << "J.S.S 1/A" << "2024/2025" << "j_s_s_1_a_session_overview_2024_2025";
    }
    void fileNames()
    {
        QFETCH(bool, teacher);
        QFETCH(QString, className);
        QFETCH(QString, session);
        QFETCH(QString, file);
        // The same export twice: the first round finds the name free and the second finds it
        // taken. This relies on the export folder being empty at the start of the row.
        for (int i = 0; i < 2; ++i) {
            auto task = teacher ? StaffSessionSheetExportService::exportClassBroadsheetPdf({}, className, session, {})
                                : SessionSheetExportService::exportClassBroadsheetPdf({}, className, session, {});
            const QString path = testenv::await(std::move(task));
            QCOMPARE(QFileInfo(path).fileName(), file + (i == 0 ? QStringLiteral(".pdf") : QStringLiteral("_1.pdf")));
            // Both sides go through QFileInfo, so differences in how the path is written do not
            // count.
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(config().documentsPath + QStringLiteral("/brackenloft-exports")).absoluteFilePath());
        }
    }

    // The viewer routes take their values as texts or do not build.
    void viewerRoutesNeedTexts()
    {
        testenv::PageHarness w;
        // The id is a number here, the second call lacks the session and the third has no
        // arguments. In each case pushNamed gives back nothing and no page is built from half its
        // values.
        QVERIFY(!w.nav->pushNamed(kAdminViewer, Json{{"classId", 12}, {"session", "2025-2026"}}));
        QVERIFY(!w.nav->pushNamed(kTeacherViewer, Json{{"classId", "12"}}));
        QVERIFY(!w.nav->pushNamed(kTeacherViewer));
    }
};

} // namespace tst_sessionsheets

// As the class is declared in this .cpp file, its moc output is included right after this line.
BRACKENLOFT_TEST_MAIN(tst_sessionsheets, TestSessionSheets)
#include "tst_sessionsheets.moc"
