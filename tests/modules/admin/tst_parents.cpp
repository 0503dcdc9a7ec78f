/*
 * Drives the parent register page and its dialogs against a scripted backend and checks both what
 * the user sees and what goes over the wire. A typical test registers canned replies, opens the
 * page in a harness, clicks or types, then compares widget texts, toasts and the recorded
 * requests. Replies may be registered again under the same path midway through a test, and the
 * newer one then answers. Timing matters throughout: delayed and held replies keep a loading or
 * busy state alive long enough to look at, and the held ones come back only when released by name.
 * Tests with a _data partner run once per row of its table.
 */
#include "app/RouteGates.h"
#include "core/Config.h"
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/parents/AdminParentScreen.h"
#include "modules/admin/pages/parents/ParentAddModal.h"
#include "modules/admin/pages/parents/ParentChildrenModal.h"
#include "modules/admin/pages/parents/ParentExportService.h"
#include "modules/admin/pages/parents/ParentOutstandingModal.h"
#include "modules/admin/pages/parents/ParentRecord.h"
#include "modules/admin/pages/parents/ParentService.h"
#include "modules/admin/pages/parents/StudentPicker.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/Overlays.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_parents {

using namespace brackenloft;
using namespace testenv;

namespace {

// The paths ending in a slash are prefixes: an id follows them, so they go to onPrefix and
// countPrefix. The ones without a closing slash are whole paths and are matched exactly with on
// and count.
const QString kList = QStringLiteral("/api/getParents");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kStudents = QStringLiteral("/api/getStudentsByClassId/");
const QString kChildren = QStringLiteral("/api/get-children-by-parent/");
const QString kDetails = QStringLiteral("/api/parent-details/");
const QString kExport = QStringLiteral("/api/parents/export");
const QString kRoute = QStringLiteral("/admin-parents");
// resetCase puts this into the configuration, but the expected bodies, dialog text and toast
// repeat "Reset-7731" as literals. A change here has to be made in those places too.
const QString kPassword = QStringLiteral("Reset-7731");
// Compared as a list with the header names of a request, so the order counts as well as the names:
// Authorization has to come first.
const QList<QByteArray> kHeaders{"Authorization", "Content-Type"};

Json parentRow(const Json& id, const char* first, const char* last, const Json& status, const Json& children = 2,
            const char* owes = "0")
{
    Json row{{"parent_id", id}, {"first_name", first}, {"middle_name", " Mid "}, {"last_name", last},
             {"email", std::string(first) + "@home.ng"}, {"phone", "0803"}, {"phone_alt", "0705"},
             {"address", "1 Lagos Rd"}, {"is_outstanding", owes}};
    if (!status.is_null())
        row["status"] = status;
    if (!children.is_null())
        row["children_count"] = children;
    return row;
}

// Three rows in three shapes. Row 0 has number id 11, status 1 and outstanding "1"; row 1 has text
// id "12", status "0" and no children; row 2 has neither status, children count nor phone. The
// page is expected to show them as Active, Inactive, Inactive, with 2, 0 and 0 children and "N/A"
// for the last phone.
Json threeParents()
{
    Json third = parentRow(13, "Chi", "Eze", Json(), Json());
    third.erase("phone");
    return Json::array({parentRow(11, "Ngozi", "Obi", 1, 2, "1"), parentRow("12", "Bola", "Ade", "0", 0), third});
}

// The active and inactive counts are fixed at 2 and 1 whatever rows are passed. With threeParents
// only one row is active, so a card reading "Active=2" proves that the cards take the reply's
// stats and do not count rows. The total is likewise independent of the number of rows.
Json listReply(Json rows, int pages = 1, int total = 3)
{
    return Json{{"status", "success"},
                {"data", std::move(rows)},
                {"pagination", {{"pages", pages}}},
                {"total_parents", total},
                {"stats", {{"active", 2}, {"inactive", 1}}}};
}

// Five entries, of which three are usable as a choice: 4, "5" and 6, the last shown as "Unknown"
// because it has no name. The entry without an id and the bare number 7 are not offered.
// openLoaded waits for exactly five classes, so adding or removing an entry here means changing
// the number there.
Json classesReply()
{
    return Json{{"data", Json::array({Json{{"class_id", 4}, {"name", "JSS 1"}}, Json{{"class_id", "5"}, {"name", "JSS 2"}},
                                      Json{{"class_id", 6}}, Json{{"name", "No id"}}, Json(7)})}};
}

// A null middle name leaves the key out. That difference shows later: such a student is sent with
// "middle_name":null, and the chosen text has two blanks between first and last name.
Json student(const Json& id, const char* first, const Json& middle, const char* last)
{
    Json s{{"student_id", id}, {"first_name", first}, {"last_name", last}, {"reg_num", "R1"}};
    if (!middle.is_null())
        s["middle_name"] = middle;
    return s;
}

// The same three students serve whichever class is asked for, with ids both as numbers and as
// text. The fourth entry is not an object and has to be passed over, which is why the tests expect
// three chips.
Json studentsReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({student(21, "Ada", Json(), "Obi"), student("22", "Bayo", "K", "Ann"),
                                      student(23, "Chioma", "Joy", "Eze"), Json("not a student")})}};
}

QStringList comboTexts(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A checked chip gets a trailing "*", so one comparison covers the text, the order and the checked
// state of the chips together.
QStringList chipTexts(StudentPicker* picker)
{
    QStringList out;
    for (QPushButton* chip : picker->studentChips())
        out << chip->text() + (chip->isChecked() ? "*" : "");
    return out;
}

// Finds a chip by its exact text, without the "*" that chipTexts adds, and gives nullptr if none
// matches. The tests look the chip up again for each click instead of keeping the pointer.
QPushButton* chip(StudentPicker* picker, const QString& text)
{
    for (QPushButton* c : picker->studentChips())
        if (c->text() == text)
            return c;
    return nullptr;
}

// A file that cannot be opened gives empty bytes, so a missing export shows up as a failed
// comparison with the expected content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts come in the order in which findChildren walks the object tree. The expected lists
// therefore also fix the order in which the labels stand in the dialog.
QStringList labelTexts(QWidget* root, const QString& objectName)
{
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(objectName))
        out << l->text();
    return out;
}

// "label=value" of the fee rows under root, in order.
QStringList feeRows(QWidget* root)
{
    // Both labels are looked up inside the row they belong to, so a value cannot be paired with
    // the label of another row. Passing one record's box as root limits the result to that record.
    QStringList rows;
    for (QWidget* r : root->findChildren<QWidget*>("FinanceRow"))
        rows << r->findChild<QLabel*>("FinanceLabel")->text() + "=" + r->findChild<QLabel*>("FinanceValue")->text();
    return rows;
}

// Each record brings something the formats treat differently: a phone that begins with "+", a last
// name with a comma and letters outside ASCII, and a record without first name whose e-mail begins
// with "=". Children count and status come as numbers, as text or, in the second record, with no
// count at all, which is exported as 0.
Json exportRecords()
{
    return Json::array({
        Json{{"first_name", "Ngozi"}, {"last_name", "Obi"}, {"email", "n@home.ng"}, {"phone", "+2348031234567"}, {"children_count", 2}, {"status", 1}},
        Json{{"first_name", "Ọlá"}, {"last_name", "Adé, Jr"}, {"phone", "0803"}, {"status", "0"}},
        Json{{"last_name", "Solo"}, {"email", "=cmd"}, {"children_count", "3"}, {"status", "1"}},
    });
}

} // namespace

// The temporary directory is a member, so it lives as long as the test object and is removed with
// it. Exports land below it and not in the user's own documents folder.
class TestParents : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // Puts the signed-in admin, the default password and the documents path back to known values,
    // since tests change the configuration and one signs in with another role.
    void resetCase() override
    {
        seedAdmin();
        config().defaultResetPassword = kPassword;
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // Exports left by an earlier test would change the outcome of the next: a second CSV is
        // named parents_report_1.csv, and the failure test expects the folder to hold no files.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
    }

    // Registers the three reads a test needs for the page and the student picker. Tests that want
    // another answer for one of them call this first and then register their own on the same path.
    void answerLoads(const Json& list = listReply(threeParents()))
    {
        backend.on("GET", kList, FakeReply::json(list));
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.onPrefix("GET", kStudents, FakeReply::json(studentsReply()));
    }
    // Opens the page and waits for the list and then the class lookup.
    AdminParentScreen* openLoaded(PageHarness& w)
    {
        auto* s = w.open<AdminParentScreen>(kRoute);
        // Both conditions are needed, because the classes are asked for after the list and the
        // page is no longer loading by then. Five is the number of entries in classesReply. The 30
        // seconds are only the upper limit; on timeout the caller gets nullptr and fails in its
        // QVERIFY.
        if (!s || !QTest::qWaitFor([&] { return !s->isLoading() && s->controller().classes.size() == 5; }, 30000))
            return nullptr;
        return s;
    }
    // Needs at least one list request to have been recorded, as last() may not be called on an
    // empty list. The callers wait for a count first.
    RecordedRequest lastList() const { return backend.requestsTo("GET", kList).last(); }
    // Keeps the requests below /api/ in the order they were recorded, so a test can check both how
    // many there were and which came first.
    QList<RecordedRequest> apiRequests() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QStringLiteral("/api/")))
                out << r;
        return out;
    }
    // Counts across ids. It suits checks that nothing was sent for whatever id, where an exact
    // path could miss a request that went to a wrong one.
    int countPrefix(const QByteArray& method, const QString& prefix) const
    {
        int n = 0;
        for (const RecordedRequest& r : backend.requests())
            if (r.method == method && r.path.startsWith(prefix))
                ++n;
        return n;
    }
    // Opens the children dialog of row 0 with reply.
    ParentChildrenModal* openChildren(PageHarness& w, AdminParentScreen* s, const Json& reply, int row = 0)
    {
        // The reply has to be registered before the click, since the click starts the lookup and
        // the dialog opens only once the answer is in. As with openLoaded, a timeout gives
        // nullptr.
        backend.onPrefix("GET", kChildren, FakeReply::json(reply));
        testenv::click(s->childrenButton(row));
        if (!QTest::qWaitFor([&] { return topDialog<ParentChildrenModal>(&w.host) != nullptr; }, 30000))
            return nullptr;
        return topDialog<ParentChildrenModal>(&w.host);
    }

