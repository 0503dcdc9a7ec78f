#include "app/MyApp.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminSidebar.h"
#include "modules/students/layout/StudentSideBar.h"
#include "modules/teacher/layout/StaffSideBar.h"
#include "support/PageHarness.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/Icons.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/PageFrame.h"
#include "ui/Navigator.h"
#include "ui/dialogs/Toast.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tst_sidebars {

using namespace brackenloft;

namespace {

using testenv::roleSeed;

// One line per menu row: "# HEADING", "Entry -> /route" or "Group {Child -> /r; ...}".
QStringList flatten(const SidebarMenu& menu)
{
    // Menu order is kept, so a moved row fails a comparison just as a changed one does. Icons are
    // left out of the text and are checked on their own in everyMenuIconIsDrawn.
    QStringList out;
    for (const SidebarNode& n : menu) {
        switch (n.kind) {
        case SidebarNode::Kind::Heading: out << "# " + n.text; break;
        case SidebarNode::Kind::Entry: out << n.text + " -> " + n.route; break;
        case SidebarNode::Kind::Group: {
            QStringList children;
            for (const auto& [label, route] : n.children)
                children << label + " -> " + route;
            out << n.text + " {" + children.join("; ") + "}";
            break;
        }
        }
    }
    return out;
}

// The texts of the drawn lines a menu should give: entries, group titles and children.
QStringList drawnTexts(const SidebarMenu& menu)
{
    // Children are listed right after their group whether or not the group is open. Comparing this
    // with itemTexts therefore also demands that a sidebar keeps buttons for the lines of closed
    // groups.
    QStringList out;
    for (const SidebarNode& n : menu) {
        if (n.kind == SidebarNode::Kind::Heading)
            continue;
        out << n.text;
        for (const auto& child : n.children)
            out << child.first;
    }
    return out;
}

// Reads the buttons a sidebar really made, in their order, so the result can be compared with
// drawnTexts of the same menu.
QStringList itemTexts(const Sidebar& s)
{
    QStringList out;
    for (SidebarButton* b : s.items()) {
        // A mismatch returns a one-element list holding the message instead of the texts. The
        // caller's QCOMPARE then fails and prints which button is wrong, without this helper
        // needing a test macro of its own.
        if (b->accessibleName() != b->text())
            return {QStringLiteral("accessible name differs for ") + b->text()};
        out << b->text();
    }
    return out;
}

// The administrator's 32 rows; row 4 is given with the children an administrator of the
// "Super Admin" level sees.
const QStringList& adminRows()
{
    // The position of a row in this list matters: the hiddenRows numbers in
    // adminMenuFollowsRoleAndPosition_data count from 1 along it. Inserting a row in the middle
    // shifts the numbers after it, so those lists have to be changed together with this one.
    static const QStringList rows{
        "Dashboard -> /admin-dashboard",
        "# SCHOOL MANAGEMENT",
        "Academic Setup {Classes -> /admin-classes; Class Categories -> /admin-class-category; Subjects -> /admin-subjects; Sessions -> /admin-sessions}",
        "User Management {Staff -> /admin-staff; Students -> /admin-students; Parents / Guardians -> /admin-parents; Employees -> /admin-employees; Administrators -> /admin-administrators}",
        "# ACADEMICS",
        "Learning & Teaching {Attendance -> /admin-attendance; Lesson Plans -> /admin-lesson-plans; Assignments -> /admin-assignments; Class Timetable -> /admin-timetable}",
        "Student Performance {Class Performance Overview -> /admin-students-top-performance; Academic Insights -> /admin-students-academic-insight}",
        "Assessments & Exams {Manage Assessments -> /admin-assessments; Terminal Examination -> /admin-terminal-exam}",
        "Academic Reports {Terminal Report -> /admin-terminal-report; Terminal Spreadsheet -> /admin-terminal-sheet; Session Spreadsheet -> /admin-session-sheet}",
        "# ADMIN OPERATIONS",
        "Notifications {Staff Notifications -> /admin-staff-notifications; Parent Notifications -> /admin-parent-notifications}",
        "Events & Clubs {Manage Clubs -> /admin-clubs; Manage Events -> /admin-events}",
        "Elections {Election Insights -> /admin-election-insights; All Elections -> /admin-elections; Manage Positions -> /admin-positions; Manage Candidates -> /admin-candidates}",
        "# LIBRARY MANAGEMENT",
        "Library {Librarians -> /admin-librarians; Library Insights -> /admin-library-insights; Books -> /admin-books; Book Categories -> /admin-book-categories; Issued Books -> /admin-issued-books; Issue Book -> /admin-issue-book; Returned Books -> /admin-returned-books}",
        "# FINANCIAL MANAGEMENT",
        "Fees Management {Fee Structures -> /admin-fees; Generate Fees -> /admin-generate-fees; Generated Fees -> /admin-generated-fees; Class Fee Tracker -> /admin-class-fee-tracker; Fee Collection -> /admin-fee-collection; Payment History -> /admin-payment-history}",
        "Payroll Management {Payroll List -> /admin-payroll-list; Staff Surcharge -> /admin-staff-surcharge; Staff Rewards -> /admin-staff-rewards}",
        "Expenses Management {All Expenses -> /admin-expense-history}",
        "# ASSETS & INVENTORY",
        "School Store {Storekeepers -> /admin-storekeepers; Store Insights -> /admin-store-insights; Inventory -> /admin-inventory; Categories -> /admin-store-categories; Issued Items -> /admin-issued-items}",
        "# HEALTH SERVICES",
        "Clinic Management {Clinic Staff -> /admin-clinic-staff; Clinic Insights -> /admin-clinic-insights; Patient Records -> /admin-patient-records; Inventory -> /admin-clinic-inventory; Treat Patients -> /admin-treatment}",
        "# TRANSPORT",
        "Transportation {Transport Insights -> /admin-transport-insights; Routes -> /admin-routes; Assigned Students -> /admin-assigned-students; Drivers -> /admin-drivers; Vehicles -> /admin-vehicles; Records -> /admin-transport-records; Settings -> /admin-transport-settings}",
        "# HOSTEL MANAGEMENT",
        "Hostel {Hostel Insights -> /admin-hostel-insights; Hostel Staff -> /admin-hostel-staff; Staff Blocks -> /admin-hostel-staff-blocks; Hostel Blocks -> /admin-hostel-blocks; Rooms -> /admin-rooms; Allocate Students -> /admin-hostel-allocate; Hostel Attendance -> /admin-hostel-attendance}",
        "# SYSTEM",
        "Performance Reports -> /admin-performance",
        "Alumni Management -> /admin-alumni",
        "System Settings -> /admin-settings",
        "System Updates -> /admin-updates",
    };
    return rows;
}

// One table serves each role tried, because the staff menu does not depend on the role; the Form
// Teacher rule takes effect on the click instead. Texts and routes need not match: "Attendance"
// leads to /teacher/classes and "Analytics" to /teacher/reports.
const QStringList kStaffMenu{
    "Dashboard -> /teacher-dashboard",
    "# QUICK ACTIONS",
    "Attendance -> /teacher/classes",
    "Assignments -> /teacher/assignments",
    "CA Grading -> /teacher/ca-grading",
    "Students -> /teacher/students",
    "Class Subjects -> /teacher/subjects",
    "Analytics -> /teacher/reports",
    "Classroom Chat -> /teacher/chatroom",
    "# ACADEMIC MANAGEMENT",
    "Assessments & Exams {Termly Exams -> /teacher/exams; Quizzes -> /teacher/quizzes; Timetable -> /teacher/timetable}",
    "Curriculum {Lesson Plans -> /teacher/lesson-plans; Lesson Notes -> /teacher/lesson-notes}",
    "# STUDENT DEVELOPMENT",
    "Student Life {Study Groups -> /teacher/study-groups; Feedback -> /teacher/feedback; Elections -> /teacher/elections; Academic Goals -> /teacher/goals}",
    "# SYSTEM & FINANCE",
    "Announcements -> /teacher/announcements",
    "Bank Details -> /teacher/bank-details",
    "Account Settings -> /teacher/settings",
};

// "Assignments" stands under both "My Learning" and "Assessments" with the same route. The
// highlight test depends on this pair to check a route that belongs to two groups at once.
const QStringList kStudentMenu{
    "Dashboard -> /student-dashboard",
    "# ACADEMICS",
    "My Learning {Attendance -> /student/attendance; Assignments -> /student/assignments; Lesson Notes -> /student/lesson-notes; Timetable -> /student/timetable; Announcements -> /student/announcements}",
    "Performance {Analytics -> /student/analytics; Report Sheet -> /student/reports}",
    "Assessments {Assignments -> /student/assignments; Quizzes -> /student/quizzes; Exams -> /student/exams; JAMB Practice -> /student/exams/jamb; NECO/WAEC -> /student/exams/neco-waec; BECE -> /student/exams/bece; Cambridge -> /student/exams/cambridge; Common Entrance -> /student/exams/common-entrance}",
    "# COMMUNICATION",
    "Community {Classroom Chat -> /student/chatroom; Virtual Classes -> /student/virtual-classes}",
    "# FINANCE",
    "School Fees -> /student/finance",
    "# ENTERTAINMENT",
    "Gaming Center -> /student/gaming-center",
};

// Every route a menu names.
QStringList routesOf(const SidebarMenu& menu)
{
    // Duplicates are kept, so the student menu yields /student/assignments twice. That does no
    // harm in Host, which gives each route the same kind of builder.
    QStringList out;
    for (const SidebarNode& n : menu) {
        if (!n.route.isEmpty())
            out << n.route;
        for (const auto& child : n.children)
            out << child.second;
    }
    return out;
}

// A page standing in for a portal screen: the portal's sidebar beside an empty body.
template <typename S>
RouteBuilder pageWith()
{
    // The page is created without a parent and handed to whoever calls the builder, normally the
    // navigator. The layout makes the sidebar a child of the page, so deleting the page deletes
    // its sidebar too. The stretch takes the spare width and keeps the sidebar at the left edge.
    return [](const RouteContext&) {
        auto* page = new QWidget();
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new S());
        row->addStretch(1);
        return page;
    };
}

