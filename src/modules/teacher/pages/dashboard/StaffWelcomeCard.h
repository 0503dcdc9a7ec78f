#pragma once
// The teacher dashboard's greeting card: "Welcome back, " and the teacher's name, the role
// badge (the role in capitals), the portal text and two quick actions: "Class Performance"
// opens the session broadsheet selector; "Student Attendance" runs the attendance action
// the dashboard hands in (its form-teacher gate, then the class attendance page).
#include "ui/WelcomeCard.h"

#include <functional>

namespace brackenloft {

class StaffWelcomeCard : public WelcomeCard {
    Q_OBJECT
public:
    StaffWelcomeCard(const QString& displayName, const QString& staffRole, std::function<void()> onAttendance,
                     QWidget* parent = nullptr);

    // Redraws the card with a new name and role.
    void setValues(const QString& displayName, const QString& staffRole);

private:
    static Options optionsFor(const QString& displayName, const QString& staffRole,
                              const std::function<void()>& onAttendance);
    std::function<void()> m_onAttendance;
};

} // namespace brackenloft
