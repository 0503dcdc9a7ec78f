/*
 * Lays out a broadsheet as a PDF by filling in the hooks of ReportFrameBuild. The constructor
 * stores the statement and the time stamp, then sets callbacks that measure the rows and draw the
 * headings, grid slices and footers when the frame asks for them. The callbacks share the
 * document's cursor: a heading leaves it where the next content is to start.
 * buildBroadsheetStatement runs the build at once, while broadsheetStatementSteps hands the same
 * build to the caller to step through.
 */
#include "core/documents/BroadsheetPdfLayout.h"

#include "core/documents/ReportFrame.h"

#include <QPainter>

#include <algorithm>

namespace brackenloft {

using namespace broadsheetpdf;

namespace {

class BroadsheetBuild final : public ReportFrameBuild {
public:
    // The base class is initialised before m_s, so it reads the title and the row count before the
    // move empties statement.
    BroadsheetBuild(BroadsheetStatement statement, const QDateTime& now)
        : ReportFrameBuild(PdfPageSetup::a4(QPageLayout::Landscape, 24), statement.documentTitle,
                           statement.rows.size()),
          m_s(std::move(statement)), m_stamp(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
    {
        // s and stamp refer to members, so the callbacks that capture them, or this, outlive the
        // constructor but depend on the object staying at its address. A copy's callbacks would
        // still point into the original.
        const BroadsheetStatement& s = m_s;
        const QString& stamp = m_stamp;
        measureRows = [&s](PdfDocument& d, qsizetype first, qsizetype count) {
            return measureGrid(d, s.grid, s.rows.mid(first, count));
        };
        frame.rowsPerPage = s.rowsPerPage;
        frame.footAtPageFoot = true;
        frame.firstHead = [&s, &stamp](PdfDocument& d, const ReportPage&) {
            const QRectF content = d.contentRect();
            const double top = d.cursor();
            const double leftWidth = content.width() * 0.65;
            double y = top;
            y += d.drawText(QRectF(content.left(), y, leftWidth, 0), s.title, {.size = 13, .bold = true, .color = kDarkTeal});
            y += 3;
            y += d.drawText(QRectF(content.left(), y, leftWidth, 0), s.line, {.size = 8.5, .color = kGrey});
            const QRectF right(content.left() + leftWidth, top, content.width() - leftWidth, 0);
            double ry = top;
            ry += d.drawText(right.translated(0, ry - top), QStringLiteral("BRACKENLOFT MANAGEMENT SYSTEM"),
                             {.size = 8, .bold = true, .color = kGrey}, Qt::AlignRight | Qt::AlignTop);
            ry += d.drawText(right.translated(0, ry - top), QStringLiteral("Generated Timestamp: ") + stamp,
                             {.size = 7, .color = kLightGrey}, Qt::AlignRight | Qt::AlignTop);
            // The rule goes below the taller of the two columns. If the left one ends at 60 and
            // the right one at 52, the rule's top is at 68 and the cursor moves to 77.
            y = std::max(y, ry) + 8;
            d.painter().fillRect(QRectF(content.left(), y, content.width(), 1), kRule);
            d.setCursor(y + 1 + 8);
        };
        frame.continuationHead = [&s](PdfDocument& d, const ReportPage& page) {
            placeTwoSided(d, s.continuation + QStringLiteral(" (") + pageOfText(page.page, page.pages) + QLatin1Char(')'),
                          {.size = 8, .italic = true, .color = kGrey}, s.continuationRight, {.size = 8, .color = kGrey});
            d.setCursor(d.cursor() + 6);
        };
        frame.rows = [this](PdfDocument& d, const ReportPage& page) {
            // The heights cover the whole table, so they are cut to the same range as the rows: a
            // page with firstRow 16 and rowCount 10 takes entries 16 to 25 of each.
            const PdfTableHeights heights{frame.table.heading, frame.table.rows.mid(page.firstRow, page.rowCount)};
            placeGrid(d, m_s.grid, m_s.rows.mid(page.firstRow, page.rowCount), heights);
        };
        frame.pageFoot = [](PdfDocument& d, const ReportPage& page) {
            d.setCursor(d.cursor() + 6);
            d.placeText(pageOfText(page.page, page.pages), {.size = 7, .color = kPaleGrey}, Qt::AlignRight);
        };
        frame.lastFoot = [&s](PdfDocument& d, const ReportPage&) {
            d.setCursor(d.cursor() + 10);
            placeTwoSided(d, s.summary, {.size = 8, .italic = true, .color = kGrey}, s.closing,
                          {.size = 7.5, .color = kPaleGrey});
        };
    }

private:
    const BroadsheetStatement m_s;
    const QString m_stamp;
};

} // namespace

QByteArray buildBroadsheetStatement(const BroadsheetStatement& statement, const QDateTime& now)
{
    BroadsheetBuild build(statement, now);
    return buildNow(build);
}

std::unique_ptr<SteppedDocument> broadsheetStatementSteps(BroadsheetStatement statement, const QDateTime& now)
{
    return std::make_unique<BroadsheetBuild>(std::move(statement), now);
}

} // namespace brackenloft
