#pragma once
// The bar across the top of every portal page: the page title, the messages and
// notifications drop-downs with their count badges, and the account menu with the user's
// name, role and avatar ("My Profile", "Logout"). One widget serves the three portals;
// AdminHeader, StaffHeader and students::StudentHeader only pick the session keys they
// read and the profile route they open. When first shown the header reads the stored
// school logo, name and role, and prefers them to the values the page handed it.
#include "ui/frame/PageFrame.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace brackenloft {

class NetworkImage;

struct PortalHeaderConfig {
    QString nameKey;      // stored user name, e.g. "adminName"
    QString roleKey;      // stored user role, e.g. "adminRole"
    QString profileRoute; // pushed by "My Profile"
    QString readFailureText; // debug text written before the failure when the record can't be read
};

// One icon with a count badge that opens a drop-down of the page's entries. Its tooltip
// and accessible name are the empty text ("No new messages").
class HeaderIconDropdown : public QToolButton {
    Q_OBJECT
public:
    HeaderIconDropdown(const QString& iconName, const QString& emptyText, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    // What the badge shows: the count up to 9, "9+" from 10, nothing at 0 or below.
    static QString badgeText(int count);
    QString badgeText() const { return badgeText(m_count); }

    void setItems(const QList<MenuEntry>& items);
    void setOnViewAll(std::function<void()> onViewAll);
    QString emptyText() const { return m_emptyText; }

    // Builds the entries afresh and opens the drop-down below the icon.
    void openMenu();
    // The drop-down last opened (nullptr before the first).
    QMenu* openedMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildMenu();
    QString m_iconName;
    QString m_emptyText;
    int m_count = 0;
    QList<MenuEntry> m_items;
    std::function<void()> m_onViewAll;
    QMenu* m_menu = nullptr;
};

// The account menu's button: name over role, the avatar and a small arrow.
class AccountButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AccountButton(QWidget* parent = nullptr);
    QLabel* nameLabel() const { return m_name; }
    QLabel* roleLabel() const { return m_role; }
    NetworkImage* avatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_name = nullptr;
    QLabel* m_role = nullptr;
    NetworkImage* m_avatar = nullptr;
    bool m_hovered = false;
};

class PortalHeader : public QWidget, public FrameHeader {
    Q_OBJECT
public:
    static constexpr int kHeight = 70;

    explicit PortalHeader(PortalHeaderConfig config, QWidget* parent = nullptr);

    void setFrameState(const FrameState& state) override;
    const FrameState& frameState() const { return m_state; }
    const PortalHeaderConfig& config() const { return m_config; }

    // What the header shows now.
    QString shownName() const;
    QString shownRole() const;
    QString avatarUrl() const;
    bool hasReadSession() const { return m_read; }

    // The image every header shows when no school logo is stored.
    static QString defaultAvatarUrl();

    QLabel* titleLabel() const { return m_title; }
    HeaderIconDropdown* messagesDropdown() const { return m_messages; }
    HeaderIconDropdown* notificationsDropdown() const { return m_notifications; }
    AccountButton* accountButton() const { return m_account; }

    // Opens the account menu ("My Profile", "Logout") below its button.
    void openAccountMenu();
    QMenu* accountMenu() const { return m_accountMenu; }

    // The account menu's two choices, as a tap on them runs them.
    void chooseProfile();
    void chooseLogout();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readSession();
    void refresh();

    PortalHeaderConfig m_config;
    FrameState m_state;
    std::optional<QString> m_storedLogo;
    std::optional<QString> m_storedName;
    std::optional<QString> m_storedRole;
    bool m_read = false;

    QLabel* m_title = nullptr;
    HeaderIconDropdown* m_messages = nullptr;
    HeaderIconDropdown* m_notifications = nullptr;
    AccountButton* m_account = nullptr;
    QMenu* m_accountMenu = nullptr;
};

} // namespace brackenloft
