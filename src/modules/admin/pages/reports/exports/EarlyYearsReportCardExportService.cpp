/*
 * Builds a pupil's early years report card as a PDF, with the assessed items grouped under a
 * banner for each subject. render() flattens the groups into one list of rows, measures them, and
 * gives drawReportFrame() those heights with callbacks for heads, rows and feet. Measuring and
 * drawing share the same width and height helpers, so a change to padding, font size or fallback
 * text must be made on both sides. The callbacks pass the vertical position along through the
 * document's cursor. exportEarlyYearsPdf() wraps this with loading the logo beforehand and writing
 * the file afterwards.
 */
#include "modules/admin/pages/reports/exports/EarlyYearsReportCardExportService.h"

#include "core/Config.h"
#include "core/documents/DocumentFile.h"
#include "core/documents/PdfGrid.h"
#include "core/documents/ReportFrame.h"
#include "core/Log.h"
#include "ui/widgets/NetworkImage.h"

#include <QPainter>

namespace brackenloft {

namespace {

// QColor built from a number like this ignores the top byte, so these colours are opaque whatever
// alpha is written there.
const QColor kEarlyYearsNavy(0xFF1A237E);
const QColor kEarlyYearsRule(0xFFE0E0E0);
const QColor kEarlyYearsBannerFill(0xFFF5F5F5);
const QColor kEarlyYearsNearBlack(0xFF212121);
const QColor kEarlyYearsDarkGrey(0xFF424242);
const QColor kEarlyYearsGrey(0xFF757575);
const QColor kEarlyYearsMidGrey(0xFF616161);
const QColor kEarlyYearsLightGrey(0xFF9E9E9E);
const QColor kEarlyYearsPaleGrey(0xFFBDBDBD);
const QColor kEarlyYearsLogoPlaceholder(0xFFE0E0E0);

// One line of the table. A banner uses only subjectTitleName and an item uses only data. Rows are
// filled by position in render(), so the order of the fields matters.
struct TableRow {
    bool isHeaderBanner = false;
    QString subjectTitleName;
    Json data;
};

QString itemText(const Json& item, const char* key, const QString& fallback)
{
    return json::optionalText(item, key).value_or(fallback);
}

// Has to stay below the colours: objects at this level are initialised from top to bottom, and
// placed higher it would copy a colour that is not yet constructed.
const PdfTextStyle kBannerStyle{.size = 8, .bold = true, .color = kEarlyYearsNavy};

QString bannerText(const TableRow& row)
{
    return QStringLiteral("SUBJECT AREA: ") + row.subjectTitleName;
}

// A banner's text stands 16 from the left and 6 from the right of the first column.
double bannerWidth(const QList<double>& widths)
{
    return widths[0] - 22;
}

// Height of the row as drawTable() will draw it. An item is as tall as its tallest cell plus 12,
// which is 6 of padding above and below; a banner adds 5 on each side. Sizes and fallback texts
// must match those in drawTable(), or wrapped text would not fit its row.
double rowHeight(PdfDocument& doc, const TableRow& row, const QList<double>& widths)
{
    // A long subject name takes more than one line: the banner is as tall as its lines.
    if (row.isHeaderBanner)
        return doc.textHeight(bannerText(row), kBannerStyle, bannerWidth(widths)) + 10;
    const double a = doc.textHeight(itemText(row.data, "topic_metric", QString()), {.size = 7.5}, widths[0] - 12);
    const double b = doc.textHeight(itemText(row.data, "learning_area", QStringLiteral("General Milestone Matrix")),
                                    {.size = 7}, widths[1] - 12);
    // The badge holds a single line, so any one letter gives its height whatever the rating word
    // is. The extra 6 leaves room for the badge around the text.
    const double c = doc.textHeight(QStringLiteral("X"), {.size = 7, .bold = true}, widths[2] - 12) + 6;
    return qMax(a, qMax(b, c)) + 12;
}

const QStringList& headings()
{
    static const QStringList texts{QStringLiteral("Observed Skill Milestone Criterion"),
                                   QStringLiteral("Learning Domain Segment"), QStringLiteral("Milestone Rating")};
    return texts;
}

const PdfTextStyle kHeadingStyle{.size = 8, .bold = true, .color = Qt::white};

// Splits the content width 55 : 25 : 20. A width of 500 gives 275, 125 and 100, and the three
// always fill the page from margin to margin.
QList<double> columnWidths(const PdfDocument& doc)
{
    const double total = doc.contentRect().width();
    return {total * 5.5 / 10, total * 2.5 / 10, total * 2.0 / 10};
}

// The tallest of the three headings decides, so one that wraps in a narrow column raises the whole
// heading row.
double headingHeight(PdfDocument& doc, const QList<double>& widths)
{
    double h = 0;
    for (int c = 0; c < 3; ++c)
        h = qMax(h, doc.textHeight(headings()[c], kHeadingStyle, widths[c] - 12));
    return h + 12;
}

// One height per row, in the order of rows, because pages later refer to rows by their index in
// that list.
PdfTableHeights measureTable(PdfDocument& doc, const QList<TableRow>& rows)
{
    const QList<double> widths = columnWidths(doc);
    PdfTableHeights out{.heading = headingHeight(doc, widths), .rows = {}};
    out.rows.reserve(rows.size());
    for (const TableRow& row : rows)
        out.rows.append(rowHeight(doc, row, widths));
    return out;
}

// The heading row and rows at the cursor; a row past the content's foot is cut there.
void drawTable(PdfDocument& doc, const QList<TableRow>& rows)
{
    const QRectF content = doc.contentRect();
    const double total = content.width();
    const QList<double> widths = columnWidths(doc);
    const QList<double> xs{content.left(), content.left() + widths[0], content.left() + widths[0] + widths[1]};
    QPainter& p = doc.painter();
    // Sets both pen and brush on each call, since the badge leaves the painter with no pen and a
    // pastel brush. Without the reset the cells would be painted over and lose their borders.
    auto cellRules = [&](double y, double h) {
        p.setPen(QPen(kEarlyYearsRule, 0.5));
        p.setBrush(Qt::NoBrush);
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(xs[c], y, widths[c], h));
    };

