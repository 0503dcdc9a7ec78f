// The top-students page and its advisory panel: the three reads, the class filter, tiers,
// the rows and chart of each view mode, the advisory sentences with their variants,
// figures and emphasis, failures, and replies for a class no longer chosen.
#include "core/Json.h"
#include "modules/admin/pages/student-performance/LiveInsightPanel.h"
#include "modules/admin/pages/student-performance/StudentPerformance.h"
#include "modules/admin/pages/student-performance/TopStudentsPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/charts/LineChart.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/PageFrame.h"
#include "ui/frame/PortalHeader.h"
#include "ui/Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace tst_topstudents {

using namespace brackenloft;
using namespace brackenloft::studentperformance;

namespace {

const QString kClasses = QStringLiteral("/api/getAdminClasses");
const QString kTop = QStringLiteral("/api/admin/top-students");
const QString kLeast = QStringLiteral("/api/admin/least-students");
const QString kRoute = QStringLiteral("/admin-students-top-performance");

// A numeric id, an entry that is not an object, and a text id without a name. The page must skip
// the second and list the third as "Unnamed Class", so the list has two classes.
Json classes()
{
    return {{"status", "success"},
            {"data", Json::array({{{"class_id", 12}, {"name", "JSS 1"}}, "not a class", {{"class_id", "14"}}})}};
}

// A null name leaves the key out, which the page has to show as "Student".
Json student(const char* name, double score, const char* className = "JSS 1")
{
    Json row{{"performance_score", score}, {"class_name", className}};
    if (name)
        row["student_name"] = name;
    return row;
}

Json students(const Json& rows)
{
    return {{"status", "success"}, {"data", rows}};
}

QStringList entries(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Each card as "name | #rank | class | tier | score" ("-" for no rank badge).
QStringList cards(TopStudentsPage* page)
{
    QStringList out;
    for (QWidget* card : page->cardGrid()->cards()) {
        // Finds a card's labels by object name. A missing label gives "-", which is how a card
        // without a rank badge shows up in the comparison.
        auto text = [card](const char* name) {
            auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
            return label ? label->text() : QStringLiteral("-");
        };
        out << QStringList{text("studentName"), text("rank"), text("className"), text("tier"), text("score")}.join(" | ");
    }
    return out;
}

// Asks the axis for its text at chosen positions, so that points between two entries or past the
// last one can be checked without drawing the chart.
QStringList axisLabels(const charts::AxisTitles& axis, const QList<double>& at)
{
    QStringList out;
    for (double x : at)
        out << axis.label(x);
    return out;
}

// The runs of a drawn sentence as "text" with a "*" before bold ones in the emphasis colour
// and "?" before any other mix of weight and colour.
QStringList drawnRuns(QTextDocument* doc)
{
    QStringList out;
    // A fragment is a run of characters with one format, so a change of weight or colour starts a
    // new entry. Blocks are walked too, as fragments belong to a block.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool bold = f.charFormat().fontWeight() >= QFont::Bold;
            const QColor colour = f.charFormat().foreground().color();
            if (bold && colour == LiveInsightPanel::emphasisColor())
                out << "*" + f.text();
            else if (!bold && colour == LiveInsightPanel::plainColor())
                out << f.text();
            else
                out << "?" + f.text();
        }
    return out;
}

} // namespace

class TestTopStudents : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedAdmin(); }

    // Sets standing replies for the three reads. The lists are the same whatever class is asked
    // for, so tests that care about the class look at the query. Call it before opening the page,
    // which reads at once.
    void answerAll(const Json& top, const Json& least)
    {
        backend.on("GET", kClasses, FakeReply::json(classes()));
        backend.on("GET", kTop, FakeReply::json(students(top)));
        backend.on("GET", kLeast, FakeReply::json(students(least)));
    }

