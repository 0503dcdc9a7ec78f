// The weekly timetable pages: the teacher's (start-up, the grid, the form teacher's entry
// dialog and duplication) and the administrator's read-only one, the timetable read's
// failures, and the print previews read back from their documents.
#include "core/Json.h"
#include "modules/admin/pages/timetable/AdminTimetablePage.h"
#include "modules/shared/timetable/Timetable.h"
#include "modules/shared/timetable/TimetableDocument.h"
#include "modules/shared/timetable/TimetablePreview.h"
#include "modules/teacher/pages/timetable/StaffTimetablePage.h"
#include "modules/teacher/pages/timetable/TimetableDuplicateDialog.h"
#include "modules/teacher/pages/timetable/TimetableEntryDialog.h"
#include "support/PageHarness.h"
#include "support/Pointer.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/TimePicker.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Registry.h"

#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace tst_timetable {

using namespace brackenloft;
using testenv::click;

namespace {

// Paths are kept without their query: the fake backend matches replies and counts on the path, and
// tests compare the query separately through rawQuery.
const QString kSettings = QStringLiteral("/api/getSettings");
const QString kStaffClasses = QStringLiteral("/api/getStaffClasses");
const QString kFormClass = QStringLiteral("/api/getFormTeacherClass");
const QString kView = QStringLiteral("/api/viewTimetable");
const QString kAdminClasses = QStringLiteral("/api/getAdminClasses");
const QString kSiblings = QStringLiteral("/api/staff/section-sibling-classes");
const QString kDuplicate = QStringLiteral("/api/timetable/duplicate");

// Builds one stored entry. The id is 40 for each call, so a test that must tell entries apart
// overwrites it, as lateWeekOfAnotherClassDropped() does with 50 and 60. Times stay the text they
// are given, padded or not, and the subject id is Json because the replies mix numbers and
// strings.
Json entry(const char* day, const char* start, const char* end, const Json& subjectId, const char* subject,
           std::optional<const char*> teacher = std::nullopt)
{
    Json e = {{"id", 40}, {"day", day}, {"start_time", start}, {"end_time", end}, {"subject_id", subjectId},
              {"subject_name", subject}};
    if (teacher)
        e["teacher_name"] = *teacher;
    return e;
}

// The week most tests share, with an edge case in nearly every entry: "9:00" is unpadded and sorts
// after "12:00" as text; two Monday entries start at 08:00 but end apart; 827 and "brk" tell a
// break by id from a break by name; Saturday has no column. Element 0, Maths, is the record the
// dialog tests edit, so keep it complete and first.
Json week()
{
    return Json::array({entry("Monday", "9:00", "9:40", 1, "Maths", "Mr Obi"), entry("Monday", "08:00", "08:40", 2, "English"),
                        entry("Monday", "08:00", "08:50", 3, "Hidden"), entry("Friday", "10:00", "10:30", 827, "Break Time"),
                        entry("Tuesday", "10:00", "10:30", "brk", "BREAK"), entry("Saturday", "12:00", "12:30", 4, "Chess")});
}

// A successful timetable answer. Passing std::nullopt as the class name omits "class_name"
// altogether; otherwise the name is "JSS 2", the form class of serveTeacher().
Json timetableReply(const Json& entries, std::optional<const char*> className = "JSS 2")
{
    Json reply = {{"status", "success"}, {"timetable", entries}};
    if (className)
        reply["class_name"] = *className;
    return reply;
}

// Reads the table items of a column, not its cell widgets. A missing item becomes an empty string,
// so the list has one element per row and row numbers still match.
QStringList gridColumn(QTableWidget* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

// Lists a cell's label texts in the order findChildren() meets them, so the expected lists depend
// on how the cell nests and creates its labels. A cell without a widget and a widget without
// labels both give an empty list.
QStringList cellTexts(QTableWidget* grid, int r, int c)
{
    QWidget* cell = grid->cellWidget(r, c);
    QStringList out;
    if (!cell)
        return out;
    for (QLabel* l : cell->findChildren<QLabel*>())
        out << l->text();
    return out;
}

// The cell must hold a widget, since it is used unchecked. A widget without a pill gives an
// invalid QColor, which equals none of the expected colours.
QColor pillColor(QTableWidget* grid, int r, int c)
{
    QLabel* pill = grid->cellWidget(r, c)->findChild<QLabel*>(QStringLiteral("SubjectPill"));
    return pill ? pill->property("subjectColor").value<QColor>() : QColor();
}

// Keeps the recorded order, which teacherStartupAndGrid() and adminPage() rely on when they index
// the reads by position.
QList<RecordedRequest> apiRequests(const FakeBackend& backend)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests())
        if (r.path.startsWith(QLatin1String("/api/")))
            out << r;
    return out;
}

} // namespace

// Each page test registers its replies on the inherited backend first, then opens the page in its
// own PageHarness, because start-up begins to read as the page opens. The reset seeds a teacher;
// administrator tests call seedAdmin() before anything else.
class TestTimetable : public testenv::BackendTest {
    Q_OBJECT

    void resetCase() override { testenv::seedTeacher(); }

    // Serves a complete, successful start-up for a teacher of two classes whose form class is 6. A
    // test that needs one answer to differ registers it again after this call, and the later
    // registration wins.
    void serveTeacher(const Json& timetable)
    {
        // The running session differs on purpose from the stored one, 2024-2025, so that
        // duplication() can tell which of the two a request carries.
        backend.on("GET", kSettings, FakeReply::json({{"running_session", "2025-2026"}, {"running_term", "Second Term"}}));
        // One class id is a number and the other a string, while the form class id is the number
        // 6. The page has to treat 6 and "6" as the same class, and it hands out ids as strings.
        backend.on("GET", kStaffClasses,
                   FakeReply::json({{"data", Json::array({{{"class_id", 5}, {"name", "JSS 1"}}, {{"class_id", "6"}, {"name", "JSS 2"}}})},
                                    {"form_teacher_class_id", 6}}));
        backend.on("GET", kFormClass, FakeReply::json({{"data", {{"class_id", 6}, {"name", "JSS 2"}}}}));
        // Registered by prefix because the class id is the last part of the path. The subject
        // "827" named "Shadow" collides with the id of "Break Time"; entryDialogSaves() checks
        // that it is not offered beside it.
        backend.onPrefix("GET", QStringLiteral("/api/getSubjectByStaffClassId/"),
                         FakeReply::json({{"status", "success"},
                                          {"data", Json::array({{{"subject_id", 1}, {"subject_name", "Maths"}},
                                                                {{"subject_id", "827"}, {"subject_name", "Shadow"}},
                                                                {{"subject_id", "2"}, {"subject_name", "English"}}})}}));
        backend.on("GET", kView, FakeReply::json(timetable));
    }

