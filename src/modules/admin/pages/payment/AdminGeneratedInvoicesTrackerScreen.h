#pragma once
// The administrator's class fee tracker ("/admin-class-fee-tracker", "Class Fee Tracker"):
// the generated invoices page's twin, with one row per student fee group (total due, paid,
// balance and the backend's payment status), a payment-status filter, the three totals the
// backend reports with each page, the fee breakdown of a row, and "Print Active View", which
// writes the rows in view as a PDF statement to the export folder.
#include "modules/admin/pages/payment/AdminGeneratedInvoicesScreen.h"

class QLabel;

namespace brackenloft {

class StatCard;

class AdminGeneratedInvoicesTrackerScreen : public AdminGeneratedInvoicesScreen {
    Q_OBJECT
public:
    explicit AdminGeneratedInvoicesTrackerScreen(QWidget* parent = nullptr);
    ~AdminGeneratedInvoicesTrackerScreen() override;

    QComboBox* statusFilter() const { return m_statusChoice; }
    QPushButton* printButton() const { return m_print; }
    // The amount texts of the three total cards: invoiced, collected, outstanding.
    QStringList totalTexts() const;
    double invoicedTotal() const { return m_invoiced; }
    double collectedTotal() const { return m_collected; }
    double outstandingTotal() const { return m_outstanding; }

    // The scope label of the filters the rows in view were read with.
    QString scopeLabel() const;
    // "Print Active View": the summary dialog, whose "Compile & Save PDF Document" writes the statement.
    ModalDialog* printFilteredReport();
    ModalDialog* showBreakdownDialog(const Json& row);

Q_SIGNALS:
    // An export ended: the written path, or empty after a failure (for tests).
    void exportFinished(const QString& path);

protected:
    InvoiceFilter requestFilter() const override;
    QCoro::Task<ApiReply> requestPage(int page, InvoiceFilter filter) override;
    void takeReply(const ApiReply& reply) override;
    QString loadFailureText(const QString& failure) const override;
    void drawRow(int row, const Json& record) override;
    void clearExtraFilters() override;

private:
    QCoro::Task<void> compile(QString scope);
    void drawTotals();

    QComboBox* m_statusChoice = nullptr;
    QPushButton* m_print = nullptr;
    QList<QLabel*> m_totalLabels;
    double m_invoiced = 0;
    double m_collected = 0;
    double m_outstanding = 0;
};

} // namespace brackenloft
