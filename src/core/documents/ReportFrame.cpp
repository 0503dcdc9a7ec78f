#include "core/documents/ReportFrame.h"

namespace brackenloft {

int ReportFrame::pageCount(int rowCount) const
{
    if (rowsPerPage < 1)
        throw DocumentError(QStringLiteral("A report page needs room for at least one row"));
    if (rowCount <= 0)
        return 1;
    return int((qint64(rowCount) + rowsPerPage - 1) / rowsPerPage);
}

ReportPage ReportFrame::pageAt(int page, int rowCount) const
{
    ReportPage p;
    p.pages = pageCount(rowCount);
    p.page = std::clamp(page, 1, p.pages);
    p.firstRow = int(std::min<qint64>(qint64(p.page - 1) * rowsPerPage, std::max(0, rowCount)));
    p.rowCount = std::max(0, std::min(rowsPerPage, rowCount - p.firstRow));
    return p;
}

void drawReportFrame(PdfDocument& doc, const ReportFrame& frame, int rowCount)
{
    const int pages = frame.pageCount(rowCount);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            doc.newPage();
        const ReportPage p = frame.pageAt(page, rowCount);
        const ReportFrame::Part& head = p.isFirst() ? frame.firstHead : frame.continuationHead;
        if (head)
            head(doc, p);
        if (frame.rows)
            frame.rows(doc, p);
        const ReportFrame::Part& foot = p.isLast() ? frame.lastFoot : frame.pageFoot;
        if (foot)
            foot(doc, p);
        if (frame.decorate)
            frame.decorate(doc, p);
    }
}

} // namespace brackenloft
