#pragma once
// The whole-register listings the registers export (students, staff, ...): a heading row and
// one row of texts per record, the first column the row number, written alike as CSV, XLSX
// and PDF.
//
//   RegisterListing listing{.title = "Staff List", .headings = {"S/N", "Staff"}, .sheetName = "Staff List"};
//   listing.rows.append({"1", "Ada Obi"});
//   const QByteArray csv = documents::listingCsv(listing);
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace brackenloft {

struct RegisterListing {
    QString title;             // the PDF's bold 20-point title line and its document title
    QStringList headings;      // of the CSV and the workbook
    QStringList pdfHeadings = {}; // of the PDF's table; empty: headings
    QString sheetName = {};       // the workbook's sheet
    bool leadingBlankSheet = false; // an empty "Sheet1" before it
    QList<QStringList> rows = {};
};

namespace documents {

// CSV (CsvWriter's defaults); the first column as a number cell, the others as text cells.
QByteArray listingCsv(const RegisterListing& listing);
// Every cell a text cell.
QByteArray listingXlsx(const RegisterListing& listing);
// A4 landscape, 2 cm margins: the title, a 20-point gap, then the ruled table in its default
// look (heading centred and repeated on every page, body top left).
QByteArray listingPdf(const RegisterListing& listing);

} // namespace documents
} // namespace brackenloft
