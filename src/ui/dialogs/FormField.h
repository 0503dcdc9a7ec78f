#pragma once
// A form field with its caption above it, as the register dialogs and form cards lay out
// their inputs. The caption becomes the field's accessible name.
//
//   column->addWidget(labelledField(tr("Subject Name"), nameEdit));
#include <QString>

class QWidget;

namespace brackenloft {

QWidget* labelledField(const QString& caption, QWidget* field);

} // namespace brackenloft
