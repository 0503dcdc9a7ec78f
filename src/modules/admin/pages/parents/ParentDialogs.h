#pragma once
// The parent register's row dialogs that read nothing from the backend: edit and view.
//
// The edit dialog stays open while its action runs ("Update" busy) and closes when it
// succeeds; a refusal or a failure keeps it open with what was typed.
#include "core/Json.h"

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace brackenloft {

class FormDialog;
class ModalDialog;

// The action behind "Update" / "Save Parent": takes the values and resumes with whether
// they were saved.
using ParentSaveAction = std::function<QCoro::Task<bool>(Json values)>;

// "Edit Parent": "First Name", "Last Name", "Email", "Phone Number", "Alternate Phone",
// "Address" (two lines) and the drop-down "Status" ("Active" = "1", "Inactive" = "0"; the
// row's status "1" or "active" in any case chooses Active). "Update" sends
// ParentService::editValues with every text trimmed and the row's middle name trimmed.
// No validation; a click outside closes it.
class ParentEditModal {
public:
    static FormDialog* show(QWidget* context, const Json& row, ParentSaveAction save);
};

// The parent's record: an indigo avatar with the name's first letter ("?" without a name),
// the name and a green "Active" or red "Inactive" pill; "Contact Information" (phone,
// alternate phone, email, address, city, state, country), "Account Info" (created, last
// seen) and "Children" ("Total Children", "0" when missing). A missing value reads "N/A".
// "Close", or a click outside, closes it.
class ParentViewModal {
public:
    static ModalDialog* show(QWidget* context, const Json& row);
};

} // namespace brackenloft
