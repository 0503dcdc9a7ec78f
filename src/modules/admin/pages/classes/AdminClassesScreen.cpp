/*
 * Shows one page of classes as a table with count cards, and runs the dialogs that add, edit, show
 * and delete a class or add a category. RegisterPage drives the list through the overrides:
 * fetchPage makes the request, and showPage turns the reply into the members that drawState and
 * applyTable draw from. Sections and categories are read by two coroutines of the page's own, each
 * with a serial that lets only the newest reply through. A dialog fills its drop-downs once, when
 * it is opened, so a lookup that ends later does not change it.
 */
#include "modules/admin/pages/classes/AdminClassesScreen.h"

#include "core/Log.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/classes/AdminClassCategoryScreen.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/Navigator.h"
#include "ui/register/Registry.h"
#include "ui/Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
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
    // Adding items to an empty box that has a placeholder selects nothing, so the selection is set
    // explicitly once the list is complete. With values "1" and "2" and a wanted "7", findData
    // gives -1, a third item is added and index becomes 3 - 1 = 2.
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
    // Without a value, index is still -1: nothing is selected, the placeholder shows and chosen()
    // gives nullopt.
    box->setCurrentIndex(index);
}

// Gives the stored value of the selected item, not its label; nullopt means that nothing is
// selected, which the add and edit dialogs send in different ways.
std::optional<QString> chosen(const QComboBox* box)
{
    if (!box || box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toString();
}

// A section is shown by its name but sent by its id, so two sections with the same name remain
// distinct choices.
QList<QPair<QString, QString>> sectionItems(const Json& sections)
{
    QList<QPair<QString, QString>> items;
    for (const Json& s : sections)
        items.append({text(s, "section_name"), text(s, "section_id")});
    return items;
}

// The name serves as both label and value, because a class record holds its category by name;
// findData can then match the record's "category" directly.
QList<QPair<QString, QString>> categoryItems(const Json& categories)
{
    QList<QPair<QString, QString>> items;
    for (const Json& c : categories)
        items.append({text(c, "category_name"), text(c, "category_name")});
    return items;
}

} // namespace

AdminClassesScreen::AdminClassesScreen(QWidget* parent)
    : RegisterPage({.title = tr("Classes Management"),
                    .iconName = QStringLiteral("class"),
                    .searchHint = tr("Search Class..."),
                    .searchPauseMs = kSearchPauseMs,
                    .emptyText = tr("No Classes Found"),
                    .loadFailed = tr("Failed to load classes"),
                    .availableText = tr("%1 Classes Available"),
                    .totalText = tr("Total Classes: %1"),
                    .frame = [](QWidget* body) { return new AdminScaffold(body); }},
                   parent)
{
    m_totalCard = statCards()->addCard(tr("Total Classes"), QStringLiteral("class"), theme::indigo);
    m_activeCard = statCards()->addCard(tr("Active Classes"), QStringLiteral("check circle"), theme::material::green);
    m_inactiveCard = statCards()->addCard(tr("Inactive Classes"), QStringLiteral("view module"), theme::material::orange);

    m_addClass = toolbar()->addButton(tr("Add Class"), QStringLiteral("add"));
    connect(m_addClass, &QPushButton::clicked, this, &AdminClassesScreen::showAddClassModal);
    m_addCategory = toolbar()->addButton(tr("Add Class Category"), QStringLiteral("copy"));
    connect(m_addCategory, &QPushButton::clicked, this, &AdminClassesScreen::showAddCategoryModal);

    // The widths are shares of the table and add up to 1. The order is tied to applyTable, which
    // fills the first five columns with text and puts the buttons in column 5.
    table()->setColumns({{tr("S/N"), 0.05},
                         {tr("Class"), 0.22},
                         {tr("Section"), 0.13},
                         {tr("Category"), 0.20},
                         {tr("Students"), 0.09},
                         {tr("Actions"), 0.31}});
    body()->column()->addStretch(1);
    install([this] { retry(); });

    // The three loads run side by side; each redraws the page when it ends.
    load(1, QString(), Busy::Loading);
    fetchSections();
    fetchCategories(false);
}

AdminClassesScreen::~AdminClassesScreen() = default;

// The page counts as loading while either the class list or the category lookup is; the sections
// lookup has no busy state and does not show here.
bool AdminClassesScreen::isLoading() const
{
    return RegisterPage::isLoading() || m_categoriesBusy == Busy::Loading;
}

