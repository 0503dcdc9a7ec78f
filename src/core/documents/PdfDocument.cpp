#include "core/documents/PdfDocument.h"

#include "core/documents/DocumentFonts.h"

#include <QBuffer>
#include <QCache>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace brackenloft {

namespace {

// One text laid out in lines of a given width, ready to draw (shared: the document keeps
// the layouts it made for the texts that come again).
struct LaidText {
    std::shared_ptr<const QTextLayout> layout;
    double height = 0;
};

// What a kept layout is found by: the text, the font (its place among the document's fonts),
// the width its lines were broken at and its horizontal alignment.
struct LayoutKey {
    QString text;
    int font = 0;
    double width = 0;
    int alignment = 0;
    bool operator==(const LayoutKey&) const = default;
};

size_t qHash(const LayoutKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.alignment);
}

QString withLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

LaidText layText(const QString& text, const QFont& font, double width, Qt::Alignment alignment,
                 const QPaintDevice* device)
{
    auto layout = std::make_shared<QTextLayout>(withLineBreaks(text), font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return LaidText{std::move(layout), y};
}

// Draws the layout's lines at `at` that end above bottom: a row cut at a page's foot shows
// whole lines only.
void drawLinesAbove(const QTextLayout& layout, QPainter& painter, const QPointF& at, double bottom)
{
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (at.y() + line.y() + line.height() > bottom)
            break;
        line.draw(&painter, at);
    }
}

// The columns' widths for a table across width.
QList<double> columnWidths(const PdfTable& table, double width)
{
    const qsizetype n = table.headings.size();
    QList<double> out;
    if (n == 0)
        return out;
    double sum = 0;
    const bool shares = table.widths.size() == n;
    for (qsizetype i = 0; i < n; ++i)
        sum += shares ? std::max(0.0, table.widths[i]) : 1.0;
    for (qsizetype i = 0; i < n; ++i) {
        const double share = shares ? std::max(0.0, table.widths[i]) : 1.0;
        out.append(sum > 0 ? width * share / sum : width / double(n));
    }
    return out;
}

// A page that keeps nothing drawn on it, measured like the document's own pages (one unit
// a point): what a part draws while it is measured goes here.
class UnseenPage final : public QPaintDevice {
public:
    explicit UnseenPage(const QSizeF& size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return qRound(m_size.width());
        case PdmHeight: return qRound(m_size.height());
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / 72);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / 72);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 72;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return qRound(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPath(const QPainterPath&) override {}
        using QPaintEngine::drawPolygon;
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        Type type() const override { return QPaintEngine::User; }
    };
    QSizeF m_size;
    mutable Engine m_engine;
};

} // namespace

PdfPageSetup PdfPageSetup::a4(QPageLayout::Orientation orientation, double margin)
{
    return {QPageSize::A4, orientation, QMarginsF(margin, margin, margin, margin)};
}

PdfPageSetup PdfPageSetup::letter(QPageLayout::Orientation orientation, double margin)
{
    return {QPageSize::Letter, orientation, QMarginsF(margin, margin, margin, margin)};
}

PdfPageSetup PdfPageSetup::withMargins(double margin) const
{
    PdfPageSetup out = *this;
    out.margins = QMarginsF(margin, margin, margin, margin);
    return out;
}

