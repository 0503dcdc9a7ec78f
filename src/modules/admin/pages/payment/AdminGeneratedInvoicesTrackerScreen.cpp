/*
 * Shows what each student was billed, has paid and still owes, with totals above the table, and
 * writes the rows in view to a PDF statement. It builds on the invoices page, which supplies the
 * list, the pager and the filter row; the overrides here add the payment status to the filter,
 * choose the request, judge the reply and draw a row. The totals taken from a reply feed the
 * cards, the print dialog and the statement alike. The breakdown dialog works from the row's own
 * record and sends no request. Printing passes from the dialog to compile, which holds the page in
 * its loading state while the file is written.
 */
#include "modules/admin/pages/payment/AdminGeneratedInvoicesTrackerScreen.h"

#include "core/Log.h"
#include "core/format/Money.h"
#include "modules/admin/pages/payment/FeePageKit.h"
#include "modules/admin/pages/payment/exports/ClassFeeTrackerExportService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/widgets/WrappedLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

namespace brackenloft {

namespace {

const QString kNA = QStringLiteral("N/A");
const QColor kOutstandingOrange = theme::material::orange;

// The fallback is used where optionalText yields no value for the key.
QString textOr(const Json& record, const char* key, const QString& fallback)
{
    return json::optionalText(record, key).value_or(fallback);
}

// Plain text is forced because a QLabel otherwise guesses the format, and a name containing
// something like "<b>" would be rendered as markup. The label has no parent yet; the layout it is
// added to gives it one.
QLabel* plainLabel(const QString& text, const theme::TextLook& look)
{
    auto* l = new WrappedLabel(text);
    l->setTextFormat(Qt::PlainText);
    theme::setTextLook(l, look);
    return l;
}

// A one-pixel separator line, likewise without a parent until a layout takes it.
QFrame* rule()
{
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    theme::setFill(line, theme::material::grey300);
    line->setFixedHeight(1);
    return line;
}

// Matches the exact spelling, so "Unpaid", "paid" and an unknown status all come out red.
QColor badgeColour(const QString& status)
{
    if (status == QLatin1String("Paid"))
        return theme::material::green;
    if (status == QLatin1String("Outstanding"))
        return kOutstandingOrange;
    return theme::material::red;
}

} // namespace

// The base constructor has already built the frame, the banner and the filter row, so they can be
// extended here. start comes last: it begins the first load, whose handling needs the status box
// and the total labels, and virtual calls made from the base constructor would not have reached
// the overrides of this class.
AdminGeneratedInvoicesTrackerScreen::AdminGeneratedInvoicesTrackerScreen(QWidget* parent)
    : AdminGeneratedInvoicesScreen(
          Setup{QStringLiteral("Class Fee Tracker"), QStringLiteral("analytics"),
                QStringLiteral("Track student fee groups, view collections data, manage active outstanding "
                               "deficits, and print statements."),
                160},
          parent)
{
    m_print = new QPushButton(icon(QStringLiteral("print"), theme::material::teal, 18), QStringLiteral("Print Active View"));
    m_print->setProperty("variant", "banner");
    m_print->setAccessibleName(m_print->text());
    m_print->setCursor(Qt::PointingHandCursor);
    connect(m_print, &QPushButton::clicked, this, [this] { printFilteredReport(); });
    headerCard()->addTrailingWidget(m_print);

    // The totals row, between the banner and the filters.
    auto* totals = new QWidget(body()->column()->parentWidget());
    // Position 1 relies on the banner being the first widget in the page's column.
    body()->column()->insertWidget(1, totals);
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    const QList<QPair<QString, QColor>> cards{{QStringLiteral("Total Invoiced"), theme::material::blue},
                                              {QStringLiteral("Total Collected (Paid)"), theme::material::green},
                                              {QStringLiteral("Total Outstanding Deficit"), kOutstandingOrange}};
    // The order of the cards fixes the order of m_totalLabels, which drawTotals addresses by
    // position: 0 invoiced, 1 collected, 2 outstanding. Reordering the cards means changing both
    // places.
    for (const auto& [label, colour] : cards) {
        auto* card = new RegistryCard(totals);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 16);
        column->addWidget(plainLabel(label, theme::text::muted));
        QLabel* amount = plainLabel(QString(), theme::TextLook{colour, 24, 700});
        column->addWidget(amount);
        m_totalLabels << amount;
        row->addWidget(card, 1);
    }

