/*
 * Shows the form class's subjects a page at a time and adds, edits and deletes them. The
 * constructor hands texts, tiles and a success test to the base class and starts it. fetchPage
 * then makes the request, readList turns the reply into rows, a page count and a closure that
 * stores the counters, and drawState and drawRows paint from those. The three dialogs send their
 * changes through write, which shows the outcome and reloads the list, so the table is not patched
 * by hand after a change.
 */
#include "modules/teacher/pages/formclass/StaffFormSubjectsPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/lookups/TeacherLookups.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/widgets/ColorPill.h"

#include <QComboBox>
#include <algorithm>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kCore = QStringLiteral("CORE");
const QString kElective = QStringLiteral("ELECTIVE");
const QString kGeneral = QStringLiteral("GENERAL");

bool succeeded(const ApiReply& reply)
{
    return reply.succeeded();
}

// The fallback stands in when optionalText yields no value; an empty text that it does yield stays
// empty.
QString formSubjectText(const Json& row, std::string_view key, const QString& fallback = QString())
{
    return json::optionalText(row, key).value_or(fallback);
}

// The category drop-down: the two entries with their values, showing category (none when it
// is neither).
QComboBox* categoryChoice(const QString& category)
{
    // Made without a parent, so the caller has to place it in a form that takes ownership.
    auto* combo = new QComboBox();
    combo->addItem(QStringLiteral("CORE CURRICULUM DISCIPLINE"), kCore);
    combo->addItem(QStringLiteral("ELECTIVE STRUCTURAL COURSE"), kElective);
    // findData gives -1 for a value that is not listed, such as "GENERAL", and index -1 leaves the
    // box with nothing selected.
    combo->setCurrentIndex(combo->findData(category));
    return combo;
}

Query schoolQuery()
{
    // The add, edit and delete requests share this query. It reads the school at the moment of
    // sending, not when a dialog is opened.
    Query query;
    query.add(QStringLiteral("school_id"), Session::schoolId());
    return query;
}

} // namespace

StaffFormSubjectsPage::StaffFormSubjectsPage(QWidget* parent)
    : FormClassListPage(
          {.frameTitle = QStringLiteral("Form Subjects Management Hub"),
           .headerIcon = QStringLiteral("menu book"),
           .headerSubtitle = QStringLiteral("Map out system courses, construct operational parameter indicators, verify "
                                            "curricular metadata tracks, and control subjects metrics configurations."),
           .searchHint = QStringLiteral("Search curriculum tracks matching subject names or categorization terms..."),
           .emptyText = QStringLiteral("No matching subject records found matching system parameters."),
           .refusedText = QStringLiteral("Subject sync authorization failure"),
           .firstLoadFailed = QStringLiteral("Failed to synchronize form subject structures with the server.")},
          &succeeded,
          {{theme::material::blue, QStringLiteral("bookmarks"), QStringLiteral("TOTAL MATCHING SUBJECTS")},
           {theme::material::teal, QStringLiteral("star"), QStringLiteral("CORE MATRIX ALLOCATIONS")},
           {theme::material::orange800, QStringLiteral("pie chart"), QStringLiteral("ELECTIVES TRACKS")}},
          parent)
{
    setObjectName(QStringLiteral("StaffFormSubjectsPage"));
    // drawState uses m_add without a null test, so the button has to exist before start() sets the
    // page going.
    m_add = new QPushButton(icon(QStringLiteral("add"), Qt::white, 18), QStringLiteral("Append New Subject Matrix Entry"));
    m_add->setAccessibleName(m_add->text());
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, [this] { displaySubjectCreationDialogModal(); });
    addFilterControl(m_add, 0);
    // The widths are shares that add up to 1 (0.08 + 0.42 + 0.25 + 0.25). drawRows addresses these
    // columns by number, so a change of order here must be made there too.
    table()->setColumns({{QStringLiteral("S/N"), 0.08},
                         {QStringLiteral("Subject Title"), 0.42},
                         {QStringLiteral("Classification Group"), 0.25},
                         {QStringLiteral("Actions Metrics Operations"), 0.25}});
    table()->setMinimumTableWidth(760);
    // Comes last because the columns, the filter button and the minimum width must be in place
    // before rows are fetched and drawn.
    start();
}

QString StaffFormSubjectsPage::heldCategory(const Json& row)
{
    // "elective" is held as "ELECTIVE"; an absent category, or an unlisted one such as "Science",
    // is held as "CORE". chipWord differs on purpose of display: it would show "SCIENCE" for that
    // same row.
    const QString category = formSubjectText(row, "subject_category", kCore).toUpper();
    return category == kCore || category == kElective || category == kGeneral ? category : kCore;
}

QString StaffFormSubjectsPage::chipWord(const Json& row)
{
    return formSubjectText(row, "subject_category", QStringLiteral("General")).toUpper();
}

