#pragma once
// Painting helpers shared by the kit's own widgets.
#include <QBrush>
#include <QPoint>
#include <QRect>

class QImage;
class QPainter;

namespace brackenloft::painting {

// Fills rect with brush, as QPainter::fillRect does, a band of rows at a time.
//
// Qt's raster engine hands a fill of 96 rows or more that it has to blend (a translucent
// colour, or any colour clipped to a region, as a paint's dirty area may be) to the threads of
// the global thread pool, 64 rows each, and waits until every one has run. For the veils,
// shadows and card bodies a page paints, waking those threads costs more than the fill
// itself, and the paint waits behind whatever work the pool is running. Bands shorter than
// that are filled on the painting thread; the pixels are the same.
void fillRect(QPainter& painter, const QRect& rect, const QBrush& brush);

// Draws image with its top left corner at `at`, as QPainter::drawImage does, a band of rows
// at a time (for the same reason: an image with transparent pixels is blended).
void drawImage(QPainter& painter, const QPoint& at, const QImage& image);

} // namespace brackenloft::painting