    m_statusChoice = addFilter(QStringLiteral("Payment Status"),
                               {QStringLiteral("All"), QStringLiteral("Paid"), QStringLiteral("Unpaid"),
                                QStringLiteral("Outstanding")});
    // The amount labels were created empty; this gives them the members' present values until a
    // reply brings figures.
    drawTotals();
    // Eight columns, which drawRow fills by number from 0 to 7; moving one here means renumbering
    // there.
    start({{QStringLiteral("Student Name"), 150}, {QStringLiteral("Class"), 100}, {QStringLiteral("Total Fee"), 100},
           {QStringLiteral("Paid"), 100}, {QStringLiteral("Balance"), 70}, {QStringLiteral("Calculated Status"), 120},
           {QStringLiteral("Latest Activity"), 100}, {QStringLiteral("Actions"), 130}});
}

AdminGeneratedInvoicesTrackerScreen::~AdminGeneratedInvoicesTrackerScreen() = default;

// Returns the amounts as formatted on the cards, in card order.
QStringList AdminGeneratedInvoicesTrackerScreen::totalTexts() const
{
    QStringList out;
    for (QLabel* l : m_totalLabels)
        out << l->text();
    return out;
}

void AdminGeneratedInvoicesTrackerScreen::drawTotals()
{
    m_totalLabels.at(0)->setText(feekit::trackerNaira(m_invoiced));
    m_totalLabels.at(1)->setText(feekit::trackerNaira(m_collected));
    m_totalLabels.at(2)->setText(feekit::trackerNaira(m_outstanding));
}

// Index -1 means that no status is picked, which requestFilter treats the same as "All".
void AdminGeneratedInvoicesTrackerScreen::clearExtraFilters()
{
    m_statusChoice->setCurrentIndex(-1);
}

// Adds the payment status to the filter row's values. No selection and "All" both become empty
// text, the form that scopeLabel reads as no status filter; "Paid" is passed on as it stands.
InvoiceFilter AdminGeneratedInvoicesTrackerScreen::requestFilter() const
{
    InvoiceFilter f = filter();
    const QString status = m_statusChoice->currentIndex() >= 0 ? m_statusChoice->currentText() : QString();
    f.status = status == QLatin1String("All") ? QString() : status;
    return f;
}

// Replaces the request alone; which page to ask for and with what filter is decided by the caller.
QCoro::Task<ApiReply> AdminGeneratedInvoicesTrackerScreen::requestPage(int page, InvoiceFilter filter)
{
    return FeeService::fetchTrackedPayments(page, std::move(filter));
}

QString AdminGeneratedInvoicesTrackerScreen::loadFailureText(const QString& failure) const
{
    return QStringLiteral("Failed to load payments: ") + failure;
}

// The tests run from the outside in: the HTTP status, then whether the body can be read, then
// whether it reports success. The first two set an error text, while a readable 200 reply that
// reports no success leaves totals, rows and error untouched.
void AdminGeneratedInvoicesTrackerScreen::takeReply(const ApiReply& reply)
{
    if (reply.status != 200) {
        setError(QStringLiteral("Server error status code: %1").arg(reply.status));
        return;
    }
    if (feekit::unreadable(reply)) {
        setError(loadFailureText(feekit::unreadableText(reply)));
        return;
    }
    if (!reply.succeeded())
        return;
    const Json* metrics = json::find(reply.body, "metrics");
    // The totals are the backend's figures and not a sum of the rows, which cover one page. A
    // reply without metrics keeps the previous totals and still delivers its records.
    if (metrics) {
        m_invoiced = amountOf(*metrics, "total_generated");
        m_collected = amountOf(*metrics, "total_paid");
        m_outstanding = amountOf(*metrics, "total_outstanding");
        drawTotals();
    }
    takeRecords(reply.body);
}

