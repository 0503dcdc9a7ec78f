#pragma once
// The administrator's fee structures ("/admin-fees", "Fee Structure"): for each class the
// amount of one fee type, a page at a time as the backend pages them; searched on Enter,
// added, edited and deleted.
//
// Loads: the class lookup and page 1 side by side under the loading overlay ("Refresh",
// "Retry": page 1 of the search field's text). Searching, paging and the reloads after a
// write go without the overlay and send the search text of the last fee request. A refusal
// leaves the list as it was; a load that got no readable reply lowers the overlay, says so
// in a red snack bar and offers "Retry".
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class AdminScaffold;
class FormDialog;
class PageOfPager;
class RegistryHeaderCard;
class RegistryTable;
class SearchField;

class AdminFeeStructureScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdminFeeStructureScreen(QWidget* parent = nullptr);
    ~AdminFeeStructureScreen() override;

    // The twelve fee types the dialog offers, in order.
    static QStringList feeTypes();

    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    SearchField* searchField() const { return m_search; }
    RegistryTable* table() const { return m_table; }
    PageOfPager* pager() const { return m_pager; }
    bool isLoading() const { return m_loading; }
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pages; }
    QString lastSearch() const { return m_lastSearch; }
    const QList<Json>& fees() const { return m_fees; }
    const QList<ClassOption>& classes() const { return m_classes; }

    // The add dialog (no record) or the edit dialog of a record.
    FormDialog* showFeeDialog(const Json& fee = Json());
    QCoro::Task<void> confirmDeleteFee(Json fee);

private:
    QCoro::Task<void> loadData();
    QCoro::Task<void> fetchFees(int page, QString search);
    QCoro::Task<bool> saveFee(qint64 classId, Json fee, QString feeType, double amount);
    QCoro::Task<void> deleteFee(qint64 feeId);
    void loadFailed(const QString& failure);
    void drawTable();
    void applyFrame();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    SearchField* m_search = nullptr;
    RegistryTable* m_table = nullptr;
    PageOfPager* m_pager = nullptr;

    bool m_loading = true;
    QString m_error;
    QList<ClassOption> m_classes;
    QList<Json> m_fees;
    int m_page = 1;
    int m_pages = 1;
    QString m_lastSearch;
    quint64 m_serial = 0; // of the newest fee read; an older reply is dropped
};

} // namespace brackenloft
