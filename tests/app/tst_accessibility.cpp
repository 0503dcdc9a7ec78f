#include "app/MyApp.h"
#include "core/Config.h"
#include "support/RegisterFixtures.h"
#include "support/RouteSamples.h"
#include "support/TestEnv.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/LiteralText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace brackenloft;

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// Every interface a screen reader reaches from root by asking for children, depth first.
QList<QAccessibleInterface*> accessibleTree(QWidget* root)
{
    QList<QAccessibleInterface*> out;
    QSet<QAccessibleInterface*> seen;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty() && out.size() < 50000) {
        QAccessibleInterface* iface = pending.takeLast();
        if (!iface || !iface->isValid() || seen.contains(iface))
            continue;
        seen.insert(iface);
        out << iface;
        for (int i = iface->childCount() - 1; i >= 0; --i)
            pending << iface->child(i);
    }
    return out;
}

bool offersPress(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    // A checkable button offers the toggle action in place of the press.
    const QStringList names = actions ? actions->actionNames() : QStringList();
    return names.contains(QAccessibleActionInterface::pressAction()) || names.contains(QAccessibleActionInterface::toggleAction());
}

// The enabled widgets of root that show the pointing hand (they set it themselves) but that a screen
// reader cannot press: no press action, or out of its reach in the tree.
QStringList clickablesWithoutPress(QWidget* root)
{
    QSet<QObject*> reached;
    for (QAccessibleInterface* iface : accessibleTree(root))
        reached.insert(iface->object());
    QStringList out;
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // A disabled control cannot be clicked either: Qt offers it no action.
        if (!w->isVisibleTo(root->window()) || !w->isEnabled() || !w->testAttribute(Qt::WA_SetCursor)
            || w->cursor().shape() != Qt::PointingHandCursor)
            continue;
        // A row whose click presses its own button (a switch row) needs that button pressable.
        if (w->property("pressesChild").toBool()) {
            bool pressable = false;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                pressable = pressable || offersPress(QAccessible::queryAccessibleInterface(b));
            if (!pressable)
                out << QStringLiteral("a row pressing no pressable button");
            continue;
        }
        const QString what = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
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
    const auto check = [&out](const QString& what, const QString& text, const QString& heard) {
        if (shown(text) != written(text))
            out << QStringLiteral("%1 \"%2\" shows \"%3\"").arg(what, written(text), shown(text));
        else if (!heard.isNull() && heard != written(text))
            out << QStringLiteral("%1 \"%2\" is heard as \"%3\"").arg(what, written(text), heard);
    };
    const auto heard = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        const bool readsMarkers = qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)
                                  || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        // A name of its own is heard as set; only one taken from the text must keep the "&".
        const QString name = b->accessibleName().isEmpty() ? heard(b) : QString();
        if (readsMarkers)
            check(QStringLiteral("button"), b->text(), name);
        else if (b->text().contains(QLatin1Char('&')) && heard(b) != b->text())
            out << QStringLiteral("button \"%1\" is heard as \"%2\"").arg(b->text(), heard(b));
    }
    for (QTabBar* bar : root->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            check(QStringLiteral("tab"), bar->tabText(i), QAccessible::queryAccessibleInterface(bar)->child(i)->text(QAccessible::Name));
    for (QGroupBox* group : root->findChildren<QGroupBox*>())
        check(QStringLiteral("group"), group->title(), group->accessibleName().isEmpty() ? heard(group) : QString());
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy())
            check(QStringLiteral("label"), label->text(), QString());
    for (QMenu* menu : root->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            check(QStringLiteral("menu entry"), action->text(), QString());
    return out;
}

