/*
 * Turns exported payment rows into a LedgerStatement and hands it to writeLedgerStatement for the
 * PDF. exportLedgerPdf first calls statement(), which sets the headings, boxes and columns and
 * adds one line of texts per payment. The two boxed totals come from the caller, while the closing
 * sum is added up here from the rows, so the figures can differ when the rows cover less than the
 * totals do.
 */
#include "modules/admin/pages/payment/exports/TransactionLedgerExportService.h"

#include "core/format/DateText.h"
#include "core/format/Money.h"

namespace brackenloft {

namespace {

QString transactionExportTextOr(const Json& row, const char* key, const QString& fallback)
{
    return json::optionalText(row, key).value_or(fallback);
}

} // namespace

LedgerStatement TransactionLedgerExportService::statement(
    const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal)
{
    LedgerStatement s;
    s.rowsPerPage = 35;
    s.title = QStringLiteral("FINANCIAL MATRIX AUDIT LEDGER");
    s.titleColor = QColor(0x1A, 0x23, 0x7E);
    s.scopePrefix = QStringLiteral("Scope Domain Filter: ");
    s.scopeLabel = scopeLabel;
    s.subtitle = QStringLiteral("Secure Client Cloud Node Ledger Document");
    s.boxes = {{QStringLiteral("OVERALL TARGET REVENUE RECOVERY FLOW"), overallTotal, QColor(0x1A, 0x23, 0x7E)},
        {QStringLiteral("CURRENT RUNTIME CALENDAR YEAR TOTAL"), yearTotal, QColor(0x1B, 0x5E, 0x20)}};
    s.continuationWord = QStringLiteral("LEDGER AUDIT");
    s.columns = {{QStringLiteral("Reference ID"), 1.2}, {QStringLiteral("Student / Class"), 2.0},
        {QStringLiteral("Particulars"), 2.0}, {QStringLiteral("Date Block"), 1.3},
        {QStringLiteral("Value Amount"), 1.2}};
    double sum = 0;
    // The texts of a row follow the order of s.columns, five for five. A payment without a student
    // name in class "4B" reads "Unknown Student (4B)"; one without fee type and term reads "Fees
    // Collection - -".
    for (const Json& row : rows) {
        const double amount = amountOf(row, "amount");
        sum += amount;
        s.rows << QStringList {transactionExportTextOr(row, "transaction_reference", QStringLiteral("#")),
            transactionExportTextOr(row, "student_name", QStringLiteral("Unknown Student")) + QStringLiteral(" (")
                + transactionExportTextOr(row, "class_name", QStringLiteral("-")) + QStringLiteral(")"),
            transactionExportTextOr(row, "fee_type", QStringLiteral("Fees Collection")) + QStringLiteral(" - ")
                + transactionExportTextOr(row, "term", QStringLiteral("-")),
            datetext::formatAt(row, "payment_date", QStringLiteral("yyyy-MM-dd HH:mm")), ledgerMoney(amount)};
    }
    s.bandColor = QColor(0x28, 0x35, 0x93);
    s.countPrefix = QStringLiteral("Total Record Volume Items: ");
    s.countColor = QColor(0x75, 0x75, 0x75);
    s.sumBox = LedgerSumBox {QStringLiteral("EXPORT TOTAL SUM: "), sum};
    return s;
}

QCoro::Task<QString> TransactionLedgerExportService::exportLedgerPdf(
    const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal)
{
    // Not a coroutine itself: the statement is complete before the task is returned, so the
    // caller's rows are not read after this call.
    return writeLedgerStatement(
        statement(rows, scopeLabel, yearTotal, overallTotal), QStringLiteral("ledger_audit_extract_"));
}

} // namespace brackenloft
