/*
 * Turns Markdown with TeX formulas into a text document and shows it, either painted straight from
 * a shared cache or in a widget whose links answer to mouse, keyboard and screen reader. Parsing
 * first sets touching formulas apart, then md4c's callbacks drive a builder that writes the
 * document and its plain text side by side. The widget rebuilds its document when the text or
 * style changes, then fetches pictures one by one and puts each in place of its alt text. Links
 * are held as character positions, so they must be collected again after each such change;
 * counters tell late downloads and old link interfaces that they are out of date.
 */
#include "ui/text/MathMarkdown.h"

#include "core/Log.h"
#include "ui/platform/AccessibleButtons.h"
#include "ui/platform/UrlLauncher.h"
#include "ui/text/TexLayout.h"
#include "ui/widgets/NetworkImage.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCache>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <md4c.h>
#include <algorithm>
#include <bit>
#include <vector>

namespace brackenloft {

namespace {

// At or above UserObject, which linkText relies on to tell a formula from ordinary text.
constexpr int kTexObjectType = QTextFormat::UserObject + 16;
constexpr int kTexSourceProperty = QTextFormat::UserProperty + 16;
// The colour travels with the formula because the drawing callback is handed the format and not
// the view's palette. It is fixed when the document is built.
constexpr int kTexColorProperty = QTextFormat::UserProperty + 17;
// Marks alt text that waits for a picture and holds the picture's address. placeImage searches for
// it, and the inserted picture no longer carries it.
constexpr int kPendingImageProperty = QTextFormat::UserProperty + 18;
constexpr QRgb kLinkColor = 0xFF1565C0;

// Draws the formulas of a document: each is one object character whose format carries the
// TeX source. The object sits on the text's baseline (see padding below).
// Q_OBJECT is needed: the document layout accepts a handler only through qobject_cast to
// the interface.
class TexObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit TexObject(QObject* parent) : QObject(parent) {}

    // Qt centres an inline object of AlignMiddle on half the x-height; the box is made tall
    // enough that its baseline can sit exactly on the text's.
    static qreal halfX(const QTextFormat& format) { return QFontMetrics(format.toCharFormat().font()).xHeight() / 2.0; }
    // Lays the formula out afresh from what its format carries. The result can be null, so both
    // callers test it before use.
    static std::shared_ptr<const TexLayout> layoutOf(const QTextFormat& format)
    {
        const QTextCharFormat cf = format.toCharFormat();
        return TexLayout::create(cf.property(kTexSourceProperty).toString(), cf.font(),
                                 cf.property(kTexColorProperty).value<QColor>());
    }
    // Qt puts (height + half) / 2 of the box above the baseline and the rest below, so the height
    // must satisfy both the ascent and the descent. With ascent 10, descent 4 and half 3 the
    // larger of 17 and 11 is 17: 10 above the baseline and 7 below, which holds the 4 needed.
    static qreal boxHeight(const TexLayout& layout, qreal half)
    {
        return qMax(2 * layout.ascent() - half, 2 * layout.descent() + half);
    }

    // Tells the document layout how much room to leave in the line. It must use the same height as
    // drawObject, or the formula would sit off the baseline.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        const auto layout = layoutOf(format);
        if (!layout)
            return {};
        return {layout->width(), boxHeight(*layout, halfX(format))};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        const auto layout = layoutOf(format);
        if (!layout)
            return;
        const qreal half = halfX(format);
        // The same split of the box that Qt makes for AlignMiddle: a box of 17 with half 3 has its
        // baseline 10 below the top.
        const qreal baseline = rect.top() + (boxHeight(*layout, half) + half) / 2;
        layout->draw(painter, QPointF(rect.left(), baseline));
    }
};

// md4c gives a pointer and a length and promises no terminating zero, so the size has to be passed
// along.
QString attributeText(const MD_ATTRIBUTE& attribute)
{
    return QString::fromUtf8(attribute.text, qsizetype(attribute.size));
}

// "&amp;" comes back as "&". An entity that decodes to nothing is shown as it was typed rather
// than lost.
QString decodeEntity(const QString& entity)
{
    // Only the entity itself is handed over: there is no markup in it to interpret.
    const QString decoded = QTextDocumentFragment::fromHtml(entity).toPlainText();
    return decoded.isEmpty() ? entity : decoded;
}

// Builds a document from md4c's callbacks.
class Builder {
public:
    // Sets the font both as the document's default and in the base format. Without a valid colour
    // the base format gets no foreground, which leaves the text colour to the palette used at
    // painting time.
    Builder(QTextDocument* doc, const MathMarkdownStyle& style) : m_doc(doc), m_cursor(doc), m_style(style)
    {
        QFont font = doc->defaultFont();
        font.setPixelSize(style.pixelSize);
        font.setWeight(QFont::Weight(style.weight));
        font.setItalic(style.italic);
        doc->setDefaultFont(font);
        QTextCharFormat base;
        base.setFont(font);
        if (style.color.isValid())
            base.setForeground(style.color);
        // The bottom of the format stack. It is never popped, since each later push is matched by
        // a pop on leaving, so front() and back() can be read without a check.
        m_formats.push_back(base);
        m_cursor.setCharFormat(base);
    }

    // Grows in step with the document, with a formula as its TeX source and a new block as a line
    // feed. Its offsets do not match document positions, because a formula is a single character
    // there.
    QString plain;

