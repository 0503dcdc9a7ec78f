/*
 * Runs the payroll list page: it reads a page of payroll rows for the chosen month and year, draws
 * them, and offers the finalize action and the exports. A filter change stores the choice, sets
 * the period state to Unknown and calls fetchList; fetchPage then reads the list and the month's
 * status, and readList wraps both into an apply step that updates the shown period and the state.
 * drawActions derives the header buttons from that shared state, so it is called after each change
 * to it. The coroutines that await a request copy month and year beforehand, because the filters
 * can change while they wait.
 */
#include "modules/admin/pages/payroll/PayrollLedgerPage.h"

#include "core/Log.h"
#include "core/format/Money.h"
#include "core/records/RegisterReplies.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payroll/PayrollService.h"
#include "modules/admin/pages/payroll/exports/BankDisbursalExportService.h"
#include "modules/admin/pages/payroll/exports/PayrollHistoryExportService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ElidedLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace brackenloft {

namespace {

// The values are table column indexes and must keep the order of setColumns in the constructor and
// of the cell texts in drawRows.
enum Column {
    SerialColumn,
    NameColumn,
    PeriodColumn,
    BaseColumn,
    BonusColumn,
    SurchargeColumn,
    NetColumn,
    StatusColumn
};

const QString kReadFailed = QStringLiteral("Error processing system configuration tracking logs.");
constexpr QColor kBlueGrey700 = theme::argb(0xFF455A64);
constexpr QColor kBlueGrey800 = theme::argb(0xFF37474F);
constexpr QColor kBlueGrey900 = theme::argb(0xFF263238);
constexpr QColor kAmber800 = theme::argb(0xFFFF8F00);
constexpr QColor kAmber700 = theme::argb(0xFFFFA000);
constexpr QColor kGreen700 = theme::argb(0xFF388E3C);
constexpr QColor kGrey700 = theme::argb(0xFF616161);

// The first text is the value kept in m_month and looked up with findData, so months carry no
// leading zero: "3" is found, "03" is not. "all" is the special value tested throughout the page.
const QList<QPair<QString, QString>> kMonths {{QStringLiteral("all"), QStringLiteral("All Months")},
    {QStringLiteral("1"), QStringLiteral("January")}, {QStringLiteral("2"), QStringLiteral("February")},
    {QStringLiteral("3"), QStringLiteral("March")}, {QStringLiteral("4"), QStringLiteral("April")},
    {QStringLiteral("5"), QStringLiteral("May")}, {QStringLiteral("6"), QStringLiteral("June")},
    {QStringLiteral("7"), QStringLiteral("July")}, {QStringLiteral("8"), QStringLiteral("August")},
    {QStringLiteral("9"), QStringLiteral("September")}, {QStringLiteral("10"), QStringLiteral("October")},
    {QStringLiteral("11"), QStringLiteral("November")}, {QStringLiteral("12"), QStringLiteral("December")}};

WorkspaceListConfig payrollConfig()
{
    WorkspaceListConfig c = LedgerPage::ledgerListConfig(
        kReadFailed, QStringLiteral("Failed to synchronize parameters with the secure accounting server."), false);
    c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    c.frameTitle = QStringLiteral("Payroll Operations Matrix");
    c.headerIcon = QStringLiteral("payments");
    c.headerTitle = QStringLiteral("Payroll Ledger Registry");
    c.headerSubtitle = QStringLiteral("Analyze historical disbursements or compile multi-format bank sheets for bulk "
                                      "liquidations.");
    c.accent = kBlueGrey800;
    c.accentEnd = kBlueGrey700;
    c.searchHint = QStringLiteral("Search Staff ID, Name, Remarks...");
    c.resetTooltip = QStringLiteral("Clear Parameters");
    c.searchStretch = 3;
    c.emptyText = QStringLiteral("No matching payroll rows found in registry.");
    c.pagerSuffix = QStringLiteral(" indexes");
    c.stepTooltips = {QStringLiteral("First"), QStringLiteral("Prev"), QStringLiteral("Next"), QStringLiteral("Last")};
    // The same constant is sent as per_page by PayrollService::fetchPayrollHistory, so the pager
    // and the request agree on the page size.
    c.pageSize = PayrollService::pageSize;
    return c;
}

LedgerConfig payrollLedger()
{
    LedgerConfig l;
    l.listPath = QStringLiteral("/api/payroll/getAllPayroll");
    l.rowsKey = QStringLiteral("payroll");
    l.dated = false;
    l.overallTile
        = {kBlueGrey800, QStringLiteral("account_balance_wallet"), QStringLiteral("TOTAL HISTORICAL PAYROLL OUTFLOW")};
    l.yearTile = {kBlueGrey800, QStringLiteral("calendar_today"), QStringLiteral("CURRENT CALENDAR YEAR RUNTIME")};
    return l;
}

QString textOr(const Json& row, const char* key, const QString& fallback)
{
    return json::optionalText(row, key).value_or(fallback);
}

// Wraps the status word in a cell widget, with a stretch after the chip so that it stays at the
// left. The comparison is exact: "Paid" is green, any other word, "paid" included, is amber.
QWidget* statusChip(const QString& status)
{
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(8, 0, 4, 0);
    // As wide as its word; in a column too narrow for it, the word is cut with "…" inside the
    // chip (and told whole in its tooltip) rather than the chip cut off at the column's edge.
    auto* chip = new ElidedLabel(status, cell);
    chip->setObjectName(QStringLiteral("PayrollStatusChip"));
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    chip->setContentsMargins(8, 2, 8, 2);
    theme::setTint(chip, status == QLatin1String("Paid") ? kGreen700 : kAmber700, 8);
    theme::setTextLook(chip, theme::text::onDark.withSize(11, 600));
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

// Copies the items into a list of their own, which the export services take; an empty array gives
// an empty list.
QList<Json> listOf(const Json& array)
{
    QList<Json> out;
    for (const Json& item : array)
        out << item;
    return out;
}

} // namespace

PayrollLedgerPage::PayrollLedgerPage(QWidget* parent) : PayrollLedgerPage(QDate::currentDate(), parent) { }

PayrollLedgerPage::PayrollLedgerPage(const QDate& today, QWidget* parent)
    : LedgerPage(payrollConfig(), payrollLedger(), parent), m_today(today),
      m_month(ltrimZero(QString::number(today.month()))), m_year(QString::number(today.year()))
{
    // Header actions: the history export and the bank-sheet menu, the finalize button below.
    auto* actions = new QWidget();
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* first = new QHBoxLayout();
    first->setSpacing(12);
    // m_history, m_bank and m_finalizeRow are all created before m_finalize; drawActions relies on
    // this when it tests m_finalize alone.
    m_history = new QPushButton(icon(QStringLiteral("history"), Qt::white, 18), QStringLiteral("Export History (PDF)"));
    m_history->setAccessibleName(m_history->text());
    m_history->setCursor(Qt::PointingHandCursor);
    theme::setTint(m_history, kAmber800, 8);
    connect(m_history, &QPushButton::clicked, this, [this] { handleHistoryAuditExport(); });
    first->addWidget(m_history);
    // A button with a menu: pressing it (or its accessible press) opens the three entries.
    m_bank
        = new QPushButton(icon(QStringLiteral("account_balance"), kBlueGrey800, 18), QStringLiteral("Disburse Matrix"));
    m_bank->setObjectName(QStringLiteral("BankSheetMenu"));
    m_bank->setToolTip(QStringLiteral("Export bank transactional layouts"));
    m_bank->setAccessibleName(m_bank->toolTip());
    m_bank->setCursor(Qt::PointingHandCursor);
    // A white box: its label in the icon's blue grey (the sheet's buttons have white labels).
    theme::setTint(m_bank, Qt::white, 8, {}, kBlueGrey800);
    auto* menu = new QMenu(m_bank);
    const QList<std::tuple<QString, QString, QString, QColor>> entries {
        {QStringLiteral("Export Bank PDF"), QStringLiteral("pdf"), QStringLiteral("picture_as_pdf"),
            theme::material::red},
        {QStringLiteral("Export Bank Excel"), QStringLiteral("excel"), QStringLiteral("grid_on"),
            theme::material::green},
        {QStringLiteral("Export Bank CSV"), QStringLiteral("csv"), QStringLiteral("text_snippet"),
            theme::material::blue}};
    for (const auto& [label, value, iconName, color] : entries) {
        QAction* a = menu->addAction(icon(iconName, color, 18), label);
        a->setData(value);
        // A named copy for the lambda: structured bindings could not be captured before C++20, and
        // the entries list ends with the constructor while the action lives on with the menu.
        const QString choice = value;
        connect(a, &QAction::triggered, this, [this, choice] { handleBankDisbursalExport(choice); });
    }
    // Opened by the button's press rather than attached to it, so the button keeps an
    // ordinary press for keyboards and screen readers.
    m_bankMenu = menu;
    connect(m_bank, &QPushButton::clicked, this,
        [this] { m_bankMenu->popup(m_bank->mapToGlobal(QPoint(0, m_bank->height()))); });
    first->addWidget(m_bank);
    column->addLayout(first);
    m_finalizeRow = new QWidget();
    auto* second = new QHBoxLayout(m_finalizeRow);
    second->setContentsMargins(0, 0, 0, 0);
    m_finalize = new QPushButton();
    m_finalize->setObjectName(QStringLiteral("FinalizeButton"));
    m_finalize->setCursor(Qt::PointingHandCursor);
    connect(m_finalize, &QPushButton::clicked, this, [this] { finalizeCurrentMonthPayroll(); });
    second->addStretch(1);
    second->addWidget(m_finalize);
    column->addWidget(m_finalizeRow);
    addHeaderWidget(actions);

    // Filters: the month (two shares) and the year (one share) before the reset.
    m_monthBox = new QComboBox();
    m_monthBox->setAccessibleName(QStringLiteral("Processing Month"));
    m_monthBox->setToolTip(QStringLiteral("Processing Month"));
    for (const auto& [value, label] : kMonths)
        m_monthBox->addItem(label, value);
    // The box starts on m_month. Its activated signal comes from a user's pick only, so the
    // setCurrentIndex calls here and in chooseMonth do not start another read.
    m_monthBox->setCurrentIndex(m_monthBox->findData(m_month));
    connect(m_monthBox, &QComboBox::activated, this,
        [this](int index) { chooseMonth(m_monthBox->itemData(index).toString()); });
    addFilterControl(labelledField(QStringLiteral("Processing Month"), m_monthBox), 2);
    m_yearBox = new QComboBox();
    m_yearBox->setAccessibleName(QStringLiteral("Year"));
    m_yearBox->setToolTip(QStringLiteral("Year"));
    fillYearChoices();
    connect(m_yearBox, &QComboBox::activated, this, [this](int index) { chooseYear(m_yearBox->itemText(index)); });
    addFilterControl(labelledField(QStringLiteral("Year"), m_yearBox), 1);

    // The widths are shares that add up to 1.00 (0.06 + 0.2 + 0.11 + 0.13 + 0.12 + 0.12 + 0.14 +
    // 0.12).
    table()->setColumns({{QStringLiteral("S/N"), 0.06}, {QStringLiteral("Staff Name"), 0.2},
        {QStringLiteral("Target Period"), 0.11}, {QStringLiteral("Base Salary"), 0.13},
        {QStringLiteral("Bonus (+)"), 0.12}, {QStringLiteral("Surcharge (-)"), 0.12},
        {QStringLiteral("Net Disbursed"), 0.14}, {QStringLiteral("Status"), 0.12}});
    install();
    drawActions();
    // The first read comes last, once the filter fields it sends and the controls its result
    // redraws are in place.
    startFirstLoad();
}

// One zero at most is removed: "07" gives "7", "00" gives "0" and "0" gives an empty text.
QString PayrollLedgerPage::ltrimZero(const QString& text)
{
    return text.startsWith(QLatin1Char('0')) ? text.mid(1) : text;
}

// "2025" gives the eleven years from 2020 to 2030; "2031" gives twelve entries with "2031" at the
// top.
QStringList PayrollLedgerPage::yearChoices(const QString& year)
{
    QStringList out;
    for (int y = 2020; y <= 2030; ++y)
        out << QString::number(y);
    if (!out.contains(year))
        out.prepend(year);
    return out;
}

// Rebuilds the list around m_year. setCurrentText on a box that is not editable selects only a
// text already in the list, which is why yearChoices adds a year outside the fixed range.
void PayrollLedgerPage::fillYearChoices()
{
    m_yearBox->clear();
    m_yearBox->addItems(yearChoices(m_year));
    m_yearBox->setCurrentText(m_year);
}

// ---- filters -----------------------------------------------------------------------------

void PayrollLedgerPage::chooseMonth(const QString& month)
{
    // Choice and state change before drawActions and fetchList: the finalize button is disabled at
    // once, and the read copies the new month. A status still on its way for the old month no
    // longer matches m_month and is dropped in readList.
    m_month = month;
    m_period = PeriodState::Unknown;
    m_monthBox->setCurrentIndex(m_monthBox->findData(month));
    drawActions();
    fetchList(1);
}

void PayrollLedgerPage::chooseYear(const QString& year)
{
    // Same order as in chooseMonth. The choices are not rebuilt here, since a year picked in the
    // box is already among them.
    m_year = year;
    m_period = PeriodState::Unknown;
    m_yearBox->setCurrentText(year);
    drawActions();
    fetchList(1);
}

// Goes back to the month and year of m_today, the day the page was built for, not the day of the
// reset. It starts no read itself. Refilling the years drops an extra one that an earlier choice
// had put on top.
void PayrollLedgerPage::resetPageFilters()
{
    m_month = ltrimZero(QString::number(m_today.month()));
    m_year = QString::number(m_today.year());
    m_period = PeriodState::Unknown;
    m_monthBox->setCurrentIndex(m_monthBox->findData(m_month));
    fillYearChoices();
    drawActions();
}

void PayrollLedgerPage::restoreOwnFilters()
{
    // The rows shown and their statement are still those of their own month and year; the
    // chosen month's state stays unknown until a read of it answers.
    if (m_shownPeriod.first.isEmpty())
        return;
    // Reached only after a list has been applied, since m_shownPeriod is empty until then.
    // m_period is left as it is, so a state turned Unknown by the abandoned choice keeps the
    // finalize button disabled.
    m_month = m_shownPeriod.first;
    m_year = m_shownPeriod.second;
    m_monthBox->setCurrentIndex(m_monthBox->findData(m_month));
    fillYearChoices();
    drawActions();
}

// ---- list read ---------------------------------------------------------------------------

QCoro::Task<ApiReply> PayrollLedgerPage::fetchPage(int page, QString search)
{
    // The page can be destroyed while a request is awaited, so after each co_await members are
    // touched only through this guarded pointer. Month and year are copied now, so that the list,
    // its status and the names given to them belong to one choice.
    QPointer<PayrollLedgerPage> self(this);
    const QString month = m_month;
    const QString year = m_year;
    QCoro::Task<ApiReply> listing = PayrollService::fetchPayrollHistory(page, month, year, search);
    ApiReply reply = co_await std::move(listing);
    // The month and year are handed over as the read ends, with nothing awaited after: an
    // older read ending meanwhile must not name the rows of this one.
    if (reply.status != 200 || !json::find(reply.body, "metrics") || !json::find(reply.body, "pagination")) {
        if (self)
            self->m_readPeriod = {month, year};
        co_return reply; // the failure rule of the list read decides
    }
    // The month's status, for a chosen month only; a status other than 200 changes nothing.
    StatusRead status {month, year, std::nullopt};
    // "all" has no single status to ask for. Marking it finalized makes readList set Finalized, so
    // finalizing stays disabled without a second request.
    if (month == QLatin1String("all")) {
        status.finalized = true;
    } else {
        // The status is asked for only after the list has answered properly. An exception from
        // this request, or from the flag check below, leaves fetchPage and so fails the list read
        // as well.
        QCoro::Task<ApiReply> checking = PayrollService::checkStatus(month, year);
        const ApiReply answer = co_await std::move(checking);
        if (answer.status == 200) {
            // A missing or null flag counts as not finalized and so leads to Open. Any other type
            // is refused: the number 1 or the text "true" throws instead of being taken for a yes.
            const Json* flag = json::find(answer.body, "is_finalized");
            if (flag && !flag->is_null() && !flag->is_boolean())
                throw BadReply(QStringLiteral("\"is_finalized\" is not a boolean"));
            status.finalized = flag && flag->is_boolean() && flag->get<bool>();
        }
    }
    // Both fields are set together, with no suspension between them, so readList finds a period
    // and a status from the same read.
    if (self) {
        self->m_readPeriod = {month, year}; // taken by readList when this read is the newest
        self->m_statusRead = status;
    }
    co_return reply;
}

// Extends the base reply with this page's period and status. Nothing on the page changes until the
// returned apply runs.
WorkspaceListPage::ListReply PayrollLedgerPage::readList(const Json& body)
{
    ListReply out = LedgerPage::readList(body);
    // Taken out and cleared in one step, so a status can be used for one list only and never
    // carries over to a later one.
    const std::optional<StatusRead> status = std::exchange(m_statusRead, std::nullopt);
    // The base step is moved into its own variable because out.apply is replaced next; the new
    // step calls it first.
    std::function<void()> totals = std::move(out.apply);
    // Status and period are captured by value, so a later read that overwrites the members cannot
    // change what this reply applies.
    out.apply = [this, totals, status, period = m_readPeriod] {
        totals();
        // From here on restoreOwnFilters and the history export name these rows by their own
        // period, whatever the boxes show.
        m_shownPeriod = period;
        // A status reply for another month or year than the one chosen now is dropped.
        if (status && status->finalized && status->month == m_month && status->year == m_year)
            m_period = *status->finalized ? PeriodState::Finalized : PeriodState::Open;
    };
    return out;
}

// ---- drawing -----------------------------------------------------------------------------

void PayrollLedgerPage::drawRows()
{
    // Seven texts per row, up to NetColumn; StatusColumn is left to the chip widget. A row with
    // month "3" and year "2025" shows "3/2025(M)" as its period.
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        cells.append({QString::number(rowNumber(i)),
            textOr(r, "first_name", QString()) + QLatin1Char(' ')
                + textOr(r, "last_name", QStringLiteral("Unknown Staff")),
            textOr(r, "month", QString()) + QLatin1Char('/') + textOr(r, "year", QString()) + QStringLiteral("(M)"),
            cellMoney(amountOf(r, "base_salary")), cellMoney(amountOf(r, "bonuses")),
            cellMoney(amountOf(r, "surcharge_amount")), cellMoney(amountOf(r, "net_salary"))});
    }
    table()->setRows(cells);
    // Fonts, colors and chips need a second pass, as they are set on the items the table holds
    // after setRows. item() gives null for a cell without one, hence the checks.
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& r = rows()[size_t(i)];
        QTableWidget* t = table()->table();
        if (QTableWidgetItem* item = t->item(i, NameColumn)) {
            QFont f = item->font();
            f.setWeight(QFont::DemiBold);
            item->setFont(f);
        }
        if (QTableWidgetItem* item = t->item(i, BonusColumn))
            item->setForeground(theme::material::green);
        if (QTableWidgetItem* item = t->item(i, SurchargeColumn))
            item->setForeground(theme::material::red);
        if (QTableWidgetItem* item = t->item(i, NetColumn)) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        // A row without a status text gets the "Paid" chip.
        table()->setCellWidget(i, StatusColumn, statusChip(textOr(r, "status", QStringLiteral("Paid"))));
    }
}

