#pragma once
// The full-window arena in which a student sits one examination or quiz against the clock,
// pushed without a route name by the student's list above itself. It loads every page of
// the assessment's questions, holds the student at a start gate, then shows the workspace:
// the side panel (progress, remaining time, question grid, "Finish Examination") and the
// question canvas with its option tiles.
//
// The clock counts down once a second on its tick source from "Authorize & Start", warns
// once at five minutes, and submits by itself when the time is out. The answers live in
// memory only and are never lost to a failure: a refused or failed submission keeps them
// and lets the clock run on; after five failed forced submissions in a row the arena stops
// retrying by itself, says so in a banner, and "Finish Examination" sends them again; from
// the time out on, an option picked changes no answer. Once
// a submission is accepted nothing more is sent. A window close after the start asks first
// (the exit dialog), through the pending-writes hook.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brackenloft {

class ElidedLabel;
class MathMarkdownView;
class ModalDialog;
class TickSource;

class StudentAssessmentArenaPage : public QWidget {
    Q_OBJECT
public:
    enum class View { Loading, Failed, Gate, NoQuestions, Workspace };

    static constexpr int kPerPage = 15;
    static constexpr int kMaxPages = 200;
    static constexpr int kWarningSeconds = 300;
    static constexpr int kForcedAttempts = 5; // failed forced submissions in a row before the arena stops retrying

    ~StudentAssessmentArenaPage() override;

    // "hh:mm:ss" from an hour on, else "mm:ss".
    static QString formatTimerDisplay(int seconds);

    // Replaces the clock's tick source (the page takes it); the running application keeps a
    // one-second timer.
    void setTickSource(TickSource* source);

    View view() const;
    bool isLoading() const { return m_loading; }
    bool isSubmitting() const { return m_submitting; }
    bool isStarted() const { return m_started; }
    bool isAccepted() const { return m_accepted; }
    bool isClockRunning() const;
    bool autoRetryStopped() const { return m_autoRetryStopped; }
    QString errorText() const { return m_error; }
    QString title() const { return m_title; }
    int secondsRemaining() const { return m_secondsRemaining; }
    int reportedTotal() const { return m_reportedTotal; }
    int currentIndex() const { return m_current; }
    const QList<Json>& questions() const { return m_questions; }
    const QMap<QString, int>& answers() const { return m_answers; }

    QLabel* errorLabel() const { return m_errorLabel; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* declineButton() const { return m_decline; }
    QLabel* timeBadge() const { return m_badge; }
    QLabel* progressLabel() const { return m_progressText; }
    QLabel* percentLabel() const { return m_percentText; }
    QLabel* bannerLabel() const { return m_banner; }
    QLabel* questionHeading() const { return m_questionLine; }
    ElidedLabel* titleLine() const { return m_titleLine; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QWidget* submittingVeil() const { return m_veil; }
    // The grid's button of question i, and the option tiles of the question on the canvas.
    QPushButton* gridButton(int i) const;
    const QList<QPushButton*>& optionTiles() const { return m_tiles; }
    // "current", "answered" or "plain".
    static QString gridLook(const QPushButton* button);

    // A request to leave after the start: the exit dialog. Answers whether the page asked
    // (false before the start and after acceptance, when the page may simply go).
    bool handleManualExitAttempt(bool closeWindowAfter = false);

protected:
    StudentAssessmentArenaPage(AssessmentKind::Id kind, const QString& assessmentId, int minutes, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> orchestrateLoadingSequence();
    void startLoad();
    QWidget* buildGate();
    QWidget* buildWorkspace();
    void rebuildGrid();
    void drawQuestion();
    void draw();
    void drawClock();
    void onOptionPicked(const QString& questionId, int option);
    void showQuestion(int index);
    void openFinishDialog();

    void startExamClockEngine();
    void stopClock();
    void onTick();
    void displayEmergencyTimeWarningModal();
    void triggerForcedAutoSubmitSequence();
    QCoro::Task<void> commitFinalResponsesToCloud(bool forced);
    void displayTopToast(const QString& message, bool error);
    void displaySuccessOverlayAndExit();
    void track(ModalDialog* dialog);
    void leave(bool closeWindow);

    const AssessmentKind& m_kind;
    QString m_id;
    bool m_loading = true;
    bool m_submitting = false;
    QString m_error;
    bool m_failed = false;
    bool m_started = false;
    bool m_warningShown = false;
    bool m_accepted = false;
    bool m_autoRetryStopped = false;
    int m_forcedFailures = 0;
    QString m_title;
    QString m_className;
    QString m_schoolName;
    QString m_term;
    QString m_session;
    QList<Json> m_questions;
    int m_current = 0;
    QMap<QString, int> m_answers;
    int m_reportedTotal = 0;
    int m_secondsRemaining = 0;
    int m_closeHold = 0;
    TickSource* m_ticks = nullptr;
    QList<QPointer<ModalDialog>> m_dialogs;
    QPointer<ModalDialog> m_exitDialog;

    QStackedWidget* m_views = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_retry = nullptr;
    QLabel* m_gateTitle = nullptr;
    QLabel* m_gateClass = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_decline = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_percentText = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_badge = nullptr;
    QWidget* m_targetRow = nullptr;
    QLabel* m_targetText = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QPushButton*> m_gridButtons;
    QPushButton* m_finish = nullptr;
    QLabel* m_banner = nullptr;
    QWidget* m_canvas = nullptr;
    QLabel* m_questionLine = nullptr;
    ElidedLabel* m_titleLine = nullptr;
    QLabel* m_schoolLine = nullptr;
    MathMarkdownView* m_questionText = nullptr;
    QVBoxLayout* m_tilesColumn = nullptr;
    QList<QPushButton*> m_tiles;
    std::optional<int> m_tilesQuestion; // the question index the tiles were built for
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QWidget* m_veil = nullptr;
};

class StudentExaminationArenaPage : public StudentAssessmentArenaPage {
    Q_OBJECT
public:
    StudentExaminationArenaPage(const QString& examinationId, int minutes, QWidget* parent = nullptr)
        : StudentAssessmentArenaPage(AssessmentKind::Examination, examinationId, minutes, parent)
    {
    }
};

class StudentQuizArenaPage : public StudentAssessmentArenaPage {
    Q_OBJECT
public:
    StudentQuizArenaPage(const QString& quizId, int minutes, QWidget* parent = nullptr)
        : StudentAssessmentArenaPage(AssessmentKind::Quiz, quizId, minutes, parent)
    {
    }
};

} // namespace brackenloft
