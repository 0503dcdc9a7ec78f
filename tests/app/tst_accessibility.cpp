/*
 * Opens the application's window for real and walks it through Qt's accessibility interfaces,
 * checking that what the mouse can do and the eye can see is also pressable and audible. The data
 * functions describe cases: which page to open, what a fake backend replies, and what must be
 * heard. The test functions seed a role, build the window, open the page and then act through
 * accessibility actions instead of mouse events. Finding controls rests on one depth-first walk of
 * the accessibility tree, which the helpers filter by name, action, state or table cell. The role
 * and the replies are set before the window is built, and the pages load through the event loop,
 * so nearly every step after that is a wait with a time limit.
 */
#include "app/MyApp.h"
#include "core/Config.h"
#include "core/Session.h"
#include "modules/admin/pages/parents/AdminParentScreen.h"
#include "modules/admin/pages/parents/StudentPicker.h"
#include "modules/admin/pages/sessions/AdminSessionScreen.h"
#include "modules/admin/pages/staff/AdminStaffScreen.h"
#include "modules/shared/reports/SessionSheetViewer.h"
#include "modules/shared/transactions/FullTransactionsPage.h"
#include "modules/students/pages/assessments/StudentAssessmentArenaPage.h"
#include "modules/teacher/pages/assessments/AssessmentFormDialog.h"
#include "modules/teacher/pages/assessments/StaffAssessmentDashboardPage.h"
#include "modules/teacher/pages/assessments/StaffQuestionsPage.h"
#include "modules/teacher/pages/classes/StaffClassAttendancePage.h"
#include "support/RegisterFixtures.h"
#include "support/RouteSamples.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/Navigator.h"
#include "ui/dialogs/DatePicker.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/LiteralText.h"
#include "ui/workspace/WorkspaceListPage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace tst_accessibility {

using namespace brackenloft;

namespace {

// Where checkable controls stand: the route opened (empty: `open` pushes the page), the GET
// replies by path prefix, the steps that bring the controls up (they return the widget that
// holds them) and what the presses must have done beyond the clicks.
struct CheckableCase {
    // An empty route makes the test seed the teacher role and leaves the pushing to `open`.
    QString route;
    QList<QPair<QString, Json>> replies;
    // Returning nullptr means the controls never came up, and the test stops there before pressing
    // anything.
    std::function<QWidget*(MyApp&)> open;
    // Left empty when the click itself is all there is to prove; the test checks for that before
    // calling it.
    std::function<void(const FakeBackend&, QWidget* root, int presses)> effect = {};
};

// Controls that show by their colours which one is chosen or current: the route opened (empty:
// `open` pushes the page) and the role it is opened as, the GET replies by path prefix, the
// steps that bring the controls up (they return the widget that holds them), the names of
// the controls as a reader hears them, then the reader's presses, each with what is heard
// after it, and what the presses must have done.
struct StateCase {
    QString route;
    // Holds a route, not a role name: openAs() picks the role from its prefix, so "/student" is
    // enough for a page that has no route here.
    QString as;
    QList<QPair<QString, Json>> replies;
    std::function<QWidget*(MyApp&)> open;
    // Source of a regular expression matched against accessible names. Anchor it, since an
    // unanchored pattern would also let in controls that merely contain the text.
    QString names;
    // Expected before the first press, in the format and order heardStates() produces.
    QStringList heard;
    // The first part is the exact name at the moment of the press. A control that changes its name
    // when chosen needs the new name in the next entry, as the pager's "Page 2, current page"
    // does.
    QList<QPair<QString, QStringList>> presses;
    std::function<void(const FakeBackend&)> effect = {};
};

// Where a button that opens the date picker stands: the route opened, the GET replies by
// path prefix, the steps that bring the button up, its name, the description a reader hears
// with it, the day picked through it and the description heard then.
struct DateButtonCase {
    QString route;
    QList<QPair<QString, Json>> replies;
    // Gives the button itself, not its page, as the test reads the name and description from it
    // and presses it directly.
    std::function<QAbstractButton*(MyApp&)> open;
    QString name;
    QString before;
    QDate day;
    // Description once the day is confirmed; the name is checked to have stayed as it was.
    QString after;
};

} // namespace

