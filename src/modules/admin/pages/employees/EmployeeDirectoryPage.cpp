/*
 * Shows the school's employees as a paged, searchable table with two totals above it, and handles
 * adding, editing, deleting and exporting them. A list reply passes through readList, which holds
 * the totals back in an apply step; drawState and drawRows then put the stored values on screen.
 * The table and the exports both take their texts from shownPage, so an exported file holds the
 * rows of the current page. The add and edit dialogs share runDialogWrite, while deletion runs its
 * own confirm and request sequence. Work that resumes after a wait checks a QPointer to the page
 * before touching its members, since the page may have closed meanwhile.
 */
#include "modules/admin/pages/employees/EmployeeDirectoryPage.h"

#include "core/Log.h"
#include "core/documents/RegisterReport.h"
#include "core/format/Money.h"
#include "core/records/RegisterReplies.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/employees/EmployeeDialogs.h"
#include "modules/admin/pages/employees/EmployeeService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/register/ExportButton.h"
#include "ui/register/Registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// The order must match the setColumns call in the constructor and the texts of shownPage.
// StatusColumn also serves as a length: its value 5 is the number of plain text cells in front of
// the status chip.
enum Column { SerialColumn, NameColumn, RoleColumn, PhoneColumn, SalaryColumn, StatusColumn, ActionsColumn };

const QString kNoun = QStringLiteral("employees");
// Used for both a refused list reply and a network failure; a failed first load has its own text
// in directoryConfig.
const QString kReadFailed = QStringLiteral("Error processing data configuration logs.");
constexpr QColor kBlueGrey = theme::argb(0xFF37474F);
constexpr QColor kBlueGreyDeep = theme::argb(0xFF263238);

WorkspaceListConfig directoryConfig()
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    c.frameTitle = QStringLiteral("Employee Directory Services");
    c.headerIcon = QStringLiteral("badge");
    c.headerTitle = QStringLiteral("Staff & Personnel Ledger");
    c.headerSubtitle = QStringLiteral("Manage structural personnel roles, analyze banking ledger components, adjust "
                                      "transaction channels, and control functional parameters.");
    c.accent = kBlueGrey;
    c.accentEnd = kBlueGreyDeep;
    c.searchHint = QStringLiteral("Search Name, Phone, Roles, ID...");
    c.resetTooltip = QStringLiteral("Clear Parameters");
    c.emptyText = QStringLiteral("No matching records located inside personnel logs.");
    c.pagerSuffix = QStringLiteral(" data sets");
    c.stepTooltips = {QStringLiteral("First"), QStringLiteral("Prev"), QStringLiteral("Next"), QStringLiteral("Last")};
    // Taken from the service that requests the pages, so that the list and its requests work with
    // one page size.
    c.pageSize = EmployeeService::pageSize;
    c.listHeaders = HeaderStyle::JsonFirst;
    c.refusedText = kReadFailed;
    c.networkText = kReadFailed;
    c.firstLoadFailed = QStringLiteral("Failed to synchronize operational parameters with the secure backend registry.");
    return c;
}

// The status chip: white text on green or red.
QWidget* statusChip(bool active)
{
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(8, 0, 4, 0);
    auto* chip = new QLabel(active ? QStringLiteral("Active") : QStringLiteral("Inactive"), cell);
    chip->setObjectName(QStringLiteral("StatusChip"));
    chip->setContentsMargins(10, 3, 10, 3);
    theme::setTint(chip, active ? theme::material::green : theme::material::red, 10);
    theme::setTextLook(chip, theme::text::onDark.withSize(12, 600));
    row->addWidget(chip);
    // The stretch takes up the spare width, which keeps the chip at its own size on the left
    // instead of filling the column.
    row->addStretch(1);
    return cell;
}

