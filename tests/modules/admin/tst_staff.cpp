/*
 * Tests the admin staff register end to end: its requests, its table and pager, its dialogs, its
 * exports and the rule for who may open it. A test scripts replies on a fake backend, opens the
 * page in a harness, clicks and types as a user would, and then compares recorded requests, toasts
 * and widget texts. Replies have to be scripted before the page opens, because opening it sends
 * the loads at once. Tests that need a special answer script it after the common set, so that it
 * replaces the common one. Functions ending in _data supply the rows that the test of the same
 * name runs through.
 */
#include "app/RouteGates.h"
#include "core/Config.h"
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/classes/ClassService.h"
#include "modules/admin/pages/staff/AdminStaffScreen.h"
#include "modules/admin/pages/staff/StaffDialogs.h"
#include "modules/admin/pages/staff/StaffExportService.h"
#include "modules/admin/pages/staff/StaffService.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_staff {

using namespace brackenloft;
using namespace testenv;

namespace {

// The same constants script a reply and look up its requests, so the two cannot drift apart. The
// table of expected requests spells its paths out instead, and a change of path has to be made
// there too.
const QString kList = QStringLiteral("/api/getStaff");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kSections = QStringLiteral("/api/getSections");
const QString kExport = QStringLiteral("/api/staff/export");
const QString kAllocated = QStringLiteral("/api/getStaffAssignedSubjects");
const QString kRoute = QStringLiteral("/admin-staff");
// resetCase puts this into the config. The expected reset body, the confirm message and the
// success toast repeat the same text literally, so a new value has to be changed in those places
// as well.
const QString kPassword = QStringLiteral("Reset-4402");
// The header names in the order they are expected. The comparison is between lists, so the same
// names in another order fail.
const QList<QByteArray> kHeaders{"Authorization", "Content-Type"};

// Three staff: a form teacher with everything, a subject teacher without a last name whose
// sections are numbers, and a record without role, status, e-mail or readable sections.
Json threeStaff()
{
    // Ids and statuses mix numbers and text on purpose: 1 has to read as active, "0" as inactive
    // and a missing status as inactive. The ids run 21, 22, 23 in row order, and
    // editStartsFromTheRecord works out the expected id as 21 + row, so a record put in between
    // would break it.
    return Json::array({
        Json{{"staff_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}, {"email", "ada@school.ng"},
             {"phone", "+2348031"}, {"role", "Form Teacher"}, {"status", 1}, {"position", " Head "},
             {"class_id", 4}, {"section_ids", "[\"1\", 2]"}},
        Json{{"staff_id", "22"}, {"first_name", "Bola"}, {"email", "bola@school.ng"}, {"role", "Subject Teacher"},
             {"status", "0"}, {"section_ids", Json::array({1, "2"})}},
        Json{{"staff_id", 23}, {"first_name", "Chi"}, {"last_name", "Eze"}, {"section_ids", Json{{"x", 1}}}},
    });
}

// Wraps rows as one page of the register. The defaults fit together: 23 staff at 10 a page make 3
// pages. The counts 1 and 2 do not depend on rows, so a test can tell a figure read from the
// statistics from one counted in the table.
Json listReply(Json rows, int page = 1, int pages = 3, int total = 23)
{
    return Json{{"status", "success"},
                {"data", std::move(rows)},
                {"statistics", {{"active_staff", 1}, {"inactive_staff", 2}, {"total_staff", total}}},
                {"pagination", {{"pages", pages}, {"page", page}}}};
}

// Class 4 comes as a number and class 2 as text, so the page has to treat both kinds of id alike.
// Tests pick classes by name and expect ids in the bodies: "JSS 1" stands for 4 and "JSS 2" for 2.
Json classesReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"class_id", 4}, {"name", "JSS 1"}}, Json{{"class_id", "2"}, {"name", "JSS 2"}}})}};
}

// Two sections, again one id as a number and one as text. openLoaded waits for exactly two, so
// adding a section here means changing that wait.
Json sectionsReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"section_id", 1}, {"section_name", "Junior"}},
                                      Json{{"section_id", "2"}, {"section_name", "Senior"}}})}};
}

// Class 4 has Maths (31) and English (32), and any other id gives Physics (41). Requests are
// expected to carry these ids as text, whichever way they came in.
Json subjectsReply(int classId)
{
    Json data = classId == 4 ? Json::array({Json{{"subject_id", 31}, {"subject_name", "Maths"}},
                                            Json{{"subject_id", "32"}, {"subject_name", "English"}}})
                             : Json::array({Json{{"subject_id", 41}, {"subject_name", "Physics"}}});
    return Json{{"status", "success"}, {"data", std::move(data)}};
}

// Staff 21's allocations: classes 4, 2 and 4 again.
Json allocatedReply()
{
    // The third row gives its class as the text "4" while the first gives the number 4. Both have
    // to land in one group, with the class 2 row lying between them.
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"class_id", 4}, {"subject_id", 31}, {"subject_name", "Maths"}},
                                      Json{{"class_id", 2}, {"subject_id", 41}, {"subject_name", "Physics"}},
                                      Json{{"class_id", "4"}, {"subject_id", "32"}, {"subject_name", "English"}}})}};
}

// Column 4 is the fifth heading, "Status"; opensWithEveryLoad checks that order of headings.
QString statusOf(AdminStaffScreen* s, int row)
{
    return s->table()->cellText(row, 4);
}

// Keeps the order of the box, so a comparison with a list checks the order of the choices as well
// as their names. An empty box gives an empty list.
QStringList comboTexts(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A file that is missing or cannot be opened reads as empty bytes, so the comparison that follows
// fails in the test instead of stopping here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Export records: no last name, a comma and quotes, a formula, a phone as a number, nothing.
Json exportRecords()
{
    // Four records, one more than threeStaff has, which lets a test tell the export's data from
    // the list's. The second phone, 8031234567, is larger than 32 bits can hold, so a narrowing
    // conversion on the way to a file would show. The empty object still has to come out as a
    // numbered row.
    return Json::array({
        Json{{"first_name", "Ada"}, {"last_name", "Obi"}, {"phone", "+2348031"}, {"role", "Form Teacher"}, {"status", 1}},
        Json{{"first_name", "Bola"}, {"phone", 8031234567LL}, {"role", "Subject Teacher"}, {"status", "0"}},
        Json{{"first_name", "Chi \"CJ\""}, {"last_name", "Eze, Jr"}, {"phone", "=SUM(A1)"}, {"status", "1"}},
        Json::object(),
    });
}

// The page text as the reader gives it, with the font's ligatures ("ﬀ" in "Staff") spelt out.
QString plainText(const testpdf::Page& page)
{
    // A copy, because replace changes the text in place and the page is const. Without the
    // spelling out, a search for "Staff" would miss a page on which "ff" was drawn as one glyph.
    QString text = page.text;
    return text.replace(QChar(0xFB00), QStringLiteral("ff")).replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
}

// Finds chips, bins and close marks alike by their accessible name, at any depth below root. Null
// means that no such button exists, and the tests use that as their proof that a chip has gone.
QPushButton* chipNamed(QWidget* root, const QString& name)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->accessibleName() == name)
            return b;
    return nullptr;
}

} // namespace

// The temporary folder belongs to the test object and so is shared by its tests; files from one
// would be seen by the next if resetCase did not clear them. The private helpers script replies
// and open the page or a dialog, and the slots below build on them.
class TestStaff : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // Restores the default admin, the reset password and an empty export folder. A test that needs
    // another admin seeds again itself, before it builds the page.
    void resetCase() override
    {
        seedAdmin();
        config().defaultResetPassword = kPassword;
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // Exports never reuse a name: with a staff_report.csv left behind, the next CSV would be
        // staff_report_1.csv and the expected paths would be wrong.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
    }

    // Scripts the four loads of the opening page and the lookups its dialogs make. Call it first:
    // a later backend.on for the same path takes its place, which is how tests swap in a refusal
    // or a held reply.
    void answerLoads(const Json& list = listReply(threeStaff()))
    {
        backend.on("GET", kList, FakeReply::json(list));
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kSections, FakeReply::json(sectionsReply()));
        // The opening page asks for this list too, besides the export buttons, so tests that count
        // requests to it have to allow for one from the start.
        backend.on("GET", kExport, FakeReply::json(Json{{"status", "success"}, {"data", exportRecords()}}));
        backend.on("GET", kAllocated, FakeReply::json(allocatedReply()));
        backend.on("GET", "/api/getSubjectByClassId/4", FakeReply::json(subjectsReply(4)));
        backend.on("GET", "/api/getSubjectByClassId/2", FakeReply::json(subjectsReply(2)));
    }
    // Opens the page and waits for the list and both lookups.
    AdminStaffScreen* openLoaded(PageHarness& w)
    {
        // Gives null on a timeout and leaves the check to the caller, since QVERIFY returns
        // without a value and cannot stand in a function that returns a pointer. It needs the
        // sections to arrive, so a test in which they fail has to open the page itself.
        auto* s = w.open<AdminStaffScreen>(kRoute);
        if (!s || !QTest::qWaitFor([&] { return !s->isLoading() && s->sections().size() == 2; }, 30000))
            return nullptr;
        return s;
    }
    // Keeps the requests under /api/ in the order they were recorded, so that anything else the
    // page fetches does not upset a comparison of paths or a count of zero.
    QList<RecordedRequest> apiRequests() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QStringLiteral("/api/")))
                out << r;
        return out;
    }
    // Opens the edit dialog of row and waits for it.
    FormDialog* openEdit(PageHarness& w, AdminStaffScreen* s, int row)
    {
        // The edit dialog appears after the allocations have been fetched, so it has to be waited
        // for, unlike the add dialog, which is there right after the click. The wait accepts any
        // FormDialog in front, so none may be open beforehand. Null means it never came.
        testenv::click(rowButton(s, row, "Edit Staff"));
        if (!QTest::qWaitFor([&] { return topDialog<FormDialog>(&w.host) != nullptr; }, 30000))
            return nullptr;
        return topDialog<FormDialog>(&w.host);
    }

