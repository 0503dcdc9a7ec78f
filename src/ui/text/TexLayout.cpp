/*
 * Turns TeX source into a tree of measured boxes that a painter can draw later. The source is cut
 * into tokens, a recursive parser walks them once, and the builder functions combine child boxes
 * into larger ones. Sizes and offsets are fixed during parsing; the draw closures keep them
 * together with shared pointers to the children, so painting does no layout again. Source outside
 * the subset throws Unsupported at whatever depth it is met, and build and supports turn that into
 * nullptr or false. Layouts and refusals alike are kept in a cache shared by the callers of
 * create.
 */
#include "ui/text/TexLayout.h"

#include "core/documents/DocumentFonts.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace brackenloft {

// A laid-out piece: its extent around the baseline and how to draw it, its baseline's left
// end at the origin handed to draw.
struct TexLayout::Box {
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    // Must be set even for a box that shows nothing: parents call it without a test, and an empty
    // std::function throws when called.
    std::function<void(QPainter&, QPointF)> draw;
};

namespace {

using Box = TexLayout::Box;
using BoxPtr = std::shared_ptr<const Box>;

// Drops the whole formula at once, so a partial layout never reaches the caller. It carries no
// detail because its catchers only need to know that the source was refused.
struct Unsupported : std::runtime_error {
    Unsupported() : std::runtime_error("unsupported TeX") {}
};

// ---- Symbols ----------------------------------------------------------------------------

const QHash<QString, QString>& symbols()
{
    // Keys are command names without the backslash, as tokenize stores them. That is why \{ is
    // found under "{" and shown as a brace instead of opening a group.
    static const QHash<QString, QString> table{
        {"alpha", "α"}, {"beta", "β"}, {"gamma", "γ"}, {"delta", "δ"}, {"epsilon", "ϵ"}, {"varepsilon", "ε"},
        {"zeta", "ζ"}, {"eta", "η"}, {"theta", "θ"}, {"vartheta", "ϑ"}, {"iota", "ι"}, {"kappa", "κ"},
        {"lambda", "λ"}, {"mu", "μ"}, {"nu", "ν"}, {"xi", "ξ"}, {"pi", "π"}, {"rho", "ρ"}, {"sigma", "σ"},
        {"tau", "τ"}, {"upsilon", "υ"}, {"phi", "ϕ"}, {"varphi", "φ"}, {"chi", "χ"}, {"psi", "ψ"},
        {"omega", "ω"}, {"Gamma", "Γ"}, {"Delta", "Δ"}, {"Theta", "Θ"}, {"Lambda", "Λ"}, {"Xi", "Ξ"},
        {"Pi", "Π"}, {"Sigma", "Σ"}, {"Upsilon", "Υ"}, {"Phi", "Φ"}, {"Psi", "Ψ"}, {"Omega", "Ω"},
        {"infty", "∞"}, {"partial", "∂"}, {"nabla", "∇"}, {"angle", "∠"}, {"triangle", "△"},
        {"forall", "∀"}, {"exists", "∃"}, {"emptyset", "∅"}, {"degree", "°"}, {"prime", "′"},
        {"ldots", "…"}, {"cdots", "⋯"}, {"dots", "…"}, {"{", "{"}, {"}", "}"}, {"%", "%"}, {"$", "$"},
        {"#", "#"}, {"&", "&"}, {"_", "_"}, {"|", "‖"},
    };
    return table;
}

// Binary operators and relations: drawn with space around them.
const QHash<QString, QString>& operators()
{
    static const QHash<QString, QString> table{
        {"times", "×"}, {"cdot", "⋅"}, {"div", "÷"}, {"pm", "±"}, {"mp", "∓"}, {"ast", "∗"},
        {"circ", "∘"}, {"cup", "∪"}, {"cap", "∩"}, {"to", "→"}, {"rightarrow", "→"}, {"leftarrow", "←"},
        {"Rightarrow", "⇒"}, {"Leftarrow", "⇐"}, {"leftrightarrow", "↔"}, {"Leftrightarrow", "⇔"},
        {"implies", "⇒"}, {"iff", "⇔"}, {"leq", "≤"}, {"le", "≤"}, {"geq", "≥"}, {"ge", "≥"},
        {"neq", "≠"}, {"ne", "≠"}, {"approx", "≈"}, {"equiv", "≡"}, {"sim", "∼"}, {"propto", "∝"},
        {"in", "∈"}, {"notin", "∉"}, {"subset", "⊂"}, {"subseteq", "⊆"}, {"supset", "⊃"}, {"perp", "⊥"},
        {"parallel", "∥"}, {"mid", "∣"},
    };
    return table;
}

// Drawn at 1.25 times the surrounding size. Their scripts sit at the right, since command leaves
// the limits flag unset for them.
const QHash<QString, QString>& bigOperators()
{
    static const QHash<QString, QString> table{{"sum", "∑"}, {"prod", "∏"}, {"int", "∫"}, {"iint", "∬"},
                                                {"oint", "∮"}, {"bigcup", "⋃"}, {"bigcap", "⋂"}};
    return table;
}

// Names set upright as words. Five of them (lim, max, min, sup, inf) also get their scripts above
// and below, which command decides.
bool isFunctionName(const QString& name)
{
    static const QStringList names{"lim", "sin", "cos", "tan", "cot", "sec", "csc", "log", "ln", "exp",
                                   "max", "min", "sup", "inf", "det", "arcsin", "arccos", "arctan", "sinh",
                                   "cosh", "tanh", "gcd", "deg"};
    return names.contains(name);
}

// ---- Tokens -----------------------------------------------------------------------------

struct Token {
    enum Kind { Command, Char, Open, Close, Sup, Sub, Align, End } kind = End;
    QString text;
};

// A command is the longest run of letters after a backslash, or else exactly one character. So
// \alpha2 gives the command "alpha" and the character "2", while \alphax is one unknown name that
// the parser refuses. Digits stay separate, so \frac12 reads as 1 over 2.
std::vector<Token> tokenize(const QString& tex)
{
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < tex.size();) {
        const QChar c = tex.at(i);
        if (c == u'\\') {
            qsizetype j = i + 1;
            if (j < tex.size() && tex.at(j).isLetter()) {
                while (j < tex.size() && tex.at(j).isLetter())
                    ++j;
                tokens.push_back({Token::Command, tex.mid(i + 1, j - i - 1)});
                // Spaces after a command word end it and are dropped.
                i = j;
            } else if (j < tex.size()) {
                tokens.push_back({Token::Command, QString(tex.at(j))});
                i = j + 1;
            } else {
                throw Unsupported();
            }
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'{')
            tokens.push_back({Token::Open, {}});
        else if (c == u'}')
            tokens.push_back({Token::Close, {}});
        else if (c == u'^')
            tokens.push_back({Token::Sup, {}});
        else if (c == u'_')
            tokens.push_back({Token::Sub, {}});
        else if (c == u'&')
            tokens.push_back({Token::Align, {}});
        else if (c.isHighSurrogate() && i + 1 < tex.size()) {
            // A character outside the basic plane takes two UTF-16 units, which must stay together
            // to be drawn. The extra step here plus the common one below skip both.
            tokens.push_back({Token::Char, tex.mid(i, 2)});
            ++i;
        } else
            tokens.push_back({Token::Char, QString(c)});
        ++i;
    }
    // The parser relies on this sentinel: peek reads without a bounds check and next stays on it,
    // so the list must not be empty, even for empty source.
    tokens.push_back({Token::End, {}});
    return tokens;
}

