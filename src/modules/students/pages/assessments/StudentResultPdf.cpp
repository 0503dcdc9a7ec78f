/*
 * Turns one reply of graded answers into a PDF report and supplies the score and grade texts that
 * the result page shows too. The builder lays out each question and its two answers first, adds up
 * the height of the block, and only then draws, so that a block which fits on a page is not split.
 * A taller block is flowed over several pages piece by piece. Position is carried by the
 * document's cursor, which each block must leave below its closing rule for the next one.
 */
#include "modules/students/pages/assessments/StudentResultPdf.h"

#include "core/assessments/AnswerReview.h"
#include "core/documents/PdfPieces.h"
#include "core/documents/ResultTexPieces.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <optional>

namespace brackenloft {

namespace {

constexpr double kMargin = 40;
// Height of the strip a rule is drawn in; the line runs through its middle, 8 below the top.
constexpr double kRuleBand = 16;
constexpr double kAnswerGap = 20;
constexpr QColor kResultPdfRight = QColor(0x4C, 0xAF, 0x50);
constexpr QColor kResultPdfWrong = QColor(0xF4, 0x43, 0x36);
constexpr QColor kDots = QColor(0xE0, 0xE0, 0xE0);

// A missing key and a JSON null both give an empty string.
QString shown(const Json& reply, const char* key)
{
    const Json* value = json::find(reply, key);
    return !value || value->is_null() ? QString() : json::textForm(*value);
}

// Label and answer form one list of pieces, so the answer follows its label on the same line and
// wraps with it.
PdfPieces answerPieces(const QString& label, const QColor& color, const QString& answer)
{
    PdfPieces pieces{PdfTextPiece{label, {.size = 9, .color = color}, PdfFontRole::Text}};
    pieces.append(compileLatexPdf(answer, 9));
    return pieces;
}

// The dotted rule that ends an answer's block, in its band at y.
void drawBlockRule(PdfDocument& doc, double y)
{
    const QRectF content = doc.contentRect();
    QPainter& p = doc.painter();
    // The painter is shared with the rest of the document, so the dotted pen must not outlive this
    // call.
    p.save();
    QPen dots(kDots, 1);
    // Dash lengths count in pen widths: at width 1 this is one unit drawn, one left out.
    dots.setDashPattern({1, 1});
    p.setPen(dots);
    p.drawLine(QPointF(content.left(), y + kRuleBand / 2), QPointF(content.right(), y + kRuleBand / 2));
    p.restore();
}

} // namespace

// A score that reads 85 becomes "85%"; a missing or null one becomes "N/A" without the percent
// sign.
QString resultScoreText(const Json& reply)
{
    const QString score = shown(reply, "score");
    return json::find(reply, "score") && !json::find(reply, "score")->is_null() ? score + QLatin1Char('%') : QStringLiteral("N/A");
}

// The result page compares this text with "F" to choose its colour, so a change of wording here
// reaches that test.
QString resultGradeText(const Json& reply)
{
    const Json* grade = json::find(reply, "grade");
    return grade && !grade->is_null() ? json::textForm(*grade) : QStringLiteral("N/A");
}

QByteArray buildStudentResultPdf(const PdfPageSetup& setup, const QString& title, const Json& reply)
{
    PdfDocument doc(setup.withMargins(kMargin), QStringLiteral("EXAM REPORT"));
    const QString heading = QStringLiteral("EXAM REPORT: ") + title.toUpper();
    const QString scoreLine = QStringLiteral("Score: ") + resultScoreText(reply) + QStringLiteral(" | Grade: ") + resultGradeText(reply);
    // Draws the header and moves the cursor past it. The strings are captured by value because the
    // document keeps the hook. pageTop is read after this is set, and content.bottom() - pageTop
    // is then the room a page has for blocks.
    doc.setPageHook([heading, scoreLine](PdfDocument& d) {
        d.placeText(heading, {.size = 18, .bold = true});
        d.placeText(scoreLine, {});
        const QRectF content = d.contentRect();
        const double y = d.cursor() + kRuleBand / 2;
        QPainter& p = d.painter();
        p.save();
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(content.left(), y), QPointF(content.right(), y));
        p.restore();
        d.setCursor(d.cursor() + kRuleBand);
    });

