#pragma once
// The administrator's session broadsheet: its selector ("/admin-session-sheet") and its
// viewer ("/admin-view-session-sheet"), in the administrator's frame, writing the paged PDF.
#include "modules/shared/reports/SessionSheetSelector.h"
#include "modules/shared/reports/SessionSheetViewer.h"

namespace brackenloft {

class SessionSpreadsheetSelectorPage : public SessionSheetSelector {
    Q_OBJECT
public:
    explicit SessionSpreadsheetSelectorPage(QWidget* parent = nullptr);
};

class SessionResultViewerPage : public SessionSheetViewer {
    Q_OBJECT
public:
    SessionResultViewerPage(QString classId, QString session, QWidget* parent = nullptr);
};

} // namespace brackenloft
