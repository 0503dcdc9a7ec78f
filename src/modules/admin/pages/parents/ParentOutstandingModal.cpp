/*
 * Shows one parent's fee records from a details reply that has already been fetched; nothing here
 * sends a request. The constructor keeps the breakdown list, derives the terms from it, picks the
 * one to open on and lays out the lasting widgets. drawRecords then fills the heading and the box
 * list, and runs again when chooseTerm changes the term. Heading, drop-down and list all follow
 * m_term, so it is set before drawRecords is called. The summary card is built once and does not
 * follow the term.
 */
#include "modules/admin/pages/parents/ParentOutstandingModal.h"

#include "core/format/Money.h"
#include "modules/admin/pages/parents/ParentRecord.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/FeeRows.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

using feerows::plainLabel;

constexpr int kWidth = 520;
constexpr QColor kSettledBalance = theme::argb(0xFF388E3C);
constexpr QColor kSettledText = theme::argb(0xFF2E7D32);
constexpr QColor kSettledBadge = theme::argb(0xFFE8F5E9);

QColor balanceColor(const Json& balance)
{
    return isOwed(balance) ? theme::scheme().error : kSettledBalance;
}

QFont boldFont(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace

QString ParentOutstandingModal::termOf(const Json& record)
{
    return json::optionalText(record, "term").value_or(QStringLiteral("Unknown"));
}

QStringList ParentOutstandingModal::terms(const Json& records)
{
    QStringList out;
    if (!records.is_array())
        return out;
    // The contains test keeps the first appearance and skips repeats: "Second Term", "First Term",
    // "Second Term" gives "Second Term", "First Term". The drop-down shows them in this order,
    // without sorting.
    for (const Json& record : records) {
        const QString term = termOf(record);
        if (!out.contains(term))
            out << term;
    }
    return out;
}

QString ParentOutstandingModal::firstChoice(const QStringList& terms)
{
    if (terms.contains(QStringLiteral("First Term")))
        return QStringLiteral("First Term");
    // value(0) yields an empty string for an empty list, where at(0) would be out of range.
    return terms.value(0);
}

ParentOutstandingModal* ParentOutstandingModal::show(QWidget* context, const Json& details)
{
    auto* dialog = new ParentOutstandingModal(context, details);
    // open() shows the dialog window-modal and returns at once, so the caller gets the pointer
    // while the dialog is still up.
    dialog->open();
    return dialog;
}

// Keeps the breakdown list as a member, because terms are chosen after the constructor has
// returned; details itself is read just here. Without records m_term stays empty and m_termBox
// null, which chooseTerm and drawRecords both allow for.
ParentOutstandingModal::ParentOutstandingModal(QWidget* context, const Json& details)
    : ModalDialog(context, {.title = QString(), .width = kWidth}), m_records(json::array(details, "payment_breakdown"))
{
    setAccessibleName(QStringLiteral("Outstanding Details"));
    const Json& payment = json::object(details, "payment");
    const QStringList termList = terms(m_records);
    m_term = firstChoice(termList);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Header: the receipt badge, the title over the name, the close icon.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* badge = new QLabel(body);
    badge->setObjectName(QStringLiteral("ReceiptBadge"));
    badge->setPixmap(iconPixmap(QStringLiteral("receipt"), theme::indigo, 22));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(40, 40);
    theme::setTint(badge, theme::withAlpha(theme::indigo, 0.12), 20);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    QLabel* title = plainLabel(QStringLiteral("Outstanding Details"), body);
    title->setObjectName(QStringLiteral("OutstandingTitle"));
    theme::setTextLook(title, theme::text::cardHeading);
    QLabel* name = plainLabel(parentrecord::name(details), body);
    name->setObjectName(QStringLiteral("ParentName"));
    theme::setTextLook(name, theme::text::muted);
    titles->addWidget(title);
    titles->addWidget(name);
    auto* close = new QPushButton(body);
    close->setObjectName(QStringLiteral("CloseIcon"));
    close->setFlat(true);
    close->setIcon(icon(QStringLiteral("close"), theme::material::grey700, 22));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, [this] { done(Rejected); });
    header->addWidget(badge);
    header->addLayout(titles, 1);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    if (!termList.isEmpty()) {
        auto* filter = new QHBoxLayout();
        filter->setSpacing(8);
        auto* calendar = new QLabel(body);
        calendar->setPixmap(iconPixmap(QStringLiteral("calendar_today"), theme::indigo, 20));
        m_termBox = new QComboBox(body);
        m_termBox->setAccessibleName(QStringLiteral("Filter by Term"));
        m_termBox->setToolTip(QStringLiteral("Filter by Term"));
        m_termBox->setMinimumHeight(40);
        for (const QString& term : termList)
            m_termBox->addItem(term);
        // firstChoice returned an entry of this same list, so the index is found: with "Second
        // Term" and "First Term" it is 1.
        m_termBox->setCurrentIndex(int(termList.indexOf(m_term)));
        // activated reports a user's pick and stays quiet on setCurrentIndex, so chooseTerm can
        // set the box without calling itself again.
        connect(m_termBox, &QComboBox::activated, this, [this](int i) { chooseTerm(m_termBox->itemText(i)); });
        QLabel* caption = plainLabel(QStringLiteral("Filter by Term"), body);
        theme::setTextLook(caption, theme::text::fieldLabel);
        auto* field = new QVBoxLayout();
        field->setSpacing(4);
        field->addWidget(caption);
        auto* line = new QHBoxLayout();
        line->addWidget(calendar);
        line->addWidget(m_termBox, 1);
        field->addLayout(line);
        filter->addLayout(field, 1);
        column->addLayout(filter);
    }

    // The summary over every record, whatever the term.
    column->addWidget(feerows::summary(QStringLiteral("FeeSummary"), QString(), payment, kSettledBalance));

    m_heading = plainLabel(QString(), body);
    m_heading->setObjectName(QStringLiteral("BreakdownHeading"));
    m_heading->setFont(boldFont(m_heading));
    column->addWidget(m_heading);

    auto* records = new QWidget();
    // The layout is put on the widget before setWidget hands it to the scroll area; boxes added
    // later by drawRecords then resize the scrolled content.
    m_boxes = new QVBoxLayout(records);
    m_boxes->setContentsMargins(0, 0, 0, 0);
    m_boxes->setSpacing(8);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("PaymentBreakdown"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(scroll, "transparent");
    scroll->setWidget(records);
    scroll->setMinimumHeight(220);
    column->addWidget(scroll, 1);

    setContent(body);
    addButton(QStringLiteral("Dismiss"), Rejected, ButtonStyle::Text);
    // Comes last, because it uses m_heading and m_boxes.
    drawRecords();
}

void ParentOutstandingModal::chooseTerm(const QString& term)
{
    m_term = term;
    // For a call from code this brings the drop-down into line; after a user's pick it changes
    // nothing. A term that is not listed gives index -1, so the box shows no choice and
    // drawRecords ends in the empty notice.
    if (m_termBox)
        m_termBox->setCurrentIndex(m_termBox->findText(term));
    drawRecords();
}

void ParentOutstandingModal::drawRecords()
{
    m_heading->setText(QStringLiteral("Payment Breakdown (%1)").arg(m_term.isEmpty() ? QStringLiteral("-") : m_term));
    // takeAt detaches the layout item but leaves its widget alive, so the two are disposed of
    // separately. The closing stretch is an item without a widget.
    while (QLayoutItem* item = m_boxes->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    int shown = 0;
    for (const Json& record : m_records) {
        // Compares through termOf, so records without a term match "Unknown"; an empty m_term lets
        // every record through.
        if (!m_term.isEmpty() && termOf(record) != m_term)
            continue;
        ++shown;
        // One raw balance decides badge, tint and colour, so they cannot disagree: 1500 gives
        // "Pending" in the error colour, 0 gives "Settled" in green.
        const Json& balance = feerows::field(record, "balance_due");
        const bool owed = isOwed(balance);
        QFrame* box = feerows::box(QStringLiteral("RecordBox"));
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 10, 12, 10);
        b->setSpacing(4);
        auto* top = new QHBoxLayout();
        QLabel* student = plainLabel(json::optionalText(record, "student_name").value_or(QStringLiteral("Unknown Student")), box);
        student->setObjectName(QStringLiteral("RecordStudent"));
        student->setFont(boldFont(student));
        QLabel* badge = plainLabel(owed ? QStringLiteral("Pending") : QStringLiteral("Settled"), box);
        badge->setObjectName(QStringLiteral("RecordBadge"));
        badge->setWordWrap(false);
        badge->setContentsMargins(8, 2, 8, 2);
        theme::setTint(badge, owed ? theme::withAlpha(theme::scheme().error, 0.1) : kSettledBadge, 8);
        theme::setTextLook(badge, theme::TextLook{owed ? theme::scheme().error : kSettledText, 12, 600});
        top->addWidget(student, 1);
        top->addWidget(badge, 0, Qt::AlignVCenter);
        b->addLayout(top);
        // Prints the stored term and not termOf, so a record without a term has nothing after the
        // bullet.
        QLabel* when = plainLabel(parentrecord::text(record, "academic_year") + QStringLiteral(" • ")
                                      + parentrecord::text(record, "term"),
                                  box);
        when->setObjectName(QStringLiteral("RecordTerm"));
        theme::setTextLook(when, theme::text::muted);
        b->addWidget(when);
        b->addWidget(feerows::divider());
        b->addWidget(feerows::row(QStringLiteral("Total Fee"), format(feerows::field(record, "total_fee"))));
        b->addWidget(feerows::row(QStringLiteral("Paid"), format(feerows::field(record, "amount_paid"))));
        b->addWidget(feerows::row(QStringLiteral("Balance"), format(balance), true, balanceColor(balance)));
        m_boxes->addWidget(box);
    }
    // Reached when the breakdown is empty or chooseTerm got a term no record has; a term from the
    // drop-down has at least one record.
    if (shown == 0) {
        auto* empty = new QWidget();
        empty->setObjectName(QStringLiteral("NoRecords"));
        auto* e = new QVBoxLayout(empty);
        auto* folder = new QLabel(empty);
        folder->setPixmap(iconPixmap(QStringLiteral("folder_open"), theme::material::grey600, 36));
        folder->setAlignment(Qt::AlignCenter);
        QLabel* text = plainLabel(QStringLiteral("No records for this term"), empty);
        text->setObjectName(QStringLiteral("NoRecordsText"));
        text->setAlignment(Qt::AlignCenter);
        theme::setTextLook(text, theme::text::empty);
        e->addWidget(folder);
        e->addWidget(text);
        m_boxes->addWidget(empty);
    }
    // Takes up the spare height, which keeps a few boxes at the top at their own size.
    m_boxes->addStretch(1);
}

} // namespace brackenloft