// A window with a navigator whose every menu route opens a stand-in page with the sidebar S.
template <typename S>
struct Host {
    // Owns the navigator through Qt's parent link, so destroying the Host takes the navigator with
    // it. Pointers got from sidebar() or open() must not be used after the Host has left its
    // scope.
    QWidget window;
    Navigator* nav = nullptr;
    // The menu given here decides which routes can be opened, not what the sidebar on the page
    // displays; each sidebar builds its own menu from what is stored at that moment.
    explicit Host(const SidebarMenu& menu)
    {
        RouteMap routes;
        for (const QString& r : routesOf(menu))
            routes.insert(r, pageWith<S>());
        nav = new Navigator(routes, &window);
        // The "home" label is the page at the bottom of the stack, which is why route lists in the
        // tests start with "/" followed by the opened route.
        testenv::showNavigator(window, nav, new QLabel(QStringLiteral("home")), QSize(1100, 900));
    }
    // Looks the sidebar up afresh on the current page, because a choice in the menu replaces the
    // page and its sidebar along with it. Returns null when there is no page or the page holds no
    // S, so callers check the result before using it.
    S* sidebar() const { return nav->currentPage() ? nav->currentPage()->template findChild<S*>() : nullptr; }
    S* open(const QString& route)
    {
        // Pushes on top of the present stack: after a first open("/student/exams") the route names
        // are "/" and "/student/exams".
        nav->pushNamed(route);
        QCoreApplication::processEvents(); // lays the page out
        return sidebar();
    }
};

