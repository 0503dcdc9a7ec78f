/*
 * Lists the students of the form teacher's class and lets the teacher view or edit one of them.
 * fetchPage asks for a page of the roster and readList checks the reply, leaving the counters and
 * class name to an apply step, so a malformed reply throws before the page changes. drawState and
 * drawRows then show the stored counters and rows. The row buttons open dialogs on a copy of the
 * row, and a confirmed edit sent by updateStudentProfileRecord reads the current page again.
 */
#include "modules/teacher/pages/formclass/StaffFormStudentsPage.h"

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
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

QWidget* statusChip(bool active)
{
    return active ? chipCell(QStringLiteral("Active"), theme::material::teal)
                  : chipCell(QStringLiteral("Inactive"), theme::material::red);
}

const QString kRequired = QStringLiteral("Field parsing required");
const QString kNone = QStringLiteral("N/A");

// The list reply is judged by its HTTP status alone; a "status" field in the body plays no part.
// Checking the shape of the body is left to readList.
bool statusOk(const ApiReply& reply)
{
    return reply.status == 200;
}

// Without a fallback an absent value gives a null QString, which joins and displays as empty text.
QString text(const Json& row, std::string_view key, const QString& fallback = QString())
{
    return json::optionalText(row, key).value_or(fallback);
}

} // namespace

StaffFormStudentsPage::StaffFormStudentsPage(QWidget* parent)
    : FormClassListPage(
          {.frameTitle = QStringLiteral("Form Class Management Hub"),
           .headerIcon = QStringLiteral("badge"),
           .headerSubtitle = QStringLiteral("View master profiles, edit biographical metadata, and monitor system parameters "
                                            "for your allocated class track."),
           .searchHint = QStringLiteral("Search class records matching names, references, or admission profiles..."),
           .emptyText = QStringLiteral("No matching student profile indices found inside this form track allocation."),
           .refusedText = QStringLiteral("Roster sync authorization failure"),
           .firstLoadFailed = QStringLiteral("Failed to synchronize form tracking structures with the server.")},
          &statusOk,
          {{theme::material::blue, QStringLiteral("group of people"), QStringLiteral("TOTAL CLASS SEATS")},
           {theme::material::teal, QStringLiteral("how to reg"), QStringLiteral("ACTIVE SYSTEM SEATS")},
           {theme::material::orange800, QStringLiteral("person off"), QStringLiteral("INACTIVE PROFILES")}},
          parent),
      m_date(QDate::currentDate())
{
    setObjectName(QStringLiteral("StaffFormStudentsPage"));
    // The widths are shares that add up to 1. drawRows addresses these columns by number, among
    // them 5 for the status chip and 6 for the buttons, so a column moved here must be moved there
    // too.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Admission No"), 0.13},
                         {QStringLiteral("Student Name"), 0.22},
                         {QStringLiteral("Email"), 0.22},
                         {QStringLiteral("Gender"), 0.1},
                         {QStringLiteral("Status"), 0.12},
                         {QStringLiteral("Actions"), 0.15}});
    table()->setMinimumTableWidth(960);
    // This comes last because it draws the header and starts loading, and the table should have
    // its columns by then. In this constructor headerTitle() already resolves to this class.
    start();
}

bool StaffFormStudentsPage::isActive(const Json& row)
{
    const Json* status = json::find(row, "status");
    if (!status || status->is_null())
        return false;
    // A number has to equal 1 exactly: 1 and 1.0 are active, 0 and 2 are not.
    if (status->is_number())
        return json::numberValue(*status) == 1.0;
    // Text is active when it is "1" or "active" in upper, lower or mixed case. It is not trimmed,
    // so surrounding blanks make it inactive.
    const QString word = json::textForm(*status);
    return word == QStringLiteral("1") || word.toUpper() == QStringLiteral("ACTIVE");
}

QString StaffFormStudentsPage::rowName(const Json& row)
{
    // Trimming removes the blank that a missing first or last name would leave at either end.
    return (text(row, "first_name") + QLatin1Char(' ') + text(row, "middle_name") + QLatin1Char(' ') + text(row, "last_name"))
        .trimmed();
}

