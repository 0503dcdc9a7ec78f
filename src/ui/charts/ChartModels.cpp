#include "ui/charts/ChartModels.h"

#include <QLocale>

#include <cmath>

namespace brackenloft::charts {

QString defaultValueText(double value)
{
    // The shortest text that reads back as the value; a whole amount keeps one decimal place.
    return QString::number(value, 'f', value == std::floor(value) ? 1 : QLocale::FloatingPointShortest);
}

QList<TooltipLine> defaultTooltip(const QList<TouchedSpot>& spots)
{
    QList<TooltipLine> lines;
    for (const TouchedSpot& s : spots)
        lines.append({defaultValueText(s.y), s.color, true});
    return lines;
}

} // namespace brackenloft::charts
