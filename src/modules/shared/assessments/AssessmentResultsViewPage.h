#pragma once
// Every student's score and grade for one examination or quiz, computed from the backend's
// per-answer rows, with "Export to PDF" opening the results report in the PDF preview
// ("Report Preview"). Pushed without a route name by the teacher's dashboards and the
// administrator's monitors. One load per opening; a failed load shows "Unable to load
// results." above the empty table and leaves the export disabled.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "modules/shared/assessments/AssessmentResults.h"
#include "ui/frame/StandalonePage.h"

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brackenloft {

class RegistryTable;
class PdfPreviewPage;

class AssessmentResultsViewPage : public StandalonePage {
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_failed; }
    const QList<StudentResultSummary>& summaries() const { return m_summaries; }
    // The report's suggested file name.
    QString fileName() const;

    QToolButton* exportButton() const { return m_export; }
    RegistryTable* table() const { return m_table; }
    QLabel* failureLabel() const { return m_failure; }

    // Pushes the "Report Preview" page; the page it pushed.
    PdfPreviewPage* openReportPreview();

protected:
    AssessmentResultsViewPage(AssessmentKind::Id kind, const QString& id, const QString& title, QWidget* parent);

private:
    QCoro::Task<void> fetchResults();
    void draw();

    const AssessmentKind& m_kind;
    QString m_id;
    QString m_title;
    bool m_loading = true;
    bool m_failed = false;
    QList<StudentResultSummary> m_summaries;

    QToolButton* m_export = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_failure = nullptr;
    RegistryTable* m_table = nullptr;
};

class StaffExamResultsViewPage : public AssessmentResultsViewPage {
    Q_OBJECT
public:
    StaffExamResultsViewPage(const QString& id, const QString& title, QWidget* parent = nullptr)
        : AssessmentResultsViewPage(AssessmentKind::Examination, id, title, parent)
    {
    }
};

class StaffQuizResultsViewPage : public AssessmentResultsViewPage {
    Q_OBJECT
public:
    StaffQuizResultsViewPage(const QString& id, const QString& title, QWidget* parent = nullptr)
        : AssessmentResultsViewPage(AssessmentKind::Quiz, id, title, parent)
    {
    }
};

// Pushes the results view of an assessment row (its id and title as the record readers give
// them) above from's page.
void pushAssessmentResults(QWidget* from, const AssessmentKind& kind, const Json& row);

} // namespace brackenloft
