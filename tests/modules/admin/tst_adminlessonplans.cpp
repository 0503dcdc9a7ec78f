// The administrator's lesson-plan review: its two reads, the rows and badges, the class
// filter, "Refresh" back to all classes, refusals and failures, and the pages it pushes.
#include "core/Json.h"
#include "core/Session.h"
#include "modules/admin/pages/lessons/AdminLessonPlansPage.h"
#include "modules/admin/pages/lessons/AdminLessonViews.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ColorPill.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace tst_adminlessonplans {

using namespace brackenloft;

namespace {

// Both paths serve twice: to set the fake backend's answers and to compare with the paths it
// recorded.
const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kPlans = QStringLiteral("/api/getAdminLessonPlans");

// The second class has its id as text and no name, so these tests also cover mixed id types and
// the fallback label.
Json classes()
{
    return {{"status", "success"}, {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, {{"class_id", "14"}}})}};
}

// Three rows of decreasing completeness: the first has every field with its topic as a JSON list
// of inserts, the second swaps which of id and week is text, and the third has an id alone, so its
// week and status come from defaults.
Json plans()
{
    return {{"plans", Json::array({{{"id", 5}, {"week", "2"}, {"subject_name", "Maths"},
                                    {"topic", "[{\"insert\":\"Fractions\\n\"}]"}, {"objectives", "Add them"}, {"status", "1"}},
                                   {{"id", "6"}, {"week", 3}, {"topic", "Plain"}, {"status", "0"}},
                                   {{"id", 7}}})}};
}

// Column 4 of the row must hold a widget, as it is dereferenced unchecked. A cell without a pill
// gives an empty text, which then fails the caller's comparison.
QString badge(RegistryTable* t, int row)
{
    auto* pill = t->cellWidget(row, 4)->findChild<ColorPill*>();
    return pill ? pill->text() : QString();
}

} // namespace

// The queries expected below carry school 3 and admin 7, the ids in place once seedAdmin() has
// run.
class TestAdminLessonPlans : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedAdmin(); }

    // Returns a copy of the recorded requests under /api/, so anything else the page fetches
    // cannot disturb the counts or indexes. The copy does not grow: call it again after waiting
    // for more traffic.
    QList<RecordedRequest> apiReads() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QLatin1String("/api/")))
                out << r;
        return out;
    }

