/*
 * Turns a question-list reply into a printable question paper in two steps.
 * QuestionPaperData::fromReply checks the reply and reduces it to texts and question objects, and
 * buildQuestionPaper hands buildPagedDocument a header, a page-number style and a body that draw
 * from that data. The logo is not read from the reply: the caller sets it between the two steps,
 * and the header works with or without it. Each question is measured before it is drawn, because
 * the page break must be settled before its first line goes down.
 */
#include "modules/shared/assessments/QuestionPaper.h"

#include "core/assessments/AssessmentRecord.h"
#include "core/documents/PagedDocument.h"
#include "core/documents/PdfPieces.h"
#include "core/documents/TexPieces.h"
#include "core/net/Api.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

namespace brackenloft {

namespace {

// Lengths are in points, as are the text sizes below.
constexpr double kPaperMargin = 32;
constexpr double kLogoBox = 45;
constexpr double kLogoGap = 12;
constexpr double kPaperFooterGap = 14;
constexpr double kQuestionGap = 12;
constexpr double kOptionIndent = 12;
constexpr double kPromptSize = 8.5;
constexpr double kOptionSize = 7.5;
constexpr QColor kDarkGrey = QColor(0x42, 0x42, 0x42);
constexpr QColor kPaperGrey = QColor(0x9E, 0x9E, 0x9E);
constexpr QColor kLightGrey = QColor(0xE0, 0xE0, 0xE0);

QString textOr(const Json& reply, std::string_view key)
{
    return json::optionalText(reply, key).value_or(QStringLiteral("N/A"));
}

QString ordinalEnding(int day)
{
    // The teens are settled before the last digit is looked at, or 11 would end in "st". So 12
    // gives "th", while 22 has the last digit 2 and gives "nd".
    if (day >= 11 && day <= 13)
        return QStringLiteral("th");
    switch (day % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

std::optional<QDate> isoDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The date-time reading is tried first because it keeps the zone, which can move the day:
    // "2025-03-01T23:30:00-05:00" is 04:30 on March 2nd in UTC, so the paper shows the 2nd.
    const QDateTime stamp = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!stamp.isValid()) {
        // A plain date (QDate reads only the date of a longer text, so it comes second).
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        // Exactly ten characters are required, so "2025-03-01 noon" is not cut down to its date;
        // formatExamDate then prints that text as it came.
        return date.isValid() && trimmed.size() == 10 ? std::optional<QDate>(date) : std::nullopt;
    }
    // A stamp with a zone is read in UTC; one without stands as written.
    return stamp.timeSpec() == Qt::LocalTime ? stamp.date() : stamp.toUTC().date();
}

// The header's three centred or left-aligned lines, beside the logo when there is one.
struct Header {
    // Held by reference, so the data must outlive the header; both live in or above
    // buildQuestionPaper until the document is built.
    const QuestionPaperData& data;
    // Already in capitals when the header is made.
    QString school, title, className;

