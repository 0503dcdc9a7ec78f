#pragma once
// Readers of the assessment and question records as the backend sends them. No page keeps
// a model class: rows stay decoded JSON objects and these readers give each key with its
// default. They never throw.
//
//   const QString id = assessments::rowId(row, kind);          // "0" when absent
//   switch (assessments::displayState(row)) { case DisplayState::Published: ... }
//   const QStringList options = questions::optionTexts(question);
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brackenloft {

namespace assessments {

// The row's id key in text form, or "0" when it is absent.
QString rowId(const Json& row, const AssessmentKind& kind);
// "title" in text form, or an empty text.
QString rowTitle(const Json& row);
// "is_ended" is the number 1 or the text "1" (a boolean never counts).
bool isEnded(const Json& row);
// "status" (or "exam_status" when "status" is absent) is 1, "1" or, in small letters,
// "published".
bool isPublished(const Json& row);

enum class DisplayState { ForceEnded, Published, Dormant };
DisplayState displayState(const Json& row);
// "FORCE ENDED", "PUBLISHED", "DORMANT".
QString displayStateText(DisplayState state);

// The subject selection under "subjects": a list (each element's text form), or a text that
// holds a JSON list. Anything else gives none; a text that is not JSON sets *unreadableText.
QStringList subjectIds(const Json& row, bool* unreadableText = nullptr);

} // namespace assessments

namespace questions {

// A list, or a text holding a JSON list; anything else (a text that is not JSON included)
// gives an empty list.
Json readList(const Json& value);
// "options" read as above, each element in its text form.
QStringList optionTexts(const Json& question);
// "correct_answer" read as above, each element's text form parsed as a whole number (0
// when it does not parse), in stored order.
QList<int> correctIndexes(const Json& question);
// Whether "correct_answer" marks the option at index: it holds that integer or its decimal
// text.
bool isCorrect(const Json& question, int index);
// The question's "type", or "multiple-choice" when absent.
QString type(const Json& question);

} // namespace questions
} // namespace brackenloft