QString StaffFormStudentsPage::headerTitle() const
{
    return QStringLiteral("Form Roster: ") + className();
}

QCoro::Task<ApiReply> StaffFormStudentsPage::fetchPage(int page, QString search)
{
    // The date is the one stored when the page was built, not the current date at each call, so
    // paging stays on one day.
    return lookups::fetchStaffStudentsByStaffRole(page, rowsPerPage(), m_date, std::move(search), HeaderStyle::JsonFirst,
                                                  ReplyRule::DecodeFirst);
}

WorkspaceListPage::ListReply StaffFormStudentsPage::readList(const Json& body)
{
    ListReply out;
    // A missing or null "students" is accepted and leaves the rows as they were constructed; a
    // value of another type is an error.
    if (const Json* list = json::find(body, "students"); list && !list->is_null()) {
        if (!list->is_array())
            throw BadReply(QStringLiteral("\"students\" is not a list"));
        out.rows = *list;
    }
    // Unlike the list, both of these must be present as objects. The counters inside them are more
    // lenient: a missing or unreadable one falls back to 0, or to 1 for the page count.
    const Json* stats = json::find(body, "stats");
    const Json* pagination = json::find(body, "pagination");
    if (!stats || !stats->is_object() || !pagination || !pagination->is_object())
        throw BadReply(QStringLiteral("the roster reply lacks \"stats\" or \"pagination\""));
    const qint64 total = counter(*stats, "total");
    const qint64 active = counter(*stats, "active");
    const qint64 inactive = counter(*stats, "inactive");
    // Clamping comes before the cast, so the value fits an int and there is at least one page: 0
    // becomes 1, and 5000000 becomes 1000000.
    out.totalPages = int(std::clamp<qint64>(counter(*pagination, "total_pages", 1), qint64(1), qint64(1000000)));
    // This stays null when the roster is empty, which tells the apply step to keep the present
    // class name. With rows, the first row's "class_name" is taken, then the name from the class
    // lookup, then the fixed text.
    QString name;
    if (!out.rows.empty()) {
        name = json::optionalText(out.rows[0], "class_name")
                   .value_or(json::optionalText(formClass(), "name").value_or(QStringLiteral("Assigned Form Class")));
    }
    // The numbers and the name are captured by copy because the step runs after this function has
    // returned. The page itself is captured as a bare pointer, so the step may only run while the
    // page exists.
    out.apply = [this, total, active, inactive, name] {
        if (!name.isNull())
            setClassName(name);
        m_total = total;
        m_active = active;
        m_inactive = inactive;
        // setClassName only stores the name, so the header is redrawn to show it.
        drawHeader();
    };
    return out;
}

void StaffFormStudentsPage::drawState()
{
    // These figures come from the reply's "stats", not from counting the rows on show, so they do
    // not depend on the page size.
    tile(0)->setValue(QString::number(m_total) + QStringLiteral(" Profiles"));
    tile(1)->setValue(QString::number(m_active) + QStringLiteral(" Active"));
    tile(2)->setValue(QString::number(m_inactive) + QStringLiteral(" Suspended"));
    rowsPager()->setInfoText(pagerText(m_total));
}

