// While a page's write runs under its processing veil, the keyboard reaches none of the
// controls the veil covers: Space or Return on the control that had the focus opens no
// dialog and sends no further write. One row per page that raises a veil over a write.
#include "modules/admin/pages/employees/EmployeeDirectoryPage.h"
#include "modules/teacher/pages/account/StaffBankDetailsPage.h"
#include "modules/teacher/pages/account/StaffProfilePage.h"
#include "modules/teacher/pages/announcements/StaffAnnouncementsPage.h"
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ProcessingVeil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <functional>

namespace tst_keysunderveil {

using namespace brackenloft;

namespace {

// A page staged with its write left unanswered: the control to press under the veil, and
// the action that starts the write once that control has the focus.
struct Staged {
    // Both pointers turn null if their widget is destroyed, and a default-constructed Staged is
    // how a stage reports that its page never opened. The test checks both before it touches them.
    QPointer<QWidget> page;
    QPointer<QWidget> control;
    std::function<void()> startWrite;
};

// The two request pairs are exact, with the record id in the path, so that a count tells one
// record's write from another's. In the account rows both pairs are the same request, because the
// save button both starts the write and is the covered control.
struct Row {
    QByteArray method; // the write left pending
    QString path;
    QByteArray otherMethod; // the write the covered control would send
    QString otherPath;
    // Runs inside the test, after the session is seeded. It must register its replies before it
    // opens the page, since the page loads its data from them.
    std::function<Staged(FakeBackend&, testenv::PageHarness&)> stage;
};

// Searches the cell at any depth for an exact tooltip match. A null cell, as an absent row or
// column gives, yields null, which the test then reports through its check of the control.
QAbstractButton* buttonIn(QWidget* cell, const QString& tooltip)
{
    for (QAbstractButton* b : cell ? cell->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

Json okReply()
{
    return {{"status", "success"}, {"success", true}};
}

// Serves the examination and quiz dashboards, which differ only in route, list path, id key and
// status path. The covered control belongs to row 0 (id 9) and the pending write to row 1 (id 10),
// so a DELETE that slips through cannot be mistaken for the PUT.
Staged dashboard(FakeBackend& backend, testenv::PageHarness& w, const QString& route, const QString& list,
                 const std::string& idKey, const QString& statusPrefix)
{
    backend.on("GET", "/api/getSettings", FakeReply::json({{"running_session", "2024-2025"}, {"running_term", "Second Term"}}));
    backend.on("GET", "/api/getStaffClasses",
               FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 3}, {"name", "JSS 1"}}})}}));
    // Only the second record is published, and its workflow menu is the one searched for the
    // unpublish action. Both records carry the running session given by the settings reply.
    const Json rows = Json::array({{{idKey, 9}, {"title", "Old"}, {"runningSession", "2024-2025"}},
                                   {{idKey, 10}, {"title", "Bio"}, {"runningSession", "2024-2025"}, {"exam_status", "Published"}}});
    backend.on("GET", list, FakeReply::json({{"status", "success"}, {"data", rows}, {"total", 2}}));
    // The silent reply keeps the write pending for the whole test, which is what keeps the veil
    // up.
    backend.onPrefix("PUT", statusPrefix, FakeReply::silence());
    auto* page = w.openLoaded<StaffAssessmentDashboardPage>(route);
    if (!page)
        return {};
    // The row buttons are taken only after requests have died down, so that a late reload does not
    // replace them.
    backend.waitForQuiet(100);
    return {page, page->rowButton(0, QStringLiteral("Wipe from Tracking System Memory")), [page] {
                // If the action or its confirmation is missing, nothing is sent and nothing fails
                // here. The test notices when the count of the expected write stays at 0.
                for (QAction* a : page->workflowMenu(1)->actions())
                    if (a->text() == QStringLiteral("Unpublish From Portals"))
                        a->trigger();
                if (ModalDialog* confirm = ModalDialog::topDialog(page))
                    confirm->buttons().last()->click();
            }};
}

