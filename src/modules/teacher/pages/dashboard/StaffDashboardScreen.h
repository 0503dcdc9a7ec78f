#pragma once
// The teacher's home screen ("/teacher-dashboard") inside StaffScaffold: the running
// session and term, the greeting card, the three pay figures (all-time net earnings,
// rewards, surcharges), the 24 classroom shortcuts, the focus and security cards, the
// teacher's recent audit activity and the early-years template link.
//
// Opening the page (and "Retry") runs the load: it reads the session record, refuses
// without staff id, school id or token ("Authentication session expired. Please log in
// again."), otherwise sends its five reads side by side and applies them together; any
// failed, refused (status other than 200) or malformed reply gives "Network communication
// error. Please retry." and keeps the figures shown before. Every load that applies its
// replies starts the desktop update check.
//
// Three shortcuts and the greeting card's attendance button pass the form-teacher gate:
// the stored role is read afresh at each click; other roles get the "Access Denied" dialog.
#include "core/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class MetricCard;
class ModalDialog;
class StaffScaffold;
class StaffWelcomeCard;
class WelcomeChip;
struct MenuEntry;

namespace dashboard {
class ActivityList;
class ShortcutCard;
}

class StaffDashboardScreen : public QWidget {
    Q_OBJECT
public:
    // One shortcut of the grid: its texts, look and what a click does.
    struct Shortcut {
        enum class Kind { Open, GatedOpen, ComingSoon };
        QString title;
        QString subtitle;
        QString icon;
        QRgb color;
        Kind kind;
        QString route; // Open and GatedOpen
    };
    static const QList<Shortcut>& shortcuts();

    static QString sessionExpiredMessage();   // "Authentication session expired. Please log in again."
    static QString networkErrorMessage();     // "Network communication error. Please retry."

    explicit StaffDashboardScreen(QWidget* parent = nullptr);
    ~StaffDashboardScreen() override;

    // The load; also the frame's retry action. Never throws; completes when this load has
    // ended (loaded, refused for the session, or failed).
    QCoro::Task<void> fetchDashboardData();

    // Runs action when the stored "staffRole" is the form teacher's (Session::isFormTeacher),
    // otherwise shows the "Access Denied" dialog.
    void checkFormTeacherAccess(const std::function<void()>& action);
    // The dialog shown to a teacher who is not a form teacher.
    ModalDialog* showAccessDenied();

    // State as the page shows it.
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    QString displayName() const { return m_displayName; }
    QString staffRole() const { return m_staffRole; }
    QString term() const { return m_term; }
    QString session() const { return m_session; }
    // A figure is empty until a reply has given it.
    std::optional<double> netEarnings() const { return m_netEarnings; }
    std::optional<double> rewardsTotal() const { return m_rewardsTotal; }
    std::optional<double> surchargesTotal() const { return m_surchargesTotal; }
    const QList<Json>& payrollEntries() const { return m_payrollEntries; }
    const QList<Json>& activityEntries() const { return m_activityEntries; }
    QList<MenuEntry> notificationItems() const;

    StaffScaffold* frame() const { return m_frame; }
    StaffWelcomeCard* welcomeCard() const { return m_welcome; }
    MetricCard* netEarningsCard() const { return m_netCard; }
    MetricCard* rewardsCard() const { return m_rewardsCard; }
    MetricCard* surchargesCard() const { return m_surchargesCard; }
    QList<dashboard::ShortcutCard*> shortcutCards() const { return m_shortcutCards; }
    dashboard::ActivityList* activityList() const { return m_activity; }
    // The shown text of a money figure (en_US currency form with "₦", two decimals).
    static QString formatMoney(double amount);

Q_SIGNALS:
    // Emitted when a load ends, whatever its outcome.
    void loadFinished();

private:
    struct Replies;
    QWidget* buildBody();
    QWidget* buildMetricsGrid();
    QWidget* buildClassroomShortcuts();
    QWidget* buildSidePanelCards();
    QWidget* buildAcademicInsightsCard();
    QWidget* buildInfoContextCard();
    QWidget* buildActivityCard();
    QWidget* buildEarlyYearsCard();
    void handleShortcut(const Shortcut& shortcut);
    void openRoute(const QString& route);
    void applyReplies(const Replies& replies);
    void finishWithError(const QString& message);
    void redraw();
    void startLoad();

    StaffScaffold* m_frame = nullptr;
    StaffWelcomeCard* m_welcome = nullptr;
    QWidget* m_content = nullptr;
    WelcomeChip* m_sessionChip = nullptr;
    WelcomeChip* m_termChip = nullptr;
    MetricCard* m_netCard = nullptr;
    MetricCard* m_rewardsCard = nullptr;
    MetricCard* m_surchargesCard = nullptr;
    QList<dashboard::ShortcutCard*> m_shortcutCards;
    dashboard::ActivityList* m_activity = nullptr;

    bool m_loading = true;
    QString m_errorMessage;
    QString m_displayName;
    QString m_staffRole;
    QString m_term;
    QString m_session;
    std::optional<double> m_netEarnings;
    std::optional<double> m_surchargesTotal;
    std::optional<double> m_rewardsTotal;
    QList<Json> m_payrollEntries;
    QList<Json> m_activityEntries;
    int m_loadSerial = 0;

    // Fixed figures of the focus card.
    static constexpr int kTopicsCompleted = 2;
    static constexpr int kTopicsPlanned = 4;
    static constexpr int kPendingAssessmentTasks = 14;
};

} // namespace brackenloft
