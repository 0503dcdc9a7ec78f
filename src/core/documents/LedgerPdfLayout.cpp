/*
 * Lays out a ledger statement as PDF pages. LedgerBuild turns the statement into a table
 * description and hands its base class callbacks that measure rows and draw heads, rows and feet.
 * The drawing functions share the document's cursor: each starts from where it stands and leaves
 * it below what it drew, so the order of the calls decides the page. The same build is either run
 * to its end at once or stepped over turns of the event loop and written to a file.
 */
#include "core/documents/LedgerPdfLayout.h"

#include "core/documents/PdfDocument.h"
#include "core/documents/ReportFrame.h"
#include "core/format/Money.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace brackenloft {

namespace {

// In points, on all four sides: an A4 portrait page 595.28 wide keeps 531.28 for content.
constexpr double kMargin = 32;
const QColor kScopeGrey(0x61, 0x61, 0x61);
const QColor kStampGrey(0x9E, 0x9E, 0x9E);
const QColor kBannerGrey(0x75, 0x75, 0x75);
const QColor kLightGrey(0xBD, 0xBD, 0xBD);
const QColor kDivider(0xE0, 0xE0, 0xE0);
const QColor kCellRule(0xEE, 0xEE, 0xEE);
const QColor kBoxBorder(0xE0, 0xE0, 0xE0);
const QColor kSumFill(0xF5, 0xF5, 0xF5);

// The geometry of the total boxes: two boxes are larger than three.
struct BoxLook {
    double spacing, radius, padding, labelSize, gap, valueSize;
};
BoxLook boxLook(qsizetype boxes)
{
    // A statement without boxes lands here too, but then the look is not used.
    if (boxes <= 2)
        return {12, 6, 8, 7, 4, 12};
    return {8, 4, 6, 6, 2, 10};
}

void drawFirstHead(PdfDocument& doc, const LedgerStatement& s, const QString& stamp)
{
    const QRectF content = doc.contentRect();
    const double top = doc.cursor();

    // Right: the banner over the subtitle.
    const PdfTextStyle banner{.size = 8, .bold = true, .color = kBannerGrey};
    const PdfTextStyle subtitle{.size = 7, .color = kLightGrey};
    // The right part is as wide as its longer text (at most 40 %): the title keeps the rest.
    const QFontMetricsF bannerMetrics(doc.font(banner), doc.paintDevice());
    const QFontMetricsF subtitleMetrics(doc.font(subtitle), doc.paintDevice());
    // Both advances are measured on the document's own device, so they are in points. The 2 spare
    // points keep the longer text from wrapping through rounding. With 531.28 points of content
    // the cap is about 212.5, and a longer subtitle wraps within it.
    const double rightWidth =
        std::min(content.width() * 0.4,
                 std::max(bannerMetrics.horizontalAdvance(QStringLiteral("BRACKENLOFT MANAGEMENT SYSTEM")),
                          subtitleMetrics.horizontalAdvance(s.subtitle))
                     + 2);
    const QRectF right(content.right() - rightWidth, top, rightWidth, content.height());
    double ry = top;
    // The height of 200 does not limit anything: top-aligned text ignores it, and drawText returns
    // the height really laid out. A wrapped subtitle therefore moves ry further down.
    ry += doc.drawText(QRectF(right.left(), ry, rightWidth, 200), QStringLiteral("BRACKENLOFT MANAGEMENT SYSTEM"),
                       banner, Qt::AlignRight | Qt::AlignTop);
    ry += doc.drawText(QRectF(right.left(), ry, rightWidth, 200), s.subtitle, subtitle, Qt::AlignRight | Qt::AlignTop);

    // Left: title, a 4-point gap, the scope line, the stamp.
    const double leftWidth = content.width() - rightWidth - 8;
    const PdfTextStyle title{.size = s.titleSize, .bold = true, .color = s.titleColor};
    const PdfTextStyle scope{.size = s.scopeSize, .color = kScopeGrey};
    const PdfTextStyle stampStyle{.size = 8, .color = kStampGrey};
    double ly = top;
    ly += doc.drawText(QRectF(content.left(), ly, leftWidth, 400), s.title, title);
    ly += 4;
    ly += doc.drawText(QRectF(content.left(), ly, leftWidth, 400), s.scopePrefix + s.scopeLabel.toUpper(), scope);
    ly += doc.drawText(QRectF(content.left(), ly, leftWidth, 400), QStringLiteral("Generated Timestamp: ") + stamp,
                       stampStyle);

    // A 12-point gap, the divider, a 12-point gap.
    double y = std::max(ly, ry) + 12;
    QPainter& p = doc.painter();
    p.save();
    p.setPen(QPen(kDivider, 1));
    p.drawLine(QPointF(content.left(), y), QPointF(content.right(), y));
    p.restore();
    y += 1 + 12;

    // The total boxes, of equal width.
    const BoxLook look = boxLook(s.boxes.size());
    const qsizetype n = s.boxes.size();
    if (n > 0) {
        // The gaps are taken off first, then the rest is shared. On 531.28 points, two boxes get
        // (531.28 - 12) / 2 = 259.64 each and three get (531.28 - 16) / 3 = 171.76.
        const double width = (content.width() - look.spacing * double(n - 1)) / double(n);
        const PdfTextStyle label{.size = look.labelSize, .color = kBannerGrey};
        // A first pass measures every box, because all are drawn with the height of the tallest:
        // one label that wraps makes the whole row higher. The styles and inner width must stay
        // the same as in the drawing pass below, or the texts no longer fit their frames.
        double height = 0;
        for (const LedgerTotalBox& box : s.boxes) {
            const PdfTextStyle value{.size = look.valueSize, .bold = true, .color = box.color};
            const double inner = width - 2 * look.padding;
            height = std::max(height, doc.textHeight(box.label, label, inner) + look.gap
                                          + doc.textHeight(ledgerMoney(box.value), value, inner));
        }
        height += 2 * look.padding;
        for (qsizetype i = 0; i < n; ++i) {
            const LedgerTotalBox& box = s.boxes.at(i);
            const QRectF r(content.left() + double(i) * (width + look.spacing), y, width, height);
            // The saved state takes back the antialiasing, pen and brush, so they do not reach the
            // texts or the next box.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kBoxBorder, 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, look.radius, look.radius);
            p.restore();
            const QRectF inner = r.adjusted(look.padding, look.padding, -look.padding, -look.padding);
            // The value hangs under the height its own label took, so a box with a wrapped label
            // shows its value lower than its neighbours.
            const double lh = doc.drawText(inner, box.label, label);
            const PdfTextStyle value{.size = look.valueSize, .bold = true, .color = box.color};
            doc.drawText(QRectF(inner.left(), inner.top() + lh + look.gap, inner.width(), inner.height()),
                         ledgerMoney(box.value), value);
        }
        y += height;
    }
    // Sets the 16 points between the head and what follows; without boxes they are added straight
    // after the divider's gap.
    doc.setCursor(y + 16);
}

void drawContinuationHead(PdfDocument& doc, const LedgerStatement& s, const ReportPage& page)
{
    const QRectF content = doc.contentRect();
    const double top = doc.cursor();
    const PdfTextStyle italic{.size = 8, .italic = true, .color = kStampGrey};
    const PdfTextStyle plain{.size = 8, .color = kStampGrey};
    const double half = content.width() / 2;
    const double lh = doc.drawText(QRectF(content.left(), top, half, 200),
                                   s.continuationWord + QStringLiteral(" CONTINUATION (")
                                       + pageOfText(page.page, page.pages) + QStringLiteral(")"),
                                   italic);
    const double rh = doc.drawText(QRectF(content.left() + half, top, half, 200),
                                   QStringLiteral("Scope: ") + s.scopeLabel.toUpper(), plain,
                                   Qt::AlignRight | Qt::AlignTop);
    // Either half may wrap, so the taller one sets where the table starts.
    doc.setCursor(top + std::max(lh, rh) + 8);
}

void drawLastFoot(PdfDocument& doc, const LedgerStatement& s)
{
    const QRectF content = doc.contentRect();
    const double top = doc.cursor() + 12;
    const PdfTextStyle count{.size = 9, .italic = true, .color = s.countColor};
    const double half = content.width() / 2;
    // Counts the rows of the whole statement, not those on the last page.
    double lh = doc.drawText(QRectF(content.left(), top, half, 200),
                             s.countPrefix + QString::number(s.rows.size()), count);
    double rh = 0;
    if (s.sumBox) {
        const PdfTextStyle label{.size = 9, .bold = true, .color = s.titleColor};
        const PdfTextStyle sum{.size = 10, .bold = true, .color = s.titleColor};
        const QString amount = ledgerMoney(s.sumBox->sum);
        QFontMetricsF lm(doc.font(label), doc.paintDevice());
        QFontMetricsF sm(doc.font(sum), doc.paintDevice());
        const double lw = lm.horizontalAdvance(s.sumBox->label);
        const double sw = sm.horizontalAdvance(amount);
        const double h = std::max(lm.height(), sm.height()) + 2 * 6;
        // The 2 spare points are the ones the two text rectangles below add, one each. With a
        // label 40 wide and an amount 60 wide, w is 126; less the padding of 12 on both sides, 102
        // remain, exactly 41 + 61. The box never grows past half the content, which leaves the
        // other half to the count.
        const double w = std::min(half, lw + sw + 2 * 12 + 2);
        const QRectF box(content.right() - w, top, w, h);
        QPainter& p = doc.painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kSumFill);
        p.drawRoundedRect(box, 4, 4);
        p.restore();
        const QRectF inner = box.adjusted(12, 6, -12, -6);
        doc.drawText(QRectF(inner.left(), inner.top(), lw + 1, inner.height()), s.sumBox->label, label,
                     Qt::AlignLeft | Qt::AlignVCenter);
        doc.drawText(QRectF(inner.right() - sw - 1, inner.top(), sw + 1, inner.height()), amount, sum,
                     Qt::AlignRight | Qt::AlignVCenter);
        // The box's height, padding included, stands in for the text height, so the cursor ends
        // below its fill.
        rh = h;
    } else {
        const PdfTextStyle closing{.size = s.closingSize, .color = s.closingColor};
        rh = doc.drawText(QRectF(content.left() + half, top, half, 200), s.closingText, closing,
                          Qt::AlignRight | Qt::AlignTop);
    }
    doc.setCursor(top + std::max(lh, rh));
}

} // namespace

