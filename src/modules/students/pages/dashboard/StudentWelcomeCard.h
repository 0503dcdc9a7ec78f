#pragma once
// The student dashboard's greeting card: "STUDENT OVERVIEW", "Welcome back, " and the
// student's name, the class badge (the class name in capitals), the portal text and two
// buttons that push "/student/reports" and "/student/finance".
#include "ui/WelcomeCard.h"

namespace brackenloft {

class StudentWelcomeCard : public WelcomeCard {
    Q_OBJECT
public:
    StudentWelcomeCard(const QString& displayName, const QString& className, QWidget* parent = nullptr);

    // Redraws the card with a new name and class.
    void setValues(const QString& displayName, const QString& className);

private:
    static Options optionsFor(const QString& displayName, const QString& className);
};

} // namespace brackenloft