QSizeF PdfPageSetup::pageSize() const
{
    // From the paper's own definition: A4 is 210 x 297 mm, 595.28 x 841.89 points.
    const QPageSize size(paper);
    QSizeF portrait = size.definitionSize();
    switch (size.definitionUnits()) {
    case QPageSize::Millimeter: portrait *= 72.0 / 25.4; break;
    case QPageSize::Inch: portrait *= 72.0; break;
    case QPageSize::Point: break;
    default: portrait = size.size(QPageSize::Point); break;
    }
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QString pageOfText(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

// ---------------------------------------------------------------------------------------

struct PdfDocument::Impl {
    PdfPageSetup setup;
    QString family;
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    QPainter pagePainter;
    // What drawing goes to: the page's painter, or while a part is measured one that keeps
    // nothing.
    QPainter* painter = &pagePainter;
    QRectF content;
    double footHeight = 0;
    double cursor = 0;
    double pageStart = 0; // where the cursor stood when the page began (below the page hook's head)
    int page = 1;
    bool finished = false;
    std::function<void(PdfDocument&)> hook;

    // A table laid out for one width: its columns and its heading row.
    struct TableRun {
        const PdfTable& table;
        QList<double> widths;
        QList<int> fonts; // heading, body (places in fonts)
        std::vector<LaidText> heading;
        double headingHeight = 0;
    };

    // A table being flowed a part at a time: the table and its rows are kept here, the run
    // refers to the table.
    struct TableFlow {
        PdfTable table;
        QList<QStringList> rows;
        std::unique_ptr<TableRun> run;
        std::vector<LaidText> cells; // of the row being placed
        double firstHeight = 0;
        qsizetype next = 0;
        bool rowOnPage = false;
    };
    std::unique_ptr<TableFlow> flow;

    // The fonts made so far, each as given and as bound to the writer (its 72 dpi): a text
    // laid out in a font that is already bound shares its glyph engine with every other text
    // in it, where a font bound anew for each text looks its engine up again.
    struct StyleFonts {
        double size;
        bool bold;
        bool italic;
        QFont plain;
        QFont bound;
    };
    mutable std::vector<StyleFonts> fonts;

    // The place of the style's fonts in fonts, made on first use.
    int fontIndex(const PdfTextStyle& style) const
    {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].size == style.size && fonts[i].bold == style.bold && fonts[i].italic == style.italic)
                return int(i);
        QFont f(family);
        f.setPointSizeF(style.size);
        f.setBold(style.bold);
        f.setItalic(style.italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        fonts.push_back({style.size, style.bold, style.italic, f, QFont(f, writer.get())});
        return int(fonts.size() - 1);
    }
    QFont font(const PdfTextStyle& style) const { return fonts[size_t(fontIndex(style))].plain; }

    // The layouts made so far, found by text, font, width and alignment. A document draws
    // the same texts again and again (scores, grades, dates, amounts, headings on every
    // page), and the texts a layout measures to plan its pages are drawn from the layouts
    // that measured them; kKeptLayouts bounds what is kept for a long document.
    static constexpr int kKeptLayouts = 2000;
    mutable QCache<LayoutKey, LaidText> laidTexts{kKeptLayouts};

    // The text laid out in the font at fonts[font] in lines of width, aligned.
    LaidText lay(const QString& text, int font, double width, Qt::Alignment alignment) const
    {
        LayoutKey key{text, font, width, int(alignment & Qt::AlignHorizontal_Mask)};
        if (const LaidText* kept = laidTexts.object(key))
            return *kept;
        LaidText laid = layText(text, fonts[size_t(font)].bound, width, alignment, writer.get());
        laidTexts.insert(std::move(key), new LaidText(laid));
        return laid;
    }

    // Lays out one row of texts in the run's columns; its height with the padding.
    double layRow(const TableRun& run, const QStringList& texts, int font, Qt::Alignment alignment,
                  std::vector<LaidText>& cells) const
    {
        cells.clear();
        double tallest = 0;
        for (qsizetype c = 0; c < run.widths.size(); ++c) {
            const double inner = run.widths[c] - 2 * run.table.padding;
            cells.push_back(lay(c < texts.size() ? texts[c] : QString(), font, inner, alignment));
            tallest = std::max(tallest, cells.back().height);
        }
        return tallest + 2 * run.table.padding;
    }

    TableRun startTable(const PdfTable& table)
    {
        TableRun run{table, columnWidths(table, content.width()),
                     {fontIndex(table.headingStyle), fontIndex(table.bodyStyle)}, {}, 0};
        run.headingHeight = layRow(run, table.headings, run.fonts[0], table.headingAlignment, run.heading);
        return run;
    }

    // Starts drawing a row in rect: the painter saved and clipped to the row and its rules,
    // the row's ground filled, the pen in its text's colour. drawRules, then restore, end it.
    void beginRow(const PdfTable& t, const QRectF& rect, const PdfTextStyle& style, const QColor& background)
    {
        QPainter& painter = *this->painter;
        painter.save();
        painter.setClipRect(rect.adjusted(-t.ruleWidth, -t.ruleWidth, t.ruleWidth, t.ruleWidth));
        if (background.isValid())
            painter.fillRect(rect, background);
        painter.setPen(style.color);
    }

    // A row's rules, when the table has them: its box and the lines between its columns,
    // from top down h.
    void drawRules(const TableRun& run, double top, double h)
    {
        const PdfTable& t = run.table;
        if (t.ruleWidth <= 0)
            return;
        QPainter& painter = *this->painter;
        painter.setPen(QPen(t.ruleColor, t.ruleWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(content.left(), top, content.width(), h));
        double edge = content.left();
        for (qsizetype c = 0; c + 1 < run.widths.size(); ++c) {
            edge += run.widths[c];
            painter.drawLine(QPointF(edge, top), QPointF(edge, top + h));
        }
    }

    // Draws one row of laid cells with its top at cursor, height h, cut at limit.
    void drawRow(const TableRun& run, const std::vector<LaidText>& cells, double h, const PdfTextStyle& style,
                 const QColor& background, Qt::Alignment alignment, double limit)
    {
        const PdfTable& t = run.table;
        const double top = cursor;
        const double shown = std::min(h, limit - top);
        const QRectF rowRect(content.left(), top, content.width(), shown);
        beginRow(t, rowRect, style, background);
        QPainter& painter = *this->painter;
        double x = content.left();
        for (size_t c = 0; c < cells.size(); ++c) {
            const double inner = h - 2 * t.padding;
            double y = top + t.padding;
            if (alignment & Qt::AlignVCenter)
                y += (inner - cells[c].height) / 2;
            else if (alignment & Qt::AlignBottom)
                y += inner - cells[c].height;
            if (shown < h)
                drawLinesAbove(*cells[c].layout, painter, QPointF(x + t.padding, y), top + shown);
            else
                cells[c].layout->draw(&painter, QPointF(x + t.padding, y));
            x += run.widths[qsizetype(c)];
        }
        drawRules(run, top, h);
        painter.restore();
        cursor = top + shown;
    }

    // Where the piece of a row that starts at `from` (below the top of its cells' texts)
    // ends when room is left for it: the top of the first line, in any cell, that would
    // cross from + room. Each cell then draws the lines that start above it in this piece,
    // and the rest in the next. A line taller than the room ends the piece below it.
    static double pieceEnd(const std::vector<LaidText>& cells, double from, double room)
    {
        double end = from + room;
        for (const LaidText& cell : cells) {
            const QTextLayout& layout = *cell.layout;
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                if (line.y() < from)
                    continue;
                if (line.y() + line.height() > from + room) {
                    end = std::min(end, line.y());
                    break;
                }
            }
        }
        return end > from ? end : from + room;
    }

    // Draws the lines of a row's cells that start from `from` up to `end` (below the top of
    // the cells' texts), set at the top of a piece at the cursor whose height is h; moves
    // the cursor below the piece.
    void drawRowPiece(const TableRun& run, const std::vector<LaidText>& cells, double from, double end, double h,
                      const PdfTextStyle& style, const QColor& background)
    {
        const PdfTable& t = run.table;
        const double top = cursor;
        const QRectF rowRect(content.left(), top, content.width(), h);
        beginRow(t, rowRect, style, background);
        QPainter& painter = *this->painter;
        double x = content.left();
        for (size_t c = 0; c < cells.size(); ++c) {
            const QTextLayout& layout = *cells[c].layout;
            const QPointF at(x + t.padding, top + t.padding - from);
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                if (line.y() >= from && line.y() < end)
                    line.draw(&painter, at);
            }
            x += run.widths[qsizetype(c)];
        }
        drawRules(run, top, h);
        painter.restore();
        cursor = top + h;
    }

    // A row too tall for the room below the cursor: as much of it as fits, then on the next
    // pages (the heading row on each) until all of its lines are drawn. Its texts stand at
    // the top of their cells.
    bool drawSplitRow(PdfDocument& doc, const TableRun& run, const std::vector<LaidText>& cells, double h)
    {
        const PdfTable& t = run.table;
        const double texts = h - 2 * t.padding;
        // A page whose heading row leaves no room for a line cannot take the row in pieces.
        if (content.height() - run.headingHeight - 2 * t.padding <= 0)
            return false;
        double from = 0;
        bool fresh = false; // the cursor stands under the heading row of a page just begun
        while (true) {
            const double room = content.bottom() - cursor - 2 * t.padding;
            if (room <= 0) {
                if (fresh) // the page's own head leaves the row no room: the rest is cut
                    return true;
                doc.newPage();
                drawHeading(run);
                fresh = true;
                continue;
            }
            if (texts - from <= room) {
                drawRowPiece(run, cells, from, texts, texts - from + 2 * t.padding, t.bodyStyle, t.bodyBackground);
                return true;
            }
            const double end = pieceEnd(cells, from, room);
            drawRowPiece(run, cells, from, end, content.bottom() - cursor, t.bodyStyle, t.bodyBackground);
            from = end;
            doc.newPage();
            drawHeading(run);
            fresh = true;
        }
    }

    void drawHeading(const TableRun& run)
    {
        drawRow(run, run.heading, run.headingHeight, run.table.headingStyle, run.table.headingBackground,
                run.table.headingAlignment, content.bottom());
    }
};

