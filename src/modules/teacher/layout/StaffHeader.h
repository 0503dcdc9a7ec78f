#pragma once
// The teacher portal's header: the shared portal header reading "staffName" and "staffRole",
// whose "My Profile" opens "/teacher/settings".
#include "ui/frame/PortalHeader.h"

namespace brackenloft {

class StaffHeader : public PortalHeader {
    Q_OBJECT
public:
    explicit StaffHeader(QWidget* parent = nullptr);
    static PortalHeaderConfig headerConfig();
};

} // namespace brackenloft