bool AdminClassesScreen::isRefreshing() const
{
    return RegisterPage::isRefreshing() || m_categoriesBusy == Busy::Refreshing;
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<ApiReply> AdminClassesScreen::fetchPage(int page, QString search)
{
    return ClassService::fetchClasses(page, search);
}

// The reply is read in full into a local first. If readClassPage throws, no member has changed and
// the previous list and counts are still whole.
void AdminClassesScreen::showPage(const Json& body, const QString&)
{
    ClassService::ClassPage page = ClassService::readClassPage(body);
    m_classes = std::move(page.classes);
    m_total = page.total;
    m_active = page.active;
    m_inactive = page.inactive;
    // The page number must be set before applyTable, which works out the serial numbers from
    // currentPage().
    setPages(page.page, page.pages);
    applyTable();
}

// Loads the choices for the Section drop-downs in the background. A refusal, a body without a
// "data" list or an exception leaves m_sections as it was, and an exception is only logged.
QCoro::Task<void> AdminClassesScreen::fetchSections()
{
    QPointer<AdminClassesScreen> self(this);
    const quint64 serial = ++m_sectionsSerial;
    try {
        QCoro::Task<ApiReply> request = ClassService::fetchSections();
        const ApiReply reply = co_await std::move(request);
        // The page may have been closed while the request ran. The mounted check must come first,
        // since comparing the serial already reads a member.
        if (!Navigator::isMounted(self) || serial != m_sectionsSerial)
            co_return;
        const Json* data = json::find(reply.body, "data");
        if (reply.succeeded() && data && data->is_array())
            m_sections = *data;
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("fetchSections"), QString::fromUtf8(e.what()));
    }
}

// Loads the category lookup and takes part in the page's busy and error state. A silent load
// counts as refreshing and keeps an error already on show; a normal one counts as loading and
// clears it.
QCoro::Task<void> AdminClassesScreen::fetchCategories(bool silent)
{
    QPointer<AdminClassesScreen> self(this);
    const quint64 serial = ++m_categoriesSerial;
    m_categoriesBusy = silent ? Busy::Refreshing : Busy::Loading;
    if (!silent)
        clearErrorMessage();
    applyState();

    // The outcome is gathered in locals, so that success, refusal and exception all pass the
    // single check below before any member is touched.
    std::optional<Json> categories;
    QString failure;
    try {
        QCoro::Task<ApiReply> request = ClassService::fetchCategories();
        const ApiReply reply = co_await std::move(request);
        if (reply.succeeded())
            categories = ClassService::readCategories(reply.body);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("fetchCategories"), failure);
    }
    if (!Navigator::isMounted(self) || serial != m_categoriesSerial)
        co_return;
    // Only the newest load gets here and resets the busy state. An older one returning late must
    // not, or the page would look idle while the newer request is still running.
    m_categoriesBusy = Busy::None;
    if (categories)
        m_categories = std::move(*categories);
    if (!failure.isEmpty())
        setErrorMessage(failure); // a refusal leaves the list as it was and shows nothing
    applyState();
}

// Starting the lookups again raises their serials, so replies still under way from the earlier
// attempt are dropped when they arrive.
void AdminClassesScreen::retry()
{
    refresh();
    fetchSections();
    fetchCategories(false);
}

// ---- drawing -----------------------------------------------------------------------------

void AdminClassesScreen::drawState()
{
    showTotal(m_total);
    m_totalCard->setValue(m_total);
    m_activeCard->setValue(m_active);
    m_inactiveCard->setValue(m_inactive);
    toolbar()->setSearching(isSearching());
}

