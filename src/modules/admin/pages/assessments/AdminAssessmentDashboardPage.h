#pragma once
// The administrator's read-only examination and quiz monitors ("/admin-terminal-exam",
// "/admin-assessments"): one server page of ten assessments of every class, chosen by
// session, term, class and a search text, each opening its results and its question paper.
// One implementation for both kinds; AdminExaminationDashboardPage and
// AdminQuizDashboardPage only pick the kind.
//
// Loads: the first load (and Refresh) reads the classes, then the settings, then the list;
// the selectors, the pager and the search read the settings and the list again. A reply
// overtaken by a newer load is dropped. Failures show as red snack bars; the frame's error
// overlay only covers a failure that escapes the first load. A load that fails leaves the
// rows shown, and the selectors and the pager go back to the choice they were read for.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/lookups/ClassLookup.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace brackenloft {

class PortalScaffold;
class PrevNextPager;
class RegistryTable;
struct AdminMonitorTexts;

class AdminAssessmentDashboardPage : public QWidget {
    Q_OBJECT
public:
    ~AdminAssessmentDashboardPage() override;

    static constexpr int kPageSize = 10;

    const AssessmentKind& kind() const { return m_kind; }

    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage; }
    const QList<Json>& rows() const { return m_rows; }
    QStringList sessionOptions() const { return m_sessionOptions; }
    QList<ClassOption> classes() const { return m_classes; }
    std::optional<QString> selectedSession() const { return m_selectedSession; }
    std::optional<QString> selectedTerm() const { return m_selectedTerm; }
    std::optional<QString> selectedClassId() const { return m_selectedClassId; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }
    QString searchText() const { return m_searchText; }

    PortalScaffold* frame() const { return m_frame; }
    QPushButton* refreshButton() const { return m_refresh; }
    QComboBox* sessionBox() const { return m_sessionBox; }
    QComboBox* termBox() const { return m_termBox; }
    QComboBox* classBox() const { return m_classBox; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* recordsChip() const { return m_recordsChip; }
    RegistryTable* table() const { return m_table; }
    PrevNextPager* pager() const { return m_pager; }
    // The row's action button whose tooltip is tooltip.
    QAbstractButton* rowButton(int row, const QString& tooltip) const;

protected:
    AdminAssessmentDashboardPage(AssessmentKind::Id kind, QWidget* parent);

private:
    QCoro::Task<void> initializeModule();
    QCoro::Task<void> refresh();
    // Each gives whether its load succeeded (the list: 200 with "success", or 404).
    QCoro::Task<bool> fetchAdminClasses();
    QCoro::Task<bool> fetchSettingsAndList();
    void startReload();
    // After a failed read the selectors and the pager go back to the rows shown.
    void restoreRowsChoice();
    void onSearchEdited(const QString& text);
    void goToPage(int page);
    void showToast(const QString& message, bool error = false);
    void debugLine(const QString& text) const;
    void draw();
    void drawRows();
    QWidget* buildHeader();
    QWidget* buildFilters();

    const AssessmentKind& m_kind;
    const AdminMonitorTexts& m_texts;

    bool m_isLoading = true;
    QString m_errorMessage;
    int m_currentPage = 1;
    QString m_searchText;
    int m_pageCount = 1;
    int m_recordCount = 0;
    std::optional<QString> m_selectedSession;
    std::optional<QString> m_selectedTerm;
    std::optional<QString> m_selectedClassId;
    QList<Json> m_rows;
    // The session, term, class and page a list read was made for.
    struct ListChoice {
        std::optional<QString> session;
        std::optional<QString> term;
        std::optional<QString> classId;
        int page = 1;
    };
    // Those of the rows shown (none before a read has answered): a failed read leaves the
    // rows of another choice on screen, and the selectors name them again.
    std::optional<ListChoice> m_rowsChoice;
    QStringList m_sessionOptions;
    QList<ClassOption> m_classes;
    quint64 m_listSerial = 0;
    quint64 m_classSerial = 0;

    PortalScaffold* m_frame = nullptr;
    QPushButton* m_refresh = nullptr;
    QComboBox* m_sessionBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QComboBox* m_classBox = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_recordsChip = nullptr;
    RegistryTable* m_table = nullptr;
    PrevNextPager* m_pager = nullptr;
    QTimer* m_searchTimer = nullptr;
};

class AdminExaminationDashboardPage : public AdminAssessmentDashboardPage {
    Q_OBJECT
public:
    explicit AdminExaminationDashboardPage(QWidget* parent = nullptr)
        : AdminAssessmentDashboardPage(AssessmentKind::Examination, parent)
    {
    }
};

class AdminQuizDashboardPage : public AdminAssessmentDashboardPage {
    Q_OBJECT
public:
    explicit AdminQuizDashboardPage(QWidget* parent = nullptr) : AdminAssessmentDashboardPage(AssessmentKind::Quiz, parent) {}
};

} // namespace brackenloft
