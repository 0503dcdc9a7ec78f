#pragma once
// The one logout of the application, run by every sidebar and every header account menu:
// asks "Confirm Logout", sends the writes pages still hold (PendingWrites), tells the backend (with a time-out), clears the preferences store
// and this application's "authToken" whatever the backend said, forgets the pictures kept in
// memory, and opens the portal selection screen with nothing beneath.
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace brackenloft {

// Shows the confirmation over the window of page; on confirmation runs logout().
QCoro::Task<void> confirmAndLogout(QWidget* page);
// The logout itself, without asking.
QCoro::Task<void> logout(QWidget* page);
// Whether a logout is under way (from the confirmation to the portal selection screen): the
// window's close waits for it, so the session is not left stored.
bool logoutRunning();
// Resumes once no logout is under way.
QCoro::Task<void> logoutEnded();

} // namespace brackenloft