// ---- Layout -----------------------------------------------------------------------------

struct Style {
    qreal size;   // pixel size
    int weight;
    QColor color;
    QString textFamily;
    QString mathFamily;

    // The factors multiply with nesting, and the floor of 6 stops deep levels from vanishing: from
    // 20, repeated 0.7 gives 14, 9.8, 6.86 and then 6 instead of 4.8.
    Style scaled(qreal factor) const
    {
        Style s = *this;
        s.size = qMax<qreal>(6, size * factor);
        return s;
    }
    // The second family serves characters that the first one lacks. The pixel size is rounded and
    // held at 1 or more, because Qt does not accept zero, while spacing elsewhere uses the
    // unrounded size.
    QFont font(bool math, bool italic) const
    {
        QFont f;
        f.setFamilies(math ? QStringList{mathFamily, textFamily} : QStringList{textFamily, mathFamily});
        f.setPixelSize(qMax(1, qRound(size)));
        f.setWeight(QFont::Weight(weight));
        f.setItalic(italic);
        return f;
    }
    qreal axis() const { return size * 0.28; } // height of the fraction bar above the baseline
};

// Height comes from the font's metrics, not from the ink, so "a" and "b" in one style get equal
// boxes and their scripts line up. Both paddings widen the box, but only padLeft moves the text.
// Italic text gets 0.06 of the size extra as room for its slant.
BoxPtr glyphs(const QString& text, const Style& style, bool math, bool italic, qreal padLeft = 0, qreal padRight = 0)
{
    const QFont font = style.font(math, italic);
    const QFontMetricsF metrics(font);
    auto box = std::make_shared<Box>();
    box->width = padLeft + metrics.horizontalAdvance(text) + padRight + (italic ? style.size * 0.06 : 0);
    box->ascent = metrics.ascent();
    box->descent = metrics.descent();
    const QColor color = style.color;
    box->draw = [text, font, color, padLeft](QPainter& p, QPointF o) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QPointF(o.x() + padLeft, o.y()), text);
    };
    return box;
}

