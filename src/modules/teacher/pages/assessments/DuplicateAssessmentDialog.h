#pragma once
// The dialog that copies an examination or quiz, with its questions, to another class of
// the same section: it asks the backend for the sibling classes, lets the teacher pick one
// and sends the copy. A failure shows inside the dialog, which then allows another try.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/lookups/ClassLookup.h"
#include "ui/dialogs/ModalDialog.h"

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace brackenloft {

struct AssessmentTexts;
class Spinner;

class DuplicateAssessmentDialog : public ModalDialog {
    Q_OBJECT
public:
    DuplicateAssessmentDialog(QWidget* page, const AssessmentKind& kind, const AssessmentTexts& texts, const Json& row);

    bool isLoadingClasses() const { return m_loading; }
    bool isImporting() const { return m_importing; }
    std::optional<QString> message() const { return m_message; }
    QLabel* lineLabel() const { return m_line; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* noClassesLabel() const { return m_noClasses; }
    QComboBox* classBox() const { return m_classBox; }
    QPushButton* abortButton() const { return m_abort; }
    QPushButton* executeButton() const { return m_execute; }
    // Which of the four contents shows: "loading", "message", "empty" or "choice".
    QString shownState() const;

Q_SIGNALS:
    // A copy was accepted; the dialog has closed. message: the reply's or the default text.
    void imported(const QString& message);

private:
    QCoro::Task<void> fetchTargetSectionClasses();
    QCoro::Task<void> executeImportTransaction();
    void draw();

    const AssessmentKind& m_kind;
    QString m_sourceId;
    QString m_currentClassId;
    QList<ClassOption> m_classes;
    std::optional<QString> m_targetClassId;
    bool m_loading = true;
    std::optional<QString> m_message;
    bool m_importing = false;

    QLabel* m_line = nullptr;
    QStackedWidget* m_states = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_noClasses = nullptr;
    QWidget* m_choice = nullptr;
    QComboBox* m_classBox = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace brackenloft
