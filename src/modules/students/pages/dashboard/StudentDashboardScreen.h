#pragma once
// The student's home screen ("/student-dashboard") inside StudentScaffold: the running
// session and term, the greeting card with the class badge, three fee figures (outstanding
// balance, current term bill, total paid), the 18 "Student Portal Operations" shortcuts,
// the guidance and session cards and the student's audit trail.
//
// Opening the page (and "Retry") runs the load: it reads the session record, refuses
// without student id, school id or token ("Authentication session expired. Please log in
// again."), otherwise sends its three reads side by side and applies them together; any
// failed, refused (status other than 200) or malformed reply gives "Network communication
// error. Please retry." and keeps what was shown before. Every load that applies its
// replies starts the desktop update check.
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class MetricCard;
class StudentScaffold;
class StudentWelcomeCard;
class WelcomeChip;
struct MenuEntry;

namespace dashboard {
class ActivityList;
class ShortcutCard;
}

class StudentDashboardScreen : public QWidget {
    Q_OBJECT
public:
    // One shortcut of the grid; a click pushes its route by name.
    struct Shortcut {
        QString title;
        QString subtitle;
        QString icon;
        QRgb color;
        QString route;
    };
    static const QList<Shortcut>& shortcuts();

    explicit StudentDashboardScreen(QWidget* parent = nullptr);
    ~StudentDashboardScreen() override;

    // The load; also the frame's retry action. Never throws; completes when this load has
    // ended (loaded, refused for the session, or failed).
    QCoro::Task<void> fetchDashboardData();

    // State as the page shows it.
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    QString displayName() const { return m_displayName; }
    QString roleText() const { return m_roleText; }
    QString className() const { return m_className; }
    QString term() const { return m_term; }
    QString session() const { return m_session; }
    // A figure is empty until a reply has given it.
    std::optional<double> outstandingBalance() const { return m_outstanding; }
    std::optional<double> totalPaid() const { return m_totalPaid; }
    std::optional<double> currentTermBill() const { return m_currentTermBill; }
    const QList<Json>& feeRows() const { return m_feeRows; }
    const QList<Json>& activityRows() const { return m_activityRows; }
    QList<MenuEntry> notificationItems() const;

    StudentScaffold* frame() const { return m_frame; }
    StudentWelcomeCard* welcomeCard() const { return m_welcome; }
    MetricCard* outstandingCard() const { return m_outstandingCard; }
    MetricCard* currentTermCard() const { return m_currentTermCard; }
    MetricCard* totalPaidCard() const { return m_totalPaidCard; }
    QList<dashboard::ShortcutCard*> shortcutCards() const { return m_shortcutCards; }
    dashboard::ActivityList* activityList() const { return m_activity; }
    // The shown text of a money figure: "₦", groups of three, two decimals, a minus sign
    // before the "₦".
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
    void applyReplies(const Replies& replies);
    void finishWithError(const QString& message);
    void redraw();
    void startLoad();

    StudentScaffold* m_frame = nullptr;
    StudentWelcomeCard* m_welcome = nullptr;
    QWidget* m_content = nullptr;
    WelcomeChip* m_sessionChip = nullptr;
    WelcomeChip* m_termChip = nullptr;
    MetricCard* m_outstandingCard = nullptr;
    MetricCard* m_currentTermCard = nullptr;
    MetricCard* m_totalPaidCard = nullptr;
    QList<dashboard::ShortcutCard*> m_shortcutCards;
    dashboard::ActivityList* m_activity = nullptr;

    bool m_loading = true;
    QString m_errorMessage;
    QString m_displayName;
    QString m_roleText;
    QString m_className;
    QString m_term;
    QString m_session;
    std::optional<double> m_outstanding;
    std::optional<double> m_totalPaid;
    std::optional<double> m_currentTermBill;
    QList<Json> m_feeRows;
    QList<Json> m_activityRows;
    int m_loadSerial = 0;
};

} // namespace brackenloft