void StaffFormStudentsPage::drawRows()
{
    // Each row has five texts for seven columns; the last two columns receive widgets in the
    // second loop, after setRows has put the texts in place.
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        cells.append({QString::number(rowNumber(i)), text(r, "reg_num", kNone), rowName(r), text(r, "email"),
                      text(r, "sex", QStringLiteral("Unspecified"))});
    }
    table()->setRows(cells);
    QTableWidget* grid = table()->table();
    for (int i = 0; i < int(rows().size()); ++i) {
        // A copy, not a reference: the button handlers keep it, and a later load may have replaced
        // rows() by the time one is clicked.
        const Json record = rows()[size_t(i)];
        if (QTableWidgetItem* reg = grid->item(i, 1))
            reg->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Columns 2 and 3 hold the name and the email. Starting from the item's own font changes
        // the weight and leaves family and size alone.
        for (int c : {2, 3}) {
            if (QTableWidgetItem* item = grid->item(i, c)) {
                QFont f = item->font();
                f.setWeight(QFont::DemiBold);
                item->setFont(f);
            }
        }
        table()->setCellWidget(i, 5, statusChip(isActive(record)));
        // The handlers hold this guard instead of a bare pointer, so a click that arrives after
        // the page is gone does nothing.
        QPointer<StaffFormStudentsPage> self(this);
        table()->setCellWidget(
            i, 6,
            rowActions({RowAction::view(QStringLiteral("View Profile Canvas"),
                                        [self, record] {
                                            if (self)
                                                self->displayStudentDetailsModal(record);
                                        }),
                        RowAction::edit(QStringLiteral("Edit Structural Parameters"), [self, record] {
                            if (self)
                                self->displayStudentModificationModal(record);
                        })}));
    }
}

// Everything shown comes from the row passed in. No request is made, so the dialog is as fresh as
// the last list load.
void StaffFormStudentsPage::displayStudentDetailsModal(const Json& row)
{
    const QString name =
        text(row, "first_name") + QLatin1Char(' ') + text(row, "middle_name") + QLatin1Char(' ') + text(row, "last_name");
    auto* dialog = new ModalDialog(this, {.title = name, .width = 548});
    dialog->setTitleIcon(QStringLiteral("account circle"), theme::scheme().primary);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(DetailsDialog::detailRow(QStringLiteral("Admission Number"), text(row, "reg_num", kNone), 180));
    column->addWidget(DetailsDialog::detailRow(QStringLiteral("Gender Matrix"), text(row, "sex", kNone), 180));
    column->addWidget(DetailsDialog::detailRow(QStringLiteral("Roster Class Track"), text(row, "class_name", kNone), 180));
    // The status line is assembled by hand because its value is a chip widget rather than text.
    // Its caption takes the same 180 that the detail rows use, which keeps the values in line.
    auto* statusRow = new QWidget();
    auto* statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("System Profile Status"));
    caption->setFixedWidth(180);
    theme::setTextLook(caption, {QColor(), 0, 600});
    statusLine->addWidget(caption);
    statusLine->addWidget(statusChip(isActive(row)), 1);
    column->addWidget(statusRow);
    column->addWidget(
        DetailsDialog::detailRow(QStringLiteral("Registered Middle Name"), text(row, "middle_name", QStringLiteral("None")), 180));
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Close Window"), ModalDialog::Accepted);
    dialog->open();
}

