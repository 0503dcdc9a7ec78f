/*
 * Builds the add and edit forms for an administrator account and the read-only details of one
 * account. An edit turns the record into starting values with valuesOf(), the form keeps its own
 * copy, and each save asks the form for a new JSON body to give to the caller's function. Texts
 * are read from their fields at that moment, while the three choices live in m_values and change
 * only when the user picks an entry. No request is sent from here: that is the work of the save
 * function passed in.
 */
#include "modules/admin/pages/administrators/AdministratorDialogs.h"

#include "core/records/RegisterReplies.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr int kFormWidth = 500;

// In these three lists the first of a pair is the caption and the second the value that goes into
// the body. For roles the two are the same text.
const QList<QPair<QString, QVariant>> kRoles{{QStringLiteral("Basic Admin"), QStringLiteral("Basic Admin")},
                                             {QStringLiteral("Super Admin"), QStringLiteral("Super Admin")},
                                             {QStringLiteral("Global Admin"), QStringLiteral("Global Admin")}};
// The values are lower case, so valuesOf() lowers a stored position before it looks it up.
const QList<QPair<QString, QVariant>> kPositions{{QStringLiteral("Administrator"), QStringLiteral("administrator")},
                                                 {QStringLiteral("Coordinator"), QStringLiteral("coordinator")},
                                                 {QStringLiteral("Moderator"), QStringLiteral("moderator")}};
// The values are the texts "1" and "0", not numbers, because indexOf() compares text.
const QList<QPair<QString, QVariant>> kStatuses{{QStringLiteral("Active"), QStringLiteral("1")},
                                                {QStringLiteral("Inactive"), QStringLiteral("0")}};

// The entry whose value is value; -1 (no choice shown) when none is.
int indexOf(const QList<QPair<QString, QVariant>>& entries, const QString& value)
{
    // The comparison is exact and minds case: "super admin" does not find "Super Admin".
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].second.toString() == value)
            return i;
    return -1;
}

// The starting values of a form.
struct AdministratorValues {
    QString firstName, lastName, email, phone;
    // The add form starts from these defaults as they stand; valuesOf() replaces them all for an
    // edit.
    QString role = QStringLiteral("Basic Admin");
    QString position = QStringLiteral("administrator");
    QString status = QStringLiteral("1");
};

AdministratorValues valuesOf(const Json& record)
{
    AdministratorValues v;
    v.firstName = registers::text(record, "first_name");
    v.lastName = registers::text(record, "last_name");
    v.email = registers::text(record, "email");
    v.phone = registers::text(record, "phone");
    const QString role = registers::text(record, "role");
    // "Admin" becomes "Basic Admin", which the list can show. Another unlisted role, say
    // "Auditor", is kept unchanged so that saving other fields does not overwrite it.
    v.role = role.isEmpty() || role == QLatin1String("Admin") ? QStringLiteral("Basic Admin") : role;
    const QString position = registers::text(record, "position");
    // "Moderator" is found as "moderator" and taken in that form, while an unlisted "Head Teacher"
    // keeps its capitals.
    v.position = indexOf(kPositions, position.toLower()) >= 0 ? position.toLower() : position;
    // A null status counts as absent, and here absent means inactive, unlike the "1" a new account
    // starts with.
    v.status = json::has(record, "status") && !json::find(record, "status")->is_null() ? registers::text(record, "status")
                                                                                       : QStringLiteral("0");
    return v;
}

// The form of both dialogs. The three choices keep the value in force, which may be one the
// drop-down does not list (then it shows none).
class AdministratorForm : public QWidget {
public:
    // The copy into m_values matters: both callers pass a temporary, and the choices go on writing
    // to these values long after it is gone.
    AdministratorForm(const AdministratorValues& v, bool withPassword) : m_values(v)
    {
        QVBoxLayout* column = formColumn(this);
        // Each call appends to the column, so the order of the calls is the order on the screen.
        const auto text = [&](const QString& caption, const QString& value) {
            QLineEdit* edit = formLineEdit(value);
            column->addWidget(labelledField(caption, edit));
            return edit;
        };
        m_first = text(QStringLiteral("First Name"), v.firstName);
        m_last = text(QStringLiteral("Last Name"), v.lastName);
        m_email = text(QStringLiteral("Email Address"), v.email);
        m_phone = text(QStringLiteral("Phone Hotline Number"), v.phone);
        if (withPassword) {
            // The field starts empty and exists only in the add form; on an edit m_password stays
            // null, which body() relies on.
            m_password = text(QStringLiteral("Default Access Password"), QString());
            m_password->setEchoMode(QLineEdit::Password);
        }
        // The pointers lead into m_values, a member, so they hold for as long as the drop-downs
        // that write through them.
        choice(column, QStringLiteral("System Access Security Role"), kRoles, &m_values.role);
        choice(column, QStringLiteral("Administrative Position"), kPositions, &m_values.position);
        choice(column, withPassword ? QStringLiteral("Account Initial Status") : QStringLiteral("Account Status"),
               kStatuses, &m_values.status);
    }

