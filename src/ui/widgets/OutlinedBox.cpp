/*
 * Paints rounded boxes from a BoxLook and glides from one look to the next. BoxLookGlide keeps the
 * two end looks and a 0-to-1 animation whose steps only ask the target widget to repaint; the
 * paint then fetches the blend for that moment from current() and hands it to paintBox. Blends are
 * computed on demand, so outside a glide the target look is used as it is.
 */
#include "ui/widgets/OutlinedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace brackenloft {

namespace {

QColor mixColor(const QColor& a, const QColor& b, qreal t)
{
    if (!a.isValid() && !b.isValid())
        return {};
    // A missing colour blends as the other one made transparent.
    const QColor from = a.isValid() ? a : QColor(b.red(), b.green(), b.blue(), 0);
    // Keeping the other colour's red, green and blue makes it fade without a tint: from no colour
    // to one of alpha 200, t = 0.5 gives that colour at alpha 100.
    const QColor to = b.isValid() ? b : QColor(a.red(), a.green(), a.blue(), 0);
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()),
                  lerp(from.alpha(), to.alpha()));
}

} // namespace

BoxLook BoxLook::mix(const BoxLook& a, const BoxLook& b, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The ends are returned unblended so that an invalid colour stays invalid, not a valid
    // transparent one.
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return {mixColor(a.fill, b.fill, t), mixColor(a.border, b.border, t),
            a.borderWidth + (b.borderWidth - a.borderWidth) * t, a.radius + (b.radius - a.radius) * t};
}

void paintBox(QPainter& painter, const QRectF& rect, const BoxLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool outlined = look.border.isValid() && look.border.alpha() > 0 && look.borderWidth > 0;
    // The pen straddles its path, so the path moves in by half the width: width 2 and radius 10
    // give a path of radius 9 whose outer edge still has radius 10.
    const qreal inset = outlined ? look.borderWidth / 2 : 0;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::max<qreal>(0, look.radius - inset);
    painter.setPen(outlined ? QPen(look.border, look.borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

BoxLookGlide::BoxLookGlide(const BoxLook& look, QWidget* target)
    : QObject(target), m_target(target), m_from(look), m_to(look), m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, m_target, qOverload<>(&QWidget::update));
}

BoxLook BoxLookGlide::current() const
{
    if (!isGliding())
        return m_to;
    return BoxLook::mix(m_from, m_to, m_animation->currentValue().toReal());
}

void BoxLookGlide::setLook(const BoxLook& look, int ms)
{
    if (look == m_to)
        return;
    // Must come before m_to changes and the animation stops, as current() reads both; a glide
    // interrupted midway then continues from the blend on screen.
    m_from = current();
    m_to = look;
    m_animation->stop();
    if (ms > 0) {
        m_animation->setDuration(ms);
        m_animation->start();
    }
    m_target->update();
}

bool BoxLookGlide::isGliding() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

OutlinedBox::OutlinedBox(const BoxLook& look, QWidget* parent) : QWidget(parent), m_glide(new BoxLookGlide(look, this)) {}

void OutlinedBox::setLook(const BoxLook& look, int ms)
{
    m_glide->setLook(look, ms);
}

void OutlinedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBox(painter, QRectF(rect()), m_glide->current());
}

} // namespace brackenloft
