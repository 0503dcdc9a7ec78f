#pragma once
// The administrator's staff register ("/admin-staff", "Staff Management"): ten staff a page,
// searched while typing (500 ms, trimmed) and counted by the backend; view any record; add
// staff with role, form class, sections and subjects per class; and, for one who may manage
// staff (role "Global Admin" or "Super Admin", or the position "administrator" in any letter
// case), edit, delete and reset a password to the default. The whole register exports as
// PDF, Excel and CSV.
//
// Loads at opening, side by side: the whole list (for nothing on screen), page 1 under the
// loading overlay, the administrator's classes (under the overlay too; a failure shows on
// the frame's error overlay) and the sections (a failure goes to the debug console). A
// search shows the ring beside the field; a page change and the reload after a write are
// silent. Refresh and Retry load page 1 of the field's trimmed text under the overlay.
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/staff/StaffController.h"
#include "modules/admin/pages/staff/StaffDialogs.h"
#include "ui/register/RegisterPage.h"

class QPushButton;

namespace brackenloft {

class ExportButton;
class StatCard;

class AdminStaffScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 500;

    explicit AdminStaffScreen(QWidget* parent = nullptr);
    ~AdminStaffScreen() override;

    bool isLoading() const override;
    bool isWriting() const override { return m_resetting; }
    bool canManageStaff() const { return m_canManageStaff; }
    const Json& rows() const { return m_rows; }
    const QList<ClassOption>& classes() const { return m_classes; }
    const Json& sections() const { return m_sections; }
    const StaffController& controller() const { return *m_controller; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* activeCard() const { return m_activeCard; }
    StatCard* inactiveCard() const { return m_inactiveCard; }
    QPushButton* addStaffButton() const { return m_addStaff; }
    QPushButton* payrollButton() const { return m_payroll; }
    ExportButton* pdfButton() const { return m_pdf; }
    ExportButton* excelButton() const { return m_excel; }
    ExportButton* csvButton() const { return m_csv; }

    // Whether the stored role and position may manage staff.
    static bool mayManageStaff(const QString& adminRole, const QString& adminPosition);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;

private:
    void loadSecurityPrivilegeContext();
    QCoro::Task<void> fetchClasses();
    QCoro::Task<void> fetchSections();
    void applyTable();
    StaffDialogActions dialogActions(std::function<QCoro::Task<ApiReply>(Json)> request, WriteReport report);

    void showAddStaffModal();
    QCoro::Task<void> showEditStaffModal(Json record);
    void showDeleteDialog(const Json& record);
    QCoro::Task<void> resetStaffPassword(QString staffId, QString name);

    StaffController* m_controller = nullptr;
    Json m_rows = Json::array();
    QList<ClassOption> m_classes;
    Json m_sections = Json::array();
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
    bool m_canManageStaff = false;
    bool m_classesLoading = false;
    bool m_resetting = false;
    quint64 m_classesSerial = 0;

    StatCard* m_totalCard = nullptr;
    StatCard* m_activeCard = nullptr;
    StatCard* m_inactiveCard = nullptr;
    QPushButton* m_addStaff = nullptr;
    QPushButton* m_payroll = nullptr;
    ExportButton* m_pdf = nullptr;
    ExportButton* m_excel = nullptr;
    ExportButton* m_csv = nullptr;
};

} // namespace brackenloft
