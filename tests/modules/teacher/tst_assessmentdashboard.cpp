// The teacher's examination and quiz dashboards, their workflow actions, form and
// duplication dialog: one table over both kinds.
#include "core/Config.h"
#include "modules/teacher/pages/assessments/AssessmentFormDialog.h"
#include "modules/teacher/pages/assessments/DuplicateAssessmentDialog.h"
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/widgets/LiteralText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

namespace tst_assessmentdashboard {

using namespace brackenloft;

namespace {

// Holds all that differs between the examination and quiz dashboards, so one test body can serve
// both. kindOf fills it by position and every field is a QString, so two swapped values would
// still compile: a new field must go to the same place here and in both lists.
struct Kind {
    QString route;
    QString list;
    // Name of the id field in a list record. It differs by kind, so rows() takes it as a
    // parameter.
    QString idKey;
    // The paths named as prefixes end in a slash, and the record id is appended to them: the
    // status change of record 7 goes to this prefix followed by 7.
    QString statusPrefix;
    QString endPrefix;
    QString deletePrefix;
    QString create;
    QString updatePrefix;
    QString importPath;
    QString frameTitle;
    QString titleColumn;
    QString publishTitle;
    QString deleteDone;
    QString saved;
    // Only the start of the confirmation text; the test adds the record's title and the rest of
    // the sentence.
    QString hideMessageStart;
};

// 0 gives the examination and any other value the quiz. The test tables use only 0 and 1.
Kind kindOf(int k)
{
    if (k == 0)
        return {"/teacher/exams", "/api/getStaffExaminations", "examination_id", "/api/updateExamStatus/",
                "/api/endExamination/", "/api/deleteExamination/", "/api/addExaminations", "/api/updateExamination/",
                "/api/ImportExamination", "Examination Suite Management Studio", "Examination",
                "Publish Examination Matrix?", "Examination wiped clean out of registers.",
                "Examination table synchronized successfully.", "Are you sure you want to hide Exam "};
    // Spelling and capitals of the paths are not parallel between the kinds, importQuiz here
    // against ImportExamination above, so one set cannot be derived from the other.
    return {"/teacher/quizzes", "/api/getStaffQuiz", "quiz_id", "/api/updateQuizStatus/", "/api/endQuiz/",
            "/api/deleteQuiz/", "/api/addQuiz", "/api/updateQuiz/", "/api/importQuiz", "Assessment Control Center",
            "Assessment", "Publish Assessment Matrix?", "Quiz wiped clean out of registers.",
            "Quiz table synchronized successfully.", "Are you sure you want to hide Assessment "};
}

// Four records, of which the third belongs to another session and is filtered out on the page.
// Screen rows 0, 1 and 2 are therefore ids 7, 8 and 10, and tests that go from a row to an id
// depend on that.
Json rows(const QString& idKey)
{
    const std::string id = idKey.toStdString();
    Json list = Json::array();
    // The complete record. Its subjects are JSON text inside a string and not a list, the same
    // form in which the edit form sends them back.
    list.push_back({{id, 7}, {"title", "Algebra"}, {"term", "Second Term"}, {"class", "JSS 1"}, {"class_id", 3},
                    {"time_frame", 45}, {"runningSession", "2024-2025"}, {"status", 1}, {"subjects", "[\"4\"]"},
                    {"questionsPerSubject", 5}, {"date", "2025-03-02"}, {"notes", "bring pencils"}});
    // A bare, ended record: with title, term, class and minutes missing, each cell must show its
    // fallback. The ended flag comes as the text "1" and still has to count as true.
    list.push_back({{id, 8}, {"runningSession", "2024-2025"}, {"is_ended", "1"}});
    list.push_back({{id, 9}, {"title", "Old"}, {"runningSession", "2023-2024"}});
    // Published by way of "exam_status" and a word, where the first record uses "status" and the
    // number 1. Both must show as PUBLISHED.
    list.push_back({{id, 10}, {"title", "Bio"}, {"runningSession", "2024-2025"}, {"exam_status", "Published"}});
    return list;
}

// Gives an empty string when the cell has no widget or no label of that name, so a missing cell
// shows up as a failed comparison and not as a crash.
QString cellLabel(RegistryTable* table, int row, int column, const char* name)
{
    QWidget* cell = table->cellWidget(row, column);
    QLabel* label = cell ? cell->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

// Finds the first entry whose text matches exactly, or gives null. Several callers use the result
// unchecked, so the text they pass has to be an entry of that row's menu, which changes with the
// row's status.
QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestAssessmentDashboard : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override
    {
        // The expected queries, with school 3 and staff 7, rest on this seed.
        testenv::seedTeacher();
        // Puts the search pause back to a fixed value, since one test shortens it in the shared
        // configuration.
        config().assessmentSearchPauseMs = 500;
    }

    // Registers the three reads of a load and has to run before the page opens. A null list means
    // the four standard records, while an empty array is served as it is. The default total of 12
    // makes two pages at 10 a page. A test can register another reply for one path afterwards to
    // replace it.
    void serve(const Kind& kind, Json list = Json(), Json total = 12)
    {
        backend.on("GET", "/api/getSettings",
                   FakeReply::json({{"running_session", "2024-2025"}, {"running_term", "Second Term"}}));
        backend.on("GET", kind.list,
                   FakeReply::json({{"status", "success"}, {"data", list.is_null() ? rows(kind.idKey) : list}, {"total", total}}));
        backend.on("GET", "/api/getStaffClasses",
                   FakeReply::json({{"status", "success"},
                                    {"data", Json::array({{{"class_id", 3}, {"name", "JSS 1"}}, {{"class_id", 4}, {"name", "JSS 2"}}})}}));
    }

    StaffAssessmentDashboardPage* open(testenv::PageHarness& w, const Kind& kind)
    {
        auto* page = w.openLoaded<StaffAssessmentDashboardPage>(kind.route);
        // The load may be over while other requests, such as the one for the classes, are still
        // under way. Waiting for 100 ms without traffic keeps them from landing after a test's
        // backend.clear() and spoiling its counts.
        if (page)
            backend.waitForQuiet(100);
        return page;
    }

    // Gives a test one row for each kind; the test hands k to kindOf.
    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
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

        // settings, then the list, then the classes, each with the JSON-first headers
        const auto& r = backend.requests();
        QStringList paths;
        // Other requests may be recorded in between, so only these three paths are collected.
        // Their order is kept and checked, because the list needs the term from the settings.
        const QStringList loads{"/api/getSettings", kind.list, "/api/getStaffClasses"};
        for (const RecordedRequest& q : r)
            if (loads.contains(q.path))
                paths << q.path;
        QCOMPARE(paths, (QStringList{"/api/getSettings", kind.list, "/api/getStaffClasses"}));
        const RecordedRequest list = backend.requestsTo("GET", kind.list).first();
        // The whole query is compared as bytes: the term is the running term of the settings with
        // its space encoded, and an empty search is still sent.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&staff_id=7&term=Second%20Term&page=1&limit=10&search="));
        QCOMPARE(testenv::sessionHeaderOrder(list), (QList<QByteArray>{"content-type", "authorization"}));
        QCOMPARE(backend.requestsTo("GET", "/api/getSettings").first().rawQuery, QByteArray("school_id=3"));

        // the frame gets the page's own values
        QCOMPARE(page->frame()->state().pageTitle, kind.frameTitle);
        QCOMPARE(page->frame()->state().displayName, QStringLiteral("Teacher"));
        QCOMPARE(page->frame()->state().displayRole, QStringLiteral("Class Teacher"));
        QCOMPARE(page->frame()->state().messageCount, 0);

        // session filter, numbering and cells
        QCOMPARE(page->sessionBox()->currentText(), QStringLiteral("2024-2025"));
        QCOMPARE(page->termBox()->currentText(), QStringLiteral("Second Term"));
        RegistryTable* t = page->table();
        QCOMPARE(t->table()->horizontalHeaderItem(1)->text(), kind.titleColumn);
        // Four records were served; the one from 2023-2024 is left out by the session filter on
        // the page.
        QCOMPARE(t->rowCount(), 3);
        // Numbers count the visible rows from 1, so the record with id 10 is #3 although it came
        // fourth.
        QCOMPARE(t->cellText(2, 0), QStringLiteral("#3"));
        QCOMPARE(cellLabel(t, 0, 1, "AssessmentTitle"), QStringLiteral("Algebra"));
        QCOMPARE(cellLabel(t, 0, 1, "AssessmentTerm"), QStringLiteral("Term Context: Second Term"));
        QCOMPARE(cellLabel(t, 1, 1, "AssessmentTitle"), QStringLiteral("Untitled Test"));
        QCOMPARE(cellLabel(t, 1, 1, "AssessmentTerm"), QStringLiteral("Term Context: N/A"));
        QCOMPARE(t->cellText(0, 3), QStringLiteral("45 mins"));
        QCOMPARE(t->cellText(1, 3), QStringLiteral("0 mins"));
        QCOMPARE(t->cellWidget(1, 2)->findChild<QLabel*>()->text(), QStringLiteral("Unassigned Class"));
        QCOMPARE(cellLabel(t, 0, 4, "StatusBadge"), QStringLiteral("PUBLISHED"));
        // The ended flag decides the badge for a record that has no status at all.
        QCOMPARE(cellLabel(t, 1, 4, "StatusBadge"), QStringLiteral("FORCE ENDED"));
        QCOMPARE(cellLabel(t, 2, 4, "StatusBadge"), QStringLiteral("PUBLISHED"));
        QVERIFY(page->searchBar()->isVisibleTo(page));
        // The chip shows the total the backend reports, not the 3 rows left after filtering.
        QCOMPARE(page->recordsChip()->text(), QStringLiteral("12 Records"));
        QVERIFY(page->pager()->isVisibleTo(page));
        // 12 records at 10 a page make 2 pages, so the pager shows, with nothing before the first
        // page.
        QCOMPARE(page->pager()->infoLabel()->text(), QStringLiteral("Page 1 of 2"));
        QCOMPARE(page->pager()->previousButton()->text(), QStringLiteral("Previous"));
        QVERIFY(!page->pager()->previousButton()->isEnabled());

        // an ended row offers only the question bank, delete, results and print
        QVERIFY(!page->rowButton(1, "Modify Structural Constraints")->isEnabled());
        QVERIFY(page->rowButton(1, "Wipe from Tracking System Memory")->isEnabled());
        QMenu* ended = page->workflowMenu(1);
        QVERIFY(!menuEntry(ended, "Duplicate Assessment Matrix")->isEnabled());
        QVERIFY(!menuEntry(ended, "Publish Assessment Matrix")->isEnabled());
        // On an ended row the force-end entry changes its wording and is disabled; on a running
        // row it reads "Force Termination (End)".
        QVERIFY(!menuEntry(ended, "Already Force Ended")->isEnabled());
        QVERIFY(menuEntry(ended, "View Analytics Ledger")->isEnabled());
        // The record published through "exam_status" gets the unpublish entry as well, so menu and
        // badge agree on its status.
        QVERIFY(menuEntry(page->workflowMenu(2), "Unpublish From Portals"));
        QCOMPARE(page->workflowMenu(0)->actions().size(), 8); // five entries, three dividers

        // a session no row carries: the table empties, the other page stays reachable
        testenv::choose(page->sessionBox(), "2026-2027");
        QCOMPARE(t->rowCount(), 0);
        QVERIFY(t->isEmptyStateShown());
        // An empty table hides the search bar, but the pager follows the backend's total of 12 and
        // stays.
        QVERIFY(!page->searchBar()->isVisibleTo(page));
        QVERIFY(page->pager()->isVisibleTo(page));
        QVERIFY(page->pager()->nextButton()->isEnabled());
    }

