#pragma once
// The administrator accounts' dialogs: "Add New School Administrator" and "Edit
// Administrator Profile" (names, e-mail, phone, the add dialog's password, role, position
// and status), and "Administrator Card Metrics", the details of one account.
//
// Add and edit stay open while their save runs (the save button busy) and close when it
// succeeds; a refusal or a failure keeps them open with what was typed. Every value goes out
// as text: the texts trimmed, the role, the position and the status in force.
//
// Edit starts from the record: role "Basic Admin" when absent or "Admin"; position in lower
// case when it is one of the three; status "0" when absent. A role, position or status
// outside the choices shows no choice and goes back as stored (a missing position as "")
// unless the user picks one.
#include "core/Json.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace brackenloft {

class FormDialog;
class ModalDialog;

// Behind "Save Account" / "Update Account": takes the body, resumes with whether it was saved.
using AdministratorSave = std::function<QCoro::Task<bool>(Json body)>;

// Body keys: first_name, last_name, email, phone, position, password, role, status.
FormDialog* showAddAdministratorModal(QWidget* context, AdministratorSave save);
// Body keys: first_name, last_name, email, phone, position, role, status.
FormDialog* showEditAdministratorModal(QWidget* context, const Json& record, AdministratorSave save);
// "Full Name", "Email Pointer", "Hotline Contact", "Security Privilege Role", "Assigned
// Workspace Position" (as stored, "N/A" when absent) and "Operational Status"; "Close Workspace".
ModalDialog* showAdministratorDetails(QWidget* context, const Json& record);

} // namespace brackenloft