namespace {

// The window's current page once it is a Page that has loaded; nullptr otherwise.
template <typename Page>
QWidget* loadedPage(MyApp& app)
{
    // The cast gives nullptr when another page is on top, so a case fails on the wrong page
    // instead of reading its controls.
    auto* page = qobject_cast<Page*>(app.navigator()->currentPage());
    // The wait keeps the event loop running so that replies can arrive; 30 seconds is a ceiling,
    // and it ends as soon as loading does.
    if (!page || !QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
        return nullptr;
    return page;
}

// Every interface a screen reader reaches from root by asking for children, depth first.
QList<QAccessibleInterface*> accessibleTree(QWidget* root)
{
    // An explicit stack takes the place of recursion. Interfaces already seen are skipped, so a
    // child reachable by two ways is listed once and a loop in the tree cannot hang the walk; the
    // size limit bounds a tree that keeps handing out new interfaces.
    QList<QAccessibleInterface*> out;
    QSet<QAccessibleInterface*> seen;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty() && out.size() < 50000) {
        // Null and invalid interfaces are dropped here and not when pushed, because a child may be
        // missing or may have died with its widget.
        QAccessibleInterface* iface = pending.takeLast();
        if (!iface || !iface->isValid() || seen.contains(iface))
            continue;
        seen.insert(iface);
        out << iface;
        // Pushed last to first because the stack is read from its end. Children A, B, C go in as
        // C, B, A, so A comes out first and its own children follow before B, which is the order a
        // reader meets them.
        for (int i = iface->childCount() - 1; i >= 0; --i)
            pending << iface->child(i);
    }
    return out;
}

// Accepts nullptr and interfaces without actions, answering false, so callers can pass the result
// of a query straight in.
bool offersPress(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    // A checkable button offers the toggle action in place of the press.
    const QStringList names = actions ? actions->actionNames() : QStringList();
    // Either action counts: a test for the press alone would report every checkable chip as
    // unpressable.
    return names.contains(QAccessibleActionInterface::pressAction()) || names.contains(QAccessibleActionInterface::toggleAction());
}

// The enabled widgets of root that show the pointing hand (they set it themselves) but that a screen
// reader cannot press: no press action, or out of its reach in the tree.
QStringList clickablesWithoutPress(QWidget* root)
{
    // Holds the objects behind the interfaces in the tree. A widget can have a working interface
    // of its own and still be missing here, when no parent lists it as a child.
    QSet<QObject*> reached;
    for (QAccessibleInterface* iface : accessibleTree(root))
        reached.insert(iface->object());
    QStringList out;
    const auto widgets = root->findChildren<QWidget*>();
    // WA_SetCursor is what separates the clickable widget from what lies inside it: a child
    // without a cursor of its own reports its parent's hand shape, and would otherwise be listed
    // for each label in a card. Visibility is asked relative to the window, so hidden pages are
    // left out.
    for (QWidget* w : widgets) {
        // A disabled control cannot be clicked either: Qt offers it no action.
        if (!w->isVisibleTo(root->window()) || !w->isEnabled() || !w->testAttribute(Qt::WA_SetCursor)
            || w->cursor().shape() != Qt::PointingHandCursor)
            continue;
        // A row whose click presses its own button (a switch row) needs that button pressable.
        if (w->property("pressesChild").toBool()) {
            // One pressable button anywhere below the row is enough. The row itself is then not
            // examined further, since pressing the button does what clicking the row does.
            bool pressable = false;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                pressable = pressable || offersPress(QAccessible::queryAccessibleInterface(b));
            if (!pressable)
                out << QStringLiteral("a row pressing no pressable button");
            continue;
        }
        const QString what = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
        // A widget gets one complaint at most, the missing action first, as being in the tree
        // would not help a control that cannot be pressed.
        if (!offersPress(QAccessible::queryAccessibleInterface(w)))
            out << what + QStringLiteral(" offers no press action");
        else if (!reached.contains(w))
            out << what + QStringLiteral(" is out of a screen reader's reach");
    }
    return out;
}

// The controls of root whose text holds an "&" that Qt reads as a shortcut marker: shown
// without it (compared with the text the screen set), or heard by a screen reader without it.
QStringList ampersandsLost(QWidget* root)
{
    using literaltext::shown;
    using literaltext::written;
    QStringList out;
    // Compares what is drawn with what was set, then what is heard with what was set, and reports
    // the first mismatch alone. A null `heard` skips the second comparison, which is how callers
    // ask for the drawn text only.
    const auto check = [&out](const QString& what, const QString& text, const QString& heard) {
        if (shown(text) != written(text))
            out << QStringLiteral("%1 \"%2\" shows \"%3\"").arg(what, written(text), shown(text));
        else if (!heard.isNull() && heard != written(text))
            out << QStringLiteral("%1 \"%2\" is heard as \"%3\"").arg(what, written(text), heard);
    };
    // Expects the object to have an interface, as it is dereferenced without a check; it is used
    // here on buttons and group boxes.
    const auto heard = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // These four classes treat "&" in their text as a shortcut marker. Other buttons go to the
        // branch below, where the text is compared as it stands because nothing is supposed to be
        // stripped from it.
        const bool readsMarkers = qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)
                                  || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        // A name of its own is heard as set; only one taken from the text must keep the "&".
        const QString name = b->accessibleName().isEmpty() ? heard(b) : QString();
        if (readsMarkers)
            check(QStringLiteral("button"), b->text(), name);
        else if (b->text().contains(QLatin1Char('&')) && heard(b) != b->text())
            out << QStringLiteral("button \"%1\" is heard as \"%2\"").arg(b->text(), heard(b));
    }
    // The accessible children of a tab bar begin with its tabs in index order, so child(i) is the
    // tab whose text tabText(i) gives.
    for (QTabBar* bar : root->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            check(QStringLiteral("tab"), bar->tabText(i), QAccessible::queryAccessibleInterface(bar)->child(i)->text(QAccessible::Name));
    // Same rule as for buttons: a group box with an accessible name of its own is checked for its
    // drawn title alone.
    for (QGroupBox* group : root->findChildren<QGroupBox*>())
        check(QStringLiteral("group"), group->title(), group->accessibleName().isEmpty() ? heard(group) : QString());
    // QLabel reads "&" as a marker only when it has a buddy, so other labels cannot lose one and
    // are left alone.
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy())
            check(QStringLiteral("label"), label->text(), QString());
    // Menus are found through the object tree and need not be open, so entries nobody has popped
    // up yet are checked too.
    for (QMenu* menu : root->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            check(QStringLiteral("menu entry"), action->text(), QString());
    return out;
}

// The interface named name with a press action that stands in a cell of a table, found
// through the accessibility tree from root; nullptr when there is none.
QAccessibleInterface* rowAction(QWidget* root, const QString& name)
{
    // The first match in reading order wins. With several rows it would be the topmost one's
    // action, which is why the registers tested here hold a single row.
    for (QAccessibleInterface* iface : accessibleTree(root)) {
        if (iface->text(QAccessible::Name) != name || !offersPress(iface))
            continue;
        // Climbs from the button to the cell around it. The cell must name its own parent as its
        // table, and that parent must have the table role, so a button merely placed over or
        // beside the table does not count as part of a row.
        for (QAccessibleInterface* up = iface->parent(); up; up = up->parent()) {
            if (up->role() == QAccessible::Cell && up->tableCellInterface()
                && up->tableCellInterface()->table() == up->parent() && up->parent()->role() == QAccessible::Table)
                return iface;
        }
    }
    return nullptr;
}

// Takes an interface that is not null, such as a result of rowAction() already verified.
QString columnHeaderOf(QAccessibleInterface* action)
{
    // The nearest ancestor with a cell interface decides. No cell and a cell without a header both
    // give an empty string, which then fails the comparison with the expected title.
    for (QAccessibleInterface* up = action->parent(); up; up = up->parent())
        if (QAccessibleTableCellInterface* cell = up->tableCellInterface()) {
            const auto headers = cell->columnHeaderCells();
            return headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
        }
    return {};
}

// The checkable buttons of root a reader can reach now, in the order of the widget tree.
QList<QAbstractButton*> checkables(QWidget* root)
{
    // isVisible() asks whether the button is really on screen, ancestors included, so chips that
    // are built but not yet shown are not counted. Waiting for a given size is therefore a way to
    // wait for the layout as well.
    QList<QAbstractButton*> out;
    // The pointers hold only until the page rebuilds its controls; callers ask again after a press
    // instead of keeping the list.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isCheckable() && b->isEnabled() && b->isVisible())
            out << b;
    return out;
}

