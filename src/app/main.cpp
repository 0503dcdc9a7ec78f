#include "app/MyApp.h"
#include "ui/Theme.h"
#include "ui/platform/AccessibleButtons.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>

namespace {
// Reports the first painted screen on stderr for the start-up benchmark.
class FirstPaintProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fprintf(stderr, "first-paint\n");
            std::fflush(stderr);
            watched->removeEventFilter(this);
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
    brackenloft::MyApp window;
    FirstPaintProbe probe;
    if (qEnvironmentVariableIsSet("BRACKENLOFT_BENCH_FIRST_PAINT"))
        window.navigator()->currentPage()->installEventFilter(&probe);
    window.show();
    return app.exec();
}
