/*
 * Points the shared portal header at the staff name, staff role and teacher settings page.
 * headerConfig is static so that it can supply the base constructor's argument.
 */
#include "modules/teacher/layout/StaffHeader.h"

#include "core/Session.h"

namespace brackenloft {

PortalHeaderConfig StaffHeader::headerConfig()
{
    return {
        .nameKey = QString::fromLatin1(keys::staffName),
        .roleKey = QString::fromLatin1(keys::staffRole),
        .profileRoute = QStringLiteral("/teacher/settings"),
        .readFailureText = QStringLiteral("⚠️ Failed to parse local staff header preference maps: "),
    };
}

StaffHeader::StaffHeader(QWidget* parent) : PortalHeader(headerConfig(), parent)
{
}

} // namespace brackenloft
