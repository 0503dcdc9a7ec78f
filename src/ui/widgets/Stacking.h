#pragma once
// Which of two widgets of one parent is drawn above the other, for the layers laid over a
// window or a page (covers, dialogs): a later child of the parent stands above an earlier
// one (raise() moves a child to the end). Header-only: the start-up code and the portals
// both ask it.
#include <QWidget>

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

} // namespace brackenloft::stacking
