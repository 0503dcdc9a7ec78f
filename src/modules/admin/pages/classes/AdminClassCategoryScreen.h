#pragma once
// The administrator's class categories ("/admin-class-category"): the school's whole list
// of categories in one reply, filtered on the page by the search text, with add, edit and
// delete of one category. Classes refer to their category by its name. The list is one
// page: its number reloads it with the search text.
#include "modules/admin/pages/classes/ClassService.h"
#include "ui/register/RegisterPage.h"

#include <functional>

class QPushButton;

namespace brackenloft {

class FormDialog;
class StatCard;

class AdminClassCategoryScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 500;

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

    StatCard* totalCard() const { return m_totalCard; }
    StatCard* coreCard() const { return m_coreCard; }
    StatCard* electiveCard() const { return m_electiveCard; }
    QPushButton* addCategoryButton() const { return m_addButton; }
    const Json& shownCategories() const { return m_shown; }

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;

private:
    void applyTable();
    void showAddCategoryModal();
    void showEditCategoryModal(const Json& record);
    void showDeleteCategoryDialog(const Json& record);

    StatCard* m_totalCard = nullptr;
    StatCard* m_coreCard = nullptr;
    StatCard* m_electiveCard = nullptr;
    QPushButton* m_addButton = nullptr;

    Json m_all = Json::array();
    Json m_shown = Json::array();
};

} // namespace brackenloft
