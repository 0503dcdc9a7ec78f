#pragma once
// Each student's score and grade, computed from the backend's per-answer result rows, and
// the results report as a PDF document.
//
//   const QList<StudentResultSummary> rows = summarizeResults(json::array(reply.body, "data"));
//   const QByteArray bytes = buildResultsReport(setup, title, rows);
#include "core/Json.h"
#include "core/documents/PdfDocument.h"

#include <QList>
#include <QString>

namespace brackenloft {

struct StudentResultSummary {
    qint64 studentKey = 0;
    QString studentName;
    QString className;
    QString session;
    QString term;
    int totalQuestions = 0;
    int correctCount = 0;
    QString score; // one decimal place: "66.7"
    QString grade; // "A" to "F"

    bool operator==(const StudentResultSummary&) const = default;
};

// One summary per student, in the order of each student's first row: the student is the
// whole number in the text form of "student_id" (0 when missing or not a number), the names
// come from the first row ("Unknown", "N/A" when missing), and an answer is right when the
// text form of "is_correct" is "1". Throws BadReply when rows is no list (null gives none)
// or a row is no object.
QList<StudentResultSummary> summarizeResults(const Json& rows);

// The percentage correct of total rounded to a tenth, halves up ("31.3" for 5 of 16;
// "0.0" for no questions), and the grade of the unrounded value: A from 70, B from 60,
// C from 50, D from 40, else F.
QString resultScore(int correct, int total);
QString resultGrade(int correct, int total);

// "EXAM REPORT: " and the title in capitals over a table of the rows on every page, with
// "Page n of m" at the foot; margins of 32 points whatever the format.
QByteArray buildResultsReport(const PdfPageSetup& setup, const QString& title,
                              const QList<StudentResultSummary>& rows);

} // namespace brackenloft