    // Returns 0 because any other value makes md4c stop parsing. A case that pushes a format needs
    // its pop in leaveBlock, or the style would leak into the text that follows.
    int enterBlock(MD_BLOCKTYPE type, void* detail)
    {
        switch (type) {
        // Zero marks a bulleted list, while a positive entry is the number the next item will
        // show.
        case MD_BLOCK_UL: m_lists.push_back(0); break;
        case MD_BLOCK_OL: m_lists.push_back(int(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start)); break;
        case MD_BLOCK_LI: {
            newBlock();
            QTextBlockFormat indent;
            // The number of open lists is the nesting depth, so an item of a list within a list is
            // indented by two.
            indent.setIndent(int(m_lists.size()));
            m_cursor.mergeBlockFormat(indent);
            QString mark = QStringLiteral("• ");
            // The number is used and then raised for the next item: a list starting at 3 gives "3.
            // " and then "4. ".
            if (!m_lists.empty() && m_lists.back() > 0)
                mark = QString::number(m_lists.back()++) + QStringLiteral(". ");
            insertText(mark);
            // Keeps an item's first paragraph on the line of its mark; see the paragraph case,
            // which uses the flag up.
            m_inItem = true;
            break;
        }
        case MD_BLOCK_H: {
            newBlock();
            QTextCharFormat heading = m_formats.back();
            const unsigned level = static_cast<MD_BLOCK_H_DETAIL*>(detail)->level;
            heading.setFontWeight(QFont::Bold);
            heading.setFontPointSize(0);
            QFont f = heading.font();
            // Adds 6, 4 and 2 pixels for levels 1 to 3 and nothing from level 4 on, so a 14 pixel
            // text has a 20 pixel top heading. The level is unsigned: at level 5 the difference
            // wraps round, and the cast to int turns it into -1 before qMax raises it to 0.
            f.setPixelSize(m_style.pixelSize + qMax(0, int(4 - level)) * 2);
            heading.setFont(f);
            m_formats.push_back(heading);
            break;
        }
        case MD_BLOCK_P:
            // The first paragraph of a list item continues after the bullet or number, and later
            // ones in the item start a block of their own.
            if (!m_inItem)
                newBlock();
            m_inItem = false;
            break;
        case MD_BLOCK_CODE: {
            newBlock();
            QTextCharFormat code = m_formats.back();
            code.setFontFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
            // Stays in force for the code's text, which arrives through text(), until leaveBlock
            // pops it.
            m_formats.push_back(code);
            break;
        }
        case MD_BLOCK_QUOTE: {
            newBlock();
            QTextBlockFormat quote;
            quote.setIndent(1);
            m_cursor.mergeBlockFormat(quote);
            break;
        }
        case MD_BLOCK_HR:
            newBlock();
            insertText(QStringLiteral("———"));
            break;
        // A table becomes plain lines, one block for each row, with a bar between cells. A row of
        // three cells therefore gets two bars, as the first cell clears the flag without writing
        // one.
        case MD_BLOCK_TR:
            newBlock();
            m_firstCell = true;
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (!m_firstCell)
                insertText(QStringLiteral("  |  "));
            m_firstCell = false;
            // Header cells are bold. Only they push a format here, so leaveBlock pops for header
            // cells and not for data cells.
            if (type == MD_BLOCK_TH) {
                QTextCharFormat bold = m_formats.back();
                bold.setFontWeight(QFont::Bold);
                m_formats.push_back(bold);
            }
            break;
        // Blocks that merely contain others, such as the document or the table itself, write
        // nothing.
        default: break;
        }
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type)
    {
        switch (type) {
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            if (!m_lists.empty())
                m_lists.pop_back();
            break;
        // An item whose text came without a paragraph block still has the flag set. Clearing it
        // here lets the next paragraph after the list start its own block.
        case MD_BLOCK_LI: m_inItem = false; break;
        case MD_BLOCK_H:
        // Exactly the blocks for which enterBlock pushed a format.
        case MD_BLOCK_CODE:
        case MD_BLOCK_TH: m_formats.pop_back(); break;
        default: break;
        }
        return 0;
    }

