#pragma once
// The student register's whole-register files in the export folder: "students_report.csv",
// ".xlsx" and ".pdf" under unique names (documents::writeDocument, register form). Each
// takes the records of GET "/api/students/export" in order and gives the written file's
// path; a failure raises DocumentError and leaves no file.
//
// Every format has the row number (from 1), the student's name ("first_name", "middle_name",
// "last_name" joined by blanks, not trimmed), "class_name" and the status word.
#include "core/Json.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class StudentExportService {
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