Staged announcements(FakeBackend& backend, testenv::PageHarness& w)
{
    backend.on("GET", "/api/getStaffClasses",
               FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "Primary 4"}}})}}));
    // The content is a string holding an empty list, not a JSON array, and the class id matches
    // the one class served above.
    const auto record = [](int id) {
        return Json{{"id", id}, {"title", "Sports day"}, {"announcement_content", "[]"}, {"status", "1"}, {"class_id", 12}};
    };
    backend.on("GET", "/api/getStaffAnnouncements",
               FakeReply::json({{"announcements", Json::array({record(5), record(17)})}, {"pagination", {{"total_pages", 1}}}}));
    backend.onPrefix("DELETE", "/api/deleteAnnouncement/", FakeReply::silence());
    auto* page = w.openLoaded<StaffAnnouncementsPage>(QStringLiteral("/teacher/announcements"));
    // The buttons sit in table cells, so both records must be in and the table idle before any
    // cell is looked up. A timeout gives the empty Staged.
    if (!page || !QTest::qWaitFor([page] { return !page->isTableBusy() && page->announcements().size() == 2; }, 30000))
        return {};
    // Looks the button up at the moment of the call: row 1's at staging, row 0's only when the
    // write starts.
    const auto purge = [page](int row) { return buttonIn(page->table()->cellWidget(row, 5), QStringLiteral("Purge Record Permanent")); };
    return {page, purge(1), [page, purge] {
                // Row 0 is record 5, whose DELETE stays unanswered. The covered button is row 1's
                // and would delete record 17.
                purge(0)->click();
                if (ModalDialog* confirm = ModalDialog::topDialog(page))
                    confirm->buttons().last()->click();
            }};
}

Staged employees(FakeBackend& backend, testenv::PageHarness& w)
{
    backend.on("GET", "/api/getBanks", FakeReply::json({{"status", "success"}, {"data", Json::array()}}));
    // Row 0 is employee 8, whose deletion is left pending, and row 1 is employee 9, whose button
    // is covered.
    backend.on("GET", "/api/getEmployees",
               FakeReply::json({{"status", "success"},
                                {"data", Json::array({{{"employee_id", 8}, {"first_name", "Bola"}, {"status", 1}},
                                                      {{"employee_id", 9}, {"first_name", "Eze"}, {"status", 1}}})},
                                {"pagination", {{"total_records", 2}, {"total_pages", 1}}}}));
    backend.onPrefix("DELETE", "/api/deleteEmployee/", FakeReply::silence());
    auto* page = w.openLoaded<EmployeeDirectoryPage>(QStringLiteral("/admin-employees"));
    if (!page)
        return {};
    const auto drop = [page](int row) { return buttonIn(page->table()->cellWidget(row, 6), QStringLiteral("Drop data entries")); };
    return {page, drop(1), [page, drop] {
                drop(0)->click();
                if (ModalDialog* confirm = ModalDialog::topDialog(page))
                    confirm->buttons().last()->click();
            }};
}

// Page must offer saveButton(). The same button is returned as the control and clicked to start
// the write, so a key that got through would repeat the same POST.
template <typename Page>
Staged accountSave(FakeBackend& backend, testenv::PageHarness& w, const QString& route)
{
    // The bank name and code match the single entry of the bank list served below.
    backend.on("GET", "/api/staff-details",
               FakeReply::json({{"success", true},
                                {"data",
                                 {{"first_name", "Tunde"},
                                  {"last_name", "Ade"},
                                  {"staff_email", "tunde@school.ng"},
                                  {"address", "4 Marina Road"},
                                  {"account_number", "0123456789"},
                                  {"account_name", "Tunde Ade"},
                                  {"bank_name", "Zenith Bank"},
                                  {"bank_code", "057"}}}}));
    backend.on("GET", "/api/getBanks",
               FakeReply::json({{"status", "success"}, {"data", Json::array({{{"bank_name", "Zenith Bank"}, {"bank_code", "057"}}})}}));
    backend.on("POST", "/api/update-staff-details", FakeReply::silence());
    // Answered, unlike the details save, so that only the details save can stay pending.
    backend.on("POST", "/api/updateStaffPassword", FakeReply::json(okReply()));
    auto* page = w.openLoaded<Page>(route);
    if (!page)
        return {};
    backend.waitForQuiet(100);
    QPointer<QWidget> save = page->saveButton();
    return {page, save, [button = QPointer<QPushButton>(page->saveButton())] { button->click(); }};
}