    // Starts from the format in force, so nested spans add up: italic inside bold is both. A
    // format is pushed even for spans that change nothing, which lets leaveSpan pop without
    // looking at the type.
    int enterSpan(MD_SPANTYPE type, void* detail)
    {
        QTextCharFormat format = m_formats.back();
        switch (type) {
        case MD_SPAN_EM: format.setFontItalic(true); break;
        case MD_SPAN_STRONG: format.setFontWeight(QFont::Bold); break;
        case MD_SPAN_DEL: format.setFontStrikeOut(true); break;
        case MD_SPAN_U: format.setFontUnderline(true); break;
        case MD_SPAN_CODE:
            format.setFontFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
            break;
        case MD_SPAN_A: {
            // An anchor only: it opens on a click, and only when it is an http(s) address.
            format.setAnchor(true);
            // The address lives in the character format, where the layout's hit test and the
            // view's collectLinks find it again.
            format.setAnchorHref(attributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
            format.setForeground(QColor::fromRgba(kLinkColor));
            format.setFontUnderline(true);
            break;
        }
        // md4c sends the alt text as ordinary text between entering and leaving the image, so it
        // is gathered in m_alt and written by insertImage at the end.
        case MD_SPAN_IMG:
            m_image = attributeText(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src);
            m_alt.clear();
            m_inImage = true;
            break;
        case MD_SPAN_LATEXMATH:
        case MD_SPAN_LATEXMATH_DISPLAY:
            m_tex.clear();
            m_inMath = true;
            // Display formulas are laid out like inline ones; the flag decides only which
            // delimiters come back if the formula cannot be laid out.
            m_displayMath = type == MD_SPAN_LATEXMATH_DISPLAY;
            break;
        default: break;
        }
        m_formats.push_back(format);
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type)
    {
        // Popped before the formula or image is inserted, so that these take the format around
        // them, such as that of a link or a heading.
        m_formats.pop_back();
        if (type == MD_SPAN_IMG) {
            m_inImage = false;
            insertImage();
        } else if (type == MD_SPAN_LATEXMATH || type == MD_SPAN_LATEXMATH_DISPLAY) {
            m_inMath = false;
            insertMath();
        }
        return 0;
    }

    // Routes text to the formula, the alt text or the document, in that order of precedence. A
    // formula receives the raw text, while the other two get the replaced form.
    int text(MD_TEXTTYPE type, const QString& text)
    {
        QString shown = text;
        switch (type) {
        case MD_TEXT_NULLCHAR: shown = QString(QChar(0xFFFD)); break;
        // A hard break stays inside its block as a line separator, whereas a line end in the
        // source is just a space.
        case MD_TEXT_BR: shown = QString(QChar::LineSeparator); break;
        case MD_TEXT_SOFTBR: shown = QStringLiteral(" "); break;
        case MD_TEXT_ENTITY: shown = decodeEntity(text); break;
        default: break;
        }
        if (m_inMath)
            m_tex += text;
        else if (m_inImage)
            m_alt += shown;
        else
            insertText(shown);
        return 0;
    }

    // Addresses in order of appearance, once for each image, so one used twice is listed twice.
    std::vector<QString> pendingImages;
    // The separators put between formulas side by side (their UTF-8 offsets from base): not
    // shown.
    std::vector<int> separators;
    // Start of the UTF-8 buffer being parsed. It must be set before md_parse runs, and the buffer
    // must stay unchanged until parsing ends, because separators are recognised by their distance
    // from it.
    const char* base = nullptr;
    // Three is the UTF-8 length of the zero-width space. The place is compared rather than the
    // character, so a zero-width space that the writer typed is kept.
    bool isSeparator(const char* text, unsigned size) const
    {
        return size == 3 && base
               && std::find(separators.begin(), separators.end(), int(text - base)) != separators.end();
    }

private:
    void newBlock()
    {
        // The document already has one empty block, which the first content uses; inserting
        // another would leave a blank line on top. The fresh block format also drops the indent of
        // the block before.
        if (m_started) {
            m_cursor.insertBlock(QTextBlockFormat(), m_formats.front());
            plain += QLatin1Char('\n');
        }
        m_started = true;
    }

    void insertText(const QString& text)
    {
        m_started = true;
        m_cursor.insertText(text, m_formats.back());
        plain += text;
    }

    void insertMath()
    {
        const QString tex = m_tex.trimmed();
        QTextCharFormat format = m_formats.back();
        // A format without a foreground has an empty brush, and then the application's text colour
        // is taken. The formula needs a definite colour because it does not take one from the
        // painting palette.
        const QColor color = format.foreground().style() != Qt::NoBrush
                                 ? format.foreground().color()
                                 : QGuiApplication::palette().color(QPalette::Text);
        // Tried before anything is inserted, so a formula that has no layout never becomes an
        // object that draws nothing. The text put back uses the untrimmed source, including blanks
        // next to the delimiters.
        if (!TexLayout::create(tex, format.font(), color)) {
            // Not within our subset: the formula shows as it was typed.
            const QString delimiter = m_displayMath ? QStringLiteral("$$") : QStringLiteral("$");
            insertText(delimiter + m_tex + delimiter);
            return;
        }
        format.setObjectType(kTexObjectType);
        format.setProperty(kTexSourceProperty, tex);
        format.setProperty(kTexColorProperty, color);
        // boxHeight and drawObject are worked out for this alignment; with another one the formula
        // would leave the baseline.
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        m_started = true;
        // The whole formula is this one character. The cursor, the links and the line breaking
        // treat it as a unit.
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        plain += tex;
    }

    void insertImage()
    {
        const QString alt = m_alt;
        QTextCharFormat format = m_formats.back();
        // An address that is not accepted is never queued for fetching, and its alt text remains
        // for good.
        if (mathmarkdown::isOpenableLink(m_image)) {
            // The alt text holds the place until the picture has been fetched.
            format.setProperty(kPendingImageProperty, m_image);
            pendingImages.push_back(m_image);
        }
        m_started = true;
        m_cursor.insertText(alt, format);
        plain += alt;
    }

    QTextDocument* m_doc;
    QTextCursor m_cursor;
    MathMarkdownStyle m_style;
    // The format stack: the front is the base text and the back is what the next text gets.
    std::vector<QTextCharFormat> m_formats;
    // One entry for each open list, the innermost last.
    std::vector<int> m_lists;
    // Whether the document's first block is taken, by text or by a block that has begun.
    bool m_started = false;
    bool m_inItem = false;
    bool m_firstCell = true;
    bool m_inMath = false;
    bool m_displayMath = false;
    bool m_inImage = false;
    QString m_tex;
    QString m_image;
    QString m_alt;
};

// ---- Formulas side by side ---------------------------------------------------------------
//
// md4c pairs runs of one or two "$" in a paragraph with one rule: one run waits; a run as long
// as the waiting one closes it, any other run waits in its place. So two inline formulas
// written next to each other ("$x^2$$x_1$", two clicks of the question form's macro bar)
// meet in a "$$" that md4c reads as one display delimiter, and neither formula is found.
// Before parsing, such a "$$" gets an invisible separator between its two "$" (a zero-width
// space that the builder drops), so that it closes one formula and opens the next, as TeX
// reads it. A "$$" is split only where that pairs more runs than md4c's own reading and
// where both formulas look like formulas (no blank just inside a "$", no digit right after
// the closing one), so a real "$$ ... $$" display formula and prices written with "$" stay
// as they were.

constexpr char16_t kFormulaSeparator = 0x200B;

// A run's UTF-16 index in the whole text, not in its paragraph, and its length of one or two.
struct DollarRun {
    qsizetype at = 0;
    int length = 1;
};

// Counts the same character from i on without reading at or past end; 0 if the first one differs.
qsizetype runLength(const QString& s, qsizetype i, qsizetype end, QChar c)
{
    qsizetype j = i;
    while (j < end && s.at(j) == c)
        ++j;
    return j - i;
}

// QChar::isPunct does not count "$", which is a currency symbol, so runsIn asks for it separately.
bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && c.isPunct();
}

