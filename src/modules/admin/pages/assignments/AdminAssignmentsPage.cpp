/*
 * Shows the coursework of one class or of every class as a read-only table, with a class filter, a
 * text search, paging and a details dialog. The base page drives the loads and calls the overrides
 * here: fetchPage sends the request, readList turns the reply into rows and a deferred update, and
 * drawState and drawRows paint the result. Three class values keep the filter honest: the one
 * selected, the one the latest request was made for, and the one the rows on screen belong to. A
 * failed read copies the last of these back into the selection.
 */
#include "modules/admin/pages/assignments/AdminAssignmentsPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/net/DocumentAddress.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/platform/UrlLauncher.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// One string in three roles: the label of the first choice, its item data, and the class_id sent
// when no class is selected. Rewording it for display would also change the request.
const QString kAssignmentsAllClasses = QStringLiteral("All Classes");

WorkspaceListConfig adminAssignmentsConfig()
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    c.frameTitle = QStringLiteral("Coursework & Assignment Audit Desk");
    c.headerIcon = QStringLiteral("assignment");
    c.headerTitle = QStringLiteral("Ecosystem Tasks Ledger: All Classes Monitoring");
    c.headerSubtitle = QStringLiteral("Read-only administrative dashboard workspace. Audit coursework coverage distribution "
                                      "indexes, cross-reference due intervals, and preview notes structures.");
    c.accent = theme::material::indigo;
    c.searchHint = QStringLiteral("Search assignments via title parameters...");
    c.searchPauseMs = brackenloft::config().assignmentSearchPauseMs;
    c.resetTooltip = QStringLiteral("Clear Filter Configurations");
    c.searchStretch = 5;
    c.emptyText = QStringLiteral("No matching evaluation tasks found within this tracking workspace parameters view.");
    c.dragToScroll = true;
    // Starting text only; drawState replaces it with the real total.
    c.pagerSuffix = QStringLiteral(" (Total 0 Items)");
    c.stepTooltips = {QStringLiteral("First Page"), QStringLiteral("Prev Page"), QStringLiteral("Next Page"),
                      QStringLiteral("Last Page")};
    c.listHeaders = HeaderStyle::JsonFirst;
    c.refusedText = QStringLiteral("Ecosystem query sync execution issue.");
    c.refusalReadsMessage = true;
    // Tied to refused(), which records the requested class as that of the rows on the ground that
    // the rows are gone. Turning this off without changing refused() would leave old rows under
    // the wrong class.
    c.refusalEmptiesRows = true;
    c.networkText = QStringLiteral("Error establishing network query data-stream pipeline.");
    c.firstLoadFailed = QStringLiteral("Failed to synchronize operational metrics within the assignments registry.");
    c.floatingToasts = true;
    c.toastColor = theme::material::indigo700;
    c.toastMs = 1200;
    return c;
}

} // namespace

