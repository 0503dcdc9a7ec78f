#pragma once
// The expense ledger's PDF statement: every exported expense laid out as a ledger statement
// (core/documents/LedgerPdfLayout.h), numbered on across pages, with the two totals of the
// export reply and the rows' own sum on the last page, written to the export folder as
// "expense_matrix_extract_<scope>.pdf" (then _1, _2, ...).
#include "core/Json.h"
#include "core/documents/LedgerPdfLayout.h"

#include <QList>
#include <QString>

namespace brackenloft {

class ExpenseLedgerExportService {
public:
    // Writes the statement over turns of the event loop and gives the written file's full path. Raises DocumentError when
    // the document cannot be built or written (no file is left then).
    static QCoro::Task<QString> exportExpensePdf(
        const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal);
    static LedgerStatement statement(
        const QList<Json>& rows, const QString& scopeLabel, double yearTotal, double overallTotal);
};

} // namespace brackenloft