// Turns the shown texts into a report with the same headings for the sheet and the PDF. Values go
// in as text cells, so a salary is exported as the formatted string seen in the table, not as a
// number.
RegisterReport reportOf(const EmployeeDirectoryPage::ShownPage& shown)
{
    RegisterReport report{.title = QStringLiteral("Employee Directory"),
                          .sheet = QStringLiteral("Employees"),
                          .headings = shown.headings,
                          .pdfHeadings = shown.headings,
                          .leadingBlankSheet = false};
    for (const QStringList& row : shown.rows) {
        QList<CsvCell> cells;
        for (const QString& cell : row)
            cells.append(CsvCell::text(cell));
        report.rows.append(cells);
    }
    return report;
}

// Both parameters are taken by value because a coroutine keeps its own copies of them, so they
// outlive the caller's while the file is being written.
QCoro::Task<QString> writeShown(RegisterReport report, QString format)
{
    // The match is exact and case-sensitive: "PDF" and "Excel" pick their formats, and any other
    // text, "CSV" included, is written as CSV.
    const RegisterFormat kind = format == QLatin1String("PDF")     ? RegisterFormat::Pdf
                                : format == QLatin1String("Excel") ? RegisterFormat::Xlsx
                                                                   : RegisterFormat::Csv;
    QCoro::Task<QString> writing
        = documents::writeRegister(std::move(report), kind, QStringLiteral("employee_directory"));
    co_return co_await std::move(writing);
}

// A count of the reply: a number or a numeric text; fallback when absent or null, 0 when it
// does not read as a whole number.
qint64 count(const Json& object, const char* key, qint64 fallback)
{
    const Json* v = json::find(object, key);
    if (!v || v->is_null())
        return fallback;
    // The fallback does not apply to a value that is present but unreadable. With a fallback of 1,
    // a null gives 1 while "abc" gives 0.
    return json::wholeNumber(*v).value_or(0);
}

// A finished task holding false, for a save that comes after the page is gone. The save lambdas
// are plain functions that return a task, not coroutines, so they cannot co_return false
// themselves.
QCoro::Task<bool> notSent()
{
    co_return false;
}

} // namespace

