/*
 * Drives the admin subjects page against a fake backend, checking both the requests it sends and
 * what its widgets show. Cases register canned replies, open the page through PageHarness, act on
 * its widgets and then read back recorded requests, toasts, dialogs and table cells. A reply has
 * to be registered before the action that asks for it, because a new one takes effect only for
 * later requests. Request counts run on through a case, so after openLoaded, which accounts for
 * the first list request, a count of 2 means one reload. Replies are delayed or held where a case
 * looks at the state in between.
 */
#include "app/RouteGates.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/subjects/AdminSubjectsScreen.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"
#include "ui/dialogs/Toast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_subjects {

using namespace brackenloft;
using namespace testenv;

namespace {

// Replies are registered and requests counted by path alone. The query is compared separately
// through rawQuery, so a wrong parameter shows up as a failed comparison and not as an unanswered
// request.
const QString kSubjects = QStringLiteral("/api/getAllSubjects");
const QString kClasses = QStringLiteral("/api/getClasses");
const QString kRoute = QStringLiteral("/admin-subjects");

// The ids mix numbers with the text "2", so the page has to treat both forms alike. The bodies
// expected further down carry text throughout: class 1, served as a number, goes back as "1".
Json classesReply()
{
    return Json{{"status", "success"},
                {"data", Json::array({Json{{"class_id", 1}, {"name", "JSS 1"}},
                                      Json{{"class_id", "2"}, {"name", "JSS 2"}},
                                      Json{{"class_id", 3}, {"name", "SS 1"}}})}};
}

// Ids come in as Json so that a case can pass a number or text. A null class or category leaves
// the key out of the row altogether, which is not the same as sending the key with a null value.
Json subjectRow(const Json& id, const char* name, const Json& classId, const Json& category)
{
    Json row{{"subject_id", id}, {"subject_name", name}};
    if (!classId.is_null())
        row["class_id"] = classId;
    if (!category.is_null())
        row["subject_category"] = category;
    return row;
}

// The statistics are independent of the rows: three rows still come with a total of 25, and 9 core
// plus 4 elective do not add up to it. A card that counted rows or summed its neighbours would
// therefore show a wrong number.
Json subjectsReply(int page, int pages, Json rows = Json::array(), int total = 25)
{
    return Json{{"status", "success"},
                {"data", rows},
                {"statistics", {{"total_subjects", total}, {"core_subjects", 9}, {"elective_subjects", 4}}},
                {"pagination", {{"page", page}, {"pages", pages}}}};
}

// The second row has its ids as text. The third names class 99, which classesReply does not list,
// and has no category, so it covers the fallbacks in the table, the details dialog and the edit
// form.
Json threeRows()
{
    return Json::array({subjectRow(11, "Mathematics", 1, "core"), subjectRow("12", "Music", "2", "elective"),
                        subjectRow(13, "Latin", 99, Json())});
}

// Keeps the keys in the order they were sent and keeps repeats, so a comparison also catches a
// reordered or doubled parameter.
QStringList queryKeys(const RecordedRequest& r)
{
    QStringList keys;
    for (const auto& [k, v] : r.query)
        keys << k;
    return keys;
}

} // namespace

// Qt Test runs the private slots as cases and calls a slot such as addSubject once for each row of
// addSubject_data. The helpers above the slots section are not run as cases. A column name in a
// _data slot must match the name and type in the QFETCH of its partner.
class TestSubjects : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(); }

    // Opens the page on page `page` of `pages` with the three rows and waits for the load.
    RecordedRequest lastList() const { return backend.requestsTo("GET", kSubjects).last(); }

    // Returns null when the page did not open or is still loading after five seconds, so callers
    // check the pointer before using it. Both replies stay registered afterwards: a later reload
    // gets the same page and rows until the case registers something else. The wait asks for a
    // recorded request as well as an idle page, since a page that has not yet started its first
    // load could look idle too.
    AdminSubjectsScreen* openLoaded(PageHarness& w, int page = 1, int pages = 3)
    {
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(page, pages, threeRows())));
        AdminSubjectsScreen* s = w.open<AdminSubjectsScreen>(kRoute);
        if (!s)
            return nullptr;
        // Waits for the first list request and its end; the page counts as loaded once it ended.
        static_cast<void>(QTest::qWaitFor([&] { return !s->isLoading() && backend.count("GET", kSubjects) == 1; }, 5000));
        return s->isLoading() ? nullptr : s;
    }

