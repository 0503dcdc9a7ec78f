/*
 * Builds the teacher's menu and keeps three routes for form teachers. loadState reads the stored
 * role and logo and then sets the menu, whose guarded entries call handleFormTeacherAccess when
 * pressed. That method judges by the role kept in m_role, while the static refusalFor needs no
 * sidebar and asks Session itself, so it also serves routes opened from elsewhere. Both give the
 * same refusal text.
 */
#include "modules/teacher/layout/StaffSideBar.h"
#include "core/Log.h"
#include "core/Session.h"
#include "ui/frame/ComingSoon.h"
#include "ui/dialogs/Toast.h"

namespace brackenloft {

StaffSideBar::StaffSideBar(QWidget* parent) : Sidebar(QStringLiteral("TEACHER"), parent)
{
    setObjectName(QStringLiteral("StaffSideBar"));
    // Called from this constructor because a virtual call made in the base constructor would not
    // yet reach this class's loadState.
    refresh();
}

// Only refusalFor consults this list. The menu entries carry their guard separately in buildMenu,
// so a route added here needs the guard on its entry as well, or a press there skips
// handleFormTeacherAccess.
const QStringList& StaffSideBar::formTeacherRoutes()
{
    static const QStringList routes{QStringLiteral("/teacher/classes"), QStringLiteral("/teacher/students"),
                                    QStringLiteral("/teacher/subjects")};
    return routes;
}

QString StaffSideBar::refusalText()
{
    return QStringLiteral("Access denied: This track can only be accessed by staff assigned the 'Form Teacher' role.");
}

// The whole route name has to match a listed one. The role is looked up only for a listed route,
// and nullopt says merely that this rule does not object, not that the route exists.
std::optional<QString> StaffSideBar::refusalFor(const QString& route)
{
    if (formTeacherRoutes().contains(route) && !Session::isFormTeacher())
        return refusalText();
    return std::nullopt;
}

// Uses the role read by the last loadState, so a role stored since then counts here only after the
// next one.
void StaffSideBar::handleFormTeacherAccess(const QString& route)
{
    if (Session::isFormTeacher(m_role)) {
        openRoute(route);
        return;
    }
    showToast(this, refusalText(), ToastOptions::error(4000));
}

// The menu is the same for each role, because the role is tested when an entry is pressed and not
// while the menu is built. Both actions capture this sidebar and must not be called after it is
// destroyed.
SidebarMenu StaffSideBar::buildMenu()
{
    const SidebarNode::Action guard = [this](const QString& route) { handleFormTeacherAccess(route); };
    // The route is ignored, so the children of a group given this action show the dialog instead
    // of opening their pages.
    const SidebarNode::Action comingSoon = [this](const QString&) { showComingSoonModal(this); };
    return {
        SidebarNode::entry(QStringLiteral("Dashboard"), QStringLiteral("grid"), QStringLiteral("/teacher-dashboard")),
        SidebarNode::heading(QStringLiteral("QUICK ACTIONS")),
        SidebarNode::entry(QStringLiteral("Attendance"), QStringLiteral("check list"), QStringLiteral("/teacher/classes"), guard),
        SidebarNode::entry(QStringLiteral("Assignments"), QStringLiteral("assignment clipboard"), QStringLiteral("/teacher/assignments")),
        SidebarNode::entry(QStringLiteral("CA Grading"), QStringLiteral("open book"), QStringLiteral("/teacher/ca-grading")),
        SidebarNode::entry(QStringLiteral("Students"), QStringLiteral("people"), QStringLiteral("/teacher/students"), guard),
        SidebarNode::entry(QStringLiteral("Class Subjects"), QStringLiteral("open book"), QStringLiteral("/teacher/subjects"), guard),
        SidebarNode::entry(QStringLiteral("Analytics"), QStringLiteral("bar chart"), QStringLiteral("/teacher/reports")),
        SidebarNode::entry(QStringLiteral("Classroom Chat"), QStringLiteral("chat with a dot"), QStringLiteral("/teacher/chatroom")),
        SidebarNode::heading(QStringLiteral("ACADEMIC MANAGEMENT")),
        SidebarNode::group(QStringLiteral("Assessments & Exams"), QStringLiteral("gavel"),
                           {{QStringLiteral("Termly Exams"), QStringLiteral("/teacher/exams")},
                            {QStringLiteral("Quizzes"), QStringLiteral("/teacher/quizzes")},
                            {QStringLiteral("Timetable"), QStringLiteral("/teacher/timetable")}}),
        SidebarNode::group(QStringLiteral("Curriculum"), QStringLiteral("open book"),
                           {{QStringLiteral("Lesson Plans"), QStringLiteral("/teacher/lesson-plans")},
                            {QStringLiteral("Lesson Notes"), QStringLiteral("/teacher/lesson-notes")}}),
        SidebarNode::heading(QStringLiteral("STUDENT DEVELOPMENT")),
        SidebarNode::group(QStringLiteral("Student Life"), QStringLiteral("trophy"),
                           {{QStringLiteral("Study Groups"), QStringLiteral("/teacher/study-groups")},
                            {QStringLiteral("Feedback"), QStringLiteral("/teacher/feedback")},
                            {QStringLiteral("Elections"), QStringLiteral("/teacher/elections")},
                            {QStringLiteral("Academic Goals"), QStringLiteral("/teacher/goals")}},
                           comingSoon),
        SidebarNode::heading(QStringLiteral("SYSTEM & FINANCE")),
        SidebarNode::entry(QStringLiteral("Announcements"), QStringLiteral("megaphone"), QStringLiteral("/teacher/announcements")),
        SidebarNode::entry(QStringLiteral("Bank Details"), QStringLiteral("bank"), QStringLiteral("/teacher/bank-details")),
        SidebarNode::entry(QStringLiteral("Account Settings"), QStringLiteral("person with gear"), QStringLiteral("/teacher/settings")),
    };
}

// A missing role becomes an empty string. The logo has its own try block, so a failure there is
// logged and the menu is still set.
void StaffSideBar::loadState()
{
    // _loadStaffRole
    m_role = Preferences::text(QString::fromLatin1(keys::staffRole)).value_or(QString());
    // _loadStoredSchoolLogoAsset
    try {
        const std::optional<QString> logo = Preferences::text(QString::fromLatin1(keys::schoolLogo));
        // A logo of blanks only, such as "  ", counts as none. If the read throws, this call is
        // skipped and the logo set earlier remains.
        setLogo(logo && !logo->trimmed().isEmpty() ? logo : std::nullopt);
    } catch (const std::exception& e) {
        log::line(QStringLiteral("⚠️ Failed to parse local sidebar shared logo index: ") + QString::fromUtf8(e.what()));
    }
    setMenu(buildMenu());
}

} // namespace brackenloft
