/*
 * Shows one parent's fee records in a modal card and records a lump sum against them. The
 * constructor puts up the pulsing label and starts the history request; when that request ends,
 * well or badly, chooseView swaps the label for the payment form, the history or the empty notice.
 * In the form each edit of the amount refreshes the labels from a new spread, and handlePayment
 * computes the spread the same way for the lines it sends. m_fees does not change after
 * construction, so its index ties together records, shares and line labels. m_paying marks a
 * running request and holds off a second one.
 */
#include "modules/admin/pages/payment/ParentFeeDetailDialog.h"

#include "core/Log.h"
#include "core/format/Money.h"
#include "modules/admin/pages/payment/FeePageKit.h"
#include "modules/admin/pages/payment/FeeService.h"
#include "modules/admin/pages/payment/LumpSumShares.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/Toast.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace brackenloft {

namespace {

// The pixel sizes are points times 96/72, rounded: 20 points give 26.7, so 27. This one has its
// own name because the pulse scales it too.
constexpr int kLoadingPx = 27; // 20 points
constexpr theme::TextLook kLoadingLook{theme::material::blue, kLoadingPx, 700};
constexpr theme::TextLook kHeadingLook{theme::material::grey900, 24, 700}; // 18 points
constexpr theme::TextLook kStudentLook{theme::material::grey900, 21, 700}; // 16 points
constexpr theme::TextLook kGreyLook{theme::material::grey600, 14, 400};
constexpr theme::TextLook kBoldLook{theme::material::grey900, 14, 700};
constexpr theme::TextLook kBlueBoldLook{theme::material::blue, 14, 700};

// Plain text is set explicitly because QLabel otherwise guesses the format, and a student or class
// name that looks like markup would be rendered as rich text.
QLabel* textLabel(const QString& text, const theme::TextLook& look, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    theme::setTextLook(l, look);
    return l;
}

QFrame* divider()
{
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    theme::setFill(line, theme::material::grey300);
    line->setFixedHeight(1);
    return line;
}

// The choice of view, the labels and the spread all read a balance through here, so they cannot
// disagree about what a record owes.
double balanceOf(const Json& fee)
{
    return amountOf(fee, "balance_due");
}

QString feeDetailTextOr(const Json& record, const char* key, const QString& fallback)
{
    return json::optionalText(record, key).value_or(fallback);
}

// The number is the current time in milliseconds, so two calls within the same millisecond give
// the same text. handlePayment keeps the result in m_reference instead of calling this for each
// line.
QString enteredReference()
{
    return QStringLiteral("BULK-") + QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// The body, its layout and m_current must be in place before the history is requested, because
// chooseView works on all three.
ParentFeeDetailDialog::ParentFeeDetailDialog(QWidget* anyWidgetInWindow, QList<Json> fees, QString token,
                                             qint64 schoolId, qint64 parentId)
    : ModalDialog(anyWidgetInWindow, {.title = QString(), .width = 400}), m_fees(std::move(fees)),
      m_token(std::move(token)), m_schoolId(schoolId), m_parentId(parentId)
{
    titleLabel()->hide();
    m_body = new QWidget();
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);

    // While the history loads: "Loading..." pulsing between 0.9 and 1.1 of its size.
    m_loadingLabel = textLabel(QStringLiteral("Loading..."), kLoadingLook);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setMinimumHeight(80);
    m_current = m_loadingLabel;
    column->addWidget(m_loadingLabel);
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(0.9);
    m_pulse->setEndValue(1.1);
    m_pulse->setDuration(800);
    m_pulse->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (!m_loadingLabel)
            return;
        QFont f = m_loadingLabel->font();
        // The cast drops the fraction, so the size runs from 24 (27 * 0.9 = 24.3) to 29 (27 * 1.1
        // = 29.7). A pixel size must be above 0, hence the lower bound of 1.
        f.setPixelSize(qMax(1, int(kLoadingPx * v.toDouble())));
        m_loadingLabel->setFont(f);
    });
    // Each run plays once; turning the direction round and starting again makes the text swell and
    // shrink without a jump. This goes on until the connection is cut.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                  : QAbstractAnimation::Forward);
        m_pulse->start();
    });
    m_pulse->start();
    setContent(m_body);
    // A QCoro task starts running at the call, up to its first suspension, so this comes last. The
    // returned task is dropped; the coroutine carries on without it.
    getParentPaymentHistory();
}

