/*
 * Fills one shared, mutable configuration from compiled-in build macros on first use.
 */
#include "core/Config.h"
#include "BuildSettings.h"

namespace brackenloft {

Config Config::defaults()
{
    Config c;
    c.apiBaseUrl = QStringLiteral(BRACKENLOFT_API_BASE_URL);
    // Drops each trailing slash, so "host/api//" ends as "host/api".
    while (c.apiBaseUrl.endsWith(QLatin1Char('/')))
        c.apiBaseUrl.chop(1);
    c.downloadUrl = QStringLiteral(BRACKENLOFT_DOWNLOAD_URL);
    c.defaultResetPassword = QStringLiteral(BRACKENLOFT_DEFAULT_RESET_PASSWORD);
    c.buildNumber = QStringLiteral(BRACKENLOFT_BUILD_NUMBER);
    c.secureStoreService = QStringLiteral("Brackenloft Desktop");
    return c;
}

Config& Config::instance()
{
    static Config c = defaults();
    return c;
}

int Config::buildNumberValue() const
{
    bool ok = false;
    // " 42 " reads as 42; text beyond int's range fails and gives 0.
    const int n = buildNumber.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace brackenloft