// The width may be negative: \! passes one, and hpack then starts the next box further left.
BoxPtr space(qreal width)
{
    auto box = std::make_shared<Box>();
    box->width = width;
    box->draw = [](QPainter&, QPointF) {};
    return box;
}

// Joins boxes left to right on one baseline. Widths 10, 4 and 8 start at 0, 10 and 14 and total
// 22. An empty list gives a drawable box of zero size, which is what {} or an empty matrix cell
// becomes.
BoxPtr hpack(const std::vector<BoxPtr>& items)
{
    auto box = std::make_shared<Box>();
    std::vector<std::pair<qreal, BoxPtr>> placed;
    for (const BoxPtr& item : items) {
        placed.emplace_back(box->width, item);
        box->width += item->width;
        box->ascent = qMax(box->ascent, item->ascent);
        box->descent = qMax(box->descent, item->descent);
    }
    box->draw = [placed](QPainter& p, QPointF o) {
        for (const auto& [x, item] : placed)
            item->draw(p, QPointF(o.x() + x, o.y()));
    };
    return box;
}

// base with an optional superscript and subscript at its right, or (limits) centred above
// and below it.
BoxPtr scripts(const BoxPtr& base, const BoxPtr& sup, const BoxPtr& sub, const Style& style, bool limits)
{
    auto box = std::make_shared<Box>();
    const qreal gap = style.size * 0.1;
    if (limits) {
        box->width = qMax(base->width, qMax(sup ? sup->width : 0, sub ? sub->width : 0));
        const qreal baseX = (box->width - base->width) / 2;
        // The shifts run from baseline to baseline, so the script's own descent or ascent is added
        // to keep its near edge one gap away from the base.
        const qreal supShift = base->ascent + gap + (sup ? sup->descent : 0);
        const qreal subShift = base->descent + gap + (sub ? sub->ascent : 0);
        box->ascent = sup ? supShift + sup->ascent : base->ascent;
        box->descent = sub ? subShift + sub->descent : base->descent;
        const qreal width = box->width;
        box->draw = [=](QPainter& p, QPointF o) {
            base->draw(p, QPointF(o.x() + baseX, o.y()));
            if (sup)
                sup->draw(p, QPointF(o.x() + (width - sup->width) / 2, o.y() - supShift));
            if (sub)
                sub->draw(p, QPointF(o.x() + (width - sub->width) / 2, o.y() + subShift));
        };
        return box;
    }
    // The superscript follows the top of the base, so it climbs with a tall fraction, but rises by
    // at least 0.38 of the size. At size 20 a base ascent of 20 gives 13, and one of 10 gives the
    // minimum of 7.6.
    const qreal supShift = qMax(base->ascent - style.size * 0.35, style.size * 0.38);
    const qreal subShift = qMax(base->descent, style.size * 0.2);
    box->width = base->width + qMax(sup ? sup->width : 0, sub ? sub->width : 0) + style.size * 0.05;
    box->ascent = qMax(base->ascent, sup ? supShift + sup->ascent : 0);
    box->descent = qMax(base->descent, sub ? subShift + sub->descent : 0);
    const qreal x = base->width + style.size * 0.03;
    box->draw = [=](QPainter& p, QPointF o) {
        base->draw(p, o);
        if (sup)
            sup->draw(p, QPointF(o.x() + x, o.y() - supShift));
        if (sub)
            sub->draw(p, QPointF(o.x() + x, o.y() + subShift));
    };
    return box;
}

