#pragma once
// The dialog in which a teacher creates an examination or quiz, or changes one: title,
// class, term, subjects of that class, items per subject, minutes, date and notes. The
// save runs while the dialog stays open (its button busy, "Cancel" disabled) and closes
// it only when the dashboard reports success; a refusal keeps every entry.
#include "core/Json.h"
#include "core/assessments/AssessmentKind.h"
#include "core/lookups/ClassLookup.h"
#include "core/lookups/TeacherLookups.h"
#include "ui/dialogs/Dialogs.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace brackenloft {

struct AssessmentTexts;
class StaffAssessmentDashboardPage;

class AssessmentFormDialog : public FormDialog {
    Q_OBJECT
public:
    // What the dashboard hands the form.
    struct Context {
        QList<ClassOption> classes;
        QStringList terms;
        std::optional<QString> selectedTerm;
        std::optional<QString> selectedSession;
    };

    AssessmentFormDialog(StaffAssessmentDashboardPage* page, const AssessmentKind& kind, const AssessmentTexts& texts,
                         Context context, const std::optional<Json>& existingExam);

    bool isEditing() const { return m_existing.has_value(); }
    QLineEdit* titleField() const { return m_title; }
    QComboBox* classBox() const { return m_classBox; }
    QComboBox* termBox() const { return m_termBox; }
    QLineEdit* itemsField() const { return m_items; }
    QLineEdit* minutesField() const { return m_minutes; }
    QPlainTextEdit* notesField() const { return m_notes; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QPushButton* dateButton() const { return m_dateButton; }
    QLabel* noSubjectsLine() const { return m_noSubjects; }
    // The subject chips in reply order.
    QList<QPushButton*> subjectChips() const { return m_chips; }
    QStringList selectedSubjectIds() const { return m_selectedSubjectIds; }
    QDate date() const { return m_date; }
    // The body a save would send now.
    Json body() const;

private:
    void handleClassCascadeSelection(const QString& classId);
    QCoro::Task<void> loadSubjectsForClass(QString classId);
    QCoro::Task<void> pickDay();
    QCoro::Task<bool> save();
    bool validate();
    void drawSubjects();

    QPointer<StaffAssessmentDashboardPage> m_page;
    const AssessmentKind& m_kind;
    Context m_context;
    std::optional<Json> m_existing;
    std::optional<QString> m_classId;
    std::optional<QString> m_term;
    QDate m_date;
    QList<SubjectOption> m_availableSubjects;
    QStringList m_selectedSubjectIds;
    quint64 m_subjectSerial = 0;

    QLineEdit* m_title = nullptr;
    QComboBox* m_classBox = nullptr;
    QComboBox* m_termBox = nullptr;
    QLineEdit* m_items = nullptr;
    QLineEdit* m_minutes = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_dateLabel = nullptr;
    QPushButton* m_dateButton = nullptr;
    QLabel* m_noSubjects = nullptr;
    QWidget* m_chipBox = nullptr;
    QList<QPushButton*> m_chips;
};

} // namespace brackenloft
