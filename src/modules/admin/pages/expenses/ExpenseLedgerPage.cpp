/*
 * Fills the shared ledger page with the expense wording, paths and columns, and adds the writes
 * that the base does not know. The base loads the rows; drawRows turns them into cells and gives
 * each row its view, edit and delete actions. Edit and the add button open the same form, whose
 * save goes through expenseBody for checking and then to ExpenseService. A successful write
 * triggers a new read instead of patching the rows in memory. The write coroutines hold the page
 * by QPointer and check it after each wait before touching it again.
 */
#include "modules/admin/pages/expenses/ExpenseLedgerPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/format/DateText.h"
#include "core/format/Money.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/expenses/ExpenseService.h"
#include "modules/admin/pages/expenses/exports/ExpenseLedgerExportService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FormField.h"
#include "ui/register/Registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace brackenloft {

namespace {

// The values are column indexes, so their order must match both the setColumns list and the cells
// appended in drawRows. The styling relies on it too: ItemColumn is 1 and AmountColumn is 4, and a
// column inserted in one place alone would put the bold text and the buttons on the wrong cells.
enum ExpenseColumn { ExpenseSerialColumn, ItemColumn, DescriptionColumn, CreatedColumn, AmountColumn, ExpenseActionsColumn };

const QString kExpenseReadFailed = QStringLiteral("Error processing structural expense tracking pipeline logs.");
const QString kEmptyFields = QStringLiteral(" Designation Name and Capital fields cannot map empty.");
constexpr QColor kRed800 = theme::argb(0xFFC62828);
constexpr QColor kRed900 = theme::argb(0xFFB71C1C);
constexpr QColor kOrange = theme::argb(0xFFFF9800);

WorkspaceListConfig expenseConfig()
{
    WorkspaceListConfig c = LedgerPage::ledgerListConfig(kExpenseReadFailed,
        QStringLiteral("Failed to synchronize operational parameters with the secure account tracking server."), true);
    c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    c.frameTitle = QStringLiteral("Debit Capital Matrix Ledger");
    c.headerIcon = QStringLiteral("receipt_long");
    c.headerTitle = QStringLiteral("Operational Expenses Ledger");
    c.headerSubtitle
        = QStringLiteral("Track debits, evaluate asset outflows, monitor item layouts, and compile granular "
                         "audit profiles.");
    c.accent = kRed800;
    c.searchHint = QStringLiteral("Search Voucher ID, Item Name, Description...");
    c.emptyText = QStringLiteral("No expense data rows returned using current ledger configurations.");
    c.pagerSuffix = QStringLiteral(" elements");
    return c;
}

LedgerConfig expenseLedger()
{
    LedgerConfig l;
    l.listPath = QStringLiteral("/api/getExpenses");
    l.rowsKey = QStringLiteral("expenses");
    l.exportPath = QStringLiteral("/api/getExpensesExport");
    l.presetLabels = {QStringLiteral("All Debits"), QStringLiteral("Today"), QStringLiteral("This Month"),
        QStringLiteral("Current Year")};
    l.exportIdle = QStringLiteral("Export Capital Sheet");
    l.exportBusy = QStringLiteral("Compiling PDF...");
    l.exportRefused = QStringLiteral("Server export execution failure pipeline response.");
    l.nothingToExport = QStringLiteral("No active data elements match current criteria to extract.");
    l.exported = QStringLiteral("Expense document completely exported to: ");
    l.overallTile = {kRed800, QStringLiteral("analytics"), QStringLiteral("OVERALL TRACKED EXPENDITURE OUT")};
    l.yearTile
        = {kOrange, QStringLiteral("calendar_today"), QStringLiteral("CURRENT CALENDAR YEAR RUNTIME CAPITAL DEBITS")};
    return l;
}

// The table, the delete question and the details title all name an expense through this, so one
// without a name reads the same in each. The form reads item_name directly instead, which keeps
// this fallback from being saved as a real name.
QString itemOf(const Json& row)
{
    return json::optionalText(row, "item_name").value_or(QStringLiteral("General Expense"));
}

// Absent text stays empty here because the callers differ in what they show for it: a dash in the
// table, a full sentence in the details dialog.
QString descriptionOf(const Json& row)
{
    return json::optionalText(row, "description").value_or(QString());
}

} // namespace

