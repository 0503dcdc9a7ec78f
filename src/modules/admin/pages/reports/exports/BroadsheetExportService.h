#pragma once
// The terminal broadsheet as a PDF in the export folder: landscape pages of at most 16
// students (fewer where long rows fill the page), each with its own heading row (subject names
// stacked and turned to read downward), a letter grade per student, continuation headings,
// "Page p of n" footers and the summary footer. Named broadsheet_<class>_<session>_<term>.pdf
// (cleaned), "_1", ... when taken.
#include "core/Json.h"
#include "core/documents/BroadsheetPdfLayout.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class BroadsheetExportService {
public:
    static constexpr int kRowsPerPage = 16;

    static QCoro::Task<QString> exportClassBroadsheetPdf(QString className, QString session, QList<Json> records,
                                                         QStringList subjects, QString term);
    static QByteArray render(const QString& className, const QString& session, const QList<Json>& records,
                             const QStringList& subjects, const QString& term, const QDateTime& now);
    // The document as it is laid out.
    static BroadsheetStatement statement(const QString& className, const QString& session, const QList<Json>& records,
                                         const QStringList& subjects, const QString& term);
    static QString baseName(const QString& className, const QString& session, const QString& term);
};

} // namespace brackenloft
