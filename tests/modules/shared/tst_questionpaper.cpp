// The question paper: its date rule, the document, and the preview page of both kinds.
#include "core/Config.h"
#include "core/documents/PdfDocument.h"
#include "modules/shared/assessments/AssessmentPrintPreviewPage.h"
#include "modules/shared/assessments/QuestionPaper.h"
#include "support/PageHarness.h"
#include "support/PdfReader.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/documents/PdfPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace tst_questionpaper {

using namespace brackenloft;

namespace {

// What differs between the two kinds of paper as far as the backend is concerned: where the
// questions are read, and the key under which the reply gives the date.
struct Kind {
    AssessmentKind::Id id;
    QString prefix;
    const char* dateKey;
};

// Turns the "k" of a test row into a kind: 0 is the examination, any other number the quiz. The
// rows hold a plain int, so they can be filled in by a loop.
Kind kindOf(int k)
{
    return k == 0 ? Kind{AssessmentKind::Examination, "/api/examinations/", "exam_date"}
                  : Kind{AssessmentKind::Quiz, "/api/quiz/", "quiz_date"};
}

// The bank of the fixture: TeX in a prompt and an option, options as a JSON text, a prompt
// under "question_text", none at all, options that are no list, empty options.
Json bank()
{
    // Five questions, one page of paper. The doubled backslashes are C++ escapes; the page gets a
    // single one. The third has neither prompt key and options that can't be parsed, the fourth
    // has two blank options that still take their letters, and the fifth has a number where the
    // list should be.
    Json list = Json::array();
    list.push_back(Json({{"text", "Find $\\frac{1}{2}$ of 10"}, {"options", Json::array({"5", "$\\theta$", "10", "2"})}}));
    list.push_back(Json({{"question_text", "Is $\\pi$ rational?"}, {"options", "[\"True\",\"False\"]"}}));
    list.push_back(Json({{"options", "not json"}, {"correct_answer", "0"}}));
    list.push_back(Json({{"text", "Pick blank"}, {"options", Json::array({"", ""})}}));
    list.push_back(Json({{"text", "Numbered"}, {"options", 5}}));
    return list;
}

// A successful reply with the given questions. The texts are in mixed case on purpose, since the
// paper prints school, term, class and title in capitals.
Json reply(const Kind& kind, const Json& questions)
{
    Json body = {{"status", "success"},     {"class_name", "jss 1"},          {"term", "Second Term"},
                 {"session", "2024-2025"},  {"school_name", "Hill Top College"}, {"school_logo", "/uploads/logo.png"},
                 {"questions", questions}};
    // Set afterwards because the key depends on the kind. The paper prints this date as "March
    // 1st, 2025".
    body[kind.dateKey] = "2025-03-01";
    return body;
}

// Joins the text of the pages in order, so that positions in one string can be compared even when
// the two places are on different pages.
QString lettersOf(const testpdf::Pdf& pdf)
{
    QString all;
    for (const testpdf::Page& page : pdf.pages)
        all += page.text;
    return all;
}

} // namespace

// The cases work at three levels: the date rule by itself, the document built straight from a
// reply and read back, and the preview page with its requests. Just the last needs the scripted
// backend, but each case starts with a seeded teacher.
class TestQuestionPaper : public testenv::BackendTest {
    Q_OBJECT
    void resetCase() override { testenv::seedTeacher(); }

    // Rows for a case that runs once for each kind; the case turns "k" into its data with
    // kindOf().
    static void addKinds()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("examination") << 0;
        QTest::newRow("quiz") << 1;
    }

    // Opens the page of the given kind and waits until the questions have been read or refused.
    // The preview is built after that, so a case that looks at the document must call built() as
    // well. Returns null if loading takes more than 20 s.
    AssessmentPrintPreviewPage* open(testenv::PageHarness& w, const Kind& kind, const QString& id, const QString& title)
    {
        AssessmentPrintPreviewPage* page = kind.id == AssessmentKind::Quiz
                                               ? static_cast<AssessmentPrintPreviewPage*>(new QuizPrintPreviewPage(id, title))
                                               : new ExamPrintPreviewPage(id, title);
        w.nav->push(page);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 20000))
            return nullptr;
        return page;
    }

    // Waits until a preview exists and has stopped building. A failed build also ends the wait,
    // which is why the cases compare the state with Ready afterwards. After a format change or a
    // reload it can tell the new build from the last one only if the state has already turned to
    // Building when it is called.
    static bool built(AssessmentPrintPreviewPage* page)
    {
        return QTest::qWaitFor([page] { return page->preview() && page->preview()->state() != PdfPreview::State::Building; }, 20000);
    }

