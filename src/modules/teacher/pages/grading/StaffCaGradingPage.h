#pragma once
// The teacher's grade book ("/teacher/ca-grading"): for one class, subject, term and session
// one row per student with four score cells, the total, the grade and the remark. Every
// changed cell saves the student's whole row by itself a moment after the last keystroke
// (Config::gradeSaveDelayMs); there is no save button.
//
// A save carries the class, subject, term and session of the sheet its row came from; a
// failed load keeps the sheet on show and puts the choosers back to name it. A
// chooser change, a new sheet or closing the page sends pending saves at once; the logout
// and the window's close send them through PendingWrites.
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"
#include "core/lookups/TeacherLookups.h"
#include "modules/teacher/pages/grading/CaGradingService.h"
#include "ui/frame/PendingWrites.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QTimer;

namespace brackenloft {

class PrevNextPager;
class StaffScaffold;

class StaffCaGradingPage : public QWidget {
    Q_OBJECT
public:
    explicit StaffCaGradingPage(QWidget* parent = nullptr);
    ~StaffCaGradingPage() override;

    static constexpr int kToastMs = 1000;
    static QList<int> rowsPerPageChoices() { return {5, 10, 15, 25, 50}; }

    // State as the page shows it.
    bool isLoading() const { return m_loading; }
    bool isSheetLoading() const { return m_sheetLoading; }
    QString errorMessage() const { return m_error; }
    const Json& students() const { return m_students; }
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int pendingSaveCount() const { return int(m_pending.size()); }
    QString className() const { return m_className; }

    StaffScaffold* frame() const { return m_frame; }
    QComboBox* sessionChoice() const { return m_sessionBox; }
    QComboBox* termChoice() const { return m_termBox; }
    QComboBox* classChoice() const { return m_classBox; }
    QComboBox* subjectChoice() const { return m_subjectBox; }
    QLineEdit* searchField() const { return m_search; }
    QTableWidget* grid() const { return m_grid; }
    PrevNextPager* pager() const { return m_pager; }
    QLabel* headerTitle() const { return m_title; }
    QLabel* emptyText() const { return m_empty; }
    QLabel* rosterTile() const { return m_rosterValue; }
    QLabel* meanTile() const { return m_meanValue; }
    QLabel* excellentTile() const { return m_excellentValue; }
    // The score input of a shown row (0-based on the page) and field ("ca", "project", ...).
    QLineEdit* scoreCell(int row, const QString& field) const;

private:
    QCoro::Task<void> fetchInitialWorkspace();
    QCoro::Task<void> loadSubjectsForClass(QString classId);
    QCoro::Task<void> fetchAcademicResults();
    void chooseClass(int index);
    void chooseSubject(int index);
    void chooseSession(int index);
    void chooseTerm(int index);
    // After a failed load: the choosers and header name what is on show again.
    void showListedClass();
    void showSheetChoices();

    void triggerFieldAutoSave(const QString& studentId, const QString& field);
    void fireSave(const QString& key);
    // Sends every pending save now; the returned tasks end with their replies.
    std::vector<QCoro::Task<void>> flushPendingSaves();
    void updatePendingRegistration();
    // Saves of one row (a student on one sheet) go out one after another (OrderedWrites).
    static QCoro::Task<void> sendSave(QPointer<StaffCaGradingPage> page, Json body);
    QCoro::Task<void> queueSave(Json body);

    void calculateTelemetryMetrics();
    void cellEdited(const QString& studentId, const QString& field, const QString& text);
    QList<int> matchingRows() const;
    void applyFrame();
    void drawTiles();
    void drawGrid();
    void drawRowFigures(int tableRow, const Json& results);
    void toast(const QString& message, bool error);

    StaffScaffold* m_frame = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_rosterValue = nullptr;
    QLabel* m_meanValue = nullptr;
    QLabel* m_excellentValue = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QComboBox* m_classBox = nullptr;
    QComboBox* m_subjectBox = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_gridStack = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_sheetVeil = nullptr;
    PrevNextPager* m_pager = nullptr;

    bool m_loading = true;
    bool m_sheetLoading = false;
    QString m_error;
    Json m_students = Json::array();
    QList<ClassOption> m_classes;
    QList<SubjectOption> m_subjects;
    QStringList m_sessions;
    QStringList m_terms;
    std::optional<QString> m_session;
    std::optional<QString> m_term;
    std::optional<QString> m_classId;
    std::optional<QString> m_subjectId;
    QString m_className;
    int m_rosterCount = 0;
    double m_classMean = 0;
    int m_excellentCount = 0;
    int m_page = 1;
    int m_pageCount = 1;
    int m_rowsPerPage = 15;
    // The sheet on show was loaded for this; saves of its rows go out under it.
    SheetContext m_sheetContext;
    bool m_sheetShown = false; // the grid holds the sheet of m_sheetContext
    QString m_subjectsClassId; // the class whose subjects are listed
    // Pending saves: "<studentId>-<field>" to its one-shot timer.
    QHash<QString, QTimer*> m_pending;
    int m_pendingWritesId = 0;
    std::shared_ptr<OrderedWrites> m_saves = std::make_shared<OrderedWrites>();
    // Replies overtaken by a newer request are dropped.
    quint64 m_sheetSerial = 0;
    quint64 m_subjectSerial = 0;
    // Index in m_students of each shown table row.
    QList<int> m_shownRows;
};

} // namespace brackenloft
