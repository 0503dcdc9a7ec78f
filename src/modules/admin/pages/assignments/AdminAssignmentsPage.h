#pragma once
// The administrator's read-only assignments monitor ("/admin-assignments"): every class's
// assignments a page at a time as the backend pages them, narrowed by class and by a search
// that follows typing, with a details dialog of the instructions and the opening of an
// attached document (web addresses only).
#include "core/lookups/ClassLookup.h"
#include "ui/workspace/WorkspaceListPage.h"

class QComboBox;

namespace brackenloft {

class ModalDialog;

class AdminAssignmentsPage : public WorkspaceListPage {
    Q_OBJECT
public:
    explicit AdminAssignmentsPage(QWidget* parent = nullptr);

    QComboBox* classChoice() const { return m_classChoice; }
    QPushButton* refreshButton() const { return m_refresh; }
    QString scopeLabel() const { return m_scope; }
    qint64 total() const { return m_total; }
    const QList<ClassOption>& classOptions() const { return m_classes; }

    ModalDialog* openDetailsOverlayDialog(const QString& title, const QString& instructions);
    // Opens the document at path as stored (no join, no repair); web addresses only.
    void downloadOrViewFile(const QString& path);
    // "Refresh Data": the class options, then page 1, then the toast when both succeeded.
    QCoro::Task<void> refreshData();

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;
    QCoro::Task<void> runLookups() override;
    void resetPageFilters() override;
    void refused(const ApiReply& reply) override;
    void readFailedKeepingRows() override;

private:
    // The class options read; false when it failed (its toast or debug line is written).
    QCoro::Task<bool> fetchAdminClasses();
    void fillClassChoice();

    QComboBox* m_classChoice = nullptr;
    QPushButton* m_refresh = nullptr;
    QList<ClassOption> m_classes;
    std::optional<QString> m_selectedClass;
    // The class of the read on its way, and of the rows shown: after a failed read the
    // filter goes back to name the rows.
    std::optional<QString> m_readClass;
    std::optional<QString> m_rowsClass;
    QString m_scope = QStringLiteral("All Classes Monitoring");
    qint64 m_total = 0;
};

} // namespace brackenloft
