/*
 * Shows the teacher's assignments in a paged table and drives viewing, creating, editing, deleting
 * and opening them. The list cycle goes through the overrides: fetchPage sends the request,
 * readList turns the body into rows plus a deferred update of the counters, and drawRows and
 * drawState put both on screen. After a create, an update or a delete the list is fetched again
 * from the server; rows are not patched locally. Work that waits on the network runs in
 * coroutines, which check that the page or its labels still exist before touching them. runLookups
 * fills m_classes, the classes the create and update dialogs are given.
 */
#include "modules/teacher/pages/assignments/StaffAssignmentsPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/TeacherLookups.h"
#include "core/net/DocumentAddress.h"
#include "core/records/AssignmentRecord.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "modules/teacher/pages/assignments/AssignmentFormDialog.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/platform/UrlLauncher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kTitle = QStringLiteral("Teacher Curriculum Hub");

// Runs in the constructor's initializer list, before the page itself is built, so nothing in here
// may refer to the page. What needs the page, such as buttons and tiles, is added in the
// constructor body.
WorkspaceListConfig staffAssignmentsConfig()
{
    WorkspaceListConfig c;
    // The scaffold is chosen through a callback that receives the body widget, so none is created
    // while these settings are being put together.
    c.frame = [](QWidget* body) { return new StaffScaffold(body); };
    c.frameTitle = kTitle;
    c.displayName = QStringLiteral("Teacher");
    c.displayRole = QStringLiteral("Class Teacher");
    c.headerIcon = QStringLiteral("assignment");
    c.headerTitle = QStringLiteral("Continuous Assessments & Homework Hub");
    c.headerSubtitle = QStringLiteral("Upload tasks, attach external PDF/Doc resources, and audit distributed curriculum "
                                      "timelines across your classes.");
    c.accent = theme::material::orange800;
    c.searchHint = QStringLiteral("Search assignments collection via details metadata text...");
    c.searchPauseMs = 0;
    c.resetTooltip = QStringLiteral("Reset Filters Matrix");
    c.emptyText = QStringLiteral("No assignments deployed yet under this search criteria profile.");
    c.dragToScroll = true;
    c.pagerSuffix = QStringLiteral(" data slots");
    c.stepTooltips = {QStringLiteral("First Page"), QStringLiteral("Prev Page"), QStringLiteral("Next Page"),
                      QStringLiteral("Last Page")};
    c.listHeaders = HeaderStyle::AuthOnly;
    // Exactly 200 counts as a list that arrived; a 204, for one, makes this false although it is
    // in the 2xx range.
    c.listSucceeded = [](const ApiReply& reply) { return reply.status == 200; };
    c.refusedText = QStringLiteral("Assignments database connection issues");
    c.refusalReadsMessage = true;
    // Ends in a colon and a space because the flag after it asks for the error to be added at the
    // end.
    c.networkText = QStringLiteral("Network pipeline failure retrieving assignments ledger: ");
    c.networkTextEndsWithError = true;
    c.unreadableText = QStringLiteral("Server returned invalid response.");
    c.firstLoadFailed = QStringLiteral("Failed to sync operational records with assignment gateway.");
    c.lookupsAfterFirstRead = true;
    c.floatingToasts = true;
    c.toastColor = theme::material::green700;
    c.toastMs = 2000;
    return c;
}

// The details dialog's labelled value: the label (small, grey) over the value.
QWidget* metaField(const QString& label, const QString& value, QLabel** valueLabel = nullptr)
{
    auto* w = new QWidget();
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::material::grey600.name()));
    auto* text = new QLabel(value);
    // The value label takes the caption as its object name, so a particular value can be found in
    // the dialog by its caption, for example "Academic Matrix".
    text->setObjectName(label);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-weight: 600;"));
    v->addWidget(caption);
    v->addWidget(text);
    // Lets the caller change the value later. The label still belongs to the returned widget and
    // must not be used once that is gone.
    if (valueLabel)
        *valueLabel = text;
    return w;
}

// Equal stretch factors of 1 make the two widgets share the row evenly. The returned layout has no
// parent yet: the caller has to add it to another layout, which then takes over the row and gives
// the widgets their parent.
QHBoxLayout* sideBySide(QWidget* a, QWidget* b)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    row->addWidget(a, 1);
    row->addWidget(b, 1);
    return row;
}

