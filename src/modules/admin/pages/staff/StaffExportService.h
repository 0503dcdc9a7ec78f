#pragma once
// The staff register's whole-register files in the export folder: "staff_report.pdf",
// ".xlsx" and ".csv" under unique names (documents::writeDocument, register form). Each
// takes the records of GET "/api/staff/export" in order and gives the written file's path; a
// failure raises DocumentError and leaves no file.
//
// Every format has the columns "S/N" (from 1), "Staff" (first_name, a blank and last_name,
// not trimmed), "Phone", "Role" and "Status" ("Active" / "Inactive"). The PDF is titled
// "Staff List"; the workbook holds the one sheet "Staff List".
#include "core/Json.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class StaffExportService {
public:
    static QCoro::Task<QString> exportPdf(Json records);
    static QCoro::Task<QString> exportExcel(Json records);
    static QCoro::Task<QString> exportCsv(Json records);

    // The files' bytes, as written.
    static QByteArray pdfBytes(const Json& records);
    static QByteArray excelBytes(const Json& records);
    static QByteArray csvBytes(const Json& records);
};

} // namespace brackenloft
