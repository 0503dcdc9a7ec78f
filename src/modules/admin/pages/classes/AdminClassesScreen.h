#pragma once
// The administrator's classes register ("/admin-classes"): ten classes a page, paged,
// searched and counted by the backend, with add / edit / view / delete of one class and a
// shortcut to add a class category. The Section and Category choices of its dialogs come
// from the sections and class-categories lookups loaded when the page opens; the
// categories lookup shares the page's loading and error state.
#include "modules/admin/pages/classes/ClassService.h"
#include "ui/register/RegisterPage.h"

#include <optional>

class QPushButton;

namespace brackenloft {

class StatCard;

class AdminClassesScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 700;

    explicit AdminClassesScreen(QWidget* parent = nullptr);
    ~AdminClassesScreen() override;

    StatCard* totalCard() const { return m_totalCard; }
    StatCard* activeCard() const { return m_activeCard; }
    StatCard* inactiveCard() const { return m_inactiveCard; }
    QPushButton* addClassButton() const { return m_addClass; }
    QPushButton* addCategoryButton() const { return m_addCategory; }
    const Json& classes() const { return m_classes; }
    const Json& sections() const { return m_sections; }
    const Json& categories() const { return m_categories; }
    bool isLoading() const override;
    bool isRefreshing() const override;

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;

private:
    QCoro::Task<void> fetchSections();
    QCoro::Task<void> fetchCategories(bool silent);
    // Retry: the list as Refresh loads it, and the lookups again.
    void retry();
    void applyTable();

    void showAddClassModal();
    void showEditClassModal(const Json& record);
    void showViewClassModal(const Json& record);
    void showDeleteDialog(const Json& record);
    void showAddCategoryModal();

    StatCard* m_totalCard = nullptr;
    StatCard* m_activeCard = nullptr;
    StatCard* m_inactiveCard = nullptr;
    QPushButton* m_addClass = nullptr;
    QPushButton* m_addCategory = nullptr;

    Json m_classes = Json::array();
    Json m_sections = Json::array();
    Json m_categories = Json::array();
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
    // The Add Class dialog's last choices: a section id and a category name.
    std::optional<QString> m_chosenSection;
    std::optional<QString> m_chosenCategory;
    Busy m_categoriesBusy = Busy::None;
    // Serials of the newest lookups; an older reply is dropped.
    quint64 m_categoriesSerial = 0;
    quint64 m_sectionsSerial = 0;
};

} // namespace brackenloft
