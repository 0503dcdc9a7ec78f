#include "modules/admin/pages/classes/AdminClassesScreen.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/classes/AdminClassCategoryScreen.h"
#include "ui/Dialogs.h"
#include "ui/Navigator.h"
#include "ui/Pager.h"
#include "ui/Registry.h"
#include "ui/SearchField.h"
#include "ui/Theme.h"
#include "ui/Toast.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

QString text(const Json& record, const char* key)
{
    return json::string(record, key);
}

// A caption over an input, as the dialogs' fields show them.
void addField(QVBoxLayout* form, const QString& caption, QWidget* input)
{
    auto* label = new QLabel(caption);
    label->setBuddy(input);
    input->setAccessibleName(caption);
    form->addWidget(label);
    form->addWidget(input);
    form->addSpacing(8);
}

QLineEdit* lineEdit(const QString& value = {})
{
    auto* edit = new QLineEdit(value);
    edit->setMinimumHeight(40);
    return edit;
}

QComboBox* choice(const QString& placeholder)
{
    auto* box = new QComboBox();
    box->setPlaceholderText(placeholder);
    box->setMinimumHeight(40);
    return box;
}

// Fills a drop-down with (label, value) pairs and selects value; a value the list does not
// hold is added under fallbackLabel, so what the dialog shows is what it sends.
void fillChoice(QComboBox* box, const QList<QPair<QString, QString>>& items, const std::optional<QString>& value,
                const QString& fallbackLabel)
{
    for (const auto& [label, data] : items)
        box->addItem(label, data);
    int index = -1;
    if (value) {
        index = box->findData(*value);
        if (index < 0) {
            box->addItem(fallbackLabel.isEmpty() ? *value : fallbackLabel, *value);
            index = box->count() - 1;
        }
    }
    box->setCurrentIndex(index);
}

std::optional<QString> chosen(const QComboBox* box)
{
    if (!box || box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toString();
}

QList<QPair<QString, QString>> sectionItems(const Json& sections)
{
    QList<QPair<QString, QString>> items;
    for (const Json& s : sections)
        items.append({text(s, "section_name"), text(s, "section_id")});
    return items;
}

QList<QPair<QString, QString>> categoryItems(const Json& categories)
{
    QList<QPair<QString, QString>> items;
    for (const Json& c : categories)
        items.append({text(c, "category_name"), text(c, "category_name")});
    return items;
}

std::optional<QString> presetOf(const Json& record, const char* key)
{
    const Json* v = json::find(record, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

} // namespace

AdminClassesScreen::AdminClassesScreen(QWidget* parent) : QWidget(parent)
{
    buildPage();
    applyState();
    // The three loads run side by side; each redraws the page when it ends.
    startFetchClasses(1, QString(), false);
    fetchSections();
    fetchCategories(false);
}

AdminClassesScreen::~AdminClassesScreen() = default;

bool AdminClassesScreen::isLoading() const
{
    return m_classesBusy == Busy::Loading || m_categoriesBusy == Busy::Loading;
}

bool AdminClassesScreen::isRefreshing() const
{
    return m_classesBusy == Busy::Refreshing || m_categoriesBusy == Busy::Refreshing;
}

bool AdminClassesScreen::isSearching() const
{
    return m_classesBusy == Busy::Searching;
}

void AdminClassesScreen::buildPage()
{
    auto* body = new RegistryPageBody();
    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("class"), tr("Classes Management")));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, &AdminClassesScreen::refresh);

    auto* stats = body->addSection(new StatCardRow());
    m_totalCard = stats->addCard(tr("Total Classes"), QStringLiteral("class"), theme::indigo);
    m_activeCard = stats->addCard(tr("Active Classes"), QStringLiteral("check circle"), theme::material::green);
    m_inactiveCard = stats->addCard(tr("Inactive Classes"), QStringLiteral("view module"), theme::material::orange);

    m_toolbar = body->addSection(new RegistryToolbar(tr("Search Class...")));
    m_toolbar->searchField()->setPauseMs(kSearchPauseMs);
    connect(m_toolbar->searchField(), &SearchField::searchRequested, this, &AdminClassesScreen::searchClasses);
    m_addClass = m_toolbar->addButton(tr("Add Class"), QStringLiteral("add"));
    connect(m_addClass, &QPushButton::clicked, this, &AdminClassesScreen::showAddClassModal);
    m_addCategory = m_toolbar->addButton(tr("Add Class Category"), QStringLiteral("copy"));
    connect(m_addCategory, &QPushButton::clicked, this, &AdminClassesScreen::showAddCategoryModal);

    m_table = body->addSection(new RegistryTable());
    m_table->setColumns({{tr("S/N"), 0.05},
                         {tr("Class"), 0.22},
                         {tr("Section"), 0.13},
                         {tr("Category"), 0.20},
                         {tr("Students"), 0.09},
                         {tr("Actions"), 0.31}});
    m_table->setEmptyText(tr("No Classes Found"));
    connect(m_table->pager(), &NumberedPager::pageRequested, this, &AdminClassesScreen::goToPage);
    body->column()->addStretch(1);

    m_frame = new AdminScaffold(body, this);
    FrameState state;
    state.pageTitle = tr("Classes Management");
    state.onRetry = [this] { retry(); };
    state.messageCount = 3;
    state.notificationCount = 5;
    state.messageItems = {{1, tr("New Message")}};
    state.notificationItems = {{1, tr("System Alert")}};
    state.onViewAllMessages = [] {};
    state.onViewAllNotifications = [] {};
    state.onProfile = [] {};
    state.onLogout = [] {};
    state.displayName = tr("Admin");
    state.displayRole = tr("Basic Admin");
    m_frame->setState(state);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

