/*
 * Supplies the parts of a ledger page that are particular to fee payments: the wording, the
 * request paths, the columns, how a row is drawn and which export writes the statement. Two
 * functions build the configurations handed to LedgerPage in the constructor, which then sets the
 * columns, installs the page and starts the first load. drawRows fills the table from rows() in
 * two passes, plain cells first and styling after. The column enum, the column list and the cells
 * of a row must keep the same order.
 */
#include "modules/admin/pages/payment/TransactionLedgerPage.h"

#include "core/format/Money.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/exports/TransactionLedgerExportService.h"
#include "ui/Theme.h"
#include "ui/register/Registry.h"

#include <QFontDatabase>
#include <QTableWidget>

namespace brackenloft {

namespace {

// These values index the table's columns, so moving a column means changing this list, the
// setColumns call and the cells in drawRows together.
enum Column { ReferenceColumn, StudentColumn, FeeColumn, DateColumn, AmountColumn };

const QString kReadFailed = QStringLiteral("Error processing system configuration tracking logs.");

// Runs while the base class is being constructed, before the page exists, so it can use only
// constants and static functions.
WorkspaceListConfig transactionConfig()
{
    WorkspaceListConfig c = LedgerPage::ledgerListConfig(
        kReadFailed, QStringLiteral("Failed to synchronize parameters with the secure accounting server."), true);
    // The frame is given as a function because the body it wraps does not exist yet at this point.
    c.frame = [](QWidget* body) { return new AdminScaffold(body); };
    c.frameTitle = QStringLiteral("Financial Matrix Ledger");
    c.headerIcon = QStringLiteral("account_balance_wallet");
    c.headerTitle = QStringLiteral("Transactions Audit Matrix");
    c.headerSubtitle = QStringLiteral("Inspect corporate revenue flows, apply date ranges or group statements by "
                                      "chronological intervals.");
    c.accent = theme::material::indigo;
    c.searchHint = QStringLiteral("Search Reference ID, Student, Description...");
    c.emptyText = QStringLiteral("No transaction rows returned using current ledger filter criteria config paths.");
    c.pagerSuffix = QStringLiteral(" indexes");
    return c;
}

// The list and the export have separate paths, so a change to what the filters mean has to hold
// for both.
LedgerConfig transactionLedger()
{
    LedgerConfig l;
    l.listPath = QStringLiteral("/api/getAdminTransactions");
    l.rowsKey = QStringLiteral("transactions");
    l.exportPath = QStringLiteral("/api/getAdminTransactionsExport");
    l.presetLabels = {QStringLiteral("All Records"), QStringLiteral("Today Only"), QStringLiteral("This Month"),
        QStringLiteral("Current Year")};
    l.exportIdle = QStringLiteral("Export Statement");
    l.exportBusy = QStringLiteral("Compiling...");
    l.exportRefused = QStringLiteral("Server export target pipeline execution failure");
    l.nothingToExport = QStringLiteral("No records match your active filters to extract.");
    l.exported = QStringLiteral("Ledger statement completely exported to: ");
    l.overallTile = {theme::material::indigo, QStringLiteral("pie_chart"), QStringLiteral("OVERALL COLLECTED REVENUE")};
    l.yearTile
        = {theme::material::indigo, QStringLiteral("calendar_today"), QStringLiteral("CURRENT CALENDAR YEAR RUNTIME")};
    return l;
}

QString transactionLedgerTextOr(const Json& row, const char* key, const QString& fallback)
{
    return json::optionalText(row, key).value_or(fallback);
}

} // namespace

TransactionLedgerPage::TransactionLedgerPage(QWidget* parent)
    : LedgerPage(transactionConfig(), transactionLedger(), parent)
{
    // The widths are shares of the whole and add up to 1: 0.18 + 0.26 + 0.22 + 0.17 + 0.17.
    table()->setColumns({{QStringLiteral("Reference ID"), 0.18}, {QStringLiteral("Student / Class"), 0.26},
        {QStringLiteral("Fee Particulars"), 0.22}, {QStringLiteral("Date"), 0.17}, {QStringLiteral("Amount"), 0.17}});
    install();
    // Started here and not in the base constructor, because virtual calls made there would not
    // reach this class's drawRows.
    startFirstLoad();
}

// Redraws the whole table from the current rows; an empty list leaves it with no rows.
void TransactionLedgerPage::drawRows()
{
    QList<QStringList> cells;
    // The student and fee cells are passed empty to hold their places; the second pass fills them
    // with two lines each.
    for (const Json& row : rows())
        cells.append({transactionLedgerTextOr(row, "transaction_reference", QStringLiteral("#")), QString(), QString(),
            cellDate(row, "payment_date"), cellMoney(amountOf(row, "amount"))});
    table()->setRows(cells);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Needs the table already filled, since the items it styles belong to the rows just set. Row i
    // of the table is entry i of rows().
    for (int i = 0; i < int(rows().size()); ++i) {
        const Json& row = rows()[size_t(i)];
        // QTableWidget returns null for a cell that has no item, so both lookups are checked
        // before use.
        if (QTableWidgetItem* item = table()->table()->item(i, ReferenceColumn))
            item->setFont(mono);
        if (QTableWidgetItem* item = table()->table()->item(i, AmountColumn)) {
            // Starts from the item's own font so that only the weight changes, not the family or
            // size.
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        const QString student = transactionLedgerTextOr(row, "student_name", QStringLiteral("Unknown Student"));
        const QString className = transactionLedgerTextOr(row, "class_name", QStringLiteral("-"));
        const QString fee = transactionLedgerTextOr(row, "fee_type", QStringLiteral("Fees Collection"));
        const QString term = transactionLedgerTextOr(row, "term", QStringLiteral("-"));
        table()->setTwoLineCell(i, StudentColumn, student, className);
        table()->setTwoLineCell(i, FeeColumn, fee, term);
    }
}

// A plain function that passes on the export's task, so it keeps no copy of the rows or the scope
// itself.
QCoro::Task<QString> TransactionLedgerPage::writeStatement(
    const QList<Json>& rows, const QString& scope, double yearTotal, double overallTotal)
{
    return TransactionLedgerExportService::exportLedgerPdf(rows, scope, yearTotal, overallTotal);
}

} // namespace brackenloft
