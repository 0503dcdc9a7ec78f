#include "modules/admin/pages/subjects/AdminSubjectsScreen.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "ui/Dialogs.h"
#include "ui/FormField.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Pager.h"
#include "ui/Registry.h"
#include "ui/SearchField.h"
#include "ui/Theme.h"
#include "ui/Toast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace brackenloft {

namespace {

const QString kAllClasses = QStringLiteral("All Classes");

// The choices of one dialog's class drop-down: the class rows in reply order, nothing
// chosen unless the dialog's class is among them. A class that the rows lack stays the
// dialog's choice (shown as no selection), so saving without touching it sends it back.
QComboBox* classChoice(const QList<SubjectService::ClassChoice>& classes, const std::optional<QString>& chosen)
{
    auto* combo = new QComboBox();
    for (const SubjectService::ClassChoice& c : classes)
        combo->addItem(c.name, c.id);
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : -1);
    return combo;
}

struct CategoryChoice {
    const char* label;
    const char* value;
};
constexpr CategoryChoice kCategories[] = {{"All Students", "all"}, {"Core", "core"}, {"Elective", "elective"}};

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
    QLineEdit* name = nullptr;
    std::optional<QString> classId;
    QString category = QStringLiteral("all");
};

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

AdminSubjectsScreen::AdminSubjectsScreen(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Subjects Management"));
    buildPage();
    applyState();
    loadData();
}

AdminSubjectsScreen::~AdminSubjectsScreen() = default;

void AdminSubjectsScreen::buildPage()
{
    auto* body = new RegistryPageBody();

    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("menu_book"), QStringLiteral("Subjects Management")));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, &AdminSubjectsScreen::reload);

    auto* stats = body->addSection(new StatCardRow());
    m_totalCard = stats->addCard(QStringLiteral("Total Subjects"), QStringLiteral("menu_book"), theme::material::green);
    m_coreCard = stats->addCard(QStringLiteral("Core Subjects"), QStringLiteral("school"), theme::material::purple);
    m_electiveCard = stats->addCard(QStringLiteral("Elective Subjects"), QStringLiteral("open book"), theme::material::orange);

    m_toolbar = body->addSection(new RegistryToolbar(QStringLiteral("Search Subject...")));
    m_toolbar->searchField()->setPauseMs(kSearchPauseMs);
    connect(m_toolbar->searchField(), &SearchField::searchRequested, this, &AdminSubjectsScreen::searchSubjects);
    m_toolbar->setSearchStretch(3);
    m_filter = new QComboBox();
    m_toolbar->addWidget(labelledField(QStringLiteral("Filter By Class"), m_filter), 2);
    connect(m_filter, &QComboBox::activated, this, &AdminSubjectsScreen::chooseFilter);
    m_addButton = m_toolbar->addButton(QStringLiteral("Add Subject"), QStringLiteral("add"));
    connect(m_addButton, &QPushButton::clicked, this, &AdminSubjectsScreen::showAddSubjectModal);
    m_copyButton = m_toolbar->addButton(QStringLiteral("Copy Subjects"), QStringLiteral("copy"));
    connect(m_copyButton, &QPushButton::clicked, this, &AdminSubjectsScreen::showCopySubjectsModal);

    m_table = body->addSection(new RegistryTable());
    m_table->setColumns({{QStringLiteral("S/N"), 0.05},
                         {QStringLiteral("Subject"), 0.32},
                         {QStringLiteral("Class"), 0.20},
                         {QStringLiteral("Category"), 0.13},
                         {QStringLiteral("Actions"), 0.30}});
    m_table->setEmptyText(QStringLiteral("No Subjects Found"));
    connect(m_table->pager(), &NumberedPager::pageRequested, this, &AdminSubjectsScreen::goToPage);

    m_frame = new AdminScaffold(body, this);
    FrameState state;
    state.pageTitle = QStringLiteral("Subjects Management");
    state.onRetry = [this] { reload(); };
    state.messageCount = 3;
    state.notificationCount = 5;
    state.messageItems = {{1, QStringLiteral("New Message")}};
    state.notificationItems = {{1, QStringLiteral("System Alert")}};
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    state.onLogout = [] {};
    state.displayName = QStringLiteral("Admin");
    state.displayRole = QStringLiteral("Basic Admin");
    m_frame->setState(state);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    applyClasses();
}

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
    QPointer<AdminSubjectsScreen> self(this);
    co_await fetchClasses();
    if (!Navigator::isMounted(self))
        co_return;
    startFetch(1, QString(), std::nullopt, false);
}

