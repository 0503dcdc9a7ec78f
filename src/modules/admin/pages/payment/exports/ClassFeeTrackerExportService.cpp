/*
 * Turns the rows of the class fee tracker into a PDF statement. statement() gathers wording,
 * colours, totals and table cells into one value, fileName() derives the name from the scope, and
 * exportFeeTrackerPdf() joins the two and hands them to the shared document writer, returning its
 * task.
 */
#include "modules/admin/pages/payment/exports/ClassFeeTrackerExportService.h"

#include "core/documents/DocumentFile.h"
#include "core/format/Money.h"

namespace brackenloft {

namespace {

QString feeTrackerExportTextOr(const Json& row, const char* key, const QString& fallback)
{
    return json::optionalText(row, key).value_or(fallback);
}

} // namespace

// The three totals are printed as given and not added up from the rows, so the caller must pass
// figures that belong to the same selection.
LedgerStatement ClassFeeTrackerExportService::statement(const QString& scopeLabel, const QList<Json>& rows,
                                                        double collected, double invoiced, double outstanding)
{
    LedgerStatement s;
    s.rowsPerPage = 25;
    s.title = QStringLiteral("CLASS FEE COLLECTION TRACKER REPORT");
    s.titleSize = 14;
    s.titleColor = QColor(0x00, 0x4D, 0x40);
    s.scopePrefix = QStringLiteral("Scope Target: ");
    s.scopeSize = 9;
    s.scopeLabel = scopeLabel;
    s.subtitle = QStringLiteral("Grouped Student Collections Node Statement");
    // The boxes show invoiced before collected, while the parameters come the other way round. All
    // three are doubles, so the compiler would not notice a swap.
    s.boxes = {{QStringLiteral("TOTAL INVOICED"), invoiced, QColor(0x0D, 0x47, 0xA1)},
               {QStringLiteral("TOTAL COLLECTED"), collected, QColor(0x1B, 0x5E, 0x20)},
               {QStringLiteral("OUTSTANDING DEFICIT"), outstanding, QColor(0xE6, 0x51, 0x00)}};
    s.continuationWord = QStringLiteral("FEE COLLECTIONS");
    s.columns = {{QStringLiteral("Student Name"), 2.2}, {QStringLiteral("Class Target"), 1.2},
                 {QStringLiteral("Total Fee"), 1.2},    {QStringLiteral("Amount Paid"), 1.2},
                 {QStringLiteral("Balance Due"), 1.2},  {QStringLiteral("Status"), 1.0}};
    // The six cells follow the order of the columns above. A row without a status is printed as
    // "UNPAID", and the status is put in capitals whatever its case in the data.
    for (const Json& row : rows)
        s.rows << QStringList{feeTrackerExportTextOr(row, "full_student_name", QStringLiteral("N/A")),
                              feeTrackerExportTextOr(row, "class_name", QStringLiteral("N/A")),
                              ledgerMoney(amountOf(row, "total_fee")),
                              ledgerMoney(amountOf(row, "amount_paid")),
                              ledgerMoney(amountOf(row, "balance_due")),
                              feeTrackerExportTextOr(row, "computed_status", QStringLiteral("UNPAID")).toUpper()};
    s.bandColor = QColor(0x00, 0x69, 0x5C);
    s.countPrefix = QStringLiteral("Total Grouped Student Profiles: ");
    s.closingText = QStringLiteral("End of Managed Audit Extract Ledger Summary.");
    s.closingSize = 8;
    s.closingColor = QColor(0xBD, 0xBD, 0xBD);
    return s;
}

// Lowercases the scope and turns spaces into underscores: "Grade 5 A" gives
// "fee_tracker_extract_grade_5_a". Other characters pass through unchanged here, and no extension
// is added.
QString ClassFeeTrackerExportService::fileName(const QString& scopeLabel)
{
    return QStringLiteral("fee_tracker_extract_") + scopeLabel.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QCoro::Task<QString> ClassFeeTrackerExportService::exportFeeTrackerPdf(const QString& scopeLabel, const QList<Json>& rows,
                                                                      double collected, double invoiced,
                                                                      double outstanding)
{
    // Not a coroutine itself: the statement holds copies of what the references name before
    // the build first hands the event loop a turn.
    auto build = ledgerStatementSteps(statement(scopeLabel, rows, collected, invoiced, outstanding),
                                      QDateTime::currentDateTime());
    // The steps are moved into the writer, which owns them from here on; the scope is read once
    // more for the name, before this function returns.
    return documents::writeExportInTurns(std::move(build), fileName(scopeLabel), FileNameForm::Cleaned);
}

} // namespace brackenloft
