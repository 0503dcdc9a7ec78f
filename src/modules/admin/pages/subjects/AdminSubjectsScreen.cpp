/*
 * Runs the subjects register: it loads the school's classes, then the first page of subjects, and
 * opens the dialogs that change them. RegisterPage drives the paging through three overrides:
 * fetchPage asks for a page, showPage stores the reply in members, and drawState paints those
 * members. The class list is shared state: it fills the filter, the drop-downs in the dialogs and
 * the names in the table. Coroutines and delayed callbacks hold the page through a QPointer and
 * test it after each wait, since the page can be closed in between. Writes go through writeAction
 * or runWrite, which take the request and the messages to report.
 */
#include "modules/admin/pages/subjects/AdminSubjectsScreen.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace brackenloft {

namespace {

// Label of the filter's first row. That row carries no item data, which is how chooseFilter tells
// it from a real class.
const QString kAllClasses = QStringLiteral("All Classes");

// The choices of one dialog's class drop-down: the class rows in reply order, nothing
// chosen unless the dialog's class is among them. A class that the rows lack stays the
// dialog's choice (shown as no selection), so saving without touching it sends it back.
QComboBox* classChoice(const QList<SubjectService::ClassChoice>& classes, const std::optional<QString>& chosen)
{
    auto* combo = new QComboBox();
    for (const SubjectService::ClassChoice& c : classes)
        combo->addItem(c.name, c.id);
    // findData gives -1 for an id that is not among the rows, and index -1 leaves the box without
    // a selection.
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : -1);
    return combo;
}

// One category as the user reads it and as the backend stores it. Only value is sent, so a label
// can be reworded without touching stored data.
struct CategoryChoice {
    const char* label;
    const char* value;
};
constexpr CategoryChoice kCategories[] = {{"All Students", "all"}, {"Core", "core"}, {"Elective", "elective"}};

// The drop-down of categories with the stored value preselected. The match is exact and
// case-sensitive: "core" selects Core, while "Core" or an unlisted value gives -1 and shows no
// selection. The form still holds such a value and sends it back unless the user picks another.
QComboBox* categoryChoice(const QString& chosen)
{
    auto* combo = new QComboBox();
    for (const CategoryChoice& c : kCategories)
        combo->addItem(QString::fromLatin1(c.label), QString::fromLatin1(c.value));
    combo->setCurrentIndex(combo->findData(chosen));
    return combo;
}

// What an add or edit dialog holds while it is open.
struct SubjectForm {
    // The line edit belongs to the dialog's content, so this pointer may be read only while the
    // dialog exists.
    QLineEdit* name = nullptr;
    // None until a class is picked; the edit dialog fills it before the form is built.
    std::optional<QString> classId;
    QString category = QStringLiteral("all");
};

// Builds the fields shared by the add and edit dialogs. The form's classId and category must be
// set beforehand, because they decide what the drop-downs show first. The drop-downs write each
// pick back into the form, while the name is read from its line edit when saving. The handlers
// share ownership of the form, so it lives as long as the widgets that write to it.
QWidget* buildSubjectForm(const std::shared_ptr<SubjectForm>& form, const QList<SubjectService::ClassChoice>& classes,
                          const QString& name)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    form->name = new QLineEdit(name);
    column->addWidget(labelledField(QStringLiteral("Subject Name"), form->name));

    QComboBox* cls = classChoice(classes, form->classId);
    // The activated signal comes from user picks only, never from setCurrentIndex, so preselecting
    // a row cannot overwrite the form's class.
    QObject::connect(cls, &QComboBox::activated, cls, [form, cls](int index) {
        form->classId = cls->itemData(index).toString();
    });
    column->addWidget(labelledField(QStringLiteral("Class"), cls));

    QComboBox* category = categoryChoice(form->category);
    QObject::connect(category, &QComboBox::activated, category, [form, category](int index) {
        form->category = category->itemData(index).toString();
    });
    column->addWidget(labelledField(QStringLiteral("Subject Category"), category));
    return content;
}

} // namespace