PdfDocument::PdfDocument(const PdfPageSetup& setup, const QString& title) : d(std::make_unique<Impl>())
{
    d->setup = setup;
    d->family = documents::textFontFamily();
    if (!d->buffer.open(QIODevice::WriteOnly))
        throw DocumentError(QStringLiteral("Cannot start the PDF document"));
    d->writer = std::make_unique<QPdfWriter>(&d->buffer);
    d->writer->setResolution(72); // one device unit is one point
    d->writer->setCreator(QStringLiteral("Brackenloft Desktop"));
    if (!title.isEmpty())
        d->writer->setTitle(title);
    QPageLayout layout(QPageSize(setup.paper), setup.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    if (!d->writer->setPageLayout(layout))
        throw DocumentError(QStringLiteral("Cannot set the PDF page format"));
    if (!d->pagePainter.begin(d->writer.get()))
        throw DocumentError(QStringLiteral("Cannot start the PDF document"));
    const QSizeF size = setup.pageSize();
    d->content = QRectF(QPointF(0, 0), size).marginsRemoved(setup.margins);
    d->cursor = d->pageStart = d->content.top();
}

PdfDocument::~PdfDocument()
{
    if (d->pagePainter.isActive())
        d->pagePainter.end();
}

const PdfPageSetup& PdfDocument::setup() const
{
    return d->setup;
}

QRectF PdfDocument::contentRect() const
{
    return d->content;
}

int PdfDocument::pageNumber() const
{
    return d->page;
}

void PdfDocument::newPage()
{
    if (d->finished)
        throw DocumentError(QStringLiteral("The PDF document is finished"));
    if (d->painter != &d->pagePainter)
        throw DocumentError(QStringLiteral("A part being measured cannot start a page"));
    if (!d->writer->newPage())
        throw DocumentError(QStringLiteral("Cannot add a page to the PDF document"));
    ++d->page;
    d->cursor = d->pageStart = d->content.top();
    if (d->hook)
        d->hook(*this);
    d->pageStart = d->cursor;
}

void PdfDocument::setPageHook(std::function<void(PdfDocument&)> hook)
{
    d->hook = std::move(hook);
    if (!d->hook)
        return;
    const bool pageUnused = d->cursor <= d->pageStart;
    d->hook(*this);
    if (pageUnused)
        d->pageStart = d->cursor;
}

QPainter& PdfDocument::painter()
{
    return *d->painter;
}

double PdfDocument::cursor() const
{
    return d->cursor;
}

void PdfDocument::setCursor(double y)
{
    d->cursor = y;
}

double PdfDocument::spaceLeft() const
{
    return d->content.bottom() - d->cursor;
}

QFont PdfDocument::font(const PdfTextStyle& style) const
{
    return d->font(style);
}

QFont PdfDocument::font(const PdfTextStyle& style, PdfFontRole role) const
{
    QFont f = d->font(style);
    if (role == PdfFontRole::Math)
        f.setFamilies({documents::mathFontFamily(), d->family});
    return f;
}

const QPaintDevice* PdfDocument::paintDevice() const
{
    return d->writer.get();
}

void PdfDocument::reserveFoot(double height)
{
    const double full = d->setup.pageSize().height() - d->setup.margins.bottom();
    d->footHeight = std::clamp(height, 0.0, std::max(0.0, full - d->content.top()));
    d->content.setBottom(full - d->footHeight);
}

QRectF PdfDocument::footRect() const
{
    return QRectF(d->content.left(), d->content.bottom(), d->content.width(), d->footHeight);
}

void PdfDocument::keepTogether(double height)
{
    if (height > spaceLeft() && d->cursor > d->pageStart)
        newPage();
}

double PdfDocument::textHeight(const QString& text, const PdfTextStyle& style, double width,
                               Qt::Alignment alignment) const
{
    return d->lay(text, d->fontIndex(style), width, alignment).height;
}

QRectF PdfDocument::drawImageFitted(const QRectF& box, const QImage& image)
{
    const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(),
                        fitted.height());
    QPainter& p = painter();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
    return target;
}