// The "$" runs md4c can pair in [from, to) of s: not escaped, outside code spans.
std::vector<DollarRun> runsIn(const QString& s, qsizetype from, qsizetype to)
{
    std::vector<DollarRun> out;
    for (qsizetype i = from; i < to;) {
        const QChar c = s.at(i);
        // The escaped character is skipped together with its backslash, so "\$5" yields no run. A
        // backslash at the very end has nothing to escape and falls through.
        if (c == QLatin1Char('\\') && i + 1 < to && (isAsciiPunctuation(s.at(i + 1)) || s.at(i + 1) == QLatin1Char('$'))) {
            i += 2;
        } else if (c == QLatin1Char('`')) {
            // A code span runs to the next run of as many backticks; without one they are text.
            const qsizetype n = runLength(s, i, to, c);
            qsizetype next = i + n;
            // Stays just behind the opening backticks unless a closing run is found, in which case
            // the scan resumes behind that.
            qsizetype after = i + n;
            while (next < to) {
                if (s.at(next) != c) {
                    ++next;
                    continue;
                }
                const qsizetype m = runLength(s, next, to, c);
                if (m == n) {
                    after = next + m;
                    break;
                }
                // A run of another length is passed over whole. Otherwise the last two of three
                // backticks could be taken for the end of a span opened by two.
                next += m;
            }
            i = after;
        } else if (c == QLatin1Char('$')) {
            const qsizetype n = runLength(s, i, to, c);
            // Three or more "$" in a row delimit nothing for md4c, so the run is skipped without
            // being recorded.
            if (n <= 2)
                out.push_back({i, int(n)});
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

// The "$" runs of each paragraph of s (a blank line or a code fence ends one; fenced code is
// left out).
std::vector<std::vector<DollarRun>> paragraphRuns(const QString& s)
{
    std::vector<std::vector<DollarRun>> out;
    // Start of the open paragraph, or -1 between paragraphs, where closing does nothing.
    qsizetype start = -1;
    bool inFence = false;
    auto close = [&](qsizetype end) {
        if (start >= 0)
            out.push_back(runsIn(s, start, end));
        start = -1;
    };
    // The bound includes the size so that a last line without a line feed, or an empty text, goes
    // through once. After it pos is one past the size and the loop ends.
    for (qsizetype pos = 0; pos <= s.size();) {
        qsizetype eol = s.indexOf(QLatin1Char('\n'), pos);
        if (eol < 0)
            eol = s.size();
        const QString line = s.mid(pos, eol - pos).trimmed();
        const bool fence = line.startsWith(QLatin1String("```")) || line.startsWith(QLatin1String("~~~"));
        if (fence || inFence || line.isEmpty()) {
            // The paragraph ends before this line. A fence line belongs to no paragraph, whether
            // it opens or closes the code.
            close(pos);
            if (fence)
                inFence = !inFence;
        } else if (start < 0) {
            start = pos;
        }
        pos = eol + 1;
    }
    close(s.size());
    return out;
}

// md4c's pairing of runs by their lengths: each run's partner, -1 for none.
std::vector<int> pairRuns(const std::vector<int>& lengths)
{
    // Lengths 1, 2, 1 pair nothing, as each run replaces the one that waited, while 1, 1, 1, 1
    // gives two pairs.
    std::vector<int> partner(lengths.size(), -1);
    int waiting = -1;
    for (int i = 0; i < int(lengths.size()); ++i) {
        if (waiting >= 0 && lengths[size_t(waiting)] == lengths[size_t(i)]) {
            partner[size_t(waiting)] = i;
            partner[size_t(i)] = waiting;
            waiting = -1;
        } else {
            // The run that waited until now is given up for good and keeps -1.
            waiting = i;
        }
    }
    return partner;
}

// Where in one paragraph's runs a separator goes: after the first "$" of each "$$" that
// closes one formula and opens the next.
std::vector<qsizetype> separatorsFor(const QString& s, const std::vector<DollarRun>& runs)
{
    std::vector<size_t> doubles;
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i].length == 2)
            doubles.push_back(i);
    // Every choice of "$$" to split is tried: a paragraph holds a handful at most.
    if (doubles.empty() || doubles.size() > 12)
        return {};
    // A place outside the text counts as blank, so the tests below need no bounds checks of their
    // own.
    const auto blank = [&](qsizetype i) { return i < 0 || i >= s.size() || s.at(i).isSpace(); };
    int bestUnpaired = -1;
    unsigned best = 0;
    // Bit d of the mask says whether the d-th "$$" is split. Mask 0, which is md4c's own reading,
    // comes first and always passes the formula test, so there is a result to compare with from
    // then on. With the limit of 12 there are at most 4096 rounds.
    for (unsigned mask = 0; mask < (1u << doubles.size()); ++mask) {
        std::vector<qsizetype> at;       // each run's place after the choice
        std::vector<int> lengths;
        std::vector<int> splitFirst;     // index of a split run's first half
        for (size_t i = 0, d = 0; i < runs.size(); ++i) {
            bool split = false;
            // d moves on at each "$$", split or not, to stay in step with the bits of the mask.
            if (d < doubles.size() && doubles[d] == i)
                split = ((mask >> d++) & 1u) != 0;
            if (split) {
                // An index into the lists after splitting, since each earlier split shifts the
                // runs behind it by one.
                splitFirst.push_back(int(at.size()));
                at.insert(at.end(), {runs[i].at, runs[i].at + 1});
                lengths.insert(lengths.end(), {1, 1});
            } else {
                at.push_back(runs[i].at);
                lengths.push_back(runs[i].length);
            }
        }
        const std::vector<int> partner = pairRuns(lengths);
        bool formulas = true;
        for (int first : splitFirst) {
            const int opener = partner[size_t(first)];
            const int closer = partner[size_t(first + 1)];
            // The first half must close a run before it and the second must open one that closes
            // later. This also refuses halves that pair with each other, which would make an empty
            // formula.
            if (opener < 0 || opener > first || closer <= first + 1) {
                formulas = false;
                break;
            }
            // In "$x^2$$x_1$" the opener is at 0, the split "$$" at 4 and the closer at 9, so the
            // characters looked at are those at 1, 3, 6 and 8. mid + 2 steps over both "$" to the
            // second formula's first character.
            const qsizetype o = at[size_t(opener)], c = at[size_t(closer)], mid = at[size_t(first)];
            formulas = !blank(o + 1) && !blank(mid - 1) && !blank(mid + 2) && !blank(c - 1)
                       && !(c + 1 < s.size() && s.at(c + 1).isDigit());
            if (!formulas)
                break;
        }
        if (!formulas)
            continue;
        // For "$x^2$$x_1$" the unsplit reading leaves three runs without a partner and the split
        // one none, so the split wins.
        const int unpaired = int(std::count(partner.begin(), partner.end(), -1));
        // Fewest unpaired runs first, then fewest splits. Two display formulas in a row already
        // pair fully, so mask 0 stays the best and nothing is inserted.
        if (bestUnpaired < 0 || unpaired < bestUnpaired
            || (unpaired == bestUnpaired && std::popcount(mask) < std::popcount(best))) {
            bestUnpaired = unpaired;
            best = mask;
        }
    }
    std::vector<qsizetype> out;
    // The place is that of the second "$", as inserting there puts the separator between the two.
    for (size_t d = 0; d < doubles.size(); ++d)
        if (((best >> d) & 1u) != 0)
            out.push_back(runs[doubles[d]].at + 1);
    return out;
}

// The text with a separator in every "$$" between two formulas, and the UTF-8 offsets at
// which the separators stand in it.
QString separateFormulas(const QString& text, std::vector<int>* utf8Offsets)
{
    // Ascending, because paragraphs and the runs in them are visited in order. Both loops below
    // depend on it.
    std::vector<qsizetype> places;
    for (const std::vector<DollarRun>& runs : paragraphRuns(text))
        for (qsizetype p : separatorsFor(text, runs))
            places.push_back(p);
    if (places.empty())
        return text;
    QString out = text;
    // Inserted from the back so that the places still to come keep their meaning.
    for (auto it = places.rbegin(); it != places.rend(); ++it)
        out.insert(*it, QChar(kFormulaSeparator));
    // Each separator before this one has moved it by one character, hence the added i. The offset
    // is then measured in bytes: in "$é$$b$" the separator is at index 3 but at byte 4, as "é"
    // takes two bytes.
    for (size_t i = 0; i < places.size(); ++i)
        utf8Offsets->push_back(int(out.left(places[i] + qsizetype(i)).toUtf8().size()));
    return out;
}

// The result of one parse: the document, owned here until the caller takes it, its plain text, and
// the addresses of pictures still to be fetched.
struct Parsed {
    std::unique_ptr<richtext::SafeTextDocument> doc;
    QString plain;
    QStringList images;
};

Parsed parse(const QString& markdown, const MathMarkdownStyle& style)
{
    Parsed out;
    out.doc = std::make_unique<richtext::SafeTextDocument>();
    out.doc->setDocumentMargin(0);
    // Registered before any formula is inserted, so that the layout can ask for its size. The
    // document owns the handler, which therefore lives as long as the formulas it draws.
    out.doc->documentLayout()->registerHandler(kTexObjectType, new TexObject(out.doc.get()));
    Builder builder(out.doc.get(), style);
    const QString source = style.trim ? markdown.trimmed() : markdown;
    // Without TeX a "$" is ordinary text and nothing is set apart. The array has to outlive
    // md_parse, whose callbacks receive pointers into it.
    const QByteArray utf8 = style.tex ? separateFormulas(source, &builder.separators).toUtf8() : source.toUtf8();
    builder.base = utf8.constData();

    MD_PARSER parser{};
    parser.abi_version = 0;
    // Raw HTML is not interpreted, so tags in the text appear as text.
    parser.flags = MD_FLAG_NOHTML | MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
    if (style.tex)
        parser.flags |= MD_FLAG_LATEXMATHSPANS;
    // md4c is a C library: these lambdas capture nothing so that they convert to function
    // pointers, and the builder comes back through the user data pointer.
    parser.enter_block = [](MD_BLOCKTYPE t, void* d, void* u) { return static_cast<Builder*>(u)->enterBlock(t, d); };
    parser.leave_block = [](MD_BLOCKTYPE t, void*, void* u) { return static_cast<Builder*>(u)->leaveBlock(t); };
    parser.enter_span = [](MD_SPANTYPE t, void* d, void* u) { return static_cast<Builder*>(u)->enterSpan(t, d); };
    parser.leave_span = [](MD_SPANTYPE t, void*, void* u) { return static_cast<Builder*>(u)->leaveSpan(t); };
    parser.text = [](MD_TEXTTYPE t, const MD_CHAR* text, MD_SIZE size, void* u) {
        auto* b = static_cast<Builder*>(u);
        // Dropped before it reaches the builder, so the separator appears neither in the document
        // nor in the plain text read aloud.
        if (b->isSeparator(text, size))
            return 0;
        return b->text(t, QString::fromUtf8(text, qsizetype(size)));
    };
    if (md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &builder) != 0) {
        // md4c gives up only when it runs out of memory: show the text as it stands.
        out.doc->clear();
        out.doc->setPlainText(QString::fromUtf8(utf8));
        out.plain = QString::fromUtf8(utf8);
        return out;
    }
    out.plain = builder.plain;
    for (const QString& url : builder.pendingImages)
        out.images.append(url);
    return out;
}