    // Heading row.
    const double h = headingHeight(doc, widths);
    double y = doc.cursor();
    p.fillRect(QRectF(content.left(), y, total, h), kEarlyYearsNavy);
    for (int c = 0; c < 3; ++c)
        doc.drawText(QRectF(xs[c] + 6, y + 6, widths[c] - 12, h - 12), headings()[c], kHeadingStyle,
                     c == 2 ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    cellRules(y, h);
    y += h;

    for (const TableRow& row : rows) {
        // Nothing more fits once the foot is reached, and a clip area starting here would have no
        // useful height.
        if (y >= content.bottom())
            break;
        const double rh = rowHeight(doc, row, widths);
        // The saved state brings back the clip area, pen and brush after each row; otherwise the
        // next row would still be confined to this one's clip.
        p.save();
        // Reaches 1 beyond the left, right and top so that the border lines are not shaved, but
        // ends exactly at the foot. With y at 700 and the foot at 720 it starts at 699, is 21 high
        // and stops at 720.
        p.setClipRect(QRectF(content.left() - 1, y - 1, total + 2, content.bottom() - y + 1));
        if (row.isHeaderBanner) {
            p.fillRect(QRectF(content.left(), y, total, rh), kEarlyYearsBannerFill);
            // A small marker, centred in the height of the banner: in a row 20 high it starts 6
            // down. It covers 6 to 10 from the left, clear of the text at 16.
            p.fillRect(QRectF(xs[0] + 6, y + (rh - 8) / 2, 4, 8), kEarlyYearsNavy);
            doc.drawText(QRectF(xs[0] + 16, y + 5, bannerWidth(widths), rh - 10), bannerText(row), kBannerStyle);
        } else {
            doc.drawText(QRectF(xs[0] + 6, y + 6, widths[0] - 12, rh - 12), itemText(row.data, "topic_metric", QString()),
                         {.size = 7.5, .color = kEarlyYearsNearBlack});
            doc.drawText(QRectF(xs[1] + 6, y + 6, widths[1] - 12, rh - 12),
                         itemText(row.data, "learning_area", QStringLiteral("General Milestone Matrix")),
                         {.size = 7, .color = kEarlyYearsMidGrey});
            const QString word = itemText(row.data, "milestone_grade", QStringLiteral("Unrated"));
            const PdfTextStyle badgeStyle{.size = 7, .bold = true,
                                          .color = EarlyYearsReportCardExportService::milestonePdfColor(word)};
            const QString label = word.toUpper();
            // Metrics are taken for the document's own paint device, because without one they
            // would be those of the screen and the badge would not fit its label.
            const QFontMetricsF fm(doc.font(badgeStyle), doc.paintDevice());
            // The badge is as wide as its label plus 6 on each side, but stays within the cell's
            // padding. In a column of 100, a label of 40 gives 52, and one of 90 is held at 88.
            const double bw = qMin(widths[2] - 12, fm.horizontalAdvance(label) + 12);
            const double bh = fm.height() + 4;
            const QRectF badge(xs[2] + (widths[2] - bw) / 2, y + (rh - bh) / 2, bw, bh);
            p.setPen(Qt::NoPen);
            p.setBrush(EarlyYearsReportCardExportService::milestonePastelBg(word));
            p.drawRoundedRect(badge, 2, 2);
            doc.drawText(badge, label, badgeStyle, Qt::AlignCenter);
        }
        // Drawn after the fills so that the banner's background does not cover the lines, and
        // before restore() so that a row cut at the foot has its borders cut as well.
        cellRules(y, rh);
        p.restore();
        // Advances by no more than what is left: a row of 30 with 20 remaining moves y by 20, onto
        // the foot, and the check at the top of the loop then stops.
        y += qMin(rh, content.bottom() - y);
    }
    // Leaves the cursor under the last row drawn, so that what is placed next follows the table.
    doc.setCursor(y);
}

} // namespace

// A full name in the record wins. Otherwise first and last names are joined, and trimming drops
// the space left over when one is absent.
QString EarlyYearsReportCardExportService::pupilName(const Json& info)
{
    if (const std::optional<QString> name = json::optionalText(info, "name"))
        return *name;
    return (json::optionalText(info, "first_name").value_or(QString()) + QLatin1Char(' ')
            + json::optionalText(info, "last_name").value_or(QString()))
        .trimmed();
}

QString EarlyYearsReportCardExportService::registrationNumber(const Json& info)
{
    return json::optionalText(info, "reg_num").value_or(QStringLiteral("N/A"));
}

// Slashes in the number and spaces in the name and term become underscores, all in lower case. A
// number "EY/01" gives "ey_01", and a pupil without one gets "n_a" from the "N/A" fallback.
QString EarlyYearsReportCardExportService::baseName(const Json& info, const QString& term)
{
    return QStringLiteral("early_years_") + registrationNumber(info).toLower().replace(QLatin1Char('/'), QLatin1Char('_'))
           + QLatin1Char('_') + pupilName(info).toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_')
           + QString(term).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Text colour for a rating. Case is ignored but the rest must match exactly; any other word,
// including the "Unrated" fallback, is grey.
QColor EarlyYearsReportCardExportService::milestonePdfColor(const QString& word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("exceeding") || w == QLatin1String("excellent"))
        return QColor(0xFF388E3C);
    if (w == QLatin1String("meeting") || w == QLatin1String("good") || w == QLatin1String("very good"))
        return QColor(0xFF1976D2);
    if (w == QLatin1String("developing"))
        return QColor(0xFFF57C00);
    if (w == QLatin1String("needs support"))
        return QColor(0xFFD32F2F);
    return kEarlyYearsGrey;
}

// Background to go with milestonePdfColor(). The two group the words identically, so a new rating
// has to be added to both or its text and badge will not belong together.
QColor EarlyYearsReportCardExportService::milestonePastelBg(const QString& word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("exceeding") || w == QLatin1String("excellent"))
        return QColor(QStringLiteral("#E6F4EA"));
    if (w == QLatin1String("meeting") || w == QLatin1String("good") || w == QLatin1String("very good"))
        return QColor(QStringLiteral("#E8F0FE"));
    if (w == QLatin1String("developing"))
        return QColor(QStringLiteral("#FEF3E2"));
    if (w == QLatin1String("needs support"))
        return QColor(QStringLiteral("#FCE8E6"));
    return QColor(QStringLiteral("#F1F3F4"));
}

