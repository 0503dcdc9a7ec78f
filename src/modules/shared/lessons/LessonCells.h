#pragma once
// The cells the lesson tables share: the publish badge and the plan columns.
#include "core/records/LessonRecords.h"
#include "ui/register/Registry.h"

#include <QList>

namespace brackenloft {

class ColorPill;

// "Published" in teal (light teal fill, dark teal text) or "Draft" in amber.
ColorPill* lessonPublishBadge(bool published);

// Fills table with one row per plan: subject (semi-bold), "Week <n>", topic, objectives,
// the publish badge in column 4 and the actions of actionsFor in column 5.
void drawLessonPlanRows(RegistryTable* table, const QList<LessonPlanModel>& plans,
                        const std::function<QList<RowAction>(const LessonPlanModel&)>& actionsFor);

} // namespace brackenloft