// The style is the surrounding one, not the smaller one of the parts, so the bar lies on the axis
// of the neighbouring text. At size 16 the axis is 4.48, the rule 1 and the gap 1.92, which puts
// the numerator's baseline 6.9 plus its descent above the formula's.
BoxPtr fraction(const BoxPtr& num, const BoxPtr& den, const Style& style)
{
    auto box = std::make_shared<Box>();
    const qreal pad = style.size * 0.12;
    const qreal rule = qMax<qreal>(1.0, style.size / 16);
    const qreal gap = style.size * 0.12;
    const qreal axis = style.axis();
    box->width = qMax(num->width, den->width) + 2 * pad;
    const qreal numShift = axis + rule / 2 + gap + num->descent;
    const qreal denShift = -axis + rule / 2 + gap + den->ascent;
    box->ascent = numShift + num->ascent;
    // The axis lifts the denominator, so a flat one can end above the baseline; the descent is
    // then held at zero.
    box->descent = qMax<qreal>(0, denShift + den->descent);
    const qreal width = box->width;
    const QColor color = style.color;
    box->draw = [=](QPainter& p, QPointF o) {
        num->draw(p, QPointF(o.x() + (width - num->width) / 2, o.y() - numShift));
        den->draw(p, QPointF(o.x() + (width - den->width) / 2, o.y() + denShift));
        p.fillRect(QRectF(o.x() + pad / 2, o.y() - axis - rule / 2, width - pad, rule), color);
    };
    return box;
}

// Strokes the sign and its overbar as one path fitted to the body, so it grows with the content.
// The descent stays the body's own.
BoxPtr radical(const BoxPtr& body, const Style& style)
{
    auto box = std::make_shared<Box>();
    const qreal rule = qMax<qreal>(1.0, style.size / 16);
    const qreal gap = style.size * 0.12;
    const qreal signWidth = style.size * 0.55;
    box->width = signWidth + body->width + style.size * 0.1;
    box->ascent = body->ascent + gap + rule;
    box->descent = body->descent;
    const qreal top = box->ascent;
    const qreal bottom = box->descent;
    const qreal total = box->width;
    const QColor color = style.color;
    box->draw = [=](QPainter& p, QPointF o) {
        QPainterPath path;
        // The hook starts at 35 percent of the total height above the bottom, rises to 45, drops
        // to the lowest point and climbs to the bar. Half the rule is taken off at the top so that
        // the stroke stays inside the ascent.
        path.moveTo(o.x(), o.y() - (top + bottom) * 0.35 + bottom);
        path.lineTo(o.x() + signWidth * 0.3, o.y() - (top + bottom) * 0.45 + bottom);
        path.lineTo(o.x() + signWidth * 0.55, o.y() + bottom);
        path.lineTo(o.x() + signWidth * 0.95, o.y() - top + rule / 2);
        path.lineTo(o.x() + total, o.y() - top + rule / 2);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, rule, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.restore();
        // Drawn after the restore so that the body does not inherit the sign's pen and
        // antialiasing hint.
        body->draw(p, QPointF(o.x() + signWidth, o.y()));
    };
    return box;
}