// Sets up the cards, toolbar and columns before install() and starts loading last, so the replies
// find every widget they fill already made.
AdminSubjectsScreen::AdminSubjectsScreen(QWidget* parent)
    : RegisterPage({.title = QStringLiteral("Subjects Management"),
                    .iconName = QStringLiteral("menu_book"),
                    .searchHint = QStringLiteral("Search Subject..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = QStringLiteral("No Subjects Found"),
                    .loadFailed = QStringLiteral("Failed to load subjects"),
                    .availableText = QStringLiteral("%1 Subjects Available"),
                    .totalText = QStringLiteral("Total Subjects: %1"),
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent)
{
    m_totalCard = statCards()->addCard(QStringLiteral("Total Subjects"), QStringLiteral("menu_book"), theme::material::green);
    m_coreCard = statCards()->addCard(QStringLiteral("Core Subjects"), QStringLiteral("school"), theme::material::purple);
    m_electiveCard = statCards()->addCard(QStringLiteral("Elective Subjects"), QStringLiteral("open book"), theme::material::orange);

    toolbar()->setSearchStretch(3);
    m_filter = new QComboBox();
    toolbar()->addWidget(labelledField(QStringLiteral("Filter By Class"), m_filter), 2);
    connect(m_filter, &QComboBox::activated, this, &AdminSubjectsScreen::chooseFilter);
    m_addButton = toolbar()->addButton(QStringLiteral("Add Subject"), QStringLiteral("add"));
    connect(m_addButton, &QPushButton::clicked, this, &AdminSubjectsScreen::showAddSubjectModal);
    m_copyButton = toolbar()->addButton(QStringLiteral("Copy Subjects"), QStringLiteral("copy"));
    connect(m_copyButton, &QPushButton::clicked, this, &AdminSubjectsScreen::showCopySubjectsModal);

    // The widths are shares of the table that add up to 1. The order matters: applyTable fills the
    // cells in this order and puts the buttons in column 4.
    table()->setColumns({{QStringLiteral("S/N"), 0.05},
                         {QStringLiteral("Subject"), 0.32},
                         {QStringLiteral("Class"), 0.20},
                         {QStringLiteral("Category"), 0.13},
                         {QStringLiteral("Actions"), 0.30}});
    install();
    // With no classes read yet, this gives the filter its "All Classes" row, so it is not blank
    // while the lookup runs.
    applyClasses();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    loadData();
}

AdminSubjectsScreen::~AdminSubjectsScreen() = default;

QString AdminSubjectsScreen::className(const std::optional<QString>& classId) const
{
    if (!classId)
        return QStringLiteral("-");
    return m_classNames.value(*classId, QStringLiteral("-"));
}

// ---------------------------------------------------------------------------------------
// Loading

QCoro::Task<void> AdminSubjectsScreen::loadData()
{
    // The page may be destroyed while the coroutine waits, so members are touched only after this
    // pointer has been tested.
    QPointer<AdminSubjectsScreen> self(this);
    QCoro::Task<void> classes = fetchClasses();
    co_await std::move(classes);
    if (!Navigator::isMounted(self))
        co_return;
    // Reached even when the class lookup failed, since fetchClasses handles its own errors. The
    // subjects then load with "-" for their class names.
    load(1, QString(), Busy::Loading);
}

// Replaces the class list and everything drawn from it. A failed or refused lookup leaves the
// previous list in place.
QCoro::Task<void> AdminSubjectsScreen::fetchClasses()
{
    QPointer<AdminSubjectsScreen> self(this);
    std::optional<QList<SubjectService::ClassChoice>> classes;
    // Exceptions are logged and end here, so that loadData goes on to the first page.
    try {
        QCoro::Task<std::optional<QList<SubjectService::ClassChoice>>> lookup = SubjectService::fetchClassChoices();
        classes = co_await std::move(lookup);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Loading the classes"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self) || !classes)
        co_return;
    m_classes = *classes;
    m_classNames.clear();
    for (const SubjectService::ClassChoice& c : m_classes)
        m_classNames.insert(c.id, c.name);
    applyClasses();
    // The table holds class names as text, resolved when drawn, so rows already shown must be
    // drawn again with the new names.
    applyTable();
}

// Not a coroutine itself: it hands on the service's task. With no class selected it passes an
// empty id, which asks for all classes.
QCoro::Task<ApiReply> AdminSubjectsScreen::fetchPage(int page, QString search)
{
    return SubjectService::fetchSubjects(page, search, m_selectedClass.value_or(QString()));
}

void AdminSubjectsScreen::showPage(const Json& body, const QString&)
{
    // Read into a local first: if readSubjectPage throws BadReply, the rows and counters of the
    // previous page stay whole.
    const SubjectService::SubjectPage page = SubjectService::readSubjectPage(body);
    m_subjects = page.subjects;
    m_total = page.total;
    m_core = page.core;
    m_elective = page.elective;
    setPages(page.page, page.pages);
}

// Turns the picked row into the filter and reloads. It goes back to page 1 because the current
// page number may not exist in the narrower list, and it keeps the search text.
void AdminSubjectsScreen::chooseFilter(int index)
{
    const QVariant data = m_filter->itemData(index);
    // The "All Classes" row has no data, so its QVariant is invalid and becomes no filter; any
    // other row gives its class id.
    m_selectedClass = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
    load(1, searchText(), Busy::Refreshing);
}

// ---------------------------------------------------------------------------------------
// Drawing

void AdminSubjectsScreen::drawState()
{
    showTotal(m_total);
    m_totalCard->setValue(m_total);
    m_coreCard->setValue(m_core);
    m_electiveCard->setValue(m_elective);
    applyTable();
}

// Rebuilds the filter from m_classes and selects the current class again. These calls do not emit
// activated, so no reload is started.
void AdminSubjectsScreen::applyClasses()
{
    m_filter->clear();
    m_filter->addItem(kAllClasses);
    for (const SubjectService::ClassChoice& c : m_classes)
        m_filter->addItem(c.name, c.id);
    // Row 0 is "All Classes"; max turns findData's -1 for an unknown id into that row instead of
    // an empty box.
    m_filter->setCurrentIndex(m_selectedClass ? std::max(0, m_filter->findData(*m_selectedClass)) : 0);
}

// Draws m_subjects in two passes: the texts first, then a cell widget with the action buttons for
// each row that setRows has made.
void AdminSubjectsScreen::applyTable()
{
    QList<QStringList> rows;
    for (int i = 0; i < m_subjects.size(); ++i) {
        const SubjectService::Subject& s = m_subjects[i];
        // The serial number runs on across pages: the first row of page 3 is (3 - 1) * 10 + 0 + 1
        // = 21. The product is taken in 64 bits because a page number may be as large as an int
        // can hold.
        rows.append({QString::number(qint64(currentPage() - 1) * SubjectService::pageSize + i + 1), s.name,
                     className(s.classId), s.category.value_or(QString()), QString()});
    }
    table()->setRows(rows);
    for (int i = 0; i < m_subjects.size(); ++i) {
        // A copy, not a reference: the button handlers capture it and can run after m_subjects has
        // been replaced by another page.
        const SubjectService::Subject s = m_subjects[i];
        table()->setCellWidget(i, 4,
                               rowActions({RowAction::view(QStringLiteral("View Details"), [this, s] { showViewSubjectModal(s); }),
                                           RowAction::edit(QStringLiteral("Edit Subject"), [this, s] { showEditSubjectModal(s); }),
                                           RowAction::remove(QStringLiteral("Delete Subject"),
                                                             [this, s] { showDeleteSubjectDialog(s); })}));
    }
}

// ---------------------------------------------------------------------------------------
// Dialogs

void AdminSubjectsScreen::showAddSubjectModal()
{
    auto form = std::make_shared<SubjectForm>();
    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Add Subject")}, buildSubjectForm(form, m_classes, QString()));
    // The request is built when the action runs, so it takes the name, class and category as they
    // stand at that moment, with spaces around the name removed.
    dialog->setSaveAction(writeAction(
        [form] { return SubjectService::addSubject(form->name->text().trimmed(), form->classId, form->category); },
        {.done = QStringLiteral("Subject added successfully"),
         .failed = QStringLiteral("Failed to add subject"),
         .where = QStringLiteral("Add subject")}));
    dialog->open();
}

void AdminSubjectsScreen::showEditSubjectModal(const SubjectService::Subject& subject)
{
    auto form = std::make_shared<SubjectForm>();
    form->classId = subject.classId;
    // A subject stored without a category shows as "All Students", and saving it sends "all".
    form->category = subject.category.value_or(QStringLiteral("all"));
    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Edit Subject")}, buildSubjectForm(form, m_classes, subject.name));
    // The id is copied out because the action outlives the subject reference passed in.
    const QString subjectId = subject.id;
    dialog->setSaveAction(writeAction(
        [form, subjectId] {
            // An edit sends a missing class as an empty text, where an add sends null.
            return SubjectService::updateSubject(subjectId, form->name->text().trimmed(), form->classId.value_or(QString()),
                                                 form->category);
        },
        {.done = QStringLiteral("Subject updated successfully"),
         .failed = QStringLiteral("Update failed"),
         .where = QStringLiteral("Edit subject"),
         .logReply = true}));
    dialog->open();
}

void AdminSubjectsScreen::showViewSubjectModal(const SubjectService::Subject& subject)
{
    auto* dialog = new DetailsDialog(this, {.title = QStringLiteral("Subject Details")});
    dialog->addRow(QStringLiteral("Subject"), subject.name);
    dialog->addRow(QStringLiteral("Class"), className(subject.classId));
    dialog->addRow(QStringLiteral("Category"), subject.category.value_or(QString()));
    dialog->open();
}

void AdminSubjectsScreen::showDeleteSubjectDialog(const SubjectService::Subject& subject)
{
    // Copied for the delayed delete, which runs after this method has returned.
    const QString subjectId = subject.id;
    askDelete({.title = QStringLiteral("Delete Subject"),
               .message = QStringLiteral("Are you sure you want to delete %1?").arg(subject.name)},
              writeAction([subjectId] { return SubjectService::deleteSubject(subjectId); },
                          {.done = QStringLiteral("Subject deleted successfully"),
                           .failed = QStringLiteral("Delete failed"),
                           .where = QStringLiteral("Delete subject")}));
}

namespace {

// The copy dialog: a source class and the ticked destination classes in ticking order.
class CopySubjectsDialog : public ModalDialog {
public:
    // Offers the same classes twice: as a single choice for the source and as tick boxes for the
    // destinations. It only collects the choices; showCopySubjectsModal connects the copy button,
    // checks the choices and sends them.
    CopySubjectsDialog(QWidget* anyWidgetInWindow, const QList<SubjectService::ClassChoice>& classes)
        : ModalDialog(anyWidgetInWindow, {.title = QStringLiteral("Copy Subjects To Other Classes"), .width = 600, .titleColor = QColor()})
    {
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        m_source = classChoice(classes, std::nullopt);
        connect(m_source, &QComboBox::activated, this, [this](int index) { m_sourceId = m_source->itemData(index).toString(); });
        column->addWidget(labelledField(QStringLiteral("Source Class"), m_source));

        auto* frame = new QFrame();
        frame->setObjectName(QStringLiteral("CopyDestinations"));
        theme::setLook(frame, "outlined");
        // The height is fixed and the list scrolls inside it, so a school with many classes does
        // not stretch the dialog.
        frame->setFixedHeight(300);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(1, 1, 1, 1);
        auto* scroll = new QScrollArea();
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* list = new QWidget();
        auto* listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(12, 8, 12, 8);
        for (const SubjectService::ClassChoice& c : classes) {
            auto* tick = new QCheckBox(c.name);
            tick->setAccessibleName(c.name);
            const QString id = c.id;
            // Keeps m_destinations in step with the boxes. Ticking A, then B, then unticking and
            // reticking A leaves B, A. The id is captured by value because the loop variable is
            // gone when the box is toggled.
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                if (on && !m_destinations.contains(id))
                    m_destinations.append(id);
                else if (!on)
                    m_destinations.removeAll(id);
            });
            m_ticks.append({id, tick});
            listLayout->addWidget(tick);
        }
        // The stretch takes up the spare height, keeping a short list at the top.
        listLayout->addStretch(1);
        scroll->setWidget(list);
        frameLayout->addWidget(scroll);
        column->addWidget(frame);
        setContent(content);

        addButton(QStringLiteral("Cancel"), Rejected, ButtonStyle::Text);
        m_copy = addButton(QStringLiteral("Copy Subjects"), -1, ButtonStyle::Filled);
        m_copy->setIcon(icon(QStringLiteral("copy"), Qt::white, 18));
    }

    QComboBox* sourceChoice() const { return m_source; }
    QPushButton* copyButton() const { return m_copy; }
    std::optional<QString> sourceId() const { return m_sourceId; }
    QStringList destinations() const { return m_destinations; }

    // Drops the source class from the destinations, unticking it.
    void dropSourceFromDestinations()
    {
        if (!m_sourceId)
            return;
        // Unticking a ticked box emits toggled, whose handler already removes the id from
        // m_destinations; the removeAll below makes the result independent of the signal.
        for (const auto& [id, tick] : m_ticks)
            if (id == *m_sourceId)
                tick->setChecked(false);
        m_destinations.removeAll(*m_sourceId);
    }

private:
    QComboBox* m_source = nullptr;
    QPushButton* m_copy = nullptr;
    // None until the user picks a source; the drop-down starts without a selection.
    std::optional<QString> m_sourceId;
    QStringList m_destinations;
    // Pairs each class id with its box so that a box can be found by id. The boxes belong to the
    // dialog's widgets.
    QList<QPair<QString, QCheckBox*>> m_ticks;
};

} // namespace

// Copies in two steps: the copy dialog's button checks the choices and opens a confirmation, and
// confirming sends the request. The copy dialog stays open beneath the confirmation, so a refusal
// or a failure returns the user to the same choices.
void AdminSubjectsScreen::showCopySubjectsModal()
{
    auto* dialog = new CopySubjectsDialog(this, m_classes);
    QPointer<CopySubjectsDialog> guard(dialog);
    QPointer<AdminSubjectsScreen> self(this);
    // Shared by both button handlers and the running copy. It is true from confirmation until the
    // reply, and in that time further clicks on either button do nothing.
    auto busy = std::make_shared<bool>(false);
    connect(dialog->copyButton(), &QPushButton::clicked, dialog, [self, guard, busy]() {
        if (*busy || !guard || !Navigator::isMounted(self))
            return;
        const std::optional<QString> source = guard->sourceId();
        if (!source) {
            showToast(self, QStringLiteral("Select source class"), true, kToastMs);
            return;
        }
        // Must come before the empty test: with source 3 and only 3 ticked, the list becomes empty
        // and the user is asked for destinations. With 3 and 5 ticked, only 5 is left.
        guard->dropSourceFromDestinations();
        const QStringList destinations = guard->destinations();
        if (destinations.isEmpty()) {
            showToast(self, QStringLiteral("Select destination classes"), true, kToastMs);
            return;
        }
        QStringList names;
        for (const QString& id : destinations)
            names << self->m_classNames.value(id);
        // The two-argument arg fills both places in one pass, so a class name that itself contains
        // "%2" is not replaced again.
        const QString message =
            QStringLiteral("You are about to copy all subjects from \"%1\" to the following class(es):\n\n%2\n\n"
                           "Any existing subjects already present in the destination classes may be skipped or "
                           "duplicated depending on system rules.\n\nDo you want to continue?")
                .arg(self->m_classNames.value(*source, QStringLiteral("Unknown")), names.join(QStringLiteral(", ")));
        auto* confirm = new ConfirmDialog(self, {.title = QStringLiteral("Confirm Subject Copy"),
                                                 .message = message,
                                                 .confirmText = QStringLiteral("Yes, Copy"),
                                                 .danger = false});
        confirm->confirmButton()->setIcon(icon(QStringLiteral("copy"), Qt::white, 18));
        // The confirmation stays open to show that the copy is running; the coroutine below closes
        // it once the result is known.
        confirm->setCloseOnConfirm(false);
        QPointer<ConfirmDialog> confirmGuard(confirm);
        // Source and destinations are captured by value, so what is sent is exactly what the
        // message named.
        QObject::connect(confirm, &ConfirmDialog::confirmed, confirm, [self, guard, confirmGuard, busy, source, destinations]() {
            if (*busy)
                return;
            *busy = true;
            // The lambda captures nothing and takes everything as parameters, because a coroutine
            // copies its parameters into its own frame while captures stay in the lambda object,
            // which is gone once this handler returns.
            auto run = [](QPointer<AdminSubjectsScreen> self, QPointer<CopySubjectsDialog> guard,
                          QPointer<ConfirmDialog> confirmGuard, std::shared_ptr<bool> busy, QString source,
                          QStringList destinations) -> QCoro::Task<void> {
                // No test is needed here: the coroutine runs straight through to its first wait,
                // still inside the confirmation's own signal. After the wait each pointer is
                // tested again.
                confirmGuard->setBusy(true);
                if (guard) {
                    setButtonBusy(guard->copyButton(), true);
                    guard->setDismissible(false, false);
                }
                // Success is judged by copySucceeded, which looks at the HTTP status and the
                // reply's "success" flag together.
                WriteReport report{.done = QStringLiteral("Subjects copied successfully"),
                                   .failed = QStringLiteral("Copy failed"),
                                   .where = QStringLiteral("Copy subjects"),
                                   .logReply = true,
                                   .succeeded = &SubjectService::copySucceeded};
                // The page may have closed while the confirmation was open; refused() then
                // supplies the task, so the steps after the wait run the same way.
                QCoro::Task<bool> copy =
                    self ? self->runWrite([source, destinations] { return SubjectService::copySubjects(destinations, source); },
                                          std::move(report))
                         : refused();
                const bool ok = co_await std::move(copy);
                *busy = false;
                if (confirmGuard) {
                    confirmGuard->setBusy(false);
                    confirmGuard->done(ok ? ModalDialog::Accepted : ModalDialog::Rejected);
                }
                if (guard) {
                    setButtonBusy(guard->copyButton(), false);
                    guard->setDismissible(true, true);
                    // A failed copy keeps the dialog and its choices for another try.
                    if (ok)
                        guard->done(ModalDialog::Accepted);
                }
            };
            // The source was checked before the confirmation was built, so the optional holds a
            // value. The copy runs on after its task is dropped.
            run(self, guard, confirmGuard, busy, *source, destinations);
        });
        confirm->open();
    });
    dialog->open();
}

} // namespace brackenloft
