// The administrator's examination and quiz monitors: one table over both kinds.
#include "core/Config.h"
#include "modules/admin/pages/assessments/AdminAssessmentDashboardPage.h"
#include "modules/shared/assessments/AssessmentPrintPreviewPage.h"
#include "modules/shared/assessments/AssessmentResultsViewPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/Theme.h"
#include "ui/register/Registry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tst_assessmentmonitor {

using namespace brackenloft;

namespace {

// Holds what one monitor is expected to ask for and to show, so that a single test body can run
// for both. kindOf fills the fields by position, and since all of them are QString, a swapped pair
// would still compile: the order here must match the order of the values there.
struct Kind {
    QString route;
    QString list;
    // The JSON key under which a list row carries its id. rows() builds the fixture with it, so a
    // page reading the other monitor's key would find no id.
    QString idKey;
    QString frameTitle;
    QString headerTitle;
    QString titleColumn;
    QString actionsColumn;
    // Begins with a space because the tests append it straight to the count: "23" + " System
    // Records".
    QString recordsSuffix;
    QString emptyText;
    QString resultsTip;
    QString paperTip;
    // Toast for a list reply with a failing status such as 500 or 502. A body that cannot be read,
    // or a failed settings load, gives loadFailure instead.
    QString listFailure;
    QString loadFailure;
    QString refreshed;
    QString searchHint;
};

// Number 0 is the examination monitor and any other number the quiz monitor. The data tables pass
// this number rather than a Kind, and the tests also use it to pick the detail pages and addresses
// they expect.
Kind kindOf(int k)
{
    // The values follow the declaration order of Kind; a new field needs its value at the same
    // place in both lists.
    if (k == 0)
        return {"/admin-terminal-exam", "/api/getAdminExaminations", "examination_id", "Examination Monitoring Matrix",
                "Examination Monitoring Console", "Examination", "Actions", " System Records",
                "No examinations found matching your current context scope parameters.",
                "View Performance Analytics Ledger", "Print / Preview Examination Paper Structs",
                "Error establishing connection to registration data clusters.",
                "Critical system processing timeout querying database records.",
                "Examination records synchronized successfully.", "Search examination index..."};
    return {"/admin-assessments", "/api/getAdminQuiz", "quiz_id", "Quiz Monitoring Matrix", "Quiz Observation Workspace",
            "Assessment", "Action", " Registered Quizzes", "No quizzes match your current selection context variables.",
            "View Assessment Analytics Ledger", "Print / Preview Assessment Structure",
            "Error establishing connection to registration records.", "Critical system timeout querying database matrices.",
            "Quiz records synchronized successfully.", "Search classroom assessments..."};
}

// Builds three rows that get poorer on purpose. The first has every field, the second just an id
// and an end mark given as the string "1", the third a title and a worded status but no id. The
// gaps make the page fall back to its default texts, and the missing id turns into "0" in the
// paper's address.
Json rows(const QString& idKey)
{
    const std::string id = idKey.toStdString();
    return Json::array({Json({{id, 7}, {"title", "Algebra"}, {"term", "Second Term"}, {"class", "JSS 1"}, {"time_frame", 45}, {"status", 1}}),
                        Json({{id, 8}, {"is_ended", "1"}}),
                        Json({{"title", "Bio"}, {"exam_status", "draft"}})});
}

// Reads a named label inside a cell widget. A cell without a widget, or a widget without that
// label, gives an empty string, so a missing label fails the caller's comparison instead of
// crashing the run.
QString cellLabel(RegistryTable* table, int row, int column, const char* name)
{
    QWidget* cell = table->cellWidget(row, column);
    QLabel* label = cell ? cell->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

// Lists a box's entries from top to bottom, so a comparison checks their order as well as their
// presence.
QStringList entries(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// Runs the monitor page against a scripted backend. Most tests call serve() for the standing
// replies, open the page, replace the reply they are about, and then count the list requests. The
// counts are running totals that include the first load, so an added request shifts the numbers
// after it.
class TestAssessmentMonitor : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        testenv::seedAdmin();
        // Shortens the pause between the last key and the search. The waits for a quiet backend
        // further down are longer than these 20 ms, so a search that should not happen would have
        // time to show up.
        config().assessmentSearchPauseMs = 20;
    }

    // Sets the replies for classes, settings and list. Tests call it again to bring back good
    // replies after a failing one, and override single paths after it, not before, because a later
    // reply for a path takes the place of the earlier one.
    void serve(const Kind& kind, const Json& settings = Json({{"running_session", "2024-2025"}, {"running_term", "Second Term"}}))
    {
        // The first class is complete, the second lacks an id and the third a name. They cover the
        // two fallbacks: "JSS 2" is sent by its name, and the nameless class is listed as "Class
        // Node".
        backend.on("GET", "/api/getAdminClasses",
                   FakeReply::json({{"status", "success"},
                                    {"data", Json::array({Json({{"class_id", 3}, {"name", "JSS 1"}}), Json({{"name", "JSS 2"}}),
                                                          Json({{"class_id", "9"}})})}}));
        backend.on("GET", "/api/getSettings", FakeReply::json(settings));
        // The total is larger than the three rows sent, so tests can tell the reply's count from a
        // count of rows. With 10 rows a page, 23 records make 3 pages.
        backend.on("GET", kind.list,
                   FakeReply::json({{"status", "success"}, {"examinations", rows(kind.idKey)}, {"total", 23}}));
    }

    // Opens the page and waits until the backend has been quiet for 100 ms, so the list request
    // that follows the settings is already recorded when a test starts counting. Gives null if the
    // page did not load, which callers must check.
    AdminAssessmentDashboardPage* open(testenv::PageHarness& w, const Kind& kind)
    {
        auto* page = w.openLoaded<AdminAssessmentDashboardPage>(kind.route);
        if (page)
            backend.waitForQuiet(100);
        return page;
    }

    // One row for each monitor; the value becomes the k that kindOf takes.
    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
    }

