/*
 * Draws a label's text itself, working out font and cut from the current width at each paint and
 * tooltip request, so a resize leaves nothing stale. shownFont settles the size first, then
 * shownText cuts the text in that font.
 */
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/LiteralText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace brackenloft {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // With the zero minimum width below, this lets a layout make the label narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::setSmallestPixelSize(int pixelSize)
{
    m_smallestPixelSize = pixelSize;
    update();
}

QFont ElidedLabel::shownFont() const
{
    QFont f = font();
    // pixelSize() is -1 for a font set in points, so such a font is returned unchanged.
    if (m_smallestPixelSize <= 0 || f.pixelSize() <= m_smallestPixelSize)
        return f;
    const int room = contentsRect().width();
    // From 16 with a smallest of 12, this measures 16 down to 13 and then takes 12 unmeasured.
    while (f.pixelSize() > m_smallestPixelSize && QFontMetrics(f).horizontalAdvance(text()) > room)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

QString ElidedLabel::shownText() const
{
    return QFontMetrics(shownFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
        literaltext::showToolTip(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(shownFont());
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), option.palette, isEnabled(), shownText(),
                          foregroundRole());
}

} // namespace brackenloft