double PdfDocument::drawText(const QRectF& box, const QString& text, const PdfTextStyle& style, Qt::Alignment alignment)
{
    const LaidText laid = d->lay(text, d->fontIndex(style), box.width(), alignment);
    double y = box.top();
    if (alignment & Qt::AlignVCenter)
        y += (box.height() - laid.height) / 2;
    else if (alignment & Qt::AlignBottom)
        y += box.height() - laid.height;
    // The pen is changed only when it is not the text's already, and put back after: every
    // change of the painter's state is written to the page again.
    QPainter& p = painter();
    const QPen before = p.pen();
    const QPen pen(style.color);
    const bool recolour = before != pen;
    if (recolour)
        p.setPen(pen);
    laid.layout->draw(&p, QPointF(box.left(), y));
    if (recolour)
        p.setPen(before);
    return laid.height;
}

void PdfDocument::placeText(const QString& text, const PdfTextStyle& style, Qt::Alignment alignment)
{
    const QRectF box(d->content.left(), d->cursor, d->content.width(), 0);
    d->cursor += drawText(box, text, style, alignment & Qt::AlignHorizontal_Mask);
}

double PdfDocument::placeTable(const PdfTable& table, const QList<QStringList>& rows)
{
    if (table.headings.isEmpty())
        return 0;
    const double top = d->cursor;
    const Impl::TableRun run = d->startTable(table);
    d->drawHeading(run);
    std::vector<LaidText> cells;
    for (const QStringList& row : rows) {
        if (d->cursor >= d->content.bottom())
            break;
        const double h = d->layRow(run, row, run.fonts[1], table.bodyAlignment, cells);
        d->drawRow(run, cells, h, table.bodyStyle, table.bodyBackground, table.bodyAlignment, d->content.bottom());
    }
    return d->cursor - top;
}

