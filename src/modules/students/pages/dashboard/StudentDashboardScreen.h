#pragma once
// The student's home screen ("/student-dashboard") inside StudentScaffold: the running
// session and term, the greeting card with the class badge, three fee figures (outstanding
// balance, current term bill, total paid), the 18 "Student Portal Operations" shortcuts,
// the guidance and session cards and the student's audit trail.
//
// The load (see PortalDashboard) reads the student id and the stored "studentClass", then
// the three reads: student details, fee summary and activities.
#include "ui/dashboard/PortalDashboard.h"

namespace brackenloft {

class StudentDashboardScreen : public PortalDashboard {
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

    // State as the page shows it; a figure is empty until a reply has given it.
    QString roleText() const { return m_displayRole; }
    QString className() const { return m_className; }
    std::optional<double> outstandingBalance() const { return figure(kOutstanding); }
    std::optional<double> currentTermBill() const { return figure(kCurrentTerm); }
    std::optional<double> totalPaid() const { return figure(kTotalPaid); }
    const QList<Json>& feeRows() const { return m_feeRows; }
    QList<MenuEntry> notificationItems() const override;

    MetricCard* outstandingCard() const { return figureCard(kOutstanding); }
    MetricCard* currentTermCard() const { return figureCard(kCurrentTerm); }
    MetricCard* totalPaidCard() const { return figureCard(kTotalPaid); }

protected:
    qint64 storedUserId() const override;
    void readStoredValues() override;
    std::function<void()> readReplies(const std::vector<ApiReply>& replies) override;
    WelcomeCard::Options welcomeOptions() override;

private:
    enum FigureIndex { kOutstanding, kCurrentTerm, kTotalPaid };

    QString m_className;
    QList<Json> m_feeRows;
};

} // namespace brackenloft