// The buttons follow the base drawing, so they are brought up to date whenever the page state is
// drawn.
void PayrollLedgerPage::drawState()
{
    LedgerPage::drawState();
    drawActions();
}

// Sets the header buttons anew from m_month, m_period, m_finalizing and the exporting flag. It
// keeps no state of its own, so it can be called at any time and any number of times.
void PayrollLedgerPage::drawActions()
{
    if (!m_finalize)
        return;
    m_history->setEnabled(!isExporting());
    m_bank->setEnabled(!isExporting());
    m_finalizeRow->setVisible(m_month != QLatin1String("all"));
    // Busy is taken off first and put back last, so that label, icon and tint are set on the
    // button in its plain state.
    setButtonBusyWithText(m_finalize, false);
    const bool finalized = m_period == PeriodState::Finalized;
    const QString label = finalized ? QStringLiteral("Finalized Locked") : QStringLiteral("Finalize Period Payments");
    m_finalize->setText(label);
    m_finalize->setAccessibleName(label);
    m_finalize->setIcon(
        icon(finalized ? QStringLiteral("lock_outline") : QStringLiteral("check_circle_outline"), Qt::white, 18));
    theme::setTint(m_finalize, finalized ? kGrey700 : kGreen700, 8);
    // Only Open enables the button. Unknown keeps the green "Finalize Period Payments" look but
    // disabled; Finalized shows the grey lock.
    m_finalize->setEnabled(m_period == PeriodState::Open && !m_finalizing);
    if (m_finalizing)
        setButtonBusyWithText(m_finalize, true);
}

