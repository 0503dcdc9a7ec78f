/*
 * Builds the edit and the view dialog from one register row and returns them already open. The
 * edit dialog copies the row's fields into inputs, reads the inputs back when the user saves, and
 * hands the result to the caller's action, which decides whether the save succeeded. The view
 * dialog just lays the row out as labelled text. Neither changes the row it was given; bringing
 * the register up to date is left to the caller.
 */
#include "modules/admin/pages/parents/ParentDialogs.h"

#include "modules/admin/pages/parents/ParentRecord.h"
#include "modules/admin/pages/parents/ParentService.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FeeRows.h"
#include "ui/dialogs/FormField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace brackenloft {

namespace {

// The two widths are those of the content; cardWidthFor derives the dialog's card from them, so a
// change here carries over to both.
constexpr int kEditWidth = 500;
constexpr int kViewWidth = 450;
constexpr int kViewLabelWidth = 140;

// "Address": a field two lines high.
QPlainTextEdit* addressField(const QString& value)
{
    auto* edit = new QPlainTextEdit(value);
    // Lets Tab move on to the next field, where a plain text edit would otherwise insert a tab
    // character.
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    // Follows the font rather than a fixed size: a line spacing of 17 gives 2 * 17 + 24 = 58
    // pixels.
    edit->setFixedHeight(2 * line + 24);
    return edit;
}

QLineEdit* phoneField(const QString& value)
{
    QLineEdit* edit = formLineEdit(value);
    // A hint for on-screen keyboards, not a filter: letters can still be typed or pasted and reach
    // the save action.
    edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    return edit;
}

// The value under key as received, "N/A" when missing.
QString shown(const Json& row, const char* key)
{
    return json::optionalText(row, key).value_or(QStringLiteral("N/A"));
}

// A line of the view: the label in a 140-pixel column in grey 700, the value in medium weight.
QWidget* viewRow(const QString& label, const QString& value)
{
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("ParentViewRow"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    QLabel* l = feerows::plainLabel(label, line);
    l->setObjectName(QStringLiteral("ParentViewLabel"));
    l->setFixedWidth(kViewLabelWidth);
    theme::setTextLook(l, theme::TextLook{theme::material::grey700});
    QLabel* v = feerows::plainLabel(value, line);
    v->setObjectName(QStringLiteral("ParentViewValue"));
    v->setAccessibleName(label);
    theme::setTextLook(v, theme::TextLook{QColor(), 0, 500});
    // Top alignment keeps the label beside the first line when a long value, such as an address,
    // takes several.
    row->addWidget(l, 0, Qt::AlignTop);
    row->addWidget(v, 1);
    return line;
}

QLabel* sectionTitle(const QString& text)
{
    QLabel* l = feerows::plainLabel(text);
    l->setObjectName(QStringLiteral("ParentViewSection"));
    theme::setTextLook(l, theme::text::itemHeading);
    return l;
}

} // namespace

FormDialog* ParentEditModal::show(QWidget* context, const Json& row, ParentSaveAction save)
{
    using parentrecord::text;
    const QString status = text(row, "status");
    // "1", "active" and "ACTIVE" select the first choice. Any other text, empty included, selects
    // "Inactive", so pressing "Update" without touching the field then sends "0".
    const bool active = status == QLatin1String("1") || status.toLower() == QLatin1String("active");

    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    QLineEdit* first = formLineEdit(text(row, "first_name"));
    QLineEdit* last = formLineEdit(text(row, "last_name"));
    QLineEdit* email = formLineEdit(text(row, "email"));
    QLineEdit* phone = phoneField(text(row, "phone"));
    QLineEdit* phoneAlt = phoneField(text(row, "phone_alt"));
    QPlainTextEdit* address = addressField(text(row, "address"));
    // Each choice pairs the text on show with the value that is sent; the save action reads the
    // value through currentData. The last argument is the index selected at the start, so it
    // depends on the order of the pairs.
    QComboBox* state = formChoice(QStringLiteral("Status"),
                                  {{QStringLiteral("Active"), QStringLiteral("1")}, {QStringLiteral("Inactive"), QStringLiteral("0")}},
                                  active ? 0 : 1);
    column->addWidget(labelledField(QStringLiteral("First Name"), first));
    column->addWidget(labelledField(QStringLiteral("Last Name"), last));
    column->addWidget(labelledField(QStringLiteral("Email"), email));
    column->addWidget(labelledField(QStringLiteral("Phone Number"), phone));
    column->addWidget(labelledField(QStringLiteral("Alternate Phone"), phoneAlt));
    column->addWidget(labelledField(QStringLiteral("Address"), address));
    column->addWidget(labelledField(QStringLiteral("Status"), state));
    column->addStretch(1);

    // The form has no field for the middle name, so it is kept from the row and sent along with
    // the edited values.
    const QString middle = text(row, "middle_name").trimmed();
    auto* dialog = new FormDialog(context,
                                  {.title = QStringLiteral("Edit Parent"), .width = ModalDialog::cardWidthFor(kEditWidth),
                                   .saveText = QStringLiteral("Update")},
                                  scrollingForm(form, kEditWidth, QStringLiteral("ParentForm")));
    // Captures by value because it runs long after show has returned: the input pointers, the
    // middle name and the save action are copied, where references to these locals would dangle.
    // The inputs are read when the action runs, so each new attempt after a refusal sends what is
    // typed by then.
    dialog->setSaveAction([=]() -> QCoro::Task<bool> {
        Json values = ParentService::editValues(first->text().trimmed(), middle, last->text().trimmed(),
                                                email->text().trimmed(), phone->text().trimmed(),
                                                phoneAlt->text().trimmed(), address->toPlainText().trimmed(),
                                                state->currentData().toString());
        // Passes the caller's task straight on, so its true or false is the outcome the dialog
        // acts on.
        return save(std::move(values));
    });
    dialog->open();
    // Set after open, so that typing starts in "First Name" wherever opening put the focus.
    first->setFocus();
    return dialog;
}

ModalDialog* ParentViewModal::show(QWidget* context, const Json& row)
{
    const QString name = parentrecord::name(row);
    const bool active = parentrecord::isActive(row);
    // The title is left empty because the body draws its own heading row with avatar, name and
    // pill. The accessible name set next stands in for it, with "Parent" when the name is empty.
    auto* dialog = new ModalDialog(context, {.title = QString(), .width = ModalDialog::cardWidthFor(kViewWidth)});
    dialog->setAccessibleName(name.isEmpty() ? QStringLiteral("Parent") : name);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* title = new QHBoxLayout();
    title->setSpacing(12);
    // "ada obi" gives "A". The empty name is caught first, since left(1) of it would leave the
    // avatar blank.
    QLabel* avatar = feerows::plainLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), body);
    avatar->setObjectName(QStringLiteral("ParentAvatar"));
    avatar->setWordWrap(false);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(44, 44);
    theme::setTint(avatar, theme::indigo, 22);
    theme::setTextLook(avatar, theme::TextLook{Qt::white, 18, 700});
    QLabel* nameLabel = feerows::plainLabel(name, body);
    nameLabel->setObjectName(QStringLiteral("ParentName"));
    // A copy of the label's font: the changes take effect once setFont gives it back.
    QFont nameFont = nameLabel->font(); // 18 points
    nameFont.setPointSize(18);
    nameFont.setWeight(QFont::DemiBold);
    nameLabel->setFont(nameFont);
    QLabel* pill = feerows::plainLabel(active ? QStringLiteral("Active") : QStringLiteral("Inactive"), body);
    pill->setObjectName(QStringLiteral("ParentStatusPill"));
    pill->setWordWrap(false);
    pill->setContentsMargins(10, 4, 10, 4);
    theme::setTint(pill, active ? theme::material::green : theme::material::red, 12);
    theme::setTextLook(pill, theme::TextLook{Qt::white, 12, 600});
    title->addWidget(avatar);
    // The stretch gives the name all spare width and pushes the pill to the right edge.
    title->addWidget(nameLabel, 1);
    title->addWidget(pill, 0, Qt::AlignVCenter);
    column->addLayout(title);
    column->addSpacing(10);

    column->addWidget(sectionTitle(QStringLiteral("Contact Information")));
    column->addWidget(viewRow(QStringLiteral("Phone"), shown(row, "phone")));
    column->addWidget(viewRow(QStringLiteral("Alternate Phone"), shown(row, "phone_alt")));
    column->addWidget(viewRow(QStringLiteral("Email"), shown(row, "email")));
    column->addWidget(viewRow(QStringLiteral("Address"), shown(row, "address")));
    column->addWidget(viewRow(QStringLiteral("City"), shown(row, "city")));
    column->addWidget(viewRow(QStringLiteral("State"), shown(row, "state")));
    column->addWidget(viewRow(QStringLiteral("Country"), shown(row, "country")));
    column->addSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Account Info")));
    column->addWidget(viewRow(QStringLiteral("Created At"), shown(row, "created_at")));
    column->addWidget(viewRow(QStringLiteral("Last Seen"), shown(row, "last_seen")));
    column->addSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Children")));
    // Taken from the row's own count, not from a list of children; a missing count reads "0",
    // unlike the "N/A" of the other lines.
    column->addWidget(viewRow(QStringLiteral("Total Children"),
                              json::optionalText(row, "children_count").value_or(QStringLiteral("0"))));
    // The same width that cardWidthFor was given above; the two must stay equal for the body to
    // fit its card.
    body->setFixedWidth(kViewWidth);

    dialog->setContent(body);
    dialog->addButton(QStringLiteral("Close"), ModalDialog::Rejected, ModalDialog::ButtonStyle::Text);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