// Settles the details dialog's resource label: its text and icon, and the link box's format
// line and icon when the record has a document.
void setResourceLabel(QLabel* label, QLabel* iconLabel, const QString& text, const QString& iconName, const QColor& color)
{
    // One pixmap serves both icons, so the one beside the label and the one in the link box cannot
    // differ.
    const QPixmap pixmap = icon(iconName, color, 20).pixmap(20, 20);
    label->setText(text);
    iconLabel->setPixmap(pixmap);
    // The link box's widgets are reached through dynamic properties on the label. For a record
    // without a document the properties were not set, the variant holds nothing, the cast gives
    // null and the step is skipped.
    if (auto* format = qobject_cast<QLabel*>(label->property("formatLabel").value<QObject*>()))
        format->setText(QStringLiteral("Format: ") + text);
    if (auto* kind = qobject_cast<QLabel*>(label->property("kindIcon").value<QObject*>()))
        kind->setPixmap(pixmap);
}

} // namespace

// The buttons, tiles and columns are made before install() and startFirstLoad(), because drawState
// and drawRows use them without a null check. A widget those two methods need has to be created
// above these last two calls.
StaffAssignmentsPage::StaffAssignmentsPage(QWidget* parent)
    : WorkspaceListPage(staffAssignmentsConfig(), parent)
{
    setObjectName(QStringLiteral("StaffAssignmentsPage"));
    m_new = addHeaderButton(QStringLiteral("New Assignment"), QStringLiteral("add"));
    connect(m_new, &QPushButton::clicked, this, [this] { openCreateAssignmentModal(); });
    m_refresh = addHeaderIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh Assignments"));
    // Asks for the page on show, so a refresh keeps the teacher's place in the list.
    connect(m_refresh, &QToolButton::clicked, this, [this] { fetchList(currentPage()); });

    m_totalTile = addMetricTile(theme::material::orange800, QStringLiteral("collections_bookmark"),
                                QStringLiteral("TOTAL TASKS COMPILED"));
    m_termTile = addMetricTile(theme::material::indigo, QStringLiteral("menu_book"), QStringLiteral("ACTIVE TERM VOLUME"));
    m_classTile = addMetricTile(theme::material::teal, QStringLiteral("room_preferences"),
                                QStringLiteral("TARGET EVALUATION GROUPS"));

    // The widths are shares of the table: 0.06 + 0.14 + 0.2 + 0.14 + 0.17 + 0.15 + 0.14 = 1.0, so
    // a new column has to take its share from the others. drawRows addresses columns 1, 5 and 6 by
    // number, so a change of order has to be made there as well.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Target Class"), 0.14},
                         {QStringLiteral("Assignment Details / Scope"), 0.2},
                         {QStringLiteral("Academic Matrix"), 0.14},
                         {QStringLiteral("Date Configured"), 0.17},
                         {QStringLiteral("Resource Attachment"), 0.15},
                         {QStringLiteral("Actions"), 0.14}});
    table()->setMinimumTableWidth(1000);
    table()->setRowHeight(64);

    install();
    startFirstLoad();
}

// Limits the list to the school and the staff member of the session. It is a plain function that
// passes on the request's task without waiting for it, so a request that fails is noticed where
// that task is awaited.
QCoro::Task<ApiReply> StaffAssignmentsPage::fetchPage(int page, QString search)
{
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId())
        .add(QStringLiteral("staff_id"), Session::staffId())
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("per_page"), config().pageSize);
    // Without a search text the key is left out entirely, not sent with an empty value.
    if (!search.isEmpty())
        query.add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/get-staff-assignments"), query, HeaderStyle::AuthOnly);
}

