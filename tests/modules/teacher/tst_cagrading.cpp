#include "core/Config.h"
#include "core/records/CaGrading.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/layout/StaffSideBar.h"
#include "modules/teacher/pages/grading/StaffCaGradingPage.h"
#include "support/PageHarness.h"
#include "ui/frame/PendingWrites.h"
#include "support/TestMain.h"
#include "support/ToastWatch.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tst_cagrading {

using namespace brackenloft;

namespace {

const QString kClasses = QStringLiteral("/api/getStaffClasses");
const QString kSubjects = QStringLiteral("/api/getSubjectByStaffClassId/12");
const QString kSheetPrefix = QStringLiteral("/api/getResults/");
const QString kSave = QStringLiteral("/api/saveResults");

Json classesReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"class_id", 12}, {"name", "Primary 4"}}, {{"class_id", "13"}, {"name", "Primary 5"}}})}};
}

Json subjectsReply()
{
    return {{"status", "success"}, {"data", Json::array({{{"subject_id", 4}, {"subject_name", "Mathematics"}}})}};
}

Json student(int id, const char* first, const char* last, Json results)
{
    return {{"student_id", id}, {"first_name", first}, {"last_name", last}, {"results", std::move(results)}};
}

Json sheetReply()
{
    return {{"students", Json::array({student(7, "Joanna", "Ade", {{"ca", 20}, {"project", "8"}, {"assignment", 12.5}, {"exam", nullptr}, {"grade", "A"}}),
                                      student(8, "Musa", "Bello", Json::object())})}};
}

Json manyStudents(int n)
{
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back(student(i, "Pupil", "Number", {{"ca", 10}}));
    return {{"students", rows}};
}

void pick(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

} // namespace

