/*
 * Builds the small widgets of the fee dialogs and puts them together into a summary card. The
 * summary takes amounts out of a JSON object through field, turns them into text with format, and
 * stacks rows and a divider inside a box. Apart from labels given a parent, the widgets come back
 * without one, so the caller has to place them in a layout or own them. Colours are read from the
 * theme when a widget is built and written into its style sheet.
 */
#include "ui/dialogs/FeeRows.h"

#include "core/format/Money.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brackenloft::feerows {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Replaces the label's whole style sheet, so any other rule set on it before is lost.
void setTextColor(QLabel* label, const QColor& color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::cssRgba(color)));
}

QWidget* row(const QString& label, const QString& value, bool isBold, const QColor& valueColor, bool dense)
{
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("FinanceRow"));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, dense ? 1 : 3, 0, dense ? 1 : 3);
    QLabel* l = plainLabel(label, line);
    l->setObjectName(QStringLiteral("FinanceLabel"));
    QLabel* v = plainLabel(value, line);
    v->setObjectName(QStringLiteral("FinanceValue"));
    v->setAccessibleName(label);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = line->font();
    // Dense rows scale the inherited size, so 10 points become 9.2, and use margins of 1 instead
    // of 3 above and below.
    if (dense)
        f.setPointSizeF(f.pointSizeF() * 0.92);
    f.setBold(isBold);
    l->setFont(f);
    v->setFont(f);
    setTextColor(l, isBold ? theme::scheme().onSurface : theme::scheme().onSurfaceVariant);
    // A default QColor is invalid and stands for "no colour given", which falls back to the normal
    // text colour.
    setTextColor(v, valueColor.isValid() ? valueColor : theme::scheme().onSurface);
    h->addWidget(l);
    h->addStretch(1);
    h->addWidget(v);
    return line;
}

QFrame* box(const QString& objectName)
{
    auto* frame = new QFrame();
    frame->setObjectName(objectName);
    // The #name selector keeps the background and border on this frame; a bare rule would also
    // reach the labels inside. The object name therefore has to be usable as a style sheet
    // identifier.
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                             .arg(objectName, theme::cssRgba(theme::scheme().surfaceContainerLow),
                                  theme::cssRgba(theme::scheme().outlineVariant)));
    return frame;
}

QFrame* divider()
{
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::cssRgba(theme::scheme().outlineVariant)));
    return line;
}

// Returns a reference in both cases: into the object, which must outlive its use, or to one static
// null value that lasts for the whole program.
const Json& field(const Json& object, const char* key)
{
    static const Json none;
    const Json* v = json::find(object, key);
    return v ? *v : none;
}

QFrame* summary(const QString& objectName, const QString& heading, const Json& payment, const QColor& settledColor)
{
    QFrame* card = box(objectName);
    auto* s = new QVBoxLayout(card);
    s->setContentsMargins(14, 12, 14, 12);
    s->setSpacing(4);
    if (!heading.isEmpty()) {
        QLabel* title = plainLabel(heading, card);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        s->addWidget(title);
    }
    s->addWidget(row(QStringLiteral("Total Fee"), format(field(payment, "total_fee"))));
    s->addWidget(row(QStringLiteral("Amount Paid"), format(field(payment, "amount_paid"))));
    s->addWidget(divider());
    const Json& due = field(payment, "balance_due");
    // The same value supplies the text and decides the colour, so the two cannot disagree.
    s->addWidget(row(QStringLiteral("Balance Due"), format(due), true, isOwed(due) ? theme::scheme().error : settledColor));
    return card;
}

} // namespace brackenloft::feerows
