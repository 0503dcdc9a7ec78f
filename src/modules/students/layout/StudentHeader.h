#pragma once
// The student portal's header: the shared portal header reading "studentName" and "studentRole",
// whose "My Profile" opens "/student/settings". (The student register has a banner of the
// same name in its own module.)
#include "ui/frame/PortalHeader.h"

namespace brackenloft::students {

class StudentHeader : public PortalHeader {
    Q_OBJECT
public:
    explicit StudentHeader(QWidget* parent = nullptr);
    static PortalHeaderConfig headerConfig();
};

} // namespace brackenloft::students
