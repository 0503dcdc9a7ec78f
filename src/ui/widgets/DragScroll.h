#pragma once
// Lets a scroll area's content be dragged with the mouse (the left button) and with touch,
// beside its scroll bars and the wheel or trackpad. A press that does not move farther than
// the platform's drag distance stays a click; a drag scrolls both directions as far as the
// bars allow. Presses on a child widget in the viewport (a cell's editor) stay that widget's.
class QAbstractScrollArea;

namespace brackenloft::dragscroll {

void enable(QAbstractScrollArea* area);

} // namespace brackenloft::dragscroll
