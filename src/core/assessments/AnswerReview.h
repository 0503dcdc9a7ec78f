#pragma once
// Readers of one reviewed answer of a student's submitted attempt (a row of the result
// reply's "questions"): "text", "options" (text holding a JSON list of option texts),
// "correct_answer" and "student_answer" (texts holding a JSON list whose first element is
// the option's 0-based index), "is_correct". They never throw.
//
//   const QString yours = answerreview::decodeChoice(row, "student_answer"); // "N/A" when unreadable
#include "core/Json.h"

#include <QString>

namespace brackenloft::answerreview {

// The option at the first index of the answer list under key; "N/A" when "options" or the
// answer is not text holding a JSON list, the list is empty, or its first element is not a
// JSON whole number inside the options.
QString decodeChoice(const Json& row, const char* key);
// The text form of "is_correct" is "1".
bool isRight(const Json& row);
// "text", or the empty text.
QString questionText(const Json& row);

} // namespace brackenloft::answerreview
