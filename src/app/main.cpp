#include "app/MyApp.h"
#include "ui/Theme.h"
#ifdef BRACKENLOFT_PORTALS_LINKED
#include "app/Portals.h"
#else
#include "app/PortalsModule.h"
#endif
#include "ui/platform/AccessibleButtons.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

namespace {
// Reports on stderr, for the start-up benchmark, once the window's first frame has been
// painted: after the paint of the window and every widget in it has ended.
class FirstPaintProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "first-paint\n");
                std::fflush(stderr);
            });
        }
        return false;
    }
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brackenloft Desktop"));
    QApplication::setOrganizationName(QStringLiteral("Brackenloft"));
    brackenloft::theme::applyTheme(app);
    brackenloft::installAccessibleButtons();
#ifdef BRACKENLOFT_PORTALS_LINKED
    brackenloft::MyApp window(&brackenloft::attachPortals);
#else
    brackenloft::MyApp window(&brackenloft::attachPortalsFromModule);
#endif
    FirstPaintProbe probe;
    if (qEnvironmentVariableIsSet("BRACKENLOFT_BENCH_FIRST_PAINT"))
        window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
