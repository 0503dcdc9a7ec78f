#include "core/documents/ReportFrame.h"

#include <algorithm>

namespace brackenloft {

namespace {

// Rounding between sums of the same heights.
constexpr double kSlack = 0.01;

class Planner {
public:
    Planner(PdfDocument& doc, const ReportFrame& frame)
        : m_doc(doc), m_frame(frame), m_heights(frame.table.rows), m_area(doc.contentRect().height())
    {
    }

    // The pages, when the document has `pages` of them (the heads and foots may name it).
    QList<ReportPage> plan(int pages)
    {
        const int total = int(m_heights.size());
        QList<ReportPage> out;
        int first = 0;
        for (int page = 1;; ++page) {
            ReportPage p{.page = page, .pages = pages, .firstRow = first, .rowCount = total - first};
            const double space = tableSpace(p);
            // The last page: the rest of the rows and the last foot under them.
            const int closing = fitting(first, space - measured(m_frame.lastFoot, p));
            if (first + closing == total) {
                p.rowCount = closing;
                out.append(p);
                return out;
            }
            int count = fitting(first, space - measured(m_frame.pageFoot, p));
            if (count == 0) {
                // The next row does not fit: unless it fits a later page whole, it stands on
                // this page alone, cut at its foot.
                if (!(page == 1 && fitsOnSecondPage(first, pages)))
                    count = 1;
            } else if (first + count == total && count > 1) {
                --count; // the last foot does not fit under them: the last row goes on with it
            }
            p.rowCount = count;
            out.append(p);
            first += count;
        }
    }

private:
    double measured(const ReportFrame::Part& part, const ReportPage& p)
    {
        if (!part)
            return 0;
        return m_doc.measure([&](PdfDocument& d) { part(d, p); });
    }

    // The height a page's rows may take below its head and the table's heading row, foot
    // included.
    double tableSpace(const ReportPage& p)
    {
        const ReportFrame::Part& head = p.isFirst() ? m_frame.firstHead : m_frame.continuationHead;
        return m_area - measured(head, p) - m_frame.table.heading;
    }

    // How many rows from first fit in space, at most rowsPerPage.
    int fitting(int first, double space) const
    {
        int count = 0;
        double used = 0;
        while (count < m_frame.rowsPerPage && first + count < m_heights.size()) {
            used += m_heights[first + count];
            if (used > space + kSlack)
                break;
            ++count;
        }
        return count;
    }

    // Whether the row that does not fit page 1 fits page 2 over its page foot.
    bool fitsOnSecondPage(int row, int pages)
    {
        const ReportPage second{.page = 2, .pages = std::max(2, pages), .firstRow = row, .rowCount = 1};
        return m_heights[row] <= tableSpace(second) - measured(m_frame.pageFoot, second) + kSlack;
    }

    PdfDocument& m_doc;
    const ReportFrame& m_frame;
    const QList<double>& m_heights;
    const double m_area;
};

} // namespace

QList<ReportPage> planReportPages(PdfDocument& doc, const ReportFrame& frame)
{
    if (frame.rowsPerPage < 1)
        throw DocumentError(QStringLiteral("A report page needs room for at least one row"));
    Planner planner(doc, frame);
    // The heads and foots may name the page count, which the page breaks decide: plan again
    // until the count planned for is the count that comes out.
    const qsizetype rows = frame.table.rows.size();
    int pages = int(std::max<qint64>(1, (qint64(rows) + frame.rowsPerPage - 1) / frame.rowsPerPage));
    QList<ReportPage> out = planner.plan(pages);
    for (int round = 0; round < 3 && out.size() != pages; ++round) {
        pages = int(out.size());
        out = planner.plan(pages);
    }
    for (ReportPage& p : out)
        p.pages = int(out.size());
    return out;
}

void drawReportPage(PdfDocument& doc, const ReportFrame& frame, const ReportPage& p)
{
    if (!p.isFirst())
        doc.newPage();
    const ReportFrame::Part& head = p.isFirst() ? frame.firstHead : frame.continuationHead;
    if (head)
        head(doc, p);
    const ReportFrame::Part& foot = p.isLast() ? frame.lastFoot : frame.pageFoot;
    const double footHeight = foot ? doc.measure([&](PdfDocument& d) { foot(d, p); }) : 0;
    if (frame.rows && (p.rowCount > 0 || p.pages == 1)) {
        // The foot's place is kept: a row cut at the page's foot stops above it.
        const double kept = doc.footRect().height();
        doc.reserveFoot(kept + footHeight);
        frame.rows(doc, p);
        doc.reserveFoot(kept);
    }
    if (foot) {
        if (frame.footAtPageFoot)
            doc.setCursor(doc.contentRect().bottom() - footHeight);
        foot(doc, p);
    }
    if (frame.decorate)
        frame.decorate(doc, p);
}

void drawReportFrame(PdfDocument& doc, const ReportFrame& frame)
{
    for (const ReportPage& p : planReportPages(doc, frame))
        drawReportPage(doc, frame, p);
}

// ---------------------------------------------------------------------------------------

ReportFrameBuild::ReportFrameBuild(const PdfPageSetup& setup, const QString& title, qsizetype rows)
    : m_doc(std::make_unique<PdfDocument>(setup, title)), m_rows(rows)
{
}

ReportFrameBuild::~ReportFrameBuild() = default;

PdfDocument& ReportFrameBuild::doc()
{
    return *m_doc;
}

bool ReportFrameBuild::step()
{
    switch (m_phase) {
    case Phase::Measuring: {
        // The heading row's height comes with the first chunk, even of no rows.
        const qsizetype count = std::min(kMeasuredRowsAStep, m_rows - m_measured);
        const PdfTableHeights chunk = measureRows(*m_doc, m_measured, count);
        if (m_measured == 0)
            frame.table.heading = chunk.heading;
        frame.table.rows.append(chunk.rows);
        m_measured += count;
        if (m_measured >= m_rows)
            m_phase = Phase::Planning;
        return true;
    }
    case Phase::Planning:
        m_pages = planReportPages(*m_doc, frame);
        m_phase = Phase::Drawing;
        return true;
    case Phase::Drawing:
        drawReportPage(*m_doc, frame, m_pages.at(m_next++));
        if (m_next == m_pages.size()) {
            m_bytes = m_doc->finish();
            m_doc.reset();
            m_phase = Phase::Done;
        }
        return m_phase != Phase::Done;
    case Phase::Done: break;
    }
    return false;
}

QByteArray ReportFrameBuild::bytes() const
{
    return m_bytes;
}

} // namespace brackenloft
