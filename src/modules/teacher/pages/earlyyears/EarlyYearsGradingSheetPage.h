#pragma once
// The early-years rating sheet ("/teacher/early-years-grading"): the teacher picks one of
// their subjects (each tied to a class), a session and a term; the class's students show
// five at a time, each with every statement of the subject and one chip per rating word.
// Chosen words are held on the page until "Commit & Save Full Sheet" sends them all.
#include "core/Json.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brackenloft {

class ColorPill;
class PrevNextPager;
class StaffScaffold;

class EarlyYearsGradingSheetPage : public QWidget {
    Q_OBJECT
public:
    explicit EarlyYearsGradingSheetPage(QWidget* parent = nullptr);
    ~EarlyYearsGradingSheetPage() override;

    static constexpr int kPageSize = 5;
    // The colour of a rating word (exact comparison).
    static QColor milestoneColor(const QString& word);
    // The rating words of a statement: its grading_options, or the four standard words.
    static QStringList ratingWords(const Json& statement);

    bool isLoading() const { return m_loading; }
    bool isWorksheetLoading() const { return m_worksheetLoading; }
    bool isSaving() const { return m_saving; }
    QString errorMessage() const { return m_error; }
    int currentPage() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    const Json& students() const { return m_students; }
    const Json& statements() const { return m_statements; }
    // The held rating of a student and statement ("" when none).
    QString heldRating(const QString& studentId, const QString& statementId) const;

    StaffScaffold* frame() const { return m_frame; }
    QComboBox* subjectChoice() const { return m_subjectBox; }
    QComboBox* sessionChoice() const { return m_sessionBox; }
    QComboBox* termChoice() const { return m_termBox; }
    QLabel* worksheetText() const { return m_worksheetText; }
    QLabel* gridTitle() const { return m_gridTitle; }
    QPushButton* saveButton() const { return m_save; }
    PrevNextPager* pager() const { return m_pager; }
    // The chip of word for a student and statement on the page shown; nullptr when none.
    ColorPill* chip(const QString& studentId, const QString& statementId, const QString& word) const;

private:
    QCoro::Task<void> fetchInitialStaffContext();
    QCoro::Task<void> loadGradingWorksheetMatrix();
    void paginateStudentsWorkspaceSlice();
    QCoro::Task<void> fetchSavedScoresForActiveSlice();
    QCoro::Task<void> saveWorksheetScoresLedger();
    QCoro::Task<void> choiceChanged(int which, int index);
    void hold(const QString& key, const QString& word, bool chosenHere);
    QString choiceKey() const;
    QString chosenText(const char* key) const;
    void drawWorksheet();
    void applyFrame();
    void toast(const QString& message, bool error = false);

    StaffScaffold* m_frame = nullptr;
    QComboBox* m_subjectBox = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QWidget* m_worksheet = nullptr;
    QVBoxLayout* m_worksheetColumn = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_worksheetText = nullptr;
    QWidget* m_grid = nullptr;
    QLabel* m_gridTitle = nullptr;
    QPushButton* m_save = nullptr;
    QVBoxLayout* m_blocks = nullptr;
    PrevNextPager* m_pager = nullptr;

    QList<Json> m_subjects;
    std::optional<Json> m_subject;
    std::optional<QString> m_session;
    std::optional<QString> m_term;
    Json m_students = Json::array();
    Json m_statements = Json::array();
    QList<int> m_pageStudents;
    QHash<QString, QString> m_held;
    QStringList m_heldOrder;   // keys in the order first held
    QSet<QString> m_unsaved;   // keys chosen on the sheet since the last load
    QHash<QString, ColorPill*> m_chips; // "<key>|<word>" on the page shown
    int m_page = 1;
    int m_totalPages = 1;
    bool m_loading = true;
    bool m_worksheetLoading = false;
    bool m_saving = false;
    QString m_error;
    quint64 m_worksheetSerial = 0;
};

} // namespace brackenloft
