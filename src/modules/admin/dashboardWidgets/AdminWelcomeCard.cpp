/*
 * Fills the shared WelcomeCard with a subtitle and two actions chosen by the administrator's role.
 * The constructor and setAdmin both go through optionsFor, which builds a complete set of options
 * each time, so nothing of the previous role remains after a change.
 */
#include "modules/admin/dashboardWidgets/AdminWelcomeCard.h"

namespace brackenloft {

AdminWelcomeCard::AdminWelcomeCard(const QString& name, const QString& role, QWidget* parent)
    : WelcomeCard(optionsFor(name, role), parent)
    , m_adminName(name)
    , m_adminRole(role)
{
}

void AdminWelcomeCard::setAdmin(const QString& name, const QString& role)
{
    // The last name and role are kept only for this comparison here, which spares the card a
    // rebuild when neither has changed.
    if (name == m_adminName && role == m_adminRole)
        return;
    m_adminName = name;
    m_adminRole = role;
    setOptions(optionsFor(name, role));
}

// Outer spaces and letter case do not count, so " Super Admin " matches; any other role, an empty
// one included, gets the general card.
bool AdminWelcomeCard::isFinanceAdmin(const QString& role)
{
    const QString r = role.trimmed().toLower();
    return r == QLatin1String("super admin") || r == QLatin1String("global admin");
}

// Runs before the members are set, as an argument to the base constructor, so it must work from
// its parameters alone.
WelcomeCard::Options AdminWelcomeCard::optionsFor(const QString& name, const QString& role)
{
    Options o;
    o.overline = QStringLiteral("OVERVIEW");
    o.name = name;
    o.subtitleMaxWidth = 600;
    o.badge = Badge::iconOnly(QStringLiteral("verified user"));
    if (isFinanceAdmin(role)) {
        o.subtitle = QStringLiteral(
            "Your school management systems are running optimally. You have pending approvals for the new semester "
            "and 4 unread administrative notifications.");
        o.actions = {
            {QStringLiteral("Manage Students"), QStringLiteral("person search"), true, QStringLiteral("/admin-students"), {}},
            {QStringLiteral("Revenue Reports"), QStringLiteral("analytics"), false, QStringLiteral("/admin-payment-history"), {}},
        };
    } else {
        o.subtitle = QStringLiteral(
            "Your academic and operational systems are active. Monitor class performance, student engagement, "
            "attendance records, and daily school activities efficiently.");
        o.actions = {
            {QStringLiteral("Manage Students"), QStringLiteral("school"), true, QStringLiteral("/class-performance"), {}},
            {QStringLiteral("Student Attendance"), QStringLiteral("fact check"), false, QStringLiteral("/attendance-report"), {}},
        };
    }
    return o;
}

} // namespace brackenloft
