#pragma once
// The student's sidebar ("STUDENT"): the same menu for every student; every choice opens
// its route (routes no table holds answer with "Coming Soon").
#include "ui/frame/Sidebar.h"

namespace brackenloft {

class StudentSideBar : public Sidebar {
    Q_OBJECT
public:
    explicit StudentSideBar(QWidget* parent = nullptr);

    static SidebarMenu studentMenu();

protected:
    void loadState() override; // _loadStoredSchoolLogoAsset
};

} // namespace brackenloft