    // The session box offers the running session and the years after it. "2030-2031" leads to
    // 2031-2032 and 2032-2033. The totals cover the pager's edges: 0 and exactly 10 fit on one
    // page and hide it, 25 needs three pages and shows it.
    void sessionsAndPages_data()
    {
        QTest::addColumn<Json>("settings");
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("pager");
        QTest::addColumn<QString>("chip");
        // Without a running session the three default years are offered and none is selected.
        QTest::newRow("no running session") << Json::object() << QStringList{"2024-2025", "2025-2026", "2026-2027"}
                                            << QString() << 0 << false << "0 Records";
        QTest::newRow("2030") << Json{{"running_session", "2030-2031"}} << QStringList{"2030-2031", "2031-2032", "2032-2033"}
                              << "2030-2031" << 10 << false << "10 Records";
        // A running session without a hyphen is put in front of the default years, so the box has
        // four entries.
        QTest::newRow("no hyphen: extra first entry") << Json{{"running_session", "2024/2025"}}
                                                      << QStringList{"2024/2025", "2024-2025", "2025-2026", "2026-2027"}
                                                      << "2024/2025" << 25 << true << "25 Records";
        // With a hyphen but no year in front of it, the session takes the first place and the
        // others follow as if counted from 2024.
        QTest::newRow("letters") << Json{{"running_session", "abc-def"}} << QStringList{"abc-def", "2025-2026", "2026-2027"}
                                 << "abc-def" << 25 << true << "25 Records";
    }
    void sessionsAndPages()
    {
        QFETCH(Json, settings);
        QFETCH(QStringList, sessions);
        QFETCH(QString, selected);
        QFETCH(int, total);
        QFETCH(bool, pager);
        QFETCH(QString, chip);
        const Kind kind = kindOf(0);
        const std::string sel = selected.toStdString();
        // One record has no session and the other carries the selected one, so that just one row
        // passes the filter, whichever settings are served.
        Json list = Json::array({{{"examination_id", 1}, {"title", "A"}}, {{"examination_id", 2}, {"runningSession", sel}}});
        serve(kind, list, total);
        // Comes after serve() so that it replaces the standard settings registered there.
        backend.on("GET", "/api/getSettings", FakeReply::json(settings));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QStringList shown;
        for (int i = 0; i < page->sessionBox()->count(); ++i)
            shown << page->sessionBox()->itemText(i);
        // Compares the entries in order, so the running session must come first.
        QCOMPARE(shown, sessions);
        QCOMPARE(page->sessionBox()->currentText(), selected);
        QCOMPARE(page->table()->rowCount(), 1); // the row of the selected session, or the one without
        QCOMPARE(page->pager()->isVisibleTo(page), pager);
        QCOMPARE(page->recordsChip()->text(), chip);
    }

