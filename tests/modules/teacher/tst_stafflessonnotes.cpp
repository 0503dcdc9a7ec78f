// The teacher's lesson notes: the class lookup and the paged notes read, cells and pager
// nodes, search, refusals to the frame's error, and the edit, publish and delete actions.
#include "core/Json.h"
#include "core/Session.h"
#include "modules/teacher/pages/lessons/StaffLessonNotesPage.h"
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/text/RichTextEditor.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace tst_stafflessonnotes {

using namespace brackenloft;

namespace {

// Both paths serve twice: they script the fake backend's replies and later pick out or count the
// recorded requests.
const QString kClasses = QStringLiteral("/api/getStaffClasses");
const QString kNotes = QStringLiteral("/api/getStaffLessonNotes");
// This is rich text in its stored form, a JSON list of inserts kept as a string.
// editDialogRoundTrip() compares it with the editor's richText() character by character, so
// spacing and key order here must match what the editor writes.
const char* kStored = R"([{"insert":"Stored","attributes":{"italic":true}},{"insert":"\n"}])";

Json classes()
{
    // The two ids differ in type on purpose of coverage: 12 is a number and "14" is text, and the
    // second class has no name. The queries expected later are class_id=12 and class_id=14, so
    // both forms must come out as plain digits.
    return {{"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, {{"class_id", "14"}}})}};
}

Json notesPage(int totalPages = 3)
{
    // Each row covers another shape of the reply. Row 0 has a numeric week, a plain topic and rich
    // text under "lesson_note_content"; row 1 has a text week, a rich-text topic and plain words
    // under "content"; row 2 has just an id and a status that is neither "0" nor "1". Tests
    // address the rows by index, so keep their order.
    return {{"notes", Json::array({{{"id", 5}, {"week", 2}, {"subject_name", "Maths"}, {"topic", "Fractions"},
                                    {"lesson_note_content", kStored}, {"status", "1"}},
                                   {{"id", 6}, {"week", "3"}, {"topic", "[{\"insert\":\"Cells\\n\"}]"},
                                    {"content", "plain stored words"}, {"status", "0"}},
                                   {{"id", 7}, {"status", "2"}}})},
            {"pagination", {{"total_pages", totalPages}}}};
}

ModalDialog* topDialog(QWidget* w)
{
    return ModalDialog::topDialog(w);
}

} // namespace

// Each test scripts replies on the inherited backend, drives a real page through a PageHarness and
// then checks the requests recorded and what the page shows. The expected queries carry school 3
// and staff 7.
class TestStaffLessonNotes : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedTeacher(); }

    QList<RecordedRequest> apiCalls() const
    {
        // Keeps the order in which requests were recorded, so tests can index the calls by
        // position. Requests outside "/api/" are left out and do not upset the size checks.
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QLatin1String("/api/")))
                out << r;
        return out;
    }

    StaffLessonNotesPage* open(testenv::PageHarness& w, const Json& notes)
    {
        // Both replies are scripted before the page is opened, because opening it starts the class
        // lookup and the notes read follows from that.
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kNotes, FakeReply::json(notes));
        auto* p = w.open<StaffLessonNotesPage>(QStringLiteral("/teacher/lesson-notes"));
        // Waits up to 20 seconds for exactly one notes read and for both loading flags to clear.
        // The count is part of the condition because clear flags alone could also mean that the
        // read has not begun. The QTRY macros return without a value, so they cannot be used in a
        // function that returns a pointer; failure is reported as nullptr, and callers check it
        // with QVERIFY.
        if (!p || !QTest::qWaitFor([&] { return backend.count("GET", kNotes) == 1 && !p->isTableLoading() && !p->isLoading(); }, 20000))
            return nullptr;
        return p;
    }

