#include "core/documents/BroadsheetPdfLayout.h"

#include "core/documents/ReportFrame.h"

#include <QPainter>

#include <algorithm>

namespace brackenloft {

using namespace broadsheetpdf;

QByteArray buildBroadsheetStatement(const BroadsheetStatement& s, const QDateTime& now)
{
    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Landscape, 24), s.documentTitle);
    const PdfTextStyle pageFootStyle{.size = 7, .color = kPaleGrey};
    const PdfTextStyle summaryStyle{.size = 8, .italic = true, .color = kGrey};
    const PdfTextStyle closingStyle{.size = 7.5, .color = kPaleGrey};

    ReportFrame frame;
    frame.rowsPerPage = s.rowsPerPage;
    frame.table = measureGrid(doc, s.grid, s.rows);
    frame.footAtPageFoot = true;
    frame.firstHead = [&](PdfDocument& d, const ReportPage&) {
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
        ry += d.drawText(right.translated(0, ry - top),
                         QStringLiteral("Generated Timestamp: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                         {.size = 7, .color = kLightGrey}, Qt::AlignRight | Qt::AlignTop);
        y = std::max(y, ry) + 8;
        d.painter().fillRect(QRectF(content.left(), y, content.width(), 1), kRule);
        d.setCursor(y + 1 + 8);
    };
    frame.continuationHead = [&](PdfDocument& d, const ReportPage& page) {
        placeTwoSided(d, s.continuation + QStringLiteral(" (") + pageOfText(page.page, page.pages) + QLatin1Char(')'),
                      {.size = 8, .italic = true, .color = kGrey}, s.continuationRight, {.size = 8, .color = kGrey});
        d.setCursor(d.cursor() + 6);
    };
    frame.rows = [&](PdfDocument& d, const ReportPage& page) {
        placeGrid(d, s.grid, s.rows.mid(page.firstRow, page.rowCount));
    };
    frame.pageFoot = [&](PdfDocument& d, const ReportPage& page) {
        d.setCursor(d.cursor() + 6);
        d.placeText(pageOfText(page.page, page.pages), pageFootStyle, Qt::AlignRight);
    };
    frame.lastFoot = [&](PdfDocument& d, const ReportPage&) {
        d.setCursor(d.cursor() + 10);
        placeTwoSided(d, s.summary, summaryStyle, s.closing, closingStyle);
    };
    drawReportFrame(doc, frame);
    return doc.finish();
}

} // namespace brackenloft
