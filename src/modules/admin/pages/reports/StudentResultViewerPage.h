#pragma once
// One student's terminal report card ("/admin-view-single-reportcard"): the banner, three
// counters, the results table, and "Print / Export", which opens the printable preview whose
// "Confirm Export" writes the card as a PDF into the export folder.
#include "core/Json.h"
#include "ui/frame/PageFrame.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace brackenloft {

class ModalDialog;
class RegistryHeaderCard;
class StatCard;

class StudentResultViewerPage : public QWidget {
    Q_OBJECT
public:
    StudentResultViewerPage(QString classId, QString studentId, QString session, QString term, QWidget* parent = nullptr);
    ~StudentResultViewerPage() override;

    // The chip colour of a grade (trimmed, in capitals; by its first letter).
    static QColor gradeDecorationColor(const QString& grade);

    bool isLoading() const { return m_loading; }
    bool isSettingsLoading() const { return m_settingsLoading; }
    bool isExporting() const { return m_exporting; }
    QString errorMessage() const { return m_error; }
    const QList<Json>& results() const { return m_results; }

    PortalScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* banner() const { return m_banner; }
    QList<StatCard*> counters() const { return m_counters; }
    QPushButton* printButton() const { return m_print; }
    QTableWidget* table() const { return m_table; }
    QLabel* emptyText() const { return m_empty; }

    // Opens the preview; its "Confirm Export" writes the card.
    ModalDialog* showExportPreviewModal();
    QCoro::Task<void> exportCard();

private:
    QCoro::Task<void> fetchSettings();
    QCoro::Task<void> fetchReportCardData();
    QWidget* buildPrintableReportCard() const;
    void applyFrame();
    void draw();

    QString m_classId;
    QString m_studentId;
    QString m_session;
    QString m_term;

    PortalScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_banner = nullptr;
    QList<StatCard*> m_counters;
    QPushButton* m_print = nullptr;
    QStackedWidget* m_tableStack = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_empty = nullptr;

    bool m_loading = true;
    bool m_settingsLoading = true;
    bool m_exporting = false;
    QString m_error;
    QString m_schoolName;
    QString m_schoolAddress;
    QString m_schoolPhone;
    QString m_schoolLogo;
    std::optional<Json> m_student;
    QList<Json> m_results;
};

} // namespace brackenloft
