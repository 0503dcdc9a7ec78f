/*
 * Builds the form for a new parent and turns its fields into the request body. show() creates the
 * fields and the student picker and opens the dialog; on saving, payload() gathers the values and
 * the caller's save action receives them. No request is sent from here, and no field is checked
 * here either.
 */
#include "modules/admin/pages/parents/ParentAddModal.h"

#include "modules/admin/pages/parents/StudentPicker.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr int kWidth = 450; // the form inside the 500-pixel dialog

} // namespace

// Nests the parent's own fields under "parent" and puts the children beside them. Text is trimmed
// at both ends, the password included, so " abc " is sent as "abc".
Json ParentAddModal::payload(const QString& firstName, const QString& lastName, const QString& email,
                             const QString& password, const QString& phone, const QString& phoneAlt,
                             const QString& address, const Json& children)
{
    Json parent = Json::object();
    parent["firstName"] = json::toStd(firstName.trimmed());
    parent["lastName"] = json::toStd(lastName.trimmed());
    parent["email"] = json::toStd(email.trimmed());
    parent["password"] = json::toStd(password.trimmed());
    parent["phone"] = json::toStd(phone.trimmed());
    parent["phone_alt"] = json::toStd(phoneAlt.trimmed());
    parent["address"] = json::toStd(address.trimmed());
    // The form has no fields for these two, yet the keys are still sent, with empty text.
    parent["city"] = "";
    parent["state"] = "";
    Json body = Json::object();
    body["parent"] = std::move(parent);
    // Anything but an array becomes an empty one, so "children" is an array in every body built
    // here.
    body["children"] = children.is_array() ? children : Json::array();
    return body;
}

FormDialog* ParentAddModal::show(const QList<ClassOption>& classes, QWidget* context, ParentSaveAction save)
{
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    QLineEdit* first = formLineEdit();
    QLineEdit* last = formLineEdit();
    QLineEdit* email = formLineEdit();
    QLineEdit* password = formLineEdit();
    password->setEchoMode(QLineEdit::Password);
    QLineEdit* phone = formLineEdit();
    QLineEdit* phoneAlt = formLineEdit();
    QLineEdit* address = formLineEdit();
    column->addWidget(labelledField(QStringLiteral("First Name"), first));
    column->addWidget(labelledField(QStringLiteral("Last Name"), last));
    column->addWidget(labelledField(QStringLiteral("Email"), email));
    column->addWidget(labelledField(QStringLiteral("Password"), password));
    column->addWidget(labelledField(QStringLiteral("Phone"), phone));
    column->addWidget(labelledField(QStringLiteral("Alternate Phone"), phoneAlt));
    column->addWidget(labelledField(QStringLiteral("Address"), address));
    // Gets its classes once, below; a class list that arrives later does not reach an open dialog.
    auto* picker = new StudentPicker(StudentPicker::ChosenLook::ScrollingRow);
    picker->setClasses(classes);
    column->addWidget(picker);
    column->addStretch(1);

    auto* dialog = new FormDialog(context, {.title = QStringLiteral("Add Parent"), .saveText = QStringLiteral("Save Parent")},
                                  scrollingForm(form, kWidth, QStringLiteral("ParentForm")));
    // Copies the field pointers and the save action, since show() has returned by the time it
    // runs. The texts are read at each save, so a second try sends what the user has corrected.
    dialog->setSaveAction([=]() -> QCoro::Task<bool> {
        Json values = payload(first->text(), last->text(), email->text(), password->text(), phone->text(),
                              phoneAlt->text(), address->text(), picker->children());
        return save(std::move(values));
    });
    dialog->open();
    first->setFocus();
    return dialog;
}

} // namespace brackenloft
