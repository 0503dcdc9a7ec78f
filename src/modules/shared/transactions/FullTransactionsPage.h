#pragma once
// The fee payment transactions of one parent, read in one request ("parentId" and
// "schoolId" of the session record): the tabs "All", "Paid" and "Pending", the paid and
// pending sums, three cards a page with a pager, and a status badge on each card. It stands
// in ParentPageScaffold; the administrator dashboard pushes it (no route). It only reads.
//
// A session without a parent id above 0 sends nothing and says so. The read is abandoned
// after Config::parentTransactionsTimeoutMs; the connectivity probe asks the platform unless
// Config::connectivityOverride says otherwise. Sums add whole kobo.
#include "core/Json.h"

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class QHBoxLayout;

namespace brackenloft {

class ParentPageScaffold;

// The page's own model and widgets; the dashboard feed keeps its own of these names.
namespace alltransactions {

struct TransactionModel {
    std::optional<QDateTime> createdAt; // none when absent or unreadable
    QString studentName;
    QString feeType;
    QString transactionYear;
    QString transactionTerm;
    double amount = 0;
    QString status = QStringLiteral("pending");

    // Raises BadReply when a text field holds another kind of value.
    static TransactionModel fromJson(const Json& json);
    bool isPaid() const; // "success" in any case
    bool isPending() const; // "pending" in any case
    bool isFailed() const; // "failed" in any case
};

// "₦" and the amount rounded to a whole number with thousands separators ("₦1,000").
QString money(double amount);
// A sum as a plain decimal with at least one fraction digit ("1000.0", "999.5").
QString plainSum(double amount);
// The date line of a card: "MMM d, yyyy – hh:mm AM"; "-" when there is none.
QString cardDate(const std::optional<QDateTime>& when);

// The status pill: "Paid" (green), "Failed" (red) or "Pending" (orange).
class StatusBadge : public QLabel {
    Q_OBJECT
public:
    StatusBadge(bool isSuccess, bool isFailed, QWidget* parent = nullptr);
};

// The card of one transaction.
class TransactionTile : public QWidget {
    Q_OBJECT
public:
    explicit TransactionTile(const TransactionModel& transaction, QWidget* parent = nullptr);
    // The texts in reading order (name, date, fee, year and term, amount, badge).
    QStringList texts() const;
};

// GET /api/getMobileSessionParentTransactions?parent_id=&school_id= ("Content-Type" then
// "Authorization"): every transaction with an amount above 0, in the reply's order. A
// connection failure and the time-out (HttpError) pass as they are; any other failure raises
// std::runtime_error("Something went wrong").
QCoro::Task<QList<TransactionModel>> fetchParentTransactions(qint64 parentId, qint64 schoolId);
// Whether the platform reports a connection (see Config::connectivityOverride).
bool hasInternet();

} // namespace alltransactions

class FullTransactionsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 3;

    explicit FullTransactionsPage(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    const QList<alltransactions::TransactionModel>& transactions() const { return m_transactions; }
    int currentTab() const;
    int currentPage() const { return m_page; }
    ParentPageScaffold* frame() const { return m_frame; }
    QTabBar* tabBar() const { return m_tabs; }
    QLabel* paidLabel() const { return m_paid; }
    QLabel* pendingLabel() const { return m_pending; }
    QLabel* showingLabel() const { return m_showing; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QList<alltransactions::TransactionTile*> tiles() const;
    // The pager's entries as shown ("1", "...", "4").
    QStringList pagerEntries() const;
    // The entry button of page n (from 1), or nullptr.
    QPushButton* pageEntry(int n) const;
    // What the body shows: "loading", "error", "empty", "unlinked" or "list".
    QString bodyState() const;

    QCoro::Task<void> fetchTransactions();
    void nextPage(int totalPages);
    void previousPage();

private:
    QList<alltransactions::TransactionModel> shownList() const;
    void draw();
    void drawLoaded();
    void setPage(int page);

    bool m_loading = true;
    QString m_error;
    bool m_unlinked = false;
    QList<alltransactions::TransactionModel> m_transactions;
    int m_page = 0;

    ParentPageScaffold* m_frame = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_spinnerView = nullptr;
    QWidget* m_errorView = nullptr;
    QWidget* m_emptyView = nullptr;
    QWidget* m_unlinkedView = nullptr;
    QWidget* m_listView = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_paid = nullptr;
    QLabel* m_pending = nullptr;
    QLabel* m_showing = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QHBoxLayout* m_entries = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace brackenloft