// Reads the reply without changing the page: the counters wait in locals until out.apply is run. A
// BadReply thrown in here therefore leaves the tiles' numbers as they were.
WorkspaceListPage::ListReply StaffAssignmentsPage::readList(const Json& body)
{
    ListReply out;
    // A missing or null list leaves out.rows at its default and is no error. A value of another
    // kind, such as an object or a text, is rejected, so drawRows does not index into something
    // that is not a list.
    if (const Json* list = json::find(body, "assignments"); list && !list->is_null()) {
        if (!list->is_array())
            throw BadReply(QStringLiteral("\"assignments\" is not a list"));
        out.rows = *list;
    }
    const Json& stats = json::object(body, "stats");
    const qint64 total = json::integer(stats, "total");
    const qint64 terms = json::integer(stats, "term_count");
    const qint64 classes = json::integer(stats, "active_classes");
    // A reply that gives no page count is read as having one page.
    out.totalPages = int(json::integer(json::object(body, "pagination"), "total_pages", 1));
    // The three numbers are captured by value, because this runs after readList has returned and
    // its locals are gone. It also holds the page pointer, so it may only be run while the page
    // exists.
    out.apply = [this, total, terms, classes] {
        m_total = total;
        m_termCount = terms;
        m_activeClasses = classes;
    };
    return out;
}

// Draws from the counters that readList's apply step stores, so that step has to come first for
// new figures to show. The refresh button is off while the table loads, which keeps a click from
// starting a second fetch on top of the running one.
void StaffAssignmentsPage::drawState()
{
    m_totalTile->setValue(QString::number(m_total) + QStringLiteral(" Assignments"));
    m_termTile->setValue(QString::number(m_termCount) + QStringLiteral(" Tasks Running"));
    m_classTile->setValue(QString::number(m_activeClasses) + QStringLiteral(" Covered Classes"));
    m_refresh->setEnabled(!isTableLoading());
}

// Goes over the rows twice. The first pass collects the plain texts and hands them over in one
// call; the second adds fonts, links and actions by row and column, and so needs the table items
// to be there already.
void StaffAssignmentsPage::drawRows()
{
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        // Five texts for seven columns: the attachment and the actions follow in the second pass.
        // The fourth text has two lines, so term "First" and session "A" give "First" over "(A)",
        // and a record with neither gives "Unassigned" over "(N/A)".
        cells.append({QString::number(rowNumber(i)), assignments::classLabel(r), json::string(r, "description"),
                      json::optionalText(r, "term").value_or(QStringLiteral("Unassigned")) + QLatin1Char('\n')
                          + QLatin1Char('(') + json::optionalText(r, "session").value_or(QStringLiteral("N/A"))
                          + QLatin1Char(')'),
                      assignments::formatDate(json::string(r, "created_at"), QStringLiteral("MMM dd, yyyy | hh:mm AP"))});
    }
    table()->setRows(cells);
    QTableWidget* grid = table()->table();
    for (int i = 0; i < int(rows().size()); ++i) {
        // The view and edit actions below capture this record by value, so a click acts on the
        // assignment that was drawn in the row even if rows() has been replaced since.
        const Json record = rows()[size_t(i)];
        if (QTableWidgetItem* cls = grid->item(i, 1)) {
            QFont f = cls->font();
            f.setWeight(QFont::DemiBold);
            cls->setFont(f);
        }
        const QString path = json::string(record, "file_path");
        if (!path.isEmpty()) {
            auto* link = new QPushButton(icon(QStringLiteral("insert_drive_file"), theme::material::blue, 16),
                                         QStringLiteral("View Resource"));
            link->setAccessibleName(QStringLiteral("View Resource"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(theme::material::blue.name()));
            // Stays an optional, so that "no type stored" reaches handleResourceLaunch as such;
            // there a missing and an empty type both mean that the address decides.
            const std::optional<QString> type = json::optionalText(record, "file_type");
            connect(link, &QPushButton::clicked, this, [this, path, type] { handleResourceLaunch(path, type); });
            table()->setCellWidget(i, 5, link);
        } else {
            table()->setCellText(i, 5, QStringLiteral("No document attachment"));
            if (QTableWidgetItem* none = grid->item(i, 5))
                none->setForeground(theme::material::grey600);
        }
        // May have no value. The delete button is shown all the same, and confirmDeleteAssignment
        // then returns without opening a dialog.
        const std::optional<QString> id = assignments::recordId(record);
        RowAction view{QStringLiteral("visibility"), theme::material::teal, QStringLiteral("Preview Assignment"),
                       [this, record] { openViewAssignmentModal(record); }};
        RowAction edit{QStringLiteral("edit"), theme::material::blue, QStringLiteral("Edit Assignment"),
                       [this, record] { openUpdateAssignmentModal(record); }};
        RowAction remove{QStringLiteral("delete"), theme::material::red, QStringLiteral("Delete Assignment"),
                         [this, id] { confirmDeleteAssignment(id); }};
        table()->setCellWidget(i, 6, rowActions({view, edit, remove}));
    }
}

