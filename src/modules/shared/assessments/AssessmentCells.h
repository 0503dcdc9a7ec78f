#pragma once
// The pieces the teacher's dashboards and the administrator's monitors draw alike: the
// drop-downs' filling, the chips, and the table cells of an assessment row.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/assessments/AssessmentRecord.h"
#include "ui/Navigator.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace brackenloft {

// A drop-down's entries (label, value) with value chosen: a value not among them shows as
// an extra first entry, and no value leaves the box blank. Fills without signals.
void fillChoices(QComboBox* box, const QList<QPair<QString, QString>>& entries, const std::optional<QString>& value);
// The same with each entry its own label.
void fillChoices(QComboBox* box, const QStringList& entries, const std::optional<QString>& value);

// A rounded chip of text in ink on fill.
QLabel* assessmentChip(const QString& text, const QColor& ink, const QColor& fill);

// The row's title ("Untitled Test" when absent) in bold over termCaption and its term
// ("N/A" when absent), small and grey; the labels "AssessmentTitle" and "AssessmentTerm".
QWidget* assessmentTitleCell(const Json& row, const QString& termCaption, bool wrapTitle);
// The row's "class" ("Unassigned Class" when absent) in a grey chip.
QWidget* assessmentClassCell(const Json& row);
// The status badge ("StatusBadge"): FORCE ENDED red, PUBLISHED indigo, DORMANT blue-grey.
QWidget* assessmentStatusCell(const Json& row);

// The dashboards' header card: an indigo icon, the title over its line, and a button at the
// right (the header keeps it).
QWidget* assessmentHeaderCard(const QString& iconName, const QString& title, const QString& line, QPushButton* action);
// The button of a row's cell whose tooltip is tooltip, or nullptr.
QAbstractButton* cellButton(QWidget* cell, const QString& tooltip);

// Pushes ExamPage or QuizPage (by kind), built from the row's id and title, above from's page.
template <typename ExamPage, typename QuizPage>
void pushForRow(QWidget* from, const AssessmentKind& kind, const Json& row)
{
    Navigator* nav = Navigator::of(from);
    if (!nav)
        return;
    const QString id = assessments::rowId(row, kind);
    const QString title = assessments::rowTitle(row);
    if (kind.id == AssessmentKind::Quiz)
        nav->push(new QuizPage(id, title));
    else
        nav->push(new ExamPage(id, title));
}

} // namespace brackenloft