// Builds the header buttons, metrics row, export row and columns first, then installs the page and
// starts loading. drawState writes to m_recordsLine and m_salaryValue without a null check, so
// both labels must exist before the first draw.
EmployeeDirectoryPage::EmployeeDirectoryPage(QWidget* parent) : WorkspaceListPage(directoryConfig(), parent)
{
    m_add = addHeaderButton(QStringLiteral("Add New Employee"), QStringLiteral("person_add"));
    connect(m_add, &QPushButton::clicked, this, &EmployeeDirectoryPage::handleAddEmployee);
    m_refresh = addHeaderIconButton(QStringLiteral("sync"), QStringLiteral("Synchronize Table Elements"));
    // The page number is read at the click, so a refresh stays on the page the user has reached.
    connect(m_refresh, &QToolButton::clicked, this, [this] { fetchList(currentPage()); });

    // The metrics row: the record count at the left, the active salary run at the right.
    auto* metrics = new RegistryCard();
    metrics->setObjectName(QStringLiteral("EmployeeMetrics"));
    auto* row = new QHBoxLayout(metrics);
    row->setContentsMargins(20, 16, 20, 16);
    auto* texts = new QVBoxLayout();
    auto* heading = new QLabel(QStringLiteral("Operational Workforce Registry"));
    theme::setTextLook(heading, theme::text::cardHeading.withSize(18, 700));
    m_recordsLine = new QLabel();
    m_recordsLine->setTextFormat(Qt::PlainText);
    theme::setTextLook(m_recordsLine, theme::text::muted.withSize(13, 0));
    texts->addWidget(heading);
    texts->addWidget(m_recordsLine);
    row->addLayout(texts, 1);
    auto* tile = new QWidget();
    tile->setObjectName(QStringLiteral("SalaryRunTile"));
    theme::setTint(tile, theme::cool::grey50, 12, theme::cool::grey200);
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(16, 10, 20, 10);
    tileRow->setSpacing(12);
    auto* mark = new QLabel();
    mark->setPixmap(iconPixmap(QStringLiteral("payments"), theme::material::green, 28));
    tileRow->addWidget(mark);
    auto* tileTexts = new QVBoxLayout();
    auto* label = new QLabel(QStringLiteral("ACTIVE BASE SALARY RUN"));
    theme::setTextLook(label, theme::text::hint.withSize(11, 700));
    m_salaryValue = new QLabel();
    m_salaryValue->setObjectName(QStringLiteral("SalaryRunValue"));
    theme::setTextLook(m_salaryValue, theme::text::sectionHeading.withSize(20, 800));
    tileTexts->addWidget(label);
    tileTexts->addWidget(m_salaryValue);
    tileRow->addLayout(tileTexts);
    row->addWidget(tile);
    setMetrics(metrics);

    // The export controls above the table.
    QHBoxLayout* exports = rowAboveTable();
    exports->addStretch(1);
    auto* caption = new QLabel(QStringLiteral("Export Controls:"));
    theme::setTextLook(caption, theme::text::label.withSize(13, 600));
    exports->addWidget(caption);
    m_pdf = new ExportButton(QStringLiteral("PDF"), QStringLiteral("picture_as_pdf"), theme::material::red);
    m_excel = new ExportButton(QStringLiteral("Excel"), QStringLiteral("table_chart"), theme::material::green);
    m_csv = new ExportButton(QStringLiteral("CSV"), QStringLiteral("download"), theme::material::blueGrey);
    // Pairs each button with the message shown when its export starts; the loop below wires them
    // up in this order, from left to right.
    const QList<QPair<ExportButton*, QString>> starts{
        {m_pdf, QStringLiteral("Exporting current active table viewport data to PDF format...")},
        {m_excel, QStringLiteral("Exporting current active table viewport data to Excel Sheet...")},
        {m_csv, QStringLiteral("Exporting current active table viewport data to flat CSV format...")}};
    for (const auto& [button, start] : starts) {
        exports->addWidget(button);
        // The button and its text are captured by value because the list they come from ends with
        // the constructor. The button's idle text is passed on as the format, which writeShown
        // compares with "PDF" and "Excel", so changing that text can change the file type.
        connect(button, &QPushButton::clicked, this,
                [this, button, start] { exportShown(button, button->idleText(), start); });
    }

    // The seven shares add up to 1.00 and follow the order of Column. The first six headings are
    // repeated in shownPage for the exports, so a renamed or moved column has to be changed in
    // both places.
    table()->setColumns({{QStringLiteral("S/N"), 0.06},
                         {QStringLiteral("Staff Name"), 0.20},
                         {QStringLiteral("Assigned Role"), 0.13},
                         {QStringLiteral("Phone Number"), 0.15},
                         {QStringLiteral("Base Salary"), 0.15},
                         {QStringLiteral("Status"), 0.12},
                         {QStringLiteral("Actions Panel"), 0.19}});
    table()->setMinimumTableWidth(860);
    install();
    startFirstLoad();
}

EmployeeDirectoryPage::~EmployeeDirectoryPage() = default;

