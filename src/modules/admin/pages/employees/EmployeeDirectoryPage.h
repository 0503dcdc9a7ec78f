#pragma once
// The payroll employee directory ("/admin-employees", "Employee Directory Services"), a
// workspace list page: fifteen employees a page searched on Enter, the record count and the
// backend's active salary total, the settlement banks loaded once per visit (and by
// "Retry"), view, add, edit and delete an employee, and the page shown exported as PDF,
// Excel or CSV ("employee_directory.*" in the export folder). The route's gate is its guard:
// the page reads no role.
//
// Every failed read tells "Error processing data configuration logs." and keeps the rows;
// the frame shows an error only when the first load itself breaks. Writes run under the
// table's veil; a success tells its green snack bar and reloads (page 1 after an add or a
// delete, the page shown after an edit).
#include "ui/workspace/WorkspaceListPage.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace brackenloft {

class ExportButton;
struct EmployeeDialogActions;

class EmployeeDirectoryPage : public WorkspaceListPage {
    Q_OBJECT
public:
    explicit EmployeeDirectoryPage(QWidget* parent = nullptr);
    ~EmployeeDirectoryPage() override;

    const Json& banks() const { return m_banks; }
    qint64 totalRecords() const { return m_totalRecords; }
    // The active salary total in the page's money format ("₦12,500.00").
    QString totalActiveBaseSalary() const;
    QLabel* recordsLine() const { return m_recordsLine; }
    QLabel* salaryValue() const { return m_salaryValue; }
    QPushButton* addButton() const { return m_add; }
    QToolButton* refreshButton() const { return m_refresh; }
    ExportButton* pdfButton() const { return m_pdf; }
    ExportButton* excelButton() const { return m_excel; }
    ExportButton* csvButton() const { return m_csv; }

    // The page shown as the exports write it: the table's columns but the actions, the cells
    // as shown.
    struct ShownPage {
        QStringList headings;
        QList<QStringList> rows;
    };
    ShownPage shownPage() const;

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;
    QCoro::Task<void> runLookups() override;

private:
    QCoro::Task<void> loadInstitutionalBanks();
    EmployeeDialogActions dialogActions(std::function<QCoro::Task<bool>(Json)> save);
    void handleAddEmployee();
    void handleEditEmployee(const Json& record);
    QCoro::Task<void> handleDeleteEmployee(QString employeeId);
    // A write of a dialog under the veil; reload runs after a success.
    QCoro::Task<bool> runDialogWrite(std::function<QCoro::Task<ApiReply>()> request, QString done, QString refused,
                                     QString failed, std::function<void()> reload, bool showStaffCode);
    void exportShown(ExportButton* button, const QString& format, const QString& startText);

    Json m_banks = Json::array();
    qint64 m_totalRecords = 0;
    double m_activeSalary = 0;

    QLabel* m_recordsLine = nullptr;
    QLabel* m_salaryValue = nullptr;
    QPushButton* m_add = nullptr;
    QToolButton* m_refresh = nullptr;
    ExportButton* m_pdf = nullptr;
    ExportButton* m_excel = nullptr;
    ExportButton* m_csv = nullptr;
};

} // namespace brackenloft
