/*
 * Builds the student portal's frame by handing a new header, a new sidebar and the page body to
 * PortalScaffold.
 */
#include "modules/students/layout/StudentScaffold.h"

#include "modules/students/layout/StudentHeader.h"
#include "modules/students/layout/StudentSideBar.h"

namespace brackenloft {

StudentScaffold::StudentScaffold(QWidget* pageBody, QWidget* parent)
    : PortalScaffold(new students::StudentHeader, new StudentSideBar, pageBody, parent)
{
}

} // namespace brackenloft
