#pragma once
// The teacher's lesson plans ("/teacher/lesson-plans"): every plan of one of the teacher's
// classes, with per plan the read-only view, the plan form, publish or withdraw, the plan's
// lesson note in a dialog, the plan's notes and delete; "Plan New Lesson" opens the form.
#include "core/lookups/ClassLookup.h"
#include "core/records/LessonRecords.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace brackenloft {

class FormDialog;
class PortalScaffold;
class RegistryTable;

class StaffLessonPlansPage : public QWidget {
    Q_OBJECT
public:
    explicit StaffLessonPlansPage(QWidget* parent = nullptr);

    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    bool isLookingUpNote() const { return m_lookingUpNote; }
    QString errorMessage() const { return m_error; }
    const QList<LessonPlanModel>& plans() const { return m_plans; }
    QComboBox* classChoice() const { return m_classChoice; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* planNewButton() const { return m_planNew; }
    RegistryTable* table() const { return m_table; }

    QCoro::Task<void> fetchPlans();
    // The row actions (also what the row buttons run).
    FormDialog* showPublishModal(const LessonPlanModel& plan);
    QCoro::Task<void> deleteLessonPlan(LessonPlanModel plan);
    QCoro::Task<void> showAddNoteDialog(LessonPlanModel plan);
    void openPlanForm(std::optional<LessonPlanModel> plan);

private:
    QCoro::Task<void> loadClasses();
    QCoro::Task<void> updateLessonPlanStatus(qint64 planId, QString status);
    QCoro::Task<bool> saveNote(qint64 planId, std::optional<qint64> noteId, QString content);
    void fillClassChoice();
    void applyState();
    void drawRows();
    void toast(const QString& message, bool error = false);

    PortalScaffold* m_frame = nullptr;
    QComboBox* m_classChoice = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_planNew = nullptr;
    RegistryTable* m_table = nullptr;
    QList<ClassOption> m_classes;
    bool m_classesRead = false;
    std::optional<QString> m_selectedClass;
    QList<LessonPlanModel> m_plans;
    bool m_loading = true;
    QString m_error;
    quint64 m_serial = 0; // of the newest plan read; older replies are dropped
    bool m_lookingUpNote = false; // a plan's note is being looked up for its dialog
};

} // namespace brackenloft