// Fills one table row; the numbers are the column positions passed to start. Missing names and
// classes read "N/A".
void AdminGeneratedInvoicesTrackerScreen::drawRow(int row, const Json& record)
{
    RegistryTable* t = table();
    const QString name = textOr(record, "full_student_name", kNA);
    t->setCellText(row, 0, name);
    // The tooltip repeats the name for when the column is too narrow to show it whole. The table
    // returns null for a cell without an item, hence the test.
    if (QTableWidgetItem* item = t->table()->item(row, 0))
        item->setToolTip(name);
    t->setCellText(row, 1, textOr(record, "class_name", kNA));
    t->setCellText(row, 2, feekit::trackerNaira(amountOf(record, "total_fee")));
    t->setCellText(row, 3, feekit::trackerNaira(amountOf(record, "amount_paid")));
    t->setCellText(row, 4, feekit::trackerNaira(amountOf(record, "balance_due")));
    // A record without a computed status is shown as "Unpaid", and badgeColour then makes it red.
    const QString status = textOr(record, "computed_status", QStringLiteral("Unpaid"));
    t->setBadgeCell(row, 5, status, badgeColour(status));
    t->setCellText(row, 6, feekit::invoiceDate(feekit::field(record, "created_at")));
    // Shared by the action's copies (the row's maker, the button's connection).
    const auto copy = std::make_shared<const Json>(record);
    // The action keeps the shared copy and not the record parameter, a reference that may no
    // longer be valid when the button is clicked, for instance after the list has been replaced.
    t->setRowActions(row, 7,
                     {RowAction{QStringLiteral("visibility"), theme::material::green, QStringLiteral("View Fee Breakdown"),
                                [this, copy] { showBreakdownDialog(*copy); }}});
}

// Lists the record's fee items between two separator lines, followed by its three totals, and
// returns the dialog already opened.
ModalDialog* AdminGeneratedInvoicesTrackerScreen::showBreakdownDialog(const Json& row)
{
    auto* dialog = new ModalDialog(
        this, {.title = textOr(row, "full_student_name", QStringLiteral("Student")) + QStringLiteral(" - Fee Breakdown"),
               .width = 548});
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString dash = QStringLiteral("-");
    column->addWidget(plainLabel(QStringLiteral("Class: ") + textOr(row, "class_name", dash) + QStringLiteral("  |  Term: ")
                                     + textOr(row, "term", dash) + QStringLiteral(" (")
                                     + textOr(row, "academic_year", dash) + QStringLiteral(")"),
                                 theme::text::muted));
    column->addWidget(rule());
    // An item with fee_type "Tuition", status "Paid" and an amount gives the heading "Tuition"
    // with "Status: Paid" below it and the amount at the right edge. Without a fee_type the
    // heading is "Fee Item".
    for (const Json& item : json::array(row, "items")) {
        auto* line = new QHBoxLayout();
        auto* left = new QVBoxLayout();
        left->addWidget(plainLabel(textOr(item, "fee_type", QStringLiteral("Fee Item")), theme::text::itemHeading));
        left->addWidget(plainLabel(QStringLiteral("Status: ") + textOr(item, "status", kNA), theme::text::muted));
        line->addLayout(left, 1);
        auto* amount = plainLabel(feekit::trackerNaira(amountOf(item, "amount")), theme::text::body.withSize(14, 700));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(amount);
        column->addLayout(line);
    }
    column->addWidget(rule());
    // These are the same three fields the table shows in columns 2 to 4, so dialog and row agree;
    // they are not added up from the items. The raw key pointers are fine here because they point
    // to string literals.
    const QList<std::tuple<QString, const char*, theme::TextLook>> totals{
        {QStringLiteral("Total Fee Assignment:"), "total_fee", theme::text::body.withSize(14, 700)},
        {QStringLiteral("Total Collected Amount:"), "amount_paid", theme::text::body.withColor(theme::material::green)},
        {QStringLiteral("Aggregate Balance Due:"), "balance_due", theme::text::body.withColor(theme::material::red)}};
    for (const auto& [label, key, look] : totals) {
        auto* line = new QHBoxLayout();
        line->addWidget(plainLabel(label, theme::text::body), 1);
        auto* amount = plainLabel(feekit::trackerNaira(amountOf(row, key)), look);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(amount);
        column->addLayout(line);
    }
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Close"), ModalDialog::Rejected);
    dialog->open();
    return dialog;
}

