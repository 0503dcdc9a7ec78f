/*
 * Wraps a page's body in the administrator's scaffold, with its title and retry action set and
 * loading switched on, and returns the scaffold so the page can update it.
 */
#include "modules/admin/pages/reports/AdminReportFrame.h"

#include "modules/admin/layout/AdminScaffold.h"
#include "ui/register/RegisterPage.h"

#include <QVBoxLayout>

namespace brackenloft {

PortalScaffold* installAdminReportFrame(QWidget* page, QWidget* pageBody, const QString& title, std::function<void()> onRetry)
{
    auto* frame = new AdminScaffold(pageBody, page);
    FrameState state = adminQuietFrameState(title, std::move(onRetry));
    state.isLoading = true;
    frame->setState(state);
    fillWithFrame(page, frame);
    return frame;
}

} // namespace brackenloft
