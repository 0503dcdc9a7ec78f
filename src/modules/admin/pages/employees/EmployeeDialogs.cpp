/*
 * Builds the add, edit and profile dialogs for an employee and turns what was typed into the JSON
 * body of a save. Both editing dialogs wrap an EmployeeForm: on save, openForm collects its values
 * and passes them to the dialog's commit function, which may refuse them with a message. Accepted
 * values go through sendChecked, which checks the salary, builds the body and awaits the caller's
 * save action. The profile dialog only shows a record and sends nothing.
 */
#include "modules/admin/pages/employees/EmployeeDialogs.h"

#include "core/net/Api.h"
#include "modules/admin/pages/employees/EmployeeService.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace brackenloft {

namespace {

constexpr int kFormWidth = 540;
// These words are both shown in the drop-down and sent as the role, so changing one changes what
// is saved.
const QStringList kRoles{QStringLiteral("Staff"), QStringLiteral("Security"), QStringLiteral("Janitor"),
                         QStringLiteral("Admin")};
const QStringList kStatuses{QStringLiteral("Active"), QStringLiteral("Inactive")};
constexpr QColor kCommitGreen = theme::argb(0xFF2E7D32);
constexpr QColor kApplyAmber = theme::argb(0xFFFF8F00);

// A bank's code as the drop-down values it: its text form trimmed; nullopt when absent.
std::optional<QString> codeOf(const Json& bank)
{
    // Codes are trimmed wherever they are compared, so a record with " 101 " still finds the bank
    // listed as "101".
    const std::optional<QString> code = json::optionalText(bank, "bank_code");
    return code ? std::optional<QString>(code->trimmed()) : std::nullopt;
}

// The first bank of the list whose trimmed code is code; null when none is.
Json firstBankWithCode(const Json& banks, const std::optional<QString>& code)
{
    // Gives a copy of the whole bank object, so its name and code stay together. When several
    // banks share a code the first in the list wins. An absent code equals only another absent
    // code.
    if (!banks.is_array())
        return Json();
    for (const Json& bank : banks)
        if (bank.is_object() && codeOf(bank) == code)
            return bank;
    return Json();
}

// One dialog's form. The role, the status and the bank keep the value in force, which may
// be one the drop-down does not list.
class EmployeeForm : public QWidget {
public:
    // The mode chooses the captions and the starting role, status and bank; both modes have the
    // same fields.
    enum class Mode { Add, Edit };

