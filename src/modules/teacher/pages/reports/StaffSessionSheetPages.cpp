/*
 * Supplies the shared session sheet selector and viewer with what is particular to the teacher.
 * Both receive the same frame installer; the selector also gets the staff class source and the
 * viewer's route, and the viewer gets the export function.
 */
#include "modules/teacher/pages/reports/StaffSessionSheetPages.h"

#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/reports/exports/StaffSessionSheetExportService.h"

namespace brackenloft {

namespace {

PortalScaffold* installStaffReportFrame(QWidget* page, QWidget* pageBody, const QString& title, std::function<void()> onRetry)
{
    return StaffScaffold::installOn(page, pageBody, title, std::move(onRetry), true);
}

} // namespace

StaffSessionSpreadsheetSelectorPage::StaffSessionSpreadsheetSelectorPage(QWidget* parent)
    : SessionSheetSelector(ClassSource::Staff, &installStaffReportFrame,
                           QStringLiteral("/teacher-view-session-sheet"), parent)
{
}

// The export is passed as a function pointer, so its signature has to match what
// SessionSheetViewer accepts.
StaffSessionResultViewerPage::StaffSessionResultViewerPage(QString classId, QString session, QWidget* parent)
    : SessionSheetViewer(std::move(classId), std::move(session), &installStaffReportFrame,
                         &StaffSessionSheetExportService::exportClassBroadsheetPdf, parent)
{
}

} // namespace brackenloft
