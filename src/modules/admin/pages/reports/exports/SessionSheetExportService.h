#pragma once
// The administrator's session broadsheet as a PDF in the export folder: landscape pages of at
// most 18 students (fewer where long rows fill the page) under the management banner and time
// stamp, continuation headings, "Page p of n" footers and the summary footer. Named
// session_overview_<class>_<session>.pdf (cleaned), "_1", "_2", ... when taken.
#include "core/Json.h"
#include "core/documents/BroadsheetPdfLayout.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class SessionSheetExportService {
public:
    static constexpr int kRowsPerPage = 18;

    static QCoro::Task<QString> exportClassBroadsheetPdf(QStringList terms, QString className, QString session,
                                                         QList<Json> records);
    static QByteArray render(const QStringList& terms, const QString& className, const QString& session,
                             const QList<Json>& records, const QDateTime& now);
    // The document as it is laid out.
    static BroadsheetStatement statement(const QStringList& terms, const QString& className, const QString& session,
                                         const QList<Json>& records);
    static QString baseName(const QString& className, const QString& session);
};

} // namespace brackenloft