// Returns as soon as the dialog is open. The request is made later, when the save action runs, so
// the returned dialog says nothing about whether the edit succeeded.
FormDialog* StaffFormStudentsPage::displayStudentModificationModal(const Json& row)
{
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    auto* first = formLineEdit(text(row, "first_name"));
    auto* middle = formLineEdit(text(row, "middle_name"));
    auto* last = formLineEdit(text(row, "last_name"));
    auto* email = formLineEdit(text(row, "email"));
    column->addWidget(labelledField(QStringLiteral("First Name"), first));
    column->addWidget(labelledField(QStringLiteral("Middle Name"), middle));
    column->addWidget(labelledField(QStringLiteral("Last Name"), last));
    column->addWidget(labelledField(QStringLiteral("Email"), email));
    // The held gender shows as it is, so what shows is what is sent.
    auto* gender = new QComboBox();
    showChoice(gender, {QStringLiteral("Male"), QStringLiteral("Female")}, text(row, "sex", QStringLiteral("Male")));
    column->addWidget(labelledField(QStringLiteral("Gender Matrix"), gender));
    auto* status = new QComboBox();
    // The many forms a stored status can take are reduced to two choices by isActive: a row
    // holding 1 or "Active" starts on ACTIVE, and one without a status on INACTIVE.
    showChoice(status, {QStringLiteral("ACTIVE"), QStringLiteral("INACTIVE")},
               isActive(row) ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
    column->addWidget(labelledField(QStringLiteral("System Profile Status"), status));

    // Both ids are copied out now because row is a reference that may no longer be valid when the
    // save action runs.
    const QString studentId = text(row, "student_id");
    const QString classId = text(row, "class_id");
    QPointer<StaffFormStudentsPage> self(this);
    auto* dialog = new FormDialog(
        this, {.title = QStringLiteral("Modify Student Core Metrics"), .width = 548, .saveText = QStringLiteral("Save Adjustments")},
        form);
    // The captures live in the lambda object, not in the coroutine's frame. After the co_await
    // only the local result is read, and code added there should not count on the captures without
    // making sure the lambda still exists.
    dialog->setSaveAction([self, first, middle, last, email, gender, status, studentId, classId]() -> QCoro::Task<bool> {
        bool ok = true;
        // The middle name may stay empty: many students have none.
        for (QLineEdit* edit : {first, last, email}) {
            const bool filled = !edit->text().trimmed().isEmpty();
            // A filled field gets an empty message, which replaces one left by an earlier attempt.
            // The loop does not stop at the first gap, so all missing fields are marked in one go.
            setFieldMessage(edit, filled ? QString() : kRequired);
            ok = ok && filled;
        }
        // Nothing is sent while a required field is blank. The page is checked as well, because
        // the request runs through it.
        if (!ok || !self)
            co_return false;
        // The class id has no field in the form and goes back as the row gave it, apart from
        // trimming. The status is lowered, so a choice of "INACTIVE" is sent as "inactive".
        Json body{{"first_name", json::toStd(first->text().trimmed())},
                  {"middle_name", json::toStd(middle->text().trimmed())},
                  {"last_name", json::toStd(last->text().trimmed())},
                  {"email", json::toStd(email->text().trimmed())},
                  {"class_id", json::toStd(classId.trimmed())},
                  {"sex", json::toStd(gender->currentText())},
                  {"status", json::toStd(status->currentText().toLower())}};
        QCoro::Task<bool> update = self->updateStudentProfileRecord(studentId, std::move(body));
        const bool saved = co_await std::move(update);
        co_return saved;
    });
    dialog->open();
    return dialog;
}

// Gives true only when the server has confirmed the change. Refusals and failures are reported
// here by toast, so the caller only needs the result. The parameters are taken by value because
// they must survive the suspension.
QCoro::Task<bool> StaffFormStudentsPage::updateStudentProfileRecord(QString studentId, Json body)
{
    QPointer<StaffFormStudentsPage> self(this);
    // Switched off again at the end for a confirmed, refused or failed edit alike. The early
    // returns leave it, since by then there is no mounted page to update.
    setTableLoading(true);
    bool saved = false;
    try {
        Query query;
        query.add(QStringLiteral("school_id"), Session::schoolId());
        QCoro::Task<ApiReply> request = api::sendJson(QByteArrayLiteral("PUT"), QStringLiteral("/api/editStudent/") + segment(studentId),
                                                      std::move(body), HeaderStyle::JsonFirst, std::move(query));
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return false;
        const Json* status = json::find(reply.body, "status");
        // HTTP 200 alone is not enough: "status" must also be the boolean true or exactly the
        // string "success". A reply without "status" counts as refused.
        saved = reply.status == 200 && status
            && ((status->is_boolean() && status->get<bool>()) || (status->is_string() && status->get<std::string>() == "success"));
        if (saved) {
            showPageToast(QStringLiteral("Student database payload updated successfully."));
            // Reading the current page again brings the changed row and the counters from the
            // server, instead of patching them here.
            fetchList(currentPage(), false);
        } else {
            showPageToast(reply.message(QStringLiteral("Profile adjustment anomaly encountered.")), true);
        }
    } catch (const std::exception& e) {
        // Logged before the page is checked, so a failure leaves a trace even when the page has
        // been closed; only the toast needs the page.
        log::exception(QStringLiteral("Editing a student of the form class"), QString::fromUtf8(e.what()));
        if (!Navigator::isMounted(self))
            co_return false;
        showPageToast(QStringLiteral("Network pipe update mutation error."), true);
    }
    setTableLoading(false);
    co_return saved;
}

} // namespace brackenloft