// Formats the sum the server reported with the last applied list reply; it is not added up from
// the rows on screen.
QString EmployeeDirectoryPage::totalActiveBaseSalary() const
{
    return employeerecord::naira(m_activeSalary);
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<void> EmployeeDirectoryPage::runLookups()
{
    return loadInstitutionalBanks();
}

// Fills m_banks, from which the dialogs take their drop-down. A bad status, a refusal or an
// exception is logged without a message on the page, and m_banks keeps what it held before.
QCoro::Task<void> EmployeeDirectoryPage::loadInstitutionalBanks()
{
    QPointer<EmployeeDirectoryPage> self(this);
    try {
        QCoro::Task<ApiReply> request = EmployeeService::fetchBanks();
        const ApiReply reply = co_await std::move(request);
        // The HTTP status is tested before the body's own success flag, so the log tells a
        // transport error from a refusal by the bank service.
        if (reply.status != 200) {
            log::line(QStringLiteral("❌ HTTP ERROR: %1").arg(reply.status));
        } else if (!reply.succeeded()) {
            log::line(QStringLiteral("❌ BANK API ERROR: ") + json::string(reply.body, "message"));
        } else {
            const Json* data = json::find(reply.body, "data");
            // A missing or null list counts as having no banks, but any other kind of value is
            // raised here, before m_banks is touched.
            if (data && !data->is_null() && !data->is_array())
                throw BadReply(QStringLiteral("the banks' \"data\" is not a list"));
            // The request may outlast the page. The data pointer stays good because the reply
            // lives in this coroutine, but m_banks belongs to the page and needs the check.
            if (Navigator::isMounted(self))
                m_banks = data && data->is_array() ? *data : Json::array();
        }
    } catch (const std::exception& e) {
        log::line(QStringLiteral("❌ BANK FETCH CRASH: ") + QString::fromUtf8(e.what()));
        log::line(QStringLiteral("STACK: _loadInstitutionalBanks"));
    }
}

QCoro::Task<ApiReply> EmployeeDirectoryPage::fetchPage(int page, QString search)
{
    return EmployeeService::fetchEmployees(page, std::move(search));
}

// Reads the whole reply before changing the page: the totals are kept in locals and reach the
// members when apply is run. A reply that raises an error halfway therefore leaves the earlier
// totals in place.
WorkspaceListPage::ListReply EmployeeDirectoryPage::readList(const Json& body)
{
    ListReply out;
    out.rows = registers::listOrEmpty(body, "data", kNoun);
    const Json& pagination = registers::requiredObject(body, "pagination", kNoun);
    const qint64 total = count(pagination, "total_records", 0);
    // The clamp makes the cast to int lossless. An absent total_pages gives 1, -3 gives 0, and
    // 5000000000 is cut to 1 << 30, which is 1073741824.
    out.totalPages = int(std::clamp<qint64>(count(pagination, "total_pages", 1), 0, 1 << 30));
    // The salary total is read from the top level of the body, unlike the two counts, which sit
    // inside pagination.
    const double salary = amountOf(body, "total_active_salary");
    out.apply = [this, total, salary] {
        m_totalRecords = total;
        m_activeSalary = salary;
    };
    return out;
}

// ---- drawing -----------------------------------------------------------------------------

void EmployeeDirectoryPage::drawState()
{
    // The number is total_records from the pagination, covering the whole result and not just the
    // rows on this page.
    m_recordsLine->setText(QStringLiteral("Active Viewport Tracked Records: %1 entries total").arg(m_totalRecords));
    m_salaryValue->setText(totalActiveBaseSalary());
    m_salaryValue->setAccessibleName(QStringLiteral("ACTIVE BASE SALARY RUN: ") + totalActiveBaseSalary());
}

// Builds the headings and one list of texts per loaded row, in Column order without the actions.
// Both drawRows and exportShown use it, so a change to a text here appears in the table and in the
// files.
EmployeeDirectoryPage::ShownPage EmployeeDirectoryPage::shownPage() const
{
    ShownPage shown{{QStringLiteral("S/N"), QStringLiteral("Staff Name"), QStringLiteral("Assigned Role"),
                     QStringLiteral("Phone Number"), QStringLiteral("Base Salary"), QStringLiteral("Status")},
                    {}};
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        // The serial comes from rowNumber and not from the loop index, which starts at 0 on every
        // page. A record without a role reads "Staff", and one without a phone number reads "N/A".
        shown.rows.append({QString::number(rowNumber(i)), employeerecord::staffName(r),
                           json::optionalText(r, "role").value_or(QStringLiteral("Staff")),
                           json::optionalText(r, "phone_number").value_or(QStringLiteral("N/A")),
                           employeerecord::salary(r), employeerecord::statusWord(r)});
    }
    return shown;
}

