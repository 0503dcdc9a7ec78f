#pragma once
// The teacher's assignments ("/teacher/assignments"): the teacher's assignments 15 a page as
// the backend pages them, searched on Enter, with the backend's three counters; a details
// dialog, a delete after a confirmation, the create and update dialogs, and the opener of an
// attached document. Only web addresses are probed or opened, and neither the probes nor the
// launcher get the session's token.
#include "core/lookups/ClassLookup.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <QPointer>

class QLabel;

namespace brackenloft {

class AssignmentFormDialog;
class ModalDialog;

class StaffAssignmentsPage : public WorkspaceListPage {
    Q_OBJECT
public:
    explicit StaffAssignmentsPage(QWidget* parent = nullptr);

    const QList<ClassOption>& classOptions() const { return m_classes; }
    qint64 total() const { return m_total; }
    qint64 termCount() const { return m_termCount; }
    qint64 activeClasses() const { return m_activeClasses; }
    QPushButton* newButton() const { return m_new; }
    QToolButton* refreshButton() const { return m_refresh; }

    // The dialogs; each returns the dialog it opened (nullptr when nothing opened).
    AssignmentFormDialog* openCreateAssignmentModal();
    AssignmentFormDialog* openUpdateAssignmentModal(const Json& record);
    ModalDialog* openViewAssignmentModal(const Json& record);
    ModalDialog* confirmDeleteAssignment(const std::optional<QString>& id);
    // Opens a document: the probe, the delivery-path repair, the launch and its fallback.
    QCoro::Task<void> handleResourceLaunch(QString path, std::optional<QString> fileType);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;
    QCoro::Task<void> runLookups() override;

private:
    QCoro::Task<void> deleteAssignment(QString id);
    QCoro::Task<void> settleResourceLabel(QPointer<QLabel> label, QPointer<QLabel> iconLabel, QString path);
    void watchDialog(AssignmentFormDialog* dialog, bool reloadFirstPage);

    QList<ClassOption> m_classes;
    qint64 m_total = 0;
    qint64 m_termCount = 0;
    qint64 m_activeClasses = 0;
    WorkspaceMetricTile* m_totalTile = nullptr;
    WorkspaceMetricTile* m_termTile = nullptr;
    WorkspaceMetricTile* m_classTile = nullptr;
    QPushButton* m_new = nullptr;
    QToolButton* m_refresh = nullptr;
};

} // namespace brackenloft