// Replaces the alt text of every pending image at url with the fetched picture.
void placeImage(QTextDocument* doc, const QString& url, const QImage& image)
{
    // The picture is stored in the document under its address, which the image format below uses
    // as its name.
    doc->addResource(QTextDocument::ImageResource, QUrl(url), image);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().property(kPendingImageProperty).toString() != url)
                continue;
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextImageFormat picture;
            picture.setName(url);
            // Scales down to 600 pixels wide in proportion and never up: 1200 by 800 is shown as
            // 600 by 400, and 300 by 200 stays as it is.
            const qreal scale = image.width() > 600 ? 600.0 / image.width() : 1.0;
            picture.setWidth(image.width() * scale);
            picture.setHeight(image.height() * scale);
            cursor.insertImage(picture);
            // Ends because the inserted picture has no pending address, so each round leaves less
            // to find. The loops must not go on, as their iterators belong to the fragments before
            // the change.
            placeImage(doc, url, image); // the block's fragments changed: look again
            return;
        }
    }
}

// What the cache stores: deleting an entry on eviction deletes its document with it.
struct CachedDoc {
    std::unique_ptr<richtext::SafeTextDocument> doc;
};

} // namespace

namespace mathmarkdown {

// Pictures stay as their alt text here, since the list of addresses is dropped and nothing fetches
// them.
std::unique_ptr<richtext::SafeTextDocument> buildDocument(const QString& markdown, const MathMarkdownStyle& style)
{
    return parse(markdown, style).doc;
}

// Builds a whole document with a default style just to read its text, which is worth knowing
// before calling it often.
QString plainText(const QString& markdown)
{
    return parse(markdown, MathMarkdownStyle()).plain;
}

QStringList imageUrls(const QString& markdown)
{
    return parse(markdown, MathMarkdownStyle()).images;
}

// Strict parsing refuses a malformed address instead of repairing it. The same test guards links
// to be opened and pictures to be fetched.
bool isOpenableLink(const QString& href)
{
    const QUrl url(href, QUrl::StrictMode);
    return url.isValid() && isWebUrl(url);
}

namespace {

// The cache owns the returned document, and a later call may evict it, so callers use the pointer
// at once and do not keep it.
QTextDocument* cachedDocument(const QString& markdown, const MathMarkdownStyle& style, int width)
{
    // Holds 300 documents at a cost of one each, whatever their size. It is shared without a lock,
    // so calls must come from one thread.
    static QCache<QString, CachedDoc> cache(300);
    // A style field that changes the document must be part of the key, or a document of another
    // style would be returned. The three flags are packed into one number, so trim and tex without
    // italic give 5. openLinks is left out because parsing never reads it. The text comes last, so
    // a "|" inside it cannot be confused with the fields before it.
    const QString key = QString::number(width) + QLatin1Char('|') + QString::number(style.pixelSize) + QLatin1Char('|')
                        + QString::number(style.weight) + QLatin1Char('|') + style.color.name(QColor::HexArgb)
                        + QLatin1Char('|') + QString::number(int(style.trim) + 2 * int(style.italic) + 4 * int(style.tex))
                        + QLatin1Char('|')
                        + markdown;
    if (CachedDoc* hit = cache.object(key))
        return hit->doc.get();
    auto* entry = new CachedDoc{parse(markdown, style).doc};
    entry->doc->setTextWidth(width);
    // Taken before the entry is handed to the cache, which owns it from then on.
    QTextDocument* doc = entry->doc.get();
    cache.insert(key, entry);
    return doc;
}

} // namespace

void paint(QPainter* painter, const QRect& rect, const QString& markdown, const MathMarkdownStyle& style)
{
    // Uses the same width as heightForWidth, so measuring and then painting an item finds the same
    // cached document.
    QTextDocument* doc = cachedDocument(markdown, style, rect.width());
    painter->save();
    painter->translate(rect.topLeft());
    const QRectF clip(0, 0, rect.width(), rect.height());
    // Set after the translation and so in the document's own coordinates. Text taller than the
    // rectangle is cut off, and restore() brings back the painter's earlier clip.
    painter->setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, style.color.isValid() ? style.color : QGuiApplication::palette().color(QPalette::Text));
    doc->documentLayout()->draw(painter, context);
    painter->restore();
}

