#pragma once
// The student portal's page frame: StudentHeader across the top, StudentSideBar down the left and the
// page body in the content area with the loading and error overlays (see ui/PageFrame.h).
#include "ui/frame/PageFrame.h"

namespace brackenloft {

class StudentScaffold : public PortalScaffold {
    Q_OBJECT
public:
    explicit StudentScaffold(QWidget* pageBody, QWidget* parent = nullptr);
};

} // namespace brackenloft
