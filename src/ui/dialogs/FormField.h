#pragma once
// A form field with its caption above it, as the register dialogs and form cards lay out
// their inputs. The caption becomes the field's accessible name. A field's message (a
// validation text) shows in the error colour under the field, whose outline turns to the
// error colour too.
//
//   column->addWidget(labelledField(tr("Subject Name"), nameEdit));
//   setFieldMessage(nameEdit, tr("Enter a name"));  // setFieldMessage(nameEdit, {}) clears it
#include <QString>

class QWidget;

namespace brackenloft {

QWidget* labelledField(const QString& caption, QWidget* field);

// Shows message under a field laid out by labelledField and marks the field as in error;
// an empty message removes both. Does nothing for a field not laid out by labelledField.
void setFieldMessage(QWidget* field, const QString& message);
// The message shown under field; empty when none.
QString fieldMessage(const QWidget* field);

} // namespace brackenloft
