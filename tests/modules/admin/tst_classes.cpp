/*
 * Checks the admin class register against a fake HTTP backend, looking at both the exact requests
 * that go out and what the widgets show afterwards. The service tests call ClassService directly
 * and wait for its reply, while the page tests stub the three loads, open AdminClassesScreen in a
 * PageHarness and then click and type as a user would. The shared backend ties the steps together:
 * registering a path again changes its next answer, and the recorded requests are counted to see
 * that an action was sent. A count rises when a request arrives, before the page has used the
 * reply, so tests also wait for a page state before the next step. Replies that must be observed
 * in flight are held under a name and released later.
 */
#include "core/Config.h"
#include "core/net/Http.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/classes/AdminClassesScreen.h"
#include "modules/admin/pages/classes/ClassService.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/frame/Overlays.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/dialogs/Toast.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_classes {

using namespace brackenloft;
using namespace testenv;

namespace {

// Stubs and request counts share these paths, so a load is answered and counted under the same
// key.
const QString kClasses = QStringLiteral("/api/getClasses");
const QString kSections = QStringLiteral("/api/getSections");
const QString kCategories = QStringLiteral("/api/getClassCategories");
const QString kRoute = QStringLiteral("/admin-classes");

// Ids are taken as Json so a row can carry a number or a string. A null section id, category or
// student count leaves its key out of the row altogether, which is how the tests get records with
// absent fields.
Json classRow(const Json& id, const char* name, const char* section, const Json& sectionId, const Json& category,
              const Json& students = Json())
{
    Json row{{"class_id", id}, {"name", name}, {"description", std::string(name) + " arm"}, {"section", section}};
    // The key is skipped rather than written as JSON null, so the page meets a field that does not
    // exist.
    if (!sectionId.is_null())
        row["section_id"] = sectionId;
    if (!category.is_null())
        row["category"] = category;
    if (!students.is_null())
        row["student_count"] = students;
    return row;
}

// The total goes into both statistics and pagination, so a test that must tell the two sources
// apart has to overwrite one of them. The active and inactive figures stay at 2 and 1 whatever
// rows are passed, and page and pages are not checked against the rows either.
Json classesReply(Json rows, int page = 1, int pages = 1, int total = 3)
{
    return Json{{"status", "success"},
                {"data", std::move(rows)},
                {"statistics", {{"active_classes", 2}, {"inactive_classes", 1}, {"total_classes", total}}},
                {"pagination", {{"page", page}, {"pages", pages}, {"total", total}}}};
}

// The rows differ on purpose: the first has numeric ids, the second has string ids, and the third
// has no section id, category or student count. Tests refer to them by table row 0, 1 and 2, so
// changing the order breaks the edit, view and delete cases.
Json threeClasses()
{
    return Json::array({classRow(1, "JSS 1", "Junior", 4, "Junior Secondary", 30),
                        classRow("2", "SS 1", "Senior", "5", "Senior Secondary", 12),
                        classRow(3, "Nursery 1", "Nursery", Json(), Json())});
}

// The ids match the section ids of the first two class rows and keep the same mix of number 4 and
// string "5". Requests are expected to carry the id as text either way.
Json sectionsReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"section_id", 4}, {"section_name", "Junior"}},
                                      Json{{"section_id", "5"}, {"section_name", "Senior"}}})}};
}

// Class rows refer to a category by its name, not its id, so these names must equal the ones in
// threeClasses for the edit dialog to preselect them.
Json categoriesReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"category_id", 1}, {"category_name", "Junior Secondary"}},
                                      Json{{"category_id", 2}, {"category_name", "Senior Secondary"}}})}};
}

} // namespace

// Slots named with a _data suffix fill the table for the slot of the same name, which Qt Test then
// runs once for each row. The backend member is inherited and shared by the helpers and the tests.
class TestClasses : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // Standard replies for the three loads of the page.
    void answerLoads(const Json& classes = classesReply(threeClasses()))
    {
        // These are defaults: a test that needs another answer registers the same method and path
        // again after this call, and the later reply is the one served.
        backend.on("GET", kClasses, FakeReply::json(classes));
        backend.on("GET", kSections, FakeReply::json(sectionsReply()));
        backend.on("GET", kCategories, FakeReply::json(categoriesReply()));
    }
    // Opens the page and waits for its first loads.
    AdminClassesScreen* openLoaded(PageHarness& w)
    {
        AdminClassesScreen* s = w.open<AdminClassesScreen>(kRoute);
        if (!s)
            return nullptr;
        // The counts only prove that the requests arrived, so the loading flag and the two list
        // sizes are needed to know the replies were applied. Each count must be exactly 1, which
        // also makes a doubled first load fail here. The sizes of 2 tie this helper to the
        // standard lookup replies; tests with other lookups open the page themselves.
        const bool ready = QTest::qWaitFor([&] {
            return backend.count("GET", kClasses) == 1 && backend.count("GET", kSections) == 1
                   && backend.count("GET", kCategories) == 1 && !s->isLoading() && s->sections().size() == 2
                   && s->categories().size() == 2;
        }, 30000);
        // A timeout gives null, so callers must check the pointer with QVERIFY before they use it.
        return ready ? s : nullptr;
    }

