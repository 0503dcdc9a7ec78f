#include "ui/Painting.h"

#include <QImage>
#include <QPainter>

namespace brackenloft::painting {

namespace {
// Below the 96 rows from which a fill is shared out.
constexpr int kBandRows = 64;
} // namespace

void fillRect(QPainter& painter, const QRect& rect, const QBrush& brush)
{
    // An empty or inverted rectangle, and one band, go to Qt as they are.
    if (rect.width() <= 0 || rect.height() <= kBandRows) {
        painter.fillRect(rect, brush);
        return;
    }
    for (int top = rect.top(); top <= rect.bottom(); top += kBandRows)
        painter.fillRect(QRect(rect.left(), top, rect.width(), qMin(kBandRows, rect.bottom() - top + 1)), brush);
}

void drawImage(QPainter& painter, const QPoint& at, const QImage& image)
{
    // Rows of the image's own pixels; each band lands where the whole image would put it.
    const qreal ratio = image.devicePixelRatio();
    for (int top = 0; top < image.height(); top += kBandRows) {
        const QRect band(0, top, image.width(), qMin(kBandRows, image.height() - top));
        painter.drawImage(QPointF(at) + QPointF(0, top / ratio), image, band);
    }
}

} // namespace brackenloft::painting
