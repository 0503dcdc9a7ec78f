/*
 * Lays out captioned form inputs, shows validation messages under them, and makes the text fields,
 * drop-downs and scrolling area that forms are built from. There is no separate record of which
 * message belongs to which field: labelledField puts both in a named box, and the message
 * functions find their way back through the field's parent. A field must therefore stay a direct
 * child of that box for its messages to work.
 */
#include "ui/dialogs/FormField.h"

#include "ui/Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const char kBoxName[] = "LabelledField";
const char kMessageName[] = "FieldMessage";

// Goes up exactly one level and checks the box's name, so a null field, or one placed elsewhere,
// gives null and the callers do nothing or return an empty text.
QLabel* messageLabel(const QWidget* field)
{
    QWidget* box = field ? field->parentWidget() : nullptr;
    if (!box || box->objectName() != QLatin1String(kBoxName))
        return nullptr;
    return box->findChild<QLabel*>(QLatin1String(kMessageName), Qt::FindDirectChildrenOnly);
}

} // namespace

// The field must not be null. Adding it to the column makes the returned box its parent, and the
// box itself has no parent yet.
QWidget* labelledField(const QString& caption, QWidget* field)
{
    auto* box = new QWidget();
    box->setObjectName(QLatin1String(kBoxName));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(caption, box);
    theme::setTextLook(label, theme::text::fieldLabel);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    auto* message = new QLabel(box);
    message->setObjectName(QLatin1String(kMessageName));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(theme::scheme().error.name()));
    // A hidden label takes no room in the layout, so the space under the field appears only with a
    // message.
    message->hide();
    column->addWidget(message);
    field->setAccessibleName(caption);
    return box;
}

void setFieldMessage(QWidget* field, const QString& message)
{
    QLabel* label = messageLabel(field);
    if (!label)
        return;
    label->setText(message);
    label->setVisible(!message.isEmpty());
    const bool error = !message.isEmpty();
    // Style rules that depend on a property are not evaluated again when it changes, hence the
    // unpolish and polish. Replacing one message with another leaves the flag as it was and skips
    // this.
    if (field->property("error").toBool() != error) {
        field->setProperty("error", error);
        field->style()->unpolish(field);
        field->style()->polish(field);
    }
}

QString fieldMessage(const QWidget* field)
{
    const QLabel* label = messageLabel(field);
    return label ? label->text() : QString();
}

QLineEdit* formLineEdit(const QString& value)
{
    auto* edit = new QLineEdit(value);
    edit->setMinimumHeight(40);
    return edit;
}

QComboBox* formChoice(const QString& label, const QList<QPair<QString, QVariant>>& entries, int index)
{
    auto* box = new QComboBox();
    box->setPlaceholderText(label);
    box->setMinimumHeight(40);
    for (const auto& [text, value] : entries)
        box->addItem(text, value);
    // Set after the entries exist, as an index has to refer to one of them; -1 leaves the
    // placeholder showing.
    box->setCurrentIndex(index);
    return box;
}

QVBoxLayout* formColumn(QWidget* form)
{
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    return column;
}

QWidget* scrollingForm(QWidget* form, int width, const QString& objectName)
{
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setFixedWidth(width);
    // Uses the form's size hint at this moment, so its fields should already be in place: a hint
    // of 300 gives a minimum of 300, one of 900 gives 420 and the rest scrolls.
    scroll->setMinimumHeight(std::min(form->sizeHint().height(), 420));
    return scroll;
}

void showChoice(QComboBox* combo, const QStringList& choices, const QString& text)
{
    combo->clear();
    combo->addItems(choices);
    if (!choices.contains(text))
        combo->insertItem(0, text);
    // The text is in the list by now, so the search finds it. Case counts here as it does in
    // contains: with choices A and B, the text "a" gives the entries a, A, B with the first one
    // chosen.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace brackenloft