// ---- loads -------------------------------------------------------------------------------

void AdminClassesScreen::startFetchClasses(int page, const QString& search, bool silent, bool isSearch)
{
    fetchClasses(page, search, silent, isSearch);
}

QCoro::Task<void> AdminClassesScreen::fetchClasses(int page, QString search, bool silent, bool isSearch)
{
    QPointer<AdminClassesScreen> self(this);
    const quint64 serial = ++m_classesSerial;
    m_classesBusy = silent ? (isSearch ? Busy::Searching : Busy::Refreshing) : Busy::Loading;
    if (!silent)
        m_error.clear();
    applyState();

    std::optional<ClassService::ClassPage> result;
    QString failure;
    try {
        const ClassService::Reply reply = co_await ClassService::fetchClasses(page, search);
        if (reply.succeeded())
            result = ClassService::readClassPage(reply.body);
        else
            failure = reply.message(tr("Failed to load classes"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("fetchClasses"), failure);
    }
    if (!Navigator::isMounted(self) || serial != m_classesSerial)
        co_return; // the page closed, or a newer request owns the list
    m_classesBusy = Busy::None;
    if (result) {
        m_classes = std::move(result->classes);
        m_total = result->total;
        m_active = result->active;
        m_inactive = result->inactive;
        m_totalPages = result->pages;
        m_currentPage = result->page;
        applyTable();
    } else {
        m_error = failure;
    }
    applyState();
}

QCoro::Task<void> AdminClassesScreen::fetchSections()
{
    QPointer<AdminClassesScreen> self(this);
    const quint64 serial = ++m_sectionsSerial;
    try {
        const ClassService::Reply reply = co_await ClassService::fetchSections();
        if (!Navigator::isMounted(self) || serial != m_sectionsSerial)
            co_return;
        const Json* data = json::find(reply.body, "data");
        if (reply.succeeded() && data && data->is_array())
            m_sections = *data;
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchSections"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> AdminClassesScreen::fetchCategories(bool silent)
{
    QPointer<AdminClassesScreen> self(this);
    const quint64 serial = ++m_categoriesSerial;
    m_categoriesBusy = silent ? Busy::Refreshing : Busy::Loading;
    if (!silent)
        m_error.clear();
    applyState();

    std::optional<Json> categories;
    QString failure;
    try {
        const ClassService::Reply reply = co_await ClassService::fetchCategories();
        if (reply.succeeded()) {
            const Json* data = json::find(reply.body, "data");
            if (!data || !data->is_array())
                throw ClassService::BadReply(QStringLiteral("Invalid categories reply: \"data\" is not a list"));
            categories = *data;
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("fetchCategories"), failure);
    }
    if (!Navigator::isMounted(self) || serial != m_categoriesSerial)
        co_return;
    m_categoriesBusy = Busy::None;
    if (categories)
        m_categories = std::move(*categories);
    if (!failure.isEmpty())
        m_error = failure; // a refusal leaves the list as it was and shows nothing
    applyState();
}

void AdminClassesScreen::searchClasses(const QString& text)
{
    m_searchTerm = text;
    m_currentPage = 1;
    startFetchClasses(1, m_searchTerm, true, true);
}

void AdminClassesScreen::goToPage(int page)
{
    startFetchClasses(page, m_searchTerm, true);
}

void AdminClassesScreen::refresh()
{
    SearchField* field = m_toolbar->searchField();
    field->cancelPending();
    m_searchTerm = field->text();
    startFetchClasses(1, m_searchTerm, false);
}

void AdminClassesScreen::retry()
{
    refresh();
    fetchSections();
    fetchCategories(false);
}

void AdminClassesScreen::reloadCurrentPage()
{
    startFetchClasses(m_currentPage, m_searchTerm, true);
}

// ---- drawing -----------------------------------------------------------------------------

void AdminClassesScreen::applyState()
{
    m_frame->setLoading(isLoading());
    m_frame->setErrorMessage(m_error);
    m_header->setSubtitle(tr("%1 Classes Available").arg(m_total));
    m_totalCard->setValue(m_total);
    m_activeCard->setValue(m_active);
    m_inactiveCard->setValue(m_inactive);
    m_toolbar->setSearching(isSearching());
    m_table->setUpdating(isRefreshing());
}

void AdminClassesScreen::applyTable()
{
    const int offset = (m_currentPage - 1) * ClassService::pageSize;
    QList<QStringList> rows;
    for (const Json& c : m_classes)
        rows.append({QString::number(offset + rows.size() + 1), text(c, "name"), text(c, "section"),
                     text(c, "category"), QString::number(json::integer(c, "student_count", 0))});
    m_table->setRows(rows);
    for (int r = 0; r < int(m_classes.size()); ++r) {
        const Json record = m_classes[size_t(r)];
        m_table->setCellWidget(r, 5, rowActions({
            RowAction::view(tr("View Details"), [this, record] { showViewClassModal(record); }),
            RowAction::edit(tr("Edit Class"), [this, record] { showEditClassModal(record); }),
            RowAction::remove(tr("Delete Class"), [this, record] { showDeleteDialog(record); }),
        }));
    }
    m_table->pager()->setTotalText(tr("Total Classes: %1").arg(m_total));
    m_table->pager()->setPages(m_currentPage, m_totalPages);
}

void AdminClassesScreen::toast(const QString& message, bool error)
{
    showToast(this, message, error, kToastMs);
}

// ---- dialogs -----------------------------------------------------------------------------

void AdminClassesScreen::showAddClassModal()
{
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    QLineEdit* name = lineEdit();
    QLineEdit* description = lineEdit();
    QComboBox* section = choice(tr("Section"));
    QComboBox* category = choice(tr("Category"));
    fillChoice(section, sectionItems(m_sections), m_chosenSection, QString());
    fillChoice(category, categoryItems(m_categories), m_chosenCategory, QString());
    addField(column, tr("Class Name"), name);
    addField(column, tr("Description"), description);
    addField(column, tr("Section"), section);
    addField(column, tr("Category"), category);

    // The choices are kept on the page as soon as they are picked.
    QPointer<AdminClassesScreen> self(this);
    connect(section, &QComboBox::activated, this, [this, section] { m_chosenSection = chosen(section); });
    connect(category, &QComboBox::activated, this, [this, category] { m_chosenCategory = chosen(category); });

    auto* dialog = new FormDialog(this, {.title = tr("Add Class")}, form);
    dialog->setSaveAction([self, name, description, section, category]() -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        const std::optional<QString> s = chosen(section);
        const std::optional<QString> c = chosen(category);
        // Name and description go out as typed.
        return self->addClass(ClassService::classFields(name->text(), description->text(),
                                                        s ? Json(json::toStd(*s)) : Json(nullptr),
                                                        c ? Json(json::toStd(*c)) : Json(nullptr)));
    });
    dialog->open();
    name->setFocus();
}

void AdminClassesScreen::showEditClassModal(const Json& record)
{
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    QLineEdit* name = lineEdit(text(record, "name"));
    QLineEdit* description = lineEdit(text(record, "description"));
    QComboBox* section = choice(tr("Section"));
    QComboBox* category = choice(tr("Category"));
    // The dialog's own choices start from the record.
    fillChoice(section, sectionItems(m_sections), presetOf(record, "section_id"), text(record, "section"));
    fillChoice(category, categoryItems(m_categories), presetOf(record, "category"), QString());
    addField(column, tr("Class Name"), name);
    addField(column, tr("Description"), description);
    addField(column, tr("Section"), section);
    addField(column, tr("Category"), category);

    QPointer<AdminClassesScreen> self(this);
    const QString classId = text(record, "class_id");
    auto* dialog = new FormDialog(this, {.title = tr("Edit Class")}, form);
    dialog->setSaveAction([self, classId, name, description, section, category]() -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->updateClass(classId, ClassService::classFields(name->text(), description->text(),
                                                                    json::toStd(chosen(section).value_or(QString())),
                                                                    json::toStd(chosen(category).value_or(QString()))));
    });
    dialog->open();
    name->setFocus();
}

void AdminClassesScreen::showViewClassModal(const Json& record)
{
    auto* dialog = new DetailsDialog(this, {.title = tr("Class Details")});
    dialog->addRow(tr("Class"), text(record, "name"));
    dialog->addRow(tr("Section"), text(record, "section"));
    dialog->addRow(tr("Category"), text(record, "category"));
    dialog->addRow(tr("Students"), QString::number(json::integer(record, "student_count", 0)));
    dialog->addRow(tr("Description"), text(record, "description"));
    dialog->open();
}

void AdminClassesScreen::showDeleteDialog(const Json& record)
{
    runDeleteDialog(record);
}

QCoro::Task<void> AdminClassesScreen::runDeleteDialog(Json record)
{
    QPointer<AdminClassesScreen> self(this);
    const QString classId = text(record, "class_id");
    ConfirmDialog::Options options;
    options.title = tr("Delete Class");
    options.message = tr("Are you sure you want to delete %1?").arg(text(record, "name"));
    std::function<QCoro::Task<bool>()> action = [self, classId]() -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->deleteClass(classId);
    };
    try {
        QCoro::Task<bool> asked = confirmDelete(this, std::move(options), std::move(action));
        co_await asked;
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Delete Class"), QString::fromUtf8(e.what()));
    }
}