private Q_SLOTS:
    // The classes, then all classes' plans; the cells as the records read them.
    void opensWithAllClasses()
    {
        // Both answers are set before the page opens, because opening it starts the reads.
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminLessonPlansPage>(QStringLiteral("/admin-lesson-plans"));
        QVERIFY(p);
        const QList<RecordedRequest> reads = apiReads();
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads[0].path, kClasses);
        QCOMPARE(reads[0].rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(testenv::apiHeaderNames(reads[0]), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(reads[1].path, kPlans);
        // With no class chosen the filter's own label is sent as class_id, not left out. The raw
        // query is compared, so the order of the keys and the %20 for the space count too.
        QCOMPARE(reads[1].rawQuery, QByteArray("school_id=3&admin_id=7&class_id=All%20Classes"));
        QCOMPARE(testenv::apiHeaderNames(reads[1]), QList<QByteArray>({"Content-Type", "Authorization"}));
        QCOMPARE(p->frame()->state().pageTitle, QStringLiteral("Lesson Schemes Monitoring Studio"));

        RegistryTable* t = p->table();
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->cellText(0, 0), QStringLiteral("Maths"));
        QCOMPARE(t->cellText(0, 1), QStringLiteral("Week 2"));
        // The topic was stored as an insert list ending in a line break; the cell shows its bare
        // text.
        QCOMPARE(t->cellText(0, 2), QStringLiteral("Fractions"));
        QCOMPARE(t->cellText(0, 3), QStringLiteral("Add them"));
        // Row 2 has no week, which reads as 0.
        QCOMPARE(t->cellText(2, 1), QStringLiteral("Week 0"));
        // Status "1" gives Published; "0" and a missing status both give Draft.
        QCOMPARE(badge(t, 0), QStringLiteral("Published"));
        QCOMPARE(badge(t, 1), QStringLiteral("Draft"));
        QCOMPARE(badge(t, 2), QStringLiteral("Draft"));
        QStringList entries;
        for (int i = 0; i < p->classChoice()->count(); ++i)
            entries << p->classChoice()->itemText(i);
        // The fixed entry stays at index 0 and the classes follow in reply order, so a class at
        // position n of the reply is at index n + 1. The nameless class 14 is shown as "Class".
        QCOMPARE(entries, QStringList({"All Classes", "JSS 1", "Class"}));

        // The row's actions push the plan view and the notes view with the row's id.
        backend.on("GET", "/api/lessonPlans/6", FakeReply::json({{"data", Json::object()}}));
        // Row 1 has its id as the text "6", yet the pushed page must hold the number 6.
        testenv::click(testenv::button(t->cellWidget(1, 5), QStringLiteral("Review Full Lesson Plan")));
        auto* view = qobject_cast<AdminViewLessonPlanPage*>(w.nav->currentPage());
        QVERIFY(view);
        QCOMPARE(view->planId(), qint64(6));
        w.nav->pop();
        // Popping returns to the same page object, so the table pointer taken earlier can still be
        // used for the next click.
        QCOMPARE(w.nav->currentPage(), p);
        testenv::click(testenv::button(t->cellWidget(0, 5), QStringLiteral("View Associated Teacher Notes")));
        QVERIFY(qobject_cast<AdminLessonNotesPage*>(w.nav->currentPage()));
        // The request follows the push asynchronously, so it is awaited. Only its path is checked,
        // with id 5 from row 0.
        QTRY_COMPARE(backend.requestsTo("GET", "/api/getNotesByPlan/5").size(), 1);
    }

    // A class choice asks for that class's plans only; "Refresh" reads the classes again and
    // puts the filter back on all classes.
    void filterAndRefresh()
    {
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminLessonPlansPage>(QStringLiteral("/admin-lesson-plans"));
        QVERIFY(p);
        // Drops the requests recorded while opening, so the counts below start from zero; both
        // answers are then set again for the reads to come.
        backend.clear();
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        // Setting the index from code does not emit activated(), which Qt keeps for a user's
        // choice, so the signal is emitted by hand. Index 2 is the class with id 14.
        p->classChoice()->setCurrentIndex(2);
        emit p->classChoice()->activated(2);
        QTRY_VERIFY(!p->isLoading());
        // One read means the class list was not fetched again.
        QCOMPARE(apiReads().size(), 1);
        QCOMPARE(apiReads()[0].rawQuery, QByteArray("school_id=3&admin_id=7&class_id=14"));

        testenv::click(p->refreshButton());
        // One earlier read plus two from the refresh makes three. The count is awaited before the
        // loading flag, since a request having arrived does not mean its answer has been applied.
        QTRY_COMPARE(apiReads().size(), 3);
        QTRY_VERIFY(!p->isLoading());
        QCOMPARE(apiReads()[1].path, kClasses);
        QCOMPARE(apiReads()[2].rawQuery, QByteArray("school_id=3&admin_id=7&class_id=All%20Classes"));
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("All Classes"));
    }

    // Refusals and failures of either read, with the frame's error and "Retry"; the rows
    // shown stay. Missing ids travel as "null".
    void failures_data()
    {
        // An empty error means the page must open without the overlay; reads is the number of API
        // requests expected before any retry.
        QTest::addColumn<FakeReply>("classReply");
        QTest::addColumn<FakeReply>("planReply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("reads");
        // The status is 200 here, but without a plan list the server's own message becomes the
        // error.
        QTest::newRow("plans without list") << FakeReply::json(classes()) << FakeReply::json({{"message", "No access"}})
                                            << "No access" << 2;
        // A refusal with no message falls back to a fixed text.
        QTest::newRow("plans refused") << FakeReply::json(classes()) << FakeReply::json(Json::object(), 500)
                                       << "Failed to query pedagogical entries from database cloud registries." << 2;
        QTest::newRow("plans not json") << FakeReply::json(classes()) << FakeReply::text("<html>")
                                        << "Network execution timeline timeout checking schema entries." << 2;
        // A number where the subject's text belongs makes the whole reply unreadable, with the
        // same error as a body that is not JSON.
        QTest::newRow("plan unreadable") << FakeReply::json(classes())
                                         << FakeReply::json({{"plans", Json::array({{{"subject_name", 4}}})}})
                                         << "Network execution timeline timeout checking schema entries." << 2;
        // A refused class read is not an error for the page: the plans are still requested.
        QTest::newRow("classes refused, plans still read") << FakeReply::json(classes(), 403) << FakeReply::json(plans())
                                                           << "" << 2;
        // An unparsable class reply ends the load before the plans are requested, hence one read.
        QTest::newRow("classes not json") << FakeReply::text("oops") << FakeReply::json(plans())
                                          << "Handshake synchronization failure processing pedagogical records." << 1;
    }
    void failures()
    {
        QFETCH(FakeReply, classReply);
        QFETCH(FakeReply, planReply);
        QFETCH(QString, error);
        QFETCH(int, reads);
        backend.on("GET", kClasses, classReply);
        backend.on("GET", kPlans, planReply);
        testenv::PageHarness w;
        auto* p = w.openLoaded<AdminLessonPlansPage>(QStringLiteral("/admin-lesson-plans"));
        QVERIFY(p);
        QCOMPARE(apiReads().size(), reads);
        QCOMPARE(p->errorMessage(), error);
        QCOMPARE(p->frame()->isErrorOverlayVisible(), !error.isEmpty());
        // Without an error there is nothing to retry, so the rest applies to the failing rows
        // only.
        if (error.isEmpty())
            return;
        // Both reads now succeed, so "Retry" has to recover whichever of them failed first.
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        testenv::click(testenv::button(p, QStringLiteral("Retry")));
        QTRY_COMPARE(p->table()->rowCount(), 3);
        QTRY_VERIFY(!p->isLoading());
        QVERIFY(!p->frame()->isErrorOverlayVisible());
    }

    void missingIdsTravelAsNull()
    {
        // The ids must go before the page opens, as its first requests are built from them.
        Preferences::remove(QStringLiteral("schoolId"));
        Preferences::remove(QStringLiteral("adminId"));
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kPlans, FakeReply::json(plans()));
        testenv::PageHarness w;
        QVERIFY(w.openLoaded<AdminLessonPlansPage>(QStringLiteral("/admin-lesson-plans")));
        QCOMPARE(apiReads()[0].rawQuery, QByteArray("school_id=null&admin_id=null"));
        QCOMPARE(apiReads()[1].rawQuery, QByteArray("school_id=null&admin_id=null&class_id=All%20Classes"));
    }
};

} // namespace tst_adminlessonplans

BRACKENLOFT_TEST_MAIN(tst_adminlessonplans, TestAdminLessonPlans)
#include "tst_adminlessonplans.moc"
