/*
 * Turns a text with "$" signs into a list of text and fraction pieces that is never empty. Each
 * segment between the signs has its symbols put in and is trimmed, then goes one of two ways:
 * without a fraction it becomes a single text piece, with fractions it is cut into fractions and
 * the text between them. Since trimming takes the blanks at a segment's edges, both ways add
 * spaces of their own.
 */
#include "core/documents/TexPieces.h"

#include <QRegularExpression>

namespace brackenloft {

namespace {

constexpr double kFractionShrink = 1.5;   // the parts' size below the text's
constexpr double kRuleWidthPerChar = 0.48; // times the text's size, per character of the longer part
constexpr double kRuleHeight = 0.5;
constexpr double kFractionSideSpace = 3;

QString withSymbols(QString segment)
{
    segment.replace(QStringLiteral("\\theta"), QStringLiteral("θ"));
    segment.replace(QStringLiteral("\\pi"), QStringLiteral("π"));
    segment.replace(QStringLiteral("\\infty"), QStringLiteral("∞"));
    segment.replace(QStringLiteral("\\sqrt"), QStringLiteral("√"));
    return segment;
}

PdfTextPiece textPiece(const QString& text, double size)
{
    return {text, {.size = size}, PdfFontRole::Math};
}

// Characters as a reader counts them (a symbol outside the basic plane is one).
qsizetype characterCount(const QString& text)
{
    // QString's own size would count such a symbol as two and make the fraction's rule too wide.
    return text.toUcs4().size();
}

PdfFractionPiece fractionPiece(const QString& numerator, const QString& denominator, double size)
{
    // The longer part sets the rule's width: \frac{1}{12} at size 8.5 gives 0.48 x 8.5 x 2 = 8.16,
    // with the parts at 7.
    const qsizetype n = std::max(characterCount(numerator), characterCount(denominator));
    return {numerator, denominator, {.size = size - kFractionShrink}, kRuleWidthPerChar * size * double(n),
            kRuleHeight, kFractionSideSpace, PdfFontRole::Math};
}

} // namespace

PdfPieces compileLatexTextSpan(const QString& text, double size)
{
    static const QRegularExpression fraction(QStringLiteral("\\\\frac\\{([^}]+)\\}\\{([^}]+)\\}"));
    const QString trimmed = text.trimmed();
    PdfPieces pieces;
    for (const QString& raw : trimmed.split(QLatin1Char('$'))) {
        if (raw.isEmpty())
            continue;
        const QString segment = withSymbols(raw).trimmed();
        auto matches = fraction.globalMatch(segment);
        if (!matches.hasNext()) {
            // A segment of several words gets a space after it to stand clear of the next piece; a
            // single word or symbol gets none, so "Solve for $x$" gives "Solve for " and "x".
            pieces.append(textPiece(segment.contains(QLatin1Char(' ')) ? segment + QLatin1Char(' ') : segment, size));
            continue;
        }
        qsizetype cursor = 0;
        const auto addBetween = [&](const QString& between) {
            // Text beside a fraction is padded on both sides. Blanks alone between two fractions
            // add no piece.
            const QString t = between.trimmed();
            if (!t.isEmpty())
                pieces.append(textPiece(QLatin1Char(' ') + t + QLatin1Char(' '), size));
        };
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            addBetween(segment.mid(cursor, m.capturedStart() - cursor));
            pieces.append(fractionPiece(m.captured(1), m.captured(2), size));
            cursor = m.capturedEnd();
        }
        addBetween(segment.mid(cursor));
    }
    // Reached when the text is empty, blank or made of "$" signs alone; it is then printed as
    // written, so "$$" stays "$$".
    if (pieces.isEmpty())
        pieces.append(textPiece(trimmed, size));
    return pieces;
}

} // namespace brackenloft
