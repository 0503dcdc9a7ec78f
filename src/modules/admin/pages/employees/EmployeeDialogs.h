#pragma once
// The employee directory's dialogs: "Register New Employee Record" and "Update Profile
// Metrics" with the settlement bank chosen from the school's bank list, the profile card of
// one employee, and the write body both dialogs send.
//
// Both stay open while their request runs (the save button busy) and close on success; a
// check that fails, a refusal or a failure keeps them open with what was typed. The add
// dialog asks for a first and a last name (blanks count as characters) and a bank; both
// refuse a base salary that is not a plain decimal number (an empty field sends 0.0).
//
// The bank drop-down lists the banks with a bank_code, in list order, as "<bank_name>
// (<code>)" valued by the trimmed code; choosing one picks the first bank of that code. The
// edit dialog starts on the first bank whose trimmed code is the employee's, else on the
// employee's own bank_name and trimmed code (no item shown), which it sends back unless
// another is chosen.
#include "core/Json.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace brackenloft {

class FormDialog;
class ModalDialog;

struct EmployeeDialogActions {
    // The page's bank list (the reply's objects, in order), read when the dialog opens.
    std::function<Json()> banks;
    // Sends the write body; resumes with whether it was saved.
    std::function<QCoro::Task<bool>(Json body)> save;
    // Tells a failed check in the page's red snack bar.
    std::function<void(const QString&)> refuse;
};

// The values of a dialog as the write body takes them.
struct EmployeeValues {
    QString firstName, lastName, role, status, phone, address, accountName, accountNumber;
    QString baseSalary;             // as typed
    Json bank = Json();             // the chosen bank object; null when none is chosen
};

// The base salary as sent: 0.0 for an empty (or blank) field, the number for a plain decimal
// number (exponent notation too); nullopt for anything else (separators, a sign of money,
// letters, a value that is not finite).
std::optional<double> baseSalaryOf(const QString& typed);
// first_name, last_name, role, status (1 or 0), base_salary (a number with a fraction),
// phone_number, address, account_name, account_number, bank_name, bank_code. The texts
// trimmed; the bank's name and code as the bank holds them. Raises BadReply for a base
// salary baseSalaryOf refuses.
Json employeeWriteBody(const EmployeeValues& values);

// The edit dialog's starting bank for an employee (see above).
Json startingBank(const Json& banks, const Json& record);

FormDialog* showAddEmployeeModal(QWidget* context, EmployeeDialogActions actions);
FormDialog* showEditEmployeeModal(QWidget* context, const Json& record, EmployeeDialogActions actions);
// "<first_name> <last_name> [Profile Card]": the record's values unformatted; "Close Window".
ModalDialog* showEmployeeProfile(QWidget* context, const Json& record);

} // namespace brackenloft
