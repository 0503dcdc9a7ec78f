#pragma once
// An XLSX workbook built in memory over libxlsxwriter: sheets added by name, text and number
// cells, the bytes of the finished file. Every call of the library is checked; a failure
// (an invalid sheet name, a text longer than a cell holds, a row beyond the sheet) raises
// DocumentError and the workbook is unusable afterwards. Text cells stay text: a value
// starting with "=" is never a formula.
//
//   XlsxWorkbook book;
//   book.addSheet(QStringLiteral("Sheet1"));                // left empty
//   const int sheet = book.addSheet(QStringLiteral("Students"));
//   book.writeTextRow(sheet, 0, {"S/N", "Student Name"});
//   book.writeNumber(sheet, 1, 0, 1);
//   const QByteArray bytes = book.save();
#include "core/documents/DocumentFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace brackenloft {

class XlsxWorkbook {
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Adds a sheet after the others; its index for the writes.
    int addSheet(const QString& name);
    void writeText(int sheet, int row, int column, const QString& text);
    void writeNumber(int sheet, int row, int column, double value);
    // Text cells from column 0 on.
    void writeTextRow(int sheet, int row, const QStringList& texts);

    // Finishes the workbook and gives the XLSX bytes; the workbook takes no writes after it.
    QByteArray save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brackenloft