void EmployeeDirectoryPage::drawRows()
{
    const ShownPage shown = shownPage();
    QList<QStringList> cells;
    // Keeps the first five texts, S/N to Base Salary. The sixth, the status word, is left out
    // because a chip is placed in that column below; the exports still carry it.
    for (const QStringList& row : shown.rows)
        cells.append(row.mid(0, StatusColumn));
    table()->setRows(cells);
    for (int i = 0; i < int(rows().size()); ++i) {
        // A copy, not a reference: the row's buttons capture the record and may be clicked after a
        // later load has replaced rows().
        const Json record = rows()[size_t(i)];
        if (QTableWidgetItem* name = table()->table()->item(i, NameColumn)) {
            QFont font = name->font();
            font.setWeight(QFont::DemiBold);
            name->setFont(font);
        }
        table()->setCellWidget(i, StatusColumn, statusChip(employeerecord::isActive(record)));
        const QString id = employeerecord::text(record, "employee_id");
        // The delete button drops the task it gets back. A QCoro task starts at once and runs on
        // without its handle, so handleDeleteEmployee has to report its own errors.
        table()->setCellWidget(
            i, ActionsColumn,
            rowActions({RowAction::view(QStringLiteral("View baseline entries"),
                                        [this, record] { showEmployeeProfile(this, record); }),
                        RowAction::edit(QStringLiteral("Modify profile details"),
                                        [this, record] { handleEditEmployee(record); }),
                        RowAction::remove(QStringLiteral("Drop data entries"), [this, id] { handleDeleteEmployee(id); })}));
    }
}

// ---- writes ------------------------------------------------------------------------------

QCoro::Task<bool> EmployeeDirectoryPage::runDialogWrite(std::function<QCoro::Task<ApiReply>()> request, QString done,
                                                        QString refused, QString failed, std::function<void()> reload,
                                                        bool showStaffCode)
{
    // Runs one add or edit request behind the table's loading veil and returns whether it was
    // saved, which decides if the dialog closes. The callbacks and texts are by-value parameters,
    // so they live as long as this coroutine.
    QPointer<EmployeeDirectoryPage> self(this);
    setTableLoading(true);
    // Stays empty when the request throws. That separates a failure, told with the failed text,
    // from a reply that came back but was refused.
    std::optional<ApiReply> reply;
    try {
        QCoro::Task<ApiReply> sent = request();
        reply = co_await std::move(sent);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Employee write"), QString::fromUtf8(e.what()));
    }
    // Past this wait the page may be gone; then there is no toast to show, no list to reload and
    // no veil to lift.
    if (!Navigator::isMounted(self))
        co_return false;
    const bool ok = reply && reply->succeeded();
    if (ok) {
        // For an add, the new code is put after the text, as in "Employee added successfully!
        // Assigned Code: " followed by staff_code; an edit shows its text alone.
        showPageToast(showStaffCode ? done + json::string(reply->body, "staff_code") : done);
        reload();
    } else {
        showPageToast(reply ? reply->message(refused) : failed, true);
    }
    // The reload started above runs without the veil.
    setTableLoading(false);
    co_return ok;
}

// Gives a dialog its links to the page, with the caller supplying the save step. A dialog could
// outlive the page, so the bank list then becomes an empty array and a refusal is dropped.
EmployeeDialogActions EmployeeDirectoryPage::dialogActions(std::function<QCoro::Task<bool>(Json)> save)
{
    QPointer<EmployeeDirectoryPage> self(this);
    // The list is fetched from m_banks when called and not copied here, so banks that arrive
    // between this call and that one are included.
    return {.banks = [self] { return self ? self->m_banks : Json::array(); },
            .save = std::move(save),
            .refuse = [self](const QString& message) {
                if (self)
                    self->showPageToast(message, true);
            }};
}

void EmployeeDirectoryPage::handleAddEmployee()
{
    QPointer<EmployeeDirectoryPage> self(this);
    showAddEmployeeModal(this, dialogActions([self](Json body) -> QCoro::Task<bool> {
                             if (!self)
                                 return notSent();
                             // The body is copied into the request, as the lambda's own parameter
                             // ends when it returns the task. After a save the list goes back to
                             // page 1.
                             return self->runDialogWrite([body] { return EmployeeService::addEmployee(body); },
                                                         QStringLiteral("Employee added successfully! Assigned Code: "),
                                                         QStringLiteral("Submission baseline rejected."),
                                                         QStringLiteral("Critical operational dispatch error."),
                                                         [self] {
                                                             if (self)
                                                                 self->fetchList(1);
                                                         },
                                                         true);
                         }));
}