QCoro::Task<void> AdminSubjectsScreen::fetchClasses()
{
    QPointer<AdminSubjectsScreen> self(this);
    std::optional<QList<SubjectService::ClassChoice>> classes;
    try {
        classes = co_await SubjectService::fetchClassChoices();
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
    applyTable();
}

void AdminSubjectsScreen::startFetch(int page, const QString& search, const std::optional<QString>& classId,
                                     bool silent, bool isSearch)
{
    fetchSubjects(page, search, classId, silent, isSearch);
}

QCoro::Task<void> AdminSubjectsScreen::fetchSubjects(int page, QString search, std::optional<QString> classId,
                                                     bool silent, bool isSearch)
{
    const quint64 serial = ++m_listSerial;
    if (!silent) {
        m_loading = true;
        m_error.clear();
    } else if (!isSearch) {
        m_refreshing = true;
    }
    applyState();

    QPointer<AdminSubjectsScreen> self(this);
    std::optional<SubjectService::SubjectPage> result;
    QString error;
    try {
        const SubjectService::Reply reply = co_await SubjectService::fetchSubjects(page, search, classId.value_or(QString()));
        if (reply.succeeded())
            result = SubjectService::readSubjectPage(reply.body);
        else
            error = reply.message(QStringLiteral("Failed to load subjects"));
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Loading the subjects"), QString::fromUtf8(e.what()));
        error = QString::fromUtf8(e.what());
    }
    // A reply that a newer request has overtaken is dropped; the newer one settles the page.
    if (!Navigator::isMounted(self) || serial != m_listSerial)
        co_return;
    if (result) {
        m_subjects = result->subjects;
        m_total = result->total;
        m_core = result->core;
        m_elective = result->elective;
        m_currentPage = result->page;
        m_totalPages = result->pages;
    } else {
        m_error = error;
    }
    m_loading = false;
    m_refreshing = false;
    applyState();
}

void AdminSubjectsScreen::reload()
{
    // "Refresh" and "Retry" show page 1 of what the toolbar shows: the search text in the
    // field and the chosen class.
    m_toolbar->searchField()->cancelPending();
    m_searchText = m_toolbar->searchField()->text();
    m_currentPage = 1;
    startFetch(1, m_searchText, m_selectedClass, false);
}

void AdminSubjectsScreen::reloadAfterAction()
{
    startFetch(m_currentPage, m_searchText, m_selectedClass, true);
}

void AdminSubjectsScreen::searchSubjects(const QString& text)
{
    m_searchText = text;
    m_currentPage = 1;
    startFetch(1, text, m_selectedClass, true, true);
}

void AdminSubjectsScreen::goToPage(int page)
{
    startFetch(page, m_searchText, m_selectedClass, true);
}

void AdminSubjectsScreen::chooseFilter(int index)
{
    const QVariant data = m_filter->itemData(index);
    m_selectedClass = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
    startFetch(1, m_searchText, m_selectedClass, true);
}

// ---------------------------------------------------------------------------------------
// Drawing

void AdminSubjectsScreen::applyState()
{
    m_frame->setLoading(m_loading);
    m_frame->setErrorMessage(m_error);
    m_header->setSubtitle(QStringLiteral("%1 Subjects Available").arg(m_total));
    m_totalCard->setValue(m_total);
    m_coreCard->setValue(m_core);
    m_electiveCard->setValue(m_elective);
    applyTable();
}

void AdminSubjectsScreen::applyClasses()
{
    m_filter->clear();
    m_filter->addItem(kAllClasses);
    for (const SubjectService::ClassChoice& c : m_classes)
        m_filter->addItem(c.name, c.id);
    m_filter->setCurrentIndex(m_selectedClass ? std::max(0, m_filter->findData(*m_selectedClass)) : 0);
}

void AdminSubjectsScreen::applyTable()
{
    QList<QStringList> rows;
    for (int i = 0; i < m_subjects.size(); ++i) {
        const SubjectService::Subject& s = m_subjects[i];
        rows.append({QString::number((m_currentPage - 1) * SubjectService::pageSize + i + 1), s.name,
                     className(s.classId), s.category.value_or(QString()), QString()});
    }
    m_table->setRows(rows);
    for (int i = 0; i < m_subjects.size(); ++i) {
        const SubjectService::Subject s = m_subjects[i];
        m_table->setCellWidget(i, 4,
                               rowActions({RowAction::view(QStringLiteral("View Details"), [this, s] { showViewSubjectModal(s); }),
                                           RowAction::edit(QStringLiteral("Edit Subject"), [this, s] { showEditSubjectModal(s); }),
                                           RowAction::remove(QStringLiteral("Delete Subject"),
                                                             [this, s] { showDeleteSubjectDialog(s); })}));
    }
    m_table->setUpdating(m_refreshing);
    m_table->pager()->setTotalText(QStringLiteral("Total Subjects: %1").arg(m_total));
    m_table->pager()->setPages(m_currentPage, m_totalPages);
}

// ---------------------------------------------------------------------------------------
// Dialogs

void AdminSubjectsScreen::showAddSubjectModal()
{
    auto form = std::make_shared<SubjectForm>();
    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Add Subject")}, buildSubjectForm(form, m_classes, QString()));
    QPointer<AdminSubjectsScreen> self(this);
    dialog->setSaveAction([self, form]() -> QCoro::Task<bool> {
        const bool ok = co_await SubjectService::addSubject(form->name->text().trimmed(), form->classId, form->category);
        if (!Navigator::isMounted(self))
            co_return ok;
        showToast(self, ok ? QStringLiteral("Subject added successfully") : QStringLiteral("Failed to add subject"), !ok, kToastMs);
        if (ok)
            self->reloadAfterAction();
        co_return ok;
    });
    dialog->open();
}

void AdminSubjectsScreen::showEditSubjectModal(const SubjectService::Subject& subject)
{
    auto form = std::make_shared<SubjectForm>();
    form->classId = subject.classId;
    form->category = subject.category.value_or(QStringLiteral("all"));
    auto* dialog = new FormDialog(this, {.title = QStringLiteral("Edit Subject")}, buildSubjectForm(form, m_classes, subject.name));
    QPointer<AdminSubjectsScreen> self(this);
    const QString subjectId = subject.id;
    dialog->setSaveAction([self, form, subjectId]() -> QCoro::Task<bool> {
        const bool ok = co_await SubjectService::updateSubject(subjectId, form->name->text().trimmed(),
                                                               form->classId.value_or(QString()), form->category);
        if (!Navigator::isMounted(self))
            co_return ok;
        showToast(self, ok ? QStringLiteral("Subject updated successfully") : QStringLiteral("Update failed"), !ok, kToastMs);
        if (ok)
            self->reloadAfterAction();
        co_return ok;
    });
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
    QPointer<AdminSubjectsScreen> self(this);
    const QString subjectId = subject.id;
    auto run = [self, subjectId]() -> QCoro::Task<bool> {
        const bool ok = co_await SubjectService::deleteSubject(subjectId);
        if (!Navigator::isMounted(self))
            co_return ok;
        showToast(self, ok ? QStringLiteral("Subject deleted successfully") : QStringLiteral("Delete failed"), !ok, kToastMs);
        if (ok)
            self->reloadAfterAction();
        co_return ok;
    };
    confirmDelete(this,
                  {.title = QStringLiteral("Delete Subject"),
                   .message = QStringLiteral("Are you sure you want to delete %1?").arg(subject.name)},
                  run);
}

namespace {

// The copy dialog: a source class and the ticked destination classes in ticking order.
class CopySubjectsDialog : public ModalDialog {
public:
    CopySubjectsDialog(QWidget* anyWidgetInWindow, const QList<SubjectService::ClassChoice>& classes)
        : ModalDialog(anyWidgetInWindow, {.title = QStringLiteral("Copy Subjects To Other Classes"), .width = 600})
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
        frame->setStyleSheet(QStringLiteral("#CopyDestinations { border: 1px solid %1; border-radius: 8px; }")
                                 .arg(theme::material::grey400.name()));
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
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                if (on && !m_destinations.contains(id))
                    m_destinations.append(id);
                else if (!on)
                    m_destinations.removeAll(id);
            });
            m_ticks.append({id, tick});
            listLayout->addWidget(tick);
        }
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
        for (const auto& [id, tick] : m_ticks)
            if (id == *m_sourceId)
                tick->setChecked(false);
        m_destinations.removeAll(*m_sourceId);
    }

