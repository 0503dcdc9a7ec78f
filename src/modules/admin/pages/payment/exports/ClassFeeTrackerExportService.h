#pragma once
// The class fee tracker's PDF statement: the tracker rows in view, laid out as a ledger
// statement (core/documents/LedgerPdfLayout.h) with three total boxes and a closing text,
// written to the export folder as "fee_tracker_extract_<scope>.pdf" (then _1, _2, ...).
#include "core/Json.h"
#include "core/documents/LedgerPdfLayout.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace brackenloft {

class ClassFeeTrackerExportService {
public:
    // Writes the statement over turns of the event loop and gives the written file's full
    // path. Raises DocumentError when the document cannot be built or written (no file is left
    // then).
    static QCoro::Task<QString> exportFeeTrackerPdf(const QString& scopeLabel, const QList<Json>& rows, double collected,
                                       double invoiced, double outstanding);
    // The statement as it is laid out.
    static LedgerStatement statement(const QString& scopeLabel, const QList<Json>& rows, double collected,
                                     double invoiced, double outstanding);
    // "fee_tracker_extract_" + the scope in lower case, blanks as "_" (cleaned when written).
    static QString fileName(const QString& scopeLabel);
};

} // namespace brackenloft
