#pragma once
// The administrator's frame around a report page: no header counts or entries, header
// actions that do nothing, "Admin" / "Basic Admin", loading at first, laid over the whole
// of page.
#include "ui/frame/PageFrame.h"

#include <functional>

namespace brackenloft {

PortalScaffold* installAdminReportFrame(QWidget* page, QWidget* pageBody, const QString& title, std::function<void()> onRetry);

} // namespace brackenloft
