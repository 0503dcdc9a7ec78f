/*
 * Fits the shared plan and note views into the teacher frame. Each constructor passes
 * installTeacherLessonFrame to its base view as a function pointer, and the two note pages differ
 * in the endpoint they give the same base.
 */
#include "modules/teacher/pages/lessons/TeacherLessonViews.h"

#include "modules/teacher/layout/StaffScaffold.h"

namespace brackenloft {

PortalScaffold* installTeacherLessonFrame(QWidget* page, QWidget* body, const QString& title, std::function<void()> onRetry)
{
    return StaffScaffold::installOn(page, body, title, std::move(onRetry), true);
}

ViewLessonPlanPage::ViewLessonPlanPage(qint64 planId, QWidget* parent)
    : LessonPlanView(planId, &installTeacherLessonFrame, parent)
{
    setObjectName(QStringLiteral("ViewLessonPlanPage"));
}

ViewLessonNotesPage::ViewLessonNotesPage(qint64 noteId, QWidget* parent)
    : LessonNotesView(QStringLiteral("/api/getNotesById/") + QString::number(noteId), &installTeacherLessonFrame, parent)
{
    setObjectName(QStringLiteral("ViewLessonNotesPage"));
}

// Takes a plan id, not a note id: plan 7 reads /api/getNotesByPlan/7.
LessonNotesPage::LessonNotesPage(qint64 planId, QWidget* parent)
    : LessonNotesView(QStringLiteral("/api/getNotesByPlan/") + QString::number(planId), &installTeacherLessonFrame, parent)
{
    setObjectName(QStringLiteral("LessonNotesPage"));
}

} // namespace brackenloft
