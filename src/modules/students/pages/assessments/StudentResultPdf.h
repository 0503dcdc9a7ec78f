#pragma once
// The student's graded answers as a PDF document, for the page of the result reply on
// screen: on every page the header ("EXAM REPORT: " and the title in capitals, the score
// and grade line, a black rule), then one block per answer (its number and question, the
// "Correct:" and "Yours:" lines, a dotted grey rule), never split between pages, except a
// block taller than a page (a long reading passage), which starts on a page of its own and
// goes on over the next ones a band of whole lines at a time. Question texts and answers
// are typeset by compileLatexPdf.
#include "core/Json.h"
#include "core/documents/PdfDocument.h"

#include <QByteArray>
#include <QString>

namespace brackenloft {

// "N/A" for a missing score or grade; the score is followed by "%" otherwise.
QString resultScoreText(const Json& reply);
QString resultGradeText(const Json& reply);

// Throws DocumentError when the document cannot be made.
QByteArray buildStudentResultPdf(const PdfPageSetup& setup, const QString& title, const Json& reply);

} // namespace brackenloft
