#pragma once
// The pieces of the read-only fee dialogs (a student's and a parent's outstanding fees):
// plain-text labels, label-and-value rows, the rounded boxes of the summary and the
// records, and the thin dividers between their parts.
#include "core/Json.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace brackenloft::feerows {

// A wrapping plain-text label (backend texts are never read as rich text).
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// A label at the left and its value at the right (object names "FinanceRow", "FinanceLabel",
// "FinanceValue"; the value's accessible name is the label). isBold draws both bold (the label
// is otherwise in the softer text colour); valueColor colours the value; dense is a slightly
// smaller, tighter row.
QWidget* row(const QString& label, const QString& value, bool isBold = false, const QColor& valueColor = {},
             bool dense = false);
// A box of the faint surface colour with a hairline and rounded corners, named objectName.
QFrame* box(const QString& objectName);
// A thin horizontal rule.
QFrame* divider();
// The value under key; a null value when the key is missing (format reads it as 0).
const Json& field(const Json& object, const char* key);
// The summary card of a fee summary ("total_fee", "amount_paid", "balance_due"): heading
// (none when empty), "Total Fee", "Amount Paid", a divider and "Balance Due" in bold, in the
// error colour when owed and in settledColor otherwise. Amounts read as format.
QFrame* summary(const QString& objectName, const QString& heading, const Json& payment, const QColor& settledColor);
// Colours a label's text.
void setTextColor(QLabel* label, const QColor& color);

} // namespace brackenloft::feerows