// Names the scope of the rows for the dialog and the statement. With a status of "Paid" and
// nothing else set it reads "All Classes - All Terms - All Sessions - Status: Paid"; without a
// status the last part is left out.
QString AdminGeneratedInvoicesTrackerScreen::scopeLabel() const
{
    // The filter the rows in view were read with: a choice not yet applied is not their scope.
    const InvoiceFilter& f = shownFilter();
    QStringList parts{f.className.isEmpty() ? QStringLiteral("All Classes") : f.className,
                      f.term.isEmpty() ? QStringLiteral("All Terms") : f.term,
                      f.academicYear.isEmpty() ? QStringLiteral("All Sessions") : f.academicYear};
    if (!f.status.isEmpty())
        parts << QStringLiteral("Status: ") + f.status;
    return parts.join(QStringLiteral(" - "));
}

// Opens a summary of what would be written; nothing is saved until the compile button is clicked.
// The record count is that of the page in view, whereas the three totals are the backend's.
ModalDialog* AdminGeneratedInvoicesTrackerScreen::printFilteredReport()
{
    const QString scope = scopeLabel();
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Print Statement Details Summary")});
    dialog->setTitleIcon(QStringLiteral("print"), theme::material::teal);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(plainLabel(QStringLiteral("Preparing document compilation structure rules:"), theme::text::body));
    column->addWidget(plainLabel(QStringLiteral("• Target Scope: ") + scope, theme::text::body));
    column->addWidget(plainLabel(QStringLiteral("• Records Selected: ") + QString::number(records().size())
                                     + QStringLiteral(" profiles in current page context"),
                                 theme::text::body));
    column->addWidget(plainLabel(QStringLiteral("Summary Total Invoiced: ") + feekit::trackerNaira(m_invoiced), theme::text::body));
    column->addWidget(plainLabel(QStringLiteral("Summary Total Collected: ") + feekit::trackerNaira(m_collected), theme::text::body));
    column->addWidget(plainLabel(QStringLiteral("Summary Total Outstanding: ") + feekit::trackerNaira(m_outstanding),
                                 theme::text::body));
    column->addWidget(rule());
    column->addWidget(plainLabel(QStringLiteral("Compiling payload directly to application local export storage module..."),
                                 theme::text::hint.italicised()));
    dialog->setContent(content);
    dialog->addButton(QStringLiteral("Close"), ModalDialog::Rejected);
    QPushButton* compileButton =
        dialog->addButton(QStringLiteral("Compile & Save PDF Document"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Filled);
    QPointer<AdminGeneratedInvoicesTrackerScreen> self(this);
    // The scope is captured by value, because this method has long returned when the button is
    // clicked. The task that compile returns is not awaited; a QCoro task starts at once and
    // finishes on its own.
    connect(compileButton, &QPushButton::clicked, this, [self, scope] {
        if (self)
            self->compile(scope);
    });
    dialog->open();
    return dialog;
}

// Writes the statement and reports the result in a toast. The scope is a value parameter so that
// it lives in the coroutine through the wait.
QCoro::Task<void> AdminGeneratedInvoicesTrackerScreen::compile(QString scope)
{
    if (isLoading()) // a statement being written, or the list being read
        co_return;
    // Raised before the wait, so a second call meanwhile stops at the test above. From here on,
    // each path that finds the page still mounted has to lower it again.
    setLoading(true);
    QPointer<AdminGeneratedInvoicesTrackerScreen> self(this);
    QString path;
    QString failure;
    try {
        QCoro::Task<QString> writing =
            ClassFeeTrackerExportService::exportFeeTrackerPdf(scope, records(), m_collected, m_invoiced, m_outstanding);
        path = co_await std::move(writing);
    } catch (const std::exception& e) {
        // The text is kept and shown after the mounted check, so success and failure share the
        // same ending.
        failure = QString::fromUtf8(e.what());
        log::exception(QStringLiteral("Class fee tracker statement"), failure);
    }
    // With the page gone there is no toast to show, no flag to lower and no one to signal through
    // this object.
    if (!Navigator::isMounted(self))
        co_return;
    if (failure.isEmpty())
        showToast(this, QStringLiteral("Document saved successfully at: ") + path, ToastOptions::success());
    else
        showToast(this, QStringLiteral("Failed to compile PDF Report document: ") + failure, ToastOptions::error());
    setLoading(false);
    // Emitted for both outcomes; path is assigned on success alone, so an empty one tells the
    // receiver that the export failed. It comes after the loading state is lowered, so a receiver
    // finds the page ready for another export.
    Q_EMIT exportFinished(path);
}

} // namespace brackenloft
