/*
 * Sets up the shared session sheet selector and viewer for administrators: both get the
 * administrator's frame, the selector gets its class source and the route to open, and the viewer
 * gets the function that exports the broadsheet.
 */
#include "modules/admin/pages/reports/SessionSheetPages.h"

#include "modules/admin/pages/reports/AdminReportFrame.h"
#include "modules/admin/pages/reports/exports/SessionSheetExportService.h"

namespace brackenloft {

SessionSpreadsheetSelectorPage::SessionSpreadsheetSelectorPage(QWidget* parent)
    : SessionSheetSelector(ClassSource::Admin, &installAdminReportFrame, QStringLiteral("/admin-view-session-sheet"), parent)
{
}

SessionResultViewerPage::SessionResultViewerPage(QString classId, QString session, QWidget* parent)
    : SessionSheetViewer(std::move(classId), std::move(session), &installAdminReportFrame,
                         &SessionSheetExportService::exportClassBroadsheetPdf, parent)
{
}

} // namespace brackenloft
