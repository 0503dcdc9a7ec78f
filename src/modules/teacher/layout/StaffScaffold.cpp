/*
 * Joins the staff header and sidebar with a page body in the shared frame; installOn also gives
 * the frame its starting state.
 */
#include "modules/teacher/layout/StaffScaffold.h"

#include "modules/teacher/layout/StaffHeader.h"
#include "modules/teacher/layout/StaffSideBar.h"

#include <QVBoxLayout>

namespace brackenloft {

StaffScaffold::StaffScaffold(QWidget* pageBody, QWidget* parent)
    : PortalScaffold(new StaffHeader, new StaffSideBar, pageBody, parent)
{
}

StaffScaffold* StaffScaffold::installOn(QWidget* page, QWidget* pageBody, const QString& title,
                                        std::function<void()> onRetry, bool withLogoutAction)
{
    auto* frame = new StaffScaffold(pageBody, page);
    FrameState state;
    state.pageTitle = title;
    state.onRetry = std::move(onRetry);
    state.isLoading = true;
    // These handlers do nothing but are set, unlike an empty std::function, which would throw when
    // called.
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    // Otherwise onLogout keeps its default, which is how the header is told there is no logout.
    if (withLogoutAction)
        state.onLogout = [] {};
    state.displayName = QStringLiteral("Teacher");
    state.displayRole = QStringLiteral("Class Teacher");
    // The loading state is in place before the frame is laid over the page.
    frame->setState(state);
    fillWithFrame(page, frame);
    return frame;
}

} // namespace brackenloft
