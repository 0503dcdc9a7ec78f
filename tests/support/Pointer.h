#pragma once
// Pointer gestures as the window system delivers them.
#include <QPoint>

class QWidget;

namespace testenv {

// A drag with the left mouse button over root: pressed at from (root's coordinates) on the
// widget there, moved by `by` in one step, released.
void drag(QWidget* root, QPoint from, QPoint by);

} // namespace testenv
