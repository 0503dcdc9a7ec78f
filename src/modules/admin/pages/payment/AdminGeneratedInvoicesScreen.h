#pragma once
// The administrator's generated invoices ("/admin-generated-fees", "Generated Invoices"):
// the fee records that fee generation created, a page at a time as the backend pages them,
// narrowed by student name, class, term and academic session; one record in full, its
// amount corrected, the record deleted. The class fee tracker derives from it.
//
// Loads: the class lookup, then page 1, under the loading overlay ("Refresh", "Retry").
// Paging, the filter buttons and the reloads after a write go without the overlay; every
// fetch sends the filters as they stand on screen. A refusal leaves the list as it was; a
// load that got no readable reply shows the frame's error card until a later load succeeds.
#include "core/Json.h"
#include "core/net/Api.h"
#include "modules/admin/pages/payment/FeeService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brackenloft {

class AdminScaffold;
class WrapLayout;
class FormDialog;
class ModalDialog;
class PageOfPager;
class RegistryHeaderCard;
class RegistryPageBody;
class RegistryTable;

class AdminGeneratedInvoicesScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdminGeneratedInvoicesScreen(QWidget* parent = nullptr);
    ~AdminGeneratedInvoicesScreen() override;

    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* classFilter() const { return m_classChoice; }
    QComboBox* termFilter() const { return m_termChoice; }
    QComboBox* yearFilter() const { return m_yearChoice; }
    QPushButton* applyButton() const { return m_apply; }
    QToolButton* resetButton() const { return m_reset; }
    RegistryTable* table() const { return m_table; }
    PageOfPager* pager() const { return m_pager; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pages; }
    const QList<Json>& records() const { return m_records; }

    ModalDialog* showViewDialog(const Json& record);
    FormDialog* showEditDialog(const Json& record);
    QCoro::Task<void> confirmDelete(Json record);

protected:
    struct Setup {
        QString title;       // the frame's title and the banner's
        QString iconName;
        QString subtitle;
        int filterWidth = 220;
    };
    AdminGeneratedInvoicesScreen(Setup setup, QWidget* parent);

    RegistryPageBody* body() const { return m_body; }
    WrapLayout* filterRow() const { return m_filterRow; }
    // The filter row's drop-down of label, placed before "Apply Filter".
    QComboBox* addFilter(const QString& label, const QStringList& choices);
    // Lays out the table's columns and starts the first load; the last step of a constructor.
    void start(const QList<QPair<QString, double>>& columns);

    // The filter row as it stands now.
    InvoiceFilter filter() const;
    // What a read asks for: the filter row, and whatever a page adds to it.
    virtual InvoiceFilter requestFilter() const { return filter(); }
    // The filter of the read whose records are shown (all-empty before the first).
    const InvoiceFilter& shownFilter() const { return m_shownFilter; }
    virtual QCoro::Task<ApiReply> requestPage(int page, InvoiceFilter filter);
    // Takes a reply that arrived: the records on success (see the class comment).
    virtual void takeReply(const ApiReply& reply);
    // The reply of a request that got no readable reply.
    virtual QString loadFailureText(const QString& failure) const;
    virtual void drawRow(int row, const Json& record);
    virtual void clearExtraFilters() {}
    // Sets the records and the pager from a successful reply.
    void takeRecords(const Json& body);
    void setError(const QString& message);
    void setLoading(bool loading);
    void drawTable();
    void applyFrame();

    QCoro::Task<void> loadInitialData();
    QCoro::Task<void> fetchInvoices(int page);

private:
    void build();
    QCoro::Task<bool> updateFeeAmount(qint64 paymentId, double amount);
    QCoro::Task<void> performDelete(qint64 paymentId);

    Setup m_setup;
    AdminScaffold* m_frame = nullptr;
    RegistryPageBody* m_body = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    WrapLayout* m_filterRow = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_classChoice = nullptr;
    QComboBox* m_termChoice = nullptr;
    QComboBox* m_yearChoice = nullptr;
    QPushButton* m_apply = nullptr;
    QToolButton* m_reset = nullptr;
    RegistryTable* m_table = nullptr;
    PageOfPager* m_pager = nullptr;

    bool m_loading = true;
    QString m_error;
    QList<Json> m_records;
    int m_page = 1;
    int m_pages = 1;
    quint64 m_serial = 0; // of the newest read; an older reply is dropped
    InvoiceFilter m_replyFilter; // of the reply being taken
    InvoiceFilter m_shownFilter;
};

} // namespace brackenloft
