#pragma once
// The administrator's class performance page ("/admin-students-academic-insight"): one
// class's subject averages as an advisory line naming the two weakest subjects, three
// summary cards and a bar chart. It reads the class list and the chosen class's averages
// and writes nothing.
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/student-performance/StudentPerformance.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brackenloft {

class PortalScaffold;
namespace charts {
class BarChart;
}

class AdminClassPerformancePage : public QWidget {
    Q_OBJECT
public:
    using Row = studentperformance::SubjectPerformanceRow;

    explicit AdminClassPerformancePage(QWidget* parent = nullptr);

    PortalScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingPerformance() const { return m_isLoadingPerformance; }
    QString errorMessage() const { return m_errorMessage; }
    const QList<ClassOption>& classes() const { return m_classes; }
    const QList<Row>& performanceData() const { return m_performanceData; }
    const std::optional<QString>& selectedClassId() const { return m_selectedClassId; }

    QPushButton* refreshButton() const { return m_refresh; }
    QToolButton* toolbarRefreshButton() const { return m_toolbarRefresh; }
    QComboBox* classChoice() const { return m_classChoice; }
    QProgressBar* classProgress() const { return m_classProgress; }
    QLineEdit* searchField() const { return m_search; }
    QWidget* insightBanner() const { return m_insightBanner; }
    QLabel* insightText() const { return m_insightText; }
    QWidget* summaryRow() const { return m_summaryRow; }
    // The value of the summary card: "AVG SCORE", "TOP SUBJECT", "TOTAL SUBJECTS".
    QString summaryValue(const QString& label) const;
    // The chart box's page: its spinner, the empty line or the chart.
    QWidget* chartBoxPage() const;
    QLabel* emptyChartText() const { return m_emptyChart; }
    charts::BarChart* chart() const { return m_chart; }

    // The full load: opening, both refresh buttons and "Retry".
    QCoro::Task<void> initializeScreenPipeline();

private:
    QCoro::Task<void> fetchClasses();
    QCoro::Task<void> fetchClassPerformance(QString classId);
    void chooseClass(const QString& classId);
    void fillClassChoice();
    void redraw();
    void drawChart();

    PortalScaffold* m_frame = nullptr;
    QPushButton* m_refresh = nullptr;
    QToolButton* m_toolbarRefresh = nullptr;
    QComboBox* m_classChoice = nullptr;
    QProgressBar* m_classProgress = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_insightBanner = nullptr;
    QLabel* m_insightText = nullptr;
    QWidget* m_summaryRow = nullptr;
    QList<QPair<QLabel*, QLabel*>> m_summaryCards; // label, value
    QStackedWidget* m_chartBox = nullptr;
    QWidget* m_spinnerPage = nullptr;
    QLabel* m_emptyChart = nullptr;
    charts::BarChart* m_chart = nullptr;

    bool m_isLoading = true;
    QString m_errorMessage;
    QList<ClassOption> m_classes;
    QList<Row> m_performanceData;
    std::optional<QString> m_selectedClassId;
    bool m_isLoadingClasses = true;
    bool m_isLoadingPerformance = false;
};

} // namespace brackenloft
