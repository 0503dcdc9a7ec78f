#pragma once
// The student register's banner (not the student portal's header of the same name, which
// lives in modules/students/layout): on an indigo gradient, a school icon, "Student Registry
// Management", the line "<n> Students Registered" and a white "Refresh" button.
#include "ui/register/Registry.h"

namespace brackenloft::studentregister {

class StudentHeader : public RegistryHeaderCard {
    Q_OBJECT
public:
    explicit StudentHeader(QWidget* parent = nullptr);
};

} // namespace brackenloft::studentregister
