// Pages against a backend that fails the way real ones do: one press of a write whose
// connection closes unanswered puts that write on the wire once and shows the page's
// failure; a body that is not JSON (a proxy's HTML error page, an empty body) is told as
// each page's read order says: a failure where the body is read first, whatever the status;
// nothing to read where the status alone decides.
#include "core/Config.h"
#include "modules/admin/pages/expenses/ExpenseLedgerPage.h"
#include "modules/admin/pages/parents/AdminParentScreen.h"
#include "modules/admin/pages/parents/ParentChildrenModal.h"
#include "modules/admin/pages/payment/AdminFeeStructureScreen.h"
#include "modules/admin/pages/payment/AdminGenerateFeesScreen.h"
#include "modules/admin/pages/payment/ParentFeeDetailDialog.h"
#include "modules/admin/pages/payroll/PayrollLedgerPage.h"
#include "modules/admin/pages/students/AdminStudentScreen.h"
#include "modules/students/pages/assessments/StudentAssessmentArenaPage.h"
#include "modules/teacher/pages/chat/ClassroomChatPage.h"
#include "modules/teacher/pages/formclass/StaffFormSubjectsPage.h"
#include "modules/teacher/pages/lessons/StaffLessonPlansPage.h"
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"
#include "modules/teacher/pages/timetable/TimetableDuplicateDialog.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_unreliablereplies {

using namespace brackenloft;
using namespace testenv;

namespace {

// A proxy's error page in front of the backend.
FakeReply proxyPage(int status)
{
    // The status is written into the body as well, so status 502 gives a page titled 502. The
    // headers are assigned as a whole, which leaves Content-Type text/html as the single header of
    // the reply.
    FakeReply r = FakeReply::empty(status);
    r.body = "<html><head><title>" + QByteArray::number(status) + "</title></head><body>nginx</body></html>";
    r.headers = {{"Content-Type", "text/html"}};
    return r;
}

// The snack bar on show as "colour: text" (red, green or another colour's name).
QString toastShown(QWidget* anyWidget)
{
    // An empty string means that no snack bar is on show. It cannot be mistaken for a real one,
    // since that has at least a colour and ": " in front of its text.
    const Toast* t = Toast::current(anyWidget);
    if (!t)
        return QString();
    // Error and success colours are compared with the ones Toast itself uses, so a change of
    // palette does not touch the expected texts. Any other colour comes out as its "#rrggbb" name
    // and makes a comparison with "red: ..." or "green: ..." fail visibly.
    const QString colour = t->color() == toastErrorColor()     ? QStringLiteral("red")
                           : t->color() == toastSuccessColor() ? QStringLiteral("green")
                                                               : t->color().name();
    return colour + QStringLiteral(": ") + t->text();
}

// Returns as soon as a snack bar is current, at the latest after 15 seconds. One already on show
// ends the wait at once, so a press must not start with a message left over from loading its page.
bool waitForToast(QWidget* anyWidget)
{
    return QTest::qWaitFor([anyWidget] { return Toast::current(anyWidget) != nullptr; }, 15000);
}

// Searches all descendants of the cell and gives the first button whose tooltip matches exactly.
// Null stands both for a missing cell and for a cell without such a button.
QAbstractButton* buttonWithTip(QWidget* cell, const QString& tooltip)
{
    if (cell)
        for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
            if (b->toolTip() == tooltip)
                return b;
    return nullptr;
}

// Confirms the deletion the page asked about; the dialog's state once its request ended.
QString confirmAndWatch(PageHarness& w)
{
    auto* d = topDialog<ConfirmDialog>(&w.host);
    if (!d)
        return QStringLiteral("no confirmation");
    // The dialog may be destroyed when it closes, while this function is still waiting. The
    // guarded pointer turns null then, so the checks below never touch a deleted dialog.
    QPointer<ConfirmDialog> alive(d);
    click(d->confirmButton());
    // The snack bar is awaited first, then the end of the dialog's busy state. A dialog that is
    // already gone counts as no longer busy. Both must happen, otherwise the text names a missing
    // outcome instead of a half-finished one.
    if (!waitForToast(&w.host) || !QTest::qWaitFor([&] { return !alive || !alive->isBusy(); }, 30000))
        return QStringLiteral("no outcome");
    QTest::qWait(50); // a dialog closing with the outcome does so in the same turn
    // The dialog's fate is part of the returned text, so one comparison checks both. A failed
    // deletion that keeps its dialog gives "red: Delete failed (dialog stays)". A dialog that
    // still exists but is no longer open counts as closed.
    return toastShown(&w.host) + (alive && alive->isOpen() ? QStringLiteral(" (dialog stays)") : QStringLiteral(" (dialog closed)"));
}

// One outstanding fee for the payment press. Its parent_id 4 and school_id 3 are the numbers that
// press passes to the dialog, and its balance of 20000 leaves room for the 1000 entered there.
Json feeRecord()
{
    return Json{{"parent_id", 4}, {"payment_id", 100}, {"student_id", 21}, {"student_name", "Chidi"}, {"class_name", "JSS 1"},
                {"fee_type", "Tuition Fee"}, {"term", "First Term"}, {"balance_due", 20000}, {"school_id", 3},
                {"class_id", "5"}, {"metadata_id", 77}};
}

} // namespace

