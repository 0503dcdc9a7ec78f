#pragma once
// The question paper of one examination or quiz in the in-window PDF preview, pushed
// without a route name by the teacher's dashboards and the administrator's monitors. It
// loads every question in one request, then builds the paper for the format chosen in the
// preview (A4 first), fetching the school's logo anew at each build. One implementation for
// both kinds; ExamPrintPreviewPage and QuizPrintPreviewPage only pick the kind.
#include "core/assessments/AssessmentKind.h"
#include "modules/shared/assessments/QuestionPaper.h"
#include "ui/frame/StandalonePage.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brackenloft {

class PdfPreview;
struct PdfPageSetup;

class AssessmentPrintPreviewPage : public StandalonePage {
    Q_OBJECT
public:
    static constexpr int kQuestionsPerPaper = 1000;

    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    const QuestionPaperData& paper() const { return m_paper; }
    // The suggested file name of the paper.
    QString fileName() const;

    PdfPreview* preview() const { return m_preview; }
    QToolButton* reloadButton() const { return m_reload; }
    QPushButton* retryButton() const { return m_retry; }
    QLabel* errorLabel() const { return m_error; }

    // Loads the questions and the header texts; the reload and retry buttons run it again.
    QCoro::Task<void> fetchExaminationQuestions();
    // The paper for setup from the last loaded questions, with the logo fetched anew.
    QCoro::Task<QByteArray> generatePdfDocument(PdfPageSetup setup);

protected:
    AssessmentPrintPreviewPage(AssessmentKind::Id kind, const QString& id, const QString& title, QWidget* parent);

private:
    void startLoad();
    void draw();

    const AssessmentKind& m_kind;
    QString m_id;
    QString m_title;
    bool m_loading = true;
    QString m_errorMessage;
    QuestionPaperData m_paper;
    quint64 m_loadSerial = 0;

    QToolButton* m_reload = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_retry = nullptr;
    PdfPreview* m_preview = nullptr;
};

class ExamPrintPreviewPage : public AssessmentPrintPreviewPage {
    Q_OBJECT
public:
    ExamPrintPreviewPage(const QString& id, const QString& title, QWidget* parent = nullptr)
        : AssessmentPrintPreviewPage(AssessmentKind::Examination, id, title, parent)
    {
    }
};

class QuizPrintPreviewPage : public AssessmentPrintPreviewPage {
    Q_OBJECT
public:
    QuizPrintPreviewPage(const QString& id, const QString& title, QWidget* parent = nullptr)
        : AssessmentPrintPreviewPage(AssessmentKind::Quiz, id, title, parent)
    {
    }
};

// Pushes the question paper of an assessment row (its id and title as the record readers
// give them) above from's page.
void pushAssessmentPaper(QWidget* from, const AssessmentKind& kind, const Json& row);

} // namespace brackenloft