    // The bank list is copied because later picks search it again. The record is read only while
    // the form is being built, so the caller need not keep it.
    EmployeeForm(Mode mode, const Json& banks, const Json& record) : m_banks(banks)
    {
        const bool add = mode == Mode::Add;
        QVBoxLayout* column = formColumn(this);
        // Gives back two widgets: the edit, kept so that values() can read it, and the captioned
        // box around it, which goes into the layout.
        const auto text = [](const QString& caption, const QString& value) {
            QLineEdit* edit = formLineEdit(value);
            return std::make_pair(edit, labelledField(caption, edit));
        };
        const auto pair = [column](QWidget* left, QWidget* right) {
            auto* row = new QHBoxLayout();
            row->setSpacing(12);
            row->addWidget(left, 1);
            row->addWidget(right, 1);
            column->addLayout(row);
        };
        const auto value = [&record](const char* key) { return employeerecord::text(record, key); };

        auto [first, firstBox] = text(QStringLiteral("First Name"), value("first_name"));
        auto [last, lastBox] = text(QStringLiteral("Last Name"), value("last_name"));
        m_first = first;
        m_last = last;
        pair(firstBox, lastBox);

        // A stored role outside kRoles is kept as it is. "Driver", for example, matches no entry,
        // yet it is saved again unless the user picks another role.
        m_values.role = add ? QStringLiteral("Staff") : json::optionalText(record, "role").value_or(QStringLiteral("Staff"));
        m_values.status = add || employeerecord::isActive(record) ? QStringLiteral("Active") : QStringLiteral("Inactive");
        // The drop-downs write through these pointers into m_values. That holds because m_values
        // is a member and the form, being a QWidget, can be neither copied nor moved.
        pair(choice(add ? QStringLiteral("Access Assignment Role") : QStringLiteral("Role Group"), kRoles, &m_values.role),
             choice(add ? QStringLiteral("Status Assignment") : QStringLiteral("Status Matrix"), kStatuses,
                    &m_values.status));

        auto [phone, phoneBox] = text(add ? QStringLiteral("Phone Contact String") : QStringLiteral("Phone String"),
                                      value("phone_number"));
        m_phone = phone;
        column->addWidget(phoneBox);
        auto [salary, salaryBox] = text(add ? QStringLiteral("Base Ledger Salary (₦)") : QStringLiteral("Base Salary Amount"),
                                        value("base_salary"));
        m_salary = salary;
        // The currency sign is a label lying inside the edit, and the left text margin makes room
        // for it. It is no part of the edit's text, so baseSalaryOf does not meet it.
        auto* naira = new QLabel(QStringLiteral("₦"), m_salary);
        naira->setObjectName(QStringLiteral("SalaryPrefix"));
        m_salary->setTextMargins(22, 0, 0, 0);
        naira->move(12, 11);
        column->addWidget(salaryBox);
        auto [address, addressBox] =
            text(add ? QStringLiteral("Home Address Description") : QStringLiteral("Home Address Data"), value("address"));
        m_address = address;
        column->addWidget(addressBox);

        auto* divider = new QWidget();
        divider->setFixedHeight(1);
        theme::setFill(divider, theme::cool::grey200);
        column->addWidget(divider);
        if (add) {
            auto* heading = new QLabel(QStringLiteral("Settlement Bank Parameters"));
            theme::setTextLook(heading, theme::text::itemHeading);
            column->addWidget(heading);
        }

        // The bank drop-down: the banks that have a code, in list order.
        QList<QPair<QString, QVariant>> items;
        // A bank without a code gets no entry, because a pick is traced back to its bank by the
        // code alone.
        if (m_banks.is_array())
            for (const Json& bank : m_banks)
                if (const std::optional<QString> code = codeOf(bank))
                    items.append({employeerecord::text(bank, "bank_name") + QStringLiteral(" (") + *code + QLatin1Char(')'),
                                  *code});
        // A new employee starts with a null bank, which the add dialog takes as "nothing picked
        // yet". An edited one starts with the record's bank, even when the list does not hold it.
        m_values.bank = add ? Json() : startingBank(m_banks, record);
        const std::optional<QString> chosen = m_values.bank.is_null() ? std::nullopt : codeOf(m_values.bank);
        // Stays -1, no entry, when there is no bank yet or the record's code is not listed.
        // m_values.bank then still holds the value to be saved.
        int index = -1;
        for (int i = 0; chosen && i < items.size(); ++i)
            if (items[i].second.toString() == *chosen) {
                index = i;
                break;
            }
        m_bankBox = formChoice(QStringLiteral("Select Settlement Institution Bank"), items, index);
        column->addWidget(labelledField(QStringLiteral("Select Settlement Institution Bank"), m_bankBox));
        // activated is sent for the user's picks only, not when code sets the index, so filling
        // the drop-down cannot replace the record's bank.
        QObject::connect(m_bankBox, &QComboBox::activated, this, [this](int i) {
            m_values.bank = firstBankWithCode(m_banks, m_bankBox->itemData(i).toString());
            showCode();
        });

        auto [account, accountBox] = text(QStringLiteral("Account Number"), value("account_number"));
        m_accountNumber = account;
        m_code = new QLabel();
        m_code->setObjectName(QStringLiteral("CbnCode"));
        m_code->setTextFormat(Qt::PlainText);
        m_code->setMinimumHeight(40);
        m_code->setContentsMargins(12, 0, 12, 0);
        theme::setTint(m_code, theme::cool::grey100, 8, theme::cool::grey200);
        theme::setTextLook(m_code, theme::text::secondary);
        auto* codeColumn = new QWidget();
        auto* codeLayout = new QVBoxLayout(codeColumn);
        codeLayout->setContentsMargins(0, 0, 0, 0);
        codeLayout->addStretch(1);
        codeLayout->addWidget(m_code);
        pair(accountBox, codeColumn);
        // Must come after m_code is created and m_values.bank is set, since it reads one and
        // writes the other.
        showCode();

        auto [accountName, accountNameBox] =
            text(add ? QStringLiteral("Settlement Account Name") : QStringLiteral("Verified Account Name Signature"),
                 value("account_name"));
        m_accountName = accountName;
        column->addWidget(accountNameBox);
    }

    // Starts from a copy of m_values, which already holds the role, status and bank, and adds the
    // edits' current text. The text is untrimmed here; employeeWriteBody trims it.
    EmployeeValues values() const
    {
        EmployeeValues v = m_values;
        v.firstName = m_first->text();
        v.lastName = m_last->text();
        v.phone = m_phone->text();
        v.baseSalary = m_salary->text();
        v.address = m_address->text();
        v.accountName = m_accountName->text();
        v.accountNumber = m_accountNumber->text();
        return v;
    }
    QString codeText() const { return m_code->text(); }

private:
    QWidget* choice(const QString& caption, const QStringList& entries, QString* inForce)
    {
        QList<QPair<QString, QVariant>> items;
        for (const QString& e : entries)
            items.append({e, e});
        // indexOf gives -1 for a value that is not listed, so the box starts without that entry
        // while inForce keeps the value. Only a pick by the user overwrites it.
        QComboBox* box = formChoice(caption, items, int(entries.indexOf(*inForce)));
        QObject::connect(box, &QComboBox::activated, this, [box, inForce](int i) { *inForce = box->itemText(i); });
        return labelledField(caption, box);
    }