    // A count out of range reads as its nearest bound (a negative count, or one past an int
    // that wrapped round, showed as a negative number of records).
    void outOfRangeTotals_data()
    {
        QTest::addColumn<Json>("total");
        QTest::addColumn<QString>("chip");
        QTest::newRow("negative") << Json(-5) << "0 Records";
        // 3000000000 is above 2147483647, the largest 32-bit int, and is cut to that bound.
        QTest::newRow("past an int") << Json(3000000000LL) << "2147483647 Records";
        // 4294967297 is 2 to the power of 32 plus 1, so its low 32 bits are just 1. Narrowing
        // first and checking the range afterwards would show a believable "1 Records"; the bound
        // has to be applied to the wide value.
        QTest::newRow("wraps to one") << Json(4294967297LL) << "2147483647 Records";
    }
    void outOfRangeTotals()
    {
        QFETCH(Json, total);
        QFETCH(QString, chip);
        const Kind kind = kindOf(0);
        serve(kind, Json(), total);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QCOMPARE(page->recordsChip()->text(), chip);
    }

    // The rows differ in what a failed reload says and whether the old rows stay. In all but one
    // the 3 rows from the first load are kept.
    void loadFailures_data()
    {
        QTest::addColumn<FakeReply>("settings");
        QTest::addColumn<FakeReply>("list");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("rowsAfter");
        const FakeReply okSettings = FakeReply::json({{"running_session", "2024-2025"}});
        // The load starts with the settings, so their failure stops it whatever the list would
        // have answered.
        QTest::newRow("settings refused") << FakeReply::json(Json::object(), 500) << FakeReply::json(testenv::okReply())
                                          << "Critical runtime handshake timeout checking structural assets." << 3;
        QTest::newRow("list not JSON") << okSettings << FakeReply::text("<html>")
                                       << "Critical runtime handshake timeout checking structural assets." << 3;
        QTest::newRow("data not a list") << okSettings << FakeReply::json({{"status", "success"}, {"data", "x"}})
                                         << "Critical runtime handshake timeout checking structural assets." << 3;
        // A 404 is taken as "no records": the table is emptied and no toast appears.
        QTest::newRow("list 404") << okSettings << FakeReply::json({{"status", "error"}}, 404) << QString() << 0;
        // An error status on the list has its own wording, unlike a body that cannot be read.
        QTest::newRow("list 500") << okSettings << FakeReply::json({{"status", "error"}}, 500)
                                  << "Error establishing connection to database record registries." << 3;
        // A refusal sent with status 200 is passed over in silence: no toast, and the rows stay.
        QTest::newRow("list 200 refused") << okSettings << FakeReply::json({{"status", "error"}}) << QString() << 3;
    }
    void loadFailures()
    {
        QFETCH(FakeReply, settings);
        QFETCH(FakeReply, list);
        QFETCH(QString, toast);
        QFETCH(int, rowsAfter);
        const Kind kind = kindOf(1);
        // The first load must succeed, otherwise there would be no rows whose survival could be
        // checked.
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QCOMPARE(page->table()->rowCount(), 3);
        // Takes away any toast left from the first load, so that the one read later belongs to the
        // reload.
        testenv::takeToast(page);
        backend.on("GET", "/api/getSettings", settings);
        backend.on("GET", kind.list, list);
        // Requests are counted from the start of the test. Waiting for one more than this number
        // keeps the first load's request from satisfying the wait.
        const int before = backend.count("GET", "/api/getSettings");
        testenv::choose(page->termBox(), "Third Term"); // a reload on the same page
        QVERIFY(backend.waitForRequest("GET", "/api/getSettings", before + 1));
        QVERIFY(backend.waitForQuiet(200));
        QColor color;
        if (!toast.isEmpty())
            QTRY_COMPARE(testenv::toastText(page), toast);
        // Also run when no toast is expected, and then it checks that there is none.
        QCOMPARE(testenv::takeToast(page, &color), toast);
        if (!toast.isEmpty())
            QCOMPARE(color, QColor(0xFFF44336));
        QTRY_COMPARE(page->table()->rowCount(), rowsAfter);
        // The chip keeps the last known total even when a 404 has emptied the table.
        QCOMPARE(page->recordsChip()->text(), QStringLiteral("12 Records"));
        // A failed reload is told by toast alone; the page's own error state stays empty.
        QVERIFY(page->errorMessage().isEmpty());
    }

