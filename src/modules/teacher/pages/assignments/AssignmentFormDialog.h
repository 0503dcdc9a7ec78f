#pragma once
// The teacher's assignment dialogs: create ("Deploy New Curriculum Task") and update
// ("Modify Distributed Task") of one assignment, with its class, term, session, document
// format, instructions and a picked PDF or Word document, sent as a multipart form whose
// file part is streamed from disk. While the request runs the dialog stays open with its
// values and its send button busy; it closes on success and stays on a refusal or failure.
#include "core/Json.h"
#include "core/lookups/ClassLookup.h"
#include "ui/dialogs/Dialogs.h"

#include <QPointer>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace brackenloft {

class AssignmentFormDialog : public FormDialog {
    Q_OBJECT
public:
    struct PickedFile {
        QString name;
        qint64 size = 0;
        QString path;
    };
    // What a send reports to the page: the toast (red when error) and whether it succeeded.
    using Report = std::function<void(const QString& message, bool error)>;

    // record: none for the create dialog, the row's record for the update dialog.
    AssignmentFormDialog(QWidget* anyWidgetInWindow, const QList<ClassOption>& classes,
                         std::optional<Json> record);

    bool isUpdate() const { return m_id.has_value(); }
    QComboBox* classChoice() const { return m_class; }
    QComboBox* termChoice() const { return m_term; }
    QComboBox* sessionChoice() const { return m_session; }
    QComboBox* formatChoice() const { return m_format; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    QLabel* fileLabel() const { return m_fileLabel; }
    QPushButton* pickButton() const { return m_pick; }
    const std::optional<PickedFile>& pickedFile() const { return m_file; }

    // The picker: only pdf, doc and docx (any case) are taken.
    static bool isDocumentName(const QString& fileName);
    // "<name> (<size / 1024, one decimal> KB)"
    static QString fileLabelText(const QString& name, qint64 size);

Q_SIGNALS:
    // The backend stored the assignment (the page shows its toast and reloads).
    void stored(const QString& message);
    // Refused or failed: the red toast; the dialog stays open.
    void failed(const QString& message);
    // The request starts or ends (the page's table overlay).
    void sending(bool on);

private:
    void pickResourceFile();
    bool validate();
    QCoro::Task<bool> send();

    std::optional<QString> m_id;
    QComboBox* m_class = nullptr;
    QComboBox* m_term = nullptr;
    QComboBox* m_session = nullptr;
    QComboBox* m_format = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_pick = nullptr;
    QLabel* m_fileLabel = nullptr;
    std::optional<PickedFile> m_file;
};

} // namespace brackenloft
