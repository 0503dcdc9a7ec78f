#pragma once
// The teacher's own account ("/teacher/settings"): the assignment details read-only (role,
// position, form class, phone, base salary), the editable profile (names, e-mail, address)
// and the password change. Each form is checked only when its button is pressed; the saving
// layer covers the page while either request runs.
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brackenloft {

class ProcessingVeil;
class StaffScaffold;

class StaffProfilePage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("My Account Master Profile");

    explicit StaffProfilePage(QWidget* parent = nullptr);

    StaffScaffold* frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    QString errorMessage() const { return m_error; }

    // The value label of a read-only tile by its caption ("Assigned Role", ...).
    QLabel* tileValue(const QString& caption) const;
    QLineEdit* firstName() const { return m_firstName; }
    QLineEdit* lastName() const { return m_lastName; }
    QLineEdit* email() const { return m_email; }
    QLineEdit* address() const { return m_address; }
    QLineEdit* currentPassword() const { return m_current; }
    QLineEdit* newPassword() const { return m_new; }
    QLineEdit* confirmPassword() const { return m_confirm; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* passwordButton() const { return m_changePassword; }
    ProcessingVeil* savingLayer() const { return m_veil; }

    QCoro::Task<void> fetchStaffCurrentProfile();
    QCoro::Task<void> saveProfileDetailsStream();
    QCoro::Task<void> changePassword();

private:
    QWidget* buildSystemRoleOverviewSection();
    QWidget* buildMetadataViewTile(const QString& caption, const QString& iconName);
    QWidget* buildEditableProfileFormWorkspace();
    QWidget* buildPasswordUpdateFormWorkspace();
    void drawTiles();
    void applyState();
    bool validateProfile();
    bool validatePassword();

    StaffScaffold* m_frame = nullptr;
    ProcessingVeil* m_veil = nullptr;
    QList<QPair<QString, QLabel*>> m_tiles;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_changePassword = nullptr;

    bool m_loading = true;
    bool m_saving = false;
    QString m_error;
    QString m_role = QStringLiteral("N/A");
    QString m_position = QStringLiteral("N/A");
    QString m_formClass = QStringLiteral("N/A");
    QString m_phone = QStringLiteral("N/A");
    QString m_salary = QStringLiteral("0.00");
    quint64 m_readSerial = 0;
};

} // namespace brackenloft
