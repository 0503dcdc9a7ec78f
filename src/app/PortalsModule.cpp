/*
 * Finds the portals library in the executable's own directory, whatever the working directory is,
 * and passes the application object to its entry function.
 */
#include "app/PortalsModule.h"
#include "app/MyApp.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace brackenloft {

void attachPortalsFromModule(MyApp& app)
{
    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(BRACKENLOFT_PORTALS_MODULE_FILE)));
    using Attach = void (*)(MyApp*);
    const auto attach = reinterpret_cast<Attach>(module.resolve("brackenloftAttachPortals"));
    if (!attach) {
        log::line(QStringLiteral("The portals could not be loaded: %1").arg(module.errorString()));
        return;
    }
    // The library stays loaded when the local QLibrary goes out of scope, so the attached code
    // remains callable.
    attach(&app);
}

} // namespace brackenloft
