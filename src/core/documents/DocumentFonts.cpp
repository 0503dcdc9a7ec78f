/*
 * Hands out the fonts compiled into the program, as raw bytes or as family names registered with
 * QFontDatabase. Each family function registers its files on the first call and answers from a
 * function static afterwards. Registration reads every file through fontResourceData, which first
 * sees that the resource data is initialised. A failed registration throws before the static is
 * assigned, so the next call tries again.
 */
#include "core/documents/DocumentFonts.h"

#include "core/documents/DocumentFile.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <mutex>

// Q_INIT_RESOURCE declares a function at the enclosing scope, so it must run outside any
// namespace.
static void initCoreResourceData()
{
    Q_INIT_RESOURCE(brackenloft_core);
}

namespace brackenloft::documents {

void initFontResources()
{
    static std::once_flag once;
    std::call_once(once, initCoreResourceData);
}

QByteArray fontResourceData(const char* path)
{
    initFontResources();
    const QResource resource(QString::fromLatin1(path));
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    // The array points straight at the resource's memory without a copy; that memory outlives the
    // local QResource, since it belongs to the registered resource data.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
}

namespace {

// Registers the font files once (needs a QGuiApplication) and gives the family of the last.
QString registerFonts(std::initializer_list<const char*> paths)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw DocumentError(QStringLiteral("Fonts need a running GUI application"));
    QString family;
    for (const char* path : paths) {
        const int id = QFontDatabase::addApplicationFontFromData(fontResourceData(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty())
            throw DocumentError(QStringLiteral("Cannot load the embedded font %1").arg(QLatin1String(path)));
        family = families.constFirst();
    }
    return family;
}

} // namespace

QString uprightTextFontFamily()
{
    static QString family;
    if (family.isEmpty())
        family = registerFonts({kNotoSansBoldFontPath, kNotoSansRegularFontPath});
    return family;
}

QString textFontFamily()
{
    static QString family;
    if (family.isEmpty()) {
        // Called for its registration only; its own static keeps a repeat from adding the bold and
        // regular files twice. The family returned comes from the italic file.
        uprightTextFontFamily();
        family = registerFonts({kNotoSansItalicFontPath});
    }
    return family;
}

QString mathFontFamily()
{
    static QString family;
    if (family.isEmpty())
        family = registerFonts({kNotoSansMathFontPath});
    return family;
}

} // namespace brackenloft::documents
