#pragma once
// The session broadsheet selectors of both portals: the academic session (the running one
// and the two after it) and the class; a class choice opens the portal's session broadsheet
// with "classId", "className" and "session".
#include "modules/shared/reports/ReportSelectorPage.h"

namespace brackenloft {

class SessionSheetSelector : public ReportSelectorPage {
    Q_OBJECT
protected:
    SessionSheetSelector(ClassSource classes, FrameInstaller installFrame, QString viewerRoute, QWidget* parent);
    void classChosen(const QString& classId) override;

private:
    QString m_viewerRoute;
};

} // namespace brackenloft