// Both tests are tables of rows that name a press, run it through press() and compare one string.
// The presses return text because QVERIFY cannot be used in a function that returns a value. A
// step that fails gives a text such as "page not loaded", which matches no expected result and so
// shows in the failed comparison where the press stopped. Each press seeds the account it needs,
// as some pages belong to an admin, others to a teacher or a student.
class TestUnreliableReplies : public BackendTest {
    Q_OBJECT

    // Each press opens its page as a user finds it, answers the pressed request with answer,
    // presses once and gives back what the page then shows.
    using Press = QString (TestUnreliableReplies::*)(PageHarness&, const FakeReply&);

    // The page's own reads are answered normally and just the POST gets the answer under test, so
    // a failure shown afterwards comes from the press and not from loading.
    QString generateFees(PageHarness& w, const FakeReply& answer)
    {
        seedAdmin();
        // Replies are registered before the page opens, because its loads start with the opening.
        backend.on("GET", "/api/getSettings", FakeReply::json({{"running_session", "2024-2025"}, {"running_term", "First Term"}}));
        backend.on("GET", "/api/getParentsForFees", FakeReply::json({{"data", Json::array()}}));
        backend.on("POST", "/api/GenerateAllParentTermFees", answer);
        auto* s = w.openLoaded<AdminGenerateFeesScreen>(QStringLiteral("/admin-generate-fees"));
        if (!s)
            return QStringLiteral("page not loaded");
        click(s->generateButton());
        return waitForToast(s) ? toastShown(s) : QStringLiteral("no outcome");
    }

    QString payment(PageHarness& w, const FakeReply& answer)
    {
        seedAdmin();
        backend.on("GET", "/api/getParentPaymentHistory/4", FakeReply::json({{"data", Json::array()}}));
        backend.on("POST", "/api/adminLumpSumPayment", answer);
        // The dialog is built directly over the host, without its page. The 3 and 4 equal
        // school_id and parent_id in feeRecord(), and the history reply above is registered for
        // the same parent 4.
        auto* d = new ParentFeeDetailDialog(&w.host, {feeRecord()}, QStringLiteral("tok-1"), 3, 4);
        d->open();
        // The amount field is filled and the payment pressed only once the dialog has reached its
        // bulk payment view, which follows its own reads.
        if (!QTest::qWaitFor([d] { return d->view() == ParentFeeDetailDialog::View::BulkPayment; }, 30000))
            return QStringLiteral("dialog not loaded");
        d->amountField()->setText(QStringLiteral("1000"));
        click(d->processButton());
        return waitForToast(&w.host) ? toastShown(&w.host) : QStringLiteral("no outcome");
    }