    // Reads the fields anew on each call, so a second try after a refused save sends what was
    // corrected in between.
    Json body() const
    {
        Json b = Json::object();
        b["first_name"] = json::toStd(m_first->text().trimmed());
        b["last_name"] = json::toStd(m_last->text().trimmed());
        b["email"] = json::toStd(m_email->text().trimmed());
        b["phone"] = json::toStd(m_phone->text().trimmed());
        b["position"] = json::toStd(m_values.position);
        // An edit leaves the key out altogether instead of sending an empty password.
        if (m_password)
            b["password"] = json::toStd(m_password->text().trimmed());
        b["role"] = json::toStd(m_values.role);
        b["status"] = json::toStd(m_values.status);
        return b;
    }

private:
    void choice(QVBoxLayout* column, const QString& caption, const QList<QPair<QString, QVariant>>& entries,
                QString* inForce)
    {
        // For an unlisted value the index is -1 and the box shows nothing, yet *inForce still
        // holds the stored value and body() sends it.
        QComboBox* box = formChoice(caption, entries, indexOf(entries, *inForce));
        column->addWidget(labelledField(caption, box));
        // The activated signal comes only from a user's pick, so setting up the box cannot
        // overwrite the stored value. What is kept is the entry's data, not its caption:
        // "Coordinator" stores "coordinator".
        QObject::connect(box, &QComboBox::activated, this,
                         [box, inForce](int index) { *inForce = box->itemData(index).toString(); });
    }

    // Only role, position and status are kept up to date here. The names, e-mail and phone are
    // just the starting texts; their fields hold the current ones.
    AdministratorValues m_values;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_password = nullptr;
};

FormDialog* openForm(QWidget* context, const QString& title, const QString& saveText, AdministratorForm* form,
                     AdministratorSave save)
{
    // The form is the dialog's: it lives while the dialog can save.
    return openScrollingForm(context, {.title = title, .saveText = saveText}, form, kFormWidth,
                             QStringLiteral("AdministratorForm"), [form, save = std::move(save)] { return save(form->body()); });
}

// One line of the details: the icon, the title and under it the value.
QWidget* detailLine(const QString& iconName, const QColor& color, const QString& title, const QString& value)
{
    auto* line = new QWidget();
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(14);
    auto* mark = new QLabel(line);
    mark->setPixmap(iconPixmap(iconName, color, 22));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* heading = new QLabel(title, line);
    theme::setTextLook(heading, theme::text::muted.withSize(12, 600));
    auto* shown = new QLabel(value, line);
    // Values come from the record, so one that holds markup such as "<b>" is shown letter by
    // letter and not rendered.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setObjectName(QStringLiteral("DetailValue"));
    theme::setTextLook(shown, theme::text::itemHeading.withSize(15, 500));
    texts->addWidget(heading);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    // Joins title and value for screen readers, which then announce, for example, "Security
    // Privilege Role: Super Admin" as one item.
    line->setAccessibleName(title + QStringLiteral(": ") + value);
    return line;
}

} // namespace

FormDialog* showAddAdministratorModal(QWidget* context, AdministratorSave save)
{
    return openForm(context, QStringLiteral("Add New School Administrator"), QStringLiteral("Save Account"),
                    new AdministratorForm(AdministratorValues(), true), std::move(save));
}

FormDialog* showEditAdministratorModal(QWidget* context, const Json& record, AdministratorSave save)
{
    // The record is read here, before the dialog opens, and only copied texts are kept, so the
    // caller may drop or replace it afterwards.
    return openForm(context, QStringLiteral("Edit Administrator Profile"), QStringLiteral("Update Account"),
                    new AdministratorForm(valuesOf(record), false), std::move(save));
}

ModalDialog* showAdministratorDetails(QWidget* context, const Json& record)
{
    auto* dialog = new ModalDialog(context, {.title = QStringLiteral("Administrator Card Metrics"), .width = 460});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The record decides between the value and "N/A", not the text: a key that is missing or null
    // gives "N/A", but a stored empty text is shown as an empty line.
    const auto orNone = [&](const char* key) {
        const QString value = registers::text(record, key);
        return json::find(record, key) && !json::find(record, key)->is_null() ? value : QStringLiteral("N/A");
    };
    const QColor blue = theme::material::blue;
    // Read once so that the colour and the wording of the status line cannot disagree.
    const bool active = registers::isActive(record);
    column->addWidget(detailLine(QStringLiteral("person"), blue, QStringLiteral("Full Name"), registers::shortName(record)));
    column->addWidget(detailLine(QStringLiteral("email"), blue, QStringLiteral("Email Pointer"), orNone("email")));
    column->addWidget(detailLine(QStringLiteral("phone"), blue, QStringLiteral("Hotline Contact"), orNone("phone")));
    column->addWidget(detailLine(QStringLiteral("shield"), blue, QStringLiteral("Security Privilege Role"), orNone("role")));
    column->addWidget(
        detailLine(QStringLiteral("work"), blue, QStringLiteral("Assigned Workspace Position"), orNone("position")));
    column->addWidget(detailLine(QStringLiteral("circle"), active ? theme::material::green : theme::material::red,
                                 QStringLiteral("Operational Status"),
                                 active ? QStringLiteral("Active Matrix Status") : QStringLiteral("Deactivated Node Profile")));
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Close Workspace"), ModalDialog::Accepted);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
