#pragma once
// The cells the lesson tables share: the publish badge and the plan columns.
#include "core/net/Api.h"
#include "core/records/LessonRecords.h"
#include "ui/register/Registry.h"

#include <optional>

#include <QList>

namespace brackenloft {

class ColorPill;

// "Published" in teal (light teal fill, dark teal text) or "Draft" in amber.
ColorPill* lessonPublishBadge(bool published);

// The badge in a table cell, at the cell's left.
QWidget* lessonPublishBadgeCell(bool published);

// A stored id as the lesson pages send it: in a URL its decimal text or "null" when none is
// stored, in a JSON body that text or null.
QString lessonIdText(const std::optional<QString>& id);
Json lessonIdJson(const std::optional<QString>& id);
// HTTP 200 and the reply's "status" equal to expected (the number 200, the text "success").
bool lessonReplyStatusIs(const ApiReply& reply, const Json& expected);

// Fills table with one row per plan: subject (semi-bold), "Week <n>", topic, objectives,
// the publish badge in column 4 and the actions of actionsFor in column 5.
void drawLessonPlanRows(RegistryTable* table, const QList<LessonPlanModel>& plans,
                        const std::function<QList<RowAction>(const LessonPlanModel&)>& actionsFor);

} // namespace brackenloft
