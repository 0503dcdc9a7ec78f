/*
 * Washes the covered area with translucent white and keeps a spinner centred on it, placed again
 * whenever coverResized runs.
 */
#include "ui/widgets/ProcessingVeil.h"

#include "ui/Painting.h"
#include "ui/widgets/Spinner.h"

#include <QPainter>

namespace brackenloft {

ProcessingVeil::ProcessingVeil(QWidget* parent, const QColor& spinnerColor) : CoverLayer(parent)
{
    setObjectName(QStringLiteral("ProcessingVeil"));
    setAccessibleName(tr("Processing"));
    m_spinner = new Spinner(32, spinnerColor, this);
    hide();
    // Needs m_spinner to exist, since coverResized reads its size hint.
    coverResized();
}

void ProcessingVeil::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painting::fillRect(p, rect(), QColor(255, 255, 255, m_alpha));
}

void ProcessingVeil::setOpacity(double opacity)
{
    // Rounded to an 8-bit alpha and clamped: 0.24 gives 61.2, so 61, and 1.5 gives 255.
    m_alpha = qBound(0, qRound(opacity * 255), 255);
    update();
}

void ProcessingVeil::coverResized()
{
    const QSize size = m_spinner->sizeHint().isValid() ? m_spinner->sizeHint() : QSize(32, 32);
    m_spinner->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace brackenloft
