#pragma once
// The question bank of one examination or quiz: a stand-alone page (no portal frame, no
// route name) pushed from a dashboard row. It loads one page of questions from the
// backend (the type filter goes with each load), narrows that page on screen by a search
// and the "Math & Formulas Only" chip, shows each question with its typeset text, SVG
// picture, options and correct marks, and opens the question form (QuestionFormDialog) to
// add or change a question. StaffExaminationQuestionsPage and StaffQuizQuestionsPage pick
// the kind; every text is the same on both.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "ui/frame/StandalonePage.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brackenloft {

class RegistryTable;
class Spinner;
struct WriteOutcome;

class StaffQuestionsPage : public StandalonePage {
    Q_OBJECT
public:
    StaffQuestionsPage(AssessmentKind::Id kind, const QString& assessmentId, const QString& assessmentTitle,
                       QWidget* parent = nullptr);
    ~StaffQuestionsPage() override;

    static const QList<int>& pageSizes(); // 5, 10, 15, 25, 50

    const AssessmentKind& kind() const { return m_kind; }
    QString assessmentId() const { return m_assessmentId; }
    bool isLoading() const { return m_loading > 0; }
    bool isSubmitting() const { return m_submitting; }
    const QList<Json>& questions() const { return m_questions; }
    // The loaded rows that pass the search, the math chip and the type filter.
    QList<Json> shownQuestions() const;
    int currentPage() const { return m_currentPage; }
    int perPage() const { return m_perPage; }
    int totalRecords() const { return m_totalRecords; }
    int lastPage() const { return m_lastPage; }
    QString typeFilter() const { return m_typeFilter; }

    // Whether a question passes "Math & Formulas Only".
    static bool holdsMath(const Json& question);

    // Controls, for tests and accessibility.
    QToolButton* refreshButton() const { return m_refresh; }
    QLabel* metricsLabel() const { return m_metrics; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* mathChip() const { return m_mathChip; }
    QComboBox* typeBox() const { return m_typeBox; }
    QPushButton* appendButton() const { return m_append; }
    RegistryTable* grid() const { return m_grid; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* gridSpinner() const;
    QWidget* pagerBar() const { return m_pager; }
    QLabel* pagerLabel() const { return m_pagerLabel; }
    QComboBox* pageSizeBox() const { return m_sizeBox; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QAbstractButton* rowButton(int row, const QString& tooltip) const;

    // Loads page currentPage() with perPage() rows and the type filter.
    QCoro::Task<void> fetchExaminationQuestions();
    void openQuestionFormDialog(const std::optional<Json>& existingQuestion);
    void confirmDeleteQuestion(const QString& questionId);
    // A floating snack bar 400 wide: teal 700, or red accent 700 for an error.
    void showToast(const QString& message, bool error = false);
    // The saves of the question form; true on success (the list then reloads).
    QCoro::Task<bool> submitQuestionsBulk(Json records);
    QCoro::Task<bool> updateQuestionData(QString questionId, Json record);

private:
    QCoro::Task<void> deleteQuestion(QString questionId);
    // Shows the toast of a write's outcome (done on success, then a reload of the current
    // page; the reply's "message" or refused; failed); true when it was accepted.
    bool report(const WriteOutcome& out, const QString& done, const QString& refused, const QString& failed);
    void startLoad();
    void setLoading(bool on);
    void draw();
    void drawGrid();
    QWidget* buildMetrics();
    QWidget* buildFilters();
    QWidget* buildPager();

    const AssessmentKind& m_kind;
    QString m_assessmentId;
    QList<Json> m_questions;
    int m_loading = 0;
    bool m_submitting = false;
    bool m_mathOnly = false;
    int m_currentPage = 1;
    int m_perPage = 10;
    int m_totalRecords = 0;
    int m_lastPage = 1;
    QString m_typeFilter = QStringLiteral("all");
    quint64 m_loadSerial = 0;

    QToolButton* m_refresh = nullptr;
    Spinner* m_submitSpinner = nullptr;
    QLabel* m_metrics = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_mathChip = nullptr;
    QComboBox* m_typeBox = nullptr;
    QPushButton* m_append = nullptr;
    QStackedWidget* m_gridStates = nullptr;
    RegistryTable* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    Spinner* m_gridSpinner = nullptr;
    QWidget* m_pager = nullptr;
    QLabel* m_pagerLabel = nullptr;
    QComboBox* m_sizeBox = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
};

class StaffExaminationQuestionsPage : public StaffQuestionsPage {
    Q_OBJECT
public:
    StaffExaminationQuestionsPage(const QString& examinationId, const QString& examinationTitle,
                                  QWidget* parent = nullptr)
        : StaffQuestionsPage(AssessmentKind::Examination, examinationId, examinationTitle, parent)
    {
    }
};

class StaffQuizQuestionsPage : public StaffQuestionsPage {
    Q_OBJECT
public:
    StaffQuizQuestionsPage(const QString& quizId, const QString& quizTitle, QWidget* parent = nullptr)
        : StaffQuestionsPage(AssessmentKind::Quiz, quizId, quizTitle, parent)
    {
    }
};

} // namespace brackenloft
