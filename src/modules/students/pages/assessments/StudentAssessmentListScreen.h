#pragma once
// The student's examination list ("/student/exams") and quiz list ("/student/quizzes") in
// StudentScaffold: ten assessments a page, filtered by a search the backend applies, each
// with its subject, minutes and state, and "Take Exam" / "Take Quiz" (the arena) or "View
// Results" (the graded answers). A failed load goes to the frame's error overlay over the
// rows of the last good one. When the arena it opened leaves the stack the list loads again
// on the same page and search.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brackenloft {

class PrevNextPager;
class ProcessingVeil;
class StudentScaffold;

class StudentAssessmentListScreen : public QWidget {
    Q_OBJECT
public:
    // The state a row shows.
    enum class RowState { Dormant, Submitted, Active };
    static RowState rowState(const Json& row);
    static QString rowStateText(RowState state);
    // "is_completed" is the JSON value true.
    static bool isCompleted(const Json& row);
    // "time_frame" as whole minutes; 60 when missing or not a whole number.
    static int rowMinutes(const Json& row);

    bool isLoading() const { return m_loading; }
    bool isLaunching() const { return m_launching; }
    QString errorMessage() const { return m_error; }
    const QList<Json>& rows() const { return m_rows; }
    int currentPage() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    int totalRecords() const { return m_totalRecords; }

    StudentScaffold* frame() const { return m_frame; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* searchButton() const { return m_searchGo; }
    QPushButton* refreshButton() const { return m_refresh; }
    PrevNextPager* pager() const { return m_pager; }
    QLabel* emptyLabel() const { return m_empty; }
    // The action button of row i on screen.
    QPushButton* actionButton(int row) const;

    // Loads the current page with the search text as it stands.
    QCoro::Task<void> fetchAvailableExaminations();

protected:
    StudentAssessmentListScreen(AssessmentKind::Id kind, QWidget* parent);

private:
    void startLoad();
    void firstPageLoad();
    void draw();
    QWidget* buildRow(const Json& row);
    void launchArena(const QString& id, int minutes);
    void viewResults(const QString& id, const QString& title);
    void arenaLeft();

    const AssessmentKind& m_kind;
    bool m_loading = true;
    bool m_launching = false;
    QString m_error;
    QList<Json> m_rows;
    int m_page = 1;
    quint64 m_serial = 0; // of the newest load; an older reply is dropped
    int m_totalPages = 1;
    int m_totalRecords = 0;
    QPointer<QWidget> m_arena;
    QMetaObject::Connection m_arenaWatch;

    StudentScaffold* m_frame = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_searchGo = nullptr;
    QPushButton* m_refresh = nullptr;
    QStackedWidget* m_listStates = nullptr;
    QLabel* m_empty = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QList<QPushButton*> m_actions;
    PrevNextPager* m_pager = nullptr;
    ProcessingVeil* m_launchVeil = nullptr;
};

class StudentExamListScreen : public StudentAssessmentListScreen {
    Q_OBJECT
public:
    explicit StudentExamListScreen(QWidget* parent = nullptr)
        : StudentAssessmentListScreen(AssessmentKind::Examination, parent)
    {
    }
};

class StudentQuizListScreen : public StudentAssessmentListScreen {
    Q_OBJECT
public:
    explicit StudentQuizListScreen(QWidget* parent = nullptr) : StudentAssessmentListScreen(AssessmentKind::Quiz, parent) {}
};

} // namespace brackenloft
