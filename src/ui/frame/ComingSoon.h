#pragma once
// The "Coming Soon" dialog: the answer to a feature that is not in this release yet (menu
// entries without a page, and every route name that no route table holds).
#include <QWidget>

namespace brackenloft {

class ModalDialog;

// Opens the dialog over the window of anyWidgetInWindow, closable by a tap outside it or
// by "Got it". While one is open another request shows that one instead of stacking a
// second. Returns the dialog on show (nullptr without a widget).
ModalDialog* showComingSoonModal(QWidget* anyWidgetInWindow);

} // namespace brackenloft