// The class box must exist before any load starts, because fetchAdminClasses refills it; so the
// controls and columns come first, then install(), and the first load last.
AdminAssignmentsPage::AdminAssignmentsPage(QWidget* parent)
    : WorkspaceListPage(adminAssignmentsConfig(), parent)
{
    setObjectName(QStringLiteral("AdminAssignmentsPage"));
    m_refresh = addHeaderButton(QStringLiteral("Refresh Data"), QStringLiteral("refresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { refreshData(); });

    m_classChoice = new QComboBox();
    m_classChoice->setObjectName(QStringLiteral("ClassroomContextFilter"));
    fillClassChoice();
    addFilterControl(labelledField(QStringLiteral("Classroom Context Filter"), m_classChoice), 3);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so
    // fillClassChoice can rebuild the box without starting another read.
    connect(m_classChoice, &QComboBox::activated, this, [this](int index) {
        const QString value = m_classChoice->itemData(index).toString();
        // "No class" is held as an empty optional, not as the label. The read starts again at page
        // 1, since the current page number belongs to the previous class's list.
        m_selectedClass = value == kAssignmentsAllClasses ? std::nullopt : std::optional<QString>(value);
        fetchList(1);
    });

    // The shares add up to 1.00. drawRows addresses these columns by position (1, 3 and 4 hold
    // widgets), so reordering them means changing the indexes there too.
    table()->setColumns({{QStringLiteral("S/N"), 0.07},
                         {QStringLiteral("Classroom Context"), 0.18},
                         {QStringLiteral("Deadline Target"), 0.18},
                         {QStringLiteral("Document Type"), 0.14},
                         {QStringLiteral("Task Details & Actions"), 0.43}});
    table()->setMinimumTableWidth(900);

    install();
    startFirstLoad();
}

// Rebuilds the box from m_classes and m_selectedClass, so it has to run after either of them
// changes. It alters neither and requests nothing.
void AdminAssignmentsPage::fillClassChoice()
{
    m_classChoice->clear();
    m_classChoice->addItem(kAssignmentsAllClasses, kAssignmentsAllClasses);
    for (const ClassOption& option : m_classes)
        m_classChoice->addItem(option.nameOr(QStringLiteral("Class Node")), option.id.value_or(QString()));
    const QString value = m_selectedClass.value_or(kAssignmentsAllClasses);
    int index = m_classChoice->findData(value);
    // Reached only for a selected class that the loaded list lacks, as the all-classes entry was
    // just added and is found. With "7" selected and absent, "Class (7)" goes in at the top, so
    // the box still names the filter in force.
    if (index < 0) {
        m_classChoice->insertItem(0, QStringLiteral("Class (%1)").arg(value), value);
        index = 0;
    }
    m_classChoice->setCurrentIndex(index);
}

// Gives true only when a new class list was stored. On failure the previous classes and the box
// stay as they were.
QCoro::Task<bool> AdminAssignmentsPage::fetchAdminClasses()
{
    // The page can be destroyed while the request is pending. The guarded pointer is taken before
    // the wait, and no member may be touched after it until the check below has passed.
    QPointer<AdminAssignmentsPage> self(this);
    QCoro::Task<std::optional<QList<ClassOption>>> request = readAdminClasses(
        HeaderStyle::JsonFirst, QStringLiteral("Unable to synchronize authorized classroom metadata indices."),
        QStringLiteral("[ERROR] Class configuration vector load break: "));
    std::optional<QList<ClassOption>> classes = co_await std::move(request);
    if (!classes || !Navigator::isMounted(self))
        co_return false;
    m_classes = std::move(*classes);
    fillClassChoice();
    co_return true;
}

// The result is dropped on purpose of the signature: a failed class read is not passed on to the
// caller.
QCoro::Task<void> AdminAssignmentsPage::runLookups()
{
    QCoro::Task<bool> classes = fetchAdminClasses();
    co_await std::move(classes);
}

// The class read is handed over as a callable, not as a running task, so refreshAfter decides when
// it begins.
QCoro::Task<void> AdminAssignmentsPage::refreshData()
{
    QCoro::Task<void> refreshing = refreshAfter([this] { return fetchAdminClasses(); }, QStringLiteral("Task ledger schemas refreshed cleanly."));
    co_await std::move(refreshing);
}

// Clears only the class choice and redraws the box; it does not read the list itself.
void AdminAssignmentsPage::resetPageFilters()
{
    m_selectedClass.reset();
    fillClassChoice();
}

QCoro::Task<ApiReply> AdminAssignmentsPage::fetchPage(int page, QString search)
{
    // Remembers the class this request is for, because the user may choose another one before the
    // reply arrives.
    m_readClass = m_selectedClass;
    Query query;
    // class_id is sent even without a selection, then as the all-classes text; search is left out
    // when empty.
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("admin_id"), Session::adminId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), config().pageSize)
        .add(QStringLiteral("class_id"), m_selectedClass.value_or(kAssignmentsAllClasses));
    if (!search.isEmpty())
        query.add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getAdminAssignments"), query, HeaderStyle::JsonFirst);
}