// The button and the columns are in place before install() and the first load, because drawRows
// writes into those columns by index once rows arrive.
ExpenseLedgerPage::ExpenseLedgerPage(QWidget* parent) : LedgerPage(expenseConfig(), expenseLedger(), parent)
{
    m_add = new QPushButton(icon(QStringLiteral("add"), Qt::white, 18), QStringLiteral("Add Expense"));
    m_add->setObjectName(QStringLiteral("AddExpenseButton"));
    m_add->setAccessibleName(m_add->text());
    m_add->setCursor(Qt::PointingHandCursor);
    theme::setTint(m_add, theme::material::green, 8);
    presetRow()->addWidget(m_add);
    // Called without a record, which makes the form record a new expense.
    connect(m_add, &QPushButton::clicked, this, [this] { openExpenseFormDialog(); });

    // The widths are shares of the table and add up to 1.00, so widening one column means
    // narrowing another.
    table()->setColumns({{QStringLiteral("S/N"), 0.07}, {QStringLiteral("Item Name"), 0.18},
        {QStringLiteral("Description Particulars"), 0.27}, {QStringLiteral("Created At"), 0.16},
        {QStringLiteral("Debit Amount"), 0.16}, {QStringLiteral("Actions"), 0.16}});
    install();
    startFirstLoad();
}

void ExpenseLedgerPage::addOwnKeys(Query& query) const
{
    // Read from the session at each call, so a role stored later reaches the next request.
    query.add(QStringLiteral("admin_role"), Session::text(QStringLiteral("adminRole")));
}

// Works in two passes: the first collects the texts of all rows for setRows, the second styles the
// cells and adds the buttons. The second needs the table items to exist, so it cannot run before
// setRows.
void ExpenseLedgerPage::drawRows()
{
    QList<QStringList> cells;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& row = rows()[size_t(i)];
        const QString description = descriptionOf(row);
        cells.append({QStringLiteral("#") + QString::number(rowNumber(i)), itemOf(row),
            description.isEmpty() ? QStringLiteral("-") : description, cellDate(row, "created_at"),
            cellMoney(amountOf(row, "amount"))});
    }
    table()->setRows(cells);
    for (int i = 0; i < int(rows().size()); ++i) {
        // A copy, not a reference: the button lambdas keep it after this loop, when a reload may
        // already have replaced rows().
        const Json record = rows()[size_t(i)];
        // The table gives null for a cell that holds no item, hence the check here and for the
        // amount.
        if (QTableWidgetItem* item = table()->table()->item(i, ItemColumn)) {
            QFont f = item->font();
            f.setWeight(QFont::DemiBold);
            item->setFont(f);
        }
        if (QTableWidgetItem* item = table()->table()->item(i, AmountColumn)) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setForeground(kRed900);
        }
        // An expense without an id gets an empty one, which ExpenseService refuses before a delete
        // or an edit is sent.
        const QString id = json::optionalText(record, "expense_id").value_or(QString());
        const QString item = itemOf(record);
        table()->setCellWidget(i, ExpenseActionsColumn,
            rowActions({RowAction::view(QStringLiteral("View Comprehensive Annotation Remarks"),
                            [this, item, record] { openDetailsOverlayDialog(item, descriptionOf(record)); }),
                RowAction::edit(
                    QStringLiteral("Edit Voucher Details"), [this, record] { openExpenseFormDialog(record); }),
                RowAction::remove(QStringLiteral("Void and Clear Transaction"),
                    [this, id, item] { handleDeleteConfirmation(id, item); })}));
    }
}

QCoro::Task<QString> ExpenseLedgerPage::writeStatement(
    const QList<Json>& rows, const QString& scope, double yearTotal, double overallTotal)
{
    return ExpenseLedgerExportService::exportExpensePdf(rows, scope, yearTotal, overallTotal);
}

// ---- the form --------------------------------------------------------------------------

