#include "modules/admin/pages/students/StudentOutstandingModal.h"

#include "core/format/Money.h"
#include "modules/admin/pages/students/StudentRecord.h"
#include "ui/Icons.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QString colorRule(const QColor& c)
{
    return QStringLiteral("color: %1;").arg(theme::cssRgba(c));
}

// A label at the left and its value at the right. isBold draws both bold (the label is
// otherwise in the softer text colour); dense is a slightly smaller, tighter row.
QWidget* financeRow(const QString& label, const QString& value, bool isBold = false, const QColor& valueColor = {},
                    bool dense = false)
{
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("FinanceRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, dense ? 1 : 3, 0, dense ? 1 : 3);
    QLabel* l = plainLabel(label, row);
    l->setObjectName(QStringLiteral("FinanceLabel"));
    QLabel* v = plainLabel(value, row);
    v->setObjectName(QStringLiteral("FinanceValue"));
    v->setAccessibleName(label);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = row->font();
    if (dense)
        f.setPointSizeF(f.pointSizeF() * 0.92);
    f.setBold(isBold);
    l->setFont(f);
    v->setFont(f);
    l->setStyleSheet(colorRule(isBold ? theme::scheme().onSurface : theme::scheme().onSurfaceVariant));
    v->setStyleSheet(colorRule(valueColor.isValid() ? valueColor : theme::scheme().onSurface));
    h->addWidget(l);
    h->addStretch(1);
    h->addWidget(v);
    return row;
}

QFrame* box(const QString& objectName)
{
    auto* frame = new QFrame();
    frame->setObjectName(objectName);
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

QColor balanceColor(const Json& balance)
{
    return StudentOutstandingModal::isOwed(balance) ? theme::scheme().error : theme::scheme().onSurface;
}

const Json& valueOf(const Json& object, const char* key)
{
    static const Json none;
    const Json* v = json::find(object, key);
    return v ? *v : none;
}

} // namespace

bool StudentOutstandingModal::isOwed(const Json& balance)
{
    return toNum(balance) > 0;
}

QString StudentOutstandingModal::studentName(const Json& row)
{
    const QString name = studentrecord::shortName(row);
    return name.isEmpty() ? QStringLiteral("Unknown Student") : name;
}

StudentOutstandingModal* StudentOutstandingModal::show(QWidget* anyWidgetInWindow, const Json& row)
{
    auto* dialog = new StudentOutstandingModal(anyWidgetInWindow, row);
    dialog->open();
    return dialog;
}

StudentOutstandingModal::StudentOutstandingModal(QWidget* anyWidgetInWindow, const Json& row)
    : ModalDialog(anyWidgetInWindow, {.title = QStringLiteral("Outstanding Details"), .width = 480})
{
    setTitleIcon(QStringLiteral("receipt"), theme::indigo);
    const Json& payment = json::object(row, "payment");
    const Json& breakdown = json::array(row, "payment_breakdown");

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QLabel* name = plainLabel(studentName(row));
    name->setObjectName(QStringLiteral("StudentName"));
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    name->setFont(nameFont);
    column->addWidget(name);
    const Json* className = json::find(row, "class_name");
    QLabel* cls = plainLabel(QStringLiteral("Class: ")
                             + (className && !className->is_null() ? json::textForm(*className) : QStringLiteral("N/A")));
    cls->setObjectName(QStringLiteral("StudentClass"));
    cls->setStyleSheet(colorRule(theme::scheme().onSurfaceVariant));
    column->addWidget(cls);

    QFrame* summary = box(QStringLiteral("SessionSummary"));
    auto* s = new QVBoxLayout(summary);
    s->setContentsMargins(14, 12, 14, 12);
    s->setSpacing(4);
    QLabel* summaryTitle = plainLabel(QStringLiteral("Session Summary"), summary);
    QFont bold = summaryTitle->font();
    bold.setBold(true);
    summaryTitle->setFont(bold);
    s->addWidget(summaryTitle);
    s->addWidget(financeRow(QStringLiteral("Total Fee"), format(valueOf(payment, "total_fee"))));
    s->addWidget(financeRow(QStringLiteral("Amount Paid"), format(valueOf(payment, "amount_paid"))));
    s->addWidget(divider());
    const Json& due = valueOf(payment, "balance_due");
    s->addWidget(financeRow(QStringLiteral("Balance Due"), format(due), true, balanceColor(due)));
    column->addWidget(summary);

    QLabel* heading = plainLabel(QStringLiteral("Term Breakdown"));
    heading->setObjectName(QStringLiteral("BreakdownHeading"));
    heading->setFont(bold);
    column->addWidget(heading);

    auto* terms = new QWidget();
    auto* termColumn = new QVBoxLayout(terms);
    termColumn->setContentsMargins(0, 0, 0, 0);
    termColumn->setSpacing(8);
    if (breakdown.empty()) {
        QLabel* none = plainLabel(QStringLiteral("No term breakdown available"));
        none->setObjectName(QStringLiteral("NoBreakdown"));
        none->setStyleSheet(colorRule(theme::scheme().onSurfaceVariant));
        termColumn->addWidget(none);
    }
    for (const Json& record : breakdown) {
        QFrame* term = box(QStringLiteral("TermBox"));
        auto* t = new QVBoxLayout(term);
        t->setContentsMargins(12, 10, 12, 10);
        t->setSpacing(2);
        auto* titleRow = new QHBoxLayout();
        titleRow->setSpacing(6);
        auto* calendar = new QLabel(term);
        calendar->setPixmap(iconPixmap(QStringLiteral("calendar_today"), theme::indigo, 16));
        QLabel* when = plainLabel(studentrecord::text(record, "academic_year") + QStringLiteral(" — ")
                                      + studentrecord::text(record, "term"),
                                  term);
        when->setObjectName(QStringLiteral("TermTitle"));
        when->setFont(bold);
        titleRow->addWidget(calendar);
        titleRow->addWidget(when, 1);
        t->addLayout(titleRow);
        t->addWidget(divider());
        t->addWidget(financeRow(QStringLiteral("Total Fee"), format(valueOf(record, "total_fee")), false, {}, true));
        t->addWidget(financeRow(QStringLiteral("Amount Paid"), format(valueOf(record, "amount_paid")), false, {}, true));
        const Json& balance = valueOf(record, "balance_due");
        t->addWidget(financeRow(QStringLiteral("Balance Due"), format(balance), true, balanceColor(balance), true));
        termColumn->addWidget(term);
    }
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("TermBreakdown"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(terms);
    scroll->setMinimumHeight(std::min(terms->sizeHint().height(), 260));
    column->addWidget(scroll, 1);

    setContent(body);
    addButton(QStringLiteral("Close"), Rejected, ButtonStyle::Text);
}

} // namespace brackenloft