private Q_SLOTS:
    // ---- services -------------------------------------------------------------------

    void requestsGoOutAsTheBackendExpects_data()
    {
        // The number picks the service call in the switch of the test function, so a new row needs
        // a matching case there. Without one no request is sent and the default reply is what gets
        // checked.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<QByteArray>("body");
        // The two lists record which calls send a content type: the class list does even though it
        // is a GET without a body, while the section list and the delete send only the
        // authorization.
        const QList<QByteArray> both{"Authorization", "Content-Type"};
        const QList<QByteArray> authOnly{"Authorization"};
        // The typed term is " jún&s=1". The space becomes %20, ú becomes its UTF-8 bytes %C3%BA,
        // and & and = become %26 and %3D, so the term cannot split into a second query parameter.
        QTest::newRow("list") << 0 << QByteArray("GET") << "/api/getClasses"
                              << QByteArray("school_id=3&page=2&limit=10&search=%20j%C3%BAn%26s%3D1") << both << QByteArray();
        QTest::newRow("sections") << 1 << QByteArray("GET") << "/api/getSections" << QByteArray("school_id=3") << authOnly << QByteArray();
        // Adding sends an array holding one object, whereas editing sends the bare object. A null
        // section or category is written as JSON null, but an empty description stays an empty
        // string. Bodies are compared byte by byte, so the key order counts too.
        QTest::newRow("add") << 2 << QByteArray("POST") << "/api/addClass" << QByteArray("school_id=3") << both
                             << QByteArray(R"([{"name":"JSS 1","description":"","section":null,"category":null,"subject_category":""}])");
        // The path column holds the decoded path, with the space and slash of the id readable. The
        // encoded form is checked separately on the raw path.
        QTest::newRow("edit") << 3 << QByteArray("PUT") << "/api/editClass/7 A/b" << QByteArray("school_id=3") << both
                              << QByteArray(R"({"name":"JSS 1","description":"d","section":"4","category":"Junior","subject_category":""})");
        QTest::newRow("delete") << 4 << QByteArray("DELETE") << "/api/deleteClass/7 A/b" << QByteArray("school_id=3") << authOnly << QByteArray();
    }
    void requestsGoOutAsTheBackendExpects()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QList<QByteArray>, headers);
        QFETCH(QByteArray, body);
        testenv::seedAdmin();
        // The prefix stub answers whatever path under /api/ the call uses, so a wrong path shows
        // up in the count below instead of as a missing answer.
        backend.onPrefix(method, "/api/", FakeReply::json(okReply()));
        ApiReply reply;
        switch (op) {
        case 0: reply = testenv::await(ClassService::fetchClasses(2, QStringLiteral(" jún&s=1"))); break;
        case 1: reply = testenv::await(ClassService::fetchSections()); break;
        // Null pointers for section and category stand for no choice, which is different from an
        // empty string: null goes out as JSON null.
        case 2: reply = testenv::await(ClassService::addClass(ClassService::classFields("JSS 1", "", nullptr, nullptr))); break;
        case 3: reply = testenv::await(ClassService::updateClass("7 A/b", ClassService::classFields("JSS 1", "d", "4", "Junior"))); break;
        case 4: reply = testenv::await(ClassService::deleteClass("7 A/b")); break;
        }
        QVERIFY(reply.succeeded());
        // One recorded request in total proves that the call makes no extra request under another
        // path or method.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.count(method, path), 1);
        const RecordedRequest r = backend.requestsTo(method, path).first();
        // The query is compared in its encoded form, since decoding it first would hide a wrong
        // escape.
        QCOMPARE(r.rawQuery, rawQuery);
        QCOMPARE(apiHeaderNames(r), headers);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer test-token"));
        // Rows without this header are already covered by the comparison of header names above.
        if (headers.contains("Content-Type"))
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.body, body);
        // An id from data stays one path segment.
        if (op >= 3)
            QVERIFY(r.rawPath.endsWith("/7%20A%2Fb"));
    }

    void repliesAreJudgedByStatusAndBody_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("message");
        // A non-empty value means that the call must throw with this text; the succeeded and
        // message columns of such a row are then not looked at.
        QTest::addColumn<QString>("raised");
        QTest::newRow("success") << FakeReply::json(okReply()) << true << "fallback" << "";
        // A success status in the body is not enough: the same body sent with 201 counts as a
        // refusal, and so it does with 500 further down.
        QTest::newRow("created is not success") << FakeReply::json(okReply(), 201) << false << "fallback" << "";
        QTest::newRow("refused with message") << FakeReply::json(Json{{"status", "error"}, {"message", "Class exists"}}) << false << "Class exists" << "";
        // Two spaces count as no message, so the caller's fallback text is used, just as for a
        // message that is an object instead of text.
        QTest::newRow("blank message") << FakeReply::json(Json{{"status", "error"}, {"message", "  "}}) << false << "fallback" << "";
        QTest::newRow("message not text") << FakeReply::json(Json{{"status", "error"}, {"message", Json{{"a", 1}}}}) << false << "fallback" << "";
        QTest::newRow("success status with 500") << FakeReply::json(okReply(), 500) << false << "fallback" << "";
        // With status 502 an unreadable body is an ordinary refusal and nothing is thrown. The
        // next row sends markup without an error status, and there the unreadable body does raise.
        QTest::newRow("html error page") << FakeReply::text("<html>bad gateway</html>", 502) << false << "fallback" << "";
        QTest::newRow("not json") << FakeReply::text("<html>") << false << "" << "FormatException: the reply of /api/getSections is not JSON";
        // The body parses, so nothing is thrown, but an array has no status field and therefore
        // cannot be a success.
        QTest::newRow("list instead of object") << FakeReply::json(Json::array({1, 2})) << false << "fallback" << "";
    }
    void repliesAreJudgedByStatusAndBody()
    {
        QFETCH(FakeReply, answer);
        QFETCH(bool, succeeded);
        QFETCH(QString, message);
        QFETCH(QString, raised);
        testenv::seedAdmin();
        backend.on("GET", "/api/getSections", answer);
        try {
            const ApiReply reply = testenv::await(ClassService::fetchSections());
            // Reaching this line means that nothing was thrown, so a row that expects an exception
            // must fail here. The opposite slip is caught below, where an unexpected exception's
            // text is compared with an empty string.
            QVERIFY2(raised.isEmpty(), "expected a failure");
            QCOMPARE(reply.succeeded(), succeeded);
            QCOMPARE(reply.message(QStringLiteral("fallback")), message);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), raised);
        }
    }

    void transportFailureIsRaised()
    {
        testenv::seedAdmin();
        // Pointing the client at a closed port makes the connection itself fail, so there is no
        // HTTP status or body to judge and the error has to come as an exception.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
        bool raised = false;
        try {
            testenv::await(ClassService::deleteClass("1"));
        } catch (const HttpError& e) {
            raised = true;
            QVERIFY(e.message().contains("Connection refused"));
        }
        // The backend address is put back before the final check, because a failing QVERIFY
        // returns from the function at once.
        testenv::useBackend(backend);
        QVERIFY(raised);
    }

    void classPageIsReadFromTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<qint64>>("numbers"); // total, active, inactive, page, pages, rows
        QTest::newRow("complete") << QByteArray(R"({"data":[{},{}],"statistics":{"active_classes":4,"inactive_classes":1,"total_classes":5},"pagination":{"page":2,"pages":3,"total":25}})")
                                  << "" << QList<qint64>{5, 4, 1, 2, 3, 2};
        // With empty statistics the total is taken from the pagination, giving 12, and the active
        // and inactive figures become 0. An empty statistics object still counts as present; only
        // a missing one is an error.
        QTest::newRow("total from pagination") << QByteArray(R"({"data":[],"statistics":{},"pagination":{"page":1,"pages":1,"total":12}})")
                                               << "" << QList<qint64>{12, 0, 0, 1, 1, 0};
        // 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut down to 32 bits,
        // and 4294967298 would turn into 2. The reader is expected to clamp both to 2147483647,
        // the largest int.
        QTest::newRow("page numbers beyond an int") << QByteArray(R"({"data":[],"statistics":{},"pagination":{"page":4294967296,"pages":4294967298,"total":3}})")
                                                    << "" << QList<qint64>{3, 0, 0, 2147483647, 2147483647, 0};
        QTest::newRow("data not a list") << QByteArray(R"({"data":{},"statistics":{},"pagination":{}})")
                                         << "Invalid classes reply: \"data\" is not a list" << QList<qint64>{};
        QTest::newRow("no data") << QByteArray(R"({"statistics":{},"pagination":{}})")
                                 << "Invalid classes reply: \"data\" is not a list" << QList<qint64>{};
        QTest::newRow("no statistics") << QByteArray(R"({"data":[],"pagination":{}})")
                                       << "Invalid classes reply: \"statistics\" is missing" << QList<qint64>{};
        QTest::newRow("no pagination") << QByteArray(R"({"data":[],"statistics":{}})")
                                       << "Invalid classes reply: \"pagination\" is missing" << QList<qint64>{};
    }
    void classPageIsReadFromTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QList<qint64>, numbers);
        // The parse result is dereferenced without a check, so each reply in the table must be
        // valid JSON; broken text belongs in the status and body test.
        const Json body = *json::parse(reply);
        try {
            const ClassService::ClassPage p = ClassService::readClassPage(body);
            QVERIFY(error.isEmpty());
            // The list is wrapped in its own parentheses because the macro would otherwise split
            // its arguments at the commas inside the braces. The values are widened to qint64 to
            // match the column type.
            QCOMPARE((QList<qint64>{p.total, p.active, p.inactive, p.page, p.pages, qint64(p.classes.size())}), numbers);
        } catch (const BadReply& e) {
            QCOMPARE(e.text(), error);
        }
    }
    // ---- the page -------------------------------------------------------------------

    void opensWithThreeLoadsAndDrawsTheRegister()
    {
        // The page asks for page 1 while the reply claims page 2 of 3, so the checks below can
        // tell whether the display follows the request or the reply.
        answerLoads(classesReply(threeClasses(), 2, 3, 23));
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        QCOMPARE(w.nav->currentRouteName(), QStringLiteral("/admin-classes"));

        const RecordedRequest list = backend.requestsTo("GET", kClasses).first();
        // An empty search term is still sent as a parameter, and the page size is a fixed 10.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&page=1&limit=10&search="));
        QCOMPARE(apiHeaderNames(list), (QList<QByteArray>{"Authorization", "Content-Type"}));
        QCOMPARE(backend.requestsTo("GET", kCategories).first().rawQuery, QByteArray("school_id=3"));

        // The backend's page decides the row numbers: page 2 starts at 11.
        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"11", "12", "13"}));
        QCOMPARE(columnTexts(s->table(), 1), (QStringList{"JSS 1", "SS 1", "Nursery 1"}));
        QCOMPARE(columnTexts(s->table(), 2), (QStringList{"Junior", "Senior", "Nursery"}));
        // The third record has no category and no student count: the category cell stays blank,
        // while the missing count is shown as 0.
        QCOMPARE(columnTexts(s->table(), 3), (QStringList{"Junior Secondary", "Senior Secondary", ""}));
        QCOMPARE(columnTexts(s->table(), 4), (QStringList{"30", "12", "0"}));
        QVERIFY(rowButton(s, 2, "View Details") && rowButton(s, 2, "Edit Class") && rowButton(s, 2, "Delete Class"));

        QCOMPARE(s->headerCard()->title(), QStringLiteral("Classes Management"));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("23 Classes Available"));
        // The total of 23 differs from the three rows shown, which proves that the cards use the
        // reply's statistics and do not count rows.
        QCOMPARE((QStringList{s->totalCard()->value(), s->activeCard()->value(), s->inactiveCard()->value()}),
                 (QStringList{"23", "2", "1"}));
        QCOMPARE(s->totalCard()->label(), QStringLiteral("Total Classes"));
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Classes: 23"));
        QCOMPARE(s->table()->pager()->shownEntries(), (QStringList{"1", "2", "3"}));
        // Visibility is asked relative to the host, so the answer does not depend on the host
        // window itself being on screen.
        QVERIFY(s->table()->pager()->isVisibleTo(&w.host));

        const FrameState& f = s->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("Classes Management"));
        QCOMPARE(f.messageCount, 3);
        QCOMPARE(f.notificationCount, 5);
        // The message badge says 3 while the list holds one item, so the count and the items are
        // separate values and one must not be derived from the other.
        QCOMPARE(f.messageItems.size(), 1);
        QCOMPARE(f.messageItems.first().text, QStringLiteral("New Message"));
        QCOMPARE(f.notificationItems.first().text, QStringLiteral("System Alert"));
        QCOMPARE(f.displayName, QStringLiteral("Admin"));
        QCOMPARE(f.displayRole, QStringLiteral("Basic Admin"));
        QVERIFY(!s->frame()->isErrorOverlayVisible());
    }

    void emptyRegisterShowsItsTextAndNoPager()
    {
        // No rows, no pages and a total of 0 is the reply of a school without classes. The loads
        // still succeed, so openLoaded works here as usual.
        Json reply = classesReply(Json::array(), 1, 0, 0);
        reply["statistics"] = {{"active_classes", 0}}; // no total: the pagination's total
        reply["pagination"]["total"] = 0;
        answerLoads(reply);
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        QVERIFY(s->table()->isEmptyStateShown());
        QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Classes Found"));
        // With no rows the pager is hidden as well, so the empty text stands alone.
        QVERIFY(!s->table()->pager()->isVisibleTo(&w.host));
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("0 Classes Available"));
    }

    void totalFallsBackToThePagination()
    {
        // The statistics are emptied and the pagination says 14, which is neither the row count of
        // 3 nor the 0 passed here, so the expected figure has one possible source.
        Json reply = classesReply(threeClasses(), 1, 2, 0);
        reply["statistics"] = Json::object();
        reply["pagination"]["total"] = 14;
        answerLoads(reply);
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        QCOMPARE(s->totalCard()->value(), QStringLiteral("14"));
        QCOMPARE((QStringList{s->activeCard()->value(), s->inactiveCard()->value()}), (QStringList{"0", "0"}));
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Classes: 14"));
    }

    void pagerShowsItsWindowAndAsksForPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("backEnabled");
        QTest::addColumn<bool>("forwardEnabled");
        // Up to seven pages are listed in full; from eight on, gaps are replaced by dots.
        QTest::newRow("1 of 7") << 1 << 7 << QStringList{"1", "2", "3", "4", "5", "6", "7"} << false << true;
        QTest::newRow("1 of 8") << 1 << 8 << QStringList{"1", "2", "3", "...", "8"} << false << true;
        // The window is the current page with one neighbour on each side, 5 to 7. Page 8 follows 7
        // directly, so no dots stand between them, while the gap from 1 to 5 gets them.
        QTest::newRow("6 of 8") << 6 << 8 << QStringList{"1", "...", "5", "6", "7", "8"} << true << true;
        QTest::newRow("4 of 10") << 4 << 10 << QStringList{"1", "...", "3", "4", "5", "...", "10"} << true << true;
        QTest::newRow("5 of 10") << 5 << 10 << QStringList{"1", "...", "4", "5", "6", "...", "10"} << true << true;
        // On the last page the window widens to the left, so 7 to 10 are shown. At the other end,
        // page 1 of 8 shows just 1 to 3 before the dots.
        QTest::newRow("10 of 10") << 10 << 10 << QStringList{"1", "...", "7", "8", "9", "10"} << true << false;
        // 2147483646 is one below the largest int, so window arithmetic that adds more than 1 to
        // the page in an int would overflow.
        QTest::newRow("numbers beyond ten digits")
            << 2147483646 << 2147483646 << QStringList{"1", "...", "2147483643", "2147483644", "2147483645", "2147483646"}
            << true << false;
    }
    void pagerShowsItsWindowAndAsksForPages()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QStringList, entries);
        QFETCH(bool, backEnabled);
        QFETCH(bool, forwardEnabled);
        // The cap of 1000 keeps the total within an int: 2147483646 times 10 would overflow,
        // whereas the capped value is 10000.
        answerLoads(classesReply(threeClasses(), page, pages, std::min(pages, 1000) * 10));
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        NumberedPager* pager = s->table()->pager();
        QCOMPARE(pager->shownEntries(), entries);
        QCOMPARE(pager->firstButton()->isEnabled(), backEnabled);
        QCOMPARE(pager->previousButton()->isEnabled(), backEnabled);
        QCOMPARE(pager->nextButton()->isEnabled(), forwardEnabled);
        QCOMPARE(pager->lastButton()->isEnabled(), forwardEnabled);
        // The first row number is (page - 1) * 10 + 1, computed in 64 bits because page 2147483646
        // gives 21474836451. For page 4 it is 31.
        QCOMPARE(columnTexts(s->table(), 0).first(), QString::number(qint64(page - 1) * 10 + 1));

        // Every number asks for its page, the current one too, silently (the reply is held
        // while the test looks at the page in between).
        config().idleTimeoutMs = 30000;
        backend.on("GET", kClasses, FakeReply::held(FakeReply::json(classesReply(threeClasses(), page, pages)), QStringLiteral("page")));
        // The last number is the highest page, which in the rows standing on their last page is
        // also the current one.
        testenv::click(pager->numberButtons().last());
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        QCOMPARE(backend.requestsTo("GET", kClasses).last().queryValue("page"), QString::number(pages));
        // A page change counts as a refresh: the table shows its small updating chip, and the
        // overlay that covers the frame stays hidden.
        QVERIFY(s->isRefreshing());
        QVERIFY(s->table()->isUpdatingChipShown());
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        backend.release(QStringLiteral("page"));
        // Waiting for the refresh to end also keeps the released reply from arriving while the
        // harness is being torn down.
        QTRY_VERIFY(!s->isRefreshing());
    }

    void arrowsAskForNeighbourPagesWithTheSearchTerm_data()
    {
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("asked");
        // The targets are counted from page 5 of 9: first gives 1, previous 4, next 6 and last 9,
        // so no two arrows share a result.
        QTest::newRow("first") << "first" << "1";
        QTest::newRow("previous") << "previous" << "4";
        QTest::newRow("next") << "next" << "6";
        QTest::newRow("last") << "last" << "9";
    }
    void arrowsAskForNeighbourPagesWithTheSearchTerm()
    {
        QFETCH(QString, arrow);
        QFETCH(QString, asked);
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        // Registered after the first load, this reply answers the search. It puts the page in the
        // middle of its range, where the four arrows all have somewhere to go.
        backend.on("GET", kClasses, FakeReply::json(classesReply(threeClasses(), 5, 9, 90)));
        QTest::keyClicks(s->toolbar()->searchField(), "jss");
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // The arrows work from the page number in the last applied reply. Clicking once the
        // request is counted but before its reply is used would still start from page 1.
        QTRY_COMPARE(s->currentPage(), 5);
        NumberedPager* pager = s->table()->pager();
        // A name other than the first three falls through to the last button, so a misspelt row
        // would quietly test that one.
        QToolButton* b = arrow == "first" ? pager->firstButton()
                         : arrow == "previous" ? pager->previousButton()
                         : arrow == "next" ? pager->nextButton() : pager->lastButton();
        testenv::click(b);
        QTRY_COMPARE(backend.count("GET", kClasses), 3);
        const RecordedRequest r = backend.requestsTo("GET", kClasses).last();
        QCOMPARE(r.queryValue("page"), asked);
        QCOMPARE(r.queryValue("search"), QStringLiteral("jss"));
    }

    void typingSearchesOnceAfterThePause()
    {
        // Starting on page 3, where the rows begin at (3 - 1) * 10 + 1 = 21, makes the return to
        // page 1 visible in the row numbers.
        answerLoads(classesReply(threeClasses(), 3, 4, 40));
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        QCOMPARE(columnTexts(s->table(), 0).first(), QStringLiteral("21"));
        // The search's reply is held while the test looks at the searching page.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kClasses, FakeReply::held(FakeReply::json(classesReply(threeClasses(), 1, 1, 3)), QStringLiteral("search")));
        SearchField* search = s->toolbar()->searchField();
        QCOMPARE(search->placeholderText(), QStringLiteral("Search Class..."));
        QCOMPARE(search->pauseMs(), 700);
        // The leading space is deliberate: it shows that the term is sent and remembered without
        // trimming.
        QTest::keyClicks(search, " J");
        // Right after typing the search is only pending and the count is still 1, which shows that
        // no keystroke sends a request of its own.
        QVERIFY(search->isPending());
        QCOMPARE(backend.count("GET", kClasses), 1);
        // The retrying comparison waits up to five seconds by default, well beyond the pause of
        // 700 ms.
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // One request for both letters, page 1, the term as typed.
        const RecordedRequest r = backend.requestsTo("GET", kClasses).last();
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("search"), QStringLiteral(" J"));
        // The page and its toolbar both report the search, yet the frame's loading overlay stays
        // away so that typing can go on.
        QVERIFY(s->isSearching());
        QVERIFY(s->toolbar()->isSearching());
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        backend.release(QStringLiteral("search"));
        QTRY_VERIFY(!s->isSearching());
        QCOMPARE(columnTexts(s->table(), 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(s->searchText(), QStringLiteral(" J"));
        // The count is still 2 after the reply has been drawn, so applying a result does not start
        // another search.
        QCOMPARE(backend.count("GET", kClasses), 2);
    }

    void aReplyOverTakenByANewerRequestIsDropped()
    {
        answerLoads(classesReply(threeClasses(), 1, 3, 30));
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        // Page 2 answers late (held until the search has been shown); the search started after
        // it answers at once.
        config().idleTimeoutMs = 30000;
        // A function as the stub lets one path give two behaviours at once: a request for page 2
        // is held, and others are answered immediately with a different row.
        backend.on("GET", kClasses, [](const RecordedRequest& r) {
            if (r.queryValue("page") == QStringLiteral("2"))
                return FakeReply::held(FakeReply::json(classesReply(Json::array({classRow(9, "Late", "x", 1, "y")}), 2, 3, 30)), QStringLiteral("late"));
            return FakeReply::json(classesReply(Json::array({classRow(8, "Fresh", "x", 1, "y")}), 1, 1, 1));
        });
        // The number buttons are indexed from 0, so this is page 2 of the three pages loaded
        // above.
        testenv::click(s->table()->pager()->numberButtons().at(1));
        // The page request must have arrived before typing starts; otherwise the two could swap
        // places and the held reply would no longer be the older one.
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        QTest::keyClicks(s->toolbar()->searchField(), "f");
        QTRY_COMPARE(columnTexts(s->table(), 1), QStringList{"Fresh"});
        backend.release(QStringLiteral("late")); // page 2's reply comes last
        QVERIFY(testenv::readsAnswered()); // the late reply has come and gone
        QCOMPARE(columnTexts(s->table(), 1), QStringList{"Fresh"});
        // The held reply carries page 2 and a total of 30, so these checks would notice if only
        // part of it had been applied.
        QCOMPARE(s->currentPage(), 1);
        QCOMPARE(s->totalCard()->value(), QStringLiteral("1"));
        // Dropping the old reply must not leave its busy state behind: both flags have to be clear
        // even though one request's result was never used.
        QVERIFY(!s->isRefreshing() && !s->isSearching());
    }

    void refreshReloadsPageOneOfWhatTheFieldShows()
    {
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        QTest::keyClicks(s->toolbar()->searchField(), "ss");
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // The search has to finish first, so that the third request can only come from the refresh
        // button.
        QTRY_VERIFY(!s->isSearching());
        // The idle limit is raised before the request goes out, because its reply stays open for
        // as long as the checks below take.
        config().idleTimeoutMs = 30000;
        backend.on("GET", kClasses, FakeReply::held(FakeReply::json(classesReply(threeClasses(), 1, 1)), QStringLiteral("refresh")));
        testenv::click(s->headerCard()->refreshButton());
        QTRY_COMPARE(backend.count("GET", kClasses), 3);
        QCOMPARE(backend.requestsTo("GET", kClasses).last().queryValue("page"), QStringLiteral("1"));
        QCOMPARE(backend.requestsTo("GET", kClasses).last().queryValue("search"), QStringLiteral("ss"));
        // A refresh asked for by the button covers the page with the loading overlay, unlike
        // paging and searching, which stay silent.
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        backend.release(QStringLiteral("refresh"));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->toolbar()->searchField()->text(), QStringLiteral("ss"));
        QCOMPARE(s->searchText(), QStringLiteral("ss"));
    }

    // A load that fails after the page has closed is written to the debug console under the
    // page's name (kept before the wait) and touches nothing of the page.
    void aFailureAfterThePageClosedIsOnlyLogged()
    {
        answerLoads();
        PageHarness w;
        // QPointer becomes null when the page object is destroyed, which is how the test learns
        // that the page is really gone.
        QPointer<AdminClassesScreen> s = openLoaded(w);
        QVERIFY(s);
        // The refresh's reply is held until the page has closed.
        config().idleTimeoutMs = 30000;
        // The body is not JSON, so the pending load ends in an exception once it is released.
        backend.on("GET", kClasses, FakeReply::held(FakeReply::text("<html>busy</html>"), QStringLiteral("refresh")));
        testenv::click(s->headerCard()->refreshButton());
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // Capturing starts before the page closes, so a line written at any point from then on is
        // seen.
        testenv::ConsoleCapture capture;
        // A reference is kept rather than a copy, because the retrying check further down must see
        // lines that are added later.
        const QStringList& lines = capture.lines();
        QVERIFY(w.nav->pop());
        // The reply may be released only after the page has been destroyed; earlier, the failure
        // would reach a living page and show its overlay instead.
        QTRY_VERIFY(s.isNull());
        backend.release(QStringLiteral("refresh"));
        QTRY_VERIFY(lines.contains(QStringLiteral("===== EXCEPTION =====")));
        // The page's name is expected on the line right after the marker, so its index is checked
        // against the list size before it is read.
        const qsizetype at = lines.indexOf(QStringLiteral("===== EXCEPTION ====="));
        QVERIFY(at + 1 < lines.size());
        QCOMPARE(lines.at(at + 1), QStringLiteral("Classes Management"));
    }

    void failedLoadShowsTheOverlayAndRetryReloads_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kind");
        // The error kind follows from the text: a message speaking of a server error gives the
        // server kind, while the other texts in this table come out as unknown.
        QTest::newRow("refused with message") << FakeReply::json(Json{{"status", "error"}, {"message", "Server error: maintenance"}})
                                              << "Server error: maintenance" << int(ErrorType::server);
        QTest::newRow("refused without message") << FakeReply::json(Json{{"status", "failed"}}) << "Failed to load classes" << int(ErrorType::unknown);
        // The body is a complete and valid class list, so the status 201 alone is what makes this
        // load fail.
        QTest::newRow("created") << FakeReply::json(classesReply(threeClasses()), 201) << "Failed to load classes" << int(ErrorType::unknown);
        QTest::newRow("not json") << FakeReply::text("<html>")
                                  << "FormatException: the reply of /api/getClasses is not JSON" << int(ErrorType::unknown);
        // Taking one key out of an otherwise good reply limits the failure to that key.
        Json noStats = classesReply(threeClasses());
        noStats.erase("statistics");
        QTest::newRow("no statistics") << FakeReply::json(noStats) << "Invalid classes reply: \"statistics\" is missing" << int(ErrorType::unknown);
    }
    void failedLoadShowsTheOverlayAndRetryReloads()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        QFETCH(int, kind);
        answerLoads();
        backend.on("GET", kClasses, answer);
        PageHarness w;
        // The page is opened directly because the wait wanted here is for the error overlay, not
        // for a finished register.
        AdminClassesScreen* s = w.open<AdminClassesScreen>(kRoute);
        QTRY_VERIFY(s->frame()->isErrorOverlayVisible());
        // The overlay can appear while the lookups are still running, so the test lets loading end
        // before it retries.
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->errorMessage(), error);
        auto* overlay = s->frame()->findChild<ErrorOverlay*>();
        QVERIFY(overlay);
        QCOMPARE(int(overlay->errorType()), kind);

        // Retry: page 1 of what the field shows, and the lookups again.
        backend.on("GET", kClasses, FakeReply::json(classesReply(threeClasses())));
        testenv::click(overlay->retryButton());
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
        QTRY_COMPARE(columnTexts(s->table(), 1).size(), 3);
        QCOMPARE(backend.requestsTo("GET", kClasses).last().queryValue("page"), QStringLiteral("1"));
        // Retry repeats the two lookups as well, although only the class list had failed.
        QTRY_COMPARE(backend.count("GET", kSections), 2);
        QTRY_COMPARE(backend.count("GET", kCategories), 2);
    }

    void lookupFailuresLeaveTheChoicesAsTheyWere()
    {
        answerLoads();
        // The two refusals differ on purpose: one has an error status code and no message, the
        // other has a message and no error code. Neither may raise the overlay, since the register
        // is usable without its lookups.
        backend.on("GET", kSections, FakeReply::json(Json{{"status", "error"}}, 500));
        backend.on("GET", kCategories, FakeReply::json(Json{{"status", "error"}, {"message", "no"}}));
        PageHarness w;
        AdminClassesScreen* s = w.open<AdminClassesScreen>(kRoute);
        QTRY_VERIFY(backend.count("GET", kSections) == 1 && backend.count("GET", kCategories) == 1);
        QTRY_VERIFY(!s->isLoading());
        // The lists report their sizes as size_t, and QCOMPARE needs the same type on both sides.
        QCOMPARE(s->sections().size(), size_t(0));
        QCOMPARE(s->categories().size(), size_t(0));
        QVERIFY(!s->frame()->isErrorOverlayVisible());
        // The dialog still opens without lookups; its two boxes are simply empty.
        testenv::click(s->addClassButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(findNamed<QComboBox>(d, "Section")->count(), 0);
        QCOMPARE(findNamed<QComboBox>(d, "Category")->count(), 0);
    }

    void unreadableCategoriesShowTheOverlay()
    {
        answerLoads();
        // A refused lookup is ignored, but one that claims success and holds text instead of a
        // list is treated as a broken reply and does raise the overlay.
        backend.on("GET", kCategories, FakeReply::json(Json{{"status", "success"}, {"data", "none"}}));
        PageHarness w;
        AdminClassesScreen* s = w.open<AdminClassesScreen>(kRoute);
        QTRY_VERIFY(s->frame()->isErrorOverlayVisible());
        QCOMPARE(s->errorMessage(), QStringLiteral("Invalid categories reply: \"data\" is not a list"));
    }

    // ---- add, edit, view, delete ----------------------------------------------------

    void addClassSendsWhatWasTyped()
    {
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay of 200 ms keeps the first save running while the second click and the busy
        // check take place.
        backend.on("POST", "/api/addClass", FakeReply::delayed(FakeReply::json(okReply()), 200));
        testenv::click(s->addClassButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Class"));
        QTest::keyClicks(findNamed<QLineEdit>(d, "Class Name"), " JSS 3 ");
        // No section or category chosen yet: both go out as null.
        testenv::click(d->saveButton());
        testenv::click(d->saveButton()); // a second click while saving sends nothing
        QVERIFY(isButtonBusy(d->saveButton()));
        QTRY_COMPARE(backend.count("POST", "/api/addClass"), 1);
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Class added successfully"));
        QVERIFY(!toastIsError(&w.host));
        QCOMPARE(Toast::current(&w.host)->options().durationMs, 2000);
        // The name goes out with both of its spaces, so class names are not trimmed, unlike
        // category names.
        QCOMPARE(backend.requestsTo("POST", "/api/addClass").first().body,
                 QByteArray(R"([{"name":" JSS 3 ","description":"","section":null,"category":null,"subject_category":""}])"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        // The current page is reloaded silently.
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // Checked again once the list has been reloaded, by which time a second save from the
        // extra click would have been recorded.
        QCOMPARE(backend.count("POST", "/api/addClass"), 1);
    }

    void addClassRemembersTheLastChoices()
    {
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("POST", "/api/addClass", FakeReply::json(okReply()));
        testenv::click(s->addClassButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QTest::keyClicks(findNamed<QLineEdit>(d, "Class Name"), "SS 2");
        QTest::keyClicks(findNamed<QLineEdit>(d, "Description"), "Science");
        // The choice is made by its visible name, but the request carries the section's id "5".
        // For the category the name itself is sent.
        choose(findNamed<QComboBox>(d, "Section"), "Senior");
        choose(findNamed<QComboBox>(d, "Category"), "Senior Secondary");
        testenv::click(d->saveButton());
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QCOMPARE(backend.requestsTo("POST", "/api/addClass").first().body,
                 QByteArray(R"([{"name":"SS 2","description":"Science","section":"5","category":"Senior Secondary","subject_category":""}])"));
        QTRY_COMPARE(backend.count("GET", kClasses), 2); // the silent reload, before the page closes

        testenv::click(s->addClassButton());
        d = topDialog<FormDialog>(&w.host);
        // The section and category of the last add are offered again, while the class name starts
        // empty, which suits entering several classes of one group.
        QCOMPARE(findNamed<QComboBox>(d, "Section")->currentText(), QStringLiteral("Senior"));
        QCOMPARE(findNamed<QComboBox>(d, "Category")->currentText(), QStringLiteral("Senior Secondary"));
        QCOMPARE(findNamed<QLineEdit>(d, "Class Name")->text(), QString());
    }

    void refusedAddKeepsTheDialogAndWhatWasTyped_data()
    {
        // A refusal, an unexpected 201, an unreadable body and a dropped connection all end in the
        // same message. The server's own text "exists" is not shown.
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("refused") << FakeReply::json(Json{{"status", "error"}, {"message", "exists"}});
        QTest::newRow("created") << FakeReply::json(okReply(), 201);
        QTest::newRow("not json") << FakeReply::text("oops", 200);
        QTest::newRow("connection closed") << FakeReply::closed();
    }
    void refusedAddKeepsTheDialogAndWhatWasTyped()
    {
        QFETCH(FakeReply, answer);
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("POST", "/api/addClass", answer);
        testenv::click(s->addClassButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QTest::keyClicks(findNamed<QLineEdit>(d, "Class Name"), "JSS 3");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Failed to add class"));
        QVERIFY(toastIsError(&w.host));
        QTRY_VERIFY(!d->isSaving());
        // Comparing the pointers proves that the same dialog stayed open, not that a new one was
        // put in its place.
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        QCOMPARE(findNamed<QLineEdit>(d, "Class Name")->text(), QStringLiteral("JSS 3"));
        // Nothing changed on the server, so the list is not loaded again.
        QCOMPARE(backend.count("GET", kClasses), 1);
    }

    void editClassStartsFromTheRecord_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shownSection");
        QTest::addColumn<QString>("shownCategory");
        QTest::addColumn<QByteArray>("body");
        // Table row 1 has id "2" and section id "5", so the path ends in 2 and the box shows
        // Senior. Saving without changes sends the record back as it was.
        QTest::newRow("with section and category") << 1 << "/api/editClass/2" << "Senior" << "Senior Secondary"
                                                   << QByteArray(R"({"name":"SS 1","description":"SS 1 arm","section":"5","category":"Senior Secondary","subject_category":""})");
        // A record without section and category sends empty strings for both, whereas an add with
        // nothing chosen sends null. The two forms must not be merged.
        QTest::newRow("without either") << 2 << "/api/editClass/3" << "" << ""
                                        << QByteArray(R"({"name":"Nursery 1","description":"Nursery 1 arm","section":"","category":"","subject_category":""})");
    }
    void editClassStartsFromTheRecord()
    {
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(QString, shownSection);
        QFETCH(QString, shownCategory);
        QFETCH(QByteArray, body);
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", "/api/editClass/", FakeReply::json(okReply()));
        testenv::click(rowButton(s, row, "Edit Class"));
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edit Class"));
        QCOMPARE(findNamed<QComboBox>(d, "Section")->currentText(), shownSection);
        QCOMPARE(findNamed<QComboBox>(d, "Category")->currentText(), shownCategory);
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Class updated successfully"));
        // value(0) gives an empty record when no request matches the path, so a wrong path fails
        // in the comparison below instead of reading past the end of the list.
        const RecordedRequest r = backend.requestsTo("PUT", path).value(0);
        QCOMPARE(r.body, body);
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // The dialog's choices are its own: the next Add Class starts with none.
        testenv::click(s->addClassButton());
        // An index of -1 means that nothing is selected, although the edit dialog just closed may
        // have shown Senior.
        QCOMPARE(findNamed<QComboBox>(topDialog<FormDialog>(&w.host), "Section")->currentIndex(), -1);
    }

    void editClassWithAChangedChoiceAndARefusal()
    {
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", "/api/editClass/", FakeReply::json(Json{{"status", "error"}}));
        testenv::click(rowButton(s, 0, "Edit Class"));
        auto* d = topDialog<FormDialog>(&w.host);
        QLineEdit* name = findNamed<QLineEdit>(d, "Class Name");
        QCOMPARE(name->text(), QStringLiteral("JSS 1"));
        QCOMPARE(findNamed<QLineEdit>(d, "Description")->text(), QStringLiteral("JSS 1 arm"));
        // setText replaces the prefilled name, whereas typed keys would be added to it.
        name->setText(QStringLiteral("JSS 1A"));
        choose(findNamed<QComboBox>(d, "Section"), "Senior");
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), QStringLiteral("Update failed"));
        QVERIFY(toastIsError(&w.host));
        QTRY_VERIFY(!d->isSaving());
        QCOMPARE(topDialog<FormDialog>(&w.host), d);
        QCOMPARE(name->text(), QStringLiteral("JSS 1A"));
        // The numeric id 1 appears as plain text in the path, and the refused save is not sent a
        // second time.
        QCOMPARE(backend.requestsTo("PUT", "/api/editClass/1").size(), 1);
        // Only the changed name and section differ from the record; the untouched description and
        // category are sent along, so an edit carries the whole set of fields.
        QCOMPARE(backend.requestsTo("PUT", "/api/editClass/1").first().body,
                 QByteArray(R"({"name":"JSS 1A","description":"JSS 1 arm","section":"5","category":"Junior Secondary","subject_category":""})"));
    }

    void viewShowsTheRecordAsTheListHoldsIt()
    {
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        // The number of requests is noted here to show later that opening the details asks the
        // backend for nothing.
        const int before = backend.requests().size();
        testenv::click(rowButton(s, 2, "View Details"));
        auto* d = topDialog<DetailsDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Class Details"));
        QCOMPARE(d->value("Class"), QStringLiteral("Nursery 1"));
        // This record has no section id, so the dialog must take the section text from the row and
        // not look it up among the sections.
        QCOMPARE(d->value("Section"), QStringLiteral("Nursery"));
        QCOMPARE(d->value("Category"), QStringLiteral(""));
        QCOMPARE(d->value("Students"), QStringLiteral("0"));
        QCOMPARE(d->value("Description"), QStringLiteral("Nursery 1 arm"));
        QCOMPARE(backend.requests().size(), before);
    }

    void deleteAsksThenSends_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("message");
        // This column also serves as the mark of success: the list is loaded again exactly when
        // the delete went through, and the toast is an error otherwise.
        QTest::addColumn<bool>("reloads");
        QTest::newRow("deleted") << FakeReply::json(okReply()) << "Class deleted successfully" << true;
        QTest::newRow("refused") << FakeReply::json(Json{{"status", "error"}}, 409) << "Delete failed" << false;
        QTest::newRow("closed") << FakeReply::closed() << "Delete failed" << false;
    }
    void deleteAsksThenSends()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, message);
        QFETCH(bool, reloads);
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay of 150 ms leaves both clicks on the confirm button time to land before the
        // answer arrives.
        backend.onPrefix("DELETE", "/api/deleteClass/", FakeReply::delayed(answer, 150));
        testenv::click(rowButton(s, 1, "Delete Class"));
        auto* d = topDialog<ConfirmDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Delete Class"));
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to delete SS 1?"));
        testenv::click(d->confirmButton());
        testenv::click(d->confirmButton());
        QTRY_COMPARE(toastText(&w.host), message);
        QCOMPARE(toastIsError(&w.host), !reloads);
        // At least one request is asked for here, because the exact number is settled below only
        // for rows in which the backend really replies.
        QVERIFY(backend.count("DELETE", "/api/deleteClass/2") >= 1);
        QCOMPARE(apiHeaderNames(backend.requestsTo("DELETE", "/api/deleteClass/2").first()), QList<QByteArray>{"Authorization"});
        // When the connection is closed without a reply the request may be seen more than once, so
        // the check that a double click sends a single delete is left out for that row.
        if (!answer.closeWithoutReply)
            QCOMPARE(backend.count("DELETE", "/api/deleteClass/2"), 1);
        // The question closes after a failed delete too, unlike the forms, which stay open so that
        // the typed text is kept.
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        if (reloads)
            QTRY_COMPARE(backend.count("GET", kClasses), 2);
        // A reload that must not happen cannot be waited for, so a short pause gives it the chance
        // to show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(backend.count("GET", kClasses), reloads ? 2 : 1);
    }

    void cancelSendsNothing()
    {
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        // A single count over all requests covers both dialogs below, whatever path a wrong
        // request might use.
        const int before = backend.requests().size();
        testenv::click(rowButton(s, 0, "Delete Class"));
        testenv::click(topDialog<ConfirmDialog>(&w.host)->cancelButton());
        testenv::click(s->addClassButton());
        testenv::click(topDialog<FormDialog>(&w.host)->cancelButton());
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QCOMPARE(backend.requests().size(), before);
    }

    void addClassCategoryFromTheClassesPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
        // Three spaces are turned down on the client, so the success stub is never used and the
        // message asks for a name.
        QTest::newRow("spaces only") << "   " << FakeReply::json(okReply()) << "Category name is required" << QByteArray();
        // The spaces around the name are removed before sending, and the body is an array with one
        // object, as it is for a class.
        QTest::newRow("added") << "  Primary  " << FakeReply::json(okReply()) << "Category added successfully"
                               << QByteArray(R"([{"category_name":"Primary"}])");
        QTest::newRow("refused") << "Primary" << FakeReply::json(Json{{"status", "error"}}) << "Failed to add category"
                                 << QByteArray(R"([{"category_name":"Primary"}])");
    }
    void addClassCategoryFromTheClassesPage()
    {
        QFETCH(QString, typed);
        QFETCH(FakeReply, answer);
        QFETCH(QString, message);
        QFETCH(QByteArray, sent);
        answerLoads();
        PageHarness w;
        AdminClassesScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("POST", "/api/addClassCategory", answer);
        testenv::click(s->addCategoryButton());
        auto* d = topDialog<FormDialog>(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Class Category"));
        QLineEdit* name = findNamed<QLineEdit>(d, "Category Name");
        QCOMPARE(name->placeholderText(), QStringLiteral("e.g. Junior Secondary, Senior Secondary"));
        QTest::keyClicks(name, typed);
        testenv::click(d->saveButton());
        QTRY_COMPARE(toastText(&w.host), message);
        // The expected toast text decides whether this row is a success, so changing that text
        // means changing it here and in the table.
        const bool added = message == "Category added successfully";
        QCOMPARE(toastIsError(&w.host), !added);
        if (sent.isEmpty()) {
            QCOMPARE(backend.count("POST", "/api/addClassCategory"), 0);
        } else {
            const RecordedRequest r = backend.requestsTo("POST", "/api/addClassCategory").value(0);
            QCOMPARE(r.body, sent);
            QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
        }
        if (added) {
            QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
            // Only the categories are loaded again, so that the new one can be offered in the
            // class dialogs.
            QTRY_COMPARE(backend.count("GET", kCategories), 2); // the lookup again, silently
        } else {
            // Both the local check and a refusal lead here: the form must be ready for another
            // try, with the typed text unchanged, spaces included.
            QTRY_VERIFY(!d->isSaving());
            QCOMPARE(topDialog<FormDialog>(&w.host), d);
            QCOMPARE(name->text(), typed);
        }
    }
};

} // namespace tst_classes

// The class is declared with Q_OBJECT in a source file, so the generated moc file has to be
// included after it; without that include its meta-object code is not compiled in and the program
// does not link.
BRACKENLOFT_TEST_MAIN(tst_classes, TestClasses)
#include "tst_classes.moc"
