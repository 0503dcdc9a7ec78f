#pragma once
// The teacher's salary account ("/teacher/bank-details"): names and home address, the bank
// chosen from the school's list, the ten-digit NUBAN and the account holder's name, saved to
// the teacher's staff record.
//
// The bank field shows a spinner until the bank list has been read, then the drop-down, or
// the line "Bank list unavailable." when the read ended without banks; saving works either
// way (without a list the bank is not checked and the record's bank is sent back).
#include "core/Json.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace brackenloft {

class ProcessingVeil;
class StaffScaffold;

class StaffBankDetailsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Bank Workspace Profile");
    static inline const QString kNoBanks = QStringLiteral("Bank list unavailable.");

    explicit StaffBankDetailsPage(QWidget* parent = nullptr);

    StaffScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isBankListRead() const { return m_banksRead; }
    QString errorMessage() const { return m_error; }

    QLineEdit* firstName() const { return m_firstName; }
    QLineEdit* lastName() const { return m_lastName; }
    QLineEdit* address() const { return m_address; }
    QLineEdit* accountNumber() const { return m_accountNumber; }
    QLineEdit* accountName() const { return m_accountName; }
    QComboBox* bankChoice() const { return m_bank; }
    // The spinner, the drop-down or the "unavailable" line, whichever the bank field shows.
    QWidget* bankFieldShown() const;
    QLabel* bankUnavailableLine() const { return m_noBanks; }
    QPushButton* saveButton() const { return m_save; }
    ProcessingVeil* savingLayer() const { return m_veil; }
    std::optional<QString> chosenBankName() const { return m_bankName; }
    std::optional<QString> chosenBankCode() const { return m_bankCode; }
    const QList<Json>& banks() const { return m_banks; }

    QCoro::Task<void> initializePage();
    QCoro::Task<void> fetchStaffCurrentProfile();
    QCoro::Task<void> fetchBanks();
    QCoro::Task<void> saveBankDetailsStream();

private:
    QWidget* buildProfileIdentityCardWorkspace();
    QWidget* buildSettlementBankFormWorkspace();
    void drawBankField();
    void pickBank(int index);
    void applyState();
    bool validate();

    StaffScaffold* m_frame = nullptr;
    ProcessingVeil* m_veil = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_accountNumber = nullptr;
    QLineEdit* m_accountName = nullptr;
    QStackedWidget* m_bankStack = nullptr;
    QWidget* m_bankSpinner = nullptr;
    QWidget* m_bankField = nullptr;
    QComboBox* m_bank = nullptr;
    QLabel* m_noBanks = nullptr;
    QPushButton* m_save = nullptr;

    bool m_loading = true;
    bool m_saving = false;
    bool m_banksRead = false;
    QString m_error;
    std::optional<QString> m_bankName;
    std::optional<QString> m_bankCode;
    QList<Json> m_banks;
    quint64 m_readSerial = 0;
};

} // namespace brackenloft