// Leaves the page's own fields alone: the total, heading and class are changed only when the
// returned apply function runs. A missing or null list gives no rows, while a value of another
// type is thrown as a BadReply.
WorkspaceListPage::ListReply AdminAssignmentsPage::readList(const Json& body)
{
    ListReply out;
    if (const Json* list = json::find(body, "assignments"); list && !list->is_null()) {
        if (!list->is_array())
            throw BadReply(QStringLiteral("\"assignments\" is not a list"));
        out.rows = *list;
    }
    // Without a "total", the number of rows received stands in: 8 rows give 8. A missing page
    // count means one page.
    const qint64 total = json::integer(body, "total", qint64(out.rows.size()));
    out.totalPages = int(json::integer(body, "total_pages", 1));
    QString scope = QStringLiteral("All Classes Monitoring");
    if (m_selectedClass && !m_classes.isEmpty()) {
        // Replaced by the class's name when its id is in the loaded list, so this wording remains
        // only for an id that is not there.
        scope = QStringLiteral("Filtered Scope");
        for (const ClassOption& option : m_classes)
            if (option.id.value_or(QString()) == *m_selectedClass) {
                scope = option.nameOr(QStringLiteral("Classroom scope"));
                break;
            }
    }
    // Everything but the page pointer is captured by value, so the update depends neither on the
    // reply body nor on a later change of m_readClass.
    out.apply = [this, total, scope, classId = m_readClass] {
        m_total = total;
        m_scope = scope;
        m_rowsClass = classId;
    };
    return out;
}

// Without this, a later failed read would move the filter back to the class shown before the
// refusal.
void AdminAssignmentsPage::refused(const ApiReply& reply)
{
    Q_UNUSED(reply)
    m_rowsClass = m_readClass; // the rows are emptied: the class asked for stands
}

// With rows of class "7" shown and a failed read for "9", the box returns to "7". Until a class
// has been recorded, it returns to all classes.
void AdminAssignmentsPage::readFailedKeepingRows()
{
    // The rows, total and heading are still those of their own class: the filter names it.
    m_selectedClass = m_rowsClass;
    fillClassChoice();
}

void AdminAssignmentsPage::drawState()
{
    headerCard()->setTitle(QStringLiteral("Ecosystem Tasks Ledger: ") + m_scope);
    pager()->setStatusSuffix(QStringLiteral(" (Total %1 Items)").arg(m_total));
}