// Derives the class choices from the teacher's students, where a class comes up once for each
// student in it. Students in classes 7, 7 and 9 give two options. m_classes is replaced only when
// the whole list has been read, so a failed request or a status other than 200 keeps the earlier
// options; an exception is logged and not shown to the teacher.
QCoro::Task<void> StaffAssignmentsPage::runLookups()
{
    QPointer<StaffAssignmentsPage> self(this);
    try {
        QCoro::Task<ApiReply> request = lookups::fetchStaffStudentsByStaffRole(1, 100, HeaderStyle::JsonFirst);
        ApiReply reply = co_await std::move(request);
        // The page may be closed during the wait, so this test comes before the first use of a
        // member.
        if (!Navigator::isMounted(self) || reply.status != 200)
            co_return;
        QList<ClassOption> options;
        QSet<QString> seen;
        const Json& students = json::array(reply.body, "students");
        for (const Json& student : students) {
            const std::optional<QString> id = json::optionalText(student, "class_id");
            // A student without a class adds no option. For a repeated class the first student's
            // row decides the name.
            if (!id || seen.contains(*id))
                continue;
            seen.insert(*id);
            // A class without a name is still offered, under its identifier: class_id 12 becomes
            // "Class (12)".
            options.append({id, json::optionalText(student, "class_name").value_or(QStringLiteral("Class (%1)").arg(*id))});
        }
        m_classes = options;
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Error fetching layout class references: ") + QString::fromUtf8(e.what()));
    }
}

// Connects the dialog's signals before opening it, so that none is missed. The page is the
// receiver of all three connections, which therefore end with it. The create dialog passes true
// for reloadFirstPage, the update dialog false.
void StaffAssignmentsPage::watchDialog(AssignmentFormDialog* dialog, bool reloadFirstPage)
{
    connect(dialog, &AssignmentFormDialog::sending, this, [this](bool on) { setTableLoading(on); });
    connect(dialog, &AssignmentFormDialog::failed, this, [this](const QString& message) { showPageToast(message, true); });
    connect(dialog, &AssignmentFormDialog::stored, this, [this, reloadFirstPage](const QString& message) {
        showPageToast(message);
        // The current page is read when the signal arrives, not when the dialog opened. With page
        // 3 on show, a stored update reloads page 3 and a stored new assignment goes to page 1.
        fetchList(reloadFirstPage ? 1 : currentPage());
    });
    dialog->open();
}

// Passing no record is what sets this apart from an update. The dialog gets the classes known at
// this moment, an empty list if runLookups has not finished or has failed.
AssignmentFormDialog* StaffAssignmentsPage::openCreateAssignmentModal()
{
    auto* dialog = new AssignmentFormDialog(this, m_classes, std::nullopt);
    watchDialog(dialog, true);
    return dialog;
}

AssignmentFormDialog* StaffAssignmentsPage::openUpdateAssignmentModal(const Json& record)
{
    if (!assignments::recordId(record))
        return nullptr; // an update needs the record's identifier in its path
    auto* dialog = new AssignmentFormDialog(this, m_classes, record);
    watchDialog(dialog, false);
    return dialog;
}

