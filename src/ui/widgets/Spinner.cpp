/*
 * Draws a three-quarter arc that a timer turns while the widget is shown; hiding it stops the
 * timer, and the next show resumes from the angle reached.
 */
#include "ui/widgets/Spinner.h"

#include <QPainter>
#include <QTimer>

namespace brackenloft {

Spinner::Spinner(int diameter, QColor color, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_color(color), m_timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Loading"));
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms makes a full turn in 45 ticks, about 0.72 s.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void Spinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize Spinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, m_diameter / 9.0);
    QPen arc(m_color.isValid() ? m_color : palette().color(QPalette::Highlight), pen);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive, so the negated start
    // turns the arc clockwise.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*)
{
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

} // namespace brackenloft
