#pragma once
// The administrator's read-only review of the school's lesson plans ("/admin-lesson-plans"):
// all plans or one class's, each opening the full plan or the plan's notes. Nothing here
// writes to the backend; there is no search and no paging.
#include "core/lookups/ClassLookup.h"
#include "core/records/LessonRecords.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace brackenloft {

class PortalScaffold;
class RegistryTable;

class AdminLessonPlansPage : public QWidget {
    Q_OBJECT
public:
    explicit AdminLessonPlansPage(QWidget* parent = nullptr);

    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    const QList<LessonPlanModel>& plans() const { return m_plans; }
    QComboBox* classChoice() const { return m_classChoice; }
    QPushButton* refreshButton() const { return m_refresh; }
    RegistryTable* table() const { return m_table; }

    // Opening, "Refresh" and "Retry": the classes (the filter back to all classes), then
    // the plans.
    QCoro::Task<void> initializeWorkspace();
    QCoro::Task<void> fetchPlans();

private:
    QCoro::Task<void> loadAdminClasses();
    void fillClassChoice();
    void applyState();
    void drawRows();

    PortalScaffold* m_frame = nullptr;
    QComboBox* m_classChoice = nullptr;
    QPushButton* m_refresh = nullptr;
    RegistryTable* m_table = nullptr;
    QList<ClassOption> m_classes;
    std::optional<QString> m_selectedClass;
    QList<LessonPlanModel> m_plans;
    bool m_loading = true;
    QString m_error;
    quint64 m_serial = 0; // of the newest plan read; older replies are dropped
};

} // namespace brackenloft