    QString finalizePayroll(PageHarness& w, const FakeReply& answer)
    {
        // The payroll page is opened as a Super Admin, unlike the presses that use the default
        // admin seed.
        seedAdmin(roleSeed(QStringLiteral("Super Admin")));
        backend.on("GET", "/api/payroll/getAllPayroll",
                   FakeReply::json({{"payroll", Json::array()},
                                    {"metrics", {{"total_overall", 0}, {"current_year", 0}}},
                                    {"pagination", {{"total_pages", 1}}}}));
        backend.on("GET", "/api/payroll/checkStatus", FakeReply::json({{"status", "success"}, {"is_finalized", false}}));
        backend.on("POST", "/api/confirmAllPayroll", answer);
        auto* p = w.openLoaded<PayrollLedgerPage>(QStringLiteral("/admin-payroll-list"));
        // An idle table is not enough: a click on a disabled button does nothing, and the press
        // would then end as "no outcome". The checkStatus reply above reports the payroll as not
        // finalized.
        if (!p || !QTest::qWaitFor([p] { return !p->isTableLoading() && p->finalizeButton()->isEnabled(); }, 30000))
            return QStringLiteral("page not loaded");
        // A message shown while the page loaded would satisfy waitForToast at once and be reported
        // as the outcome of the press, so it is taken away before the click.
        takeToast(&w.host);
        click(p->finalizeButton());
        return waitForToast(&w.host) ? toastShown(&w.host) : QStringLiteral("no outcome");
    }

    QString editFeeStructure(PageHarness& w, const FakeReply& answer)
    {
        seedAdmin();
        backend.on("GET", "/api/getAdminClasses",
                   FakeReply::json({{"status", "success"}, {"data", Json::array({Json{{"class_id", 7}, {"name", "JSS 2"}}})}}));
        backend.on("GET", "/api/getAllFees",
                   FakeReply::json({{"status", "success"},
                                    {"data", Json::array({Json{{"fee_id", 12}, {"class_id", 7}, {"fee_type", "Exam Fee"}, {"amount", 500}}})},
                                    {"pagination", {{"page", 1}, {"pages", 1}}}}));
        // The 12 is the fee_id of the one fee in the list above. Both must change together, or the
        // edit goes to a path without this answer.
        backend.on("PUT", "/api/editFee/12", answer);
        auto* s = w.openLoaded<AdminFeeStructureScreen>(QStringLiteral("/admin-fees"));
        // The list must hold a fee before at(0) is read below, as QList::at requires a valid
        // index.
        if (!s || s->fees().isEmpty())
            return QStringLiteral("page not loaded");
        // The dialog is opened on the existing fee and saved without a change. That makes it an
        // edit sent by PUT to that fee's path.
        FormDialog* d = s->showFeeDialog(s->fees().at(0));
        click(d->saveButton());
        return waitForToast(s) ? toastShown(s) : QStringLiteral("no outcome");
    }

    QString editExpense(PageHarness& w, const FakeReply& answer)
    {
        seedAdmin(roleSeed(QStringLiteral("Super Admin")));
        backend.on("GET", "/api/getExpenses",
                   FakeReply::json({{"expenses", Json::array({Json{{"expense_id", 5}, {"item_name", "Diesel"}, {"amount", "12500"},
                                                                   {"description", "Fuel"}, {"created_at", "2026-03-14T09:15:00Z"}}})},
                                    {"metrics", {{"total_overall", 0}, {"current_year", 0}}},
                                    {"pagination", {{"total_pages", 1}}}}));
        backend.on("PUT", "/api/editExpense/5", answer);
        auto* p = w.openLoaded<ExpenseLedgerPage>(QStringLiteral("/admin-expense-history"));
        if (!p || !QTest::qWaitFor([p] { return !p->isTableLoading(); }, 30000))
            return QStringLiteral("page not loaded");
        takeToast(&w.host);
        // The 5 here is the index of the table column that holds the row's buttons. It has nothing
        // to do with expense_id 5, which appears in the path of the PUT.
        click(buttonWithTip(p->table()->cellWidget(0, 5), QStringLiteral("Edit Voucher Details")));
        // Null if the click opened no form. That is reported apart from "no outcome", so a missing
        // button can be told from a save without an answer.
        auto* d = topDialog<FormDialog>(&w.host);
        if (!d)
            return QStringLiteral("no dialog");
        click(d->saveButton());
        return waitForToast(&w.host) ? toastShown(&w.host) : QStringLiteral("no outcome");
    }

