#include "modules/admin/pages/classes/AdminClassCategoryScreen.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "ui/Dialogs.h"
#include "ui/Navigator.h"
#include "ui/Pager.h"
#include "ui/Registry.h"
#include "ui/SearchField.h"
#include "ui/Theme.h"
#include "ui/Toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

QString nameOf(const Json& category)
{
    return json::string(category, "category_name");
}

qint64 countNamesHolding(const Json& categories, const QString& word)
{
    qint64 n = 0;
    for (const Json& c : categories)
        if (nameOf(c).contains(word, Qt::CaseInsensitive))
            ++n;
    return n;
}

QCoro::Task<bool> refused()
{
    co_return false;
}

} // namespace

QString AdminClassCategoryScreen::addHint()
{
    return tr("e.g. Junior Secondary, Senior Secondary");
}

FormDialog* AdminClassCategoryScreen::openCategoryDialog(QWidget* page, const QString& title, const QString& name,
                                                         const QString& hint,
                                                         std::function<QCoro::Task<bool>(QString)> save)
{
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(tr("Category Name"));
    auto* field = new QLineEdit(name);
    field->setMinimumHeight(40);
    field->setPlaceholderText(hint);
    field->setAccessibleName(tr("Category Name"));
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);

    auto* dialog = new FormDialog(page, {.title = title}, form);
    QPointer<FormDialog> guard(dialog);
    dialog->setSaveAction([guard, field, save]() -> QCoro::Task<bool> {
        const QString trimmed = field->text().trimmed();
        if (trimmed.isEmpty()) {
            showToast(guard, tr("Category name is required"), true, kToastMs);
            return refused();
        }
        return save(trimmed);
    });
    dialog->open();
    field->setFocus();
    return dialog;
}

Json AdminClassCategoryScreen::filterCategories(const Json& categories, const QString& term)
{
    if (term.isEmpty())
        return categories;
    Json shown = Json::array();
    for (const Json& c : categories)
        if (nameOf(c).toLower().contains(term.toLower()))
            shown.push_back(c);
    return shown;
}

AdminClassCategoryScreen::AdminClassCategoryScreen(QWidget* parent) : QWidget(parent)
{
    buildPage();
    applyState();
    startFetch(QString(), false);
}

AdminClassCategoryScreen::~AdminClassCategoryScreen() = default;

void AdminClassCategoryScreen::buildPage()
{
    auto* body = new RegistryPageBody();
    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("book"), tr("Class Category Management")));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, &AdminClassCategoryScreen::refresh);

    auto* stats = body->addSection(new StatCardRow());
    m_totalCard = stats->addCard(tr("Total Categories"), QStringLiteral("book"), theme::material::green);
    m_coreCard = stats->addCard(tr("Core Categories"), QStringLiteral("school"), theme::material::purple);
    m_electiveCard = stats->addCard(tr("Elective Categories"), QStringLiteral("open book"), theme::material::orange);

    m_toolbar = body->addSection(new RegistryToolbar(tr("Search Category...")));
    m_toolbar->searchField()->setPauseMs(kSearchPauseMs);
    connect(m_toolbar->searchField(), &SearchField::searchRequested, this,
            &AdminClassCategoryScreen::searchCategories);
    m_addButton = m_toolbar->addButton(tr("Add Category"), QStringLiteral("add"));
    connect(m_addButton, &QPushButton::clicked, this, &AdminClassCategoryScreen::showAddCategoryModal);

    m_table = body->addSection(new RegistryTable());
    m_table->setColumns({{tr("S/N"), 0.10}, {tr("Category"), 0.70}, {tr("Actions"), 0.20}});
    m_table->setEmptyText(tr("No Categories Found"));
    m_table->setHeaderHeight(55);
    m_table->setRowHeight(64);
    // The whole list is one page: the number 1 reloads it, the arrows stay disabled.
    connect(m_table->pager(), &NumberedPager::pageRequested, this, [this] { startFetch(m_searchTerm, true); });
    body->column()->addStretch(1);

    m_frame = new AdminScaffold(body, this);
    FrameState state;
    state.pageTitle = tr("Class Category Management");
    state.onRetry = [this] { refresh(); };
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

void AdminClassCategoryScreen::startFetch(const QString& search, bool silent, bool isSearch)
{
    fetchCategories(search, silent, isSearch);
}

QCoro::Task<void> AdminClassCategoryScreen::fetchCategories(QString search, bool silent, bool isSearch)
{
    QPointer<AdminClassCategoryScreen> self(this);
    const quint64 serial = ++m_serial;
    m_busy = silent ? (isSearch ? Busy::Searching : Busy::Refreshing) : Busy::Loading;
    if (!silent)
        m_error.clear();
    applyState();

    std::optional<Json> all;
    QString failure;
    try {
        const ClassService::Reply reply = co_await ClassService::fetchCategories();
        if (reply.succeeded()) {
            const Json* data = json::find(reply.body, "data");
            if (!data || !data->is_array())
                throw ClassService::BadReply(QStringLiteral("Invalid categories reply: \"data\" is not a list"));
            all = *data;
        } else {
            failure = reply.message(tr("Failed to load categories"));
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("fetchCategories"), failure);
    }
    if (!Navigator::isMounted(self) || serial != m_serial)
        co_return; // the page closed, or a newer request owns the list
    m_busy = Busy::None;
    if (all) {
        m_all = std::move(*all);
        m_shown = filterCategories(m_all, search);
        applyTable();
    } else {
        m_error = failure;
    }
    applyState();
}

