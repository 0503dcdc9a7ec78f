/*
 * Runs the admin student page, its service and its exports against a scripted backend and checks
 * what is sent, shown and written to disk. A test first registers answers for the list and class
 * reads, opens the page in a PageHarness, waits until both loads are in, then clicks or types and
 * compares the recorded requests and the widgets. Some tests skip the page and call StudentService
 * or StudentExportService directly. Request counts run from the opening of the page, so the first
 * list request is number 1 and an expected count of 2 means one reload. Answers must be registered
 * before the action that needs them, and a later registration for the same path replaces the
 * earlier one.
 */
#include "app/RouteGates.h"
#include "core/Config.h"
#include "core/net/Http.h"
#include "modules/admin/pages/students/AdminStudentScreen.h"
#include "modules/admin/pages/students/StudentExportService.h"
#include "modules/admin/pages/students/StudentOutstandingModal.h"
#include "modules/admin/pages/students/StudentService.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/Overlays.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Pager.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/Theme.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_students {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kList = QStringLiteral("/api/getAdminStudents");
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kExport = QStringLiteral("/api/students/export");
const QString kRoute = QStringLiteral("/admin-students");
// Put into the configuration by resetCase. The reset tests expect it in the request body, the
// confirmation text and the success toast, and search the captured console lines for it.
const QString kPassword = QStringLiteral("Reset-7731");
// Compared as a whole list with the names found on a request, so an additional API header fails
// the test just as a missing one does.
const QList<QByteArray> kHeaders{"Authorization", "Content-Type"};

// Builds one list row. The id is a Json value so that a test can send it as a number or as text,
// and a null middle name or status leaves that key out of the row altogether.
Json student(const Json& id, const char* first, const Json& middle, const char* last, const Json& status,
             const char* owes = "0")
{
    Json row{{"student_id", id}, {"first_name", first}, {"last_name", last}, {"email", std::string(first) + "@school.ng"},
             {"sex", "Male"}, {"class_id", 4}, {"class_name", "JSS 1"}, {"is_outstanding", owes},
             {"parent_first_name", "Ngozi"}, {"parent_last_name", "Obi"}, {"parent_phone", "0803"}};
    // The key is left out, not sent as null, because the tests are about rows that lack the field.
    if (!middle.is_null())
        row["middle_name"] = middle;
    if (!status.is_null())
        row["status"] = status;
    return row;
}

// The rows differ on purpose. Ids come as 11, "12" and 13, so numbers and text must both work.
// Statuses are 1, "0" and missing, which the page shows as Active, Inactive and Inactive. Ada has
// no middle name and is the one marked as outstanding.
Json threeStudents()
{
    return Json::array({student(11, "Ada", Json(), "Obi", 1, "1"), student("12", "Bola", "Tunde", "Ade", "0"),
                        student(13, "Chi", "K", "Eze", Json())});
}

// Pages and total are given apart from the rows, so three rows can stand for a register of 12
// pages and 120 students. The stats stay the same whatever the rows are; a test that needs other
// counters edits the returned object.
Json listReply(Json rows, int pages = 1, int total = 3)
{
    return Json{{"status", "success"},
                {"data", std::move(rows)},
                {"pagination", {{"pages", pages}}},
                {"total_students", total},
                {"stats", {{"active", 2}, {"inactive", 1}, {"male", 2}, {"female", 1}}}};
}

// Four entries of which three can be chosen: id 4 as a number, id "5" as text, id 6 without a
// name, and a name without an id. The resulting count of 3 is what openLoaded waits for, so a
// change here must be carried over there.
Json classesReply()
{
    return Json{{"data", Json::array({Json{{"class_id", 4}, {"name", "JSS 1"}}, Json{{"class_id", "5"}, {"name", "JSS 2"}},
                                      Json{{"class_id", 6}}, Json{{"name", "No id"}}})}};
}

// Column 3 is the status column, read cell by cell. Columns 0 to 2 are compared as whole columns
// elsewhere.
QString statusOf(AdminStudentScreen* s, int row)
{
    return s->table()->cellText(row, 3);
}

QStringList comboTexts(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A file that cannot be opened gives empty bytes, so a missing export shows up as a failed
// comparison in the calling test.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Export records: a missing middle name, a comma, quotes, diacritics, a formula, a number.
Json exportRecords()
{
    // Statuses are again mixed: 1, "0", "1" and missing. The third record has an empty middle name
    // where the first has none, and both must leave two blanks inside the name. The last record
    // has nothing but a last name, which gives "  Solo", an empty class and Inactive in the
    // exports.
    return Json::array({
        Json{{"first_name", "Ada"}, {"last_name", "Obi"}, {"class_name", "JSS 1"}, {"status", 1}},
        Json{{"first_name", "Ọlá"}, {"middle_name", "\"Bọ́lá\""}, {"last_name", "Adébáyọ̀, Jr"}, {"class_name", "SS 2"}, {"status", "0"}},
        Json{{"first_name", "=HYPERLINK(\"x\")"}, {"middle_name", ""}, {"last_name", "Eze"}, {"class_name", 7}, {"status", "1"}},
        Json{{"last_name", "Solo"}},
    });
}

} // namespace

// Holds the helpers that the page tests share. The temporary folder belongs to the test object and
// so outlives a single test, which is why resetCase has to empty the export folder itself.
class TestStudents : public BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    // Brings the signed-in admin, the default password and the documents path back to known
    // values, since tests seed other roles and write files.
    void resetCase() override
    {
        seedAdmin();
        config().defaultResetPassword = kPassword;
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // Export names are numbered when a file is already there. Without this removal a file left
        // by one test would turn the next test's students_report.csv into students_report_1.csv.
        // The CSV test also relies on the folder not existing at its start.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
    }

    // Registers the two reads that opening the page causes. Tests that want another answer for one
    // of them call this first and then register their own for that path.
    void answerLoads(const Json& list = listReply(threeStudents()))
    {
        backend.on("GET", kList, FakeReply::json(list));
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
    }
    // Opens the page and waits for the list and then the class lookup.
    AdminStudentScreen* openLoaded(PageHarness& w)
    {
        auto* s = w.open<AdminStudentScreen>(kRoute);
        // Loading being over is not enough, because the class lookup follows the list. The three
        // entries in the class filter show that it has arrived too. On a timeout the result is
        // null, which callers check with QVERIFY before going on. A test that changes the class
        // reply cannot use this helper.
        if (!s || !QTest::qWaitFor([&] { return !s->isLoading() && s->classFilter()->count() == 3; }, 30000))
            return nullptr;
        return s;
    }
    // Needs at least one recorded list request, since last() must not be called on an empty list.
    // Callers wait for a request count first, which also makes sure that they read the new request
    // and not the one before it.
    RecordedRequest lastList() const { return backend.requestsTo("GET", kList).last(); }
    // The backend calls among the requests (the header's avatar image is no call).
    QList<RecordedRequest> apiRequests() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QStringLiteral("/api/")))
                out << r;
        return out;
    }