private Q_SLOTS:
    void opensWithClassesThenFirstPage()
    {
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);

        const QList<RecordedRequest> classes = backend.requestsTo("GET", kClasses);
        QCOMPARE(classes.size(), 1);
        // The class lookup is a single request with a limit of 1000, while the list asks for 10
        // rows at a time.
        QCOMPARE(classes[0].rawQuery, QByteArray("school_id=3&page=1&limit=1000"));
        QCOMPARE(apiHeaderNames(classes[0]), QList<QByteArray>{"Authorization"});
        QCOMPARE(classes[0].header("Authorization"), QByteArray("Bearer test-token"));

        const RecordedRequest list = backend.requestsTo("GET", kSubjects).first();
        // An empty search and an unset class filter are sent as empty parameters and not left out.
        // The later query comparisons rely on this fixed set and order.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&page=1&limit=10&search=&class_id="));
        QCOMPARE(apiHeaderNames(list), (QList<QByteArray>{"Authorization", "Content-Type"}));

        QCOMPARE(s->frame()->state().pageTitle, QStringLiteral("Subjects Management"));
        QCOMPARE(s->frame()->state().messageCount, 3);
        QCOMPARE(s->frame()->state().notificationCount, 5);
        QCOMPARE(s->frame()->state().messageItems.first().text, QStringLiteral("New Message"));
        QCOMPARE(s->frame()->state().notificationItems.first().text, QStringLiteral("System Alert"));
        QCOMPARE(s->frame()->state().displayRole, QStringLiteral("Basic Admin"));
        QVERIFY(!s->frame()->isLoadingOverlayVisible());

        // The 25 can only come from the statistics, as the reply holds three rows.
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("25 Subjects Available"));
        QCOMPARE(s->totalCard()->value(), QStringLiteral("25"));
        QCOMPARE(s->coreCard()->value(), QStringLiteral("9"));
        QCOMPARE(s->electiveCard()->value(), QStringLiteral("4"));
        QCOMPARE(s->table()->pager()->totalText(), QStringLiteral("Total Subjects: 25"));

        QStringList filter;
        for (int i = 0; i < s->classFilter()->count(); ++i)
            filter << s->classFilter()->itemText(i);
        // "All Classes" is put in front by the page; the rest follow in the order of the lookup
        // reply.
        QCOMPARE(filter, (QStringList{"All Classes", "JSS 1", "JSS 2", "SS 1"}));

        // The first column is a running number and not the subject id, which is 11 for
        // Mathematics. Latin's unknown class becomes "-", whereas its absent category stays blank.
        const QList<QStringList> expected{{"1", "Mathematics", "JSS 1", "core"},
                                          {"2", "Music", "JSS 2", "elective"},
                                          {"3", "Latin", "-", ""}};
        QCOMPARE(s->table()->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(s->table()->cellText(r, c), expected[r][c]);
        // Row buttons are found by their tooltip, so changing a tooltip in the page breaks these
        // lookups.
        for (const char* tip : {"View Details", "Edit Subject", "Delete Subject"})
            QVERIFY(rowButton(s, 0, QString::fromLatin1(tip)));

        // The view dialog shows "-" for a class the lookup lacks.
        testenv::click(rowButton(s, 2, QStringLiteral("View Details")));
        auto* details = topDialog<DetailsDialog>(s);
        QVERIFY(details);
        QCOMPARE(details->titleLabel()->text(), QStringLiteral("Subject Details"));
        QCOMPARE(details->value(QStringLiteral("Subject")), QStringLiteral("Latin"));
        QCOMPARE(details->value(QStringLiteral("Class")), QStringLiteral("-"));
    }

    // The third row's number is (page - 1) * 10 + 3, so page 5 gives 43 and page 10 gives 93.
    // Seven pages are listed in full; with ten, gaps become "...". The two ends are not mirrored:
    // page 1 is followed by 2 and 3 before the gap, while page 10 is preceded by 7, 8 and 9.
    void pagerWindowsAndRowNumbers_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("thirdRow");
        QTest::newRow("5 of 10") << 5 << 10 << QStringList{"1", "...", "4", "5", "6", "...", "10"} << "43";
        QTest::newRow("1 of 10") << 1 << 10 << QStringList{"1", "2", "3", "...", "10"} << "3";
        QTest::newRow("10 of 10") << 10 << 10 << QStringList{"1", "...", "7", "8", "9", "10"} << "93";
        QTest::newRow("3 of 7") << 3 << 7 << QStringList{"1", "2", "3", "4", "5", "6", "7"} << "23";
    }
    void pagerWindowsAndRowNumbers()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QStringList, entries);
        QFETCH(QString, thirdRow);
        PageHarness w;
        // The page still requests page 1 on opening; the reply says it is page 5, for example. The
        // expected entries and row numbers follow the reply, so the page number shown is taken
        // from there and not from the request.
        AdminSubjectsScreen* s = openLoaded(w, page, pages);
        QVERIFY(s);
        NumberedPager* pager = s->table()->pager();
        QCOMPARE(pager->shownEntries(), entries);
        QCOMPARE(s->table()->cellText(2, 0), thirdRow);
        // First and previous go dead on page 1, next and last on the final page. The rows "5 of
        // 10" and "3 of 7" lie in between, so all four buttons are live there.
        QCOMPARE(pager->firstButton()->isEnabled(), page > 1);
        QCOMPARE(pager->previousButton()->isEnabled(), page > 1);
        QCOMPARE(pager->nextButton()->isEnabled(), page < pages);
        QCOMPARE(pager->lastButton()->isEnabled(), page < pages);
    }

    // Page numbers beyond what an int holds stay at the largest one instead of wrapping.
    void pageNumbersBeyondAnIntStayInRange()
    {
        Json reply = subjectsReply(1, 1);
        // These are 2^32 and 2^32 + 2. Cut down to 32 bits they would become 0 and 2, which look
        // like ordinary page numbers, so the check would notice a plain narrowing cast. The reader
        // is called directly and needs no page or backend.
        reply["pagination"] = Json{{"page", 4294967296LL}, {"pages", 4294967298LL}};
        const SubjectService::SubjectPage p = SubjectService::readSubjectPage(reply);
        QCOMPARE(p.page, 2147483647);
        QCOMPARE(p.pages, 2147483647);
    }

    void emptySchoolShowsNoTableAndNoPager()
    {
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        // Registered by hand because openLoaded serves three rows. The reply still claims one
        // page, so the pager must be hidden because there is nothing to list and not because the
        // page count is zero.
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(1, 1, Json::array(), 0)));
        PageHarness w;
        AdminSubjectsScreen* s = w.open<AdminSubjectsScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(s->table()->isEmptyStateShown());
        QCOMPARE(s->table()->emptyLabel()->text(), QStringLiteral("No Subjects Found"));
        QVERIFY(!s->table()->pager()->isVisible());
        QVERIFY(!s->table()->isUpdatingChipShown());
        QCOMPARE(s->headerCard()->subtitle(), QStringLiteral("0 Subjects Available"));
    }

    void searchWaitsForThePause()
    {
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        // Choosing a class reloads without any typing. It comes first so that the search below
        // also has to carry the chosen class along, as class_id=2.
        choose(s->classFilter(), QStringLiteral("JSS 2"));
        QTRY_COMPARE(backend.count("GET", kSubjects), 2);
        // The waits below are chosen around this pause: 3000 ms leaves ample room for it to run
        // out, and 800 ms is longer than one full pause.
        QCOMPARE(s->toolbar()->searchField()->pauseMs(), 700);

        SearchField* search = s->toolbar()->searchField();
        QTest::keyClicks(search, QStringLiteral("ma"));
        QTest::keyClicks(search, QStringLiteral("t ")); // within the pause, however busy the machine
        QCOMPARE(backend.count("GET", kSubjects), 2); // nothing yet
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kSubjects), 3, 3000);
        // A second search started by an earlier keystroke would have gone out by now. Without this
        // wait the count could still be 3 merely because the extra request was not due yet.
        QTest::qWait(800);
        QCOMPARE(backend.count("GET", kSubjects), 3); // one search for all the letters
        const RecordedRequest r = lastList();
        // Compares names and order first, so a missing or moved parameter gives a clearer failure
        // than the long raw query.
        QCOMPARE(queryKeys(r), (QStringList{"school_id", "page", "limit", "search", "class_id"}));
        // Sent as typed, untrimmed, percent-encoded.
        QCOMPARE(r.rawQuery, QByteArray("school_id=3&page=1&limit=10&search=mat%20&class_id=2"));
        QCOMPARE(s->searchText(), QStringLiteral("mat "));
        // A search shows no loading sign.
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
    }

    // Follows one filter and one search text through paging, a delete and "Refresh". The first two
    // keep the page number, the last goes back to page 1, and all three must keep the text and the
    // class.
    void filterAndSearchSurvivePagingAndActions()
    {
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w, 1, 5);
        QVERIFY(s);
        choose(s->classFilter(), QStringLiteral("JSS 1"));
        QTRY_COMPARE(backend.count("GET", kSubjects), 2);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=&class_id=1"));
        // The "&" would end the search parameter early if it were sent raw, so the queries below
        // expect it as %26.
        QTest::keyClicks(s->toolbar()->searchField(), QStringLiteral("b&c"));
        QTRY_COMPARE_WITH_TIMEOUT(backend.count("GET", kSubjects), 3, 3000);

        // The new reply must be in place before the page change, because the current page and the
        // row numbers come from its pagination block.
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(3, 5, threeRows())));
        emit s->table()->pager()->pageRequested(3);
        QTRY_COMPARE(backend.count("GET", kSubjects), 4);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=3&limit=10&search=b%26c&class_id=1"));
        QTRY_COMPARE(s->currentPage(), 3);
        // (3 - 1) * 10 + 3 gives 23 for the third row of page 3.
        QCOMPARE(s->table()->cellText(2, 0), QStringLiteral("23"));

        // Registered by prefix because the subject id is the last part of the path.
        backend.onPrefix("DELETE", QStringLiteral("/api/deleteSubject/"), FakeReply::json({{"status", "success"}}));
        testenv::click(rowButton(s, 0, QStringLiteral("Delete Subject")));
        auto* confirm = topDialog<ConfirmDialog>(s);
        QVERIFY(confirm);
        testenv::click(confirm->confirmButton());
        // The delete triggers its own reload, which asks for page 3 again and does not jump back
        // to the start.
        QTRY_COMPARE(backend.count("GET", kSubjects), 5);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=3&limit=10&search=b%26c&class_id=1"));

        // "Refresh" loads page 1 of what the toolbar shows, with the loading overlay.
        backend.on("GET", kSubjects, FakeReply::delayed(FakeReply::json(subjectsReply(1, 5, threeRows())), 200));
        // The 200 ms delay on the reply keeps the load in flight, so the overlay can be checked
        // straight after the click.
        testenv::click(s->headerCard()->refreshButton());
        QVERIFY(s->frame()->isLoadingOverlayVisible());
        QTRY_COMPARE(backend.count("GET", kSubjects), 6);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=b%26c&class_id=1"));
        QTRY_VERIFY(!s->isLoading());
    }

    void silentReloadShowsTheUpdatingChip()
    {
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        // With an immediate reply the refresh could be over before the checks; 300 ms keeps it
        // running while they look. Paging is meant to show the small chip on the table in place of
        // the overlay that covers the page.
        backend.on("GET", kSubjects, FakeReply::delayed(FakeReply::json(subjectsReply(2, 3, threeRows())), 300));
        emit s->table()->pager()->pageRequested(2);
        QVERIFY(s->isRefreshing());
        QVERIFY(s->table()->isUpdating());
        QVERIFY(!s->frame()->isLoadingOverlayVisible());
        QTRY_VERIFY(!s->isRefreshing());
        QVERIFY(!s->table()->isUpdating());
        QCOMPARE(s->currentPage(), 2);
    }

    // Two page changes overlap and the first one is answered last. The page must keep what the
    // newest request brought, whatever order the replies arrive in.
    void olderReplyIsDropped()
    {
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w, 1, 5);
        QVERIFY(s);
        // The reply for page 2 is held back on purpose, so the idle limit is raised to leave room
        // for that.
        config().idleTimeoutMs = 30000;
        // Answers by the page asked for, so each reply carries its own number. Only page 2 gets a
        // gate and waits for the release below; page 1 and page 3 go out at once.
        backend.on("GET", kSubjects, [](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page"))->toInt();
            FakeReply reply = FakeReply::json(subjectsReply(page, 5, threeRows()));
            if (page == 2)
                reply.gate = QStringLiteral("page 2"); // held until page 3 is shown
            return reply;
        });
        emit s->table()->pager()->pageRequested(2);
        emit s->table()->pager()->pageRequested(3);
        QTRY_COMPARE(s->currentPage(), 3);
        QTRY_COMPARE(s->table()->cellText(0, 0), QStringLiteral("21"));
        backend.release(QStringLiteral("page 2"));
        // Without this wait the checks below could pass simply because the old reply had not come
        // in yet. If it were applied, the first row would change from 21 to 11 and the current
        // page to 2.
        QVERIFY(testenv::readsAnswered()); // the slow reply for page 2 has arrived
        QCOMPARE(backend.count("GET", kSubjects), 3);
        QCOMPARE(s->currentPage(), 3);
        QCOMPARE(s->table()->cellText(0, 0), QStringLiteral("21"));
    }

    // A server message is shown only when the body supplies one; otherwise a fixed text is used.
    // The 500 row has a success body, so the HTTP status alone must be enough to fail. A page
    // count sent as the text "2" is reported as missing, although ids are accepted as text.
    void failedLoadsShowTheOverlay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused with message") << 200 << QByteArray(R"({"status":"error","message":"School not found"})") << "School not found";
        QTest::newRow("refused without message") << 200 << QByteArray(R"({"status":"error"})") << "Failed to load subjects";
        QTest::newRow("http 500") << 500 << QByteArray(R"({"status":"success"})") << "Failed to load subjects";
        QTest::newRow("no statistics") << 200 << QByteArray(R"({"status":"success","data":[],"pagination":{"page":1,"pages":1}})")
                                       << "Invalid subjects reply: \"statistics\".\"total_subjects\" is missing";
        QTest::newRow("pages not integer") << 200
                                           << QByteArray(R"({"status":"success","data":[],"statistics":{"total_subjects":1,"core_subjects":0,"elective_subjects":0},"pagination":{"page":1,"pages":"2"}})")
                                           << "Invalid subjects reply: \"pagination\".\"pages\" is missing";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "FormatException: the reply of /api/getAllSubjects is not JSON";
    }
    void failedLoadsShowTheOverlay()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        PageHarness w;
        // A good load comes first so that there are rows to keep when the next one fails.
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.on("GET", kSubjects, FakeReply::text(body, status));
        // Text put in the field by the program runs no search; "Retry" still takes it.
        s->toolbar()->searchField()->setText(QStringLiteral("x"));
        // The failing request is for page 2, which lets the check on "Retry" tell a restart at
        // page 1 from a repeat of the same request.
        emit s->table()->pager()->pageRequested(2);
        QTRY_COMPARE(backend.count("GET", kSubjects), 2);
        QTRY_COMPARE(s->errorMessage(), error);
        QVERIFY(s->frame()->isErrorOverlayVisible());
        // The rows of the last good load stay behind the overlay.
        QCOMPARE(s->table()->rowCount(), 3);
        // "Retry" loads page 1 with the search text on screen.
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(1, 1, threeRows())));
        // Calls the callback the page handed to its frame, in place of clicking the button on the
        // overlay. The good reply has to be registered before this call.
        s->frame()->state().onRetry();
        QTRY_COMPARE(backend.count("GET", kSubjects), 3);
        QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=x&class_id="));
        QTRY_VERIFY(!s->frame()->isErrorOverlayVisible());
    }

    void classLookupFailureIsSilent()
    {
        backend.on("GET", kClasses, FakeReply::json({{"status", "error"}}));
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(1, 1, threeRows())));
        PageHarness w;
        AdminSubjectsScreen* s = w.open<AdminSubjectsScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(s->errorMessage().isEmpty());
        // Only the "All Classes" entry is left. The subjects still load, and with no names to look
        // up the class column falls back to "-".
        QCOMPARE(s->classFilter()->count(), 1);
        QCOMPARE(s->table()->cellText(0, 2), QStringLiteral("-"));
    }

    // An empty cls or category means the case leaves that box alone. The expected bodies are
    // arrays with one object. An unchosen class goes out as null and a chosen one as text, and the
    // untouched category "All Students" is sent as "all". An empty name is sent as it is, while
    // spaces around a name are cut off.
    void addSubject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty, no class") << "" << "" << "" << QByteArray(R"({"status":"success"})")
                                        << QByteArray(R"([{"subject_name":"","class_id":null,"subject_category":"all"}])") << true;
        QTest::newRow("trimmed with class") << "  Basic Science " << "JSS 2" << "Core" << QByteArray(R"({"status":"success"})")
                                            << QByteArray(R"([{"subject_name":"Basic Science","class_id":"2","subject_category":"core"}])") << true;
        QTest::newRow("refused") << "Music" << "JSS 1" << "Elective" << QByteArray(R"({"status":"error"})")
                                 << QByteArray(R"([{"subject_name":"Music","class_id":"1","subject_category":"elective"}])") << false;
    }
    void addSubject()
    {
        QFETCH(QString, name);
        QFETCH(QString, cls);
        QFETCH(QString, category);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        // The delay holds the save open long enough to see the busy button and to land the second
        // click while the first request is running.
        backend.on("POST", QStringLiteral("/api/addSubject"), FakeReply::delayed(FakeReply::text(reply, 200), 150));
        testenv::click(s->addSubjectButton());
        auto* dialog = topDialog<FormDialog>(s);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Add Subject"));
        // No class is preselected, which is what makes the null class_id of the first data row
        // possible.
        QCOMPARE(findNamed<QComboBox>(dialog, QStringLiteral("Class"))->currentIndex(), -1);
        QCOMPARE(findNamed<QComboBox>(dialog, QStringLiteral("Subject Category"))->currentText(), QStringLiteral("All Students"));
        findNamed<QLineEdit>(dialog, QStringLiteral("Subject Name"))->setText(name);
        if (!cls.isEmpty())
            choose(findNamed<QComboBox>(dialog, QStringLiteral("Class")), cls);
        if (!category.isEmpty())
            choose(findNamed<QComboBox>(dialog, QStringLiteral("Subject Category")), category);
        // The dialog is destroyed after a successful save, and a plain pointer would then dangle.
        // QPointer turns null at that moment, so the wait below can accept either a vanished
        // dialog or one that has stopped saving.
        QPointer<FormDialog> guard(dialog);
        testenv::click(dialog->saveButton());
        QVERIFY(isButtonBusy(dialog->saveButton()));
        testenv::click(dialog->saveButton()); // a second click sends nothing more
        QTRY_VERIFY(!guard || !guard->isSaving());
        QCOMPARE(backend.count("POST", QStringLiteral("/api/addSubject")), 1);
        const RecordedRequest r = backend.requestsTo("POST", QStringLiteral("/api/addSubject")).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(r.body, body);
        QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
        if (ok) {
            QTRY_VERIFY(!guard);
            QCOMPARE(toastText(s), QStringLiteral("Subject added successfully"));
            QVERIFY(!toastIsError(s));
            QCOMPARE(Toast::current(s)->options().durationMs, 2000);
            QTRY_COMPARE(backend.count("GET", kSubjects), 2);
            QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=&class_id="));
        } else {
            // The dialog stays with what was typed.
            QVERIFY(guard && guard->isOpen());
            QCOMPARE(findNamed<QLineEdit>(guard, QStringLiteral("Subject Name"))->text(), name);
            QCOMPARE(toastText(s), QStringLiteral("Failed to add subject"));
            QVERIFY(toastIsError(s));
            // Gives a reload that should not happen a moment to be recorded before the count is
            // checked.
            QTest::qWait(50);
            QCOMPARE(backend.count("GET", kSubjects), 1);
        }
    }

    // Each body holds the whole subject, including fields that were not touched. Class 99 is kept
    // although the lookup has no name for it, a missing category becomes "all", and staff_id is 0
    // in all three rows. The last row answers 500 with a success body, so the edit has to fail on
    // the status alone.
    void editSubject_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("unchanged") << 0 << "" << 200 << "/api/editSubject/11"
                                   << QByteArray(R"({"subject_name":"Mathematics","class_id":"1","subject_category":"core","staff_id":0})")
                                   << "Subject updated successfully";
        QTest::newRow("class the lookup lacks, no category") << 2 << "" << 200 << "/api/editSubject/13"
                                                             << QByteArray(R"({"subject_name":"Latin","class_id":"99","subject_category":"all","staff_id":0})")
                                                             << "Subject updated successfully";
        QTest::newRow("moved, refused by status") << 1 << "SS 1" << 500 << "/api/editSubject/12"
                                                  << QByteArray(R"({"subject_name":"Music","class_id":"3","subject_category":"elective","staff_id":0})")
                                                  << "Update failed";
    }
    void editSubject()
    {
        QFETCH(int, row);
        QFETCH(QString, cls);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("PUT", QStringLiteral("/api/editSubject/"), FakeReply::json({{"status", "success"}}, status));
        testenv::click(rowButton(s, row, QStringLiteral("Edit Subject")));
        auto* dialog = topDialog<FormDialog>(s);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Edit Subject"));
        if (!cls.isEmpty())
            choose(findNamed<QComboBox>(dialog, QStringLiteral("Class")), cls);
        QPointer<FormDialog> guard(dialog);
        testenv::click(dialog->saveButton());
        QTRY_COMPARE(toastText(s), toast);
        // The full path is looked up here, so this also checks that the id of the chosen row was
        // used, such as 12 for row 1.
        const RecordedRequest r = backend.requestsTo("PUT", path).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(r.body, body);
        QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
        // The form stays open exactly when the update was refused, so the input is not lost.
        QCOMPARE(bool(guard && guard->isOpen()), status != 200);
    }

    void pathSegmentsAreEncoded()
    {
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        // The id contains a slash and a space. Sent raw, the slash would split it into two path
        // segments and name a different resource.
        backend.on("GET", kSubjects,
                   FakeReply::json(subjectsReply(1, 1, Json::array({subjectRow("7/x y", "Odd", 1, "core")}))));
        PageHarness w;
        AdminSubjectsScreen* s = w.open<AdminSubjectsScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        backend.onPrefix("DELETE", QStringLiteral("/api/deleteSubject/"), FakeReply::json({{"status", "success"}}));
        testenv::click(rowButton(s, 0, QStringLiteral("Delete Subject")));
        testenv::click(topDialog<ConfirmDialog>(s)->confirmButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Subject deleted successfully"));
        // The request is looked up by its decoded path; rawPath holds the bytes as they were sent,
        // where "/" is %2F and the space is %20.
        const RecordedRequest r = backend.requestsTo("DELETE", QStringLiteral("/api/deleteSubject/7/x y")).first();
        QCOMPARE(r.rawPath, QByteArray("/api/deleteSubject/7%2Fx%20y"));
    }

    void aSubjectWithoutIdSendsNothing()
    {
        Json row = subjectRow("1", "Nameless", 1, "core");
        // The id is removed after building the row because subjectRow always writes one.
        row.erase("subject_id");
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(1, 1, Json::array({row}))));
        PageHarness w;
        AdminSubjectsScreen* s = w.open<AdminSubjectsScreen>(kRoute);
        QTRY_VERIFY(!s->isLoading());
        testenv::click(rowButton(s, 0, QStringLiteral("Delete Subject")));
        testenv::click(topDialog<ConfirmDialog>(s)->confirmButton());
        QTRY_COMPARE(toastText(s), QStringLiteral("Delete failed"));
        QVERIFY(toastIsError(s));
        // The toast alone would not show whether a request had gone out and failed. Going through
        // everything recorded proves that nothing but reads left the page.
        for (const RecordedRequest& r : backend.requests())
            QVERIFY2(r.method == "GET", r.target.constData());
    }

    // A delete succeeds only with status 200 and a success body: 201 counts as a failure. The
    // server's "in use" text is not shown; both failures give the same toast.
    void deleteSubject_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("deleted") << 200 << QByteArray(R"({"status":"success"})") << "Subject deleted successfully";
        QTest::newRow("refused") << 200 << QByteArray(R"({"status":"error","message":"in use"})") << "Delete failed";
        QTest::newRow("created is no success") << 201 << QByteArray(R"({"status":"success"})") << "Delete failed";
    }
    void deleteSubject()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        backend.onPrefix("DELETE", QStringLiteral("/api/deleteSubject/"), FakeReply::delayed(FakeReply::text(reply, status), 150));
        // Row 1 is Music, whose id was served as the text "12"; that id ends the path checked
        // below.
        testenv::click(rowButton(s, 1, QStringLiteral("Delete Subject")));
        auto* confirm = topDialog<ConfirmDialog>(s);
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("Delete Subject"));
        QCOMPARE(confirm->messageLabel()->text(), QStringLiteral("Are you sure you want to delete Music?"));
        testenv::click(confirm->confirmButton());
        QVERIFY(isButtonBusy(confirm->confirmButton()));
        // A second click during the 150 ms delay; the count of 1 below proves it was ignored.
        testenv::click(confirm->confirmButton());
        QTRY_COMPARE(toastText(s), toast);
        QCOMPARE(toastIsError(s), toast != QStringLiteral("Subject deleted successfully"));
        QCOMPARE(backend.count("DELETE", QStringLiteral("/api/deleteSubject/12")), 1);
        const RecordedRequest r = backend.requestsTo("DELETE", QStringLiteral("/api/deleteSubject/12")).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(apiHeaderNames(r), QList<QByteArray>{"Authorization"});
        // The question closes after a refused delete too, unlike the add and edit forms, which
        // stay open on failure.
        QVERIFY(!ModalDialog::topDialog(s));
    }

    void copyDialogChecksItsChoices()
    {
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        testenv::click(s->copySubjectsButton());
        ModalDialog* dialog = ModalDialog::topDialog(s);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Copy Subjects To Other Classes"));
        QAbstractButton* copy = dialog->button(QStringLiteral("Copy Subjects"));
        QVERIFY(copy);

        // The source is asked for before the destinations. The toast is compared without waiting,
        // so this check must answer within the click itself.
        testenv::click(copy);
        QCOMPARE(toastText(s), QStringLiteral("Select source class"));
        QVERIFY(toastIsError(s));

        choose(findNamed<QComboBox>(dialog, QStringLiteral("Source Class")), QStringLiteral("JSS 1"));
        QCheckBox* jss1 = findNamed<QCheckBox>(dialog, QStringLiteral("JSS 1"));
        jss1->setChecked(true);
        // The only class ticked is the source itself. Its tick does not count as a destination, so
        // the copy is refused as if nothing had been ticked.
        testenv::click(copy);
        QCOMPARE(toastText(s), QStringLiteral("Select destination classes"));
        QVERIFY(!jss1->isChecked()); // the source's tick is dropped
        QCOMPARE(ModalDialog::openDialogs(s).size(), 1);

        // Destinations go out in ticking order; "Cancel" on the question keeps the dialog.
        findNamed<QCheckBox>(dialog, QStringLiteral("SS 1"))->setChecked(true);
        findNamed<QCheckBox>(dialog, QStringLiteral("JSS 2"))->setChecked(true);
        testenv::click(copy);
        auto* confirm = topDialog<ConfirmDialog>(s);
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("Confirm Subject Copy"));
        // SS 1 comes before JSS 2 because it was ticked first, although the lookup lists them the
        // other way round.
        QCOMPARE(confirm->messageLabel()->text(),
                 QStringLiteral("You are about to copy all subjects from \"JSS 1\" to the following class(es):\n\n"
                                "SS 1, JSS 2\n\nAny existing subjects already present in the destination classes may "
                                "be skipped or duplicated depending on system rules.\n\nDo you want to continue?"));
        QCOMPARE(confirm->confirmButton()->text(), QStringLiteral("Yes, Copy"));
        testenv::click(confirm->cancelButton());
        // Only the question closed: the same copy dialog is on top again, and nothing has been
        // sent.
        QCOMPARE(ModalDialog::topDialog(s), dialog);
        QCOMPARE(backend.count("POST", QStringLiteral("/api/subjects/copy-to-classes")), 0);
    }

    // This endpoint reports through "success", which must be the JSON value true. A "status" of
    // "success", enough for the other actions, fails here, and so does the text "true".
    void copySubjects_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("copied") << QByteArray(R"({"success":true,"copied":4})") << true;
        QTest::newRow("status only") << QByteArray(R"({"status":"success"})") << false;
        QTest::newRow("success as text") << QByteArray(R"({"success":"true"})") << false;
    }
    void copySubjects()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        PageHarness w;
        AdminSubjectsScreen* s = openLoaded(w);
        QVERIFY(s);
        // Sets a filter first, so that the reload after the copy can be seen to keep it as
        // class_id=3.
        choose(s->classFilter(), QStringLiteral("SS 1"));
        QTRY_COMPARE(backend.count("GET", kSubjects), 2);
        const QString path = QStringLiteral("/api/subjects/copy-to-classes");
        backend.on("POST", path, FakeReply::delayed(FakeReply::text(reply, 200), 150));
        testenv::click(s->copySubjectsButton());
        // Held in a QPointer because a successful copy destroys the dialog, which is checked
        // below.
        QPointer<ModalDialog> dialog = ModalDialog::topDialog(s);
        choose(findNamed<QComboBox>(dialog, QStringLiteral("Source Class")), QStringLiteral("JSS 2"));
        findNamed<QCheckBox>(dialog, QStringLiteral("SS 1"))->setChecked(true);
        findNamed<QCheckBox>(dialog, QStringLiteral("JSS 1"))->setChecked(true);
        // Unticking and ticking again moves SS 1 to the end. The order goes from SS 1, JSS 1 to
        // JSS 1, SS 1, so the ids are sent as "1", "3".
        findNamed<QCheckBox>(dialog, QStringLiteral("SS 1"))->setChecked(false);
        findNamed<QCheckBox>(dialog, QStringLiteral("SS 1"))->setChecked(true);
        QPushButton* copy = dialog->button(QStringLiteral("Copy Subjects"));
        testenv::click(copy);
        auto* confirm = topDialog<ConfirmDialog>(s);
        testenv::click(confirm->confirmButton());
        QVERIFY(isButtonBusy(confirm->confirmButton()));
        // The button behind the question is busy as well, so both ways of starting another copy
        // are closed while this one runs.
        QVERIFY(isButtonBusy(copy));
        testenv::click(confirm->confirmButton());
        QTRY_COMPARE(toastText(s), ok ? QStringLiteral("Subjects copied successfully") : QStringLiteral("Copy failed"));
        QCOMPARE(toastIsError(s), !ok);
        QCOMPARE(backend.count("POST", path), 1);
        const RecordedRequest r = backend.requestsTo("POST", path).first();
        QCOMPARE(r.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(r.body, QByteArray(R"({"source_class_id":"2","destination_class_ids":["1","3"]})"));
        QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Authorization", "Content-Type"}));
        if (ok) {
            QTRY_VERIFY(!dialog);
            // The third list request: the first load, the filter change and now the reload.
            QTRY_COMPARE(backend.count("GET", kSubjects), 3);
            QCOMPARE(lastList().rawQuery, QByteArray("school_id=3&page=1&limit=10&search=&class_id=3"));
        } else {
            // The copy dialog stays with its choices; the question is gone.
            QVERIFY(dialog && dialog->isOpen());
            QCOMPARE(ModalDialog::openDialogs(s).size(), 1);
            // The button pointer is still valid in this branch because its dialog has not been
            // destroyed. It must be usable again so that the copy can be retried.
            QVERIFY(!isButtonBusy(copy));
            QVERIFY(findNamed<QCheckBox>(dialog, QStringLiteral("JSS 1"))->isChecked());
        }
    }

    // A Super Admin gets in even as a moderator, while a Basic Admin also needs the administrator
    // position. Between them the three rows show that neither value alone decides.
    void routeIsGatedByRoleAndPosition_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("opens");
        QTest::newRow("super admin") << "Super Admin" << "moderator" << true;
        QTest::newRow("basic administrator") << "Basic Admin" << "administrator" << true;
        QTest::newRow("basic moderator") << "Basic Admin" << "moderator" << false;
    }
    void routeIsGatedByRoleAndPosition()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(bool, opens);
        // Seeds the admin again with the role and position of this row, replacing the one from
        // resetCase.
        testenv::seedAdmin({.name = QStringLiteral("A"), .role = role, .position = position});
        backend.on("GET", kClasses, FakeReply::json(classesReply()));
        backend.on("GET", kSubjects, FakeReply::json(subjectsReply(1, 1)));
        PageHarness w;
        // The gates go on before the first push, since they decide whether pushNamed opens the
        // route and returns true. The sessions route is expected to give the same answer for the
        // same admin.
        installRouteGates(*w.nav);
        QCOMPARE(w.nav->pushNamed(QStringLiteral("/admin-subjects")), opens);
        QCOMPARE(w.nav->pushNamed(QStringLiteral("/admin-sessions")), opens);
    }

    // Writes a picture of the page when BRACKENLOFT_SCREENSHOT names a PNG file
    // (BRACKENLOFT_SCREENSHOT_STATE: list (default), add or copy).
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        // Any value other than "add" or "copy" leaves the plain list on screen.
        const QString state = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE", QStringLiteral("list"));
        Preferences::setText(QString::fromLatin1(keys::adminRole), QStringLiteral("Super Admin"));
        PageHarness w;
        // Page 2 of 9 gives the picture a pager with a gap and live buttons on both sides.
        AdminSubjectsScreen* s = openLoaded(w, 2, 9);
        QVERIFY(s);
        if (state == QLatin1String("add"))
            testenv::click(s->addSubjectButton());
        else if (state == QLatin1String("copy"))
            testenv::click(s->copySubjectsButton());
        // Leaves time for an opened dialog to be laid out and painted before the picture is taken.
        QTest::qWait(300);
        // save() returns false when the file cannot be written or its suffix names no known image
        // format, and the case then fails.
        QVERIFY(w.host.grab().save(path));
    }
};

} // namespace tst_subjects

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// here, after the full class definition.
BRACKENLOFT_TEST_MAIN(tst_subjects, TestSubjects)
#include "tst_subjects.moc"
