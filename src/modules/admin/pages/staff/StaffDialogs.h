#pragma once
// The staff register's dialogs: "Add Staff" and "Edit Staff Information" (details, role,
// form class, sections and the subjects taught per class), "Staff Details", and the
// question before an allocated subject is removed.
//
// Add and edit stay open while their save runs ("Save Staff" / "Update Staff" busy) and
// close when it succeeds; a refusal or a failure keeps them open with what was typed. They
// read the register's class and section lists afresh each time they redraw, so a lookup that
// arrives while one is open shows with its next change. A class's subjects are loaded when
// it is chosen; a list that arrives for a class no longer chosen, or after the dialog has
// closed, is dropped.
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/staff/StaffService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace brackenloft {

class DetailsDialog;
class FormDialog;

// The register's lookups as the dialogs offer them.
struct StaffLists {
    QList<ClassOption> classes;
    Json sections = Json::array(); // items with "section_id" and "section_name"
};

struct StaffDialogActions {
    // The register's lists, read at every redraw.
    std::function<StaffLists()> lists;
    // Behind "Save Staff" / "Update Staff": takes the body, resumes with whether it was saved.
    std::function<QCoro::Task<bool>(Json body)> save;
    // The subjects of a class (StaffService::fetchSubjectsByClass unless told).
    std::function<QCoro::Task<Json>(QString classId)> subjectsOf = {};
    // The edit dialog's removals on the backend, each resuming with its success (the page
    // shows their snack bars): one subject (id, name) and a whole class's subjects (ids).
    std::function<QCoro::Task<bool>(QString subjectId, QString subjectName)> removeSubject = {};
    std::function<QCoro::Task<bool>(QStringList subjectIds)> removeSubjects = {};
};

// "Add Staff": sends the add body (first_name, last_name, email, phone, password as typed,
// role, status "1", position "", class_id (the form class's id, or the number 0),
// section_ids, staff_assigned_subjects (the pending assignments as compact JSON text)).
class StaffAddModal {
public:
    static FormDialog* show(QWidget* context, StaffDialogActions actions);
};

// "Edit Staff Information" for record with the allocations loaded for it: sends the edit
// body (the five texts trimmed, role, status, class_id (0 for a subject teacher, else the
// form class's id or null), section_ids, assignedSubjects).
class StaffEditModal {
public:
    static FormDialog* show(QWidget* context, StaffDialogActions actions, const Json& record,
                            QList<ClassSubjectAssignment> assignments);
};

// "Staff Details": "Name", "Email", "Phone", "Role" ("N/A" when absent or null), "Status"; "Close".
class StaffViewModal {
public:
    static DetailsDialog* show(QWidget* context, const Json& record);
};

// "Remove Assigned Subject" for the subject text shown; true only for "Remove Subject".
QCoro::Task<bool> showDeleteSubjectDialog(QWidget* context, QString text);

} // namespace brackenloft
