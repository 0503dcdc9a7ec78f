/*
 * Cuts a text at its "$" signs and gives a flat list of text and fraction pieces in reading order.
 * What lies inside and outside the signs is treated alike, so an unpaired "$" is just one more
 * cut. Within a piece the commands become symbols first, then the fractions are picked out and the
 * text around them kept as it stands.
 */
#include "core/documents/ResultTexPieces.h"

#include <QRegularExpression>

namespace brackenloft {

namespace {

constexpr double kPartScale = 0.8;      // the fraction's parts against the text's size
constexpr double kBarPerCharacter = 0.5; // times the size, per character of the longer part
constexpr double kBarHeight = 0.5;
constexpr double kSideSpace = 2;

PdfTextPiece span(const QString& text, double size)
{
    return {text, {.size = size}, PdfFontRole::Math};
}

} // namespace

PdfPieces compileLatexPdf(const QString& text, double size)
{
    // A part needs at least one character and ends at the first closing brace, so \frac{}{2} stays
    // plain text.
    static const QRegularExpression fraction(QStringLiteral("\\\\frac\\{([^}]+)\\}\\{([^}]+)\\}"));
    QString source = text;
    // This must come before the split, or an escaped dollar would cut the text too.
    source.remove(QStringLiteral("\\$"));
    PdfPieces pieces;
    for (QString piece : source.split(QLatin1Char('$'))) {
        if (piece.isEmpty())
            continue;
        // Replacing before the fractions are matched makes \pi in a numerator count as one
        // character in the bar's width.
        piece.replace(QStringLiteral("\\theta"), QStringLiteral("θ"));
        piece.replace(QStringLiteral("\\pi"), QStringLiteral("π"));
        piece.replace(QStringLiteral("\\infty"), QStringLiteral("∞"));
        piece.replace(QStringLiteral("\\sqrt"), QStringLiteral("√"));
        piece.replace(QStringLiteral("\\times"), QStringLiteral("×"));
        piece = piece.trimmed();
        qsizetype cursor = 0;
        auto matches = fraction.globalMatch(piece);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            const QString before = piece.mid(cursor, m.capturedStart() - cursor);
            if (!before.isEmpty())
                pieces.append(span(before, size));
            const QString top = m.captured(1);
            const QString bottom = m.captured(2);
            const qsizetype longer = std::max(top.size(), bottom.size());
            // For \frac{1}{12} at size 10 the parts are set at 8 and the bar is 0.5 x 10 x 2 = 10
            // wide.
            pieces.append(PdfFractionPiece{top, bottom, {.size = kPartScale * size}, kBarPerCharacter * size * double(longer),
                                           kBarHeight, kSideSpace, PdfFontRole::Math});
            cursor = m.capturedEnd();
        }
        const QString rest = piece.mid(cursor);
        if (!rest.isEmpty())
            pieces.append(span(rest, size));
    }
    return pieces;
}

} // namespace brackenloft
