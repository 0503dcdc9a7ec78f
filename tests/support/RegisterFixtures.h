#pragma once
// Helpers of the register page tests (classes, class categories, subjects, the session
// page): the dialog on top, a control by its accessible name, a drop-down choice made as the
// user makes it, the snack bar on show, a table column and a row's action button. The
// window and the test class's base are support/PageHarness.h.
//
//   testenv::PageHarness w;
//   auto* s = w.open<AdminClassesScreen>("/admin-classes");
//   testenv::click(testenv::rowButton(s, 0, "Edit Class"));
//   auto* d = testenv::topDialog<FormDialog>(&w.host);
//   testenv::choose(testenv::findNamed<QComboBox>(d, "Section"), "Senior");
#include "core/Json.h"
#include "support/FakeBackend.h"
#include "ui/dialogs/ModalDialog.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QComboBox;

namespace brackenloft {
class RegisterPage;
class RegistryTable;
} // namespace brackenloft

namespace testenv {

// {"status": "success"}
brackenloft::Json okReply();

// The dialog on top in the window of anyWidget as a T; nullptr when there is none or it is
// of another kind.
template <typename T>
T* topDialog(QWidget* anyWidget)
{
    return qobject_cast<T*>(brackenloft::ModalDialog::topDialog(anyWidget));
}

// The descendant T of root whose accessible name is name.
template <typename T>
T* findNamed(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// Picks the entry showing text as the user does: the index changes and activated is emitted.
void choose(QComboBox* combo, const QString& text);

// The text of the snack bar on show in the window of w ("" when none), and whether it is
// the red one.
QString toastText(QWidget* w);
bool toastIsError(QWidget* w);
// The text of the snack bar on show ("" when none) and its colour into color when given;
// then clears every snack bar, so the next one shows at once.
QString takeToast(QWidget* w, QColor* color = nullptr);

// The texts of column c, top to bottom.
QStringList columnTexts(brackenloft::RegistryTable* table, int c);
// The action button with this tooltip in row's last column of a register page's table.
QAbstractButton* rowButton(brackenloft::RegisterPage* page, int row, const QString& tooltip);

// The interactive controls (buttons, line edits, drop-downs) of root, shown and enabled, that a
// screen reader could not name: "Class (objectName)" for each.
QStringList unnamedControls(QWidget* root);

// The order of "Content-Type" and "Authorization" among a request's headers, lower-cased.
QList<QByteArray> sessionHeaderOrder(const RecordedRequest& r);

} // namespace testenv
