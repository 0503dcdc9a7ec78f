#pragma once
// The student register's whole-register files in the export folder: "students_report.csv",
// ".xlsx" and ".pdf" under unique names (documents::writeRegister with report() and
// kFileStem). The report takes the records of GET "/api/students/export" in order.
//
// Every format has the row number (from 1), the student's name ("first_name", "middle_name",
// "last_name" joined by blanks, not trimmed), "class_name" and the status word.
#include "core/Json.h"
#include "core/documents/RegisterReport.h"

#include <QByteArray>
#include <QString>

namespace brackenloft {

class StudentExportService {
public:
    // The register of the records; the files' stem ("students_report").
    static RegisterReport report(const Json& records);
    static inline const QString kFileStem = QStringLiteral("students_report");

    // The files' bytes, as written.
    static QByteArray csvBytes(const Json& records);
    static QByteArray excelBytes(const Json& records);
    static QByteArray pdfBytes(const Json& records);
};

} // namespace brackenloft
