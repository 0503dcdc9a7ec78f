#pragma once
// The column down the left edge of every portal page: the school's logo and the portal's
// name, a scrolling menu of headings, entries and collapsible groups, and the pinned
// "Logout Session" button. The portal sidebars (AdminSidebar, StaffSideBar, StudentSideBar)
// fill it with their menu. Choosing an entry replaces the current page by the entry's
// route unless the entry carries its own action (the active entry too: a fresh copy of the
// page replaces it); the entry of the page the sidebar stands in is highlighted, and a
// group holding it starts expanded.
#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace brackenloft {

// One row of a sidebar menu.
struct SidebarNode {
    enum class Kind { Entry, Group, Heading };
    using Action = std::function<void(const QString& route)>;

    Kind kind = Kind::Entry;
    QString text;  // entry label, group title or heading (headings are written in capitals)
    QString icon;  // icon name (Icons.h); none for headings
    QString route; // entries
    QList<QPair<QString, QString>> children; // groups: child label and route, in display order
    // Runs instead of opening the route: for an entry, or for every child of a group.
    Action onTap;

    static SidebarNode entry(const QString& text, const QString& icon, const QString& route, Action onTap = {});
    static SidebarNode group(const QString& title, const QString& icon, QList<QPair<QString, QString>> children,
                             Action onTap = {});
    static SidebarNode heading(const QString& title);
};
using SidebarMenu = QList<SidebarNode>;

namespace sidebar {
inline constexpr int kWidth = 280;
// The accent of all three sidebars (a light lilac) and the ends of their dark purple gradient.
QColor accentColor();
QColor gradientTop();
QColor gradientBottom();
} // namespace sidebar

// One drawn line of the menu: an entry, a group's header or a group's child.
class SidebarButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { Entry, GroupHeader, Child };
    SidebarButton(Style style, const QString& text, const QString& icon, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Group headers only: whether the group is open (draws the arrow).
    void setExpanded(bool expanded);
    QString route() const { return m_route; }
    void setRoute(const QString& route) { m_route = route; }

    QSize sizeHint() const override;

    // The line's text as it is drawn: its face, its box, and the text itself, whole or cut
    // with "…" where it does not fit the box in that face.
    QFont textFont() const;
    QRect textRect() const;
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QString m_icon;
    QString m_route;
    bool m_active = false;
    bool m_expanded = false;
};

class Sidebar : public QWidget {
    Q_OBJECT
public:
    // portalWord: "ADMINISTRATION", "TEACHER" or "STUDENT".
    explicit Sidebar(const QString& portalWord, QWidget* parent = nullptr);
    ~Sidebar() override;

    QString portalWord() const { return m_portalWord; }
    // The route name of the page the sidebar stands in; empty when the page was opened
    // without a route name or is not on a navigator.
    QString currentRoute() const;

    // Rebuilds the menu (groups start expanded only when they hold the current route).
    void setMenu(SidebarMenu menu);
    const SidebarMenu& menu() const { return m_menu; }
    // The stored school logo (a web address, fetched without the session's token through
    // NetworkImage); nullopt or blank shows the school icon, anything else that is not an
    // http or https address the broken-image icon.
    void setLogo(const std::optional<QString>& logo);
    std::optional<QString> logo() const { return m_logo; }

    // Replaces the current page by a new page of route, also when route is the current one
    // (nothing when the sidebar stands on no navigator).
    void openRoute(const QString& route);
    // Reads the session record again and redraws.
    void refresh();

    // Drawn menu, for tests and accessibility. A label may appear in two groups; give the
    // group title to pick the child of one group.
    SidebarButton* item(const QString& text, const QString& group = {}) const;
    QList<SidebarButton*> items() const;        // every drawn line, top to bottom
    QStringList headings() const;               // heading texts, top to bottom
    bool isGroupExpanded(const QString& title) const;
    QStringList highlighted() const;            // texts of the active lines, top to bottom
    QAbstractButton* logoutButton() const { return m_logoutButton; }
    // Whether the logo box shows the stored image (false: school icon or broken image).
    bool showsLogoImage() const { return m_logoImageShown; }
    bool logoFailed() const { return m_logoFailed; }

Q_SIGNALS:
    void menuRebuilt();

protected:
    // Reads the portal's session values and calls setMenu/setLogo. Called by refresh(),
    // i.e. by the portal sidebar's constructor and again when the sidebar is first shown
    // (by then the page's route is known).
    virtual void loadState() {}
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct GroupView {
        QString title;
        SidebarNode node;
        SidebarButton* header = nullptr;
        QWidget* body = nullptr; // the group's lines, made when first opened or asked for
    };

    // Marks the drawn menu stale; it is drawn again at once when the sidebar has been shown,
    // else when it is first shown or first asked for.
    void rebuild();
    void build();
    void ensureBuilt() const;
    // Makes the lines of a group (closed groups get theirs when first opened) or of every group.
    void fillGroup(GroupView& group);
    // Whether route is the page shown now.
    bool isCurrentRoute(const QString& route) const;
    void fillAllGroups() const;
    void toggleGroup(SidebarButton* header);
    // A line's click runs the node's action with the line's route, or opens the route.
    void connectLine(SidebarButton* line, const SidebarNode::Action& onTap);
    void choose(const SidebarNode& node, const QString& route);
    void showLogoIcon(bool broken);
    QCoro::Task<void> loadLogo(QString source);

    QString m_portalWord;
    SidebarMenu m_menu;
    std::optional<QString> m_logo;
    QString m_logoLoaded; // the logo source drawn or being loaded
    bool m_logoImageShown = false;
    bool m_logoFailed = false;
    bool m_shownOnce = false;
    bool m_inRefresh = false;
    QLabel* m_logoBox = nullptr;
    QWidget* m_menuHost = nullptr;
    QVBoxLayout* m_menuLayout = nullptr;
    QAbstractButton* m_logoutButton = nullptr;
    bool m_stale = true;
    QList<GroupView> m_groups;
    QStringList m_headings;
};

} // namespace brackenloft
