#pragma once
// The mouse wheel scrolls a form; it does not change a value the pointer happens to pass over.
//
// A drop-down, number box or slider (QComboBox, QAbstractSpinBox, QAbstractSlider other than
// a scroll bar) inside a scrolling area (any QAbstractScrollArea: a scroll area, a table, a
// dialog's scrolling content) takes the wheel only while it has the keyboard focus. Over an
// unfocused one the wheel goes on to the widgets around it, as if the control were not there,
// so the area scrolls. The wheel no longer gives such a control the focus either (its focus
// policy loses the wheel): a click or Tab does. Controls outside any scrolling area keep Qt's
// behaviour.
class QApplication;

namespace brackenloft::wheelguard {

// Installs the filter on app once (later calls do nothing). theme::applyTheme calls it.
void install(QApplication& app);

} // namespace brackenloft::wheelguard