private Q_SLOTS:
    // ---- requests -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        // The column op picks the case of the switch in the test below, so the two lists have to
        // be kept in step. Query and body are raw bytes: the escaping, the order of the parameters
        // and the order of the JSON keys are all part of what is compared.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QByteArray>("body");
        // The search text is "ann&b". It has to go out as "ann%26b", because a bare ampersand
        // would end the search parameter and start a new one called "b".
        QTest::newRow("list") << 0 << QByteArray("GET") << "/api/getParents"
                              << QByteArray("school_id=3&admin_id=7&page=2&limit=10&search=ann%26b") << QByteArray();
        QTest::newRow("classes") << 1 << QByteArray("GET") << "/api/getAdminClasses" << QByteArray("school_id=3&admin_id=7") << QByteArray();
        // The id "4 A" holds a blank to show that an id is handled as text and not as a number.
        // The recorded path is compared with the blank in it, not in escaped form.
        QTest::newRow("students of a class") << 2 << QByteArray("GET") << "/api/getStudentsByClassId/4 A" << QByteArray("school_id=3") << QByteArray();
        // Empty fields are sent as empty texts and not left out. The status goes as the text "0",
        // as editValues was given it.
        QTest::newRow("edit") << 3 << QByteArray("PUT") << "/api/editParent/12" << QByteArray("school_id=3")
                              << QByteArray(R"({"first_name":"Ada","middle_name":"M","last_name":"Obi","email":"","phone":"0803","phone_alt":"","address":"x","status":"0"})");
        QTest::newRow("delete") << 4 << QByteArray("DELETE") << "/api/deleteParent/12" << QByteArray("school_id=3") << QByteArray();
        QTest::newRow("reset") << 5 << QByteArray("POST") << "/api/resetParentPasswordForce"
                               << QByteArray("school_id=3&parent_id=12") << QByteArray(R"({"newPassword":"Reset-7731"})");
        // The payload is called with " Ada " and " pw " and sends both trimmed. City and state are
        // sent empty although payload takes no argument for them. In the child, the number 21 has
        // become the text "21" and the absent middle name is sent as null.
        QTest::newRow("add") << 6 << QByteArray("POST") << "/api/addParent" << QByteArray("school_id=3")
                             << QByteArray(R"({"parent":{"firstName":"Ada","lastName":"","email":"","password":"pw","phone":"","phone_alt":"","address":"","city":"","state":""},"children":[{"student_id":"21","first_name":"Ada","middle_name":null,"last_name":"Obi","class_id":"4"}]})");
        QTest::newRow("children") << 7 << QByteArray("GET") << "/api/get-children-by-parent/12" << QByteArray("school_id=3") << QByteArray();
        QTest::newRow("remove child") << 8 << QByteArray("DELETE") << "/api/deleteStudentFromParent/21"
                                      << QByteArray("school_id=3&parent_id=12") << QByteArray();
        QTest::newRow("add children") << 9 << QByteArray("POST") << "/api/add-children-to-parent/12" << QByteArray("school_id=3")
                                      << QByteArray(R"({"children":[]})");
        QTest::newRow("details") << 10 << QByteArray("GET") << "/api/parent-details/12" << QByteArray("school_id=3") << QByteArray();
        QTest::newRow("export") << 11 << QByteArray("GET") << "/api/parents/export" << QByteArray("school_id=3") << QByteArray();
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QByteArray, body);
        // One answer serves the whole table: some operations look at "status", others at a boolean
        // "success", and the lists need "data" to be an array. Without all three, some cases could
        // fail before the request is looked at.
        backend.onPrefix(method, "/api/", FakeReply::json(Json{{"status", "success"}, {"success", true}, {"data", Json::array()}}));
        // Built the way the picker builds its chosen children, so the add case also covers how a
        // student record and a class id become one child entry.
        const Json child = StudentPicker::childOf(student(21, "Ada", Json(), "Obi"), "4");
        switch (op) {
        case 0: await(ParentService::fetchParents(2, QStringLiteral("ann&b"))); break;
        case 1: await(lookups::tryAdminClasses(HeaderStyle::AuthFirst)); break;
        case 2: await(ParentService::fetchStudentsOfClass("4 A")); break;
        case 3: await(ParentService::updateParent("12", ParentService::editValues("Ada", "M", "Obi", "", "0803", "", "x", "0"))); break;
        case 4: await(ParentService::deleteParent("12")); break;
        case 5: await(ParentService::resetParentPassword("12")); break;
        case 6: await(ParentService::addParent(ParentAddModal::payload(" Ada ", "", "", " pw ", "", "", "", Json::array({child})))); break;
        case 7: await(ParentService::fetchParentChildren("12")); break;
        case 8: await(ParentService::deleteStudentFromParent("21", "12")); break;
        case 9: await(ParentService::addChildren("12", Json::array())); break;
        case 10: await(ParentService::fetchParentDetails("12")); break;
        case 11: await(ParentService::fetchAllParents()); break;
        }
        // The total is compared first, so an extra request to a different path fails the test as
        // well. The count on the exact path then makes sure that first() below has something to
        // return.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        QCOMPARE(r.rawQuery, rawQuery);
        QCOMPARE(apiHeaderNames(r), kHeaders);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.body, body);
    }

    // An empty id would leave a path or parameter that names no record. Each of these calls has to
    // throw BadReply before a request leaves, which the count of 0 at the end confirms.
    void recordsWithoutAnIdSendNothing()
    {
        QVERIFY_THROWS_EXCEPTION(BadReply, await(ParentService::updateParent(QString(), Json::object())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(ParentService::deleteParent(QString())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(ParentService::resetParentPassword(QString())));
        // The child id is given here and only the parent id is empty; that alone has to stop the
        // request.
        QVERIFY_THROWS_EXCEPTION(BadReply, await(ParentService::deleteStudentFromParent("21", QString())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(ParentService::addChildren(QString(), Json::array())));
        QCOMPARE(backend.requests().size(), 0);
    }

    // The three rules differ. Adding a parent needs both a fitting HTTP code and
    // "status":"success", so 202 fails in spite of its body. Adding children ignores the code, 500
    // included, but wants the boolean true, not the text "true". A lookup is showable with code
    // 200 and an object, whatever its "status" says.
    void successTests_data()
    {
        QTest::addColumn<int>("test"); // 0 add, 1 add children, 2 showable lookup
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("add 201") << 0 << 201 << QByteArray(R"({"status":"success"})") << true;
        QTest::newRow("add 200 refused") << 0 << 200 << QByteArray(R"({"status":"error"})") << false;
        QTest::newRow("add 202") << 0 << 202 << QByteArray(R"({"status":"success"})") << false;
        QTest::newRow("children true at 500") << 1 << 500 << QByteArray(R"({"success":true})") << true;
        QTest::newRow("children text true") << 1 << 200 << QByteArray(R"({"success":"true"})") << false;
        QTest::newRow("lookup object") << 2 << 200 << QByteArray(R"({"status":"error"})") << true;
        QTest::newRow("lookup 404 object") << 2 << 404 << QByteArray(R"({"first_name":"x"})") << false;
        QTest::newRow("lookup list") << 2 << 200 << QByteArray("[1]") << false;
    }
    void successTests()
    {
        QFETCH(int, test);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        // The parsed body is dereferenced at once, so the bodies in the table have to be valid
        // JSON.
        const ApiReply reply{status, *json::parse(body)};
        // The position in this array is the number in the column test: 0 for add, 1 for add
        // children, 2 for the lookup. Reordering it would silently apply the wrong rule to the
        // rows.
        bool (*tests[])(const ApiReply&) = {&ParentService::addSucceeded, &ParentService::addChildrenSucceeded,
                                                  &ParentService::isShowable};
        QCOMPARE(tests[test](reply), ok);
    }

    // An absent value and a wrong one are treated differently. Without "pagination" the page count
    // is 1, but a sent 0 stays 0, while the text "2" is refused and not converted. Rows that
    // expect an error leave the numbers empty, as they are not compared.
    void listReplyIsRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<qint64>>("numbers"); // pages, total, active, inactive, rows
        QTest::newRow("complete") << QByteArray(R"({"data":[{},{}],"pagination":{"pages":4},"total_parents":31,"stats":{"active":20,"inactive":11}})")
                                  << "" << QList<qint64>{4, 31, 20, 11, 2};
        QTest::newRow("nothing but the status") << QByteArray(R"({"status":"success"})") << "" << QList<qint64>{1, 0, 0, 0, 0};
        QTest::newRow("no pages") << QByteArray(R"({"pagination":{"pages":0}})") << "" << QList<qint64>{0, 0, 0, 0, 0};
        QTest::newRow("pages as text") << QByteArray(R"({"pagination":{"pages":"2"}})") << "Invalid parents reply: \"pagination.pages\" is not an integer" << QList<qint64>{};
        QTest::newRow("data not a list") << QByteArray(R"({"data":{}})") << "Invalid parents reply: \"data\" is not a list" << QList<qint64>{};
    }
    void listReplyIsRead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QList<qint64>, numbers);
        try {
            const ParentService::ParentPage p = ParentService::readParentPage(*json::parse(reply));
            // Reached only if nothing was thrown, so a row that expects an error fails here. The
            // opposite case, an error where none was expected, fails in the catch, where its text
            // is compared with an empty one.
            QVERIFY(error.isEmpty());
            QCOMPARE((QList<qint64>{p.pages, p.total, p.active, p.inactive, qint64(p.parents.size())}), numbers);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), error);
        }
    }

    // No pages: no numbers and four disabled arrows; the other counts keep their numbers.
    void pagerNumbersWithNoPages()
    {
        QCOMPARE(windowedPageNumbersOrNone(1, 0), QList<int>{});
        // In the middle, the first and last page and one neighbour on either side are shown: page
        // 4 of 8 gives 1, a gap, 3, 4, 5, a gap, 8. On the last page, 10 of 10, there is a single
        // gap and the three pages before it are listed.
        QCOMPARE(windowedPageNumbersOrNone(4, 8), (QList<int>{1, kPageEllipsis, 3, 4, 5, kPageEllipsis, 8}));
        QCOMPARE(windowedPageNumbersOrNone(10, 10), (QList<int>{1, kPageEllipsis, 7, 8, 9, 10}));
        NumberedPager pager;
        // The numbering is chosen before the pages are set, so the call with zero pages is worked
        // out by this function. Both the numbers and the arrows then have to cope with a current
        // page of 1 that does not exist.
        pager.setNumbering(&windowedPageNumbersOrNone);
        pager.setPages(1, 0);
        QCOMPARE(pager.shownEntries(), QStringList{});
        for (QToolButton* b : {pager.firstButton(), pager.previousButton(), pager.nextButton(), pager.lastButton()})
            QVERIFY(!b->isEnabled());
    }

    // ---- the page -------------------------------------------------------------------

    void opensWithTheListThenTheClasses()
    {
        // The reply speaks of 8 pages and 23 parents but carries three rows. Whatever shows 23 or
        // 8 further down can therefore only come from the reply's own numbers.
        answerLoads(listReply(threeParents(), 8, 23));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        const QList<RecordedRequest> api = apiRequests();
        // Exactly two requests, in this order. The students are not read until a class is chosen
        // in a picker.
        QCOMPARE(api.size(), 2);
        QCOMPARE(api.at(0).path, kList);
        // An empty search is still sent as "search=", and page and limit are always spelled out
        // for the first page.
        QCOMPARE(api.at(0).rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search="));
        QCOMPARE(api.at(1).path, kClasses);

        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2", "3"}));
        // The name column joins first and last name only; the middle name " Mid " that the rows
        // carry does not appear.
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Ngozi Obi", "Bola Ade", "Chi Eze"}));
        QCOMPARE(columnTexts(s->table(), 2), (QStringList{"0803", "0803", "N/A"}));
        QStringList counts;
        for (int r = 0; r < 3; ++r)
            counts << s->childrenButton(r)->text();
        QCOMPARE(counts, (QStringList{"2", "0", "0"}));
        QCOMPARE(s->childrenButton(0)->toolTip(), QStringLiteral("Click to view children details"));
        QStringList marks;
        // The status is a widget in column 4, not a cell text, so columnTexts cannot read it. The
        // accessible name is what tells the state in words.
        for (int r = 0; r < 3; ++r)
            marks << s->table()->cellWidget(r, 4)->findChild<QLabel*>("StatusMark")->accessibleName();
        QCOMPARE(marks, (QStringList{"Active", "Inactive", "Inactive"}));
        // Checked on row 2, the barest of the three, to show that missing fields do not take an
        // action away.
        for (const char* tip : {"View Parent", "View Fees", "Edit Parent", "Delete Parent", "Reset Password to Default"})
            QVERIFY2(rowButton(s, 2, tip), tip);

        QCOMPARE(s->headerCard()->title(), QStringLiteral("Parent Registry Management"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("23 Parents Registered"));
        QStringList cards;
        for (StatCard* c : {s->totalCard(), s->activeCard(), s->inactiveCard()})
            cards << c->label() + "=" + c->value();
        QCOMPARE(cards, (QStringList{"Total Parents=23", "Active=2", "Inactive=1"}));
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Parent: 23"));
        // The first of 8 pages shows 1, 2, 3, a gap and 8. The gap is the "..." entry that stands
        // for kPageEllipsis.
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3", "...", "8"}));
        QCOMPARE(s->toolbar()->searchField()->placeholderText(), QStringLiteral("Search Parents..."));
        QCOMPARE(s->toolbar()->searchField()->pauseMs(), 400);
        QCOMPARE(s->addParentButton()->text(), QStringLiteral("Add Parent"));
        QCOMPARE((QStringList{s->pdfButton()->text(), s->excelButton()->text(), s->csvButton()->text()}), (QStringList{"PDF", "Excel", "CSV"}));
        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Parent/Guardian Management"));
        QCOMPARE((QList<int>{f.messageCount, f.notificationCount}), (QList<int>{3, 5}));
    }

    // The column rows is -1 where an error is expected, which skips the checks for the empty
    // register.
    void replyShapesAndFailures_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rows");
        // A success reply without data, pagination or stats counts as an empty register, not as an
        // error.
        Json bare{{"status", "success"}};
        QTest::newRow("empty register") << FakeReply::json(bare) << "" << 0;
        QTest::newRow("refused without message") << FakeReply::json(Json{{"status", "error"}}, 500) << "Failed to load Parents" << -1;
        QTest::newRow("not json") << FakeReply::text("<html>") << "FormatException: the reply of /api/getParents is not JSON" << -1;
    }
    void replyShapesAndFailures()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        QFETCH(int, rows);
        answerLoads();
        // Takes the place of the list answer that answerLoads has just registered; the classes
        // keep theirs.
        backend.on("GET", kList, answer);
        PageHarness w;
        // Opened directly, and only the end of the list load is waited for. openLoaded would also
        // wait for five classes, which these cases do not promise.
        auto* s = w.open<AdminParentScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->errorMessage(), error);
        QCOMPARE(s->frame()->isErrorOverlayVisible(), !error.isEmpty());
        if (rows == 0) {
            QVERIFY(s->table()->isEmptyStateShown());
            QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Parents Found"));
            QVERIFY(!s->table()->pager()->isVisibleTo(&w.host));
            QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("0 Parents Registered"));
            // The three cards read "0" each, and joined as text they give "000". Without stats in
            // the reply they show zero and do not stay blank.
            QCOMPARE(s->totalCard()->value() + s->activeCard()->value() + s->inactiveCard()->value(), QStringLiteral("000"));
        }
        if (error.isEmpty())
            return;
        // The backend recovers before Retry is clicked, so the overlay has to go away and the
        // three rows have to appear without the page being opened again.
        backend.on("GET", kList, FakeReply::json(listReply(threeParents())));
        testenv::click(s->frame()->findChild<ErrorOverlay*>()->retryButton());
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
        QTRY_COMPARE(s->table()->rowCount(), 3);
    }

    // Typing pauses 400 ms and trims; emptying the box reloads page 1 without search and
    // leaves the box empty; Refresh and Retry load page 1 of the box's trimmed text.
    void searchRefreshAndTheBox()
    {
        // Five pages give the pager enough numbers to click. The list requests are counted through
        // the whole test: 1 for opening, 2 for page 3, 3 for the search, 4 for page 2, 5 for
        // Refresh and 6 for the emptied box.
        answerLoads(listReply(threeParents(), 5, 50));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        SearchField* box = s->toolbar()->searchField();
        // Index 2 is the third number button, page 3. Leaving page 1 matters, because the search
        // has to bring the page back to 1 and that could not be seen otherwise.
        testenv::click(s->table()->pager()->numberButtons().at(2));
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QTRY_COMPARE(s->currentPage(), 3);
        // Two bursts of typing inside one pause have to lead to a single request. The blanks at
        // both ends are there to be trimmed from the request but kept in the box.
        QTest::keyClicks(box, " an");
        QTest::keyClicks(box, "n ");
        QTRY_COMPARE(backend.count("GET", kList), 3);
        // Waits longer than the 400 ms pause, so a second request started by the first burst would
        // have been recorded by now.
        QTest::qWait(500);
        QCOMPARE(backend.count("GET", kList), 3);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=ann"));
        // A search reloads quietly: the overlay over the whole frame belongs to page changes and
        // Refresh, as the next steps show.
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        QCOMPARE(box->text(), QStringLiteral(" ann "));

        // A page change: the frame's overlay and the veil over the table (the reply is held
        // while the test looks at the loading page).
        config().idleTimeoutMs = 30000;
        // The answer is held back under the name "page" until released. The idle limit is raised
        // just before, so that the request does not time out while the test examines the page.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(threeParents(), 5, 50)), QStringLiteral("page")));
        testenv::click(s->table()->pager()->numberButtons().at(1));
        QTRY_VERIFY(s->table()->isVeiled());
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        auto* veil = s->table()->table()->findChild<QWidget*>(QStringLiteral("TableVeil"));
        QVERIFY(veil && veil->isVisibleTo(&w.host));
        // The veil has to cover the table exactly. A size left over from an earlier layout would
        // leave rows open to clicks during the load.
        QCOMPARE(veil->geometry(), s->table()->table()->rect());
        backend.release(QStringLiteral("page"));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(!s->table()->isVeiled());
        QCOMPARE(backend.count("GET", kList), 4);
        // A page change keeps the search: page 2 is asked for with "ann" still in the query.
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=2&limit=10&search=ann"));

        // Refresh goes back to page 1 but keeps the search text, unlike the reload after a parent
        // was added, which clears it.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(threeParents(), 5, 50)), QStringLiteral("refresh")));
        testenv::click(s->headerCard()->refreshButton());
        QTRY_COMPARE(backend.count("GET", kList), 5);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=ann"));
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        backend.release(QStringLiteral("refresh"));
        QTRY_VERIFY(!s->isLoading());

        box->selectAll();
        // The deletion and the two blanks fall into one pause and give one request. Trimmed, the
        // text is empty, so the page loads without search and the blanks are taken out of the box
        // too.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "  ");
        QTRY_COMPARE(backend.count("GET", kList), 6);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search="));
        QCOMPARE(box->text(), QString());
    }

    // A search while the first page still loads is not dropped; the overtaken reply is.
    void aSearchDuringTheFirstLoadWins()
    {
        answerLoads();
        config().idleTimeoutMs = 30000;
        // The answer depends on the search text. The opening load, with an empty one, is held as
        // "first"; the search for "fresh" is answered at once, so the two replies arrive in the
        // opposite order of their requests.
        backend.on("GET", kList, [](const RecordedRequest& r) {
            if (r.queryValue("search")->isEmpty())
                return FakeReply::held(FakeReply::json(listReply(Json::array({parentRow(9, "Late", "Row", 1)}))), QStringLiteral("first"));
            return FakeReply::json(listReply(Json::array({parentRow(8, "Fresh", "Row", 1)}), 1, 1));
        });
        PageHarness w;
        // openLoaded cannot be used, since the first load is still held and the page would not
        // finish loading.
        auto* s = w.open<AdminParentScreen>(kRoute);
        QTRY_COMPARE(backend.count("GET", kList), 1);
        QTest::keyClicks(s->toolbar()->searchField(), "fresh");
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"Fresh Row"});
        backend.release(QStringLiteral("first")); // the first page's reply comes last
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"Fresh Row"});
        // The overtaken reply carries the default total of 3 and the newer one a total of 1. The
        // subtitle therefore tells which reply was applied, apart from the rows.
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("1 Parents Registered"));
    }

    // ---- edit, view, delete, reset -------------------------------------------------------

    void editChangesTheRowInPlace()
    {
        // After a save the row is rewritten from the form and not from a fresh list. The test
        // therefore checks the row itself, the counters and that the list was read only once.
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", "/api/editParent/", FakeReply::json(okReply()));
        testenv::click(rowButton(s, 0, "Edit Parent"));
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edit Parent"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Update"));
        QCOMPARE(d->content()->width(), 500); // the scrolling form
        // The form has no field for the middle name, yet the request below sends it. It comes from
        // the row and is trimmed on the way, " Mid " becoming "Mid", so that an edit does not wipe
        // it.
        QVERIFY(!findNamed<QLineEdit>(d, "Middle Name"));
        QCOMPARE(findNamed<QLineEdit>(d, "Phone Number")->text(), QStringLiteral("0803"));
        QCOMPARE(findNamed<QPlainTextEdit>(d, "Address")->toPlainText(), QStringLiteral("1 Lagos Rd"));
        QComboBox* status = findNamed<QComboBox>(d, "Status");
        QCOMPARE(comboTexts(status), (QStringList{"Active", "Inactive"}));
        QCOMPARE(status->currentText(), QStringLiteral("Active"));
        // The blanks around the new name are there to be trimmed: "Ngozika" has to reach both the
        // request and the table.
        findNamed<QLineEdit>(d, "First Name")->setText("  Ngozika ");
        choose(status, "Inactive");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Parent updated successfully"));
        // value(0) gives an empty request if none was recorded, so a missing PUT fails the
        // comparison in place of an invalid access. The status chosen as "Inactive" goes out as
        // "0".
        QCOMPARE(backend.requestsTo("PUT", "/api/editParent/11").value(0).body,
                 QByteArray(R"({"first_name":"Ngozika","middle_name":"Mid","last_name":"Obi","email":"Ngozi@home.ng","phone":"0803","phone_alt":"0705","address":"1 Lagos Rd","status":"0"})"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QCOMPARE(columnTexts(s->table(), 1).first(), QStringLiteral("Ngozika Obi"));
        QCOMPARE(s->table()->cellWidget(0, 4)->findChild<QLabel*>("StatusMark")->accessibleName(), QStringLiteral("Inactive"));
        // The counters stay and nothing is fetched again.
        QCOMPARE(s->activeCard()->value() + "/" + s->inactiveCard()->value(), QStringLiteral("2/1"));
        // Leaves time for a reload that would wrongly follow the save before the list requests are
        // counted.
        QTest::qWait(100);
        QCOMPARE(backend.count("GET", kList), 1);
        // A row without status opens on Inactive and sends "0"; "active" in words opens on Active.
        testenv::click(rowButton(s, 2, "Edit Parent"));
        d = topDialog<FormDialog>(&w.host);
        QCOMPARE(findNamed<QComboBox>(d, "Status")->currentText(), QStringLiteral("Inactive"));
    }

    // Covers the ways a save can fail: a reply that refuses, a reply that is not JSON and a
    // connection that closes. The add that is refused comes with 201, so the code alone must not
    // pass for success.
    void aRefusedSaveKeepsTheDialogAndTheTyping_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("edit refused") << true << FakeReply::json(Json{{"status", "failed"}});
        QTest::newRow("edit connection closed") << true << FakeReply::closed();
        QTest::newRow("add refused") << false << FakeReply::json(Json{{"status", "error"}}, 201);
        QTest::newRow("add not json") << false << FakeReply::text("oops");
        QTest::newRow("add connection closed") << false << FakeReply::closed();
    }
    void aRefusedSaveKeepsTheDialogAndTheTyping()
    {
        QFETCH(bool, edit);
        QFETCH(FakeReply, answer);
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The same answer is registered for both saves; the column edit decides which of the two
        // dialogs is opened and so which answer is used.
        backend.on("POST", "/api/addParent", answer);
        backend.onPrefix("PUT", "/api/editParent/", answer);
        testenv::click(edit ? rowButton(s, 0, "Edit Parent") : s->addParentButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QLineEdit* first = findNamed<QLineEdit>(d, "First Name");
        first->setText("Kept");
        // The picker is looked for and not assumed, so one test body serves a form with children
        // and one without.
        StudentPicker* picker = d->findChild<StudentPicker*>();
        if (picker) {
            choose(picker->classBox(), "JSS 1");
            QTRY_COMPARE(picker->studentChips().size(), 3);
            testenv::click(chip(picker, "Ada Obi"));
        }
        testenv::click(d->saveButton());
        // Checked straight after the click, without waiting: the button has to be busy before the
        // answer is in, or a second click could save twice.
        QVERIFY(isButtonBusy(d->saveButton()));
        QTRY_COMPARE(toastText(&w.host), edit ? QStringLiteral("Update failed") : QStringLiteral("Failed to add Parent"));
        QVERIFY(toastIsError(&w.host));
        QTRY_VERIFY(!d->isSaving());
        // The same dialog object has to be on top. A dialog closed and opened anew with the old
        // texts would not pass.
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        QCOMPARE(first->text(), QStringLiteral("Kept"));
        // Two blanks stand between the names: this student has no middle name, and the chosen text
        // puts an empty one between first and last name. The chip itself reads "Ada Obi" with one
        // blank.
        if (picker)
            QCOMPARE(picker->chosenTexts(), QStringList{"Ada  Obi"});
        // A failed save must not touch the register: the row keeps its old name and nothing is
        // read again.
        QCOMPARE(columnTexts(s->table(), 1).first(), QStringLiteral("Ngozi Obi"));
        QCOMPARE(backend.count("GET", kList), 1);
    }

    void viewShowsTheRow()
    {
        // A row with no name, contact or status, to reach the fallbacks of the view. The full row
        // has a lower-case first name, because the avatar shows a capital "N" while the name stays
        // as it was sent.
        Json bare{{"parent_id", 5}, {"children_count", 0}};
        Json full = parentRow(11, "ngozi", "Obi", 1);
        full["city"] = "Ikeja";
        answerLoads(listReply(Json::array({full, bare})));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 0, "View Parent"));
        auto* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("ParentAvatar")->text(), QStringLiteral("N"));
        QCOMPARE(d->findChild<QLabel*>("ParentName")->text(), QStringLiteral("ngozi Obi"));
        QCOMPARE(d->findChild<QLabel*>("ParentName")->font().pointSize(), 18);
        QCOMPARE(d->findChild<QLabel*>("ParentStatusPill")->text(), QStringLiteral("Active"));
        QCOMPARE(labelTexts(d, "ParentViewSection"), (QStringList{"Contact Information", "Account Info", "Children"}));
        // Labels and values are two parallel lists of ten. The fifth value, "Ikeja", belongs to
        // the fifth label, City; a field the row lacks shows "N/A" in its place and is not left
        // out.
        QCOMPARE(labelTexts(d, "ParentViewLabel"), (QStringList{"Phone", "Alternate Phone", "Email", "Address", "City", "State", "Country",
                                                                "Created At", "Last Seen", "Total Children"}));
        QCOMPARE(labelTexts(d, "ParentViewValue"), (QStringList{"0803", "0705", "ngozi@home.ng", "1 Lagos Rd", "Ikeja", "N/A", "N/A",
                                                                "N/A", "N/A", "2"}));
        testenv::click(d->button("Close"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        testenv::click(rowButton(s, 1, "View Parent"));
        d = ModalDialog::topDialog(&w.host);
        QCOMPARE(d->findChild<QLabel*>("ParentAvatar")->text(), QStringLiteral("?"));
        QCOMPARE(d->findChild<QLabel*>("ParentStatusPill")->text(), QStringLiteral("Inactive"));
        // The last value belongs to "Total Children". A count of 0 is shown as "0" and must not
        // fall back to "N/A" as a missing value does.
        QCOMPARE(labelTexts(d, "ParentViewValue").last(), QStringLiteral("0"));
        // Two requests are those of opening the page. The view is filled from the row already
        // loaded and asks the backend for nothing.
        QCOMPARE(apiRequests().size(), 2);
    }

    // The counters are worked out on the page. Deleting row 0, an active one, turns 23, 2, 1 into
    // 22, 1, 1; deleting row 2, which has no status and counts as inactive, gives 22, 2, 0. The
    // two failures differ in the dialog: a refusal closes it, a closed connection leaves it open
    // for another try.
    void deleteTellsEveryOutcome_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("counters"); // total, active, inactive, banner
        QTest::newRow("active row deleted") << 0 << FakeReply::json(okReply()) << "Parent deleted successfully" << true
                                            << QStringList{"Bola Ade", "Chi Eze"} << QStringList{"22", "1", "1", "22 Parents Registered"};
        QTest::newRow("inactive row deleted") << 2 << FakeReply::json(okReply()) << "Parent deleted successfully" << true
                                              << QStringList{"Ngozi Obi", "Bola Ade"} << QStringList{"22", "2", "0", "22 Parents Registered"};
        QTest::newRow("refused") << 0 << FakeReply::json(Json{{"status", "error"}}) << "Delete failed" << true
                                 << QStringList{"Ngozi Obi", "Bola Ade", "Chi Eze"} << QStringList{"23", "2", "1", "23 Parents Registered"};
        QTest::newRow("connection closed") << 0 << FakeReply::closed() << "Delete failed" << false
                                           << QStringList{"Ngozi Obi", "Bola Ade", "Chi Eze"} << QStringList{"23", "2", "1", "23 Parents Registered"};
    }
    void deleteTellsEveryOutcome()
    {
        QFETCH(int, row);
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        QFETCH(QStringList, names);
        QFETCH(QStringList, counters);
        answerLoads(listReply(threeParents(), 3, 23));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay of 200 ms keeps the dialog busy long enough for the check right after the
        // confirming click.
        backend.onPrefix("DELETE", "/api/deleteParent/", FakeReply::delayed(answer, 200));
        testenv::click(rowButton(s, row, "Delete Parent"));
        auto* d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Delete Parent"));
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to delete this Parent?"));
        testenv::click(d->confirmButton());
        QVERIFY(d->isBusy());
        QTRY_COMPARE(toastText(&w.host), toast);
        QCOMPARE(toastIsError(&w.host), toast != QStringLiteral("Parent deleted successfully"));
        if (closes)
            QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        else
            QTRY_VERIFY(!d->isBusy());
        // Compares identity in both directions: if the dialog should stay, the same one is on top;
        // if it should close, no other may have taken its place.
        QCOMPARE(ModalDialog::topDialog(&w.host) == d, !closes);
        QCOMPARE(columnTexts(s->table(), 1), names);
        QCOMPARE((QStringList{s->totalCard()->value(), s->activeCard()->value(), s->inactiveCard()->value(), s->headerCard()->subtitle()}),
                 counters);
        // Only the opening load was recorded, so the row and the counters changed without reading
        // the list again.
        QCOMPARE(backend.count("GET", kList), 1);
    }

    // With one row and a total of 1, the deletion leaves nothing. The table then has to switch to
    // its empty state and hide the pager by itself, as no reload brings an empty reply.
    void deletingTheOnlyRowEmptiesTheTable()
    {
        answerLoads(listReply(Json::array({parentRow(11, "Ngozi", "Obi", 1)}), 1, 1));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("DELETE", "/api/deleteParent/", FakeReply::json(okReply()));
        testenv::click(rowButton(s, 0, "Delete Parent"));
        testenv::click(topDialog<ConfirmDialog>(&w.host)->confirmButton());
        QTRY_VERIFY(s->table()->isEmptyStateShown());
        QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Parents Found"));
        QVERIFY(!s->table()->pager()->isVisibleTo(&w.host));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("0 Parents Registered"));
    }

    // Only the boolean true counts as success. The text "true" is a refusal and shows the reply's
    // own message, "Nope"; a refusal without message shows the fixed text. A closed connection has
    // a text of its own.
    void resetTellsTheOutcome_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        QTest::newRow("reset") << FakeReply::json(Json{{"success", true}}) << "Password for Ngozi Obi updated to default: Reset-7731 cleanly." << false;
        QTest::newRow("refused") << FakeReply::json(Json{{"success", false}}) << "Administrative mutation rejected." << true;
        QTest::newRow("text true") << FakeReply::json(Json{{"success", "true"}, {"message", "Nope"}}) << "Nope" << true;
        QTest::newRow("closed") << FakeReply::closed() << "Network pipe connection drop drop error." << true;
    }
    void resetTellsTheOutcome()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // Raised so that the held reply does not run into the idle limit while the processing
        // state is checked.
        config().idleTimeoutMs = 30000;
        backend.on("POST", "/api/resetParentPasswordForce", FakeReply::held(answer, QStringLiteral("reset")));
        testenv::click(rowButton(s, 0, "Reset Password to Default"));
        auto* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Reset Password"));
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("Are you sure you want to restore the password for Ngozi Obi back to the default administrative credentials \"Reset-7731\"?"));
        testenv::click(d->button("Reset Now"));
        // This state can be seen only because the reply is held. It has to end after failures too,
        // which the check after the toast covers for each row of the table.
        QTRY_VERIFY(s->isProcessing());
        backend.release(QStringLiteral("reset"));
        QTRY_COMPARE(toastText(&w.host), toast);
        QCOMPARE(toastIsError(&w.host), error);
        QTRY_VERIFY(!s->isProcessing());
        QCOMPARE(backend.requestsTo("POST", "/api/resetParentPasswordForce").first().rawQuery, QByteArray("school_id=3&parent_id=11"));
    }

    // ---- add parent -----------------------------------------------------------------

    // The picker: chips filter by the lower-cased, untrimmed text; choosing order; removal by
    // chip and by tag; a class change drops the chosen children; the payload carries them.
    void addParentWithChildrenThenPageOne()
    {
        config().idleTimeoutMs = 30000; // the reload after the save is held while the test looks at the page
        answerLoads(listReply(threeParents(), 5, 50));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // Page 3 and then a search for "obi" move the list away from its opening state. The reload
        // after the save can then be seen to drop the search and empty the box.
        testenv::click(s->table()->pager()->numberButtons().at(2));
        QTRY_COMPARE(s->currentPage(), 3);
        QTest::keyClicks(s->toolbar()->searchField(), "obi");
        QTRY_COMPARE(backend.count("GET", kList), 3);
        // The search has to be finished before the dialog opens, so that the fourth list request
        // can only be the reload after the save.
        QTRY_VERIFY(!s->isFetching());

        testenv::click(s->addParentButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Parent"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Save Parent"));
        QCOMPARE(findNamed<QLineEdit>(d, "Password")->echoMode(), QLineEdit::Password);
        auto* picker = d->findChild<StudentPicker*>();
        // Of the five classes the page holds, the picker offers the three that have an id.
        QCOMPARE(comboTexts(picker->classBox()), (QStringList{"JSS 1", "JSS 2", "Unknown"}));
        // No class is chosen to begin with, so no students have been asked for and there are no
        // chips.
        QCOMPARE(picker->classBox()->currentIndex(), -1);
        QVERIFY(picker->studentChips().isEmpty());

        choose(picker->classBox(), "JSS 2");
        QTRY_COMPARE(chipTexts(picker), (QStringList{"Ada Obi", "Bayo Ann", "Chioma Eze"}));
        // The id of "JSS 2" was sent as the text "5" and that of "JSS 1" as the number 4; both end
        // up the same way in the path.
        QCOMPARE(backend.count("GET", "/api/getStudentsByClassId/5"), 1);
        // Three chosen, then another class: none left.
        for (const char* n : {"Ada Obi", "Bayo Ann", "Chioma Eze"})
            testenv::click(chip(picker, n));
        QCOMPARE(picker->chosenTexts().size(), 3);
        choose(picker->classBox(), "JSS 1");
        // Checked without waiting: the choice has to be dropped as soon as the class changes, not
        // when the new students arrive. Otherwise a save in between would send children of the old
        // class.
        QCOMPARE(picker->chosenTexts(), QStringList{});
        QTRY_COMPARE(chipTexts(picker).size(), 3);
        QCOMPARE(backend.count("GET", "/api/getStudentsByClassId/4"), 1);

        QLineEdit* search = findNamed<QLineEdit>(picker, "Search Student");
        // "AN" is lower-cased and compared with the lower-cased chip text, so it finds "Bayo Ann".
        // Neither "ada obi" nor "chioma eze" contains "an".
        QTest::keyClicks(search, "AN");
        QCOMPARE(chipTexts(picker), (QStringList{"Bayo Ann"}));
        QTest::keyClicks(search, "N ");
        QCOMPARE(chipTexts(picker), QStringList{}); // "ann " matches only across the blank
        // "o a" spans the blank in "bayo ann". The names are thus searched as one text and not
        // word by word.
        search->setText("o a");
        QCOMPARE(chipTexts(picker), (QStringList{"Bayo Ann"}));
        search->setText("joy"); // the middle name is not searched
        QCOMPARE(chipTexts(picker), QStringList{});
        search->clear();
        // The order of the clicks differs from that of the chips. Chioma, Ada and Bayo are chosen
        // in turn, and the third click on Bayo chooses him again after the second has undone it.
        testenv::click(chip(picker, "Chioma Eze"));
        testenv::click(chip(picker, "Ada Obi"));
        testenv::click(chip(picker, "Bayo Ann"));
        testenv::click(chip(picker, "Bayo Ann")); // twice: unchosen
        testenv::click(chip(picker, "Bayo Ann"));
        // The chips stay in the order of the reply, while the chosen list follows the clicks. The
        // chosen texts also carry the middle name, which the chips leave out.
        QCOMPARE(chipTexts(picker), (QStringList{"Ada Obi*", "Bayo Ann*", "Chioma Eze*"}));
        QCOMPARE(picker->chosenTexts(), (QStringList{"Chioma Joy Eze", "Ada  Obi", "Bayo K Ann"}));
        // Index 1 in the chosen list is Ada, not the second chip. Removing her there has to
        // uncheck her chip as well, as the two views show one choice.
        testenv::click(picker->chosenCloseButton(1));
        QCOMPARE(picker->chosenTexts(), (QStringList{"Chioma Joy Eze", "Bayo K Ann"}));
        QCOMPARE(chipTexts(picker), (QStringList{"Ada Obi", "Bayo Ann*", "Chioma Eze*"}));

        findNamed<QLineEdit>(d, "First Name")->setText(" Ada ");
        // Only the outer blanks go: " p w " is sent as "p w".
        findNamed<QLineEdit>(d, "Password")->setText(" p w ");
        findNamed<QLineEdit>(d, "Alternate Phone")->setText("+234 1");
        backend.on("POST", "/api/addParent", FakeReply::json(okReply(), 201));
        // The reload is held and reports 51 parents in place of 50. This lets the test look at the
        // page between the closing of the dialog and the new list, and later tell that the new
        // list was applied.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(threeParents(), 5, 51)), QStringLiteral("reload")));
        testenv::click(d->saveButton());
        QTRY_COMPARE(backend.count("POST", "/api/addParent"), 1);
        // The children are expected in the order they were chosen, 23 before 22, with ids as texts
        // and the class id "4" they were picked under. The comparison is made on the dumped text,
        // so the order of the keys counts too.
        Json expected{{"parent", {{"firstName", "Ada"}, {"lastName", ""}, {"email", ""}, {"password", "p w"}, {"phone", ""},
                                  {"phone_alt", "+234 1"}, {"address", ""}, {"city", ""}, {"state", ""}}},
                      {"children", Json::array({Json{{"student_id", "23"}, {"first_name", "Chioma"}, {"middle_name", "Joy"},
                                                     {"last_name", "Eze"}, {"class_id", "4"}},
                                                Json{{"student_id", "22"}, {"first_name", "Bayo"}, {"middle_name", "K"},
                                                     {"last_name", "Ann"}, {"class_id", "4"}}})}};
        QCOMPARE(backend.requestsTo("POST", "/api/addParent").first().body, json::dump(expected));
        // The dialog closes once the parent is added; page 1 without search, silently, the box
        // emptied; the snack bar after the reload.
        QTRY_VERIFY(!topDialog<FormDialog>(&w.host));
        QTRY_COMPARE(backend.count("GET", kList), 4);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search="));
        QCOMPARE(s->toolbar()->searchField()->text(), QString());
        // This reload is a quiet one, so the overlay stays away although the reply is still
        // outstanding.
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        // No toast yet: the success message waits for the list, so it appears when the new total
        // is already on the page.
        QCOMPARE(toastText(&w.host), QString());
        backend.release(QStringLiteral("reload"));
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Parent added successfully"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("51 Parents Registered"));
        QCOMPARE(s->currentPage(), 1);
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
    }

    // The wheel over the unfocused "Class" drop-down scrolls the form: the class stays, its
    // students are not read again and the children chosen stay chosen.
    void theWheelOverTheClassBoxScrollsTheForm()
    {
        answerLoads();
        PageHarness w;
        // A low window makes the form taller than its viewport. Without that there would be
        // nothing to scroll and the wheel would have no visible effect.
        w.host.resize(1400, 600);
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(s->addParentButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        auto* picker = d->findChild<StudentPicker*>();
        choose(picker->classBox(), "JSS 2");
        QTRY_COMPARE(chipTexts(picker).size(), 3);
        testenv::click(chip(picker, "Ada Obi"));
        // Moves the focus to another field, so the drop-down is unfocused when the wheel event
        // reaches it.
        findNamed<QLineEdit>(d, "First Name")->setFocus();
        auto* form = d->findChild<QScrollArea*>(QStringLiteral("ParentForm"));
        QVERIFY(form);
        QTRY_VERIFY(form->verticalScrollBar()->maximum() > 0);
        // The baseline is taken only once the traffic has settled; a lookup still under way could
        // otherwise be counted as one caused by the wheel.
        QVERIFY(backend.waitForQuiet(100));
        const int lookups = countPrefix("GET", kStudents);

        QComboBox* box = picker->classBox();
        const QPointF at = QPointF(box->rect().center());
        // An angle of -120 is one notch of a common wheel, turned downwards. On a drop-down that
        // reacts to the wheel it would move from "JSS 2" to the next entry, "Unknown", and thereby
        // drop the chosen child.
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        QCOMPARE(box->currentText(), QStringLiteral("JSS 2"));
        QCOMPARE(picker->chosenTexts(), QStringList{"Ada  Obi"});
        // The event was sent to the drop-down, so a moved scroll bar shows that it was passed on
        // to the form and not merely swallowed.
        QVERIFY(form->verticalScrollBar()->value() > 0);
        QVERIFY(backend.waitForQuiet(100));
        QCOMPARE(countPrefix("GET", kStudents), lookups);
    }

    // The form demands no field. Untouched ones are sent as empty texts, not as null and not left
    // out, and the children as an empty list.
    void anEmptyAddSendsEmptyTexts()
    {
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("POST", "/api/addParent", FakeReply::json(okReply()));
        testenv::click(s->addParentButton());
        testenv::click(topDialog<FormDialog>(&w.host)->saveButton());
        QTRY_COMPARE(backend.count("POST", "/api/addParent"), 1);
        QCOMPARE(backend.requestsTo("POST", "/api/addParent").first().body,
                 QByteArray(R"({"parent":{"firstName":"","lastName":"","email":"","password":"","phone":"","phone_alt":"","address":"","city":"","state":""},"children":[]})"));
    }

    // A students reply for a class no longer chosen is dropped; the spinner follows the
    // newest lookup; a failed lookup shows no chips.
    void aLateStudentsReplyIsDropped()
    {
        answerLoads();
        config().idleTimeoutMs = 30000;
        // The last part of the path decides: class 4 is held as "late", class 6 has its connection
        // closed, and the remaining one, 5, is answered after 200 ms.
        backend.onPrefix("GET", kStudents, [](const RecordedRequest& r) {
            if (r.path.endsWith("/4"))
                return FakeReply::held(FakeReply::json(Json{{"data", Json::array({student(31, "Late", Json(), "Pupil")})}}), QStringLiteral("late"));
            if (r.path.endsWith("/6"))
                return FakeReply::closed();
            return FakeReply::delayed(FakeReply::json(studentsReply()), 200);
        });
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(s->addParentButton());
        auto* picker = topDialog<FormDialog>(&w.host)->findChild<StudentPicker*>();
        choose(picker->classBox(), "JSS 1");
        // The request for the first class is still held when the second is chosen, so two lookups
        // are under way at once.
        QVERIFY(picker->isLoadingStudents());
        choose(picker->classBox(), "JSS 2");
        QTRY_COMPARE(chipTexts(picker).size(), 3);
        // The spinner stops with the reply of the newest lookup although the older one has not
        // been answered yet.
        QVERIFY(!picker->isLoadingStudents());
        backend.release(QStringLiteral("late")); // the first class's reply comes last
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(chipTexts(picker), (QStringList{"Ada Obi", "Bayo Ann", "Chioma Eze"}));
        testenv::click(chip(picker, "Ada Obi"));
        // A child carries the id of the class it was chosen under, here "5", even though another
        // class was picked first and its reply came last.
        QVERIFY(picker->children()[0]["class_id"] == Json("5"));
        // "Unknown" is class 6, the one without a name. Its lookup fails, and the chips of the
        // class before have to go and not stay as if they belonged to it.
        choose(picker->classBox(), "Unknown");
        QTRY_VERIFY(!picker->isLoadingStudents());
        QCOMPARE(chipTexts(picker), QStringList{});
    }

    // ---- children -------------------------------------------------------------------

    void childrenDialogListsAndRemoves()
    {
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The reply names parent 77 while the row has id 11, so the requests show which of the two
        // is used where. The first child's middle name is only blanks and the second lacks class
        // and sex, to reach the fallbacks of the display.
        Json reply{{"first_name", "Ngozi"}, {"last_name", "Obi"}, {"parent", {{"parent_id", 77}}},
                   {"children", Json::array({Json{{"student_id", 21}, {"first_name", "Ada"}, {"middle_name", "  "}, {"last_name", "Obi"},
                                                  {"grade_name", "JSS 1"}, {"sex", "Female"}},
                                             Json{{"student_id", "22"}, {"first_name", "Bayo"}, {"middle_name", "K"}, {"last_name", "Ann"}}})}};
        ParentChildrenModal* d = openChildren(w, s, reply);
        QVERIFY(d);
        QCOMPARE(backend.count("GET", "/api/get-children-by-parent/11"), 1);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Children - Ngozi Obi"));
        // A middle name made of blanks adds nothing: "Ada Obi" is shown with a single blank
        // between the names.
        QCOMPARE(d->childNames(), (QStringList{"Ada Obi", "Bayo K Ann"}));
        QCOMPARE(labelTexts(d, "ChildClass"), (QStringList{"Class: JSS 1", "Class: N/A"}));
        QCOMPARE(labelTexts(d, "ChildSex"), (QStringList{"Sex: Female", "Sex: N/A"}));
        QCOMPARE(d->removeButton(0)->toolTip(), QStringLiteral("Remove Student"));

        // "Cancel" sends nothing.
        testenv::click(d->removeButton(0));
        auto* ask = topDialog<ConfirmDialog>(&w.host);
        QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Remove Student"));
        QCOMPARE(ask->messageLabel()->text(), QStringLiteral("Are you sure you want to remove Ada Obi from this parent?"));
        QCOMPARE(ask->confirmButton()->text(), QStringLiteral("Remove"));
        testenv::click(ask->cancelButton());
        // Gives a request that would wrongly follow "Cancel" time to be recorded before the count
        // is checked.
        QTest::qWait(100);
        QVERIFY(!d->isRemoving());
        QCOMPARE(countPrefix("DELETE", "/api/deleteStudentFromParent/"), 0);

        // The removal's reply is held while the test looks at the dialog.
        config().idleTimeoutMs = 30000;
        backend.onPrefix("DELETE", "/api/deleteStudentFromParent/", FakeReply::held(FakeReply::json(okReply()), QStringLiteral("remove")));
        testenv::click(d->removeButton(0));
        testenv::click(topDialog<ConfirmDialog>(&w.host)->confirmButton());
        QTRY_VERIFY(d->isRemoving());
        // The dialog cannot be closed by its button during a removal, so the reply still finds it;
        // adding children stays possible meanwhile.
        QVERIFY(!d->closeButton()->isEnabled());
        QVERIFY(d->addChildrenButton()->isEnabled());
        backend.release(QStringLiteral("remove"));
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Student removed successfully"));
        QCOMPARE(Toast::current(&w.host)->options().durationMs, 4000);
        QVERIFY(!toastIsError(&w.host));
        // The child leaves the list as soon as the removal succeeds, and the children are not
        // looked up again. From here on index 0 is Bayo.
        QCOMPARE(d->childNames(), QStringList{"Bayo K Ann"});
        QVERIFY(!d->isRemoving());
        QVERIFY(d->closeButton()->isEnabled());
        const RecordedRequest removal = backend.requestsTo("DELETE", "/api/deleteStudentFromParent/21").first();
        // The removal uses id 77 from the reply, although the dialog was opened from the row with
        // id 11.
        QCOMPARE(removal.rawQuery, QByteArray("school_id=3&parent_id=77"));
        QCOMPARE(apiHeaderNames(removal), kHeaders);

        // Refused: the child stays; a failed request tells its error.
        backend.onPrefix("DELETE", "/api/deleteStudentFromParent/", FakeReply::json(Json{{"status", "error"}}));
        // The earlier toast has to be gone, or the next check could be met by an old message.
        clearToasts(&w.host);
        testenv::click(d->removeButton(0));
        testenv::click(topDialog<ConfirmDialog>(&w.host)->confirmButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Failed to remove student"));
        QVERIFY(toastIsError(&w.host));
        QCOMPARE(d->childNames(), QStringList{"Bayo K Ann"});
        // A reply that is not JSON raises an error and takes another path than a refusal: the
        // toast begins with "Error: " and the removal state has to end here too.
        backend.onPrefix("DELETE", "/api/deleteStudentFromParent/", FakeReply::text("<html>"));
        clearToasts(&w.host);
        testenv::click(d->removeButton(0));
        testenv::click(topDialog<ConfirmDialog>(&w.host)->confirmButton());
        QTRY_VERIFY(toastText(&w.host).startsWith(QStringLiteral("Error: ")));
        QVERIFY(toastIsError(&w.host));
        QTRY_VERIFY(!d->isRemoving());
        // The register is not reloaded.
        QCOMPARE(backend.count("GET", kList), 1);
        testenv::click(d->closeButton());
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
    }

    // The parent id for removing and adding: the reply's, else the row's; with neither
    // nothing is sent.
    void theParentIdComesFromTheReplyOrTheRow_data()
    {
        // Three sources for the id: a reply without "parent", one whose "parent" is an empty
        // object, and a row that has no id either. In the first two cases the row's id is taken,
        // "11" and "12"; in the last there is none.
        QTest::addColumn<Json>("row");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("sentParent"); // empty: nothing sent
        Json withChild{{"children", Json::array({Json{{"student_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}}})}};
        Json noParent = withChild;
        QTest::newRow("from the row") << parentRow(11, "Ngozi", "Obi", 1) << noParent << "11";
        Json emptyParent = withChild;
        emptyParent["parent"] = Json::object();
        QTest::newRow("empty parent object") << parentRow("12", "Bola", "Ade", 1) << emptyParent << "12";
        Json rowless = parentRow(11, "Ngozi", "Obi", 1);
        rowless.erase("parent_id");
        QTest::newRow("neither") << rowless << noParent << "";
    }
    void theParentIdComesFromTheReplyOrTheRow()
    {
        QFETCH(Json, row);
        QFETCH(Json, reply);
        QFETCH(QString, sentParent);
        answerLoads(listReply(Json::array({row})));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("GET", kChildren, FakeReply::json(reply));
        backend.onPrefix("DELETE", "/api/deleteStudentFromParent/", FakeReply::json(okReply()));
        backend.onPrefix("POST", "/api/add-children-to-parent/", FakeReply::json(Json{{"success", true}}));
        // The dialog is opened by its own show with the id read from the row, so no children
        // lookup through the page is needed. For the row without an id this is how the dialog gets
        // opened at all in this test.
        auto* d = ParentChildrenModal::show(s, reply, parentrecord::id(row));
        testenv::click(d->removeButton(0));
        testenv::click(topDialog<ConfirmDialog>(&w.host)->confirmButton());
        // Waits for any toast and compares the text afterwards, so a wrong message fails at once
        // with both texts and not by running into the time limit.
        QTRY_VERIFY(!toastText(&w.host).isEmpty());
        QCOMPARE(toastText(&w.host), sentParent.isEmpty() ? QStringLiteral("Failed to remove student") : QStringLiteral("Student removed successfully"));
        clearToasts(&w.host);
        testenv::click(d->addChildrenButton());
        auto* add = topDialog<FormDialog>(&w.host);
        // The children dialog is still open below. The comparison makes sure that the form found
        // on top is the new one for adding children.
        QVERIFY(add && add != static_cast<ModalDialog*>(d));
        // Saving waits until the form's own class lookup is done, so that request cannot get mixed
        // up with the save.
        QTRY_VERIFY(!add->findChild<StudentPicker*>()->isClassesLoading());
        testenv::click(add->saveButton());
        QTRY_VERIFY(!toastText(&w.host).isEmpty());
        QCOMPARE(toastText(&w.host), sentParent.isEmpty() ? QStringLiteral("Failed to add children") : QStringLiteral("Children added successfully"));
        // Without an id the user gets the normal failure message, but neither request may have
        // left.
        if (sentParent.isEmpty()) {
            QCOMPARE(countPrefix("DELETE", "/api/deleteStudentFromParent/"), 0);
            QCOMPARE(countPrefix("POST", "/api/add-children-to-parent/"), 0);
        } else {
            QCOMPARE(countPrefix("POST", "/api/add-children-to-parent/"), 1);
            QCOMPARE(backend.count("POST", "/api/add-children-to-parent/" + sentParent), 1);
            // Saving with no child chosen still sends a request, with an empty list.
            QCOMPARE(backend.requestsTo("POST", "/api/add-children-to-parent/" + sentParent).first().body, QByteArray(R"({"children":[]})"));
            QCOMPARE(backend.requestsTo("DELETE", "/api/deleteStudentFromParent/21").first().queryValue("parent_id"), sentParent);
        }
    }

    void addChildrenLoadsItsClassesAndStaysOpenUntilDone()
    {
        answerLoads();
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // Registered after the page has its classes, so the delay falls on the lookup the form
        // makes for itself. The 300 ms make its loading state visible.
        backend.on("GET", kClasses, FakeReply::delayed(FakeReply::json(classesReply()), 300));
        // The reply has a parent but no "children", which has to show the empty text and not fail.
        ParentChildrenModal* d = openChildren(w, s, Json{{"parent", {{"parent_id", 77}}}});
        QVERIFY(d);
        QCOMPARE(d->childNames(), QStringList{});
        QVERIFY(hasText(d, "No children found"));
        testenv::click(d->addChildrenButton());
        auto* add = topDialog<FormDialog>(&w.host);
        QCOMPARE(add->titleLabel()->text(), QStringLiteral("Add Children to Parent"));
        auto* picker = add->findChild<StudentPicker*>();
        QVERIFY(picker->isClassesLoading());
        QTRY_VERIFY(!picker->isClassesLoading());
        // Only the class objects that have an id are offered.
        QCOMPARE(comboTexts(picker->classBox()), (QStringList{"JSS 1", "JSS 2", "Unknown"}));
        QCOMPARE(apiHeaderNames(backend.requestsTo("GET", kClasses).last()), kHeaders);
        choose(picker->classBox(), "JSS 1");
        QTRY_COMPARE(chipTexts(picker).size(), 3);
        testenv::click(chip(picker, "Bayo Ann"));
        QCOMPARE(picker->chosenTexts(), QStringList{"Bayo K Ann"});

        // The text "true" is not accepted as success. The delay lets the saving state be seen,
        // during which Cancel is disabled.
        backend.onPrefix("POST", "/api/add-children-to-parent/", FakeReply::delayed(FakeReply::json(Json{{"success", "true"}}), 200));
        testenv::click(add->saveButton());
        QVERIFY(add->isSaving());
        QVERIFY(!add->cancelButton()->isEnabled());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Failed to add children"));
        QCOMPARE(Toast::current(&w.host)->options().durationMs, 4000);
        QTRY_VERIFY(!add->isSaving());
        // After the refusal the same form is still there with the child still chosen, so the user
        // can save again without picking anew.
        QCOMPARE(topDialog<FormDialog>(&w.host), add);
        QCOMPARE(picker->chosenTexts(), QStringList{"Bayo K Ann"});
        QCOMPARE(backend.count("POST", "/api/add-children-to-parent/77"), 1);
        QCOMPARE(backend.requestsTo("POST", "/api/add-children-to-parent/77").first().body,
                 QByteArray(R"({"children":[{"student_id":"22","first_name":"Bayo","middle_name":"K","last_name":"Ann","class_id":"4"}]})"));

        // The second try succeeds in spite of HTTP 500: for adding children only the boolean in
        // the body decides.
        backend.onPrefix("POST", "/api/add-children-to-parent/", FakeReply::json(Json{{"success", true}}, 500));
        testenv::click(add->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Children added successfully"));
        QVERIFY(!toastIsError(&w.host));
        // The form is gone and the children dialog below it is on top again, still listing what
        // its own reply had.
        QTRY_COMPARE(ModalDialog::topDialog(&w.host), static_cast<ModalDialog*>(d));
        QCOMPARE(d->childNames(), QStringList{}); // not reloaded
    }

    // The children and fee lookups open their dialog only for HTTP 200 with a JSON object.
    void aRefusedLookupOpensNothing_data()
    {
        QTest::addColumn<bool>("fees");
        QTest::addColumn<FakeReply>("answer");
        // The 404 and the 500 carry bodies that would be usable, so it is the code that has to
        // refuse them. "children list" has code 200 and fails for being an array and not an
        // object.
        QTest::newRow("children 404") << false << FakeReply::json(Json{{"status", "error"}, {"children", Json::array()}}, 404);
        QTest::newRow("children list") << false << FakeReply::json(Json::array());
        QTest::newRow("children closed") << false << FakeReply::closed();
        QTest::newRow("fees 500") << true << FakeReply::json(Json{{"payment", {{"balance_due", 0}}}}, 500);
        QTest::newRow("fees not json") << true << FakeReply::text("<html>");
    }
    void aRefusedLookupOpensNothing()
    {
        QFETCH(bool, fees);
        QFETCH(FakeReply, answer);
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The column fees picks both the path that gets the bad answer and the button that is
        // clicked, so the two always fit together.
        backend.onPrefix("GET", fees ? kDetails : kChildren, answer);
        testenv::click(fees ? rowButton(s, 0, "View Fees") : s->childrenButton(0));
        QTRY_COMPARE(toastText(&w.host), fees ? QStringLiteral("Failed to load fee details") : QStringLiteral("Failed to load children"));
        QVERIFY(toastIsError(&w.host));
        QVERIFY(!ModalDialog::topDialog(&w.host));
    }

    // Only the newest of the page's row lookups opens its dialog: an older one's late reply
    // (row 11's) opens nothing over it, nor anything once the page has been left.
    void onlyTheNewestLookupOpens_data()
    {
        QTest::addColumn<bool>("firstFees");  // row 0's late lookup: fees, else children
        QTest::addColumn<QString>("next");    // row 1's lookup ("fees", "children"), or "leave"
        QTest::newRow("children, then another row's fees") << false << "fees";
        QTest::newRow("fees, then another row's children") << true << "children";
        QTest::newRow("children of two rows") << false << "children";
        QTest::newRow("fees, then the page left") << true << "leave";
        QTest::newRow("children, then Add Parent opened") << false << "add";
        QTest::newRow("fees, then another page pushed") << true << "push";
    }
    void onlyTheNewestLookupOpens()
    {
        QFETCH(bool, firstFees);
        QFETCH(QString, next);
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // Row 0 has id 11, so its lookup is the one held as "late"; the other rows are answered at
        // once. The first name, "Late" or "Fresh", tells which reply a dialog was filled from.
        const auto answer = [](const RecordedRequest& r) {
            const bool late = r.path.endsWith(QStringLiteral("/11"));
            const Json reply{{"first_name", late ? "Late" : "Fresh"},
                             {"last_name", "Obi"},
                             {"children", Json::array({Json{{"student_id", 21}, {"first_name", late ? "Late" : "Fresh"}}})}};
            return late ? FakeReply::held(FakeReply::json(reply), QStringLiteral("late")) : FakeReply::json(reply);
        };
        config().idleTimeoutMs = 30000;
        backend.onPrefix("GET", kChildren, answer);
        backend.onPrefix("GET", kDetails, answer);
        testenv::click(firstFees ? rowButton(s, 0, "View Fees") : s->childrenButton(0));
        // The older request has to reach the backend before the next step starts; otherwise it
        // would not be certain which of the two is the older.
        QVERIFY(backend.waitForRequest("GET", (firstFees ? kDetails : kChildren) + QStringLiteral("11")));
        if (next == QLatin1String("leave")) {
            QVERIFY(w.nav->pop());
        } else if (next == QLatin1String("add")) {
            testenv::click(s->addParentButton());
            QTRY_VERIFY(ModalDialog::topDialog(&w.host));
        } else if (next == QLatin1String("push")) {
            w.nav->push(new QWidget(), QStringLiteral("/admin/settings")); // as "My Profile" pushes it
        } else {
            testenv::click(next == QLatin1String("fees") ? rowButton(s, 1, "View Fees") : s->childrenButton(1));
            QTRY_VERIFY(ModalDialog::topDialog(&w.host)); // the newer reply
        }
        backend.release(QStringLiteral("late")); // row 11's reply comes last
        QVERIFY(testenv::readsAnswered()); // the older reply has come
        // Lists the open dialogs at every level, so one that had opened underneath or above the
        // expected one would be counted too.
        const QList<ModalDialog*> open = ModalDialog::openDialogs(&w.host);
        if (next == QLatin1String("leave") || next == QLatin1String("push")) {
            QCOMPARE(open.size(), 0);
        } else if (next == QLatin1String("add")) {
            QCOMPARE(open.size(), 1); // the form being typed in, alone
            QVERIFY(!qobject_cast<ParentChildrenModal*>(open.first()));
        } else if (next == QLatin1String("fees")) {
            QCOMPARE(open.size(), 1);
            auto* d = qobject_cast<ParentOutstandingModal*>(open.first());
            QVERIFY(d);
            QCOMPARE(d->findChild<QLabel*>("ParentName")->text(), QStringLiteral("Fresh Obi"));
        } else {
            QCOMPARE(open.size(), 1);
            auto* d = qobject_cast<ParentChildrenModal*>(open.first());
            QVERIFY(d);
            // The child in the answer has no last name, so the list shows "Fresh" alone.
            QCOMPARE(d->childNames(), QStringList{"Fresh"});
        }
    }

    // ---- fees -----------------------------------------------------------------------

    void feeDialogFiltersByTerm()
    {
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The amounts mix numbers, numeric texts, fractions and "abc". Rounding for display gives
        // 100,001 for 100000.5 and 0 for "0.4", while "abc" and missing amounts show as 0. The
        // third record has neither student nor term.
        Json details{{"first_name", "Ngozi"}, {"last_name", "Obi"},
                     {"payment", {{"total_fee", "150000"}, {"amount_paid", 100000.5}, {"balance_due", "0.4"}}},
                     {"payment_breakdown", Json::array({
                          Json{{"student_name", "Ada Obi"}, {"academic_year", "2024-2025"}, {"term", "Third Term"}, {"total_fee", 75000}, {"amount_paid", 75000}, {"balance_due", -300}},
                          Json{{"student_name", "Bayo Obi"}, {"academic_year", "2024-2025"}, {"term", "First Term"}, {"total_fee", 50000}, {"amount_paid", "20000"}, {"balance_due", "0.4"}},
                          Json{{"academic_year", "2023-2024"}, {"total_fee", "abc"}, {"balance_due", 1234567.5}},
                          Json{{"student_name", "Chi Obi"}, {"term", "First Term"}, {"balance_due", 0}}})}};
        backend.onPrefix("GET", kDetails, FakeReply::json(details));
        testenv::click(rowButton(s, 0, "View Fees"));
        ParentOutstandingModal* d = nullptr;
        // The dialog opens only after the reply, so the pointer is fetched anew at each retry. The
        // inner parentheses mark the assignment as meant and not a comparison.
        QTRY_VERIFY((d = topDialog<ParentOutstandingModal>(&w.host)));
        QCOMPARE(backend.count("GET", "/api/parent-details/11"), 1);
        QCOMPARE(d->findChild<QLabel*>("OutstandingTitle")->text(), QStringLiteral("Outstanding Details"));
        QCOMPARE(d->findChild<QLabel*>("ParentName")->text(), QStringLiteral("Ngozi Obi"));
        // The terms stand in the order in which the records first name them, with "Unknown" for
        // the record that names none. The form still opens on "First Term", which is second in the
        // list.
        QCOMPARE(comboTexts(d->termBox()), (QStringList{"Third Term", "First Term", "Unknown"}));
        QCOMPARE(d->termBox()->currentText(), QStringLiteral("First Term"));
        QWidget* summary = d->findChild<QWidget*>("FeeSummary");
        QCOMPARE(feeRows(summary), (QStringList{"Total Fee=150,000", "Amount Paid=100,001", "Balance Due=0"}));
        // The balance of 0.4 is displayed as 0 but keeps the error colour: the colour follows the
        // amount itself and not the rounded text.
        QVERIFY(summary->findChildren<QLabel*>("FinanceValue").last()->styleSheet().contains(theme::cssRgba(theme::scheme().error)));
        QCOMPARE(d->findChild<QLabel*>("BreakdownHeading")->text(), QStringLiteral("Payment Breakdown (First Term)"));
        QCOMPARE(labelTexts(d, "RecordStudent"), (QStringList{"Bayo Obi", "Chi Obi"}));
        // Bayo still owes 0.4, shown as 0, and is "Pending"; Chi owes exactly 0 and is "Settled".
        // A negative balance, as Ada's -300 further down, also counts as settled.
        QCOMPARE(labelTexts(d, "RecordBadge"), (QStringList{"Pending", "Settled"}));
        // A record without a year leaves that part empty but keeps the separator, hence the text
        // that begins with a blank and the dot.
        QCOMPARE(labelTexts(d, "RecordTerm"), (QStringList{QString::fromUtf8("2024-2025 • First Term"), QString::fromUtf8(" • First Term")}));
        const QList<QWidget*> boxes = d->findChildren<QWidget*>("RecordBox");
        QCOMPARE(feeRows(boxes[0]), (QStringList{"Total Fee=50,000", "Paid=20,000", "Balance=0"}));
        // The second box is Chi's with a balance of exactly 0, which is drawn in green (#388E3C)
        // and not in the error colour.
        QVERIFY(boxes[1]->findChildren<QLabel*>("FinanceValue").last()->styleSheet().contains(theme::cssRgba(QColor(0xFF388E3C))));

        choose(d->termBox(), "Third Term");
        QCOMPARE(d->findChild<QLabel*>("BreakdownHeading")->text(), QStringLiteral("Payment Breakdown (Third Term)"));
        QTRY_COMPARE(labelTexts(d, "RecordStudent"), QStringList{"Ada Obi"});
        QCOMPARE(feeRows(d->findChildren<QWidget*>("RecordBox").value(0)), (QStringList{"Total Fee=75,000", "Paid=75,000", "Balance=-300"}));
        QCOMPARE(labelTexts(d, "RecordBadge"), QStringList{"Settled"});
        // The summary is the same whatever the term.
        QCOMPARE(feeRows(d->findChild<QWidget*>("FeeSummary")), (QStringList{"Total Fee=150,000", "Amount Paid=100,001", "Balance Due=0"}));
        // "Unknown" shows the records without a term; their year-and-term line leaves the term empty.
        choose(d->termBox(), "Unknown");
        QTRY_COMPARE(labelTexts(d, "RecordStudent"), QStringList{"Unknown Student"});
        QCOMPARE(labelTexts(d, "RecordTerm"), QStringList{QString::fromUtf8("2023-2024 • ")});
        // "abc" is not a number and counts as 0, and so does the amount paid that the record
        // lacks. 1234567.5 is rounded up and grouped: 1,234,568.
        QCOMPARE(feeRows(d->findChildren<QWidget*>("RecordBox").value(0)), (QStringList{"Total Fee=0", "Paid=0", "Balance=1,234,568"}));
        testenv::click(d->button("Dismiss"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
    }

    void feeDialogTermRules_data()
    {
        QTest::addColumn<QStringList>("recordTerms"); // "-" for a record without "term"
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("opensOn");
        // Terms are listed once each, in the order of first appearance. "First Term" is chosen if
        // it is among them, otherwise the first in the list: third and second opens on "Third
        // Term". With no records there is nothing to choose, and the result is empty.
        QTest::newRow("third then second") << QStringList{"Third Term", "Second Term"} << QStringList{"Third Term", "Second Term"} << "Third Term";
        QTest::newRow("third then first") << QStringList{"Third Term", "First Term", "Third Term"} << QStringList{"Third Term", "First Term"} << "First Term";
        QTest::newRow("none") << QStringList{} << QStringList{} << "";
        QTest::newRow("only without term") << QStringList{"-", "-"} << QStringList{"Unknown"} << "Unknown";
    }
    void feeDialogTermRules()
    {
        QFETCH(QStringList, recordTerms);
        QFETCH(QStringList, terms);
        QFETCH(QString, opensOn);
        Json records = Json::array();
        for (const QString& t : recordTerms)
            records.push_back(t == "-" ? Json{{"balance_due", 1}} : Json{{"term", json::toStd(t)}});
        // The two rules are checked as plain functions first and then through the dialog, so a
        // failure shows whether the rule or its display is at fault.
        QCOMPARE(ParentOutstandingModal::terms(records), terms);
        QCOMPARE(ParentOutstandingModal::firstChoice(terms), opensOn);
        // The dialog needs only a parent widget; neither the page nor a request takes part here.
        QWidget host;
        host.resize(800, 700);
        host.show();
        auto* d = ParentOutstandingModal::show(&host, Json{{"payment_breakdown", records}});
        // Without terms there is no drop-down at all, not an empty one. Code that uses termBox has
        // to expect a null pointer in that case.
        QCOMPARE(d->termBox() != nullptr, !terms.isEmpty());
        if (terms.isEmpty()) {
            QCOMPARE(d->findChild<QLabel*>("BreakdownHeading")->text(), QStringLiteral("Payment Breakdown (-)"));
            QCOMPARE(d->findChild<QLabel*>("NoRecordsText")->text(), QStringLiteral("No records for this term"));
            QCOMPARE(feeRows(d->findChild<QWidget*>("FeeSummary")), (QStringList{"Total Fee=0", "Amount Paid=0", "Balance Due=0"}));
            QCOMPARE(d->findChild<QLabel*>("ParentName")->text(), QString());
        }
        // Closes the dialog before the host on the stack goes out of scope.
        d->done(ModalDialog::Rejected);
    }

    // ---- exports --------------------------------------------------------------------

    void exportsWriteTheRegister()
    {
        answerLoads();
        backend.on("GET", kExport, FakeReply::json(Json{{"status", "success"}, {"data", exportRecords()}}));
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        const QString folder = config().documentsPath + "/brackenloft-exports";
        testenv::click(s->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/parents_report.csv");
        QVERIFY(!toastIsError(&w.host));
        // The exact bytes are fixed: CRLF between the lines and none after the last. A text that
        // starts with "+" or "=" gets a leading apostrophe so that a spreadsheet does not read it
        // as a formula, and the name with a comma is put in quotes. The missing first name leaves
        // a blank before "Solo".
        QCOMPARE(fileBytes(folder + "/parents_report.csv"),
                 QString::fromUtf8("Parent Name,Email,Phone,Children,Status\r\n"
                                   "Ngozi Obi,n@home.ng,'+2348031234567,2,Active\r\n"
                                   "\"Ọlá Adé, Jr\",,0803,0,Inactive\r\n"
                                   " Solo,'=cmd,,3,Active")
                     .toUtf8());
        // The button has to be free again before it is clicked for the second export.
        QTRY_VERIFY(!s->csvButton()->isExporting());
        testenv::click(s->csvButton());
        // An existing export is kept: the next one gets "_1" before the extension and does not
        // overwrite it.
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/parents_report_1.csv");

        testenv::click(s->excelButton());
        QTRY_COMPARE(toastText(&w.host), "Excel exported successfully\n" + folder + "/parents_report.xlsx");
        const auto book = testxlsx::readWorkbook(fileBytes(folder + "/parents_report.xlsx"));
        QVERIFY(book);
        QCOMPARE(book->sheetNames, (QStringList{"Sheet1", "Parents"}));
        // In the workbook the texts are stored as they are: "+2348031234567" and "=cmd" have no
        // apostrophe here, unlike in the CSV.
        QCOMPARE(book->sheets["Parents"], (QList<QStringList>{{"Parent Name", "Email", "Phone", "Children", "Status"},
                                                              {"Ngozi Obi", "n@home.ng", "+2348031234567", "2", "Active"},
                                                              {QString::fromUtf8("Ọlá Adé, Jr"), "", "0803", "0", "Inactive"},
                                                              {" Solo", "=cmd", "", "3", "Active"}}));

        QTRY_VERIFY(!s->excelButton()->isExporting());
        testenv::click(s->pdfButton());
        QTRY_COMPARE(toastText(&w.host), "PDF exported successfully\n" + folder + "/parents_report.pdf");
        const testpdf::Pdf pdf = testpdf::read(fileBytes(folder + "/parents_report.pdf"));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 1);
        // The PDF is checked for the words it has to contain and not for its layout. "Adé" and
        // "Solo" are looked for alone, without the rest of the names.
        for (const QString& t : {QStringLiteral("Parents Report"), QStringLiteral("S/N"), QStringLiteral("Parent"), QStringLiteral("Email"),
                                 QStringLiteral("Children"), QStringLiteral("Ngozi Obi"), QString::fromUtf8("Adé"), QStringLiteral("Solo")})
            QVERIFY2(pdf.pages[0].text.contains(t), qPrintable(t));
        QCOMPARE(apiHeaderNames(backend.requestsTo("GET", kExport).first()), kHeaders);
    }

    // A failure can lie in the HTTP code, the connection, the shape of the data or the status in
    // the body. The first row sends good records with a 500, so those records must not be
    // exported.
    void aFailedExportTellsAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("format"); // 0 PDF, 1 Excel, 2 CSV
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("pdf, server error") << 0 << FakeReply::json(Json{{"data", exportRecords()}}, 500) << "PDF export failed";
        QTest::newRow("excel, connection closed") << 1 << FakeReply::closed() << "Excel export failed";
        QTest::newRow("csv, data no list") << 2 << FakeReply::json(Json{{"data", "x"}}) << "CSV export failed";
        QTest::newRow("pdf, a 200 that says it failed")
            << 0 << FakeReply::json(Json{{"status", "error"}, {"message", "Export unavailable"}}) << "PDF export failed";
    }
    void aFailedExportTellsAndLeavesNoFile()
    {
        QFETCH(int, format);
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        answerLoads();
        PageHarness w;
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("GET", kExport, FakeReply::delayed(answer, 200));
        // The order follows the column format: 0 for PDF, 1 for Excel, 2 for CSV.
        ExportButton* buttons[] = {s->pdfButton(), s->excelButton(), s->csvButton()};
        ExportButton* b = buttons[format];
        testenv::click(b);
        QCOMPARE(b->text(), QStringLiteral("Exporting..."));
        // Only the clicked button is disabled during its export; the other two stay usable.
        for (ExportButton* other : buttons)
            QCOMPARE(other->isEnabled(), other != b);
        QTRY_COMPARE(toastText(&w.host), toast);
        QVERIFY(toastIsError(&w.host));
        QVERIFY(b->isEnabled());
        // Hidden files are listed too, so a half-written one with a leading dot would be noticed.
        // A folder that was not created gives the same empty list and passes as well.
        QCOMPARE(QDir(config().documentsPath + "/brackenloft-exports").entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void anEmptyRegisterExportsItsHeadingOnly()
    {
        // With no records the CSV is the heading line alone, without a line end. The PDF still has
        // one page with its title and table heading.
        QCOMPARE(ParentExportService::csvBytes(Json::array()), QByteArray("Parent Name,Email,Phone,Children,Status"));
        const testpdf::Pdf pdf = testpdf::read(ParentExportService::pdfBytes(Json::array()));
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY(pdf.pages[0].text.contains("Parents Report") && pdf.pages[0].text.contains("S/N"));
    }

    // ---- the gate -------------------------------------------------------------------

    void theRouteIsGatedByManagingRights_data()
    {
        // For "Basic Admin" the position decides: a coordinator is kept out and an administrator
        // gets in. A "Super Admin" gets in even with the position that was refused before.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("opens");
        QTest::newRow("coordinator") << "Basic Admin" << "coordinator" << false;
        QTest::newRow("administrator") << "Basic Admin" << "administrator" << true;
        QTest::newRow("super admin") << "Super Admin" << "coordinator" << true;
    }
    void theRouteIsGatedByManagingRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(bool, opens);
        // Replaces the admin that resetCase has signed in by one with the role and position of
        // this row.
        seedAdmin(roleSeed(role, position));
        answerLoads();
        PageHarness w;
        // The gates have to be installed before the route is pushed. The page is asked for by name
        // here, not opened by the harness as elsewhere, so that the gate for the route is passed.
        installRouteGates(*w.nav);
        w.nav->pushNamed(kRoute);
        QCOMPARE(qobject_cast<AdminParentScreen*>(w.nav->currentPage()) != nullptr, opens);
        if (opens) {
            QTRY_COMPARE(backend.count("GET", kList), 1);
        } else {
            QCOMPARE(toastText(&w.host), QStringLiteral("Access denied: your administrator role cannot open this page."));
            // Gives a page built in spite of the refusal time to send its requests; none may have
            // been recorded.
            QTest::qWait(100);
            QCOMPARE(apiRequests().size(), 0);
        }
    }

    // Writes a picture of the page when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: list (default), add, children, fees, view).
    void screenshot()
    {
        // Without the variable the test is skipped, so a normal run writes no picture.
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const QString state = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE", QStringLiteral("list"));
        answerLoads(listReply(threeParents(), 12, 118));
        backend.onPrefix("GET", kChildren, FakeReply::json(Json{{"first_name", "Ngozi"}, {"last_name", "Obi"}, {"parent", {{"parent_id", 11}}},
            {"children", Json::array({Json{{"student_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}, {"grade_name", "JSS 1"}, {"sex", "Female"}},
                                      Json{{"student_id", 22}, {"first_name", "Bayo"}, {"middle_name", "K"}, {"last_name", "Obi"}, {"grade_name", "SS 2"}, {"sex", "Male"}}})}}));
        backend.onPrefix("GET", kDetails, FakeReply::json(Json{{"first_name", "Ngozi"}, {"last_name", "Obi"},
            {"payment", {{"total_fee", 150000}, {"amount_paid", 120000}, {"balance_due", 30000}}},
            {"payment_breakdown", Json::array({Json{{"student_name", "Ada Obi"}, {"academic_year", "2024-2025"}, {"term", "First Term"}, {"total_fee", 75000}, {"amount_paid", 60000}, {"balance_due", 15000}},
                                               Json{{"student_name", "Bayo Obi"}, {"academic_year", "2024-2025"}, {"term", "First Term"}, {"total_fee", 75000}, {"amount_paid", 75000}, {"balance_due", 0}}})}}));
        PageHarness w;
        w.host.resize(1500, 1000);
        AdminParentScreen* s = openLoaded(w);
        QVERIFY(s);
        // A state that matches none of the branches, "list" among them, leaves the page as it was
        // loaded.
        if (state == QLatin1String("add")) {
            testenv::click(s->addParentButton());
            auto* picker = topDialog<FormDialog>(&w.host)->findChild<StudentPicker*>();
            choose(picker->classBox(), "JSS 1");
            // The chips exist only once the students have arrived, so the clicks below have to
            // wait for them.
            QTRY_COMPARE(picker->studentChips().size(), 3);
            testenv::click(chip(picker, "Ada Obi"));
            testenv::click(chip(picker, "Chioma Eze"));
        } else if (state == QLatin1String("children")) {
            testenv::click(s->childrenButton(0));
            QTRY_VERIFY(ModalDialog::topDialog(&w.host));
        } else if (state == QLatin1String("fees")) {
            testenv::click(rowButton(s, 0, "View Fees"));
            QTRY_VERIFY(ModalDialog::topDialog(&w.host));
        } else if (state == QLatin1String("view")) {
            testenv::click(rowButton(s, 0, "View Parent"));
        }
        QVERIFY(w.grabTo(path, 400));
    }
};

} // namespace tst_parents

// The .moc include after this line is needed because the class with Q_OBJECT is defined in a .cpp.
// It has to stay below the class, as the generated code uses the full definition.
BRACKENLOFT_TEST_MAIN(tst_parents, TestParents)
#include "tst_parents.moc"
