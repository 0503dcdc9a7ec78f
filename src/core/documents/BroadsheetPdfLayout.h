#pragma once
// The layout of the administrator's broadsheets (terminal and session): A4 landscape pages
// with a 24-point margin and at most a given number of rows a page (ReportFrame). Page 1 opens
// with the title and its line at the left and "BRACKENLOFT MANAGEMENT SYSTEM" over the
// time stamp at the right, then a rule; later pages open with a one-line continuation
// heading "<continuation> (Page p of n)". Each page's grid has its own heading row and
// takes the height down to the footer, which stands at the page's foot: "Page p of n", or
// on the last page the summary at the left and the closing text at the right.
#include "core/documents/DocumentSteps.h"
#include "core/documents/PdfGrid.h"

#include <QByteArray>
#include <QDateTime>
#include <memory>

namespace brackenloft {

struct BroadsheetStatement {
    int rowsPerPage = 16; // at most: a page ends early when its next row does not fit
    QString documentTitle;     // the PDF's properties
    QString title;             // page 1, 13 pt bold dark teal
    QString line;              // under the title, 8.5 pt grey
    QString continuation;      // pages 2 to n, before " (Page p of n)"
    QString continuationRight; // pages 2 to n, at the right
    QString summary;           // last page's footer, at the left
    QString closing;           // last page's footer, at the right
    PdfGrid grid;
    QList<QList<PdfGridCell>> rows;
};

// The colours the broadsheets share.
namespace broadsheetpdf {
inline const QColor kDarkTeal{0x00, 0x4D, 0x40};
inline const QColor kHeaderTeal{0x00, 0x69, 0x5C};
inline const QColor kDarkBlue{0x0D, 0x47, 0xA1};
inline const QColor kGrey{0x75, 0x75, 0x75};
inline const QColor kMidGrey{0x61, 0x61, 0x61};
inline const QColor kLightGrey{0x9E, 0x9E, 0x9E};
inline const QColor kPaleGrey{0xBD, 0xBD, 0xBD};
inline const QColor kRule{0xE0, 0xE0, 0xE0};
} // namespace broadsheetpdf

// The document's bytes, stamped with now. Throws DocumentError when it cannot be built.
QByteArray buildBroadsheetStatement(const BroadsheetStatement& statement, const QDateTime& now);
// The same document built a piece at a time (DocumentSteps.h).
std::unique_ptr<SteppedDocument> broadsheetStatementSteps(BroadsheetStatement statement, const QDateTime& now);

} // namespace brackenloft
