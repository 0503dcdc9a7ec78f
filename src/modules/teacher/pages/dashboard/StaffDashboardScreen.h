#pragma once
// The teacher's home screen ("/teacher-dashboard") inside StaffScaffold: the running
// session and term, the greeting card, the three pay figures (all-time net earnings,
// rewards, surcharges), the 24 classroom shortcuts, the focus and security cards, the
// teacher's recent audit activity and the early-years template link.
//
// The load (see PortalDashboard) reads the staff id and the stored "staffRole", then the
// five reads: staff details, payroll, surcharges, rewards and activities.
//
// Three shortcuts and the greeting card's attendance button pass the form-teacher gate:
// the stored role is read afresh at each click; other roles get the "Access Denied" dialog.
#include "ui/dashboard/PortalDashboard.h"

namespace brackenloft {

class ModalDialog;

class StaffDashboardScreen : public PortalDashboard {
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

    explicit StaffDashboardScreen(QWidget* parent = nullptr);
    ~StaffDashboardScreen() override;

    // Runs action when the stored "staffRole" is the form teacher's (Session::isFormTeacher),
    // otherwise shows the "Access Denied" dialog.
    void checkFormTeacherAccess(const std::function<void()>& action);
    // The dialog shown to a teacher who is not a form teacher.
    ModalDialog* showAccessDenied();

    // State as the page shows it; a figure is empty until a reply has given it.
    QString staffRole() const { return m_displayRole; }
    std::optional<double> netEarnings() const { return figure(kNetEarnings); }
    std::optional<double> rewardsTotal() const { return figure(kRewards); }
    std::optional<double> surchargesTotal() const { return figure(kSurcharges); }
    const QList<Json>& payrollEntries() const { return m_payrollEntries; }
    QList<MenuEntry> notificationItems() const override;

    MetricCard* netEarningsCard() const { return figureCard(kNetEarnings); }
    MetricCard* rewardsCard() const { return figureCard(kRewards); }
    MetricCard* surchargesCard() const { return figureCard(kSurcharges); }

protected:
    qint64 storedUserId() const override;
    void readStoredValues() override;
    std::function<void()> readReplies(const std::vector<ApiReply>& replies) override;
    WelcomeCard::Options welcomeOptions() override;

private:
    enum FigureIndex { kNetEarnings, kRewards, kSurcharges };
    QWidget* buildAcademicInsightsCard();
    QWidget* buildEarlyYearsCard();
    void handleShortcut(const Shortcut& shortcut);

    QList<Json> m_payrollEntries;

    // Fixed figures of the focus card.
    static constexpr int kTopicsCompleted = 2;
    static constexpr int kTopicsPlanned = 4;
    static constexpr int kPendingAssessmentTasks = 14;
};

} // namespace brackenloft