private Q_SLOTS:
    // ---- requests -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        // The number picks the service call in the switch of the test function; the other columns
        // are what that call must put on the wire.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QByteArray>("body");
        // The search text is "ann&b" and the class id "4/1". Both must be escaped, as ann%26b and
        // 4%2F1, or the ampersand would start a new query parameter.
        QTest::newRow("list, everything chosen")
            << 0 << QByteArray("GET") << "/api/getAdminStudents"
            << QByteArray("school_id=3&admin_id=7&page=2&limit=10&search=ann%26b&sex=Female&class_id=4%2F1") << QByteArray();
        // Search, sex and class keep their keys with empty values when nothing is chosen; they are
        // not dropped from the query.
        QTest::newRow("list, nothing chosen") << 1 << QByteArray("GET") << "/api/getAdminStudents"
                                              << QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=&sex=&class_id=") << QByteArray();
        QTest::newRow("classes") << 2 << QByteArray("GET") << "/api/getAdminClasses" << QByteArray("school_id=3&admin_id=7") << QByteArray();
        // A sex that was not chosen goes out as null while an empty middle name stays an empty
        // text. The description is sent although the caller passes none.
        QTest::newRow("add") << 3 << QByteArray("POST") << "/api/addStudent" << QByteArray("school_id=3")
                             << QByteArray(R"({"first_name":"Ada","middle_name":"","last_name":"Obi","email":"a@b.ng","password":"pw","sex":null,"class_id":"4","description":""})");
        // The id contains a blank and a slash, and the path is compared in its decoded form. The
        // body has a status, which adding lacks, and neither password nor description.
        QTest::newRow("edit") << 4 << QByteArray("PUT") << "/api/editStudent/12 A/b" << QByteArray("school_id=3")
                              << QByteArray(R"({"first_name":"Ada","middle_name":"K","last_name":"Obi","email":"","sex":"male","class_id":null,"status":"1"})");
        QTest::newRow("delete") << 5 << QByteArray("DELETE") << "/api/deleteStudent/12" << QByteArray("school_id=3") << QByteArray();
        // The student is named in the query and the new password in the body. The caller passes
        // the id alone; the password comes from the configuration set in resetCase.
        QTest::newRow("reset") << 6 << QByteArray("POST") << "/api/resetStudentPasswordForce"
                               << QByteArray("school_id=3&student_id=12") << QByteArray(R"({"newPassword":"Reset-7731"})");
        QTest::newRow("export") << 7 << QByteArray("GET") << "/api/students/export" << QByteArray("school_id=3") << QByteArray();
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QByteArray, body);
        // One answer serves all eight calls: it carries the "status" text, the "success" flag that
        // the reset reads, and an empty "data" list for the reads.
        backend.onPrefix(method, "/api/", FakeReply::json(Json{{"status", "success"}, {"success", true}, {"data", Json::array()}}));
        switch (op) {
        case 0: await(StudentService::fetchStudents(QStringLiteral("4/1"), 2, QStringLiteral("ann&b"), QStringLiteral("Female"))); break;
        case 1: await(StudentService::fetchStudents(std::nullopt, 1, QString(), std::nullopt)); break;
        case 2: await(StudentService::fetchClasses()); break;
        case 3: await(StudentService::addStudent(StudentService::addValues("Ada", "", "Obi", "a@b.ng", "pw", std::nullopt, QStringLiteral("4")))); break;
        case 4: await(StudentService::updateStudent("12 A/b", StudentService::editValues("Ada", "K", "Obi", "", QStringLiteral("male"), std::nullopt, "1"))); break;
        case 5: await(StudentService::deleteStudent("12")); break;
        case 6: await(StudentService::resetStudentPassword("12")); break;
        case 7: await(StudentService::fetchAllStudents()); break;
        }
        // The total is checked before the count for the expected path, so a second request to any
        // other address fails the test as well.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        QCOMPARE(r.rawQuery, rawQuery);
        QCOMPARE(apiHeaderNames(r), kHeaders);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The body is compared byte for byte, which fixes the order of the keys as well as their
        // values.
        QCOMPARE(r.body, body);
    }

    // An empty id must raise BadReply before anything is sent. The final count of 0 proves that,
    // since an address ending in an empty id would otherwise reach the backend.
    void recordsWithoutAnIdSendNothing()
    {
        QVERIFY_THROWS_EXCEPTION(BadReply, await(StudentService::updateStudent(QString(), Json::object())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(StudentService::deleteStudent(QString())));
        QVERIFY_THROWS_EXCEPTION(BadReply, await(StudentService::resetStudentPassword(QString())));
        QCOMPARE(backend.requests().size(), 0);
    }

    void exportReadIsJudgedByItsStatus_data()
    {
        QTest::addColumn<FakeReply>("answer");
        // The value -1 marks rows that must raise. A size is never negative, so a call that
        // returns normally in such a row fails the comparison.
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("raised");
        QTest::newRow("records") << FakeReply::json(Json{{"data", exportRecords()}}) << 4 << "";
        // Missing "data" counts as an empty register and is no error, whereas "data" of another
        // type is refused.
        QTest::newRow("no data") << FakeReply::json(Json{{"status", "success"}}) << 0 << "";
        // The body holds four good records and is refused all the same: here the HTTP status
        // decides. The page's list works the other way round and accepts a success body under HTTP
        // 500.
        QTest::newRow("server error") << FakeReply::json(Json{{"data", exportRecords()}}, 500) << -1 << "Failed to fetch students: 500";
        QTest::newRow("not found page") << FakeReply::text("<html>", 404) << -1 << "Failed to fetch students: 404";
        QTest::newRow("data no list") << FakeReply::json(Json{{"data", "x"}}) << -1 << "Invalid students export reply: \"data\" is not a list";
    }
    void exportReadIsJudgedByItsStatus()
    {
        QFETCH(FakeReply, answer);
        QFETCH(int, records);
        QFETCH(QString, raised);
        backend.on("GET", kExport, answer);
        try {
            const Json data = await(StudentService::fetchAllStudents());
            QCOMPARE(int(data.size()), records);
        } catch (const BadReply& e) {
            // Also covers an unexpected exception: rows that should succeed have an empty text
            // here, which the message of a raised BadReply does not match.
            QCOMPARE(e.text(), raised);
        }
    }

    void listReplyIsRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<qint64>>("numbers"); // pages, total, active, inactive, male, female, rows
        QTest::newRow("complete") << QByteArray(R"({"data":[{},{}],"pagination":{"pages":4},"total_students":31,"stats":{"active":20,"inactive":11,"male":16,"female":15}})")
                                  << "" << QList<qint64>{4, 31, 20, 11, 16, 15, 2};
        // Whatever is missing gets a default: 1 for the pages, 0 for the counters and no rows. A
        // register therefore has at least one page even when it is empty.
        QTest::newRow("nothing but the status") << QByteArray(R"({"status":"success"})") << "" << QList<qint64>{1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("pagination without pages") << QByteArray(R"({"pagination":{},"stats":{}})") << "" << QList<qint64>{1, 0, 0, 0, 0, 0, 0};
        // 99999999999 does not fit into 32 bits, so the page count is held at the largest int,
        // 2147483647, and does not wrap round to a small or negative number.
        QTest::newRow("pages beyond an int") << QByteArray(R"({"pagination":{"pages":99999999999}})") << "" << QList<qint64>{2147483647, 0, 0, 0, 0, 0, 0};
        QTest::newRow("counter as text") << QByteArray(R"({"stats":{"male":"4"}})") << "Invalid students reply: \"stats.male\" is not an integer" << QList<qint64>{};
        // 3.0 is refused although its value is whole, because a number written with a decimal
        // point is read as a floating-point number and not as an integer.
        QTest::newRow("decimal total") << QByteArray(R"({"total_students":3.0})") << "Invalid students reply: \"total_students\" is not an integer" << QList<qint64>{};
        QTest::newRow("pages as text") << QByteArray(R"({"pagination":{"pages":"2"}})") << "Invalid students reply: \"pagination.pages\" is not an integer" << QList<qint64>{};
        QTest::newRow("data not a list") << QByteArray(R"({"data":{}})") << "Invalid students reply: \"data\" is not a list" << QList<qint64>{};
        QTest::newRow("stats not an object") << QByteArray(R"({"stats":[1]})") << "Invalid students reply: \"stats\" is not an object" << QList<qint64>{};
    }
    void listReplyIsRead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QList<qint64>, numbers);
        try {
            // The parse result is dereferenced without a check, so replies in the data table must
            // be well-formed JSON. What is tested is their shape.
            const StudentService::StudentPage p = StudentService::readStudentPage(*json::parse(reply));
            // Reached when nothing was raised, so a row that expects an error fails here.
            QVERIFY(error.isEmpty());
            // The inner parentheses keep the commas of the braced list from being taken as
            // separate arguments of the macro. The same is done around the other braced lists in
            // these tests.
            QCOMPARE((QList<qint64>{p.pages, p.total, p.active, p.inactive, p.male, p.female, qint64(p.students.size())}), numbers);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), error);
        }
    }

    // ---- the page -------------------------------------------------------------------

    void opensWithTheListThenTheClasses()
    {
        // Three rows are sent with a total of 23 and 3 pages, so a subtitle or card that counted
        // the rows would show 3 and fail.
        answerLoads(listReply(threeStudents(), 3, 23));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        const QList<RecordedRequest> api = apiRequests();
        // Two requests in this order: the list, then the classes. More than two would mean that
        // opening the page loads something twice.
        QCOMPARE(api.size(), 2);
        QCOMPARE(api.at(0).path, kList);
        QCOMPARE(api.at(1).path, kClasses);
        QCOMPARE(api.at(0).rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=&sex=&class_id="));

        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2", "3"}));
        // A missing middle name leaves two blanks inside; the ends are trimmed.
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"Ada  Obi", "Bola Tunde Ade", "Chi K Eze"}));
        QCOMPARE(columnTexts(s->table(), 2), (QStringList{"JSS 1", "JSS 1", "JSS 1"}));
        // A status of 1 is Active; the text "0" and a missing status are both Inactive.
        QCOMPARE((QStringList{statusOf(s, 0), statusOf(s, 1), statusOf(s, 2)}), (QStringList{"Active", "Inactive", "Inactive"}));
        // Column 4 holds the row's buttons. The fee button does not need the row to say that
        // something is owed: the fee dialog test opens it from a row with nothing but an id.
        QVERIFY(button(s->table()->cellWidget(0, 4), "Outstanding Details"));
        for (const char* tip : {"View Details", "Edit Student", "Delete Student", "Reset Password to Default"})
            QVERIFY2(rowButton(s, 2, tip), tip);

        QCOMPARE(s->headerCard()->title(), QStringLiteral("Student Registry Management"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("23 Students Registered"));
        QStringList cards;
        for (StatCard* c : {s->totalCard(), s->activeCard(), s->inactiveCard(), s->maleCard(), s->femaleCard()})
            cards << c->label() + "=" + c->value();
        QCOMPARE(cards, (QStringList{"Total Students=23", "Active=2", "Inactive=1", "Male=2", "Female=1"}));
        // The pager takes its total from the reply too, so it agrees with the header and the first
        // card.
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Student: 23"));
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3"}));
        QCOMPARE(s->toolbar()->searchField()->placeholderText(), QStringLiteral("Search students..."));
        QCOMPARE(s->toolbar()->searchField()->pauseMs(), 400);
        QCOMPARE(comboTexts(s->sexFilter()), (QStringList{"Male", "Female"}));
        // Classes without an id cannot be chosen; one without a name is "Unknown".
        QCOMPARE(comboTexts(s->classFilter()), (QStringList{"JSS 1", "JSS 2", "Unknown"}));
        // An index of -1 means that nothing is chosen. This is the state in which sex and class go
        // out as empty values.
        QCOMPARE(s->sexFilter()->currentIndex(), -1);
        QCOMPARE(s->classFilter()->currentIndex(), -1);
        QCOMPARE((QStringList{s->pdfButton()->text(), s->excelButton()->text(), s->csvButton()->text()}), (QStringList{"PDF", "Excel", "CSV"}));

        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Student Management"));
        QCOMPARE((QList<int>{f.messageCount, f.notificationCount}), (QList<int>{3, 5}));
        QCOMPARE(f.messageItems.first().text, QStringLiteral("New Message"));
        QCOMPARE(f.notificationItems.first().text, QStringLiteral("System Alert"));
        QCOMPARE(f.displayName + "/" + f.displayRole, QStringLiteral("Admin/Basic Admin"));
    }

    void replyShapesAndFailures_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error");
        // Here -1 means that the rows are not checked, because the first load failed. 0 also asks
        // for the checks of the empty state.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        Json bare{{"status", "success"}};
        QTest::newRow("no pagination, stats or data") << FakeReply::json(bare) << "" << 0 << 1;
        // The list is judged by the "status" in its body, so this reply loads normally in spite of
        // HTTP 500.
        QTest::newRow("success under HTTP 500") << FakeReply::json(listReply(threeStudents(), 2, 13), 500) << "" << 3 << 2;
        QTest::newRow("refused without message") << FakeReply::json(Json{{"status", "error"}}) << "Failed to load students" << -1 << 1;
        QTest::newRow("refused with message") << FakeReply::json(Json{{"status", "error"}, {"message", "Network timeout"}}, 400)
                                              << "Network timeout" << -1 << 1;
        // Starts from a good reply and spoils one counter. The whole load must fail, not just the
        // card that would show that number.
        Json textCounter = listReply(threeStudents());
        textCounter["stats"]["active"] = "2";
        QTest::newRow("counter as text") << FakeReply::json(textCounter) << "Invalid students reply: \"stats.active\" is not an integer" << -1 << 1;
        QTest::newRow("not json") << FakeReply::text("<html>") << "FormatException: the reply of /api/getAdminStudents is not JSON" << -1 << 1;
    }
    void replyShapesAndFailures()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        QFETCH(int, rows);
        QFETCH(int, pages);
        answerLoads();
        // Takes the place of the list answer that answerLoads has just registered; the class
        // answer stays.
        backend.on("GET", kList, answer);
        PageHarness w;
        auto* s = w.open<AdminStudentScreen>(kRoute);
        // Waits for the list alone, as nothing below depends on the classes, and openLoaded would
        // wait for those as well.
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->errorMessage(), error);
        QCOMPARE(s->frame()->isErrorOverlayVisible(), !error.isEmpty());
        QCOMPARE(s->totalPages(), pages);
        if (rows >= 0)
            QCOMPARE(s->table()->rowCount(), rows);
        if (rows == 0) {
            QVERIFY(s->table()->isEmptyStateShown());
            QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Student Members Found"));
            // An empty register still has one page, yet the pager is hidden.
            QVERIFY(!s->table()->pager()->isVisibleTo(&w.host));
            // The two card values are joined before the comparison, so "00" means that both of
            // them read 0.
            QCOMPARE(s->totalCard()->value() + s->maleCard()->value(), QStringLiteral("00"));
        }
        if (error.isEmpty())
            return;
        // Retry: page 1 with what the box and the filters show.
        backend.on("GET", kList, FakeReply::json(listReply(threeStudents())));
        testenv::click(s->frame()->findChild<ErrorOverlay*>()->retryButton());
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
        // The answer was changed before the click, so the three rows can only come from the retry.
        // They show that the page recovers without being opened again.
        QTRY_COMPARE(s->table()->rowCount(), 3);
    }

    void aFailedClassLookupIsIgnored()
    {
        answerLoads();
        // The connection breaks on the class lookup while the list still answers, so the page has
        // its rows but no classes.
        backend.on("GET", kClasses, FakeReply::closed());
        PageHarness w;
        auto* s = w.open<AdminStudentScreen>(kRoute);
        // The page may have finished loading before the lookup even goes out. Waiting for the
        // request first makes sure that the failure has a chance to happen.
        QTRY_VERIFY(backend.count("GET", kClasses) >= 1);
        QTRY_VERIFY(!s->isLoading());
        // A failure that is ignored leaves no sign to wait for, so the test gives it a short time
        // to do harm before checking that it did none.
        QTest::qWait(100);
        QCOMPARE(s->classFilter()->count(), 0);
        QVERIFY(!s->frame()->isErrorOverlayVisible());
        testenv::click(s->addStudentButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        // Adding a student remains possible without the lookup; the class drop-down is simply
        // empty.
        QCOMPARE(findNamed<QComboBox>(d, "Class")->count(), 0);
    }

    void searchWaitsTrimsAndKeepsTheFilters()
    {
        answerLoads(listReply(threeStudents(), 5, 50));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        SearchField* box = s->toolbar()->searchField();
        // Two bursts without a wait in between make up " ann ". The second restarts the 400 ms
        // pause, so a single request must follow, with the blanks cut from what is sent but not
        // from what the box shows.
        QTest::keyClicks(box, " an");
        QTest::keyClicks(box, "n ");
        QVERIFY(box->isPending());
        QTRY_COMPARE(backend.count("GET", kList), 2);
        // Longer than the 400 ms pause, so a request still waiting for its timer would have gone
        // out by now.
        QTest::qWait(500);
        QCOMPARE(backend.count("GET", kList), 2); // one request for both bursts of typing
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=ann&sex=&class_id="));
        QCOMPARE(box->text(), QStringLiteral(" ann "));
        // A reload caused by the search is quiet: neither the loading overlay nor the chip on the
        // table appears. Changing the page does show the overlay.
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        QVERIFY(!s->table()->isUpdatingChipShown());

        // On page 4, a filter loads page 1 with the search and the other filter.
        testenv::click(s->table()->pager()->numberButtons().at(3));
        QTRY_COMPARE(s->currentPage(), 4);
        choose(s->sexFilter(), "Female");
        // The fourth list request: opening, search, page 4 and now the filter. The page in the
        // query falls back to 1, as page 4 of the old result may not exist in the new one.
        QTRY_COMPARE(backend.count("GET", kList), 4);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=ann&sex=Female&class_id="));
        choose(s->classFilter(), "JSS 2");
        QTRY_COMPARE(backend.count("GET", kList), 5);
        // The class goes out by its id, "5" for JSS 2, and the sex chosen before is still there.
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=ann&sex=Female&class_id=5"));
        QVERIFY(!s->frame()->isLoadingOverlayVisible());

        // Emptying the box clears both filters and the search.
        box->selectAll();
        // Deleting the selection empties the box in one edit, so the page sees a single change to
        // an empty text.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTRY_COMPARE(backend.count("GET", kList), 6);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=&sex=&class_id="));
        QCOMPARE(s->sexFilter()->currentIndex(), -1);
        QCOMPARE(s->classFilter()->currentIndex(), -1);
        // Blanks only count as empty: the box is cleared too.
        QTest::keyClicks(box, "   ");
        // Blanks still cause a request of their own, number 7, although the search they send is as
        // empty as the last one.
        QTRY_COMPARE(backend.count("GET", kList), 7);
        QCOMPARE(box->text(), QString());
        QCOMPARE(lastList().queryValue("search"), QString());
    }

    void refreshAndRetryKeepTheBoxAndTheFilters()
    {
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        choose(s->sexFilter(), "Male");
        QTest::keyClicks(s->toolbar()->searchField(), "  obi ");
        // Opening, filter and search make three requests. Waiting for the third means that no
        // search is pending when refresh is pressed.
        QTRY_COMPARE(backend.count("GET", kList), 3);
        // The refusal is held while the test looks at the loading page.
        config().idleTimeoutMs = 30000;
        // A held answer stays back until release is called with the same name, which leaves time
        // to look at the overlay.
        backend.on("GET", kList, FakeReply::held(FakeReply::json(Json{{"status", "error"}}), QStringLiteral("refresh")));
        testenv::click(s->headerCard()->refreshButton());
        QTRY_COMPARE(backend.count("GET", kList), 4);
        // Refresh reads the box and the filters as they stand and asks for page 1, with the search
        // trimmed to "obi".
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=obi&sex=Male&class_id="));
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        backend.release(QStringLiteral("refresh"));
        QTRY_VERIFY(s->frame()->isErrorOverlayVisible());
        // The failed load leaves the rows where they were.
        QCOMPARE(s->table()->rowCount(), 3);
        // The good answer has to be in place before the click, or the retry would get the held
        // refusal again.
        backend.on("GET", kList, FakeReply::json(listReply(threeStudents())));
        testenv::click(s->frame()->findChild<ErrorOverlay*>()->retryButton());
        QTRY_COMPARE(backend.count("GET", kList), 5);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&admin_id=7&page=1&limit=10&search=obi&sex=Male&class_id="));
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
        // What was typed stays in the box with its blanks, even though "obi" was sent twice.
        QCOMPARE(s->toolbar()->searchField()->text(), QStringLiteral("  obi "));
        QCOMPARE(s->sexFilter()->currentText(), QStringLiteral("Male"));
    }

    void pageChangeShowsTheOverlayAndTheVeil()
    {
        answerLoads(listReply(threeStudents(), 12, 120));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        // On page 1 of 12 the pager shows the first three pages, a gap and the last page. After
        // the move to page 3 a fourth number appears before the gap.
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3", "...", "12"}));
        // The page's reply is held while the test looks at the loading page.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kList, FakeReply::held(FakeReply::json(listReply(threeStudents(), 12, 120)), QStringLiteral("page")));
        // The number buttons count from 0, so index 2 is page 3.
        testenv::click(s->table()->pager()->numberButtons().at(2));
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QCOMPARE(lastList().queryValue("page"), QStringLiteral("3"));
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        QVERIFY(s->table()->isVeiled());
        // The veil lies over the whole table, heading and rows.
        auto* veil = s->table()->table()->findChild<QWidget*>(QStringLiteral("TableVeil"));
        QVERIFY(veil && veil->isVisibleTo(&w.host));
        // Equal rectangles mean that clicks and looks cannot reach an uncovered part of the table
        // while the page loads.
        QCOMPARE(veil->geometry(), s->table()->table()->rect());
        backend.release(QStringLiteral("page"));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(!s->table()->isVeiled());
        // The page asked for decides the row numbers: the second row of page 3 is 22.
        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"21", "22", "23"}));
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3", "4", "...", "12"}));
        // The current page's number asks for it again.
        backend.on("GET", kList, FakeReply::json(listReply(threeStudents(), 12, 120)));
        testenv::click(s->table()->pager()->numberButtons().at(2));
        // Choosing the page that is already shown is not ignored; it serves as a reload of that
        // page.
        QTRY_COMPARE(backend.count("GET", kList), 3);
        QCOMPARE(lastList().queryValue("page"), QStringLiteral("3"));
    }

    // No fetch is refused because another runs; a reply that a newer fetch overtook is dropped.
    void anOvertakenReplyIsDropped()
    {
        answerLoads(listReply(threeStudents(), 3, 30));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        // Long enough that the held reply is not given up by a timeout before the test releases
        // it.
        config().idleTimeoutMs = 30000;
        // The answer depends on the page asked for. Page 2 is held under the name "late" and would
        // bring the row "Late"; other pages answer at once with "Fresh" and a single page.
        backend.on("GET", kList, [](const RecordedRequest& r) {
            if (r.queryValue("page") == QStringLiteral("2"))
                return FakeReply::held(FakeReply::json(listReply(Json::array({student(9, "Late", Json(), "Row", 1)}), 3, 30)), QStringLiteral("late"));
            return FakeReply::json(listReply(Json::array({student(8, "Fresh", Json(), "Row", 1)}), 1, 1));
        });
        testenv::click(s->table()->pager()->numberButtons().at(1));
        QTRY_COMPARE(backend.count("GET", kList), 2);
        // Choosing a filter asks for page 1 while page 2 is still under way, so the newer request
        // overtakes the older one.
        choose(s->sexFilter(), "Male");
        QTRY_COMPARE(backend.count("GET", kList), 3);
        // The fresh rows must be on screen before the old reply is released, or the order of
        // arrival that the test is about would not be certain.
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"Fresh  Row"});
        backend.release(QStringLiteral("late")); // page 2's reply comes last
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"Fresh  Row"});
        // Dropping the late reply must leave everything alone: the page number stays 1 and the
        // loading state does not come back or hang.
        QCOMPARE(s->currentPage(), 1);
        QVERIFY(!s->isLoading());
    }

    // ---- add, edit, view, delete ------------------------------------------------------

    void addSendsTheDialogAsItStands()
    {
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay of 200 ms keeps the request open long enough to see the Save button busy.
        backend.on("POST", "/api/addStudent", FakeReply::delayed(FakeReply::json(okReply()), 200));
        testenv::click(s->addStudentButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Student"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Save"));
        QCOMPARE(findNamed<QLineEdit>(d, "Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Sex")), (QStringList{"Male", "Female"}));
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Class")), (QStringList{"JSS 1", "JSS 2", "Unknown"}));
        // Untouched: empty texts and nulls.
        testenv::click(d->saveButton());
        QVERIFY(isButtonBusy(d->saveButton()));
        QTRY_COMPARE(backend.count("POST", "/api/addStudent"), 1);
        // Nothing is required in the dialog itself: an empty form is sent as it is, with empty
        // texts for the fields and null for both drop-downs.
        QCOMPARE(backend.requestsTo("POST", "/api/addStudent").first().body,
                 QByteArray(R"({"first_name":"","middle_name":"","last_name":"","email":"","password":"","sex":null,"class_id":null,"description":""})"));
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Student added successfully"));
        QVERIFY(!toastIsError(&w.host));
        // After a success the dialog closes and the list is read again, which is request 2,
        // without the loading overlay.
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QTRY_COMPARE(backend.count("GET", kList), 2);
        QVERIFY(!s->frame()->isLoadingOverlayVisible());

        // Typed and chosen, trimmed.
        testenv::click(s->addStudentButton());
        // The first dialog has closed, so the pointer is fetched anew for the one just opened.
        d = topDialog<FormDialog>(&w.host);
        QTest::keyClicks(findNamed<QLineEdit>(d, "First Name"), " Ada ");
        QTest::keyClicks(findNamed<QLineEdit>(d, "Email"), "ada@school.ng ");
        QTest::keyClicks(findNamed<QLineEdit>(d, "Password"), " pw ");
        choose(findNamed<QComboBox>(d, "Sex"), "Female");
        choose(findNamed<QComboBox>(d, "Class"), "JSS 2");
        testenv::click(d->saveButton());
        QTRY_COMPARE(backend.count("POST", "/api/addStudent"), 2);
        // Blanks are cut from the password too: " pw " is sent as "pw". JSS 2 goes out as the text
        // "5".
        QCOMPARE(backend.requestsTo("POST", "/api/addStudent").last().body,
                 QByteArray(R"({"first_name":"Ada","middle_name":"","last_name":"","email":"ada@school.ng","password":"pw","sex":"Female","class_id":"5","description":""})"));
    }

    void aRefusedSaveKeepsTheDialogAndTheTyping_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("add refused") << false << FakeReply::json(Json{{"status", "error"}, {"message", "exists"}});
        // The body reports success, but under HTTP 201 the add still counts as failed.
        QTest::newRow("add created") << false << FakeReply::json(okReply(), 201);
        QTest::newRow("add not json") << false << FakeReply::text("oops");
        QTest::newRow("add connection closed") << false << FakeReply::closed();
        QTest::newRow("edit refused") << true << FakeReply::json(Json{{"status", "failed"}});
        QTest::newRow("edit connection closed") << true << FakeReply::closed();
    }
    void aRefusedSaveKeepsTheDialogAndTheTyping()
    {
        QFETCH(bool, edit);
        QFETCH(FakeReply, answer);
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("POST", "/api/addStudent", answer);
        // The answer is registered for both addresses, so the same test body can serve adding and
        // editing; the flag decides which dialog is opened.
        backend.onPrefix("PUT", "/api/editStudent/", answer);
        testenv::click(edit ? rowButton(s, 0, "Edit Student") : s->addStudentButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QLineEdit* first = findNamed<QLineEdit>(d, "First Name");
        first->setText("Kept");
        testenv::click(d->saveButton());
        // The toast has a fixed text for the action. The backend's own message, "exists" in the
        // first row, is not shown.
        QTRY_COMPARE(toastText(&w.host), edit ? QStringLiteral("Update failed") : QStringLiteral("Failed to add student"));
        QVERIFY(toastIsError(&w.host));
        QTRY_VERIFY(!d->isSaving());
        // The dialog must be the very same object, not a new one, with the typed name still in it.
        // The user can correct the entry and save again.
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        QCOMPARE(first->text(), QStringLiteral("Kept"));
        // A failed save changes nothing on the server, so the list is not read again.
        QCOMPARE(backend.count("GET", kList), 1);
    }

    void editStartsFromTheRow_data()
    {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QStringList>("shown"); // sex, class, status
        // Written as the name of a drop-down, an equals sign and the entry to choose, for example
        // "Class=Not Assigned". An empty text saves the form untouched.
        QTest::addColumn<QString>("change");    // "", or drop-down=entry
        QTest::addColumn<QByteArray>("body");
        Json plain = student(12, "Bola", "Tunde", "Ade", "1");
        QTest::newRow("as listed") << plain << QStringList{"Male", "JSS 1", "Active"} << ""
                                   << QByteArray(R"({"first_name":"Bola","middle_name":"Tunde","last_name":"Ade","email":"Bola@school.ng","sex":"Male","class_id":"4","status":"1"})");
        // None of these values matches an entry exactly: "male" is in lower case and no class has
        // the id 99. The drop-downs show their placeholders, but an untouched save sends "male"
        // and "99" back, so editing a name does not wipe them. The status "active" is understood
        // and goes out as "1".
        Json lower = plain;
        lower["sex"] = "male";
        lower["class_id"] = 99;
        lower["status"] = "active";
        QTest::newRow("values the entries lack go back unchanged") << lower << QStringList{"Not Specified", "Not Assigned", "Active"} << ""
            << QByteArray(R"({"first_name":"Bola","middle_name":"Tunde","last_name":"Ade","email":"Bola@school.ng","sex":"male","class_id":"99","status":"1"})");
        // The class already reads Not Assigned, and choosing that entry must still count as a
        // choice. The dialog thus tells an untouched drop-down, which returns 99, from a chosen
        // blank, which sends null.
        QTest::newRow("choosing Not Assigned sends null") << lower << QStringList{"Not Specified", "Not Assigned", "Active"} << "Class=Not Assigned"
            << QByteArray(R"({"first_name":"Bola","middle_name":"Tunde","last_name":"Ade","email":"Bola@school.ng","sex":"male","class_id":null,"status":"1"})");
        // A row with nothing but an id opens the dialog as well. Missing texts become empty, the
        // missing class stays null and the missing status is sent as "0".
        Json bare{{"student_id", 12}};
        QTest::newRow("nothing but the id") << bare << QStringList{"Not Specified", "Not Assigned", "Inactive"} << "Sex=Female"
            << QByteArray(R"({"first_name":"","middle_name":"","last_name":"","email":"","sex":"Female","class_id":null,"status":"0"})");
        // Class 6 exists but has no name. It is matched by its id and shown as Unknown Class,
        // where the page's filter says Unknown.
        Json unnamed = plain;
        unnamed["class_id"] = 6;
        QTest::newRow("class without a name") << unnamed << QStringList{"Male", "Unknown Class", "Active"} << "Status=Inactive"
            << QByteArray(R"({"first_name":"Bola","middle_name":"Tunde","last_name":"Ade","email":"Bola@school.ng","sex":"Male","class_id":"6","status":"0"})");
    }
    void editStartsFromTheRow()
    {
        QFETCH(Json, row);
        QFETCH(QStringList, shown);
        QFETCH(QString, change);
        QFETCH(QByteArray, body);
        answerLoads(listReply(Json::array({row})));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", "/api/editStudent/", FakeReply::json(okReply()));
        testenv::click(rowButton(s, 0, "Edit Student"));
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edit Student"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Update"));
        // Passwords are not changed by editing; the row has its own button for resetting them.
        QVERIFY(!findNamed<QLineEdit>(d, "Password"));
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Sex")), (QStringList{"Not Specified", "Male", "Female"}));
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Class")), (QStringList{"Not Assigned", "JSS 1", "JSS 2", "Unknown Class"}));
        QCOMPARE(comboTexts(findNamed<QComboBox>(d, "Status")), (QStringList{"Active", "Inactive"}));
        QCOMPARE((QStringList{findNamed<QComboBox>(d, "Sex")->currentText(), findNamed<QComboBox>(d, "Class")->currentText(),
                              findNamed<QComboBox>(d, "Status")->currentText()}),
                 shown);
        // The text is split at the equals sign: the first part finds the drop-down by its name,
        // the second is the entry to choose.
        if (!change.isEmpty())
            choose(findNamed<QComboBox>(d, change.section('=', 0, 0)), change.section('=', 1));
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Student updated successfully"));
        // With value(0), a request that never came gives an empty one and a failed comparison,
        // where first() on an empty list would not be allowed.
        QCOMPARE(backend.requestsTo("PUT", "/api/editStudent/12").value(0).body, body);
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QTRY_COMPARE(backend.count("GET", kList), 2);
    }

    void viewShowsTheRow()
    {
        // The parent names are taken out but the phone stays, so the dialog has to cope with a
        // parent known in part.
        Json noParent = student(13, "Chi", "K", "Eze", "1");
        noParent.erase("parent_first_name");
        noParent.erase("parent_last_name");
        answerLoads(listReply(Json::array({student(12, "Bola", "Tunde", "Ade", 1), noParent})));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 0, "View Details"));
        auto* d = topDialog<DetailsDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Student Details"));
        QVERIFY(d->buttons().isEmpty());
        QStringList values;
        for (const char* label : {"Name", "Email", "Class", "Status", "Parent Name", "Phone"})
            values << d->value(label);
        // The name leaves out the middle name, "Bola Ade" for Bola Tunde Ade, while the table
        // shows it in full.
        QCOMPARE(values, (QStringList{"Bola Ade", "Bola@school.ng", "JSS 1", "Active", "Ngozi Obi", "0803"}));
        QVERIFY(hasText(d, "Parent Information"));
        // The dialog has no buttons, so the test closes it from code before opening the next one.
        d->done(ModalDialog::Rejected);
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        testenv::click(rowButton(s, 1, "View Details"));
        d = topDialog<DetailsDialog>(&w.host);
        QCOMPARE(d->value("Parent Name"), QString(""));
    }

    void deleteTellsEveryOutcome_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        // A refusal is a definite answer and closes the dialog. After a broken connection or an
        // unreadable reply the outcome is not known, so the dialog stays open and the delete can
        // be tried again.
        QTest::addColumn<bool>("closes");
        // The number of list requests at the end: 2 when a successful delete reloads the list, 1
        // when the opening load is the last.
        QTest::addColumn<int>("lists");
        QTest::newRow("deleted") << FakeReply::json(okReply()) << "Student deleted successfully" << true << 2;
        QTest::newRow("refused") << FakeReply::json(Json{{"status", "error"}}) << "Delete failed" << true << 1;
        QTest::newRow("connection closed") << FakeReply::closed() << "Delete failed" << false << 1;
        QTest::newRow("not json") << FakeReply::text("busy") << "Delete failed" << false << 1;
    }
    void deleteTellsEveryOutcome()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        QFETCH(int, lists);
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay leaves time to see the dialog busy before the answer arrives.
        backend.onPrefix("DELETE", "/api/deleteStudent/", FakeReply::delayed(answer, 150));
        testenv::click(rowButton(s, 1, "Delete Student"));
        auto* d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Delete Student"));
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to delete this student?"));
        // A click on the barrier does not close it.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(topDialog<ConfirmDialog>(&w.host), d);
        testenv::click(d->confirmButton());
        QVERIFY(d->isBusy());
        // Row 1 is Bola, whose id came as the text "12", and this is the id that ends the address.
        QTRY_COMPARE(backend.count("DELETE", "/api/deleteStudent/12"), 1);
        QTRY_COMPARE(toastText(&w.host), toast);
        QCOMPARE(toastIsError(&w.host), toast != QStringLiteral("Student deleted successfully"));
        if (closes) {
            QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        } else {
            QTRY_VERIFY(!d->isBusy());
            QCOMPARE(topDialog<ConfirmDialog>(&w.host), d);
            // The confirm button works again once the dialog is no longer busy, so a second
            // attempt is possible.
            QVERIFY(d->confirmButton()->isEnabled());
        }
        QTRY_COMPARE(backend.count("GET", kList), lists);
    }

    void passwordResetTellsEveryOutcome_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        QTest::newRow("reset") << FakeReply::json(Json{{"success", true}}) << "Password for Bola Ade updated to default: Reset-7731 cleanly." << false;
        // The reset is judged by the "success" flag in the body; the HTTP status does not matter.
        QTest::newRow("reset under HTTP 500") << FakeReply::json(Json{{"success", true}}, 500) << "Password for Bola Ade updated to default: Reset-7731 cleanly." << false;
        // The refusal echoes the password: it stays off the debug console all the same.
        QTest::newRow("refused with message") << FakeReply::json(Json{{"success", false}, {"message", "Not allowed"}, {"newPassword", kPassword.toStdString()}}, 403)
                                              << "Not allowed" << true;
        QTest::newRow("refused without message") << FakeReply::json(Json{{"success", false}}) << "Administrative mutation rejected." << true;
        // The flag must be the boolean true. The text "true" counts as a refusal.
        QTest::newRow("success as text") << FakeReply::json(Json{{"success", "true"}}) << "Administrative mutation rejected." << true;
        // A reply that is JSON but no object is treated like a broken connection, not like a
        // refusal, and so gets the network text.
        QTest::newRow("reply no object") << FakeReply::json(Json::array({1})) << "Network pipe connection drop drop error." << true;
        QTest::newRow("not json") << FakeReply::text("<html>", 502) << "Network pipe connection drop drop error." << true;
        QTest::newRow("connection closed") << FakeReply::closed() << "Network pipe connection drop drop error." << true;
    }
    void passwordResetTellsEveryOutcome()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        // Started before the reset is triggered, so that lines written for the request and for its
        // reply are both among those checked.
        testenv::ConsoleCapture capture;
        const QStringList& console = capture.lines();
        config().idleTimeoutMs = 30000;
        // Holding the answer keeps the page in its processing state until the checks below have
        // looked at it.
        backend.on("POST", "/api/resetStudentPasswordForce", FakeReply::held(answer, QStringLiteral("reset")));
        testenv::click(rowButton(s, 1, "Reset Password to Default"));
        auto* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Reset Student Password"));
        QVERIFY(d->titleIconLabel());
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to restore the password for Bola Ade back to "
                                                           "the default administrative credentials \"Reset-7731\"?"));
        QCOMPARE(d->buttons().size(), 2);
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ModalDialog::topDialog(&w.host), d);
        testenv::click(d->button("Reset Now"));
        QTRY_VERIFY(s->isProcessing());
        // The dialog closes as soon as the reset starts, and the page shows the processing state
        // in its place. Deleting differs: its dialog stays and shows the work itself.
        QVERIFY(!ModalDialog::topDialog(&w.host));
        QTRY_VERIFY(backend.count("POST", "/api/resetStudentPasswordForce") >= 1);
        backend.release(QStringLiteral("reset"));
        QTRY_COMPARE(toastText(&w.host), toast);
        // By the time the toast is up, the processing state must be over, after a failure as much
        // as after a success.
        QCOMPARE(toastIsError(&w.host), error);
        QVERIFY(!s->isProcessing());
        QCOMPARE(backend.count("GET", kList), 1); // nothing in the list changes
        // Neither the password nor the request body reaches the debug console.
        for (const QString& line : std::as_const(console))
            QVERIFY2(!line.contains(kPassword) && !line.contains("newPassword"), qPrintable(line));
    }

    void cancellingTheResetSendsNothing()
    {
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(rowButton(s, 0, "Reset Password to Default"));
        testenv::click(ModalDialog::topDialog(&w.host)->button("Cancel"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        // Time for a request sent by mistake to arrive, since a request that does not come cannot
        // be waited for.
        QTest::qWait(100);
        QCOMPARE(backend.count("POST", "/api/resetStudentPasswordForce"), 0);
        QVERIFY(!s->isProcessing());
    }

    // ---- outstanding fees -----------------------------------------------------------

    void feeDialogShowsTheRowsFees()
    {
        Json owing = student(11, "Ada", Json(), "Obi", 1, "1");
        // Amounts come as text and as numbers, with fractions, because the dialog has to read
        // either form.
        owing["payment"] = {{"total_fee", "150000"}, {"amount_paid", 100000.5}, {"balance_due", "0.4"}};
        // The first term is overpaid by 300. The second has no year, no amount paid and a total
        // that is not a number, to show what the dialog puts in their place.
        owing["payment_breakdown"] = Json::array({Json{{"academic_year", "2024-2025"}, {"term", "First Term"}, {"total_fee", 75000},
                                                       {"amount_paid", "75000"}, {"balance_due", -300}},
                                                  Json{{"term", "Second Term"}, {"total_fee", "abc"}, {"balance_due", "1234567.5"}}});
        // The row for the second half of the test: no names, class, payment or breakdown.
        Json bare{{"student_id", 12}};
        answerLoads(listReply(Json::array({owing, bare})));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        QToolButton* debt = qobject_cast<QToolButton*>(button(s->table()->cellWidget(0, 4), "Outstanding Details"));
        QVERIFY(debt);
        testenv::click(debt);
        auto* d = topDialog<StudentOutstandingModal>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Outstanding Details"));
        QCOMPARE(d->findChild<QLabel*>("StudentName")->text(), QStringLiteral("Ada Obi"));
        QCOMPARE(d->findChild<QLabel*>("StudentClass")->text(), QStringLiteral("Class: JSS 1"));
        QWidget* summary = d->findChild<QWidget*>("SessionSummary");
        QVERIFY(hasText(summary, "Session Summary"));
        QStringList rows;
        for (QWidget* r : summary->findChildren<QWidget*>("FinanceRow"))
            rows << r->findChild<QLabel*>("FinanceLabel")->text() + "=" + r->findChild<QLabel*>("FinanceValue")->text();
        // Amounts are rounded to whole numbers and grouped in thousands: 100000.5 becomes 100,001
        // and 0.4 becomes 0.
        QCOMPARE(rows, (QStringList{"Total Fee=150,000", "Amount Paid=100,001", "Balance Due=0"}));
        // "0.4" reads 0 yet is owed: the error colour.
        auto* due = summary->findChildren<QLabel*>("FinanceValue").last();
        QVERIFY(due->styleSheet().contains(theme::cssRgba(theme::scheme().error)));
        QVERIFY(hasText(d, "Term Breakdown"));
        QStringList titles;
        for (QLabel* t : d->findChildren<QLabel*>("TermTitle"))
            titles << t->text();
        // A missing year leaves the dash and the blank before it in the title.
        QCOMPARE(titles, (QStringList{QString::fromUtf8("2024-2025 — First Term"), QString::fromUtf8(" — Second Term")}));
        const QList<QWidget*> boxes = d->findChildren<QWidget*>("TermBox");
        QCOMPARE(boxes.size(), 2);
        QStringList first;
        for (QLabel* v : boxes[0]->findChildren<QLabel*>("FinanceValue"))
            first << v->text();
        QCOMPARE(first, (QStringList{"75,000", "75,000", "-300"}));
        // A negative balance is nothing owed, so it has the normal text colour and not the error
        // colour.
        QVERIFY(boxes[0]->findChildren<QLabel*>("FinanceValue").last()->styleSheet().contains(theme::cssRgba(theme::scheme().onSurface)));
        QStringList second;
        for (QLabel* v : boxes[1]->findChildren<QLabel*>("FinanceValue"))
            second << v->text();
        // "abc" and the missing amount both read 0, and 1234567.5 is rounded up to 1,234,568.
        QCOMPARE(second, (QStringList{"0", "0", "1,234,568"}));
        testenv::click(d->button("Close"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QCOMPARE(apiRequests().size(), 2); // the row's own data: no request

        // A row without names, class or payment.
        testenv::click(button(s->table()->cellWidget(1, 4), "Outstanding Details"));
        d = topDialog<StudentOutstandingModal>(&w.host);
        QCOMPARE(d->findChild<QLabel*>("StudentName")->text(), QStringLiteral("Unknown Student"));
        QCOMPARE(d->findChild<QLabel*>("StudentClass")->text(), QStringLiteral("Class: N/A"));
        QStringList zeros;
        for (QLabel* v : d->findChild<QWidget*>("SessionSummary")->findChildren<QLabel*>("FinanceValue"))
            zeros << v->text();
        QCOMPARE(zeros, (QStringList{"0", "0", "0"}));
        // A missing breakdown is told in words, while missing payment sums are shown as zeros.
        QCOMPARE(d->findChild<QLabel*>("NoBreakdown")->text(), QStringLiteral("No term breakdown available"));
    }

    // ---- exports --------------------------------------------------------------------

    void csvExportWritesUniqueFilesAndTellsThePath()
    {
        answerLoads();
        backend.on("GET", kExport, FakeReply::json(Json{{"status", "success"}, {"data", exportRecords()}}));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        const QString folder = config().documentsPath + "/brackenloft-exports";
        // The folder must not exist yet, which shows that the export creates it.
        QVERIFY(!QFileInfo::exists(folder));
        testenv::click(s->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/students_report.csv");
        QVERIFY(!toastIsError(&w.host));
        // Lines end in CR LF except the last, which has no line end. Fields with a comma or quotes
        // are quoted and their quotes doubled. A name starting with an equals sign gets an
        // apostrophe in front, so that a spreadsheet shows it as text and does not run it as a
        // formula. The blanks before Solo are kept, since the export does not trim names.
        QCOMPARE(fileBytes(folder + "/students_report.csv"),
                 QString::fromUtf8("S/N,Student Name,Class,Status\r\n"
                                   "1,Ada  Obi,JSS 1,Active\r\n"
                                   "2,\"Ọlá \"\"Bọ́lá\"\" Adébáyọ̀, Jr\",SS 2,Inactive\r\n"
                                   "3,\"'=HYPERLINK(\"\"x\"\")  Eze\",7,Active\r\n"
                                   "4,  Solo,,Inactive")
                     .toUtf8());
        // The toast may show before the button is free again, and a click on a busy button would
        // start no second export.
        QTRY_VERIFY(!s->csvButton()->isExporting());
        testenv::click(s->csvButton());
        // An earlier report is never written over: the second file gets _1 and the third _2 before
        // the extension.
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/students_report_1.csv");
        QTRY_VERIFY(s->csvButton()->isEnabled());
        testenv::click(s->csvButton());
        QTRY_COMPARE(toastText(&w.host), "CSV exported successfully\n" + folder + "/students_report_2.csv");
        QCOMPARE(apiHeaderNames(backend.requestsTo("GET", kExport).first()), kHeaders);
    }

    void excelAndPdfReadBack()
    {
        answerLoads();
        // This reply has no "status" at all. The export read does not ask for one; HTTP 200 and a
        // list are enough.
        backend.on("GET", kExport, FakeReply::json(Json{{"data", exportRecords()}}));
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        const QString folder = config().documentsPath + "/brackenloft-exports";
        testenv::click(s->excelButton());
        QTRY_COMPARE(toastText(&w.host), "Excel exported successfully\n" + folder + "/students_report.xlsx");
        const std::optional<testxlsx::Workbook> book = testxlsx::readWorkbook(fileBytes(folder + "/students_report.xlsx"));
        QVERIFY(book);
        // The workbook keeps an empty Sheet1 in front of the sheet with the students, and readers
        // of the file have to pick the sheet by its name.
        QCOMPARE(book->sheetNames, (QStringList{"Sheet1", "Students"}));
        QVERIFY(book->sheets["Sheet1"].isEmpty());
        const QList<QStringList>& rows = book->sheets["Students"];
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (QStringList{"S/N", "Student Name", "Class", "Status"}));
        QCOMPARE(rows[1], (QStringList{"1", "Ada  Obi", "JSS 1", "Active"}));
        QCOMPARE(rows[2], (QStringList{"2", QString::fromUtf8("Ọlá \"Bọ́lá\" Adébáyọ̀, Jr"), "SS 2", "Inactive"}));
        // No apostrophe is added here, unlike in the CSV. The cell is stored as text, so the
        // equals sign does not make it a formula.
        QCOMPARE(rows[3], (QStringList{"3", "=HYPERLINK(\"x\")  Eze", "7", "Active"}));
        QCOMPARE(rows[4], (QStringList{"4", "  Solo", "", "Inactive"}));
        for (const QList<testxlsx::Cell>& row : book->cells["Students"])
            for (const testxlsx::Cell& c : row)
                QVERIFY2(c.text.isEmpty() || c.type == QStringLiteral("s"), qPrintable(c.text)); // text cells only

        QTRY_VERIFY(!s->excelButton()->isExporting());
        testenv::click(s->pdfButton());
        QTRY_COMPARE(toastText(&w.host), "PDF exported successfully\n" + folder + "/students_report.pdf");
        const testpdf::Pdf pdf = testpdf::read(fileBytes(folder + "/students_report.pdf"));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 1);
        // 841.89 by 595.28 points is an A4 sheet on its side. A difference below one point is
        // allowed for rounding.
        QVERIFY(qAbs(pdf.pages[0].size.width() - 841.89) < 1 && qAbs(pdf.pages[0].size.height() - 595.28) < 1);
        const QString text = pdf.pages[0].text;
        // Single words and fragments are looked for, so the test does not depend on how the reader
        // joins the cells of a row.
        for (const QString& t : {QStringLiteral("Students Report"), QStringLiteral("S/N"), QStringLiteral("Student"),
                                 QStringLiteral("Class"), QStringLiteral("Status"), QString::fromUtf8("Adébáyọ̀"),
                                 QStringLiteral("=HYPERLINK"), QStringLiteral("Solo"), QStringLiteral("Inactive")})
            QVERIFY2(text.contains(t), qPrintable(t));
        QVERIFY(!text.contains("Page 1"));
        // The font must travel inside the file, or names such as Adébáyọ̀ would depend on the
        // fonts of the machine that opens it.
        QVERIFY(pdf.embeddedFonts.contains("NotoSans-Regular"));
    }

    // 10 students a page, 12-point rows: a long register runs over pages with the heading on each.
    void longPdfRepeatsItsHeading()
    {
        Json records = Json::array();
        // The last names run from 1000 to 1059, so finding 1059 on the last page shows that the
        // rows went on to the end of the register.
        for (int i = 0; i < 60; ++i)
            records.push_back(Json{{"first_name", "Pupil"}, {"last_name", std::to_string(1000 + i)}, {"class_name", "JSS 3"}, {"status", "1"}});
        const testpdf::Pdf pdf = testpdf::read(StudentExportService::pdfBytes(records));
        QVERIFY(pdf.pages.size() >= 2);
        for (const testpdf::Page& p : pdf.pages)
            QVERIFY(p.text.contains("S/N") && p.text.contains("Student") && p.text.contains("Status"));
        QVERIFY(pdf.pages.last().text.contains("1059"));
    }

    void anEmptyRegisterExportsItsHeadingOnly()
    {
        // The heading has no line end after it, in keeping with the rule that the last line of the
        // file has none.
        QCOMPARE(StudentExportService::csvBytes(Json::array()), QByteArray("S/N,Student Name,Class,Status"));
        const auto book = testxlsx::readWorkbook(StudentExportService::excelBytes(Json::array()));
        QCOMPARE(book->sheets["Students"], (QList<QStringList>{{"S/N", "Student Name", "Class", "Status"}}));
        const testpdf::Pdf pdf = testpdf::read(StudentExportService::pdfBytes(Json::array()));
        // An empty register still makes one page with the title and the heading, not a document
        // without pages.
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY(pdf.pages[0].text.contains("Students Report") && pdf.pages[0].text.contains("S/N"));
    }

    void aFailedExportTellsAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("format"); // 0 PDF, 1 Excel, 2 CSV
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        // The records in this reply are complete, but HTTP 500 makes the read fail before a file
        // is begun.
        QTest::newRow("pdf, server error") << 0 << FakeReply::json(Json{{"data", exportRecords()}}, 500) << "PDF export failed";
        QTest::newRow("excel, connection closed") << 1 << FakeReply::closed() << "Excel export failed";
        QTest::newRow("csv, not json") << 2 << FakeReply::text("<html>") << "CSV export failed";
        // A text longer than a spreadsheet cell holds: the workbook is refused whole.
        Json tooLong = exportRecords();
        // A cell holds at most 32767 characters, so 33000 is too many. The other records would
        // fit, yet no workbook is written, as a cut-off name would go unnoticed.
        tooLong[0]["first_name"] = std::string(33000, 'x');
        QTest::newRow("excel, text too long") << 1 << FakeReply::json(Json{{"data", tooLong}}) << "Excel export failed";
    }
    void aFailedExportTellsAndLeavesNoFile()
    {
        QFETCH(int, format);
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        answerLoads();
        PageHarness w;
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay keeps the export running while the state of the three buttons is checked.
        backend.on("GET", kExport, FakeReply::delayed(answer, 200));
        // The order must match the numbers in the "format" column: 0 for PDF, 1 for Excel and 2
        // for CSV.
        ExportButton* buttons[] = {s->pdfButton(), s->excelButton(), s->csvButton()};
        ExportButton* b = buttons[format];
        testenv::click(b);
        QVERIFY(b->isExporting());
        QCOMPARE(b->text(), QStringLiteral("Exporting..."));
        QVERIFY(!b->isEnabled());
        // An export blocks its own button and leaves the other two formats free.
        for (ExportButton* other : buttons)
            if (other != b)
                QVERIFY(other->isEnabled());
        QTRY_COMPARE(toastText(&w.host), toast);
        QVERIFY(toastIsError(&w.host));
        QVERIFY(b->isEnabled());
        QCOMPARE(b->text(), b->idleText());
        // Hidden files are listed too, so that a leftover temporary file would be found. A folder
        // that was never created gives an empty list as well, which is equally right here.
        QCOMPARE(QDir(config().documentsPath + "/brackenloft-exports").entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // ---- the gate -------------------------------------------------------------------

    void theRouteIsGatedByManagingRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("opens");
        QTest::newRow("coordinator") << "Basic Admin" << "coordinator" << false;
        QTest::newRow("moderator") << "Basic Admin" << "moderator" << false;
        QTest::newRow("administrator") << "Basic Admin" << "administrator" << true;
        // The position is the same as in the first row, which is turned away. The role of Super
        // Admin opens the page whatever the position says.
        QTest::newRow("super admin") << "Super Admin" << "coordinator" << true;
    }
    void theRouteIsGatedByManagingRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(bool, opens);
        // Seeds the session again with the role under test, in place of the default admin from
        // resetCase. This has to come before the page is pushed, as the gate decides at that
        // moment.
        seedAdmin(roleSeed(role, position));
        answerLoads();
        PageHarness w;
        // The gates are installed on this harness's navigator for this test. The other tests open
        // the page without installing them.
        installRouteGates(*w.nav);
        w.nav->pushNamed(kRoute);
        QCOMPARE(qobject_cast<AdminStudentScreen*>(w.nav->currentPage()) != nullptr, opens);
        if (opens) {
            // The page really starts to load, which shows more than that an object of the right
            // type exists.
            QTRY_COMPARE(backend.count("GET", kList), 1);
        } else {
            QCOMPARE(toastText(&w.host), QStringLiteral("Access denied: your administrator role cannot open this page."));
            QTest::qWait(100);
            // Being turned away must happen before the page can ask for anything, so not even the
            // list of students is requested.
            QCOMPARE(apiRequests().size(), 0);
        }
    }

    // Writes a picture of the page when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: list (default), edit, fees, reset or page).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        const QString state = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE", QStringLiteral("list"));
        Json rows = threeStudents();
        // The sums agree with the two terms below: twice 75000 is 150000, twice 60000 is 120000
        // and twice 15000 is 30000.
        rows[0]["payment"] = {{"total_fee", 150000}, {"amount_paid", 120000}, {"balance_due", 30000}};
        rows[0]["payment_breakdown"] = Json::array({Json{{"academic_year", "2024-2025"}, {"term", "First Term"}, {"total_fee", 75000},
                                                         {"amount_paid", 60000}, {"balance_due", 15000}},
                                                    Json{{"academic_year", "2024-2025"}, {"term", "Second Term"}, {"total_fee", 75000},
                                                         {"amount_paid", 60000}, {"balance_due", 15000}}});
        answerLoads(listReply(rows, 12, 118));
        PageHarness w;
        w.host.resize(1500, 1000);
        AdminStudentScreen* s = openLoaded(w);
        QVERIFY(s);
        if (state == QLatin1String("edit"))
            testenv::click(rowButton(s, 1, "Edit Student"));
        else if (state == QLatin1String("fees"))
            testenv::click(button(s->table()->cellWidget(0, 4), "Outstanding Details"));
        else if (state == QLatin1String("reset"))
            testenv::click(rowButton(s, 1, "Reset Password to Default"));
        else if (state == QLatin1String("page")) {
            // The two reads are never answered, so the export button stays busy and the page stays
            // in its loading state while the picture is taken. Both must be set after the page has
            // loaded, or it would never open.
            backend.on("GET", kList, FakeReply::silence());
            backend.on("GET", kExport, FakeReply::silence());
            testenv::click(s->csvButton());
            // Index 1 is page 2, whose request gets no answer.
            testenv::click(s->table()->pager()->numberButtons().at(1));
        }
        QVERIFY(w.grabTo(path, 400));
    }
};

} // namespace tst_students

// The generated .moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header; its signals and slots would otherwise have no definition to
// link to.
BRACKENLOFT_TEST_MAIN(tst_students, TestStudents)
#include "tst_students.moc"
