/*
 * Drives the teacher's early-years template editor and its grading sheet against a fake backend,
 * and checks the exact queries and JSON bodies they send as well as what they show. The fixture
 * seeds a teacher session and default replies; a test then replaces single routes, opens a page,
 * acts through its widgets and reads the recorded requests. Replies have to be registered before
 * the page opens, because opening it starts the first load. Requests run asynchronously, so most
 * checks on their effects poll with qWaitFor, and a short extra wait precedes checks that nothing
 * more was sent.
 */
#include "core/Session.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/earlyyears/CreateEarlyYearsTemplatePage.h"
#include "modules/teacher/pages/earlyyears/EarlyYearsGradingSheetPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace tst_earlyyears {

using namespace brackenloft;

namespace {

// The paths serve both to register replies and to look up the recorded requests, so the two
// spellings cannot drift apart.
const QString kClasses = QStringLiteral("/api/getEarlyYearsClasses");
const QString kSubjects = QStringLiteral("/api/getLoginStaffSubjects");
const QString kTemplates = QStringLiteral("/api/getEarlyYearsTemplates");
const QString kCreate = QStringLiteral("/api/createEarlyYearsTemplate");
const QString kUpdate = QStringLiteral("/api/updateEarlyYearsTemplateDetail");
// Ends in a slash because the statement's id follows it, as in "…Detail/40"; the reply is
// therefore registered by prefix.
const QString kDelete = QStringLiteral("/api/deleteEarlyYearsTemplateDetail/");
const QString kSiblings = QStringLiteral("/api/staff/section-sibling-classes");
const QString kCopy = QStringLiteral("/api/copyEarlyYearsTemplate");
// Takes the class id at its end: both subjects below belong to class 5, so the sheet reads this
// path followed by "5".
const QString kStudents = QStringLiteral("/api/getStudentsByClassId/");
const QString kScores = QStringLiteral("/api/getEarlyYearsScores");
const QString kSaveScores = QStringLiteral("/api/saveEarlyYearsScores");
const QString kExpired = QStringLiteral("Authentication session expired. Please log in again.");

// Two subjects of class 5. The second has no class_name, which the sheet shows as "Literacy
// (N/A)", while the first becomes "Numeracy (Nursery 1)".
Json subjectsReply()
{
    return {{"status", "success"},
            {"data", Json::array({{{"subject_id", 12}, {"subject_name", "Numeracy"}, {"class_id", 5}, {"class_name", "Nursery 1"}},
                                  {{"subject_id", 4}, {"subject_name", "Literacy"}, {"class_id", 5}}})}};
}

// Builds one ledger row. A null options argument, the default, leaves the grading_options key out
// altogether, while an empty array is stored as an empty list. A stored null cannot be made here;
// ratingWords sets that key itself.
Json statement(int id, const char* area, const char* topic, Json options = Json())
{
    // Both subject keys are present but null: the ledger shows such a row as "General (None)", and
    // an edit sends its subject_id back as null.
    Json s{{"id", id}, {"learning_area", area}, {"topic_metric", topic}, {"subject_id", nullptr}, {"subject_name", nullptr},
           {"class_name", "Nursery 1"}, {"session", "2025-2026"}, {"term", "First Term"}};
    if (!options.is_null())
        s["grading_options"] = options;
    return s;
}

// totalPages steers the pager: with 1 the editor hides it, with 2 its next button leads to a
// second page.
Json ledgerReply(Json rows, int totalPages)
{
    return {{"status", true}, {"data", std::move(rows)}, {"pagination", {{"total_pages", totalPages}}}};
}

// Ids run from 1 to n, so the students on a page can be worked out: with 12 students in pages of
// five, page 3 holds 11 and 12. They all share one name and differ in id and reg_num.
Json studentsReply(int n)
{
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"student_id", i}, {"first_name", "Ada"}, {"last_name", "Eze"}, {"reg_num", "EY/" + std::to_string(i)}});
    return {{"status", "success"}, {"data", rows}, {"is_early_years", true}};
}

// Chooses an entry the way a user would. setCurrentIndex does not emit activated, which Qt keeps
// for user interaction, so the signal is sent by hand. It is sent even if the entry was already
// current.
void pick(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A missing entry fails the test with the text that was looked for. The macro returns from
    // this helper only, so the calling test still runs its next lines.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Gives an empty string while no toast is up, so it can be polled before the toast appears.
QString toastText(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t ? t->text() : QString();
}

// Returns the latest request whose path starts with the given one, whatever its HTTP method.
// Without a match the result is a default-constructed request, so a comparison fails instead of
// reading past the list.
RecordedRequest last(const FakeBackend& backend, const QString& path)
{
    RecordedRequest found;
    for (const RecordedRequest& r : backend.requests())
        if (r.path.startsWith(path))
            found = r;
    return found;
}

} // namespace