// ---- finalize ----------------------------------------------------------------------------

QCoro::Task<void> PayrollLedgerPage::finalizeCurrentMonthPayroll()
{
    // The method is public, so it checks month and state itself and does not rely on the button
    // being hidden or disabled.
    if (m_month == QLatin1String("all")) {
        showPageToast(QStringLiteral("Please select a specific targeting month."), true);
        co_return;
    }
    if (m_finalizing || m_period != PeriodState::Open)
        co_return;
    QPointer<PayrollLedgerPage> self(this);
    // Set before the first co_await: a second call made while the request is running ends at the
    // check above.
    m_finalizing = true;
    drawActions();
    // These copies are what is sent, and are compared with the filters after the reply. If March
    // was sent and April chosen meanwhile, April's state is left alone.
    const QString month = m_month;
    const QString year = m_year;
    std::optional<ApiReply> reply;
    QString failure;
    try {
        QCoro::Task<ApiReply> request = PayrollService::confirmAllPayroll(month, year);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        // An empty reply together with the failure text marks the exception path for the branches
        // below.
        reply.reset();
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("Payroll finalize"), failure);
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Cleared on success and failure alike. After a failure m_period is still Open if the choice
    // has not changed, so the closing drawActions enables the button for another try.
    m_finalizing = false;
    if (!reply) {
        showPageToast(QStringLiteral("Connection execution tracking error: ") + failure, true);
    } else if (reply->status == 200 || reply->status == 201) {
        showPageToast(reply->message(QStringLiteral("Payroll processing completed successfully!")));
        // The month is finalized now: a second press must not send it again.
        if (month == m_month && year == m_year)
            m_period = PeriodState::Finalized;
        fetchList(1);
    } else {
        showPageToast(reply->message(QStringLiteral("Failed to save processing ledger status.")), true);
    }
    drawActions();
}