int heightForWidth(const QString& markdown, const MathMarkdownStyle& style, int width)
{
    // Rounded up so that a fraction of a pixel does not cut the last line.
    return qCeil(cachedDocument(markdown, style, width)->size().height());
}

} // namespace mathmarkdown

// ---- MathMarkdownView -------------------------------------------------------------------

namespace {

// One link of a view as a screen reader meets it: a child of the view's interface with the
// link's text as its name, its address as its description and a press that follows it as a
// click does. It reads everything from the view when asked, and is out of date once the view
// shows another text.
class MarkdownLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MarkdownLinkAccessible(MathMarkdownView* view, int index, quint64 generation)
        : m_view(view), m_index(index), m_generation(generation)
    {
    }

    quint64 generation() const { return m_generation; }
    int index() const { return m_index; }

    // Valid while the view lives, the index exists and the links are those it was made for. The
    // view is tested first, as the other two read from it.
    bool isValid() const override { return m_view && m_index < m_view->linkCount() && m_generation == m_view->linksVersion(); }
    // A link is a stretch of text and not an object, so Qt knows this interface by its registered
    // id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Link; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            // A link showing no text of its own (a picture) is heard by its address.
            const QString shown = m_view->linkText(m_index);
            return shown.isEmpty() ? m_view->linkHref(m_index) : shown;
        }
        if (t == QAccessible::Description)
            return m_view->linkHref(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // In screen coordinates, as accessibility clients expect; empty when the link is out of date
    // or the view is hidden.
    QRect rect() const override
    {
        if (!isValid() || !m_view->isVisible())
            return {};
        const QRect box = m_view->linkRect(m_index);
        return box.isEmpty() ? QRect() : box.translated(m_view->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An interface that is out of date reports only that, as its index may now mean another
        // link.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.linked = true;
        s.focusable = true;
        if (m_view->focusedLink() == m_index)
            s.focused = true;
        if (!m_view->isVisible())
            s.invisible = true;
        if (!m_view->isEnabled())
            s.disabled = true;
        return s;
    }

    // Without this answer Qt would not find the press action, although the class implements it.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_view->isEnabled())
            return {};
        return {pressAction()};
    }
    void doAction(const QString& action) override
    {
        // Checked again here, because the view may have changed since the client read the action
        // names.
        if (action != pressAction() || !isValid() || !m_view->isEnabled() || !m_view->isVisible())
            return;
        // Out of the mouse's reach beneath a cover or a dialog, and so out of a reader's.
        if (outOfReadersReach(m_view))
            return;
        m_view->followLink(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Turns null when the view is destroyed, which a client still holding this interface then sees
    // as invalid.
    QPointer<MathMarkdownView> m_view;
    int m_index;
    quint64 m_generation;
};

// The view as a screen reader meets it: what Qt tells of a widget, with the links of its
// text as children after any child widget.
class MarkdownViewAccessible : public QAccessibleWidget {
public:
    explicit MarkdownViewAccessible(MathMarkdownView* view) : QAccessibleWidget(view) {}

    // The link interfaces were registered by this object, so it also has to remove them.
    ~MarkdownViewAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_links))
            QAccessible::deleteAccessibleInterface(id);
    }

    MathMarkdownView* view() const { return qobject_cast<MathMarkdownView*>(object()); }

    int childCount() const override
    {
        MathMarkdownView* v = view();
        return QAccessibleWidget::childCount() + (v ? v->linkCount() : 0);
    }

    // Widgets come first and links after them: with one child widget, index 1 is link 0.
    // childCount and indexOfChild must follow the same order.
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return link(index - widgets);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Links are recognised first, since they have no object by which the base class could look
        // them up. One that is out of date or belongs to another view gives -1.
        if (const auto* l = dynamic_cast<const MarkdownLinkAccessible*>(child))
            return l->isValid() && l->parent() == this ? QAccessibleWidget::childCount() + l->index() : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        MathMarkdownView* v = view();
        if (v) {
            const QPoint local = v->mapFromGlobal(QPoint(x, y));
            // The box of a link that wraps covers all its lines, so boxes may overlap, and then
            // the earlier link is taken.
            for (int i = 0; i < v->linkCount(); ++i)
                if (v->linkRect(i).contains(local))
                    return link(i);
        }
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface* focusChild() const override
    {
        MathMarkdownView* v = view();
        if (v && v->focusedLink() >= 0)
            return link(v->focusedLink());
        return QAccessibleWidget::focusChild();
    }

    // The interface of the link at index, made once for each text shown.
    QAccessibleInterface* link(int index) const
    {
        MathMarkdownView* v = view();
        if (!v || index < 0 || index >= v->linkCount())
            return nullptr;
        // An interface made for an earlier set of links is replaced and not reused, so that a
        // client holding it does not find it suddenly meaning another link.
        const quint64 generation = v->linksVersion();
        if (const auto known = m_links.constFind(index); known != m_links.constEnd()) {
            // Null if Qt has already dropped the interface. The cast holds because the ids kept
            // here come only from link interfaces.
            auto* iface = static_cast<MarkdownLinkAccessible*>(QAccessible::accessibleInterface(*known));
            if (iface && iface->generation() == generation)
                return iface;
            if (iface)
                QAccessible::deleteAccessibleInterface(*known);
            m_links.remove(index);
        }
        auto* iface = new MarkdownLinkAccessible(v, index, generation);
        // Registering hands the interface to Qt, so the id is kept for deleting it later. An entry
        // whose index is beyond the current links stays until it is asked for again or this object
        // is destroyed.
        m_links.insert(index, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

private:
    // Ids instead of pointers, as an id can be looked up after its interface is gone. Mutable
    // because the interfaces are made during const queries.
    mutable QHash<int, QAccessible::Id> m_links;
};

QAccessibleInterface* markdownViewAccessibleFactory(const QString& className, QObject* object)
{
    // Qt asks with the name of each class up the object's hierarchy, so the exact match also
    // serves subclasses. Null lets Qt go on to other factories.
    if (className != QLatin1String(MathMarkdownView::staticMetaObject.className()))
        return nullptr;
    auto* view = qobject_cast<MathMarkdownView*>(object);
    return view ? new MarkdownViewAccessible(view) : nullptr;
}

} // namespace