// The interface named name with a press action that stands in a cell of a table, found
// through the accessibility tree from root; nullptr when there is none.
QAccessibleInterface* rowAction(QWidget* root, const QString& name)
{
    for (QAccessibleInterface* iface : accessibleTree(root)) {
        if (iface->text(QAccessible::Name) != name || !offersPress(iface))
            continue;
        for (QAccessibleInterface* up = iface->parent(); up; up = up->parent()) {
            if (up->role() == QAccessible::Cell && up->tableCellInterface()
                && up->tableCellInterface()->table() == up->parent() && up->parent()->role() == QAccessible::Table)
                return iface;
        }
    }
    return nullptr;
}

QString columnHeaderOf(QAccessibleInterface* action)
{
    for (QAccessibleInterface* up = action->parent(); up; up = up->parent())
        if (QAccessibleTableCellInterface* cell = up->tableCellInterface()) {
            const auto headers = cell->columnHeaderCells();
            return headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
        }
    return {};
}

void openAs(const QString& route)
{
    if (route.startsWith(QStringLiteral("/teacher")))
        testenv::seedTeacher();
    else if (route.startsWith(QStringLiteral("/student")))
        testenv::seedStudent();
    else // the role every administrator route opens for
        testenv::seedAdmin(testenv::roleSeed(QStringLiteral("Global Admin"), QStringLiteral("administrator")));
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
    }

    void init()
    {
        // Pages open against an address where nothing listens: they show their failure state.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
    }

    void everyControlHasANameAndEveryClickablePresses_data()
    {
        QTest::addColumn<QString>("route");
        for (const QString& r : MyApp::buildRouteMap().names())
            QTest::newRow(qPrintable(r)) << r;
    }
    void everyControlHasANameAndEveryClickablePresses()
    {
        QFETCH(QString, route);
        openAs(route);
        MyApp app;
        app.resize(1366, 860);
        app.show();
        if (route != "/portal-selection")
            QVERIFY(app.navigator()->pushNamed(route, testenv::sampleArguments(route)));
        QTest::qWait(300);
        const QStringList unnamed = testenv::unnamedControls(&app);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        const QStringList unpressable = clickablesWithoutPress(&app);
        QVERIFY2(unpressable.isEmpty(), qPrintable(unpressable.join(", ")));
        // and every text shows and is heard as the screen wrote it, "&" included
        const QStringList lost = ampersandsLost(&app);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(", ")));
    }

    void portalCardsPressLikeAClick()
    {
        MyApp app;
        app.resize(1366, 860);
        app.show();
        QAccessibleInterface* admin = nullptr;
        for (QAccessibleInterface* iface : accessibleTree(&app))
            if (iface->text(QAccessible::Name) == QStringLiteral("Admin") && iface->role() == QAccessible::Button)
                admin = iface;
        QVERIFY(admin);
        QVERIFY(offersPress(admin));
        admin->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(app.navigator()->currentRouteName(), QStringLiteral("/admin-login"));
    }

    // Each register's rows: the replies that give it one row, then each row action's name and
    // the title of the dialog its press opens.
    void everyRowActionIsReachedAndPressed_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QList<QByteArray>>("replies"); // path, then its JSON body
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("dialogs");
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
        for (int i = 0; i + 1 < replies.size(); i += 2)
            backend.on("GET", QString::fromLatin1(replies[i]),
                       FakeReply{.body = replies[i + 1], .headers = {{"Content-Type", "application/json"}}});
        testenv::useBackend(backend);
        openAs(route);
        MyApp app;
        app.resize(1366, 860);
        app.show();
        QVERIFY(app.navigator()->pushNamed(route));
        for (int i = 0; i < actions.size(); ++i) {
            QAccessibleInterface* action = nullptr;
            QTRY_VERIFY2((action = rowAction(&app, actions[i])), qPrintable(actions[i]));
            QCOMPARE(columnHeaderOf(action), QStringLiteral("Actions"));
            action->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(ModalDialog::topDialog(&app));
            ModalDialog* dialog = ModalDialog::topDialog(&app);
            QCOMPARE(dialog->titleLabel()->text(), dialogs[i]);
            dialog->done(ModalDialog::Rejected);
            QTRY_VERIFY(!ModalDialog::topDialog(&app));
        }
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