    // The page's own requests (classes, settings, list), in order.
    QList<RecordedRequest> pageLoads(const Kind& kind, qsizetype from = 0) const
    {
        // Requests on other paths are skipped, which keeps what the frame asks for itself out of
        // the comparison. Passing an earlier size of backend.requests() as from leaves out the
        // requests made before that moment.
        QList<RecordedRequest> out;
        const QStringList paths{"/api/getAdminClasses", "/api/getSettings", kind.list};
        for (qsizetype i = from; i < backend.requests().size(); ++i)
            if (paths.contains(backend.requests().at(i).path))
                out << backend.requests().at(i);
        return out;
    }
    static QStringList pathsOf(const QList<RecordedRequest>& requests)
    {
        QStringList out;
        for (const RecordedRequest& r : requests)
            out << r.path;
        return out;
    }

    // The list requests' queries, in order.
    QList<QByteArray> listQueries(const Kind& kind) const
    {
        // Raw queries are kept undecoded, so the tests also pin the escaping, such as
        // "Second%20Term", and the order of the parameters.
        QList<QByteArray> out;
        for (const RecordedRequest& r : backend.requestsTo("GET", kind.list))
            out << r.rawQuery;
        return out;
    }

private Q_SLOTS:
    void firstLoad_data() { addKinds(); }
    void firstLoad()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);

        // classes, settings, then the list, each "Authorization" first (the frame asks its own)
        const QList<RecordedRequest> loads = pageLoads(kind);
        // The list has to come last, since its query carries the term and session that the
        // settings reply names.
        QCOMPARE(pathsOf(loads), (QStringList{"/api/getAdminClasses", "/api/getSettings", kind.list}));
        for (const RecordedRequest& q : loads)
            QCOMPARE(testenv::sessionHeaderOrder(q), (QList<QByteArray>{"authorization", "content-type"}));
        QCOMPARE(loads.at(0).rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(loads.at(1).rawQuery, QByteArray("school_id=3"));
        // Selectors without a narrowing choice still send their text: the class goes out as "All
        // Classes". The empty search is sent too, as a bare "search=" at the end.
        QCOMPARE(listQueries(kind), (QList<QByteArray>{"school_id=3&admin_id=7&term=Second%20Term&session=2024-2025"
                                                       "&class_id=All%20Classes&page=1&limit=10&search="}));

        QCOMPARE(page->frame()->state().pageTitle, kind.frameTitle);
        QCOMPARE(page->frame()->state().displayName, QStringLiteral("Admin"));
        QCOMPARE(page->frame()->state().displayRole, QStringLiteral("Basic Admin"));
        QCOMPARE(page->frame()->state().messageCount, 0);
        QVERIFY(testenv::label(page, kind.headerTitle));
        QCOMPARE(page->searchField()->placeholderText(), kind.searchHint);

        // The running session is one of the three fixed entries, so the box gains no extra one.
        QCOMPARE(entries(page->sessionBox()), (QStringList{"2024-2025", "2025-2026", "2026-2027"}));
        QCOMPARE(page->sessionBox()->currentText(), QStringLiteral("2024-2025"));
        QCOMPARE(entries(page->termBox()), (QStringList{"All Terms", "First Term", "Second Term", "Third Term"}));
        QCOMPARE(page->termBox()->currentText(), QStringLiteral("Second Term"));
        // The last entry stands for the class that came with an id but no name.
        QCOMPARE(entries(page->classBox()), (QStringList{"All Classes", "JSS 1", "JSS 2", "Class Node"}));
        QCOMPARE(page->classBox()->currentText(), QStringLiteral("All Classes"));

        RegistryTable* t = page->table();
        QCOMPARE(t->table()->horizontalHeaderItem(1)->text(), kind.titleColumn);
        QCOMPARE(t->table()->horizontalHeaderItem(5)->text(), kind.actionsColumn);
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->cellText(0, 0), QStringLiteral("#1"));
        QCOMPARE(t->cellText(2, 0), QStringLiteral("#3"));
        QCOMPARE(cellLabel(t, 0, 1, "AssessmentTitle"), QStringLiteral("Algebra"));
        QCOMPARE(cellLabel(t, 0, 1, "AssessmentTerm"), QStringLiteral("Academic Term: Second Term"));
        // The second row has no title, term, class or time, so each of its cells shows the default
        // text.
        QCOMPARE(cellLabel(t, 1, 1, "AssessmentTitle"), QStringLiteral("Untitled Test"));
        QCOMPARE(cellLabel(t, 1, 1, "AssessmentTerm"), QStringLiteral("Academic Term: N/A"));
        QCOMPARE(t->cellWidget(1, 2)->findChild<QLabel*>()->text(), QStringLiteral("Unassigned Class"));
        QCOMPARE(t->cellText(0, 3), QStringLiteral("45 mins"));
        QCOMPARE(t->cellText(1, 3), QStringLiteral("0 mins"));
        // Three forms of status are read: the number 1 is published, an is_ended of "1" shows as
        // force ended though it is a string, and "draft" under exam_status shows as dormant.
        QCOMPARE(cellLabel(t, 0, 4, "StatusBadge"), QStringLiteral("PUBLISHED"));
        QCOMPARE(cellLabel(t, 1, 4, "StatusBadge"), QStringLiteral("FORCE ENDED"));
        QCOMPARE(cellLabel(t, 2, 4, "StatusBadge"), QStringLiteral("DORMANT"));
        // The 23 comes from the reply's total; counting the rows would give 3.
        QCOMPARE(page->recordsChip()->text(), QString("23" + kind.recordsSuffix));
        QVERIFY(page->pager()->isVisibleTo(page));
        // 23 records at 10 a page need two full pages and a third with 3 rows, hence "of 3". On
        // page 1 there is a way forward but none back.
        QCOMPARE(page->pager()->infoLabel()->text(), QStringLiteral("Page 1 of 3"));
        QVERIFY(!page->pager()->previousButton()->isEnabled());
        QVERIFY(page->pager()->nextButton()->isEnabled());
        const QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        // the row actions push the results and the paper with the row's id and title
        testenv::click(page->rowButton(0, kind.resultsTip));
        auto* results = qobject_cast<AssessmentResultsViewPage*>(w.nav->currentPage());
        QVERIFY(results);
        // The cast to the shared page type succeeds for both monitors, so this second cast is what
        // proves the right one was opened: the quiz must give the staff quiz page and the
        // examination must not.
        QCOMPARE(bool(qobject_cast<StaffQuizResultsViewPage*>(results)), k == 1);
        QTRY_VERIFY(!results->isLoading());
        QCOMPARE(backend.count("GET", QString((k ? "/api/quiz-results/" : "/api/exam-results/") + QString("7"))), 1);
        QCOMPARE(results->fileName(), QStringLiteral("Algebra_Performance_Report.pdf"));
        w.nav->pop();
        // Row 2 is used because it has a title but no id, which shows that the paper opens all the
        // same and asks for the questions of "0".
        testenv::click(page->rowButton(2, kind.paperTip));
        auto* paper = qobject_cast<AssessmentPrintPreviewPage*>(w.nav->currentPage());
        QVERIFY(paper);
        QCOMPARE(bool(qobject_cast<QuizPrintPreviewPage*>(paper)), k == 1);
        QCOMPARE(paper->titleLabel()->text(), QStringLiteral("Print Preview: Bio")); // no id: "0"
        // Retried because the questions may be requested some time after the page has been pushed.
        QTRY_VERIFY(backend.count("GET", QString((k ? "/api/quiz/" : "/api/examinations/") + QString("0/questions"))) == 1);
        w.nav->pop();
        QCOMPARE(listQueries(kind).size(), 1); // coming back loads nothing
    }

    // Each selector, the pager and the search load page 1 (or the next) with the choice.
    void choicesReload_data() { addKinds(); }
    void choicesReload()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        // Starts by leaving page 1, so that the class choice after it can prove that a new choice
        // goes back to page 1.
        page->pager()->nextButton()->click();
        // The count is awaited before the newest query is read; otherwise last() could still be
        // the query of the step before. The same pairing repeats below with the count going up by
        // one.
        QTRY_COMPARE(listQueries(kind).size(), 2);
        QCOMPARE(page->currentPage(), 2);
        QVERIFY(listQueries(kind).last().contains("&page=2&"));

        // Emitting activated() does not move the box's own selection, so the page has to work from
        // the index in the signal and set the shown text itself.
        page->classBox()->activated(1); // JSS 1, id 3
        QTRY_COMPARE(listQueries(kind).size(), 3);
        QVERIFY2(listQueries(kind).last().contains("&class_id=3&page=1&"), listQueries(kind).last());
        page->classBox()->activated(2); // JSS 2 has no id: its name
        QTRY_COMPARE(listQueries(kind).size(), 4);
        QVERIFY2(listQueries(kind).last().contains("&class_id=JSS%202&"), listQueries(kind).last());
        // Entry 0 is "All Terms". The class chosen a step earlier must still be in the query, so
        // changing one selector leaves the others as they were.
        page->termBox()->activated(0);
        QTRY_COMPARE(listQueries(kind).size(), 5);
        QVERIFY2(listQueries(kind).last().startsWith("school_id=3&admin_id=7&term=All%20Terms&session=2024-2025&class_id=JSS%202"),
                 listQueries(kind).last());
        page->sessionBox()->activated(2);
        QTRY_COMPARE(listQueries(kind).size(), 6);
        QVERIFY(listQueries(kind).last().contains("&session=2026-2027&"));
        page->classBox()->activated(0);
        QTRY_COMPARE(listQueries(kind).size(), 7);
        QVERIFY(listQueries(kind).last().contains("&class_id=All%20Classes&"));
        // every choice read the settings again, and kept the choices made
        QCOMPARE(backend.count("GET", "/api/getSettings"), 7);
        // Each of those replies still named 2024-2025 and Second Term as running, so these texts
        // show that a settings reply does not overwrite a choice made by hand.
        QCOMPARE(page->sessionBox()->currentText(), QStringLiteral("2026-2027"));
        QCOMPARE(page->termBox()->currentText(), QStringLiteral("All Terms"));

        // a burst of typing loads once, trimmed; blanks alone load nothing
        QTest::keyClicks(page->searchField(), " alg");
        QTest::keyClicks(page->searchField(), "ebra ");
        QTRY_COMPARE(listQueries(kind).size(), 8);
        QVERIFY2(listQueries(kind).last().endsWith("&page=1&limit=10&search=algebra"), listQueries(kind).last());
        // The field's text changes but its trimmed form is still "algebra", so there is nothing
        // new to ask for.
        QTest::keyClicks(page->searchField(), "  ");
        backend.waitForQuiet(150);
        QCOMPARE(listQueries(kind).size(), 8);
    }

    // A session the settings no longer list stays chosen, as an extra first entry.
    void aStoredChoiceOutsideTheEntriesShowsFirst()
    {
        const Kind kind = kindOf(0);
        // These settings name a session that is not among the fixed entries and leave out the
        // running term, so one load covers both cases.
        serve(kind, Json({{"running_session", "2030"}}));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QCOMPARE(entries(page->sessionBox()), (QStringList{"2030", "2024-2025", "2025-2026", "2026-2027"}));
        QCOMPARE(page->sessionBox()->currentText(), QStringLiteral("2030"));
        QCOMPARE(page->termBox()->currentText(), QStringLiteral("First Term")); // no running term
    }

    // Refresh: page 1, classes, settings, list, then the indigo toast when both loads answered.
    void refresh_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<FakeReply>("classes");
        QTest::addColumn<FakeReply>("list");
        QTest::addColumn<QStringList>("toasts"); // in order; the colour of the last
        QTest::addColumn<bool>("error");
        const FakeReply classesOk = FakeReply::json({{"status", "success"}, {"data", Json::array()}});
        for (int k = 0; k < 2; ++k) {
            const Kind kind = kindOf(k);
            const QString tag = k ? QStringLiteral("quiz ") : QStringLiteral("examination ");
            const FakeReply listOk = FakeReply::json({{"status", "success"}, {"data", rows(kind.idKey)}});
            QTest::newRow(qPrintable(tag + "both answered")) << k << classesOk << listOk << QStringList{kind.refreshed} << false;
            // A 404 counts as an answer, an empty list, so the refresh still reports success.
            QTest::newRow(qPrintable(tag + "404 answers too"))
                << k << classesOk << FakeReply::json({{"status", "error"}}, 404) << QStringList{kind.refreshed} << false;
            // The list loads well here, yet the success toast must stay away: one failed load of
            // the two is enough to hold it back.
            QTest::newRow(qPrintable(tag + "classes refused"))
                << k << FakeReply::json({{"status", "error"}}, 403) << listOk
                << QStringList{"Unable to synchronize authorized classroom metadata indices."} << true;
            QTest::newRow(qPrintable(tag + "list refused")) << k << classesOk << FakeReply::json({{"status", "error"}}, 500)
                                                             << QStringList{kind.listFailure} << true;
            // A reply with status 200 but without "success" is neither a failure to report nor a
            // finished refresh, so no toast is expected.
            QTest::newRow(qPrintable(tag + "list without success")) << k << classesOk
                                                                    << FakeReply::json({{"status", "failed"}}) << QStringList{}
                                                                    << false;
            // The request itself succeeded, so the text is the one for a load that broke off, not
            // the one for a refused list.
            QTest::newRow(qPrintable(tag + "list unreadable"))
                << k << classesOk << FakeReply::text("<html>") << QStringList{kind.loadFailure} << true;
        }
    }
    void refresh()
    {
        QFETCH(int, k);
        QFETCH(FakeReply, classes);
        QFETCH(FakeReply, list);
        QFETCH(QStringList, toasts);
        QFETCH(bool, error);
        const Kind kind = kindOf(k);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        page->pager()->nextButton()->click();
        QTRY_COMPARE(page->currentPage(), 2);
        // Page 2's read has arrived before the refresh is counted (a busy machine may leave
        // a pause between its settings and list requests).
        QTRY_VERIFY(backend.requestsTo("GET", kind.list).last().rawQuery.contains("&page=2&"));
        backend.waitForQuiet(100);
        clearToasts(page);
        // Old replies are dropped and the full set is laid down again, so the settings stay good
        // while the two replies under test replace their defaults.
        backend.clearReplies();
        serve(kind);
        backend.on("GET", "/api/getAdminClasses", classes);
        backend.on("GET", kind.list, list);
        // Marks where the refresh begins; pageLoads counts from here, so the requests of the first
        // load and of page 2 stay out of it.
        const qsizetype before = backend.requests().size();
        testenv::click(page->refreshButton());
        // Checked without waiting: the page number goes back on the click, before a reply has
        // come.
        QCOMPARE(page->currentPage(), 1);
        QTRY_COMPARE(pageLoads(kind, before).size(), 3);
        backend.waitForQuiet(150);
        QCOMPARE(pathsOf(pageLoads(kind, before)), (QStringList{"/api/getAdminClasses", "/api/getSettings", kind.list}));
        QVERIFY(pageLoads(kind, before).last().rawQuery.contains("&page=1&"));
        // Puts the visible toast first and the waiting ones after it, which is the order of the
        // expected list. A second toast hidden in the queue would therefore fail the comparison.
        const auto shownToasts = [page] {
            QStringList shown;
            if (Toast* t = Toast::current(page))
                shown << t->text();
            shown << Toast::waiting(page);
            return shown;
        };
        // When no toast is expected this comparison can pass at once, so it is the quiet wait
        // above that gives an unwanted toast time to appear.
        QTRY_COMPARE(shownToasts(), toasts); // once the list reply has been taken in
        // Without an expected toast there may be none to ask for a colour, so the pointer is used
        // just when the list has entries.
        if (!toasts.isEmpty())
            QCOMPARE(Toast::current(page)->color(), error ? theme::material::red : theme::material::indigo700);
        QVERIFY(!page->isLoading());
        QVERIFY(page->errorMessage().isEmpty());
    }

    // The list's answers: rows under "data" when "examinations" is absent, counts from the
    // reply or the rows, 404 empties the rows but keeps the count, a failure keeps them.
    void listAnswers_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("records");
        QTest::addColumn<bool>("pagerShown");
        QTest::addColumn<QString>("toast");
        // These rows carry just a quiz id, as listAnswers runs on the quiz monitor.
        const Json two = Json::array({Json({{"quiz_id", 1}}), Json({{"quiz_id", 2}})});
        QTest::newRow("rows under data, counted") << FakeReply::json({{"status", "success"}, {"data", two}}) << 2 << "2" << false << "";
        // A page count in the reply wins over the one worked out from the total: 2 records would
        // fit on one page and hide the pager, but total_pages 4 shows it.
        QTest::newRow("total pages from the reply")
            << FakeReply::json({{"status", "success"}, {"examinations", two}, {"total", 2}, {"total_pages", 4}}) << 2 << "2" << true << "";
        QTest::newRow("no rows at all") << FakeReply::json({{"status", "success"}}) << 0 << "0" << false << "";
        // The rows go but the chip keeps the 23 of the load before, so rows and count can differ
        // after a 404.
        QTest::newRow("404 empties, count kept") << FakeReply::json({{"message", "none"}}, 404) << 0 << "23" << false << "";
        QTest::newRow("200 without success keeps all") << FakeReply::json({{"status", "no"}, {"data", two}}) << 3 << "23" << true << "";
        QTest::newRow("other status keeps all") << FakeReply::text("down", 502) << 3 << "23" << true
                                                 << "Error establishing connection to registration records.";
        // The rows are good, but a total given as the string "2" makes the whole reply unreadable.
        // The earlier rows, count and pager stay, so nothing is taken over in part.
        QTest::newRow("total not an integer") << FakeReply::json({{"status", "success"}, {"data", two}, {"total", "2"}}) << 3
                                              << "23" << true << "Critical system timeout querying database matrices.";
        QTest::newRow("a row not an object") << FakeReply::json({{"status", "success"}, {"data", Json::array({1})}}) << 3 << "23"
                                             << true << "Critical system timeout querying database matrices.";
    }
    void listAnswers()
    {
        QFETCH(FakeReply, answer);
        QFETCH(int, rowCount);
        QFETCH(QString, records);
        QFETCH(bool, pagerShown);
        QFETCH(QString, toast);
        const Kind kind = kindOf(1);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QCOMPARE(page->table()->rowCount(), 3);
        // Replaced after the first load, so the page already holds 3 rows and a count of 23. Those
        // numbers in the table therefore mean that nothing was touched.
        backend.on("GET", kind.list, answer);
        // Any choice would do; it serves to send the second list request.
        page->termBox()->activated(1);
        QTRY_COMPARE(listQueries(kind).size(), 2);
        // In several cases the page is expected not to change, so there is no change to wait for.
        // The quiet wait lets the reply be taken in before the checks.
        backend.waitForQuiet(150);
        QCOMPARE(page->table()->rowCount(), rowCount);
        QCOMPARE(page->recordsChip()->text(), records + kind.recordsSuffix);
        QCOMPARE(page->pager()->isVisibleTo(page), pagerShown);
        QCOMPARE(page->table()->isEmptyStateShown(), rowCount == 0);
        // The empty text sits under an open folder.
        QCOMPARE(!page->table()->emptyIconLabel()->isHidden(), rowCount == 0);
        QCOMPARE(page->table()->emptyIconLabel()->property("iconName").toString(), QStringLiteral("folder_open"));
        if (rowCount == 0)
            QCOMPARE(page->table()->emptyLabel()->text(), kind.emptyText);
        QCOMPARE(testenv::toastText(page), toast);
    }

    // A choice whose load fails leaves the rows of the one before: the selectors and the
    // pager go back to name them, and the next load (a search) reads for them.
    void failedLoadKeepsTheChoice_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("control"); // 0 session, 1 term, 2 class, 3 the next page
        // "list" stands for the list address of the monitor in that row, since the address depends
        // on k; other values are used as they are.
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("examination class, list refused") << 0 << 2 << "list" << FakeReply::json({{"status", "error"}}, 500);
        QTest::newRow("quiz term, list without success") << 1 << 1 << "list" << FakeReply::json({{"status", "no"}});
        // The load stops at the settings, so no list request follows. That is why the test later
        // expects the search to make the second list request here and the third in the other rows.
        QTest::newRow("examination session, settings refused") << 0 << 0 << "/api/getSettings"
                                                               << FakeReply::json({{"message", "no"}}, 500);
        QTest::newRow("quiz next page, list unreadable") << 1 << 3 << "list" << FakeReply::text("<html>");
    }
    void failedLoadKeepsTheChoice()
    {
        QFETCH(int, k);
        QFETCH(int, control);
        QFETCH(QString, path);
        QFETCH(FakeReply, answer);
        const Kind kind = kindOf(k);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        // Set after the page has loaded, so the first load succeeds and leaves a choice to go back
        // to.
        backend.on("GET", path == QLatin1String("list") ? kind.list : path, answer);
        if (control == 0)
            page->sessionBox()->activated(2);
        else if (control == 1)
            page->termBox()->activated(0);
        else if (control == 2)
            page->classBox()->activated(1);
        else
            page->pager()->nextButton()->click();
        // The first load made request number 1 on this path, so number 2 is the one that fails.
        QVERIFY(backend.waitForRequest("GET", path == QLatin1String("list") ? kind.list : path, 2));
        // Gathers the four visible texts into one list, so that a single retried comparison waits
        // for all of them to be back.
        const auto named = [page] {
            return QStringList{page->sessionBox()->currentText(), page->termBox()->currentText(),
                               page->classBox()->currentText(), page->pager()->infoLabel()->text()};
        };
        QTRY_COMPARE(named(), (QStringList{"2024-2025", "Second Term", "All Classes", "Page 1 of 3"}));
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(page->table()->rowCount(), 3);
        // Good replies return before the search, so its request is free to run through settings
        // and list.
        serve(kind);
        QTest::keyClicks(page->searchField(), "x");
        QVERIFY(backend.waitForRequest("GET", kind.list, control == 0 ? 2 : 3));
        // Found by its ending rather than by its place, so the failed query cannot be taken for
        // it. The query must name the old term, session, class and page, which shows that the
        // failed choice is forgotten inside the page as well as on the screen.
        QByteArray searched;
        for (const QByteArray& q : listQueries(kind))
            if (q.endsWith("&search=x"))
                searched = q;
        QCOMPARE(searched, QByteArray("school_id=3&admin_id=7&term=Second%20Term&session=2024-2025&class_id=All%20Classes"
                                      "&page=1&limit=10&search=x"));
    }

    // Without a running session nothing is listed until one is picked; a settings failure
    // stops the load. Neither is the frame's error.
    void settingsFailures_data()
    {
        QTest::addColumn<FakeReply>("settings");
        QTest::newRow("no running session") << FakeReply::json({{"running_term", "Third Term"}});
        QTest::newRow("settings refused") << FakeReply::json({{"message", "no"}}, 500);
    }
    void settingsFailures()
    {
        QFETCH(FakeReply, settings);
        const Kind kind = kindOf(0);
        serve(kind);
        backend.on("GET", "/api/getSettings", settings);
        // Set up before the page opens, because the lines come from the first load.
        testenv::ConsoleCapture console;
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QCOMPARE(listQueries(kind).size(), 0);
        // Both rows of the table give the same toast: a missing session stops the load just as a
        // refused request does.
        QCOMPARE(testenv::toastText(page), kind.loadFailure);
        if (settings.status != 200) {
            // The examination monitor writes the status and the body as they came.
            QCOMPARE(console.startingWith(QStringLiteral("❌ Settings")),
                     (QStringList{"❌ Settings API Failed: Status 500", "❌ Settings Body: {\"message\":\"no\"}"}));
        }
        QVERIFY(page->errorMessage().isEmpty());
        QVERIFY(!page->isLoading());
        if (settings.status == 200) {
            QCOMPARE(page->termBox()->currentText(), QStringLiteral("Third Term"));
            // Entry 1 is 2025-2026, so the fixed sessions are offered even when none is running.
            // The term from the settings goes along with the picked session.
            page->sessionBox()->activated(1);
            QTRY_COMPARE(listQueries(kind).size(), 1);
            QVERIFY(listQueries(kind).first().contains("term=Third%20Term&session=2025-2026&"));
        }
    }

    // The examination monitor writes a failed list reply's status and body, and where an
    // error stopped the load, to the debug console.
    void examinationDebugLines_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("other status") << FakeReply::json({{"message", "down"}}, 502)
                                      << QStringList{"❌ Exams API Failed: Status 502", "❌ Exams Response Body: {\"message\":\"down\"}"};
        // An array holding the number 1 is valid JSON with a success status, so the load gets as
        // far as reading the rows before it stops. The report closes with a line of 50 equals
        // signs.
        QTest::newRow("a row not an object")
            << FakeReply::json({{"status", "success"}, {"data", Json::array({1})}})
            << QStringList{"🚨 CRITICAL ERROR IN FETCH SETTINGS & EXAMS 🚨", "Error Details: a row is not an object", "Stack Trace:",
                           "#0      AdminAssessmentDashboardPage::fetchSettingsAndList, reading the list reply",
                           QString(50, QLatin1Char('='))};
    }
    void examinationDebugLines()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QStringList, lines);
        const Kind kind = kindOf(0);
        serve(kind);
        backend.on("GET", kind.list, answer);
        testenv::ConsoleCapture console;
        testenv::PageHarness w;
        QVERIFY(open(w, kind));
        // Looks for the first expected line anywhere in the output, since other lines may come
        // before it. From there the block must follow without a gap and in order.
        const qsizetype first = console.lines().indexOf(lines.first());
        QVERIFY2(first >= 0, qPrintable(console.lines().join(QLatin1Char('\n'))));
        QCOMPARE(console.lines().mid(first, lines.size()), lines);
    }

    // A reply overtaken by a newer load is dropped, even when it comes last.
    void anOvertakenListIsDropped()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        // The older reply is held until the newer has been shown.
        config().idleTimeoutMs = 30000;
        // Queued replies go out in order, so this empty list answers the next request and the full
        // one below answers the request after that. If the page took the late one, the table would
        // end up empty.
        backend.enqueue("GET", kind.list,
                        FakeReply::held(FakeReply::json({{"status", "success"}, {"examinations", Json::array()}, {"total", 0}}),
                                        QStringLiteral("older")));
        backend.enqueue("GET", kind.list, FakeReply::json({{"status", "success"}, {"examinations", rows(kind.idKey)}, {"total", 3}}));
        page->termBox()->activated(1);
        // The first request must have reached the backend before the second choice is made;
        // otherwise the two queued replies could go to the wrong requests.
        QTRY_COMPARE(listQueries(kind).size(), 2);
        page->termBox()->activated(3);
        QTRY_COMPARE(listQueries(kind).size(), 3);
        QTRY_COMPARE(page->table()->rowCount(), 3);
        backend.release(QStringLiteral("older"));
        QVERIFY(testenv::readsAnswered()); // the older reply has come and gone
        QCOMPARE(page->table()->rowCount(), 3);
        // The count tells the three lists apart: the first load said 23, the late reply says 0,
        // and just the newer one says 3.
        QCOMPARE(page->recordsChip()->text(), QStringLiteral("3 System Records"));
    }
};

} // namespace tst_assessmentmonitor

// The test class is declared in this source file and uses Q_OBJECT, so the moc output has to be
// included at the end, where the class is already known.
BRACKENLOFT_TEST_MAIN(tst_assessmentmonitor, TestAssessmentMonitor)
#include "tst_assessmentmonitor.moc"
