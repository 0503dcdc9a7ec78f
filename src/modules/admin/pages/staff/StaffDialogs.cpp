/*
 * Builds the dialogs that add, edit and show a staff member, and the question asked before a
 * subject is removed. Adding and editing share one form: build creates the fields, the handlers
 * change the form's members, and redraw rebuilds the changing parts from those members and the
 * caller's lists. openForm puts the form in a dialog whose save action turns the members into a
 * JSON body and hands it to the caller's save. Removals in the edit dialog and saving shut each
 * other out through the link between form and dialog.
 */
#include "modules/admin/pages/staff/StaffDialogs.h"

#include "core/Log.h"
#include "modules/admin/pages/staff/StaffRecord.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/widgets/WrapLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace brackenloft {

namespace {

// These texts are at once what the role box shows, the data behind its entries and the value sent
// as "role". The form also compares m_role with them to show the form class and to pick class_id,
// so changing a text changes all of these.
const QString kFormTeacher = QStringLiteral("Form Teacher");
const QString kSubjectTeacher = QStringLiteral("Subject Teacher");

constexpr theme::TextLook kHeading{QColor(), 15, 700};
constexpr theme::TextLook kAssignmentTitle{QColor(), 14, 600};

// A class without an id gives an empty text; fillClasses skips such classes before it asks.
QString idOf(const ClassOption& c)
{
    return c.id.value_or(QString());
}

// A selectable chip: on while checked.
QPushButton* chip(const QString& text, bool on, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setChecked(on);
    // The look is fixed when the chip is made. A click flips the checked state but not the outline
    // or the tick, so the click handlers end in redraw, which builds the chip anew from the stored
    // choice.
    b->setProperty("variant", on ? "" : "outlined");
    if (on)
        b->setIcon(icon(QStringLiteral("check"), Qt::white, 16));
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QWidget* heading(const QString& text)
{
    auto* label = new QLabel(text);
    theme::setTextLook(label, kHeading);
    return label;
}

// A flowing row of chips.
QWidget* chipRow(WrapLayout** layout)
{
    // The row owns the layout; the caller gets it through the pointer to add chips and, where the
    // row is kept, to clear them.
    auto* row = new QWidget();
    *layout = new WrapLayout(row, 8, 8);
    return row;
}

// The red bin and the close mark of the assignments.
QPushButton* removalButton(const QString& iconName, const QColor& color, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setProperty("variant", "text");
    b->setIcon(icon(iconName, color, 18));
    b->setIconSize(QSize(18, 18));
    b->setAccessibleName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Both dialogs' content: the details, role, form class, sections, the subject picker and the
// assignments. Its own state; the fixed fields are built once, the rest redrawn on change.
class StaffForm : public QWidget {
public:
    // Add keeps every change in the form until the save. Edit starts from a record, and its
    // removals run through the caller's actions at once, each after a question.
    enum class Mode { Add, Edit };

    StaffForm(Mode mode, StaffDialogActions actions) : m_mode(mode), m_actions(std::move(actions))
    {
        // A caller may leave subjectsOf empty, and the form then asks StaffService itself. The
        // other actions have no default, so each is tested where it is used.
        if (!m_actions.subjectsOf)
            m_actions.subjectsOf = [](QString classId) { return StaffService::fetchSubjectsByClass(std::move(classId)); };
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 8, 0);
        column->setSpacing(12);
        m_column = column;
    }

    QLineEdit* addText(const QString& caption, const QString& value = QString())
    {
        auto* edit = new QLineEdit(value);
        edit->setMinimumHeight(40);
        m_column->addWidget(labelledField(caption, edit));
        return edit;
    }

    QComboBox* addChoice(const QString& caption, const QList<QPair<QString, QString>>& entries, const QString& value)
    {
        auto* box = new QComboBox();
        box->setMinimumHeight(40);
        box->setPlaceholderText(caption);
        for (const auto& [text, v] : entries)
            box->addItem(text, v);
        // findData gives -1 for a value that is not among the entries, and the box then shows its
        // placeholder. A record with the role "Librarian", say, opens with no role chosen, while
        // m_role still holds "Librarian" and sends it back unless the user picks another.
        box->setCurrentIndex(box->findData(value));
        m_column->addWidget(labelledField(caption, box));
        return box;
    }

    // Builds the fields of the mode; the texts are those of the record in the edit dialog.
    void build(const Json& record)
    {
        // Must run once, before setAssignments and before the dialog opens. redraw uses the boxes
        // and layouts made here without testing them for null, so it is called at the very end,
        // when all of them exist.
        const bool edit = m_mode == Mode::Edit;
        m_first = addText(QStringLiteral("First Name"), staffrecord::text(record, "first_name"));
        m_last = addText(QStringLiteral("Last Name"), staffrecord::text(record, "last_name"));
        m_email = addText(QStringLiteral("Email"), staffrecord::text(record, "email"));
        m_phone = addText(QStringLiteral("Phone"), staffrecord::text(record, "phone"));
        if (edit) {
            m_fifth = addText(QStringLiteral("Position"), staffrecord::text(record, "position"));
        } else {
            m_fifth = addText(QStringLiteral("Password"));
            m_fifth->setEchoMode(QLineEdit::Password);
        }

        // Subject Teacher is the role of a new member and of a record that has none.
        m_role = edit ? json::optionalText(record, "role").value_or(kSubjectTeacher) : kSubjectTeacher;
        QComboBox* role = addChoice(QStringLiteral("Role"), {{kFormTeacher, kFormTeacher}, {kSubjectTeacher, kSubjectTeacher}},
                                    m_role);
        // activated is sent for the user's choice and not for setCurrentIndex, so filling a box
        // from the record or in redraw does not run its handler.
        connect(role, &QComboBox::activated, this, [this, role] {
            m_role = role->currentData().toString();
            // In the add dialog any pick of a role drops the form class, so one who ends as a
            // Subject Teacher goes out with class_id 0. The edit dialog keeps the class: editBody
            // sends 0 for a Subject Teacher anyway, and switching back to Form Teacher brings the
            // class up again.
            if (m_mode == Mode::Add)
                m_formClass.reset();
            redraw();
        });
        if (edit) {
            // A record without a status is inactive, as the register shows it.
            m_status = json::optionalText(record, "status").value_or(QStringLiteral("0"));
            QComboBox* status = addChoice(QStringLiteral("Status"),
                                          {{QStringLiteral("Active"), QStringLiteral("1")},
                                           {QStringLiteral("Inactive"), QStringLiteral("0")}},
                                          m_status);
            connect(status, &QComboBox::activated, this, [this, status] { m_status = status->currentData().toString(); });
            m_formClass = json::optionalText(record, "class_id");
            // The raw value is kept beside the parsed ids. When sectionIds gives no list, editBody
            // returns this value, so that saving a new phone number, for example, does not wipe
            // the sections. A missing field is kept as null.
            m_sectionsValue = json::find(record, "section_ids") ? record["section_ids"] : Json();
            if (std::optional<QStringList> ids = staffrecord::sectionIds(record))
                m_sections = *ids;
            else
                m_sectionsUnread = true;
        }

        m_formClassBox = new QComboBox();
        m_formClassBox->setMinimumHeight(40);
        m_formClassBox->setPlaceholderText(QStringLiteral("Form Class"));
        m_formClassField = labelledField(QStringLiteral("Form Class"), m_formClassBox);
        m_column->addWidget(m_formClassField);
        connect(m_formClassBox, &QComboBox::activated, this, [this] {
            m_formClass = m_formClassBox->currentData().toString();
            redraw();
        });

        m_column->addWidget(heading(QStringLiteral("Assign Sections")));
        m_column->addWidget(chipRow(&m_sectionChips));

        m_subjectClassBox = new QComboBox();
        m_subjectClassBox->setMinimumHeight(40);
        m_subjectClassBox->setPlaceholderText(QStringLiteral("Select Class for Subjects"));
        m_column->addWidget(labelledField(QStringLiteral("Select Class for Subjects"), m_subjectClassBox));
        connect(m_subjectClassBox, &QComboBox::activated, this,
                [this] { chooseSubjectClass(m_subjectClassBox->currentData().toString()); });

        m_subjectPart = new QWidget();
        auto* subjects = new QVBoxLayout(m_subjectPart);
        subjects->setContentsMargins(0, 0, 0, 0);
        subjects->setSpacing(8);
        auto* buttons = new QHBoxLayout();
        auto* all = new QPushButton(QStringLiteral("Select All"));
        auto* clear = new QPushButton(QStringLiteral("Clear"));
        for (QPushButton* b : {all, clear}) {
            b->setProperty("variant", "text");
            b->setAccessibleName(b->text());
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        subjects->addLayout(buttons);
        subjects->addWidget(chipRow(&m_subjectChips));
        auto* add = new QPushButton(QStringLiteral("Add Class Assignment"));
        add->setProperty("variant", "outlined");
        add->setAccessibleName(add->text());
        subjects->addWidget(add, 0, Qt::AlignLeft);
        m_column->addWidget(m_subjectPart);
        connect(all, &QPushButton::clicked, this, [this] {
            // The old choice goes first, so that no id is held twice. The ids are put in the same
            // text form as in redraw and addClassAssignment, whose contains() tests would
            // otherwise find no match.
            m_chosenSubjects.clear();
            for (const Json& s : m_subjectList)
                m_chosenSubjects.append(json::textForm(json::find(s, "subject_id") ? s["subject_id"] : Json()));
            redraw();
        });
        connect(clear, &QPushButton::clicked, this, [this] {
            m_chosenSubjects.clear();
            redraw();
        });
        connect(add, &QPushButton::clicked, this, [this] { addClassAssignment(); });

        m_column->addWidget(heading(QStringLiteral("Assigned Classes")));
        m_assignmentsBox = new QWidget();
        m_assignmentRows = new QVBoxLayout(m_assignmentsBox);
        m_assignmentRows->setContentsMargins(0, 0, 0, 0);
        m_assignmentRows->setSpacing(8);
        m_column->addWidget(m_assignmentsBox);
        m_column->addStretch(1);
        redraw();
    }

    // Needs build to have run, since it redraws. The edit dialog hands in the member's present
    // assignments here; the add dialog starts with none.
    void setAssignments(QList<ClassSubjectAssignment> assignments)
    {
        m_assignments = std::move(assignments);
        redraw();
    }

    // The body "Save Staff" sends.
    Json addBody() const
    {
        // The assignments of a new member travel as text: the array is dumped and put in the body
        // as one string. editBody sends a real array built with another key, so the two lists are
        // not interchangeable.
        Json pending = Json::array();
        for (const ClassSubjectAssignment& a : m_assignments)
            pending.push_back(a.toJson("subjects"));
        Json body = Json::object();
        // The texts go as typed, spaces included, and so does the password; editBody trims its
        // texts.
        body["first_name"] = json::toStd(m_first->text());
        body["last_name"] = json::toStd(m_last->text());
        body["email"] = json::toStd(m_email->text());
        body["phone"] = json::toStd(m_phone->text());
        body["password"] = json::toStd(m_fifth->text());
        body["role"] = json::toStd(m_role);
        body["status"] = "1";
        body["position"] = "";
        // A chosen class goes as text, such as "12"; without one the value is the number 0.
        body["class_id"] = m_formClass ? Json(json::toStd(*m_formClass)) : Json(0);
        body["section_ids"] = sectionsJson();
        body["staff_assigned_subjects"] = json::toStd(QString::fromUtf8(json::dump(pending)));
        return body;
    }

    // The body "Update Staff" sends.
    Json editBody() const
    {
        Json assigned = Json::array();
        for (const ClassSubjectAssignment& a : m_assignments)
            assigned.push_back(a.toJson("subject_ids"));
        Json body = Json::object();
        body["first_name"] = json::toStd(m_first->text().trimmed());
        body["last_name"] = json::toStd(m_last->text().trimmed());
        body["email"] = json::toStd(m_email->text().trimmed());
        body["phone"] = json::toStd(m_phone->text().trimmed());
        body["position"] = json::toStd(m_fifth->text().trimmed());
        body["role"] = json::toStd(m_role);
        body["status"] = json::toStd(m_status);
        // For a Subject Teacher 0 is sent even while m_formClass still holds a class, say "12".
        // Any other role sends the held class as text, or null when there is none.
        if (m_role == kSubjectTeacher)
            body["class_id"] = 0;
        else
            body["class_id"] = m_formClass ? Json(json::toStd(*m_formClass)) : Json(nullptr);
        // Sections the dialog could not read go back as they came unless a chip was touched.
        body["section_ids"] = m_sectionsUnread ? m_sectionsValue : sectionsJson();
        body["assignedSubjects"] = std::move(assigned);
        return body;
    }

private:
    Json sectionsJson() const
    {
        Json ids = Json::array();
        for (const QString& id : m_sections)
            ids.push_back(json::toStd(id));
        return ids;
    }

    // A class that is not in the list, as when the list is still empty, gives "Unknown". A class
    // that is found but has no name gives an empty text instead.
    QString className(const std::optional<QString>& id, const QList<ClassOption>& classes) const
    {
        if (id)
            for (const ClassOption& c : classes)
                if (c.id == *id)
                    return c.nameOr(QString());
        return QStringLiteral("Unknown");
    }

    static void fillClasses(QComboBox* box, const QList<ClassOption>& classes, const std::optional<QString>& chosen)
    {
        // clear and addItem move the current index; the blocker keeps the box silent until the
        // chosen entry is set again.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const ClassOption& c : classes)
            if (c.id)
                box->addItem(c.nameOr(QString()), idOf(c));
        // clear has dropped the selection, so the stored id is looked up in the new entries. With
        // nothing chosen, or an id the list lacks, the index is -1 and the placeholder shows; the
        // stored id itself is not touched and is still sent.
        box->setCurrentIndex(chosen ? box->findData(*chosen) : -1);
    }

    static void clearLayout(QLayout* layout)
    {
        // Deleting a layout item does not delete its widget, so the two are dealt with separately.
        // deleteLater waits for the event loop, by which time the click handler that led here has
        // returned; a plain delete could destroy a button while its own signal is still being
        // sent.
        while (QLayoutItem* item = layout->takeAt(0)) {
            // Out of the form at once (a redraw may run inside the control's own click).
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
    }

    void chooseSubjectClass(const QString& classId)
    {
        // The class, the ticked subjects and the subject list belong together, for ids ticked
        // under one class must not be added to another. All are reset before the new list is
        // requested, and picking the same class again starts over too.
        m_subjectClass = classId;
        m_chosenSubjects.clear();
        m_subjectList = Json::array();
        redraw();
        // The returned task is not kept: a QCoro task starts at once and runs on after its handle
        // is gone. Nobody waits for the result, so loadSubjects has to log its failures and check
        // for a closed form itself.
        loadSubjects(classId);
    }

    // The id is taken by value, as it must outlive the caller to be compared after the wait.
    // Choose class 4 and then 7: the reply for 4 finds m_subjectClass at "7" and is dropped,
    // whichever reply comes first. A reply is also dropped once addClassAssignment has cleared the
    // class.
    QCoro::Task<void> loadSubjects(QString classId)
    {
        QPointer<StaffForm> self(this);
        Json list = Json::array();
        try {
            QCoro::Task<Json> loading = m_actions.subjectsOf(classId);
            list = co_await std::move(loading);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("fetchSubjectsByClass"), QString::fromUtf8(e.what()));
        }
        // A list for a class no longer chosen, or for a closed dialog, is dropped.
        if (!self || m_subjectClass != classId)
            co_return;
        // After a logged failure the list is still the empty array, and a reply of another kind is
        // replaced by one, because redraw and Select All walk through it as an array of subjects.
        m_subjectList = list.is_array() ? list : Json::array();
        redraw();
    }

    void addClassAssignment()
    {
        if (!m_subjectClass)
            return;
        ClassSubjectAssignment entry{*m_subjectClass, m_chosenSubjects, {}};
        for (const Json& s : m_subjectList) {
            const QString id = json::textForm(json::find(s, "subject_id") ? s["subject_id"] : Json());
            if (m_chosenSubjects.contains(id))
                entry.subjectNames.append(json::string(s, "subject_name"));
        }
        // The edit dialog keeps one entry for a class: if class 7 holds subjects 1 and 2 and is
        // added again with 3, only the new entry with 3 remains. The add dialog just appends, so a
        // class may be listed twice there.
        if (m_mode == Mode::Edit)
            m_assignments.removeIf([&](const ClassSubjectAssignment& a) { return a.classId == entry.classId; });
        m_assignments.append(entry);
        // Clearing the picker once the entry is stored makes redraw hide it and return the class
        // box to its placeholder, ready for the next class.
        m_subjectClass.reset();
        m_chosenSubjects.clear();
        m_subjectList = Json::array();
        redraw();
    }

    // The edit dialog's removals: one at a time, its control busy and the others disabled.
    QCoro::Task<void> removeOne(QString classId, int position)
    {
        if (savingNow())
            co_return;
        auto it = std::find_if(m_assignments.begin(), m_assignments.end(),
                               [&](const ClassSubjectAssignment& a) { return a.classId == classId; });
        if (it == m_assignments.end() || position >= it->subjectIds.size() || !m_actions.removeSubject)
            co_return;
        // The id is copied out before the first wait, because a change to the list would make the
        // iterator invalid. After the reply the subject is looked up by this id and not by its
        // position.
        const QString subjectId = it->subjectIds[position];
        const QString name = it->subjectNames.value(position);
        QPointer<StaffForm> self(this);
        QCoro::Task<bool> asked = showDeleteSubjectDialog(this, name);
        const bool yes = co_await std::move(asked);
        if (!yes || !self)
            co_return;
        // Set only after a yes, so a declined question leaves the buttons alone. The call without
        // a class at the end lifts the mark after a refused removal as well as a successful one,
        // and its redraw shows what is left.
        setRemoving(classId, position);
        QCoro::Task<bool> removal = m_actions.removeSubject(subjectId, name);
        const bool removed = co_await std::move(removal);
        if (!self)
            co_return;
        if (removed) {
            for (ClassSubjectAssignment& a : m_assignments) {
                const int at = a.classId == classId ? int(a.subjectIds.indexOf(subjectId)) : -1;
                if (at >= 0) {
                    a.subjectIds.removeAt(at);
                    if (at < a.subjectNames.size())
                        a.subjectNames.removeAt(at);
                }
            }
            // A class whose last subject has gone is dropped, so that its row disappears and the
            // next save does not send it.
            m_assignments.removeIf([](const ClassSubjectAssignment& a) { return a.subjectIds.isEmpty(); });
        }
        setRemoving(std::nullopt, -1);
    }

    QCoro::Task<void> removeAll(QString classId)
    {
        if (savingNow())
            co_return;
        auto it = std::find_if(m_assignments.begin(), m_assignments.end(),
                               [&](const ClassSubjectAssignment& a) { return a.classId == classId; });
        if (it == m_assignments.end() || !m_actions.removeSubjects)
            co_return;
        // Copied before the question, since the entry may no longer be there when the answer
        // comes. The joined names, "Maths, Physics" for two subjects, serve only the question; the
        // ids go to the action in one call.
        const QStringList ids = it->subjectIds;
        const QString names = it->subjectNames.join(QStringLiteral(", "));
        QPointer<StaffForm> self(this);
        QCoro::Task<bool> asked = showDeleteSubjectDialog(this, names);
        const bool yes = co_await std::move(asked);
        if (!yes || !self)
            co_return;
        // Position -1 stands for the whole class, which makes assignmentRow show the bin as busy
        // and not a single subject.
        setRemoving(classId, -1);
        QCoro::Task<bool> removal = m_actions.removeSubjects(ids);
        const bool removed = co_await std::move(removal);
        if (!self)
            co_return;
        // The list changes only after a true reply, and then every entry of the class goes.
        if (removed)
            m_assignments.removeIf([&](const ClassSubjectAssignment& a) { return a.classId == classId; });
        setRemoving(std::nullopt, -1);
    }

    void setRemoving(std::optional<QString> classId, int position)
    {
        // A class here means that a removal is running, and no class that it has ended. redraw
        // comes last, because the rows read both members to decide which control is busy and which
        // are disabled.
        m_removingClass = std::move(classId);
        m_removingPosition = position;
        // The save sends the whole list of assignments: it waits for a removal's reply, and
        // the dialog is not closed under it.
        if (m_dialog) {
            m_dialog->setBusy(m_removingClass.has_value());
            m_dialog->saveButton()->setEnabled(!m_removingClass.has_value());
        }
        redraw();
    }

public:
    // The dialog the form is in: busy while a removal runs; no removal starts while it saves.
    void setDialog(FormDialog* dialog) { m_dialog = dialog; }
    bool isRemoving() const { return m_removingClass.has_value(); }

private:
    // Without a dialog, as while build runs, nothing counts as being saved.
    bool savingNow() const { return m_dialog && m_dialog->isSaving(); }

    QWidget* assignmentRow(qsizetype index, const QList<ClassOption>& classes)
    {
        // The handlers below hold copies of the class id and the index, not this reference, which
        // a change to the list could leave dangling. An index stays right because each change to
        // the list is followed by a redraw that replaces the rows.
        const ClassSubjectAssignment& a = m_assignments.at(index);
        auto* row = new QWidget();
        theme::setLook(row, "inset");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 8, 8);
        auto* text = new QVBoxLayout();
        text->setSpacing(4);
        line->addLayout(text, 1);
        const QString name = className(a.classId, classes);
        const bool busy = m_removingClass.has_value();
        if (m_mode == Mode::Add) {
            auto* title = new QLabel(QStringLiteral("Class: %1").arg(name));
            theme::setTextLook(title, kAssignmentTitle);
            text->addWidget(title);
            auto* subjects = new QLabel(QStringLiteral("Subjects: %1").arg(a.subjectNames.join(QStringLiteral(", "))));
            subjects->setWordWrap(true);
            text->addWidget(subjects);
        } else {
            auto* title = new QLabel(name);
            theme::setTextLook(title, kAssignmentTitle);
            text->addWidget(title);
            WrapLayout* chips = nullptr;
            text->addWidget(chipRow(&chips));
            for (int i = 0; i < a.subjectIds.size(); ++i) {
                const QString subject = a.subjectNames.value(i);
                auto* b = new QPushButton(subject);
                b->setProperty("variant", "outlined");
                b->setIcon(icon(QStringLiteral("close"), theme::material::red, 14));
                b->setLayoutDirection(Qt::RightToLeft); // the close mark after the name
                b->setAccessibleName(QStringLiteral("Remove %1").arg(subject));
                b->setCursor(Qt::PointingHandCursor);
                chips->addWidget(b);
                const QString classId = a.classId;
                // The position counts within this class's subjects, and removeOne checks it
                // against the list again before using it.
                connect(b, &QPushButton::clicked, this, [this, classId, i] { removeOne(classId, i); });
                if (busy && m_removingClass == a.classId && m_removingPosition == i)
                    setButtonBusy(b, true);
                else
                    b->setEnabled(!busy);
            }
        }
        QPushButton* bin = removalButton(QStringLiteral("delete"), theme::material::red,
                                         QStringLiteral("Remove %1 subjects").arg(name), row);
        line->addWidget(bin, 0, Qt::AlignTop);
        const QString classId = a.classId;
        if (m_mode == Mode::Add) {
            // Nothing has been sent for a new member yet, so the entry just leaves the list,
            // without a question. It goes by index and not by class id, because the add dialog may
            // list one class twice.
            connect(bin, &QPushButton::clicked, this, [this, index] {
                if (index < m_assignments.size())
                    m_assignments.removeAt(index);
                redraw();
            });
        } else {
            connect(bin, &QPushButton::clicked, this, [this, classId] { removeAll(classId); });
            // A position below 0 says that the bin started the removal. With class 7 and position
            // 2, the third chip of class 7 is busy instead, and this bin is only disabled.
            if (busy && m_removingClass == classId && m_removingPosition < 0)
                setButtonBusy(bin, true);
            else
                bin->setEnabled(!busy);
        }
        return row;
    }

    void redraw()
    {
        // The form keeps no copy of the classes and sections but asks for them at every redraw, so
        // it draws whatever the caller holds at that moment. Without the action both are empty.
        const StaffLists lists = m_actions.lists ? m_actions.lists() : StaffLists{};
        m_formClassField->setVisible(m_role == kFormTeacher);
        fillClasses(m_formClassBox, lists.classes, m_formClass);
        fillClasses(m_subjectClassBox, lists.classes, m_subjectClass);

        clearLayout(m_sectionChips);
        if (lists.sections.is_array()) {
            for (const Json& section : lists.sections) {
                const QString id = json::textForm(json::find(section, "section_id") ? section["section_id"] : Json());
                QPushButton* c = chip(json::string(section, "section_name"), m_sections.contains(id), nullptr);
                m_sectionChips->addWidget(c);
                c->show();
                connect(c, &QPushButton::clicked, this, [this, id](bool on) {
                    // The first click on sections that could not be read gives up the value held
                    // back in m_sectionsValue; from then on the chips alone make the list. Switch
                    // on section 3 and editBody sends only "3".
                    if (m_sectionsUnread) {
                        m_sectionsUnread = false;
                        m_sections.clear();
                    }
                    // The test keeps an id from being listed twice, and removeAll also takes out
                    // repeats that came with the record.
                    if (on && !m_sections.contains(id))
                        m_sections.append(id);
                    else if (!on)
                        m_sections.removeAll(id);
                    redraw();
                });
            }
        }

        // An empty list hides the picker along with its "Add Class Assignment" button, whether no
        // class is chosen, the subjects are still loading, the load failed or the class has none.
        m_subjectPart->setVisible(!m_subjectList.empty());
        clearLayout(m_subjectChips);
        for (const Json& subject : m_subjectList) {
            const QString id = json::textForm(json::find(subject, "subject_id") ? subject["subject_id"] : Json());
            QPushButton* c = chip(json::string(subject, "subject_name"), m_chosenSubjects.contains(id), nullptr);
            m_subjectChips->addWidget(c);
            c->show();
            connect(c, &QPushButton::clicked, this, [this, id](bool on) {
                if (on)
                    m_chosenSubjects.append(id);
                else
                    m_chosenSubjects.removeAll(id);
                redraw();
            });
        }

        clearLayout(m_assignmentRows);
        // Shown at once, not when the layout gets round to it.
        for (qsizetype i = 0; i < m_assignments.size(); ++i) {
            QWidget* row = assignmentRow(i, lists.classes);
            m_assignmentRows->addWidget(row);
            row->show();
        }
        m_assignmentsBox->setVisible(!m_assignments.isEmpty());
    }

    Mode m_mode;
    StaffDialogActions m_actions;
    QVBoxLayout* m_column = nullptr;

    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_fifth = nullptr; // "Password" to add, "Position" to edit
    QComboBox* m_formClassBox = nullptr;
    QWidget* m_formClassField = nullptr;
    QComboBox* m_subjectClassBox = nullptr;
    WrapLayout* m_sectionChips = nullptr;
    WrapLayout* m_subjectChips = nullptr;
    QWidget* m_subjectPart = nullptr;
    QWidget* m_assignmentsBox = nullptr;
    QVBoxLayout* m_assignmentRows = nullptr;

    QString m_role;
    QString m_status = QStringLiteral("1");
    // The value that is sent. The box only mirrors it, and it stays set while the box is hidden or
    // has no entry for it.
    std::optional<QString> m_formClass;
    QStringList m_sections;
    Json m_sectionsValue;        // section_ids as the record held it
    bool m_sectionsUnread = false; // it could not be read and no chip has been touched
    std::optional<QString> m_subjectClass;
    QStringList m_chosenSubjects;
    Json m_subjectList = Json::array();
    QList<ClassSubjectAssignment> m_assignments;
    // Together with the position below, tells which removal runs: class and position 0 or more for
    // one subject, class and -1 for a whole class, no class for none.
    std::optional<QString> m_removingClass;
    int m_removingPosition = -1;
    // The dialog is not owned here; the pointer turns null by itself when it is destroyed.
    QPointer<FormDialog> m_dialog;
};

// A task that answers "not saved". As a coroutine of its own it lets the save action in openForm
// stay a plain lambda: a lambda that is itself a coroutine reads its captures through the lambda
// object, which may be gone after a wait.
QCoro::Task<bool> notSaved()
{
    co_return false;
}

// The form in the dialog's scrolling content, width wide.
QWidget* scrolling(QWidget* form, int width)
{
    // setWidget gives the form to the scroll area, which deletes it along with itself. Being
    // resizable, the area stretches the form to its viewport, and the stretch at the end of build
    // takes up the spare height.
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("StaffForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setFixedWidth(width);
    scroll->setMinimumHeight(480);
    return scroll;
}

FormDialog* openForm(QWidget* context, const QString& title, const QString& saveText, int width, StaffForm* form,
                     std::function<Json(const StaffForm&)> body, std::function<QCoro::Task<bool>(Json)> save)
{
    // The dialog is 48 wider than its content: a form of 650 gives 698, one of 700 gives 748.
    auto* dialog = new FormDialog(context, {.title = title, .width = width + 48, .saveText = saveText},
                                  scrolling(form, width));
    // Linked before the dialog opens, so that the first removal can already mark it busy and see
    // whether it is saving.
    form->setDialog(dialog);
    QPointer<StaffForm> state(form);
    dialog->setSaveAction([state, body = std::move(body), save = std::move(save)]() -> QCoro::Task<bool> {
        // With the form gone, no save given or a removal still waiting for its reply, the answer
        // is false and no request is made. Otherwise the body is built now, from the members as
        // they stand, and the caller's save decides the result.
        if (!state || !save || state->isRemoving())
            return notSaved();
        return save(body(*state));
    });
    dialog->open();
    return dialog;
}

} // namespace

FormDialog* StaffAddModal::show(QWidget* context, StaffDialogActions actions)
{
    // Copied before the actions move into the form, since a moved-from function can no longer be
    // relied on to hold its target.
    auto save = actions.save;
    auto* form = new StaffForm(StaffForm::Mode::Add, std::move(actions));
    form->build(Json::object());
    return openForm(context, QStringLiteral("Add Staff"), QStringLiteral("Save Staff"), 650, form,
                    [](const StaffForm& f) { return f.addBody(); }, std::move(save));
}

FormDialog* StaffEditModal::show(QWidget* context, StaffDialogActions actions, const Json& record,
                                 QList<ClassSubjectAssignment> assignments)
{
    auto save = actions.save;
    auto* form = new StaffForm(StaffForm::Mode::Edit, std::move(actions));
    form->build(record);
    form->setAssignments(std::move(assignments));
    return openForm(context, QStringLiteral("Edit Staff Information"), QStringLiteral("Update Staff"), 700, form,
                    [](const StaffForm& f) { return f.editBody(); }, std::move(save));
}

DetailsDialog* StaffViewModal::show(QWidget* context, const Json& record)
{
    auto* dialog = new DetailsDialog(context, {.title = QStringLiteral("Staff Details"), .width = 500});
    // Missing or null: "N/A".
    const auto orNone = [&](const char* key) {
        // optionalText only decides whether there is a value; the words shown come from
        // staffrecord::text, as in the edit form. The lambda refers to the caller's record, which
        // is enough because it is used only before show returns.
        return json::optionalText(record, key) ? staffrecord::text(record, key) : QStringLiteral("N/A");
    };
    dialog->addRow(QStringLiteral("Name"), staffrecord::displayName(record));
    dialog->addRow(QStringLiteral("Email"), orNone("email"));
    dialog->addRow(QStringLiteral("Phone"), orNone("phone"));
    dialog->addRow(QStringLiteral("Role"), orNone("role"));
    dialog->addRow(QStringLiteral("Status"), staffrecord::statusWord(record));
    dialog->open();
    return dialog;
}

QCoro::Task<bool> showDeleteSubjectDialog(QWidget* context, QString text)
{
    const QColor orange = theme::material::orange;
    const QColor red = theme::material::red;
    // The title is left empty because the tinted band below carries the heading.
    auto* dialog = new ModalDialog(context, {.title = QString(), .dismissOnBarrier = false, .width = 500});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* band = new QWidget();
    theme::setTint(band, theme::withAlpha(orange, 0.12), 12);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(16, 14, 16, 14);
    auto* warning = new QLabel();
    warning->setFixedSize(40, 40);
    warning->setAlignment(Qt::AlignCenter);
    theme::setTint(warning, orange, 20);
    warning->setPixmap(iconPixmap(QStringLiteral("warning"), Qt::white, 22));
    auto* headingLabel = new QLabel(QStringLiteral("Remove Assigned Subject"));
    theme::setTextLook(headingLabel, theme::TextLook{QColor(), 18, 700});
    bandRow->addWidget(warning);
    bandRow->addWidget(headingLabel, 1);
    column->addWidget(band);

    auto* intro = new QLabel(QStringLiteral("You are about to remove the following subject from this staff member."));
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* subjectBox = new QWidget();
    theme::setTint(subjectBox, theme::withAlpha(red, 0.08), 8, theme::withAlpha(red, 0.3));
    auto* subjectRow = new QHBoxLayout(subjectBox);
    subjectRow->setContentsMargins(12, 10, 12, 10);
    auto* book = new QLabel();
    book->setPixmap(iconPixmap(QStringLiteral("menu_book"), red, 20));
    // Holds one name when a single subject is removed, or several joined by commas when a whole
    // class is.
    auto* subject = new QLabel(text);
    subject->setObjectName(QStringLiteral("RemovedSubject"));
    // Plain text shows a name with characters such as < or & as it is written, where a label left
    // to itself might read it as markup.
    subject->setTextFormat(Qt::PlainText);
    subject->setWordWrap(true);
    theme::setTextLook(subject, theme::TextLook{red, 0, 700});
    subjectRow->addWidget(book, 0, Qt::AlignTop);
    subjectRow->addWidget(subject, 1);
    column->addWidget(subjectBox);

    auto* note = new QWidget();
    theme::setTint(note, theme::withAlpha(orange, 0.08), 8);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    auto* info = new QLabel();
    info->setPixmap(iconPixmap(QStringLiteral("info"), orange, 20));
    auto* noteText = new QLabel(QStringLiteral("This action will immediately remove the selected subject assignment from "
                                               "the staff member. This action cannot be undone."));
    noteText->setWordWrap(true);
    noteRow->addWidget(info, 0, Qt::AlignTop);
    noteRow->addWidget(noteText, 1);
    column->addWidget(note);

    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected, ModalDialog::ButtonStyle::Text);
    QPushButton* remove = dialog->addButton(QStringLiteral("Remove Subject"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    remove->setIcon(icon(QStringLiteral("delete"), Qt::white, 18));
    QCoro::Task<int> asked = dialog->exec();
    const int answer = co_await std::move(asked);
    // Only the "Remove Subject" button gives true; any other way of ending the dialog counts as
    // no. The caller's form may have gone during the wait, so removeOne and removeAll check their
    // guarded pointer before going on.
    co_return answer == ModalDialog::Accepted;
}

} // namespace brackenloft
