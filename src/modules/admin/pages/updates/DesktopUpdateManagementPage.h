#pragma once
// The desktop release records ("/admin-updates"): the form that writes a new release or
// edits one (its notes in the rich-text editor), the action column, and the table of
// releases with view, edit, publish and delete. The busy flag drives the frame's loading
// overlay; failures show as snack bars, never as the error overlay.
#include "core/net/Api.h"
#include "core/records/SystemUpdateRelease.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brackenloft {

class AdminScaffold;
class RegistryTable;
class RichTextEditor;
class Switch;

class DesktopUpdateManagementPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("System Release Deployment Pipeline");

    explicit DesktopUpdateManagementPage(QWidget* parent = nullptr);
    ~DesktopUpdateManagementPage() override;

    AdminScaffold* frame() const { return m_frame; }
    QLabel* headingLabel() const { return m_heading; }
    QComboBox* platformChoice() const { return m_platformChoice; }
    QLineEdit* versionCodeField() const { return m_versionCode; }
    QLineEdit* versionNameField() const { return m_versionName; }
    QLineEdit* titleField() const { return m_titleField; }
    QLineEdit* redirectField() const { return m_redirect; }
    RichTextEditor* notesEditor() const { return m_notes; }
    Switch* forceSwitch() const { return m_force; }
    QPushButton* submitButton() const { return m_submit; }
    QPushButton* cancelButton() const { return m_cancel; }
    RegistryTable* table() const { return m_table; }

    bool isBusy() const { return m_busy; }
    // The page has no load of its own beyond the list; the harness waits on this.
    bool isLoading() const { return m_busy; }
    std::optional<qint64> editingId() const { return m_editingId; }
    QString platform() const { return m_platform; }
    const QList<Json>& rows() const { return m_rows; }

    // The form as its save would send it.
    SystemUpdateReleaseDraft draft() const;

private:
    void buildPage();
    QWidget* buildFormCard();
    QWidget* buildActionColumn();

    QCoro::Task<void> fetchHistoryRecordsLog();
    QCoro::Task<void> submitUpdatePayload();
    QCoro::Task<void> publishReleaseNode(qint64 id);
    QCoro::Task<void> deleteReleaseRecord(qint64 id);
    // A request of the page and how it is reported: the toast of a success (then onSuccess,
    // then the list is read again), the fallback of a refusal without "message", and the
    // prefix of a failure's text.
    struct Action {
        std::function<QCoro::Task<ApiReply>()> request;
        QString done;
        QString refused;
        QString failed;
        bool createdToo = false; // HTTP 201 succeeds too
        std::function<void()> onSuccess;
    };
    QCoro::Task<void> runAction(Action action);
    void hydrateFormFieldsForEdit(const Json& row);
    void clearFormFields();
    void displayContextPayloadModal(const Json& row);
    void showToast(const QString& message, bool error = false);

    void showPlatform(const QString& platform);
    void drawTable();
    void applyState();

    AdminScaffold* m_frame = nullptr;
    QLabel* m_heading = nullptr;
    QComboBox* m_platformChoice = nullptr;
    QLineEdit* m_versionCode = nullptr;
    QLineEdit* m_versionName = nullptr;
    QLineEdit* m_titleField = nullptr;
    QLineEdit* m_redirect = nullptr;
    RichTextEditor* m_notes = nullptr;
    Switch* m_force = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_cancel = nullptr;
    RegistryTable* m_table = nullptr;

    bool m_busy = false;
    QList<Json> m_rows;
    std::optional<qint64> m_editingId;
    QString m_platform = QStringLiteral("desktop");
};

} // namespace brackenloft
