#pragma once
// The teacher's examination and quiz dashboards ("/teacher/exams", "/teacher/quizzes"):
// one page of at most ten assessments of one term, narrowed on screen to the chosen
// academic session, with the actions that start there (create and edit through
// AssessmentFormDialog, duplicate through DuplicateAssessmentDialog, publish, hide,
// force-end, delete) and the question bank of a row. One implementation for both kinds;
// StaffExaminationDashboardPage and StaffQuizDashboardPage only pick the kind.
//
// Loads: the first load reads the settings, then the list, then the teacher's classes;
// every reload reads the settings again. A reply overtaken by a newer reload is dropped.
// Failures show as red snack bars; the frame's error overlay only covers a failure that
// escapes the first load.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/lookups/ClassLookup.h"
#include "modules/teacher/pages/assessments/AssessmentTexts.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace brackenloft {

struct WriteOutcome;
class PortalScaffold;
class PrevNextPager;
class RegistryTable;
class ProcessingVeil;

class StaffAssessmentDashboardPage : public QWidget {
    Q_OBJECT
public:
    ~StaffAssessmentDashboardPage() override;

    static constexpr int kPageSize = 10;

    const AssessmentKind& kind() const { return m_kind; }
    const AssessmentTexts& texts() const { return m_texts; }

    // State as the page shows it.
    bool isLoading() const { return m_isLoading; }
    bool isProcessing() const { return m_processing > 0; }
    QString errorMessage() const { return m_errorMessage; }
    const QList<Json>& assessments() const { return m_assessments; }
    const QList<Json>& filteredAssessments() const { return m_filtered; }
    QStringList sessionOptions() const { return m_sessionOptions; }
    std::optional<QString> selectedSession() const { return m_selectedSession; }
    std::optional<QString> selectedTerm() const { return m_selectedTerm; }
    QList<ClassOption> staffClasses() const { return m_staffClasses; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int totalRecords() const { return m_totalRecords; }
    QString searchQuery() const { return m_searchQuery; }

    // The controls, for tests and accessibility.
    PortalScaffold* frame() const { return m_frame; }
    QAbstractButton* createButton() const { return m_create; }
    QComboBox* sessionBox() const { return m_sessionBox; }
    QComboBox* termBox() const { return m_termBox; }
    QLineEdit* filterSearchField() const { return m_filterSearch; }
    QLineEdit* barSearchField() const { return m_barSearch; }
    QWidget* searchBar() const { return m_searchBar; }
    QLabel* recordsChip() const { return m_recordsChip; }
    RegistryTable* table() const { return m_table; }
    PrevNextPager* pager() const { return m_pager; }
    QWidget* veil() const;
    // The action of the row's panel whose tooltip is tooltip, and the row's workflow menu.
    QAbstractButton* rowButton(int row, const QString& tooltip) const;
    QMenu* workflowMenu(int row) const;

    // The reload: settings, then the current page of the list (see the file comment).
    QCoro::Task<void> fetchSettingsAndExams();
    // A snack bar: indigo 700 for a success, red 700 for an error.
    void showToast(const QString& message, bool error = false);

    // Sends the form's body (PUT with id, else POST) under the veil and reloads after a
    // success; true on success. The form dialog calls it from its save.
    QCoro::Task<bool> submitExaminationForm(Json body, std::optional<QString> id);

    // The dialogs of the page.
    void openExaminationFormDialog(const std::optional<Json>& existingExam);
    void openDuplicateExamDialog(const Json& row);
    void confirmWorkflowAction(const Json& row, const QString& action);
    void confirmDeleteSequence(const QString& id, const QString& title);

protected:
    StaffAssessmentDashboardPage(AssessmentKind::Id kind, QWidget* parent);

private:
    QCoro::Task<void> initializeExamDashboardModule();
    QCoro::Task<void> loadStaffClasses();
    QCoro::Task<void> updateExamStatusField(QString id, QString action);
    QCoro::Task<void> deleteExamination(QString id);
    // Shows the snack bar of a write's outcome (the reply's "message" or these texts); true
    // when it was accepted.
    bool report(const WriteOutcome& out, const QString& done, const QString& refused, const QString& failed);
    void startReload();
    void applyLocalFilters();
    void onSearchEdited(const QString& text);
    void goToPage(int page);
    void setProcessing(bool on);
    void draw();
    void drawRows();
    void openQuestionBank(const Json& row);
    QWidget* buildHeader();
    QWidget* buildFilters();
    QWidget* buildActionPanel(const Json& row, int rowIndex);

    const AssessmentKind& m_kind;
    const AssessmentTexts& m_texts;

    bool m_isLoading = true;
    int m_processing = 0;
    QString m_errorMessage;
    QString m_searchQuery;
    std::optional<QString> m_selectedSession;
    std::optional<QString> m_selectedTerm;
    QList<Json> m_assessments;
    QList<Json> m_filtered;
    QStringList m_sessionOptions;
    QList<ClassOption> m_staffClasses;
    int m_currentPage = 1;
    int m_totalPages = 1;
    int m_totalRecords = 0;
    quint64 m_reloadSerial = 0;

    PortalScaffold* m_frame = nullptr;
    QAbstractButton* m_create = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QLineEdit* m_filterSearch = nullptr;
    QLineEdit* m_barSearch = nullptr;
    QWidget* m_searchBar = nullptr;
    QLabel* m_recordsChip = nullptr;
    RegistryTable* m_table = nullptr;
    PrevNextPager* m_pager = nullptr;
    QWidget* m_body = nullptr;
    QPointer<ProcessingVeil> m_veil;
    QTimer* m_searchTimer = nullptr;
    QList<QMenu*> m_menus;
};

class StaffExaminationDashboardPage : public StaffAssessmentDashboardPage {
    Q_OBJECT
public:
    explicit StaffExaminationDashboardPage(QWidget* parent = nullptr)
        : StaffAssessmentDashboardPage(AssessmentKind::Examination, parent)
    {
    }
};

class StaffQuizDashboardPage : public StaffAssessmentDashboardPage {
    Q_OBJECT
public:
    explicit StaffQuizDashboardPage(QWidget* parent = nullptr) : StaffAssessmentDashboardPage(AssessmentKind::Quiz, parent) {}
};

} // namespace brackenloft