void AdminClassesScreen::applyTable()
{
    // Serial numbers run on across pages: on page 3 the offset is (3 - 1) * 10 = 20, so the first
    // row is 21. The cast comes before the multiplication because a page number near the top of
    // int would overflow it.
    const qint64 offset = qint64(currentPage() - 1) * ClassService::pageSize;
    QList<QStringList> rows;
    for (const Json& c : m_classes)
        rows.append({QString::number(offset + rows.size() + 1), text(c, "name"), text(c, "section"),
                     text(c, "category"), QString::number(json::integer(c, "student_count", 0))});
    table()->setRows(rows);
    for (int r = 0; r < int(m_classes.size()); ++r) {
        // Each row's buttons capture their own copy of the record. They go on acting on the class
        // the row showed, even after m_classes has been replaced by another page.
        const Json record = m_classes[size_t(r)];
        table()->setCellWidget(r, 5, rowActions({
            RowAction::view(tr("View Details"), [this, record] { showViewClassModal(record); }),
            RowAction::edit(tr("Edit Class"), [this, record] { showEditClassModal(record); }),
            RowAction::remove(tr("Delete Class"), [this, record] { showDeleteDialog(record); }),
        }));
    }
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
    // The previous choices are selected again when the dialog is reopened. If the lookup no longer
    // holds a remembered section, the empty fallback label makes its id appear as the text.
    fillChoice(section, sectionItems(m_sections), m_chosenSection, QString());
    fillChoice(category, categoryItems(m_categories), m_chosenCategory, QString());
    addField(column, tr("Class Name"), name);
    addField(column, tr("Description"), description);
    addField(column, tr("Section"), section);
    addField(column, tr("Category"), category);

    // The choices are kept on the page as soon as they are picked.
    connect(section, &QComboBox::activated, this, [this, section] { m_chosenSection = chosen(section); });
    // The activated signal comes only from a pick by the user, not from a selection set in code.
    connect(category, &QComboBox::activated, this, [this, category] { m_chosenCategory = chosen(category); });

    auto* dialog = new FormDialog(this, {.title = tr("Add Class")}, form);
    // The action holds the input widgets, not their contents, so the fields are read when it runs
    // and carry what the user has typed by then.
    dialog->setSaveAction(writeAction(
        [name, description, section, category] {
            // A drop-down left without a choice is sent as null, which keeps "nothing chosen"
            // apart from an empty text.
            const std::optional<QString> s = chosen(section);
            const std::optional<QString> c = chosen(category);
            // Name and description go out as typed.
            return ClassService::addClass(ClassService::classFields(name->text(), description->text(),
                                                                    s ? Json(json::toStd(*s)) : Json(nullptr),
                                                                    c ? Json(json::toStd(*c)) : Json(nullptr)));
        },
        {.done = tr("Class added successfully"), .failed = tr("Failed to add class"), .where = QStringLiteral("addClass")}));
    dialog->open();
    name->setFocus();
}

// Opens the same four fields filled from the record. The drop-downs have no link to
// m_chosenSection or m_chosenCategory, so editing a class does not alter what the next Add Class
// dialog starts with.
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
    fillChoice(section, sectionItems(m_sections), json::optionalText(record, "section_id"), text(record, "section"));
    // The record's section is matched by id with its name as the fallback label. For id "9" named
    // "B" and an empty lookup, the box gets one item "B" with the value "9", and saving sends "9"
    // back unchanged. The category needs no separate label, as its value is already its name.
    fillChoice(category, categoryItems(m_categories), json::optionalText(record, "category"), QString());
    addField(column, tr("Class Name"), name);
    addField(column, tr("Description"), description);
    addField(column, tr("Section"), section);
    addField(column, tr("Category"), category);

    const QString classId = text(record, "class_id");
    auto* dialog = new FormDialog(this, {.title = tr("Edit Class")}, form);
    dialog->setSaveAction(writeAction(
        [classId, name, description, section, category] {
            // Unlike the add dialog, a missing choice goes out here as an empty string, not as
            // null.
            return ClassService::updateClass(classId, ClassService::classFields(
                                                          name->text(), description->text(),
                                                          json::toStd(chosen(section).value_or(QString())),
                                                          json::toStd(chosen(category).value_or(QString()))));
        },
        {.done = tr("Class updated successfully"),
         .failed = tr("Update failed"),
         .where = QStringLiteral("Edit class"),
         .logReply = true}));
    dialog->open();
    name->setFocus();
}

// Shows the record as the table received it; no request is made, so the details are as old as the
// loaded page.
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

// The id is copied out for the action and the name serves only the question. An empty id is turned
// down by deleteClass before anything is sent.
void AdminClassesScreen::showDeleteDialog(const Json& record)
{
    const QString classId = text(record, "class_id");
    askDelete({.title = tr("Delete Class"), .message = tr("Are you sure you want to delete %1?").arg(text(record, "name"))},
              writeAction([classId] { return ClassService::deleteClass(classId); },
                          {.done = tr("Class deleted successfully"),
                           .failed = tr("Delete failed"),
                           .where = QStringLiteral("deleteClass")}));
}

// Borrows the name dialog of the categories page, so both pages check a category name in the same
// way. The class list holds no categories of its own to update, so only the lookup is reloaded,
// which makes the new name a choice the next time a class dialog is opened.
void AdminClassesScreen::showAddCategoryModal()
{
    // The lookup is read again, silently; the list stays as it is.
    AdminClassCategoryScreen::openCategoryDialog(
        this, tr("Add Class Category"), QString(), AdminClassCategoryScreen::addHint(),
        writeAction([](QString name) { return ClassService::addCategory(name); },
                    {.done = tr("Category added successfully"),
                     .failed = tr("Failed to add category"),
                     .where = QStringLiteral("addCategory"),
                     .then = [this] { fetchCategories(true); }}));
}

} // namespace brackenloft
