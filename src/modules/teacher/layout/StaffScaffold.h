#pragma once
// The teacher portal's page frame: StaffHeader across the top, StaffSideBar down the left and the
// page body in the content area with the loading and error overlays (see ui/PageFrame.h).
#include "ui/frame/PageFrame.h"

namespace brackenloft {

class StaffScaffold : public PortalScaffold {
    Q_OBJECT
public:
    explicit StaffScaffold(QWidget* pageBody, QWidget* parent = nullptr);

    // The frame of a teacher work page: title, retry, loading at first, no counts or
    // entries, header actions that do nothing, "Teacher" / "Class Teacher"; laid over the
    // whole of page. withLogoutAction false hands the header no logout action.
    static StaffScaffold* installOn(QWidget* page, QWidget* pageBody, const QString& title,
                                    std::function<void()> onRetry, bool withLogoutAction);
};

} // namespace brackenloft
