#pragma once
// The administrator's class categories ("/admin-class-category"): the school's whole list
// of categories in one reply, filtered on the page by the search text, with add, edit and
// delete of one category. Classes refer to their category by its name.
#include "modules/admin/pages/classes/ClassService.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace brackenloft {

class AdminScaffold;
class FormDialog;
class RegistryHeaderCard;
class RegistryTable;
class RegistryToolbar;
class StatCard;

class AdminClassCategoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 500;
    static constexpr int kToastMs = 2000;

    explicit AdminClassCategoryScreen(QWidget* parent = nullptr);
    ~AdminClassCategoryScreen() override;

    // The dialog of one category name, shared with the classes page: the field
    // "Category Name" (with hint as its placeholder). "Save" trims the name; an empty one
    // shows "Category name is required" and sends nothing; otherwise save runs with the
    // trimmed name and the dialog closes when it gives true.
    static FormDialog* openCategoryDialog(QWidget* page, const QString& title, const QString& name,
                                          const QString& hint, std::function<QCoro::Task<bool>(QString)> save);
    static QString addHint();

    // The categories whose name holds term in any letter case (all of them for an empty
    // term), in the list's order.
    static Json filterCategories(const Json& categories, const QString& term);

    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    RegistryToolbar* toolbar() const { return m_toolbar; }
    RegistryTable* table() const { return m_table; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* coreCard() const { return m_coreCard; }
    StatCard* electiveCard() const { return m_electiveCard; }
    QPushButton* addCategoryButton() const { return m_addButton; }
    const Json& shownCategories() const { return m_shown; }
    QString searchTerm() const { return m_searchTerm; }
    bool isLoading() const { return m_busy == Busy::Loading; }
    bool isRefreshing() const { return m_busy == Busy::Refreshing; }
    QString errorMessage() const { return m_error; }

private:
    enum class Busy { None, Loading, Refreshing, Searching };

    void buildPage();
    void startFetch(const QString& search, bool silent, bool isSearch = false);
    QCoro::Task<void> fetchCategories(QString search, bool silent, bool isSearch);
    void searchCategories(const QString& text);
    void refresh();
    void reloadAfterAction();

    void showAddCategoryModal();
    void showEditCategoryModal(const Json& record);
    void showDeleteCategoryDialog(const Json& record);
    QCoro::Task<void> runDeleteDialog(Json record);

    QCoro::Task<bool> addCategory(QString name);
    QCoro::Task<bool> updateCategory(QString categoryId, QString name);
    QCoro::Task<bool> deleteCategory(QString categoryId);

    void toast(const QString& message, bool error);
    void applyState();
    void applyTable();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    StatCard* m_totalCard = nullptr;
    StatCard* m_coreCard = nullptr;
    StatCard* m_electiveCard = nullptr;
    RegistryToolbar* m_toolbar = nullptr;
    QPushButton* m_addButton = nullptr;
    RegistryTable* m_table = nullptr;

    QString m_error;
    Json m_all = Json::array();
    Json m_shown = Json::array();
    QString m_searchTerm;
    Busy m_busy = Busy::Loading;
    // Serial of the newest list request; an older reply is dropped.
    quint64 m_serial = 0;
};

} // namespace brackenloft
