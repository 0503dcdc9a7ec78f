#pragma once
// A rounded box painted from a look (fill, outline colour, outline width that may be
// fractional, corner radius), no style sheet; a new look can glide in over a few
// milliseconds. BoxLookGlide carries the glide for a control that paints a box of its own
// (a pressable tile).
//
//   auto* card = new OutlinedBox({Qt::white, green, 1.5, 12});
//   card->setLook({indigo50, indigo, 2, 10}, 100); // glides over 100 ms
#include <QColor>
#include <QObject>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace brackenloft {

struct BoxLook {
    QColor fill;
    QColor border;          // invalid: no outline
    qreal borderWidth = 1;
    qreal radius = 0;

    // The look a share t (0 to 1) of the way from a to b.
    static BoxLook mix(const BoxLook& a, const BoxLook& b, qreal t);
    bool operator==(const BoxLook&) const = default;
};

// Paints look into rect, the outline inside the rect.
void paintBox(QPainter& painter, const QRectF& rect, const BoxLook& look);

// The look shown now while a new one glides in; calls back (to repaint) at each step.
class BoxLookGlide : public QObject {
    Q_OBJECT
public:
    BoxLookGlide(const BoxLook& look, QWidget* target);

    // The look now (mid-glide, the blend).
    BoxLook current() const;
    // The look being reached.
    const BoxLook& target() const { return m_to; }
    // Glides to look over ms (0: at once).
    void setLook(const BoxLook& look, int ms);
    bool isGliding() const;

private:
    QWidget* m_target;
    BoxLook m_from;
    BoxLook m_to;
    QVariantAnimation* m_animation;
};

class OutlinedBox : public QWidget {
    Q_OBJECT
public:
    explicit OutlinedBox(const BoxLook& look, QWidget* parent = nullptr);

    void setLook(const BoxLook& look, int ms = 0);
    const BoxLook& look() const { return m_glide->target(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoxLookGlide* m_glide;
};

} // namespace brackenloft
