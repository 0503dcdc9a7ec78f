// The question bank pages and the question form, one table over both kinds.
#include "modules/teacher/pages/assessments/QuestionFormDialog.h"
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/register/Registry.h"
#include "ui/text/MathMarkdown.h"
#include "ui/widgets/LiteralText.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

namespace tst_questionbank {

using namespace brackenloft;

namespace {

// The two prefixes end in a slash and are completed with a question id. The 5 in the paths is the
// id that open() gives the page.
struct Kind {
    QString list;
    QString bulk;
    QString updatePrefix;
    QString deletePrefix;
};

// The typeset formulas of a document (each one object character).
int formulaCount(QTextDocument* doc)
{
    // Neighbouring characters with the same format can share one fragment, so the fragment's
    // length is added instead of one: two formulas side by side still count as 2. Qt's own object
    // types, such as images, lie below UserObject and are not counted.
    int formulas = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() >= QTextFormat::UserObject)
                formulas += int(it.fragment().length());
    return formulas;
}

// Zero is the examination and another value the quiz, the same rule that open() uses, so paths and
// page always belong together.
Kind kindOf(int k)
{
    if (k == 0)
        return {"/api/examinations/5/questions", "/api/examinations/5/questions/bulk", "/api/updateQuestion/5/questions/",
                "/api/deleteQuestion/"};
    return {"/api/quiz/5/questions", "/api/quiz/5/questions/bulk", "/api/updateQuizQuestion/5/questions/",
            "/api/deleteQuizQuestion/"};
}

// Each row has a different gap or spelling, and the checks address the rows by position. Adding a
// row or changing the order would shift the expected numbers, chips and filter results.
Json questionRows()
{
    Json list = Json::array();
    // The answers are indexes from zero: 1 means the second option, shown as "B. 9". The spaces
    // before the svg tag are there to see that an image is still recognised.
    list.push_back({{"id", 31}, {"type", "multiple-choice"}, {"text", "What is $x^2$ at 3?"},
                    {"options", Json::array({"6", "9", "12", "3"})}, {"correct_answer", Json::array({1})},
                    {"solution", "Square it"}, {"subject_name", "Maths"},
                    {"image", "  <svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>"}});
    // Here options and answer arrive as JSON inside a text, and the index itself is a text too.
    // There is a subject id but no name.
    list.push_back({{"id", 32}, {"type", "true-false"}, {"text", "The sky is blue"},
                    {"options", "[\"True\",\"False\"]"}, {"correct_answer", "[\"0\"]"}, {"subject_id", 7}});
    // This row has no id, its options are not JSON, and its image text must not produce a picture.
    list.push_back({{"type", "essay"}, {"text", "Explain"}, {"options", "a,b"}, {"image", "<SVG/>"}});
    // Without a type the row counts as multiple choice. Its one formula mark is the "$$" inside an
    // option, which the formula filter has to find.
    list.push_back({{"id", 34}, {"text", "Plain words"}, {"options", Json::array({"a $$b$$", "c"})}});
    return list;
}

// The totals describe more than the four rows: 25 records at 10 per page make 3 pages. A case
// passes current and last to make the page believe it stands elsewhere.
Json listReply(int total = 25, int current = 1, int last = 3)
{
    return {{"status", "success"},
            {"questions", questionRows()},
            {"pagination", {{"total", total}, {"current_page", current}, {"per_page", 10}, {"last_page", last}}}};
}

// Gives an empty text when the cell or the label is missing, so a wrong name fails in a compare
// instead of crashing.
QString chipText(RegistryTable* t, int row, int column, const char* name)
{
    QWidget* cell = t->cellWidget(row, column);
    QLabel* label = cell ? cell->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

// No list reply is registered up front, so a case has to register one before it calls open(). The
// cases with a k column run once for the examination page and once for the quiz page, with the
// paths taken from kindOf.
class TestQuestionBank : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedTeacher(); }

    // Pushes the page and waits up to 30 seconds for its first load. A timeout gives null, which
    // the callers check with QVERIFY; the macro cannot be used in here because it returns without
    // a value.
    StaffQuestionsPage* open(testenv::PageHarness& w, int k)
    {
        // The cast gives both arms of the conditional a common type, since pointers to two sibling
        // classes do not convert to each other.
        StaffQuestionsPage* page = k ? static_cast<StaffQuestionsPage*>(new StaffQuizQuestionsPage("5", "Algebra"))
                                     : new StaffExaminationQuestionsPage("5", "Algebra");
        w.nav->push(page);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        return page;
    }