QString StaffFormSubjectsPage::headerTitle() const
{
    // The name comes from the last reply applied, and is "Form Teacher" until then, which is why
    // applying a reply redraws the header.
    return QStringLiteral("Curriculum Manager: ") + className() + QStringLiteral(" (") + m_staffName + QLatin1Char(')');
}

QCoro::Task<ApiReply> StaffFormSubjectsPage::fetchPage(int page, QString search)
{
    // The search is done by the server: the text goes along with the page number and size. An
    // empty search is left out of the query altogether.
    Query query = lookups::teacherQuery();
    query.add(QStringLiteral("page"), page).add(QStringLiteral("per_page"), rowsPerPage());
    if (!search.isEmpty())
        query.add(QStringLiteral("search"), search);
    return api::get(QStringLiteral("/api/getFormTeacherSubjects"), query, HeaderStyle::JsonFirst, ReplyRule::DecodeFirst);
}

WorkspaceListPage::ListReply StaffFormSubjectsPage::readList(const Json& body)
{
    // Checks and reads the whole body before anything on the page changes. A missing or null
    // "data" leaves the rows at their default, but a "data" of another kind, or a missing "stats"
    // or "pagination" object, throws BadReply.
    ListReply out;
    if (const Json* list = json::find(body, "data"); list && !list->is_null()) {
        if (!list->is_array())
            throw BadReply(QStringLiteral("\"data\" is not a list"));
        out.rows = *list;
    }
    const Json* stats = json::find(body, "stats");
    const Json* pagination = json::find(body, "pagination");
    if (!stats || !stats->is_object() || !pagination || !pagination->is_object())
        throw BadReply(QStringLiteral("the subject reply lacks \"stats\" or \"pagination\""));
    const QString staffName = json::optionalText(body, "staffName").value_or(QStringLiteral("Form Teacher"));
    const qint64 total = counter(*stats, "total");
    const qint64 core = counter(*stats, "core");
    const qint64 elective = counter(*stats, "elective");
    // The page count is kept between 1 and 1000000: 0 becomes 1, and 2000000 becomes 1000000. The
    // upper bound also keeps the narrowing from qint64 to int within range.
    out.totalPages = int(std::clamp<qint64>(counter(*pagination, "total_pages", 1), qint64(1), qint64(1000000)));
    // The counters are stored by this closure rather than here, so a body that throws above leaves
    // the old ones standing. It captures the bare page pointer and must therefore run while the
    // page is alive.
    out.apply = [this, staffName, total, core, elective] {
        m_staffName = staffName;
        m_total = total;
        m_core = core;
        m_elective = elective;
        drawHeader();
    };
    return out;
}

void StaffFormSubjectsPage::drawState()
{
    // The tile numbers follow the order of the tiles given to the base class in the constructor:
    // total, core, elective.
    tile(0)->setValue(QString::number(m_total) + QStringLiteral(" Registered"));
    tile(1)->setValue(QString::number(m_core) + QStringLiteral(" Mandatory Courses"));
    tile(2)->setValue(QString::number(m_elective) + QStringLiteral(" Options"));
    rowsPager()->setInfoText(pagerText(m_total));
    // Without a class there is nothing to add a subject to; displaySubjectCreationDialogModal
    // makes the same test for callers that don't come through the button.
    m_add->setEnabled(classId().has_value());
}

void StaffFormSubjectsPage::drawRows()
{
    // Works in two passes: setRows first creates the text cells of columns 0 and 1, then the
    // second loop styles the names and puts widgets into columns 2 and 3. The styling needs the
    // items of the first pass.
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        cells.append({QString::number(rowNumber(i)), formSubjectText(r, "subject_name", QStringLiteral("Unnamed Track"))});
    }
    table()->setRows(cells);
    QTableWidget* grid = table()->table();
    for (int i = 0; i < int(rows().size()); ++i) {
        // A copy, because the action closures below keep it after this method returns; a reference
        // into rows() would dangle once a reload replaces them.
        const Json record = rows()[size_t(i)];
        if (QTableWidgetItem* name = grid->item(i, 1)) {
            QFont f = name->font();
            f.setWeight(QFont::DemiBold);
            name->setFont(f);
            name->setForeground(theme::material::indigo);
        }
        // The test is for a word containing "CORE", so a category such as "Core Science" gets the
        // teal chip as well.
        table()->setCellWidget(i, 2, chipCell(chipWord(record), chipWord(record).contains(kCore) ? theme::material::teal : theme::material::blueGrey));
        // The row actions hold a guarded pointer, so one that fires after the page is gone does
        // nothing.
        QPointer<StaffFormSubjectsPage> self(this);
        table()->setCellWidget(
            i, 3,
            rowActions({RowAction::edit(QStringLiteral("Modify Core Curricular Configuration Parameters"),
                                        [self, record] {
                                            if (self)
                                                self->displaySubjectModificationDialogModal(record);
                                        }),
                        RowAction::remove(QStringLiteral("Purge Database Matrix Payload Structure"), [self, record] {
                            if (self)
                                self->confirmCurriculumExtractionDeletionDialog(record);
                        })}));
    }
}

