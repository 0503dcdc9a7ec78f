#pragma once
// The staff register's whole-register files in the export folder: "staff_report.pdf",
// ".xlsx" and ".csv" under unique names (documents::writeRegister with report() and
// kFileStem). The report takes the records of GET "/api/staff/export" in order.
//
// Every format has the columns "S/N" (from 1), "Staff" (first_name, a blank and last_name,
// not trimmed), "Phone", "Role" and "Status" ("Active" / "Inactive"). The PDF is titled
// "Staff List"; the workbook holds the one sheet "Staff List".
#include "core/Json.h"
#include "core/documents/RegisterReport.h"

#include <QByteArray>
#include <QString>

namespace brackenloft {

class StaffExportService {
public:
    // The register of the records; the files' stem ("staff_report").
    static RegisterReport report(const Json& records);
    static inline const QString kFileStem = QStringLiteral("staff_report");

    // The files' bytes, as written.
    static QByteArray pdfBytes(const Json& records);
    static QByteArray excelBytes(const Json& records);
    static QByteArray csvBytes(const Json& records);
};

} // namespace brackenloft