    const QRectF content = doc.contentRect();
    const double width = content.width();
    const double pageTop = doc.cursor(); // below the header
    const Json& rows = json::array(reply, "questions");
    int n = 0;
    for (const Json& row : rows) {
        ++n;
        const bool right = answerreview::isRight(row);
        const PdfTextStyle numberStyle{.size = 12, .bold = true};
        const QString number = QString::number(n) + QStringLiteral(". ");
        // Measured against the document's own paint device, so the width is in its units. "10. "
        // is wider than "9. ", and the question gets what is left of the line.
        const double numberWidth = QFontMetricsF(doc.font(numberStyle), doc.paintDevice()).horizontalAdvance(number) + 1;
        const double numberHeight = doc.textHeight(number, numberStyle, numberWidth + 4);
        const PdfPieceLayout question(doc, compileLatexPdf(answerreview::questionText(row), 10), width - numberWidth);
        // Despite the name, this is the height of the whole question, or of the number if that is
        // taller.
        const double firstLine = std::max(numberHeight, question.size().height());

        const PdfPieceLayout correct(doc, answerPieces(QStringLiteral("Correct: "), kResultPdfRight,
                                                       answerreview::decodeChoice(row, "correct_answer")),
                                     width);
        const double yoursRoom = width - correct.size().width() - kAnswerGap;
        const PdfPieces yoursPieces = answerPieces(QStringLiteral("Yours: "), right ? kResultPdfRight : kResultPdfWrong,
                                                   answerreview::decodeChoice(row, "student_answer"));
        // "Yours:" needs at least a quarter of the width to stand beside "Correct:". With a width
        // of 500, a correct answer 300 wide leaves 180, enough against 125; one 380 wide leaves
        // 100, so the two are stacked and "Yours:" is laid out over the full width.
        const bool sideBySide = yoursRoom >= width / 4;
        const PdfPieceLayout yours(doc, yoursPieces, sideBySide ? yoursRoom : width);
        const double answerLine = sideBySide ? std::max(correct.size().height(), yours.size().height())
                                             : correct.size().height() + yours.size().height();
        // The "Correct:" and "Yours:" line at y.
        const auto drawAnswers = [&](double y) {
            if (sideBySide) {
                correct.draw(doc.painter(), QPointF(content.left(), y + (answerLine - correct.size().height()) / 2));
                yours.draw(doc.painter(), QPointF(content.left() + correct.size().width() + kAnswerGap,
                                                  y + (answerLine - yours.size().height()) / 2));
            } else {
                correct.draw(doc.painter(), QPointF(content.left(), y));
                yours.draw(doc.painter(), QPointF(content.left(), y + correct.size().height()));
            }
        };
        // Must equal the steps taken when drawing below. A question 30 high with answers 14 high
        // needs 30 + 2 + 14 + 8 + 16 + 12 = 82.
        const double block = firstLine + 2 + answerLine + 8 + kRuleBand + 12;
        // Comes before the cursor is read, since it may move on to a new page.
        doc.keepTogether(block);
        if (block > content.bottom() - pageTop) {
            // Taller than a page (a long reading passage or answer): from the top of a page,
            // the question, then the answers, each going on over as many pages as it needs.
            const double top = doc.cursor();
            doc.drawText(QRectF(content.left(), top, numberWidth + 4, numberHeight), number, numberStyle);
            question.flow(doc, content.left() + numberWidth, firstLine);
            doc.flowGap(2);
            // If the answers and the closing rule fit on one page, they stay together even though
            // the question did not.
            if (answerLine + 8 + kRuleBand + 12 <= content.bottom() - pageTop) {
                doc.keepTogether(answerLine + 8 + kRuleBand + 12);
                const double y = doc.cursor();
                drawAnswers(y);
                doc.setCursor(y + answerLine);
            } else {
                // An answer taller than a page: the two under each other across the width.
                std::optional<PdfPieceLayout> across;
                // The side-by-side layout was made for the narrow room, so it is made again for
                // the full width; a stacked one already has it.
                if (sideBySide)
                    across.emplace(doc, yoursPieces, width);
                correct.flow(doc, content.left());
                (across ? *across : yours).flow(doc, content.left());
            }
            doc.flowGap(8);
            // Keeps the rule and the gap after it from being parted by a page break.
            doc.keepTogether(kRuleBand + 12);
            drawBlockRule(doc, doc.cursor());
            doc.setCursor(doc.cursor() + kRuleBand + 12);
            continue;
        }

        // The whole block fits here, so fixed offsets from one y are enough and no further page
        // check is needed.
        double y = doc.cursor();
        doc.drawText(QRectF(content.left(), y, numberWidth + 4, numberHeight), number, numberStyle);
        question.draw(doc.painter(), QPointF(content.left() + numberWidth, y));
        y += firstLine + 2;
        drawAnswers(y);
        y += answerLine + 8;
        drawBlockRule(doc, y);
        doc.setCursor(y + kRuleBand + 12);
    }
    // With no questions the loop draws nothing, and the report holds only what the page hook drew.
    return doc.finish();
}

} // namespace brackenloft