// The tests share the fake backend of the base class. Those that need a page build their own
// harness on the stack, after their replies are registered, so it is destroyed when the slot
// returns, also when a failed check leaves early.
class TestEarlyYears : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override
    {
        // This teacher is where school_id=3 and staff_id=7 in the expected queries and bodies come
        // from.
        testenv::seedTeacher();
        backend.on("GET", kClasses, FakeReply::json({{"status", true}, {"data", Json::array({{{"class_id", 5}, {"name", "Nursery 1"}}})}}));
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply()));
        // Row 31 has its own rating words; row 32 has none, and its learning area is not among the
        // editor's options. The editDialog test depends on both differences. A test that registers
        // this route again replaces this reply.
        backend.on("GET", kTemplates,
                   FakeReply::json(ledgerReply(Json::array({statement(31, "Physical Development", "Hops on one foot",
                                                                      Json::array({"Emerging", "Excellent"})),
                                                            statement(32, "Made-up Area", "Sings")}),
                                               1)));
    }

    // Tests read rows and error messages straight after this call, so it has to return with the
    // first load finished, whether that load succeeded or failed.
    CreateEarlyYearsTemplatePage* openEditor(testenv::PageHarness& w)
    {
        return w.openLoaded<CreateEarlyYearsTemplatePage>(QStringLiteral("/teacher/reports/create-early-year-template"));
    }
    // The first load only fills the subject choice. The worksheet's own reads start once subject,
    // session and term are all chosen, in whichever order.
    EarlyYearsGradingSheetPage* openSheet(testenv::PageHarness& w)
    {
        return w.openLoaded<EarlyYearsGradingSheetPage>(QStringLiteral("/teacher/early-years-grading"));
    }