    // The result may be null, so callers check it with QVERIFY themselves: that macro returns from
    // the function it stands in and cannot be used in a helper that returns a value.
    StaffTimetablePage* openTeacher(testenv::PageHarness& w, const Json& timetable)
    {
        serveTeacher(timetable);
        return w.openLoaded<StaffTimetablePage>(QStringLiteral("/teacher/timetable"));
    }

    // The settings carry a session but no term, so the "First Term" in the administrator's queries
    // has to come from somewhere other than this reply.
    void serveAdmin(const Json& classes, const Json& timetable)
    {
        backend.on("GET", kSettings, FakeReply::json({{"running_session", "2024-2025"}}));
        backend.on("GET", kAdminClasses, FakeReply::json(classes));
        backend.on("GET", kView, FakeReply::json(timetable));
    }

private Q_SLOTS:
    // Start-up: settings, the teacher's classes, the form class, the form class's subjects,
    // then its week; every request "Authorization" first. The grid: one row per start time
    // sorted as text, the first entry of a day and time, colours by first drawing.
    void teacherStartupAndGrid()
    {
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        // Taken as a copy before any further action, so the list holds the start-up reads alone.
        const QList<RecordedRequest> reads = apiRequests(backend);
        QStringList paths;
        for (const RecordedRequest& r : reads) {
            paths << r.path;
            QCOMPARE(testenv::apiHeaderNames(r), QList<QByteArray>({"Authorization", "Content-Type"}));
        }
        // The whole list is compared, so a repeated, extra or reordered read fails here. The "/6"
        // at the end of the subjects path shows that the form class was chosen, not class 5, which
        // comes first in the list.
        QCOMPARE(paths, QStringList({kSettings, kStaffClasses, kFormClass, "/api/getSubjectByStaffClassId/6", kView}));
        QCOMPARE(reads[1].rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(reads[2].rawQuery, QByteArray("school_id=3&staff_id=7"));
        QCOMPARE(reads[3].rawQuery, QByteArray("school_id=3&staff_id=7"));
        // Queries are compared as raw bytes: the order of the parameters counts, and the space in
        // "Second Term" must travel as a plus sign.
        QCOMPARE(reads[4].rawQuery, QByteArray("class=6&term=Second+Term&session=2025-2026&school_id=3"));

        QCOMPARE(p->selectedClass(), std::optional<QString>("6"));
        QCOMPARE(p->classBox()->currentText(), QStringLiteral("JSS 2"));
        QCOMPARE(p->sessionBox()->currentText(), QStringLiteral("2025-2026"));
        QCOMPARE(p->termBox()->currentText(), QStringLiteral("Second Term"));
        // The running session 2025-2026 is offered together with the year before and the year
        // after it.
        QCOMPARE(p->sessionOptions(), QStringList({"2024-2025", "2025-2026", "2026-2027"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Class Timetable"));
        QCOMPARE(p->frame()->state().displayRole, QStringLiteral("Class Teacher"));

        QTableWidget* g = p->grid();
        QCOMPARE(p->shownGridView(), g);
        QStringList headings;
        for (int c = 0; c < g->columnCount(); ++c)
            headings << g->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, QStringList({"TIME", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"}));
        QCOMPARE(g->columnWidth(1), 160);
        // Six entries make four rows: the two Monday entries at 08:00 share one, and so do Tuesday
        // and Friday at 10:00. Sorting is by text, so "9:00" comes last, as '9' is greater than
        // '1' and '0'.
        QCOMPARE(gridColumn(g, 0), QStringList({"08:00", "10:00", "12:00", "9:00"}));
        // English is shown because it precedes "Hidden" in the reply; both start on Monday at
        // 08:00, and the grid looks at the start time alone. Its entry names no teacher, hence the
        // plain "Teacher".
        QCOMPARE(cellTexts(g, 0, 1), QStringList({"English", "08:00 - 08:40", "Teacher"}));
        QCOMPARE(cellTexts(g, 3, 1), QStringList({"Maths", "9:00 - 9:40", "Mr Obi"}));
        QVERIFY(cellTexts(g, 2, 1).isEmpty()); // Saturday's entry shows in no column
        // The empty cell still has a widget, and that widget keeps the row at the height of a
        // filled one.
        QCOMPARE(g->cellWidget(2, 1)->minimumHeight(), 80);
        // colours: first drawn first; a subject named break is deep orange, "Break Time" (827) is not
        QCOMPARE(pillColor(g, 0, 1), QColor(0xFF02C2C7));
        // This entry has the id "brk", so it is the name that makes it a break, and the capitals
        // of "BREAK" do not matter.
        QCOMPARE(pillColor(g, 1, 2), QColor(0xFFFF5722));
        QCOMPARE(pillColor(g, 1, 5), QColor(0xFF5BBD2A));
        QCOMPARE(pillColor(g, 3, 1), QColor(0xFFF0D001));

        // the form teacher's controls
        QVERIFY(p->addEntryButton()->isVisibleTo(p));
        QVERIFY(p->duplicateButton()->isVisibleTo(p));
        QVERIFY(g->cellWidget(0, 1)->findChild<QToolButton*>(QStringLiteral("EditEntryButton")));
        QCOMPARE(p->printButton()->toolTip(), QStringLiteral("Print Timetable"));
        QCOMPARE(p->refreshButton()->toolTip(), QStringLiteral("Refresh Timetable"));
        QVERIFY(testenv::hasText(p, QStringLiteral("Weekly Class Timetable")));
        QVERIFY(testenv::hasText(p, QStringLiteral("Manage and view your assigned class schedule.")));
        const QStringList unnamed = testenv::unnamedControls(p);
        // The names are joined into the failure message, so a failing run tells which controls
        // lack one.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // Another class: its subjects are read (empty meanwhile, "Break Time" only when they fail)
    // then its week; no pencils, neither "Add Entry" nor "Duplicate Timetable".
    void teacherOtherClass()
    {
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        QCOMPARE(p->subjects().size(), 3);
        // Clearing forgets the recorded requests but keeps the registered replies: the counts
        // below start from zero, while the timetable is still answered as before.
        backend.clear();
        // A status of "error" makes the subject read fail, and the week must still be read
        // afterwards.
        backend.onPrefix("GET", QStringLiteral("/api/getSubjectByStaffClassId/"), FakeReply::json({{"status", "error"}}));
        testenv::choose(p->classBox(), QStringLiteral("JSS 1"));
        // The subjects are read before the week, so the test waits for the week's request first.
        // Looking at the loading flag alone could succeed before that read has begun.
        QVERIFY(backend.waitForRequest("GET", kView));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(backend.count("GET", QStringLiteral("/api/getSubjectByStaffClassId/5")), 1);
        QCOMPARE(backend.requestsTo("GET", kView).first().rawQuery, QByteArray("class=5&term=Second+Term&session=2025-2026&school_id=3"));
        QVERIFY(p->subjects().isEmpty());
        QVERIFY(!p->addEntryButton()->isVisibleTo(p));
        QVERIFY(!p->duplicateButton()->isVisibleTo(p));
        // The cell itself is filled, since the same week is served for class 5; what is missing is
        // the pencil, as this is not the form class.
        QVERIFY(!p->grid()->cellWidget(0, 1)->findChild<QToolButton*>(QStringLiteral("EditEntryButton")));
        // Even an empty subject list yields one choice, with its id as the string "827", so a
        // break can be entered without any subjects.
        QCOMPARE(TimetableEntryDialog::subjectChoices(p->subjects()),
                 (QList<QPair<QString, QString>>{{"827", "Break Time"}}));
    }

    // A timetable reply that is no success empties the grid and the class name under the
    // frame's error overlay; "Retry" runs start-up again.
    void timetableFailures_data()
    {
        // Each row pairs a reply to the refresh with the message the page must show. A server's
        // own message wins; without one the text depends on whether the reply was a refusal, a
        // server error or unreadable data.
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused with message") << FakeReply::json({{"status", "error"}, {"message", "Term closed"}})
                                              << "Term closed";
        // The status may be a boolean as well as a word: false refuses here, and true counts as
        // success in the last row.
        QTest::newRow("refused") << FakeReply::json({{"status", false}}) << "No timetable found.";
        QTest::newRow("server error") << FakeReply::json({{"message", "Down for upkeep"}}, 503) << "Down for upkeep";
        QTest::newRow("server error, no JSON") << FakeReply::text("<html>", 500) << "Server error (HTTP 500).";
        QTest::newRow("timetable not a list") << FakeReply::json({{"status", true}, {"timetable", "x"}})
                                              << "Network error: \"timetable\" is not a list";
    }
    void timetableFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        // The week must be in before the failing refresh, or finding it empty afterwards would
        // prove nothing.
        QVERIFY(!p->entries().empty());
        // The reply is swapped after start-up, so the classes and subjects stay loaded and the
        // failure concerns the refresh of the week alone.
        backend.on("GET", kView, reply);
        click(p->refreshButton());
        QTRY_VERIFY(p->frame()->isErrorOverlayVisible());
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(p->errorMessage(), error);
        // The last row is left out of this check: there the reply claims success and fails while
        // its list is read, and the test makes no statement about the week shown before.
        if (!error.startsWith(QLatin1String("Network"))) {
            QVERIFY(p->entries().empty());
            QCOMPARE(p->className(), std::nullopt);
        }
        // The good reply has to be in place before "Retry", because start-up reads the week again
        // at its end.
        backend.on("GET", kView, FakeReply::json(timetableReply(week())));
        p->frame()->state().onRetry();
        QTRY_VERIFY(!p->frame()->isErrorOverlayVisible());
        QTRY_VERIFY(!p->isLoading());
        // The page keeps the six entries as they came, including the Saturday one and "Hidden",
        // which the grid does not draw.
        QCOMPARE(p->entries().size(), week().size());
    }

    // Start-up that cannot name any class, or a class list that is no list.
    void teacherStartupFails()
    {
        testenv::PageHarness w;
        serveTeacher(timetableReply(week()));
        // This replaces the list set by serveTeacher(). The form class reply still names class 6,
        // yet an empty class list is enough to stop start-up before the week is asked for.
        backend.on("GET", kStaffClasses, FakeReply::json({{"data", Json::array()}}));
        auto* p = w.openLoaded<StaffTimetablePage>(QStringLiteral("/teacher/timetable"));
        QVERIFY(p);
        QCOMPARE(p->errorMessage(), QStringLiteral("Critical synchronization error."));
        QCOMPARE(backend.count("GET", kView), 0);
        QVERIFY(p->frame()->isErrorOverlayVisible());
    }

    // The entry dialog: a new entry is a one-record list, an edit the record with its "id";
    // times read from "HH:mm:ss" save as "HH:mm"; a refusal stays open with a red line.
    void entryDialogSaves()
    {
        testenv::PageHarness w;
        // The start has seconds and the end has none, so the edit further down covers both stored
        // forms.
        auto* p = openTeacher(w, timetableReply(Json::array({entry("Wednesday", "08:00:00", "08:40", 2, "English")})));
        QVERIFY(p);
        // Called without an entry the dialog creates a record; called with one, or opened from a
        // cell's pencil, it edits that record.
        TimetableEntryDialog* d = p->showAddTimetableModal();
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("New Timetable Entry"));
        QStringList subjects;
        for (int i = 0; i < d->subjectBox()->count(); ++i)
            subjects << d->subjectBox()->itemText(i);
        // "Break Time" leads the list and takes the place of the served subject 827, "Shadow". The
        // others keep the order of the reply.
        QCOMPARE(subjects, QStringList({"Break Time", "Maths", "English"}));
        QCOMPARE(d->startButton()->text(), QStringLiteral("Start Time: Select Time"));
        // Saving needs day, subject, start and end. The button is checked again once only the end
        // is missing, and is enabled when that is set too.
        QVERIFY(!d->saveButton()->isEnabled());
        testenv::choose(d->dayBox(), QStringLiteral("Monday"));
        testenv::choose(d->subjectBox(), QStringLiteral("Break Time"));
        // the start through the time picker
        click(d->startButton());
        // The picker opens above the entry dialog, so it is now the topmost one. Asking for its
        // type gives null if something else is on top.
        auto* picker = testenv::topDialog<TimePickerDialog>(p);
        QVERIFY(picker);
        picker->hourBox()->setValue(7);
        picker->minuteBox()->setValue(5);
        click(picker->okButton());
        QTRY_COMPARE(d->startButton()->text(), QStringLiteral("Start Time: 07:05"));
        QVERIFY(!d->saveButton()->isEnabled());
        // The end is set directly, as the picker has already been exercised with the start.
        d->setEnd(timetable::ClockTime{7, 45});
        QVERIFY(d->saveButton()->isEnabled());

        backend.clear();
        // A queued reply answers one request. The first save is refused with 409 and the server's
        // message is shown; the standing reply registered below then answers the second press.
        backend.enqueue("POST", "/api/addTimetable", FakeReply::json({{"message", "Slot taken"}}, 409));
        click(d->saveButton());
        QTRY_COMPARE(d->errorLabel()->text(), QStringLiteral("Slot taken"));
        QVERIFY(d->isOpen());
        // The body is not JSON, yet the entry counts as stored: a 200 is enough here.
        backend.on("POST", "/api/addTimetable", FakeReply::text("created", 200));
        click(d->saveButton());
        QTRY_VERIFY(!ModalDialog::topDialog(p));
        // Exactly one read since the clear: the refused attempt must not reload the week, and the
        // stored one reloads it once.
        QTRY_COMPARE(backend.count("GET", kView), 1);
        const QList<RecordedRequest> posts = backend.requestsTo("POST", "/api/addTimetable");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[1].rawQuery, QByteArray("session=2025-2026&school_id=3&staff_id=7"));
        QCOMPARE(testenv::apiHeaderNames(posts[1]), QList<QByteArray>({"Authorization", "Content-Type"}));
        // The body is compared byte for byte, including the order of its keys. Both ids are
        // strings although the form class was served as the number 6, and the class, term and
        // session come from the page's selection.
        QCOMPARE(posts[1].body, QByteArray("[{\"day\":\"Monday\",\"start_time\":\"07:05\",\"end_time\":\"07:45\","
                                           "\"subject_id\":\"827\",\"subject_name\":\"Break Time\",\"class_id\":\"6\","
                                           "\"term\":\"Second Term\",\"session\":\"2025-2026\"}]"));

        // the edit of the cell's entry
        QTRY_VERIFY(!p->isTableLoading());
        // Wednesday is column 3, as column 0 holds the time. The reload must be over before this
        // click, since a cell found earlier may be replaced when the grid is filled again.
        click(p->grid()->cellWidget(0, 3)->findChild<QToolButton*>(QStringLiteral("EditEntryButton")));
        auto* e = testenv::topDialog<TimetableEntryDialog>(p);
        QVERIFY(e);
        QCOMPARE(e->titleLabel()->text(), QStringLiteral("Edit Entry"));
        QCOMPARE(e->dayBox()->currentText(), QStringLiteral("Wednesday"));
        // The entry holds the number 2 and the subject list the string "2"; the dialog must match
        // them to preselect English.
        QCOMPARE(e->subjectBox()->currentText(), QStringLiteral("English"));
        QCOMPARE(e->startButton()->text(), QStringLiteral("Start Time: 08:00"));
        // An unreadable error body carries no message to show, so the dialog falls back to its own
        // sentence.
        backend.enqueue("PUT", "/api/updateTimetable", FakeReply::text("oops", 500));
        click(e->saveButton());
        QTRY_COMPARE(e->errorLabel()->text(), QStringLiteral("The entry could not be saved."));
        backend.on("PUT", "/api/updateTimetable", FakeReply::json(testenv::okReply()));
        click(e->saveButton());
        QTRY_VERIFY(!ModalDialog::topDialog(p));
        // The last request is the accepted one; the first was answered with 500.
        const RecordedRequest put = backend.requestsTo("PUT", "/api/updateTimetable").last();
        QCOMPARE(put.rawQuery, QByteArray("school_id=3&staff_id=7"));
        // An edit is sent as a single object, not as a list. "08:00:00" has lost its seconds, and
        // "id" comes last and stays the number 40 it was stored as.
        QCOMPARE(put.body, QByteArray("{\"day\":\"Wednesday\",\"start_time\":\"08:00\",\"end_time\":\"08:40\","
                                      "\"subject_id\":\"2\",\"subject_name\":\"English\",\"class_id\":\"6\","
                                      "\"term\":\"Second Term\",\"session\":\"2025-2026\",\"id\":40}"));
    }

    // While its save runs the dialog cannot be left: "Cancel" is disabled, Escape and a click
    // on the barrier do nothing. A stored entry is read back on the page, even when the
    // dialog has gone by the time the reply comes.
    void entryDialogStaysWhileSaving()
    {
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        backend.clear();
        // The delay holds the save open long enough for the attempts to leave the dialog, which
        // run while no reply has come.
        backend.on("PUT", "/api/updateTimetable", FakeReply::delayed(FakeReply::json(testenv::okReply()), 500));
        // QPointer turns null when the dialog is destroyed, which the test waits for below; a
        // plain pointer would dangle.
        QPointer<TimetableEntryDialog> d = p->showAddTimetableModal(week()[0]);
        click(d->saveButton());
        QVERIFY(d->isSaving());
        QVERIFY(!d->cancelButton()->isEnabled());
        click(d->cancelButton());
        QTest::keyClick(d.data(), Qt::Key_Escape);
        // The point lies close to the corner of the dialog widget, on the barrier.
        QTest::mouseClick(d.data(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(d->isOpen());
        QTRY_VERIFY(!d);
        QTRY_COMPARE(backend.count("GET", kView), 1);
        // One request in all: neither the click on "Cancel", nor Escape, nor the click on the
        // barrier sent or repeated anything.
        QCOMPARE(backend.count("PUT", "/api/updateTimetable"), 1);

        // The first reload has to finish before the second round, so that the next read can only
        // come from the second save.
        QTRY_VERIFY(!p->isTableLoading());
        d = p->showAddTimetableModal(week()[0]);
        click(d->saveButton());
        // The dialog is destroyed while its request is under way. The page must still read the
        // week back, so the handling of the reply may not depend on the dialog being alive.
        delete d.data(); // the window took it away meanwhile
        QTRY_COMPARE(backend.count("GET", kView), 2);
        QCOMPARE(backend.count("PUT", "/api/updateTimetable"), 2);
    }

    // Only the reply to the newest read fills the grid: a late week of a class chosen before
    // never shows under the class chosen now, nor gets its pencils and edits.
    void lateWeekOfAnotherClassDropped()
    {
        // Raised so that the held request does not time out before the test releases it; a timeout
        // would end the read without delivering the older week.
        config().idleTimeoutMs = 30000; // the first class's week is held below
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        Json otherClass = Json::array({entry("Monday", "08:00", "08:40", 1, "Maths")});
        // entry() gives both weeks the id 40; distinct ids let the edit at the end show which week
        // it was taken from.
        otherClass[0]["id"] = 50;
        Json formClass = Json::array({entry("Tuesday", "09:00", "09:40", 2, "English")});
        formClass[0]["id"] = 60;
        // The answer depends on the class in the query: class 5 is held under the name "older",
        // while any other class is answered at once.
        backend.on("GET", kView, [otherClass, formClass](const RecordedRequest& r) {
            if (r.queryValue(QStringLiteral("class")) == QStringLiteral("5"))
                return FakeReply::held(FakeReply::json(timetableReply(otherClass, "JSS 1")), QStringLiteral("older"));
            return FakeReply::json(timetableReply(formClass));
        });
        backend.clear();
        testenv::choose(p->classBox(), QStringLiteral("JSS 1"));
        // The first class's request must be on its way before the second class is chosen, or there
        // would be no late reply to drop.
        QTRY_COMPARE(backend.count("GET", kView), 1);
        testenv::choose(p->classBox(), QStringLiteral("JSS 2"));
        QTRY_COMPARE(backend.count("GET", kView), 2);
        QTRY_VERIFY(!p->isTableLoading());
        backend.release(QStringLiteral("older")); // held until the second class's week is in
        // Without this wait the checks below could pass simply because the older week had not
        // arrived yet.
        QVERIFY(testenv::readsAnswered()); // the first class's week has come
        QCOMPARE(p->selectedClass(), std::optional<QString>("6"));
        // The entries are compared as a whole with the form class's week, so neither a replacement
        // nor a mixture of the two weeks gets through.
        QCOMPARE(json::dump(p->entries()), json::dump(formClass));
        QCOMPARE(p->className(), std::optional<QString>("JSS 2"));
        QVERIFY(!p->isTableLoading());

        backend.on("PUT", "/api/updateTimetable", FakeReply::json(testenv::okReply()));
        // Tuesday is column 2, where the form class has its only entry; the held week has its
        // entry on Monday.
        click(p->grid()->cellWidget(0, 2)->findChild<QToolButton*>(QStringLiteral("EditEntryButton")));
        auto* e = testenv::topDialog<TimetableEntryDialog>(p);
        QVERIFY(e);
        click(e->saveButton());
        QTRY_COMPARE(backend.count("PUT", "/api/updateTimetable"), 1);
        const Json sent = *backend.requestsTo("PUT", "/api/updateTimetable")[0].jsonBody();
        // The id 60 belongs to the form class's entry. An edit carrying 50 would change a record
        // of class 5 under class "6".
        QCOMPARE(json::dump(sent["id"]), QByteArray("60"));
        QCOMPARE(json::dump(sent["class_id"]), QByteArray("\"6\""));
    }

    // Without a form class record nothing is sent; a transport failure names itself.
    void entryDialogCannotSave()
    {
        testenv::PageHarness w;
        serveTeacher(timetableReply(week()));
        // The class list still says that class 6 is the teacher's form class, so the page starts
        // up; only the record the dialog needs for saving is absent.
        backend.on("GET", kFormClass, FakeReply::json({{"data", nullptr}}));
        auto* p = w.openLoaded<StaffTimetablePage>(QStringLiteral("/teacher/timetable"));
        QVERIFY(p);
        TimetableEntryDialog* d = p->showAddTimetableModal(week()[0]);
        click(d->saveButton());
        // Compared at once, without waiting: no request is made, so the error line is set during
        // the click.
        QCOMPARE(d->errorLabel()->text(), QStringLiteral("The entry could not be saved."));
        QCOMPARE(backend.count("PUT", "/api/updateTimetable"), 0);
        d->done(ModalDialog::Rejected);

        // Serving the start-up replies again brings the form class record back, and "Retry" reads
        // it, which the check on formClassRecord() confirms before the next save.
        serveTeacher(timetableReply(week()));
        p->frame()->state().onRetry();
        QTRY_VERIFY(!p->isLoading());
        QVERIFY(p->formClassRecord());
        d = p->showAddTimetableModal(week()[0]);
        // The connection ends without any reply. The rest of the message comes from the network
        // layer, so only its beginning is compared.
        backend.on("PUT", "/api/updateTimetable", FakeReply::closed());
        click(d->saveButton());
        QTRY_VERIFY(d->errorLabel()->text().startsWith(QLatin1String("Network error: ")));
        QVERIFY(d->isOpen());
    }

    // Duplication: the section's other classes, then the POST with the stored session (not
    // the page's); a refusal stays in red until the next press; success closes, tells and
    // reloads.
    void duplication()
    {
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        backend.clear();
        backend.on("GET", kSiblings,
                   FakeReply::json({{"status", "success"}, {"data", Json::array({{{"class_id", 9}, {"name", "JSS 2B"}}})}}));
        click(p->duplicateButton());
        auto* d = testenv::topDialog<TimetableDuplicateDialog>(p);
        QVERIFY(d);
        QCOMPARE(d->introLabel()->text(), QStringLiteral("Copy timetable from 'JSS 2' to another class."));
        // shownState() is the widget shown at the moment. Waiting for it to become the target list
        // means that the sibling classes have been read.
        QTRY_COMPARE(d->shownState(), d->targetBox());
        const RecordedRequest siblings = backend.requestsTo("GET", kSiblings).first();
        QCOMPARE(siblings.rawQuery, QByteArray("school_id=3&staff_id=7&current_class_id=6"));
        QCOMPARE(testenv::apiHeaderNames(siblings), QList<QByteArray>({"Authorization", "Content-Type"}));
        // A target must be chosen by hand, even though the list holds a single class.
        QVERIFY(!d->duplicateButton()->isEnabled());
        testenv::choose(d->targetBox(), QStringLiteral("JSS 2B"));
        QVERIFY(d->duplicateButton()->isEnabled());

        // This refusal has a status but no message, so the dialog shows its own text for server
        // errors.
        backend.enqueue("POST", kDuplicate, FakeReply::json({{"status", "error"}}, 500));
        click(d->duplicateButton());
        QTRY_COMPARE(d->shownState(), d->errorLabel());
        QCOMPARE(d->errorLabel()->text(), QStringLiteral("Duplication failed (server error)."));
        // The button stays usable in the error state, and the next press sends the same target
        // again without a new choice.
        QVERIFY(d->duplicateButton()->isEnabled());
        // The delay leaves the request open while the checks below look at the dialog: the target
        // list has replaced the error, but it is locked, and so is "Cancel".
        backend.enqueue("POST", kDuplicate, FakeReply::delayed(FakeReply::json({{"status", "success"}, {"message", "Copied."}}), 300));
        click(d->duplicateButton());
        QCOMPARE(d->shownState(), d->targetBox());
        QVERIFY(!d->targetBox()->isEnabled());
        QVERIFY(!d->cancelButton()->isEnabled());
        QTRY_VERIFY(!ModalDialog::topDialog(p));
        QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Copied."));
        // One read since the clear at the top: the failed attempt did not reload the week, the
        // successful one did.
        QTRY_COMPARE(backend.count("GET", kView), 1);
        const RecordedRequest post = backend.requestsTo("POST", kDuplicate).last();
        // The page shows 2025-2026, so this value can only be the stored session.
        QCOMPARE(post.rawQuery, QByteArray("school_id=3&staff_id=7&session=2024-2025"));
        QCOMPARE(post.body, QByteArray("{\"source_class_id\":\"6\",\"target_class_id\":\"9\"}"));
        QCOMPARE(testenv::apiHeaderNames(post), QList<QByteArray>({"Authorization", "Content-Type"}));
    }

    void duplicationTargets_data()
    {
        // Each row leaves the dialog with a text in place of the target list. A success without
        // "data" counts as no classes, not as a failure.
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << FakeReply::json({{"status", "success"}}) << "No available target classes.";
        QTest::newRow("refused") << FakeReply::json({{"status", "error"}, {"message", "Not your section"}}, 403)
                                 << "Not your section";
        QTest::newRow("refused, no message") << FakeReply::json({{"status", "error"}}) << "Failed to load classes.";
        QTest::newRow("not JSON") << FakeReply::text("<html>") << "Network error while loading classes.";
    }
    void duplicationTargets()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        backend.on("GET", kSiblings, reply);
        click(p->duplicateButton());
        auto* d = testenv::topDialog<TimetableDuplicateDialog>(p);
        QVERIFY(d);
        QTRY_VERIFY(!d->isLoadingTargets());
        // In these rows the shown widget is a label; the cast would give null if the target list
        // were up instead.
        QCOMPARE(qobject_cast<QLabel*>(d->shownState())->text(), shown);
        // Without a target there is nothing to send, so the dialog can only be cancelled.
        QVERIFY(!d->duplicateButton()->isEnabled());
        click(d->cancelButton());
        QTRY_VERIFY(!ModalDialog::topDialog(p));
    }

    // The administrator's page: its class list, the first class's week with dashes in empty
    // cells and "Assigned Instructor"; nine colours, the tenth subject takes the first.
    void adminPage()
    {
        testenv::seedAdmin();
        testenv::PageHarness w;
        Json entries = Json::array();
        // Ten subjects with the ids 100 to 109, starting from 10:00 to 19:00. The hours have two
        // digits, so sorting by text keeps row i for entry i. The end "x" is no time, which the
        // grid shows as it stands.
        for (int i = 0; i < 10; ++i)
            entries.push_back(entry("Monday", qPrintable(QStringLiteral("%1:00").arg(10 + i)), "x", i + 100,
                                    qPrintable(QStringLiteral("S%1").arg(i))));
        // The second class has no name and must appear as "Classroom". The first is the one whose
        // week is read at start-up.
        serveAdmin({{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "SS 1"}}, {{"class_id", 14}}})}},
                   timetableReply(entries));
        auto* p = w.openLoaded<AdminTimetablePage>(QStringLiteral("/admin-timetable"));
        QVERIFY(p);
        const QList<RecordedRequest> reads = apiRequests(backend);
        // Settings, classes and week: unlike the teacher's page, this one reads neither a form
        // class nor subjects.
        QCOMPARE(reads.size(), 3);
        QCOMPARE(reads[1].path, kAdminClasses);
        QCOMPARE(reads[1].rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(reads[2].rawQuery, QByteArray("class=12&term=First+Term&session=2024-2025&school_id=3"));
        for (const RecordedRequest& r : reads)
            QCOMPARE(testenv::apiHeaderNames(r), QList<QByteArray>({"Authorization", "Content-Type"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Class Timetable Monitoring Vault"));
        QCOMPARE(p->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("TIME SLOT"));
        QCOMPARE(p->grid()->columnWidth(0), 170);
        QCOMPARE(cellTexts(p->grid(), 0, 1), QStringList({"S0", "10:00 - x", "Assigned Instructor"}));
        // An empty cell here holds one label with a dash, where the teacher's grid has no label at
        // all.
        QCOMPARE(cellTexts(p->grid(), 0, 2), QStringList({"-"}));
        QCOMPARE(pillColor(p->grid(), 0, 1), QColor(0xFF02C2C7));
        // Row 9 holds the tenth subject, and with nine colours 9 modulo 9 is 0, the first colour
        // again. Row 8 below still has the ninth colour for itself.
        QCOMPARE(pillColor(p->grid(), 9, 1), QColor(0xFF02C2C7));
        QCOMPARE(pillColor(p->grid(), 8, 1), QColor(0xFF1E88E5));
        QStringList classes;
        for (int i = 0; i < p->classBox()->count(); ++i)
            classes << p->classBox()->itemText(i);
        QCOMPARE(classes, QStringList({"SS 1", "Classroom"}));
        QVERIFY(p->printButton()->isEnabled());
        QVERIFY(!p->findChild<QPushButton*>(QStringLiteral("AddEntryButton")));

        // another class answering with an empty week and no class name
        backend.on("GET", kView, FakeReply::json({{"status", "success"}}));
        testenv::choose(p->classBox(), QStringLiteral("Classroom"));
        QTRY_VERIFY(!p->isTableLoading());
        QCOMPARE(backend.requestsTo("GET", kView).last().rawQuery, QByteArray("class=14&term=First+Term&session=2024-2025&school_id=3"));
        QCOMPARE(p->shownGridView(), p->emptyView());
        QVERIFY(testenv::hasText(p, QStringLiteral("No timetable available for N/A.")));
        QVERIFY(testenv::hasText(p, QStringLiteral("Please select another context filter option query.")));
        QVERIFY(!p->printButton()->isEnabled());

        // "Retry" selects the first class again
        backend.on("GET", kView, FakeReply::json(timetableReply(entries)));
        p->frame()->state().onRetry();
        QTRY_VERIFY(!p->isLoading());
        // Class 14 was selected before "Retry". Start-up does not keep that choice but goes back
        // to the first class of the list.
        QCOMPARE(p->selectedClass(), std::optional<QString>("12"));
    }

    // The administrator's grid follows a drag of the mouse both ways, started on a cell.
    void adminGridFollowsADrag()
    {
        testenv::seedAdmin();
        testenv::PageHarness w;
        // The window has to be small enough for the grid to scroll both ways by more than the
        // drag.
        w.host.resize(1000, 900);
        Json entries = Json::array();
        for (int i = 0; i < 10; ++i)
            entries.push_back(entry("Monday", qPrintable(QStringLiteral("%1:00").arg(10 + i)), "x", i + 100,
                                    qPrintable(QStringLiteral("S%1").arg(i))));
        serveAdmin({{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "SS 1"}}})}}, timetableReply(entries));
        auto* p = w.openLoaded<AdminTimetablePage>(QStringLiteral("/admin-timetable"));
        QVERIFY(p);
        QTableWidget* grid = p->grid();
        // A scroll bar stops at its maximum, so with a range below 80 or 100 the exact values
        // compared at the end could not be reached.
        QTRY_VERIFY(grid->horizontalScrollBar()->maximum() >= 80 && grid->verticalScrollBar()->maximum() >= 100);
        const QPoint from = grid->visualRect(grid->model()->index(1, 1)).center();
        // Dragging 80 pixels to the left and 100 up moves the content with the pointer, so both
        // scroll bars rise from 0 by those amounts.
        testenv::drag(grid->viewport(), from, QPoint(-80, -100));
        QCOMPARE(grid->horizontalScrollBar()->value(), 80);
        QCOMPARE(grid->verticalScrollBar()->value(), 100);
    }

    // A school without classes: nothing is read, the empty text names "this class".
    void adminWithoutClasses()
    {
        testenv::seedAdmin();
        testenv::PageHarness w;
        // A week is served all the same, so the count of zero below shows that the page did not
        // ask, not that there was nothing to get.
        serveAdmin({{"status", "success"}}, timetableReply(week()));
        auto* p = w.openLoaded<AdminTimetablePage>(QStringLiteral("/admin-timetable"));
        QVERIFY(p);
        QCOMPARE(backend.count("GET", kView), 0);
        QVERIFY(testenv::hasText(p, QStringLiteral("No timetable available for this class.")));
        QVERIFY(!p->printButton()->isEnabled());
        // Having no classes is an ordinary state with its own text; no error is reported for it.
        QVERIFY(p->errorMessage().isEmpty());
    }

    // The previews: pushed outside any frame, the region's format, file names, landscape
    // pages on either format and orientation, one row per start and end.
    void previews()
    {
        testenv::PageHarness w;
        auto* p = openTeacher(w, timetableReply(week()));
        QVERIFY(p);
        click(p->printButton());
        // The preview is pushed on the harness's navigator, so it is now the current page; the
        // cast gives null if another kind of page is there.
        auto* preview = qobject_cast<TimetablePdfPreview*>(w.nav->currentPage());
        QVERIFY(preview);
        QCOMPARE(preview->titleLabel()->text(), QStringLiteral("Print Timetable"));
        QCOMPARE(preview->documentTitle(), QStringLiteral("Weekly Class Timetable"));
        // The expected paper follows the locale of the machine running the test, so the check
        // holds in any region.
        const bool letterRegion = PdfPreview::regionPaper(QLocale::system().territory()) == QPageSize::Letter;
        QCOMPARE(preview->preview()->formatBox()->currentText(), letterRegion ? QStringLiteral("Letter") : QStringLiteral("A4"));
        QVERIFY(preview->preview()->orientationBox());
        // The document is ready some time after the page is shown, so its state is waited for
        // before its bytes are read.
        QTRY_COMPARE(preview->preview()->state(), PdfPreview::State::Ready);
        // Index 0 is A4 and index 1 is Letter. Portrait is chosen for both, yet the pages must
        // come out landscape: about 842 by 595 points for A4 and 792 by 612 for Letter.
        for (int format = 0; format < 2; ++format) {
            preview->preview()->formatBox()->setCurrentIndex(format);
            preview->preview()->orientationBox()->setCurrentIndex(0); // portrait
            QTRY_VERIFY(preview->preview()->state() == PdfPreview::State::Ready);
            const testpdf::Pdf pdf = testpdf::read(preview->preview()->bytes());
            QVERIFY(pdf.loaded);
            QCOMPARE(pdf.pages.size(), 1);
            QVERIFY(qAbs(pdf.pages[0].size.width() - (format ? 792 : 841.89)) < 1);
            QVERIFY(qAbs(pdf.pages[0].size.height() - (format ? 612 : 595.28)) < 1);
            const QString text = pdf.pages[0].text;
            // "Hidden" and its slot 08:00 - 08:50 appear here although the grid leaves them out,
            // because the document tells slots apart by start and end.
            for (const char* expected : {"Weekly Class Timetable", "Class: JSS 2", "Time", "Monday", "Friday",
                                         "08:00 - 08:40", "08:00 - 08:50", "9:00 - 9:40", "Break Time", "Hidden"})
                QVERIFY2(testpdf::hasPhrase(text, QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        }
        w.nav->pop();

        // Spaces become underscores and "_Timetable.pdf" is added whatever the title says, so the
        // word appears twice in these names.
        QCOMPARE(timetable::documentFileName("Weekly Class Timetable"), QStringLiteral("Weekly_Class_Timetable_Timetable.pdf"));
        QCOMPARE(timetable::documentFileName("Weekly Class Timetable Matrix"),
                 QStringLiteral("Weekly_Class_Timetable_Matrix_Timetable.pdf"));
        // An unknown territory falls back to Letter, as the second pair shows.
        for (auto [region, paper] : {std::pair{QLocale::UnitedStates, "Letter"}, std::pair{QLocale::AnyTerritory, "Letter"},
                                     std::pair{QLocale::Mexico, "Letter"}, std::pair{QLocale::Nigeria, "A4"}}) {
            // This constructor takes the region as an argument, so the choice of paper is tested
            // apart from the machine's locale.
            AdminTimetablePdfPreview admin(Json::array(), "Weekly Class Timetable Matrix", "Unknown Class", region);
            QCOMPARE(admin.preview()->formatBox()->currentText(), QString::fromLatin1(paper));
        }
        // no entries: the titles and the heading row only
        const testpdf::Pdf empty = testpdf::read(timetable::buildTimetableDocument(
            PdfPreview::setupFor(QPageSize::A4, QPageLayout::Portrait), "Weekly Class Timetable Matrix", "Unknown Class", Json::array()));
        // An empty week is still a valid document of one page, with the class name and the column
        // headings.
        QCOMPARE(empty.pages.size(), 1);
        QVERIFY(testpdf::hasPhrase(empty.pages[0].text, "Class: Unknown Class"));
        QVERIFY(testpdf::hasPhrase(empty.pages[0].text, "Time Monday Tuesday Wednesday Thursday Friday"));
    }

    // The document's rows: one per start and end, the first entry of a day and slot, "-"
    // elsewhere; an entry of another day still adds its row. A long week repeats the heading.
    void documentRows()
    {
        const QList<QStringList> rows = timetable::documentRows(week());
        // Six entries give five rows, as only the Tuesday and Friday entries share both start and
        // end. The grid makes four of the same week, because it goes by the start alone.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], QStringList({"08:00 - 08:40", "English", "-", "-", "-", "-"}));
        QCOMPARE(rows[1], QStringList({"08:00 - 08:50", "Hidden", "-", "-", "-", "-"}));
        QCOMPARE(rows[2], QStringList({"10:00 - 10:30", "-", "BREAK", "-", "-", "Break Time"}));
        // The Saturday entry has no column, so its slot appears as a row of dashes.
        QCOMPARE(rows[3], QStringList({"12:00 - 12:30", "-", "-", "-", "-", "-"}));
        QCOMPARE(rows[4], QStringList({"9:00 - 9:40", "Maths", "-", "-", "-", "-"}));
        // "Second" has the same day and slot as "First" and is dropped. The third entry has an
        // empty subject name, which prints as a dash like an empty cell.
        Json twice = Json::array({entry("Monday", "08:00", "08:40", 1, "First"), entry("Monday", "08:00", "08:40", 2, "Second"),
                                  entry("Monday", "09:00", "09:40", 3, "")});
        QCOMPARE(timetable::documentRows(twice),
                 (QList<QStringList>{{"08:00 - 08:40", "First", "-", "-", "-", "-"}, {"09:00 - 09:40", "-", "-", "-", "-", "-"}}));

        Json longWeek = Json::array();
        // The starts run from "000" to "059", padded to three digits, so that they are distinct
        // and sort as text in number order. Sixty rows are enough to run over one page.
        for (int i = 0; i < 60; ++i)
            longWeek.push_back(entry("Monday", qPrintable(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))), "z", i, "Maths"));
        const testpdf::Pdf pdf = testpdf::read(timetable::buildTimetableDocument(
            PdfPreview::setupFor(QPageSize::Letter, QPageLayout::Portrait), "T", "C", longWeek));
        QVERIFY(pdf.pages.size() > 1);
        for (const testpdf::Page& page : pdf.pages) {
            QVERIFY(testpdf::hasPhrase(page.text, "Time Monday Tuesday"));
            // The setup asks for portrait, and each page must be landscape all the same.
            QVERIFY(page.size.width() > page.size.height());
        }
    }

    // Stored times: "HH:mm" pieces; anything else is no time.
    void clockTimes()
    {
        // Seconds are ignored, and single digits are accepted on reading. Text without a colon,
        // without digits or with an hour past the day's end gives no time.
        QCOMPARE(timetable::parseTime("08:00:00"), std::optional(timetable::ClockTime{8, 0}));
        QCOMPARE(timetable::parseTime("7:5"), std::optional(timetable::ClockTime{7, 5}));
        QCOMPARE(timetable::parseTime("0800"), std::nullopt);
        QCOMPARE(timetable::parseTime("ab:cd"), std::nullopt);
        QCOMPARE(timetable::parseTime("25:00"), std::nullopt);
        // Writing pads both parts, so "7:5" comes back as "07:05". No time gives the text the
        // dialog's buttons show before a choice.
        QCOMPARE(timetable::formatTime(timetable::ClockTime{7, 5}), QStringLiteral("07:05"));
        QCOMPARE(timetable::formatTime(std::nullopt), QStringLiteral("Select Time"));
        // the 101st key drawn takes the first colour again; palette colours are distinct
        timetable::SubjectColors colors(100);
        // Colours are handed out in the order in which keys are first seen: "k0" takes the first,
        // and "k1" to "k99" use up the other 99. "k100" is then number 100 counted from 0, and 100
        // modulo 100 is 0.
        const QColor first = colors.colorFor("k0", "A");
        for (int i = 1; i < 100; ++i)
            colors.colorFor(QStringLiteral("k%1").arg(i), "A");
        QCOMPARE(colors.colorFor("k100", "A"), first);
        // Here the key says break and the name does not; in teacherStartupAndGrid() it is the
        // other way round. Either one is enough for deep orange.
        QCOMPARE(colors.colorFor("break", "Maths"), QColor(0xFFFF5722));
        // A set keeps equal colours once, so a duplicate in the palette would bring its size below
        // 100.
        QSet<QRgb> distinct;
        for (const QColor& c : timetable::SubjectColors::palette())
            distinct.insert(c.rgba());
        QCOMPARE(distinct.size(), 100);
    }
};

} // namespace tst_timetable

// The test class has Q_OBJECT in a .cpp file, so the moc output must be included here, after the
// class, for its meta-object code to see the definition.
BRACKENLOFT_TEST_MAIN(tst_timetable, TestTimetable)
#include "tst_timetable.moc"