    void draw(PdfDocument& doc) const
    {
        const QRectF content = doc.contentRect();
        const double top = doc.cursor();
        // An image that is set but null counts as no logo, and the lines are then centred over the
        // full width. With a logo they start 45 + 12 = 57 points in from the left edge.
        const bool logo = data.logo && !data.logo->isNull();
        const double left = logo ? content.left() + kLogoBox + kLogoGap : content.left();
        const Qt::Alignment align = logo ? Qt::AlignLeft : Qt::AlignHCenter;
        const double width = content.right() - left;
        const QList<std::pair<QString, PdfTextStyle>> lines{
            {school, {.size = 13, .bold = true}},
            {QStringLiteral("BRACKENLOFT EXAMINATION ENGINE"), {.size = 9, .bold = true, .color = kDarkGrey}},
            {QStringLiteral("Exam Ref Node: ") + data.term.toUpper() + QStringLiteral(" - ") + data.session.toUpper(),
             {.size = 7, .color = kPaperGrey}},
        };
        double column = 2 * 2; // the gaps between the lines
        // Measured with the same style and width as the drawing below, so that wrapped lines are
        // counted too.
        for (const auto& [text, style] : lines)
            column += doc.textHeight(text, style, width);
        // The logo and the column centred on each other in a row as tall as the taller.
        const double rowHeight = logo ? std::max(kLogoBox, column) : column;
        if (logo) {
            doc.drawImageFitted(QRectF(content.left(), top + (rowHeight - kLogoBox) / 2, kLogoBox, kLogoBox), *data.logo);
        }
        // For a column 30 points high beside the 45-point logo, the row is 45 high and the text
        // starts 7.5 below its top.
        double y = top + (rowHeight - column) / 2;
        for (const auto& [text, style] : lines)
            y += doc.drawText(QRectF(left, y, width, 0), text, style, align) + 2;
        // Set afresh from the row's height, which drops the gap added after the last line.
        y = top + rowHeight + 12;
        const QString left1 = title + QStringLiteral(": ") + className;
        const PdfTextStyle rowStyle{.size = 8.5, .bold = true};
        const PdfTextStyle dateStyle{.size = 7.5, .bold = true};
        const QString date = QStringLiteral("DATE: ") + data.formattedDate;
        // The date gets its own measured width plus one point, but at most half the line. The
        // title and class wrap in what is left, less a gap of 8.
        const double dateWidth = std::min(content.width() / 2,
                                          QFontMetricsF(doc.font(dateStyle), doc.paintDevice()).horizontalAdvance(date) + 1);
        const double h1 = doc.drawText(QRectF(content.left(), y, content.width() - dateWidth - 8, 0), left1, rowStyle);
        const double h2 = doc.drawText(QRectF(content.right() - dateWidth, y, dateWidth, 0), date, dateStyle, Qt::AlignRight);
        // Either text may wrap, so the rule goes below the taller one.
        y += std::max(h1, h2) + 6;
        doc.painter().fillRect(QRectF(content.left(), y, content.width(), 1), kLightGrey);
        // The body starts where the cursor is left: below the one-point rule and a gap of 10.
        doc.setCursor(y + 1 + 10);
    }
};

// One question: its number and prompt side by side, then its options below.
void drawQuestion(PdfDocument& doc, int number, const Json& question)
{
    const QRectF content = doc.contentRect();
    const PdfTextStyle numberStyle{.size = kPromptSize};
    // Laid out first because its width decides where the prompt starts and how wide it may be.
    const PdfPieceLayout numberLaid(doc, {PdfTextPiece{QStringLiteral("%1. ").arg(number), numberStyle}}, content.width());
    const double numberWidth = numberLaid.size().width();
    // "text" wins over "question_text"; a question with neither still takes its number and shows a
    // fixed sentence.
    const QString prompt = json::optionalText(question, "text")
                               .value_or(json::optionalText(question, "question_text")
                                             .value_or(QStringLiteral("Empty Question Statement")));
    const PdfPieceLayout promptLaid(doc, compileLatexTextSpan(prompt, kPromptSize), content.width() - numberWidth);
    const double rowHeight = std::max(numberLaid.size().height(), promptLaid.size().height());

    const QStringList options = questions::optionTexts(question);
    PdfPieces optionPieces;
    for (qsizetype i = 0; i < options.size(); ++i) {
        // Letters come from the position: 65 is "A", so the fourth option, i = 3, gets 68, "D".
        PdfPieces one{PdfTextPiece{QString(QChar(char16_t(65 + i))) + QStringLiteral(". "),
                                   {.size = kOptionSize, .bold = true}}};
        one.append(compileLatexTextSpan(options[i], kOptionSize));
        // Letter and text go in as one group, so the layout handles whole options and not their
        // fragments.
        optionPieces.append(PdfGroupPiece(std::move(one)));
    }
    // Without options there is no layout at all, and the height below counts as 0.
    const std::optional<PdfPieceLayout> optionsLaid =
        optionPieces.isEmpty() ? std::nullopt
                               : std::optional<PdfPieceLayout>(std::in_place, doc, optionPieces,
                                                                content.width() - kOptionIndent,
                                                                PdfFlowSpacing{.between = 24, .lines = 4});
    const double optionsHeight = optionsLaid ? optionsLaid->size().height() : 0;

    // The whole block on one page when it fits on one; else the prompt and the options apart,
    // and a prompt or options taller than a page go on over the next pages.
    const double block = rowHeight + 5 + optionsHeight;
    // On a page with 700 points of content, a prompt of 300 and options of 500 make 805, so only
    // the prompt's 300 are kept together here and the options get their own check below. For a
    // prompt taller than the page, just the number's height is asked for.
    if (block <= content.height())
        doc.keepTogether(block);
    else
        doc.keepTogether(rowHeight <= content.height() ? rowHeight : numberLaid.size().height());
    // Read after keepTogether, since that may have moved the cursor to a new page.
    const double top = doc.cursor();
    numberLaid.draw(doc.painter(), QPointF(content.left(), top));
    promptLaid.flow(doc, content.left() + numberWidth, rowHeight);
    doc.flowGap(5);
    if (optionsLaid) {
        // Matters when the block was too tall to keep whole; options taller than a page skip the
        // check and simply flow on.
        if (optionsHeight <= content.height())
            doc.keepTogether(optionsHeight);
        optionsLaid->flow(doc, content.left() + kOptionIndent);
    }
    doc.flowGap(kQuestionGap);
}

} // namespace

QuestionPaperData QuestionPaperData::fromReply(const Json& reply, const AssessmentKind& kind, const QString& title)
{
    QuestionPaperData data;
    data.title = title;
    // A missing or null "questions" is no error: the list stays empty and the paper prints a
    // notice in place of questions.
    const Json* list = json::find(reply, "questions");
    if (list && !list->is_null()) {
        if (!list->is_array())
            throw BadReply(QStringLiteral("questions is not a list"));
        for (const Json& question : *list) {
            // One element of the wrong type refuses the whole reply, so drawQuestion can count on
            // objects.
            if (!question.is_object())
                throw BadReply(QStringLiteral("a question is not an object"));
            data.questions.append(question);
        }
    }
    data.className = textOr(reply, "class_name");
    data.term = textOr(reply, "term");
    data.session = textOr(reply, "session");
    data.schoolName = textOr(reply, "school_name");
    data.logoPath = textOr(reply, "school_logo");
    data.formattedDate = formatExamDate(textOr(reply, kind.id == AssessmentKind::Quiz ? "quiz_date" : "exam_date"));
    return data;
}

QString formatExamDate(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("N/A"))
        return QStringLiteral("N/A");
    const std::optional<QDate> date = isoDate(text);
    if (!date)
        return text;
    // A fixed locale keeps the month names English whatever the system's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Each arg fills the lowest marker still open, so the calls must stay in the order month, day,
    // ending, year.
    return QStringLiteral("%1 %2%3, %4")
        .arg(english.monthName(date->month()))
        .arg(date->day())
        .arg(ordinalEnding(date->day()))
        .arg(date->year());
}

