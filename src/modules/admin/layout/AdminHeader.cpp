/*
 * Fills in the shared portal header for administrators; headerConfig is static, so it can run in
 * the initializer list before the base part exists.
 */
#include "modules/admin/layout/AdminHeader.h"

#include "core/Session.h"

namespace brackenloft {

PortalHeaderConfig AdminHeader::headerConfig()
{
    return {
        .nameKey = QString::fromLatin1(keys::adminName),
        .roleKey = QString::fromLatin1(keys::adminRole),
        .profileRoute = QStringLiteral("/admin/settings"),
        .readFailureText = QStringLiteral("⚠️ Failed to parse local admin header preference maps: "),
    };
}

AdminHeader::AdminHeader(QWidget* parent) : PortalHeader(headerConfig(), parent)
{
}

} // namespace brackenloft
