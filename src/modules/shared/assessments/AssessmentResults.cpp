/*
 * Turns rows of single answers into one scored summary per student and prints the summaries as a
 * table in a paged PDF. Rows are first grouped and counted; score and grade are then worked out
 * from the finished counts. Both use whole-number arithmetic, so results at a boundary do not
 * depend on floating-point rounding.
 */
#include "modules/shared/assessments/AssessmentResults.h"

#include "core/documents/PagedDocument.h"
#include "core/net/Api.h"

#include <QHash>
#include <QPainter>

namespace brackenloft {

namespace {

constexpr double kMargin = 32;
constexpr double kFooterGap = 20;
constexpr QColor kGrey = QColor(0x9E, 0x9E, 0x9E);

} // namespace

// For 5 of 16 this computes (10000 + 16) / 32 = 313, giving "31.3" for an exact 31.25. Adding
// total before dividing by twice total is what rounds halves up. The widening to 64 bits comes
// before the multiplication, which could overflow an int.
QString resultScore(int correct, int total)
{
    if (total <= 0)
        return QStringLiteral("0.0");
    // Tenths of a percent, exactly: correct * 1000 / total, halves up.
    const qint64 tenths = (qint64(correct) * 2000 + total) / (qint64(total) * 2);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

// Grades the exact ratio, not the printed score: 6997 of 10000 prints as 70.0 but is a B, because
// 699700 is below 700000. The bounds must be tested from the highest down.
QString resultGrade(int correct, int total)
{
    // percent >= bound  <=>  correct * 100 >= bound * total (no percent for no questions).
    const qint64 hundredfold = total > 0 ? qint64(correct) * 100 : 0;
    // With no questions, a factor of 0 would make every bound 0 and give an A; using 1 makes 0
    // miss all four bounds, so the grade is F.
    const qint64 t = std::max(total, 1);
    if (hundredfold >= 70 * t)
        return QStringLiteral("A");
    if (hundredfold >= 60 * t)
        return QStringLiteral("B");
    if (hundredfold >= 50 * t)
        return QStringLiteral("C");
    if (hundredfold >= 40 * t)
        return QStringLiteral("D");
    return QStringLiteral("F");
}

QList<StudentResultSummary> summarizeResults(const Json& rows)
{
    QList<StudentResultSummary> out;
    if (rows.is_null())
        return out;
    if (!rows.is_array())
        throw BadReply(QStringLiteral("data is not a list"));
    // Maps a student to a position in out rather than to a pointer, because appending can move the
    // elements.
    QHash<qint64, qsizetype> index;
    for (const Json& row : rows) {
        if (!row.is_object())
            throw BadReply(QStringLiteral("a result row is not an object"));
        const Json* id = json::find(row, "student_id");
        // Rows without a usable student number share key 0 and so merge into one summary, named
        // after the first of them.
        const qint64 key = id ? json::parseWholeNumber(json::textForm(*id)).value_or(0) : 0;
        auto at = index.constFind(key);
        if (at == index.constEnd()) {
            StudentResultSummary summary;
            summary.studentKey = key;
            summary.studentName = json::optionalText(row, "student_name").value_or(QStringLiteral("Unknown"));
            summary.className = json::optionalText(row, "class_name").value_or(QStringLiteral("N/A"));
            summary.session = json::optionalText(row, "session").value_or(QStringLiteral("N/A"));
            summary.term = json::optionalText(row, "term").value_or(QStringLiteral("N/A"));
            // The size is taken before the append, so it is the position the new summary is about
            // to get.
            at = index.insert(key, out.size());
            out.append(summary);
        }
        StudentResultSummary& summary = out[*at];
        // Each row counts as one question, even when is_correct is missing. Three rows for one
        // student with 1, 0 and 1 give 2 of 3, so 66.7 and a B.
        ++summary.totalQuestions;
        const Json* correct = json::find(row, "is_correct");
        if (correct && json::textForm(*correct) == QLatin1String("1"))
            ++summary.correctCount;
    }
    // Waits until all rows are counted, as a student's rows need not be adjacent.
    for (StudentResultSummary& summary : out) {
        summary.score = resultScore(summary.correctCount, summary.totalQuestions);
        summary.grade = resultGrade(summary.correctCount, summary.totalQuestions);
    }
    return out;
}

QByteArray buildResultsReport(const PdfPageSetup& setup, const QString& title, const QList<StudentResultSummary>& rows)
{
    const PdfPageSetup page = setup.withMargins(kMargin);
    const QString heading = QStringLiteral("EXAM REPORT: ") + title.toUpper();
    PagedParts parts;
    parts.header = [heading](PdfDocument& doc) {
        doc.placeText(heading, {.size = 16, .bold = true});
        doc.setCursor(doc.cursor() + 4);
        doc.painter().fillRect(QRectF(doc.contentRect().left(), doc.cursor(), doc.contentRect().width(), 1), kGrey);
        doc.setCursor(doc.cursor() + 1 + 10);
    };
    parts.pageNumbers = PageNumberFooter{.style = {.size = 7, .color = kGrey}, .gap = kFooterGap};
    QList<QStringList> cells;
    // The order of these values must match the headings below.
    for (const StudentResultSummary& row : rows)
        cells.append({row.studentName, row.className, row.session + QLatin1Char('/') + row.term,
                      row.score + QLatin1Char('%'), row.grade});
    // cells is captured by reference, which holds because the document is built before this
    // function returns; the body must not be kept for later.
    parts.body = [&cells](PdfDocument& doc) {
        PdfTable table;
        table.headings = {QStringLiteral("Student Name"), QStringLiteral("Class"), QStringLiteral("Session/Term"),
                          QStringLiteral("Score"), QStringLiteral("Grade")};
        table.headingStyle = {.size = 8, .bold = true};
        table.bodyStyle = {.size = 8};
        table.headingAlignment = Qt::AlignCenter;
        table.bodyAlignment = Qt::AlignCenter;
        table.ruleWidth = 0.5;
        doc.flowTable(table, cells);
    };
    return buildPagedDocument(page, heading, parts);
}

} // namespace brackenloft