// The controls of root named as names matches, as a reader hears them in the order it meets
// them: the name, "[checked]" or "[not checked]" for a checkable one, then the description.
QStringList heardStates(QWidget* root, const QRegularExpression& names)
{
    // Each matching control becomes one string, so a whole group can be compared at once and a
    // failure prints what differs. A chosen preset gives "This Month [checked]"; a question with a
    // description gives "Question 1 - current question, answered".
    QStringList out;
    for (QAccessibleInterface* iface : accessibleTree(root)) {
        const QString name = iface->text(QAccessible::Name);
        if (!names.match(name).hasMatch())
            continue;
        QString heard = name;
        // The checked mark is added for checkable controls alone. For the others the current one
        // has to be told by its name or description, otherwise the lists before and after a press
        // would be equal.
        const QAccessible::State state = iface->state();
        if (state.checkable)
            heard += state.checked ? QStringLiteral(" [checked]") : QStringLiteral(" [not checked]");
        const QString description = iface->text(QAccessible::Description);
        if (!description.isEmpty())
            heard += QStringLiteral(" - ") + description;
        out << heard;
    }
    return out;
}

// The top dialog of the window once it shows, with what it holds loaded; nullptr if none.
ModalDialog* dialogAfter(MyApp& app, const std::function<bool(ModalDialog*)>& ready = {})
{
    // Assigned from inside the wait, so it holds the top dialog seen at the last poll. If `ready`
    // never comes true the dialog is still returned, and the caller's own count or check decides.
    ModalDialog* d = nullptr;
    QTest::qWaitFor([&] {
        d = ModalDialog::topDialog(&app);
        return d && (!ready || ready(d));
    }, 30000);
    return d;
}

// The dialog the page's button named text opens, once it can be pressed.
ModalDialog* dialogOf(MyApp& app, const QString& text, const std::function<bool(ModalDialog*)>& ready = {})
{
    // Looked up anew at each poll, because the button may appear late or stay disabled while the
    // page loads. The assignment in the condition keeps the one that passed both tests.
    QAbstractButton* button = nullptr;
    if (!QTest::qWaitFor([&] { return (button = testenv::button(&app, text)) && button->isEnabled(); }, 30000))
        return nullptr;
    testenv::click(button);
    // The dialog may open from the event loop after the click, hence a wait and not a direct read
    // of the top dialog.
    return dialogAfter(app, ready);
}

// Answers each of a case's reads with its reply, by the read's path prefix.
void serveReads(FakeBackend& backend, const QList<QPair<QString, Json>>& replies)
{
    // Replies are matched by prefix, so "/api/getClass/" answers for whatever id the page appends.
    // Reads alone are served; a test that expects saves registers its own reply for POST.
    for (const auto& [path, reply] : replies)
        backend.onPrefix("GET", path, FakeReply::json(reply));
}

// Call it before building MyApp, as the tests here do, so that the window starts with the role in
// place.
void openAs(const QString& route)
{
    // Matching is on the start of the path: "/admin-students-top-performance" contains "student"
    // but does not begin with "/student", so it gets the administrator. Whatever fits neither
    // prefix, "/portal-selection" included, gets that role too.
    if (route.startsWith(QStringLiteral("/teacher")))
        testenv::seedTeacher();
    else if (route.startsWith(QStringLiteral("/student")))
        testenv::seedStudent();
    else // the role every administrator route opens for
        testenv::seedAdmin(testenv::roleSeed(QStringLiteral("Global Admin"), QStringLiteral("administrator")));
}

} // namespace