// Fills the dialog from the row's record without asking the server for it again. Just the resource
// type can need a request, and that one runs on while the dialog is already open.
ModalDialog* StaffAssignmentsPage::openViewAssignmentModal(const Json& record)
{
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Assignment Details Overview"), .width = 550});
    dialog->setTitleIcon(QStringLiteral("assignment"), theme::material::orange800);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(14);

    const QString matrix = json::optionalText(record, "term").value_or(QStringLiteral("N/A")) + QStringLiteral(" (")
                           + json::optionalText(record, "session").value_or(QStringLiteral("N/A")) + QLatin1Char(')');
    column->addLayout(sideBySide(metaField(QStringLiteral("Target Class Group"), assignments::classLabel(record)),
                                 metaField(QStringLiteral("Academic Matrix"), matrix)));
    // The value label is kept because its text is settled at the end of this method or, after a
    // probe, later still.
    QLabel* resource = nullptr;
    auto* resourceField = metaField(QStringLiteral("Resource Type"), QString(), &resource);
    auto* resourceIcon = new QLabel();
    resourceIcon->setObjectName(QStringLiteral("ResourceTypeIcon"));
    // Index 1 lies between the caption at 0 and the value label. The cast holds because metaField
    // builds its widget on a QVBoxLayout.
    static_cast<QVBoxLayout*>(resourceField->layout())->insertWidget(1, resourceIcon);
    column->addLayout(sideBySide(
        metaField(QStringLiteral("Date Deployed"),
                  assignments::formatDate(json::string(record, "created_at"), QStringLiteral("MMMM dd, yyyy | hh:mm AP"))),
        resourceField));

    auto* scopeCaption = new QLabel(QStringLiteral("Instructions / Scope"));
    column->addWidget(scopeCaption);
    auto* scope = new QLabel(json::optionalText(record, "description")
                                 .value_or(QStringLiteral("No explicit scope text instructions provided.")));
    scope->setObjectName(QStringLiteral("AssignmentScope"));
    scope->setWordWrap(true);
    // Shows the description as it was typed: characters such as "<b>" appear as text and are not
    // taken as markup.
    scope->setTextFormat(Qt::PlainText);
    scope->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scope->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 10px;")
                             .arg(theme::material::grey100.name(), theme::material::grey300.name()));
    column->addWidget(scope);

    column->addWidget(new QLabel(QStringLiteral("Resource Framework Link")));
    auto* linkBox = new QWidget();
    linkBox->setObjectName(QStringLiteral("ResourceLinkBox"));
    auto* linkRow = new QHBoxLayout(linkBox);
    const QString path = json::string(record, "file_path");
    const std::optional<QString> type = json::optionalText(record, "file_type");
    if (!path.isEmpty()) {
        auto* kindIcon = new QLabel();
        linkRow->addWidget(kindIcon);
        auto* lines = new QVBoxLayout();
        lines->addWidget(new QLabel(QStringLiteral("Curriculum Task Attached Resource")));
        auto* format = new QLabel();
        format->setObjectName(QStringLiteral("ResourceFormat"));
        lines->addWidget(format);
        linkRow->addLayout(lines, 1);
        auto* launch = new QPushButton(QStringLiteral("Launch File"));
        launch->setAccessibleName(QStringLiteral("Launch File"));
        connect(launch, &QPushButton::clicked, this, [this, path, type] { handleResourceLaunch(path, type); });
        linkRow->addWidget(launch);
        // The format line and its icon follow the resource label (setResourceLabel).
        resource->setProperty("formatLabel", QVariant::fromValue<QObject*>(format));
        // Both properties have to be set before the first setResourceLabel call below, or the link
        // box would miss its text and icon. They are stored as QObject pointers because that is
        // the type setResourceLabel reads them back as.
        resource->setProperty("kindIcon", QVariant::fromValue<QObject*>(kindIcon));
    } else {
        auto* broken = new QLabel();
        broken->setPixmap(icon(QStringLiteral("link_off"), theme::material::grey600, 20).pixmap(20, 20));
        linkRow->addWidget(broken);
        auto* none = new QLabel(QStringLiteral("No files hosted on Cloudinary streams for this item."));
        none->setStyleSheet(QStringLiteral("font-style: italic;"));
        linkRow->addWidget(none, 1);
    }
    column->addWidget(linkBox);

    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setMinimumHeight(360);
    dialog->setContent(scroll);
    dialog->addButton(QStringLiteral("Close Window"), ModalDialog::Accepted);

    // The resource label: the stored type at once, else the document's content type.
    if (type && !type->isEmpty()) {
        // Two kinds are told apart here: a stored type that does not name a PDF gets the Word
        // label, whatever else it says.
        if (assignments::namesPdf(*type))
            setResourceLabel(resource, resourceIcon, QStringLiteral("PDF Document"), QStringLiteral("picture_as_pdf"),
                             theme::material::red);
        else
            setResourceLabel(resource, resourceIcon, QStringLiteral("Word Document"), QStringLiteral("description"),
                             theme::material::blue);
    } else if (!path.isEmpty()) {
        setResourceLabel(resource, resourceIcon, QStringLiteral("Analyzing File..."), QStringLiteral("sync"),
                         theme::material::orange);
        // Not awaited: the "Analyzing File..." label stays until the probe ends, and the dialog
        // opens in the meantime. A record with a stored type causes no request at all.
        settleResourceLabel(resource, resourceIcon, path);
    } else {
        setResourceLabel(resource, resourceIcon, QStringLiteral("None"), QStringLiteral("link_off"),
                         theme::material::grey);
    }
    dialog->open();
    return dialog;
}

