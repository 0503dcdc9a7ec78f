#pragma once
// Which of two widgets of one parent is drawn above the other, for the layers laid over a
// window or a page (covers, dialogs): a later child of the parent stands above an earlier
// one (raise() moves a child to the end). Header-only: the start-up code and the portals
// both ask it.
#include <QWidget>

#include <initializer_list>
#include <iterator>

namespace brackenloft::stacking {

// The child of parent that holds w (w itself when it is one); nullptr when parent does not
// hold w.
inline const QWidget* childHolding(const QWidget* parent, const QWidget* w)
{
    while (w && w->parentWidget() != parent)
        w = w->parentWidget();
    return w;
}

// Whether child a of parent stands below child b of the same parent.
inline bool below(const QWidget* parent, const QWidget* a, const QWidget* b)
{
    const QObjectList& siblings = parent->children();
    return siblings.indexOf(a) < siblings.indexOf(b);
}

// Puts the layers, children of one parent, at the top of its children in the order given
// (the last above all), unless they already stand there so. A raise that changes the order
// repaints the whole layer, and a layer over a page is as large as the page: the order is
// asked for again at every change of the page's state.
inline void raiseInOrder(std::initializer_list<QWidget*> layers)
{
    if (layers.size() == 0)
        return;
    const QWidget* parent = (*layers.begin())->parentWidget();
    bool inOrder = parent != nullptr;
    if (inOrder) {
        const QObjectList& siblings = parent->children();
        auto layer = std::rbegin(layers);
        for (auto it = siblings.crbegin(); it != siblings.crend() && layer != std::rend(layers); ++it) {
            if (!(*it)->isWidgetType())
                continue;
            if (*it != *layer) {
                inOrder = false;
                break;
            }
            ++layer;
        }
        inOrder = inOrder && layer == std::rend(layers);
    }
    if (!inOrder)
        for (QWidget* w : layers)
            w->raise();
}

} // namespace brackenloft::stacking