// Each test builds its own window, so pages and dialogs do not carry over between rows; the
// configuration and the stored preferences are shared by the process.
class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test, ahead of any window.
    void initTestCase()
    {
        testenv::init();
    }

    // Runs before every data row, so a row that followed one with a fake backend starts from the
    // closed address again. Tests that need replies call testenv::useBackend() after this.
    void init()
    {
        // Pages open against an address where nothing listens: they show their failure state.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
    }

    // Rows come from the application's own route map, so a newly registered route is tested
    // without an entry here. It may need sample arguments to open.
    void everyControlHasANameAndEveryClickablePresses_data()
    {
        QTest::addColumn<QString>("route");
        for (const QString& r : MyApp::buildRouteMap().names())
            QTest::newRow(qPrintable(r)) << r;
    }
    void everyControlHasANameAndEveryClickablePresses()
    {
        // Seeded before the window exists, then shown at a fixed size, so the layout and with it
        // the set of visible controls do not depend on the screen.
        QFETCH(QString, route);
        openAs(route);
        MyApp app;
        app.resize(1366, 860);
        app.show();
        // The portal selection is not pushed; it is examined as the window shows it at the start.
        if (route != "/portal-selection")
            QVERIFY(app.navigator()->pushNamed(route, testenv::sampleArguments(route)));
        // A fixed pause and not a wait for a condition, since the routes share no common sign of
        // being ready. It lets refused requests come back and failure states draw, so their
        // controls are checked as well.
        QTest::qWait(300);
        // The three checks take the whole window as root, so what surrounds the page is covered
        // too. The offenders are joined into the failure message, which names them all in one run.
        const QStringList unnamed = testenv::unnamedControls(&app);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        const QStringList unpressable = clickablesWithoutPress(&app);
        QVERIFY2(unpressable.isEmpty(), qPrintable(unpressable.join(", ")));
        // and every text shows and is heard as the screen wrote it, "&" included
        const QStringList lost = ampersandsLost(&app);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(", ")));
    }

    // A reader's "Toggle" on every checkable control of a page acts as a click: the click's
    // handlers run (the chip saves, the child is picked), as the mouse would have it.
    void checkablesToggleAsAClick_data()
    {
        QTest::addColumn<CheckableCase>("c");
        // The second student has neither a last name nor a class name, so a row built from partial
        // data must offer its chip as well.
        const Json roster{{"students", Json::array({{{"student_id", 11}, {"class_id", 6}, {"class_name", "JSS 2"},
                                                      {"first_name", "Ada"}, {"last_name", "Obi"}},
                                                     {{"student_id", 12}, {"class_id", 6}, {"first_name", "Bo"}}})},
                          {"stats", {{"total", 2}, {"active", 2}, {"inactive", 0}}},
                          {"pagination", {{"total_pages", 1}}}};
        QTest::newRow("attendance chips")
            << CheckableCase{"/teacher/classes",
                             {{"/api/getStaffStudentsByStaffRole", roster},
                              {"/api/getDailyReportByDate/", {{"status", "success"}, {"data", Json::array()}}}},
                             [](MyApp& app) -> QWidget* {
                                 // Two students in the roster, two checkable chips.
                                 QTest::qWaitFor([&] { return checkables(&app).size() == 2; }, 30000);
                                 return &app;
                             },
                             [](const FakeBackend& backend, QWidget*, int presses) {
                                 // Two presses must give two saves, no fewer and no more. The
                                 // comparison is retried because the requests reach the backend
                                 // through the event loop.
                                 QTRY_COMPARE(backend.count("POST", "/api/autoSaveReportField"), presses);
                                 // The body is searched as raw text, so the order of the two keys
                                 // and the absence of spaces are part of what is expected.
                                 for (const RecordedRequest& r : backend.requestsTo("POST", "/api/autoSaveReportField"))
                                     QVERIFY2(r.body.contains("\"field\":\"attendance\",\"value\":\"Present\""), r.body.constData());
                             }};
        // Shared by several rows below. Its single class is the one the forms later choose by its
        // name, "JSS 1".
        const Json classes{{"status", "success"}, {"data", Json::array({{{"class_id", 4}, {"name", "JSS 1"}}})}};
        QTest::newRow("Add Parent's children")
            << CheckableCase{"/admin-parents",
                             {{"/api/getParents", {{"status", "success"}, {"data", Json::array()}, {"pagination", {{"pages", 1}}}}},
                              {"/api/getAdminClasses", classes},
                              {"/api/getStudentsByClassId/",
                               {{"status", "success"},
                                {"data", Json::array({{{"student_id", 21}, {"first_name", "Ada"}, {"last_name", "Obi"}},
                                                      {{"student_id", 22}, {"first_name", "Bayo"}, {"last_name", "Ann"}}})}}}},
                             [](MyApp& app) -> QWidget* {
                                 // The dialog offers the classes the register holds when it opens.
                                 if (!QTest::qWaitFor([&] {
                                         // Waits on the controller's data and not on anything
                                         // visible: pressing the button earlier would open a
                                         // dialog with no class to choose.
                                         auto* page = app.findChild<AdminParentScreen*>();
                                         return page && page->controller().classes.size() == 1;
                                     }, 30000))
                                     return nullptr;
                                 ModalDialog* d = dialogOf(app, "Add Parent");
                                 auto* picker = d ? d->findChild<StudentPicker*>() : nullptr;
                                 // The picker's class box fills after the dialog is up, so it
                                 // needs a wait of its own before an entry can be chosen. A
                                 // missing dialog gives a null picker and ends the case.
                                 if (!picker || !QTest::qWaitFor([&] { return picker->classBox()->count() > 0; }, 30000))
                                     return nullptr;
                                 testenv::choose(picker->classBox(), "JSS 1");
                                 // The chips show from the event loop once they are laid out.
                                 QTest::qWaitFor([&] { return checkables(picker).size() == 2; }, 30000);
                                 return d;
                             },
                             [](const FakeBackend&, QWidget* root, int presses) {
                                 // Both children start unpicked, so after one press on each the
                                 // picker lists two. A toggle that merely changed the look of the
                                 // chip would leave this at zero.
                                 QCOMPARE(root->findChild<StudentPicker*>()->chosenTexts().size(), presses);
                             }};
        QTest::newRow("Add Staff's sections")
            << CheckableCase{"/admin-staff",
                             {{"/api/getStaff", {{"status", "success"}, {"data", Json::array()}}},
                              {"/api/getAdminClasses", classes},
                              {"/api/getSections",
                               {{"status", "success"},
                                {"data", Json::array({{{"section_id", 1}, {"section_name", "Junior"}},
                                                      {{"section_id", 2}, {"section_name", "Senior"}}})}}}},
                             [](MyApp& app) -> QWidget* {
                                 // The dialog offers the sections the register holds.
                                 if (!QTest::qWaitFor([&] {
                                         auto* page = app.findChild<AdminStaffScreen*>();
                                         return page && page->sections().size() == 2;
                                     }, 30000))
                                     return nullptr;
                                 // The ready condition holds the case back until both section
                                 // controls are on screen, one for each section in the reply.
                                 return dialogOf(app, "Add Staff", [](ModalDialog* d) { return checkables(d).size() == 2; });
                             }};
        QTest::newRow("top students' modes")
            << CheckableCase{"/admin-students-top-performance",
                             {{"/api/getAdminClasses", classes},
                              {"/api/admin/top-students", {{"status", "success"}, {"data", Json::array()}}},
                              {"/api/admin/least-students", {{"status", "success"}, {"data", Json::array()}}}},
                             [](MyApp& app) -> QWidget* {
                                 // A lower bound, as the modes share the page with whatever else
                                 // is checkable there; what is found gets pressed.
                                 QTest::qWaitFor([&] { return checkables(&app).size() >= 2; }, 30000);
                                 return &app;
                             }};
        QTest::newRow("lesson plan's format buttons")
            << CheckableCase{"/teacher/add-lesson-plan",
                             {{"/api/getStaffClasses", classes}},
                             [](MyApp& app) -> QWidget* {
                                 // At least eight checkable buttons must be up before the presses
                                 // start, so that the count taken by the test covers the toolbar.
                                 QTest::qWaitFor([&] { return checkables(&app).size() > 7; }, 30000);
                                 return &app;
                             }};
        const Json questions{{"status", "success"}, {"questions", Json::array()}, {"pagination", {{"last_page", 1}}}};
        // The page's chip and the form's ticks apart: with the form open, the page beneath it
        // is out of a reader's reach as it is out of the mouse's.
        for (const bool form : {false, true})
            QTest::newRow(form ? "question bank's form" : "question bank's filter")
                << CheckableCase{QString(),
                                 {{"/api/examinations/5/questions", questions}},
                                 [form](MyApp& app) -> QWidget* {
                                     // Pushed by hand because the page takes its examination id
                                     // and title in the constructor; the id "5" is what the prefix
                                     // of the reply above contains.
                                     auto* page = new StaffExaminationQuestionsPage("5", "Algebra");
                                     app.navigator()->push(page);
                                     if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
                                         return nullptr;
                                     if (!form)
                                         return page; // the "Math & Formulas Only" chip
                                     // No question is passed, so the form opens blank. The dialog
                                     // is returned as root, which keeps the page's own chip out of
                                     // the count.
                                     page->openQuestionFormDialog(std::nullopt);
                                     return dialogAfter(app); // the form's ticks
                                 }};
        QTest::newRow("assessment form's subjects")
            << CheckableCase{"/teacher/exams",
                             {{"/api/getSettings", {{"running_session", "2024-2025"}, {"running_term", "Second Term"}}},
                              {"/api/getStaffExaminations", {{"status", "success"}, {"data", Json::array()}, {"total", 0}}},
                              {"/api/getStaffClasses", classes},
                              {"/api/getSubjectByStaffClassId/",
                               {{"status", "success"},
                                {"data", Json::array({{{"subject_id", 3}, {"subject_name", "Maths"}},
                                                      {{"subject_id", 5}, {"subject_name", "Physics"}}})}}}},
                             [](MyApp& app) -> QWidget* {
                                 auto* page = qobject_cast<StaffAssessmentDashboardPage*>(app.navigator()->currentPage());
                                 // The staff's classes must have been read before the form is
                                 // opened, as the form's class box is expected to have entries at
                                 // once.
                                 if (!page || !QTest::qWaitFor([page] { return !page->staffClasses().isEmpty(); }, 30000))
                                     return nullptr;
                                 testenv::click(page->createButton());
                                 auto* d = qobject_cast<AssessmentFormDialog*>(dialogAfter(app));
                                 // An empty class box ends the case here, since there would be no
                                 // "JSS 1" to choose and no subjects to wait for.
                                 if (!d || d->classBox()->count() == 0)
                                     return nullptr;
                                 testenv::choose(d->classBox(), "JSS 1");
                                 // Choosing the class leads to the read of its subjects; the two
                                 // in the reply become the two ticks.
                                 QTest::qWaitFor([&] { return checkables(d).size() == 2; }, 30000);
                                 return d;
                             }};
    }
    void checkablesToggleAsAClick()
    {
        QFETCH(CheckableCase, c);
        // With the delay at 0 the chips save without holding back, so the effect can count
        // requests by presses. The former value is kept because the configuration outlives this
        // row.
        const int saveDelay = config().attendanceSaveDelayMs;
        config().attendanceSaveDelayMs = 0;
        // Declared before the window so that it is destroyed after it: pages still alive can then
        // reach the backend while they close.
        FakeBackend backend;
        serveReads(backend, c.replies);
        // The prefix "/" fits every path, so a press may save to whichever address it likes and
        // gets a success, which keeps error handling out of the picture.
        backend.onPrefix("POST", QStringLiteral("/"), FakeReply::json({{"status", "success"}}));
        testenv::useBackend(backend);
        // Pages pushed by hand have no route to derive a role from; the cases that do so here are
        // teacher pages.
        openAs(c.route.isEmpty() ? QStringLiteral("/teacher") : c.route);
        MyApp app;
        app.resize(1366, 860);
        app.show();
        if (!c.route.isEmpty())
            QVERIFY(app.navigator()->pushNamed(c.route, testenv::sampleArguments(c.route)));
        QWidget* root = c.open(app);
        QVERIFY(root);
        const int count = int(checkables(root).size());
        // Without this a page that brought up nothing would pass, as the loop would have no turn.
        QVERIFY(count > 0);
        // Noted before the first press, so that a dialog the case itself opened as root is not
        // closed by the cleanup in the loop.
        const QList<ModalDialog*> dialogs = ModalDialog::openDialogs(&app);
        for (int i = 0; i < count; ++i) {
            // Found afresh: a press may draw the controls anew.
            const QList<QAbstractButton*> now = checkables(root);
            // The index i stands for the same control across turns as long as the number and order
            // stay put. A press that added or removed a checkable would make the loop skip one or
            // press one twice, so the number is checked on every turn.
            QCOMPARE(now.size(), qsizetype(count));
            QAbstractButton* b = now[i];
            const QString what = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(b->metaObject()->className()), b->accessibleName());
            // Read before the action, as the expected click carries the opposite state.
            const bool wasChecked = b->isChecked();
            QList<bool> clicks;
            // Collects every click in this turn. The list is local to the turn and captured by
            // reference, so the connection must be cut before the turn ends.
            connect(b, &QAbstractButton::clicked, this, [&clicks](bool on) { clicks << on; });
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
            QVERIFY2(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()), qPrintable(what));
            // Goes through the same call an assistive technology makes. Calling click() on the
            // button would prove nothing about the interface.
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            // Compares the whole list, which settles three things at once: a click came, it came
            // once, and it carried the new state. For an unchecked chip the list must be exactly
            // {true}; a bare setChecked() would leave it empty.
            QVERIFY2(clicks == QList<bool>{!wasChecked}, qPrintable(what));
            // Also removes the risk of a second listener when the same button comes up again in a
            // later turn.
            disconnect(b, &QAbstractButton::clicked, this, nullptr);
            // A press that opened a dialog of its own (the link editor) leaves it again.
            while (ModalDialog* extra = ModalDialog::topDialog(&app)) {
                if (dialogs.contains(extra))
                    break;
                // Rejected, so that closing the extra dialog applies nothing. The loop goes on
                // until the top dialog is one from before the presses, or none is left.
                extra->done(ModalDialog::Rejected);
            }
        }
        // Runs after the last press, with the number of controls pressed, one press each.
        if (c.effect)
            c.effect(backend, root, count);
        config().attendanceSaveDelayMs = saveDelay;
    }

    // Which preset, band, question or page is the chosen or current one is heard, not only
    // seen in the colours; a reader's press does what a click does, and pressing the chosen
    // one leaves it chosen.
    void chosenAndCurrentAreHeard_data()
    {
        QTest::addColumn<StateCase>("c");
        // No transactions are needed: the presets are there whatever the ledger holds, and the
        // case counts the reads they cause.
        const Json ledger{{"transactions", Json::array()},
                          {"metrics", {{"total_overall", 0}, {"current_year", 0}}},
                          {"pagination", {{"total_pages", 1}}}};
        QTest::newRow("ledger presets")
            << StateCase{"/admin-payment-history", "/admin-payment-history",
                         {{"/api/getAdminTransactions", ledger}},
                         &loadedPage<WorkspaceListPage>,
                         "^(All Records|Today Only|This Month|Current Year)$",
                         {"All Records [checked]", "Today Only [not checked]", "This Month [not checked]",
                          "Current Year [not checked]"},
                         {{"This Month",
                           {"All Records [not checked]", "Today Only [not checked]", "This Month [checked]",
                            "Current Year [not checked]"}},
                          {"This Month",
                           {"All Records [not checked]", "Today Only [not checked]", "This Month [checked]",
                            "Current Year [not checked]"}}},
                         [](const FakeBackend& backend) {
                             // One read for the new preset; the chosen one pressed again reads nothing.
                             const auto monthReads = [&] {
                                 // Adds 1 for each recorded read whose preset is "month", so the
                                 // read made when the page opened, with another preset, does not
                                 // count.
                                 int n = 0;
                                 for (const RecordedRequest& r : backend.requestsTo("GET", "/api/getAdminTransactions"))
                                     n += r.queryValue("preset") == QStringLiteral("month");
                                 return n;
                             };
                             // Two presses on "This Month" and one such read. The retry allows for
                             // the request still being on its way.
                             QTRY_COMPARE(monthReads(), 1);
                         }};
        // One student with an average of 91 falls in the top band, which gives the counts in the
        // names: ALL 1, TOP 1, AVERAGE 0, AT-RISK 0. The bands with nobody in them must be heard
        // as well.
        const Json sheet{{"status", "success"},
                         {"class_average", 91},
                         {"student_count", 1},
                         {"data", Json::array({{{"first_name", "Bayo"},
                                                {"last_name", "Ade"},
                                                {"average", 91},
                                                {"terms", {{"First Term", {{"total_sum", 900}, {"average", 90},
                                                                           {"results", Json::array()}}}}}}})}};
        QTest::newRow("session sheet's bands")
            << StateCase{"/admin-view-session-sheet", "/admin-view-session-sheet",
                         {{"/api/getStudentSessionSheet/", sheet},
                          {"/api/getClass/", {{"status", "success"}, {"data", {{"name", "JSS 1A"}}}}}},
                         &loadedPage<SessionSheetViewer>,
                         "^(ALL|TOP|AVERAGE|AT-RISK) \\(\\d+\\)$",
                         {"ALL (1) [checked]", "TOP (1) [not checked]", "AVERAGE (0) [not checked]",
                          "AT-RISK (0) [not checked]"},
                         {{"TOP (1)",
                           {"ALL (1) [not checked]", "TOP (1) [checked]", "AVERAGE (0) [not checked]",
                            "AT-RISK (0) [not checked]"}},
                          {"TOP (1)",
                           {"ALL (1) [not checked]", "TOP (1) [checked]", "AVERAGE (0) [not checked]",
                            "AT-RISK (0) [not checked]"}}}};
        // Three questions let the case tell apart one answered, one untouched and one moved to.
        const Json paper{{"status", "success"},
                         {"examination_title", "Algebra"},
                         {"questions", Json::array({{{"id", 1}, {"text", "One?"}, {"options", Json::array({"a", "b"})}},
                                                    {{"id", 2}, {"text", "Two?"}, {"options", Json::array({"a", "b"})}},
                                                    {{"id", 3}, {"text", "Three?"}, {"options", Json::array({"a", "b"})}}})}};
        QTest::newRow("examination's question grid")
            << StateCase{QString(), "/student",
                         {{"/api/student-examinations/8/questions", paper}},
                         [](MyApp& app) -> QWidget* {
                             auto* page = new StudentExaminationArenaPage("8", 30);
                             app.navigator()->push(page);
                             if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
                                 return nullptr;
                             // The order matters: the examination is started first, and the tile
                             // clicked next belongs to question 1. That answer is why "answered"
                             // stays on it after the move to question 3, when "current question"
                             // leaves it.
                             testenv::click(page->startButton());
                             testenv::click(page->optionTiles().value(0)); // the first question answered
                             return page;
                         },
                         "^Question \\d+$",
                         {"Question 1 - current question, answered", "Question 2", "Question 3"},
                         {{"Question 3", {"Question 1 - answered", "Question 2", "Question 3 - current question"}},
                          {"Question 3", {"Question 1 - answered", "Question 2", "Question 3 - current question"}}}};
        Json transactions = Json::array();
        // Four records are enough for a second page and no third, as the expected names show. The
        // amounts run from 100 to 103, so no two records are identical.
        for (int i = 0; i < 4; ++i)
            transactions.push_back({{"studentName", "Ada"}, {"feeType", "Tuition"}, {"amount", 100 + i},
                                    {"status", "success"}, {"createdAt", "2026-03-05T14:07:00Z"}});
        QTest::newRow("all transactions' pager")
            << StateCase{QString(), "/admin-dashboard",
                         {{"/api/getMobileSessionParentTransactions", {{"transactions", transactions}}}},
                         [](MyApp& app) -> QWidget* {
                             // Pushed under a name of its own, with the administrator seeded
                             // through the case's `as`. The pattern for this case has no end
                             // anchor, because the current page is heard as "Page 1, current
                             // page".
                             auto* page = new FullTransactionsPage();
                             app.navigator()->push(page, QStringLiteral("all-transactions"));
                             if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
                                 return nullptr;
                             return page;
                         },
                         "^Page \\d+",
                         {"Page 1, current page", "Page 2"},
                         {{"Page 2", {"Page 1", "Page 2, current page"}},
                          {"Page 2, current page", {"Page 1", "Page 2, current page"}}}};
    }
    void chosenAndCurrentAreHeard()
    {
        QFETCH(StateCase, c);
        FakeBackend backend;
        serveReads(backend, c.replies);
        testenv::useBackend(backend);
        openAs(c.as);
        // The transactions are a parent's, read only while the network is up.
        Preferences::setInteger(QStringLiteral("parentId"), 42);
        // Kept to be put back after the presses, since the override is read by whatever runs later
        // in the same process.
        const int connectivity = config().connectivityOverride;
        config().connectivityOverride = 1;
        MyApp app;
        app.resize(1366, 860);
        app.show();
        if (!c.route.isEmpty())
            QVERIFY(app.navigator()->pushNamed(c.route, testenv::sampleArguments(c.route)));
        QWidget* root = c.open(app);
        QVERIFY(root);
        const QRegularExpression names(c.names);
        // The starting state is compared first, so a wrong mark at the opening is not mistaken for
        // the result of a press. Retried, as the controls may draw after the page has loaded.
        QTRY_COMPARE(heardStates(root, names), c.heard);
        for (const auto& [name, after] : c.presses) {
            // Found again for each press because the press before may have renamed or rebuilt the
            // control. If several share the name, the last one met is taken.
            QAccessibleInterface* control = nullptr;
            for (QAccessibleInterface* iface : accessibleTree(root))
                if (iface->text(QAccessible::Name) == name)
                    control = iface;
            QVERIFY2(control && offersPress(control), qPrintable(name));
            const QStringList actions = control->actionInterface()->actionNames();
            // Presets and bands are checkable and offer the toggle; question buttons and the pager
            // offer the press. The case need not say which kind it has.
            control->actionInterface()->doAction(actions.contains(QAccessibleActionInterface::toggleAction())
                                                     ? QAccessibleActionInterface::toggleAction()
                                                     : QAccessibleActionInterface::pressAction());
            // The full group is compared, so the control chosen before must have lost its mark
            // too. Where the same control is pressed twice, the second list equals the first,
            // which catches a toggle that would switch the choice off.
            QTRY_COMPARE(heardStates(root, names), after);
        }
        if (c.effect)
            c.effect(backend);
        config().connectivityOverride = connectivity;
    }

    // A reader hears a date button's purpose with the day it holds (or that none is chosen),
    // and the new day once one is picked through it.
    void dateButtonsAreHeardWithTheirDay_data()
    {
        QTest::addColumn<DateButtonCase>("c");
        // Taken once, so the day expected and the day to pick are worked out from the same value.
        const QDate today = QDate::currentDate();
        const Json roster{{"students", Json::array({{{"student_id", 11}, {"class_id", 6}, {"first_name", "Ada"}}})},
                          {"stats", {{"total", 1}, {"active", 1}, {"inactive", 0}}},
                          {"pagination", {{"total_pages", 1}}}};
        // Guarantees a real change of day: normally 2 June 2025, but 3 June if today happens to be
        // the 2nd. Picking the day already held would leave the description the same and prove
        // nothing.
        const QDate otherDay = today == QDate(2025, 6, 2) ? QDate(2025, 6, 3) : QDate(2025, 6, 2);
        // The page is expected to write month names in English, so the expected text must not
        // follow the locale of the machine running the test.
        const QLocale english(QLocale::English);
        QTest::newRow("attendance register's day")
            << DateButtonCase{"/teacher/classes",
                              {{"/api/getStaffStudentsByStaffRole", roster},
                               {"/api/getDailyReportByDate/", {{"status", "success"}, {"data", Json::array()}}}},
                              [](MyApp& app) -> QAbstractButton* {
                                  auto* page = qobject_cast<StaffClassAttendancePage*>(app.navigator()->currentPage());
                                  // Only called after the null test on the next line has passed,
                                  // as it uses the page without checking. Both parts are needed:
                                  // the row has arrived and the table has finished with it.
                                  const auto loaded = [page] { return page->rows().size() == 1 && !page->isTableLoading(); };
                                  if (!page || !QTest::qWaitFor(loaded, 30000))
                                      return nullptr;
                                  return page->dateField();
                              },
                              "Tracking Registry Date",
                              english.toString(today, "MMMM dd, yyyy"),
                              otherDay,
                              english.toString(otherDay, "MMMM dd, yyyy")};
        // The settings reply holds an id and no date, so the button has to say that none is chosen
        // instead of staying silent.
        QTest::newRow("term resumption date, none yet")
            << DateButtonCase{"/admin-sessions",
                              {{"/api/getSettings", {{"id", 5}}}},
                              [](MyApp& app) -> QAbstractButton* {
                                  auto* page = qobject_cast<AdminSessionScreen*>(app.navigator()->currentPage());
                                  if (!page || !QTest::qWaitFor([page] { return !page->isLoading(); }, 30000))
                                      return nullptr;
                                  return page->dateField();
                              },
                              "Term Resumption Date",
                              "No date chosen",
                              QDate(2026, 1, 12),
                              "2026-01-12"};
        const Json classes{{"status", "success"}, {"data", Json::array({{{"class_id", 4}, {"name", "JSS 1"}}})}};
        QTest::newRow("assessment form's day")
            << DateButtonCase{"/teacher/exams",
                              {{"/api/getSettings", {{"running_session", "2024-2025"}, {"running_term", "Second Term"}}},
                               {"/api/getStaffExaminations", {{"status", "success"}, {"data", Json::array()}, {"total", 0}}},
                               {"/api/getStaffClasses", classes}},
                              [](MyApp& app) -> QAbstractButton* {
                                  auto* page = qobject_cast<StaffAssessmentDashboardPage*>(app.navigator()->currentPage());
                                  if (!page || !QTest::qWaitFor([page] { return !page->staffClasses().isEmpty(); }, 30000))
                                      return nullptr;
                                  // The button sits in a dialog here, so the date picker opens
                                  // above another dialog. The test's wait for the picker to close
                                  // takes this into account.
                                  testenv::click(page->createButton());
                                  auto* d = qobject_cast<AssessmentFormDialog*>(dialogAfter(app));
                                  // A dialog of another kind gives a null cast, and the test then
                                  // stops at its check of the button.
                                  return d ? d->dateButton() : nullptr;
                              },
                              "Pick Assessment Date",
                              today.toString("yyyy-MM-dd"),
                              QDate(2025, 3, 2),
                              "2025-03-02"};
    }
    void dateButtonsAreHeardWithTheirDay()
    {
        QFETCH(DateButtonCase, c);
        FakeBackend backend;
        serveReads(backend, c.replies);
        testenv::useBackend(backend);
        openAs(c.route);
        MyApp app;
        app.resize(1366, 860);
        app.show();
        QVERIFY(app.navigator()->pushNamed(c.route, testenv::sampleArguments(c.route)));
        QAbstractButton* button = c.open(app);
        QVERIFY(button);
        // Kept for the whole row: the later reads of the name and description prove that this very
        // button was updated, not a replacement for it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->text(QAccessible::Name), c.name);
        // The description is compared before the picker opens, so a day already wrong at the start
        // shows up here.
        QCOMPARE(iface->text(QAccessible::Description), c.before);

        // Plain press, without the choice between press and toggle made elsewhere, as it serves
        // the date button and the picker's OK button.
        const auto press = [](QAbstractButton* b) {
            QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        press(button);
        DatePickerDialog* picker = nullptr;
        // Looked up again at each try until the top dialog is a date picker; with the assessment
        // form open, the top dialog is the form until then.
        QTRY_VERIFY((picker = qobject_cast<DatePickerDialog*>(ModalDialog::topDialog(&app))));
        // Selecting a day in the calendar is one step and confirming it another; the choice takes
        // effect through the OK button.
        picker->calendar()->setSelectedDate(c.day);
        press(picker->okButton());
        // Asks that the top dialog is no picker, not that there is none: the assessment form stays
        // open beneath and becomes the top one again.
        QTRY_VERIFY(!qobject_cast<DatePickerDialog*>(ModalDialog::topDialog(&app)));
        // Retried, as the description may follow a moment after the picker has gone.
        QTRY_COMPARE(iface->text(QAccessible::Description), c.after);
        QCOMPARE(iface->text(QAccessible::Name), c.name);
    }

    // Needs no role, backend or pushed page, as the cards are on the first screen the window
    // shows.
    void portalCardsPressLikeAClick()
    {
        MyApp app;
        app.resize(1366, 860);
        app.show();
        QAccessibleInterface* admin = nullptr;
        // The role is tested along with the name, because a label inside the card could be heard
        // as "Admin" too and has nothing to press.
        for (QAccessibleInterface* iface : accessibleTree(&app))
            if (iface->text(QAccessible::Name) == QStringLiteral("Admin") && iface->role() == QAccessible::Button)
                admin = iface;
        QVERIFY(admin);
        QVERIFY(offersPress(admin));
        admin->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Arriving at the login route shows that the card's click handler ran. The route may
        // change after the press returns, hence the retry.
        QTRY_COMPARE(app.navigator()->currentRouteName(), QStringLiteral("/admin-login"));
    }

    // Each register's rows: the replies that give it one row, then each row action's name and
    // the title of the dialog its press opens.
    void everyRowActionIsReachedAndPressed_data()
    {
        QTest::addColumn<QString>("route");
        // A flat list in which paths and bodies alternate, so its length has to be even.
        QTest::addColumn<QList<QByteArray>>("replies"); // path, then its JSON body
        // Paired by position with `dialogs`: the action at index i opens the dialog titled at
        // index i. Both lists need the same length.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("dialogs");
        // An empty but successful list, for the side reads whose content the row actions do not
        // depend on.
        const QByteArray none = R"({"status":"success","data":[]})";
        QTest::newRow("classes")
            << "/admin-classes"
            << QList<QByteArray>{"/api/getClasses",
                                 R"({"status":"success","data":[{"class_id":1,"name":"JSS 1","section":"Junior"}],)"
                                 R"("statistics":{"active_classes":1,"inactive_classes":0,"total_classes":1},)"
                                 R"("pagination":{"page":1,"pages":1,"total":1}})",
                                 "/api/getSections", none, "/api/getClassCategories", none}
            << QStringList{"View Details", "Edit Class", "Delete Class"}
            << QStringList{"Class Details", "Edit Class", "Delete Class"};
        // The action is heard as "Edit Category" while its dialog is titled "Edit Class Category",
        // which is why names and titles are kept in separate lists.
        QTest::newRow("class categories")
            << "/admin-class-category"
            << QList<QByteArray>{"/api/getClassCategories",
                                 R"({"status":"success","data":[{"category_id":1,"category_name":"Junior Secondary"}]})"}
            << QStringList{"Edit Category", "Delete Category"}
            << QStringList{"Edit Class Category", "Delete Category"};
        QTest::newRow("subjects")
            << "/admin-subjects"
            << QList<QByteArray>{"/api/getAllSubjects",
                                 R"({"status":"success","data":[{"subject_id":11,"subject_name":"Mathematics","class_id":1}],)"
                                 R"("statistics":{"total_subjects":1,"core_subjects":1,"elective_subjects":0},)"
                                 R"("pagination":{"page":1,"pages":1}})",
                                 "/api/getClasses", R"({"status":"success","data":[{"class_id":1,"name":"JSS 1"}]})"}
            << QStringList{"View Details", "Edit Subject", "Delete Subject"}
            << QStringList{"Subject Details", "Edit Subject", "Delete Subject"};
    }
    void everyRowActionIsReachedAndPressed()
    {
        QFETCH(QString, route);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, dialogs);
        FakeBackend backend;
        // Steps by two, a path and then its body. The bound i + 1 leaves out a last path that has
        // no body, so the read of the body stays within the list.
        for (int i = 0; i + 1 < replies.size(); i += 2)
            backend.on("GET", QString::fromLatin1(replies[i]),
                       FakeReply{.body = replies[i + 1], .headers = {{"Content-Type", "application/json"}}});
        testenv::useBackend(backend);
        openAs(route);
        MyApp app;
        app.resize(1366, 860);
        app.show();
        QVERIFY(app.navigator()->pushNamed(route));
        // The actions are tried in one window, one after the other, so each must leave the
        // register as it found it.
        for (int i = 0; i < actions.size(); ++i) {
            QAccessibleInterface* action = nullptr;
            // Searched for at every try and in every turn: the row appears only once its reply is
            // in, and a table drawn anew would have new interfaces.
            QTRY_VERIFY2((action = rowAction(&app, actions[i])), qPrintable(actions[i]));
            // A reader moving through the table hears the column's title with the cell, so the
            // button has to stand under the right one.
            QCOMPARE(columnHeaderOf(action), QStringLiteral("Actions"));
            action->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(ModalDialog::topDialog(&app));
            ModalDialog* dialog = ModalDialog::topDialog(&app);
            // Tells the actions of a row apart: three buttons wired to the same dialog would each
            // open something, but not with the expected title.
            QCOMPARE(dialog->titleLabel()->text(), dialogs[i]);
            // Rejecting keeps the row, above all for the delete dialog, which is the last of each
            // list.
            dialog->done(ModalDialog::Rejected);
            // Without this wait the next turn could find the old dialog still on top and compare
            // its title with the next one expected.
            QTRY_VERIFY(!ModalDialog::topDialog(&app));
        }
    }
};

} // namespace tst_accessibility

// Q_OBJECT stands in a source file here and not in a header, so the generated moc file has to be
// included below the class; without it the meta-object would be undefined at link time.
BRACKENLOFT_TEST_MAIN(tst_accessibility, TestAccessibility)
#include "tst_accessibility.moc"
