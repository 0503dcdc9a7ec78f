/*
 * Turns a list of expense rows into a LedgerStatement and hands it to writeLedgerStatement for the
 * PDF. statement() does the wording, colours and arithmetic and touches no file;
 * exportExpensePdf() adds only the start of the file name. The two boxes show totals passed in by
 * the caller, while the closing sum is added up here from the rows, so the figures differ when the
 * rows cover only part of the expenses.
 */
#include "modules/admin/pages/expenses/exports/ExpenseLedgerExportService.h"

#include "core/format/DateText.h"
#include "core/format/Money.h"

namespace brackenloft {

LedgerStatement ExpenseLedgerExportService::statement(
    const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal)
{
    LedgerStatement s;
    s.rowsPerPage = 35;
    s.title = QStringLiteral("OPERATIONAL EXPENSES AUDIT MATRIX");
    s.titleColor = QColor(0xB7, 0x1C, 0x1C);
    s.scopePrefix = QStringLiteral("Scope Domain Filter: ");
    s.scopeLabel = scopeLabel;
    s.subtitle = QStringLiteral("Secure Debit Capital Log Outflows Asset Ledger");
    s.boxes = {{QStringLiteral("OVERALL TARGET EXPENDITURE VOLUME OUT"), overallTotal, QColor(0xB7, 0x1C, 0x1C)},
        {QStringLiteral("CURRENT RUNTIME CALENDAR YEAR TOTAL EXPENSES"), yearTotal, QColor(0xFF, 0x6F, 0x00)}};
    s.continuationWord = QStringLiteral("EXPENSE AUDIT");
    s.columns = {{QStringLiteral("S/N"), 1.0}, {QStringLiteral("Item Name"), 2.0},
        {QStringLiteral("Description Particulars"), 3.0}, {QStringLiteral("Created At"), 1.5},
        {QStringLiteral("Debit Amount"), 1.3}};
    // Adds up the same amounts that are printed in the rows: 1200 and 300.5 give a closing sum of
    // 1500.5. An empty list still gives a statement, with no rows and a sum of 0.
    double sum = 0;
    int serial = 0;
    for (const Json& row : rows) {
        const double amount = amountOf(row, "amount");
        sum += amount;
        // The numbering runs on across pages: each row's number is its place in the
        // statement, also where a page ends early (full pages: page p starts at (p - 1) x 35 + 1).
        s.rows << QStringList {QString::number(++serial),
            json::optionalText(row, "item_name").value_or(QStringLiteral("General")),
            json::optionalText(row, "description").value_or(QStringLiteral("-")),
            datetext::formatAt(row, "created_at", QStringLiteral("yyyy-MM-dd HH:mm")), ledgerMoney(amount)};
    }
    s.bandColor = QColor(0xC6, 0x28, 0x28);
    s.countPrefix = QStringLiteral("Total Expense Record Rows: ");
    s.countColor = QColor(0x61, 0x61, 0x61);
    s.sumBox = LedgerSumBox {QStringLiteral("TOTAL OUTFLOW EXPORTED SUM: "), sum};
    return s;
}

QCoro::Task<QString> ExpenseLedgerExportService::exportExpensePdf(
    const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal)
{
    // Nothing is awaited here: the statement is built during the call and the writer's task is
    // passed on, so this function does not read rows or scopeLabel again after it has returned.
    return writeLedgerStatement(
        statement(rows, scopeLabel, yearTotal, overallTotal), QStringLiteral("expense_matrix_extract_"));
}

} // namespace brackenloft
