#pragma once
// The administrator's top-students page ("/admin-students-top-performance"): the strongest
// and the weakest students of the school or of one class, with a class filter, three view
// modes, the advisory panel, a chart of the students shown and up to six student cards.
// It reads the class list and the two ranked lists and writes nothing.
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/student-performance/StudentPerformance.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace brackenloft {

class LiveInsightPanel;
class PortalScaffold;
namespace charts {
class LineChart;
}

// The student cards laid out in 3, 2 or 1 columns by the width, each 140 pixels high,
// 16 apart; as high as its rows.
class PerformanceCardGrid : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceCardGrid(QWidget* parent = nullptr);
    void setCards(const QList<QWidget*>& cards);
    const QList<QWidget*>& cards() const { return m_cards; }
    static int columnsFor(int width);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QList<QWidget*> m_cards;
};

class TopStudentsPage : public QWidget {
    Q_OBJECT
public:
    using Row = studentperformance::StudentPerformanceRow;

    explicit TopStudentsPage(QWidget* parent = nullptr);

    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_pendingLoads > 0; }
    QString errorMessage() const { return m_errorMessage; }
    const QList<Row>& topStudents() const { return m_topStudents; }
    const QList<Row>& riskStudents() const { return m_riskStudents; }
    const std::optional<QString>& selectedClassId() const { return m_selectedClassId; }
    QString activeFilter() const { return m_activeFilter; }
    bool isUpdating() const { return m_isUpdating; }
    // The rows shown for the current mode (at most six).
    QList<Row> shownRows() const;

    QComboBox* classChoice() const { return m_classChoice; }
    QProgressBar* classProgress() const { return m_classProgress; }
    QPushButton* refreshButton() const { return m_refresh; }
    // "All Records", "Top 10 High", "Top 10 Risk".
    const QList<QPushButton*>& modeButtons() const { return m_modeButtons; }
    LiveInsightPanel* insightPanel() const { return m_insight; }
    QWidget* chartPanel() const { return m_chartPanel; }
    QLabel* chartHeading() const { return m_chartHeading; }
    charts::LineChart* chart() const { return m_chart; }
    QLabel* cardsHeading() const { return m_cardsHeading; }
    QWidget* emptyState() const { return m_empty; }
    PerformanceCardGrid* cardGrid() const { return m_grid; }

    // The full load: opening, "Refresh" and "Retry".
    QCoro::Task<void> initializeDashboard();

private:
    QCoro::Task<void> fetchClasses();
    QCoro::Task<void> fetchPerformanceMetrics();
    QCoro::Task<void> chooseClass(std::optional<QString> classId);
    void setMode(const QString& mode);
    void fillClassChoice();
    void redraw();
    void drawChart(const QList<Row>& rows);
    void drawCards(const QList<Row>& rows);
    QWidget* performanceCard(const Row& row, int rank);

    PortalScaffold* m_frame = nullptr;
    QPushButton* m_refresh = nullptr;
    QComboBox* m_classChoice = nullptr;
    QProgressBar* m_classProgress = nullptr;
    QList<QPushButton*> m_modeButtons;
    LiveInsightPanel* m_insight = nullptr;
    QWidget* m_chartPanel = nullptr;
    QLabel* m_chartHeading = nullptr;
    charts::LineChart* m_chart = nullptr;
    QLabel* m_cardsHeading = nullptr;
    QWidget* m_empty = nullptr;
    PerformanceCardGrid* m_grid = nullptr;

    int m_pendingLoads = 0; // full loads and class choices under way
    QString m_errorMessage;
    QList<Row> m_topStudents;
    QList<Row> m_riskStudents;
    std::optional<QString> m_selectedClassId;
    QString m_activeFilter = studentperformance::kModeAll;
    QList<ClassOption> m_classes;
    bool m_isLoadingClasses = false;
    bool m_isUpdating = false;
    // What the cards shown were made of.
    bool m_cardsDrawn = false;
    QList<Row> m_cardRows;
    QString m_cardMode;
};

} // namespace brackenloft