private Q_SLOTS:
    // The three reads of a load go out together with their queries; the ledger draws.
    void editorLoads()
    {
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        // value(0) yields a default-constructed request if none was recorded, so a missing read
        // shows up as a failed comparison and not as an index out of range. The raw query also
        // pins the order of the parameters.
        QCOMPARE(backend.requestsTo("GET", kClasses).value(0).rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(backend.requestsTo("GET", kSubjects).value(0).rawQuery, QByteArray("school_id=3&staff_id=7"));
        const RecordedRequest ledger = backend.requestsTo("GET", kTemplates).value(0);
        QCOMPARE(ledger.rawQuery, QByteArray("school_id=3&staff_id=7&page=1&per_page=10"));
        QCOMPARE(testenv::apiHeaderNames(ledger), (QList<QByteArray>{"Content-Type", "Authorization"}));
        // A freshly opened editor already has one empty row to fill in.
        QCOMPARE(page->metricRows().size(), 1);
        QCOMPARE(page->ledgerTable()->rowCount(), 2);
        QCOMPARE(page->ledgerTable()->item(0, 1)->text(), QStringLiteral("General (None)"));
        // The default ledger reports one page in total, so there is nothing to page through.
        QVERIFY(!page->pager()->isVisible());
        // Columns at 1.8 : 1.8 : 4.4 : 1.4 : 1.6 of the table's width; the statement's
        // heading fits whole.
        QHeaderView* header = page->ledgerTable()->horizontalHeader();
        // The shares add up to 11. In a viewport 1100 pixels wide the columns would be 180, 180,
        // 440, 140 and 160 pixels.
        const QList<double> shares{1.8, 1.8, 4.4, 1.4, 1.6};
        const int width = page->ledgerTable()->viewport()->width();
        // Sections have whole pixel widths, so up to 4 pixels of difference are allowed; the
        // message names the column that is off.
        for (int c = 0; c < shares.size(); ++c)
            QVERIFY2(qAbs(header->sectionSize(c) - width * shares[c] / 11.0) <= 4, qPrintable(QString::number(c)));
        QVERIFY(QFontMetrics(header->font()).horizontalAdvance(QStringLiteral("Competency Statement Metric")) + 32
                < header->sectionSize(2));

        // A search of blanks still reads the ledger, but it is trimmed to nothing: the second
        // request below carries no search parameter.
        page->searchField()->setText(QStringLiteral("   "));
        Q_EMIT page->searchField()->returnPressed();
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kTemplates) == 2; }, 30000));
        // The count rises when the request reaches the backend, before its reply is handled.
        // Waiting for the load to end keeps the next choice from falling into a running read.
        QVERIFY(QTest::qWaitFor([&] { return !page->isLoading(); }, 30000));
        pick(page->subjectFilter(), QStringLiteral("Numeracy"));
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kTemplates) == 3; }, 30000));
        QCOMPARE(backend.requestsTo("GET", kTemplates).value(1).rawQuery, QByteArray("school_id=3&staff_id=7&page=1&per_page=10"));
        // The filter is added after the paging parameters, and the read starts at page 1.
        QCOMPARE(backend.requestsTo("GET", kTemplates).value(2).rawQuery,
                 QByteArray("school_id=3&staff_id=7&page=1&per_page=10&subject_id=12"));
    }

    // The search field's clear icon empties it and reads page 1 without the search.
    void clearIconReadsWithoutTheSearch()
    {
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        // Real key events are used here, so the text and the Return key pass through the field's
        // own handling.
        QTest::keyClicks(page->searchField(), QStringLiteral("Hops"));
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        // Both conditions stand in one wait because the second request may be recorded while the
        // page is still loading.
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kTemplates) == 2 && !page->isLoading(); }, 30000));
        QCOMPARE(backend.requestsTo("GET", kTemplates).value(1).rawQuery,
                 QByteArray("school_id=3&staff_id=7&page=1&per_page=10&search=Hops"));
        // The clear icon is a button inside the line edit, found by its name. No Return follows
        // the click, so the third read must come from the icon itself.
        testenv::click(testenv::findNamed<QAbstractButton>(page->searchField(), QStringLiteral("Clear")));
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kTemplates) == 3; }, 30000));
        QCOMPARE(page->searchField()->text(), QString());
        QCOMPARE(backend.requestsTo("GET", kTemplates).value(2).rawQuery, QByteArray("school_id=3&staff_id=7&page=1&per_page=10"));
    }

    // Without a stored staff id, or a token, nothing is sent.
    void editorNeedsASession_data()
    {
        // Each row takes away one half of the session and keeps the other: true gives user 7 with
        // an empty token, false gives token "t" with user id 0.
        QTest::addColumn<bool>("dropToken");
        QTest::newRow("no staff id") << false;
        QTest::newRow("no token") << true;
    }
    void editorNeedsASession()
    {
        QFETCH(bool, dropToken);
        testenv::Seed seed;
        seed.token = dropToken ? QString() : QStringLiteral("t");
        seed.userId = dropToken ? 7 : 0;
        // The fixture has already seeded a complete session. It is cleared first so that the
        // incomplete seed is all the page can find.
        testenv::clearSession();
        testenv::seedTeacher(seed);
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), kExpired);
        QVERIFY(page->frame()->isErrorOverlayVisible());
        // Looks through everything recorded, not only the editor's three reads, and prints the
        // first API path that was sent.
        for (const RecordedRequest& r : backend.requests())
            QVERIFY2(!r.path.startsWith(QStringLiteral("/api/")), qPrintable(r.path));
    }

    // Publish validates, then sends the rows in screen order; after success the class is
    // cleared, one empty row stands and the ledger is on page 1.
    void publish()
    {
        // A reply with status code 201 has to count as success too.
        backend.on("POST", kCreate, FakeReply::json({{"status", true}}, 201));
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        // Pressed with nothing filled in: both messages are there as soon as the click returns, so
        // no wait is needed before checking that nothing was sent.
        testenv::click(page->publishButton());
        QCOMPARE(fieldMessage(page->classChoice()), QStringLiteral("Required field"));
        QCOMPARE(fieldMessage(page->metricRows().at(0).topic), QStringLiteral("Competency text description required"));
        QCOMPARE(backend.count("POST", kCreate), 0);

        pick(page->classChoice(), QStringLiteral("Nursery 1"));
        pick(page->sessionChoice(), QStringLiteral("2026-2027"));
        pick(page->termChoice(), QStringLiteral("Second Term"));
        // The blanks around the text are trimmed in the request. This first row keeps its preset
        // learning area and has no subject, which becomes subject_id null.
        page->metricRows().at(0).topic->setText(QStringLiteral("  Counts to ten "));
        // The new row goes to the end, so it is row 1 on screen and second in the metrics sent.
        testenv::click(page->addRowButton());
        QCOMPARE(page->metricRows().size(), 2);
        pick(page->metricRows().at(1).area, QStringLiteral("Mathematical Understanding"));
        pick(page->metricRows().at(1).subject, QStringLiteral("Numeracy"));
        page->metricRows().at(1).topic->setText(QStringLiteral("Sorts shapes"));
        testenv::click(page->publishButton());
        testenv::click(page->publishButton()); // pressed again while the session is read: nothing more
        // Typed while the session is read: the statements go out as they stood at the press.
        page->metricRows().at(1).topic->setText(QStringLiteral("Changed after the press"));
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kCreate) == 1; }, 30000));
        // Compared byte for byte, so key order counts. The ids are numbers, the session keeps its
        // dash, and both rows carry the same three rating words although none were chosen.
        QCOMPARE(backend.requestsTo("POST", kCreate).value(0).body,
                 QByteArray("{\"school_id\":3,\"class_id\":5,\"session\":\"2026-2027\",\"term\":\"Second Term\",\"staff_id\":7,"
                            "\"metrics\":[{\"subject_id\":null,\"learning_area\":\"Cognitive Development\",\"topic_metric\":"
                            "\"Counts to ten\",\"grading_options\":[\"Emerging\",\"Meeting\",\"Exceeding\"]},{\"subject_id\":12,"
                            "\"learning_area\":\"Mathematical Understanding\",\"topic_metric\":\"Sorts shapes\",\"grading_options\":"
                            "[\"Emerging\",\"Meeting\",\"Exceeding\"]}]}"));
        QVERIFY(QTest::qWaitFor([&] { return toastText(page) == QStringLiteral("Template framework metrics compiled successfully."); }, 30000));
        // The toast can appear while the ledger is still being read again, so the reset form is
        // checked only after the page is idle.
        QVERIFY(QTest::qWaitFor([&] { return !page->isLoading() && !page->isBusy(); }, 30000));
        // Index -1 means no class is selected. The session stays as chosen, so a further template
        // for it needs only a new class.
        QCOMPARE(page->classChoice()->currentIndex(), -1);
        QCOMPARE(page->sessionChoice()->currentText(), QStringLiteral("2026-2027"));
        QCOMPARE(page->metricRows().size(), 1);
        QVERIFY(page->metricRows().at(0).topic->text().isEmpty());
        QCOMPARE(page->currentPage(), 1);
        // Gives a second POST from the double press time to arrive; counted at once, it could be
        // missed.
        QTest::qWait(100);
        QCOMPARE(backend.count("POST", kCreate), 1);

        // findChild returns one push button from the card, and here it must be the one that
        // removes the row. As the only row left, it is refused with a toast.
        testenv::click(page->metricRows().at(0).card->findChild<QPushButton*>());
        QCOMPARE(toastText(page), QStringLiteral("Your template profile requires at least one assessment row."));
    }

    // The edit dialog stays open with its text until a save succeeds; a learning area no
    // option holds goes back unchanged; a row without subject sends null; the stored rating
    // words go back as they are, null for a row without them.
    void editDialog()
    {
        // The queued refusal answers the first save, and the standing reply answers the later
        // ones. The refusal is in the body's status alone, so the editor has to read it there.
        backend.enqueue("POST", kUpdate, FakeReply::json({{"status", false}}));
        backend.on("POST", kUpdate, FakeReply::json({{"status", true}}));
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        testenv::click(page->rowAction(1, QStringLiteral("Edit")));
        auto* dialog = qobject_cast<FormDialog*>(ModalDialog::topDialog(page));
        QVERIFY(dialog);
        // Relies on the learning area being the combo box that findChild returns; the next check
        // confirms it by its text.
        auto* area = dialog->findChild<QComboBox*>();
        QCOMPARE(area->currentText(), QStringLiteral("Made-up Area"));
        auto* text = dialog->findChild<QPlainTextEdit*>();
        text->setPlainText(QStringLiteral(" Sings a song "));
        testenv::click(dialog->saveButton());
        QVERIFY(QTest::qWaitFor([&] { return toastText(page) == QStringLiteral("Mutation failed to write."); }, 30000));
        // After the refusal the text is still there with its outer blanks: trimming applies to
        // what is sent and leaves the field alone.
        QVERIFY(dialog->isOpen());
        QCOMPARE(text->toPlainText(), QStringLiteral(" Sings a song "));
        testenv::click(dialog->saveButton());
        QVERIFY(QTest::qWaitFor([&] { return toastText(page) == QStringLiteral("Metric mutation saved cleanly."); }, 30000));
        // Index 1 is the second save. Statement 32 was stored without rating words, so null goes
        // back instead of a default list.
        QCOMPARE(backend.requestsTo("POST", kUpdate).value(1).body,
                 QByteArray("{\"id\":32,\"learning_area\":\"Made-up Area\",\"subject_id\":null,\"topic_metric\":\"Sings a song\","
                            "\"grading_options\":null}"));

        // The save closes the dialog and reads the ledger again; the rows must be back before
        // another one is opened.
        QVERIFY(QTest::qWaitFor([&] { return !page->isLoading() && !ModalDialog::topDialog(page); }, 30000));
        testenv::click(page->rowAction(0, QStringLiteral("Edit")));
        // The second edit has a dialog of its own, so the pointer is fetched anew; the first one
        // may be gone by now.
        dialog = qobject_cast<FormDialog*>(ModalDialog::topDialog(page));
        QVERIFY(dialog);
        testenv::click(dialog->saveButton());
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kUpdate) == 3; }, 30000));
        // Nothing was changed in this dialog, so statement 31 has to come back exactly as stored,
        // with its own two words.
        QCOMPARE(backend.requestsTo("POST", kUpdate).value(2).body,
                 QByteArray("{\"id\":31,\"learning_area\":\"Physical Development\",\"subject_id\":null,\"topic_metric\":"
                            "\"Hops on one foot\",\"grading_options\":[\"Emerging\",\"Excellent\"]}"));
    }

    // The rating words of a statement: its own list as stored; missing or null, the four
    // standard words.
    void ratingWords_data()
    {
        // The discarded value is only a marker in the table. It tells a statement without the key
        // apart from one whose key holds null.
        QTest::addColumn<Json>("options"); // discarded: no key
        QTest::addColumn<QStringList>("words");
        const QStringList standard{"Developing", "Meeting", "Exceeding", "Needs Support"};
        QTest::newRow("missing") << Json(Json::value_t::discarded) << standard;
        QTest::newRow("null") << Json(nullptr) << standard;
        QTest::newRow("own words") << Json::array({"Emerging", "Excellent"}) << QStringList{"Emerging", "Excellent"};
        // An empty list is the statement's own list and stays empty; only a missing or null one
        // falls back to the standard words.
        QTest::newRow("empty list") << Json::array() << QStringList();
    }
    void ratingWords()
    {
        QFETCH(Json, options);
        QFETCH(QStringList, words);
        // Built without options, so the key is absent. The "missing" row leaves it so, and the
        // other rows write theirs, null included.
        Json s = statement(1, "a", "b");
        if (!options.is_discarded())
            s["grading_options"] = options;
        QCOMPARE(EarlyYearsGradingSheetPage::ratingWords(s), words);
    }

    // A delete that leaves the page past the new last page loads the last page.
    void deleteOnTheLastPage()
    {
        // The reply depends on the page asked for: page 2 holds statement 40 alone, so deleting it
        // empties that page.
        backend.on("GET", kTemplates, [](const RecordedRequest& r) {
            if (r.queryValue("page") == QStringLiteral("2"))
                return FakeReply::json(ledgerReply(Json::array({statement(40, "Physical Development", "Runs")}), 2));
            return FakeReply::json(ledgerReply(Json::array({statement(31, "Physical Development", "Hops")}), 2));
        });
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        testenv::click(page->pager()->nextButton());
        QVERIFY(QTest::qWaitFor([&] { return page->currentPage() == 2 && !page->isLoading(); }, 30000));
        backend.onPrefix("DELETE", kDelete, FakeReply::json({{"status", true}}));
        // Swapped in before the delete, this is the state after it: one page in total, and no rows
        // for anyone who still asks for page 2.
        backend.on("GET", kTemplates, [](const RecordedRequest& r) {
            if (r.queryValue("page") == QStringLiteral("2"))
                return FakeReply::json(ledgerReply(Json::array(), 1));
            return FakeReply::json(ledgerReply(Json::array({statement(31, "Physical Development", "Hops")}), 1));
        });
        // Row 0 is counted on the page shown, so on page 2 it is statement 40, the id expected in
        // the DELETE path.
        testenv::click(page->rowAction(0, QStringLiteral("Delete")));
        ModalDialog* confirm = ModalDialog::topDialog(page);
        QVERIFY(confirm);
        testenv::click(confirm->button(QStringLiteral("Purge Entry")));
        // Asking for one row in the ledger as well keeps the wait from ending on an empty page.
        QVERIFY(QTest::qWaitFor([&] { return page->currentPage() == 1 && !page->isLoading() && page->ledger().size() == 1; }, 30000));
        QCOMPARE(backend.requestsTo("DELETE", kDelete + "40").size(), 1);
    }

    // The copy asks for a scope, then offers the siblings; its button waits for a choice.
    void copyTemplates()
    {
        backend.on("GET", kSiblings, FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 6}, {"name", "Nursery 2"}}})}}));
        backend.on("POST", kCopy, FakeReply::json({{"status", true}}));
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        // No class, session or term is chosen yet, so the press gives only a toast.
        testenv::click(page->cloneButton());
        QCOMPARE(toastText(page), QStringLiteral("Select a Class, Session, and Term first to specify your copy source context."));
        pick(page->classChoice(), QStringLiteral("Nursery 1"));
        pick(page->sessionChoice(), QStringLiteral("2025-2026"));
        pick(page->termChoice(), QStringLiteral("First Term"));
        // Pressed twice before the session check answers: one dialog, one read of the siblings.
        testenv::click(page->cloneButton());
        testenv::click(page->cloneButton());
        ModalDialog* dialog = nullptr;
        // The dialog opens after the session check has answered, so the pointer is assigned inside
        // the polled condition.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = ModalDialog::topDialog(page)) != nullptr; }, 30000));
        QPushButton* execute = dialog->button(QStringLiteral("Execute Clone Overwrite"));
        // The siblings arrive after the dialog opens; the one entry shows that their reply has
        // been taken in.
        QVERIFY(QTest::qWaitFor([&] { return dialog->findChild<QComboBox*>()->count() == 1; }, 30000));
        // Lets the backend fall silent first, so a second dialog or a second read from the double
        // press would be seen by the two counts below.
        QVERIFY(backend.waitForQuiet(150));
        QCOMPARE(ModalDialog::openDialogs(page).size(), 1);
        QCOMPARE(backend.count("GET", kSiblings), 1);
        QCOMPARE(last(backend, kSiblings).rawQuery, QByteArray("school_id=3&staff_id=7&current_class_id=5"));
        // Even a single sibling is not chosen by itself; the button stays disabled until the user
        // picks it.
        QVERIFY(!execute->isEnabled());
        pick(dialog->findChild<QComboBox*>(), QStringLiteral("Nursery 2"));
        QVERIFY(execute->isEnabled());
        testenv::click(execute);
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kCopy) == 1; }, 30000));
        // The two class ids go out as strings here, "5" and "6", while publishing a template sends
        // class_id as a number.
        QCOMPARE(backend.requestsTo("POST", kCopy).value(0).body,
                 QByteArray("{\"school_id\":3,\"source_class_id\":\"5\",\"target_class_id\":\"6\",\"session\":\"2025-2026\","
                            "\"term\":\"First Term\",\"staff_id\":7}"));
    }

    // 12 students make pages of 5, 5 and 2; the saved ratings of a page name its students
    // and the session with "/"; the save sends every held rating.
    void ratingSheet()
    {
        config().idleTimeoutMs = 30000; // a ratings reply is held below
        backend.onPrefix("GET", kStudents, FakeReply::json(studentsReply(12)));
        // Statement 31 has no words of its own and so offers the four standard ones; statement 32
        // offers just "Emerging" and "Excellent". The chips looked up below depend on this.
        backend.on("GET", kTemplates,
                   FakeReply::json(ledgerReply(Json::array({statement(31, "Physical Development", "Hops"),
                                                            statement(32, "Cognitive Development", "Counts", Json::array({"Emerging", "Excellent"}))}),
                                               1)));
        backend.on("GET", kScores, [](const RecordedRequest& r) {
            // queryValue gives the decoded list, although the commas travel as %2C in the raw
            // query. Only the first page's read is held; the other pages get an empty list at
            // once.
            if (r.queryValue("student_ids") != QStringLiteral("1,2,3,4,5"))
                return FakeReply::json({{"status", true}, {"data", Json::array()}});
            // Held until a chip has been chosen.
            return FakeReply::held(
                FakeReply::json({{"status", true},
                                 {"data", Json::array({{{"student_id", 2}, {"template_detail_id", 31}, {"score_value", "Meeting"}},
                                                       {{"student_id", 1}, {"template_detail_id", 31}, {"score_value", "Developing"}}})}}),
                QStringLiteral("ratings"));
        });
        backend.on("POST", kSaveScores, FakeReply::json({{"status", true}}));
        testenv::PageHarness w;
        EarlyYearsGradingSheetPage* page = openSheet(w);
        QVERIFY(page);
        QCOMPARE(page->worksheetText()->text(), QStringLiteral("Select an assigned subject block profile to build the ledger worksheet grid."));
        // Entry 1 is the second subject of the reply, the one without a class name.
        QCOMPARE(page->subjectChoice()->itemText(1), QStringLiteral("Literacy (N/A)"));
        pick(page->subjectChoice(), QStringLiteral("Numeracy (Nursery 1)"));
        // The subject alone does not start the worksheet; the reads wait until session and term
        // are chosen too.
        QCOMPARE(backend.count("GET", kStudents + "5"), 0); // no session or term yet
        pick(page->sessionChoice(), QStringLiteral("2026-2027"));
        pick(page->termChoice(), QStringLiteral("First Term"));
        // A chip chosen before the saved ratings arrive keeps its word.
        QVERIFY(QTest::qWaitFor([&] { return page->chip("2", "31", "Exceeding") != nullptr; }, 30000));
        testenv::click(page->chip("2", "31", "Exceeding"));
        backend.release(QStringLiteral("ratings"));
        // The reply rates both students. Once student 1 holds "Developing" it has been merged, and
        // only then does the next check prove that student 2's "Exceeding" was not overwritten by
        // the stored "Meeting".
        QVERIFY(QTest::qWaitFor([&] { return page->heldRating("1", "31") == QStringLiteral("Developing"); }, 30000));
        QCOMPARE(page->heldRating("2", "31"), QStringLiteral("Exceeding"));
        QCOMPARE(backend.requestsTo("GET", kStudents + "5").value(0).rawQuery, QByteArray("school_id=3"));
        // The sheet asks for up to 200 statements at once, filtered by subject, where the editor
        // reads ten at a time.
        QCOMPARE(backend.requestsTo("GET", kTemplates).value(0).rawQuery,
                 QByteArray("school_id=3&staff_id=7&subject_id=12&page=1&per_page=200"));
        // The choice "2026-2027" is sent as "2026/2027", with the slash encoded as %2F. Only the
        // five students of the first page are named.
        QCOMPARE(last(backend, kScores).rawQuery,
                 QByteArray("school_id=3&subject_id=12&session=2026%2F2027&term=First%20Term&student_ids=1%2C2%2C3%2C4%2C5"));
        // Student 1 has no rating for statement 32, so this chip's text does not have the word's
        // milestone colour, which the next line shows to be a different one.
        QCOMPARE(page->chip("1", "32", "Excellent")->textColor(), QColor(0xFF475569));
        QCOMPARE(EarlyYearsGradingSheetPage::milestoneColor("Excellent"), QColor(0xFF10B981));
        QCOMPARE(EarlyYearsGradingSheetPage::milestoneColor("Emerging"), QColor(0xFF64748B));
        QCOMPARE(EarlyYearsGradingSheetPage::ratingWords(statement(1, "a", "b")),
                 (QStringList{"Developing", "Meeting", "Exceeding", "Needs Support"}));

        // Pressed twice without waiting: the page number moves at once and does not depend on the
        // ratings of page 2 having arrived.
        testenv::click(page->pager()->nextButton());
        testenv::click(page->pager()->nextButton());
        QCOMPARE(page->currentPage(), 3);
        // Pages 1 and 2 take ten of the 12 students, which leaves two.
        QCOMPARE(page->gridTitle()->text(), QStringLiteral("Grading Worksheet Sheet (Page 3, Showing 2 of 12 Students)"));
        // The reads of pages 2 and 3 are out together: either may reach the backend first.
        QVERIFY(QTest::qWaitFor([&] {
            const QList<RecordedRequest> reads = backend.requestsTo("GET", kScores);
            return std::any_of(reads.begin(), reads.end(), [](const RecordedRequest& r) { return r.rawQuery.endsWith("student_ids=11%2C12"); });
        }, 30000));
        testenv::click(page->chip("12", "32", "Emerging"));
        testenv::click(page->saveButton());
        testenv::click(page->saveButton()); // pressed again while the session is read: nothing more
        QVERIFY(QTest::qWaitFor([&] { return backend.count("POST", kSaveScores) == 1; }, 30000));
        // The ratings stand in the order they came to be held: the chip for student 2, then
        // student 1 from the stored reply, then student 12. Those of page 1 are sent although page
        // 3 is on screen, and so is student 1's, which nobody touched.
        QCOMPARE(backend.requestsTo("POST", kSaveScores).value(0).body,
                 QByteArray("{\"school_id\":3,\"session\":\"2026/2027\",\"term\":\"First Term\",\"staff_id\":7,\"scores\":["
                            "{\"student_id\":2,\"template_detail_id\":31,\"subject_id\":12,\"score_value\":\"Exceeding\"},"
                            "{\"student_id\":1,\"template_detail_id\":31,\"subject_id\":12,\"score_value\":\"Developing\"},"
                            "{\"student_id\":12,\"template_detail_id\":32,\"subject_id\":12,\"score_value\":\"Emerging\"}]}"));
        QVERIFY(QTest::qWaitFor([&] { return toastText(page) == QStringLiteral("Early Years grading sheet observations updated cleanly."); }, 30000));
        QTest::qWait(100);
        QCOMPARE(backend.count("POST", kSaveScores), 1);
    }

    // Unsaved chosen ratings are not dropped silently by a change of choice.
    void discardAsksFirst()
    {
        backend.onPrefix("GET", kStudents, FakeReply::json(studentsReply(2)));
        // No ratings are stored, so whatever is held later in this test was chosen by a click.
        backend.on("GET", kScores, FakeReply::json({{"status", true}, {"data", Json::array()}}));
        testenv::PageHarness w;
        EarlyYearsGradingSheetPage* page = openSheet(w);
        QVERIFY(page);
        pick(page->sessionChoice(), QStringLiteral("2025-2026"));
        pick(page->termChoice(), QStringLiteral("First Term"));
        // Here the subject is chosen last and completes the three choices, which starts the
        // worksheet.
        pick(page->subjectChoice(), QStringLiteral("Numeracy (Nursery 1)"));
        // Statement 31 offers its own words ("Emerging", "Excellent").
        QVERIFY(QTest::qWaitFor([&] { return page->chip("1", "31", "Excellent") != nullptr; }, 30000));
        testenv::click(page->chip("1", "31", "Excellent"));
        // The box already shows the new term when the question comes up. "Keep Editing" therefore
        // has to set it back to "First Term", which is waited for below.
        pick(page->termChoice(), QStringLiteral("Second Term"));
        ModalDialog* ask = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (ask = ModalDialog::topDialog(page)) != nullptr; }, 30000));
        QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Discard Unsaved Ratings?"));
        testenv::click(ask->button(QStringLiteral("Keep Editing")));
        QVERIFY(QTest::qWaitFor([&] { return page->termChoice()->currentText() == QStringLiteral("First Term"); }, 30000));
        QCOMPARE(page->heldRating("1", "31"), QStringLiteral("Excellent"));
        pick(page->termChoice(), QStringLiteral("Second Term"));
        QVERIFY(QTest::qWaitFor([&] { return (ask = ModalDialog::topDialog(page)) != nullptr; }, 30000));
        testenv::click(ask->button(QStringLiteral("Discard")));
        // The first term's read was recorded as well, so the latest one is examined for the new
        // term.
        QVERIFY(QTest::qWaitFor([&] { return last(backend, kScores).queryValue("term") == QStringLiteral("Second Term"); }, 30000));
        // Without this wait the empty rating below could simply mean that the second term's reply
        // had not arrived yet.
        QVERIFY(QTest::qWaitFor([&] { return !page->isWorksheetLoading(); }, 30000));
        QCOMPARE(page->heldRating("1", "31"), QString());
    }

    // A saved-ratings reply made for another term is dropped.
    void staleRatingsDropped()
    {
        config().idleTimeoutMs = 30000; // a ratings reply is held below
        backend.onPrefix("GET", kStudents, FakeReply::json(studentsReply(2)));
        // The first term's reply is held back while other terms are answered at once, so the older
        // reply arrives after the newer one.
        backend.on("GET", kScores, [](const RecordedRequest& r) {
            const Json reply{{"status", true}, {"data", Json::array({{{"student_id", 1}, {"template_detail_id", 31}, {"score_value", "Meeting"}}})}};
            return r.queryValue("term") == QStringLiteral("First Term") ? FakeReply::held(FakeReply::json(reply), QStringLiteral("first"))
                                                                         : FakeReply::json({{"status", true}, {"data", Json::array()}});
        });
        testenv::PageHarness w;
        EarlyYearsGradingSheetPage* page = openSheet(w);
        QVERIFY(page);
        pick(page->sessionChoice(), QStringLiteral("2025-2026"));
        pick(page->termChoice(), QStringLiteral("First Term"));
        pick(page->subjectChoice(), QStringLiteral("Numeracy (Nursery 1)"));
        // The first read must have reached the backend before the term changes, or there would be
        // no late reply to drop.
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kScores) == 1; }, 30000));
        // No chip has been chosen, so this change goes through without the question about unsaved
        // ratings.
        pick(page->termChoice(), QStringLiteral("Third Term"));
        // The sheet counts as loaded while the first term's reply is still held: only the reads
        // for the current choice matter.
        QVERIFY(QTest::qWaitFor([&] { return backend.count("GET", kScores) == 2 && !page->isWorksheetLoading(); }, 30000));
        backend.release(QStringLiteral("first")); // the first term's ratings come last
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        // Had the late reply been taken, student 1 would now hold "Meeting".
        QCOMPARE(page->heldRating("1", "31"), QString());
    }

    // Writes a picture of the template ledger (long statements cut on their second line)
    // when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        // Without the variable the test is reported as skipped, not as passed or failed.
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const char* longTopic = "Moves confidently in the school hall and around the playground, negotiating space and "
                                "obstacles safely, with consideration for themselves and others, and shows good control";
        // The second statement is short, so the picture shows a cut text and a whole one side by
        // side.
        backend.on("GET", kTemplates,
                   FakeReply::json(ledgerReply(Json::array({statement(31, "Physical Development", longTopic),
                                                            statement(32, "Communication & Language", "Sings a song")}),
                                               1)));
        testenv::PageHarness w;
        CreateEarlyYearsTemplatePage* page = openEditor(w);
        QVERIFY(page);
        // Scrolls the ledger into view before the picture is taken; without such a body the page
        // is captured as it stands.
        if (auto* body = page->findChild<RegistryPageBody*>())
            body->ensureWidgetVisible(page->ledgerTable());
        QVERIFY(w.grabTo(path, 300));
    }

    // Three kinds of failure: the server's own message is shown if there is one, a fixed text
    // stands in if there is none, and a body that is not JSON gives a connection error.
    void sheetLoadFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}, {"message", "No staff"}}, 403) << "No staff";
        QTest::newRow("refused bare") << FakeReply::json({{"status", "error"}}) << "Failed to sync staff configuration mappings.";
        QTest::newRow("not json") << FakeReply::text("x", 500) << "Connection error syncing context parameters: ";
    }
    void sheetLoadFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        // Only the subjects read is replaced, so the overlay must come from that read alone.
        backend.on("GET", kSubjects, reply);
        testenv::PageHarness w;
        EarlyYearsGradingSheetPage* page = openSheet(w);
        QVERIFY(page);
        // Compared by its beginning, since the connection error may go on with details after the
        // colon; on failure the whole message is printed.
        QVERIFY2(page->errorMessage().startsWith(error), qPrintable(page->errorMessage()));
        QVERIFY(page->frame()->isErrorOverlayVisible());
    }
};

} // namespace tst_earlyyears

// The class with Q_OBJECT is defined in a source file, so the code moc generates for it is
// included at the end, after the definition. Without it the class's meta-object would be missing
// at link time.
BRACKENLOFT_TEST_MAIN(tst_earlyyears, TestEarlyYears)
#include "tst_earlyyears.moc"
