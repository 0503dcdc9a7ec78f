/*
 * openExternalUrl takes any valid scheme and does not call isWebUrl, so a caller that wants web
 * addresses only must ask isWebUrl first.
 */
#include "ui/platform/UrlLauncher.h"

#include <QDesktopServices>

namespace brackenloft {

namespace {
UrlLauncherHook& urlLauncherHook()
{
    static UrlLauncherHook h;
    return h;
}
} // namespace

bool openExternalUrl(const QUrl& url)
{
    if (url.isEmpty() || !url.isValid())
        return false;
    if (urlLauncherHook())
        return urlLauncherHook()(url);
    return QDesktopServices::openUrl(url);
}

bool isWebUrl(const QUrl& url)
{
    // An address without a host, such as a mail address, is refused before its scheme is looked
    // at.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void setUrlLauncherHook(UrlLauncherHook h)
{
    urlLauncherHook() = std::move(h);
}

} // namespace brackenloft