double PdfDocument::measure(const std::function<void(PdfDocument&)>& part)
{
    if (!part)
        return 0;
    const double top = d->cursor;
    if (d->painter != &d->pagePainter) { // inside another measure: already drawing nowhere
        const auto restore = qScopeGuard([&] { d->cursor = top; });
        part(*this);
        return d->cursor - top;
    }
    UnseenPage unseen(d->setup.pageSize());
    QPainter scratch;
    if (!scratch.begin(&unseen))
        throw DocumentError(QStringLiteral("Cannot measure a part of the PDF document"));
    d->painter = &scratch;
    const auto restore = qScopeGuard([&] {
        d->painter = &d->pagePainter;
        d->cursor = top;
        scratch.end();
    });
    part(*this);
    return d->cursor - top;
}

PdfTableHeights PdfDocument::measureTable(const PdfTable& table, const QList<QStringList>& rows)
{
    PdfTableHeights out;
    if (table.headings.isEmpty())
        return out;
    const Impl::TableRun run = d->startTable(table);
    out.heading = run.headingHeight;
    out.rows.reserve(rows.size());
    std::vector<LaidText> cells;
    for (const QStringList& row : rows)
        out.rows.append(d->layRow(run, row, run.fonts[1], table.bodyAlignment, cells));
    return out;
}

void PdfDocument::flowText(const QString& text, const PdfTextStyle& style, Qt::Alignment alignment)
{
    keepTogether(textHeight(text, style, d->content.width(), alignment));
    placeText(text, style, alignment);
}

