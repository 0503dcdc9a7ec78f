#pragma once
// The administrator's student register ("/admin-students", "Student Management"): ten
// students a page, searched while typing (400 ms, trimmed), filtered by sex and class,
// counted by the backend; add, edit, view and delete a student, reset a password to the
// default, see what a student owes, and export the whole register as PDF, Excel and CSV.
//
// Loads: the first page, then the class lookup. A search, a filter's change and the reload
// after a write are silent; a page change shows the frame's loading overlay and a veil over
// the table. Emptying the search box clears both filters and the search. Refresh and Retry
// load page 1 of the box's trimmed text with the filters on screen.
#include "modules/admin/pages/students/StudentController.h"
#include "modules/admin/pages/students/StudentDialogs.h"
#include "ui/register/RegisterPage.h"

class QComboBox;
class QPushButton;

namespace brackenloft {

class ExportButton;
class StatCard;

class AdminStudentScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 400;

    explicit AdminStudentScreen(QWidget* parent = nullptr);
    ~AdminStudentScreen() override;

    const StudentController& controller() const { return m_controller; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* activeCard() const { return m_activeCard; }
    StatCard* inactiveCard() const { return m_inactiveCard; }
    StatCard* maleCard() const { return m_maleCard; }
    StatCard* femaleCard() const { return m_femaleCard; }
    QPushButton* addStudentButton() const { return m_addStudent; }
    QComboBox* sexFilter() const { return m_sexFilter; }
    QComboBox* classFilter() const { return m_classFilter; }
    ExportButton* pdfButton() const { return m_pdf; }
    ExportButton* excelButton() const { return m_excel; }
    ExportButton* csvButton() const { return m_csv; }
    // The "Processing..." overlay covers the page body.
    bool isProcessing() const;

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;
    void search(const QString& text) override;

private:
    QCoro::Task<void> init();
    void applyClasses();
    void applyTable();
    // Emptying the search box: no search, no filters, page 1, silently.
    void resetFiltersAndReload();
    StudentSaveAction saveAction(std::function<QCoro::Task<ApiReply>(Json)> request, WriteReport report);

    void showAddStudentModal();
    void showEditStudentModal(const Json& row);
    void showDeleteDialog(const Json& row);
    QCoro::Task<void> handleStudentPasswordReset(Json row);

    StudentController m_controller;
    StatCard* m_totalCard = nullptr;
    StatCard* m_activeCard = nullptr;
    StatCard* m_inactiveCard = nullptr;
    StatCard* m_maleCard = nullptr;
    StatCard* m_femaleCard = nullptr;
    QPushButton* m_addStudent = nullptr;
    QComboBox* m_sexFilter = nullptr;
    QComboBox* m_classFilter = nullptr;
    ExportButton* m_pdf = nullptr;
    ExportButton* m_excel = nullptr;
    ExportButton* m_csv = nullptr;
};

} // namespace brackenloft
