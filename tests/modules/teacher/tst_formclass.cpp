/*
 * Drives the form-class roster and subject pages against a fake backend and checks both the
 * requests they send and what they show. The reply builders feed resetCase, which seeds a teacher
 * session and registers default replies; a case then replaces a reply where it needs another one.
 * Replies have to be in place before PageHarness opens a route, because opening already reads the
 * class and the first page. After that a case clicks real buttons, waits for the recorded requests
 * or a toast, and compares queries, header order and bodies with exact text. The small data tables
 * check the static parsing rules without opening a page.
 */
#include "app/RouteGates.h"
#include "modules/teacher/layout/StaffSideBar.h"
#include "modules/teacher/pages/formclass/StaffFormStudentsPage.h"
#include "modules/teacher/pages/formclass/StaffFormSubjectsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_formclass {

using namespace brackenloft;

namespace {

// These paths serve both to register replies and to look up recorded requests, so the two cannot
// drift apart.
const QString kClass = QStringLiteral("/api/getFormTeacherClass");
const QString kRoster = QStringLiteral("/api/getStaffStudentsByStaffRole");
const QString kSubjects = QStringLiteral("/api/getFormTeacherSubjects");

// The name differs on purpose from the "JSS 2 Alpha" in the roster rows: a title then tells which
// reply it was built from. The class_id 41 turns up as the text "41" in the bodies checked below.
Json classReply()
{
    return {{"status", "success"}, {"data", {{"name", "JSS 2A"}, {"class_id", 41}}}};
}

// Status and sex come in as Json, so a case can pass a number, a text or null and keep the type
// the page has to cope with.
Json student(int id, Json status, Json sex, bool middle = true)
{
    Json s{{"student_id", id}, {"reg_num", "REG/" + std::to_string(id)}, {"first_name", "Ada"}, {"last_name", "Obi"},
           {"email", "ada@x.ng"}, {"status", std::move(status)}, {"class_id", 41}, {"class_name", "JSS 2 Alpha"}};
    // Without a middle name the key is absent rather than empty, which is the case behind the
    // double space in "Ada  Obi".
    if (middle)
        s["middle_name"] = "Ngozi";
    // A null argument leaves the key out; it does not send a JSON null. The table shows such a
    // student as "Unspecified" and the profile dialog as "N/A".
    if (!sex.is_null())
        s["sex"] = std::move(sex);
    return s;
}

// The counters come in three shapes, a number, a numeric text and a fraction, so one load covers
// their parsing. The pagination holds no total, so a total in the pager text has to come from
// "stats".
Json rosterReply()
{
    // Student 5 has the numeric status 1 and no middle name; student 6 has a text status and no
    // sex. The total of 12 is larger than the two rows, so a count taken from the rows would show.
    return {{"students", Json::array({student(5, 1, "F", false), student(6, "inactive", nullptr)})},
            {"stats", {{"total", 12}, {"active", "7"}, {"inactive", 12.5}}},
            {"pagination", {{"total_pages", 3}}}};
}

// The three rows get poorer step by step: the first has a lower-case category, a class and a
// teacher, the second lacks class and teacher, the third lacks the category too. The edit and chip
// checks rely on this order.
Json subjectsReply()
{
    return {{"status", "success"},
            {"staffName", "Mrs Bello"},
            {"data", Json::array({{{"subject_id", 9}, {"subject_name", "Basic Science"}, {"subject_category", "core"},
                                   {"class_id", 41}, {"staff_id", 70}},
                                  {{"subject_id", 10}, {"subject_name", "Music"}, {"subject_category", "GENERAL"}},
                                  {{"subject_id", 11}, {"subject_name", "Art"}}})},
            {"stats", {{"total", 3}, {"core", 1}, {"elective", "0"}}},
            {"pagination", {{"total_pages", 1}}}};
}

// A list compare is ordered, so a request with the same two headers the other way round fails.
QList<QByteArray> jsonFirst()
{
    return {"Content-Type", "Authorization"};
}

// Finds a row's action by its tooltip, which does not depend on the order of the buttons in the
// cell. Searching for QAbstractButton covers push buttons and tool buttons alike. The result is
// null when the cell has no widget or no button has that tooltip.
QAbstractButton* actionIn(WorkspaceListPage* page, int row, int column, const QString& tooltip)
{
    QWidget* cell = page->table()->cellWidget(row, column);
    if (!cell)
        return nullptr;
    for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

} // namespace

// The cases share the backend of the base class and the defaults from resetCase. A case that needs
// another reply registers it over the default, before opening the page if the first load is to see
// it.
class TestFormClass : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        // The seeded session is where school_id=3 and staff_id=7 in the expected queries come
        // from.
        testenv::seedTeacher(); // "Form Teacher"
        backend.on("GET", kClass, FakeReply::json(classReply()));
        backend.on("GET", kRoster, FakeReply::json(rosterReply()));
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply()));
        // The student id ends the path, so the reply is registered by prefix. The boolean true in
        // "status" has to count as success, as the second save in editStudent shows.
        backend.onPrefix("PUT", "/api/editStudent/", FakeReply::json({{"status", true}}));
        backend.on("POST", "/api/addSubject", FakeReply::json(testenv::okReply()));
        backend.onPrefix("PUT", "/api/editSubject/", FakeReply::json(testenv::okReply()));
        backend.onPrefix("DELETE", "/api/deleteSubject/", FakeReply::json(testenv::okReply()));
    }

    // Needs at least one recorded roster read, since last() must not be called on an empty list.
    // The cases call it after a page has loaded.
    RecordedRequest lastRoster() const { return backend.requestsTo("GET", kRoster).last(); }

