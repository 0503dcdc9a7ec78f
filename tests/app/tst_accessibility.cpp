#include "app/MyApp.h"
#include "core/Config.h"
#include "support/TestEnv.h"
#include "ui/dialogs/ModalDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace brackenloft;

namespace {
// The interactive controls of root that a screen reader could not name.
QStringList unnamedControls(QWidget* root)
{
    QStringList out;
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root->window()) || !w->isEnabled())
            continue;
        const bool interactive = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                                 || qobject_cast<QComboBox*>(w);
        if (!interactive)
            continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // an editable combo box's own line edit
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        const QString name = iface ? iface->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            out << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    }
    return out;
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        // Pages open against an address where nothing listens: they show their failure state.
        config().apiBaseUrl = FakeBackend::closedPortUrl();
    }

    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("portal");
        for (const QString& r : MyApp::buildRouteMap().names()) {
            const QString portal = r.startsWith("/teacher") ? "teacher" : r.startsWith("/student") ? "student" : "admin";
            QTest::newRow(qPrintable(r)) << r << portal;
        }
    }
    void everyControlHasAName()
    {
        QFETCH(QString, route);
        QFETCH(QString, portal);
        if (portal == "teacher")
            testenv::seedTeacher();
        else if (portal == "student")
            testenv::seedStudent();
        else // the role every administrator route opens for
            testenv::seedAdmin({.name = QStringLiteral("Ada Obi"), .role = QStringLiteral("Global Admin"),
                                .position = QStringLiteral("administrator")});
        MyApp app;
        app.resize(1366, 860);
        app.show();
        if (route != "/portal-selection")
            QVERIFY(app.navigator()->pushNamed(route, Json::object()));
        QTest::qWait(300);
        const QStringList unnamed = unnamedControls(&app);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
