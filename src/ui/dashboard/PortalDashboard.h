#pragma once
// What the teacher's and the student's home screens share: the page inside its portal's
// frame, the load and the parts of the body they draw alike (session and term chips, the
// greeting card, the three money figures, the shortcut grid, the audit trail).
//
// The load (opening the page, "Retry"): read the session record; without user id, school
// id or token the load fails with "Authentication session expired. Please log in again.";
// otherwise the portal's reads go out side by side (api::getAll, "Authorization" first)
// and are applied together. Any failed, refused (status other than 200) or malformed reply
// gives "Network communication error. Please retry." and keeps what was shown before. Every
// load that applies its replies starts the desktop update check. Only the newest load may
// still change the page.
//
// A portal's screen derives from it: it hands a Setup to the constructor, adds its
// shortcuts, then calls install() with its frame around buildBody(its side panels).
#include "core/net/ApiBatch.h"
#include "core/Json.h"
#include "ui/frame/PageFrame.h"
#include "ui/dashboard/WelcomeCard.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace brackenloft {

class MetricCard;
class PortalScaffold;
class WelcomeChip;

namespace dashboard {
class ActivityList;
class ShortcutCard;
}

class PortalDashboard : public QWidget {
    Q_OBJECT
public:
    // One money figure: its card's icon, label and colour.
    struct Figure {
        QString icon;
        QString label;
        QColor color;
    };
    // What a portal's dashboard tells the shared part.
    struct Setup {
        QString pageTitle;       // the frame's title
        QString bodyName;        // object name of the scrolling body
        QString logWhere;        // names a failed load in the debug console
        QString userIdQueryKey;  // sent after "school_id"
        QStringList paths;       // the reads, in the order their replies are judged
        api::RefusalLogger onRefused;
        QList<Figure> figures;   // three
        QString shortcutHeading;
        QString activityTitle;
        QString noActivityText;
        QString unknownActivity; // an audit row without "activity"
        bool activityFillsCard = false;
        QString defaultName;     // when the replies give no name
        int messageCount = 0;
        int notificationCount = 0;
    };

    static QString sessionExpiredMessage(); // "Authentication session expired. Please log in again."
    static QString networkErrorMessage();   // "Network communication error. Please retry."
    // The shown text of a money figure: "₦", groups of three, two decimals (halves away
    // from zero), a minus sign before the "₦".
    static QString formatMoney(double amount);

    ~PortalDashboard() override;

    // The load; also the frame's retry action. Never throws; completes when this load has
    // ended (loaded, refused for the session, or failed).
    QCoro::Task<void> fetchDashboardData();

    // State as the page shows it.
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    QString displayName() const { return m_displayName; }
    QString term() const { return m_term; }
    QString session() const { return m_session; }
    const QList<Json>& activityRows() const { return m_activityRows; }
    virtual QList<MenuEntry> notificationItems() const = 0;

    PortalScaffold* frame() const { return m_frame; }
    WelcomeCard* welcomeCard() const { return m_welcome; }
    QList<dashboard::ShortcutCard*> shortcutCards() const { return m_shortcutCards; }
    dashboard::ActivityList* activityList() const { return m_activity; }

Q_SIGNALS:
    // Emitted when a load ends, whatever its outcome.
    void loadFinished();

protected:
    PortalDashboard(Setup setup, QWidget* parent);

    // Adds a card to the shortcut grid (before buildBody); a click runs onClick.
    void addShortcut(const QString& title, const QString& subtitle, const QString& icon, QRgb color,
                     std::function<void()> onClick);
    // The scrolling body: chips, greeting card, figures, shortcuts, then the side panels
    // (indented by sideIndent).
    QWidget* buildBody(QWidget* sidePanels, int sideIndent);
    // The audit trail's card, for the side panels.
    QFrame* buildActivityCard();
    // Places the frame, draws and starts the first load.
    void install(PortalScaffold* frame);
    // Pushes route by name above the page.
    void openRoute(const QString& route);

    // The portal's user id in the session record.
    virtual qint64 storedUserId() const = 0;
    // Reads the portal's own session values at the start of a load.
    virtual void readStoredValues() = 0;
    // Reads the replies (in Setup::paths order); throws when one is unusable. The returned
    // action applies them to the page.
    virtual std::function<void()> readReplies(const std::vector<ApiReply>& replies) = 0;
    // The greeting card's values for the current state.
    virtual WelcomeCard::Options welcomeOptions() = 0;
    // Greeting card values as both portals draw them: the name, the portal text (700 wide),
    // a shield pill with badge, and the two buttons.
    static WelcomeCard::Options greeting(const QString& overline, const QString& name, const QString& subtitle,
                                         const QString& badge, QList<WelcomeCard::Action> actions);

    std::optional<double> figure(int index) const { return m_figures.value(index); }
    MetricCard* figureCard(int index) const { return m_figureCards.value(index); }
    void setFigure(int index, double value) { m_figures[index] = value; }

    QString m_displayName;
    QString m_displayRole; // the frame's role line
    QString m_term;
    QString m_session;
    QList<Json> m_activityRows;

private:
    void startLoad();
    void finishLoad();
    void finishWithError(const QString& message);
    void redraw();

    const Setup m_setup;
    PortalScaffold* m_frame = nullptr;
    WelcomeCard* m_welcome = nullptr;
    WelcomeChip* m_sessionChip = nullptr;
    WelcomeChip* m_termChip = nullptr;
    QList<MetricCard*> m_figureCards;
    QList<std::optional<double>> m_figures;
    QList<dashboard::ShortcutCard*> m_shortcutCards;
    dashboard::ActivityList* m_activity = nullptr;

    bool m_loading = true;
    QString m_errorMessage;
    int m_loadSerial = 0;
};

} // namespace brackenloft
