/*
 * An application-wide event filter that handles two kinds of event for value controls inside
 * scrolling areas. On Polish it takes the wheel out of the control's focus policy. On Wheel it
 * sends copies of the event to the control's ancestors, unless the control or a widget inside it
 * has the focus, and then stops the original before the control sees it.
 */
#include "ui/widgets/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace brackenloft::wheelguard {

namespace {

bool isValueControl(const QWidget* w)
{
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    // A scroll bar is a QAbstractSlider too, and without this exclusion its own wheel would be
    // taken from it.
    return qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w);
}

bool insideScrollingArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
        // The walk ends at the window, so a popup or dialog is not counted as inside an area that
        // its parent lies in.
        if (p->isWindow())
            break;
    }
    return false;
}

bool hasFocusWithin(const QWidget* w)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

// Hands the wheel to the widgets around control, nearest first, until one takes it: what Qt
// does with a wheel nobody under the pointer wants.
void passOn(QWidget* control, QWheelEvent* wheel)
{
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        // Each receiver needs its own event, because the local position differs from one ancestor
        // to the next.
        QWheelEvent copy(p->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         wheel->source(), wheel->pointingDevice());
        copy.setTimestamp(wheel->timestamp());
        const bool handled = QCoreApplication::sendEvent(p, &copy);
        if ((handled && copy.isAccepted()) || p->isWindow())
            return;
    }
}

class WheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!isValueControl(w) || !insideScrollingArea(w))
            return false;
        if (event->type() == QEvent::Polish) {
            // A wheel over the control must not focus it (Qt focuses before delivering).
            if (w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (hasFocusWithin(w))
            return false;
        passOn(w, static_cast<QWheelEvent*>(event));
        // An event left unaccepted would be offered to the parents by Qt as well, and the area
        // could scroll twice for one wheel step.
        event->accept();
        return true;
    }
};

} // namespace

void install(QApplication& app)
{
    // The QPointer turns null when the application deletes the filter, so a later QApplication
    // gets a new one.
    static QPointer<WheelFilter> filter;
    if (filter && filter->parent() == &app)
        return;
    filter = new WheelFilter(&app);
    app.installEventFilter(filter);
}

} // namespace brackenloft::wheelguard