// ---- exports -----------------------------------------------------------------------------

QCoro::Task<void> PayrollLedgerPage::handleBankDisbursalExport(QString choice)
{
    // The summary request and the file name both need one definite month, so "all" is refused
    // before anything is sent.
    if (m_month == QLatin1String("all")) {
        showPageToast(
            QStringLiteral("Please pick a distinct processing calendar month to compile bank schedules."), true);
        co_return;
    }
    if (isExporting())
        co_return;
    QPointer<PayrollLedgerPage> self(this);
    // Both exports share this flag, so neither starts while the other runs, and drawActions
    // disables both buttons.
    setExportingFlag(true);
    drawActions();
    const QString month = m_month;
    const QString year = m_year;
    QString message;
    bool failed = false;
    try {
        QCoro::Task<ApiReply> request = PayrollService::fetchPayrollSummary(month, year);
        const ApiReply reply = co_await std::move(request);
        if (reply.status != 200 || reply.body.is_null())
            throw BadReply(QStringLiteral("Exception: Failed to pull raw calculation matrices."));
        // The throw above and one from reading the list end in the catch below, which turns them
        // into a toast. An empty list is no exception but is still reported as a failure, and no
        // file is written.
        const QList<Json> records
            = listOf(registers::listOrEmpty(reply.body, "data", QStringLiteral("payroll summary")));
        if (records.isEmpty()) {
            message = QStringLiteral("No active staff records mapped for the selected period.");
            failed = true;
        } else {
            // For month "3" and year "2025" the base name is "Bank_Disbursal_3_2025".
            const QString base = QStringLiteral("Bank_Disbursal_") + month + QLatin1Char('_') + year;
            // The total is the one in the reply, not a sum over the records.
            const double total = amountOf(reply.body, "total_net_salary");
            QString path;
            // Only the PDF is awaited; the other two are written within this call. Any choice
            // other than "pdf" and "excel" ends as CSV.
            if (choice == QLatin1String("pdf")) {
                QCoro::Task<QString> writing = BankDisbursalExportService::exportToPdf(records, base, total);
                path = co_await std::move(writing);
            } else if (choice == QLatin1String("excel")) {
                path = BankDisbursalExportService::exportToExcel(records, base, total);
            } else {
                path = BankDisbursalExportService::exportToCsv(records, base, total);
            }
            message = QStringLiteral("Bulk sheet completely written out to: ") + path;
        }
    } catch (const std::exception& e) {
        message = QStringLiteral("Disbursal export failed: ") + QString::fromUtf8(e.what());
        failed = true;
    }
    if (!Navigator::isMounted(self))
        co_return;
    // Success and caught failure both come through here; an early return added before this line
    // would leave the exports disabled.
    setExportingFlag(false);
    drawActions();
    showPageToast(message, failed);
}

