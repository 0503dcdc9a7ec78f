#pragma once
// The fee payment ledger ("/admin-payment-history", "Financial Matrix Ledger"): every payment
// of the school, fifteen a page, searched on Enter, filtered by a date range or an interval
// preset, the overall and the current year's totals, and the whole selection exported as a
// PDF statement ("ledger_audit_extract_<scope>.pdf" in the export folder). It only reads.
//
// Every failed read tells "Error processing system configuration tracking logs." and keeps
// the rows; the frame shows an error only when the first load itself breaks.
#include "ui/workspace/LedgerPage.h"

namespace brackenloft {

class TransactionLedgerPage : public LedgerPage {
    Q_OBJECT
public:
    explicit TransactionLedgerPage(QWidget* parent = nullptr);

protected:
    void drawRows() override;
    QCoro::Task<QString> writeStatement(
        const QList<Json>& rows, const QString& scope, double yearTotal, double overallTotal) override;
};

} // namespace brackenloft