// A delimiter stretched to span height around the axis: "(", ")", "[", "]", "|".
BoxPtr delimiter(QChar which, qreal ascent, qreal descent, const Style& style)
{
    auto box = std::make_shared<Box>();
    const qreal rule = qMax<qreal>(1.0, style.size / 14);
    box->width = style.size * 0.4;
    box->ascent = ascent;
    box->descent = descent;
    const qreal width = box->width;
    const QColor color = style.color;
    box->draw = [=](QPainter& p, QPointF o) {
        const qreal top = o.y() - ascent;
        const qreal bottom = o.y() + descent;
        const qreal mid = (top + bottom) / 2;
        const bool left = which == u'(' || which == u'[';
        // The open ends lie on inner, the side facing the content; swapping the two by side lets
        // one path serve both hands. For a parenthesis outer is only the control point, and the
        // curve bulges halfway towards it.
        const qreal inner = left ? o.x() + width * 0.75 : o.x() + width * 0.25;
        const qreal outer = left ? o.x() + width * 0.2 : o.x() + width * 0.8;
        QPainterPath path;
        if (which == u'(' || which == u')') {
            path.moveTo(inner, top);
            path.quadTo(outer, mid, inner, bottom);
        } else if (which == u'[' || which == u']') {
            path.moveTo(inner, top);
            path.lineTo(outer, top);
            path.lineTo(outer, bottom);
            path.lineTo(inner, bottom);
        } else {
            path.moveTo(o.x() + width / 2, top);
            path.lineTo(o.x() + width / 2, bottom);
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, rule));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.restore();
    };
    return box;
}

// Columns take the width of their widest cell, and the cells of a row share a baseline. Rows may
// differ in length: a short one leaves its last columns blank.
BoxPtr matrix(const std::vector<std::vector<BoxPtr>>& rows, const Style& style, QChar open, QChar close)
{
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    std::vector<qreal> widths(columns, 0);
    std::vector<qreal> ascents(rows.size(), 0);
    std::vector<qreal> descents(rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            widths[c] = qMax(widths[c], rows[r][c]->width);
            ascents[r] = qMax(ascents[r], rows[r][c]->ascent);
            descents[r] = qMax(descents[r], rows[r][c]->descent);
        }
    const qreal columnGap = style.size * 0.8;
    const qreal rowGap = style.size * 0.25;
    qreal height = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        height += ascents[r] + descents[r] + (r ? rowGap : 0);
    qreal innerWidth = 0;
    for (size_t c = 0; c < columns; ++c)
        innerWidth += widths[c] + (c ? columnGap : 0);
    // Puts the middle of the grid on the axis. At size 20, two rows of ascent 10 and descent 4
    // with a gap of 5 are 33 high, giving ascent 22.1 and descent 10.9, so the middle lies 5.6
    // above the baseline.
    const qreal ascent = height / 2 + style.axis();
    const qreal descent = height - ascent;
    auto body = std::make_shared<Box>();
    body->width = innerWidth + style.size * 0.2;
    body->ascent = ascent;
    body->descent = descent;
    // Copies the rows and extents into the closure, because the arguments may be gone by the time
    // of painting. The cells themselves are shared, not copied.
    body->draw = [=](QPainter& p, QPointF o) {
        qreal y = o.y() - ascent;
        for (size_t r = 0; r < rows.size(); ++r) {
            y += (r ? rowGap : 0) + ascents[r];
            qreal x = o.x() + style.size * 0.1;
            for (size_t c = 0; c < columns; ++c) {
                if (c < rows[r].size())
                    rows[r][c]->draw(p, QPointF(x + (widths[c] - rows[r][c]->width) / 2, y));
                x += widths[c] + columnGap;
            }
            y += descents[r];
        }
    };
    std::vector<BoxPtr> parts;
    // A null character means no delimiter, as for the plain matrix environment. The added 1 makes
    // the delimiters reach slightly past the content.
    if (!open.isNull())
        parts.push_back(delimiter(open, ascent + 1, descent + 1, style));
    parts.push_back(body);
    if (!close.isNull())
        parts.push_back(delimiter(close, ascent + 1, descent + 1, style));
    return hpack(parts);
}

// Serves a single parse, since m_pos only moves forward. Smaller sizes travel down as Style
// arguments, so m_style is just the outermost style.
class Parser {
public:
    Parser(std::vector<Token> tokens, Style style) : m_tokens(std::move(tokens)), m_style(std::move(style)) {}

