#pragma once
// TeX in the student's result document: question texts and answers with TeX between "$"
// signs, turned into PDF pieces without a TeX engine. Its rules are its own (the question
// paper's differ): "\$" is dropped, the text is cut at every "$" and each piece trimmed,
// five commands become symbols (\theta θ, \pi π, \infty ∞, \sqrt √, \times ×) and
// \frac{a}{b} becomes a stacked fraction at 0.8 of the size over a bar 0.5 x size per
// character of the longer part. The pieces follow each other with no space between them.
// They are set in the math font; glyphs it lacks (accented letters, curly quotes, "₦")
// come from the text font.
//
//   const PdfPieces pieces = compileLatexPdf(QStringLiteral("Find $\\frac{1}{2}$ of 10"), 10);
#include "core/documents/PdfPieces.h"

namespace brackenloft {

PdfPieces compileLatexPdf(const QString& text, double size);

} // namespace brackenloft