QByteArray buildQuestionPaper(const PdfPageSetup& setup, const QuestionPaperData& data)
{
    const Header header{data, data.schoolName.toUpper(), data.title.toUpper(), data.className.toUpper()};
    PagedParts parts;
    // The callbacks hold references to header and data, so parts must not be used after this
    // function returns.
    parts.header = [&header](PdfDocument& doc) { header.draw(doc); };
    parts.pageNumbers = PageNumberFooter{.style = {.size = 7.5, .color = kPaperGrey}, .gap = kPaperFooterGap};
    parts.body = [&data](PdfDocument& doc) {
        // Every font the paper needs, before anything is drawn: no math font, no paper.
        doc.font({}, PdfFontRole::Math);
        doc.flowText(QStringLiteral("INSTRUCTIONS: Answer all questions in this section carefully."),
                     {.size = 9, .italic = true});
        doc.flowGap(14);
        if (data.questions.isEmpty()) {
            doc.flowGap(20);
            doc.flowText(QStringLiteral("No questions populated for this examination matrix."),
                         {.size = 12, .italic = true, .color = kDarkGrey}, Qt::AlignHCenter);
            doc.flowGap(20);
            return;
        }
        // Raised before use, so the first question is number 1.
        int number = 0;
        for (const Json& question : data.questions)
            drawQuestion(doc, ++number, question);
    };
    // The document's own title keeps its spelling; only the header's copy is in capitals.
    return buildPagedDocument(setup.withMargins(kPaperMargin), data.title, parts);
}

} // namespace brackenloft
