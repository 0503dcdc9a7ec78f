#pragma once
// The teacher's session broadsheet as a PDF in the export folder: one flowing landscape
// document with a short title, the table's heading row once at its top, and no banner,
// stamp, page numbers or footer. Named <class>_session_overview_<session>.pdf (cleaned),
// "_1", "_2", ... when taken.
#include "core/Json.h"

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class StaffSessionSheetExportService {
public:
    static QCoro::Task<QString> exportClassBroadsheetPdf(QStringList terms, QString className, QString session,
                                                         QList<Json> records);
    static QByteArray render(const QStringList& terms, const QString& className, const QString& session,
                             const QList<Json>& records);
    static QString baseName(const QString& className, const QString& session);
};

} // namespace brackenloft