// The animation is a child object and is deleted only by the QObject base, after this class's
// members are gone. Cutting its connections here keeps the lambdas from running on a
// half-destroyed dialog. After chooseView has already done so, doing it again is harmless.
ParentFeeDetailDialog::~ParentFeeDetailDialog()
{
    m_pulse->disconnect(this);
    m_pulse->stop();
}

// Runs once per dialog and ends in chooseView whether or not the request succeeded, so the loading
// label cannot stay up after a failure.
QCoro::Task<void> ParentFeeDetailDialog::getParentPaymentHistory()
{
    QPointer<ParentFeeDetailDialog> self(this);
    m_historyLoading = true;
    // Stays empty when the request throws, which the check further down treats like a refused one.
    std::optional<ApiReply> reply;
    try {
        auto request = FeeService::fetchPaymentHistory(m_token, m_schoolId, m_parentId);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Error fetching history: ") + QString::fromUtf8(e.what()));
    }
    // The dialog may have been destroyed while the coroutine was suspended; from here on members
    // are touched, so it must still exist.
    if (!self)
        co_return;
    // With any status but 200 the history stays empty, and the view is then chosen as for a parent
    // without payments.
    if (reply && reply->status == 200)
        for (const Json& entry : json::array(reply->body, "data"))
            m_history << entry;
    m_historyLoading = false;
    chooseView();
}

// Money owed comes first, then past payments, then the empty notice. So a parent who owes
// something gets the form even when there is a history.
void ParentFeeDetailDialog::chooseView()
{
    // Disconnecting comes before stopping because the finished handler starts the animation again;
    // a finished signal sent by the stop would revive it.
    m_pulse->disconnect(this);
    m_pulse->stop();
    // One balance above 0 is enough, and the balances are not netted: with -5000 and 300 the form
    // still opens, for the 300.
    const bool owes = std::any_of(m_fees.cbegin(), m_fees.cend(), [](const Json& f) { return balanceOf(f) > 0; });
    QWidget* next = nullptr;
    if (owes) {
        m_view = View::BulkPayment;
        next = buildBulkPaymentForm();
    } else if (!m_history.isEmpty()) {
        m_view = View::History;
        next = buildHistoryModal();
    } else {
        m_view = View::Empty;
        next = buildEmptyModal();
    }
    m_body->layout()->replaceWidget(m_current, next);
    next->show();
    // The replaced widget has left the layout but is still a child of m_body, so without hiding it
    // would remain visible until the event loop carries out the deletion.
    m_current->hide();
    m_current->deleteLater();
    // The label is about to be deleted, and the pulse handler tests this pointer before using it.
    m_loadingLabel = nullptr;
    m_current = next;
    // Only the payment form creates the field; in the other two views it is still null.
    if (m_amountField)
        m_amountField->setFocus();
    setCardWidth(m_view == View::BulkPayment ? 700 : m_view == View::History ? 600 : 400);
}

