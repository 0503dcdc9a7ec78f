#pragma once
// The payroll ledger ("/admin-payroll-list", "Payroll Operations Matrix"): one row per staff
// member and month, fifteen a page, filtered by a processing month (or all months), a year and
// a search on Enter, with the overall and the current year's totals. From it a month's payroll
// is finalized, its bank disbursal sheet written (PDF, Excel, CSV) and the rows on screen
// written as a payroll history statement.
//
// Finalizing needs a month known to be open: choosing a month or a year (or the reset) makes
// the month's state unknown, and "Finalize Period Payments" stays disabled until a status read
// for the chosen month and year answers 200; a status reply for another choice is dropped. A
// finalize that succeeds locks the button ("Finalized Locked") at once.
#include "ui/workspace/LedgerPage.h"

class QComboBox;
class QMenu;

namespace brackenloft {

class PayrollLedgerPage : public LedgerPage {
    Q_OBJECT
public:
    // What the page knows of the chosen month's payroll.
    enum class PeriodState { Unknown, Open, Finalized };

    explicit PayrollLedgerPage(QWidget* parent = nullptr);
    // Built for a given day (the month and year the page starts on and resets to).
    PayrollLedgerPage(const QDate& today, QWidget* parent);

    QString month() const { return m_month; }
    QString year() const { return m_year; }
    PeriodState periodState() const { return m_period; }
    bool isFinalizing() const { return m_finalizing; }

    QComboBox* monthBox() const { return m_monthBox; }
    QComboBox* yearBox() const { return m_yearBox; }
    QPushButton* historyButton() const { return m_history; }
    QPushButton* bankMenuButton() const { return m_bank; }
    QMenu* bankMenu() const { return m_bankMenu; }
    QPushButton* finalizeButton() const { return m_finalize; }

    // A month ("all", "1" .. "12") or a year chosen: the state turns unknown, page 1 is read.
    void chooseMonth(const QString& month);
    void chooseYear(const QString& year);
    QCoro::Task<void> finalizeCurrentMonthPayroll();
    // choice: "pdf", "excel" or "csv".
    QCoro::Task<void> handleBankDisbursalExport(QString choice);
    QCoro::Task<void> handleHistoryAuditExport();

    // The text without its first character when it begins with "0".
    static QString ltrimZero(const QString& text);
    // The year choices: "2020" .. "2030", with year first when it lies outside them.
    static QStringList yearChoices(const QString& year);

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    ListReply readList(const Json& body) override;
    void drawRows() override;
    void drawState() override;
    void resetPageFilters() override;
    void restoreOwnFilters() override;
    QCoro::Task<QString> writeStatement(const QList<Json>&, const QString&, double, double) override
    {
        co_return QString();
    }

private:
    void fillYearChoices();
    void drawActions();

    QDate m_today;
    QString m_month;
    QString m_year;
    // Month and year of the newest read's request, and of the rows on show.
    QPair<QString, QString> m_readPeriod;
    QPair<QString, QString> m_shownPeriod;
    PeriodState m_period = PeriodState::Unknown;
    bool m_finalizing = false;
    // The status read of the newest list read: its month, year and flag (none: no answer).
    struct StatusRead {
        QString month;
        QString year;
        std::optional<bool> finalized;
    };
    std::optional<StatusRead> m_statusRead;

    QComboBox* m_monthBox = nullptr;
    QComboBox* m_yearBox = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_bank = nullptr;
    QMenu* m_bankMenu = nullptr;
    QPushButton* m_finalize = nullptr;
    QWidget* m_finalizeRow = nullptr;
};

} // namespace brackenloft
