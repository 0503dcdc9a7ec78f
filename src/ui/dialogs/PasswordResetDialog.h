#pragma once
// The question the registers ask before they force a password back to the default: an
// amber lock-reset icon before the title, "Are you sure you want to restore the password for
// <name> back to the default administrative credentials "<password>"?", a grey "Cancel"
// and an amber "Reset Now". A click outside does not close it; Escape answers no.
//
//   QCoro::Task<bool> asked = askPasswordReset(this, tr("Reset Password"), name, password);
//   if (!co_await std::move(asked)) co_return;
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace brackenloft {

// True only when "Reset Now" was pressed.
QCoro::Task<bool> askPasswordReset(QWidget* anyWidgetInWindow, QString title, QString name, QString password);

} // namespace brackenloft
