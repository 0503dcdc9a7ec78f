#include "ui/charts/ChartModels.h"

#include <cmath>

namespace brackenloft::charts {

QString defaultValueText(double value)
{
    return QString::number(value, 'f', value == std::floor(value) ? 1 : -1);
}

QList<TooltipLine> defaultTooltip(const QList<TouchedSpot>& spots)
{
    QList<TooltipLine> lines;
    for (const TouchedSpot& s : spots)
        lines.append({defaultValueText(s.y), s.color, true});
    return lines;
}

} // namespace brackenloft::charts
