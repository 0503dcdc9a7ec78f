#pragma once
// The whole-register files of the registers (students, parents, staff): one heading row and
// one row per record, as CSV, as a workbook whose data sheet holds the rows (text cells only,
// after an empty "Sheet1" unless told otherwise), and as an A4 landscape PDF with 2 cm
// margins: the title at 20 points bold, a 20-point gap and the ruled table whose heading
// repeats on every page. writeRegisterFile puts the bytes in the export folder under the
// register form of unique names.
//
//   RegisterReport report{.title = "Parents Report", .sheet = "Parents", .headings = {...},
//                         .pdfHeadings = {"S/N", ...}, .pdfRowNumbers = true};
//   report.rows.append({CsvCell::text(name), ...});
//   const QString path = documents::writeRegisterFile("parents_report.csv", documents::registerCsv(report));
//   const QString pdf = co_await documents::writeRegister(report, RegisterFormat::Pdf, "parents_report");
#include "core/documents/CsvWriter.h"
#include "core/documents/DocumentSteps.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace brackenloft {

struct RegisterReport {
    QString title;           // the PDF's title ("Students Report")
    QString sheet;           // the workbook's data sheet ("Students")
    QStringList headings;    // of the CSV and the sheet
    QStringList pdfHeadings; // of the PDF table
    // The PDF puts the row number (from 1) before each row's cells (the CSV and the sheet
    // do not unless the rows hold it).
    bool pdfRowNumbers = false;
    // The workbook's first sheet, "Sheet1", stays empty before the data sheet.
    bool leadingBlankSheet = true;
    QList<QList<CsvCell>> rows = {};
};

// The formats of a register's file.
enum class RegisterFormat { Pdf, Xlsx, Csv };

namespace documents {

QByteArray registerCsv(const RegisterReport& report);
QByteArray registerXlsx(const RegisterReport& report);
QByteArray registerPdf(const RegisterReport& report);
// The PDF a part at a time (a register of thousands is built over turns of the event loop).
std::unique_ptr<SteppedDocument> registerPdfSteps(const RegisterReport& report);
// Writes bytes into the export folder as name (or its next free form); the written path.
// Raises DocumentError and leaves no file on failure.
QString writeRegisterFile(const QString& name, const QByteArray& bytes);
// The register's file in format, named stem + ".pdf" / ".xlsx" / ".csv" (or its next free
// form) in the export folder; the written path. The PDF is built over turns of the event
// loop (writeExportInTurns).
QCoro::Task<QString> writeRegister(RegisterReport report, RegisterFormat format, QString stem);

} // namespace documents
} // namespace brackenloft