// Finds out what a document is by asking for its headers alone. The labels are held as QPointer
// since closing the dialog during the wait may destroy them, after which the pointers read null.
// The generic label is set up first and remains the result when the address is not probed or the
// probe throws.
QCoro::Task<void> StaffAssignmentsPage::settleResourceLabel(QPointer<QLabel> label, QPointer<QLabel> iconLabel, QString path)
{
    const QString address = documents::documentAddress(path);
    QString settled = QStringLiteral("Document Hub Link");
    QString iconName = QStringLiteral("insert_drive_file");
    QColor color = theme::material::blueGrey;
    const QUrl stored(path);
    // Looks at the stored text itself, apart from the address made from it. A path without a
    // scheme passes; one that names a scheme isWebUrl does not accept is held back, so no request
    // goes out for it.
    const bool otherScheme = stored.isValid() && !stored.scheme().isEmpty() && !isWebUrl(stored);
    const QUrl url = documents::documentUrl(address);
    if (!otherScheme && isWebUrl(url)) {
        try {
            HttpRequest probe;
            probe.method = "HEAD";
            // toEncoded gives percent-encoded ASCII, so the Latin-1 conversion loses nothing; a
            // space in a file name goes out as %20.
            probe.url = QString::fromLatin1(url.toEncoded());
            QCoro::Task<HttpResponse> sent = Http::send(std::move(probe));
            HttpResponse response = co_await std::move(sent);
            if (assignments::namesPdf(QString::fromUtf8(response.header("content-type")))) {
                settled = QStringLiteral("PDF Document");
                iconName = QStringLiteral("picture_as_pdf");
                color = theme::material::red;
            } else {
                settled = QStringLiteral("Word Document");
                iconName = QStringLiteral("description");
                color = theme::material::blue;
            }
        } catch (const std::exception& e) {
            log::line(QStringLiteral("Assignment document probe: ") + QString::fromUtf8(e.what()));
        }
    }
    if (!label || !iconLabel)
        co_return; // the dialog closed: the answer is ignored
    setResourceLabel(label, iconLabel, settled, iconName, color);
}

// Deletes nothing by itself: only the dialog's confirmed signal leads to deleteAssignment, so
// cancelling has no effect. Without an identifier there would be nothing to put in the request's
// path.
ModalDialog* StaffAssignmentsPage::confirmDeleteAssignment(const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    auto* dialog = new ConfirmDialog(
        this, {.title = QStringLiteral("Confirm Deletion"),
               .message = QStringLiteral("Are you sure you want to permanently erase this assignment?\nThis action "
                                         "automatically cleanses cloud media binaries inside Cloudinary storage layers "
                                         "and updates student viewboards instantly."),
               .confirmText = QStringLiteral("Confirm Erase"),
               .cancelText = QStringLiteral("Cancel Action")});
    dialog->setTitleIcon(QStringLiteral("warning"), theme::material::red);
    // A copy of its own, because id is a reference to the caller's value, which may be gone when
    // the teacher confirms.
    const QString identifier = *id;
    connect(dialog, &ConfirmDialog::confirmed, this, [this, identifier] { deleteAssignment(identifier); });
    dialog->open();
    return dialog;
}

