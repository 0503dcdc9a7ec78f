#pragma once
// The administrator dashboard's greeting card: the shared WelcomeCard with the
// administrator's overline, shield badge, status text and two shortcut buttons chosen by
// the role (finance administrators get the register and the payment history, the others
// class performance and attendance).
#include "ui/dashboard/WelcomeCard.h"

namespace brackenloft {

class AdminWelcomeCard : public WelcomeCard {
    Q_OBJECT
public:
    AdminWelcomeCard(const QString& name, const QString& role, QWidget* parent = nullptr);

    // Redraws the card for another name and role.
    void setAdmin(const QString& name, const QString& role);

    // The role trimmed and lower-cased is "super admin" or "global admin".
    static bool isFinanceAdmin(const QString& role);
    static Options optionsFor(const QString& name, const QString& role);

private:
    QString m_adminName;
    QString m_adminRole;
};

} // namespace brackenloft
