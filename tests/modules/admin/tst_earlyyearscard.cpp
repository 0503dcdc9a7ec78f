/*
 * Tests the early-years report card page against a faked backend and reads back the PDF files it
 * prints. The flow is to register a report reply, push the route, wait for loading to end, then
 * check the page, the recorded requests or the written file. The report reply must be in place
 * before open(), because opening the page starts the reads; settings and logo replies come from
 * resetCase, and a case may replace them. The last two tests leave out page and backend and call
 * the export service's render directly, so the layout is judged from the PDF's text and word boxes
 * alone.
 */
#include "core/Config.h"
#include "modules/admin/pages/reports/AdminViewEarlyYearsReportCardPage.h"
#include "modules/admin/pages/reports/exports/EarlyYearsReportCardExportService.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/TestMain.h"
#include "ui/dialogs/Toast.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/NetworkImage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace tst_earlyyearscard {

using namespace brackenloft;

namespace {

const QString kRoute = QStringLiteral("/admin-view-earlyyears-reportcard");
const QString kReport = QStringLiteral("/api/getStudentEarlyYearsReportCard");
const QString kSettings = QStringLiteral("/api/getSettings");

// A null subject or grade leaves its key out of the item instead of storing a null, which is how a
// test gets an entry with no subject and no grade.
Json item(const char* subject, const char* topic, const char* grade)
{
    Json i{{"learning_area", "Cognitive Development"}, {"topic_metric", topic}};
    if (subject)
        i["subject_name"] = subject;
    if (grade)
        i["milestone_grade"] = grade;
    return i;
}

// The items share one subject, so they form one group under one banner and n alone decides the
// page count: 13 items fit on one page, 14 need two.
Json items(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(item("Numeracy", "Counts to ten", "Meeting"));
    return list;
}

// Passing nullptr as info drops "student_info" from the reply altogether, which makes the page
// fall back to its stand-by name and registration texts.
Json reportReply(const Json& data, const Json& info = {{"name", "Zor Vod"}, {"reg_num", "EY/24/007"}})
{
    Json reply{{"status", true}, {"data", data}};
    if (!info.is_null())
        reply["student_info"] = info;
    return reply;
}

// The space in the term matters to the tests: it becomes First%20Term in the query and first_term
// in the exported file name.
Json args()
{
    return {{"classId", 12}, {"studentId", 7}, {"session", "2025-2026"}, {"term", "First Term"}};
}

QString toastText(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t ? t->text() : QString();
}

} // namespace

class TestEarlyYearsCard : public testenv::BackendTest {
    Q_OBJECT
    QTemporaryDir m_documents;

