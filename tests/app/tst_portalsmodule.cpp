// The application as it starts: the start library alone, the portals loaded from their module
// the first time a route is looked up. Linked like the executable, without the portals.
#include "app/MyApp.h"
#include "app/PortalsModule.h"
#include "auth/PortalSelectionScreen.h"
#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/platform/AccessibleButtons.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QTest>

using namespace brackenloft;

namespace {

// The file names of the shared objects mapped into this process.
QStringList mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names << QString::fromUtf8(line.mid(slash + 1));
    }
    names.removeDuplicates();
    return names;
}

bool mapped(const QStringList& libraries, const QString& prefix)
{
    return std::any_of(libraries.begin(), libraries.end(), [&](const QString& name) { return name.startsWith(prefix); });
}

} // namespace

class TstPortalsModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRouteLoadsThePortals()
    {
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        MyApp app(&attachPortalsFromModule);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto* screen = qobject_cast<PortalSelectionScreen*>(app.navigator()->currentPage());
        QVERIFY(screen);

        // The portal selection screen stands without the portals and what they link (md4c is not
        // listed: Qt's own text layer links it).
        const QStringList atStart = mappedLibraries();
        for (const char* library : {"brackenloft-portals", "libQt6Network", "libQt6Pdf", "libQt6Svg",
                 "libQt6PrintSupport", "libqt6keychain", "libxlsxwriter"})
            QVERIFY2(!mapped(atStart, QLatin1String(library)), library);
        const QString startSheet = qApp->styleSheet();
        QVERIFY(!startSheet.contains(QStringLiteral("#LoginCard")));

        // The first card pressed loads them: the route opens its screen with its looks. It is
        // pressed as a screen reader presses it: the start-up code answers that press, and
        // everything it calls is its own (a call into the portals would end the process
        // here, as the module's symbols are not visible to it).
        installAccessibleButtons();
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(screen->cards().at(0));
        QVERIFY(card && card->actionInterface());
        card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(app.navigator()->currentRouteName(), QStringLiteral("/admin-login"));
        QCOMPARE(app.navigator()->currentPage()->metaObject()->className(), "brackenloft::AdminLoginScreen");
        QVERIFY(mapped(mappedLibraries(), QStringLiteral("brackenloft-portals")));
        const QStringList routes = app.navigator()->routes().names();
        QCOMPARE(routes.size(), 62);
        QCOMPARE(routes.mid(0, 4), (QStringList{"/admin-login", "/teacher-login", "/student-login", "/portal-selection"}));
        QCOMPARE(routes.last(), QStringLiteral("/student/quizzes"));
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("QLabel#PortalFeatureIcon")));
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#LoginCard { background: white;")));
        // The dialog kit's own questions, asked by the pages from the module, are answered by
        // the start-up code alone too.
        QVERIFY(ModalDialog::mayOpenOver(app.navigator()->currentPage()));
        QVERIFY(app.close());
    }
};

QTEST_MAIN(TstPortalsModule)
#include "tst_portalsmodule.moc"
