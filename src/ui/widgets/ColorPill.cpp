/*
 * Paints a rounded pill from stored colours and a radius, taking text and font from the base
 * button. Setters that affect only the look ask for a repaint, while those that change the font
 * also announce new geometry, because the size hint is measured from it. chipCell combines these
 * steps into a non-pressable badge for a table cell.
 */
#include "ui/widgets/ColorPill.h"
#include "ui/platform/AccessibleButtons.h"

#include <QHBoxLayout>

#include <QPainter>
#include <QPainterPath>

namespace brackenloft {

QColor withAlpha(const QColor& color, double opacity)
{
    // The opacity replaces the colour's own alpha rather than multiplying it; 1.4 is held to 1.
    QColor c = color;
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

ColorPill::ColorPill(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    // Without a name of its own a screen reader reads the text, which may change.
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text = QColor(0xFF475569);
    m_border = QColor(0xFFCBD5E1);
}

void ColorPill::setColors(const QColor& text, const QColor& fill, const QColor& border)
{
    m_text = text;
    m_fill = fill;
    m_border = border;
    update();
}

void ColorPill::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void ColorPill::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    updateGeometry();
}

void ColorPill::setPixelSize(int px)
{
    QFont f = font();
    f.setPixelSize(px);
    setFont(f);
    updateGeometry();
}

void ColorPill::setPressable(bool pressable)
{
    setReadsAsText(this, !pressable);
    setFocusPolicy(pressable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_TransparentForMouseEvents, !pressable);
}

QSize ColorPill::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 24, fm.height() + 12};
}

void ColorPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the one-pixel outline lies inside the widget and is not
    // clipped at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At most half the height: in a widget 24 high the box is 23, so a radius of 14 becomes 11.5.
    const qreal r = qMin<qreal>(m_radius, box.height() / 2);
    // An invalid colour means no outline or no fill; m_fill starts out invalid.
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    p.drawRoundedRect(box, r, r);
    if (hasFocus()) {
        p.setPen(QPen(m_text, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), r, r);
    }
    p.setPen(m_text);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

QWidget* chipCell(const QString& word, const QColor& color)
{
    auto* chip = new ColorPill(word);
    chip->setColors(color, withAlpha(color, 0.12), withAlpha(color, 0.4));
    chip->setPixelSize(11);
    chip->setBold(true);
    chip->setPressable(false);
    // Has no parent, so the caller takes ownership; the layout makes the chip its child.
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

} // namespace brackenloft