void EmployeeDirectoryPage::handleEditEmployee(const Json& record)
{
    QPointer<EmployeeDirectoryPage> self(this);
    // The id is taken from the record now because the body coming back from the dialog has no
    // employee_id.
    const QString id = employeerecord::text(record, "employee_id");
    showEditEmployeeModal(this, record, dialogActions([self, id](Json body) -> QCoro::Task<bool> {
                              if (!self)
                                  return notSent();
                              return self->runDialogWrite(
                                  [id, body] { return EmployeeService::editEmployee(id, body); },
                                  QStringLiteral("Employee details successfully verified and synchronized."),
                                  QStringLiteral("Updates adjustments rejected."),
                                  QStringLiteral("Database update pipeline validation exceptions raised."),
                                  [self] {
                                      // The page number is read when the save is done, so the
                                      // reload keeps the user on the page showing at that moment.
                                      if (self)
                                          self->fetchList(self->currentPage());
                                  },
                                  false);
                          }));
}

// Asks for confirmation, sends the delete and tells the outcome. The id is taken by value because
// the row button that passed it can be replaced by a redraw while this waits.
QCoro::Task<void> EmployeeDirectoryPage::handleDeleteEmployee(QString employeeId)
{
    QPointer<EmployeeDirectoryPage> self(this);
    try {
        auto* dialog = new ConfirmDialog(
            this, {.title = QStringLiteral("Confirm System Record Drops"),
                   .message = QStringLiteral("Are you completely sure you want to drop this employee record? Payroll "
                                             "baselines and transaction data tracking metrics will fail validation tests."),
                   .confirmText = QStringLiteral("Confirm Structural Delete")});
        dialog->setTitleIcon(QStringLiteral("warning"), theme::material::red);
        QCoro::Task<int> asked = dialog->exec();
        const int answer = co_await std::move(asked);
        // Any answer but Accepted ends here without a request, and so does a page that closed
        // while the question was open.
        if (answer != ModalDialog::Accepted || !Navigator::isMounted(self))
            co_return;
        setTableLoading(true);
        std::optional<ApiReply> reply;
        // This inner try lets a failed request go on to the error toast and the lifting of the
        // veil; the outer one would just log it and leave the table veiled.
        try {
            QCoro::Task<ApiReply> request = EmployeeService::deleteEmployee(employeeId);
            reply = co_await std::move(request);
        } catch (const std::exception& e) {
            log::exception(QStringLiteral("deleteEmployee"), QString::fromUtf8(e.what()));
        }
        if (!Navigator::isMounted(self))
            co_return;
        // The body is read before the status: one that is not JSON is a failure.
        if (!reply || reply->body.is_null()) {
            showPageToast(QStringLiteral("Server internal database tracking deletion errors."), true);
        } else if (reply->succeeded()) {
            showPageToast(QStringLiteral("Employee profile successfully flagged out of deployment rows."));
            fetchList(1);
        } else {
            showPageToast(reply->message(QStringLiteral("Deletion pipeline parameters rejected.")), true);
        }
        // Reached after success, refusal and failure alike, so the veil raised before the request
        // is lifted in each case.
        setTableLoading(false);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("deleteEmployee"), QString::fromUtf8(e.what()));
    }
}

// ---- exports -----------------------------------------------------------------------------

void EmployeeDirectoryPage::exportShown(ExportButton* button, const QString& format, const QString& startText)
{
    // A second click while this button's export runs is ignored, before another toast or report is
    // made. The other two buttons are not held back by it.
    if (button->isExporting())
        return;
    showPageToast(startText);
    // The report is a snapshot taken at the click. Paging, searching or reloading while the file
    // is written does not change its contents.
    const RegisterReport report = reportOf(shownPage());
    runExport(this, button, format, [report, format] { return writeShown(report, format); });
}

} // namespace brackenloft
