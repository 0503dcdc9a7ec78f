/*
 * Builds two ready-made widgets, the coloured header card and the thin loading bar, and returns
 * them without a parent, so the caller has to place them where something takes ownership.
 */
#include "modules/admin/pages/student-performance/PerformanceBanner.h"

#include "ui/Theme.h"
#include "ui/register/Registry.h"

#include <QProgressBar>

namespace brackenloft {

RegistryHeaderCard* performanceBanner(const QString& title, const QString& line)
{
    auto* banner = new RegistryHeaderCard(QStringLiteral("analytics"), title);
    banner->setSubtitle(line);
    banner->setBackground(theme::material::indigo700, theme::material::indigo);
    return banner;
}

QProgressBar* classListProgress()
{
    auto* bar = new QProgressBar();
    // An equal minimum and maximum put the bar in its endless busy state.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setAccessibleName(QStringLiteral("Loading classes"));
    return bar;
}

} // namespace brackenloft
