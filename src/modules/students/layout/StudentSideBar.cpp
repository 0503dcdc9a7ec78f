/*
 * Gives the student portal its sidebar menu and school logo. studentMenu() builds the same fixed
 * tree on each call, and loadState() puts it into the base Sidebar if no menu is there yet, then
 * reads the stored logo again. The menu therefore stays as first set, while the logo follows what
 * Preferences holds at each run.
 */
#include "modules/students/layout/StudentSideBar.h"
#include "core/Log.h"
#include "core/Session.h"

namespace brackenloft {

StudentSideBar::StudentSideBar(QWidget* parent) : Sidebar(QStringLiteral("STUDENT"), parent)
{
    setObjectName(QStringLiteral("StudentSideBar"));
    // In this body the object already is a StudentSideBar, so virtual calls made under refresh()
    // reach the loadState() below; from the base constructor they would not.
    refresh();
}

// "/student/assignments stands under both "My Learning" and "Assessments", so a route does not
// identify a single menu row.
SidebarMenu StudentSideBar::studentMenu()
{
    return {
        SidebarNode::entry(QStringLiteral("Dashboard"), QStringLiteral("grid"), QStringLiteral("/student-dashboard")),
        SidebarNode::heading(QStringLiteral("ACADEMICS")),
        SidebarNode::group(QStringLiteral("My Learning"), QStringLiteral("graduation cap"),
                           {{QStringLiteral("Attendance"), QStringLiteral("/student/attendance")},
                            {QStringLiteral("Assignments"), QStringLiteral("/student/assignments")},
                            {QStringLiteral("Lesson Notes"), QStringLiteral("/student/lesson-notes")},
                            {QStringLiteral("Timetable"), QStringLiteral("/student/timetable")},
                            {QStringLiteral("Announcements"), QStringLiteral("/student/announcements")}}),
        SidebarNode::group(QStringLiteral("Performance"), QStringLiteral("insights"),
                           {{QStringLiteral("Analytics"), QStringLiteral("/student/analytics")},
                            {QStringLiteral("Report Sheet"), QStringLiteral("/student/reports")}}),
        SidebarNode::group(QStringLiteral("Assessments"), QStringLiteral("quiz sheet"),
                           {{QStringLiteral("Assignments"), QStringLiteral("/student/assignments")},
                            {QStringLiteral("Quizzes"), QStringLiteral("/student/quizzes")},
                            {QStringLiteral("Exams"), QStringLiteral("/student/exams")},
                            {QStringLiteral("JAMB Practice"), QStringLiteral("/student/exams/jamb")},
                            {QStringLiteral("NECO/WAEC"), QStringLiteral("/student/exams/neco-waec")},
                            {QStringLiteral("BECE"), QStringLiteral("/student/exams/bece")},
                            {QStringLiteral("Cambridge"), QStringLiteral("/student/exams/cambridge")},
                            {QStringLiteral("Common Entrance"), QStringLiteral("/student/exams/common-entrance")}}),
        SidebarNode::heading(QStringLiteral("COMMUNICATION")),
        SidebarNode::group(QStringLiteral("Community"), QStringLiteral("speech bubble"),
                           {{QStringLiteral("Classroom Chat"), QStringLiteral("/student/chatroom")},
                            {QStringLiteral("Virtual Classes"), QStringLiteral("/student/virtual-classes")}}),
        SidebarNode::heading(QStringLiteral("FINANCE")),
        SidebarNode::entry(QStringLiteral("School Fees"), QStringLiteral("wallet"), QStringLiteral("/student/finance")),
        SidebarNode::heading(QStringLiteral("ENTERTAINMENT")),
        SidebarNode::entry(QStringLiteral("Gaming Center"), QStringLiteral("game controller"), QStringLiteral("/student/gaming-center")),
    };
}

void StudentSideBar::loadState()
{
    // Filled once: a later run keeps the menu already there.
    if (menu().isEmpty())
        setMenu(studentMenu());
    // _loadStoredSchoolLogoAsset
    try {
        // The optional is empty when no logo is stored, so it is tested before its text is read.
        const std::optional<QString> logo = Preferences::text(QString::fromLatin1(keys::schoolLogo));
        // A text of blanks counts as no logo and clears one set earlier. The trimming serves the
        // test alone: the stored text is passed on as it is.
        setLogo(logo && !logo->trimmed().isEmpty() ? logo : std::nullopt);
    } catch (const std::exception& e) {
        // A failed read is logged and goes no further, so the sidebar keeps its menu and the logo
        // it had.
        log::line(QStringLiteral("⚠️ Failed to parse local sidebar shared logo index: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace brackenloft
