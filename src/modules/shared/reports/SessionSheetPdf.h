#pragma once
// What the two session broadsheet PDFs share: the columns (the student, "<TERM> TOTAL" and
// "<TERM> AVG" per term, "SESSION OVERALL") and the cells of a record. Records are read as
// the viewer reads them: a "terms" value or a term entry that is not an object counts as
// missing, and its two cells read "-" in grey.
#include "core/documents/PdfGrid.h"
#include "core/Json.h"

#include <QList>
#include <QStringList>

namespace brackenloft::sessionsheetpdf {

struct Styles {
    bool trimNames = true;
    PdfTextStyle name;
    PdfTextStyle term;
    PdfTextStyle overall;
    QColor missing;
};

// "<TERM> TOTAL", "<TERM> AVG" for each term, in order.
QStringList termHeadings(const QStringList& terms);
// The student's column share, one per term column and the last column's, as a grid's widths.
QList<double> widths(int termCount, double student, double overall);
QList<QList<PdfGridCell>> rows(const QStringList& terms, const QList<Json>& records, const Styles& styles);

} // namespace brackenloft::sessionsheetpdf
