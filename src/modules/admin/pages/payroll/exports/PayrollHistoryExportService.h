#pragma once
// The payroll history statement: a PDF register of payroll records (S/N, staff id, name,
// period, net pay as received) under a title and a reference line, written to the documents
// folder itself as "Payroll_History_<reference>.pdf" (an earlier file is replaced whole, or
// stays when the write fails).
#include "core/Json.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brackenloft {

class PayrollHistoryExportService {
public:
    // The written file's full path; DocumentError on failure.
    static QString exportHistoryPdf(const QList<Json>& rows, const QString& reference);
    static QByteArray pdfBytes(const QList<Json>& rows, const QString& reference);
};

} // namespace brackenloft