private Q_SLOTS:
    // The class list, then both lists for the first class; mode "ALL" joins and sorts them,
    // keeps six, and shows a student present in both twice.
    void opensOnTheFirstClass()
    {
        // Seven rows in all. Efe has no score, counts as 0 and sorts last, so that row is the one
        // dropped when six are kept; Ada appears in both lists and must not be merged.
        answerAll(Json::array({student("Ada Obi", 91.26), student("Bola", 72), student("Chi", 60)}),
                  Json::array({student("Dayo", 59), student("Ada Obi", 91.26), student(nullptr, 35, "JSS 2"),
                               {{"student_name", "Efe"}}}));
        testenv::PageHarness w;
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        // Loading and updating are two states: the page can have its data while the insight panel
        // is still marked as updating.
        QTRY_VERIFY(!p->isUpdating());

        const QList<RecordedRequest> classReads = backend.requestsTo("GET", kClasses);
        QCOMPARE(classReads.size(), 1);
        QCOMPARE(classReads[0].rawQuery, QByteArray("school_id=3&admin_id=7"));
        QCOMPARE(testenv::apiHeaderNames(classReads[0]), QList<QByteArray>({"Authorization", "Content-Type"}));
        // One read for each list, both for class 12, the first in the reply. The id must reach the
        // query although no class was chosen by hand.
        for (const QString& path : {kTop, kLeast}) {
            const QList<RecordedRequest> reads = backend.requestsTo("GET", path);
            QCOMPARE(reads.size(), 1);
            QCOMPARE(reads[0].rawQuery, QByteArray("school_id=3&class_id=12"));
            QCOMPARE(testenv::apiHeaderNames(reads[0]), QList<QByteArray>({"Authorization", "Content-Type"}));
            QCOMPARE(reads[0].header("Authorization"), QByteArray("Bearer test-token"));
        }

        const FrameState& s = p->frame()->state();
        QCOMPARE(s.pageTitle, QStringLiteral("Student Performance Overview"));
        // The header's badge numbers are checked together with empty item lists, so neither count
        // is derived from the items.
        QCOMPARE(s.messageCount, 3);
        QCOMPARE(s.notificationCount, 5);
        QVERIFY(s.messageItems.isEmpty() && s.notificationItems.isEmpty());
        QCOMPARE(s.displayName, QStringLiteral("Admin"));
        QCOMPARE(s.displayRole, QStringLiteral("Basic Admin"));

        // The entry that is no object is left out, and the first item stands for no class at all.
        QCOMPARE(entries(p->classChoice()), QStringList({"All Classes (Global Scope)", "JSS 1", "Unnamed Class"}));
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
        QCOMPARE(p->activeFilter(), QStringLiteral("ALL"));
        QVERIFY(p->modeButtons()[0]->isChecked());

        QCOMPARE(p->cardsHeading()->text(), QStringLiteral("Filtered Metrics Registry (6 Items Displayed)"));
        // Sorted from the highest score down, with 91.26 shown as 91.3. No rank is shown in this
        // mode, hence the dash in the second place.
        QCOMPARE(cards(p), QStringList({
                               "Ada Obi | - | Class: JSS 1 | Excellent | 91.3%",
                               "Ada Obi | - | Class: JSS 1 | Excellent | 91.3%",
                               "Bola | - | Class: JSS 1 | Outstanding | 72.0%",
                               "Chi | - | Class: JSS 1 | Class Top Performer | 60.0%",
                               "Dayo | - | Class: JSS 1 | Needs Support | 59.0%",
                               "Student | - | Class: JSS 2 | Critical Risk | 35.0%",
                           }));

        // The tier chart counts the six rows shown by band.
        QVERIFY(p->chartPanel()->isVisible());
        QCOMPARE(p->chartHeading()->text(), QStringLiteral("Performance Tiers Headcount Breakdown"));
        const charts::LineChartModel& m = p->chart()->model();
        QCOMPARE(m.series.size(), 1);
        // The x value is the band and y its headcount: two at 91.26, then one each at 72, 60, 59
        // and 35. Ada is counted twice because the rows are counted, not the students.
        QCOMPARE(m.series[0].points, (QList<QPointF>{{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
        QCOMPARE(m.series[0].color, QColor(0xFF18FFFF));
        QCOMPARE(*m.series[0].areaFill, theme::withAlpha(QColor(0xFF18FFFF), 0.15));
        QVERIFY(!m.series[0].curved && m.series[0].dots && m.series[0].width == 3);
        QCOMPARE(*m.scale.minY, 0.0);
        // The tallest band has 2, so the axis reaches 3 and the line does not touch the top.
        QCOMPARE(*m.scale.maxY, 3.0);
        QVERIFY(m.grid.horizontal && !m.grid.vertical);
        // Positions 5 and 1.5 have no band; they must give an empty text rather than the nearest
        // name or an index past the end.
        QCOMPARE(axisLabels(m.bottom, {0, 1, 2, 3, 4, 5, 1.5}), QStringList({"Exc", "Out", "Sat", "Supp", "Risk", "", ""}));
        QCOMPARE(axisLabels(m.left, {0, 1, 3}), QStringList({"0", "1", "3"}));
        QCOMPARE(m.left.interval, 1.0); // the counts' axis is labelled at whole numbers only
        QVERIFY(!m.tooltip); // the kit's own

        QVERIFY(p->insightPanel()->isVisible());
        QCOMPARE(p->insightPanel()->headingText(), QStringLiteral("ACADEMIC PROGRESS SUMMARY: OVERALL CLASSROOM ACADEMIC HEALTH"));

        // The header's "Logout" asks before it signs out, like every page's.
        auto* header = qobject_cast<PortalHeader*>(p->frame()->header());
        QVERIFY(header);
        header->chooseLogout();
        QTRY_VERIFY(ModalDialog::topDialog(&w.host));
        ModalDialog* confirm = ModalDialog::topDialog(&w.host);
        QVERIFY(confirm->button(QStringLiteral("Logout")));
        // Turning the question down must close it and leave the page open, so the rest of the
        // session is untouched.
        confirm->done(ModalDialog::Rejected);
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QCOMPARE(w.nav->currentPage(), p);
    }

    // The same score gets another tier in another mode, so each row names its mode. The edges 40,
    // 60, 70 and 85 belong to the higher tier, and the values just below them check the other
    // side.
    void tiers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QColor>("colour");
        // "Needs Support" and "Class Top Performer" share one colour, so the colour alone would
        // not tell a 59 from a 60; the name is compared as well.
        QTest::newRow("all 59") << "ALL" << 59.0 << "Needs Support" << QColor(0xFF3F51B5);
        QTest::newRow("all 60") << "ALL" << 60.0 << "Class Top Performer" << QColor(0xFF3F51B5);
        QTest::newRow("all 39.9") << "ALL" << 39.9 << "Critical Risk" << QColor(0xFFF44336);
        QTest::newRow("all 85") << "ALL" << 85.0 << "Excellent" << QColor(0xFF009688);
        QTest::newRow("risk 39.9") << "RISK" << 39.9 << "Critical Risk" << QColor(0xFFF44336);
        QTest::newRow("risk 40") << "RISK" << 40.0 << "Needs Support" << QColor(0xFF3F51B5);
        QTest::newRow("risk 59.9") << "RISK" << 59.9 << "Needs Support" << QColor(0xFF3F51B5);
        QTest::newRow("risk 60") << "RISK" << 60.0 << "Watchlist" << QColor(0xFFFFC107);
        // In risk mode a score of 60 or more is "Watchlist" however high it is; the better tiers
        // are not used there.
        QTest::newRow("risk 95") << "RISK" << 95.0 << "Watchlist" << QColor(0xFFFFC107);
        // In top mode even a score of 10 gets the lowest of the good tiers, since the risk tiers
        // do not apply to that list.
        QTest::newRow("top 10") << "TOP" << 10.0 << "Class Top Performer" << QColor(0xFF3F51B5);
        QTest::newRow("top 70") << "TOP" << 70.0 << "Outstanding" << QColor(0xFF2196F3);
        QTest::newRow("top 84.9") << "TOP" << 84.9 << "Outstanding" << QColor(0xFF2196F3);
    }
    void tiers()
    {
        QFETCH(QString, mode);
        QFETCH(double, score);
        QFETCH(QString, tier);
        QFETCH(QColor, colour);
        QCOMPARE(tierOf(score, mode), (Tier{tier, colour}));
    }

    // "Top 10 High" shows the top list in reply order, ranked, with its score chart;
    // "Top 10 Risk" the least list; switching sends nothing.
    void modeSwitch()
    {
        Json top = Json::array();
        // The size is read before the row is added, so the scores run 50, 55, 60 up to 85. There
        // are eight names, two more than are shown.
        for (const char* name : {"Chukwuemeka Obi", "Amaka Eze", "Bisi", "Kemi", "Lola", "Musa", "Ngozi", "Obi"})
            top.push_back(student(name, 50 + 5 * double(top.size())));
        // Gives the second row the highest score. It must stay second, which shows that this mode
        // keeps the reply's order and does not sort.
        top[1] = student("Amaka Eze", 87.5, "SS 2");
        answerAll(top, Json::array({student("Tunde Bakare", 32), Json{{"class_name", "JSS 3"}}}));
        testenv::PageHarness w;
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        // Forgets the requests made while opening, so that the counts at the end cover the mode
        // switches alone. The standing replies stay in place.
        backend.clear();

        testenv::click(p->modeButtons()[1]);
        // The filter and the updating mark are checked straight after the click, before the event
        // loop runs again and the short update can end.
        QCOMPARE(p->activeFilter(), QStringLiteral("TOP"));
        QVERIFY(p->isUpdating());
        QVERIFY(p->insightPanel()->updatingLabel()->isVisible());
        // The target is set at once, while the opacity itself moves over time; that is why the
        // value is polled below and the target is not.
        QCOMPARE(p->insightPanel()->sentencesOpacityTarget(), 0.4);
        QTRY_VERIFY(p->insightPanel()->sentencesOpacity() < 1.0); // the sentences fade
        QTRY_VERIFY(!p->isUpdating());
        QVERIFY(p->insightPanel()->activeBadge()->isVisible());
        QTRY_COMPARE(p->insightPanel()->sentencesOpacity(), 1.0); // and come back
        QVERIFY(p->modeButtons()[1]->isChecked() && !p->modeButtons()[0]->isChecked());
        // Ranks follow the position in the reply, so Amaka is #2 with 87.5%. The last two of the
        // eight rows are cut off.
        QCOMPARE(cards(p), QStringList({
                               "Chukwuemeka Obi | #1 | Class: JSS 1 | Class Top Performer | 50.0%",
                               "Amaka Eze | #2 | Class: SS 2 | Excellent | 87.5%",
                               "Bisi | #3 | Class: JSS 1 | Class Top Performer | 60.0%",
                               "Kemi | #4 | Class: JSS 1 | Class Top Performer | 65.0%",
                               "Lola | #5 | Class: JSS 1 | Outstanding | 70.0%",
                               "Musa | #6 | Class: JSS 1 | Outstanding | 75.0%",
                           }));
        QCOMPARE(p->chartHeading()->text(), QStringLiteral("Top Student Standings (%)"));
        charts::LineChartModel m = p->chart()->model();
        QCOMPARE(m.series[0].color, QColor(0xFF536DFE));
        QCOMPARE(m.series[0].points.size(), 6);
        QCOMPARE(m.series[0].points[1], QPointF(1, 87.5));
        QCOMPARE(*m.scale.minY, 0.0);
        QCOMPARE(*m.scale.maxY, 100.0);
        QCOMPARE(axisLabels(m.left, {0, 50, 100}), QStringList({"0%", "50%", "100%"}));
        // The first name is used, cut to six letters with two dots when it is longer:
        // "Chukwuemeka" gives "Chukwu..", "Amaka" stays whole. Index 6 has a row in the reply but
        // not in the chart, so it is empty, like -1.
        QCOMPARE(axisLabels(m.bottom, {0, 1, 2, 6, -1}), QStringList({"Chukwu..", "Amaka", "Bisi", "", ""}));
        QVERIFY(m.tooltip);
        // Calls the tooltip function as the chart would for the second point. Unlike the axis, it
        // gives the full name.
        const QList<charts::TooltipLine> tip = m.tooltip({charts::TouchedSpot{0, 1, 1, 87.5, QColor()}});
        QCOMPARE(tip.size(), 1);
        QCOMPARE(tip[0].text, QStringLiteral("Amaka Eze\n87.5%"));
        QCOMPARE(tip[0].color, QColor(0xFF3F51B5));
        QCOMPARE(m.tooltipBackground, QColor(Qt::white));

        // No waiting here: the cards and the chart must already show the new mode while the
        // panel's update is still running.
        testenv::click(p->modeButtons()[2]);
        QCOMPARE(cards(p), QStringList({"Tunde Bakare | - | Class: JSS 1 | Critical Risk | 32.0%",
                                        "Student | - | Class: JSS 3 | Critical Risk | 0.0%"}));
        QCOMPARE(p->chartHeading()->text(), QStringLiteral("Risk Vectors Performance Scope (%)"));
        m = p->chart()->model();
        QCOMPARE(m.series[0].color, QColor(0xFFFF5252));
        QCOMPARE(m.series[0].points, (QList<QPointF>{{0, 32}, {1, 0}}));
        // A row without a name leaves the axis empty, while its card and its tooltip say
        // "Student".
        QCOMPARE(axisLabels(m.bottom, {0, 1}), QStringList({"Tunde", ""}));
        QCOMPARE(m.tooltip({charts::TouchedSpot{0, 1, 1, 0, QColor()}})[0].text, QStringLiteral("Student\n0.0%"));
        QCOMPARE(p->insightPanel()->headingText(), QStringLiteral("ACADEMIC PROGRESS SUMMARY: TARGETED INTERVENTION FLAGS"));
        // The quiet period gives a late request time to arrive; counting at once could miss one
        // that was still on its way.
        QVERIFY(backend.waitForQuiet(200));
        QCOMPARE(backend.count("GET", kTop) + backend.count("GET", kLeast) + backend.count("GET", kClasses), 0);
    }

    void variants_data()
    {
        QTest::addColumn<QString>("classId"); // "-" for none
        QTest::addColumn<int>("topCount");
        QTest::addColumn<int>("riskCount");
        QTest::addColumn<int>("variant");
        // The variant is (class id + both list lengths) mod 5: 12 + 4 + 5 = 21 gives 1.
        QTest::newRow("class 12, 4 and 5") << "12" << 4 << 5 << 1;
        QTest::newRow("all classes, 10 and 10") << "-" << 10 << 10 << 0;
        // An id that is not a whole number counts as 0, so the 3 comes from the top list alone.
        QTest::newRow("class code with letters") << "JSS1A" << 3 << 0 << 3;
        // The result must lie from 0 to 4: -7 gives 3, where the plain C++ remainder would be -2
        // and no valid index.
        QTest::newRow("negative id") << "-7" << 0 << 0 << 3;
        QTest::newRow("empty lists") << "4" << 0 << 0 << 4;
    }
    void variants()
    {
        QFETCH(QString, classId);
        QFETCH(int, topCount);
        QFETCH(int, riskCount);
        QFETCH(int, variant);
        // The table column is a QString and cannot hold "no class", so "-" is turned into an empty
        // optional here.
        const std::optional<QString> id = classId == "-" ? std::nullopt : std::optional<QString>(classId);
        QCOMPARE(insightVariant(id, topCount, riskCount), variant);
    }

    // The figures go into the stored sentences over the whole lists, not the six shown.
    void sentenceFigures()
    {
        // Both lists empty: averages 0.0, leader "N/A", counts 0.
        InsightFigures none = insightFigures({}, {});
        // The variant is passed as 0 to fix which stored sentence is filled in, so the test does
        // not depend on how variants are picked. Empty lists must give 0.0 and not divide by zero.
        QCOMPARE(plainText(insightFor(kModeTop, 0, none).sentences[0]),
                 QStringLiteral("Strong Curriculum Mastery: The top performing segment is maintaining an excellent cohort "
                                "average grade of 0.0%, validating robust primary concept retention."));
        // The first 32 characters end just after "holds the ", enough to see that "N/A" took the
        // leader's place.
        QCOMPARE(plainText(insightFor(kModeTop, 0, none).sentences[1]).left(32),
                 QStringLiteral("Classroom Leader: N/A holds the "));
        QCOMPARE(plainText(insightFor(kModeAll, 0, none).sentences[0]),
                 QStringLiteral("Class Cohort Distribution: Reviewing 0 total profiles across the system framework "
                                "demonstrates a generalized class health average of 0.0%."));

        // Least scores 35, 39.9, 40, 52: two severe, average 41.7.
        const QList<StudentPerformanceRow> risk{{{}, 35, {}}, {{}, 39.9, {}}, {{}, 40, {}}, {{}, 52, {}}};
        QList<StudentPerformanceRow> top;
        // Scores 50 to 95 in steps of 5, average 725 / 10 = 72.5. If only the six shown were
        // taken, the average would be 62.5.
        for (int i = 0; i < 10; ++i)
            top << StudentPerformanceRow{i == 0 ? std::nullopt : std::optional<QString>("S"), double(50 + i * 5), {}};
        const InsightFigures f = insightFigures(top, risk);
        // Severe means strictly under 40: 35 and 39.9 count, while 40 itself does not.
        QCOMPARE(f.severe, 2);
        // (35 + 39.9 + 40 + 52) / 4 = 41.725, shown with one decimal.
        QCOMPARE(oneDecimal(f.riskAvg), QStringLiteral("41.7"));
        QCOMPARE(oneDecimal(f.topAvg), QStringLiteral("72.5")); // all ten, though six are shown
        QCOMPARE(f.leader, QStringLiteral("N/A"));               // the first top row has no name
        QCOMPARE(f.total, 14);
        QCOMPARE(plainText(insightFor(kModeRisk, 0, f).sentences[1]),
                 QStringLiteral("Urgent Intervention Footprint: There are 2 student(s) trailing below standard pass "
                                "definitions (40%), needing explicit safety nets."));
        QCOMPARE(plainText(insightFor(kModeAll, 0, f).sentences[1]),
                 QStringLiteral("Noticeable Performance Divergence: A clear variance splits advanced learners (72.5%) "
                                "from high-priority support nodes (41.7%). A blanket teaching pace will alienate outliers."));
        // The mean is taken over the 14 rows, (725 + 166.9) / 14 = 63.7. Averaging the two list
        // averages would give 57.1 and ignore that the lists differ in length.
        QCOMPARE(plainText(insightFor(kModeAll, 3, f).sentences[0]),
                 QStringLiteral("System Macro Diagnostics: Monitored enrollment of 14 records produces an active group "
                                "mean output of 63.7%."));
    }

    // The lead-ins and figures come out bold in indigo from the stored markers; a name from
    // the backend is drawn as it is, markers and tags included, never read as emphasis.
    void emphasisComesFromTheStoredSentence()
    {
        // Class 12 with one top and one least row: variant (12 + 2) % 5 = 4.
        answerAll(Json::array({student("<b>Ada</b> **Obi**", 88)}), Json::array({student("Dayo", 30)}));
        testenv::PageHarness w;
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        testenv::click(p->modeButtons()[1]);
        // The documents hold the new mode's sentences as soon as the button is clicked, so they
        // are read without waiting for the update to end.
        const QList<QTextDocument*> docs = p->insightPanel()->sentenceDocuments();
        QCOMPARE(docs.size(), 3);
        // The name is one bold run with its tags and asterisks as plain characters. Had it been
        // put in before the markers were parsed, "**Obi**" would have lost its asterisks and split
        // the run.
        QCOMPARE(drawnRuns(docs[1]),
                 QStringList({"*Model Excellence:", " ", "*<b>Ada</b> **Obi**",
                              " stands out as an exemplary anchor node for standard scholastic evaluation matrices "
                              "within this tier."}));
        // The figure is its own bold run; with a single top row the average is that row's 88.
        QCOMPARE(drawnRuns(docs[0]), QStringList({"*Systemic Success Indicators:",
                                                  " This student cohort is running at an average of ", "*88.0%",
                                                  ", demonstrating absolute synergy with current instruction methods."}));
        QCOMPARE(p->insightPanel()->headingText(),
                 QStringLiteral("ACADEMIC PROGRESS SUMMARY: HIGH ACADEMIC ACHIEVERS PROFILE"));
    }

    // A sentence's height for a width is its text's height wrapped at that width, however the
    // widths are asked in turn, and it is drawn at its own width after a layout asked another.
    void sentencesWrapAtTheWidthAsked()
    {
        // The panel is tested by itself, with no page and no backend, so its width is set here and
        // not by a page layout.
        LiveInsightPanel panel;
        panel.setInsight(insightFor(kModeAll, 0, insightFigures({}, {})), false);
        panel.resize(1000, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QList<QTextDocument*> docs = panel.sentenceDocuments();
        QVERIFY(!docs.isEmpty());
        for (QTextDocument* doc : docs) {
            // A sentence's document is a child of the widget that draws it, which is how the test
            // gets from the text to its view.
            auto* view = qobject_cast<QWidget*>(doc->parent());
            QVERIFY(view);
            // Measuring on a clone leaves the view's own document alone; wrapping the original
            // here would set the very width that is checked below. The clone has no parent, so the
            // pointer owns it.
            const std::unique_ptr<QTextDocument> copy(doc->clone());
            int narrowHeight = 0, wideHeight = 0;
            // The widths go back and forth so that a height kept from the previous width would
            // show up as wrong. The last value stored as the wide height is the one for 640.
            for (int width : {900, 300, 900, 300, 640}) {
                copy->setTextWidth(width);
                QCOMPARE(view->heightForWidth(width), int(std::ceil(copy->size().height())));
                (width == 300 ? narrowHeight : wideHeight) = view->heightForWidth(width);
            }
            QVERIFY(narrowHeight > wideHeight);
            // Asks for a height at half the width, as a layout may do, and then paints. The
            // document must be back at the widget's width, or the text would be drawn wrapped too
            // narrowly.
            view->heightForWidth(view->width() / 2);
            view->repaint();
            QCOMPARE(int(doc->textWidth()), view->width());
        }
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The limits are exclusive: three columns need more than 1100 pixels and two need more
        // than 700, so 1100 and 700 themselves fall to the lower count.
        QTest::newRow("1101") << 1101 << 3;
        QTest::newRow("1100") << 1100 << 2;
        QTest::newRow("701") << 701 << 2;
        QTest::newRow("700") << 700 << 1;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(PerformanceCardGrid::columnsFor(width), columns);
    }

    // A class choice reads both lists for it (all classes: no class_id); "Refresh" reads the
    // classes again and returns to the first class.
    void classChoiceAndRefresh()
    {
        answerAll(Json::array({student("Ada", 90)}), Json::array());
        testenv::PageHarness w;
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        // From here on the recorded requests are those caused by the choice, not by the opening.
        backend.clear();
        testenv::choose(p->classChoice(), QStringLiteral("All Classes (Global Scope)"));
        QTRY_VERIFY(!p->isLoading());
        // "All Classes" is held as an empty optional, and the queries then carry no class_id at
        // all instead of an empty one.
        QCOMPARE(p->selectedClassId(), std::nullopt);
        QCOMPARE(backend.requestsTo("GET", kTop).value(0).rawQuery, QByteArray("school_id=3"));
        QCOMPARE(backend.requestsTo("GET", kLeast).value(0).rawQuery, QByteArray("school_id=3"));
        // Changing the class does not read the class list again; that is left to "Refresh".
        QCOMPARE(backend.count("GET", kClasses), 0);

        backend.clear();
        testenv::click(p->refreshButton());
        // Both conditions are needed: the count shows that the reload got as far as the student
        // lists, and the loading state that their replies have been taken in.
        QTRY_VERIFY(backend.count("GET", kLeast) == 1 && !p->isLoading());
        QCOMPARE(backend.count("GET", kClasses), 1);
        // The choice made before the refresh is not kept; the page is back at class 12.
        QCOMPARE(p->selectedClassId(), std::optional<QString>("12"));
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
        QCOMPARE(backend.requestsTo("GET", kTop).value(0).rawQuery, QByteArray("school_id=3&class_id=12"));
    }

    // Failed student reads keep both lists and say so in a red snack bar; JSON without a
    // "data" list (a refusal, a list) reads as empty; a failed class list offers only all
    // classes, silently.
    void failures_data()
    {
        QTest::addColumn<FakeReply>("classReply");
        QTest::addColumn<FakeReply>("topReply");
        QTest::addColumn<FakeReply>("leastReply");
        QTest::addColumn<bool>("snackBar");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("topRows"); // the rows each list keeps when no snack bar shows
        QTest::addColumn<int>("riskRows");
        const FakeReply html = FakeReply::text("<html>bad gateway</html>", 502);
        const FakeReply ok = FakeReply::json(classes());
        const FakeReply top = FakeReply::json(students(Json::array({student("Ada", 90)})));
        const FakeReply noRows = FakeReply::json(students(Json::array()));
        // The top reply is good, yet neither list may be taken: the two are accepted together or
        // not at all. The row counts at the end are not looked at when a snack bar is expected.
        QTest::newRow("least not JSON") << ok << top << html << true << "school_id=3&class_id=12" << 0 << 0;
        // Valid JSON of the wrong shape is not a failure: that list reads as empty and the other
        // keeps its row. The next row checks the same the other way round.
        QTest::newRow("least a list at the top") << ok << top << FakeReply::json(Json::array({1})) << false
                                                 << "school_id=3&class_id=12" << 1 << 0;
        QTest::newRow("top a list at the top") << ok << FakeReply::json(Json::array({student("Ada", 90)}))
                                               << FakeReply::json(students(Json::array({student("Bo", 20)}))) << false
                                               << "school_id=3&class_id=12" << 0 << 1;
        QTest::newRow("least without a connection") << ok << top << FakeReply::closed() << true << "school_id=3&class_id=12"
                                                    << 0 << 0;
        // A 403 with a JSON body counts as a reply without data, so no snack bar shows and the top
        // row stays.
        QTest::newRow("least refused without data") << ok << top << FakeReply::json({{"status", "error"}}, 403) << false
                                                    << "school_id=3&class_id=12" << 1 << 0;
        // Without a class list there is no first class to choose, so the student lists are read
        // for the whole school, with no class_id in the query.
        QTest::newRow("class list not JSON") << html << top << noRows << false << "school_id=3" << 1 << 0;
        QTest::newRow("class list without data") << FakeReply::json({{"status", "success"}}) << top << noRows << false
                                                 << "school_id=3" << 1 << 0;
    }
    void failures()
    {
        QFETCH(FakeReply, classReply);
        QFETCH(FakeReply, topReply);
        QFETCH(FakeReply, leastReply);
        QFETCH(bool, snackBar);
        QFETCH(QString, query);
        QFETCH(int, topRows);
        QFETCH(int, riskRows);
        backend.on("GET", kClasses, classReply);
        backend.on("GET", kTop, topReply);
        backend.on("GET", kLeast, leastReply);
        testenv::PageHarness w;
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        QCOMPARE(QString::fromLatin1(backend.requestsTo("GET", kTop).value(0).rawQuery), query);
        // Failures on this page are told in a snack bar or not at all; the frame's error overlay
        // must stay hidden in each row of the table.
        QVERIFY(!p->frame()->isErrorOverlayVisible());
        if (snackBar) {
            QTRY_COMPARE(testenv::toastText(p), QStringLiteral("Error updating isolated metrics configuration panel."));
            QVERIFY(testenv::toastIsError(p));
            QVERIFY(p->topStudents().isEmpty()); // neither list taken
            QVERIFY(p->emptyState()->isVisible());
            QVERIFY(!p->chartPanel()->isVisible());
            // Class 12 and no rows: variant 2, with the figures of empty lists.
            QCOMPARE(p->insightPanel()->sentenceTexts().value(0),
                     QStringLiteral("Structural Health Readout: Total student data pool shows 0 students performing at "
                                    "an aggregate level of 0.0%."));
        } else {
            QCOMPARE(testenv::toastText(p), QString());
            QCOMPARE(p->topStudents().size(), topRows);
            QCOMPARE(p->riskStudents().size(), riskRows);
            // The sum holds because the rows are fewer than the six that the "ALL" mode keeps.
            QCOMPARE(cards(p).size(), topRows + riskRows); // both lists under "all"
        }
        // The query without a class_id marks the rows in which the class list failed, so the entry
        // for all classes must stand alone in the combo.
        if (query == "school_id=3")
            QCOMPARE(entries(p->classChoice()), QStringList({"All Classes (Global Scope)"}));
    }

    // Both lists empty: the empty state, no chart.
    void emptyLists()
    {
        answerAll(Json::array(), Json::array());
        testenv::PageHarness w;
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        QVERIFY(p->emptyState()->isVisible());
        QVERIFY(testenv::hasText(p, QStringLiteral("No parameters match the current active dashboard filters.")));
        // The heading with the number of items goes away along with the chart, so no "0 Items
        // Displayed" is shown above the empty state.
        QVERIFY(!p->cardsHeading()->isVisible());
        QVERIFY(!p->chartPanel()->isVisible());
    }

    // The lists of a class chosen earlier, answering late, are dropped.
    void staleRepliesDropped()
    {
        config().idleTimeoutMs = 30000; // class 12's replies are held below
        backend.on("GET", kClasses, FakeReply::json(classes()));
        for (const QString& path : {kTop, kLeast})
            backend.on("GET", path, [](const RecordedRequest& r) {
                // The student's name is set to the class id of the request, so the row on the page
                // tells which class's reply was taken.
                const QString classId = r.queryValue(QStringLiteral("class_id")).value_or(QStringLiteral("all"));
                FakeReply reply = FakeReply::json(students(Json::array({student(json::toStd(classId).c_str(), 70)})));
                // Class 12's is held until the newer class's has been shown.
                return classId == QLatin1String("12") ? FakeReply::held(reply, QStringLiteral("older")) : reply;
            });
        testenv::PageHarness w;
        // Uses open rather than openLoaded: class 12's replies are held, so the page would still
        // count as loading.
        auto* p = w.open<TopStudentsPage>(kRoute);
        QVERIFY(p);
        // The older read must be on its way before the class is changed; otherwise there would be
        // no late reply to drop.
        QTRY_COMPARE(backend.count("GET", kLeast), 1); // class 12's, answering late
        QCOMPARE(p->classChoice()->currentText(), QStringLiteral("JSS 1"));
        // "Unnamed Class" is the entry for id 14, whose replies are not held.
        testenv::choose(p->classChoice(), QStringLiteral("Unnamed Class"));
        QTRY_COMPARE(backend.count("GET", kLeast), 2);
        // The page counts itself loading until the older reads have ended too.
        QTRY_COMPARE(p->riskStudents().value(0).studentName, std::optional<QString>("14"));
        // Released after the newer rows are in place, so a page that took any reply as it came
        // would now go back to class 12's rows.
        backend.release(QStringLiteral("older"));
        QTRY_VERIFY(!p->isLoading());
        QVERIFY(testenv::readsAnswered()); // the older replies have come and gone
        QCOMPARE(p->selectedClassId(), std::optional<QString>("14"));
        QCOMPARE(p->topStudents().value(0).studentName, std::optional<QString>("14"));
        QCOMPARE(p->riskStudents().value(0).studentName, std::optional<QString>("14"));
        // A dropped reply is not an error and must not raise the snack bar.
        QCOMPARE(testenv::toastText(p), QString());
    }

    // Writes a picture of the loaded page when BRACKENLOFT_SCREENSHOT names a PNG file.
    void screenshot()
    {
        // An unset variable and an empty one read the same here, and both skip the test, so
        // ordinary runs write no picture.
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        answerAll(Json::array({student("Ada Obi", 91.26), student("Bola Chukwuemeka", 72), student("Chi", 60)}),
                  Json::array({student("Dayo", 59), student(nullptr, 35, "JSS 2")}));
        testenv::PageHarness w;
        // Resized before the page opens, so that it is laid out at this size from the start.
        w.host.resize(1500, 1000);
        auto* p = w.openLoaded<TopStudentsPage>(kRoute);
        QVERIFY(p);
        // Waits for the update to end, or the picture could catch the sentences half faded.
        QTRY_VERIFY(!p->isUpdating());
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_topstudents

// The moc include has to follow, since the class with Q_OBJECT lives in this source file and not
// in a header.
BRACKENLOFT_TEST_MAIN(tst_topstudents, TestTopStudents)
#include "tst_topstudents.moc"