    // Runs once while the form is built and again after each bank pick, so the line follows
    // m_values.bank. A null bank and a bank without a code both read "CBN Code: N/A".
    void showCode()
    {
        const std::optional<QString> code =
            m_values.bank.is_null() ? std::nullopt : json::optionalText(m_values.bank, "bank_code");
        m_code->setText(QStringLiteral("CBN Code: ") + code.value_or(QStringLiteral("N/A")));
        m_code->setAccessibleName(m_code->text());
    }

    Json m_banks;
    // Only role, status and bank are kept up to date here. The text fields are filled in the copy
    // that values() returns.
    EmployeeValues m_values;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_salary = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_accountNumber = nullptr;
    QLineEdit* m_accountName = nullptr;
    QComboBox* m_bankBox = nullptr;
    QLabel* m_code = nullptr;
};

// Gives the add dialog's commit function a finished task to return. That function is an ordinary
// one that returns tasks, not a coroutine, so it cannot use co_return itself.
QCoro::Task<bool> notSaved()
{
    co_return false;
}

FormDialog* openForm(QWidget* context, const QString& title, const QString& iconName, const QString& saveText,
                     const QColor& saveColor, EmployeeForm* form,
                     std::function<QCoro::Task<bool>(const EmployeeValues&)> commit)
{
    // The form is the dialog's: it lives while the dialog can save.
    FormDialog* dialog = openScrollingForm(context, {.title = title, .saveText = saveText}, form, kFormWidth,
                                           QStringLiteral("EmployeeForm"),
                                           [form, commit = std::move(commit)] { return commit(form->values()); });
    dialog->setTitleIcon(iconName, theme::indigo);
    theme::setTint(dialog->saveButton(), saveColor, 8);
    return dialog;
}

// Sends the body unless the base salary is refused (then the red snack bar, nothing sent).
QCoro::Task<bool> sendChecked(EmployeeDialogActions actions, EmployeeValues values)
{
    if (!baseSalaryOf(values.baseSalary)) {
        actions.refuse(QStringLiteral("Base salary must be a plain number, such as 150000 or 150000.50."));
        co_return false;
    }
    // The salary check above must come first, because employeeWriteBody throws for a salary it
    // cannot read.
    Json body = employeeWriteBody(values);
    QCoro::Task<bool> saving = actions.save(std::move(body));
    const bool saved = co_await std::move(saving);
    co_return saved;
}

// One line of the profile card: the label and the value as one text.
QLabel* profileLine(const QString& label, const QString& value)
{
    auto* line = new QLabel(label + value);
    line->setObjectName(QStringLiteral("ProfileLine"));
    // The record's values are shown literally, even when they look like markup.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    theme::setTextLook(line, theme::text::body.withSize(14, 0));
    return line;
}

} // namespace

std::optional<double> baseSalaryOf(const QString& typed)
{
    const QString text = typed.trimmed();
    // An empty field counts as a salary of 0, not as a mistake.
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    // The C locale makes the decimal point a dot whatever the user's language: " 150000.50 " gives
    // 150000.5 and "1,000" is refused.
    const double value = QLocale::c().toDouble(text, &ok);
    // The C locale still reads group separators ("1,000"): a plain number has none.
    if (!ok || !std::isfinite(value) || text.contains(QLatin1Char(',')))
        return std::nullopt;
    return value;
}

// Needs a salary that baseSalaryOf accepts and throws BadReply otherwise. Typed text is trimmed
// here, while role and bank values go out as they were chosen or stored.
Json employeeWriteBody(const EmployeeValues& v)
{
    const std::optional<double> salary = baseSalaryOf(v.baseSalary);
    if (!salary)
        throw BadReply(QStringLiteral("the base salary is not a plain number"));
    // A missing bank or key becomes JSON null, so bank_name and bank_code are present in each
    // body.
    const auto bankValue = [&v](const char* key) {
        const Json* value = v.bank.is_object() ? json::find(v.bank, key) : nullptr;
        return value ? *value : Json();
    };
    Json body = Json::object();
    body["first_name"] = json::toStd(v.firstName.trimmed());
    body["last_name"] = json::toStd(v.lastName.trimmed());
    body["role"] = json::toStd(v.role);
    // The word becomes a number here: exactly "Active" is sent as 1 and anything else as 0.
    body["status"] = v.status == QLatin1String("Active") ? 1 : 0;
    body["base_salary"] = *salary;
    body["phone_number"] = json::toStd(v.phone.trimmed());
    body["address"] = json::toStd(v.address.trimmed());
    body["account_name"] = json::toStd(v.accountName.trimmed());
    body["account_number"] = json::toStd(v.accountNumber.trimmed());
    body["bank_name"] = bankValue("bank_name");
    body["bank_code"] = bankValue("bank_code");
    return body;
}

