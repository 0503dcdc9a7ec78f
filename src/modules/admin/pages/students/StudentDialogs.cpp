/*
 * Builds the add, edit and details dialogs of the student register from a row and the class list.
 * Each form is a column of labelled fields put into a FormDialog, whose save action is made by
 * saving(): it gathers the values from the fields, then hands them to the caller's
 * StudentSaveAction. The add dialog reads its drop-downs at that moment. The edit dialog instead
 * keeps the drop-down values in a shared Chosen, which starts from the row and changes only when
 * the user picks an entry. The details dialog just prints the row.
 */
#include "modules/admin/pages/students/StudentDialogs.h"

#include "modules/admin/pages/students/StudentRecord.h"
#include "modules/admin/pages/students/StudentService.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace brackenloft {

namespace {

constexpr int kContentWidth = 450;

// The chosen entry's value as the dialogs send it: none for an entry without a value.
std::optional<QString> valueOf(const QComboBox* box, int index)
{
    // An index of -1 (nothing chosen) has no item data either, so it yields nullopt just as "Not
    // Specified" does.
    const QVariant v = box->itemData(index);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// The form in the dialog's scrolling content, 450 wide.
QWidget* scrolling(QWidget* form)
{
    return scrollingForm(form, kContentWidth, QStringLiteral("StudentForm"));
}

// The four name and e-mail fields of both dialogs.
struct NameFields {
    QLineEdit* first = nullptr;
    QLineEdit* middle = nullptr;
    QLineEdit* last = nullptr;
    QLineEdit* email = nullptr;

    void addTo(QVBoxLayout* column)
    {
        column->addWidget(labelledField(QStringLiteral("First Name"), first));
        column->addWidget(labelledField(QStringLiteral("Middle Name"), middle));
        column->addWidget(labelledField(QStringLiteral("Last Name"), last));
        column->addWidget(labelledField(QStringLiteral("Email"), email));
    }
};

// Joins the two halves of a save. The gathering runs anew on each call, so a second try after a
// refusal sends the fields as they stand then. The lambda is no coroutine itself: it passes on the
// task that save returns, and its closure owns both functions.
std::function<QCoro::Task<bool>()> saving(StudentSaveAction save, std::function<Json()> gather)
{
    return [save = std::move(save), gather = std::move(gather)]() -> QCoro::Task<bool> {
        Json values = gather();
        return save(std::move(values));
    };
}

} // namespace

FormDialog* StudentAddModal::show(const QList<ClassOption>& classes, QWidget* context, StudentSaveAction save)
{
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    // The initialisers follow the member order: first, middle, last, email. Reordering the members
    // of NameFields would swap the fields silently, here and in the edit dialog.
    NameFields names{formLineEdit(), formLineEdit(), formLineEdit(), formLineEdit()};
    names.addTo(column);
    QLineEdit* password = formLineEdit();
    password->setEchoMode(QLineEdit::Password);
    column->addWidget(labelledField(QStringLiteral("Password"), password));

    // With -1 no entry is preselected. If the user leaves it so, valueOf gives nullopt and
    // addValues sends "sex" as null; the class below works the same way.
    QComboBox* sex = formChoice(QStringLiteral("Sex"), {{QStringLiteral("Male"), QStringLiteral("Male")},
                                                   {QStringLiteral("Female"), QStringLiteral("Female")}},
                            -1);
    column->addWidget(labelledField(QStringLiteral("Sex"), sex));
    QList<QPair<QString, QVariant>> classEntries;
    for (const ClassOption& c : classes)
        if (c.id) // a class without an id cannot be chosen
            classEntries.append({c.nameOr(QStringLiteral("Unknown")), *c.id});
    QComboBox* cls = formChoice(QStringLiteral("Class"), classEntries, -1);
    column->addWidget(labelledField(QStringLiteral("Class"), cls));
    column->addStretch(1);

    auto* dialog = new FormDialog(context, {.title = QStringLiteral("Add Student")}, scrolling(form));
    // The closure copies the field pointers, not their texts, so the texts are read when the
    // action runs. The fields must therefore live as long as the dialog can still save.
    dialog->setSaveAction(saving(std::move(save), [names, password, sex, cls] {
        return StudentService::addValues(names.first->text().trimmed(), names.middle->text().trimmed(),
                                         names.last->text().trimmed(), names.email->text().trimmed(),
                                         password->text().trimmed(), valueOf(sex, sex->currentIndex()),
                                         valueOf(cls, cls->currentIndex()));
    }));
    dialog->open();
    names.first->setFocus();
    return dialog;
}

FormDialog* StudentEditModal::show(const QList<ClassOption>& classes, QWidget* context, const Json& row,
                                   StudentSaveAction save)
{
    using studentrecord::text;
    // The values the dialog sends; a drop-down changes its own only when it is used.
    struct Chosen {
        std::optional<QString> sex;
        std::optional<QString> classId;
        QString status;
    };
    // Shared because the three drop-down handlers write it and the save closure reads it, all
    // after show() has returned.
    auto chosen = std::make_shared<Chosen>();
    chosen->sex = json::optionalText(row, "sex");
    chosen->classId = json::optionalText(row, "class_id");
    const QString status = text(row, "status");
    // Unlike sex and class, the status is normalised at once: "1" and "Active" in either case
    // become "1", while "0", a missing value or an unknown word becomes "0". An update thus sends
    // one of these two even if the row held something else.
    chosen->status = status == QLatin1String("1") || status.toLower() == QLatin1String("active") ? QStringLiteral("1")
                                                                                              : QStringLiteral("0");

    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    NameFields names{formLineEdit(text(row, "first_name")), formLineEdit(text(row, "middle_name")),
                     formLineEdit(text(row, "last_name")), formLineEdit(text(row, "email"))};
    names.addTo(column);

    const QList<QPair<QString, QVariant>> sexEntries{{QStringLiteral("Not Specified"), QVariant()},
                                                     {QStringLiteral("Male"), QStringLiteral("Male")},
                                                     {QStringLiteral("Female"), QStringLiteral("Female")}};
    // Entry 0 also stands for a value that matches no entry. A row with "male" in lower case opens
    // as "Not Specified", yet chosen->sex still holds "male" and that is what goes out unless the
    // user picks an entry.
    int sexIndex = 0;
    if (chosen->sex == QLatin1String("Male"))
        sexIndex = 1;
    else if (chosen->sex == QLatin1String("Female"))
        sexIndex = 2;
    QComboBox* sex = formChoice(QStringLiteral("Sex"), sexEntries, sexIndex);
    column->addWidget(labelledField(QStringLiteral("Sex"), sex));

    QList<QPair<QString, QVariant>> classEntries{{QStringLiteral("Not Assigned"), QVariant()}};
    int classIndex = 0;
    for (const ClassOption& c : classes) {
        // Skipping these also protects the comparison below: two empty optionals are equal, so a
        // row without a class would otherwise match a class without an id.
        if (!c.id)
            continue;
        // The size before the append is the index the class is about to get: with "Not Assigned"
        // at 0, the first class becomes 1. An index of 0 means no match so far, so the first of
        // several classes with the same id wins.
        if (chosen->classId == c.id && classIndex == 0)
            classIndex = int(classEntries.size());
        classEntries.append({c.nameOr(QStringLiteral("Unknown Class")), *c.id});
    }
    QComboBox* cls = formChoice(QStringLiteral("Class"), classEntries, classIndex);
    column->addWidget(labelledField(QStringLiteral("Class"), cls));

    QComboBox* state = formChoice(QStringLiteral("Status"), {{QStringLiteral("Active"), QStringLiteral("1")},
                                                         {QStringLiteral("Inactive"), QStringLiteral("0")}},
                              chosen->status == QLatin1String("1") ? 0 : 1);
    column->addWidget(labelledField(QStringLiteral("Status"), state));
    column->addStretch(1);

    // The activated signal comes from the user's choice only, not from setting the index in code,
    // and also when the same entry is picked again. Picking "Not Specified" anew therefore
    // replaces an unlisted row value with null, which a signal for index changes would miss.
    QObject::connect(sex, &QComboBox::activated, sex, [chosen, sex](int i) { chosen->sex = valueOf(sex, i); });
    QObject::connect(cls, &QComboBox::activated, cls, [chosen, cls](int i) { chosen->classId = valueOf(cls, i); });
    // Both entries carry a value, so the "0" only fills the type's need for a fallback.
    QObject::connect(state, &QComboBox::activated, state,
                     [chosen, state](int i) { chosen->status = valueOf(state, i).value_or(QStringLiteral("0")); });

    auto* dialog = new FormDialog(context, {.title = QStringLiteral("Edit Student"), .saveText = QStringLiteral("Update")},
                                  scrolling(form));
    dialog->setSaveAction(saving(std::move(save), [names, chosen] {
        return StudentService::editValues(names.first->text().trimmed(), names.middle->text().trimmed(),
                                          names.last->text().trimmed(), names.email->text().trimmed(), chosen->sex,
                                          chosen->classId, chosen->status);
    }));
    dialog->open();
    names.first->setFocus();
    return dialog;
}

DetailsDialog* StudentViewModal::show(QWidget* context, const Json& row)
{
    using studentrecord::text;
    auto* dialog = new DetailsDialog(context, {.title = QStringLiteral("Student Details"), .closeText = QString()});
    dialog->addRow(QStringLiteral("Name"), studentrecord::shortName(row));
    dialog->addRow(QStringLiteral("Email"), text(row, "email"));
    dialog->addRow(QStringLiteral("Class"), text(row, "class_name"));
    dialog->addRow(QStringLiteral("Status"), studentrecord::statusWord(row));
    dialog->addHeading(QStringLiteral("Parent Information"));
    // Trimming drops the joining blank when a part is missing: no first name and "Doe" gives
    // "Doe", and neither gives an empty text.
    dialog->addRow(QStringLiteral("Parent Name"),
                   (text(row, "parent_first_name") + QLatin1Char(' ') + text(row, "parent_last_name")).trimmed());
    dialog->addRow(QStringLiteral("Phone"), text(row, "parent_phone"));
    dialog->open();
    return dialog;
}

} // namespace brackenloft