MathMarkdownView::MathMarkdownView(QWidget* parent) : QWidget(parent)
{
    // A function's static is set up once, so the factory is installed with the first view and not
    // again for later ones.
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(markdownViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleFactoryInstalled);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Gives the view a document from the start, which the painting, sizing and mouse code use
    // without testing for null.
    rebuild();
}

MathMarkdownView::~MathMarkdownView() = default;

void MathMarkdownView::setMarkdown(const QString& markdown)
{
    // Setting the same text again keeps the pictures already placed and the link the keyboard had
    // reached.
    if (markdown == m_markdown && m_doc)
        return;
    m_markdown = markdown;
    rebuild();
}

void MathMarkdownView::setStyle(const MathMarkdownStyle& style)
{
    m_style = style;
    rebuild();
}

// The view keeps ownership, and the pointer is good only until the next rebuild replaces the
// document.
QTextDocument* MathMarkdownView::document() const
{
    return m_doc.get();
}

void MathMarkdownView::rebuild()
{
    // Raised first, so that a picture still loading for the earlier text is dropped when it
    // arrives.
    ++m_generation;
    m_heights.clear();
    Parsed parsed = parse(m_markdown, m_style);
    m_doc = std::move(parsed.doc);
    // Before the view has a width, -1 turns wrapping off.
    m_doc->setTextWidth(width() > 0 ? width() : -1);
    setAccessibleName(parsed.plain);
    // Must follow the exchange of the document, because the links hold positions in it.
    collectLinks();
    updateGeometry();
    update();
    if (!parsed.images.isEmpty())
        loadImages();
}

// Nobody awaits this task: it runs on beside the view and has to check after each wait whether the
// view and its text are still there.
QCoro::Task<void> MathMarkdownView::loadImages()
{
    QPointer self(this);
    const quint64 generation = m_generation;
    const QStringList urls = mathmarkdown::imageUrls(m_markdown);
    for (const QString& url : urls) {
        QCoro::Task<std::optional<QImage>> task = NetworkImage::load(url);
        const std::optional<QImage> image = co_await std::move(task);
        // The view is tested before m_generation is read, since it may have been destroyed during
        // the wait.
        if (!self || m_generation != generation)
            co_return;
        // A picture that could not be fetched leaves its alt text in place, and the next one is
        // tried.
        if (image && !image->isNull()) {
            placeImage(m_doc.get(), url, *image);
            collectLinks(); // a picture in place of its alt text moves what follows
            m_heights.clear();
            updateGeometry();
            update();
        }
    }
}

int MathMarkdownView::heightForWidth(int width) const
{
    // Remembered until the text or one of its pictures changes.
    if (const std::optional<int> known = m_heights.find(width))
        return *known;
    // Measuring lays the shared document out at the asked width, so it is set back below.
    // Otherwise the view would paint and find links in a layout of the wrong width.
    richtext::setTextWidth(m_doc.get(), width);
    const int height = qCeil(m_doc->size().height());
    if (this->width() > 0)
        richtext::setTextWidth(m_doc.get(), this->width());
    m_heights.remember(width, height);
    return height;
}

QSize MathMarkdownView::sizeHint() const
{
    // The document's unwrapped width, offered up to 600 pixels. The height is for the present
    // width once there is one, and qMax keeps it at 1 or more for an empty text.
    const int natural = qCeil(m_doc->idealWidth());
    return {qMin(natural, 600), heightForWidth(qMax(1, width() > 0 ? width() : natural))};
}

QSize MathMarkdownView::minimumSizeHint() const
{
    return {20, heightForWidth(qMax(20, width()))};
}

void MathMarkdownView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The remembered heights stay good, as they are kept by width.
    richtext::setTextWidth(m_doc.get(), width());
}

void MathMarkdownView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    if (m_style.color.isValid())
        context.palette.setColor(QPalette::Text, m_style.color);
    else
        context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    context.clip = rect();
    if (const int reached = focusedLink(); reached >= 0) {
        // The link the keyboard has reached stands out as a selection would.
        QAbstractTextDocumentLayout::Selection selection;
        // The positions in m_links must belong to the present document, which is why each change
        // to it collects them again.
        selection.cursor = QTextCursor(m_doc.get());
        selection.cursor.setPosition(m_links[reached].start);
        selection.cursor.setPosition(m_links[reached].end, QTextCursor::KeepAnchor);
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    m_doc->documentLayout()->draw(&painter, context);
}

QString MathMarkdownView::linkAt(const QPoint& pos) const
{
    // Widget positions serve as document positions, since the document has no margin and is
    // painted from the view's top left corner.
    return m_doc->documentLayout()->anchorAt(pos);
}

void MathMarkdownView::mousePressEvent(QMouseEvent* event)
{
    // Remembers what a left press landed on. On a link the base class is not called, so the view
    // keeps the press and receives the release; elsewhere the press can pass on to the parent.
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QString();
    if (m_pressedLink.isEmpty())
        QWidget::mousePressEvent(event);
}

