#pragma once
// A parent's children, from the reply of GET "/api/get-children-by-parent/<id>" (read once
// when the register opens it): "Children - <first_name last_name>", one card per child
// (name, "Class: <grade_name>", "Sex: <sex>", a red "Remove Student" button) or "No children
// found", with "Close" and "Add Children".
//
// The parent is the reply's "parent"."parent_id", else the "parent_id" of the register row
// that opened the dialog; with neither, removing and adding send nothing and fail
// ("Failed to remove student", "Failed to add children").
//
// Removing asks "Remove Student" first; while the request runs a spinner stands in place of
// the list and "Close" is disabled. A success takes the child out of the list. The snack
// bars stay 4 seconds. The register is not reloaded.
#include "core/Json.h"
#include "ui/dialogs/ModalDialog.h"

#include <qcoro/qcorotask.h>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brackenloft {

class FormDialog;
class StudentPicker;

class ParentChildrenModal : public ModalDialog {
    Q_OBJECT
public:
    static constexpr int kToastMs = 4000;

    // Opens the dialog over the window of context.
    static ParentChildrenModal* show(QWidget* context, const Json& reply, const QString& rowParentId);

    // The parent id of the reply, else rowParentId; empty when neither has one.
    static QString parentIdOf(const Json& reply, const QString& rowParentId);
    // "first_name", "middle_name", "last_name", each left out when absent or blank after
    // trimming, joined by single blanks.
    static QString childName(const Json& child);

    bool isRemoving() const { return m_removing; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* addChildrenButton() const { return m_add; }
    // The names of the children on show.
    QStringList childNames() const;
    // The remove button of the card at index.
    QPushButton* removeButton(int index) const;

private:
    ParentChildrenModal(QWidget* context, const Json& reply, const QString& rowParentId);
    QCoro::Task<void> deleteChild(Json child);
    void setRemoving(bool removing);
    void drawChildren();

    QString m_parentId;
    Json m_children = Json::array();
    bool m_removing = false;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_add = nullptr;
};

// "Add Children to Parent": the StudentPicker with its own class list (a spinner while it
// loads; a failed lookup leaves it empty) and wrapping chips of the chosen children.
// "Save" posts the chosen children (also none) and stays open while it runs; a success
// closes it with "Children added successfully", a refusal or a failure keeps it open with
// "Failed to add children" (snack bars of 4 seconds).
class AddChildrenModal {
public:
    static FormDialog* show(QWidget* context, const QString& parentId);
};

} // namespace brackenloft