// Sends the delete and tells three outcomes apart: no reply or a null body counts as a network
// failure, a success reloads the page on show, and another reply shows the server's message or a
// fallback text. The reply is kept outside the try block so that a caught exception ends up in the
// same place as the other outcomes.
QCoro::Task<void> StaffAssignmentsPage::deleteAssignment(QString id)
{
    QPointer<StaffAssignmentsPage> self(this);
    setTableLoading(true);
    std::optional<ApiReply> reply;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        QCoro::Task<ApiReply> request =
            api::del(QStringLiteral("/api/deleteAssignment/") + segment(id), query, HeaderStyle::AuthOnly);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Delete assignment: ") + QString::fromUtf8(e.what()));
    }
    // Has to come before the toasts and table calls below, as the teacher may have left the page
    // while the request was running.
    if (!Navigator::isMounted(self))
        co_return;
    if (!reply || reply->body.is_null()) {
        showPageToast(QStringLiteral("Network execution failure while deleting assignment row data."), true);
    } else if (reply->succeeded()) {
        showPageToast(QStringLiteral("Assignment and related cloud-backed assets deleted."));
        fetchList(currentPage());
    } else {
        showPageToast(reply->message(QStringLiteral("Deletion pipeline encountered an error.")), true);
    }
    setTableLoading(false);
}

// Probes the document first and then opens it, so that an address answering 404 can be exchanged
// before the launch. A failed probe does not stop the launch. The parameters are taken by value,
// so the coroutine keeps its own copies after the click handler has returned.
QCoro::Task<void> StaffAssignmentsPage::handleResourceLaunch(QString path, std::optional<QString> fileType)
{
    QPointer<StaffAssignmentsPage> self(this);
    const QString unresolved = QStringLiteral("Could not resolve asset delivery pathways.");
    if (path.isEmpty()) {
        showPageToast(QStringLiteral("Invalid resource URL string reference."), true);
        co_return;
    }
    QString address = documents::documentAddress(path);
    const QUrl stored(path);
    const bool otherScheme = stored.isValid() && !stored.scheme().isEmpty() && !isWebUrl(stored);
    const QUrl stated = documents::documentUrl(address);
    if (otherScheme || !isWebUrl(stated)) {
        showPageToast(unresolved, true); // only web addresses are probed or opened
        co_return;
    }
    // Shown before the wait, so the click is answered while the probe is still running.
    showPageToast(QStringLiteral("Connecting to resource stream..."));
    bool probed = false;
    try {
        HttpRequest probe;
        probe.method = "HEAD";
        probe.url = QString::fromLatin1(stated.toEncoded());
        // The namespace is spelled out because config() alone would find the page's own list
        // settings, the ones fetchPage uses.
        probe.totalTimeoutMs = brackenloft::config().documentProbeTimeoutMs;
        QCoro::Task<HttpResponse> sent = Http::send(std::move(probe));
        HttpResponse response = co_await std::move(sent);
        // Just a 404 leads to the other delivery path. Another status, a 500 for instance, leaves
        // the address as it is, and the launch goes ahead with it.
        if (response.status == 404)
            address = documents::otherDeliveryPath(address);
        // Stays false when the probe throws. The announced launch below is then skipped, and the
        // address goes straight to the fallback.
        probed = true;
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Assignment document probe: ") + QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Built anew, since the address may have changed after the 404; for the same reason it has to
    // pass isWebUrl again.
    const QUrl url = documents::documentUrl(address);
    if (probed) {
        // Decides the wording of the toast and nothing else; the same address is opened either
        // way. A stored type goes first, so "application/msword" counts as Word. Without one the
        // address is searched, and ".docx" matches as well because it contains ".doc".
        const bool word = fileType && !fileType->isEmpty()
                              ? fileType->contains(QLatin1String("word"), Qt::CaseInsensitive)
                              : address.toLower().contains(QLatin1String(".doc"));
        showPageToast(word ? QStringLiteral("Downloading document resource format...")
                           : QStringLiteral("Opening PDF document asset frame..."));
        // Leaving here after a successful launch keeps the fallback from opening the document a
        // second time.
        if (isWebUrl(url) && openExternalUrl(url))
            co_return;
    }
    // The fallback: the platform's default way (one more open of the same address).
    if (!isWebUrl(url) || !openExternalUrl(url))
        showPageToast(unresolved, true);
}

} // namespace brackenloft
