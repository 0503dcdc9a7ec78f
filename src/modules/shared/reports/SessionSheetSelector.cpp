/*
 * Sets up the shared selector page to ask for a session and a class but no term, then hands the
 * choice to the viewer route given by the subclass. The base page's start runs last in the
 * constructor, and each class choice comes back through classChosen.
 */
#include "modules/shared/reports/SessionSheetSelector.h"

#include "ui/Navigator.h"

namespace brackenloft {

SessionSheetSelector::SessionSheetSelector(ClassSource classes, FrameInstaller installFrame, QString viewerRoute,
                                           QWidget* parent)
    : ReportSelectorPage(
          Setup{.title = QStringLiteral("Session Spreadsheet"),
                .bannerTitle = QString(),
                .bannerLine = QStringLiteral("Select session and class to generate a session sheet."),
                .rule = SessionRule::FromRunning,
                .withTerm = false,
                .classLabel = QStringLiteral("Select Class"),
                .sessionHint = QString(),
                .termHint = QString(),
                .classHint = QString(),
                .unnamedClass = QString(),
                .classes = classes,
                .installFrame = installFrame},
          parent),
      m_viewerRoute(std::move(viewerRoute))
{
    start();
}

void SessionSheetSelector::classChosen(const QString& classId)
{
    // This return must come first, because the session is dereferenced below without another
    // check. The term goes out as nullopt.
    if (refuseWithoutPeriod())
        return;
    const ClassOption option = classById(classId);
    if (Navigator* nav = Navigator::of(this))
        nav->pushNamed(m_viewerRoute, viewerArguments(classId, option.nameOr(QString()), *chosenSession(), std::nullopt));
}

} // namespace brackenloft