class TestCaGrading : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        testenv::seedTeacher();
        config().gradeSaveDelayMs = 150;
        config().pendingWritesWaitMs = 1500;
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.onPrefix("GET", QStringLiteral("/api/getSubjectByStaffClassId/"), FakeReply::json(subjectsReply()));
        backend.onPrefix("GET", kSheetPrefix, FakeReply::json(sheetReply()));
        backend.on("POST", kSave, FakeReply::json({{"status", true}}));
        backend.on("POST", "/api/logout", FakeReply::json({{"status", "success"}}));
    }

    // Opens the page and chooses class Primary 4, Mathematics, First Term and 2024-2025.
    StaffCaGradingPage* openWithSheet(testenv::PageHarness& w)
    {
        auto* page = w.openLoaded<StaffCaGradingPage>(QStringLiteral("/teacher/ca-grading"));
        if (!page)
            return nullptr;
        pick(page->classChoice(), QStringLiteral("Primary 4"));
        if (!QTest::qWaitFor([page] { return page->subjectChoice()->count() == 1; }, 30000))
            return nullptr;
        pick(page->subjectChoice(), QStringLiteral("Mathematics"));
        pick(page->termChoice(), QStringLiteral("First Term"));
        pick(page->sessionChoice(), QStringLiteral("2024-2025"));
        if (!QTest::qWaitFor([page] { return !page->isSheetLoading() && page->students().size() > 0; }, 30000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    void gradeRule_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("remark");
        const QList<std::tuple<int, const char*, const char*>> rows{
            {74, "B", "Very Good"}, {75, "A", "Excellent"}, {59, "C", "Good"}, {60, "B", "Very Good"},
            {49, "P", "Pass"},      {50, "C", "Good"},      {39, "F", "Fail"}, {40, "P", "Pass"}};
        for (const auto& [total, grade, remark] : rows)
            QTest::addRow("%d", total) << total << QString::fromLatin1(grade) << QString::fromLatin1(remark);
    }
    void gradeRule()
    {
        QFETCH(int, total);
        QFETCH(QString, grade);
        QFETCH(QString, remark);
        const Json results{{"ca", total - 30}, {"exam", "20"}, {"project", 10}, {"assignment", nullptr}};
        QCOMPARE(grading::total(results), qint64(total));
        QCOMPARE(grading::deriveLetterGrade(results), grade);
        QCOMPARE(grading::deriveRemark(results), remark);
    }

    // The four requests carry the exact paths, queries and headers; the tiles and rows follow.
    void loadsTheSheet()
    {
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        const RecordedRequest classes = backend.requestsTo("GET", kClasses).value(0);
        QCOMPARE(classes.rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(classes), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(backend.requestsTo("GET", kSubjects).value(0).rawQuery, QByteArray("school_id=3&staff_id=7"));
        RecordedRequest sheet;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(kSheetPrefix))
                sheet = r;
        QCOMPARE(sheet.rawPath, QByteArray("/api/getResults/12/4/First%20Term/2024-2025"));
        QCOMPARE(sheet.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(sheet), (QList<QByteArray>{"Content-Type", "Authorization"}));

        QCOMPARE(page->headerTitle()->text(), QStringLiteral("Result Entry Sheet: Primary 4"));
        QCOMPARE(page->rosterTile()->text(), QStringLiteral("2 Checked"));
        // (20 + 8 + 12.5) / 2 rows; one backend "A".
        QCOMPARE(page->meanTile()->text(), QStringLiteral("20.3%"));
        QCOMPARE(page->excellentTile()->text(), QStringLiteral("1 Students"));
        QCOMPARE(page->grid()->rowCount(), 2);
        QCOMPARE(page->grid()->item(0, 6)->text(), QStringLiteral("28")); // 12.5 reads 0 in the total
        QCOMPARE(page->grid()->item(0, 7)->text(), QStringLiteral("F"));
        QCOMPARE(page->grid()->item(1, 8)->text(), QStringLiteral("Fail"));
        QCOMPARE(page->scoreCell(0, "exam")->text(), QString());
        QCOMPARE(page->scoreCell(0, "assignment")->text(), QStringLiteral("12.5"));
        QCOMPARE(page->pager()->infoLabel()->text(), QStringLiteral("Showing page 1 of 1 (Total 2 records)"));
    }

    // One save per cell after the last keystroke, the whole row, under the sheet's own
    // choice; a decimal the sheet gave goes back unchanged; letters cannot be typed.
    void typingSavesTheRow()
    {
        testenv::ToastWatch toasts;
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QLineEdit* ca = page->scoreCell(0, "ca");
        ca->selectAll();
        QTest::keyClicks(ca, "abc");
        QCOMPARE(ca->text(), QStringLiteral("20"));
        ca->clear();
        QTest::keyClicks(ca, "1");
        QTest::keyClicks(ca, "2");
        QTest::keyClicks(ca, "0"); // 120 is refused: the cell keeps 12
        QCOMPARE(ca->text(), QStringLiteral("12"));
        QCOMPARE(page->grid()->item(0, 6)->text(), QStringLiteral("20"));
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kSave) == 1; }, 30000));
        QTest::qWait(300);
        QCOMPARE(backend.count("POST", kSave), 1);
        const RecordedRequest save = backend.requestsTo("POST", kSave).value(0);
        QCOMPARE(testenv::apiHeaderNames(save), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(save.body, QByteArray("{\"school_id\":3,\"term\":\"First Term\",\"session\":\"2024-2025\",\"results\":"
                                       "[{\"student_id\":\"7\",\"class_id\":\"12\",\"subject_id\":\"4\",\"ca\":12,"
                                       "\"project\":8,\"assignment\":12.5,\"exam\":0,\"grade\":\"F\",\"remark\":\"Fail\"}]}"));
        QVERIFY2(QTest::qWaitFor([&] { return toasts.saw(QStringLiteral("Change synced.")); }, 30000),
                 qPrintable(toasts.describe()));
        QCOMPARE(toasts.colorOf(QStringLiteral("Change synced.")), ToastOptions::teal().color);
    }

    // A stored score the cell would refuse ("12.5", "-5") can be edited down with Backspace
    // until it is valid; from then on the cell refuses invalid keys again.
    void storedInvalidScoreEditsDown_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Json>("stored");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("saved");
        QTest::newRow("decimal") << "assignment" << Json(12.5) << 2 << "." << "12" << qint64(12);
        QTest::newRow("negative") << "exam" << Json("-5") << 2 << "45" << "45" << qint64(45);
    }
    void storedInvalidScoreEditsDown()
    {
        QFETCH(QString, field);
        QFETCH(Json, stored);
        QFETCH(int, backspaces);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(qint64, saved);
        Json sheet = sheetReply();
        sheet["students"][0]["results"][field.toStdString()] = stored;
        backend.onPrefix("GET", kSheetPrefix, FakeReply::json(sheet));
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QLineEdit* cell = page->scoreCell(0, field);
        QCOMPARE(cell->text(), json::textForm(stored));
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(cell, Qt::Key_Backspace);
        QCOMPARE(cell->text().size(), json::textForm(stored).size() - backspaces);
        QTest::keyClicks(cell, typed);
        QCOMPARE(cell->text(), shown);
        QVERIFY(cell->hasAcceptableInput());
        // The cell's save carries the value edited down to (a slow run may send a step on
        // the way first).
        const auto sentFinal = [&] {
            for (const RecordedRequest& r : backend.requestsTo("POST", kSave))
                if (json::integer((*r.jsonBody())["results"][0], field.toStdString(), -1) == saved)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sentFinal(), 5000);
    }

    void saveOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("status text") << FakeReply::json({{"status", "success"}}) << "Sync anomaly encountered.";
        QTest::newRow("refused") << FakeReply::json({{"status", true}}, 500) << "Sync anomaly encountered.";
        QTest::newRow("not json") << FakeReply::text("<html>") << "Network pipeline write error.";
    }
    void saveOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        backend.on("POST", kSave, reply);
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        testenv::ToastWatch toasts;
        QTest::keyClicks(page->scoreCell(1, "exam"), "45");
        QVERIFY2(QTest::qWaitFor([&] { return toasts.saw(toast); }, 30000), qPrintable(toasts.describe()));
        QCOMPARE(toasts.colorOf(toast), ToastOptions::error().color);
        QCOMPARE(page->grid()->item(1, 6)->text(), QStringLiteral("45"));
        QCOMPARE(page->grid()->item(1, 7)->text(), QStringLiteral("P"));
    }

    // A chooser change sends the waiting save at once, under the sheet it was typed on.
    void chooserChangeSendsPendingSave()
    {
        config().gradeSaveDelayMs = 60000;
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QTest::keyClicks(page->scoreCell(1, "ca"), "9");
        QCOMPARE(page->pendingSaveCount(), 1);
        pick(page->termChoice(), QStringLiteral("Second Term"));
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kSave) == 1; }, 30000));
        const Json body = *backend.requestsTo("POST", kSave).value(0).jsonBody();
        QVERIFY(body["term"] == Json("First Term"));
        QVERIFY(body["results"][0]["student_id"] == Json("8"));
        QVERIFY(body["results"][0]["ca"] == Json(9));
        QCOMPARE(page->pendingSaveCount(), 0);
    }

    // A row's save made while an earlier save of the same row waits for its reply follows
    // that reply (sent together they could be stored in the wrong order, the older row
    // last); another row's save is not held.
    void aRowsSavesGoOutInTurn()
    {
        const auto savesOf = [this](const char* studentId) {
            QList<Json> out;
            for (const RecordedRequest& r : backend.requestsTo("POST", kSave))
                if (r.jsonBody()->at("results")[0]["student_id"] == Json(studentId))
                    out << *r.jsonBody();
            return out;
        };
        // The first save's reply is held until the other row's save has gone out.
        config().idleTimeoutMs = 30000;
        auto answered = std::make_shared<int>(0);
        backend.on("POST", kSave, [answered](const RecordedRequest&) {
            const FakeReply ok = FakeReply::json({{"status", true}});
            return (*answered)++ == 0 ? FakeReply::held(ok, QStringLiteral("first")) : ok;
        });
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QLineEdit* ca = page->scoreCell(0, "ca");
        ca->selectAll();
        QTest::keyClicks(ca, "3");
        QVERIFY(QTest::qWaitFor([&] { return savesOf("7").size() == 1; }, 30000));
        QLineEdit* project = page->scoreCell(0, "project");
        project->selectAll();
        QTest::keyClicks(project, "5");
        QTest::keyClicks(page->scoreCell(1, "ca"), "9"); // its timer runs out after the row above's
        QVERIFY(QTest::qWaitFor([&] { return savesOf("8").size() == 1; }, 30000));
        QCOMPARE(savesOf("7").size(), 1);
        backend.release(QStringLiteral("first"));
        QVERIFY(QTest::qWaitFor([&] { return savesOf("7").size() == 2; }, 30000));
        const Json second = savesOf("7").value(1)["results"][0];
        QVERIFY(second["ca"] == Json(3));
        QVERIFY(second["project"] == Json(5));
        QTest::qWait(300);
        QCOMPARE(savesOf("7").size(), 2);
        QCOMPARE(savesOf("8").size(), 1);
    }

    // The confirmed logout sends waiting saves with the token before its own request; a
    // silent backend ends the wait at the bound.
    void logoutSendsPendingSaves_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("answered") << false;
        QTest::newRow("silent") << true;
    }
    void logoutSendsPendingSaves()
    {
        QFETCH(bool, silent);
        config().gradeSaveDelayMs = 60000;
        config().pendingWritesWaitMs = 400;
        if (silent)
            backend.on("POST", kSave, FakeReply::silence());
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QTest::keyClicks(page->scoreCell(1, "project"), "5");
        testenv::click(page->findChild<StaffSideBar*>()->logoutButton());
        ModalDialog* confirm = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (confirm = ModalDialog::topDialog(w.nav)) != nullptr; }, 30000));
        testenv::click(confirm->button(QStringLiteral("Logout")));
        if (silent) {
            // While the held saves go out, a score typed is not taken: no save would follow it.
            QVERIFY(backend.waitForRequest("POST", kSave));
            QLineEdit* exam = page->scoreCell(0, "exam");
            const QString before = exam->text();
            QTest::keyClicks(exam, "7");
            QCOMPARE(exam->text(), before);
        }
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", "/api/logout") == 1; }, 30000));
        int saveAt = -1, logoutAt = -1;
        for (int i = 0; i < backend.requests().size(); ++i) {
            const RecordedRequest& r = backend.requests().at(i);
            if (r.path == kSave && r.body.contains("\"project\":5") && saveAt < 0)
                saveAt = i;
            if (r.path == QStringLiteral("/api/logout"))
                logoutAt = i;
        }
        QVERIFY(saveAt >= 0);
        QVERIFY(saveAt < logoutAt);
        QCOMPARE(backend.requests().at(saveAt).header("Authorization"), QByteArray("Bearer test-token"));
        QVERIFY(backend.requests().at(saveAt).jsonBody()->at("results")[0]["project"] == Json(5));
        QVERIFY(QTest::qWaitFor([&] { return w.nav->currentRouteName() == QStringLiteral("/portal-selection"); }, 30000));
    }

    // A row's save still waiting for the one before it when the logout has ended is not
    // sent: it would go out without a token, or with the next user's.
    void aHeldSaveDiesWithItsSession()
    {
        config().gradeSaveDelayMs = 60000;
        config().pendingWritesWaitMs = 200;
        // Answered after the logout has ended the session (it waits 200 ms for the saves): the
        // reply is held until the next user has signed in.
        config().idleTimeoutMs = 30000;
        backend.on("POST", kSave, FakeReply::held(FakeReply::json({{"status", true}}), QStringLiteral("save")));
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QTest::keyClicks(page->scoreCell(1, "project"), "5");
        QTest::keyClicks(page->scoreCell(1, "exam"), "6"); // the same row: its second save waits
        testenv::click(page->findChild<StaffSideBar*>()->logoutButton());
        ModalDialog* confirm = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (confirm = ModalDialog::topDialog(w.nav)) != nullptr; }, 30000));
        testenv::click(confirm->button(QStringLiteral("Logout")));
        QVERIFY(QTest::qWaitFor([&] { return w.nav->currentRouteName() == QStringLiteral("/portal-selection"); }, 30000));
        testenv::Seed next;
        next.token = QStringLiteral("next-token");
        testenv::seedTeacher(next);
        backend.release(QStringLiteral("save"));
        QVERIFY(QTest::qWaitFor([] { return !PendingWrites::any(); }, 30000));
        QTest::qWait(100);
        const QList<RecordedRequest> saves = backend.requestsTo("POST", kSave);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.value(0).header("Authorization"), QByteArray("Bearer test-token"));
    }

    // Local paging: 31 rows at 15 a page make 3 pages; 50 rows a page make one; the search
    // matches any name part, trimmed and in any case, and goes to page 1.
    void pagingAndSearch()
    {
        backend.onPrefix("GET", kSheetPrefix, FakeReply::json(manyStudents(31)));
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        QCOMPARE(page->pageCount(), 3);
        testenv::click(page->pager()->lastButton());
        QCOMPARE(page->currentPage(), 3);
        QCOMPARE(page->grid()->rowCount(), 1);
        QCOMPARE(page->grid()->item(0, 0)->text(), QStringLiteral("31"));
        QCOMPARE(page->pager()->positionLabel()->text(), QStringLiteral("3 / 3"));
        QVERIFY(!page->pager()->nextButton()->isEnabled());
        QComboBox* rows = page->pager()->rowsPerPageBox();
        rows->setCurrentIndex(rows->findText("50"));
        Q_EMIT rows->activated(rows->currentIndex());
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(page->pageCount(), 1);
        page->searchField()->setText(QStringLiteral("  nUMB "));
        QCOMPARE(page->grid()->rowCount(), 31);
        page->searchField()->setText(QStringLiteral("zzz"));
        QVERIFY(page->emptyText()->isVisible());
        QVERIFY(page->pager()->isVisible());
    }

    // A sheet reply overtaken by a newer request is dropped.
    void overtakenSheetIsDropped()
    {
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        backend.on("GET", QStringLiteral("/api/getResults/12/4/Second Term/2024-2025"),
                   FakeReply::delayed(FakeReply::json(manyStudents(3)), 400));
        backend.on("GET", QStringLiteral("/api/getResults/12/4/Third Term/2024-2025"), FakeReply::json(manyStudents(5)));
        pick(page->termChoice(), QStringLiteral("Second Term"));
        pick(page->termChoice(), QStringLiteral("Third Term"));
        QVERIFY(QTest::qWaitFor([&] { return page->students().size() == 5; }, 30000));
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(page->students().size(), size_t(5));
    }

    // A failed load keeps what is on show, and the choosers go back to name it: a term
    // whose sheet did not come (refused, or no reply) does not stand over the first term's
    // rows, whose scores keep saving under the first term; a class whose subjects did not
    // come goes back to the class of the listed subjects.
    void failedLoadsNameWhatIsShown_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("no reply") << false;
    }
    void failedLoadsNameWhatIsShown()
    {
        QFETCH(bool, refused);
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        const FakeReply failed = refused ? FakeReply::json({{"status", "error"}}, 500) : FakeReply::closed();
        backend.on("GET", QStringLiteral("/api/getResults/12/4/Second Term/2024-2025"), failed);
        testenv::ToastWatch toasts;
        pick(page->termChoice(), QStringLiteral("Second Term"));
        QVERIFY(QTest::qWaitFor([&] { return !page->isSheetLoading(); }, 30000));
        QVERIFY2(toasts.saw(refused ? QStringLiteral("Failed to retrieve system grade records sheet.")
                                    : QStringLiteral("Network pipeline error matching grid records matrix.")),
                 qPrintable(toasts.describe()));
        QCOMPARE(page->students().size(), size_t(2));
        QCOMPARE(page->termChoice()->currentText(), QStringLiteral("First Term"));
        QCOMPARE(page->subjectChoice()->currentText(), QStringLiteral("Mathematics"));
        QTest::keyClicks(page->scoreCell(1, "ca"), "9");
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kSave) == 1; }, 30000));
        QVERIFY((*backend.requestsTo("POST", kSave).value(0).jsonBody())["term"] == Json("First Term"));

        backend.on("GET", QStringLiteral("/api/getSubjectByStaffClassId/13"),
                   refused ? FakeReply::json({{"status", "error"}}) : FakeReply::closed());
        pick(page->classChoice(), QStringLiteral("Primary 5"));
        QVERIFY(QTest::qWaitFor([&] { return page->classChoice()->currentText() == QStringLiteral("Primary 4"); }, 30000));
        QCOMPARE(page->headerTitle()->text(), QStringLiteral("Result Entry Sheet: Primary 4"));
        QCOMPARE(page->className(), QStringLiteral("Primary 4"));
        // The next sheet is asked for with the class its subject belongs to.
        pick(page->termChoice(), QStringLiteral("Third Term"));
        QVERIFY(backend.waitForRequest("GET", QStringLiteral("/api/getResults/12/4/Third Term/2024-2025")));
    }

    // While a new class's subjects are on their way, the subject chooser still lists the old
    // class's: a term, session or subject picked then reads no sheet (the new class's students
    // would be paired with a subject it does not have, and their scores saved under it). Once
    // the class's own subjects are in, a subject picked reads the class's sheet.
    void noSheetBeforeTheClassSubjects_data()
    {
        QTest::addColumn<int>("chooser"); // 0 term, 1 session, 2 subject
        QTest::newRow("term") << 0;
        QTest::newRow("session") << 1;
        QTest::newRow("subject") << 2;
    }
    void noSheetBeforeTheClassSubjects()
    {
        QFETCH(int, chooser);
        // The subjects' reply is held while the test picks: it must not meet the idle limit.
        config().idleTimeoutMs = 30000;
        testenv::PageHarness w;
        StaffCaGradingPage* page = openWithSheet(w);
        QVERIFY(page);
        const QString subjects13 = QStringLiteral("/api/getSubjectByStaffClassId/13");
        backend.on("GET", subjects13,
                   FakeReply::held(FakeReply::json({{"status", "success"},
                                                    {"data", Json::array({{{"subject_id", 9}, {"subject_name", "Basic Science"}}})}}),
                                   QStringLiteral("subjects")));
        pick(page->classChoice(), QStringLiteral("Primary 5"));
        QVERIFY(backend.waitForRequest("GET", subjects13));
        if (chooser == 0)
            pick(page->termChoice(), QStringLiteral("Second Term"));
        else if (chooser == 1)
            pick(page->sessionChoice(), page->sessionChoice()->itemText(page->sessionChoice()->currentIndex() == 0 ? 1 : 0));
        else
            pick(page->subjectChoice(), QStringLiteral("Mathematics"));
        QVERIFY(!page->isSheetLoading());
        QCOMPARE(page->students().size(), size_t(2));

        backend.release(QStringLiteral("subjects"));
        QVERIFY(QTest::qWaitFor([&] { return page->subjectChoice()->findText(QStringLiteral("Basic Science")) >= 0; }, 30000));
        const auto sheetsOf13 = [&] {
            int n = 0;
            for (const RecordedRequest& r : backend.requests())
                n += r.method == "GET" && r.path.startsWith(kSheetPrefix + QStringLiteral("13/"));
            return n;
        };
        QCOMPARE(sheetsOf13(), 0);
        pick(page->subjectChoice(), QStringLiteral("Basic Science"));
        QVERIFY(QTest::qWaitFor([&] { return !page->isSheetLoading() && page->students().size() == 2; }, 30000));
        QCOMPARE(sheetsOf13(), 1);
        QTest::keyClicks(page->scoreCell(1, "ca"), "9");
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kSave) == 1; }, 30000));
        const Json body = *backend.requestsTo("POST", kSave).value(0).jsonBody();
        QVERIFY(body["results"][0]["class_id"] == Json("13"));
        QVERIFY(body["results"][0]["subject_id"] == Json("9"));
    }

    void classListFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}}, 403) << "Unable to fetch allocated class profiles." << "";
        QTest::newRow("not json") << FakeReply::text("oops") << ""
                                  << "Failed to synchronize class tracking structures with the server.";
    }
    void classListFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(QString, error);
        backend.on("GET", kClasses, reply);
        testenv::ToastWatch toasts;
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffCaGradingPage>(QStringLiteral("/teacher/ca-grading"));
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), error);
        QCOMPARE(page->frame()->isErrorOverlayVisible(), !error.isEmpty());
        if (!toast.isEmpty())
            QVERIFY2(toasts.saw(toast), qPrintable(toasts.describe()));
        QCOMPARE(page->classChoice()->count(), 0);
    }
};

} // namespace tst_cagrading

BRACKENLOFT_TEST_MAIN(tst_cagrading, TestCaGrading)
#include "tst_cagrading.moc"
