/*
 * Sets up the shared portal header for students by giving its base the preference keys, profile
 * route and read-failure text.
 */
#include "modules/students/layout/StudentHeader.h"

#include "core/Session.h"

namespace brackenloft::students {

PortalHeaderConfig StudentHeader::headerConfig()
{
    return {
        .nameKey = QString::fromLatin1(keys::studentName),
        .roleKey = QString::fromLatin1(keys::studentRole),
        .profileRoute = QStringLiteral("/student/settings"),
        .readFailureText = QStringLiteral("⚠️ Failed to parse local student header preference maps: "),
    };
}

// headerConfig() runs before the base exists, so it must not use object state.
StudentHeader::StudentHeader(QWidget* parent) : PortalHeader(headerConfig(), parent)
{
}

} // namespace brackenloft::students
