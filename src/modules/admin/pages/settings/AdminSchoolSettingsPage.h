#pragma once
// The school's settings page ("/admin-settings"): a header band with the logo and its
// upload, four tabs of fields (identity, weights and switches, links, messaging) and one
// save that writes the whole settings record.
//
// The save stays disabled until a read has succeeded, so a failed read never writes the
// form's defaults over the record; a weight that is no whole number or a resumption date
// that is no date shows its message under the field, opens its tab and sends nothing.
#include "core/records/SchoolSettings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace brackenloft {

class AdminScaffold;
class NetworkImage;
class Switch;

class AdminSchoolSettingsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("School Core Profile Customization Desk");
    static inline const QString kNotAnImage = QStringLiteral("Select a PNG, JPG or JPEG image.");

    explicit AdminSchoolSettingsPage(QWidget* parent = nullptr);
    ~AdminSchoolSettingsPage() override;

    // The 16 sessions of the drop-down: 2022-2023 to 2037-2038.
    static QStringList generateSessionOptions();
    // Which tab (0 to 3) holds the field of key.
    static int tabOf(std::string_view key);

    AdminScaffold* frame() const { return m_frame; }
    NetworkImage* logo() const { return m_logo; }
    QLabel* schoolNameLabel() const { return m_name; }
    QLabel* sequenceLabel() const { return m_sequence; }
    QPushButton* uploadButton() const { return m_upload; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* saveButton() const { return m_save; }
    QTabWidget* tabs() const { return m_tabs; }
    // The control of a text key: a QLineEdit, the QPlainTextEdit of the message template,
    // or the QComboBox of the session or the term.
    QWidget* field(std::string_view key) const;
    Switch* switchFor(std::string_view key) const;

    // The form as the fields hold it.
    SchoolSettingsForm currentForm() const;
    std::optional<QString> logoUrl() const { return m_logoUrl; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error; }

private:
    void buildPage();
    QWidget* buildWorkspaceHeader();
    QWidget* buildGeneralIdentityFormTab();
    QWidget* buildAcademicWeightFormTab();
    QWidget* buildSocialFrameworkFormTab();
    QWidget* buildWhatsAppMessagingFormTab();
    QWidget* buildFormActionToolbar();
    QWidget* textField(const char* key, const QString& label);

    void fetchSchoolSettingsMatrix();
    QCoro::Task<void> load();
    QCoro::Task<void> commitSettingsPayload();
    QCoro::Task<void> uploadLogoBlob();
    void showToast(const QString& message, bool error = false);

    void fill(const SchoolSettingsForm& form);
    void drawHeader();
    void applyState();

    AdminScaffold* m_frame = nullptr;
    NetworkImage* m_logo = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_sequence = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_save = nullptr;
    QTabWidget* m_tabs = nullptr;
    QHash<QString, QLineEdit*> m_edits;
    QPlainTextEdit* m_template = nullptr;
    QComboBox* m_session = nullptr;
    QComboBox* m_term = nullptr;
    QHash<QString, Switch*> m_switches;

    bool m_loading = true;
    bool m_busy = false;
    QString m_error;
    // The record as last read; the header band and the save's id come from it.
    SchoolSettings m_record;
    bool m_hasRecord = false;
    std::optional<QString> m_logoUrl;
    // Serial of the newest read; an older reply is dropped.
    quint64 m_readSerial = 0;
};

} // namespace brackenloft
