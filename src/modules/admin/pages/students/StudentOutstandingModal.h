#pragma once
// What one student owes, from the register row as the list holds it (no request): the
// student's name and class, the session summary ("Total Fee", "Amount Paid", "Balance Due")
// and one box per term of "payment_breakdown". Amounts are whole numbers with ","
// between thousands (format of core/format/Money.h); a balance above 0 is owed and drawn in
// the theme's error colour, anything else in the ordinary text colour. Read-only; "Close"
// closes it.
#include "core/Json.h"
#include "ui/dialogs/ModalDialog.h"

class QVBoxLayout;

namespace brackenloft {

class StudentOutstandingModal : public ModalDialog {
    Q_OBJECT
public:
    // Opens the dialog over the window of anyWidgetInWindow.
    static StudentOutstandingModal* show(QWidget* anyWidgetInWindow, const Json& row);

    // A balance is owed when it reads above 0 (unrounded: "0.4" is owed).
    static bool isOwed(const Json& balance);
    // The name line: "first_name" and "last_name" joined and trimmed, else "Unknown Student".
    static QString studentName(const Json& row);

private:
    StudentOutstandingModal(QWidget* anyWidgetInWindow, const Json& row);
};

} // namespace brackenloft