// Keyed by the data row's name, which the test uses to find its Row again. The ids in the paths
// must agree with the records each stage serves.
const QHash<QString, Row>& rows()
{
    static const QHash<QString, Row> table{
        {"examination dashboard",
         {"PUT", "/api/updateExamStatus/10", "DELETE", "/api/deleteExamination/9",
          [](FakeBackend& b, testenv::PageHarness& w) {
              return dashboard(b, w, "/teacher/exams", "/api/getStaffExaminations", "examination_id", "/api/updateExamStatus/");
          }}},
        {"quiz dashboard",
         {"PUT", "/api/updateQuizStatus/10", "DELETE", "/api/deleteQuiz/9",
          [](FakeBackend& b, testenv::PageHarness& w) {
              return dashboard(b, w, "/teacher/quizzes", "/api/getStaffQuiz", "quiz_id", "/api/updateQuizStatus/");
          }}},
        {"announcements",
         {"DELETE", "/api/deleteAnnouncement/5", "DELETE", "/api/deleteAnnouncement/17", &announcements}},
        {"employee directory", {"DELETE", "/api/deleteEmployee/8", "DELETE", "/api/deleteEmployee/9", &employees}},
        {"teacher profile",
         {"POST", "/api/update-staff-details", "POST", "/api/update-staff-details",
          [](FakeBackend& b, testenv::PageHarness& w) {
              return accountSave<StaffProfilePage>(b, w, QStringLiteral("/teacher/settings"));
          }}},
        {"teacher bank details",
         {"POST", "/api/update-staff-details", "POST", "/api/update-staff-details",
          [](FakeBackend& b, testenv::PageHarness& w) {
              return accountSave<StaffBankDetailsPage>(b, w, QStringLiteral("/teacher/bank-details"));
          }}},
    };
    return table;
}

// A page may own veils that are not showing, so visibility decides. Null means that no veil is up.
ProcessingVeil* shownVeil(QWidget* page)
{
    for (ProcessingVeil* veil : page->findChildren<ProcessingVeil*>())
        if (veil->isVisible())
            return veil;
    return nullptr;
}

} // namespace

class TestKeysUnderVeil : public testenv::BackendTest {
    Q_OBJECT

private Q_SLOTS:
    void keysReachNothingUnderTheVeil_data()
    {
        QTest::addColumn<QString>("row");
        // QHash has no fixed iteration order, so the names are sorted to keep the rows in the same
        // order from run to run.
        QStringList names = rows().keys();
        names.sort();
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void keysReachNothingUnderTheVeil()
    {
        QFETCH(QString, row);
        const Row& r = rows()[row];
        // The employee directory is the only administrator page in the table; the other rows need
        // a teacher's session.
        if (row.startsWith(QStringLiteral("employee")))
            testenv::seedAdmin();
        else
            testenv::seedTeacher();
        testenv::PageHarness w;
        const Staged staged = r.stage(backend, w);
        QVERIFY(staged.page);
        QVERIFY(staged.control);
        // QApplication::focusWidget() reports a widget only while its window is active, so the
        // focus checks depend on this.
        w.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.host));
        // The control must hold the focus before the write starts, or the test would not show the
        // veil taking it away.
        staged.control->setFocus();
        QCOMPARE(QApplication::focusWidget(), staged.control.data());

        staged.startWrite();
        // The request has arrived and gets no answer, so from here on the page is in the middle of
        // its write.
        QTRY_COMPARE(backend.count(r.method, r.path), 1);
        ProcessingVeil* veil = shownVeil(staged.page);
        QVERIFY(veil);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(veil));

        // Each key goes first to the veil, where a real keyboard would deliver it, and then
        // straight to the covered control, whatever has the focus.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            QTest::keyClick(veil, key);
            QTest::keyClick(staged.control, key);
        }
        QVERIFY(!ModalDialog::topDialog(staged.page));
        // Gives a request set off by the keys time to arrive before the counts are read.
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(backend.count(r.method, r.path), 1);
        // For the employee directory, deleteEmployee/8 stays at 1 and deleteEmployee/9 at 0. For
        // the account pages both paths are equal, so the first save is counted here too and 1 is
        // expected.
        QCOMPARE(backend.count(r.otherMethod, r.otherPath), r.otherPath == r.path ? 1 : 0);
        QVERIFY(veil->isVisible());
    }
};

} // namespace tst_keysunderveil

BRACKENLOFT_TEST_MAIN(tst_keysunderveil, TestKeysUnderVeil)
#include "tst_keysunderveil.moc"
