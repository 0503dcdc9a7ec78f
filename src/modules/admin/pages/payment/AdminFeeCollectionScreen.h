#pragma once
// The administrator's fee collection ("/admin-fee-collection", "Fee Collection"): the
// school's parents a page at a time as cards, found by a type-ahead of three characters or
// more; a card's tap loads that parent's fees and opens ParentFeeDetailDialog.
//
// Every parent request and every fee load runs under the loading overlay; a tap while one
// runs does nothing. The held fee records are emptied before each fee load, and a fee load
// that is refused or gets no reply opens no dialog ("Failed to load parent fees"), so a
// dialog never shows another parent's fees. "Refresh" reloads page 1 of the field's text.
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QCompleter;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace brackenloft {

class AdminScaffold;
class NumberedPager;
class ParentFeeDetailDialog;
class RegistryHeaderCard;

class AdminFeeCollectionScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdminFeeCollectionScreen(QWidget* parent = nullptr);
    ~AdminFeeCollectionScreen() override;

    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    QLineEdit* searchField() const { return m_search; }
    QCompleter* completer() const { return m_completer; }
    NumberedPager* pager() const { return m_pager; }
    QList<QPushButton*> parentCards() const { return m_cards; }
    bool isLoading() const { return m_loading; }
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pages; }
    QString lastQuery() const { return m_lastQuery; }
    const QList<Json>& parents() const { return m_parents; }
    const QList<Json>& heldFees() const { return m_fees; }
    // The suggestions offered now.
    QStringList suggestions() const;

    // A card's tap: loads the parent's fees and opens the payment dialog with them.
    QCoro::Task<void> openParentFees(Json parent);
    // Choosing a suggestion: puts its text in the field and loads that parent's fees.
    void chooseSuggestion(const QString& text);

Q_SIGNALS:
    // The payment dialog opened (for tests).
    void feeDialogOpened(ParentFeeDetailDialog* dialog);

private:
    QCoro::Task<void> fetchParents(int page, QString query, bool offerSuggestions = false);
    QCoro::Task<bool> fetchParentFees(qint64 parentId);
    void onTextEdited(const QString& text);
    void refresh();
    void drawParents();
    void applyFrame();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_suggestions = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QList<QPushButton*> m_cards;
    NumberedPager* m_pager = nullptr;

    // A load under way (a read, or a card's opening up to its dialog) shows the overlay.
    void startLoad();
    void endLoad();
    bool m_loading = true;
    int m_running = 0; // loads under way
    quint64 m_serial = 0; // of the newest parent search; an older reply is dropped
    QString m_error;
    QList<Json> m_parents;
    int m_page = 1;
    int m_pages = 1;
    QString m_lastQuery;
    QList<Json> m_fees;
};

} // namespace brackenloft
