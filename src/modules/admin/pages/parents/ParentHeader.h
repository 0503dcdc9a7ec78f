#pragma once
// The parent register's banner: on an indigo gradient (indigo 700 to indigo 500), a school
// icon, "Parent Registry Management", the line "<n> Parents Registered" and a white
// "Refresh" button.
#include "ui/register/Registry.h"

namespace brackenloft::parentregister {

class ParentHeader : public RegistryHeaderCard {
    Q_OBJECT
public:
    explicit ParentHeader(QWidget* parent = nullptr);
};

} // namespace brackenloft::parentregister
