#pragma once
// The session broadsheet of one class and session, as both portals show it: the summary
// band with "Print Ledger", the chart of the students' session averages beside the advisory
// text, the band chips, and one tab per term with a last "SESSION OVERVIEW" tab. Each tab's
// grid keeps its own scroll positions. The portal gives its frame and its PDF writer.
#include "core/Json.h"
#include "core/records/Broadsheets.h"
#include "modules/shared/reports/ReportSelectorPage.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace brackenloft {

class AdvisoryBox;
class BroadsheetGrid;
class ColorPill;
class InsightPerformanceChartPainter;

// GET /api/getStudentSessionSheet/<classId>/<session>?school_id= and GET /api/getClass/<classId>?school_id=,
// both with "Authorization" first.
namespace sheetreads {
QCoro::Task<ApiReply> fetchSessionSheet(QString classId, QString session);
QCoro::Task<ApiReply> fetchClass(QString classId);
// The class's name from a getClass reply: nullopt unless HTTP 200, "status" "success" and
// an object under "data"; "Unknown Class" when that object has no "name".
std::optional<QString> className(const ApiReply& reply);
} // namespace sheetreads

// A summary tile of the broadsheets: a small caption over a bold value. The tile, the band
// below and their parts are made in their parents: a finished subtree moved into a styled
// page is styled again, all of it.
QWidget* sheetMetricBadge(const QString& caption, QLabel** value, QWidget* parent);
// A broadsheet page's body: padded, with content (hidden while loading) and its column.
QWidget* sheetPageBody(QWidget** content, QVBoxLayout** column);
// The summary band of the broadsheets: title over a line at the left, two tiles and the
// print button at the right.
struct SheetSummaryBand {
    QWidget* band = nullptr;
    QLabel* title = nullptr;
    QLabel* line = nullptr;
    QLabel* firstValue = nullptr;
    QLabel* secondValue = nullptr;
    QPushButton* print = nullptr;
};
SheetSummaryBand sheetSummaryBand(const QString& firstCaption, const QString& secondCaption, const QString& printText,
                                  QWidget* parent);

// Looks up a class's name once at a time, and again when asked after a failure.
class ClassNameLookup {
public:
    // Starts a lookup unless one runs or the name is known; done runs when a name arrives.
    void request(QWidget* page, const QString& classId, std::function<void()> done);
    QString name() const { return m_name; }
    bool isRunning() const { return m_running; }

private:
    static QCoro::Task<void> run(QPointer<QWidget> page, ClassNameLookup* self, QString classId, std::function<void()> done);
    QString m_name;
    bool m_running = false;
};

class SessionSheetViewer : public QWidget {
    Q_OBJECT
public:
    using Exporter = QCoro::Task<QString> (*)(QStringList terms, QString className, QString session, QList<Json> records);

    ~SessionSheetViewer() override;

    bool isLoading() const { return m_loading; }
    bool isExporting() const { return m_exporting; }
    QString message() const { return m_message; }
    QString className() const { return m_names.name(); }
    bool isLookingUpClassName() const { return m_names.isRunning(); }
    const QList<Json>& students() const { return m_students; }
    const QStringList& terms() const { return m_terms; }
    double classAverage() const { return m_classAverage; }
    qint64 studentCount() const { return m_studentCount; }
    broadsheet::Band band() const { return m_band; }

    PortalScaffold* frame() const { return m_frame; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* sessionLabel() const { return m_sessionLine; }
    QLabel* countValue() const { return m_countValue; }
    QLabel* averageValue() const { return m_averageValue; }
    QPushButton* printButton() const { return m_print; }
    InsightPerformanceChartPainter* chart() const { return m_chart; }
    AdvisoryBox* advisory() const { return m_advisory; }
    QList<ColorPill*> bandChips() const { return m_chips; }
    QTabBar* tabs() const { return m_tabs; }
    QLabel* emptyText() const { return m_empty; }
    // The grid of tab index (the last is the session overview).
    BroadsheetGrid* grid(int index) const;
    // The text a term's view shows instead of its grid when the band holds no student.
    QLabel* bandEmptyText(int index) const { return m_bandEmpty.value(index); }

    void chooseBand(broadsheet::Band band);
    QCoro::Task<void> printBroadsheet();

protected:
    SessionSheetViewer(QString classId, QString session, ReportSelectorPage::FrameInstaller installFrame,
                       Exporter exporter, QWidget* parent);

private:
    QCoro::Task<void> fetchReportCardData();
    void fetchClassName();
    void applyFrame();
    void draw();
    void drawGrids();
    void drawSummary();

    QString m_classId;
    QString m_session;
    Exporter m_exporter = nullptr;
    ClassNameLookup m_names;

    PortalScaffold* m_frame = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_sessionLine = nullptr;
    QLabel* m_countValue = nullptr;
    QLabel* m_averageValue = nullptr;
    QPushButton* m_print = nullptr;
    InsightPerformanceChartPainter* m_chart = nullptr;
    AdvisoryBox* m_advisory = nullptr;
    QList<ColorPill*> m_chips;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_views = nullptr;
    QLabel* m_empty = nullptr;
    QList<BroadsheetGrid*> m_grids;
    QList<QLabel*> m_bandEmpty;

    bool m_loading = true;
    bool m_exporting = false;
    QString m_message;
    double m_classAverage = 0;
    qint64 m_studentCount = 0;
    QList<Json> m_students;
    QStringList m_terms;
    broadsheet::Band m_band = broadsheet::Band::All;
};

} // namespace brackenloft