private Q_SLOTS:
    // The classes, then page 1 of the first class; the cells and badges; the pager nodes;
    // a class choice asks for page 1 of that class.
    void opensFirstClassNotes()
    {
        testenv::PageHarness w;
        auto* p = open(w, notesPage());
        QVERIFY(p);
        const QList<RecordedRequest> calls = apiCalls();
        // The size is checked before the list is indexed, so a missing request fails the test
        // instead of reading past the end.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].path, kClasses);
        QCOMPARE(calls[0].rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(calls[0]), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(calls[1].rawQuery, QByteArray("school_id=3&staff_id=7&class_id=12&page=1&per_page=15"));
        QCOMPARE(testenv::apiHeaderNames(calls[1]), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Lesson Note Hub"));
        // value(0) gives a default item when the list is empty, so a missing notice shows up as a
        // failed comparison and not as a crash.
        QCOMPARE(p->frame()->state().notificationItems.value(0).text, QStringLiteral("Latest pay period parsed: June/2026"));

        RegistryTable* t = p->table();
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->cellText(0, 0), QStringLiteral("Maths"));
        QCOMPARE(t->cellText(0, 1), QStringLiteral("Week 2"));
        // Row 1's topic is stored as [{"insert":"Cells\n"}]; the cell shows its text without the
        // markup or the closing line break.
        QCOMPARE(t->cellText(1, 2), QStringLiteral("Cells"));
        QCOMPARE(t->cellText(0, 3), QStringLiteral("Stored"));
        QCOMPARE(t->cellText(1, 3), QStringLiteral("plain stored words"));
        QCOMPARE(t->cellWidget(0, 4)->findChild<ColorPill*>()->text(), QStringLiteral("Published"));
        // Row 2 has status "2", which the table shows as a draft, just as it would any badge that
        // is not the published one in these rows.
        QCOMPARE(t->cellWidget(2, 4)->findChild<ColorPill*>()->text(), QStringLiteral("Draft"));
        QCOMPARE(p->pager()->shownEntries(), QStringList({"1", "2", "3"}));
        QCOMPARE(p->pager()->statusText(), QStringLiteral("Showing Page 1 of 3 data slots"));

        // The request log starts again here, so the one call awaited below is the one the class
        // choice causes.
        backend.clear();
        backend.on("GET", kNotes, FakeReply::json(notesPage(20)));
        p->classChoice()->setCurrentIndex(1);
        // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so the test
        // sends the signal itself after moving the index.
        emit p->classChoice()->activated(1);
        QTRY_COMPARE(apiCalls().size(), 1);
        QCOMPARE(apiCalls()[0].rawQuery, QByteArray("school_id=3&staff_id=7&class_id=14&page=1&per_page=15"));
        QTRY_VERIFY(!p->isTableLoading());
        // With 20 pages the pager lists the first page, the last page and up to two on either side
        // of the current one. Page 1 gives 1, 2, 3 and 20; page 10 below gives 1, 8 to 12 and 20.
        QCOMPARE(p->pager()->shownEntries(), QStringList({"1", "2", "3", "20"}));
        // The reply holds the page total but no current page, so the 10 has to come from the
        // request. The wait that follows checks at once, and therefore relies on the loading flag
        // being up when fetchList() returns.
        p->fetchList(10);
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->pager()->shownEntries(), QStringList({"1", "8", "9", "10", "11", "12", "20"}));

        // The eye pushes the single-note view with the note's id.
        backend.on("GET", "/api/getNotesById/5", FakeReply::json({{"status", 200}, {"notes", Json::array()}}));
        testenv::click(testenv::button(t->cellWidget(0, 5), QStringLiteral("Review Note Content")));
        QVERIFY(qobject_cast<ViewLessonNotesPage*>(w.nav->currentPage()));
    }

    // Search on Enter only, trimmed; blanks send no key. A reply without "notes" and a body
    // that is not JSON show the frame's error; "Retry" reads page 1 and clears it.
    void searchAndFailures()
    {
        testenv::PageHarness w;
        auto* p = open(w, notesPage());
        QVERIFY(p);
        backend.clear();
        // The reply is valid JSON with a message but no "notes" key, and the page treats that as a
        // refusal and shows the message.
        backend.on("GET", kNotes, FakeReply::json({{"message", "Class closed"}}));
        p->searchField()->setText(QStringLiteral("   "));
        QTest::keyClick(p->searchField(), Qt::Key_Return);
        QTRY_COMPARE(apiCalls().size(), 1);
        // Three blanks trim down to nothing, so the query has no search key at all, not an empty
        // one.
        QCOMPARE(apiCalls()[0].rawQuery, QByteArray("school_id=3&staff_id=7&class_id=12&page=1&per_page=15"));
        QTRY_COMPARE(p->errorMessage(), QStringLiteral("Class closed"));
        QVERIFY(p->frame()->isErrorOverlayVisible());
        QCOMPARE(p->table()->rowCount(), 3); // the rows shown stay

        backend.on("GET", kNotes, FakeReply::json(notesPage(1)));
        // The new text is set without pressing Enter. "Retry" still picks it up, because it reads
        // the field as it stands: the outer blanks go and the inner one is sent as %20.
        p->searchField()->setText(QStringLiteral(" cell wall "));
        testenv::click(testenv::button(p, QStringLiteral("Retry")));
        QTRY_COMPARE(apiCalls().size(), 2);
        QCOMPARE(apiCalls()[1].rawQuery, QByteArray("school_id=3&staff_id=7&class_id=12&page=1&per_page=15&search=cell%20wall"));
        QTRY_VERIFY(!p->frame()->isErrorOverlayVisible());
    }

    // Without classes the page asks for no notes; a failed class lookup shows its error.
    void classLookupOutcomes()
    {
        backend.on("GET", kClasses, FakeReply::text("nope"));
        testenv::PageHarness w;
        // The page is opened directly and not through open(), which waits for a notes read that
        // does not come when the class lookup fails.
        auto* p = w.open<StaffLessonNotesPage>(QStringLiteral("/teacher/lesson-notes"));
        QVERIFY(p);
        QTRY_VERIFY(!p->isLoading());
        // Just the start of the message is compared, since the rest depends on how the parser
        // words its complaint about "nope".
        QVERIFY(p->errorMessage().startsWith(QStringLiteral("Error initializing workspace classes: ")));
        QCOMPARE(backend.count("GET", kNotes), 0);
        backend.on("GET", kNotes, FakeReply::json(notesPage()));
        testenv::click(testenv::button(p, QStringLiteral("Retry")));
        QTRY_COMPARE(backend.count("GET", kNotes), 1);
        // No class is known after the failed lookup, yet "Retry" leads to a notes read, and the
        // missing class is written into the query as the word null.
        QCOMPARE(backend.requestsTo("GET", kNotes)[0].rawQuery, QByteArray("school_id=3&staff_id=7&class_id=null&page=1&per_page=15"));
    }

    // The edit dialog loads the stored document (and plain stored text as written), stays
    // open and busy until the save succeeds, and posts the document's delta.
    void editDialogRoundTrip_data()
    {
        // The row number picks a note from notesPage(): 0 carries rich text under
        // "lesson_note_content", 1 carries plain words under "content".
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stored document") << 0 << "Stored";
        QTest::newRow("plain stored text") << 1 << "plain stored words";
    }
    void editDialogRoundTrip()
    {
        QFETCH(int, row);
        QFETCH(QString, shown);
        testenv::PageHarness w;
        auto* p = open(w, notesPage());
        QVERIFY(p);
        // QPointer turns null if the dialog is deleted on closing, which is why the later checks
        // test d before they call isOpen().
        QPointer<FormDialog> d = p->openUpdateNoteModal(p->notes()[row]);
        auto* editor = d->findChild<RichTextEditor*>(QStringLiteral("NoteEditor"));
        QVERIFY(editor);
        QCOMPARE(editor->document()->toPlainText(), shown);
        QVERIFY(editor->toolbar() && editor->toolbar()->isVisibleTo(d));
        // This comparison suits row 0 alone: its italic run must survive loading unchanged, while
        // row 1 was never stored as rich text.
        if (row == 0)
            QCOMPARE(editor->richText(), QString::fromUtf8(kStored));
        QTextCursor c(editor->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("!"));
        // The expected content is taken after the "!" is added and before saving, so the post must
        // carry the edit and not the text that was loaded.
        const QString expected = editor->richText();

        const QString path = QStringLiteral("/api/updateLessonNote/%1").arg(p->notes()[row].id);
        // The queued reply answers the first save and the standing one answers those after it, so
        // the first press is refused with "Locked" and the second succeeds.
        backend.enqueue("POST", path, FakeReply::json({{"status", "error"}, {"message", "Locked"}}));
        backend.on("POST", path, FakeReply::json({{"status", "success"}}));
        testenv::click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Locked"));
        QVERIFY(d && d->isOpen());
        const RecordedRequest first = backend.requestsTo("POST", path).value(0);
        QCOMPARE(first.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(first), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(json::dump(*first.jsonBody()), json::dump(Json({{"school_id", "3"}, {"content", json::toStd(expected)}})));
        // The check above compares parsed values; this one looks at the raw bytes. The 13
        // characters {"school_id": show that the school comes first and that no blanks are
        // written.
        QCOMPARE(QString::fromUtf8(first.body).left(13), QStringLiteral("{\"school_id\":"));

        // Counted before the second save, so that the reload afterwards can be told apart from the
        // earlier read.
        const int reads = backend.count("GET", kNotes);
        testenv::click(d->saveButton());
        QTRY_VERIFY(!d || !d->isOpen());
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Lesson note updated successfully!"));
        QTRY_COMPARE(backend.count("GET", kNotes), reads + 1);
    }

    // The publish dialog starts at the note's status; it closes first, then posts.
    void publishDialog_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("choose"); // -1 keeps the dialog's choice
        QTest::addColumn<QString>("startsAt");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");
        // Note 0 has status "1", so the dialog starts at "Published"; moving to index 1 sends "0".
        // Note 2 has status "2", which matches no choice: the box starts empty, and saving sends
        // "2" back as it was, with the drafts message.
        QTest::newRow("published to draft") << 0 << 1 << "Published" << "0" << "Lesson note reverted to drafts";
        QTest::newRow("published unchanged") << 0 << -1 << "Published" << "1" << "Lesson note published to student channels";
        QTest::newRow("unknown status unchanged") << 2 << -1 << "" << "2" << "Lesson note reverted to drafts";
    }
    void publishDialog()
    {
        QFETCH(int, row);
        QFETCH(int, choose);
        QFETCH(QString, startsAt);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        testenv::PageHarness w;
        auto* p = open(w, notesPage());
        QVERIFY(p);
        const qint64 id = p->notes()[row].id;
        const QString path = QStringLiteral("/api/updateLessonNoteStatus/%1").arg(id);
        backend.on("POST", path, FakeReply::json({{"status", 200}}));
        QPointer<FormDialog> d = p->showPublishModal(p->notes()[row]);
        auto* choice = d->findChild<QComboBox*>();
        QCOMPARE(choice->currentText(), startsAt);
        if (choose >= 0)
            choice->setCurrentIndex(choose);
        testenv::click(d->saveButton());
        // There is no waiting here: the dialog must already be closed when the click returns,
        // while the post is awaited afterwards.
        QVERIFY(!d || !d->isOpen());
        QTRY_COMPARE(backend.count("POST", path), 1);
        const RecordedRequest r = backend.requestsTo("POST", path)[0];
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        // The id goes out as a number, the school and the status as text.
        QCOMPARE(json::dump(*r.jsonBody()), json::dump(Json({{"id", id}, {"school_id", "3"}, {"status", json::toStd(sent)}})));
        QTRY_COMPARE(testenv::toastText(p), toast);
        QTRY_COMPARE(backend.count("GET", kNotes), 2);
    }

    void publishRefused()
    {
        testenv::PageHarness w;
        auto* p = open(w, notesPage());
        QVERIFY(p);
        // This action takes the number 200 as success, as publishDialog() shows. The word
        // "success", which the edit and delete replies use, counts as a failure here.
        backend.on("POST", "/api/updateLessonNoteStatus/5", FakeReply::json({{"status", "success"}}));
        QPointer<FormDialog> d = p->showPublishModal(p->notes()[0]);
        testenv::click(d->saveButton());
        QTRY_COMPARE(testenv::toastText(p),
                     QStringLiteral("Error syncing note distribution parameters: Exception: Status modification update failed"));
        // The single read is the one from open(); a refused change does not reload the table.
        QCOMPARE(backend.count("GET", kNotes), 1);
    }

    // Delete asks first ("Cancel Layout" sends nothing), then DELETE and the same page again.
    void deleteNote()
    {
        testenv::PageHarness w;
        auto* p = open(w, notesPage());
        QVERIFY(p);
        p->deleteLessonNote(p->notes()[1]);
        QTRY_VERIFY(topDialog(p));
        // The question names the note by the readable form of its rich-text topic.
        QVERIFY(testenv::hasText(topDialog(p), QStringLiteral("Are you sure you want to permanently delete the note for \"Cells\"?")));
        testenv::click(testenv::button(topDialog(p), QStringLiteral("Cancel Layout")));
        QTRY_VERIFY(!topDialog(p));
        QCOMPARE(backend.count("DELETE", "/api/delete/6"), 0);

        backend.on("DELETE", "/api/delete/6", FakeReply::json({{"status", "success"}}));
        p->deleteLessonNote(p->notes()[1]);
        QTRY_VERIFY(topDialog(p));
        testenv::click(testenv::button(topDialog(p), QStringLiteral("Confirm Erase")));
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Lesson note wiped out of school record."));
        QCOMPARE(backend.requestsTo("DELETE", "/api/delete/6")[0].rawQuery, QByteArray("school_id=3"));
        // The first read came from open() and the second follows the deletion; the cancelled
        // attempt added none.
        QTRY_COMPARE(backend.count("GET", kNotes), 2);
    }
};

} // namespace tst_stafflessonnotes

// The class uses Q_OBJECT inside a .cpp file, so the .moc file generated for it has to be included
// after the class, or its meta-object code would be missing at link time.
BRACKENLOFT_TEST_MAIN(tst_stafflessonnotes, TestStaffLessonNotes)
#include "tst_stafflessonnotes.moc"