void MathMarkdownView::mouseReleaseEvent(QMouseEvent* event)
{
    const QString link = linkAt(event->position().toPoint());
    const QString pressed = m_pressedLink;
    m_pressedLink.clear();
    // A click needs press and release over the same address, so sliding off a link before letting
    // go cancels it.
    if (event->button() != Qt::LeftButton || link.isEmpty() || link != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    open(link);
}

void MathMarkdownView::open(const QString& href)
{
    bool opened = false;
    // The signal goes out in any case, and its second argument is false when links are turned off,
    // the address is refused or the launcher reports failure.
    if (m_style.openLinks && mathmarkdown::isOpenableLink(href))
        opened = openExternalUrl(QUrl(href, QUrl::StrictMode));
    Q_EMIT linkActivated(href, opened);
}

void MathMarkdownView::mouseMoveEvent(QMouseEvent* event)
{
    // Works without a button held because the constructor turned mouse tracking on.
    setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MathMarkdownView::collectLinks()
{
    m_links.clear();
    ++m_linksVersion; // link interfaces made for the text before are out of date from now on
    // Links open nothing here (a chat's messages): the keyboard and readers pass them by.
    if (m_style.openLinks) {
        for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (!fragment.isValid() || !format.isAnchor() || format.anchorHref().isEmpty())
                    continue;
                const int start = fragment.position();
                const int end = start + fragment.length();
                // One link of several pieces (a bold word inside it) is one stop.
                if (!m_links.isEmpty() && m_links.last().end == start && m_links.last().href == format.anchorHref())
                    m_links.last().end = end;
                else
                    m_links.append({start, end, format.anchorHref()});
            }
        }
    }
    // Keeps the reached link within range: if the third of three was reached and one is left, that
    // one is taken, and -1 stands for none.
    if (m_reachedLink >= m_links.size())
        m_reachedLink = m_links.isEmpty() ? -1 : int(m_links.size()) - 1;
    // A view without a link to follow is no Tab stop of the form it stands in.
    const Qt::FocusPolicy policy = m_links.isEmpty() ? Qt::NoFocus : Qt::TabFocus;
    if (focusPolicy() != policy) {
        // Focus moves on before the policy changes, or the keyboard would stay in a view that has
        // nothing left to reach.
        if (policy == Qt::NoFocus && hasFocus())
            focusNextChild();
        setFocusPolicy(policy);
    }
    // Tells a running screen reader that the view's children have changed, so that it asks for
    // them anew.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

QString MathMarkdownView::linkHref(int index) const
{
    return index >= 0 && index < m_links.size() ? m_links[index].href : QString();
}

QString MathMarkdownView::linkText(int index) const
{
    if (index < 0 || index >= m_links.size())
        return {};
    // A formula in the link reads in its TeX source, as the whole text does.
    QString text;
    for (QTextBlock block = m_doc->findBlock(m_links[index].start); block.isValid() && block.position() < m_links[index].end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            // Only the overlap of piece and link counts: a link from 5 to 9 and a piece from 3 to
            // 7 share 5 to 7.
            const int from = qMax(piece.position(), m_links[index].start);
            const int to = qMin(piece.position() + piece.length(), m_links[index].end);
            if (from >= to)
                continue;
            const QString source = piece.charFormat().property(kTexSourceProperty).toString();
            text += piece.charFormat().objectType() >= QTextFormat::UserObject && !source.isEmpty()
                        ? source
                        : piece.text().mid(from - piece.position(), to - from);
        }
    }
    return text.trimmed();
}

QRect MathMarkdownView::linkRect(int index) const
{
    if (index < 0 || index >= m_links.size())
        return {};
    const LinkSpan& link = m_links[index];
    QRectF box;
    for (QTextBlock block = m_doc->findBlock(link.start); block.isValid() && block.position() < link.end;
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        // Line positions are relative to their block, so the block's corner is added to reach the
        // view's coordinates.
        const QPointF origin = m_doc->documentLayout()->blockBoundingRect(block).topLeft();
        // The link's ends are cut to this block and counted from its start, as the text lines
        // count.
        const int from = qMax(link.start, block.position()) - block.position();
        const int to = qMin(link.end, block.position() + block.length()) - block.position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineFrom = qMax(from, line.textStart());
            const int lineTo = qMin(to, line.textStart() + line.textLength());
            if (lineFrom >= lineTo)
                continue;
            const qreal x1 = line.cursorToX(lineFrom);
            const qreal x2 = line.cursorToX(lineTo);
            // In right-to-left text the end lies left of the start, hence the smaller x and the
            // absolute width. The pieces of a wrapped link are joined into one box.
            box |= QRectF(qMin(x1, x2), line.y(), qAbs(x2 - x1), line.height()).translated(origin);
        }
    }
    return box.toAlignedRect();
}

int MathMarkdownView::focusedLink() const
{
    // m_reachedLink survives the loss of focus, so that returning to the window can go back to it,
    // but it counts as focused only while the view has the keyboard.
    return hasFocus() ? m_reachedLink : -1;
}

void MathMarkdownView::followLink(int index)
{
    // The index may come from an accessibility client, so one out of range does nothing.
    if (index >= 0 && index < m_links.size())
        open(m_links[index].href);
}

void MathMarkdownView::reachLink(int index)
{
    m_reachedLink = index;
    update();
    // Announced after m_reachedLink is set, because the link's interface reads its focused state
    // from there.
    if (hasFocus() && index >= 0 && QAccessible::isActive()) {
        auto* iface = dynamic_cast<MarkdownViewAccessible*>(QAccessible::queryAccessibleInterface(this));
        if (QAccessibleInterface* link = iface ? iface->link(index) : nullptr) {
            QAccessibleEvent event(link, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void MathMarkdownView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_links.isEmpty())
        return;
    // Shift+Tab enters at the last link and Tab at the first. Other ways in, such as the window
    // becoming active again, return to the link reached before.
    if (event->reason() == Qt::BacktabFocusReason)
        reachLink(int(m_links.size()) - 1);
    else if (event->reason() == Qt::TabFocusReason || m_reachedLink < 0)
        reachLink(0);
    else
        reachLink(m_reachedLink);
}

void MathMarkdownView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Removes the highlight, which is painted only with focus.
    update();
}

bool MathMarkdownView::focusNextPrevChild(bool next)
{
    // Tab walks the links before it leaves the view.
    if (hasFocus() && m_reachedLink >= 0) {
        // With three links and the last one reached, Tab gives 3, which is out of range, so the
        // base class moves the focus out of the view. Shift+Tab on the first gives -1 and leaves
        // likewise.
        const int to = m_reachedLink + (next ? 1 : -1);
        if (to >= 0 && to < m_links.size()) {
            reachLink(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MathMarkdownView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && focusedLink() >= 0) {
        followLink(focusedLink());
        event->accept();
        return;
    }
    // Keys that follow no link go on to the base class, which leaves them to the widgets around
    // the view.
    QWidget::keyPressEvent(event);
}

} // namespace brackenloft

#include "MathMarkdown.moc"
