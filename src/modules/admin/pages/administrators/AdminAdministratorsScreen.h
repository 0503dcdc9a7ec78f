#pragma once
// The register of the administrator accounts ("/admin-administrators", "Administrators
// Registry Console"): ten accounts a page with the staff register's page bar, searched 500 ms
// after the last change (trimmed), counted by the backend; view, add, edit and delete an
// account and force its password back to the default. The route's gate is its guard: the
// page reads no role.
//
// Loads: the opening loads page 1 without search under the loading overlay; "Retry" page 1
// of what the search field shows; "Sync Pipeline" the current page of the search in force;
// both under the overlay. A search and a page change are silent (the spinner at the end of
// the search field while a non-empty search is in force). A load overtaken by a newer one is
// dropped. A failure keeps the last good rows under the frame's error overlay.
//
// Writes: add and edit stay open while they save and reload (page 1 after an add, the
// current page after an edit) only on success. Delete and the reset close their question,
// run under the loading overlay and then reload (page 1 after a delete, the current page
// after a reset) whatever happened. The page's snack bars float for 2 s, indigo or red.
#include "ui/register/RegisterPage.h"

class QPushButton;

namespace brackenloft {

class ModalDialog;
class StatCard;

class AdminAdministratorsScreen : public RegisterPage {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 500;

    explicit AdminAdministratorsScreen(QWidget* parent = nullptr);
    ~AdminAdministratorsScreen() override;

    bool isLoading() const override;
    bool isWriting() const override { return m_writing; }
    const Json& records() const { return m_records; }
    StatCard* totalCard() const { return m_totalCard; }
    StatCard* activeCard() const { return m_activeCard; }
    StatCard* inactiveCard() const { return m_inactiveCard; }
    QPushButton* enrollButton() const { return m_enroll; }

protected:
    QCoro::Task<ApiReply> fetchPage(int page, QString search) override;
    void showPage(const Json& body, const QString& search) override;
    void drawState() override;

private:
    void applyTable();
    void syncPipeline();
    void reloadPage(int page);
    void showAddAdministratorModal();
    void showEditAdministratorModal(const Json& record);
    void showDeleteAdminDialog(const Json& record);
    void resetAdminPasswordForce(const QString& adminId, const QString& name);
    // What a delete or a reset tells: the snack bar's text and whether it is red.
    struct Outcome {
        QString text;
        bool error = false;
    };
    static QCoro::Task<Outcome> purge(QString adminId);
    static QCoro::Task<Outcome> resetToDefault(QString adminId, QString name);
    // Asks question; on its yes runs write under the loading overlay, tells its outcome and
    // reads page 1 (or the page shown) again, whatever happened.
    QCoro::Task<void> confirmThenWrite(ModalDialog* question, std::function<QCoro::Task<Outcome>()> write, bool firstPage);

    Json m_records = Json::array();
    qint64 m_total = 0;
    qint64 m_active = 0;
    qint64 m_inactive = 0;
    bool m_writing = false;

    StatCard* m_totalCard = nullptr;
    StatCard* m_activeCard = nullptr;
    StatCard* m_inactiveCard = nullptr;
    QPushButton* m_enroll = nullptr;
};

} // namespace brackenloft
