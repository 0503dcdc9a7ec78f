/*
 * Two thin pages that supply the shared lesson views with the administrator frame and their
 * source: the plan page passes the bare id, the notes page a path such as /api/getNotesByPlan/12
 * for plan 12.
 */
#include "modules/admin/pages/lessons/AdminLessonViews.h"

#include "modules/admin/pages/reports/AdminReportFrame.h"

namespace brackenloft {

AdminViewLessonPlanPage::AdminViewLessonPlanPage(qint64 planId, QWidget* parent)
    : LessonPlanView(planId, &installAdminReportFrame, parent)
{
    setObjectName(QStringLiteral("AdminViewLessonPlanPage"));
}

AdminLessonNotesPage::AdminLessonNotesPage(qint64 planId, QWidget* parent)
    : LessonNotesView(QStringLiteral("/api/getNotesByPlan/") + QString::number(planId), &installAdminReportFrame, parent)
{
    setObjectName(QStringLiteral("AdminLessonNotesPage"));
}

} // namespace brackenloft
