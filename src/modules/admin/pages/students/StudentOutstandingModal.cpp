/*
 * Lays out a student's fees from the register row: name and class on top, then the session
 * summary, then a scrolling list with one box per term. The session figures come from the row's
 * "payment" object and the terms from its "payment_breakdown" list. The constructor builds
 * everything once, so a later change to the row does not show in an open dialog. The constructor
 * is private; show() creates the dialog and opens it.
 */
#include "modules/admin/pages/students/StudentOutstandingModal.h"

#include "core/format/Money.h"
#include "modules/admin/pages/students/StudentRecord.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/FeeRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

using feerows::plainLabel;

namespace {

QColor balanceColor(const Json& balance)
{
    return StudentOutstandingModal::isOwed(balance) ? theme::scheme().error : theme::scheme().onSurface;
}

} // namespace

bool StudentOutstandingModal::isOwed(const Json& balance)
{
    // The namespace must be spelled out: a plain isOwed would find this member first and call
    // itself without end.
    return brackenloft::isOwed(balance);
}

QString StudentOutstandingModal::studentName(const Json& row)
{
    // The empty test works because shortName trims; untrimmed, a row without names would give a
    // single blank and miss the fallback.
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
    // These may refer into the caller's row, so use them only while the constructor runs; a slot
    // added later must not capture them by reference.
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
    // Only a missing key or a null becomes "N/A". studentrecord::text would not do here, as it
    // gives an empty text for both.
    const Json* className = json::find(row, "class_name");
    QLabel* cls = plainLabel(QStringLiteral("Class: ")
                             + (className && !className->is_null() ? json::textForm(*className) : QStringLiteral("N/A")));
    cls->setObjectName(QStringLiteral("StudentClass"));
    feerows::setTextColor(cls, theme::scheme().onSurfaceVariant);
    column->addWidget(cls);

    column->addWidget(feerows::summary(QStringLiteral("SessionSummary"), QStringLiteral("Session Summary"), payment,
                                       theme::scheme().onSurface));

    QLabel* heading = plainLabel(QStringLiteral("Term Breakdown"));
    heading->setObjectName(QStringLiteral("BreakdownHeading"));
    // This font is used again for the title of each term box below.
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);

    auto* terms = new QWidget();
    auto* termColumn = new QVBoxLayout(terms);
    termColumn->setContentsMargins(0, 0, 0, 0);
    termColumn->setSpacing(8);
    if (breakdown.empty()) {
        QLabel* none = plainLabel(QStringLiteral("No term breakdown available"));
        none->setObjectName(QStringLiteral("NoBreakdown"));
        feerows::setTextColor(none, theme::scheme().onSurfaceVariant);
        termColumn->addWidget(none);
    }
    for (const Json& record : breakdown) {
        QFrame* term = feerows::box(QStringLiteral("TermBox"));
        auto* t = new QVBoxLayout(term);
        t->setContentsMargins(12, 10, 12, 10);
        t->setSpacing(2);
        auto* titleRow = new QHBoxLayout();
        titleRow->setSpacing(6);
        auto* calendar = new QLabel(term);
        calendar->setPixmap(iconPixmap(QStringLiteral("calendar_today"), theme::indigo, 16));
        // A missing year or term reads as empty, and the dash stays.
        QLabel* when = plainLabel(studentrecord::text(record, "academic_year") + QStringLiteral(" — ")
                                      + studentrecord::text(record, "term"),
                                  term);
        when->setObjectName(QStringLiteral("TermTitle"));
        when->setFont(bold);
        titleRow->addWidget(calendar);
        titleRow->addWidget(when, 1);
        t->addLayout(titleRow);
        t->addWidget(feerows::divider());
        t->addWidget(feerows::row(QStringLiteral("Total Fee"), format(feerows::field(record, "total_fee")), false, {}, true));
        t->addWidget(feerows::row(QStringLiteral("Amount Paid"), format(feerows::field(record, "amount_paid")), false, {}, true));
        // The raw balance is kept for both uses, because the colour must not depend on the rounded
        // text: 0.4 is printed as a whole number but still drawn as owed.
        const Json& balance = feerows::field(record, "balance_due");
        t->addWidget(feerows::row(QStringLiteral("Balance Due"), format(balance), true, balanceColor(balance), true));
        termColumn->addWidget(term);
    }
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("TermBreakdown"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(terms);
    // Measured after the boxes are in, since the hint depends on them. A list 180 high asks for
    // 180 and leaves no gap; one 600 high asks for 260 and scrolls when it gets no more room.
    scroll->setMinimumHeight(std::min(terms->sizeHint().height(), 260));
    column->addWidget(scroll, 1);

    setContent(body);
    addButton(QStringLiteral("Close"), Rejected, ButtonStyle::Text);
}

} // namespace brackenloft
