#pragma once
// The administrator's home screen ("/admin-dashboard"): the greeting, the administrator's
// own details for the greeting and the frame, the advisory cards and the dashboard
// sections, stacked in one scrolling column and chosen by the stored "adminRole".
//
// Opening starts the details load and the advisory load side by side. Only the details
// load uses the frame's overlays (loading card, error card with "Retry"); after each
// successful details load the update check starts. Every section loads itself when it is
// first shown.
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace brackenloft {

class AdminScaffold;
class AdminWelcomeCard;
class DashboardCardsSection;

class AdminDashboardScreen : public QWidget {
    Q_OBJECT
public:
    // The places of the column, top to bottom.
    enum class Section {
        Welcome,
        Indicators,
        Advisory,
        FinanceAnalytics,
        PayrollAnalytics,
        RecentTransactions,
        RecentPayroll,
        RecentActivities,
    };

    explicit AdminDashboardScreen(QWidget* parent = nullptr);
    ~AdminDashboardScreen() override;

    // Loads the administrator's details; also the frame's retry action.
    QCoro::Task<void> fetchAdminDetails();
    // Loads the advisory data behind the four advisory cards.
    QCoro::Task<void> loadAIDashboard();

    // Exact comparisons of the stored role (letter case and blanks count).
    bool canViewFinanceWidgets() const;
    bool canViewBasicWidgets() const;
    static bool isFinanceRole(const QString& storedRole);
    static bool isBasicRole(const QString& storedRole);
    // The places a stored role shows, in column order.
    static QList<Section> sectionsFor(const QString& storedRole);

    // State, as the page shows it.
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    QString storedRole() const { return m_storedRole; }
    QString displayName() const { return m_displayName; }
    QString displayRole() const { return m_displayRole; }
    const std::optional<Json>& adminRecord() const { return m_adminRecord; }
    const std::optional<Json>& advisoryData() const { return m_advisoryData; }
    // The name the welcome card greets: first name, a blank, last name (untrimmed).
    QString welcomeName() const;

    AdminScaffold* frame() const { return m_frame; }
    AdminWelcomeCard* welcomeCard() const { return m_welcome; }
    // The indicator section once it has been placed, else nullptr.
    DashboardCardsSection* indicatorSection() const;
    // The widget standing in a place (nullptr while the place is empty or was never shown).
    QWidget* sectionWidget(Section section) const;
    // The places whose widget is shown now, in column order.
    QList<Section> shownSections() const;

Q_SIGNALS:
    void detailsLoadFinished(bool ok);
    void advisoryLoadFinished(bool applied);

private:
    void redraw();
    void placeSections();
    QWidget* buildSection(Section section);
    QWidget* buildAdvisoryBlock();
    void fillAdvisoryBlock();

    QWidget* _buildAISentimentCard();
    QWidget* _buildAIAutomationCard();
    QWidget* _buildTeacherSatisfaction();
    QWidget* _buildSchoolAchievements();

    // Fields of the page.
    std::optional<Json> m_adminRecord;
    std::optional<Json> m_advisoryData;
    bool m_loading = true;
    QString m_errorMessage;
    QString m_storedRole;
    QString m_displayName;
    QString m_displayRole;

    struct Place {
        Section section;
        QWidget* widget = nullptr;
        bool built = false;
    };
    QList<Place> m_places;
    bool m_advisoryDirty = true;
    int m_detailsGeneration = 0;

    AdminScaffold* m_frame = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    AdminWelcomeCard* m_welcome = nullptr;
    QWidget* m_advisoryBlock = nullptr;
};

} // namespace brackenloft
