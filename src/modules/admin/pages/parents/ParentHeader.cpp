/*
 * Hands an icon name and a title to RegistryHeaderCard and sets the two gradient colours; the
 * class adds no behaviour.
 */
#include "modules/admin/pages/parents/ParentHeader.h"

#include "ui/Theme.h"

namespace brackenloft::parentregister {

ParentHeader::ParentHeader(QWidget* parent)
    : RegistryHeaderCard(QStringLiteral("school"), QStringLiteral("Parent Registry Management"), parent)
{
    setObjectName(QStringLiteral("ParentHeader"));
    setBackground(theme::material::indigo700, theme::indigo);
}

} // namespace brackenloft::parentregister
