#pragma once
// The dialog in which one lump-sum payment of a parent is recorded. The payment is spread
// over the parent's fee records (LumpSumShares) and sent as one request with one line per
// record. When nothing is owed it shows the parent's payment history summed by student and
// term, or "No Available Fees". It loads the history first, under a pulsing "Loading...".
//
// "Process Payment" is enabled only while the amount, floored to the kobo and capped at
// what is owed, pays something. One payment goes out once: "Process Payment" shows a
// spinner and is disabled while its request runs, and the dialog cannot be closed meanwhile. One "BULK-<ms>" reference goes in
// every line; a retry of the same amount after a failure sends the same reference again, a
// changed amount gets a new one.
#include "core/Json.h"
#include "modules/admin/pages/payment/LumpSumShares.h"
#include "ui/dialogs/ModalDialog.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVariantAnimation;

namespace brackenloft {

class ParentFeeDetailDialog : public ModalDialog {
    Q_OBJECT
public:
    enum class View { Loading, BulkPayment, History, Empty };
    static constexpr int kToastMs = 4000;

    ParentFeeDetailDialog(QWidget* anyWidgetInWindow, QList<Json> fees, QString token, qint64 schoolId,
                          qint64 parentId);
    ~ParentFeeDetailDialog() override;

    View view() const { return m_view; }
    QLineEdit* amountField() const { return m_amountField; }
    QPushButton* processButton() const { return m_process; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isPaying() const { return m_paying; }
    const QList<Json>& history() const { return m_history; }
    // The texts of the view on show (for tests).
    QStringList shownTexts() const;

    // The lines of a payment, one per fee record, the amounts as spread; missing keys null.
    static Json paymentLines(const QList<Json>& fees, const QList<double>& shares, const QString& reference);
    // The history summed by student (first occurrence order) and term.
    struct TermTotals {
        QString student;
        double first = 0;
        double second = 0;
        double third = 0;
    };
    static QList<TermTotals> historyByTerm(const QList<Json>& history);

private:
    QCoro::Task<void> getParentPaymentHistory();
    QCoro::Task<void> handlePayment();
    void chooseView();
    QWidget* buildBulkPaymentForm();
    QWidget* buildHistoryModal();
    QWidget* buildEmptyModal();
    void redrawAmounts();
    // The entered amount spread over the fee records (floored to the kobo).
    LumpSumShares spreadEntered() const;
    void setPaying(bool paying);

    QList<Json> m_fees;
    QString m_token;
    qint64 m_schoolId = 0;
    qint64 m_parentId = 0;
    QList<Json> m_history;
    bool m_historyLoading = true;
    double m_amount = 0;
    bool m_paying = false;
    QString m_reference;
    double m_referenceAmount = 0;
    View m_view = View::Loading;

    QWidget* m_body = nullptr;
    QWidget* m_current = nullptr;
    QLabel* m_loadingLabel = nullptr;
    QVariantAnimation* m_pulse = nullptr;
    QLineEdit* m_amountField = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QLabel*> m_lineLabels;           // one per fee record
    QList<QList<int>> m_studentRecords;    // the records of each student card
    QList<QLabel*> m_studentDeductions;    // one per student card
    QLabel* m_totalOutstanding = nullptr;
    QLabel* m_totalDeduction = nullptr;
};

} // namespace brackenloft
