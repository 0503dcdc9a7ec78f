/*
 * Gives the shared registry card its student look: the school icon, the title and a background
 * from indigo to an indigo-navy blend.
 */
#include "modules/admin/pages/students/StudentHeader.h"

#include "ui/Theme.h"

namespace brackenloft::studentregister {

StudentHeader::StudentHeader(QWidget* parent)
    : RegistryHeaderCard(QStringLiteral("school"), QStringLiteral("Student Registry Management"), parent)
{
    setObjectName(QStringLiteral("StudentHeader"));
    setBackground(theme::indigo, theme::blend(theme::indigo, theme::navyDeep, 0.35));
}

} // namespace brackenloft::studentregister
