#pragma once
// The administrator's read-only attendance monitor ("/admin-attendance"): the daily reports
// the form teachers keep, for one day, across all classes or for one, 15 students a page,
// with a long remark opened in a dialog. Nothing on it writes to the backend.
#include "core/lookups/ClassLookup.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <QDateTime>

class QComboBox;

namespace brackenloft {

class ModalDialog;

class AdminClassAttendancePage : public WorkspaceListPage {
    Q_OBJECT
public:
    explicit AdminClassAttendancePage(QWidget* parent = nullptr);

    QComboBox* classChoice() const { return m_classChoice; }
    WorkspaceDateField* dateField() const { return m_date; }
    QPushButton* refreshButton() const { return m_refresh; }
    QString scopeName() const { return m_scope; }
    QStringList tileValues() const;
    const QList<ClassOption>& classOptions() const { return m_classes; }

    ModalDialog* openFullRemarksModal(const QString& studentName, const QString& remark);
    // "Refresh": the class list, then page 1 with the table loader, then the toast when
    // both succeeded.
    QCoro::Task<void> refresh();

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void refused(const ApiReply& reply) override;
    void readFailedKeepingRows() override;
    void drawRows() override;
    void drawState() override;
    QCoro::Task<void> runLookups() override;
    void resetPageFilters() override;

private:
    QCoro::Task<bool> fetchAdminClasses();
    void fillClassChoice();

    QComboBox* m_classChoice = nullptr;
    WorkspaceDateField* m_date = nullptr;
    QPushButton* m_refresh = nullptr;
    WorkspaceMetricTile* m_totalTile = nullptr;
    WorkspaceMetricTile* m_activeTile = nullptr;
    WorkspaceMetricTile* m_inactiveTile = nullptr;
    QList<ClassOption> m_classes;
    std::optional<QString> m_selectedClass;
    // The day and class of the read on its way, and of the rows shown: after a failed read
    // the filters go back to name the rows.
    QDateTime m_readMoment;
    std::optional<QString> m_readClass;
    QDateTime m_rowsMoment;
    std::optional<QString> m_rowsClass;
    QString m_scope = QStringLiteral("Select Classroom...");
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
};

} // namespace brackenloft
