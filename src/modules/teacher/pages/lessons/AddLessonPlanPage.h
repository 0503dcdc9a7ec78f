#pragma once
// The teacher's lesson plan form: class, subject, week 1 to 12 and seven rich-text
// sections. Without a plan id it creates a plan ("/teacher/add-lesson-plan"); with one it
// loads that plan and saves it back. A successful save closes the page with the result
// true (pageresults::popWithResult) a moment later; until then both save buttons stay
// "Saving..." and disabled. "Close" and back close it without one.
#include "core/lookups/ClassLookup.h"
#include "core/lookups/TeacherLookups.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace brackenloft {

class PortalScaffold;
class RichTextEditor;

class AddLessonPlanPage : public QWidget {
    Q_OBJECT
public:
    AddLessonPlanPage(std::optional<QString> classId, std::optional<qint64> planId, QWidget* parent = nullptr);

    PortalScaffold* frame() const { return m_frame; }
    std::optional<QString> classId() const { return m_selectedClass; }
    std::optional<QString> subjectId() const { return m_selectedSubject; }
    QString week() const { return m_week; }
    std::optional<qint64> planId() const { return m_planId; }
    bool isSaving() const { return m_saving; }
    // Opening work done: the lookups and, in edit mode, the plan (or its failure).
    bool isLoading() const { return m_loading; }
    bool planLoaded() const { return m_planLoaded; }
    RichTextEditor* sectionEditor(const QString& key) const;
    QComboBox* classChoice() const { return m_classChoice; }
    QComboBox* subjectChoice() const { return m_subjectChoice; }
    QComboBox* weekChoice() const { return m_weekChoice; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* saveLessonPlanButton() const { return m_saveBottom; }
    QPushButton* closeButton() const { return m_close; }

    QCoro::Task<void> submit();

private:
    QCoro::Task<void> loadInitialData();
    QCoro::Task<void> fetchStaffClasses();
    QCoro::Task<void> loadSubjectsForClass(QString classId);
    QCoro::Task<void> loadExistingPlan();
    void fillChoices();
    void applyState();

    std::optional<qint64> m_planId;
    PortalScaffold* m_frame = nullptr;
    QComboBox* m_classChoice = nullptr;
    QComboBox* m_subjectChoice = nullptr;
    QComboBox* m_weekChoice = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveBottom = nullptr;
    QPushButton* m_close = nullptr;
    QList<RichTextEditor*> m_editors;
    QList<ClassOption> m_classes;
    QList<SubjectOption> m_subjects;
    std::optional<QString> m_selectedClass;
    std::optional<QString> m_selectedSubject;
    QString m_week = QStringLiteral("1");
    bool m_saving = false;
    bool m_loading = true;
    bool m_planLoaded = false;
    QString m_error;
    quint64 m_subjectSerial = 0; // of the newest subject read; older replies are dropped
};

} // namespace brackenloft
