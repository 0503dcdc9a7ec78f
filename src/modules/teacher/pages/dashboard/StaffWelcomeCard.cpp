/*
 * Turns a name, a role and an attendance callback into the options of the greeting card. The
 * constructor and setValues both go through optionsFor, so texts and actions are the same on
 * either way; the callback is kept as a member so that later updates can pass it again.
 */
#include "modules/teacher/pages/dashboard/StaffWelcomeCard.h"

namespace brackenloft {

// The base class is built before the member, so optionsFor still copies a full onAttendance before
// it is moved away.
StaffWelcomeCard::StaffWelcomeCard(const QString& displayName, const QString& staffRole,
                                   std::function<void()> onAttendance, QWidget* parent)
    : WelcomeCard(optionsFor(displayName, staffRole, onAttendance), parent)
    , m_onAttendance(std::move(onAttendance))
{
}

void StaffWelcomeCard::setValues(const QString& displayName, const QString& staffRole)
{
    setOptions(optionsFor(displayName, staffRole, m_onAttendance));
}

WelcomeCard::Options StaffWelcomeCard::optionsFor(const QString& displayName, const QString& staffRole,
                                                  const std::function<void()>& onAttendance)
{
    Options o;
    o.overline = QStringLiteral("OVERVIEW");
    o.name = displayName;
    o.subtitle = QStringLiteral(
        "Your academic tracking portals are synchronized. Monitor class assignments, compile grading sheets, "
        "structure terminal metrics reports, and access detailed breakdown evaluations directly through your "
        "operations management layout.");
    o.subtitleMaxWidth = 700;
    o.badge = Badge::pill(staffRole, QStringLiteral("shield"));
    Action performance;
    performance.label = QStringLiteral("Class Performance");
    performance.icon = QStringLiteral("school");
    performance.primary = true;
    performance.route = QStringLiteral("/teacher/reports");
    Action attendance;
    attendance.label = QStringLiteral("Student Attendance");
    attendance.icon = QStringLiteral("checklist");
    attendance.primary = false;
    attendance.route = QStringLiteral("/teacher/classes");
    // An empty callback becomes a function that does nothing, so onClick can be called without a
    // check.
    attendance.onClick = onAttendance ? onAttendance : [] {};
    o.actions = {performance, attendance};
    return o;
}

} // namespace brackenloft
