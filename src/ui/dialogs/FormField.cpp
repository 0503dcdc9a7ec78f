#include "ui/dialogs/FormField.h"

#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brackenloft {

QWidget* labelledField(const QString& caption, QWidget* field)
{
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(caption, box);
    theme::setTextLook(label, theme::text::fieldLabel);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    field->setAccessibleName(caption);
    return box;
}

} // namespace brackenloft
