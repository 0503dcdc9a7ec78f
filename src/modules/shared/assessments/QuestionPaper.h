#pragma once
// The question paper of an examination or quiz as a PDF document: a header with the school's
// logo and names, the title, class and date, then the numbered questions with their lettered
// options (TeX through compileLatexTextSpan), and "Page n of m" at every page's foot. The
// paper sets its own margins of 32 points whatever the page format.
//
//   QuestionPaperData data = QuestionPaperData::fromReply(reply.body, kind, title);
//   data.logo = co_await NetworkImage::loadUncached(logoUrl);
//   const QByteArray bytes = buildQuestionPaper(setup, data);
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/documents/PdfDocument.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace brackenloft {

struct QuestionPaperData {
    QString title;
    QString className = QStringLiteral("N/A");
    QString formattedDate = QStringLiteral("N/A");
    QString term = QStringLiteral("N/A");
    QString session = QStringLiteral("N/A");
    QString schoolName = QStringLiteral("N/A");
    QString logoPath = QStringLiteral("N/A"); // under the backend's base URL
    QList<Json> questions;
    std::optional<QImage> logo;

    // The texts of a question-list reply: its top-level keys ("N/A" for each missing or
    // null one), the date under "exam_date" or "quiz_date", the questions under
    // "questions". Throws BadReply when "questions" is there but no list.
    static QuestionPaperData fromReply(const Json& reply, const AssessmentKind& kind, const QString& title);
};

// "March 1st, 2025" for "2025-03-01" (a date-time with a zone is taken in UTC); "N/A" for
// "N/A" or an empty text; any text that is no ISO-8601 date unchanged.
QString formatExamDate(const QString& text);

// The paper for the page setup's paper and orientation. Throws DocumentError when a font
// cannot be loaded.
QByteArray buildQuestionPaper(const PdfPageSetup& setup, const QuestionPaperData& data);

} // namespace brackenloft
