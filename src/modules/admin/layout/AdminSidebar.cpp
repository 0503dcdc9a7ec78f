/*
 * Draws the administrator's menu and decides which routes may be opened, both from one fixed table
 * whose rows and children each name the flag they need. The role and position texts become three
 * flags in flagsFor; menuFor filters the table by them, while refusalFor finds a route in the
 * table and puts it to the same test. Because both call meets, changing a row's need moves the
 * menu and the gate together. Storage is read separately for the two: by loadState for the menu,
 * and by storedFlags when a gated route is asked for.
 */
#include "modules/admin/layout/AdminSidebar.h"
#include "core/Log.h"
#include "core/Session.h"

#include <vector>

namespace brackenloft {

namespace {

// Which flag a row or a child needs to be shown (and its route to open).
enum class Need { Always, CanManage, IsSuper, IsGlobal };

// One line inside a group. Its need comes on top of the row's: menuFor reaches a child only after
// its row has passed, and refusalFor asks for both, so a child can narrow its group's access but
// not widen it.
struct Child {
    const char* label;
    const char* route;
    Need need = Need::Always;
};

// One top-level line of the menu. The kind decides which fields count: a heading uses its text, an
// entry its text, icon and route, a group its text, icon and children. A route written on a
// heading or group has no effect.
struct Row {
    SidebarNode::Kind kind;
    const char* text;
    const char* icon;
    const char* route; // entries
    Need need;
    std::vector<Child> children;
};

// The administrator's menu, in display order: the one table from which both the menu and
// the route gates are drawn.
const std::vector<Row>& rows()
{
    using K = SidebarNode::Kind;
    // Built once, on the first call, and constant from then on, so callers can share it by
    // reference. A page added here appears in the menu and is gated by the same need without a
    // change elsewhere in this class.
    static const std::vector<Row> table{
        {K::Entry, "Dashboard", "grid", "/admin-dashboard", Need::Always, {}},
        {K::Heading, "SCHOOL MANAGEMENT", "", "", Need::Always, {}},
        {K::Group, "Academic Setup", "office building", "", Need::CanManage,
         {{"Classes", "/admin-classes"},
          {"Class Categories", "/admin-class-category"},
          {"Subjects", "/admin-subjects"},
          {"Sessions", "/admin-sessions"}}},
        {K::Group, "User Management", "people", "", Need::CanManage,
         {{"Staff", "/admin-staff"},
          {"Students", "/admin-students"},
          {"Parents / Guardians", "/admin-parents"},
          {"Employees", "/admin-employees", Need::IsSuper},
          {"Administrators", "/admin-administrators", Need::IsSuper}}},
        {K::Heading, "ACADEMICS", "", "", Need::Always, {}},
        {K::Group, "Learning & Teaching", "open book", "", Need::Always,
         {{"Attendance", "/admin-attendance"},
          {"Lesson Plans", "/admin-lesson-plans"},
          {"Assignments", "/admin-assignments"},
          {"Class Timetable", "/admin-timetable"}}},
        {K::Group, "Student Performance", "rising trend line", "", Need::Always,
         {{"Class Performance Overview", "/admin-students-top-performance"},
          {"Academic Insights", "/admin-students-academic-insight"}}},
        {K::Group, "Assessments & Exams", "quiz sheet", "", Need::Always,
         {{"Manage Assessments", "/admin-assessments"}, {"Terminal Examination", "/admin-terminal-exam"}}},
        {K::Group, "Academic Reports", "bar chart", "", Need::Always,
         {{"Terminal Report", "/admin-terminal-report"},
          {"Terminal Spreadsheet", "/admin-terminal-sheet"},
          {"Session Spreadsheet", "/admin-session-sheet"}}},
        {K::Heading, "ADMIN OPERATIONS", "", "", Need::Always, {}},
        {K::Group, "Notifications", "ringing bell", "", Need::Always,
         {{"Staff Notifications", "/admin-staff-notifications"}, {"Parent Notifications", "/admin-parent-notifications"}}},
        {K::Group, "Events & Clubs", "calendar", "", Need::Always,
         {{"Manage Clubs", "/admin-clubs"}, {"Manage Events", "/admin-events"}}},
        {K::Group, "Elections", "ballot box", "", Need::Always,
         {{"Election Insights", "/admin-election-insights"},
          {"All Elections", "/admin-elections"},
          {"Manage Positions", "/admin-positions"},
          {"Manage Candidates", "/admin-candidates"}}},
        {K::Heading, "LIBRARY MANAGEMENT", "", "", Need::Always, {}},
        {K::Group, "Library", "library", "", Need::Always,
         {{"Librarians", "/admin-librarians"},
          {"Library Insights", "/admin-library-insights"},
          {"Books", "/admin-books"},
          {"Book Categories", "/admin-book-categories"},
          {"Issued Books", "/admin-issued-books"},
          {"Issue Book", "/admin-issue-book"},
          {"Returned Books", "/admin-returned-books"}}},
        {K::Heading, "FINANCIAL MANAGEMENT", "", "", Need::IsSuper, {}},
        {K::Group, "Fees Management", "wallet", "", Need::IsSuper,
         {{"Fee Structures", "/admin-fees"},
          {"Generate Fees", "/admin-generate-fees"},
          {"Generated Fees", "/admin-generated-fees"},
          {"Class Fee Tracker", "/admin-class-fee-tracker"},
          {"Fee Collection", "/admin-fee-collection"},
          {"Payment History", "/admin-payment-history"}}},
        {K::Group, "Payroll Management", "payments", "", Need::IsSuper,
         {{"Payroll List", "/admin-payroll-list"},
          {"Staff Surcharge", "/admin-staff-surcharge"},
          {"Staff Rewards", "/admin-staff-rewards"}}},
        {K::Group, "Expenses Management", "long receipt", "", Need::IsSuper,
         {{"All Expenses", "/admin-expense-history"}}},
        {K::Heading, "ASSETS & INVENTORY", "", "", Need::Always, {}},
        {K::Group, "School Store", "shop front", "", Need::Always,
         {{"Storekeepers", "/admin-storekeepers"},
          {"Store Insights", "/admin-store-insights"},
          {"Inventory", "/admin-inventory"},
          {"Categories", "/admin-store-categories"},
          {"Issued Items", "/admin-issued-items"}}},
        {K::Heading, "HEALTH SERVICES", "", "", Need::Always, {}},
        {K::Group, "Clinic Management", "hospital", "", Need::Always,
         {{"Clinic Staff", "/admin-clinic-staff"},
          {"Clinic Insights", "/admin-clinic-insights"},
          {"Patient Records", "/admin-patient-records"},
          {"Inventory", "/admin-clinic-inventory"},
          {"Treat Patients", "/admin-treatment"}}},
        {K::Heading, "TRANSPORT", "", "", Need::Always, {}},
        {K::Group, "Transportation", "bus", "", Need::Always,
         {{"Transport Insights", "/admin-transport-insights"},
          {"Routes", "/admin-routes"},
          {"Assigned Students", "/admin-assigned-students"},
          {"Drivers", "/admin-drivers"},
          {"Vehicles", "/admin-vehicles"},
          {"Records", "/admin-transport-records"},
          {"Settings", "/admin-transport-settings"}}},
        {K::Heading, "HOSTEL MANAGEMENT", "", "", Need::Always, {}},
        {K::Group, "Hostel", "apartment", "", Need::Always,
         {{"Hostel Insights", "/admin-hostel-insights"},
          {"Hostel Staff", "/admin-hostel-staff"},
          {"Staff Blocks", "/admin-hostel-staff-blocks"},
          {"Hostel Blocks", "/admin-hostel-blocks"},
          {"Rooms", "/admin-rooms"},
          {"Allocate Students", "/admin-hostel-allocate"},
          {"Hostel Attendance", "/admin-hostel-attendance"}}},
        {K::Heading, "SYSTEM", "", "", Need::Always, {}},
        {K::Entry, "Performance Reports", "analytics chart", "/admin-performance", Need::Always, {}},
        {K::Entry, "Alumni Management", "graduation cap", "/admin-alumni", Need::Always, {}},
        {K::Entry, "System Settings", "gear", "/admin-settings", Need::IsSuper, {}},
        {K::Entry, "System Updates", "update arrow", "/admin-updates", Need::IsGlobal, {}},
    };
    return table;
}

bool meets(Need need, const AdminSidebar::Flags& f)
{
    switch (need) {
    case Need::Always: return true;
    case Need::CanManage: return f.canManage;
    case Need::IsSuper: return f.isSuper;
    case Need::IsGlobal: return f.isGlobal;
    }
    // Reached only by a value outside the enum, which counts as not met.
    return false;
}

QString q(const char* s) { return QString::fromUtf8(s); }

} // namespace

AdminSidebar::AdminSidebar(QWidget* parent) : Sidebar(QStringLiteral("ADMINISTRATION"), parent)
{
    setObjectName(QStringLiteral("AdminSidebar"));
    // Called from this constructor's body because a virtual call reaches the loadState override
    // only once the base part is complete; from the base constructor it would not.
    refresh();
}

AdminSidebar::Flags AdminSidebar::flagsFor(const QString& role, const QString& position)
{
    // The flags start false, so an unknown role or position grants nothing. "Super Admin" with any
    // position gives isSuper and canManage but not isGlobal; another role with the position
    // "administrator" gives canManage alone.
    Flags f;
    f.isSuper = role == QLatin1String("Super Admin") || role == QLatin1String("Global Admin");
    f.isGlobal = role == QLatin1String("Global Admin");
    f.canManage = f.isSuper || position == QLatin1String("administrator");
    return f;
}

AdminSidebar::Flags AdminSidebar::storedFlags()
{
    // Nothing is kept between calls, so a gate follows the values stored now, not the m_role and
    // m_position from which the menu was last drawn.
    return flagsFor(Session::text(QString::fromLatin1(keys::adminRole)),
                    Session::text(QString::fromLatin1(keys::adminPosition)));
}

SidebarMenu AdminSidebar::menuFor(const Flags& flags)
{
    SidebarMenu menu;
    // Table order is menu order. With canManage alone, "User Management" is shown with Staff,
    // Students and Parents / Guardians; Employees and Administrators are dropped because they need
    // isSuper, and the whole "Fees Management" row is skipped together with its children.
    for (const Row& row : rows()) {
        if (!meets(row.need, flags))
            continue;
        switch (row.kind) {
        case SidebarNode::Kind::Heading:
            menu << SidebarNode::heading(q(row.text));
            break;
        case SidebarNode::Kind::Entry:
            menu << SidebarNode::entry(q(row.text), q(row.icon), q(row.route));
            break;
        case SidebarNode::Kind::Group: {
            QList<QPair<QString, QString>> children;
            for (const Child& c : row.children)
                if (meets(c.need, flags))
                    children.append({q(c.label), q(c.route)});
            menu << SidebarNode::group(q(row.text), q(row.icon), children);
            break;
        }
        }
    }
    return menu;
}

QString AdminSidebar::refusalText()
{
    return QStringLiteral("Access denied: your administrator role cannot open this page.");
}

// Walks the table to the first entry or child whose route equals the given one and answers from
// its needs. For "/admin-employees" with canManage alone, the row's CanManage passes but the
// child's IsSuper does not, so the refusal text comes back; "/admin-staff" gives nullopt.
std::optional<QString> AdminSidebar::refusalFor(const QString& route)
{
    std::optional<Flags> flags; // read only for a gated route
    // Keeps the flags after the first gated test, so that the row and the child are judged by one
    // reading of the store, and an ungated route costs no reading.
    const auto admits = [&](Need need) {
        if (need == Need::Always)
            return true;
        if (!flags)
            flags = storedFlags();
        return meets(need, *flags);
    };
    for (const Row& row : rows()) {
        // Routes are compared whole and case-sensitively. The table's texts are taken as Latin-1
        // here but as UTF-8 in q, which agree only for ASCII, so routes must stay ASCII.
        if (row.kind == SidebarNode::Kind::Entry && route == QLatin1String(row.route))
            return admits(row.need) ? std::nullopt : std::optional<QString>(refusalText());
        for (const Child& c : row.children)
            if (route == QLatin1String(c.route))
                return admits(row.need) && admits(c.need) ? std::nullopt : std::optional<QString>(refusalText());
    }
    return std::nullopt;
}

void AdminSidebar::loadState()
{
    // A failed read is logged and leaves the remaining steps undone: members already assigned keep
    // their new values, the others their earlier ones, and the logo is not touched.
    try {
        const std::optional<QString> logo = Preferences::text(QString::fromLatin1(keys::schoolLogo));
        // A missing role or position becomes an empty text, which matches none of the names in
        // flagsFor and so grants no flag.
        m_role = Preferences::text(QString::fromLatin1(keys::adminRole)).value_or(QString());
        m_position = Preferences::text(QString::fromLatin1(keys::adminPosition)).value_or(QString());
        setLogo(logo);
    } catch (const std::exception& e) {
        log::line(QStringLiteral("⚠️ Failed to parse local sidebar shared state maps: ") + QString::fromUtf8(e.what()));
    }
    // Outside the try so that the menu is set even after a failed read. If nothing was ever read,
    // both texts are empty and only the rows open to everyone appear.
    setMenu(menuFor(flagsFor(m_role, m_position)));
}

} // namespace brackenloft
