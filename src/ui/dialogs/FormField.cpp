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
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::material::grey800.name()));
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    field->setAccessibleName(caption);
    return box;
}

} // namespace brackenloft