std::optional<Json> ExpenseLedgerPage::expenseBody(const QString& itemName, const QString& amount,
    const QString& description, const std::optional<Json>& targetRecord, const QDate& today)
{
    // The checks run on trimmed text, so a name of blanks is refused like an empty one. The date
    // comes in as an argument, which makes the result depend on the arguments alone. For example,
    // " Chalk " and "1500.50" with a day in March give item_name "Chalk", amount 1500.5 and month
    // "March".
    const QString item = itemName.trimmed();
    const QString amountText = amount.trimmed();
    if (item.isEmpty() || amountText.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale expects a dot as the decimal point whatever the user's system is set to, so
    // "1500.50" reads the same everywhere.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator); // "12,500" is not a number here
    const double value = plain.toDouble(amountText, &ok);
    // The finite check is needed beside the sign check: NaN compared with 0 is false, so it would
    // pass value < 0. Zero is accepted, "-5" is not.
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    // An edited expense keeps the month it was recorded in.
    QDate day = today;
    // An expense created in March and edited in July still sends "March". When created_at is
    // absent or cannot be read as a date, today's month is sent instead.
    if (targetRecord) {
        const Json* created = json::find(*targetRecord, "created_at");
        if (const std::optional<QDateTime> when = created ? datetext::read(*created) : std::nullopt)
            day = when->date();
    }
    Json body = Json::object();
    body["item_name"] = json::toStd(item);
    body["amount"] = value;
    body["description"] = json::toStd(description.trimmed());
    // The month name is English whatever the interface language, so the backend gets one spelling
    // for each month.
    body["month"] = json::toStd(QLocale(QLocale::English).standaloneMonthName(day.month()));
    return body;
}

// Opens the dialog and returns at once; the saving happens later, in the action set below. Whether
// a record was given decides the title, the button text and the starting values, and later whether
// the save adds or edits.
FormDialog* ExpenseLedgerPage::openExpenseFormDialog(const std::optional<Json>& targetRecord)
{
    const bool editing = targetRecord.has_value();
    auto* form = new QWidget();
    QVBoxLayout* column = formColumn(form);
    auto value = [&](const char* key) {
        // Starting values are the stored ones without display fallbacks, and a new expense starts
        // with empty fields.
        return editing ? json::optionalText(*targetRecord, key).value_or(QString()) : QString();
    };
    QLineEdit* item = formLineEdit(value("item_name"));
    item->setAccessibleName(QStringLiteral("Item Designation Name"));
    QLineEdit* amount = formLineEdit(value("amount"));
    amount->setAccessibleName(QStringLiteral("Debit Amount (₦)"));
    amount->setPlaceholderText(QStringLiteral("₦ "));
    // The hint only steers on-screen keyboards; letters can still be typed or pasted, and
    // expenseBody is what refuses them.
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* description = new QPlainTextEdit(value("description"));
    description->setAccessibleName(QStringLiteral("Voucher Particulars Description"));
    // Room for three lines of text plus 16 pixels for the frame and margins.
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(labelledField(QStringLiteral("Item Designation Name"), item));
    column->addWidget(labelledField(QStringLiteral("Debit Amount (₦)"), amount));
    column->addWidget(labelledField(QStringLiteral("Voucher Particulars Description"), description));

    FormDialog::Options options;
    options.title = editing ? QStringLiteral("Modify Ledger Entry") : QStringLiteral("Record New Expenditure");
    options.width = 480 + 48;
    options.saveText = editing ? QStringLiteral("Update Ledger") : QStringLiteral("Commit Capital");
    options.dismissOnBarrier = false;
    auto* dialog = new FormDialog(this, options, form);
    dialog->setTitleIcon(editing ? QStringLiteral("edit_note") : QStringLiteral("add_card"), kRed900);
    theme::setTint(dialog->saveButton(), kRed900, 8);
    // Turns null when the page is destroyed, so the save action can tell before calling into it.
    QPointer<ExpenseLedgerPage> self(this);
    // The action runs after this function has returned, when the reference may no longer be valid,
    // so it keeps its own copy.
    const std::optional<Json> target = targetRecord;
    dialog->setSaveAction([self, target, item, amount, description]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        // The field texts are read here and passed by value, so the running save does not depend
        // on the widgets. Its result goes back to the dialog: false means nothing was saved and
        // the typed values stay.
        QCoro::Task<bool> saving = self->saveExpense(target, item->text(), amount->text(), description->toPlainText());
        const bool saved = co_await std::move(saving);
        co_return saved;
    });
    dialog->open();
    return dialog;
}

// The parameters are taken by value because the coroutine goes on after its caller's expressions
// are gone. Each way to fail while the page is still there shows one message and returns false;
// true is returned only after the backend has confirmed the write.
QCoro::Task<bool> ExpenseLedgerPage::saveExpense(
    std::optional<Json> targetRecord, QString itemName, QString amount, QString description)
{
    QPointer<ExpenseLedgerPage> self(this);
    std::optional<Json> body = expenseBody(itemName, amount, description, targetRecord, QDate::currentDate());
    if (!body) {
        showPageToast(kEmptyFields, true);
        co_return false;
    }
    const bool editing = targetRecord.has_value();
    // Stays empty when the request throws, which lets the code below treat an exception and an
    // unreadable reply alike.
    std::optional<ApiReply> reply;
    try {
        if (editing) {
            // Without an expense_id the id is empty, and editExpense refuses it instead of sending
            // the change.
            const QString id = json::optionalText(*targetRecord, "expense_id").value_or(QString());
            QCoro::Task<ApiReply> request = ExpenseService::editExpense(id, std::move(*body));
            reply = co_await std::move(request);
        } else {
            QCoro::Task<ApiReply> request = ExpenseService::addExpense(std::move(*body));
            reply = co_await std::move(request);
        }
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Expense save"), QString::fromUtf8(e.what()));
    }
    // The page may have been closed or destroyed during the request, so this comes before any
    // message or reload. The write itself may still have reached the backend.
    if (!Navigator::isMounted(self))
        co_return false;
    // Tested before succeeded(), since the optional may hold no reply at all and a null body has
    // no message to show.
    if (!reply || reply->body.is_null()) {
        showPageToast(QStringLiteral("Network pipe verification dropout issue."), true);
        co_return false;
    }
    // The backend answered but refused: its own message is shown, with the fixed text as the
    // fallback.
    if (!reply->succeeded()) {
        showPageToast(reply->message(QStringLiteral("Ecosystem write failure.")), true);
        co_return false;
    }
    showPageToast(editing ? QStringLiteral("Ledger entry modified cleanly.")
                          : QStringLiteral("Expenditure verified and written down successfully."));
    // An edit reloads the page being viewed, so the changed row stays in sight; a new expense goes
    // back to page 1. The reload is started and not awaited, so the dialog gets its answer without
    // waiting for the list.
    fetchList(editing ? currentPage() : 1);
    co_return true;
}