    void resetCase() override
    {
        testenv::seedAdmin();
        config().documentsPath = m_documents.path() + QStringLiteral("/Documents");
        // The temporary folder lives as long as the test object, so exports of an earlier case
        // would still be there. A leftover file would push the next export to a name ending in _1
        // and break the name checks.
        QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).removeRecursively();
        // The cache is reached through a static call and so outlives a page; emptying it keeps a
        // logo fetched in one case from serving another.
        NetworkImage::clearCache();
        backend.on("GET", kSettings,
                   FakeReply::json({{"school_name", "Hill School"}, {"school_address", "1 Hill Road"}, {"school_phone", "0801"},
                                    {"school_logo", "/logo.png"}}));
        backend.on("GET", "/logo.png", FakeReply{.status = 200, .body = testenv::pngBytes(Qt::red), .headers = {{"Content-Type", "image/png"}}});
    }

    // Gives null when the route did not build the expected page or when loading has not ended
    // after 30 seconds, so callers verify the result before using it. A failed read still counts
    // as ended: the refusal cases get their page back.
    AdminViewEarlyYearsReportCardPage* open(testenv::PageHarness& w)
    {
        w.nav->pushNamed(kRoute, args());
        auto* page = qobject_cast<AdminViewEarlyYearsReportCardPage*>(w.nav->currentPage());
        if (page && !QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
            return nullptr;
        return page;
    }

    // Sorted by name, so the lists can be compared directly. A folder that does not exist yields
    // an empty list, the same as one without files.
    QStringList exported() const
    {
        return QDir(config().documentsPath + QStringLiteral("/brackenloft-exports")).entryList(QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    // The two reads as sent; groups in order of first appearance; stand-by texts.
    void loadsAndGroups()
    {
        // Four items give three groups: both Numeracy entries join although Literacy stands
        // between them, and the entry without a subject goes under "General Core Evaluation" at
        // the end.
        backend.on("GET", kReport, FakeReply::json(reportReply(
                                       Json::array({item("Numeracy", "Counts", "Very Good"), item("Literacy", "Reads", "Needs Support"),
                                                    item("Numeracy", "Adds", "Emerging"), item(nullptr, "Plays", nullptr)}),
                                       nullptr)));
        testenv::PageHarness w;
        AdminViewEarlyYearsReportCardPage* page = open(w);
        QVERIFY(page);
        // value(0) yields an empty request if none was recorded, so a missing read fails the
        // comparison below instead of indexing past the end.
        const RecordedRequest settings = backend.requestsTo("GET", kSettings).value(0);
        QCOMPARE(settings.rawQuery, QByteArray("school_id=3"));
        QCOMPARE(testenv::apiHeaderNames(settings), (QList<QByteArray>{"Content-Type", "Authorization"}));
        const RecordedRequest report = backend.requestsTo("GET", kReport).value(0);
        QCOMPARE(report.rawQuery, QByteArray("school_id=3&student_id=7&session=2025-2026&term=First%20Term"));
        QCOMPARE(testenv::apiHeaderNames(report), (QList<QByteArray>{"Content-Type", "Authorization"}));

        QCOMPARE(page->groups().size(), 3);
        QCOMPARE(page->groups().at(0).first, QStringLiteral("Numeracy"));
        QCOMPARE(page->groups().at(0).second.size(), 2);
        QCOMPARE(page->groups().at(2).first, QStringLiteral("General Core Evaluation"));
        // The group data is complete once loading ends, but the heading is polled for, since its
        // widgets may appear later. It is searched in capitals, as the page shows it.
        QVERIFY(QTest::qWaitFor([page] { return testenv::hasText(page, QStringLiteral("GENERAL CORE EVALUATION")); }, 30000));
        QCOMPARE(page->nameLabel()->text(), QStringLiteral("STUDENT PROFILE"));
        QCOMPARE(static_cast<ColorPill*>(page->regBadge())->text(), QStringLiteral("REG: N/A"));
        QVERIFY(page->printButton()->isEnabled());
        QCOMPARE(AdminViewEarlyYearsReportCardPage::milestoneColor("Very Good"), QColor(0xFF3B82F6));
        QCOMPARE(AdminViewEarlyYearsReportCardPage::milestoneColor("needs support"), QColor(0xFFEF4444));
        QCOMPARE(AdminViewEarlyYearsReportCardPage::milestoneColor("Unrated"), QColor(0xFF64748B));
        // The pill belongs to the item without a grade. The area holds one pill per grade among
        // others, so it is picked by its text, and its grey must equal milestoneColor("Unrated").
        ColorPill* unrated = nullptr;
        for (ColorPill* pill : page->groupsArea()->findChildren<ColorPill*>())
            if (pill->text() == QStringLiteral("UNRATED"))
                unrated = pill;
        QVERIFY(unrated);
        QCOMPARE(unrated->textColor(), QColor(0xFF64748B));
    }

    // The three rows cover a reply with no entries and no message, a refusal whose own message is
    // passed on, and a body that cannot be parsed.
    void refusals_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("status text") << FakeReply::json({{"status", "success"}, {"data", Json::array()}})
                                     << "No report card entry data found for this context.";
        QTest::newRow("message") << FakeReply::json({{"status", false}, {"message", "No card"}}, 404) << "No card";
        QTest::newRow("not json") << FakeReply::text("<html>")
                                  << "Error connecting to transcript ledger pipelines: ";
    }
    void refusals()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        backend.on("GET", kReport, reply);
        testenv::PageHarness w;
        AdminViewEarlyYearsReportCardPage* page = open(w);
        QVERIFY(page);
        // Compared by its start, because the unparseable reply's text ends in a colon and may be
        // followed by details of the error.
        QVERIFY2(page->message().startsWith(message), qPrintable(page->message()));
        QVERIFY(page->frame()->isErrorOverlayVisible());
        QVERIFY(!page->printButton()->isEnabled());
    }

    // A route without its three arguments does not build.
    void routeNeedsItsArguments()
    {
        // A valid reply is registered so that a refusal of the route can only come from its
        // arguments. The first push lacks classId and session; the second passes nothing.
        backend.on("GET", kReport, FakeReply::json(reportReply(Json::array())));
        testenv::PageHarness w;
        QVERIFY(!w.nav->pushNamed(kRoute, Json{{"studentId", "7"}, {"term", "First Term"}}));
        QVERIFY(!w.nav->pushNamed(kRoute));
    }

    // 14 items make 15 rows and two pages; the file is named from the card, then _1.
    void printsTwoPages()
    {
        backend.on("GET", kReport, FakeReply::json(reportReply(items(14))));
        testenv::PageHarness w;
        AdminViewEarlyYearsReportCardPage* page = open(w);
        QVERIFY(page);
        testenv::click(page->printButton());
        // Checked before the event loop runs again: the click itself must disable the button, or a
        // second press could start another print.
        QVERIFY(!page->printButton()->isEnabled());
        QVERIFY(QTest::qWaitFor([page] { return !page->isPrinting(); }, 30000));
        // Built from registration number, name and term in lower case, with slashes and spaces
        // turned into underscores: EY/24/007, Zor Vod and First Term. A slash left in would be
        // read as a folder separator.
        const QString file = QStringLiteral("early_years_ey_24_007_zor_vod_first_term.pdf");
        QCOMPARE(exported(), QStringList{file});
        const QString folder = config().documentsPath + QStringLiteral("/brackenloft-exports/");
        QCOMPARE(toastText(page), QStringLiteral("Document saved successfully at: ") + folder + file);
        const RecordedRequest logo = backend.requestsTo("GET", "/logo.png").value(0);
        QVERIFY(!logo.hasHeader("Authorization"));

        QFile f(folder + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const testpdf::Pdf pdf = testpdf::read(f.readAll());
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 2);
        const QString first = pdf.pages[0].text;
        for (const char* text : {"HILL SCHOOL", "BRACKENLOFT MANAGEMENT SYSTEM", "PUPIL: ZOR VOD", "REGISTRATION NUMBER: EY/24/007",
                                 "ACADEMIC SESSION: 2025-2026", "EVALUATION TERM: FIRST TERM", "SUBJECT AREA: NUMERACY",
                                 "MEETING", "Page 1 of 2"})
            QVERIFY2(first.contains(QString::fromUtf8(text)), text);
        // The total and the closing line stand on the last page, and the total covers the whole
        // card, not the items of that page.
        const QString second = pdf.pages[1].text;
        QVERIFY(second.contains("EARLY YEARS MILESTONE EXTRACT CONTINUATION (Page 2 of 2)"));
        QVERIFY(second.contains("Total Development Criteria Evaluated: 14"));
        QVERIFY(second.contains("End of Early Years Portfolio Record Summary Extract Sheet."));

        testenv::click(page->printButton());
        QVERIFY(QTest::qWaitFor([page] { return !page->isPrinting(); }, 30000));
        QCOMPARE(exported(), (QStringList{QStringLiteral("early_years_ey_24_007_zor_vod_first_term.pdf"),
                                          QStringLiteral("early_years_ey_24_007_zor_vod_first_term_1.pdf")}));
    }

    // A card is never written with invented school texts: a failed settings read is tried
    // again at print time; a second failure writes nothing.
    void printNeedsTheSettings()
    {
        // Replaces the settings reply from resetCase, so both the read at opening and the one at
        // printing fail.
        backend.on("GET", kSettings, FakeReply::json({{"message", "down"}}, 500));
        backend.on("GET", kReport, FakeReply::json(reportReply(items(2))));
        testenv::PageHarness w;
        AdminViewEarlyYearsReportCardPage* page = open(w);
        QVERIFY(page);
        QVERIFY(!page->frame()->isErrorOverlayVisible());
        testenv::click(page->printButton());
        QVERIFY(QTest::qWaitFor([page] { return !page->isPrinting(); }, 30000));
        QCOMPARE(backend.count("GET", kSettings), 2);
        QVERIFY2(toastText(page).startsWith(QStringLiteral("Failed to compile milestone portfolio PDF extract: ")),
                 qPrintable(toastText(page)));
        QCOMPARE(exported(), QStringList());
    }

    // One page for 13 items; a name from first_name alone; the colours of the words.
    void renderRules()
    {
        EarlyYearsReportCardExportService::Card card;
        for (const Json& i : items(13))
            card.items.append(i);
        // With the banner, 13 items make 14 rows, the most that the tests show on one page. A
        // single page carries no page number.
        card.studentInfo = {{"first_name", "Zor"}, {"reg_num", "EY/24/007"}};
        card.term = QStringLiteral("First Term");
        card.session = QStringLiteral("2025-2026");
        const testpdf::Pdf pdf = testpdf::read(EarlyYearsReportCardExportService::render(card, std::nullopt, QDateTime::currentDateTime()));
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY(pdf.pages[0].text.contains("PUPIL: ZOR"));
        QVERIFY(pdf.pages[0].text.contains("Total Development Criteria Evaluated: 13"));
        QVERIFY(!pdf.pages[0].text.contains("Page 1 of 1"));
        QCOMPARE(EarlyYearsReportCardExportService::milestonePdfColor("Meeting"), QColor(0xFF1976D2));
        QCOMPARE(EarlyYearsReportCardExportService::milestonePastelBg("Meeting"), QColor("#E8F0FE"));
        QCOMPARE(EarlyYearsReportCardExportService::milestonePastelBg("Unrated"), QColor("#F1F3F4"));
        QCOMPARE(EarlyYearsReportCardExportService::logoAddress("/logo.png"), config().apiBaseUrl + "/logo.png");
    }

    // A subject banner is as tall as its lines: the last line of a long subject name stands
    // inside the banner, clear of the first item below it.
    void subjectBannerHoldsItsLines_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::newRow("one line") << QStringLiteral("Numeracy");
        QTest::newRow("words over two lines")
            << QStringLiteral("Communication Language And Literacy Through Stories Rhymes Songs And Play");
        QTest::newRow("one long word") << QStringLiteral("Supercalifragilisticexpialidociousnesses") + QStringLiteral("Extra");
    }
    void subjectBannerHoldsItsLines()
    {
        QFETCH(QString, subject);
        EarlyYearsReportCardExportService::Card card;
        // Keeps the UTF-8 bytes alive while item() copies the text out of the pointer.
        const QByteArray name = subject.toUtf8();
        card.items.append(item(name.constData(), "Counts to ten", "Meeting"));
        card.studentInfo = {{"first_name", "Zor"}, {"reg_num", "EY/24/007"}};
        card.term = QStringLiteral("First Term");
        card.session = QStringLiteral("2025-2026");
        const testpdf::Pdf pdf =
            testpdf::read(EarlyYearsReportCardExportService::render(card, std::nullopt, QDateTime::currentDateTime()));
        QCOMPARE(pdf.pages.size(), 1);
        const QString banner = QStringLiteral("SUBJECT AREA: ") + subject.toUpper();
        // Both start at -1 so that a word not found fails the checks after the loop instead of
        // passing as a position.
        double bannerBottom = -1;
        double itemTop = -1;
        // Tops and bottoms grow down the page. "Counts" opens the item's text and marks its upper
        // edge. For the banner the lowest matching word wins, which is its last line; contains()
        // also accepts the pieces of a long word broken over lines, and single letters are skipped
        // because they would match almost anywhere.
        for (const testpdf::Word& w : pdf.pages[0].words) {
            if (w.text == QStringLiteral("Counts"))
                itemTop = w.box.top();
            else if (w.text.size() > 1 && w.text == w.text.toUpper() && banner.contains(w.text)
                     && w.box.top() > 150) // below the head of the card
                bannerBottom = std::max(bannerBottom, w.box.bottom());
        }
        QVERIFY(bannerBottom > 0);
        QVERIFY(itemTop > 0);
        // The banner's lower padding and the item's upper padding lie between them.
        QVERIFY2(itemTop - bannerBottom >= 8,
                 qPrintable(QStringLiteral("banner ends at %1, the item starts at %2").arg(bannerBottom).arg(itemTop)));
    }
};

} // namespace tst_earlyyearscard

BRACKENLOFT_TEST_MAIN(tst_earlyyearscard, TestEarlyYearsCard)
#include "tst_earlyyearscard.moc"