QString ledgerMoney(double amount)
{
    // The pattern is parsed on the first call and the format kept for all later amounts.
    static const MoneyFormat format = MoneyFormat::fromPattern(u"N #,##0.00");
    return formatMoney(amount, format);
}

QString ledgerTimestamp(const QDateTime& writtenAt)
{
    // A time given in UTC is converted first: 13:05 UTC is stamped 14:05 on a machine one hour
    // ahead.
    return writtenAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

namespace {

// Owns the statement and the table description for as long as the build runs. The callbacks set in
// the constructor capture this and read those members, so the object has to stay at the address
// where it was constructed.
class LedgerBuild final : public ReportFrameBuild {
public:
    // The base class is initialised before the members, so the title and the row count are read
    // while statement is still whole; only then is it moved into m_s. From there on the body must
    // use m_s.
    LedgerBuild(LedgerStatement statement, const QDateTime& writtenAt)
        : ReportFrameBuild(PdfPageSetup::a4(QPageLayout::Portrait, kMargin), statement.title, statement.rows.size()),
          m_s(std::move(statement)), m_stamp(ledgerTimestamp(writtenAt))
    {
        for (const LedgerColumn& c : m_s.columns) {
            m_table.headings << c.title;
            // Shares are relative and need not add up to 1, since the table scales them by their
            // sum: with shares 2.2, 1 and 0.8 on 531.28 points, the first column gets 2.2 / 4 of
            // the width, about 292.2.
            m_table.widths << c.share;
        }
        m_table.headingStyle = {.size = 8, .bold = true, .color = Qt::white};
        m_table.bodyStyle = {.size = 7, .color = Qt::black};
        m_table.headingBackground = m_s.bandColor;
        m_table.bodyBackground = Qt::white;
        m_table.headingAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        m_table.bodyAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        m_table.padding = 3;
        m_table.ruleWidth = 0.5;
        m_table.ruleColor = kCellRule;

        // Measures one slice of rows with the same m_table that draws them. Any change of padding,
        // style or widths between measuring and drawing would make these heights wrong for the
        // drawn rows.
        measureRows = [this](PdfDocument& d, qsizetype first, qsizetype count) {
            return d.measureTable(m_table, m_s.rows.mid(first, count));
        };
        frame.rowsPerPage = m_s.rowsPerPage;
        frame.firstHead = [this](PdfDocument& d, const ReportPage&) { drawFirstHead(d, m_s, m_stamp); };
        frame.continuationHead = [this](PdfDocument& d, const ReportPage& p) { drawContinuationHead(d, m_s, p); };
        // placeTable draws the heading row on every call, which repeats it on each page. It does
        // not start pages and stops at the content's bottom, so the range in p has to fit the
        // page.
        frame.rows = [this](PdfDocument& d, const ReportPage& p) {
            d.placeTable(m_table, m_s.rows.mid(p.firstRow, p.rowCount));
        };
        // Needs nothing from the statement, hence no capture; the 8 points separate the line from
        // the table.
        frame.pageFoot = [](PdfDocument& d, const ReportPage& p) {
            d.setCursor(d.cursor() + 8);
            d.placeText(pageOfText(p.page, p.pages), {.size = 7, .color = kLightGrey}, Qt::AlignRight);
        };
        frame.lastFoot = [this](PdfDocument& d, const ReportPage&) { drawLastFoot(d, m_s); };
    }

private:
    // A copy of its own, so the caller may change or drop its statement while the build is still
    // being stepped.
    const LedgerStatement m_s;
    // Made into text once at construction, so a build spread over many turns shows the time it was
    // given.
    const QString m_stamp;
    PdfTable m_table;
};

} // namespace

std::unique_ptr<SteppedDocument> ledgerStatementSteps(LedgerStatement statement, const QDateTime& writtenAt)
{
    return std::make_unique<LedgerBuild>(std::move(statement), writtenAt);
}

QByteArray buildLedgerStatement(const LedgerStatement& s, const QDateTime& writtenAt)
{
    // Copies the statement, leaving the caller's untouched, and runs all steps before returning.
    LedgerBuild build(s, writtenAt);
    return buildNow(build);
}

// Both parameters are taken by value because they live on in the coroutine while it is suspended;
// references could outlast what they refer to.
QCoro::Task<QString> writeLedgerStatement(LedgerStatement statement, QString filePrefix)
{
    // Must be put together before the next line moves the statement away. The prefix keeps its
    // case and only the label is lowered: "Ledger_" with "This Week" gives "Ledger_this week.pdf"
    // as the name passed on.
    const QString name = filePrefix + statement.scopeLabel.toLower() + QStringLiteral(".pdf");
    auto build = ledgerStatementSteps(std::move(statement), QDateTime::currentDateTime());
    auto writing = documents::writeExportInTurns(std::move(build), name, FileNameForm::DefaultExtension);
    const QString path = co_await std::move(writing);
    co_return path;
}

} // namespace brackenloft
