#pragma once
// Lets a scroll area's content be dragged with the mouse (the left button) and with touch,
// beside its scroll bars and the wheel or trackpad: a table, a grid or a pane of form fields
// (a QScrollArea). A press that does not move farther than the platform's drag distance stays
// a click; a drag scrolls both directions as far as the bars allow. A table is switched to
// scrolling by pixels, so that its content follows the pointer.
//
// Where the drag may start: anywhere that does not take the press for itself (the viewport,
// a cell, a label, the blank between fields; these hand the press on to the viewport), and on
// a button in the content (a cell's action, a chip): once the pointer moves past the drag
// distance the button is released without a click and the drag goes on. Presses on a
// field, a drop-down or another control that follows the mouse itself stay that control's.
class QAbstractScrollArea;

namespace brackenloft::dragscroll {

void enable(QAbstractScrollArea* area);

} // namespace brackenloft::dragscroll