// Builds the widgets once and fills the lists that redrawAmounts walks. m_studentRecords and
// m_studentDeductions are appended to without being cleared, so a second call would leave stale
// entries in front.
QWidget* ParentFeeDetailDialog::buildBulkPaymentForm()
{
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(textLabel(QStringLiteral("Bulk Payment Form"), kHeadingLook));
    column->addWidget(textLabel(QStringLiteral("Select a parent and input amount to deduct from total fees"), kGreyLook));

    column->addWidget(textLabel(QStringLiteral("Bulk Payment Amount (₦)"), kBoldLook));
    m_amountField = new QLineEdit();
    m_amountField->setAccessibleName(QStringLiteral("Bulk Payment Amount (₦)"));
    m_amountField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(m_amountField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text that cannot be read as a number counts as 0, which pays nothing and so disables the
        // process button. The amount is kept as entered; rounding and capping are left to the
        // spread.
        m_amount = json::numberValue(Json(json::toStd(text))).value_or(0);
        redrawAmounts();
    });
    column->addWidget(m_amountField);

    // One card per student, in the order each student first occurs.
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(220);
    theme::setLook(scroll, "transparent");
    auto* cards = new QWidget();
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(10);
    QStringList students;
    // Collects record indexes by student: for the students A, B, A the result is {0, 2} and {1}.
    // The students list and m_studentRecords grow together, so a position in one is valid in the
    // other.
    for (int i = 0; i < m_fees.size(); ++i) {
        const QString id = json::textForm(feekit::field(m_fees.at(i), "student_id"));
        qsizetype at = students.indexOf(id);
        if (at < 0) {
            students << id;
            m_studentRecords << QList<int>();
            at = students.size() - 1;
        }
        m_studentRecords[at] << i;
    }
    // Sized in advance because the labels are created card by card, not in record order. With {0,
    // 2} and {1} they are made in the order 0, 2, 1, and each is stored under its record's index.
    m_lineLabels = QList<QLabel*>(m_fees.size(), nullptr);
    for (const QList<int>& records : m_studentRecords) {
        // No group is empty, since each is created together with its first record. That record
        // supplies the name and class for the whole card.
        const Json& first = m_fees.at(records.first());
        auto* card = new QWidget();
        theme::setLook(card, "outlined");
        auto* c = new QVBoxLayout(card);
        c->setContentsMargins(14, 12, 14, 12);
        c->setSpacing(6);
        c->addWidget(textLabel(feeDetailTextOr(first, "student_name", QStringLiteral("Student")), kStudentLook.withSize(24, 700)));
        c->addWidget(textLabel(feeDetailTextOr(first, "class_name", QString()), kGreyLook));
        c->addWidget(divider());
        double studentTotal = 0;
        for (int i : records) {
            const Json& fee = m_fees.at(i);
            auto* row = new QHBoxLayout();
            row->addWidget(textLabel(feeDetailTextOr(fee, "fee_type", QString()) + QStringLiteral(" (")
                                         + feeDetailTextOr(fee, "term", QStringLiteral("N/A")) + QStringLiteral(")"),
                                     theme::text::body),
                           1);
            auto* right = textLabel(QString(), theme::text::body);
            right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(right);
            c->addLayout(row);
            m_lineLabels[i] = right;
            studentTotal += balanceOf(fee);
        }
        c->addWidget(divider());
        c->addWidget(textLabel(QStringLiteral("Student Total: ") + feekit::dialogNaira(studentTotal), theme::text::body));
        auto* deduction = textLabel(QString(), kBoldLook);
        c->addWidget(deduction);
        // Appended once per pass, so entry s belongs to the same student as m_studentRecords[s].
        m_studentDeductions << deduction;
        cardColumn->addWidget(card);
    }
    cardColumn->addStretch(1);
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);

    auto* totals = new QWidget();
    theme::setTint(totals, QColor(0xE3, 0xF2, 0xFD), 8, QColor());
    auto* t = new QVBoxLayout(totals);
    t->setContentsMargins(14, 10, 14, 10);
    m_totalOutstanding = textLabel(QString(), kBoldLook);
    m_totalDeduction = textLabel(QString(), kBlueBoldLook);
    t->addWidget(m_totalOutstanding);
    t->addWidget(m_totalDeduction);
    column->addWidget(totals);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setProperty("variant", "text");
    m_cancel->setAccessibleName(m_cancel->text());
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_paying)
            done(Rejected);
    });
    m_process = new QPushButton(QStringLiteral("Process Payment"));
    m_process->setAccessibleName(m_process->text());
    m_process->setCursor(Qt::PointingHandCursor);
    connect(m_process, &QPushButton::clicked, this, [this] { handlePayment(); });
    actions->addWidget(m_cancel);
    actions->addWidget(m_process);
    column->addLayout(actions);
    // Must follow the creation of the labels and the process button, as it writes to all of them.
    // The amount is still 0 here, so the form opens with the button disabled.
    redrawAmounts();
    return view;
}

// Takes every figure from a single spread, so the deductions of the lines, the students and the
// whole payment match to the kobo. It needs the form's widgets and is therefore called only from
// the form.
void ParentFeeDetailDialog::redrawAmounts()
{
    const LumpSumShares spread = spreadEntered();
    QList<double> balances;
    for (const Json& fee : m_fees)
        balances << balanceOf(fee);
    for (int i = 0; i < m_fees.size(); ++i)
        if (QLabel* l = m_lineLabels.value(i))
            l->setText(QStringLiteral("Out: ") + feekit::dialogNaira(balances.at(i)) + QStringLiteral(" | Ded: ")
                       + feekit::dialogNaira(spread.shares.at(i)));
    for (int s = 0; s < m_studentRecords.size(); ++s) {
        double sum = 0;
        for (int i : m_studentRecords.at(s))
            sum += spread.shares.at(i);
        m_studentDeductions.at(s)->setText(QStringLiteral("Student Deduction: ") + feekit::dialogNaira(sum));
    }
    m_totalOutstanding->setText(QStringLiteral("Total Outstanding: ") + feekit::dialogNaira(spread.total));
    m_totalDeduction->setText(QStringLiteral("Total Deduction: ") + feekit::dialogNaira(spread.paid));
    // During a payment setPaying controls the button; enabling it here would undo the busy state.
    if (!m_paying)
        m_process->setEnabled(spread.paid > 0);
}

