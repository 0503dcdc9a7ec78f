#include "ui/widgets/DragScroll.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>

namespace brackenloft::dragscroll {

namespace {

constexpr char kFilterProperty[] = "dragScrollFilter";

class DragFilter : public QObject {
public:
    explicit DragFilter(QAbstractScrollArea* area) : QObject(area), m_area(area) {}

    // A mouse event for the viewport, or for button inside the content; true when the drag
    // takes it.
    bool handle(QMouseEvent* mouse, QAbstractButton* button)
    {
        switch (mouse->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton || mouse->source() != Qt::MouseEventNotSynthesized)
                return false;
            m_pressed = true;
            m_dragging = false;
            m_button = button;
            m_origin = mouse->globalPosition().toPoint();
            m_startH = m_area->horizontalScrollBar()->value();
            m_startV = m_area->verticalScrollBar()->value();
            return false;
        case QEvent::MouseMove: {
            if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
                return false;
            const QPoint delta = mouse->globalPosition().toPoint() - m_origin;
            if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
                return false;
            if (!m_dragging) {
                m_dragging = true;
                m_area->viewport()->setCursor(Qt::ClosedHandCursor);
                // Up again, the button takes its release without a click.
                if (m_button)
                    m_button->setDown(false);
            }
            m_area->horizontalScrollBar()->setValue(m_startH - delta.x());
            m_area->verticalScrollBar()->setValue(m_startV - delta.y());
            mouse->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (mouse->button() != Qt::LeftButton || !m_pressed)
                return false;
            m_pressed = false;
            if (!m_dragging)
                return false;
            m_dragging = false;
            m_area->viewport()->unsetCursor();
            if (button)
                return false; // the button is no longer down: its release clicks nothing
            mouse->accept();
            return true; // the end of a drag is no click
        }
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_area->viewport()
            || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
            return false;
        return handle(static_cast<QMouseEvent*>(event), nullptr);
    }

private:
    QAbstractScrollArea* m_area;
    QPointer<QAbstractButton> m_button;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_origin;
    int m_startH = 0;
    int m_startV = 0;
};

// A button takes its press and moves for itself, so the viewport never sees them: one filter
// for the application hands the mouse events of a button inside a draggable area to that
// area's drag.
class ButtonRelay : public QObject {
public:
    using QObject::QObject;

    static void ensure()
    {
        static QPointer<ButtonRelay> relay;
        if (relay || !qApp)
            return;
        relay = new ButtonRelay(qApp);
        qApp->installEventFilter(relay);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button)
            return false;
        for (QWidget* p = button->parentWidget(); p; p = p->parentWidget()) {
            if (auto* drag = dynamic_cast<DragFilter*>(p->property(kFilterProperty).value<QObject*>()))
                return drag->handle(mouse, button);
            if (p->isWindow())
                break;
        }
        return false;
    }
};

} // namespace

void enable(QAbstractScrollArea* area)
{
    QWidget* viewport = area->viewport();
    if (viewport->property(kFilterProperty).isValid())
        return;
    // The content follows the pointer pixel by pixel: a table scrolls by pixels, not by cells.
    if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    auto* filter = new DragFilter(area);
    viewport->installEventFilter(filter);
    viewport->setProperty(kFilterProperty, QVariant::fromValue<QObject*>(filter));
    ButtonRelay::ensure();
    // Touch keeps the platform's kinetic scrolling.
    QScroller::grabGesture(viewport, QScroller::TouchGesture);
}

} // namespace brackenloft::dragscroll