void PdfDocument::flowGap(double points)
{
    d->cursor = std::min(d->cursor + std::max(0.0, points), d->content.bottom());
}

void PdfDocument::flowTable(const PdfTable& table, const QList<QStringList>& rows)
{
    beginTable(table, rows);
    while (flowTableRows(std::numeric_limits<qsizetype>::max())) {
    }
}

void PdfDocument::beginTable(const PdfTable& table, QList<QStringList> rows)
{
    d->flow.reset();
    if (table.headings.isEmpty())
        return;
    auto flow = std::make_unique<Impl::TableFlow>();
    flow->table = table;
    flow->rows = std::move(rows);
    flow->run = std::make_unique<Impl::TableRun>(d->startTable(flow->table));
    if (!flow->rows.isEmpty())
        flow->firstHeight = d->layRow(*flow->run, flow->rows.first(), flow->run->fonts[1], flow->table.bodyAlignment,
                                      flow->cells);
    // The heading never stands alone at a page's foot.
    keepTogether(flow->run->headingHeight + flow->firstHeight);
    d->drawHeading(*flow->run);
    d->flow = std::move(flow);
}

bool PdfDocument::flowTableRows(qsizetype count)
{
    if (!d->flow)
        return false;
    Impl::TableFlow& f = *d->flow;
    const Impl::TableRun& run = *f.run;
    for (qsizetype placed = 0; f.next < f.rows.size() && placed < count; ++f.next, ++placed) {
        // The first row's cells were laid when the heading was placed.
        const double h = f.next == 0 ? f.firstHeight
                                     : d->layRow(run, f.rows.at(f.next), run.fonts[1], f.table.bodyAlignment, f.cells);
        if (h > spaceLeft() && f.rowOnPage) {
            newPage();
            d->drawHeading(run);
            f.rowOnPage = false;
        }
        // A row taller than a whole page goes on over the next pages; one that fits is whole.
        if (h <= spaceLeft() || !d->drawSplitRow(*this, run, f.cells, h))
            d->drawRow(run, f.cells, h, f.table.bodyStyle, f.table.bodyBackground, f.table.bodyAlignment,
                       d->content.bottom());
        f.rowOnPage = true;
    }
    if (f.next < f.rows.size())
        return true;
    d->flow.reset();
    return false;
}

QByteArray PdfDocument::finish()
{
    if (d->finished)
        throw DocumentError(QStringLiteral("The PDF document is finished"));
    d->finished = true;
    if (!d->pagePainter.end())
        throw DocumentError(QStringLiteral("Cannot finish the PDF document"));
    d->buffer.close();
    return d->buffer.data();
}

namespace {

class FlowedTableBuild : public SteppedDocument {
public:
    FlowedTableBuild(const PdfPageSetup& setup, const QString& title, std::function<void(PdfDocument&)> head,
                     PdfTable table, QList<QStringList> rows)
        : m_doc(setup, title), m_head(std::move(head)), m_table(std::move(table)), m_rows(std::move(rows))
    {
    }

    bool step() override
    {
        if (!m_begun) {
            m_begun = true;
            if (m_head)
                m_head(m_doc);
            m_doc.beginTable(m_table, std::move(m_rows));
            return true;
        }
        if (m_doc.flowTableRows(kRowsPerStep))
            return true;
        m_bytes = m_doc.finish();
        return false;
    }
    QByteArray bytes() const override { return m_bytes; }

private:
    // A few milliseconds of rows: the writer hands the event loop a turn between steps.
    static constexpr qsizetype kRowsPerStep = 25;
    PdfDocument m_doc;
    std::function<void(PdfDocument&)> m_head;
    PdfTable m_table;
    QList<QStringList> m_rows;
    bool m_begun = false;
    QByteArray m_bytes;
};

} // namespace

std::unique_ptr<SteppedDocument> flowedTableSteps(const PdfPageSetup& setup, const QString& title,
                                                  std::function<void(PdfDocument&)> head, PdfTable table,
                                                  QList<QStringList> rows)
{
    return std::make_unique<FlowedTableBuild>(setup, title, std::move(head), std::move(table), std::move(rows));
}

} // namespace brackenloft
