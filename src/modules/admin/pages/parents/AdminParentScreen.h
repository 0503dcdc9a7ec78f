#pragma once
// The administrator's parent and guardian register ("/admin-parents", "Parent/Guardian
// Management"): ten parents a page, searched while typing (400 ms, trimmed), counted by the
// backend (total, active, inactive); view, outstanding fees, edit, delete and password reset
// per row, the parent's children from the children cell, "Add Parent" with children, and
// exports of the whole register as PDF, Excel and CSV.
//
// Loads: the first page, then the class lookup. A search and the reload after an add are
// silent; a page change shows the frame's loading overlay and a veil over the table.
// Emptying the search box loads page 1 without search. Refresh and Retry load page 1 of the
// box's trimmed text. An edit changes its row in place (the counters stay), a delete takes
// the row out (the total and its status counter fall by one), an add empties the box and
// reloads page 1 before its snack bar.
#include "modules/admin/pages/parents/ParentController.h"
#include "modules/admin/pages/parents/ParentDialogs.h"
#include "ui/register/RegisterPage.h"

class QPushButton;

namespace brackenloft {

class ExportButton;
class StatCard;

class AdminParentScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 400;

    explicit AdminParentScreen(QWidget* parent = nullptr);
    ~AdminParentScreen() override;

    const ParentController& controller() const { return m_controller; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* activeCard() const { return m_activeCard; }
    StatCard* inactiveCard() const { return m_inactiveCard; }
    QPushButton* addParentButton() const { return m_addParent; }
    ExportButton* pdfButton() const { return m_pdf; }
    ExportButton* excelButton() const { return m_excel; }
    ExportButton* csvButton() const { return m_csv; }
    // The children cell's button of a row.
    QAbstractButton* childrenButton(int row) const;
    // The "Processing..." overlay covers the page body.
    bool isProcessing() const;

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;

private:
    QCoro::Task<void> init();
    void applyTable();

    void showAddParentModal();
    void showEditParentModal(const Json& row);
    void showDeleteDialog(const Json& row);
    QCoro::Task<void> handleParentPasswordReset(Json row);
    void openChildren(const Json& row);
    void openFees(const Json& row);
    QCoro::Task<void> openWithLookup(QString parentId, QCoro::Task<ApiReply> (*lookup)(QString), QString failed,
                                     std::function<void(const Json&)> open);

    ParentController m_controller;
    StatCard* m_totalCard = nullptr;
    StatCard* m_activeCard = nullptr;
    StatCard* m_inactiveCard = nullptr;
    QPushButton* m_addParent = nullptr;
    ExportButton* m_pdf = nullptr;
    ExportButton* m_excel = nullptr;
    ExportButton* m_csv = nullptr;
};

} // namespace brackenloft
