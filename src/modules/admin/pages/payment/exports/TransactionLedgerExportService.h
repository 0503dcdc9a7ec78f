#pragma once
// The transaction ledger's PDF statement: every exported payment laid out as a ledger
// statement (core/documents/LedgerPdfLayout.h) with the two totals of the export reply, the
// rows' own sum on the last page, written to the export folder as
// "ledger_audit_extract_<scope>.pdf" (then _1, _2, ...).
#include "core/Json.h"
#include "core/documents/LedgerPdfLayout.h"

#include <QList>
#include <QString>

namespace brackenloft {

class TransactionLedgerExportService {
public:
    // Writes the statement over turns of the event loop and gives the written file's full path. Raises DocumentError when
    // the document cannot be built or written (no file is left then).
    static QCoro::Task<QString> exportLedgerPdf(
        const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal);
    // The statement as it is laid out.
    static LedgerStatement statement(
        const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal);
};

} // namespace brackenloft