private Q_SLOTS:
    // ---- requests -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        // The number picks the call in the switch of the test below, so rows and cases have to be
        // changed together.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<QByteArray>("body");
        // The delete and the sections request carry no Content-Type; the other rows expect both
        // headers.
        const QList<QByteArray> authOnly{"Authorization"};
        // The search text is "ann&b". Its ampersand has to travel as %26, or the query would end
        // the term at "ann" and start a new parameter named b.
        QTest::newRow("list") << 0 << QByteArray("GET") << "/api/getStaff"
                              << QByteArray("school_id=3&page=2&limit=10&search=ann%26b") << kHeaders << QByteArray();
        // The id holds a space, and it has to arrive whole as the last part of the path, neither
        // cut off at the space nor changed.
        QTest::newRow("delete") << 1 << QByteArray("DELETE") << "/api/deleteStaff/22 A" << QByteArray("school_id=3") << authOnly
                                << QByteArray();
        // The id travels in the query and the body holds nothing but the new password, which comes
        // from the config and not from the caller.
        QTest::newRow("reset") << 2 << QByteArray("POST") << "/api/resetStaffPasswordForce"
                               << QByteArray("school_id=3&staff_id=22") << kHeaders << QByteArray("{\"newPassword\":\"Reset-4402\"}");
        QTest::newRow("allocated") << 3 << QByteArray("GET") << "/api/getStaffAssignedSubjects"
                                   << QByteArray("school_id=3&staff_id=22") << kHeaders << QByteArray();
        QTest::newRow("subjects of a class") << 4 << QByteArray("GET") << "/api/getSubjectByClassId/4"
                                             << QByteArray("school_id=3") << kHeaders << QByteArray();
        // Removing one subject sends a single "subject_id", while the next row, for several, sends
        // a list under "subject_ids" to another path. Ids are text in both.
        QTest::newRow("remove one") << 5 << QByteArray("POST") << "/api/staff/remove-subject" << QByteArray("school_id=3")
                                    << kHeaders << QByteArray("{\"staff_id\":\"22\",\"subject_id\":\"31\"}");
        QTest::newRow("remove several") << 6 << QByteArray("POST") << "/api/staff/remove-multiple-subjects"
                                        << QByteArray("school_id=3") << kHeaders
                                        << QByteArray("{\"staff_id\":\"22\",\"subject_ids\":[\"31\",\"32\"]}");
        QTest::newRow("export") << 7 << QByteArray("GET") << "/api/staff/export" << QByteArray("school_id=3") << kHeaders
                                << QByteArray();
        // Among these rows this request alone names the admin as well as the school. Both values
        // come from the seeded session, as the call itself passes neither.
        QTest::newRow("classes") << 8 << QByteArray("GET") << "/api/getAdminClasses" << QByteArray("school_id=3&admin_id=7")
                                 << kHeaders << QByteArray();
        QTest::newRow("sections") << 9 << QByteArray("GET") << "/api/getSections" << QByteArray("school_id=3") << authOnly
                                  << QByteArray();
        QTest::newRow("edit") << 10 << QByteArray("PUT") << "/api/editStaff/22" << QByteArray("school_id=3") << kHeaders
                              << QByteArray("{\"a\":1}");
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QList<QByteArray>, headers);
        QFETCH(QByteArray, body);
        // One answer for whichever call the row makes. It carries both marks of success because
        // the calls look at different ones: the reset and the removals at "success", the update
        // and the delete at "status".
        backend.onPrefix(method, "/api/", FakeReply::json(Json{{"status", "success"}, {"success", true}, {"data", Json::array()}}));
        switch (op) {
        case 0: await(StaffService::fetchStaff(2, QStringLiteral("ann&b"))); break;
        case 1: await(StaffService::deleteStaff("22 A")); break;
        case 2: await(StaffService::resetStaffPassword("22")); break;
        case 3: await(StaffService::fetchAssignedSubjects("22")); break;
        case 4: await(StaffService::fetchSubjectsByClass("4")); break;
        case 5: await(StaffService::removeSubject("22", "31")); break;
        case 6: await(StaffService::removeSubjects("22", {"31", "32"})); break;
        case 7: await(StaffService::fetchAllStaff()); break;
        case 8: await(lookups::fetchAdminClasses(HeaderStyle::AuthFirst)); break;
        case 9: await(ClassService::fetchSections()); break;
        case 10: await(StaffService::updateStaff("22", Json{{"a", 1}})); break;
        }
        // The total is checked first, so an extra request to some other path fails here. The count
        // that follows makes sure there is a record for first() to return.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        // The raw query is compared, not its decoded values, so the order of the parameters and
        // their escaping are part of what is checked.
        QCOMPARE(r.rawQuery, rawQuery);
        QCOMPARE(apiHeaderNames(r), headers);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(r.body, body);
    }

    void recordsWithoutAnIdSendNothing()
    {
        // An empty id would make a path such as /api/editStaff/ that names nobody. Each of the
        // three writes has to throw, and the count of zero at the end shows that they do so before
        // anything is sent.
        QVERIFY_THROWS_EXCEPTION(BadReply, await(StaffService::updateStaff(QString(), Json::object())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(StaffService::deleteStaff(QString())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(StaffService::resetStaffPassword(QString())));
        QCOMPARE(backend.requests().size(), 0);
    }

    // Allocations group by class in the order the classes first appear.
    void allocationsGroupByClass()
    {
        // Traced through: rows 4/Maths, 2/Physics and "4"/English give group "4" with 31 and 32,
        // then group "2" with 41. Ids come out as text, and names keep the same order as their
        // ids.
        const QList<ClassSubjectAssignment> groups = StaffService::groupAssignments(allocatedReply()["data"]);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0], (ClassSubjectAssignment{"4", {"31", "32"}, {"Maths", "English"}}));
        QCOMPARE(groups[1], (ClassSubjectAssignment{"2", {"41"}, {"Physics"}}));
        // A row without a subject id and with a number for a name makes the whole reading fail; it
        // is not skipped or turned into a blank subject.
        QVERIFY_THROWS_EXCEPTION(BadReply, StaffService::groupAssignments(Json::array({Json{{"class_id", 1}, {"subject_name", 5}}})));
    }

    void listReplyIsRead_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("read"); // "active/inactive/total page/pages", or the failure
        QTest::newRow("full") << listReply(threeStaff(), 2, 3, 23) << "1/2/23 2/3";
        // With no total in the statistics, the one in the pagination counts, here 31. Missing
        // active and inactive counts read as 0, and a page count sent as the text "4" reads as 4.
        QTest::newRow("total from pagination")
            << Json{{"data", Json::array()}, {"statistics", Json::object()}, {"pagination", {{"pages", "4"}, {"page", 1}, {"total", 31}}}}
            << "0/0/31 1/4";
        // The total is missing in both places here, and that is a failure, not a zero, although
        // the other two counts may be left out.
        QTest::newRow("no total") << Json{{"statistics", Json::object()}, {"pagination", {{"pages", 1}, {"page", 1}}}}
                                  << "Invalid staff reply: no total";
        QTest::newRow("no statistics") << Json{{"pagination", {{"pages", 1}, {"page", 1}}}}
                                       << "Invalid staff reply: \"statistics\" is missing";
        // A count of 1.5 is refused and not rounded. The message names the field, so the row also
        // checks that the right one is blamed.
        QTest::newRow("count no integer")
            << Json{{"statistics", {{"active_staff", 1.5}, {"total_staff", 2}}}, {"pagination", {{"pages", 1}, {"page", 1}}}}
            << "Invalid staff reply: \"active_staff\" is not a whole number";
        QTest::newRow("no page") << Json{{"statistics", {{"total_staff", 2}}}, {"pagination", {{"pages", 1}}}}
                                 << "Invalid staff reply: \"pagination.page\" is missing";
    }
    void listReplyIsRead()
    {
        QFETCH(Json, body);
        QFETCH(QString, read);
        // A single expected text serves both outcomes. If a row that should fail is read after
        // all, its figures are compared with the error text and the test still fails.
        try {
            const StaffService::StaffPage p = StaffService::readStaffPage(body);
            QCOMPARE(QStringLiteral("%1/%2/%3 %4/%5").arg(p.active).arg(p.inactive).arg(p.total).arg(p.page).arg(p.pages), read);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), read);
        }
    }

    // ---- the page -------------------------------------------------------------------

    void opensWithEveryLoad()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        QStringList paths;
        for (const RecordedRequest& r : apiRequests())
            paths << r.path;
        // The loads go out together and may be recorded in any order, so the paths are sorted
        // first. Since the whole list is compared, a load sent twice fails too.
        paths.sort();
        QCOMPARE(paths, (QStringList{kClasses, kSections, kList, kExport}));
        // With nothing typed, the search parameter is still sent, empty.
        QCOMPARE(backend.requestsTo("GET", kList).first().rawQuery, QByteArray("school_id=3&page=1&limit=10&search="));
        QCOMPARE(apiHeaderNames(backend.requestsTo("GET", kList).first()), kHeaders);
        // The controller holds the four export records while the table shows the three of the
        // list. openLoaded does not wait for this load, so the check has to retry.
        QTRY_COMPARE(s->controller().staff().size(), size_t(4));

        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2", "3"}));
        // A missing last name leaves no blank behind: "Bola", not "Bola ". The exports differ in
        // this, as their tests show.
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Ada Obi", "Bola", "Chi Eze"}));
        QCOMPARE(columnTexts(s->table(), 2), (QStringList{"ada@school.ng", "bola@school.ng", ""}));
        QCOMPARE(columnTexts(s->table(), 3), (QStringList{"Form Teacher", "Subject Teacher", ""}));
        // The number 1 reads as active, the text "0" as inactive, and a record without a status
        // counts as inactive.
        QCOMPARE((QStringList{statusOf(s, 0), statusOf(s, 1), statusOf(s, 2)}), (QStringList{"Active", "Inactive", "Inactive"}));
        QStringList headings;
        for (int c = 0; c < s->table()->table()->columnCount(); ++c)
            headings << s->table()->table()->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, (QStringList{"S/N", "Staff Name", "Email", "Role", "Status", "Actions"}));

        QCOMPARE(s->headerCard()->title(), QStringLiteral("Staff Registry Management"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("23 Employees Listed"));
        QStringList cards;
        for (StatCard* c : {s->totalCard(), s->activeCard(), s->inactiveCard()})
            cards << c->label() + "=" + c->value();
        // The cards show the statistics of the reply: 23 in total, although three rows are listed.
        QCOMPARE(cards, (QStringList{"Total Staff=23", "Active Staff=1", "On Leave/Inactive=2"}));
        NumberedPager* pager = s->table()->pager();
        QCOMPARE(pager->totalText(), QStringLiteral("Total Staff: 23"));
        QCOMPARE(pager->shownEntries(), (QStringList{"1", "2", "3"}));
        QCOMPARE(pager->firstButton()->toolTip(), QStringLiteral("First Page"));
        QCOMPARE(pager->lastButton()->toolTip(), QStringLiteral("Last Page"));
        // The two middle arrows have no tooltip, so the accessible name is what tells a screen
        // reader which is which.
        QVERIFY(pager->previousButton()->toolTip().isEmpty() && !pager->previousButton()->accessibleName().isEmpty());
        QVERIFY(pager->nextButton()->toolTip().isEmpty() && !pager->nextButton()->accessibleName().isEmpty());
        QCOMPARE(s->toolbar()->searchField()->placeholderText(), QStringLiteral("Search Staff by Name or Email..."));
        // The pause after the last key before a search is sent. searchPagesAndRefresh types a word
        // key by key and expects one request for it, which holds as long as the keys come faster
        // than this.
        QCOMPARE(s->toolbar()->searchField()->pauseMs(), 500);
        QCOMPARE((QStringList{s->addStaffButton()->text(), s->payrollButton()->text(), s->pdfButton()->text(),
                              s->excelButton()->text(), s->csvButton()->text()}),
                 (QStringList{"Add Staff", "Manage Payroll", "PDF", "Excel", "CSV"}));
        QCOMPARE(int(s->classes().size()), 2);

        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Staff Management"));
        QCOMPARE((QList<int>{f.messageCount, f.notificationCount}), (QList<int>{3, 5}));
        QCOMPARE(f.displayName + "/" + f.displayRole, QStringLiteral("Admin/Basic Admin"));
    }

    void anEmptyRegisterShowsItsText()
    {
        // A register without staff reports 0 pages, and its statistics carry the total alone. The
        // two missing counts have to show as "0" on their cards, not as blanks.
        answerLoads(Json{{"status", "success"}, {"data", Json::array()}, {"statistics", {{"total_staff", 0}}},
                         {"pagination", {{"pages", 0}, {"page", 1}}}});
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        QVERIFY(s->table()->isEmptyStateShown());
        QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Staff Members Found"));
        QCOMPARE(s->activeCard()->value(), QStringLiteral("0"));
        QCOMPARE(s->inactiveCard()->value(), QStringLiteral("0"));
    }

    void rowActionsFollowTheRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("manages");
        QTest::newRow("super admin") << "Super Admin" << "" << true;
        QTest::newRow("global admin") << "Global Admin" << "coordinator" << true;
        // The role is compared letter by letter, so "super admin" gives no rights, and the
        // position "coordinator" does not make up for it. The next row shows that the position, by
        // contrast, passes with a capital.
        QTest::newRow("role in lower case") << "super admin" << "coordinator" << false;
        QTest::newRow("Administrator with a capital") << "Basic Admin" << "Administrator" << true;
        QTest::newRow("coordinator") << "Basic Admin" << "coordinator" << false;
    }
    void rowActionsFollowTheRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(bool, manages);
        // Replaces the admin seeded by resetCase. It has to come before the screen is built, which
        // is when the rights are first needed.
        seedAdmin(roleSeed(role, position));
        answerLoads();
        // Built directly: the route's gate is exact about the position's letter case.
        PageHarness w;
        auto* s = new AdminStaffScreen();
        w.nav->push(s);
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->canManageStaff(), manages);
        // Viewing is open to everyone; the three buttons that change a record have to be absent
        // from the row for those who may not manage staff. The tip is passed along so that a
        // failure names the button.
        QVERIFY(rowButton(s, 0, "View Details"));
        for (const char* tip : {"Edit Staff", "Delete Staff", "Reset Staff Password to Default"})
            QVERIFY2(bool(rowButton(s, 0, tip)) == manages, tip);
        // The Add button stays in place whatever the rights. isVisibleTo asks about the button
        // within the page, so the answer does not depend on the window being on screen.
        QVERIFY(s->addStaffButton()->isVisibleTo(s));
    }

    void failuresShowOnTheFrame_data()
    {
        QTest::addColumn<FakeReply>("list");
        QTest::addColumn<FakeReply>("classes");
        QTest::addColumn<QString>("error");
        // A row spoils either the list or the classes and keeps the other good, so the expected
        // text can come from one source.
        const FakeReply good = FakeReply::json(classesReply());
        QTest::newRow("list refused") << FakeReply::json(Json{{"status", "error"}, {"message", "Suspended"}}) << good << "Suspended";
        QTest::newRow("list refused, no message") << FakeReply::json(Json{{"status", "error"}}, 500) << good << "Failed to load staff";
        // The reply claims success but lacks the statistics, so the text shown is the reader's own
        // error and not the fallback for a refused list.
        QTest::newRow("list unreadable") << FakeReply::json(Json{{"status", "success"}}) << good
                                         << "Invalid staff reply: \"statistics\" is missing";
        QTest::newRow("classes refused") << FakeReply::json(listReply(threeStaff())) << FakeReply::json(Json{{"status", "error"}})
                                         << "Failed to load classes";
        QTest::newRow("classes refused with message") << FakeReply::json(listReply(threeStaff()))
                                                      << FakeReply::json(Json{{"status", "error"}, {"message", "No classes"}})
                                                      << "No classes";
    }
    void failuresShowOnTheFrame()
    {
        QFETCH(FakeReply, list);
        QFETCH(FakeReply, classes);
        QFETCH(QString, error);
        // The order matters: the common replies come first and the row's replies then take their
        // places.
        answerLoads();
        backend.on("GET", kList, list);
        backend.on("GET", kClasses, classes);
        // The sections fail in every row, yet the expected message is that of the list or the
        // classes: this failure leaves the sections empty and puts no message of its own on the
        // frame.
        backend.on("GET", kSections, FakeReply::closed());
        PageHarness w;
        auto* s = w.open<AdminStaffScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        // Retried, because the classes may be refused after the list has been read and the loading
        // state has ended.
        QTRY_COMPARE(s->errorMessage(), error);
        QVERIFY(s->sections().empty());
        // Retry reloads the first page under the overlay.
        backend.on("GET", kList, FakeReply::json(listReply(threeStaff())));
        // Counted just before the retry, so that the check below sees exactly one new list
        // request.
        const int before = backend.count("GET", kList);
        s->frame()->state().onRetry();
        QVERIFY(s->isLoading());
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(backend.count("GET", kList), before + 1);
        // The old message goes even in the rows where the classes were refused and that refusal is
        // still scripted.
        QCOMPARE(s->errorMessage(), QString());
        QCOMPARE(columnTexts(s->table(), 1).size(), 3);
    }

    void searchPagesAndRefresh()
    {
        answerLoads(listReply(threeStaff(), 1, 3, 23));
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // Answers with the page that was asked for. The screen takes its current page from the
        // reply, so a fixed reply would leave it on page 1 whatever was clicked.
        backend.on("GET", kList, [](const RecordedRequest& r) {
            const int page = r.queryValue("page").value_or(QString()).toInt();
            return FakeReply::json(listReply(threeStaff(), page, 3, 23));
        });
        // Letter by letter: one request for the whole trimmed text, with the ring.
        QTest::keyClicks(s->toolbar()->searchField(), " Ada ");
        // The count of 2 is the opening's load plus one for the five keys. The blanks around the
        // word are missing from the query that follows.
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=Ada"));
        QTRY_VERIFY(!s->isSearching());
        // A page change searches with the term, silently; the serials follow the reply's page.
        testenv::click(s->table()->pager()->numberButtons().at(2));
        // The overlay stays away for a page change, while the refresh further down shows it.
        QVERIFY(!s->isLoading());
        QTRY_COMPARE(backend.count("GET", kList), 3);
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery, QByteArray("school_id=3&page=3&limit=10&search=Ada"));
        QTRY_COMPARE(s->currentPage(), 3);
        // Serials go on from the pages before: (3 - 1) * 10 + 1 = 21. They follow the page in the
        // reply, so the table has to be filled before this is read.
        QCOMPARE(columnTexts(s->table(), 0).first(), QStringLiteral("21"));
        // Refresh: page 1 of what the field shows, under the overlay.
        testenv::click(s->headerCard()->refreshButton());
        QVERIFY(s->isLoading());
        QTRY_COMPARE(backend.count("GET", kList), 4);
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=Ada"));
        // Blanks only send an empty term.
        s->toolbar()->searchField()->clear();
        QTest::keyClicks(s->toolbar()->searchField(), "   ");
        // Clearing the field and typing three blanks fall within one pause and send one request,
        // the fifth, for page 1 without a term.
        QTRY_COMPARE(backend.count("GET", kList), 5);
        QCOMPARE(backend.requestsTo("GET", kList).last().rawQuery, QByteArray("school_id=3&page=1&limit=10&search="));
    }

    void anOvertakenLoadIsDropped()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // A held reply must outlast the wait for it. The longer timeout keeps the client from
        // giving up on page 2 before the test lets it go.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kList, [](const RecordedRequest& r) {
            // Page 2 is held back under a key while any other page is answered at once, so the
            // request sent first is the one answered last.
            if (r.queryValue("page") == QStringLiteral("2"))
                return FakeReply::held(FakeReply::json(listReply(Json::array({Json{{"first_name", "Late"}}}), 2)), QStringLiteral("late"));
            return FakeReply::json(listReply(Json::array({Json{{"first_name", "Fresh"}}}), 1));
        });
        // The second number button stands for page 2, whose reply is held.
        testenv::click(s->table()->pager()->numberButtons().at(1));
        QTRY_COMPARE(backend.count("GET", kList), 2);
        testenv::click(s->headerCard()->refreshButton());
        // The newer reply has to be in the table before the older one is released; otherwise the
        // two could arrive in the right order and the test would prove nothing.
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"Fresh"});
        backend.release(QStringLiteral("late")); // page 2's reply comes last
        // Waits until the late reply has come in. Without this the checks below could pass merely
        // because it was still on its way.
        QVERIFY(testenv::readsAnswered());
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"Fresh"});
        QCOMPARE(s->currentPage(), 1);
    }

    void pagerFollowsTheRegisterRules_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("enabled"); // first, previous, next, last
        // With no pages or just one there is nowhere to go, so the four arrows are off.
        QTest::newRow("no pages") << 1 << 0 << QStringList{} << "" << "0000";
        QTest::newRow("one page") << 1 << 1 << QStringList{"1"} << "1" << "0000";
        // The first and last page stay in view around the current one and its neighbours, with
        // dots for each gap: 2 is left out on one side, 6 and 7 on the other. On the last page the
        // row below shows the three pages before it.
        QTest::newRow("8 pages on 4") << 4 << 8 << QStringList{"1", "...", "3", "4", "5", "...", "8"} << "4" << "1111";
        QTest::newRow("8 pages on 8") << 8 << 8 << QStringList{"1", "...", "5", "6", "7", "8"} << "8" << "1100";
        // A reply may name a page past the last, as when staff were deleted meanwhile. No number
        // is highlighted then, but the way back stays open.
        QTest::newRow("beyond the last") << 5 << 3 << QStringList{"1", "2", "3"} << "" << "1100";
    }
    void pagerFollowsTheRegisterRules()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QStringList, entries);
        QFETCH(QString, highlighted);
        QFETCH(QString, enabled);
        // The page is set through the reply: the opening asks for page 1, and the pager still has
        // to show the page that the reply names.
        answerLoads(listReply(threeStaff(), page, pages));
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        NumberedPager* pager = s->table()->pager();
        QCOMPARE(pager->shownEntries(), entries);
        QString current;
        // The highlight is read from the "current" property of the buttons. It stays an empty text
        // when none carries it, which is what two of the rows expect.
        for (QPushButton* b : pager->numberButtons())
            if (b->property("current").toBool())
                current = b->text();
        QCOMPARE(current, highlighted);
        QString state;
        for (QToolButton* b : {pager->firstButton(), pager->previousButton(), pager->nextButton(), pager->lastButton()})
            state += b->isEnabled() ? "1" : "0";
        QCOMPARE(state, enabled);
        // Position 1 of the text is the Previous button. It counts down from the page in the reply
        // and not from the last page: on page 5 of 3 it asks for page 4.
        if (enabled[1] == '1') {
            // Previous asks for the page before the one given, silently.
            testenv::click(pager->previousButton());
            QTRY_COMPARE(backend.requestsTo("GET", kList).last().queryValue("page"), QString::number(page - 1));
            QVERIFY(!s->isLoading());
        }
    }

    // ---- dialogs --------------------------------------------------------------------

    void addSendsTheDialogAsItStands()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay leaves time to see the save button busy before the answer closes the dialog.
        backend.on("POST", "/api/addStaff", FakeReply::delayed(FakeReply::json(okReply()), 200));
        testenv::click(s->addStaffButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Staff"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Save Staff"));
        QCOMPARE(findNamed<QLineEdit>(d, "Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Role")), (QStringList{"Form Teacher", "Subject Teacher"}));
        QCOMPARE(findNamed<QComboBox>(d, "Role")->currentText(), QStringLiteral("Subject Teacher"));
        // A new entry starts as a subject teacher, for whom there is no form class to choose, so
        // that box stays hidden until the role changes.
        QVERIFY(!findNamed<QComboBox>(d, "Form Class")->isVisibleTo(d));
        QVERIFY(!button(d, "Add Class Assignment")->isVisibleTo(d));
        // Untouched: empty texts, class 0, an empty assignment list as text.
        testenv::click(d->saveButton());
        QVERIFY(isButtonBusy(d->saveButton()));
        QTRY_COMPARE(backend.count("POST", "/api/addStaff"), 1);
        // The bodies are compared as text, so the kind of a value counts too: class_id is the
        // number 0, section_ids a real list, and staff_assigned_subjects a text that holds a list.
        const Json empty{{"first_name", ""}, {"last_name", ""}, {"email", ""}, {"phone", ""}, {"password", ""},
                         {"role", "Subject Teacher"}, {"status", "1"}, {"position", ""}, {"class_id", 0},
                         {"section_ids", Json::array()}, {"staff_assigned_subjects", "[]"}};
        QCOMPARE(backend.requestsTo("POST", "/api/addStaff").first().body, json::dump(empty));
        QCOMPARE(apiHeaderNames(backend.requestsTo("POST", "/api/addStaff").first()), kHeaders);
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Staff added successfully"));
        QVERIFY(!toastIsError(&w.host));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        // The register reads itself again after the add, which makes two list requests with the
        // opening's, and does so without the overlay.
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QVERIFY(!s->frame()->isLoadingOverlayVisible());

        // Typed as it stands, a form class, sections, and subjects for two classes.
        testenv::click(s->addStaffButton());
        d = topDialog<FormDialog>(&w.host);
        // The add form sends names as typed, blanks included. The edit form trims them, as
        // editChangesRoleSectionsAndAssignments shows.
        QTest::keyClicks(findNamed<QLineEdit>(d, "First Name"), " Ada ");
        QTest::keyClicks(findNamed<QLineEdit>(d, "Phone"), "+234");
        QTest::keyClicks(findNamed<QLineEdit>(d, "Password"), "pw");
        choose(findNamed<QComboBox>(d, "Role"), "Form Teacher");
        QVERIFY(findNamed<QComboBox>(d, "Form Class")->isVisibleTo(d));
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Form Class")), (QStringList{"JSS 1", "JSS 2"}));
        choose(findNamed<QComboBox>(d, "Form Class"), "JSS 2");
        // Senior is clicked before Junior, and the body lists the ids in the order of the clicks:
        // "2", then "1".
        testenv::click(chipNamed(d, "Senior"));
        testenv::click(chipNamed(d, "Junior"));
        choose(findNamed<QComboBox>(d, "Select Class for Subjects"), "JSS 1");
        // The chips come with the reply for the chosen class, so they have to be waited for before
        // one can be clicked.
        QTRY_VERIFY(chipNamed(d, "English"));
        testenv::click(chipNamed(d, "English"));
        testenv::click(button(d, "Add Class Assignment"));
        // Adding an entry puts the chips away, so the next entry starts by choosing a class again,
        // even the same one.
        QVERIFY(!chipNamed(d, "English"));
        QVERIFY(hasText(d, "Class: JSS 1"));
        QVERIFY(hasText(d, "Subjects: English"));
        // The same class again: a second entry; Select All takes the whole list.
        choose(findNamed<QComboBox>(d, "Select Class for Subjects"), "JSS 1");
        QTRY_VERIFY(chipNamed(d, "Maths"));
        testenv::click(button(d, "Select All"));
        testenv::click(button(d, "Add Class Assignment"));
        QVERIFY(hasText(d, "Subjects: Maths, English"));
        // A third entry, removed again by its bin: nothing is sent.
        choose(findNamed<QComboBox>(d, "Select Class for Subjects"), "JSS 2");
        QTRY_VERIFY(chipNamed(d, "Physics"));
        // No subject is ticked here, and the entry appears all the same, which gives the bin
        // something to remove.
        testenv::click(button(d, "Add Class Assignment"));
        QVERIFY(hasText(d, "Class: JSS 2"));
        testenv::click(chipNamed(d, "Remove JSS 2 subjects"));
        QVERIFY(!hasText(d, "Class: JSS 2"));
        testenv::click(d->saveButton());
        QTRY_COMPARE(backend.count("POST", "/api/addStaff"), 2);
        // The add form keeps both entries for class 4, one after the other, and does not merge
        // them. Its keys are "subjects" and "subject_names"; the edit form writes "subject_ids"
        // for the first.
        const Json pending = Json::array({Json{{"class_id", "4"}, {"subjects", {"32"}}, {"subject_names", {"English"}}},
                                          Json{{"class_id", "4"}, {"subjects", {"31", "32"}}, {"subject_names", {"Maths", "English"}}}});
        // A class that was chosen goes out as the text "2", where the untouched form sent the
        // number 0. The entries are written to text first and then sent as a text value within the
        // body.
        const Json typed{{"first_name", " Ada "}, {"last_name", ""}, {"email", ""}, {"phone", "+234"}, {"password", "pw"},
                         {"role", "Form Teacher"}, {"status", "1"}, {"position", ""}, {"class_id", "2"},
                         {"section_ids", {"2", "1"}}, {"staff_assigned_subjects", json::dump(pending).toStdString()}};
        QCOMPARE(backend.requestsTo("POST", "/api/addStaff").last().body, json::dump(typed));
    }

    void roleChangeClearsTheAddDialogsFormClass()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("POST", "/api/addStaff", FakeReply::json(okReply()));
        testenv::click(s->addStaffButton());
        auto* d = topDialog<FormDialog>(&w.host);
        // The role goes to form teacher, away and back again, with a class chosen the first time.
        // The box has to come back without a choice.
        choose(findNamed<QComboBox>(d, "Role"), "Form Teacher");
        choose(findNamed<QComboBox>(d, "Form Class"), "JSS 1");
        choose(findNamed<QComboBox>(d, "Role"), "Subject Teacher");
        choose(findNamed<QComboBox>(d, "Role"), "Form Teacher");
        QCOMPARE(findNamed<QComboBox>(d, "Form Class")->currentIndex(), -1);
        testenv::click(d->saveButton());
        QTRY_COMPARE(backend.count("POST", "/api/addStaff"), 1);
        // Checks the value behind the box as well: class 4 must not be sent just because it had
        // once been chosen. With the comma included, only the number 0 matches.
        QVERIFY(backend.requestsTo("POST", "/api/addStaff").first().body.contains("\"class_id\":0,"));
        // The register reads itself again after the add: ended here, not in the next test.
        QTRY_COMPARE(backend.count("GET", kList), 2);
    }

    void aRefusedSaveKeepsTheDialogAndTheTyping_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("add refused") << false << FakeReply::json(Json{{"status", "error"}, {"message", "exists"}});
        // The body says success, but the HTTP status is 201, and the add has to be told as failed.
        QTest::newRow("add created") << false << FakeReply::json(okReply(), 201);
        QTest::newRow("add connection closed") << false << FakeReply::closed();
        QTest::newRow("edit refused") << true << FakeReply::json(Json{{"status", "failed"}});
        QTest::newRow("edit not json") << true << FakeReply::text("oops");
    }
    void aRefusedSaveKeepsTheDialogAndTheTyping()
    {
        QFETCH(bool, edit);
        QFETCH(FakeReply, answer);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // Both paths get the row's answer, and the row uses one of them. The delay leaves time to
        // see the save button disabled.
        backend.on("POST", "/api/addStaff", FakeReply::delayed(answer, 150));
        backend.onPrefix("PUT", "/api/editStaff/", FakeReply::delayed(answer, 150));
        FormDialog* d = nullptr;
        if (edit) {
            d = openEdit(w, s, 0);
        } else {
            testenv::click(s->addStaffButton());
            d = topDialog<FormDialog>(&w.host);
        }
        QVERIFY(d);
        QLineEdit* first = findNamed<QLineEdit>(d, "First Name");
        first->setText("Kept");
        testenv::click(d->saveButton());
        QVERIFY(!d->saveButton()->isEnabled());
        QTRY_COMPARE(toastText(&w.host), edit ? QStringLiteral("Failed to update staff") : QStringLiteral("Failed to add staff"));
        QVERIFY(toastIsError(&w.host));
        QTRY_VERIFY(!d->isSaving());
        // The very same dialog has to be in front, not a new one with the fields filled in again;
        // the typed name is checked next.
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        QCOMPARE(first->text(), QStringLiteral("Kept"));
        // Still the opening's one request: a save that failed does not make the register read
        // itself again.
        QCOMPARE(backend.count("GET", kList), 1);
    }

    void editStartsFromTheRecord_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Json>("body"); // untouched
        // The backend script gives the same allocations whoever is asked for, so the three rows
        // share this expected list. Its groups come in the order in which the classes first
        // appear.
        const Json assigned = Json::array({Json{{"class_id", "4"}, {"subject_ids", {"31", "32"}}, {"subject_names", {"Maths", "English"}}},
                                           Json{{"class_id", "2"}, {"subject_ids", {"41"}}, {"subject_names", {"Physics"}}}});
        // Shows what opening and saving alone does to a record: " Head " loses its blanks, the
        // numbers 1 and 4 become text, and the section text "[\"1\", 2]" becomes a list of two
        // texts.
        QTest::newRow("form teacher, sections as JSON text")
            << 0
            << Json{{"first_name", "Ada"}, {"last_name", "Obi"}, {"email", "ada@school.ng"}, {"phone", "+2348031"}, {"position", "Head"},
                    {"role", "Form Teacher"}, {"status", "1"}, {"class_id", "4"}, {"section_ids", {"1", "2"}}, {"assignedSubjects", assigned}};
        // Without a last name or phone the body holds empty texts, and without a form class the
        // number 0. The sections 1 and "2" both go out as text.
        QTest::newRow("subject teacher, sections as numbers")
            << 1
            << Json{{"first_name", "Bola"}, {"last_name", ""}, {"email", "bola@school.ng"}, {"phone", ""}, {"position", ""},
                    {"role", "Subject Teacher"}, {"status", "0"}, {"class_id", 0}, {"section_ids", {"1", "2"}}, {"assignedSubjects", assigned}};
        // No role: a subject teacher; no status: inactive; unreadable sections go back as they came.
        QTest::newRow("a record without role, status or readable sections")
            << 2
            << Json{{"first_name", "Chi"}, {"last_name", "Eze"}, {"email", ""}, {"phone", ""}, {"position", ""},
                    {"role", "Subject Teacher"}, {"status", "0"}, {"class_id", 0}, {"section_ids", {{"x", 1}}}, {"assignedSubjects", assigned}};
    }
    void editStartsFromTheRecord()
    {
        QFETCH(int, row);
        QFETCH(Json, body);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", "/api/editStaff/", FakeReply::json(okReply()));
        FormDialog* d = openEdit(w, s, row);
        QVERIFY(d);
        const RecordedRequest allocated = backend.requestsTo("GET", kAllocated).first();
        // Rows 0 to 2 hold staff 21 to 23. The lookup has to ask for the member whose row was
        // clicked, even though the reply is the same for each.
        QCOMPARE(allocated.rawQuery, "school_id=3&staff_id=" + QByteArray::number(21 + row));
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edit Staff Information"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Update Staff"));
        QVERIFY(findNamed<QLineEdit>(d, "Position"));
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Status")), (QStringList{"Active", "Inactive"}));
        // Allocations by class, each subject a chip with its close mark.
        QVERIFY(chipNamed(d, "Remove Maths") && chipNamed(d, "Remove English") && chipNamed(d, "Remove Physics"));
        // The class names come from the classes lookup, since the allocations hold nothing but
        // class ids.
        QVERIFY(label(d, "JSS 1") && label(d, "JSS 2"));
        testenv::click(d->saveButton());
        const QString edit = "/api/editStaff/" + QString::number(21 + row);
        QTRY_COMPARE(backend.count("PUT", edit), 1);
        // The body is compared whole, so a field that the untouched dialog adds, drops or sends as
        // another kind of value fails here.
        QCOMPARE(backend.requestsTo("PUT", edit).first().body, json::dump(body));
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Staff updated successfully"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QTRY_COMPARE(backend.count("GET", kList), 2);
    }

    // Allocations that cannot be read open no edit dialog: its save would send them as none.
    void editNeedsTheAllocations_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("refused") << FakeReply::json(Json{{"status", "error"}}, 500);
        QTest::newRow("not success") << FakeReply::json(Json{{"status", "failed"}});
        QTest::newRow("no reply") << FakeReply::closed();
    }
    void editNeedsTheAllocations()
    {
        QFETCH(FakeReply, reply);
        answerLoads();
        backend.on("GET", kAllocated, reply);
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 0, "Edit Staff"));
        // Waiting for the toast first makes the next check mean something: before the reply is in,
        // there would be no dialog in any case.
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Failed to load the staff member's assigned subjects."));
        QVERIFY(!ModalDialog::topDialog(&w.host));
        QCOMPARE(backend.count("PUT", "/api/editStaff/21"), 0);
    }

    // Only the newest Edit opens its dialog: an older lookup's late reply opens nothing over
    // it, nor anything once the page has been left.
    void onlyTheNewestEditOpens_data()
    {
        QTest::addColumn<int>("next"); // the row pressed next; -1: the page is left; -2: "Add Staff"; -3: a page pushed
        QTest::newRow("another row's Edit") << 1;
        QTest::newRow("the same Edit again") << 0;
        QTest::newRow("the page left") << -1;
        QTest::newRow("Add Staff opened meanwhile") << -2;
        QTest::newRow("payroll pushed meanwhile") << -3;
    }
    void onlyTheNewestEditOpens()
    {
        QFETCH(int, next);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        config().idleTimeoutMs = 30000;
        // Queued for one request: the first lookup takes the held reply, and a second one gets the
        // ordinary answer at once.
        backend.enqueue("GET", kAllocated, FakeReply::held(FakeReply::json(allocatedReply()), QStringLiteral("late")));
        testenv::click(rowButton(s, 0, "Edit Staff"));
        // The first lookup has to reach the backend before anything else is pressed, or the second
        // one might take the held reply.
        QVERIFY(backend.waitForRequest("GET", kAllocated));
        if (next == -1) {
            // The page may not survive this, so from here on the test looks at the host and the
            // backend, no longer at the screen.
            QVERIFY(w.nav->pop());
        } else if (next == -2) {
            testenv::click(button(s, "Add Staff"));
            QTRY_VERIFY(topDialog<FormDialog>(&w.host));
        } else if (next == -3) {
            w.nav->push(new QWidget(), QStringLiteral("/admin-staff-payroll")); // as "Manage Payroll" pushes it
        } else {
            testenv::click(rowButton(s, next, "Edit Staff"));
            QTRY_VERIFY(topDialog<FormDialog>(&w.host)); // the newer reply
        }
        backend.release(QStringLiteral("late")); // the first row's reply comes last
        QVERIFY(testenv::readsAnswered()); // the older reply has come
        const QList<ModalDialog*> open = ModalDialog::openDialogs(&w.host);
        // Nothing may open once the page has been left or covered. In the other cases one dialog
        // stays, so a late reply that added a second one would show in the count.
        QCOMPARE(open.size(), next == -1 || next == -3 ? 0 : 1);
        // An empty first name tells the add form from an edit dialog for the first row, which
        // would say "Ada".
        if (next == -2) // the form being typed in stays alone in front
            QCOMPARE(findNamed<QLineEdit>(open.first(), "First Name")->text(), QString());
        else if (next >= 0)
            QCOMPARE(findNamed<QLineEdit>(open.first(), "First Name")->text(), next ? QStringLiteral("Bola") : QStringLiteral("Ada"));
    }

    void editChangesRoleSectionsAndAssignments()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", "/api/editStaff/", FakeReply::json(okReply()));
        // The third record is the one whose sections cannot be read, so a chip clicked here starts
        // from no sections at all.
        FormDialog* d = openEdit(w, s, 2);
        QVERIFY(d);
        // A touched chip replaces the unreadable sections.
        testenv::click(chipNamed(d, "Senior"));
        // A form teacher without a form class sends null.
        choose(findNamed<QComboBox>(d, "Role"), "Form Teacher");
        choose(findNamed<QComboBox>(d, "Status"), "Active");
        // The same class twice keeps one entry, the latest.
        choose(findNamed<QComboBox>(d, "Select Class for Subjects"), "JSS 1");
        QTRY_VERIFY(chipNamed(d, "Maths"));
        // Class 4 already has Maths and English allocated. Ticking Maths alone makes it visible
        // below whether the old entry was replaced or merged.
        testenv::click(chipNamed(d, "Maths"));
        testenv::click(button(d, "Add Class Assignment"));
        findNamed<QLineEdit>(d, "First Name")->setText("  Chidi ");
        testenv::click(d->saveButton());
        QTRY_COMPARE(backend.count("PUT", "/api/editStaff/23"), 1);
        // Class 4 now holds Maths alone and stands after class 2: the old entry was taken out and
        // the new one added at the end. The missing form class goes out as null, where the add
        // form sends 0 and a subject teacher has 0 too.
        const Json expected{{"first_name", "Chidi"}, {"last_name", "Eze"}, {"email", ""}, {"phone", ""}, {"position", ""},
                            {"role", "Form Teacher"}, {"status", "1"}, {"class_id", nullptr}, {"section_ids", {"2"}},
                            {"assignedSubjects", Json::array({Json{{"class_id", "2"}, {"subject_ids", {"41"}}, {"subject_names", {"Physics"}}},
                                                              Json{{"class_id", "4"}, {"subject_ids", {"31"}}, {"subject_names", {"Maths"}}}})}};
        QCOMPARE(backend.requestsTo("PUT", "/api/editStaff/23").first().body, json::dump(expected));
    }

    void aSubjectListForAnotherClassIsDropped()
    {
        answerLoads();
        config().idleTimeoutMs = 30000;
        // Scripted over the common reply for class 4, so its list stays away while the one for
        // class 2 comes at once.
        backend.on("GET", "/api/getSubjectByClassId/4", FakeReply::held(FakeReply::json(subjectsReply(4)), QStringLiteral("late")));
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(s->addStaffButton());
        auto* d = topDialog<FormDialog>(&w.host);
        choose(findNamed<QComboBox>(d, "Select Class for Subjects"), "JSS 1");
        choose(findNamed<QComboBox>(d, "Select Class for Subjects"), "JSS 2");
        QTRY_VERIFY(chipNamed(d, "Physics"));
        // Makes sure that the held request was really sent. If it never had been, releasing it
        // would do nothing and the checks below would pass without proving anything.
        QTRY_COMPARE(backend.count("GET", "/api/getSubjectByClassId/4"), 1);
        backend.release(QStringLiteral("late")); // JSS 1's list comes last
        QVERIFY(testenv::readsAnswered());
        QVERIFY(!chipNamed(d, "Maths"));
        QVERIFY(chipNamed(d, "Physics"));
    }

    void removalsAskThenActAtOnce_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("removed");
        QTest::newRow("one subject") << false << FakeReply::json(Json{{"success", true}}) << "English removed" << true;
        // The text "true" does not count as success; it has to be the boolean.
        QTest::newRow("one subject, success as text") << false << FakeReply::json(Json{{"success", "true"}}) << "Failed to remove subject" << false;
        QTest::newRow("one subject, connection closed") << false << FakeReply::closed() << "Failed to remove subject" << false;
        QTest::newRow("a class") << true << FakeReply::json(Json{{"success", true}}) << "Subjects removed successfully" << true;
        // For removing a whole class, an HTTP error outweighs a body that says success, so the
        // chips have to stay.
        QTest::newRow("a class, HTTP 500") << true << FakeReply::json(Json{{"success", true}}, 500) << "Failed to remove subjects" << false;
    }
    void removalsAskThenActAtOnce()
    {
        QFETCH(bool, whole);
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, removed);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        const QString path = whole ? QStringLiteral("/api/staff/remove-multiple-subjects") : QStringLiteral("/api/staff/remove-subject");
        config().idleTimeoutMs = 30000;
        // Held, not delayed, so that the state during the removal can be checked for as long as
        // needed.
        backend.on("POST", path, FakeReply::held(answer, QStringLiteral("removal")));
        FormDialog* d = openEdit(w, s, 0);
        QVERIFY(d);
        // The bin of a class removes its subjects together; the close mark of a chip removes just
        // that one.
        QPushButton* control = chipNamed(d, whole ? "Remove JSS 1 subjects" : "Remove English");
        QVERIFY(control);
        testenv::click(control);
        ModalDialog* ask = ModalDialog::topDialog(&w.host);
        // The question opens over the edit dialog, which stays open underneath.
        QVERIFY(ask && ask != d);
        QVERIFY(hasText(ask, "Remove Assigned Subject"));
        QVERIFY(hasText(ask, "You are about to remove the following subject from this staff member."));
        QCOMPARE(ask->findChild<QLabel*>("RemovedSubject")->text(), whole ? QStringLiteral("Maths, English") : QStringLiteral("English"));
        QVERIFY(hasText(ask, "This action will immediately remove the selected subject assignment from the staff member. "
                             "This action cannot be undone."));
        // A click outside does not close it; Cancel sends nothing.
        QTest::mouseClick(ask, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ModalDialog::topDialog(&w.host), ask);
        testenv::click(ask->button("Cancel"));
        // The cast is there for the comparison, which needs both sides to have the same type.
        QTRY_COMPARE(ModalDialog::topDialog(&w.host), static_cast<ModalDialog*>(d));
        QCOMPARE(backend.count("POST", path), 0);

        // The control is looked up again and not reused, as the dialog may have rebuilt its chips
        // in the meantime.
        testenv::click(chipNamed(d, whole ? "Remove JSS 1 subjects" : "Remove English"));
        testenv::click(ModalDialog::topDialog(&w.host)->button("Remove Subject"));
        QTRY_COMPARE(backend.count("POST", path), 1);
        // While it runs, every removal control is disabled.
        QVERIFY(!chipNamed(d, "Remove Physics")->isEnabled());
        backend.release(QStringLiteral("removal"));
        // The record holds the staff id as the number 21 and the request sends it as text. For the
        // class, both subject ids go out in one request.
        QCOMPARE(backend.requestsTo("POST", path).first().body,
                 whole ? QByteArray("{\"staff_id\":\"21\",\"subject_ids\":[\"31\",\"32\"]}")
                       : QByteArray("{\"staff_id\":\"21\",\"subject_id\":\"32\"}"));
        QTRY_COMPARE(toastText(&w.host), toast);
        QCOMPARE(toastIsError(&w.host), !removed);
        // A chip that is in no way part of the removal is enabled again once the answer has been
        // dealt with, so this wait makes the checks that follow safe from running too early.
        QTRY_VERIFY(chipNamed(d, "Remove Physics") && chipNamed(d, "Remove Physics")->isEnabled());
        // The chip goes after a success and stays after a failure. Maths goes only when the whole
        // class was removed.
        QCOMPARE(chipNamed(d, "Remove English") == nullptr, removed);
        QCOMPARE(chipNamed(d, "Remove Maths") == nullptr, removed && whole);
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
    }

    // "Update Staff" sends the whole list of assignments, so it cannot run beside a removal
    // (sent with the subject still listed, it could put the removed subject back): while a
    // removal runs the dialog's buttons are disabled and Escape does not close it; while the
    // update runs, a removal control starts nothing.
    void removalsAndTheUpdateTakeTurns()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // No answer ever comes, so the removal is still running through the rest of the test.
        backend.on("POST", "/api/staff/remove-subject", FakeReply::silence());
        FormDialog* d = openEdit(w, s, 0);
        QVERIFY(d);
        testenv::click(chipNamed(d, "Remove English"));
        testenv::click(ModalDialog::topDialog(&w.host)->button("Remove Subject"));
        QVERIFY(backend.waitForRequest("POST", "/api/staff/remove-subject"));
        // The question has to be gone before Escape is pressed, so that the key is meant for the
        // edit dialog.
        QTRY_COMPARE(topDialog<FormDialog>(&w.host), d);
        QVERIFY(!d->saveButton()->isEnabled());
        QVERIFY(!d->cancelButton()->isEnabled());
        testenv::click(d->saveButton());
        QTest::keyClick(d, Qt::Key_Escape);
        // There is nothing to wait for when nothing should happen, so the test gives a wrong
        // request or a closing dialog some time to show up.
        QTest::qWait(200);
        QCOMPARE(backend.count("PUT", "/api/editStaff/21"), 0);
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
    }
    void noRemovalWhileTheUpdateRuns()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // The update stays unanswered, so the click on the chip below falls in the middle of it.
        backend.onPrefix("PUT", "/api/editStaff/", FakeReply::silence());
        FormDialog* d = openEdit(w, s, 0);
        QVERIFY(d);
        testenv::click(d->saveButton());
        QVERIFY(backend.waitForRequest("PUT", "/api/editStaff/21"));
        testenv::click(chipNamed(d, "Remove English"));
        QTest::qWait(200);
        QCOMPARE(ModalDialog::topDialog(&w.host), static_cast<ModalDialog*>(d)); // nothing asked
        QCOMPARE(backend.count("POST", "/api/staff/remove-subject"), 0);
    }

    void viewShowsTheRecord()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 2, "View Details"));
        auto* d = topDialog<DetailsDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Staff Details"));
        // Missing texts read "N/A", but a missing status reads "Inactive", in line with the table.
        QCOMPARE((QStringList{d->value("Name"), d->value("Email"), d->value("Phone"), d->value("Role"), d->value("Status")}),
                 (QStringList{"Chi Eze", "N/A", "N/A", "N/A", "Inactive"}));
        QVERIFY(d->closeButton());
        testenv::click(d->closeButton());
        QTRY_VERIFY(!topDialog<DetailsDialog>(&w.host));

        // A key that holds null reads as missing.
        d = StaffViewModal::show(&w.host, Json{{"first_name", "Ada"}, {"last_name", "Obi"}, {"email", nullptr},
                                               {"phone", "0803"}, {"role", nullptr}});
        QCOMPARE((QStringList{d->value("Name"), d->value("Email"), d->value("Phone"), d->value("Role")}),
                 (QStringList{"Ada Obi", "N/A", "0803", "N/A"}));
    }

    void deleteTellsEveryOutcome_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("deleted") << FakeReply::json(okReply()) << "Staff record deleted successfully" << true;
        // Without a message in the reply, a refusal and a lost connection are told in the same
        // words.
        QTest::newRow("refused") << FakeReply::json(Json{{"status", "error"}}) << "Delete failed" << false;
        QTest::newRow("connection closed") << FakeReply::closed() << "Delete failed" << false;
    }
    void deleteTellsEveryOutcome()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("DELETE", "/api/deleteStaff/", FakeReply::delayed(answer, 150));
        testenv::click(rowButton(s, 1, "Delete Staff"));
        auto* d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Terminate/Remove Staff"));
        // The name is put together without a trailing blank although this record has no last name.
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to delete Bola from the registry?"));
        testenv::click(d->confirmButton());
        QTRY_COMPARE(backend.count("DELETE", "/api/deleteStaff/22"), 1);
        QCOMPARE(apiHeaderNames(backend.requestsTo("DELETE", "/api/deleteStaff/22").first()), QList<QByteArray>{"Authorization"});
        QTRY_COMPARE(toastText(&w.host), toast);
        // The dialog closes after a failure too, unlike a refused save, as nothing typed could be
        // lost.
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        // After a deletion the list is read again, silently: the loading state checked below stays
        // off.
        if (reloads)
            QTRY_COMPARE(backend.count("GET", kList), 2);
        QVERIFY(!s->isLoading());
    }

    void passwordResetTellsEveryOutcome_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        QTest::newRow("reset") << FakeReply::json(Json{{"success", true}}) << "Password for Bola updated to default: Reset-4402 cleanly." << false;
        // Under HTTP 500 the body's "success": true is not enough. The toast is an error, but it
        // uses the message of the reply.
        QTest::newRow("reset under HTTP 500") << FakeReply::json(Json{{"success", true}, {"message", "Half done"}}, 500) << "Half done" << true;
        // The refusal echoes the password: it stays off the debug console all the same.
        QTest::newRow("refused with message")
            << FakeReply::json(Json{{"success", false}, {"message", "Not allowed"}, {"newPassword", kPassword.toStdString()}}, 403)
            << "Not allowed" << true;
        // "true" as text is not a success, and without a message the fallback for a rejected reset
        // is shown. Replies that are no JSON, and lost connections, share another text in the rows
        // below.
        QTest::newRow("success as text") << FakeReply::json(Json{{"success", "true"}}) << "Administrative mutation rejected by server." << true;
        QTest::newRow("not json") << FakeReply::text("<html>", 502) << "Network pipe drop execution break." << true;
        QTest::newRow("connection closed") << FakeReply::closed() << "Network pipe drop execution break." << true;
    }
    void passwordResetTellsEveryOutcome()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // Collects the console lines from here on, so that the end of the test can search them for
        // the password.
        testenv::ConsoleCapture capture;
        const QStringList& console = capture.lines();
        // The reset's reply is held while the test presses keys on the page.
        config().idleTimeoutMs = 30000;
        backend.on("POST", "/api/resetStaffPasswordForce", FakeReply::held(answer, QStringLiteral("reset")));
        testenv::click(rowButton(s, 1, "Reset Staff Password to Default"));
        auto* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Reset Password"));
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to restore the password for Bola back to "
                                                           "the default administrative credentials \"Reset-4402\"?"));
        // A click in the corner, outside the box itself, must neither close the question nor
        // answer it.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ModalDialog::topDialog(&w.host), d);
        testenv::click(d->button("Reset Now"));
        QTRY_VERIFY(s->isLoading());
        // The keyboard is kept out while the reset runs: Space on the row's button asks nothing.
        QAbstractButton* again = rowButton(s, 1, "Reset Staff Password to Default");
        // The button gets the focus because Space presses whichever button has it. An overlay
        // stops the mouse, but by itself it would not stop the keyboard.
        again->setFocus();
        QVERIFY(s->isWriting());
        QTest::keyClick(again, Qt::Key_Space);
        QVERIFY(!ModalDialog::topDialog(&w.host));
        QTRY_VERIFY(backend.count("POST", "/api/resetStaffPasswordForce") >= 1);
        backend.release(QStringLiteral("reset"));
        QTRY_COMPARE(toastText(&w.host), toast);
        QCOMPARE(toastIsError(&w.host), error);
        QVERIFY(!s->isLoading());
        // The list shows nothing that a reset changes, so it is not read again.
        QCOMPARE(backend.count("GET", kList), 1);
        // Neither the password nor the name of its field may stand in any line. The field's name
        // is searched for as well, since it would show that a body had been written out.
        for (const QString& line : std::as_const(console))
            QVERIFY2(!line.contains(kPassword) && !line.contains("newPassword"), qPrintable(line));
    }

    void cancellingTheResetSendsNothing()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 0, "Reset Staff Password to Default"));
        testenv::click(ModalDialog::topDialog(&w.host)->button("Cancel"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        // Checked after the dialog has closed, so a request sent by the closing would be counted.
        QCOMPARE(backend.count("POST", "/api/resetStaffPasswordForce"), 0);
        QVERIFY(!s->isLoading());
    }

    // ---- exports --------------------------------------------------------------------

    void csvExportWritesUniqueFilesAndTellsThePath()
    {
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        const QString folder = config().documentsPath + "/brackenloft-exports";
        testenv::click(s->csvButton());
        // The toast gives the full path on a second line, so the name chosen for the file is
        // checked along with the message.
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/staff_report.csv");
        QVERIFY(!toastIsError(&w.host));
        // Phones that begin with + or = get an apostrophe in front, so that a spreadsheet reads
        // them as text and not as a formula. Quotes are doubled and a field with a comma is
        // quoted. The name is first, blank, last, which leaves "Bola " and a lone blank for the
        // empty record. No line break follows the last row.
        QCOMPARE(fileBytes(folder + "/staff_report.csv"),
                 QByteArray("S/N,Staff,Phone,Role,Status\r\n"
                            "1,Ada Obi,'+2348031,Form Teacher,Active\r\n"
                            "2,Bola ,8031234567,Subject Teacher,Inactive\r\n"
                            "3,\"Chi \"\"CJ\"\" Eze, Jr\",'=SUM(A1),,Active\r\n"
                            "4, ,,,Inactive"));
        // The button is disabled while an export runs and a click would be lost, so the next one
        // waits for it.
        QTRY_VERIFY(s->csvButton()->isEnabled());
        testenv::click(s->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/staff_report_1.csv");
        QTRY_VERIFY(s->csvButton()->isEnabled());
        testenv::click(s->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/staff_report_2.csv");
        QCOMPARE(apiHeaderNames(backend.requestsTo("GET", kExport).last()), kHeaders);
        QCOMPARE(backend.count("GET", kExport), 4); // the opening's load, then one per export
    }

    void excelAndPdfReadBack()
    {
        answerLoads();
        // A body that says success is read under an HTTP error too.
        backend.on("GET", kExport, FakeReply::json(Json{{"status", "success"}, {"data", exportRecords()}}, 500));
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        const QString folder = config().documentsPath + "/brackenloft-exports";
        testenv::click(s->excelButton());
        QTRY_COMPARE(toastText(&w.host), "Excel exported successfully\n" + folder + "/staff_report.xlsx");
        // The reader gives nothing when the bytes are no workbook, and that includes the empty
        // bytes of a missing file.
        const std::optional<testxlsx::Workbook> book = testxlsx::readWorkbook(fileBytes(folder + "/staff_report.xlsx"));
        QVERIFY(book);
        QCOMPARE(book->sheetNames, QStringList{"Staff List"});
        const QList<QStringList>& rows = book->sheets["Staff List"];
        // The heading plus the four records; the empty record keeps its row.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (QStringList{"S/N", "Staff", "Phone", "Role", "Status"}));
        QCOMPARE(rows[1], (QStringList{"1", "Ada Obi", "+2348031", "Form Teacher", "Active"}));
        QCOMPARE(rows[2], (QStringList{"2", "Bola ", "8031234567", "Subject Teacher", "Inactive"}));
        // The same phone as in the CSV, but without the apostrophe: here the type of the cell
        // marks it as text.
        QCOMPARE(rows[3], (QStringList{"3", "Chi \"CJ\" Eze, Jr", "=SUM(A1)", "", "Active"}));
        // In a workbook the cell type "s" means a shared string, which a spreadsheet shows as it
        // is and never works out. A phone written as a number or a formula would have another
        // type.
        for (const QList<testxlsx::Cell>& row : book->cells["Staff List"])
            for (const testxlsx::Cell& c : row)
                QVERIFY2(c.text.isEmpty() || c.type == QStringLiteral("s"), qPrintable(c.text));

        QTRY_VERIFY(s->excelButton()->isEnabled());
        testenv::click(s->pdfButton());
        QTRY_COMPARE(toastText(&w.host), "PDF exported successfully\n" + folder + "/staff_report.pdf");
        const testpdf::Pdf pdf = testpdf::read(fileBytes(folder + "/staff_report.pdf"));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 1);
        // A4 on its side, in points: 297 mm / 25.4 * 72 = 841.89 and 210 mm / 25.4 * 72 = 595.28.
        QVERIFY(qAbs(pdf.pages[0].size.width() - 841.89) < 1 && qAbs(pdf.pages[0].size.height() - 595.28) < 1);
        for (const QString& t : QStringList{"Staff List", "S/N", "Staff", "Phone", "Role", "Status", "Ada Obi", "8031234567", "=SUM(A1)"})
            QVERIFY2(plainText(pdf.pages[0]).contains(t), qPrintable(t));
    }

    void longPdfRepeatsItsHeading()
    {
        Json records = Json::array();
        // Sixty rows are more than one page holds. The last names run from 1000 to 1059, so each
        // row can be told from the rest in the text.
        for (int i = 0; i < 60; ++i)
            records.push_back(Json{{"first_name", "Teacher"}, {"last_name", std::to_string(1000 + i)}, {"status", "1"}});
        const testpdf::Pdf pdf = testpdf::read(StaffExportService::pdfBytes(records));
        QVERIFY(pdf.pages.size() >= 2);
        // The three words hold no ff, fi or fl, so the text can be searched without spelling out
        // ligatures.
        for (const testpdf::Page& p : pdf.pages)
            QVERIFY(p.text.contains("S/N") && p.text.contains("Phone") && p.text.contains("Status"));
        // The last record, 1000 + 59, has to be on the last page, so no row is lost at a page
        // break. The check after it makes sure that no page numbering is printed.
        QVERIFY(pdf.pages.last().text.contains("1059"));
        QVERIFY(!pdf.pages.last().text.contains("Page"));
    }

    void anEmptyRegisterExportsItsHeadingOnly()
    {
        // Without records the heading stands alone, with no line break after it, just as the last
        // row of a full file has none.
        QCOMPARE(StaffExportService::csvBytes(Json::array()), QByteArray("S/N,Staff,Phone,Role,Status"));
        const auto book = testxlsx::readWorkbook(StaffExportService::excelBytes(Json::array()));
        QCOMPARE(book->sheets["Staff List"], (QList<QStringList>{{"S/N", "Staff", "Phone", "Role", "Status"}}));
        const testpdf::Pdf pdf = testpdf::read(StaffExportService::pdfBytes(Json::array()));
        // An empty register still gives a page with the title and the column headings, not a
        // document without pages.
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY(plainText(pdf.pages[0]).contains("Staff List") && pdf.pages[0].text.contains("S/N"));
    }

    void aFailedExportTellsAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("format"); // 0 PDF, 1 Excel, 2 CSV
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        // The refusal comes with records in it, which must not be written to a file just because
        // they are there.
        QTest::newRow("pdf, refused") << 0 << FakeReply::json(Json{{"status", "error"}, {"data", exportRecords()}}) << "PDF export failed";
        QTest::newRow("excel, connection closed") << 1 << FakeReply::closed() << "Excel export failed";
        QTest::newRow("csv, not json") << 2 << FakeReply::text("<html>") << "CSV export failed";
    }
    void aFailedExportTellsAndLeavesNoFile()
    {
        QFETCH(int, format);
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        answerLoads();
        PageHarness w;
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        // Scripted after the page has opened, so that the opening's own load of this list
        // succeeds. The delay leaves time to see the button's text change.
        backend.on("GET", kExport, FakeReply::delayed(answer, 200));
        // In the order of the format column: 0 PDF, 1 Excel, 2 CSV.
        ExportButton* buttons[] = {s->pdfButton(), s->excelButton(), s->csvButton()};
        ExportButton* b = buttons[format];
        testenv::click(b);
        QCOMPARE(b->text(), QStringLiteral("Exporting..."));
        QVERIFY(!b->isEnabled());
        QTRY_COMPARE(toastText(&w.host), toast);
        QVERIFY(toastIsError(&w.host));
        QVERIFY(b->isEnabled());
        // Hidden files are listed as well, so a half-written file under a dotted name would be
        // found. A folder that was never made gives an empty list too.
        QCOMPARE(QDir(config().documentsPath + "/brackenloft-exports").entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // ---- the route ------------------------------------------------------------------

    void theRouteIsGatedByManagingRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("opens");
        // The same rights as for the buttons in a row, but here they decide whether the page opens
        // at all.
        QTest::newRow("coordinator") << "Basic Admin" << "coordinator" << false;
        QTest::newRow("administrator") << "Basic Admin" << "administrator" << true;
        QTest::newRow("super admin") << "Super Admin" << "" << true;
        QTest::newRow("global admin") << "Global Admin" << "" << true;
    }
    void theRouteIsGatedByManagingRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(bool, opens);
        seedAdmin(roleSeed(role, position));
        answerLoads();
        PageHarness w;
        // The gates have to be in place before the route is pushed, or the page would open for
        // anyone.
        installRouteGates(*w.nav);
        w.nav->pushNamed(kRoute);
        // The cast gives null for any other page, so the comparison says whether the staff page is
        // the one in front.
        QCOMPARE(qobject_cast<AdminStaffScreen*>(w.nav->currentPage()) != nullptr, opens);
        if (opens) {
            // Waits for the list request of the opened page, so that the test does not end while
            // the page is still starting its loads.
            QTRY_COMPARE(backend.count("GET", kList), 1);
        } else {
            QCOMPARE(toastText(&w.host), QStringLiteral("Access denied: your administrator role cannot open this page."));
            // A refused admin must cause no request at all: the gate decides before the page is
            // built and can load anything.
            QCOMPARE(apiRequests().size(), 0);
        }
    }

    void managePayrollAnswersComingSoon()
    {
        answerLoads();
        // The harness is told to answer routes it does not know with the "Coming Soon" dialog, and
        // the payroll route is one of them here.
        PageHarness w({}, PageHarness::UnknownRoutes::ComingSoon);
        AdminStaffScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(s->payrollButton());
        // The dialog comes instead of a new page, so the register stays the current one.
        QCOMPARE(w.nav->currentPage(), static_cast<QWidget*>(s));
        ModalDialog* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Coming Soon"));
    }
};

} // namespace tst_staff

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc for it has to be
// included here, below the class it refers to; without it the program would not link.
BRACKENLOFT_TEST_MAIN(tst_staff, TestStaff)
#include "tst_staff.moc"