// Prefers the listed bank with the record's code, so a record with code "101" takes the name from
// the list. Without a match it builds a bank from the record's own name and code, so saving an
// unrelated change keeps them.
Json startingBank(const Json& banks, const Json& record)
{
    const std::optional<QString> code = codeOf(record);
    Json bank = firstBankWithCode(banks, code);
    if (!bank.is_null())
        return bank;
    // The result is an object even when the record has neither name nor code, so the form does not
    // mistake it for a bank still to be picked.
    bank = Json::object();
    if (const std::optional<QString> name = json::optionalText(record, "bank_name"))
        bank["bank_name"] = json::toStd(*name);
    if (code)
        bank["bank_code"] = json::toStd(*code);
    return bank;
}

FormDialog* showAddEmployeeModal(QWidget* context, EmployeeDialogActions actions)
{
    // The banks are asked for once, as the dialog opens. Without a banks callback the drop-down is
    // empty.
    auto* form = new EmployeeForm(EmployeeForm::Mode::Add, actions.banks ? actions.banks() : Json::array(), Json::object());
    return openForm(context, QStringLiteral("Register New Employee Record"), QStringLiteral("person_add"),
                    QStringLiteral("Commit Database Record"), kCommitGreen, form,
                    [actions](const EmployeeValues& values) -> QCoro::Task<bool> {
                        // The checks run one after another and the first to fail shows its message
                        // alone: names, then bank, then the salary in sendChecked. A refusal ends
                        // with false and sends nothing.
                        if (values.firstName.isEmpty() || values.lastName.isEmpty()) {
                            actions.refuse(QStringLiteral("First and Last Names are required fields."));
                            return notSaved();
                        }
                        if (values.bank.is_null()) {
                            actions.refuse(QStringLiteral("Please pick an institutional bank assignment."));
                            return notSaved();
                        }
                        return sendChecked(actions, values);
                    });
}

FormDialog* showEditEmployeeModal(QWidget* context, const Json& record, EmployeeDialogActions actions)
{
    // The form gets the whole record and startingBank supplies its bank, so the commit function
    // goes straight to sendChecked and its salary check.
    auto* form = new EmployeeForm(EmployeeForm::Mode::Edit, actions.banks ? actions.banks() : Json::array(), record);
    return openForm(context, QStringLiteral("Update Profile Metrics"), QStringLiteral("edit_note"),
                    QStringLiteral("Apply Modifications"), kApplyAmber, form,
                    [actions](const EmployeeValues& values) { return sendChecked(actions, values); });
}

ModalDialog* showEmployeeProfile(QWidget* context, const Json& record)
{
    auto* dialog = new ModalDialog(
        context, {.title = employeerecord::text(record, "first_name") + QLatin1Char(' ')
                           + employeerecord::text(record, "last_name") + QStringLiteral(" [Profile Card]"),
                  .width = 460});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Each line names its own fallback: a record without a staff id reads "Pending", one without a
    // salary "0.00", and the other optional lines "N/A".
    const auto orElse = [&record](const char* key, const QString& fallback) {
        return json::optionalText(record, key).value_or(fallback);
    };
    const QString na = QStringLiteral("N/A");
    column->addWidget(profileLine(QStringLiteral("Internal Staff ID: "), orElse("staff_id", QStringLiteral("Pending"))));
    column->addWidget(profileLine(QStringLiteral("Role Group: "), orElse("role", na)));
    column->addWidget(profileLine(QStringLiteral("Phone Contact: "), orElse("phone_number", na)));
    column->addWidget(profileLine(QStringLiteral("Address Details: "), orElse("address", na)));
    column->addWidget(profileLine(QStringLiteral("Base Salary Baseline: ₦ "), orElse("base_salary", QStringLiteral("0.00"))));
    column->addWidget(profileLine(QStringLiteral("Settlement Bank: "), orElse("bank_name", na)));
    column->addWidget(profileLine(QStringLiteral("Routing Bank Code: "), orElse("bank_code", na)));
    column->addWidget(profileLine(QStringLiteral("Account Number: "), orElse("account_number", na)));
    column->addWidget(profileLine(QStringLiteral("Account Name Label: "), orElse("account_name", na)));
    column->addWidget(profileLine(QStringLiteral("Current System Status: "), employeerecord::statusWord(record)));
    // Content and button are put in place before open() shows the dialog. The lines hold copies of
    // the text, so later changes to the record do not appear here.
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Close Window"), ModalDialog::Accepted);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