// Works in two passes: setRows first creates the rows with their plain texts, then the widgets are
// placed into them. Columns 1, 3 and 4 get no text in the first pass.
void AdminAssignmentsPage::drawRows()
{
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        cells.append({QString::number(rowNumber(i)), QString(),
                      json::optionalText(r, "due_date").value_or(QStringLiteral("No Deadline Bound"))});
    }
    table()->setRows(cells);
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json record = rows()[size_t(i)];
        auto* chip = new ColorPill(json::optionalText(record, "class_name").value_or(QStringLiteral("Unassigned")));
        chip->setColors(theme::material::indigo700, withAlpha(theme::material::indigo, 0.1),
                        withAlpha(theme::material::indigo, 0.25));
        chip->setPressable(false);
        table()->setCellWidget(i, 1, chip);

        // A missing type reads "N/A" and a blank one "LINK". Upper-casing comes before the colour
        // choice, so "pdf" also gets the red badge; anything else is amber.
        QString type = json::optionalText(record, "file_type").value_or(QStringLiteral("N/A"));
        if (type.trimmed().isEmpty())
            type = QStringLiteral("LINK");
        type = type.toUpper();
        auto* badge = new ColorPill(type);
        badge->setObjectName(QStringLiteral("DocumentTypeBadge"));
        const QColor tone = type == QLatin1String("PDF") ? theme::material::red800 : theme::material::amber800;
        badge->setColors(tone, withAlpha(tone, 0.1), withAlpha(tone, 0.3));
        badge->setPressable(false);
        badge->setBold(true);
        table()->setCellWidget(i, 3, badge);

        auto* cell = new QWidget();
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        const QString description = json::string(record, "description");
        auto* text = new QLabel();
        text->setObjectName(QStringLiteral("TaskInstructions"));
        // Descriptions are stored data; plain text keeps the label from interpreting markup in
        // them.
        text->setTextFormat(Qt::PlainText);
        text->setMaximumWidth(360);
        if (description.isEmpty()) {
            text->setText(QStringLiteral("No instruction parameters supplied."));
            text->setStyleSheet(QStringLiteral("color: %1; font-style: italic;").arg(theme::material::grey600.name()));
        } else {
            // Shortened to the same 360 pixels as the label's maximum width; the tooltip carries
            // the full description.
            text->setText(text->fontMetrics().elidedText(description, Qt::ElideRight, 360));
            text->setToolTip(description);
        }
        row->addWidget(text, 1);
        const QString title = json::optionalText(record, "title").value_or(QStringLiteral("Evaluations"));
        const QString instructions =
            description.isEmpty() ? QStringLiteral("No explicit instruction text provided.") : description;
        auto* expand = new QToolButton();
        expand->setIcon(icon(QStringLiteral("open_in_new"), theme::material::indigo, 18));
        expand->setToolTip(QStringLiteral("Expand Text Instructions View"));
        expand->setAccessibleName(expand->toolTip());
        // The handler keeps its own copies of the texts, so it does not depend on the row list,
        // which later loads replace.
        connect(expand, &QToolButton::clicked, this, [this, title, instructions] { openDetailsOverlayDialog(title, instructions); });
        row->addWidget(expand);
        const QString path = json::string(record, "file_path");
        // Records without a file get no download button.
        if (!path.isEmpty()) {
            auto* download = new QToolButton();
            download->setIcon(icon(QStringLiteral("download"), theme::material::teal, 18));
            download->setToolTip(QStringLiteral("Download Associated Resource Attachment"));
            download->setAccessibleName(download->toolTip());
            connect(download, &QToolButton::clicked, this, [this, path] { downloadOrViewFile(path); });
            row->addWidget(download);
        }
        table()->setCellWidget(i, 4, cell);
    }
}

// Returns the dialog after opening it, for callers that need to reach it; the row button ignores
// the result.
ModalDialog* AdminAssignmentsPage::openDetailsOverlayDialog(const QString& title, const QString& instructions)
{
    auto* dialog = new ModalDialog(this, {.title = title, .dismissOnBarrier = true, .width = 460 + 48});
    dialog->setTitleIcon(QStringLiteral("assignment"), theme::material::indigo);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("INSTRUCTIONAL TASK OUTLINE DETAILS"));
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(theme::material::grey600.name()));
    column->addWidget(caption);
    auto* text = new QLabel(instructions);
    text->setObjectName(QStringLiteral("InstructionText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMargin(10);
    auto* box = new QScrollArea();
    // Lets the label follow the width of the scroll area, so long text wraps and scrolls downwards
    // once it exceeds the 280 pixel limit.
    box->setWidgetResizable(true);
    box->setWidget(text);
    box->setMaximumHeight(280);
    box->setStyleSheet(QStringLiteral("QScrollArea { border: 1px solid %1; border-radius: 8px; }").arg(theme::material::grey300.name()));
    column->addWidget(box);
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Dismiss Overlay View"), ModalDialog::Accepted);
    dialog->open();
    return dialog;
}

// Runs its checks in order, and the first that fails shows one error toast and ends the call:
// empty path, invalid address, not a web address, then failure to open.
void AdminAssignmentsPage::downloadOrViewFile(const QString& path)
{
    const QString aborted = QStringLiteral("Platform layer restriction aborted document routing.");
    if (path.isEmpty()) {
        showPageToast(QStringLiteral("No secure document pathway associated with this record entry."), true);
        return;
    }
    const QUrl url = documents::documentUrl(path);
    if (!url.isValid()) {
        showPageToast(aborted, true);
        return;
    }
    // The address as stored (encoded where it must be), opened only when it is a web address.
    if (!isWebUrl(url)) {
        showPageToast(QStringLiteral("Could not establish a browser window process to handle download routing."), true);
        return;
    }
    if (!openExternalUrl(url))
        showPageToast(aborted, true);
}

} // namespace brackenloft
