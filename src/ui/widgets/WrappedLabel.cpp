/*
 * Keeps QLabel's height for each width asked and drops the stored heights once they may be stale.
 * The text is compared on each heightForWidth call; font, style, contents rectangle and layout
 * direction changes arrive through changeEvent, which clears them before QLabel handles the event.
 */
#include "ui/widgets/WrappedLabel.h"

#include <QEvent>

namespace brackenloft {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

int WrappedLabel::heightForWidth(int width) const
{
    // setText is not virtual: a changed text shows here first.
    if (text() != m_text) {
        m_text = text();
        m_heights.clear();
    }
    if (const std::optional<int> known = m_heights.find(width))
        return *known;
    const int height = QLabel::heightForWidth(width);
    m_heights.remember(width, height);
    return height;
}

void WrappedLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_heights.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace brackenloft
