/*
 * Hands the shared portal frame a new header, a new sidebar and the caller's page body.
 */
#include "modules/admin/layout/AdminScaffold.h"

#include "modules/admin/layout/AdminHeader.h"
#include "modules/admin/layout/AdminSidebar.h"

namespace brackenloft {

AdminScaffold::AdminScaffold(QWidget* pageBody, QWidget* parent)
    : PortalScaffold(new AdminHeader, new AdminSidebar, pageBody, parent)
{
}

} // namespace brackenloft
