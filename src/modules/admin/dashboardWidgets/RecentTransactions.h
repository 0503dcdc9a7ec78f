#pragma once
// A section of the administrator dashboard for the finance roles: the first three
// transactions with a positive amount in the school's transaction list, as the backend
// orders them, each with its student, date, amount and status badge, and "View All", which
// opens the all-transactions page through the page factory.
//
// The section loads when it is first shown. Each attempt is abandoned after
// Config::recentTransactionsTimeoutMs; after a time-out the next attempt follows
// Config::recentTransactionsRetryWaitMs later, three attempts at most, then the error line
// ("Connection timed out. Tap to retry"). Any other failure shows its error line at once.
#include "core/Json.h"
#include "ui/dashboard/FeedCard.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace brackenloft {

// The feed's own record, row and badge; the all-transactions page keeps its own of these
// names, with other rules.
namespace recenttransactions {

struct TransactionModel {
    std::optional<QDateTime> date; // none when absent or unreadable: the row shows "-"
    QString studentName = QStringLiteral("Unknown Student");
    double amount = 0;
    QString status = QStringLiteral("pending"); // lower-cased, untrimmed

    // "payment_date" / "date" / "createdAt", "student_name" / "studentName",
    // "amount_paid" / "amount", "payment_status" / "status": the first present (not null)
    // of each pair. Raises BadReply when json is no object, or a date or a student name is
    // present but not text.
    static TransactionModel fromJson(const Json& json);
    bool isPaid() const;   // "success", "paid" or "approved"
    bool isFailed() const; // "failed" or "cancelled"
};

// The date line: "MMM d, yyyy" ("Mar 5, 2025"); "-" without a readable date.
QString dateText(const std::optional<QDateTime>& date);

// The records of a reply body: a list as it is, an object's "transactions" (which must be a
// list), anything else none; the first `count` records with an amount above 0, in order.
// Elements after the last record taken are not read. Raises BadReply on a malformed list or
// element.
QList<TransactionModel> leadingPositive(const Json& body, int count);

enum class Outcome { Loaded, TimedOut, Failed };
struct AttemptResult {
    Outcome outcome = Outcome::Failed;
    QList<TransactionModel> transactions; // when loaded: at most three
};

// One attempt: GET /api/getAdminTransactions ?school_id ("Content-Type" then
// "Authorization"), abandoned after Config::recentTransactionsTimeoutMs. Never throws.
QCoro::Task<AttemptResult> fetchAttempt();

// A small rounded label in bold capitals: "PAID", "FAILED" or "PENDING" (paid wins).
class StatusBadge : public QLabel {
    Q_OBJECT
public:
    StatusBadge(bool paid, bool failed, QWidget* parent = nullptr);
    QColor fill() const { return m_fill; }
    QColor textColor() const { return m_text; }

private:
    QColor m_fill;
    QColor m_text;
};

// The row of one record: receipt mark, student name over date, amount over badge.
class TransactionTile : public QFrame {
    Q_OBJECT
public:
    explicit TransactionTile(const TransactionModel& transaction, QWidget* parent = nullptr);
    // "₦" and the amount in "#,##0.00" ("₦1,000.00").
    static QString formatMoney(double amount);
    // Student name, date, amount, badge.
    QStringList texts() const;
    StatusBadge* badge() const { return m_badge; }

private:
    QStringList m_texts;
    StatusBadge* m_badge = nullptr;
};

} // namespace recenttransactions

class RecentTransactions : public dashboard::FeedCard {
    Q_OBJECT
public:
    static constexpr int shownCount = 3;
    static constexpr int attemptsPerLoad = 3;

    explicit RecentTransactions(QWidget* parent = nullptr);

    // A load from its attempt retryCount (0 for a fresh load): see the header comment.
    QCoro::Task<void> fetchAdminTransactions(int retryCount = 0);

    bool isLoading() const { return m_loading; }
    bool hasStartedLoading() const { return m_started; }
    QString errorMessage() const { return m_error; }
    const QList<recenttransactions::TransactionModel>& transactions() const { return m_transactions; }
    QPushButton* viewAllButton() const { return m_viewAll; }
    QPushButton* retryButton() const { return m_retry; }
    QList<recenttransactions::TransactionTile*> tiles() const;

Q_SIGNALS:
    // A load ended (rows, empty list or error line).
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setError(const QString& message);
    void redraw();
    void openAllTransactions();

    bool m_started = false;
    bool m_loading = true;
    QString m_error;
    QList<recenttransactions::TransactionModel> m_transactions;
    int m_generation = 0;

    QPushButton* m_viewAll = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_retryView = nullptr;
};

} // namespace brackenloft