    void classesRefused()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        // Only the classes are refused, and with them comes the toast: the page itself still
        // opens, with an empty class list.
        backend.on("GET", "/api/getStaffClasses", FakeReply::json({{"status", "error"}}, 403));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QCOMPARE(testenv::toastText(page), QStringLiteral("Unable to fetch allocated class profiles."));
        QVERIFY(page->staffClasses().isEmpty());
    }

    void searchLoadsOnceAfterThePause()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        // Set before the page is opened, and short so that the test need not sit out the usual 500
        // ms.
        config().assessmentSearchPauseMs = 120;
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        // Forgets the first load, whose list request would otherwise be counted as a search.
        backend.clear();
        QTest::keyClicks(page->filterSearchField(), "alg");
        QTest::keyClicks(page->filterSearchField(), " ");
        QCOMPARE(page->barSearchField()->text(), QStringLiteral("alg ")); // one text in both fields
        QVERIFY(backend.waitForRequest("GET", kind.list, 1, 3000));
        QVERIFY(backend.waitForQuiet(300));
        const QList<RecordedRequest> lists = backend.requestsTo("GET", kind.list);
        // Four key strokes in a row lead to one request, because the pause has to pass without
        // typing before the search is sent.
        QCOMPARE(lists.size(), 1);
        // The field holds "alg " with a space at its end, but the query is sent trimmed.
        QCOMPARE(lists.first().queryValue("search"), std::optional<QString>("alg"));
        QCOMPARE(lists.first().queryValue("page"), std::optional<QString>("1"));
        // spaces at the ends change nothing
        backend.clear();
        // The field now ends in two spaces and trims to the same "alg", so no new request is due
        // even after the pause.
        QTest::keyClicks(page->barSearchField(), " ");
        QVERIFY(backend.waitForQuiet(300));
        QCOMPARE(backend.requestsTo("GET", kind.list).size(), 0);
    }

    void staleReplyDropped()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        // The held reply must outlast the waits below. With a short timeout the older request
        // would fail by itself and the test would no longer show that a late reply is dropped.
        config().idleTimeoutMs = 30000;
        // A queued reply is used once, ahead of the standing one, so it goes to the first reload
        // only. Its list is empty: were it applied late, the table would fall from 3 rows to 0.
        backend.enqueue("GET", kind.list, FakeReply::held(FakeReply::json({{"status", "success"}, {"data", Json::array()}}), QStringLiteral("older")));
        const int lists = backend.count("GET", kind.list);
        testenv::choose(page->termBox(), "First Term");
        // The first reload must have taken the queued reply before the second term is chosen, or
        // the newer request might be the one that is held.
        QVERIFY(backend.waitForRequest("GET", kind.list, lists + 1));
        testenv::choose(page->termBox(), "Third Term");
        QVERIFY(backend.waitForRequest("GET", kind.list, lists + 2));
        QVERIFY(backend.waitForQuiet(600));
        backend.release(QStringLiteral("older")); // the older reply comes last
        // Makes sure the released reply has reached the page; without it the row count could be
        // read too early and pass for the wrong reason.
        QVERIFY(testenv::readsAnswered());
        QCOMPARE(page->table()->rowCount(), 3); // the older, slower reply was dropped
    }

    // The row column is the position on screen, not in the served list. A reply's own message wins
    // over the built-in wording, as the "Live" and "Not yours" rows show.
    void workflowActions_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("pathPrefix");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        for (int k : {0, 1}) {
            const Kind kind = kindOf(k);
            const QByteArray tag = k ? "quiz " : "exam ";
            // Hiding a published record sends status 0.
            QTest::newRow(tag + "hide, accepted") << k << 0 << "Unpublish From Portals" << "PUT" << kind.statusPrefix
                                                  << QByteArray("{\"status\":0}") << FakeReply::json(testenv::okReply())
                                                  << "Workflow tracking state mutated successfully." << false;
            // These rows trigger the force-end entry on screen row 2, id 10. It is a POST without
            // a body to its own path, not a status change.
            QTest::newRow(tag + "publish, refused with message")
                << k << 2 << "Force Termination (End)" << "POST" << kind.endPrefix << QByteArray()
                << FakeReply::json({{"status", "error"}, {"message", "Not yours"}}, 403) << "Not yours" << true;
        }
        const Kind exam = kindOf(0);
        // The standard first record is published and has no publish entry to use, so the test sets
        // its status to 0 for this row.
        QTest::newRow("publish a dormant row") << 0 << 0 << "Publish Assessment Matrix" << "PUT" << exam.statusPrefix
                                               << QByteArray("{\"status\":1}")
                                               << FakeReply::json({{"status", "success"}, {"message", "Live"}}) << "Live" << false;
        // The reply has status 200 but its "status" is not success, so it counts as a refusal and
        // gets the built-in wording.
        QTest::newRow("refused without message") << 0 << 0 << "Unpublish From Portals" << "PUT" << exam.statusPrefix
                                                 << QByteArray("{\"status\":0}") << FakeReply::json({{"status", "nope"}})
                                                 << "Workflow transition request rejected." << true;
        // A body that is not JSON is reported as a network problem, not as a refusal.
        QTest::newRow("500 not JSON") << 0 << 0 << "Unpublish From Portals" << "PUT" << exam.statusPrefix
                                      << QByteArray("{\"status\":0}") << FakeReply::text("oops", 500)
                                      << "Network pipeline interrupt rewriting operational parameters." << true;
    }
    void workflowActions()
    {
        QFETCH(int, k);
        QFETCH(int, row);
        QFETCH(QString, entry);
        QFETCH(QString, method);
        QFETCH(QString, pathPrefix);
        QFETCH(QByteArray, body);
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        const Kind kind = kindOf(k);
        Json list = rows(kind.idKey);
        if (entry == QLatin1String("Publish Assessment Matrix"))
            list[0]["status"] = 0;
        serve(kind, list);
        // Matched by prefix because the record id follows. The 100 ms delay leaves time to see the
        // processing state and the veil before the reply ends them.
        backend.onPrefix(method.toLatin1(), pathPrefix, FakeReply::delayed(reply, 100));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QAction* action = menuEntry(page->workflowMenu(row), entry);
        QVERIFY(action);

        // cancelling sends nothing
        action->trigger();
        auto* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        // An action starts only from the confirmation dialog, so cancelling must leave the page
        // idle.
        dialog->button("Cancel")->click();
        QTRY_VERIFY(!ModalDialog::topDialog(page));
        QVERIFY(!page->isProcessing());

        backend.clear();
        // The entry is looked up again after the cancelled round, so the test does not lean on the
        // earlier pointer still being good.
        action = menuEntry(page->workflowMenu(row), entry);
        action->trigger();
        dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        if (entry == QLatin1String("Unpublish From Portals") && row == 0)
            QCOMPARE(dialog->messageLabel()->text(),
                     kind.hideMessageStart + "Algebra? This will withdraw visibility from all student portal dashboards.");
        if (entry == QLatin1String("Publish Assessment Matrix"))
            QCOMPARE(dialog->titleLabel()->text(), kind.publishTitle);
        // Screen row 2 is id 10, because id 9 belongs to another session and is not shown.
        const QString id = row == 0 ? "7" : "10";
        // The confirming button is the last in the dialog. Its label differs between actions, so
        // it is taken by position.
        dialog->buttons().last()->click();
        QVERIFY(backend.waitForRequest(method.toLatin1(), pathPrefix + id));
        QVERIFY(page->isProcessing());
        QVERIFY(page->veil()->isVisible());
        const RecordedRequest sent = backend.requestsTo(method.toLatin1(), pathPrefix + id).first();
        QCOMPARE(sent.rawQuery, QByteArray("school_id=3"));
        // For the force-end rows the expected body is empty, so this also shows that nothing is
        // sent along.
        QCOMPARE(sent.body, body);
        QCOMPARE(testenv::sessionHeaderOrder(sent), (QList<QByteArray>{"content-type", "authorization"}));
        QTRY_VERIFY(!page->isProcessing());
        QColor color;
        QTRY_COMPARE(testenv::toastText(page), toast);
        QCOMPARE(testenv::takeToast(page, &color), toast);
        QCOMPARE(color, error ? QColor(0xFFF44336) : QColor(0xFF303F9F));
        QVERIFY(backend.waitForQuiet(100));
        // a success reloads settings and the page
        QCOMPARE(backend.requestsTo("GET", kind.list).size(), error ? 0 : 1);
    }

    // rowsWhileReloading is the row count after the answer and before the reload has finished: 2
    // when the record was deleted, 3 when it was not.
    void deleteRow_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("rowsWhileReloading");
        for (int k : {0, 1})
            QTest::newRow(k ? "quiz accepted" : "exam accepted") << k << FakeReply::json(testenv::okReply()) << kindOf(k).deleteDone << 2;
        QTest::newRow("refused") << 0 << FakeReply::json({{"status", "error"}}, 409) << "Deletion protocol rejected." << 3;
        QTest::newRow("not JSON") << 1 << FakeReply::text("<h1>", 500) << "Connection interrupt processing deletion protocol." << 3;
    }
    void deleteRow()
    {
        QFETCH(int, k);
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(int, rowsWhileReloading);
        const Kind kind = kindOf(k);
        serve(kind);
        backend.onPrefix("DELETE", kind.deletePrefix, reply);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        page->rowButton(0, "Wipe from Tracking System Memory")->click();
        auto* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Destructive Action Confirmation"));
        // The examination's question has the word "Examination" before the title and the quiz's
        // does not.
        QVERIFY(dialog->messageLabel()->text().contains(QStringLiteral("delete ") + (k ? "" : "Examination ") + "Algebra along"));
        backend.clear();
        // the reload after a success is held, so the removed row can be seen gone
        config().idleTimeoutMs = 30000;
        // A reload begins with the settings, so holding that one reply stops it there. The row can
        // then only be gone because the page removed it itself.
        backend.on("GET", "/api/getSettings", FakeReply::held(FakeReply::json(Json::object()), QStringLiteral("reload")));
        dialog->button("Wipe Record")->click();
        QVERIFY(backend.waitForRequest("DELETE", kind.deletePrefix + "7"));
        QTRY_COMPARE(testenv::toastText(page), toast);
        QCOMPARE(page->table()->rowCount(), rowsWhileReloading);
        // Lets the held reload finish so that the page can leave its processing state. In the rows
        // with a refusal there is no reload to let go.
        backend.release(QStringLiteral("reload"));
        QTRY_VERIFY(!page->isProcessing());
    }

    // A subject the backend names with an "&" shows and is heard with it on its chip, also when
    // the chips are drawn again after a pick.
    void subjectChipsShowTheirNamesAsWritten()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        // Matched by prefix because the id of the chosen class follows in the path.
        backend.onPrefix("GET", "/api/getSubjectByStaffClassId/",
                         FakeReply::json({{"status", "success"},
                                          {"data", Json::array({{{"subject_id", 4}, {"subject_name", "Arts & Crafts"}}})}}));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        page->createButton()->click();
        auto* form = testenv::topDialog<AssessmentFormDialog>(page);
        QVERIFY(form);
        testenv::choose(form->classBox(), "JSS 2");
        QTRY_COMPARE(form->subjectChips().size(), 1);
        // Fetches the chip anew at each call, since the chips are drawn again after a pick and a
        // kept pointer might be to one that is gone. A button treats "&" as the mark of a shortcut
        // key, so its raw text is turned into what is shown before comparing; the accessible name
        // is read as it is.
        const auto shownAndHeard = [form] {
            QPushButton* chip = form->subjectChips().first();
            return literaltext::shown(chip->text()) + " | "
                   + QAccessible::queryAccessibleInterface(chip)->text(QAccessible::Name);
        };
        QTRY_COMPARE(shownAndHeard(), QStringLiteral("Arts & Crafts | Arts & Crafts"));
        form->subjectChips().first()->click();
        QTRY_VERIFY(form->subjectChips().first()->isChecked());
        QTRY_COMPARE(shownAndHeard(), QStringLiteral("Arts & Crafts | Arts & Crafts"));
        // The subject id is the number 4 in the reply but is kept as text.
        QCOMPARE(form->selectedSubjectIds(), QStringList{"4"});
    }

    // While an action runs under the veil, the keyboard reaches no row control either: Space
    // on the delete button that had the focus opens no dialog and deletes nothing; the focus
    // comes back to it when the veil goes.
    void keysUnderTheVeilDoNothing()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        // The change is never answered, so the veil stays up for the whole test.
        backend.onPrefix("PUT", kind.statusPrefix, FakeReply::silence());
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        w.host.activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks below could
        // fail for reasons outside the page.
        QVERIFY(QTest::qWaitForWindowActive(&w.host));
        QAbstractButton* wipe = page->rowButton(2, "Wipe from Tracking System Memory");
        // Gives the delete button the focus first, as this is the control the keys would reach if
        // the veil did not take the focus.
        wipe->setFocus();
        menuEntry(page->workflowMenu(2), "Unpublish From Portals")->trigger();
        ModalDialog::topDialog(page)->buttons().last()->click();
        QTRY_COMPARE(backend.count("PUT", kind.statusPrefix + "10"), 1);
        QVERIFY(page->veil()->isVisible());
        // The veil itself takes the focus, so keys typed by the user end there.
        QTRY_COMPARE(QApplication::focusWidget(), page->veil());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Sends the keys straight to the button as well, so the test does not rest on the focus
        // alone.
        QTest::keyClick(wipe, Qt::Key_Space);
        QTest::keyClick(wipe, Qt::Key_Return);
        QVERIFY(!ModalDialog::topDialog(page));
        QVERIFY(backend.waitForQuiet(100));
        // Looks through everything recorded, and a failure prints the target of the offending
        // request.
        for (const RecordedRequest& r : backend.requests())
            QVERIFY2(r.method != "DELETE", r.target.constData());
    }

    void createForm_data() { addKinds(); }
    void createForm()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        serve(kind);
        // The second subject has its id as text and no name. It must still get a chip, labelled
        // "Subject", and be selectable by that id.
        backend.onPrefix("GET", "/api/getSubjectByStaffClassId/",
                         FakeReply::json({{"status", "success"},
                                          {"data", Json::array({{{"subject_id", 4}, {"subject_name", "Maths"}},
                                                                {{"subject_id", "9"}}})}}));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        page->createButton()->click();
        auto* form = testenv::topDialog<AssessmentFormDialog>(page);
        QVERIFY(form);
        QCOMPARE(form->content()->width(), 750);
        QCOMPARE(form->itemsField()->text(), QStringLiteral("10"));
        QCOMPARE(form->minutesField()->text(), QStringLiteral("30"));
        QCOMPARE(form->termBox()->currentText(), QStringLiteral("Second Term"));
        // No class is chosen in advance, so no subjects can be shown yet and the line saying so is
        // visible.
        QCOMPARE(form->classBox()->currentIndex(), -1);
        QVERIFY(form->noSubjectsLine()->isVisibleTo(form));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("Commit Provisioning"));
        QCOMPARE(form->dateLabel()->text(), "Scheduled Date: " + QDate::currentDate().toString("yyyy-MM-dd"));

        // checks run on save only
        backend.clear();
        form->saveButton()->click();
        // Messages appear after the first attempt to save, and the POST count shows that the
        // attempt went no further.
        QTRY_COMPARE(fieldMessage(form->titleField()), QStringLiteral("Required field"));
        QCOMPARE(fieldMessage(form->classBox()), QStringLiteral("Required"));
        QCOMPARE(backend.count("POST", kind.create), 0);

        // The spaces are trimmed in the request, while the field keeps them as typed, which is
        // checked after the refusal.
        form->titleField()->setText("  Mid-term  ");
        form->itemsField()->setText("abc"); // letters pass and go out as 10
        form->minutesField()->setText("40");
        testenv::choose(form->classBox(), "JSS 2");
        // Choosing a class is what asks for its subjects: JSS 2 has id 4.
        QVERIFY(backend.waitForRequest("GET", "/api/getSubjectByStaffClassId/4"));
        const RecordedRequest subjects = backend.requestsTo("GET", "/api/getSubjectByStaffClassId/4").first();
        QCOMPARE(subjects.rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::sessionHeaderOrder(subjects), (QList<QByteArray>{"content-type", "authorization"}));
        QTRY_COMPARE(form->subjectChips().size(), 2);
        QCOMPARE(form->subjectChips().at(1)->text(), QStringLiteral("Subject"));

        // no subject chosen: a red toast, the dialog stays
        backend.clear();
        form->saveButton()->click();
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Please choose at least one active subject node configuration."));
        testenv::takeToast(page);
        QVERIFY(form->isOpen());
        form->subjectChips().at(1)->click();
        QTRY_COMPARE(form->selectedSubjectIds(), QStringList{"9"});

        // a refusal keeps the dialog and every entry
        backend.on("POST", kind.create, FakeReply::held(FakeReply::json({{"status", "error"}, {"message", "Duplicate title"}}, 422), QStringLiteral("create")));
        form->saveButton()->click();
        QVERIFY(backend.waitForRequest("POST", kind.create));
        QVERIFY(form->isSaving());
        QVERIFY(!form->cancelButton()->isEnabled());
        const RecordedRequest post = backend.requestsTo("POST", kind.create).first();
        QCOMPARE(post.rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::sessionHeaderOrder(post), (QList<QByteArray>{"content-type", "authorization"}));
        // The body is compared byte for byte, key order included. The class id goes out as text,
        // the two counts as numbers and the subjects as a real list; "abc" in the items field has
        // become 10.
        const QByteArray expected = "{\"title\":\"Mid-term\",\"class_id\":\"4\",\"term\":\"Second Term\",\"questionsPerSubject\":10,"
                                    "\"time_frame\":40,\"date\":\""
                                    + QDate::currentDate().toString("yyyy-MM-dd").toLatin1()
                                    + "\",\"notes\":\"\",\"runningTerm\":\"Second Term\",\"runningSession\":\"2024-2025\","
                                      "\"subjects\":[\"9\"]}";
        QCOMPARE(post.body, expected);
        backend.release(QStringLiteral("create"));
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Duplicate title"));
        testenv::takeToast(page);
        QTRY_VERIFY(!form->isSaving());
        // After a refusal the same dialog can be corrected and sent again, which the next part
        // does without filling in anything.
        QVERIFY(form->isOpen());
        QCOMPARE(form->titleField()->text(), QStringLiteral("  Mid-term  "));

        // accepted: the dialog closes and the list reloads
        backend.clear();
        // Replaces the refusing reply, so the same entries are now accepted.
        backend.on("POST", kind.create, FakeReply::json(testenv::okReply()));
        form->saveButton()->click();
        QTRY_COMPARE(testenv::toastText(page), kind.saved);
        QTRY_VERIFY(!testenv::topDialog<AssessmentFormDialog>(page));
        // A single list request since the clear: saving reloads the list once.
        QTRY_COMPARE(backend.requestsTo("GET", kind.list).size(), 1);
        QVERIFY(backend.waitForQuiet(100));
    }

    void editForm_data() { addKinds(); }
    void editForm()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        Json list = rows(kind.idKey);
        // Makes the record one that cannot be saved until a term is chosen, although all its other
        // fields are filled.
        list[0].erase("term"); // a record without a term
        serve(kind, list);
        backend.onPrefix("GET", "/api/getSubjectByStaffClassId/",
                         FakeReply::json({{"status", "success"}, {"data", Json::array({{{"subject_id", 4}, {"subject_name", "Maths"}}})}}));
        backend.onPrefix("PUT", kind.updatePrefix, FakeReply::json(testenv::okReply()));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        backend.clear();
        page->rowButton(0, "Modify Structural Constraints")->click();
        auto* form = testenv::topDialog<AssessmentFormDialog>(page);
        QVERIFY(form);
        QCOMPARE(form->saveButton()->text(), QStringLiteral("Save Adjustments"));
        QCOMPARE(form->dateLabel()->text(), QStringLiteral("Scheduled Date: 2025-03-02"));
        // Preselected from the record's class id 3, which in turn brings up the subjects of that
        // class.
        QCOMPARE(form->classBox()->currentText(), QStringLiteral("JSS 1"));
        QTRY_COMPARE(form->subjectChips().size(), 1);
        // The record stores its subjects as the text ["4"], while the backend lists the subject
        // with the number 4. The chip is checked only if the two are matched across types.
        QVERIFY(form->subjectChips().first()->isChecked());
        QCOMPARE(backend.count("GET", "/api/getSubjectByStaffClassId/3"), 1); // asked for once

        // no term: nothing is saved (a term-less record would be listed under no term)
        QCOMPARE(form->termBox()->currentIndex(), -1);
        backend.clear();
        form->saveButton()->click();
        // Opening the form does not fall back to the running term; the missing one is reported on
        // save.
        QTRY_COMPARE(fieldMessage(form->termBox()), QStringLiteral("Required"));
        QVERIFY(form->isOpen());
        QCOMPARE(backend.count("PUT", kind.updatePrefix + "7"), 0);
        testenv::choose(form->termBox(), "Third Term");
        form->saveButton()->click();
        QVERIFY(backend.waitForRequest("PUT", kind.updatePrefix + "7"));
        const RecordedRequest put = backend.requestsTo("PUT", kind.updatePrefix + "7").first();
        // An update carries the school only, while creating also sends the staff id.
        QCOMPARE(put.rawQuery, QByteArray("school_id=3"));
        // On an update the subjects are sent as JSON text inside a string, the form in which the
        // record came, and not as a list as on creation.
        QVERIFY(put.body.endsWith("\"runningSession\":\"2024-2025\",\"subjects\":\"[\\\"4\\\"]\"}"));
        // Start and end of the body are checked separately, and what lies between the notes and
        // the session is left open. The untouched fields must return as they were loaded; only the
        // term has changed.
        QVERIFY(put.body.startsWith("{\"title\":\"Algebra\",\"class_id\":\"3\",\"term\":\"Third Term\",\"questionsPerSubject\":5,\"time_frame\":45,\"date\":\"2025-03-02\",\"notes\":\"bring pencils\""));
        QTRY_VERIFY(!testenv::topDialog<AssessmentFormDialog>(page));
    }

    void duplicate_data() { addKinds(); }
    void duplicate()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        serve(kind);
        backend.on("GET", "/api/staff/section-sibling-classes",
                   FakeReply::json({{"status", "success"},
                                    {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1B"}}, {{"class_id", 13}, {"name", "JSS 1C"}}})}}));
        // The queued refusal answers the first POST and the standing reply the second, so one test
        // covers failure and repeat.
        backend.enqueue("POST", kind.importPath, FakeReply::json({{"status", "error"}, {"message", "Already there"}}, 409));
        backend.on("POST", kind.importPath, FakeReply::json(testenv::okReply()));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        backend.clear();
        menuEntry(page->workflowMenu(0), "Duplicate Assessment Matrix")->trigger();
        auto* d = testenv::topDialog<DuplicateAssessmentDialog>(page);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), k ? QStringLiteral("Duplicate Assessment Matrix") : QStringLiteral("Duplicate Exam Matrix"));
        QCOMPARE(d->lineLabel()->text(), QStringLiteral("Replicating questions from 'Algebra' to another class in this section tier."));
        QTRY_COMPARE(d->shownState(), QStringLiteral("choice"));
        const RecordedRequest siblings = backend.requestsTo("GET", "/api/staff/section-sibling-classes").first();
        QCOMPARE(siblings.rawQuery, QByteArray("school_id=3&staff_id=7&current_class_id=3"));
        QCOMPARE(d->classBox()->count(), 2);
        // Nothing is chosen yet, so the copy cannot be started.
        QVERIFY(!d->executeButton()->isEnabled());
        testenv::choose(d->classBox(), "JSS 1B");
        QVERIFY(d->executeButton()->isEnabled());
        d->executeButton()->click();
        // A refusal is shown inside the dialog and not as a toast. The button stays enabled, so a
        // second click repeats the copy with the class still chosen.
        QTRY_COMPARE(d->shownState(), QStringLiteral("message"));
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Already there"));
        QVERIFY(d->executeButton()->isEnabled());
        d->executeButton()->click();
        QTRY_VERIFY(!testenv::topDialog<DuplicateAssessmentDialog>(page));
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Assessment matrix successfully duplicated!"));
        const QList<RecordedRequest> posts = backend.requestsTo("POST", kind.importPath);
        QCOMPARE(posts.size(), 2);
        // The key is source_quiz_id for examinations too; only the path tells the kinds apart.
        // Both ids go out as numbers.
        QCOMPARE(posts.last().body, QByteArray("{\"source_quiz_id\":7,\"target_class_id\":12}"));
        QCOMPARE(posts.last().rawQuery, QByteArray("school_id=3&staff_id=7"));
        // Copying successfully reloads the list once; the refused first attempt causes no reload.
        QTRY_COMPARE(backend.requestsTo("GET", kind.list).size(), 1);
        QVERIFY(backend.waitForQuiet(100));
    }

    // Three ways to end up without a class to choose. A success without any data is the "empty"
    // state, while a refusal and an unreadable reply show a message.
    void duplicateWithoutSiblings_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << FakeReply::json({{"status", "success"}}) << "empty"
                              << "No other classes assigned to you fit this section context tier.";
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}}, 403) << "message" << "Failed fetching section mappings.";
        QTest::newRow("not JSON") << FakeReply::text("x", 502) << "message" << "Network error while parsing classes.";
    }
    void duplicateWithoutSiblings()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, state);
        QFETCH(QString, text);
        const Kind kind = kindOf(0);
        Json list = rows(kind.idKey);
        // Without a class id the dialog has to ask with an empty value.
        list[0].erase("class_id");
        serve(kind, list);
        backend.on("GET", "/api/staff/section-sibling-classes", reply);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        backend.clear();
        page->openDuplicateExamDialog(page->filteredAssessments().first());
        auto* d = testenv::topDialog<DuplicateAssessmentDialog>(page);
        QTRY_COMPARE(d->shownState(), state);
        // Compared as an optional, so the parameter must be present and empty. A missing one would
        // be no value and would fail.
        QCOMPARE(backend.requestsTo("GET", "/api/staff/section-sibling-classes").first().queryValue("current_class_id"),
                 std::optional<QString>(""));
        // The empty state and the message state write to different labels, so the one to read
        // depends on the state.
        QCOMPARE(state == "empty" ? d->noClassesLabel()->text() : d->messageLabel()->text(), text);
        QVERIFY(!d->executeButton()->isEnabled());
        d->abortButton()->click();
        QTRY_VERIFY(!testenv::topDialog<DuplicateAssessmentDialog>(page));
    }

    // Checks the page and both dialogs in turn for controls without an accessible name. A failure
    // lists those it found.
    void dialogsNameEveryControl()
    {
        const Kind kind = kindOf(0);
        serve(kind);
        backend.onPrefix("GET", "/api/getSubjectByStaffClassId/",
                         FakeReply::json({{"status", "success"}, {"data", Json::array({{{"subject_id", 4}, {"subject_name", "Maths"}}})}}));
        backend.on("GET", "/api/staff/section-sibling-classes",
                   FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1B"}}})}}));
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        page->rowButton(0, "Modify Structural Constraints")->click();
        auto* form = testenv::topDialog<AssessmentFormDialog>(page);
        // Waits for the subject chip, as chips are controls as well and would otherwise escape the
        // check.
        QTRY_COMPARE(form->subjectChips().size(), 1);
        unnamed = testenv::unnamedControls(form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        form->cancelButton()->click();
        // The form has to be gone before the next dialog opens on the same page.
        QTRY_VERIFY(!testenv::topDialog<AssessmentFormDialog>(page));
        page->openDuplicateExamDialog(page->filteredAssessments().first());
        auto* d = testenv::topDialog<DuplicateAssessmentDialog>(page);
        QTRY_COMPARE(d->shownState(), QStringLiteral("choice"));
        unnamed = testenv::unnamedControls(d);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void questionBankOpensUnnamed_data() { addKinds(); }
    void questionBankOpensUnnamed()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        serve(kind);
        // Answers whatever the question page asks for under /api/ with an empty set of questions.
        backend.onPrefix("GET", "/api/", FakeReply::json({{"status", "success"}, {"questions", Json::array()}}));
        // Registered again after the catch-all, so that the dashboard's own three reads keep their
        // proper replies.
        serve(kind);
        testenv::PageHarness w;
        auto* page = open(w, kind);
        QVERIFY(page);
        // Uses the ended record, id 8, to show that the question bank stays open to it. With no
        // title of its own it appears there under the fallback one.
        page->rowButton(1, "Populate / Append MCQ Questions Vector")->click();
        auto* bank = qobject_cast<StaffQuestionsPage*>(w.nav->currentPage());
        QVERIFY(bank);
        // The page is pushed directly and not through the route table, so it has no route name.
        QVERIFY(w.nav->currentRouteName().isEmpty());
        QCOMPARE(bank->subtitleLabel()->text(), QStringLiteral("Exam Matrix: Untitled Test (#8)"));
        // Quizzes get the quiz version of the page. Examinations must not, and comparing the two
        // conditions covers both directions in one line.
        QCOMPARE(k == 1, qobject_cast<StaffQuizQuestionsPage*>(bank) != nullptr);
        bank->backButton()->click();
        // Going back shows the same dashboard object again, not a newly built one. The cast gives
        // both sides of the comparison one pointer type.
        QTRY_COMPARE(w.nav->currentPage(), static_cast<QWidget*>(page));
    }
};

} // namespace tst_assessmentdashboard

// As the class with Q_OBJECT is defined in this .cpp file, the include below brings in its
// generated meta-object code and has to stay after the class.
BRACKENLOFT_TEST_MAIN(tst_assessmentdashboard, TestAssessmentDashboard)
#include "tst_assessmentdashboard.moc"