void AdminClassCategoryScreen::searchCategories(const QString& text)
{
    m_searchTerm = text;
    startFetch(m_searchTerm, true, true);
}

void AdminClassCategoryScreen::refresh()
{
    SearchField* field = m_toolbar->searchField();
    field->cancelPending();
    m_searchTerm = field->text();
    startFetch(m_searchTerm, false);
}

void AdminClassCategoryScreen::reloadAfterAction()
{
    startFetch(m_searchTerm, true);
}

// ---- drawing -----------------------------------------------------------------------------

void AdminClassCategoryScreen::applyState()
{
    const qint64 total = qint64(m_all.size());
    m_frame->setLoading(isLoading());
    m_frame->setErrorMessage(m_error);
    m_header->setSubtitle(tr("%1 Categories Available").arg(total));
    m_totalCard->setValue(total);
    m_coreCard->setValue(countNamesHolding(m_all, QStringLiteral("core")));
    m_electiveCard->setValue(countNamesHolding(m_all, QStringLiteral("elective")));
    m_table->setUpdating(isRefreshing());
}

void AdminClassCategoryScreen::applyTable()
{
    QList<QStringList> rows;
    for (const Json& c : m_shown)
        rows.append({QString::number(rows.size() + 1), nameOf(c)});
    m_table->setRows(rows);
    for (int r = 0; r < int(m_shown.size()); ++r) {
        const Json record = m_shown[size_t(r)];
        m_table->setCellWidget(r, 2, rowActions({
            RowAction::edit(tr("Edit Category"), [this, record] { showEditCategoryModal(record); }),
            RowAction::remove(tr("Delete Category"), [this, record] { showDeleteCategoryDialog(record); }),
        }));
    }
    m_table->pager()->setTotalText(tr("Total Categories: %1").arg(m_all.size()));
    m_table->pager()->setPages(1, 1);
}

void AdminClassCategoryScreen::toast(const QString& message, bool error)
{
    showToast(this, message, error, kToastMs);
}

// ---- dialogs -----------------------------------------------------------------------------

void AdminClassCategoryScreen::showAddCategoryModal()
{
    QPointer<AdminClassCategoryScreen> self(this);
    openCategoryDialog(this, tr("Add Class Category"), QString(), addHint(),
                       [self](QString name) -> QCoro::Task<bool> {
                           return self ? self->addCategory(name) : refused();
                       });
}

void AdminClassCategoryScreen::showEditCategoryModal(const Json& record)
{
    QPointer<AdminClassCategoryScreen> self(this);
    const QString id = json::string(record, "category_id");
    openCategoryDialog(this, tr("Edit Class Category"), nameOf(record), QString(),
                       [self, id](QString name) -> QCoro::Task<bool> {
                           return self ? self->updateCategory(id, name) : refused();
                       });
}

void AdminClassCategoryScreen::showDeleteCategoryDialog(const Json& record)
{
    runDeleteDialog(record);
}

QCoro::Task<void> AdminClassCategoryScreen::runDeleteDialog(Json record)
{
    QPointer<AdminClassCategoryScreen> self(this);
    const QString id = json::string(record, "category_id");
    ConfirmDialog::Options options;
    options.title = tr("Delete Category");
    options.message = tr("Are you sure you want to delete \"%1\"?\n\nThis action cannot be undone.").arg(nameOf(record));
    std::function<QCoro::Task<bool>()> action = [self, id]() -> QCoro::Task<bool> {
        return self ? self->deleteCategory(id) : refused();
    };
    try {
        QCoro::Task<bool> asked = confirmDelete(this, std::move(options), std::move(action));
        co_await asked;
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Delete Category"), QString::fromUtf8(e.what()));
    }
}

// ---- actions -----------------------------------------------------------------------------

QCoro::Task<bool> AdminClassCategoryScreen::addCategory(QString name)
{
    QPointer<AdminClassCategoryScreen> self(this);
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
        reloadAfterAction();
    co_return ok;
}

QCoro::Task<bool> AdminClassCategoryScreen::updateCategory(QString categoryId, QString name)
{
    QPointer<AdminClassCategoryScreen> self(this);
    bool ok = false;
    try {
        if (categoryId.isEmpty())
            throw ClassService::BadReply(QStringLiteral("the category has no id"));
        const ClassService::Reply reply = co_await ClassService::updateCategory(categoryId, name);
        ok = reply.succeeded();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("updateCategory"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return false;
    toast(ok ? tr("Category updated successfully") : tr("Update failed"), !ok);
    if (ok)
        reloadAfterAction();
    co_return ok;
}

QCoro::Task<bool> AdminClassCategoryScreen::deleteCategory(QString categoryId)
{
    QPointer<AdminClassCategoryScreen> self(this);
    bool ok = false;
    try {
        if (categoryId.isEmpty())
            throw ClassService::BadReply(QStringLiteral("the category has no id"));
        const ClassService::Reply reply = co_await ClassService::deleteCategory(categoryId);
        ok = reply.succeeded();
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("deleteCategory"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return false;
    toast(ok ? tr("Category deleted successfully") : tr("Delete failed"), !ok);
    if (ok)
        reloadAfterAction();
    co_return ok;
}

} // namespace brackenloft
