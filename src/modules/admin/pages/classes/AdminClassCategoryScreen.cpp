/*
 * Lists class categories with a search and three counters, and lets the administrator add, rename
 * and delete them through dialogs. Each load brings the complete list: showPage() keeps it in
 * m_all, derives m_shown from it with the search term, and fills the table from m_shown. The
 * counters are drawn from m_all, so a search narrows the table but not the numbers above it.
 * Adding and renaming share openCategoryDialog(), and all three writes are wrapped by
 * writeAction() with their own messages.
 */
#include "modules/admin/pages/classes/AdminClassCategoryScreen.h"

#include "modules/admin/layout/AdminScaffold.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"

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

// Matches the word anywhere in the name, whatever its case. "Core Elective" counts for both words
// and "Junior Secondary" for neither, so the core and elective cards need not add up to the total.
qint64 countNamesHolding(const Json& categories, const QString& word)
{
    qint64 n = 0;
    for (const Json& c : categories)
        if (nameOf(c).contains(word, Qt::CaseInsensitive))
            ++n;
    return n;
}

} // namespace

QString AdminClassCategoryScreen::addHint()
{
    return tr("e.g. Junior Secondary, Senior Secondary");
}

// The caller supplies what saving means; this dialog only collects the name and insists that it
// isn't blank. An empty starting name serves for adding, the current one for renaming.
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
    // The dialog keeps the save action, so the action refers back to it through a guarded pointer.
    // The raw field pointer relies on the form living as long as the dialog it was given to.
    QPointer<FormDialog> guard(dialog);
    dialog->setSaveAction([guard, field, save]() -> QCoro::Task<bool> {
        // A name of spaces only becomes empty here and never reaches save; other names are passed
        // on without their outer spaces.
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

// Keeps the categories whose name contains the term, ignoring case, in their original order: "sec"
// finds "Junior Secondary". The term is not trimmed, so spaces in it must match too.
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

AdminClassCategoryScreen::AdminClassCategoryScreen(QWidget* parent)
    : RegisterPage({.title = tr("Class Category Management"),
                    .iconName = QStringLiteral("book"),
                    .searchHint = tr("Search Category..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = tr("No Categories Found"),
                    .loadFailed = tr("Failed to load categories"),
                    .availableText = tr("%1 Categories Available"),
                    .totalText = tr("Total Categories: %1"),
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent)
{
    m_totalCard = statCards()->addCard(tr("Total Categories"), QStringLiteral("book"), theme::material::green);
    m_coreCard = statCards()->addCard(tr("Core Categories"), QStringLiteral("school"), theme::material::purple);
    m_electiveCard = statCards()->addCard(tr("Elective Categories"), QStringLiteral("open book"), theme::material::orange);

    m_addButton = toolbar()->addButton(tr("Add Category"), QStringLiteral("add"));
    connect(m_addButton, &QPushButton::clicked, this, &AdminClassCategoryScreen::showAddCategoryModal);

    // The shares add up to 1.00. applyTable() puts the row buttons at column index 2, so that
    // number must follow any change of order here.
    table()->setColumns({{tr("S/N"), 0.10}, {tr("Category"), 0.70}, {tr("Actions"), 0.20}});
    table()->setHeaderHeight(55);
    table()->setRowHeight(64);
    body()->column()->addStretch(1);
    install();
    // Comes last because the reply is drawn into the cards and the table set up above.
    load(1, QString(), Busy::Loading);
}

AdminClassCategoryScreen::~AdminClassCategoryScreen() = default;

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<ApiReply> AdminClassCategoryScreen::fetchPage(int, QString)
{
    // The whole list every time; the search filters it here.
    return ClassService::fetchCategories();
}

void AdminClassCategoryScreen::showPage(const Json& body, const QString& search)
{
    m_all = ClassService::readCategories(body);
    // Filtered before applyTable(), which draws m_shown and knows nothing of the search term.
    m_shown = filterCategories(m_all, search);
    // The list is not split up, so there is just one page, even when the search leaves no rows.
    setPages(1, 1);
    applyTable();
}

// ---- drawing -----------------------------------------------------------------------------

void AdminClassCategoryScreen::drawState()
{
    // Total of all categories, not of the rows left by the search.
    showTotal(qint64(m_all.size()));
    m_totalCard->setValue(qint64(m_all.size()));
    m_coreCard->setValue(countNamesHolding(m_all, QStringLiteral("core")));
    m_electiveCard->setValue(countNamesHolding(m_all, QStringLiteral("elective")));
}

void AdminClassCategoryScreen::applyTable()
{
    QList<QStringList> rows;
    // The number is taken from the rows gathered so far, 0 + 1 for the first. It counts the rows
    // shown, so a search renumbers them from 1 and it must not be used as an id.
    for (const Json& c : m_shown)
        rows.append({QString::number(rows.size() + 1), nameOf(c)});
    table()->setRows(rows);
    for (int r = 0; r < int(m_shown.size()); ++r) {
        // A copy, which each button's handler copies again, so a click acts on the category its
        // row was drawn for even after m_shown has been replaced.
        const Json record = m_shown[size_t(r)];
        table()->setCellWidget(r, 2, rowActions({
            RowAction::edit(tr("Edit Category"), [this, record] { showEditCategoryModal(record); }),
            RowAction::remove(tr("Delete Category"), [this, record] { showDeleteCategoryDialog(record); }),
        }));
    }
}

// ---- dialogs -----------------------------------------------------------------------------

void AdminClassCategoryScreen::showAddCategoryModal()
{
    // The name handed to the write is the trimmed text from the dialog.
    openCategoryDialog(this, tr("Add Class Category"), QString(), addHint(),
                       writeAction([](QString name) { return ClassService::addCategory(name); },
                                   {.done = tr("Category added successfully"),
                                    .failed = tr("Failed to add category"),
                                    .where = QStringLiteral("addCategory")}));
}

void AdminClassCategoryScreen::showEditCategoryModal(const Json& record)
{
    // Only the id is kept for the write, since the new name comes from the dialog. Nothing here
    // compares the names, so saving an unchanged one goes through the same update.
    const QString id = json::string(record, "category_id");
    openCategoryDialog(this, tr("Edit Class Category"), nameOf(record), QString(),
                       writeAction([id](QString name) { return ClassService::updateCategory(id, name); },
                                   {.done = tr("Category updated successfully"),
                                    .failed = tr("Update failed"),
                                    .where = QStringLiteral("updateCategory")}));
}

void AdminClassCategoryScreen::showDeleteCategoryDialog(const Json& record)
{
    const QString id = json::string(record, "category_id");
    // The name appears only in the question; the deletion goes by id. Unlike the other two writes,
    // this action takes no argument.
    askDelete({.title = tr("Delete Category"),
               .message = tr("Are you sure you want to delete \"%1\"?\n\nThis action cannot be undone.").arg(nameOf(record))},
              writeAction([id] { return ClassService::deleteCategory(id); },
                          {.done = tr("Category deleted successfully"),
                           .failed = tr("Delete failed"),
                           .where = QStringLiteral("deleteCategory")}));
}

} // namespace brackenloft
