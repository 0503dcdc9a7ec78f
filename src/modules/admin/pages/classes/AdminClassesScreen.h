#pragma once
// The administrator's classes register ("/admin-classes"): ten classes a page, paged,
// searched and counted by the backend, with add / edit / view / delete of one class and a
// shortcut to add a class category. The Section and Category choices of its dialogs come
// from the sections and class-categories lookups loaded when the page opens.
#include "modules/admin/pages/classes/ClassService.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace brackenloft {

class AdminScaffold;
class RegistryHeaderCard;
class RegistryTable;
class RegistryToolbar;
class StatCard;

class AdminClassesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 700;
    static constexpr int kToastMs = 2000;

    explicit AdminClassesScreen(QWidget* parent = nullptr);
    ~AdminClassesScreen() override;

    // What the page holds, for the frame and for tests.
    AdminScaffold* frame() const { return m_frame; }
    RegistryHeaderCard* headerCard() const { return m_header; }
    RegistryToolbar* toolbar() const { return m_toolbar; }
    RegistryTable* table() const { return m_table; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* activeCard() const { return m_activeCard; }
    StatCard* inactiveCard() const { return m_inactiveCard; }
    QPushButton* addClassButton() const { return m_addClass; }
    QPushButton* addCategoryButton() const { return m_addCategory; }
    const Json& classes() const { return m_classes; }
    const Json& sections() const { return m_sections; }
    const Json& categories() const { return m_categories; }
    QString searchTerm() const { return m_searchTerm; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    bool isLoading() const;
    bool isRefreshing() const;
    bool isSearching() const;
    QString errorMessage() const { return m_error; }

private:
    enum class Busy { None, Loading, Refreshing, Searching };

    void buildPage();
    // Starts one load of the classes list; a reply to an older request is dropped.
    void startFetchClasses(int page, const QString& search, bool silent, bool isSearch = false);
    QCoro::Task<void> fetchClasses(int page, QString search, bool silent, bool isSearch);
    QCoro::Task<void> fetchSections();
    QCoro::Task<void> fetchCategories(bool silent);
    void searchClasses(const QString& text);
    void goToPage(int page);
    // Refresh: page 1 of what the search field shows.
    void refresh();
    // Retry: the same, and the lookups again.
    void retry();
    void reloadCurrentPage();

    void showAddClassModal();
    void showEditClassModal(const Json& record);
    void showViewClassModal(const Json& record);
    void showDeleteDialog(const Json& record);
    void showAddCategoryModal();
    QCoro::Task<void> runDeleteDialog(Json record);

    // One request each; true on success. They show their own toast and never raise.
    QCoro::Task<bool> addClass(Json fields);
    QCoro::Task<bool> updateClass(QString classId, Json fields);
    QCoro::Task<bool> deleteClass(QString classId);
    QCoro::Task<bool> addCategory(QString name);

    void toast(const QString& message, bool error);
    void applyState();
    void applyTable();

    AdminScaffold* m_frame = nullptr;
    RegistryHeaderCard* m_header = nullptr;
    StatCard* m_totalCard = nullptr;
    StatCard* m_activeCard = nullptr;
    StatCard* m_inactiveCard = nullptr;
    RegistryToolbar* m_toolbar = nullptr;
    QPushButton* m_addClass = nullptr;
    QPushButton* m_addCategory = nullptr;
    RegistryTable* m_table = nullptr;

    QString m_error;
    QString m_searchTerm;
    Json m_classes = Json::array();
    Json m_sections = Json::array();
    Json m_categories = Json::array();
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
    int m_currentPage = 1;
    int m_totalPages = 1;
    // The Add Class dialog's last choices: a section id and a category name.
    std::optional<QString> m_chosenSection;
    std::optional<QString> m_chosenCategory;
    Busy m_classesBusy = Busy::None;
    Busy m_categoriesBusy = Busy::None;
    // Serials of the newest requests; an older reply is dropped.
    quint64 m_classesSerial = 0;
    quint64 m_categoriesSerial = 0;
    quint64 m_sectionsSerial = 0;
};

} // namespace brackenloft
