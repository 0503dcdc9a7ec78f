#pragma once
// The administrator's read-only lesson pages, pushed from the lesson-plan review: one plan
// in full and the notes of one plan, in the administrator frame.
#include "modules/shared/lessons/LessonViews.h"

namespace brackenloft {

class AdminViewLessonPlanPage : public LessonPlanView {
    Q_OBJECT
public:
    explicit AdminViewLessonPlanPage(qint64 planId, QWidget* parent = nullptr);
};

// The notes of one plan: GET /api/getNotesByPlan/<planId>.
class AdminLessonNotesPage : public LessonNotesView {
    Q_OBJECT
public:
    explicit AdminLessonNotesPage(qint64 planId, QWidget* parent = nullptr);
};

} // namespace brackenloft
