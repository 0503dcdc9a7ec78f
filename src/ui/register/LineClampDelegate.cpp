#include "ui/register/LineClampDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTextLayout>

namespace brackenloft {

LineClampDelegate::LineClampDelegate(int maxLines, QAbstractItemView* view)
    : CellTextDelegate(view), m_maxLines(qMax(1, maxLines))
{
}

QString LineClampDelegate::clamp(const QString& text, const QFont& font, int width, int maxLines)
{
    if (text.isEmpty() || width <= 0 || maxLines < 1)
        return text;
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && starts.size() <= maxLines; line = layout.createLine()) {
        line.setLineWidth(width);
        starts.append(line.textStart());
    }
    layout.endLayout();
    if (starts.size() <= maxLines)
        return text;
    QStringList lines;
    for (int i = 0; i + 1 < maxLines; ++i)
        lines.append(flowing.mid(starts[i], starts[i + 1] - starts[i]).remove(QChar::LineSeparator).trimmed());
    // The last shown line runs on to the end of the text, cut with an ellipsis where it
    // does not fit.
    QString rest = flowing.mid(starts[maxLines - 1]);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    rest = rest.simplified();
    const QFontMetrics metrics(font);
    lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    return lines.join(QLatin1Char('\n'));
}

void LineClampDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty())
        return;
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    option->features |= QStyleOptionViewItem::WrapText;
    // Measure the box the style draws the text in: the cell less its padding (the style
    // sheet's included), check box and icon, less the text margins on both sides. A wider
    // measure lets the style wrap the lines again. The box of a plain cell is remembered per
    // cell size; a cell with an icon or a check box is measured each time.
    const auto measure = [&] { return style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget); };
    const QRect box = hasIconOrCheck(*option)
                          ? measure()
                          : textBox(option->rect, int(option->state), true, option->showDecorationSelected, measure);
    const int width = box.width() - 2 * textMargin();
    option->text = clamp(option->text, option->font, width, m_maxLines);
}

} // namespace brackenloft
