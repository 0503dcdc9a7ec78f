#pragma once
// A month's bank disbursal sheet: the staff to be paid with their banks, account numbers and
// net amounts, for the bank's bulk payment, as CSV, XLSX or PDF in the documents folder
// itself ("<base name>.csv" / ".xlsx" / ".pdf"; an earlier file of that name is replaced
// whole, or stays when the write fails). Amounts are plain "#,##0.00"; the total is the
// caller's, written as given.
#include "core/Json.h"
#include "core/documents/DocumentSteps.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class BankDisbursalExportService {
public:
    // Each writes the sheet and gives the written file's full path; DocumentError on failure.
    // The PDF is built over turns of the event loop.
    static QString exportToCsv(const QList<Json>& records, const QString& baseName, double total);
    static QString exportToExcel(const QList<Json>& records, const QString& baseName, double total);
    static QCoro::Task<QString> exportToPdf(const QList<Json>& records, const QString& baseName, double total);

    // The sheets' bytes.
    static QByteArray csvBytes(const QList<Json>& records, double total);
    static QByteArray xlsxBytes(const QList<Json>& records, double total);
    static QByteArray pdfBytes(const QList<Json>& records, double total);
    static std::unique_ptr<SteppedDocument> pdfSteps(const QList<Json>& records, double total);

    // "1,000.00".
    static QString currencyFormat(double amount);
};

} // namespace brackenloft