private Q_SLOTS:
    // The suffix follows the last digit, except that 11, 12 and 13 take "th": 21 gives "21st" but
    // 11 gives "11th". A text that is no valid date is printed as it came.
    void examDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("printed");
        QTest::newRow("1st") << "2025-03-01" << "March 1st, 2025";
        QTest::newRow("2nd") << "2025-01-02" << "January 2nd, 2025";
        QTest::newRow("3rd") << "2025-03-03" << "March 3rd, 2025";
        QTest::newRow("4th") << "2025-03-04" << "March 4th, 2025";
        QTest::newRow("11th") << "2025-03-11" << "March 11th, 2025";
        QTest::newRow("12th") << "2025-03-12" << "March 12th, 2025";
        QTest::newRow("13th") << "2025-03-13" << "March 13th, 2025";
        QTest::newRow("21st") << "2025-03-21" << "March 21st, 2025";
        QTest::newRow("22nd") << "2025-03-22" << "March 22nd, 2025";
        QTest::newRow("23rd") << "2025-03-23" << "March 23rd, 2025";
        QTest::newRow("31st") << "2025-03-31" << "March 31st, 2025";
        QTest::newRow("date-time") << "2025-12-02T09:00:00" << "December 2nd, 2025";
        // 01:30 at three hours ahead is 22:30 UTC on the day before, so the printed day is the
        // 1st.
        QTest::newRow("offset taken in UTC") << "2025-12-02T01:30:00+03:00" << "December 1st, 2025";
        // The last second of the day in UTC. A conversion to a zone ahead of UTC would print July
        // 1st.
        QTest::newRow("Z taken in UTC") << "2025-06-30T23:59:59Z" << "June 30th, 2025";
        QTest::newRow("not a date") << "next week" << "next week";
        // The day is not carried over into March; the text is handed back unchanged.
        QTest::newRow("impossible day") << "2025-02-30" << "2025-02-30";
        // An empty date has a text of its own, while the "N/A" in the next row passes through like
        // other words that are no date.
        QTest::newRow("empty") << "" << "N/A";
        QTest::newRow("N/A") << "N/A" << "N/A";
    }
    void examDates()
    {
        QFETCH(QString, date);
        QFETCH(QString, printed);
        QCOMPARE(formatExamDate(date), printed);
    }

    // The header, numbering, letters and notices, read back in both formats.
    void paperReadsBack_data()
    {
        QTest::addColumn<bool>("letter");
        QTest::newRow("A4") << false;
        QTest::newRow("Letter") << true;
    }
    void paperReadsBack()
    {
        QFETCH(bool, letter);
        const PdfPageSetup setup = PdfPreview::setupFor(letter ? QPageSize::Letter : QPageSize::A4, QPageLayout::Portrait);
        // The paper is built from the reply directly, without a page or a request. The title is
        // passed in separately, as the reply holds none.
        QuestionPaperData data = QuestionPaperData::fromReply(reply(kindOf(0), bank()), AssessmentKind::of(AssessmentKind::Examination),
                                                              QStringLiteral("First Term Maths"));
        const testpdf::Pdf pdf = testpdf::read(buildQuestionPaper(setup, data));
        QVERIFY(pdf.loaded);
        QCOMPARE(pdf.pages.size(), 1);
        // Compared within one point, since the size read back from the file may be rounded.
        QVERIFY(qAbs(pdf.pages[0].size.width() - setup.pageSize().width()) < 1);
        const QString text = pdf.pages[0].text;
        // Each text must be somewhere on the single page. The title line joins the given title and
        // the class, in capitals. A prompt without text prints a notice under its number, so the
        // numbering has no gap. A failure prints the whole page text beside the missing piece.
        for (const char* expected :
             {"HILL TOP COLLEGE", "BRACKENLOFT EXAMINATION ENGINE", "Exam Ref Node: SECOND TERM - 2024-2025",
              "FIRST TERM MATHS: JSS 1", "DATE: March 1st, 2025", "INSTRUCTIONS: Answer all questions in this section carefully.",
              "1. Find", "of 10", "A. 5", "B. θ", "C. 10", "D. 2", "2. Isπrational?", "A. True", "B. False",
              "3. Empty Question Statement", "4. Pick blank", "A.", "B.", "5. Numbered", "Page 1 of 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // (blanks beside a "$" are dropped: "Is $\\pi$ rational?" prints without them)
        // options that are no list print none
        const QString afterThree = text.mid(text.indexOf("3. Empty"), text.indexOf("4. Pick") - text.indexOf("3. Empty"));
        // The text is cut from the third question to the fourth first, since the letters of the
        // other questions would otherwise match.
        QVERIFY2(!afterThree.contains("A."), qPrintable(afterThree));
        QVERIFY(!text.contains("not json"));
        // the fraction stands as its two parts, one over the other, beside "Find"
        const QStringList lines = text.split('\n');
        qsizetype find = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains("1. Find"))
                find = i;
        // Guards the next check, which reads the line above. It fails when the prompt was not
        // found, as the index is then still -1, and when the prompt is the first or last line.
        QVERIFY(find > 0 && find + 1 < lines.size());
        // The reader may give the numerator as a line of its own above the prompt or on the same
        // line after "Find"; both mean that the fraction was set as two parts.
        QVERIFY2(lines[find - 1].trimmed() == "1" || lines[find].contains(QRegularExpression("Find\\s+1\\s")),
                 qPrintable(text));
        // The math font has to be inside the file, or the symbols would depend on the fonts of the
        // machine that opens it.
        QVERIFY2(pdf.embeddedFonts.contains("NotoSansMath-Regular"), qPrintable(pdf.embeddedFonts.join(", ")));
    }

    // A long bank runs over pages with the header and "Page n of m" on each; no bank prints
    // the notice.
    void longAndEmptyBanks()
    {
        // The number is padded to two digits so that a search can't hit another question: "1.
        // Question body 1" would also be found inside "11. Question body 11", while "1. Question
        // body 01" is not.
        Json many = Json::array();
        for (int i = 1; i <= 80; ++i)
            many.push_back({{"text", QStringLiteral("Question body %1").arg(i, 2, 10, QLatin1Char('0')).toStdString()},
                            {"options", Json::array({"one", "two", "three", "four"})}});
        const AssessmentKind& exam = AssessmentKind::of(AssessmentKind::Examination);
        const PdfPageSetup a4 = PdfPreview::setupFor(QPageSize::A4, QPageLayout::Portrait);
        const testpdf::Pdf pdf = testpdf::read(buildQuestionPaper(a4, QuestionPaperData::fromReply(reply(kindOf(0), many), exam, "Long")));
        const int pages = int(pdf.pages.size());
        QVERIFY(pages >= 3);
        int last = 0;
        for (int p = 0; p < pages; ++p) {
            QVERIFY(pdf.pages[p].text.contains("BRACKENLOFT EXAMINATION ENGINE"));
            QVERIFY(pdf.pages[p].text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
            // The instructions belong to the first page, while the header line and page number
            // repeat on each.
            QCOMPARE(pdf.pages[p].text.contains("INSTRUCTIONS:"), p == 0);
        }
        // Finds the first page that holds question i and requires it not to come before the page
        // of question i - 1. A question found nowhere leaves the index at -1, which is below the
        // starting value 0 and fails too.
        for (int i = 1; i <= 80; ++i) {
            int at = -1;
            for (int p = 0; p < pages && at < 0; ++p)
                if (pdf.pages[p].text.contains(QStringLiteral("%1. Question body %2").arg(i).arg(i, 2, 10, QLatin1Char('0'))))
                    at = p;
            QVERIFY2(at >= last, qPrintable(QString::number(i)));
            last = at;
        }

        // Both gaps are tested in one document: no questions, which prints the notice, and no
        // class, which prints as "N/A" in the title line.
        Json empty = reply(kindOf(0), Json::array());
        empty.erase("class_name");
        const testpdf::Pdf none = testpdf::read(buildQuestionPaper(a4, QuestionPaperData::fromReply(empty, exam, "Blank paper")));
        QCOMPARE(none.pages.size(), 1);
        QVERIFY(none.pages[0].text.contains("No questions populated for this examination matrix."));
        QVERIFY(none.pages[0].text.contains("BLANK PAPER: N/A"));
        QVERIFY(none.pages[0].text.contains("INSTRUCTIONS:"));
    }

    // A reading passage longer than a page, and options that take more than a page, go on
    // over the next pages: every word is printed once, in order, above the page's foot
    // line, and the questions after them follow.
    void passagesLongerThanAPageGoOn()
    {
        // Each word has its own number, so a word lost, printed twice or moved at a page break
        // shows up in the comparison at the end.
        QString passage = QStringLiteral("Read this: ");
        for (int i = 0; i < 2400; ++i)
            passage += QStringLiteral("pass%1 ").arg(i);
        // Long enough that each option wraps and the ninety together overflow a page, so the break
        // falls within one question's options. Their numbered first words are the ones tracked.
        Json options = Json::array();
        for (int i = 0; i < 90; ++i)
            options.push_back(QStringLiteral("opt%1 is one of many choices long enough to fill most of a line of the paper so that it wraps")
                                  .arg(i)
                                  .toStdString());
        // The short questions on either side show that the paper starts normally and goes on after
        // both overflows. The last one has no options key at all.
        Json questions = Json::array();
        questions.push_back({{"text", "Before the passage"}, {"options", Json::array({"yes", "no"})}});
        questions.push_back({{"text", passage.toStdString()}, {"options", Json::array({"first", "second"})}});
        questions.push_back({{"text", "Many choices"}, {"options", options}});
        questions.push_back({{"text", "After the passage"}});
        const AssessmentKind& exam = AssessmentKind::of(AssessmentKind::Examination);
        const PdfPageSetup a4 = PdfPreview::setupFor(QPageSize::A4, QPageLayout::Portrait);
        const testpdf::Pdf pdf =
            testpdf::read(buildQuestionPaper(a4, QuestionPaperData::fromReply(reply(kindOf(0), questions), exam, "Reading")));
        QVERIFY(pdf.loaded);
        const int pages = int(pdf.pages.size());
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        QStringList passageWords;
        QStringList optionWords;
        for (int p = 0; p < pages; ++p) {
            const testpdf::Page& page = pdf.pages[p];
            QVERIFY(page.text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
            // The top of the foot line is found from the word "Page". It starts at the page
            // height, so taking the smaller value works for the first hit. None of the passage or
            // option words is spelled that way, so body text can't be mistaken for the foot.
            double footTop = page.size.height();
            for (const testpdf::Word& w : page.words)
                if (w.text == QStringLiteral("Page"))
                    footTop = std::min(footTop, w.box.top());
            // Anchored at both ends, so it accepts just the numbered words and leaves out the rest
            // of each option's text.
            static const QRegularExpression numbered(QStringLiteral("^(pass|opt)\\d+$"));
            QList<testpdf::Word> words;
            for (const testpdf::Word& w : page.words) {
                if (!numbered.match(w.text).hasMatch())
                    continue;
                // Heights grow downwards here, so a word above the foot line has its bottom at or
                // before the line's top.
                QVERIFY2(w.box.bottom() <= footTop, qPrintable(w.text));
                words.append(w);
            }
            // Words come out of the file in no promised order, so each page is sorted before its
            // words are added to the running lists. The pages themselves are already in order.
            testpdf::sortReadingOrder(words);
            for (const testpdf::Word& w : words)
                (w.text.startsWith(QStringLiteral("pass")) ? passageWords : optionWords) << w.text;
        }
        QStringList expectedPassage, expectedOptions;
        for (int i = 0; i < 2400; ++i)
            expectedPassage << QStringLiteral("pass%1").arg(i);
        for (int i = 0; i < 90; ++i)
            expectedOptions << QStringLiteral("opt%1").arg(i);
        // One comparison covers number, order and repetition: 2400 words, each in its place,
        // across however many pages.
        QCOMPARE(passageWords, expectedPassage);
        QCOMPARE(optionWords, expectedOptions);
        // The last passage word and the first option after it may be on different pages, so the
        // order is checked on the joined text.
        const QString all = lettersOf(pdf);
        QVERIFY(all.indexOf("1. Before the passage") < all.indexOf("2. Read this:"));
        QVERIFY(all.indexOf("pass2399") < all.indexOf("A. first"));
        QVERIFY(all.indexOf("A. first") < all.indexOf("3. Many choices"));
        QVERIFY(all.indexOf("opt89") < all.indexOf("4. After the passage"));
    }

    // The page: one request as the question list gives it, the preview on A4 with the paper's
    // file name, the logo fetched without headers at every build.
    void pageLoadsAndPreviews_data() { addKinds(); }
    void pageLoadsAndPreviews()
    {
        QFETCH(int, k);
        const Kind kind = kindOf(k);
        // Matched by prefix because the id, with its slash and blank, is part of the path.
        backend.onPrefix("GET", kind.prefix, FakeReply::json(reply(kind, bank())));
        backend.on("GET", "/uploads/logo.png", FakeReply{.body = testenv::pngBytes(Qt::red), .headers = {{"Content-Type", "image/png"}}});
        testenv::PageHarness w;
        auto* page = open(w, kind, QStringLiteral("7/b c"), QStringLiteral("First Term: Maths?"));
        QVERIFY(page);
        QVERIFY(built(page));
        // The count goes by the decoded path. The raw path below shows that the id was escaped as
        // a single segment: an unescaped slash would have split it in two.
        QCOMPARE(backend.count("GET", kind.prefix + "7/b c/questions"), 1);
        const RecordedRequest list = backend.requestsTo("GET", kind.prefix + "7/b c/questions").first();
        QCOMPARE(list.rawPath, (kind.prefix + "7%2Fb%20c/questions").toUtf8());
        // The page asks for the first 1000 questions in a single request, so it needs no further
        // pages for a bank like this one.
        QCOMPARE(list.rawQuery, QByteArray("school_id=3&page=1&per_page=1000"));
        // Authorization comes first here, the reverse of the order that the transactions page is
        // held to.
        QCOMPARE(testenv::sessionHeaderOrder(list), (QList<QByteArray>{"authorization", "content-type"}));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Print Preview: First Term: Maths?"));
        QVERIFY(page->reloadButton()->isVisible());
        QCOMPARE(page->reloadButton()->toolTip(), QStringLiteral("Reload Questions Pool"));
        QCOMPARE(page->preview()->state(), PdfPreview::State::Ready);
        QCOMPARE(page->preview()->formatBox()->currentText(), QStringLiteral("A4"));
        QCOMPARE(page->preview()->document()->pageCount(), 1);
        // Blanks and punctuation each become an underscore: "First Term: Maths?" turns into
        // "First_Term__Maths_", with two in a row for the colon and the blank.
        // "_Question_Paper.pdf" is then added, which gives the second pair.
        QCOMPARE(page->fileName(), QStringLiteral("First_Term__Maths__Question_Paper.pdf"));
        QCOMPARE(page->paper().formattedDate, QStringLiteral("March 1st, 2025"));
        // The logo is the sole image in the paper, so an image object in the file shows that it
        // was drawn. The logo case below looks for the same bytes to prove its absence.
        QVERIFY(page->preview()->bytes().contains("/Subtype /Image"));
        QCOMPARE(backend.count("GET", "/uploads/logo.png"), 1);
        // The logo is fetched as a plain file: the session's token must not go along with it.
        QCOMPARE(testenv::apiHeaderNames(backend.requestsTo("GET", "/uploads/logo.png").first()), QList<QByteArray>());
        const QStringList unnamed = testenv::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        // a format change builds again and fetches the logo again
        page->preview()->formatBox()->setCurrentIndex(1);
        QVERIFY(built(page));
        QCOMPARE(backend.count("GET", "/uploads/logo.png"), 2);
        const testpdf::Pdf pdf = testpdf::read(page->preview()->bytes());
        // US Letter is 8.5 inches wide, which is 612 points at 72 to the inch.
        QVERIFY(qAbs(pdf.pages[0].size.width() - 612) < 1);
        QVERIFY(pdf.pages[0].text.contains("FIRST TERM: MATHS?: JSS 1"));

        // a reload asks again and keeps the chosen format
        testenv::click(page->reloadButton());
        // The new questions have to be in before the build is awaited; the preview is made from
        // them.
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(built(page));
        QCOMPARE(backend.count("GET", (kind.prefix + "7/b c/questions")), 2);
        // The reload must not put the format back to A4, which is what a newly opened page shows.
        QCOMPARE(page->preview()->formatBox()->currentText(), QStringLiteral("Letter"));
    }

    // The logo: none asked for "N/A" or an empty path; a failed one leaves the paper without it.
    void logoFailuresLeaveThePaperWithoutIt_data()
    {
        // The count is that of logo requests. The first two rows name no logo and must not ask for
        // one; the last two ask once and get a 404 or a body that is no picture.
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("requests");
        QTest::newRow("N/A") << "N/A" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("404") << "/uploads/missing.png" << 1;
        QTest::newRow("not an image") << "/uploads/text.png" << 1;
    }
    void logoFailuresLeaveThePaperWithoutIt()
    {
        QFETCH(QString, logo);
        QFETCH(int, requests);
        const Kind kind = kindOf(0);
        Json body = reply(kind, bank());
        body["school_logo"] = logo.toStdString();
        backend.onPrefix("GET", kind.prefix, FakeReply::json(body));
        backend.on("GET", "/uploads/missing.png", FakeReply::empty(404));
        backend.on("GET", "/uploads/text.png", FakeReply::text("hello"));
        testenv::PageHarness w;
        auto* page = open(w, kind, "7", "Maths");
        // The pointer is tested first, since open() returns null when loading never ends.
        QVERIFY(page && built(page));
        // A logo that can't be had is no reason to fail the build: the paper is ready, just
        // without a picture.
        QCOMPARE(page->preview()->state(), PdfPreview::State::Ready);
        QVERIFY(!page->preview()->bytes().contains("/Subtype /Image"));
        // Counts the requests to any path: one for the questions plus those for the logo. A stray
        // request for a path such as "N/A" would show up here.
        QCOMPARE(int(backend.requests().size()), 1 + requests);
    }

    // Refusals and failures show the error view; retry loads again.
    void failuresShowTheErrorView_data()
    {
        // Five failures for each kind. A message in the reply is shown as it is, and a 200 whose
        // status is not "success" and has no message gets a text of its own. A body that is no
        // JSON, questions that are no list and a lost connection share a third text.
        QTest::addColumn<int>("k");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("message");
        for (int k = 0; k < 2; ++k) {
            const QString tag = k ? QStringLiteral("quiz ") : QStringLiteral("examination ");
            QTest::newRow(qPrintable(tag + "refused with a message"))
                << k << FakeReply::json({{"status", "error"}, {"message", "No such paper"}}, 404) << "No such paper";
            QTest::newRow(qPrintable(tag + "200 without success"))
                << k << FakeReply::json({{"status", "failed"}}) << "Failed to compile questions database matrix.";
            QTest::newRow(qPrintable(tag + "500 not JSON"))
                << k << FakeReply::text("oops", 500) << "Network execution fault accessing questions vector.";
            QTest::newRow(qPrintable(tag + "questions not a list"))
                << k << FakeReply::json({{"status", "success"}, {"questions", "many"}})
                << "Network execution fault accessing questions vector.";
            QTest::newRow(qPrintable(tag + "no connection")) << k << FakeReply::closed()
                                                             << "Network execution fault accessing questions vector.";
        }
    }
    void failuresShowTheErrorView()
    {
        QFETCH(int, k);
        QFETCH(FakeReply, answer);
        QFETCH(QString, message);
        const Kind kind = kindOf(k);
        backend.onPrefix("GET", kind.prefix, answer);
        testenv::PageHarness w;
        auto* page = open(w, kind, "7", "Maths");
        QVERIFY(page);
        QCOMPARE(page->errorMessage(), message);
        QVERIFY(page->errorLabel()->isVisible());
        QCOMPARE(page->errorLabel()->text(), message);
        // Reload is hidden while the error view is up, so retry is the one way to load again from
        // here.
        QVERIFY(!page->reloadButton()->isVisible());
        QCOMPARE(page->retryButton()->text(), QStringLiteral("Retry Connection Pipeline"));
        // No preview is made until the questions have been read, so callers must expect null after
        // a failed load.
        QVERIFY(!page->preview());

        // The failing answer is removed before the good one is set under the same prefix, so the
        // retry can't meet the old one.
        backend.clearReplies();
        backend.onPrefix("GET", kind.prefix, FakeReply::json(reply(kind, bank())));
        testenv::click(page->retryButton());
        QTRY_VERIFY(!page->isLoading());
        // A successful load has to clear the old message as well, not merely cover it with the
        // preview.
        QVERIFY(page->errorMessage().isEmpty());
        QVERIFY(built(page));
        QVERIFY(page->preview()->isVisible());
    }
};

} // namespace tst_questionpaper

// The moc output for the class above is included next, as its Q_OBJECT stands in this source file.
BRACKENLOFT_TEST_MAIN(tst_questionpaper, TestQuestionPaper)
#include "tst_questionpaper.moc"
