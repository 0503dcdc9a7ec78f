#pragma once
// The expense ledger ("/admin-expense-history", "Debit Capital Matrix Ledger"): the school's
// expense vouchers, fifteen a page, searched on Enter, filtered by a date range or an
// interval preset, the overall and the current year's totals; an expense is recorded,
// changed, viewed and voided here, and the whole selection is exported as a PDF statement
// ("expense_matrix_extract_<scope>.pdf" in the export folder). The list and the export send
// the stored administrator role as admin_role.
//
// An amount must read as a number of at least 0; an edited expense keeps the month of its
// "created_at". A save or a delete that fails keeps what was typed and the rows.
#include "ui/workspace/LedgerPage.h"

class QLineEdit;
class QTextEdit;

namespace brackenloft {

class FormDialog;
class ModalDialog;

class ExpenseLedgerPage : public LedgerPage {
    Q_OBJECT
public:
    explicit ExpenseLedgerPage(QWidget* parent = nullptr);

    QPushButton* addButton() const { return m_add; }

    // The form dialog: a new expense (no record) or the change of record.
    FormDialog* openExpenseFormDialog(const std::optional<Json>& targetRecord = std::nullopt);
    // Asks before voiding the expense; on yes deletes it under the veil.
    QCoro::Task<void> handleDeleteConfirmation(QString expenseId, QString itemName);
    // The expense's particulars.
    ModalDialog* openDetailsOverlayDialog(const QString& itemName, const QString& description);

    // The body a save sends, or nullopt when the item or the amount is refused.
    static std::optional<Json> expenseBody(const QString& itemName, const QString& amount, const QString& description,
        const std::optional<Json>& targetRecord, const QDate& today);

protected:
    void addOwnKeys(Query& query) const override;
    void drawRows() override;
    QCoro::Task<QString> writeStatement(
        const QList<Json>& rows, const QString& scope, double yearTotal, double overallTotal) override;

private:
    QCoro::Task<bool> saveExpense(
        std::optional<Json> targetRecord, QString itemName, QString amount, QString description);

    QPushButton* m_add = nullptr;
};

} // namespace brackenloft