    // A register page with one row; its delete button pressed and confirmed.
    template <typename Page>
    QString deleteRegisterRow(PageHarness& w, const QString& route, const QString& listPath, Json list,
                              const QString& deletePath, const QString& tooltip, const FakeReply& answer)
    {
        // Shared by the student and parent registers, which differ in route, paths, row data and
        // tooltip. The id in deletePath has to be the id of the row in list, since the page builds
        // its request from that row.
        seedAdmin();
        backend.on("GET", listPath, FakeReply::json(list));
        backend.on("GET", "/api/getAdminClasses", FakeReply::json({{"data", Json::array()}}));
        backend.on("DELETE", deletePath, answer);
        auto* s = w.openLoaded<Page>(route);
        // The row's button is awaited separately because the page can count as loaded before its
        // row can be pressed. The lambda looks it up anew on each try, so no pointer to a replaced
        // row is kept.
        if (!s || !QTest::qWaitFor([&] { return rowButton(s, 0, tooltip) != nullptr; }, 30000))
            return QStringLiteral("page not loaded");
        click(rowButton(s, 0, tooltip));
        return confirmAndWatch(w);
    }

    QString deleteStudent(PageHarness& w, const FakeReply& answer)
    {
        // The totals agree with the single row: one student, active and female. Its student_id 11
        // is the number in the DELETE path below.
        const Json list{{"status", "success"},
                        {"data", Json::array({Json{{"student_id", 11}, {"first_name", "Ada"}, {"last_name", "Obi"}, {"status", "1"}}})},
                        {"pagination", {{"pages", 1}}},
                        {"total_students", 1},
                        {"stats", {{"active", 1}, {"inactive", 0}, {"male", 0}, {"female", 1}}}};
        return deleteRegisterRow<AdminStudentScreen>(w, QStringLiteral("/admin-students"), QStringLiteral("/api/getAdminStudents"),
                                                     list, QStringLiteral("/api/deleteStudent/11"),
                                                     QStringLiteral("Delete Student"), answer);
    }

    QString deleteParent(PageHarness& w, const FakeReply& answer)
    {
        // Here status is the number 1, while the student list carries it as the text "1".
        const Json list{{"status", "success"},
                        {"data", Json::array({Json{{"parent_id", 11}, {"first_name", "Ngozi"}, {"last_name", "Obi"}, {"status", 1}}})},
                        {"pagination", {{"pages", 1}}},
                        {"total_parents", 1},
                        {"stats", {{"active", 1}, {"inactive", 0}}}};
        return deleteRegisterRow<AdminParentScreen>(w, QStringLiteral("/admin-parents"), QStringLiteral("/api/getParents"), list,
                                                    QStringLiteral("/api/deleteParent/11"), QStringLiteral("Delete Parent"),
                                                    answer);
    }

