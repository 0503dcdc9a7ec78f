#pragma once
// The parent register's whole-register files in the export folder: "parents_report.csv",
// ".xlsx" and ".pdf" under unique names (register form). Each takes the records of GET
// "/api/parents/export" in order and gives the written file's path; a failure raises
// DocumentError and leaves no file.
//
// Every format has the parent's name ("first_name", a blank, "last_name", not trimmed),
// "email", "phone" (empty when missing), "children_count" (0 when missing) and the status
// word; the PDF puts the row number (from 1) in front.
#include "core/Json.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class ParentExportService {
public:
    static QCoro::Task<QString> exportCsv(Json records);
    static QCoro::Task<QString> exportExcel(Json records);
    static QCoro::Task<QString> exportPdf(Json records);

    // The files' bytes, as written.
    static QByteArray csvBytes(const Json& records);
    static QByteArray excelBytes(const Json& records);
    static QByteArray pdfBytes(const Json& records);
};

} // namespace brackenloft
