#pragma once
// The administrator's view of one early-years pupil's milestone report for a session and
// term ("/admin-view-earlyyears-reportcard"): the pupil's identity card and, grouped by
// subject, every competency statement with its rating word; "Print Transcript Profile"
// writes the card as a PDF into the export folder.
#include "core/Json.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brackenloft {

class AdminScaffold;

class AdminViewEarlyYearsReportCardPage : public QWidget {
    Q_OBJECT
public:
    AdminViewEarlyYearsReportCardPage(QString studentId, QString session, QString term, QWidget* parent = nullptr);
    ~AdminViewEarlyYearsReportCardPage() override;

    // The colour of a rating word, compared lower-cased.
    static QColor milestoneColor(const QString& word);

    bool isLoading() const { return m_loading; }
    bool isPrinting() const { return m_printing; }
    QString message() const { return m_message; }
    // Subject name and its items, in order of first appearance.
    const QList<QPair<QString, QList<Json>>>& groups() const { return m_groups; }
    AdminScaffold* frame() const { return m_frame; }
    QPushButton* printButton() const { return m_print; }
    QWidget* groupsArea() const { return m_groupsArea; }
    QLabel* nameLabel() const { return m_name; }
    QWidget* regBadge() const { return m_reg; }

    QCoro::Task<void> printTranscript();

private:
    QCoro::Task<void> initializeReportCardDataPipeline();
    QCoro::Task<bool> fetchSettings();
    void draw();
    void applyFrame();
    void toast(const QString& message, bool error = false);

    AdminScaffold* m_frame = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_reg = nullptr;
    QLabel* m_context = nullptr;
    QWidget* m_groupsArea = nullptr;
    QVBoxLayout* m_groupsColumn = nullptr;

    bool m_loading = true;
    bool m_printing = false;
    QString m_message;
    bool m_settingsLoaded = false;
    QString m_schoolName;
    QString m_schoolAddress;
    QString m_schoolPhone;
    QString m_schoolLogo;
    QString m_studentId;
    QString m_session;
    QString m_term;
    Json m_studentInfo = Json::object();
    QList<QPair<QString, QList<Json>>> m_groups;
};

} // namespace brackenloft