private:
    QComboBox* m_source = nullptr;
    QPushButton* m_copy = nullptr;
    std::optional<QString> m_sourceId;
    QStringList m_destinations;
    QList<QPair<QString, QCheckBox*>> m_ticks;
};

} // namespace

void AdminSubjectsScreen::showCopySubjectsModal()
{
    auto* dialog = new CopySubjectsDialog(this, m_classes);
    QPointer<CopySubjectsDialog> guard(dialog);
    QPointer<AdminSubjectsScreen> self(this);
    auto busy = std::make_shared<bool>(false);
    connect(dialog->copyButton(), &QPushButton::clicked, dialog, [self, guard, busy]() {
        if (*busy || !guard || !Navigator::isMounted(self))
            return;
        const std::optional<QString> source = guard->sourceId();
        if (!source) {
            showToast(self, QStringLiteral("Select source class"), true, kToastMs);
            return;
        }
        guard->dropSourceFromDestinations();
        const QStringList destinations = guard->destinations();
        if (destinations.isEmpty()) {
            showToast(self, QStringLiteral("Select destination classes"), true, kToastMs);
            return;
        }
        QStringList names;
        for (const QString& id : destinations)
            names << self->m_classNames.value(id);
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
        confirm->setCloseOnConfirm(false);
        QPointer<ConfirmDialog> confirmGuard(confirm);
        QObject::connect(confirm, &ConfirmDialog::confirmed, confirm, [self, guard, confirmGuard, busy, source, destinations]() {
            if (*busy)
                return;
            *busy = true;
            auto run = [](QPointer<AdminSubjectsScreen> self, QPointer<CopySubjectsDialog> guard,
                          QPointer<ConfirmDialog> confirmGuard, std::shared_ptr<bool> busy, QString source,
                          QStringList destinations) -> QCoro::Task<void> {
                confirmGuard->setBusy(true);
                if (guard) {
                    setButtonBusy(guard->copyButton(), true);
                    guard->setDismissible(false, false);
                }
                const bool ok = co_await SubjectService::copySubjects(destinations, source);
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
                if (!Navigator::isMounted(self))
                    co_return;
                showToast(self, ok ? QStringLiteral("Subjects copied successfully") : QStringLiteral("Copy failed"), !ok, kToastMs);
                if (ok)
                    self->reloadAfterAction();
            };
            run(self, guard, confirmGuard, busy, *source, destinations);
        });
        confirm->open();
    });
    dialog->open();
}

} // namespace brackenloft
