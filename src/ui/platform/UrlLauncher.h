#pragma once
// Opening an address outside the application: in the system's browser, or the application
// registered for its scheme. Tests install a hook that receives the addresses instead, so
// nothing is launched and what would have opened can be checked.
#include <QUrl>
#include <functional>

namespace brackenloft {

// Hands url to the platform; false when the address is empty or invalid or the platform
// could not open it.
bool openExternalUrl(const QUrl& url);

// Whether url is a web address that may be opened from shown content: http or https with
// a host.
bool isWebUrl(const QUrl& url);

// Replaces the platform for the rest of the process (tests); the hook's result is what
// openExternalUrl returns. An empty hook restores the platform.
using UrlLauncherHook = std::function<bool(const QUrl&)>;
void setUrlLauncherHook(UrlLauncherHook hook);

} // namespace brackenloft
