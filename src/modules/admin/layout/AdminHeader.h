#pragma once
// The administrator portal's header: the shared portal header reading "adminName" and "adminRole",
// whose "My Profile" opens "/admin/settings".
#include "ui/frame/PortalHeader.h"

namespace brackenloft {

class AdminHeader : public PortalHeader {
    Q_OBJECT
public:
    explicit AdminHeader(QWidget* parent = nullptr);
    static PortalHeaderConfig headerConfig();
};

} // namespace brackenloft
