#pragma once
// TeX in the question paper: question and option texts with TeX between "$" signs, turned
// into PDF pieces without a TeX engine. Four commands become their symbols (\theta θ, \pi π,
// \infty ∞, \sqrt √), \frac{a}{b} becomes a stacked fraction, everything else prints as
// written. Every piece is set in the math font. The student result document has its own,
// different rules.
//
//   const PdfPieces pieces = compileLatexTextSpan(QStringLiteral("Find $\\frac{1}{2}$ of 10"), 8.5);
//   const PdfPieceLayout laid(doc, pieces, width);
#include "core/documents/PdfPieces.h"

namespace brackenloft {

// The pieces of text at size points (fractions' parts at size - 1.5).
PdfPieces compileLatexTextSpan(const QString& text, double size);

} // namespace brackenloft