QCoro::Task<void> PayrollLedgerPage::handleHistoryAuditExport()
{
    // Works on the rows already loaded and sends no request, so "all" is allowed here, unlike in
    // the bank export.
    if (rows().empty()) {
        showPageToast(QStringLiteral("No history matches current search matrices to export."), true);
        co_return;
    }
    if (isExporting())
        co_return;
    // Nothing is awaited in this method, so there is no suspension after which the page would have
    // to be checked for again.
    setExportingFlag(true);
    drawActions();
    // The month and year the rows in view were read for: one chosen since may not have
    // come (or failed, keeping these rows).
    const QString reference = QStringLiteral("Month-") + m_shownPeriod.first + QStringLiteral("-Year-") + m_shownPeriod.second;
    QString message;
    bool failed = false;
    try {
        // The reference reads "Month-3-Year-2025" for one month, or "Month-all-Year-2025" for all
        // of them.
        const QString path = PayrollHistoryExportService::exportHistoryPdf(listOf(rows()), reference);
        message = QStringLiteral("Payroll Statement exported completely: ") + path;
    } catch (const std::exception& e) {
        message = QStringLiteral("Export failed: ") + QString::fromUtf8(e.what());
        failed = true;
    }
    setExportingFlag(false);
    drawActions();
    showPageToast(message, failed);
    co_return;
}

} // namespace brackenloft