// An address that starts with "http" is used unchanged. Anything else is joined to the base
// address with no separator added, so the slash between them must come from one of the two parts.
QString EarlyYearsReportCardExportService::logoAddress(const QString& logo)
{
    if (logo.startsWith(QLatin1String("http")))
        return logo;
    return config().apiBaseUrl + logo;
}

// Produces the whole document in memory and suspends nowhere. The time is a parameter, so the
// caller decides what the "Extracted" line shows.
QByteArray EarlyYearsReportCardExportService::render(const Card& card, const std::optional<QImage>& logo,
                                                     const QDateTime& now)
{
    const QString name = pupilName(card.studentInfo);
    const QString reg = registrationNumber(card.studentInfo);

    // Groups in order of first appearance, then a banner and the items of each.
    QStringList order;
    // The hash does not keep insertion order, so order records it separately. Items of subjects A,
    // B, A give the order A, B, with both A items together under the first banner.
    QHash<QString, QList<Json>> groups;
    for (const Json& item : card.items) {
        const QString subject = itemText(item, "subject_name", QStringLiteral("General Evaluation Domain"));
        if (!groups.contains(subject))
            order << subject;
        groups[subject].append(item);
    }
    QList<TableRow> rows;
    for (const QString& subject : order) {
        // Banners are rows like the others: three items in two subjects make five rows, and the
        // page ranges count all five.
        rows.append({true, subject.toUpper(), Json()});
        for (const Json& item : groups.value(subject))
            rows.append({false, QString(), item});
    }

    PdfDocument doc(PdfPageSetup::a4(QPageLayout::Portrait, 36), QStringLiteral("Early Years Report Card"));
    // The callbacks below capture rows, name, reg, card, logo and now by reference. That holds
    // because drawReportFrame() runs before this function returns; the frame must not be kept
    // beyond it.
    ReportFrame frame;
    frame.rowsPerPage = kRowsPerPage;
    // Measured with the same document that is drawn on, so fonts and content width agree with the
    // later drawing.
    frame.table = measureTable(doc, rows);
    frame.firstHead = [&](PdfDocument& d, const ReportPage&) {
        const QRectF content = d.contentRect();
        QPainter& p = d.painter();
        const double top = d.cursor();
        // Left: the logo (or its grey square), then the school's name, address and phone.
        if (logo && !logo->isNull()) {
            d.drawImageFitted(QRectF(content.left(), top, 50, 45), *logo);
        } else {
            p.fillRect(QRectF(content.left(), top, 45, 45), kEarlyYearsLogoPlaceholder);
        }
        const double textLeft = content.left() + 58;
        // The text column ends where the right-hand block begins: with a content width of 500 it
        // is 275 - 58 = 217 wide, starting at 58, so a long school name wraps instead of running
        // into the right side.
        const double leftWidth = content.width() * 0.55 - 58;
        double y = top;
        // Each call's result is added to y, so a name or address that takes several lines pushes
        // the next one down.
        y += d.drawText(QRectF(textLeft, y, leftWidth, 100), card.schoolName.toUpper(), {.size = 13, .bold = true, .color = kEarlyYearsNavy});
        y += d.drawText(QRectF(textLeft, y, leftWidth, 100), card.schoolAddress, {.size = 8, .color = kEarlyYearsGrey});
        y += d.drawText(QRectF(textLeft, y, leftWidth, 100), card.schoolPhone, {.size = 8, .color = kEarlyYearsGrey});
        // Right.
        const QRectF right(content.left() + content.width() * 0.55, top, content.width() * 0.45, 100);
        double ry = top;
        // The rectangle is moved by the height already used, ry - top, since right itself stays at
        // the top of the page head.
        ry += d.drawText(right.translated(0, ry - top), QStringLiteral("BRACKENLOFT MANAGEMENT SYSTEM"),
                         {.size = 8, .bold = true, .color = kEarlyYearsGrey}, Qt::AlignRight | Qt::AlignTop);
        ry += d.drawText(right.translated(0, ry - top), QStringLiteral("Early Years Developmental Milestone Assessment"),
                         {.size = 7, .color = kEarlyYearsLightGrey}, Qt::AlignRight | Qt::AlignTop);
        ry += d.drawText(right.translated(0, ry - top), QStringLiteral("Extracted: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                         {.size = 7, .color = kEarlyYearsLightGrey}, Qt::AlignRight | Qt::AlignTop);
        // Continues below whichever reaches lowest: the left text, the right text or the logo's
        // 45. With top at 36, texts ending at 70 and 66 and the logo at 81, the rule is drawn at
        // 91.
        y = qMax(qMax(y, ry), top + 45) + 10;
        p.fillRect(QRectF(content.left(), y, content.width(), 1.5), kEarlyYearsNavy);
        d.setCursor(y + 1.5 + 10);
        const double rowTop = d.cursor();
        const double half = content.width() / 2;
        double ly = rowTop;
        ly += d.drawText(QRectF(content.left(), ly, half, 100), QStringLiteral("PUPIL: ") + name.toUpper(),
                         {.size = 12, .bold = true, .color = Qt::black});
        ly += d.drawText(QRectF(content.left(), ly, half, 100), QStringLiteral("REGISTRATION NUMBER: ") + reg,
                         {.size = 9, .color = kEarlyYearsDarkGrey});
        double ry2 = rowTop;
        ry2 += d.drawText(QRectF(content.left() + half, ry2, half, 100), QStringLiteral("ACADEMIC SESSION: ") + card.session,
                          {.size = 9, .bold = true, .color = kEarlyYearsNearBlack}, Qt::AlignRight | Qt::AlignTop);
        ry2 += d.drawText(QRectF(content.left() + half, ry2, half, 100), QStringLiteral("EVALUATION TERM: ") + card.term.toUpper(),
                          {.size = 9, .color = kEarlyYearsGrey}, Qt::AlignRight | Qt::AlignTop);
        // The longer of the two sides sets where the table starts, so a pupil's name that wraps
        // does not run into the heading row.
        d.setCursor(qMax(ly, ry2) + 16);
    };
    frame.continuationHead = [&](PdfDocument& d, const ReportPage& page) {
        placeTwoSided(d,
                 QStringLiteral("EARLY YEARS MILESTONE EXTRACT CONTINUATION (%1)").arg(pageOfText(page.page, page.pages)),
                 {.size = 8, .italic = true, .color = kEarlyYearsLightGrey}, QStringLiteral("Pupil: ") + name,
                 {.size = 8, .color = kEarlyYearsLightGrey});
        d.setCursor(d.cursor() + 10);
    };
    // firstRow and rowCount index the flattened list. The heading row is drawn by drawTable()
    // itself, so it appears again on each page that has rows drawn.
    frame.rows = [&](PdfDocument& d, const ReportPage& page) { drawTable(d, rows.mid(page.firstRow, page.rowCount)); };
    frame.pageFoot = [&](PdfDocument& d, const ReportPage& page) {
        d.setCursor(d.cursor() + 8);
        d.placeText(pageOfText(page.page, page.pages), {.size = 7, .color = kEarlyYearsPaleGrey}, Qt::AlignRight);
    };
    // Closes the report with a rule and a count. The count comes from card.items rather than rows,
    // so subject banners are left out: five rows with two banners count as 3.
    frame.lastFoot = [&](PdfDocument& d, const ReportPage&) {
        d.setCursor(d.cursor() + 12);
        const QRectF content = d.contentRect();
        d.painter().fillRect(QRectF(content.left(), d.cursor(), content.width(), 0.5), kEarlyYearsRule);
        d.setCursor(d.cursor() + 0.5 + 4);
        placeTwoSided(d, QStringLiteral("Total Development Criteria Evaluated: %1").arg(card.items.size()),
                 {.size = 8, .italic = true, .color = kEarlyYearsGrey},
                 QStringLiteral("End of Early Years Portfolio Record Summary Extract Sheet."), {.size = 8, .color = kEarlyYearsPaleGrey});
    };
    drawReportFrame(doc, frame);
    return doc.finish();
}

// The card is taken by value so that it survives the wait for the logo. After that wait the
// rendering and writing run in one stretch, without suspending again.
QCoro::Task<QString> EarlyYearsReportCardExportService::exportEarlyYearsPdf(Card card)
{
    std::optional<QImage> logo;
    if (!card.schoolLogo.isEmpty()) {
        const QString address = logoAddress(card.schoolLogo);
        QCoro::Task<std::optional<QImage>> loading = NetworkImage::load(address);
        logo = co_await std::move(loading);
        // A logo that cannot be loaded does not stop the export: the failure is logged and
        // render() draws the grey square, as it does when the school has no logo set.
        if (!logo)
            log::line(QStringLiteral("Early Years Logo load failed: ") + address);
    }
    const QByteArray bytes = render(card, logo, QDateTime::currentDateTime());
    const QString folder = documents::exportFolder();
    co_return documents::writeDocument(folder, baseName(card.studentInfo, card.term), FileNameForm::Cleaned, bytes);
}

} // namespace brackenloft
