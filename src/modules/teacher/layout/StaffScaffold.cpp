#include "modules/teacher/layout/StaffScaffold.h"

#include "modules/teacher/layout/StaffHeader.h"
#include "modules/teacher/layout/StaffSideBar.h"

namespace brackenloft {

StaffScaffold::StaffScaffold(QWidget* pageBody, QWidget* parent)
    : PortalScaffold(new StaffHeader, new StaffSideBar, pageBody, parent)
{
}

} // namespace brackenloft
