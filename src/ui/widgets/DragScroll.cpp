#include "ui/widgets/DragScroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>

namespace brackenloft::dragscroll {

namespace {

class DragFilter : public QObject {
public:
    explicit DragFilter(QAbstractScrollArea* area) : QObject(area), m_area(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_area->viewport())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || mouse->source() != Qt::MouseEventNotSynthesized)
                return false;
            m_pressed = true;
            m_dragging = false;
            m_origin = mouse->globalPosition().toPoint();
            m_startH = m_area->horizontalScrollBar()->value();
            m_startV = m_area->verticalScrollBar()->value();
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
                return false;
            const QPoint delta = mouse->globalPosition().toPoint() - m_origin;
            if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
                return false;
            if (!m_dragging) {
                m_dragging = true;
                m_area->viewport()->setCursor(Qt::ClosedHandCursor);
            }
            m_area->horizontalScrollBar()->setValue(m_startH - delta.x());
            m_area->verticalScrollBar()->setValue(m_startV - delta.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !m_pressed)
                return false;
            m_pressed = false;
            if (!m_dragging)
                return false;
            m_dragging = false;
            m_area->viewport()->unsetCursor();
            return true; // the end of a drag is no click
        }
        default:
            return false;
        }
    }

private:
    QAbstractScrollArea* m_area;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_origin;
    int m_startH = 0;
    int m_startV = 0;
};

} // namespace

void enable(QAbstractScrollArea* area)
{
    area->viewport()->installEventFilter(new DragFilter(area));
    // Touch keeps the platform's kinetic scrolling.
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
}

} // namespace brackenloft::dragscroll