    BoxPtr parseAll()
    {
        // The list also ends quietly at a stray "}" or \right, so the check after it is what
        // refuses a source such as a}b.
        BoxPtr box = parseList(m_style, false);
        if (peek().kind != Token::End)
            throw Unsupported();
        return box;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    // Returns a copy and never moves past End, so reading on at the end of the source keeps giving
    // End and the callers' checks fail in order.
    Token next() { return m_tokens[m_pos == m_tokens.size() - 1 ? m_pos : m_pos++]; }

    // Items up to a closing brace, an "&", a "\\", an \end or \right (none consumed).
    BoxPtr parseList(const Style& style, bool inMatrix)
    {
        std::vector<BoxPtr> items;
        for (;;) {
            const Token& t = peek();
            if (t.kind == Token::End || t.kind == Token::Close)
                break;
            // Only a matrix cell may end here. Groups, arguments and \left bodies pass false, so
            // an & in braces within a cell refuses the formula instead of splitting the cell.
            if (t.kind == Token::Align || (t.kind == Token::Command && (t.text == QLatin1String("\\") || t.text == QLatin1String("end")))) {
                if (!inMatrix)
                    throw Unsupported();
                break;
            }
            if (t.kind == Token::Command && t.text == QLatin1String("right"))
                break;
            items.push_back(parseScripted(style));
        }
        return hpack(items);
    }

    // One atom with the scripts attached to it.
    BoxPtr parseScripted(const Style& style)
    {
        bool limits = false;
        BoxPtr base = parseAtom(style, &limits);
        BoxPtr sup;
        BoxPtr sub;
        // Either order works, so x_1^2 and x^2_1 give the same box, while a second script of the
        // same kind, as in x^a^b, is refused.
        while (peek().kind == Token::Sup || peek().kind == Token::Sub) {
            const bool isSup = next().kind == Token::Sup;
            BoxPtr& slot = isSup ? sup : sub;
            if (slot)
                throw Unsupported();
            slot = parseArgument(style.scaled(0.7));
        }
        if (!sup && !sub)
            return base;
        return scripts(base, sup, sub, style, limits);
    }

    // A braced group or a single atom (the argument of a script or a command).
    BoxPtr parseArgument(const Style& style)
    {
        // Without braces just one atom is taken: x^10 raises the 1 and leaves the 0 on the
        // baseline. Scripts that follow the atom are left for the caller, so in x^a_b the b
        // belongs to x.
        if (peek().kind == Token::Open) {
            next();
            BoxPtr group = parseList(style, false);
            if (next().kind != Token::Close)
                throw Unsupported();
            return group;
        }
        bool limits = false;
        return parseAtom(style, &limits);
    }

    // Joins a braced run of plain characters. Any other token is refused, End included, so an
    // unclosed brace cannot keep the loop running.
    QString rawGroup()
    {
        if (next().kind != Token::Open)
            throw Unsupported();
        QString text;
        for (Token t = next(); t.kind != Token::Close; t = next()) {
            if (t.kind != Token::Char)
                throw Unsupported();
            text += t.text;
        }
        return text;
    }

    // The caller sets limits to false first; it changes only for function names that take limits.
    // A script cannot begin an atom, so ^2 alone is refused, whereas {}^2 works because the empty
    // group is a base.
    BoxPtr parseAtom(const Style& style, bool* limits)
    {
        const Token t = next();
        switch (t.kind) {
        case Token::Open: {
            BoxPtr group = parseList(style, false);
            if (next().kind != Token::Close)
                throw Unsupported();
            return group;
        }
        case Token::Char: return character(t.text, style);
        case Token::Command: return command(t.text, style, limits);
        default: break;
        }
        throw Unsupported();
    }

    // Refuses nothing, but needs a non-empty string, which Char tokens provide. The dot goes with
    // the digits so that 3.14 gets no gap inside.
    BoxPtr character(const QString& c, const Style& style)
    {
        const QChar ch = c.at(0);
        if (ch.isLetter())
            return glyphs(c, style, false, true);
        if (ch.isDigit() || ch == u'.')
            return glyphs(c, style, false, false);
        static const QString relations = QStringLiteral("=<>");
        static const QString binaries = QStringLiteral("+-*/");
        if (relations.contains(ch) || binaries.contains(ch)) {
            const QString shown = ch == u'-' ? QStringLiteral("−") : ch == u'*' ? QStringLiteral("∗") : c;
            // At size 20 a relation gets 5 on both sides, a plus or minus 4 and a slash none.
            const qreal pad = ch == u'/' ? 0 : style.size * (relations.contains(ch) ? 0.25 : 0.2);
            return glyphs(shown, style, true, false, pad, pad);
        }
        if (ch == u',' || ch == u';' || ch == u':')
            return glyphs(c, style, false, false, 0, style.size * 0.15);
        return glyphs(c, style, false, false);
    }

    // The first match wins, so a name added to two tables resolves to the one searched earlier. A
    // name found nowhere refuses the formula.
    BoxPtr command(const QString& name, const Style& style, bool* limits)
    {
        if (name == QLatin1String("frac") || name == QLatin1String("dfrac") || name == QLatin1String("tfrac")) {
            const Style inner = style.scaled(0.8);
            // Both calls consume tokens, so they stay separate statements: as arguments of one
            // call their order would not be fixed, and the parts could swap.
            BoxPtr num = parseArgument(inner);
            BoxPtr den = parseArgument(inner);
            return fraction(num, den, style);
        }
        if (name == QLatin1String("sqrt"))
            return radical(parseArgument(style), style);
        if (name == QLatin1String("begin"))
            return environment(style);
        // The body is parsed before either delimiter is built, since both take its height. Pairs
        // nest because an inner \left consumes its own \right.
        if (name == QLatin1String("left")) {
            const Token open = next();
            BoxPtr body = parseList(style, false);
            if (next().text != QLatin1String("right"))
                throw Unsupported();
            const Token close = next();
            // A dot stands for an absent side and takes no width. Round, square and bar delimiters
            // stretch to the body, while \{ and \} are ordinary glyphs of normal height.
            auto delim = [&](const Token& d) -> BoxPtr {
                if (d.kind == Token::Char && d.text == QLatin1String("."))
                    return space(0);
                if (d.kind == Token::Char && QStringLiteral("()[]|").contains(d.text))
                    return delimiter(d.text.at(0), body->ascent, body->descent, style);
                if (d.kind == Token::Command && (d.text == QLatin1String("{") || d.text == QLatin1String("}")))
                    return glyphs(d.text, style, true, false);
                throw Unsupported();
            };
            return hpack({delim(open), body, delim(close)});
        }
        if (name == QLatin1String("text") || name == QLatin1String("mathrm") || name == QLatin1String("textrm"))
            return glyphs(rawGroupWithSpaces(), style, false, false);
        if (name == QLatin1String(",") || name == QLatin1String(":") || name == QLatin1String(">"))
            return space(style.size * 0.17);
        if (name == QLatin1String(";"))
            return space(style.size * 0.28);
        if (name == QLatin1String(" "))
            return space(style.size * 0.25);
        if (name == QLatin1String("quad"))
            return space(style.size);
        if (name == QLatin1String("qquad"))
            return space(style.size * 2);
        if (name == QLatin1String("!"))
            return space(-style.size * 0.17);
        if (const auto it = symbols().constFind(name); it != symbols().cend())
            return glyphs(*it, style, true, false);
        if (const auto it = operators().constFind(name); it != operators().cend())
            return glyphs(*it, style, true, false, style.size * 0.22, style.size * 0.22);
        if (const auto it = bigOperators().constFind(name); it != bigOperators().cend()) {
            // True for int, iint and oint. The padding follows the surrounding size, not the
            // enlarged one: at 20 an integral gets 2 and the others 1.
            const bool integral = name.contains(QLatin1String("int"));
            return glyphs(*it, style.scaled(1.25), true, false, 0, integral ? style.size * 0.1 : style.size * 0.05);
        }
        if (isFunctionName(name)) {
            *limits = name == QLatin1String("lim") || name == QLatin1String("max") || name == QLatin1String("min")
                      || name == QLatin1String("sup") || name == QLatin1String("inf");
            return glyphs(name, style, false, false, 0, style.size * 0.15);
        }
        throw Unsupported();
    }

    // The characters of a braced group, spaces kept (\text{...}).
    QString rawGroupWithSpaces()
    {
        return rawGroup();
    }

    BoxPtr environment(const Style& style)
    {
        const QString name = rawGroup();
        QChar open;
        QChar close;
        if (name == QLatin1String("pmatrix")) {
            open = u'(';
            close = u')';
        } else if (name == QLatin1String("bmatrix")) {
            open = u'[';
            close = u']';
        } else if (name == QLatin1String("vmatrix")) {
            open = u'|';
            close = u'|';
        } else if (name != QLatin1String("matrix")) {
            throw Unsupported();
        }
        std::vector<std::vector<BoxPtr>> rows(1);
        for (;;) {
            rows.back().push_back(parseList(style, true));
            const Token t = next();
            if (t.kind == Token::Align)
                continue;
            if (t.kind == Token::Command && t.text == QLatin1String("\\")) {
                rows.emplace_back();
                continue;
            }
            if (t.kind == Token::Command && t.text == QLatin1String("end")) {
                if (rawGroup() != name)
                    throw Unsupported();
                break;
            }
            throw Unsupported();
        }
        return matrix(rows, style, open, close);
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    Style m_style;
};

// The name is kept for the rest of the process, the fallback included; only an empty answer makes
// the next call ask again.
QString mathFamily()
{
    static QString family;
    if (family.isEmpty()) {
        try {
            family = documents::mathFontFamily();
        } catch (const std::exception&) {
            family = QStringLiteral("Noto Sans Math");
        }
    }
    return family;
}

BoxPtr build(const QString& tex, const Style& style)
{
    try {
        return Parser(tokenize(tex), style).parseAll();
    } catch (const Unsupported&) {
        return nullptr;
    }
}

} // namespace

std::shared_ptr<const TexLayout> TexLayout::create(const QString& tex, const QFont& font, const QColor& color)
{
    // Holds up to 500 entries at the default cost of 1. The stored value is a shared_ptr, so an
    // evicted layout lives on while a caller holds it. There is no lock, so calls must not overlap
    // across threads.
    static QCache<QString, std::shared_ptr<const TexLayout>> cache(500);
    // A font set in points reports a pixel size of -1. The factor 4/3 converts at 96 dots per
    // inch, so 12 points become 16 pixels.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    // The colour belongs in the key, alpha included, because the draw closures have it built in.
    const QString key = QString::number(pixels) + QLatin1Char('|') + QString::number(font.weight()) + QLatin1Char('|')
                        + color.name(QColor::HexArgb) + QLatin1Char('|') + font.family() + QLatin1Char('|') + tex;
    // Also taken for source refused earlier: the entry exists but holds a null layout, so the
    // source is not parsed again.
    if (auto* hit = cache.object(key))
        return *hit;
    Style style{pixels, int(font.weight()), color, font.family(), mathFamily()};
    BoxPtr box = build(tex, style);
    std::shared_ptr<const TexLayout> layout = box ? std::make_shared<TexLayout>(box) : nullptr;
    cache.insert(key, new std::shared_ptr<const TexLayout>(layout));
    return layout;
}

// Runs the full parse, font metrics included, and discards the result. The fixed style does not
// affect the answer, since refusal depends on the tokens alone.
bool TexLayout::supports(const QString& tex)
{
    try {
        Parser(tokenize(tex), Style{14, 400, Qt::black, QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Math")})
            .parseAll();
        return true;
    } catch (const Unsupported&) {
        return false;
    }
}

qreal TexLayout::width() const
{
    return m_box->width;
}

qreal TexLayout::ascent() const
{
    return m_box->ascent;
}

qreal TexLayout::descent() const
{
    return m_box->descent;
}

// Text boxes leave their font and pen set on the painter, so saving around the whole tree keeps
// those changes from the caller.
void TexLayout::draw(QPainter* painter, const QPointF& origin) const
{
    painter->save();
    m_box->draw(*painter, origin);
    painter->restore();
}

} // namespace brackenloft
