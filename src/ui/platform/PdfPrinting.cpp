/*
 * Printing runs in one blocking pass: the hook if one is set, else a check of the document, the
 * dialog, then a loop that renders each page to an image and paints it. Pages count from 1 in the
 * printer and the dialog but from 0 in QPdfDocument, hence page - 1 in the loop.
 */
#include "ui/platform/PdfPrinting.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace brackenloft {

namespace {
PdfPrintHook& pdfPrintHook()
{
    static PdfPrintHook h;
    return h;
}
} // namespace

bool printPdfDocument(QWidget* parent, QPdfDocument& doc, const QString& jobName)
{
    if (pdfPrintHook())
        return pdfPrintHook()(doc, jobName);
    if (doc.status() != QPdfDocument::Status::Ready || doc.pageCount() < 1)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setFromTo(1, doc.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, doc.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = printer.fromPage();
    int to = printer.toPage();
    // QPrinter reports 0 for both ends when no range was chosen, which means the whole document.
    if (from == 0 && to == 0) {
        from = 1;
        to = doc.pageCount();
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = from; page <= to; ++page) {
        // begin() has already opened the first sheet, so pages 2 to 4 need two breaks.
        if (page > from)
            printer.newPage();
        const QRect target = painter.viewport();
        // Points are 1/72 inch: 612 x 792 at 600 dpi is 5100 x 6600 pixels, which a 4800 x 6400
        // area reduces to 4800 x 6211.
        const QSizeF points = doc.pagePointSize(page - 1);
        // The page at the printer's resolution, scaled to fit its printable area.
        const QSize pixels = (points * printer.resolution() / 72.0).toSize().scaled(target.size(), Qt::KeepAspectRatio);
        const QImage image = doc.render(page - 1, pixels);
        if (image.isNull()) {
            painter.end();
            return false;
        }
        painter.drawImage(QRect(target.topLeft(), pixels), image);
    }
    return painter.end();
}

void setPdfPrintHook(PdfPrintHook h)
{
    pdfPrintHook() = std::move(h);
}

} // namespace brackenloft