void AdminClassesScreen::showAddCategoryModal()
{
    QPointer<AdminClassesScreen> self(this);
    AdminClassCategoryScreen::openCategoryDialog(this, tr("Add Class Category"), QString(),
                                                 AdminClassCategoryScreen::addHint(),
                                                 [self](QString name) -> QCoro::Task<bool> {
                                                     if (!self)
                                                         return []() -> QCoro::Task<bool> { co_return false; }();
                                                     return self->addCategory(name);
                                                 });
}

// ---- actions -----------------------------------------------------------------------------

QCoro::Task<bool> AdminClassesScreen::addClass(Json fields)
{
    QPointer<AdminClassesScreen> self(this);
    bool ok = false;
    try {
        const ClassService::Reply reply = co_await ClassService::addClass(fields);
        ok = reply.succeeded();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("addClass"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return false;
    toast(ok ? tr("Class added successfully") : tr("Failed to add class"), !ok);
    if (ok)
        reloadCurrentPage();
    co_return ok;
}

QCoro::Task<bool> AdminClassesScreen::updateClass(QString classId, Json fields)
{
    QPointer<AdminClassesScreen> self(this);
    bool ok = false;
    try {
        if (classId.isEmpty())
            throw ClassService::BadReply(QStringLiteral("the class has no id"));
        const ClassService::Reply reply = co_await ClassService::updateClass(classId, fields);
        log::line(QStringLiteral("Edit class reply: %1").arg(QString::fromUtf8(json::dump(reply.body))));
        ok = reply.succeeded();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("updateClass"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return false;
    toast(ok ? tr("Class updated successfully") : tr("Update failed"), !ok);
    if (ok)
        reloadCurrentPage();
    co_return ok;
}

QCoro::Task<bool> AdminClassesScreen::deleteClass(QString classId)
{
    QPointer<AdminClassesScreen> self(this);
    bool ok = false;
    try {
        if (classId.isEmpty())
            throw ClassService::BadReply(QStringLiteral("the class has no id"));
        const ClassService::Reply reply = co_await ClassService::deleteClass(classId);
        ok = reply.succeeded();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("deleteClass"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return false;
    toast(ok ? tr("Class deleted successfully") : tr("Delete failed"), !ok);
    if (ok)
        reloadCurrentPage();
    co_return ok;
}

QCoro::Task<bool> AdminClassesScreen::addCategory(QString name)
{
    QPointer<AdminClassesScreen> self(this);
    bool ok = false;
    try {
        const ClassService::Reply reply = co_await ClassService::addCategory(name);
        ok = reply.succeeded();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("addCategory"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return false;
    toast(ok ? tr("Category added successfully") : tr("Failed to add category"), !ok);
    if (ok)
        fetchCategories(true);
    co_return ok;
}

} // namespace brackenloft
