#pragma once
// The teacher portal's page frame: StaffHeader across the top, StaffSideBar down the left and the
// page body in the content area with the loading and error overlays (see ui/PageFrame.h).
#include "ui/frame/PageFrame.h"

namespace brackenloft {

class StaffScaffold : public PortalScaffold {
    Q_OBJECT
public:
    explicit StaffScaffold(QWidget* pageBody, QWidget* parent = nullptr);
};

} // namespace brackenloft
