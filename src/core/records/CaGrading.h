#pragma once
// The grade book's rule: the letter grade and the remark of one continuous-assessment row,
// from the integer total of its four scores (ca, project, assignment, exam). The report
// card's own letter rule is a different one and lives beside this, never merged.
//
//   A >= 75 "Excellent", B >= 60 "Very Good", C >= 50 "Good", P >= 40 "Pass", else F "Fail".
#include "core/Json.h"

#include <QString>
#include <QStringList>

namespace brackenloft::grading {

// The four score keys of a results object, in the order a row shows them.
QStringList scoreFields();
// A score read as an integer: its text form parsed as a whole number; missing, null or
// anything else reads as 0.
qint64 score(const Json& results, std::string_view field);
// The same score read as a decimal (the class mean's reading); unreadable: 0.
double decimalScore(const Json& results, std::string_view field);
// ca + exam + project + assignment, each read as an integer.
qint64 total(const Json& results);
QString letterForTotal(qint64 total);
QString deriveLetterGrade(const Json& results);
QString deriveRemark(const Json& results);
// The grid draws a grade red below this total (not the pass mark of 40).
inline constexpr qint64 kRedBelow = 45;

} // namespace brackenloft::grading

namespace brackenloft {

// The report card's letter of a subject total (a decimal): "A" from 75, "B" from 65, "C"
// from 50, "D" from 40, else "F". Distinct from the grade book's rule above.
QString cardLetterGrade(double total);

} // namespace brackenloft
