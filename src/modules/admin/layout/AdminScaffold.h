#pragma once
// The administrator portal's page frame: AdminHeader across the top, AdminSidebar down the left and the
// page body in the content area with the loading and error overlays (see ui/PageFrame.h).
#include "ui/frame/PageFrame.h"

namespace brackenloft {

class AdminScaffold : public PortalScaffold {
    Q_OBJECT
public:
    explicit AdminScaffold(QWidget* pageBody, QWidget* parent = nullptr);
};

} // namespace brackenloft
