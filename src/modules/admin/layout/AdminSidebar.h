#pragma once
// The administrator's sidebar ("ADMINISTRATION"). Its menu follows the stored "adminRole"
// and "adminPosition": `isSuper` ("Super Admin" or "Global Admin"), `isGlobal`
// ("Global Admin") and `canManage` (`isSuper`, or the position "administrator"), exact and
// case-sensitive. The same tests gate the routes of the hidden rows when they are opened
// by name from anywhere (refusalFor).
#include "ui/frame/Sidebar.h"

#include <optional>

namespace brackenloft {

class AdminSidebar : public Sidebar {
    Q_OBJECT
public:
    explicit AdminSidebar(QWidget* parent = nullptr);

    struct Flags {
        bool isSuper = false;
        bool isGlobal = false;
        bool canManage = false;
    };
    static Flags flagsFor(const QString& role, const QString& position);
    // The flags of the stored role and position.
    static Flags storedFlags();

    // The menu an administrator with these flags sees.
    static SidebarMenu menuFor(const Flags& flags);
    // nullopt when the stored role and position may open route (routes of no gated row
    // always may); otherwise the text of the refusal.
    static std::optional<QString> refusalFor(const QString& route);
    static QString refusalText();

    QString storedRole() const { return m_role; }
    QString storedPosition() const { return m_position; }

protected:
    void loadState() override; // _loadSidebarStateConfiguration

private:
    QString m_role;
    QString m_position;
};

} // namespace brackenloft
