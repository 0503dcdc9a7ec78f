#pragma once
// A form field with its caption above it, as the register dialogs and form cards lay out
// their inputs. The caption becomes the field's accessible name. A field's message (a
// validation text) shows in the error colour under the field, whose outline turns to the
// error colour too.
//
//   column->addWidget(labelledField(tr("Subject Name"), nameEdit));
//   setFieldMessage(nameEdit, tr("Enter a name"));  // setFieldMessage(nameEdit, {}) clears it
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace brackenloft {

QWidget* labelledField(const QString& caption, QWidget* field);

// A one-line text field of the register dialogs (40 high) holding value.
QLineEdit* formLineEdit(const QString& value = QString());
// A drop-down of (text, value) entries showing label while nothing is chosen, with entry
// index chosen (-1: none).
QComboBox* formChoice(const QString& label, const QList<QPair<QString, QVariant>>& entries, int index);
// Fills a drop-down with choices and shows text: one of the choices, or text as an extra
// first entry when it is none of them, so that what shows is what a save sends.
void showChoice(QComboBox* combo, const QStringList& choices, const QString& text);
// The column of a dialog's form: no margins but 8 at the right (room for the scroll bar),
// 12 between fields.
QVBoxLayout* formColumn(QWidget* form);
// The form in a vertically scrolling area of the given width, at most 420 high at first.
QWidget* scrollingForm(QWidget* form, int width, const QString& objectName);

// Shows message under a field laid out by labelledField and marks the field as in error;
// an empty message removes both. Does nothing for a field not laid out by labelledField.
void setFieldMessage(QWidget* field, const QString& message);
// The message shown under field; empty when none.
QString fieldMessage(const QWidget* field);

} // namespace brackenloft