private Q_SLOTS:
    // The class lookup, then page 1 of the day's roster, both "Content-Type" first; the header,
    // tiles, rows and pager follow the reply.
    void studentsLoad()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormStudentsPage>(QStringLiteral("/teacher/students"));
        QVERIFY(page);
        // value(0) gives an empty request when none was recorded, so a missing lookup fails in the
        // compare below instead of reading past the list.
        const RecordedRequest lookup = backend.requestsTo("GET", kClass).value(0);
        QCOMPARE(lookup.rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(lookup), jsonFirst());
        // The query carries the current local day, so the expected text is built at run time in
        // the same format.
        const QByteArray day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        QCOMPARE(lastRoster().rawQuery, "school_id=3&staff_id=7&page=1&per_page=15&date=" + day);
        QCOMPARE(testenv::apiHeaderNames(lastRoster()), jsonFirst());
        // The title takes class_name from the roster rows, not the shorter name of the class
        // lookup.
        QCOMPARE(page->headerCard()->title(), QStringLiteral("Form Roster: JSS 2 Alpha"));
        QCOMPARE(page->tile(0)->value(), QStringLiteral("12 Profiles"));
        QCOMPARE(page->tile(1)->value(), QStringLiteral("7 Active"));
        // The reply holds 12.5 for this counter, and a fraction reads as 0 rather than being cut
        // to 12.
        QCOMPARE(page->tile(2)->value(), QStringLiteral("0 Suspended"));
        // The separators on both sides of a missing middle name stay, which gives two spaces for
        // the first student.
        QCOMPARE(testenv::columnTexts(page->table(), 2), (QStringList{"Ada  Obi", "Ada Ngozi Obi"}));
        QCOMPARE(testenv::columnTexts(page->table(), 4), (QStringList{"F", "Unspecified"}));
        // The 12 comes from "stats" and the 3 from "pagination"; the reply does not say which page
        // it is, so the page keeps that number itself.
        QCOMPARE(page->rowsPager()->infoLabel()->text(), QStringLiteral("Showing page 1 of 3 (Total 12 records)"));
        QCOMPARE(page->rowsPager()->positionLabel()->text(), QStringLiteral("1 / 3"));
        QVERIFY(!page->rowsPager()->firstButton()->isEnabled() && !page->rowsPager()->previousButton()->isEnabled());
        QVERIFY(page->rowsPager()->nextButton()->isEnabled() && page->rowsPager()->lastButton()->isEnabled());
        QCOMPARE(page->rowsPager()->rowsPerPageBox()->currentText(), QStringLiteral("15"));
        // isHidden reads the button's own state, whatever its parents do. No search has been typed
        // yet, so there is nothing to reset.
        QVERIFY(page->resetButton()->isHidden());

        // Last page, then 50 rows per page from page 1; S/N counts by the chosen size.
        testenv::click(page->rowsPager()->lastButton());
        QTRY_VERIFY_WITH_TIMEOUT(lastRoster().rawQuery.contains("page=3&per_page=15"), 5000);
        // A recorded request does not mean that its rows are shown; the numbers may be read only
        // once loading has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);
        // The numbering follows from page and size: (3 - 1) * 15 + 1 = 31 for the first row. The
        // reply is the same for each page, so the numbers cannot come from it.
        QCOMPARE(testenv::columnTexts(page->table(), 0), (QStringList{"31", "32"}));
        QVERIFY(page->rowsPager()->firstButton()->isEnabled() && !page->rowsPager()->lastButton()->isEnabled());
        testenv::choose(page->rowsPager()->rowsPerPageBox(), QStringLiteral("50"));
        QTRY_VERIFY_WITH_TIMEOUT(lastRoster().rawQuery.contains("&page=1&per_page=50&date="), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);
        // With 50 rows from page 1 the first number is (1 - 1) * 50 + 1 = 1; a page left at 3
        // would have given 101.
        QCOMPARE(testenv::columnTexts(page->table(), 0), (QStringList{"1", "2"}));
    }

    // The statuses are written as JSON source, so that the number 1 and the text "1" stay
    // different inputs. Both count as active, as does the word in mixed case; zero in either form,
    // another word and null do not.
    void activeRule_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("active");
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 1") << "\"1\"" << true;
        QTest::newRow("mixed case") << "\"AcTive\"" << true;
        QTest::newRow("number 0") << "0" << false;
        QTest::newRow("text 0") << "\"0\"" << false;
        QTest::newRow("inactive") << "\"inactive\"" << false;
        QTest::newRow("null") << "null" << false;
    }
    void activeRule()
    {
        QFETCH(QString, status);
        QFETCH(bool, active);
        // The parse result is dereferenced without a check, so each row of the table has to be
        // valid JSON.
        QCOMPARE(StaffFormStudentsPage::isActive(Json{{"status", *json::parse(status)}}), active);
    }

    // Whole numbers count in either form, while a fraction or a word reads as 0. The result is
    // never a rounded value: 12.5 gives 0, not 12 or 13.
    void counters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("read");
        QTest::newRow("number") << "12" << qint64(12);
        QTest::newRow("text") << "\"12\"" << qint64(12);
        QTest::newRow("fraction") << "12.5" << qint64(0);
        QTest::newRow("word") << "\"many\"" << qint64(0);
    }
    void counters()
    {
        QFETCH(QString, value);
        QFETCH(qint64, read);
        QCOMPARE(FormClassListPage::counter(Json{{"total", *json::parse(value)}}, "total"), read);
        // A missing key reads as 0 too, so an empty "stats" object is harmless.
        QCOMPARE(FormClassListPage::counter(Json::object(), "total"), qint64(0));
    }

    // Typing sends one read after the pause with the trimmed text; a pause reads page 1 even
    // when the trimmed text did not change.
    void searchDebounce()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormStudentsPage>(QStringLiteral("/teacher/students"));
        QVERIFY(page);
        // Opening the page already made roster reads; counting from here leaves them out.
        const int before = backend.count("GET", kRoster);
        QTest::keyClicks(page->searchField(), QStringLiteral("ab c"));
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kRoster), before + 1, 5000);
        // The wait gives a late second read time to appear. Without it the next compare would pass
        // at once, since the count has just been seen at this value.
        QTest::qWait(200);
        QCOMPARE(backend.count("GET", kRoster), before + 1);
        // The four keystrokes end up in one query, with the inner space encoded as %20 and the
        // search last.
        QVERIFY(lastRoster().rawQuery.endsWith("&search=ab%20c"));
        QVERIFY(lastRoster().rawQuery.contains("&page=1&"));
        // A trailing space is trimmed away, so the text sent is the same "ab c", and yet a read
        // has to follow.
        QTest::keyClicks(page->searchField(), QStringLiteral(" "));
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kRoster), before + 2, 5000);
        // Indexes 0 to before - 1 belong to the opening and index before to the first search, so
        // before + 1 is the read caused by the space.
        const QByteArray again = backend.requestsTo("GET", kRoster).value(before + 1).rawQuery;
        QVERIFY2(again.endsWith("&search=ab%20c") && again.contains("&page=1&"), again.constData());
    }

    // A refusal empties the rows (pager hidden, empty text) and shows the message; a reply
    // without "stats" keeps the rows shown and tells of a network fault.
    void rosterFailures()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormStudentsPage>(QStringLiteral("/teacher/students"));
        QVERIFY(page);
        // The reply is a success as HTTP goes and has students and pagination; the missing "stats"
        // alone makes it a fault.
        backend.on("GET", kRoster, FakeReply::json({{"students", Json::array()}, {"pagination", Json::object()}}));
        testenv::click(page->rowsPager()->nextButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Error establishing network query data-stream pipeline."), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);
        // The two rows of the first load survive, and the page number stays 1 although page 2 was
        // asked for. The next button therefore still works for the second half.
        QCOMPARE(int(page->rows().size()), 2);
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(Toast::current(page)->color(), theme::material::red800);

        // This one is a readable refusal with a message of its own, so the message is shown
        // instead of the fixed network text.
        backend.on("GET", kRoster, FakeReply::json({{"message", "Not your class"}}, 403));
        testenv::click(page->rowsPager()->nextButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Not your class"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);
        QVERIFY(page->rows().empty());
        QVERIFY(page->rowsPager()->isHidden());
        QVERIFY(page->table()->isEmptyStateShown());
        // The refusal clears the rows but not the counters, which still hold the first load's
        // total.
        QCOMPARE(page->tile(0)->value(), QStringLiteral("12 Profiles"));
    }

    // A failed class lookup does not stop the page from loading. The roster reply has empty
    // "stats" and "pagination" objects, which is different from leaving "stats" out: the page
    // shows an empty table, not a network fault.
    void noFormClass()
    {
        backend.on("GET", kClass, FakeReply::json({{"status", "failed"}}, 404));
        backend.on("GET", kRoster, FakeReply::json({{"students", Json::array()}, {"stats", Json::object()}, {"pagination", Json::object()}}));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormStudentsPage>(QStringLiteral("/teacher/students"));
        QVERIFY(page);
        QCOMPARE(page->headerCard()->title(), QStringLiteral("Form Roster: No Class Assigned"));
        QCOMPARE(page->table()->emptyLabel()->text(),
                 QStringLiteral("No matching student profile indices found inside this form track allocation."));
        QVERIFY(page->rowsPager()->isHidden());
    }

    // The held gender shows as it is and goes back unchanged; the middle name may be empty;
    // the dialog stays open on a refusal and closes on success, which reads the page again.
    void editStudent()
    {
        // The queued reply answers the first PUT, and the prefix default answers the next one. The
        // number 200 in the body's "status" does not count as success here, so its message is
        // shown as a refusal.
        backend.enqueue("PUT", "/api/editStudent/5", FakeReply::json({{"status", 200}, {"message", "Email in use"}}));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormStudentsPage>(QStringLiteral("/teacher/students"));
        QVERIFY(page);
        // Row 0 is student 5 and column 6 holds the row's actions.
        testenv::click(actionIn(page, 0, 6, QStringLiteral("Edit Structural Parameters")));
        auto* dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        auto* gender = testenv::findNamed<QComboBox>(dialog, QStringLiteral("Gender Matrix"));
        QCOMPARE(gender->currentText(), QStringLiteral("F"));
        QCOMPARE(gender->count(), 3);
        auto* status = testenv::findNamed<QComboBox>(dialog, QStringLiteral("System Profile Status"));
        // The row holds the number 1, which the form shows as ACTIVE and sends back as the text
        // "active".
        QCOMPARE(status->currentText(), QStringLiteral("ACTIVE"));
        auto* email = testenv::findNamed<QLineEdit>(dialog, QStringLiteral("Email"));
        // Spaces alone count as empty, because the field is trimmed before it is checked.
        email->setText(QStringLiteral("  "));
        testenv::click(dialog->saveButton());
        QCOMPARE(fieldMessage(email), QStringLiteral("Field parsing required"));
        QCOMPARE(fieldMessage(testenv::findNamed<QLineEdit>(dialog, QStringLiteral("Middle Name"))), QString());
        email->setText(QStringLiteral(" ada@y.ng "));
        // Taken before the refused save, so that reads + 1 at the end also shows that the refusal
        // did not reload the roster.
        const int reads = backend.count("GET", kRoster);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Email in use"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSaving(), 5000);
        // Comparing the pointer makes sure it is the same dialog with its typed values, not a new
        // one opened in its place.
        QCOMPARE(testenv::topDialog<FormDialog>(page), dialog);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Student database payload updated successfully."), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!testenv::topDialog<FormDialog>(page), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kRoster), reads + 1, 5000);
        const RecordedRequest edit = backend.requestsTo("PUT", "/api/editStudent/5").last();
        QCOMPARE(edit.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(edit), jsonFirst());
        // The comparison is by bytes, so key order counts. The class id goes out as text although
        // the row holds a number, and the absent middle name goes out as an empty text.
        QCOMPARE(edit.body, QByteArray("{\"first_name\":\"Ada\",\"middle_name\":\"\",\"last_name\":\"Obi\",\"email\":\"ada@y.ng\","
                                       "\"class_id\":\"41\",\"sex\":\"F\",\"status\":\"active\"}"));
    }

    // Opens student 6, whose row has a middle name, no sex and a text status, so the fallback and
    // the capitalised status can be seen in one dialog.
    void profileDialog()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormStudentsPage>(QStringLiteral("/teacher/students"));
        QVERIFY(page);
        testenv::click(actionIn(page, 1, 6, QStringLiteral("View Profile Canvas")));
        auto* dialog = ModalDialog::topDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Ada Ngozi Obi"));
        QVERIFY(testenv::hasText(dialog, QStringLiteral("N/A"))); // no sex
        QVERIFY(testenv::hasText(dialog, QStringLiteral("Inactive")));
        QVERIFY(testenv::button(dialog, QStringLiteral("Close Window")));
    }

    // A class teacher is refused the two form-class routes wherever they are opened.
    void classTeacherRefused()
    {
        // Replaces the session seeded by resetCase, and does so before the harness and the gates
        // are set up.
        testenv::seedTeacher(testenv::roleSeed(QStringLiteral("Class Teacher")));
        testenv::PageHarness w;
        installRouteGates(*w.nav);
        for (const QString route : {QStringLiteral("/teacher/students"), QStringLiteral("/teacher/subjects")}) {
            QVERIFY(!w.nav->pushNamed(route));
            QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(&w.host), StaffSideBar::refusalText(), 5000);
            // Both routes give the same text, so a toast left over from the first would satisfy
            // the check for the second.
            clearToasts(&w.host);
        }
        // The refusal comes before the page can load: not even the class lookup is sent.
        QCOMPARE(backend.count("GET", kClass), 0);
    }

    // ---- subjects ------------------------------------------------------------------------

    void subjectsLoad()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormSubjectsPage>(QStringLiteral("/teacher/subjects"));
        QVERIFY(page);
        const RecordedRequest read = backend.requestsTo("GET", kSubjects).value(0);
        // Unlike the roster read, this query carries no date.
        QCOMPARE(read.rawQuery, QByteArray("school_id=3&staff_id=7&page=1&per_page=15"));
        QCOMPARE(testenv::apiHeaderNames(read), jsonFirst());
        // The title joins two replies: the class name of the lookup and the staffName of the
        // subject list.
        QCOMPARE(page->headerCard()->title(), QStringLiteral("Curriculum Manager: JSS 2A (Mrs Bello)"));
        QCOMPARE(page->tile(1)->value(), QStringLiteral("1 Mandatory Courses"));
        QCOMPARE(testenv::columnTexts(page->table(), 1), (QStringList{"Basic Science", "Music", "Art"}));
        // The chip shows a missing category as GENERAL, while heldCategory below turns the same
        // gap into CORE. The two rules are separate and must not be merged.
        QCOMPARE(StaffFormSubjectsPage::chipWord(page->rows()[2]), QStringLiteral("GENERAL"));
        QCOMPARE(StaffFormSubjectsPage::chipWord(page->rows()[0]), QStringLiteral("CORE"));
        QVERIFY(page->addButton()->isEnabled());
        QVERIFY(!page->rowsPager()->firstButton()->isEnabled() && !page->rowsPager()->nextButton()->isEnabled());
    }

    // Known words come back in upper case. A missing category and an unknown word such as
    // "Vocational" both become CORE.
    void heldCategory_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("held");
        QTest::newRow("absent") << "{}" << "CORE";
        QTest::newRow("general") << "{\"subject_category\":\"General\"}" << "GENERAL";
        QTest::newRow("elective") << "{\"subject_category\":\"Elective\"}" << "ELECTIVE";
        QTest::newRow("vocational") << "{\"subject_category\":\"Vocational\"}" << "CORE";
    }
    void heldCategory()
    {
        QFETCH(QString, row);
        QFETCH(QString, held);
        QCOMPARE(StaffFormSubjectsPage::heldCategory(*json::parse(row)), held);
    }

    // The lookup succeeds and names a class but has no class_id, so a name alone is not enough to
    // add a subject.
    void addNeedsClass()
    {
        backend.on("GET", kClass, FakeReply::json({{"status", "success"}, {"data", {{"name", "JSS 2A"}}}}));
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormSubjectsPage>(QStringLiteral("/teacher/subjects"));
        QVERIFY(page);
        QVERIFY(!page->addButton()->isEnabled());
        // Calling the method directly has to refuse as well, so the rule does not rest on the
        // disabled button.
        QVERIFY(!page->displaySubjectCreationDialogModal());
    }

    // The add sends a list of one subject and reads page 1; "Abandone Entries" is the cancel.
    void addSubject()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormSubjectsPage>(QStringLiteral("/teacher/subjects"));
        QVERIFY(page);
        testenv::click(page->addButton());
        auto* dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Abandone Entries"));
        // Saving the empty form first must leave it open with a message at the name, or the fields
        // below could not be filled in.
        testenv::click(dialog->saveButton());
        auto* name = testenv::findNamed<QLineEdit>(dialog, QStringLiteral("Subject Label Nomenclature *"));
        QCOMPARE(fieldMessage(name), QStringLiteral("Formal curriculum taxonomy context needed"));
        name->setText(QStringLiteral(" Civic Education "));
        // The long label is for display; the body carries the short word ELECTIVE.
        testenv::choose(testenv::findNamed<QComboBox>(dialog, QStringLiteral("Curriculum Categorization Track *")),
                        QStringLiteral("ELECTIVE STRUCTURAL COURSE"));
        const int reads = backend.count("GET", kSubjects);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Subject parameters committed cleanly to repository."), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kSubjects), reads + 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);
        const RecordedRequest add = backend.requestsTo("POST", "/api/addSubject").value(0);
        QCOMPARE(add.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(add), jsonFirst());
        // The class id comes from the lookup and the teacher id from the session, both sent as
        // text. The name is sent without its outer spaces.
        QCOMPARE(add.body, QByteArray("[{\"subject_name\":\"Civic Education\",\"subject_category\":\"ELECTIVE\","
                                      "\"class_id\":\"41\",\"staff_id\":\"7\"}]"));
        QVERIFY(backend.requestsTo("GET", kSubjects).last().rawQuery.contains("&page=1&"));
    }

    // GENERAL stays GENERAL unless picked; the row's own class and teacher go back; a row
    // without them sends the page's class and "".
    void editSubject()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormSubjectsPage>(QStringLiteral("/teacher/subjects"));
        QVERIFY(page);
        // Row 1 is Music, the subject with neither class nor teacher.
        testenv::click(actionIn(page, 1, 3, QStringLiteral("Modify Core Curricular Configuration Parameters")));
        auto* dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Modify Subject Node: ID 10"));
        // Nothing is selected for a GENERAL row, and saving it untouched still has to send GENERAL
        // rather than an empty category.
        QCOMPARE(testenv::findNamed<QComboBox>(dialog, QStringLiteral("Classification Track Mapping"))->currentIndex(), -1);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("PUT", "/api/editSubject/10"), 1, 5000);
        QCOMPARE(backend.requestsTo("PUT", "/api/editSubject/10").value(0).body,
                 QByteArray("{\"subject_name\":\"Music\",\"subject_category\":\"GENERAL\",\"class_id\":\"41\",\"staff_id\":\"\"}"));
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Subject structural updates compiled successfully."), 5000);
        // Waits for the reload after the save, so the next button is taken from a settled table.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);

        // From here on edits fail, and the reply has no message, so the page has to fall back on
        // its fixed text.
        backend.onPrefix("PUT", "/api/editSubject/", FakeReply::json({{"status", "failed"}}, 500));
        testenv::click(actionIn(page, 0, 3, QStringLiteral("Modify Core Curricular Configuration Parameters")));
        dialog = testenv::topDialog<FormDialog>(page);
        QVERIFY(dialog);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Profile adjustment anomaly encountered."), 5000);
        // The teacher is the row's own 70 and not the 7 of the session; the lower-case "core" goes
        // back in upper case.
        QCOMPARE(backend.requestsTo("PUT", "/api/editSubject/9").value(0).body,
                 QByteArray("{\"subject_name\":\"Basic Science\",\"subject_category\":\"CORE\",\"class_id\":\"41\",\"staff_id\":\"70\"}"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isTableLoading(), 5000);
        QCOMPARE(testenv::topDialog<FormDialog>(page), dialog);
    }

    // Row 2 is Art with id 11. The confirmation quotes the name while the path carries the id, so
    // both have to come from the row that was clicked.
    void deleteSubject()
    {
        testenv::PageHarness w;
        auto* page = w.openLoaded<StaffFormSubjectsPage>(QStringLiteral("/teacher/subjects"));
        QVERIFY(page);
        testenv::click(actionIn(page, 2, 3, QStringLiteral("Purge Database Matrix Payload Structure")));
        auto* confirm = testenv::topDialog<ConfirmDialog>(page);
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("Destructive Removal Confirmation Matrix"));
        QVERIFY(confirm->messageLabel()->text().contains(QStringLiteral("context 'Art' from systemic")));
        QCOMPARE(confirm->cancelButton()->text(), QStringLiteral("Abandone Execution"));
        testenv::click(confirm->confirmButton());
        QTRY_COMPARE_WITH_TIMEOUT(testenv::toastText(page), QStringLiteral("Subject successfully dropped from curriculum mapping matrix."), 5000);
        const RecordedRequest del = backend.requestsTo("DELETE", "/api/deleteSubject/11").value(0);
        QCOMPARE(del.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(del), jsonFirst());
    }
};

} // namespace tst_formclass

// The moc include below has to follow the class, because the code moc generates for a Q_OBJECT
// class needs its full definition.
BRACKENLOFT_TEST_MAIN(tst_formclass, TestFormClass)
#include "tst_formclass.moc"