// The caller has already started the request; this method waits for it and settles the page. It
// gives true when the server accepted the write, and the save actions pass that result on to their
// dialog.
QCoro::Task<bool> StaffFormSubjectsPage::write(QCoro::Task<ApiReply> request, int reloadPage, QString saved, QString refused,
                                               QString failed)
{
    QPointer<StaffFormSubjectsPage> self(this);
    setTableLoading(true);
    try {
        const ApiReply reply = co_await std::move(request);
        // The page can be destroyed during the wait, so this test has to come before any member is
        // used again. The same holds in the catch block.
        if (!Navigator::isMounted(self))
            co_return false;
        if (reply.succeeded()) {
            showPageToast(saved);
            // The veil is handed over before the reload starts, and this path returns without
            // lowering it. Lowering it here would uncover the old rows while the new ones are
            // still on their way.
            handVeilToRead();
            fetchList(reloadPage, false); // its end lowers the veil
            co_return true;
        }
        showPageToast(reply.message(refused), true);
    } catch (const std::exception& e) {
        // Logged before the mounted test, so the failure leaves a trace even when the page has
        // closed.
        log::exception(QStringLiteral("Writing a subject of the form class"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return false;
        showPageToast(failed, true);
    }
    // Reached after a refusal or an exception, where no reload follows that would lower the veil.
    setTableLoading(false);
    co_return false;
}

// Gives nullptr when the page has no class; otherwise the dialog, already open.
FormDialog* StaffFormSubjectsPage::displaySubjectCreationDialogModal()
{
    if (!classId())
        return nullptr;
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    auto* line = new QLabel(QStringLiteral("Construct structural mapping metadata criteria entries targeting your currently "
                                           "coordinated grade infrastructure track dynamically."));
    line->setWordWrap(true);
    theme::setTextLook(line, theme::text::secondary);
    column->addWidget(line);
    auto* name = formLineEdit();
    column->addWidget(labelledField(QStringLiteral("Subject Label Nomenclature *"), name));
    auto* category = categoryChoice(kCore);
    column->addWidget(labelledField(QStringLiteral("Curriculum Categorization Track *"), category));

    QPointer<StaffFormSubjectsPage> self(this);
    // Copied when the dialog opens, so the subject goes to the class the user saw then, even if
    // the page's class changes meanwhile.
    const QString classIdText = *classId();
    auto* dialog = new FormDialog(this,
                                  {.title = QStringLiteral("Append Structural Subject Elements"),
                                   .saveText = QStringLiteral("Inject Parameters"),
                                   .cancelText = QStringLiteral("Abandone Entries")},
                                  form);
    // The closure keeps plain pointers to the two fields, so it may run only while the form inside
    // the dialog lives. The page itself is held by a guarded pointer.
    dialog->setSaveAction([self, name, category, classIdText]() -> QCoro::Task<bool> {
        const QString subject = name->text().trimmed();
        // An empty message clears the one left by an earlier attempt. The text is trimmed first,
        // so a name of spaces alone counts as empty.
        setFieldMessage(name, subject.isEmpty() ? QStringLiteral("Formal curriculum taxonomy context needed") : QString());
        if (subject.isEmpty() || !self)
            co_return false;
        // The add call takes a list, here with a single object in it, while the edit call below
        // sends the bare object.
        Json body = Json::array({{{"subject_name", json::toStd(subject)},
                                  {"subject_category", json::toStd(category->currentData().toString())},
                                  {"class_id", json::toStd(classIdText)},
                                  {"staff_id", json::toStd(QString::number(Session::staffId()))}}});
        QCoro::Task<ApiReply> request = api::sendJson(QByteArrayLiteral("POST"), QStringLiteral("/api/addSubject"),
                                                      std::move(body), HeaderStyle::JsonFirst, schoolQuery());
        // An addition goes back to page 1, whereas an edit or a deletion reloads the page on show.
        QCoro::Task<bool> written = self->write(std::move(request), 1, QStringLiteral("Subject parameters committed cleanly to repository."),
                                                QStringLiteral("An error occurred writing data parameters."),
                                                QStringLiteral("Network database payload write error."));
        // After this wait nothing captured is touched: the captures live in the closure, not in
        // the coroutine's frame, and may be gone with the dialog.
        const bool ok = co_await std::move(written);
        co_return ok;
    });
    dialog->open();
    return dialog;
}

FormDialog* StaffFormSubjectsPage::displaySubjectModificationDialogModal(const Json& row)
{
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    auto* name = formLineEdit(formSubjectText(row, "subject_name"));
    column->addWidget(labelledField(QStringLiteral("Subject Label Title"), name));
    auto* category = categoryChoice(heldCategory(row));
    column->addWidget(labelledField(QStringLiteral("Classification Track Mapping"), category));

    // A held "GENERAL" matches no entry and is sent unchanged unless an entry is picked.
    auto held = std::make_shared<QString>(heldCategory(row));
    // activated fires for the user's picks and not for the setCurrentIndex of categoryChoice, so
    // opening the dialog leaves the held value alone. The string is shared, so the save action
    // sees the latest pick.
    connect(category, &QComboBox::activated, category, [category, held](int index) {
        *held = category->itemData(index).toString();
    });
    const QString subjectId = formSubjectText(row, "subject_id");
    const std::optional<QString> rowClass = json::optionalText(row, "class_id");
    // The row's own class comes first, then the page's class; with neither, the body carries a
    // JSON null for "class_id".
    const std::optional<QString> classIdValue = rowClass ? rowClass : classId();
    const QString staffId = formSubjectText(row, "staff_id");
    QPointer<StaffFormSubjectsPage> self(this);
    auto* dialog = new FormDialog(this,
                                  {.title = QStringLiteral("Modify Subject Node: ID ") + subjectId,
                                   .saveText = QStringLiteral("Commit Transformations"),
                                   .cancelText = QStringLiteral("Dismiss Parameters")},
                                  form);
    dialog->setSaveAction([self, name, held, subjectId, classIdValue, staffId]() -> QCoro::Task<bool> {
        const QString subject = name->text().trimmed();
        setFieldMessage(name, subject.isEmpty() ? QStringLiteral("Value identifier cannot process empty strings") : QString());
        if (subject.isEmpty() || !self)
            co_return false;
        Json body{{"subject_name", json::toStd(subject)},
                  {"subject_category", json::toStd(*held)},
                  {"class_id", classIdValue ? Json(json::toStd(*classIdValue)) : Json(nullptr)},
                  {"staff_id", json::toStd(staffId)}};
        QCoro::Task<ApiReply> request = api::sendJson(QByteArrayLiteral("PUT"), QStringLiteral("/api/editSubject/") + segment(subjectId),
                                                      std::move(body), HeaderStyle::JsonFirst, schoolQuery());
        // The page number is read when the user saves, not when the dialog opened.
        QCoro::Task<bool> written = self->write(std::move(request), self->currentPage(),
                                                QStringLiteral("Subject structural updates compiled successfully."),
                                                QStringLiteral("Profile adjustment anomaly encountered."),
                                                QStringLiteral("Network pipe update mutation error."));
        const bool ok = co_await std::move(written);
        co_return ok;
    });
    dialog->open();
    return dialog;
}

// The row is taken by value so that it lives in the coroutine's frame. A reference into the
// button's closure could dangle while the question is open.
QCoro::Task<void> StaffFormSubjectsPage::confirmCurriculumExtractionDeletionDialog(Json row)
{
    QPointer<StaffFormSubjectsPage> self(this);
    const QString subjectId = formSubjectText(row, "subject_id");
    ConfirmDialog::Options options;
    options.title = QStringLiteral("Destructive Removal Confirmation Matrix");
    options.message = QStringLiteral("Are you absolutely certain you intend to completely extract and permanently remove data "
                                     "node context '")
        + formSubjectText(row, "subject_name")
        + QStringLiteral("' from systemic repositories? This metric extraction directly changes downstream assessment "
                         "components across all linked systems.");
    options.confirmText = QStringLiteral("Purge Permanently");
    options.cancelText = QStringLiteral("Abandone Execution");
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(this, std::move(options));
    dialog->setTitleIcon(QStringLiteral("warning"), theme::material::red);
    QCoro::Task<int> asked = dialog->exec();
    const int answer = co_await std::move(asked);
    // Any answer but Accepted ends here with nothing sent. The page is tested too, since it may
    // have closed while the question was on screen, and write is called on it next.
    if (answer != ModalDialog::Accepted || !Navigator::isMounted(self))
        co_return;
    QCoro::Task<ApiReply> request = api::del(QStringLiteral("/api/deleteSubject/") + segment(subjectId), schoolQuery(),
                                             HeaderStyle::JsonFirst);
    QCoro::Task<bool> written = write(std::move(request), currentPage(),
                                      QStringLiteral("Subject successfully dropped from curriculum mapping matrix."),
                                      QStringLiteral("Curricular extraction error context."),
                                      QStringLiteral("Curriculum matrix removal communication collapse."));
    co_await std::move(written);
}

} // namespace brackenloft