// Computed anew at each call from m_fees and m_amount, with shares in the order of m_fees. For
// balances of 100 and 200 and an amount of 100, the floored shares are 33.33 and 66.66; the kobo
// left over goes to the second, which has the larger remainder, making 66.67.
LumpSumShares ParentFeeDetailDialog::spreadEntered() const
{
    QList<double> balances;
    for (const Json& fee : m_fees)
        balances << balanceOf(fee);
    return LumpSumShares::spread(balances, m_amount);
}

// A record whose share is 0 still gets a line, with amount 0. A shares list shorter than the fees
// also counts as 0 for the records it does not reach.
Json ParentFeeDetailDialog::paymentLines(const QList<Json>& fees, const QList<double>& shares, const QString& reference)
{
    Json lines = Json::array();
    for (qsizetype i = 0; i < fees.size(); ++i) {
        const Json& fee = fees.at(i);
        Json line = Json::object();
        for (const char* key : {"parent_id", "payment_id", "student_id", "fee_type"})
            line[key] = feekit::field(fee, key);
        line["amount"] = shares.value(i, 0.0);
        line["school_id"] = feekit::field(fee, "school_id");
        line["class_id"] = feekit::field(fee, "class_id");
        line["payment_reference"] = json::toStd(reference);
        line["metadata_id"] = feekit::field(fee, "metadata_id");
        lines.push_back(std::move(line));
    }
    return lines;
}

// Locks or releases all the form's controls together. The amount field is read-only meanwhile, so
// the figures on show stay those that were sent.
void ParentFeeDetailDialog::setPaying(bool paying)
{
    m_paying = paying;
    setButtonBusy(m_process, paying);
    m_cancel->setEnabled(!paying);
    m_amountField->setReadOnly(paying);
    setDismissible(!paying, !paying);
    // After a failure the button comes back only if the amount still pays something, the same rule
    // redrawAmounts applies.
    if (!paying)
        m_process->setEnabled(spreadEntered().paid > 0);
}

