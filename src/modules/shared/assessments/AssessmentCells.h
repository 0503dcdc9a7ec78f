#pragma once
// The pieces the teacher's dashboards and the administrator's monitors draw alike: the
// drop-downs' filling, the chips, and the table cells of an assessment row.
#include "core/Json.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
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

} // namespace brackenloft
