#pragma once
// The desktop update check that the portal dashboards start after each load: it asks the
// backend whether a newer desktop release than the installed build exists and, when one
// does and the page is still shown, shows the update dialog after the current frame.
//
//   SystemUpdateService::checkForUpdate(this); // not awaited
//
// The check never throws and never holds up its caller: every failure (no connection,
// time-out, a reply that is not JSON or not of the reply's shape) only writes
// "Update lookup handshake verification error: ..." to the debug console.
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class SystemUpdateService {
public:
    // Completes when the check has finished; the dialog, if any, is then only scheduled.
    static QCoro::Task<void> checkForUpdate(QWidget* page);
};

} // namespace brackenloft