SidebarMenu fullAdminMenu()
{
    // With all three flags on, the host also knows routes that the seeded account's own menu may
    // leave out, so a test does not depend on the two menus agreeing.
    return AdminSidebar::menuFor({.isSuper = true, .isGlobal = true, .canManage = true});
}

void expandIfNeeded(Sidebar* s, const QString& group)
{
    // A click on a group header toggles it, so clicking one that is already open would close it.
    // This happens easily, since the group of the current route opens by itself.
    if (!s->isGroupExpanded(group))
        testenv::click(s->item(group));
    QCoreApplication::processEvents(); // lays the opened group out
}

} // namespace

// QtTest runs the private slots as tests and feeds each one the rows of the slot with the same
// name and a _data suffix. The init slot runs before each of those rows, so rows must not count on
// what an earlier one stored.
class TestSidebars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }
    // Clears the session before each row, so that a role seeded by one row does not decide the
    // menu of the next.
    void init() { testenv::clearSession(); }

    void adminMenuFollowsRoleAndPosition_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QList<int>>("hiddenRows"); // 1-based row numbers of the table
        QTest::addColumn<bool>("superChildren");   // "Employees" and "Administrators" listed

        // Rows 16 to 19 are the financial heading with its three groups, and 31 and 32 are System
        // Settings and System Updates. The list below adds rows 3 and 4, Academic Setup and User
        // Management, for accounts whose position does not let them manage.
        const QList<int> reducedManage{16, 17, 18, 19, 31, 32};
        const QList<int> reduced{3, 4, 16, 17, 18, 19, 31, 32};
        QTest::newRow("global admin") << "Global Admin" << "moderator" << QList<int>{} << true;
        // The position makes no difference to a Super Admin: "coordinator" here and an empty
        // position in the next row both lose row 32 alone.
        QTest::newRow("super admin") << "Super Admin" << "coordinator" << QList<int>{32} << true;
        QTest::newRow("super admin without position") << "Super Admin" << "" << QList<int>{32} << true;
        QTest::newRow("basic administrator") << "Basic Admin" << "administrator" << reducedManage << false;
        QTest::newRow("basic coordinator") << "Basic Admin" << "coordinator" << reduced << false;
        QTest::newRow("nothing stored") << QString() << QString() << reduced << false;
        // The role is compared with its letter case, so "super admin" gives no more than a Basic
        // Admin in the same position gets.
        QTest::newRow("role in small letters") << "super admin" << "moderator" << reduced << false;
        // Role and position count separately. The misspelt role earns nothing, yet the position
        // "administrator" still keeps rows 3 and 4, which makes this row equal to "basic
        // administrator".
        QTest::newRow("role in small letters, administrator") << "global admin" << "administrator" << reducedManage << false;
        QTest::newRow("position in capitals") << "Basic Admin" << "Administrator" << reduced << false;
    }
    void adminMenuFollowsRoleAndPosition()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(QList<int>, hiddenRows);
        QFETCH(bool, superChildren);
        // Has to come before the sidebar is constructed, since the role and position stored here
        // are what its menu is derived from.
        testenv::seedAdmin(roleSeed(role, position));

        QStringList expected;
        // Builds the expectation by taking rows away from the full table. A Super Admin with
        // hiddenRows {32} is left with 31 rows, a Basic Admin coordinator with 32 - 8 = 24.
        for (int i = 0; i < adminRows().size(); ++i) {
            if (hiddenRows.contains(i + 1))
                continue;
            QString row = adminRows()[i];
            // Only the last two children are cut out, so the row ends in "Parents / Guardians ->
            // /admin-parents}" and the closing brace stays. When row 4 is hidden altogether, the
            // loop has already passed over it.
            if (i + 1 == 4 && !superChildren)
                row.replace("; Employees -> /admin-employees; Administrators -> /admin-administrators", "");
            expected << row;
        }

        // This sidebar is not shown or put in a window, so menu(), items() and headings() have to
        // give full answers without a first show.
        AdminSidebar sidebar;
        QCOMPARE(sidebar.storedRole(), role);
        QCOMPARE(flatten(sidebar.menu()), expected);
        QCOMPARE(itemTexts(sidebar), drawnTexts(sidebar.menu()));
        // The heading of the school's management stays even when both its groups go.
        QCOMPARE(sidebar.headings().mid(0, 2), (QStringList{"SCHOOL MANAGEMENT", "ACADEMICS"}));
        QCOMPARE(sidebar.portalWord(), QStringLiteral("ADMINISTRATION"));
    }

    void staffAndStudentMenusAreTheSameForEveryone_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("form teacher") << "Form Teacher";
        QTest::newRow("class teacher") << "Class Teacher";
        QTest::newRow("no role") << QString();
    }
    void staffAndStudentMenusAreTheSameForEveryone()
    {
        QFETCH(QString, role);
        // The same role text is stored for the staff member and then for the student, and the
        // finished menus are compared with the one table each. The staff checks are complete
        // before the student is seeded.
        testenv::seedTeacher(roleSeed(role));
        StaffSideBar staff;
        QCOMPARE(flatten(staff.menu()), kStaffMenu);
        QCOMPARE(itemTexts(staff), drawnTexts(staff.menu()));
        QCOMPARE(staff.portalWord(), QStringLiteral("TEACHER"));

        testenv::seedStudent(roleSeed(role));
        StudentSideBar student;
        QCOMPARE(flatten(student.menu()), kStudentMenu);
        QCOMPARE(itemTexts(student), drawnTexts(student.menu()));
        QCOMPARE(student.portalWord(), QStringLiteral("STUDENT"));
    }

    void everyMenuIconIsDrawn()
    {
        testenv::seedTeacher(roleSeed("Form Teacher"));
        StaffSideBar staff;
        // Headings are passed over because they are not drawn with an icon, and children are plain
        // pairs of text and route without one. A failure names the entry and the icon it asked
        // for.
        for (const SidebarMenu& menu : {fullAdminMenu(), staff.menu(), StudentSideBar::studentMenu()})
            for (const SidebarNode& n : menu)
                if (n.kind != SidebarNode::Kind::Heading)
                    QVERIFY2(hasIcon(n.icon), qPrintable(n.text + ": " + n.icon));
    }

    // Every line of every portal's menu, plain and highlighted, shows its text in the face it
    // is drawn in: whole where it fits the line's box, else cut with "…" to fit it (never
    // cut short of the box, nor running past its edge where the box would clip it).
    void everyLineShowsItsTextWithinItsBox()
    {
        // Each sidebar is built directly after the seed of its own portal, before the next seed
        // changes what is stored.
        testenv::seedAdmin(roleSeed("Global Admin", "moderator"));
        AdminSidebar admin;
        testenv::seedTeacher(roleSeed("Form Teacher"));
        StaffSideBar staff;
        testenv::seedStudent(roleSeed({}));
        StudentSideBar student;
        // Counts the checks made, two for each line. By the tables there are 91 administrator
        // lines, 23 staff lines and 24 student lines, which makes 138 lines and 276 checks.
        int lines = 0;
        for (Sidebar* sidebar : std::initializer_list<Sidebar*>{&admin, &staff, &student}) {
            QWidget window;
            auto* row = new QHBoxLayout(&window);
            row->setContentsMargins(0, 0, 0, 0);
            // Lends a sidebar that lives on the stack to a window that lives for one turn of the
            // loop. The layout needs a real window with a size, or the text boxes would have no
            // meaningful width.
            sidebar->setParent(&window);
            row->addWidget(sidebar);
            row->addStretch(1);
            window.resize(1100, 900);
            window.show();
            QCoreApplication::processEvents(); // builds the menu at its first show
            // Opens every group before anything is measured, because lines inside a closed group
            // have not been laid out. Measuring waits for a second pass, when later openings can
            // no longer move the earlier lines.
            for (SidebarButton* line : sidebar->items())
                if (line->style() == SidebarButton::Style::GroupHeader)
                    expandIfNeeded(sidebar, line->text());
            for (SidebarButton* line : sidebar->items()) {
                for (const bool active : {false, true}) {
                    // The state is set before the font and the box are read, since a highlighted
                    // line may be drawn in another face and its text may then need a different
                    // width.
                    line->setActive(active);
                    const QFontMetrics metrics(line->textFont());
                    const int room = line->textRect().width();
                    // Guards the checks that follow: in a box of next to no width, cutting down
                    // almost any text would count as correct.
                    QVERIFY2(room > 100, qPrintable(line->text()));
                    const QString shown = line->shownText();
                    const QString where = line->text() + (active ? " (highlighted): " : ": ") + shown;
                    QVERIFY2(metrics.horizontalAdvance(shown) <= room, qPrintable(where));
                    // Tests the cut from both sides. In a box 150 pixels wide, a text of 140 must
                    // appear whole and a text of 160 must end in the ellipsis character; the check
                    // above has already made sure that the result fits.
                    if (metrics.horizontalAdvance(line->text()) <= room)
                        QVERIFY2(shown == line->text(), qPrintable(where));
                    else
                        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(where));
                    ++lines;
                }
                line->setActive(false);
            }
            // A widget deletes its children when it is destroyed, and the window goes at the end
            // of this turn. The sidebar is taken back first because it is a local object that must
            // not be deleted that way.
            sidebar->setParent(nullptr);
        }
        // Without this a sidebar with an empty item list would pass, as the loops would have
        // nothing to check.
        QVERIFY(lines > 100);
    }

    void currentRouteIsHighlighted_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("route");
        // Lists the open group headers in menu order. The highlighted column also follows menu
        // order and holds the group's own header before the child that matches.
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QStringList>("highlighted");
        QTest::newRow("admin register") << "admin" << "/admin-students" << QStringList{"User Management"}
                                        << QStringList{"User Management", "Students"};
        QTest::newRow("admin dashboard") << "admin" << "/admin-dashboard" << QStringList{} << QStringList{"Dashboard"};
        // "Inventory" also stands under "School Store", with the route /admin-inventory. Only the
        // clinic's group may open here, which shows that the match is made on the route and not on
        // the text.
        QTest::newRow("admin unlisted child") << "admin" << "/admin-clinic-inventory" << QStringList{"Clinic Management"}
                                              << QStringList{"Clinic Management", "Inventory"};
        QTest::newRow("teacher group") << "teacher" << "/teacher/quizzes" << QStringList{"Assessments & Exams"}
                                       << QStringList{"Assessments & Exams", "Quizzes"};
        QTest::newRow("teacher entry") << "teacher" << "/teacher/students" << QStringList{} << QStringList{"Students"};
        QTest::newRow("student exams") << "student" << "/student/exams" << QStringList{"Assessments"}
                                       << QStringList{"Assessments", "Exams"};
        // Both groups open and both children light up, so "Assignments" is expected twice, each
        // time after its own group.
        QTest::newRow("student route in two groups") << "student" << "/student/assignments"
                                                     << QStringList{"My Learning", "Assessments"}
                                                     << QStringList{"My Learning", "Assignments", "Assessments", "Assignments"};
    }
    void currentRouteIsHighlighted()
    {
        QFETCH(QString, portal);
        QFETCH(QString, route);
        QFETCH(QStringList, expanded);
        QFETCH(QStringList, highlighted);
        testenv::seedAdmin(roleSeed("Global Admin", "administrator"));
        // The staff role is stored next to the administrator's session, so one setup serves all
        // three portals and the portal column merely picks the branch.
        Preferences::setText(keys::staffRole, "Form Teacher");

        // A failing check macro returns from this lambda and not from the test, though the failure
        // is still recorded. The calls below are the last step of their branch, so nothing runs on
        // with a null sidebar.
        const auto check = [&](Sidebar* s) {
            QVERIFY(s);
            QCOMPARE(s->currentRoute(), route);
            QCOMPARE(s->highlighted(), highlighted);
            QStringList open;
            // Asks each group header for its state by its text, which works because group titles
            // do not repeat within a menu.
            for (SidebarButton* b : s->items())
                if (b->style() == SidebarButton::Style::GroupHeader && s->isGroupExpanded(b->text()))
                    open << b->text();
            QCOMPARE(open, expanded);
        };
        if (portal == "admin") {
            Host<AdminSidebar> host(fullAdminMenu());
            check(host.open(route));
        } else if (portal == "teacher") {
            // The staff menu is read from an instance, so a throwaway sidebar supplies the routes.
            // The student menu comes from a static function and needs none.
            StaffSideBar probe;
            Host<StaffSideBar> host(probe.menu());
            check(host.open(route));
        } else {
            Host<StudentSideBar> host(StudentSideBar::studentMenu());
            check(host.open(route));
        }
    }

    // A page's menu is built when the page is shown: it is laid out before the window next
    // paints, so that the first picture of the page is its menu as it stays (not an empty
    // menu, then the lines a turn later).
    void aPageShowsItsMenuInItsFirstPicture()
    {
        testenv::seedAdmin(roleSeed("Global Admin", "administrator"));
        Host<AdminSidebar> host(fullAdminMenu());
        // Uses pushNamed directly instead of open(), because open() processes events and would
        // give a late menu the time to appear before the picture is taken.
        host.nav->pushNamed(QStringLiteral("/admin-students"));
        AdminSidebar* sidebar = host.sidebar();
        QVERIFY(sidebar);
        // grab() draws the widget at once without returning to the event loop, so the image holds
        // just what was ready when the page was pushed.
        const QImage first = sidebar->grab().toImage();
        QVERIFY(!sidebar->items().isEmpty());
        // Lines whose parent is hidden belong to closed groups and are rightly invisible. The
        // others must already be visible.
        for (SidebarButton* line : sidebar->items())
            if (!line->parentWidget()->isHidden())
                QVERIFY2(line->isVisible(), qPrintable(line->text()));
        // Two turns of the event loop let work that was put off take effect. The pictures are then
        // compared pixel by pixel, so even a line that shifts slightly fails the test.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(first == sidebar->grab().toImage());
    }

    void pageWithoutRouteNameHighlightsNothing()
    {
        Host<StudentSideBar> host(StudentSideBar::studentMenu());
        // Calls the builder by hand with an empty context and pushes the bare widget, so the page
        // reaches the navigator without passing through a named route.
        auto* page = pageWith<StudentSideBar>()(RouteContext{});
        host.nav->push(page);
        StudentSideBar* s = host.sidebar();
        QVERIFY(s);
        // An unnamed page gives an empty route, and this must not be taken to match headings or
        // groups, whose nodes may carry no route of their own.
        QCOMPARE(s->currentRoute(), QString());
        QVERIFY(s->highlighted().isEmpty());
        for (SidebarButton* b : s->items())
            if (b->style() == SidebarButton::Style::GroupHeader)
                QVERIFY(!s->isGroupExpanded(b->text()));
    }

    void groupsOpenAndCloseFreely()
    {
        Host<StudentSideBar> host(StudentSideBar::studentMenu());
        StudentSideBar* s = host.open("/student/exams");
        // The page opened is in "Assessments", so that group starts open and "Community" starts
        // closed. One click on each thus covers both directions.
        QVERIFY(!s->isGroupExpanded("Community"));
        testenv::click(s->item("Community"));
        QVERIFY(s->isGroupExpanded("Community"));
        // The open state is also given to assistive tools through the description, since the
        // button's text stays the same.
        QCOMPARE(s->item("Community")->accessibleDescription(), QStringLiteral("expanded"));
        testenv::click(s->item("Assessments"));
        // Even the group that holds the current page can be closed. The highlight is kept as state
        // and still names "Exams" while its line is folded away.
        QVERIFY(!s->isGroupExpanded("Assessments"));
        // Opening and closing changes neither the route nor the highlight.
        QCOMPARE(host.nav->currentRouteName(), QStringLiteral("/student/exams"));
        QCOMPARE(s->highlighted(), (QStringList{"Assessments", "Exams"}));
    }

    void choosingAnEntryReplacesTheCurrentRoute_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("from");
        // An empty group means a top-level entry. For a child the group is needed to find the
        // right button, as with "Inventory", which two administrator groups contain.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("to");
        QTest::newRow("admin child") << "admin" << "/admin-dashboard" << "User Management" << "Students" << "/admin-students";
        QTest::newRow("admin entry") << "admin" << "/admin-students" << "" << "Dashboard" << "/admin-dashboard";
        QTest::newRow("admin second inventory") << "admin" << "/admin-dashboard" << "Clinic Management" << "Inventory"
                                                << "/admin-clinic-inventory";
        QTest::newRow("teacher entry") << "teacher" << "/teacher-dashboard" << "" << "CA Grading" << "/teacher/ca-grading";
        QTest::newRow("teacher child") << "teacher" << "/teacher-dashboard" << "Curriculum" << "Lesson Notes"
                                       << "/teacher/lesson-notes";
        QTest::newRow("student child") << "student" << "/student-dashboard" << "Assessments" << "Quizzes" << "/student/quizzes";
        QTest::newRow("student entry") << "student" << "/student/exams" << "" << "School Fees" << "/student/finance";
        // The active entry opens a fresh copy of its page.
        QTest::newRow("admin current entry") << "admin" << "/admin-dashboard" << "" << "Dashboard" << "/admin-dashboard";
        QTest::newRow("admin current child") << "admin" << "/admin-subjects" << "Academic Setup" << "Subjects"
                                             << "/admin-subjects";
        QTest::newRow("teacher current entry") << "teacher" << "/teacher/ca-grading" << "" << "CA Grading"
                                               << "/teacher/ca-grading";
        QTest::newRow("student current child") << "student" << "/student/exams" << "Assessments" << "Exams"
                                               << "/student/exams";
    }
    void choosingAnEntryReplacesTheCurrentRoute()
    {
        QFETCH(QString, portal);
        QFETCH(QString, from);
        QFETCH(QString, group);
        QFETCH(QString, text);
        QFETCH(QString, to);
        testenv::seedAdmin(roleSeed("Super Admin", "administrator"));
        Preferences::setText(keys::staffRole, "Class Teacher");

        // Takes the host as auto because each portal's Host is a different type, while the steps
        // are the same for all three.
        const auto run = [&](auto& host) {
            Sidebar* s = host.open(from);
            QVERIFY(s);
            QWidget* before = host.nav->currentPage();
            // When the row starts on a page inside the group, as "admin current child" does, the
            // group is open already and must not be clicked.
            if (!group.isEmpty())
                expandIfNeeded(s, group);
            // Becomes null by itself when the page is deleted. The plain pointers before and s are
            // used after the click only to compare addresses, not to reach the old objects.
            QPointer<QWidget> replaced = before;
            testenv::click(s->item(text, group));
            // The choice replaces the top route instead of adding one: "/" and "/admin-dashboard"
            // become "/" and "/admin-students". In the rows where from equals to, the list looks
            // unchanged and the new page pointer is what proves the reload.
            QCOMPARE(host.nav->routeNames(), (QStringList{"/", to}));
            QVERIFY(host.nav->currentPage() != before);
            QVERIFY(host.sidebar() && host.sidebar() != s);
            QVERIFY(host.sidebar()->highlighted().contains(text));
            QTRY_VERIFY(!replaced); // the page it replaced is deleted
        };
        if (portal == "admin") {
            Host<AdminSidebar> host(fullAdminMenu());
            run(host);
        } else if (portal == "teacher") {
            StaffSideBar probe;
            Host<StaffSideBar> host(probe.menu());
            run(host);
        } else {
            Host<StudentSideBar> host(StudentSideBar::studentMenu());
            run(host);
        }
    }

    // The dashboards have no refresh of their own: choosing their entry again is the way to
    // load everything anew. The new page sends its first requests again.
    void choosingTheActiveEntryLoadsThePageAgain_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::newRow("admin dashboard") << "admin" << "/admin-dashboard" << "" << "Dashboard";
        QTest::newRow("admin classes") << "admin" << "/admin-classes" << "Academic Setup" << "Classes";
        QTest::newRow("teacher dashboard") << "teacher" << "/teacher-dashboard" << "" << "Dashboard";
        QTest::newRow("student dashboard") << "student" << "/student-dashboard" << "" << "Dashboard";
    }
    void choosingTheActiveEntryLoadsThePageAgain()
    {
        QFETCH(QString, portal);
        QFETCH(QString, route);
        QFETCH(QString, group);
        QFETCH(QString, text);
        // The session has to be stored before the application is created and its portal page is
        // opened. The page's group, where it has one, is open through its current route, so the
        // click below needs no expanding first.
        if (portal == "admin")
            testenv::seedAdmin(roleSeed("Super Admin", "administrator"));
        else if (portal == "teacher")
            testenv::seedTeacher();
        else
            testenv::seedStudent();
        FakeBackend backend;
        testenv::useBackend(backend);
        // Answers any GET with a bare success reply, so the pages finish loading without prepared
        // data for each address. The test looks at what is asked for, not at what is displayed.
        backend.onPrefix("GET", "/", FakeReply::json({{"status", "success"}}));
        // Turns the recorded requests into "METHOD target" lines, so that the two loads can be
        // compared as plain text.
        const auto sent = [&backend] {
            QStringList lines;
            // Pictures are left out: pages share them (fetched once, or one fetch on the way
            // serving both), so whether a reload fetches one again depends on timing.
            for (const RecordedRequest& r : backend.requests())
                if (!r.path.startsWith(QLatin1String("/public/uploads/")))
                    lines << QString::fromLatin1(r.method + ' ' + r.target);
            return lines;
        };

        MyApp app;
        app.resize(1366, 860);
        app.show();
        // Leaves the portal page as the only one on the stack. That is why the route list after
        // the click is the route alone, without the "/" seen in the Host tests.
        QVERIFY(app.navigator()->pushNamedAndRemoveAll(route));
        QPointer<QWidget> first = app.navigator()->currentPage();
        // Until the page has loaded and has sent what follows a load (the update check).
        QTRY_VERIFY_WITH_TIMEOUT(!first->findChild<PortalScaffold*>()->isLoadingOverlayVisible(), 10000);
        QVERIFY(backend.waitForQuiet(1000));
        // The list is copied before the backend's record is cleared. From then on sent() covers
        // only what comes after the first load.
        const QStringList firstRequests = sent();
        QVERIFY(!firstRequests.isEmpty());
        backend.clear();

        auto* sidebar = first->findChild<Sidebar*>();
        QVERIFY(sidebar);
        testenv::click(sidebar->item(text, group));
        QCOMPARE(app.navigator()->routeNames(), QStringList{route});
        QWidget* second = app.navigator()->currentPage();
        QVERIFY(second && second != first);
        QTRY_VERIFY(!first);
        // Everything the first load was seen to send goes out again. A request the first page
        // sent after its quiet second (a busy machine) is only one more here.
        const auto notSentAgain = [&sent, &firstRequests] {
            // Takes one occurrence away for each request seen, so repeats count. If the first load
            // sent A, A and B and the second has so far sent A, B and C, one A is still left over
            // and C is ignored.
            QStringList left = firstRequests;
            for (const QString& request : sent())
                left.removeOne(request);
            return left;
        };
        // Keeps asking until the list is empty or the wait runs out, because the second page sends
        // its requests over several turns of the event loop. The message names those still
        // outstanding.
        QTRY_VERIFY2(notSentAgain().isEmpty(), qPrintable(notSentAgain().join(QStringLiteral(", ")) + " not sent again"));
    }

    void formTeacherGuard_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("form teacher") << "Form Teacher" << true;
        // Surrounding spaces are disregarded, unlike in the administrator's role and position
        // checks, which also insist on letter case.
        QTest::newRow("padded with spaces") << " Form Teacher " << true;
        QTest::newRow("small letters") << "form teacher" << true; // the one predicate ignores letter case
        QTest::newRow("class teacher") << "Class Teacher" << false;
        QTest::newRow("no role") << QString() << false;
    }
    void formTeacherGuard()
    {
        QFETCH(QString, role);
        QFETCH(bool, admitted);
        testenv::seedTeacher(roleSeed(role));
        StaffSideBar probe;
        for (const auto& [text, route] : QList<QPair<QString, QString>>{
                 {"Attendance", "/teacher/classes"}, {"Students", "/teacher/students"}, {"Class Subjects", "/teacher/subjects"}}) {
            // From elsewhere, and on the entry's own page (where an admitted choice opens a
            // fresh copy): the guard runs first either way.
            for (const QString& from : {QStringLiteral("/teacher-dashboard"), route}) {
                // A fresh Host for each start page keeps a toast or a replaced page from one round
                // out of the next. With three entries and two start pages, each role goes through
                // six rounds.
                Host<StaffSideBar> host(probe.menu());
                StaffSideBar* s = host.open(from);
                QWidget* before = host.nav->currentPage();
                testenv::click(s->item(text));
                if (admitted) {
                    // An admitted choice behaves like any other entry: the top route is replaced,
                    // the page is a new one and no message appears.
                    QCOMPARE(host.nav->routeNames(), (QStringList{"/", route}));
                    QVERIFY(host.nav->currentPage() != before);
                    QVERIFY(!Toast::current(&host.window));
                } else {
                    // A refusal keeps the very same page object, even when the entry clicked is
                    // the one whose page is already open. The only effect is the toast.
                    QCOMPARE(host.nav->currentPage(), before);
                    Toast* t = Toast::current(&host.window);
                    QVERIFY(t);
                    QCOMPARE(t->text(), StaffSideBar::refusalText());
                    // The wording is compared with a literal as well as with refusalText(), so
                    // changing the text in the sidebar alone makes this test fail.
                    QCOMPARE(t->text(), QStringLiteral("Access denied: This track can only be accessed by staff assigned the 'Form Teacher' role."));
                    QCOMPARE(t->color(), toastErrorColor());
                    QCOMPARE(t->options().durationMs, 4000);
                }
            }
        }
    }

    void studentLifeAnswersComingSoon()
    {
        testenv::seedTeacher(roleSeed("Form Teacher"));
        StaffSideBar probe;
        Host<StaffSideBar> host(probe.menu());
        StaffSideBar* s = host.open("/teacher-dashboard");
        QWidget* before = host.nav->currentPage();
        expandIfNeeded(s, "Student Life");
        // "Feedback" comes twice to show that an entry answers again after its dialog has been
        // closed once.
        for (const QString& child : QStringList{"Study Groups", "Feedback", "Elections", "Academic Goals", "Feedback"}) {
            testenv::click(s->item(child, "Student Life"));
            ModalDialog* d = ModalDialog::topDialog(&host.window);
            QVERIFY(d);
            // Exactly one dialog may be open, so a click must not stack a second one on the first.
            QCOMPARE(ModalDialog::openDialogs(&host.window).size(), 1);
            QCOMPARE(d->titleLabel()->text(), QStringLiteral("Coming Soon"));
            testenv::click(d->button("Got it"));
            QVERIFY(!ModalDialog::topDialog(&host.window));
            // The host has builders for these children's routes, so an unchanged page shows that
            // the sidebar did not navigate, and not that the route was unknown.
            QCOMPARE(host.nav->currentPage(), before);
        }
    }

    void logoBoxShowsTheStoredLogo_data()
    {
        // "<png>": the path of a readable image file, "<png-url>": its file:// address,
        // "<missing>": a file that is not there. The stored logo is the backend's web
        // address: nothing else is read.
        QTest::addColumn<QString>("logo");
        // The two flags are separate results: a logo that cannot be used counts as failed, while a
        // blank or absent one is neither displayed nor failed.
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("broken");
        QTest::newRow("image file is not read") << "<png>" << false << true;
        QTest::newRow("file address is not read") << "<png-url>" << false << true;
        QTest::newRow("missing file") << "<missing>" << false << true;
        QTest::newRow("blank") << "   " << false << false;
        QTest::newRow("none") << QString() << false << false;
    }
    void logoBoxShowsTheStoredLogo()
    {
        QFETCH(QString, logo);
        QFETCH(bool, image);
        QFETCH(bool, broken);
        // Declared before the sidebars, so the directory and the picture in it exist for as long
        // as they do. It is removed when the row ends.
        QTemporaryDir dir;
        if (logo == "<png>" || logo == "<png-url>") {
            // Writes a real, readable picture, so that the expected failure can come only from the
            // kind of address and not from a damaged file.
            QImage img(8, 8, QImage::Format_ARGB32);
            img.fill(Qt::red);
            const QString path = dir.filePath("logo.png");
            QVERIFY(img.save(path));
            logo = logo == "<png>" ? path : QUrl::fromLocalFile(path).toString();
        } else if (logo == "<missing>") {
            logo = dir.filePath("nowhere.png");
        }
        testenv::seedAdmin(roleSeed("Super Admin", "administrator"));
        testenv::seedStudent(roleSeed("Student"));
        // Tells a null text from a blank one: the three spaces are stored as they are, while the
        // "none" row stores no logo at all.
        if (!logo.isNull())
            Preferences::setText(keys::schoolLogo, logo);
        AdminSidebar admin;
        StudentSideBar student;
        for (Sidebar* s : QList<Sidebar*>{&admin, &student}) {
            // Read straight after construction with no waiting, so an unusable address has to be
            // turned down at once.
            QCOMPARE(s->showsLogoImage(), image);
            QCOMPARE(s->logoFailed(), broken);
        }
    }

    void logoFromTheWeb()
    {
        FakeBackend backend;
        backend.on("GET", "/logo.png",
                   FakeReply{.status = 200, .body = testenv::pngBytes(Qt::blue), .headers = {{"Content-Type", "image/png"}}});
        // The request is answered, but the body cannot be decoded as a picture. This covers a
        // failure in reading the image, not in reaching it.
        backend.on("GET", "/bad.png", FakeReply::text("not an image"));
        testenv::seedTeacher(roleSeed("Form Teacher"));
        Preferences::setText(keys::schoolLogo, backend.baseUrl() + "/logo.png");
        StaffSideBar good;
        // The picture arrives through the network, so the test has to wait for it before it looks
        // at the requests.
        QTRY_VERIFY(good.showsLogoImage());
        // Fetched without the session's token, once: the next page's sidebar draws it at once.
        QCOMPARE(backend.count("GET", "/logo.png"), 1);
        // The count above makes sure that there is a recorded request to inspect; a missing header
        // proves nothing if no request was made.
        QVERIFY(!backend.requestsTo("GET", "/logo.png").value(0).hasHeader("Authorization"));
        StaffSideBar next;
        // Checked without waiting, unlike the first sidebar. The picture has to be there as soon
        // as the constructor returns, and the count stays at 1.
        QVERIFY(next.showsLogoImage());
        QCOMPARE(backend.count("GET", "/logo.png"), 1);
        // The stored address changes after the earlier sidebars were built, so only the new one
        // reads it. Its failure must not bring up the picture that was loaded before.
        Preferences::setText(keys::schoolLogo, backend.baseUrl() + "/bad.png");
        StaffSideBar bad;
        QTRY_VERIFY(bad.logoFailed());
        QVERIFY(!bad.showsLogoImage());
    }

    void logoutButtonAsksFirst()
    {
        testenv::seedStudent(roleSeed("Student"));
        Host<StudentSideBar> host(StudentSideBar::studentMenu());
        StudentSideBar* s = host.open("/student-dashboard");
        QVERIFY(s->logoutButton());
        QCOMPARE(s->logoutButton()->text(), QStringLiteral("Logout Session"));
        QCOMPARE(s->logoutButton()->accessibleName(), QStringLiteral("Logout Session"));
        // The click by itself must end nothing; it only brings up the question, whose wording and
        // two buttons are checked next.
        testenv::click(s->logoutButton());
        ModalDialog* d = ModalDialog::topDialog(&host.window);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Confirm Logout"));
        QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to end your session?"));
        QCOMPARE(d->buttons().size(), 2);
        QVERIFY(d->button("Cancel"));
        QVERIFY(d->button("Logout"));
        testenv::click(d->button("Cancel"));
        QVERIFY(!ModalDialog::topDialog(&host.window));
        // Cancelling has to leave both the open page and the stored token as they were. A token
        // cleared too early would read as an empty optional and differ from "test-token".
        QCOMPARE(host.nav->routeNames(), (QStringList{"/", "/student-dashboard"}));
        QCOMPARE(testenv::storedToken(), std::optional<QString>("test-token"));
    }
};

} // namespace tst_sidebars

// The included moc output needs the full class definition before it, because Q_OBJECT is used in a
// source file here and not in a header.
BRACKENLOFT_TEST_MAIN(tst_sidebars, TestSidebars)
#include "tst_sidebars.moc"