// ---- delete and details ----------------------------------------------------------------

QCoro::Task<void> ExpenseLedgerPage::handleDeleteConfirmation(QString expenseId, QString itemName)
{
    // The question suspends this coroutine, not the event loop, so the page can go away while it
    // is open. That is why the pointer is taken first and checked after both waits.
    QPointer<ExpenseLedgerPage> self(this);
    ConfirmDialog::Options options;
    options.title = QStringLiteral("Void Voucher Record");
    options.message = QStringLiteral("Are you absolutely sure you want to completely clear out and void \"") + itemName
        + QStringLiteral("\" from the database accounting grids? This action cannot reverse.");
    options.confirmText = QStringLiteral("Clear Void");
    auto* dialog = new ConfirmDialog(this, options);
    dialog->setTitleIcon(QStringLiteral("warning"), theme::material::red);
    QCoro::Task<int> asking = dialog->exec();
    const int answer = co_await std::move(asking);
    // Any answer but Accepted leaves the expense alone, and the veil has not been raised yet at
    // this point.
    if (!Navigator::isMounted(self) || answer != ModalDialog::Accepted)
        co_return;
    // From here on each path on a mounted page must see the veil lowered again: success leaves
    // that to the reload, failure does it in the last line.
    setTableLoading(true);
    std::optional<ApiReply> reply;
    try {
        QCoro::Task<ApiReply> request = ExpenseService::deleteExpense(expenseId);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::exception(QStringLiteral("Expense delete"), QString::fromUtf8(e.what()));
    }
    if (!Navigator::isMounted(self))
        co_return;
    if (reply && !reply->body.is_null() && reply->succeeded()) {
        showPageToast(QStringLiteral("Capital transaction ledger row dropped."));
        // Must come before fetchList, so that the read already owns the veil when it starts.
        handVeilToRead(); // the reload's end lowers it
        // Page 1 still exists even when the deleted expense was the last one on its page.
        fetchList(1);
        co_return;
    }
    // A reply with a body means the backend refused, so its message is shown; an exception or a
    // null body gives the network text.
    if (reply && !reply->body.is_null())
        showPageToast(reply->message(QStringLiteral("Voucher drop command issues.")), true);
    else
        showPageToast(QStringLiteral("Network baseline transmission pipeline drop."), true);
    // The rows were not touched, so lowering the veil brings back the table as it was.
    setTableLoading(false);
}

ModalDialog* ExpenseLedgerPage::openDetailsOverlayDialog(const QString& itemName, const QString& description)
{
    auto* dialog = new ModalDialog(this, {.title = itemName, .width = 460 + 48});
    dialog->setTitleIcon(QStringLiteral("receipt"), kRed800);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("VOUCHER PARTICULARS AND AUDIT REMARKS"));
    theme::setTextLook(caption, theme::text::hint.withSize(11, 700));
    column->addWidget(caption);
    auto* text = new QLabel(description.isEmpty()
            ? QStringLiteral("No text particulars explicitly provided for this voucher instance.")
            : description);
    text->setObjectName(QStringLiteral("ExpenseParticulars"));
    // Shows the description literally: text such as "<b>" appears as typed instead of being taken
    // as rich text by the label.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setContentsMargins(12, 12, 12, 12);
    auto* box = new QScrollArea();
    box->setWidget(text);
    // Lets the label follow the width of the box, so word wrap works and long text scrolls
    // downwards once it passes the maximum height of 280.
    box->setWidgetResizable(true);
    box->setMaximumHeight(280);
    theme::setTint(box, theme::cool::grey50, 8, theme::cool::grey200);
    column->addWidget(box);
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Dismiss Viewer"), ModalDialog::Accepted);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
