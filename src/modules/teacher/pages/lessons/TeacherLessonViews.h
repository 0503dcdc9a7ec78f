#pragma once
// The teacher's read-only lesson pages, pushed from the plan and note tables: one plan in
// full, one note, and the notes of one plan, in the teacher frame.
#include "modules/shared/lessons/LessonViews.h"

namespace brackenloft {

// The teacher frame of the lesson views ("Teacher", "Class Teacher").
PortalScaffold* installTeacherLessonFrame(QWidget* page, QWidget* body, const QString& title, std::function<void()> onRetry);

class ViewLessonPlanPage : public LessonPlanView {
    Q_OBJECT
public:
    explicit ViewLessonPlanPage(qint64 planId, QWidget* parent = nullptr);
};

// One note: GET /api/getNotesById/<noteId>.
class ViewLessonNotesPage : public LessonNotesView {
    Q_OBJECT
public:
    explicit ViewLessonNotesPage(qint64 noteId, QWidget* parent = nullptr);
};

// The notes of one plan: GET /api/getNotesByPlan/<planId>.
class LessonNotesPage : public LessonNotesView {
    Q_OBJECT
public:
    explicit LessonNotesPage(qint64 planId, QWidget* parent = nullptr);
};

} // namespace brackenloft
