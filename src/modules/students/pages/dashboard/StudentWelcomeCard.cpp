/*
 * Turns a display name and a class name into the complete options of a welcome card. The
 * constructor and setValues both go through optionsFor, so an update differs from the first card
 * only in the name and the badge.
 */
#include "modules/students/pages/dashboard/StudentWelcomeCard.h"

namespace brackenloft {

StudentWelcomeCard::StudentWelcomeCard(const QString& displayName, const QString& className, QWidget* parent)
    : WelcomeCard(optionsFor(displayName, className), parent)
{
}

// Hands over a whole new set of options, fixed texts and buttons included, instead of changing
// single fields.
void StudentWelcomeCard::setValues(const QString& displayName, const QString& className)
{
    setOptions(optionsFor(displayName, className));
}

// Static because the constructor calls it for the base class's argument, before this object is
// usable.
WelcomeCard::Options StudentWelcomeCard::optionsFor(const QString& displayName, const QString& className)
{
    Options o;
    o.overline = QStringLiteral("STUDENT OVERVIEW");
    o.name = displayName;
    o.subtitle = QStringLiteral(
        "Your student profile tracking maps are fully updated. Access structural lesson worksheets, download "
        "academic assignments, monitor financial balances, and review analytics indicators instantly through your "
        "terminal navigation configuration.");
    o.subtitleMaxWidth = 700;
    o.badge = Badge::pill(className, QStringLiteral("shield"));
    Action reports;
    reports.label = QStringLiteral("Academic Reports");
    reports.icon = QStringLiteral("school");
    reports.primary = true;
    reports.route = QStringLiteral("/student/reports");
    Action fees;
    fees.label = QStringLiteral("Fee Management");
    fees.icon = QStringLiteral("receipt");
    fees.primary = false;
    fees.route = QStringLiteral("/student/finance");
    o.actions = {reports, fees};
    return o;
}

} // namespace brackenloft
