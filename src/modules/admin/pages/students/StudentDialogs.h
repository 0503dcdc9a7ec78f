#pragma once
// The student register's dialogs. They work on the row as the list holds it and read
// nothing from the backend.
//
// Add and edit stay open while their save action runs ("Save" / "Update" busy) and close
// when it succeeds; a refusal or a failure keeps them open with what was typed. The texts
// go out trimmed; a drop-down left as it opened sends its opening value (the edit dialog's
// row value, also one its entries do not show).
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"

#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace brackenloft {

class FormDialog;
class DetailsDialog;

// The action behind "Save" / "Update": takes the values and resumes with whether they were
// saved.
using StudentSaveAction = std::function<QCoro::Task<bool>(Json values)>;

// "Add Student": "First Name", "Middle Name", "Last Name", "Email", "Password" (hidden), the
// drop-downs "Sex" ("Male", "Female") and "Class" (a class by its name, "Unknown" without
// one); nothing chosen at first. Sends StudentService::addValues.
class StudentAddModal {
public:
    static FormDialog* show(const QList<ClassOption>& classes, QWidget* context, StudentSaveAction save);
};

// "Edit Student": the four texts, "Sex" ("Not Specified", "Male", "Female"), "Class" ("Not
// Assigned" and the classes that have an id, "Unknown Class" without a name), "Status"
// ("Active" = "1", "Inactive" = "0"). Sends StudentService::editValues.
class StudentEditModal {
public:
    static FormDialog* show(const QList<ClassOption>& classes, QWidget* context, const Json& row,
                            StudentSaveAction save);
};

// "Student Details": "Name", "Email", "Class", "Status", then "Parent Information" with
// "Parent Name" and "Phone". No buttons; a click outside closes it.
class StudentViewModal {
public:
    static DetailsDialog* show(QWidget* context, const Json& row);
};

} // namespace brackenloft
