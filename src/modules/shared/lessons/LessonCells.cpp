/*
 * Builds the publish badge, writes lesson ids for URLs and JSON, checks reply statuses and fills
 * the lesson plan table. drawLessonPlanRows ties the badge to the rows and takes each row's
 * actions from the caller.
 */
#include "modules/shared/lessons/LessonCells.h"

#include "core/Session.h"
#include "ui/Theme.h"
#include "ui/widgets/ColorPill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>

namespace brackenloft {

ColorPill* lessonPublishBadge(bool published)
{
    auto* pill = new ColorPill(published ? QStringLiteral("Published") : QStringLiteral("Draft"));
    pill->setPressable(false);
    if (published)
        pill->setColors(theme::argb(0xFF004D40), theme::argb(0xFFB2DFDB), theme::argb(0xFFB2DFDB));
    else
        pill->setColors(theme::argb(0xFFFF6F00), theme::argb(0xFFFFECB3), theme::argb(0xFFFFECB3));
    return pill;
}

QWidget* lessonPublishBadgeCell(bool published)
{
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch after the badge takes the spare width, so the pill is not drawn out across the
    // cell.
    row->addWidget(lessonPublishBadge(published));
    row->addStretch(1);
    return cell;
}

QString lessonIdText(const std::optional<QString>& id)
{
    return id.value_or(QStringLiteral("null"));
}

Json lessonIdJson(const std::optional<QString>& id)
{
    return id ? Json(json::toStd(*id)) : Json(nullptr);
}

bool lessonReplyStatusIs(const ApiReply& reply, const Json& expected)
{
    const Json* status = json::find(reply.body, "status");
    // The comparison is by JSON type as well: the number 200 does not match the text "200".
    return reply.status == 200 && status && *status == expected;
}

void drawLessonPlanRows(RegistryTable* table, const QList<LessonPlanModel>& plans,
                        const std::function<QList<RowAction>(const LessonPlanModel&)>& actionsFor)
{
    QList<QStringList> cells;
    for (const LessonPlanModel& p : plans)
        cells << QStringList{p.subjectName, QStringLiteral("Week %1").arg(p.week), p.topic, p.objectives};
    // The rows must be set first, since the font and the cell widgets below go onto them. The
    // texts fill columns 0 to 3, which leaves 4 and 5 for widgets.
    table->setRows(cells);
    for (int r = 0; r < plans.size(); ++r) {
        if (QTableWidgetItem* item = table->table()->item(r, 0)) {
            QFont f = item->font();
            f.setWeight(QFont::DemiBold);
            item->setFont(f);
        }
        table->setCellWidget(r, 4, lessonPublishBadgeCell(plans[r].isPublished()));
        table->setCellWidget(r, 5, rowActions(actionsFor(plans[r])));
    }
}

} // namespace brackenloft