QCoro::Task<void> ParentFeeDetailDialog::handlePayment()
{
    // Nothing goes out unless at least one kobo is paid.
    const LumpSumShares spread = spreadEntered();
    // The flag is tested as well as the button's state, so a second call that arrives while a
    // request is running sends nothing.
    if (m_paying || spread.paid <= 0)
        co_return;
    QPointer<ParentFeeDetailDialog> self(this);
    // One reference per payment: a retry of the same amount sends it again.
    if (m_reference.isEmpty() || m_referenceAmount != m_amount) {
        // Only the latest amount is remembered: after 5000 and then 6000, going back to 5000 gets
        // a third reference.
        m_reference = enteredReference();
        m_referenceAmount = m_amount;
    }
    Json lines = paymentLines(m_fees, spread.shares, m_reference);
    // The toast belongs to the window, not to the dialog, because on success the dialog closes
    // right after it appears.
    QWidget* window = parentWidget();
    setPaying(true);
    QString error;
    try {
        auto request = FeeService::sendLumpSum(m_token, m_schoolId, std::move(lines));
        const ApiReply reply = co_await std::move(request);
        // Success takes both status 200 and "done" in the body. Otherwise the server's message is
        // shown if there is one, else the status code, as in "Error: 500".
        if (!(reply.status == 200 && json::string(reply.body, "status") == QLatin1String("done"))) {
            const Json* message = json::find(reply.body, "message");
            error = message && !message->is_null() ? QStringLiteral("Exception: ") + json::textForm(*message)
                                                   : QStringLiteral("Error: %1").arg(reply.status);
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (error.isEmpty()) {
        // Only the flag is cleared, not the whole lock, because the dialog closes at once and its
        // controls are not needed again.
        m_paying = false;
        showToast(window, QStringLiteral("Payment processed successfully"), ToastOptions::success(kToastMs));
        done(Accepted);
        co_return;
    }
    log::line(QStringLiteral("Lump-sum payment failed: ") + error);
    // The dialog stays open with the amount and m_reference untouched, so pressing the button
    // again repeats the payment under the same reference.
    setPaying(false);
    showToast(window, QStringLiteral("Failed to process: ") + error, ToastOptions::error());
}

// Groups by student name; entries without one share "Unknown Student". An entry without a term
// counts as first term, while any other term text adds to no sum, though its student is still
// listed. First-term 5000 and third-term 2000 for one student give 5000, 0, 2000.
QList<ParentFeeDetailDialog::TermTotals> ParentFeeDetailDialog::historyByTerm(const QList<Json>& history)
{
    QList<TermTotals> out;
    for (const Json& entry : history) {
        const QString name = feeDetailTextOr(entry, "student_name", QStringLiteral("Unknown Student"));
        auto it = std::find_if(out.begin(), out.end(), [&](const TermTotals& t) { return t.student == name; });
        if (it == out.end()) {
            out << TermTotals{name};
            // Appending may move the list's storage, so the iterator is taken again instead of
            // reusing the old one.
            it = out.end() - 1;
        }
        const QString term = feeDetailTextOr(entry, "term", QStringLiteral("First Term"));
        const double amount = amountOf(entry, "amount");
        if (term == QLatin1String("First Term"))
            it->first += amount;
        else if (term == QLatin1String("Second Term"))
            it->second += amount;
        else if (term == QLatin1String("Third Term"))
            it->third += amount;
    }
    return out;
}

// Reads only m_history and leaves the form's member pointers null, so nothing that refreshes
// amounts may be called in this view.
QWidget* ParentFeeDetailDialog::buildHistoryModal()
{
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(textLabel(QStringLiteral("Payment History by Term"), kHeadingLook));
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(200);
    theme::setLook(scroll, "transparent");
    auto* cards = new QWidget();
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    for (const TermTotals& t : historyByTerm(m_history)) {
        auto* card = new QWidget();
        theme::setLook(card, "outlined");
        auto* c = new QVBoxLayout(card);
        c->addWidget(textLabel(t.student, kStudentLook));
        c->addWidget(divider());
        auto* row = new QHBoxLayout();
        row->addWidget(textLabel(QStringLiteral("1st Term: ") + feekit::dialogNaira(t.first), theme::text::body));
        row->addWidget(textLabel(QStringLiteral("2nd Term: ") + feekit::dialogNaira(t.second), theme::text::body));
        row->addWidget(textLabel(QStringLiteral("3rd Term: ") + feekit::dialogNaira(t.third), theme::text::body));
        c->addLayout(row);
        cardColumn->addWidget(card);
    }
    cardColumn->addStretch(1);
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setProperty("variant", "text");
    close->setAccessibleName(close->text());
    // Rejected tells the caller that no payment was made; handlePayment gives Accepted after a
    // successful one.
    connect(close, &QPushButton::clicked, this, [this] { done(Rejected); });
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(close);
    column->addLayout(actions);
    return view;
}

// Also appears when nothing is owed and the history could not be loaded, since that leaves
// m_history empty too.
QWidget* ParentFeeDetailDialog::buildEmptyModal()
{
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* info = new QLabel();
    info->setPixmap(icon(QStringLiteral("info"), theme::material::blue, 48).pixmap(48, 48));
    info->setAlignment(Qt::AlignCenter);
    info->setAccessibleName(QStringLiteral("Information"));
    column->addWidget(info);
    auto* title = textLabel(QStringLiteral("No Available Fees"), kHeadingLook);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* text = textLabel(QStringLiteral("This parent currently has no fees to process."), theme::text::body);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, [this] { done(Rejected); });
    column->addWidget(close, 0, Qt::AlignCenter);
    return view;
}

// isVisibleTo asks whether a label would show if the dialog did, so this works on a dialog not yet
// on screen. It leaves out the hidden title and a replaced view still waiting for deletion.
QStringList ParentFeeDetailDialog::shownTexts() const
{
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->isVisibleTo(this) && !l->text().isEmpty())
            out << l->text();
    return out;
}

} // namespace brackenloft
