#pragma once
// A student's graded answers of one submitted examination or quiz, pushed without a route
// name by the student's list: the score and grade, one card per question of the page
// (question, "Correct:" and "Yours:"), a pager, and the PDF action that opens the same
// page's answers in the "Report Preview". A failed load shows "Unable to load your
// results." with "Retry" in place of the summary, list and pager, and keeps the PDF action
// disabled.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "ui/frame/StandalonePage.h"

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brackenloft {

class PdfPreviewPage;

class StudentAssessmentResultPage : public StandalonePage {
    Q_OBJECT
public:
    enum class View { Loading, Failed, Shown };

    View view() const;
    bool isLoading() const { return m_loading; }
    int currentPage() const { return m_page; }
    int totalPages() const;
    const Json& reply() const { return m_reply; }
    // The document's suggested file name.
    QString fileName() const;

    QToolButton* pdfButton() const { return m_pdf; }
    QLabel* scoreLabel() const { return m_score; }
    QLabel* gradeLabel() const { return m_grade; }
    QLabel* failureLabel() const { return m_failure; }
    QPushButton* retryButton() const { return m_retry; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QLabel* pageLabel() const { return m_pageText; }
    // The answer cards on screen, in order.
    QList<QWidget*> answerCards() const;

    // Pushes the "Report Preview" page; the page it pushed.
    PdfPreviewPage* openReportPreview();

protected:
    StudentAssessmentResultPage(AssessmentKind::Id kind, const QString& id, const QString& title, QWidget* parent);

private:
    QCoro::Task<void> fetchResults();
    void draw();
    QWidget* buildAnswerCard(const Json& row, int number);

    const AssessmentKind& m_kind;
    QString m_id;
    QString m_title;
    bool m_loading = true;
    bool m_failed = false;
    bool m_hasReply = false;
    Json m_reply;
    int m_page = 1;

    QToolButton* m_pdf = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
    QLabel* m_score = nullptr;
    QLabel* m_grade = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_pageText = nullptr;
};

class StudentExamResultPage : public StudentAssessmentResultPage {
    Q_OBJECT
public:
    StudentExamResultPage(const QString& examinationId, const QString& title, QWidget* parent = nullptr)
        : StudentAssessmentResultPage(AssessmentKind::Examination, examinationId, title, parent)
    {
    }
};

class StudentQuizResultPage : public StudentAssessmentResultPage {
    Q_OBJECT
public:
    StudentQuizResultPage(const QString& quizId, const QString& title, QWidget* parent = nullptr)
        : StudentAssessmentResultPage(AssessmentKind::Quiz, quizId, title, parent)
    {
    }
};

} // namespace brackenloft
