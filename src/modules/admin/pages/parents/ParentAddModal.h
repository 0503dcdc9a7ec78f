#pragma once
// "Add Parent": a parent account with any number of children picked class by class, sent
// in one request. Seven texts ("First Name", "Last Name", "Email", "Password" (hidden),
// "Phone", "Alternate Phone", "Address"), then the StudentPicker over the register's
// classes with the chosen children in a row of tags that scrolls sideways. Nothing is
// checked. "Save Parent" hands the payload to the save action and stays open, busy, until
// the add has succeeded (what the page does next, its reload, runs after the dialog has
// closed); a refusal or a failure keeps the typing and the chosen children.
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"
#include "modules/admin/pages/parents/ParentDialogs.h"

#include <QList>

class QWidget;

namespace brackenloft {

class FormDialog;

class ParentAddModal {
public:
    static FormDialog* show(const QList<ClassOption>& classes, QWidget* context, ParentSaveAction save);

    // {"parent": {"firstName", "lastName", "email", "password", "phone", "phone_alt",
    // "address" (each trimmed), "city": "", "state": ""}, "children": children}.
    static Json payload(const QString& firstName, const QString& lastName, const QString& email,
                        const QString& password, const QString& phone, const QString& phoneAlt,
                        const QString& address, const Json& children);
};

} // namespace brackenloft
