#pragma once
// The layout of the finance statements (class fee tracker, transaction and expense ledgers):
// A4 portrait pages with a 32-point margin, at most a given number of rows a page (ReportFrame),
// page 1 opening with the title block and the total boxes, pages 2 onward with a short
// continuation head, "Page i of n" under every page but the last, and on the last page the
// row count with the closing element (a sum box for the ledgers, a closing text for the fee
// tracker). No rows still give one page: the head, the heading row, and the count 0.
// Money in a statement is "N " followed by the amount with thousands separators and two
// decimals (ledgerMoney).
//
//   LedgerStatement s;
//   s.rowsPerPage = 25;
//   s.title = "CLASS FEE COLLECTION TRACKER REPORT"; s.titleSize = 14; s.titleColor = QColor("#004D40");
//   s.boxes = {{"TOTAL INVOICED", 1000, QColor("#0D47A1")}, ...};
//   s.columns = {{"Student Name", 2.2}, ...};
//   s.rows = ...;                          // the cells as texts
//   s.closingText = "End of ...";          // or s.sumBox = LedgerSumBox{"TOTAL: ", sum}
//   const QByteArray pdf = buildLedgerStatement(s, QDateTime::currentDateTime());
#include "core/documents/DocumentSteps.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brackenloft {

struct LedgerTotalBox {
    QString label;
    double value = 0;
    QColor color;
};

struct LedgerColumn {
    QString title;
    double share = 1; // of the table's width
};

// The ledgers' closing element: the label followed by the sum, in the title colour.
struct LedgerSumBox {
    QString label;
    double sum = 0;
};

struct LedgerStatement {
    int rowsPerPage = 35; // at most: a page ends early when its next row does not fit
    QString title;
    double titleSize = 16;
    QColor titleColor = Qt::black;
    QString scopePrefix;
    double scopeSize = 10;
    QString scopeLabel; // written in upper case
    QString subtitle;
    QList<LedgerTotalBox> boxes; // two (ledgers) or three (fee tracker)
    QString continuationWord;
    QList<LedgerColumn> columns;
    QList<QStringList> rows;
    QColor bandColor = Qt::darkGray;
    QString countPrefix;
    QColor countColor = QColor(0x75, 0x75, 0x75);
    // The closing element: the sum box when given, else the closing text.
    std::optional<LedgerSumBox> sumBox;
    QString closingText;
    double closingSize = 8;
    QColor closingColor = QColor(0xBD, 0xBD, 0xBD);
};

// "N 1,000.00"; a negative amount "-N 5.00".
QString ledgerMoney(double amount);
// The stamp of the title block: "yyyy-MM-dd HH:mm" of writtenAt.
QString ledgerTimestamp(const QDateTime& writtenAt);

// The whole statement as PDF bytes, written at writtenAt (local time in the stamp). Throws
// DocumentError when the document cannot be built.
QByteArray buildLedgerStatement(const LedgerStatement& statement, const QDateTime& writtenAt);
// The same statement built a piece at a time (DocumentSteps.h).
std::unique_ptr<SteppedDocument> ledgerStatementSteps(LedgerStatement statement, const QDateTime& writtenAt);

// The ledgers' statement file: built now, over turns of the event loop, and written to the
// export folder as filePrefix + the scope label in lower case + ".pdf" (then _1, _2, ...
// before the extension; a name without "." takes "pdf"). The written file's full path;
// raises DocumentError.
QCoro::Task<QString> writeLedgerStatement(LedgerStatement statement, QString filePrefix);

} // namespace brackenloft
