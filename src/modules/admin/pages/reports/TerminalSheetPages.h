#pragma once
// The administrator's terminal broadsheet: the selector ("/admin-terminal-sheet": session,
// term and class) and the viewer ("/admin-view-terminal-sheet": the class's scores in every
// subject for one term, the summary, the advisory text and "Print").
#include "core/Json.h"
#include "modules/shared/reports/ReportSelectorPage.h"
#include "modules/shared/reports/SessionSheetViewer.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace brackenloft {

class AdvisoryBox;
class BroadsheetGrid;

class TerminalSpreadsheetSelectorPage : public ReportSelectorPage {
    Q_OBJECT
public:
    explicit TerminalSpreadsheetSelectorPage(QWidget* parent = nullptr);

protected:
    void classChosen(const QString& classId) override;
};

class TerminalResultViewerPage : public QWidget {
    Q_OBJECT
public:
    TerminalResultViewerPage(QString classId, QString session, QString term, QWidget* parent = nullptr);
    ~TerminalResultViewerPage() override;

    bool isLoading() const { return m_loading; }
    bool isExporting() const { return m_exporting; }
    QString message() const { return m_message; }
    QString className() const { return m_names.name(); }
    bool isLookingUpClassName() const { return m_names.isRunning(); }
    const QList<Json>& records() const { return m_records; }
    const QStringList& subjects() const { return m_subjects; }

    PortalScaffold* frame() const { return m_frame; }
    QLabel* periodLabel() const { return m_period; }
    QLabel* countValue() const { return m_countValue; }
    QLabel* averageValue() const { return m_averageValue; }
    QPushButton* printButton() const { return m_print; }
    AdvisoryBox* advisory() const { return m_advisory; }
    BroadsheetGrid* grid() const { return m_grid; }
    QLabel* emptyText() const { return m_empty; }

    QCoro::Task<void> printBroadsheet();

private:
    QCoro::Task<void> fetchReportCardData();
    void draw();
    // The figures, the buttons and the advice; the grid is drawn again only when the records
    // change (drawGrid), not when an export starts or ends.
    void drawState();
    void drawGrid();

    QString m_classId;
    QString m_session;
    QString m_term;
    ClassNameLookup m_names;

    PortalScaffold* m_frame = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_countValue = nullptr;
    QLabel* m_averageValue = nullptr;
    QPushButton* m_print = nullptr;
    AdvisoryBox* m_advisory = nullptr;
    QStackedWidget* m_gridStack = nullptr;
    BroadsheetGrid* m_grid = nullptr;
    QLabel* m_empty = nullptr;

    bool m_loading = true;
    bool m_exporting = false;
    QString m_message;
    double m_classAverage = 0;
    qint64 m_studentCount = 0;
    QList<Json> m_records;
    QStringList m_subjects;
};

} // namespace brackenloft
