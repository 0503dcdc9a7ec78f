#pragma once
// The parent register's whole-register files in the export folder: "parents_report.csv",
// ".xlsx" and ".pdf" under unique names (documents::writeRegister with report() and
// kFileStem). The report takes the records of GET "/api/parents/export" in order.
//
// Every format has the parent's name ("first_name", a blank, "last_name", not trimmed),
// "email", "phone" (empty when missing), "children_count" (0 when missing) and the status
// word; the PDF puts the row number (from 1) in front.
#include "core/Json.h"
#include "core/documents/RegisterReport.h"

#include <QByteArray>
#include <QString>

namespace brackenloft {

class ParentExportService {
public:
    // The register of the records; the files' stem ("parents_report").
    static RegisterReport report(const Json& records);
    static inline const QString kFileStem = QStringLiteral("parents_report");

    // The files' bytes, as written.
    static QByteArray csvBytes(const Json& records);
    static QByteArray excelBytes(const Json& records);
    static QByteArray pdfBytes(const Json& records);
};

} // namespace brackenloft