    // Shared by the _data slots, so both kinds run through the same test body.
    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
    }

private Q_SLOTS:
    void loadsAndShows_data() { addKinds(); }
    void loadsAndShows()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        backend.on("GET", kind.list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, k);
        QVERIFY(page);
        // Opening reads the list exactly once.
        QCOMPARE(backend.count("GET", kind.list), 1);
        const RecordedRequest r = backend.requestsTo("GET", kind.list).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3&page=1&per_page=10"));
        QCOMPARE(testenv::sessionHeaderOrder(r), (QList<QByteArray>{"authorization", "content-type"}));

        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Question Bank Workbench"));
        // The id and title are those passed to the constructor. The wording is the same for a
        // quiz.
        QCOMPARE(page->subtitleLabel()->text(), QStringLiteral("Exam Matrix: Algebra (#5)"));
        QCOMPARE(page->metricsLabel()->text(), QStringLiteral("Database Matching Metrics: 25 Found Matrix Records"));
        QCOMPARE(page->pagerLabel()->text(), QStringLiteral("Showing Page 1 of 3 (Total records: 25)"));
        QVERIFY(!page->previousButton()->isEnabled());
        QVERIFY(page->nextButton()->isEnabled());
        RegistryTable* t = page->grid();
        QCOMPARE(t->rowCount(), 4);
        // The number is counted from the page: (1 - 1) * 10 + 4 for the fourth row.
        QCOMPARE(t->cellText(3, 0), QStringLiteral("#4"));
        QCOMPARE(chipText(t, 0, 2, "TypeBadge"), QStringLiteral("MULTIPLE-CHOICE"));
        QCOMPARE(chipText(t, 2, 2, "TypeBadge"), QStringLiteral("ESSAY"));
        // The row without a type shows the default.
        QCOMPARE(chipText(t, 3, 2, "TypeBadge"), QStringLiteral("MULTIPLE-CHOICE"));
        // The chip prefers the subject's name, falls back on its id and ends at "N/A"; the three
        // rows take one step each.
        QCOMPARE(chipText(t, 0, 3, "SubjectChip"), QStringLiteral("Maths"));
        QCOMPARE(chipText(t, 1, 3, "SubjectChip"), QStringLiteral("ID: 7"));
        QCOMPARE(chipText(t, 2, 3, "SubjectChip"), QStringLiteral("ID: N/A"));
        QVERIFY(t->cellWidget(0, 1)->findChild<QLabel*>("QuestionImage"));
        QVERIFY(!t->cellWidget(2, 1)->findChild<QLabel*>("QuestionImage"));
        QCOMPARE(t->cellWidget(0, 1)->findChild<QLabel*>("SolutionLine")->accessibleName(), QStringLiteral("Sol: Square it"));
        QCOMPARE(t->cellWidget(0, 1)->findChild<MathMarkdownView*>("QuestionText")->markdown(), QStringLiteral("What is $x^2$ at 3?"));
        // correct options marked, lists and JSON texts alike, unreadable options show none
        auto correct = [t](int row) { return t->cellWidget(row, 4)->findChildren<QWidget*>("CorrectOption").size(); };
        // A marked option carries a different object name from a plain one, so the total is the
        // sum of both searches.
        auto all = [t](int row) {
            return t->cellWidget(row, 4)->findChildren<QWidget*>("CorrectOption").size()
                   + t->cellWidget(row, 4)->findChildren<QWidget*>("Option").size();
        };
        QCOMPARE(all(0), 4);
        QCOMPARE(correct(0), 1);
        // The index 1 becomes the letter B.
        QCOMPARE(t->cellWidget(0, 4)->findChildren<QWidget*>("CorrectOption").first()->accessibleName(), QStringLiteral("B. 9"));
        // The options written as JSON text are read like a list, and the text index "0" marks one
        // of them.
        QCOMPARE(all(1), 2);
        QCOMPARE(correct(1), 1);
        // The text "a,b" is not JSON; the cell stays without options instead of showing the raw
        // text as one.
        QCOMPARE(all(2), 0);
    }

    // A full page of 50 questions: the rows below the window are made over the next turns, and
    // a search typed meanwhile shows only its own rows, each with its own question, none made
    // from the rows it replaced.
    void aFullPageMakesEveryRow()
    {
        // The number in the text identifies the question, so a cell built from the wrong row can
        // be told apart. Each question has one correct option for the check further down.
        Json rows = Json::array();
        for (int i = 1; i <= 50; ++i)
            rows.push_back({{"id", 100 + i}, {"type", "multiple-choice"}, {"text", "Question " + std::to_string(i) + " of $x^2$"},
                            {"options", Json::array({"a", "b", "c", "d"})}, {"correct_answer", Json::array({0})}});
        backend.on("GET", kindOf(0).list,
                   FakeReply::json({{"status", "success"},
                                    {"questions", rows},
                                    {"pagination", {{"total", 50}, {"current_page", 1}, {"per_page", 50}, {"last_page", 1}}}}));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        RegistryTable* t = page->grid();
        // The row count is complete at once, even though cells may still be waiting to be made.
        QCOMPARE(t->rowCount(), 50);
        // Asking for the last row's button has to work without scrolling there first.
        QVERIFY(page->rowButton(49, QStringLiteral("Delete Question")));
        QTest::keyClicks(page->searchField(), "Question 4");
        // There is no wait before this check: the filter works within the keystroke. "Question 14"
        // does not match, as the typed text includes the word before the number.
        QCOMPARE(t->rowCount(), 11); // 4 and 40 to 49
        // From here on the remaining cells exist and can be compared one by one.
        QTRY_VERIFY(!t->hasPendingCellWidgets());
        // The page's own filtered list, in row order, is the reference for the cells.
        const QList<Json> shown = page->shownQuestions();
        for (int r = 0; r < t->rowCount(); ++r) {
            auto* text = t->cellWidget(r, 1)->findChild<MathMarkdownView*>("QuestionText");
            QVERIFY(text);
            QCOMPARE(text->markdown(), json::string(shown.at(r), "text"));
            // Exactly one marked option also shows that a row's options were not added twice.
            QCOMPARE(t->cellWidget(r, 4)->findChildren<QWidget*>("CorrectOption").size(), 1);
            // The inner table has to hold the very widget the accessor hands out, not one left
            // over from the earlier rows.
            QCOMPARE(t->table()->cellWidget(r, 1), t->cellWidget(r, 1));
        }
        // Index 0 is question 4, so 40 follows directly.
        QCOMPARE(json::string(shown.at(1), "text"), QStringLiteral("Question 40 of $x^2$"));
    }

    void localFilters()
    {
        // The reply claims page 3, which makes the numbering below start above 20.
        backend.on("GET", kindOf(0).list, FakeReply::json(listReply(25, 3, 3)));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        // The chip shows and is named with its "&".
        QTRY_COMPARE(literaltext::shown(page->mathChip()->text()) + " | "
                         + QAccessible::queryAccessibleInterface(page->mathChip())->text(QAccessible::Name),
                     QStringLiteral("Math & Formulas Only | Math & Formulas Only"));
        // Drops the requests recorded so far but keeps the replies, so the check at the end sees
        // only what the filters cause.
        backend.clear();
        // Typed in capitals to show that case does not matter for "The sky is blue".
        QTest::keyClicks(page->searchField(), "SKY");
        QCOMPARE(page->grid()->rowCount(), 1);
        // The number counts the rows shown and not the place in the reply: the match is the second
        // question but gets (3 - 1) * 10 + 1 = 21.
        QCOMPARE(page->grid()->cellText(0, 0), QStringLiteral("#21")); // page 3 of 10 rows
        // The filters combine, so the search has to be emptied before the chip is tested alone.
        page->searchField()->clear();
        page->mathChip()->click();
        QList<QString> shown;
        for (const Json& q : page->shownQuestions())
            shown << json::string(q, "text");
        // single-dollar TeX counts too, and "$$" in an option
        QCOMPARE(shown, (QList<QString>{"What is $x^2$ at 3?", "Plain words"}));
        // The chip is still on; together with a search that matches nothing it leaves the table
        // empty.
        QTest::keyClicks(page->searchField(), "zzz");
        QVERIFY(!page->pagerBar()->isVisibleTo(page));
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("No structural data matches standard configuration rules inside current matrix."));
        QCOMPARE(backend.requests().size(), 0); // nothing is asked of the backend
    }

    void typeAndPageReload()
    {
        const Kind kind = kindOf(1);
        // Starting on page 3 makes the later page=1 meaningful: a new type or page size has to go
        // back to the first page.
        backend.on("GET", kind.list, FakeReply::json(listReply(25, 3, 3)));
        testenv::PageHarness w;
        auto* page = open(w, 1);
        QVERIFY(page);
        backend.clear();
        testenv::choose(page->typeBox(), "True / False");
        // The last argument is the number of requests since clear(), so it grows by one with each
        // change.
        QVERIFY(backend.waitForRequest("GET", kind.list, 1));
        // The label "True / False" is sent as the word true-false.
        QCOMPARE(backend.requestsTo("GET", kind.list).last().rawQuery, QByteArray("school_id=3&page=1&per_page=10&type=true-false"));
        // The next choice waits until the load has ended, so two reads cannot overlap.
        QTRY_VERIFY(!page->isLoading());
        testenv::choose(page->typeBox(), "All Type Vectors");
        QVERIFY(backend.waitForRequest("GET", kind.list, 2));
        // Choosing all types leaves the parameter out instead of sending an empty one.
        QCOMPARE(backend.requestsTo("GET", kind.list).last().rawQuery, QByteArray("school_id=3&page=1&per_page=10"));
        QTRY_VERIFY(!page->isLoading());
        testenv::choose(page->pageSizeBox(), "25");
        QVERIFY(backend.waitForRequest("GET", kind.list, 3));
        QCOMPARE(backend.requestsTo("GET", kind.list).last().rawQuery, QByteArray("school_id=3&page=1&per_page=25"));
        QTRY_VERIFY(!page->isLoading());
        // the backend's per_page 10 again; 7 would show as an extra first entry
        backend.on("GET", kind.list, FakeReply::json({{"status", "success"}, {"questions", questionRows()},
                                                      {"pagination", {{"total", 9}, {"current_page", 1}, {"per_page", 7}, {"last_page", 2}}}}));
        page->refreshButton()->click();
        // A size the box does not offer is put in front and selected, so the box agrees with what
        // the backend used.
        QTRY_COMPARE(page->pageSizeBox()->itemText(0), QStringLiteral("7"));
        QCOMPARE(page->pageSizeBox()->currentText(), QStringLiteral("7"));
    }

    // Paging values out of range read as their nearest bound, and a page size below one as
    // 10, which the next read asks for.
    void outOfRangePaging()
    {
        const Kind kind = kindOf(0);
        backend.on("GET", kind.list, FakeReply::json({{"status", "success"}, {"questions", questionRows()},
                                                      {"pagination", {{"total", -4}, {"current_page", -3}, {"per_page", 0},
                                                                      {"last_page", -1}}}}));
        // The four values are -4, -3, 0 and -1. The total becomes 0, while the current and last
        // page become 1.
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        QCOMPARE(page->metricsLabel()->text(), QStringLiteral("Database Matching Metrics: 0 Found Matrix Records"));
        QCOMPARE(page->pagerLabel()->text(), QStringLiteral("Showing Page 1 of 1 (Total records: 0)"));
        QCOMPARE(page->pageSizeBox()->currentText(), QStringLiteral("10"));
        // The size 0 must not be added as an entry, although another unknown size would be.
        QCOMPARE(page->pageSizeBox()->findText(QStringLiteral("0")), -1);
        backend.clear();
        // The corrected size has to reach the next query too, or the page would ask for zero rows.
        page->refreshButton()->click();
        QVERIFY(backend.waitForRequest("GET", kind.list));
        QCOMPARE(backend.requestsTo("GET", kind.list).value(0).rawQuery, QByteArray("school_id=3&page=1&per_page=10"));
    }

    // A failed reload keeps the four rows already shown. In the last row of the table the reply is
    // a success without questions or pagination, which is no failure: it empties the grid and
    // shows no toast.
    void loadFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("rows");
        QTest::newRow("refused with message") << FakeReply::json({{"status", "error"}, {"message", "No access"}}, 403) << "No access" << 4;
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}}) << "Failed to compile questions database matrix." << 4;
        QTest::newRow("not JSON") << FakeReply::text("<html>", 500) << "Network execution fault accessing questions vector." << 4;
        // The status says success, but a number where the list belongs is treated like an
        // unreadable reply.
        QTest::newRow("questions not a list") << FakeReply::json({{"status", "success"}, {"questions", 5}})
                                              << "Network execution fault accessing questions vector." << 4;
        QTest::newRow("no pagination") << FakeReply::json({{"status", "success"}}) << QString() << 0;
    }
    void loadFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(int, rows);
        const Kind kind = kindOf(0);
        // The first load has to succeed, so that there are rows and a total which the failing
        // reload could lose.
        backend.on("GET", kind.list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        backend.on("GET", kind.list, reply);
        page->refreshButton()->click();
        QTRY_VERIFY(!page->isLoading());
        // Once the backend is quiet, loading is checked again, in case another load began after
        // the first check.
        QVERIFY(backend.waitForQuiet(50));
        QTRY_VERIFY(!page->isLoading());
        QColor color;
        if (!toast.isEmpty())
            QTRY_COMPARE(testenv::toastText(page), toast);
        // Takes the toast away and reads its colour. For the row without a message the expected
        // text is empty.
        QCOMPARE(testenv::takeToast(page, &color), toast);
        if (!toast.isEmpty())
            QCOMPARE(color, QColor(0xFFD50000));
        QCOMPARE(page->grid()->rowCount(), rows);
        // The total of the first load stays in all cases, even where the rows are emptied.
        QCOMPARE(page->totalRecords(), 25);
    }

    // Success runs for both kinds. A readable refusal and a reply that is not JSON have different
    // texts, and each is tried on one kind.
    void deleteQuestion_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        for (int k : {0, 1})
            QTest::newRow(k ? "quiz accepted" : "exam accepted") << k << FakeReply::json(testenv::okReply()) << "Question record successfully purged." << false;
        QTest::newRow("refused") << 0 << FakeReply::json({{"status", "error"}}, 409) << "Purge sequence rejected by database constraints." << true;
        QTest::newRow("not JSON") << 1 << FakeReply::text("x", 500) << "Network exception running core data purge sequence." << true;
    }
    void deleteQuestion()
    {
        QFETCH(int, k);
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        const Kind kind = kindOf(k);
        backend.on("GET", kind.list, FakeReply::json(listReply()));
        backend.onPrefix("DELETE", kind.deletePrefix, reply);
        testenv::PageHarness w;
        auto* page = open(w, k);
        QVERIFY(page);
        // The request of the first load is dropped here, so the reload count at the end starts
        // from zero.
        backend.clear();
        // Row 2 is the question without an id, whose path ends in 0.
        page->rowButton(2, "Delete Question")->click();
        auto* dialog = ModalDialog::topDialog(page);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Purge Question Model?"));
        // The wording speaks of an examination for a quiz as well.
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral("Are you sure you want to permanently erase this Question from this examination context?"));
        dialog->button("Purge Entry")->click();
        QVERIFY(backend.waitForRequest("DELETE", kind.deletePrefix + "0")); // a row without an id
        const RecordedRequest del = backend.requestsTo("DELETE", kind.deletePrefix + "0").first();
        QCOMPARE(del.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::sessionHeaderOrder(del), (QList<QByteArray>{"authorization", "content-type"}));
        QColor color;
        if (!toast.isEmpty())
            QTRY_COMPARE(testenv::toastText(page), toast);
        QCOMPARE(testenv::takeToast(page, &color), toast);
        QCOMPARE(color, error ? QColor(0xFFD50000) : QColor(0xFF00796B));
        // A successful delete reads the list again once; a failed one leaves it alone.
        QTRY_COMPARE(backend.requestsTo("GET", kind.list).size(), error ? 0 : 1);
        // Lets the traffic end before the harness goes out of scope.
        QVERIFY(backend.waitForQuiet(100));
    }

    void newQuestion_data() { addKinds(); }
    void newQuestion()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        backend.on("GET", kind.list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, k);
        QVERIFY(page);
        page->appendButton()->click();
        auto* form = testenv::topDialog<QuestionFormDialog>(page);
        QVERIFY(form);
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Append New Question Structure"));
        QCOMPARE(form->content()->width(), 600);
        QCOMPARE(form->saveButton()->text(), QStringLiteral("Save Structure Matrix"));
        // A new question starts with four options and the first one ticked, so there is a correct
        // answer from the beginning.
        QCOMPARE(form->optionRows().size(), 4);
        QVERIFY(form->optionRows().first().tick->isChecked());
        // The templates belong to fill-in questions, and the preview appears once the prompt has a
        // formula to draw.
        QVERIFY(!form->templateBox()->isVisibleTo(form));
        QVERIFY(!form->promptPreviewBox()->isVisibleTo(form));

        backend.clear();
        // Saving the blank form has to mark all faulty fields together, not just the first.
        form->saveButton()->click();
        QTRY_COMPARE(fieldMessage(form->promptField()), QStringLiteral("Prompt text cannot be empty"));
        for (const auto& row : form->optionRows())
            QCOMPARE(fieldMessage(row.field), QStringLiteral("Option field cannot be blank"));

        // true / false: two options, A ticked; ticking B adds it
        testenv::choose(form->typeBox(), "True / False Flag");
        QCOMPARE(form->optionRows().size(), 2);
        QCOMPARE(form->optionRows().at(1).field->text(), QStringLiteral("False"));
        // Unlike multiple choice, this type may have several ticks, so A stays when B is added.
        form->optionRows().at(1).tick->click();
        QCOMPARE(form->correctAnswer(), (QList<int>{0, 1}));
        QTest::keyClicks(form->promptField(), " Is $\\pi$ irrational? ");
        QVERIFY(form->promptPreviewBox()->isVisibleTo(form));
        // The preview shows the text as typed, with its outer spaces; trimming happens for the
        // request.
        QCOMPARE(form->promptPreview()->markdown(), QStringLiteral(" Is $\\pi$ irrational? "));
        form->solutionField()->setText(" yes ");

        // The reply is held until release() is called, which leaves time to look at the form and
        // the page while the save is under way.
        backend.on("POST", kind.bulk, FakeReply::held(FakeReply::json({{"status", "error"}}, 422), QStringLiteral("bulk")));
        form->saveButton()->click();
        QVERIFY(backend.waitForRequest("POST", kind.bulk));
        QVERIFY(form->isSaving());
        QVERIFY(page->isSubmitting());
        // While a save runs, the refresh button is out of reach.
        QVERIFY(!page->refreshButton()->isVisibleTo(page));
        const RecordedRequest post = backend.requestsTo("POST", kind.bulk).first();
        QCOMPARE(post.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::sessionHeaderOrder(post), (QList<QByteArray>{"authorization", "content-type"}));
        // Options and answers are JSON texts inside the JSON body here, not lists. The C++ literal
        // has four backslashes before pi: the body holds two, which is one backslash escaped for
        // JSON.
        QCOMPARE(post.body, QByteArray("{\"questions\":[{\"type\":\"true-false\",\"text\":\"Is $\\\\pi$ irrational?\","
                                       "\"options\":\"[\\\"True\\\",\\\"False\\\"]\",\"correct_answer\":\"[0,1]\","
                                       "\"solution\":\"yes\",\"subject_id\":\"2\"}]}"));
        backend.release(QStringLiteral("bulk"));
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Bulk data insertion rejected by system rules."));
        // Clears the refusal, so the later toast check cannot meet the old message.
        testenv::takeToast(page);
        QTRY_VERIFY(!form->isSaving());
        QVERIFY(form->isOpen()); // nothing typed is lost
        backend.on("POST", kind.bulk, FakeReply::json(testenv::okReply()));
        backend.clear();
        form->saveButton()->click();
        QTRY_VERIFY(!testenv::topDialog<QuestionFormDialog>(page));
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Questions bulk-loaded successfully."));
        // A successful save closes the form and reloads the list once.
        QTRY_COMPARE(backend.requestsTo("GET", kind.list).size(), 1);
        QVERIFY(backend.waitForQuiet(100));
    }

    // Checks which ticks each question type allows and how the answer list is ordered. The form is
    // opened without a question, which makes it a new one.
    void tickRules()
    {
        backend.on("GET", kindOf(0).list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        page->openQuestionFormDialog(std::nullopt);
        auto* form = testenv::topDialog<QuestionFormDialog>(page);
        // multiple choice: one correct option; clearing it keeps it
        form->optionRows().at(2).tick->click();
        QCOMPARE(form->correctAnswer(), QList<int>{2});
        // Clicking the one ticked option again must not leave the question without an answer.
        form->optionRows().at(2).tick->click();
        QCOMPARE(form->correctAnswer(), QList<int>{2});
        QVERIFY(form->optionRows().at(2).tick->isChecked());
        // fill in the blanks: order of ticking; templates shown
        testenv::choose(form->typeBox(), "Fill In The Blanks");
        QVERIFY(form->templateBox()->isVisibleTo(form));
        // A change of type starts over with the first option; the earlier choice of index 2 is not
        // carried along.
        QCOMPARE(form->correctAnswer(), QList<int>{0});
        // The list grows to 0, 2; the next click takes 0 out, leaving 2, and the last one adds it
        // again behind it. The result is 2, 0, where a sorted list would read 0, 2.
        form->optionRows().at(2).tick->click();
        form->optionRows().at(0).tick->click();
        form->optionRows().at(0).tick->click();
        QCOMPARE(form->correctAnswer(), (QList<int>{2, 0}));
    }

    void snippetInsertion()
    {
        backend.on("GET", kindOf(0).list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        // Focus changes reach the fields only in an active window, and the form learns its active
        // field from them.
        w.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.host));
        page->openQuestionFormDialog(std::nullopt);
        auto* form = testenv::topDialog<QuestionFormDialog>(page);
        QPlainTextEdit* prompt = form->promptField();
        QCOMPARE(form->activeField(), static_cast<QWidget*>(prompt));
        QCOMPARE(form->macroButtons().size(), 8);
        QCOMPARE(form->templateChips().size(), 11);
        // a field that never held a caret receives the snippet at its end
        prompt->setPlainText("one two");
        // setPlainText leaves the caret at the start, so an insertion at the bare caret would have
        // put the snippet before "one".
        form->macroButtons().at(4)->click();
        QCOMPARE(prompt->toPlainText(), QStringLiteral("one two$\\theta$"));
        // at the caret, caret after it
        prompt->setFocus();
        // textCursor() returns a copy; moving it does nothing until setTextCursor hands it back.
        QTextCursor c = prompt->textCursor();
        // Position 4 is just behind "one ", in front of "two".
        c.setPosition(4);
        prompt->setTextCursor(c);
        form->macroButtons().at(0)->click();
        QCOMPARE(prompt->toPlainText(), QStringLiteral("one $\\frac{top}{bottom}$two$\\theta$"));
        // The snippet has 20 characters, both dollar signs included, so the caret moves from 4 to
        // 24.
        QCOMPARE(prompt->textCursor().position(), 4 + 20);
        QVERIFY(!prompt->textCursor().hasSelection());
        // a selection is replaced
        c.setPosition(0);
        // Keeping the anchor at 0 selects "one" without the space behind it, which is why that
        // space is still there after the replacement.
        c.setPosition(3, QTextCursor::KeepAnchor);
        prompt->setTextCursor(c);
        form->macroButtons().at(1)->click();
        QVERIFY(prompt->toPlainText().startsWith(QStringLiteral("$x^2$ $\\frac")));
        // the option focused last takes the macro bar's snippets
        QLineEdit* b = form->optionRows().at(1).field;
        b->setFocus();
        // The active field follows a focus event, so it may change a moment after the call.
        QTRY_COMPARE(form->activeField(), static_cast<QWidget*>(b));
        form->macroButtons().at(6)->click();
        QCOMPARE(b->text(), QStringLiteral("$\\sum_{i=1}^{n}$"));
        QVERIFY(form->optionRows().at(1).previewBox->isVisibleTo(form));
        // an option's own Math menu writes into that option
        prompt->setFocus();
        // The third option's menu is used while the prompt has the focus. The snippet must land in
        // that option, and the active field must remain the prompt.
        testenv::choose(form->optionRows().at(2).math, "Limit");
        QCOMPARE(form->optionRows().at(2).field->text(), QStringLiteral("$\\lim_{x \\to 0}$"));
        QCOMPARE(form->activeField(), static_cast<QWidget*>(prompt));
    }

    // Two clicks of the macro bar in a row put two snippets side by side: the preview draws two
    // formulas and no "$".
    void snippetsSideBySidePreviewAsTwoFormulas()
    {
        backend.on("GET", kindOf(0).list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        page->openQuestionFormDialog(std::nullopt);
        auto* form = testenv::topDialog<QuestionFormDialog>(page);
        QCOMPARE(form->macroButtons().at(1)->text(), QString::fromUtf8("Power (x²)"));
        QCOMPARE(form->macroButtons().at(2)->text(), QString::fromUtf8("Subscript (x₁)"));
        form->macroButtons().at(1)->click();
        form->macroButtons().at(2)->click();
        // Together the snippets contain "$$" in the middle, which must be read as one formula
        // ending and the next beginning.
        QCOMPARE(form->promptField()->toPlainText(), QStringLiteral("$x^2$$x_1$"));
        QVERIFY(form->promptPreviewBox()->isVisibleTo(form));
        QTextDocument* preview = form->promptPreview()->document();
        QCOMPARE(formulaCount(preview), 2);
        // A dollar sign left in the preview would mean that some of the source was shown as text
        // instead of being drawn.
        QVERIFY2(!preview->toPlainText().contains(QLatin1Char('$')), qPrintable(preview->toPlainText()));
        // a third click: three formulas
        form->macroButtons().at(4)->click();
        // The macro at index 4 adds theta directly behind the other two, so the rule has to hold
        // for a longer chain.
        QCOMPARE(formulaCount(form->promptPreview()->document()), 3);
        // The picture is taken only when the environment variable names a path; an ordinary run
        // skips it.
        if (const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT"); !path.isEmpty())
            QVERIFY(w.grabTo(path, 300));
    }

    // Checks the page first and the form after it, because a dialog's controls do not exist until
    // it is open. A failure lists the controls without a name.
    void everyControlNamed()
    {
        backend.on("GET", kindOf(0).list, FakeReply::json(listReply()));
        testenv::PageHarness w;
        auto* page = open(w, 0);
        QVERIFY(page);
        QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        page->openQuestionFormDialog(questionRows()[0]);
        auto* form = testenv::topDialog<QuestionFormDialog>(page);
        // The fill-in type brings up the template box, which is not shown for the type this
        // question has.
        testenv::choose(form->typeBox(), "Fill In The Blanks");
        unnamed = testenv::unnamedControls(form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void editQuestion_data() { addKinds(); }
    void editQuestion()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        Json rows = questionRows();
        // Five options, one more than a new form offers, show that the form follows the question.
        rows[0]["options"] = Json::array({"a", "b", "c", "d", "e"});
        // The index arrives as the text "2", and the form has to tick the third option and send
        // the number 2.
        rows[0]["correct_answer"] = Json::array({"2"});
        rows[0].erase("subject_name");
        // The reply has no pagination, and the rows still load.
        backend.on("GET", kind.list, FakeReply::json({{"status", "success"}, {"questions", rows}}));
        // The message in the reply is not shown; success has its fixed text.
        backend.onPrefix("PUT", kind.updatePrefix, FakeReply::json({{"status", "success"}, {"message", "ignored"}}));
        testenv::PageHarness w;
        auto* page = open(w, k);
        QVERIFY(page);
        page->rowButton(0, "Edit Question")->click();
        auto* form = testenv::topDialog<QuestionFormDialog>(page);
        QVERIFY(form);
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Edit Question Structure"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("Update Question Structure"));
        QCOMPARE(form->optionRows().size(), 5);
        QVERIFY(form->optionRows().at(2).tick->isChecked());
        backend.clear();
        form->saveButton()->click();
        QVERIFY(backend.waitForRequest("PUT", kind.updatePrefix + "31"));
        const RecordedRequest put = backend.requestsTo("PUT", kind.updatePrefix + "31").first();
        QCOMPARE(testenv::sessionHeaderOrder(put), (QList<QByteArray>{"authorization", "content-type"}));
        // Nothing was changed, so the body shows what the form does to the values. Unlike a new
        // question, options and answers go out as real lists, the id is included and there is no
        // "questions" wrapper.
        QCOMPARE(put.body, QByteArray("{\"id\":31,\"type\":\"multiple-choice\",\"text\":\"What is $x^2$ at 3?\","
                                      "\"options\":[\"a\",\"b\",\"c\",\"d\",\"e\"],\"correct_answer\":[2],"
                                      "\"solution\":\"Square it\",\"subject_id\":\"2\"}"));
        QTRY_VERIFY(!testenv::topDialog<QuestionFormDialog>(page));
        QTRY_COMPARE(testenv::toastText(page), QStringLiteral("Question record successfully updated."));
        testenv::takeToast(page);
    }
};

} // namespace tst_questionbank

BRACKENLOFT_TEST_MAIN(tst_questionbank, TestQuestionBank)
#include "tst_questionbank.moc"
