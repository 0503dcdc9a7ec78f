#pragma once
// The teacher's sidebar ("TEACHER"). Every teacher sees every entry; "Attendance",
// "Students" and "Class Subjects" open only for form teachers (Session::isFormTeacher), the
// others showing the red "Access denied" snack bar, and the "Student Life" group answers
// every child with "Coming Soon". refusalFor gives the same answer for those routes when
// they are opened by name from anywhere.
#include "ui/frame/Sidebar.h"

#include <optional>

namespace brackenloft {

class StaffSideBar : public Sidebar {
    Q_OBJECT
public:
    explicit StaffSideBar(QWidget* parent = nullptr);

    // The routes that only form teachers open.
    static const QStringList& formTeacherRoutes();
    // nullopt when the stored staff role may open route; otherwise the refusal text.
    static std::optional<QString> refusalFor(const QString& route);
    static QString refusalText();

    QString storedRole() const { return m_role; }

    // _handleFormTeacherAccess: opens route for a form teacher, otherwise shows the refusal.
    void handleFormTeacherAccess(const QString& route);

protected:
    void loadState() override; // _loadStaffRole, then _loadStoredSchoolLogoAsset

private:
    SidebarMenu buildMenu();
    QString m_role;
};

} // namespace brackenloft
