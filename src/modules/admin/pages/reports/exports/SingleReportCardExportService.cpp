/*
 * Draws one student's report card and stores it as a PDF. exportReportCardPdf waits for the school
 * logo, then lets render produce the whole document in one go and writes the bytes. render works
 * out totals and table rows first, measures the table, and hands ReportFrame a set of callbacks
 * that draw the heads, rows and feet as the pages are laid out. The reportcard functions supply
 * the scores for the table and the boxes alike, so the figures on the card agree with each other.
 */
#include "modules/admin/pages/reports/exports/SingleReportCardExportService.h"

#include "core/Config.h"
#include "core/documents/BroadsheetPdfLayout.h"
#include "core/documents/DocumentFile.h"
#include "core/documents/ReportFrame.h"
#include "core/format/Money.h"
#include "core/Log.h"
#include "core/records/CaGrading.h"
#include "ui/widgets/NetworkImage.h"

#include <QPainter>

#include <algorithm>
#include <tuple>

namespace brackenloft {

using namespace broadsheetpdf;

namespace reportcard {

namespace {
// The second key is consulted when the first is absent or null, not when it holds zero:
// {"ca_score": null, "ca": 25} reads 25, while {"ca_score": 0, "ca": 25} reads 0.
double firstOf(const Json& result, const char* first, const char* second)
{
    const Json* value = json::find(result, first);
    return amountOf(result, value && !value->is_null() ? first : second);
}
} // namespace

double caScore(const Json& result)
{
    return firstOf(result, "ca_score", "ca");
}

double examScore(const Json& result)
{
    return firstOf(result, "exam_score", "exam");
}

double total(const Json& result)
{
    return caScore(result) + examScore(result);
}

double average(const QList<Json>& results)
{
    double sum = 0;
    for (const Json& result : results)
        sum += total(result);
    // Totals of 80 and 70 give 150 / 2 = 75. The empty check keeps a card without results from
    // dividing zero by zero and printing a non-number.
    return results.isEmpty() ? 0 : sum / double(results.size());
}

QString logoUrl(const QString& logo)
{
    // Tested first, because otherwise an empty logo would become the bare base URL and the export
    // would try to load that as an image.
    if (logo.isEmpty())
        return QString();
    if (logo.startsWith(QLatin1String("http")))
        return logo;
    return config().apiBaseUrl + logo;
}

} // namespace reportcard

QString SingleReportCardExportService::baseName(const Json& student, const QString& term)
{
    // Missing fields become empty text but their underscores stay: no registration number, first
    // name "Ada" and term "First Term" give "report_card__ada_First Term". The term keeps its
    // capitals here, unlike the other two parts.
    return QStringLiteral("report_card_") + json::optionalText(student, "reg_num").value_or(QString()).toLower()
           + QLatin1Char('_') + json::optionalText(student, "first_name").value_or(QString()).toLower() + QLatin1Char('_')
           + term;
}

QByteArray SingleReportCardExportService::render(const Card& card, const std::optional<QImage>& logo, const QDateTime& now)
{
    const QString first = json::optionalText(card.student, "first_name").value_or(QString());
    const QString last = json::optionalText(card.student, "last_name").value_or(QString());
    const QString reg = json::optionalText(card.student, "reg_num").value_or(QString());
    // Trimming removes the joining space that is left over when the first or last name is missing.
    const QString fullName = (first + QLatin1Char(' ') + last).trimmed();
    // CA and exam are summed apart because each has its own box. The average comes from the
    // per-result totals, which use the same readings, so it equals the two sums added and divided
    // by the number of results.
    double caTotal = 0;
    double examTotal = 0;
    for (const Json& result : card.results) {
        caTotal += reportcard::caScore(result);
        examTotal += reportcard::examScore(result);
    }
    const double average = reportcard::average(card.results);
    const QColor nearBlack(0x21, 0x21, 0x21);

    PdfGrid grid;
    // One width for each heading and for each cell of a row, in the same order; a new column has
    // to be added in all three places.
    grid.widths = {3, 1, 1, 1, 1};
    grid.headerBackground = kHeaderTeal;
    grid.bodyBackground = Qt::white;
    grid.ruleColor = QColor(0xEE, 0xEE, 0xEE);
    for (const char* text : {"Subject Description", "Continuous Assessment (CA)", "Examination", "Total Term Score", "Grade Letter"})
        grid.header.append({.text = QString::fromLatin1(text), .style = {.size = 8, .bold = true, .color = Qt::white}});
    QList<QList<PdfGridCell>> rows;
    for (const Json& result : card.results) {
        // The grade letter is taken from the unrounded total, not from the figure printed beside
        // it.
        const double total = reportcard::total(result);
        QList<PdfGridCell> row;
        for (const QString& text : {json::optionalText(result, "subject_name").value_or(QStringLiteral("N/A")).toUpper(),
                                    formatNumber(reportcard::caScore(result), 1, false),
                                    formatNumber(reportcard::examScore(result), 1, false), formatNumber(total, 1, false),
                                    cardLetterGrade(total)})
            row.append({.text = text, .style = {.size = 7}});
        rows.append(row);
    }

    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 32), QStringLiteral("Student Report Card"));
    ReportFrame frame;
    frame.rowsPerPage = kRowsPerPage;
    // The table is measured with the very grid and rows that frame.rows places later, so the page
    // breaks are decided on the real row heights. Change styles or texts before this point, not
    // after it.
    frame.table = measureGrid(doc, grid, rows);
    frame.footAtPageFoot = true;
    // The head is painted at explicit positions in two columns, with y and ry tracking how far
    // each has come. drawText returns the height it used, and the cursor is set by hand once both
    // columns are done.
    frame.firstHead = [&](PdfDocument& d, const ReportPage&) {
        const QRectF content = d.contentRect();
        QPainter& p = d.painter();
        const double top = d.cursor();
        // A null image counts as no logo. The grey square has the same 45 by 45 size, so the text
        // beside it stays in place either way.
        if (logo && !logo->isNull()) {
            d.drawImageFitted(QRectF(content.left(), top, 45, 45), *logo);
        } else {
            p.fillRect(QRectF(content.left(), top, 45, 45), kRule);
        }
        // 55 is the logo's 45 plus a gap of 10. Taking the same 55 off the left block's 60 percent
        // makes it end exactly where the right block starts.
        const double textLeft = content.left() + 55;
        const double leftWidth = content.width() * 0.6 - 55;
        double y = top;
        y += d.drawText(QRectF(textLeft, y, leftWidth, 0), card.schoolName.toUpper(), {.size = 12, .bold = true, .color = kDarkTeal});
        y += d.drawText(QRectF(textLeft, y, leftWidth, 0), card.schoolAddress, {.size = 8, .color = kGrey});
        y += d.drawText(QRectF(textLeft, y, leftWidth, 0), card.schoolPhone, {.size = 8, .color = kGrey});
        const QRectF right(content.left() + content.width() * 0.6, top, content.width() * 0.4, 0);
        double ry = top;
        const Qt::Alignment ra = Qt::AlignRight | Qt::AlignTop;
        // ry is a position on the page while right already starts at top, so the shift is the
        // difference between them.
        ry += d.drawText(right.translated(0, ry - top), QStringLiteral("BRACKENLOFT MANAGEMENT SYSTEM"),
                         {.size = 8, .bold = true, .color = kMidGrey}, ra);
        ry += d.drawText(right.translated(0, ry - top), QStringLiteral("Official Student Terminal Performance Extract"),
                         {.size = 7, .color = kPaleGrey}, ra);
        ry += d.drawText(right.translated(0, ry - top),
                         QStringLiteral("Extracted: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                         {.size = 7, .color = kLightGrey}, ra);
        // The rule goes below whichever is tallest: left text, right text or logo. With texts 30
        // and 35 high the logo's 45 decides, the rule lies at top + 55, and the next block starts
        // at top + 66.
        y = std::max({y, ry, top + 45}) + 10;
        p.fillRect(QRectF(content.left(), y, content.width(), 1), kRule);
        d.setCursor(y + 1 + 10);

        const double rowTop = d.cursor();
        const double half = content.width() / 2;
        double ly = rowTop;
        ly += d.drawText(QRectF(content.left(), ly, half, 0), QStringLiteral("STUDENT: ") + fullName.toUpper(),
                         {.size = 11, .bold = true, .color = nearBlack});
        ly += d.drawText(QRectF(content.left(), ly, half, 0), QStringLiteral("REG NUMBER: ") + reg, {.size = 9, .color = kGrey});
        double ry2 = rowTop;
        ry2 += d.drawText(QRectF(content.left() + half, ry2, half, 0), QStringLiteral("SESSION: ") + card.session,
                          {.size = 9, .bold = true}, ra);
        ry2 += d.drawText(QRectF(content.left() + half, ry2, half, 0), QStringLiteral("TERM: ") + card.term.toUpper(),
                          {.size = 9, .color = kGrey}, ra);
        const double boxTop = std::max(ly, ry2) + 12;
        // The 16 is two gaps of 8 between three boxes. A content width of 520 gives boxes of 168
        // at offsets 0, 176 and 352, and the last one ends at 520.
        const double boxWidth = (content.width() - 16) / 3;
        const double boxHeight = 38;
        const QList<std::tuple<QString, QString, QColor>> boxes{
            {QStringLiteral("AGGREGATED CA SCORE"), formatNumber(caTotal, 1, false), kDarkBlue},
            {QStringLiteral("AGGREGATED EXAM SCORE"), formatNumber(examTotal, 1, false), kDarkBlue},
            {QStringLiteral("CUMULATIVE AVERAGE SCORE"), formatNumber(average, 2, false) + QLatin1Char('%'), kDarkTeal}};
        for (int i = 0; i < 3; ++i) {
            const QRectF box(content.left() + i * (boxWidth + 8), boxTop, boxWidth, boxHeight);
            p.setPen(QPen(kRule, 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 4, 4);
            const auto& [caption, figure, colour] = boxes[i];
            // The caption's measured height places the figure under it, so a caption that wraps
            // pushes the figure down instead of being overprinted.
            const double ch = d.drawText(box.adjusted(8, 6, -8, 0), caption, {.size = 6, .color = kMidGrey});
            d.drawText(box.adjusted(8, 6 + ch + 2, -8, 0), figure, {.size = 10, .bold = true, .color = colour});
        }
        d.setCursor(boxTop + boxHeight + 16);
    };
    frame.continuationHead = [&](PdfDocument& d, const ReportPage& page) {
        placeTwoSided(d, QStringLiteral("REPORT CARD CONTINUATION (%1)").arg(pageOfText(page.page, page.pages)),
                      {.size = 8, .italic = true, .color = kLightGrey},
                      QStringLiteral("Student: %1 (%2)").arg(fullName, reg), {.size = 8, .color = kLightGrey});
        d.setCursor(d.cursor() + 8);
    };
    // firstRow counts through the whole table, not within the page, so the slice can be taken
    // straight from rows.
    frame.rows = [&](PdfDocument& d, const ReportPage& page) { placeGrid(d, grid, rows.mid(page.firstRow, page.rowCount)); };
    frame.pageFoot = [&](PdfDocument& d, const ReportPage& page) {
        d.setCursor(d.cursor() + 8);
        d.placeText(pageOfText(page.page, page.pages), {.size = 7, .color = kPaleGrey}, Qt::AlignRight);
    };
    frame.lastFoot = [&](PdfDocument& d, const ReportPage&) {
        d.setCursor(d.cursor() + 12);
        placeTwoSided(d, QStringLiteral("Total Subjects Graded: %1").arg(card.results.size()),
                      {.size = 8, .italic = true, .color = kMidGrey},
                      QStringLiteral("End of Managed Terminal Performance Record."), {.size = 8, .color = kPaleGrey});
    };
    // The callbacks hold references to card, logo, grid, rows and the other locals of this method,
    // so they have to run before it returns. Keep this call inside render.
    drawReportFrame(doc, frame);
    return doc.finish();
}

QCoro::Task<QString> SingleReportCardExportService::exportReportCardPdf(Card card)
{
    // Stays empty when the school has no logo or the load yields no image; render then draws the
    // grey square. A failed load is logged and the card is still produced.
    std::optional<QImage> logo;
    const QString address = reportcard::logoUrl(card.schoolLogo);
    if (!address.isEmpty()) {
        QCoro::Task<std::optional<QImage>> loading = NetworkImage::load(address);
        logo = co_await std::move(loading);
        if (!logo)
            log::line(QStringLiteral("Logo load failed: ") + address);
    }
    // The time is read after the wait for the logo, so "Extracted" shows when the card was drawn.
    // Nothing here catches exceptions: a failure in drawing or writing reaches whoever awaits the
    // task.
    const QByteArray bytes = render(card, logo, QDateTime::currentDateTime());
    const QString folder = documents::exportFolder();
    co_return documents::writeDocument(folder, baseName(card.student, card.term), FileNameForm::Cleaned, bytes);
}

} // namespace brackenloft
