#pragma once
// The teacher's session broadsheet: its selector ("/teacher/reports") and its viewer
// ("/teacher-view-session-sheet"), in the teacher's frame, writing the flowing PDF.
#include "modules/shared/reports/SessionSheetSelector.h"
#include "modules/shared/reports/SessionSheetViewer.h"

namespace brackenloft {

class StaffSessionSpreadsheetSelectorPage : public SessionSheetSelector {
    Q_OBJECT
public:
    explicit StaffSessionSpreadsheetSelectorPage(QWidget* parent = nullptr);
};

class StaffSessionResultViewerPage : public SessionSheetViewer {
    Q_OBJECT
public:
    StaffSessionResultViewerPage(QString classId, QString session, QWidget* parent = nullptr);
};

} // namespace brackenloft