    QString removeChild(PageHarness& w, const FakeReply& answer)
    {
        seedAdmin();
        backend.on("DELETE", "/api/deleteStudentFromParent/21", answer);
        const Json reply{{"first_name", "Ngozi"}, {"last_name", "Obi"}, {"parent", {{"parent_id", 77}}},
                         {"children", Json::array({Json{{"student_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}}})}};
        // The modal gets its family from the reply passed in, so no page or list request is
        // needed. Child 21 appears in the DELETE path; the parent's 77 is passed as text beside
        // the reply.
        ParentChildrenModal* d = ParentChildrenModal::show(&w.host, reply, QStringLiteral("77"));
        click(d->removeButton(0));
        auto* ask = topDialog<ConfirmDialog>(&w.host);
        if (!ask)
            return QStringLiteral("no confirmation");
        click(ask->confirmButton());
        return waitForToast(&w.host) ? toastShown(&w.host) : QStringLiteral("no outcome");
    }

    QString duplicationTargets(PageHarness& w, const FakeReply& answer)
    {
        seedTeacher();
        backend.on("GET", "/api/staff/section-sibling-classes", answer);
        // The request under test is a read that the dialog makes when it opens, so opening takes
        // the place of a click.
        auto* d = new TimetableDuplicateDialog(&w.host, QStringLiteral("5"), QStringLiteral("JSS 1"), QStringLiteral("2024-2025"));
        d->open();
        if (!QTest::qWaitFor([d] { return !d->isLoadingTargets(); }, 30000))
            return QStringLiteral("no outcome");
        // This failure is told inside the dialog and not in a snack bar, so the result has no
        // colour prefix. The label's text counts only while the label is the state on show;
        // otherwise the answer is "no error".
        return d->shownState() == d->errorLabel() ? d->errorLabel()->text() : QStringLiteral("no error");
    }

    QString arenaQuestions(PageHarness& w, const FakeReply& answer)
    {
        seedStudent();
        backend.on("GET", "/api/student-examinations/8/questions", answer);
        // The page is built and pushed directly. Its id 8 must match the questions path registered
        // above.
        auto* page = new StudentExaminationArenaPage(QStringLiteral("8"), 30);
        w.nav->push(page);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return QStringLiteral("no outcome");
        // Given back as it stands, without a colour. An empty string would mean that the page
        // shows no error.
        return page->errorText();
    }

    QString chatSend(PageHarness& w, const FakeReply& answer)
    {
        seedTeacher();
        backend.on("GET", "/api/getSettings", FakeReply::json({{"running_session", "2030-2031"}}));
        backend.on("GET", "/api/getStaffClasses", FakeReply::json({{"data", Json::array({{{"class_id", 12}, {"name", "Primary 4"}}})}}));
        // Registered by prefix, so the students of whichever class is chosen are answered. With
        // class_id 12 the request goes to a path below this prefix.
        backend.onPrefix("GET", "/api/getStudentsByClassId/",
                         FakeReply::json({{"status", "success"}, {"data", Json::array({{{"id", 31}, {"first_name", "Ada"}}})}}));
        backend.on("GET", "/api/get-chat-history", FakeReply::json({{"status", "success"}, {"data", Json::array()}}));
        backend.on("POST", "/api/send-chat-message", answer);
        auto* page = w.openLoaded<ClassroomChatPage>(QStringLiteral("/teacher/chatroom"));
        if (!page)
            return QStringLiteral("page not loaded");
        choose(page->classChoice(), QStringLiteral("Primary 4"));
        // Both conditions are needed. Before the choice takes effect no history is loading either,
        // so the idle state alone could end the wait too early; the count shows that the request
        // for the chosen class has been made.
        if (!QTest::qWaitFor([&] { return backend.count("GET", "/api/get-chat-history") == 1 && !page->isLoadingHistory(); }, 30000))
            return QStringLiteral("class not opened");
        page->messageField()->setText(QStringLiteral("Good morning"));
        click(page->sendButton());
        return waitForToast(page) ? toastShown(page) : QStringLiteral("no outcome");
    }

    QString formClassLookup(PageHarness& w, const FakeReply& answer)
    {
        seedTeacher();
        backend.on("GET", "/api/getFormTeacherClass", answer);
        backend.on("GET", "/api/getFormTeacherSubjects",
                   FakeReply::json({{"status", "success"}, {"data", Json::array()}, {"stats", Json::object()},
                                    {"pagination", {{"total_pages", 1}}}}));
        auto* page = w.openLoaded<StaffFormSubjectsPage>(QStringLiteral("/teacher/subjects"));
        if (!page)
            return QStringLiteral("page not loaded");
        // This page tells a failed lookup neither by snack bar nor by error text. Its class name
        // stays at "Fetching Assigned Class...", and that is what the row for the 502 page
        // expects.
        return page->className();
    }

    QString lessonNotes(PageHarness& w, const FakeReply& answer)
    {
        seedTeacher();
        backend.on("GET", "/api/getNotesByPlan/4", answer);
        auto* page = new LessonNotesPage(4);
        w.nav->push(page);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return QStringLiteral("no outcome");
        // An empty message becomes "no error", so a read that wrongly succeeds is plain to see in
        // the failed comparison.
        return page->errorMessage().isEmpty() ? QStringLiteral("no error") : page->errorMessage();
    }

    QString deleteLessonPlan(PageHarness& w, const FakeReply& answer)
    {
        seedTeacher();
        backend.on("GET", "/api/getStaffClasses", FakeReply::json({{"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}})}}));
        backend.on("GET", "/api/getStaffLessonPlans",
                   FakeReply::json({{"plans", Json::array({{{"id", 6}, {"class_id", 12}, {"topic", "Cells"}, {"status", "0"}}})}}));
        backend.on("DELETE", "/api/deleteLessonPlan/6", answer);
        // The wait for the first read of the plans is made here, by count and by loading state.
        // This fixes the number of reads at one before the deletion, which the count at the end
        // builds on.
        auto* p = w.open<StaffLessonPlansPage>(QStringLiteral("/teacher/lesson-plans"));
        if (!p || !QTest::qWaitFor([&] { return backend.count("GET", "/api/getStaffLessonPlans") == 1 && !p->isLoading(); }, 30000))
            return QStringLiteral("page not loaded");
        p->deleteLessonPlan(p->plans().at(0));
        // The confirmation may appear some turns of the event loop after the call, so it is
        // awaited instead of being looked up once.
        if (!QTest::qWaitFor([p] { return ModalDialog::topDialog(p) != nullptr; }, 30000))
            return QStringLiteral("no confirmation");
        click(button(ModalDialog::topDialog(p), QStringLiteral("Delete")));
        if (!waitForToast(p))
            return QStringLiteral("no outcome");
        // The text is taken before the wait for the second read, as the snack bar may be gone by
        // the time that ends.
        const QString shown = toastShown(p);
        // The result of the wait is not used, because the count goes into the text. A deletion
        // followed by a reload gives "plans read 2 times"; without a reload the wait runs its full
        // 3 seconds and the text says 1.
        QTest::qWaitFor([&] { return backend.count("GET", "/api/getStaffLessonPlans") == 2; }, 3000);
        return shown + QStringLiteral(" (plans read %1 times)").arg(backend.count("GET", "/api/getStaffLessonPlans"));
    }

    // The keys are the values of the "page" column in both tables. A new press needs an entry here
    // and at least one row there that uses the same spelling.
    static QHash<QString, Press> presses()
    {
        return {{"fee generation", &TestUnreliableReplies::generateFees},
                {"payment", &TestUnreliableReplies::payment},
                {"payroll finalize", &TestUnreliableReplies::finalizePayroll},
                {"fee structure edit", &TestUnreliableReplies::editFeeStructure},
                {"expense edit", &TestUnreliableReplies::editExpense},
                {"student delete", &TestUnreliableReplies::deleteStudent},
                {"parent delete", &TestUnreliableReplies::deleteParent},
                {"child removal", &TestUnreliableReplies::removeChild},
                {"timetable duplication targets", &TestUnreliableReplies::duplicationTargets},
                {"arena questions", &TestUnreliableReplies::arenaQuestions},
                {"chat send", &TestUnreliableReplies::chatSend},
                {"form class lookup", &TestUnreliableReplies::formClassLookup},
                {"lesson notes", &TestUnreliableReplies::lessonNotes},
                {"lesson plan delete", &TestUnreliableReplies::deleteLessonPlan}};
    }

    QString press(const QString& page, PageHarness& w, const FakeReply& answer)
    {
        // An unknown name yields a null member pointer, which is tested before the call. A
        // misspelt row therefore fails with "no such page" instead of crashing.
        const Press run = presses().value(page);
        return run ? (this->*run)(w, answer) : QStringLiteral("no such page");
    }

private Q_SLOTS:
    // The write reaches the wire once; the page shows the failure it shows for a refused
    // connection.
    void aWriteWhoseConnectionClosesIsSentOnce_data()
    {
        // The column types must be exactly those named by QFETCH in the test. A plain literal is
        // stored as a QString, which is why the method is wrapped in QByteArray explicitly.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // Some pages append this exception text to their own words, others show a fixed sentence
        // and hide it. The payment row expects "red: Failed to process: ClientException:
        // Connection closed", the fee structure row just "red: Failed to save fee."
        const QString closed = QStringLiteral("ClientException: Connection closed");
        QTest::newRow("fee generation") << "fee generation" << QByteArray("POST") << "/api/GenerateAllParentTermFees"
                                        << "red: " + closed;
        QTest::newRow("payment") << "payment" << QByteArray("POST") << "/api/adminLumpSumPayment"
                                 << "red: Failed to process: " + closed;
        QTest::newRow("payroll finalize") << "payroll finalize" << QByteArray("POST") << "/api/confirmAllPayroll"
                                          << "red: Connection execution tracking error: " + closed;
        QTest::newRow("fee structure edit") << "fee structure edit" << QByteArray("PUT") << "/api/editFee/12"
                                            << "red: Failed to save fee.";
        QTest::newRow("expense edit") << "expense edit" << QByteArray("PUT") << "/api/editExpense/5"
                                      << "red: Network pipe verification dropout issue.";
        QTest::newRow("student delete") << "student delete" << QByteArray("DELETE") << "/api/deleteStudent/11"
                                        << "red: Delete failed (dialog stays)";
        QTest::newRow("child removal") << "child removal" << QByteArray("DELETE") << "/api/deleteStudentFromParent/21"
                                       << "red: Error: " + closed;
        QTest::newRow("chat send") << "chat send" << QByteArray("POST") << "/api/send-chat-message"
                                   << "red: Transmission failure. Check active endpoint infrastructure routing.";
    }
    void aWriteWhoseConnectionClosesIsSentOnce()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, shown);
        PageHarness w;
        QCOMPARE(press(page, w, FakeReply::closed()), shown);
        // A repeated request could still leave after the snack bar has appeared. The count is
        // therefore taken only after the backend has been quiet for 300 ms, so that a second
        // sending would raise it to 2.
        QVERIFY(backend.waitForQuiet(300));
        QCOMPARE(backend.count(method, path), 1);
    }

    // A body that is not JSON takes the failure path where the page reads the body before
    // the status, at any status; a status-200 reply succeeds where the status alone decides.
    void aBodyThatIsNotJsonIsToldByTheReadOrder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("shown");
        // The path fills %1 and the status %2, in that order of arg() calls. For the lesson notes
        // this gives "FormatException: the reply of /api/getNotesByPlan/4 is not JSON (HTTP 500)".
        const QString notJson = QStringLiteral("FormatException: the reply of %1 is not JSON (HTTP %2)");
        QTest::newRow("fee generation, 502 page")
            << "fee generation" << proxyPage(502) << "red: " + notJson.arg("/api/GenerateAllParentTermFees").arg(502);
        QTest::newRow("student delete, 500 page") << "student delete" << proxyPage(500) << "red: Delete failed (dialog stays)";
        QTest::newRow("parent delete, 504 page") << "parent delete" << proxyPage(504) << "red: Delete failed (dialog stays)";
        QTest::newRow("child removal, 502 page")
            << "child removal" << proxyPage(502) << "red: Error: " + notJson.arg("/api/deleteStudentFromParent/21").arg(502);
        // The dialog shows its own sentence for this failure, without the exception text and
        // without a colour, as it comes from a label.
        QTest::newRow("duplication targets, 502 page")
            << "timetable duplication targets" << proxyPage(502) << "Network error while loading classes.";
        QTest::newRow("arena questions, 504 page")
            << "arena questions" << proxyPage(504) << notJson.arg("/api/student-examinations/8/questions").arg(504);
        QTest::newRow("chat send, 502 page")
            << "chat send" << proxyPage(502) << "red: Transmission failure. Check active endpoint infrastructure routing.";
        QTest::newRow("form class lookup, 502 page") << "form class lookup" << proxyPage(502) << "Fetching Assigned Class...";
        QTest::newRow("lesson notes, 500 page") << "lesson notes" << proxyPage(500) << notJson.arg("/api/getNotesByPlan/4").arg(500);
        // The empty body would fail to parse, so the green message shows that the status was
        // enough. The second read of the plans shows that the page also reloaded its list.
        QTest::newRow("lesson plan delete, empty 200")
            << "lesson plan delete" << FakeReply::empty(200) << "green: Lesson plan deleted successfully (plans read 2 times)";
        // This row and the next press the same button and differ in the answer. The empty 200
        // counts as saved, while the 502 page gives the same red text as a closed connection does.
        QTest::newRow("fee structure edit, empty 200") << "fee structure edit" << FakeReply::empty(200) << "green: Fee saved successfully.";
        QTest::newRow("fee structure edit, 502 page") << "fee structure edit" << proxyPage(502) << "red: Failed to save fee.";
    }
    void aBodyThatIsNotJsonIsToldByTheReadOrder()
    {
        QFETCH(QString, page);
        QFETCH(FakeReply, answer);
        QFETCH(QString, shown);
        PageHarness w;
        // Just the text is compared here. How often the request was sent is checked by the test
        // above.
        QCOMPARE(press(page, w, answer), shown);
    }
};

} // namespace tst_unreliablereplies

// The test class with its Q_OBJECT is defined in a .cpp, so the moc output has to be included at
// the end, after the class is complete. Without it the meta-object would be missing at link time.
BRACKENLOFT_TEST_MAIN(tst_unreliablereplies, TestUnreliableReplies)
#include "tst_unreliablereplies.moc"
